// Giving new objects the published values of a source object, many times
// over: a prepared page rebuilds hundreds of objects from a few source
// objects. The copy is planned once per source object: only the values a
// new object does not have already are set, in table order, and then what
// the setters changed besides their own values. The plan is taken only when
// it leaves an object with exactly the values that setting every value
// gives; otherwise every value is set.
#pragma once

#include <memory>
#include <vector>

class TrpPersistent;
struct TrpPropInfo;

class TrpPropCopy {
public:
    // Source must outlive the plan and keep its values. PlanOn and CheckOn
    // are new objects of Source's class, in the state of the objects the
    // plan will be applied to; PlanOn is changed, CheckOn kept.
    TrpPropCopy(const TrpPersistent& Source, TrpPersistent& PlanOn, std::unique_ptr<TrpPersistent> CheckOn);

    // Gives To (a new object of Source's class) every published value of
    // Source, nested objects included, references left out.
    void ApplyTo(TrpPersistent& To) const;
    // Number of values the plan sets, nested ones included; -1 when every
    // value is set.
    int PlannedSets() const;

    // Every published value, without a plan.
    static void CopyAll(const TrpPersistent& From, TrpPersistent& To);
    // True when A and B have equal published values, nested objects included.
    static bool SameValues(const TrpPersistent& A, const TrpPersistent& B);

private:
    struct TStep {
        const TrpPropInfo* Prop = nullptr;
        std::vector<TStep> Nested; // an object property's own steps
    };
    static void Plan(const TrpPersistent& From, TrpPersistent& To, std::vector<TStep>& Steps);
    // Steps that give Have the values of Want, where they differ.
    static void Differences(const TrpPersistent& Have, const TrpPersistent& Want, std::vector<TStep>& Steps);
    static void Replay(const std::vector<TStep>& Steps, const TrpPersistent& From, TrpPersistent& To);
    static int Sets(const std::vector<TStep>& Steps);

    const TrpPersistent* FSource;
    std::vector<TStep> FSteps;
    // An object with every value set, and the steps that take values from
    // it after FSteps.
    std::unique_ptr<TrpPersistent> FSettled;
    std::vector<TStep> FSettle;
    bool FCopyAll = false;
};
