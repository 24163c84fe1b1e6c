// The report: the top of the component tree, its name index, data sets
// and errors.
#include "rpReport.h"

#include "rpClass.h"
#include "rpCustomPreview.h"
#include "rpCustomPreviewPages.h"
#include "rpDBSet.h"
#include "rpEngine.h"
#include "rpGraphicUtils.h"
#include "rpReportScript.h"

TrpReport::TrpReport()
    : FDataSets(this)
{
    SetComponentStyle(ComponentStyle() | csHandlesNestedProperties);
    FPreviewPages = TrpCustomPreviewPages::Make(this);
}

TrpReport::~TrpReport()
{
    // A preview still showing the report must not reach its store later.
    if (FPreview)
        FPreview->ReportDestroyed(this);
    FDestroying = true;
    FNameIndex.clear();
}

void TrpReport::LoadFromStream(QIODevice& Stream)
{
    TrpComponent::LoadFromStream(Stream);
    FDataSets.Relink();
}

void TrpReport::SetPreviewPages(std::unique_ptr<TrpCustomPreviewPages> Value)
{
    FPreviewPages = std::move(Value);
}

void TrpReport::Clear()
{
    TrpComponent::Clear();
    FNameIndex.clear();
    FDataSets.Clear();
    FVariables.Clear();
    FStyles.Clear();
    FErrors.clear();
}

TrpComponent* TrpReport::FindByName(const QString& Name) const
{
    return FNameIndex.value(Name.toUpper(), nullptr);
}

void TrpReport::SetDataSetName(const QString& Value)
{
    FDataSet.SetName(Value, FindDataSet(Value));
}

TrpDataSet* TrpReport::FindDataSet(const QString& Name) const
{
    if (Name.isEmpty())
        return nullptr;
    if (FEngineOptions.UseGlobalDataSetList())
        return rpFindDataSet(nullptr, Name, this);
    for (int i = 0; i < FDataSets.Count(); ++i) {
        const TrpDataSetItem& item = FDataSets.Items(i);
        if (item.DataSetName().compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        // An entry whose set went away with a reload is found again by name.
        return item.DataSet() ? item.DataSet() : rpFindDataSet(nullptr, Name, this);
    }
    return nullptr;
}

void TrpReport::AddError(const QString& Text)
{
    auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    auto it = std::lower_bound(FErrors.begin(), FErrors.end(), Text, less);
    if (it != FErrors.end() && it->compare(Text, Qt::CaseInsensitive) == 0)
        return;
    FErrors.insert(it, Text);
}
