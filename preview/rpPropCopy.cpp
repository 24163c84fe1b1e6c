#include "rpPropCopy.h"

#include "rpPropInfo.h"

namespace {

// Which properties a copy sets: everything readable and writable but the
// name (a copy keeps its own) and references.
bool Copied(const TrpPropInfo& P)
{
    switch (P.Kind) {
    case TrpPropKind::Integer:
    case TrpPropKind::Int64:
    case TrpPropKind::Enum:
    case TrpPropKind::Set:
        return P.GetOrd && P.SetOrd && !P.ReadOnly;
    case TrpPropKind::Float:
        return P.GetFloat && P.SetFloat && !P.ReadOnly;
    case TrpPropKind::String:
        return P.GetStr && P.SetStr && !P.ReadOnly && P.Name != QLatin1String("Name");
    case TrpPropKind::Strings:
        return P.GetList && P.SetList && !P.ReadOnly;
    case TrpPropKind::Object:
        return bool(P.GetObj);
    case TrpPropKind::Component:
        return false;
    }
    return false;
}

// Sets P of To to From's value (not for objects).
void SetValue(const TrpPropInfo& P, const TrpPersistent& From, TrpPersistent& To)
{
    switch (P.Kind) {
    case TrpPropKind::Integer:
    case TrpPropKind::Int64:
    case TrpPropKind::Enum:
    case TrpPropKind::Set:
        P.SetOrd(To, P.GetOrd(From));
        break;
    case TrpPropKind::Float:
        P.SetFloat(To, P.GetFloat(From));
        break;
    case TrpPropKind::String:
        P.SetStr(To, P.GetStr(From));
        break;
    case TrpPropKind::Strings:
        P.SetList(To, P.GetList(From));
        break;
    case TrpPropKind::Object:
    case TrpPropKind::Component:
        break;
    }
}

// P of A and B hold the same value (not for objects).
bool SameValue(const TrpPropInfo& P, const TrpPersistent& A, const TrpPersistent& B)
{
    switch (P.Kind) {
    case TrpPropKind::Integer:
    case TrpPropKind::Int64:
    case TrpPropKind::Enum:
    case TrpPropKind::Set:
        return !P.GetOrd || P.GetOrd(A) == P.GetOrd(B);
    case TrpPropKind::Float:
        return !P.GetFloat || P.GetFloat(A) == P.GetFloat(B);
    case TrpPropKind::String:
        return !P.GetStr || P.GetStr(A) == P.GetStr(B);
    case TrpPropKind::Strings:
        return !P.GetList || P.GetList(A) == P.GetList(B);
    case TrpPropKind::Object:
    case TrpPropKind::Component:
        return true;
    }
    return true;
}

// The nested object of To under P, made when it has none and can have one.
TrpPersistent* NestedTarget(const TrpPropInfo& P, TrpPersistent& To)
{
    TrpPersistent* target = P.GetObj(To);
    if (!target && P.MakeObj)
        target = P.MakeObj(To);
    return target;
}

} // namespace

TrpPropCopy::TrpPropCopy(
    const TrpPersistent& Source, TrpPersistent& PlanOn, std::unique_ptr<TrpPersistent> CheckOn)
    : FSource(&Source)
    , FSettled(std::move(CheckOn))
{
    Plan(Source, PlanOn, FSteps);
    CopyAll(Source, *FSettled);
    // What setters did beyond their own value (a font change clearing
    // ParentFont, say) is set afterwards, to the value all the setters
    // left.
    Differences(PlanOn, *FSettled, FSettle);
    Replay(FSettle, *FSettled, PlanOn);
    FCopyAll = !SameValues(PlanOn, *FSettled);
    if (FCopyAll) {
        FSteps.clear();
        FSettle.clear();
    }
}

void TrpPropCopy::ApplyTo(TrpPersistent& To) const
{
    if (FCopyAll)
        CopyAll(*FSource, To);
    else {
        Replay(FSteps, *FSource, To);
        Replay(FSettle, *FSettled, To);
    }
}

int TrpPropCopy::PlannedSets() const
{
    return FCopyAll ? -1 : Sets(FSteps) + Sets(FSettle);
}

void TrpPropCopy::CopyAll(const TrpPersistent& From, TrpPersistent& To)
{
    for (const TrpPropInfo* p : From.ClassInfo().Props()) {
        if (!Copied(*p))
            continue;
        if (p->Kind != TrpPropKind::Object) {
            SetValue(*p, From, To);
            continue;
        }
        if (const TrpPersistent* nested = p->GetObj(From))
            if (TrpPersistent* target = NestedTarget(*p, To))
                CopyAll(*nested, *target);
    }
}

bool TrpPropCopy::SameValues(const TrpPersistent& A, const TrpPersistent& B)
{
    if (&A.ClassInfo() != &B.ClassInfo())
        return false;
    for (const TrpPropInfo* p : A.ClassInfo().Props()) {
        if (p->Kind != TrpPropKind::Object) {
            if (!SameValue(*p, A, B))
                return false;
            continue;
        }
        if (!p->GetObj)
            continue;
        const TrpPersistent* a = p->GetObj(A);
        const TrpPersistent* b = p->GetObj(B);
        if (bool(a) != bool(b) || (a && !SameValues(*a, *b)))
            return false;
    }
    return true;
}

// Walks the properties as CopyAll does, on an object that takes each step
// as it is planned, so that what earlier setters changed is seen.
void TrpPropCopy::Plan(const TrpPersistent& From, TrpPersistent& To, std::vector<TStep>& Steps)
{
    for (const TrpPropInfo* p : From.ClassInfo().Props()) {
        if (!Copied(*p))
            continue;
        if (p->Kind != TrpPropKind::Object) {
            if (!SameValue(*p, From, To)) {
                SetValue(*p, From, To);
                Steps.push_back({ p, {} });
            }
            continue;
        }
        const TrpPersistent* nested = p->GetObj(From);
        if (!nested)
            continue;
        const bool made = !p->GetObj(To);
        TrpPersistent* target = NestedTarget(*p, To);
        if (!target)
            continue;
        TStep step { p, {} };
        Plan(*nested, *target, step.Nested);
        if (made || !step.Nested.empty())
            Steps.push_back(std::move(step));
    }
}

void TrpPropCopy::Differences(const TrpPersistent& Have, const TrpPersistent& Want, std::vector<TStep>& Steps)
{
    for (const TrpPropInfo* p : Want.ClassInfo().Props()) {
        if (!Copied(*p))
            continue;
        if (p->Kind != TrpPropKind::Object) {
            if (!SameValue(*p, Have, Want))
                Steps.push_back({ p, {} });
            continue;
        }
        const TrpPersistent* have = p->GetObj(Have);
        const TrpPersistent* want = p->GetObj(Want);
        if (!have || !want)
            continue;
        TStep step { p, {} };
        Differences(*have, *want, step.Nested);
        if (!step.Nested.empty())
            Steps.push_back(std::move(step));
    }
}

void TrpPropCopy::Replay(const std::vector<TStep>& Steps, const TrpPersistent& From, TrpPersistent& To)
{
    for (const TStep& s : Steps) {
        if (s.Prop->Kind != TrpPropKind::Object) {
            SetValue(*s.Prop, From, To);
            continue;
        }
        if (const TrpPersistent* nested = s.Prop->GetObj(From))
            if (TrpPersistent* target = NestedTarget(*s.Prop, To))
                Replay(s.Nested, *nested, *target);
    }
}

int TrpPropCopy::Sets(const std::vector<TStep>& Steps)
{
    int n = 0;
    for (const TStep& s : Steps)
        n += s.Prop->Kind == TrpPropKind::Object ? Sets(s.Nested) : 1;
    return n;
}
