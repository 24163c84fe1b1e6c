// The report's data sets: the list, their links by name, and their set-up
// and tear-down around a run.
#include "rpReportDataSets.h"

#include "rpClass.h"
#include "rpDBSet.h"

void TrpReportDataSets::Add(TrpDataSet* DataSet)
{
    if (!DataSet || Find(DataSet))
        return;
    FItems.emplace_back();
    FItems.back().FLink.SetDataSet(DataSet);
}

void TrpReportDataSets::Add(const QString& DataSetName)
{
    if (Find(DataSetName))
        return;
    FItems.emplace_back();
    FItems.back().FLink.SetName(DataSetName, rpFindDataSet(nullptr, DataSetName, FOwner));
}

TrpDataSetItem* TrpReportDataSets::Find(const TrpDataSet* DataSet)
{
    for (auto& i : FItems)
        if (i.DataSet() == DataSet)
            return &i;
    return nullptr;
}

TrpDataSetItem* TrpReportDataSets::Find(const QString& Name)
{
    for (auto& i : FItems)
        if (i.DataSetName().compare(Name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

void TrpReportDataSets::Delete(const QString& Name)
{
    if (TrpDataSetItem* i = Find(Name))
        FItems.erase(FItems.begin() + (i - FItems.data()));
}

void TrpReportDataSets::Relink()
{
    for (auto& i : FItems)
        if (!i.DataSet()) {
            const QString name = i.DataSetName();
            i.FLink.SetName(name, rpFindDataSet(nullptr, name, FOwner));
        }
}

QStringList TrpReportDataSets::Missing() const
{
    QStringList r;
    for (const auto& i : FItems)
        if (!i.DataSet())
            r << i.DataSetName();
    return r;
}

void TrpReportDataSets::Initialize()
{
    Relink();
    for (auto& i : FItems)
        if (TrpDataSet* d = i.DataSet()) {
            d->SetReportRef(FOwner);
            d->Initialize();
        }
}

void TrpReportDataSets::Finalize()
{
    for (auto& i : FItems)
        if (TrpDataSet* d = i.DataSet())
            d->Finalize();
}
