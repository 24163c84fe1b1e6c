// Bands: the child band, the fill and its memo, and the data band's columns.
#include "rpBand.h"

#include "rpClass.h"
#include "rpRes.h"

TrpBand::TrpBand() = default;
TrpBand::~TrpBand() = default;

void TrpBand::SetChild(TrpChild* Value)
{
    for (const TrpBand* b = Value; b; b = b->Child())
        if (b == this)
            throw TrpReportError(rpGet(QStringLiteral("clCirRefNotAllow")));
    FChild = Value;
}

void TrpBand::CreateFillMemo()
{
    if (IsNullBand() || FFillMemo || !FFill.Get()->Paints())
        return;
    auto memo = std::make_unique<TrpMemoView>();
    memo->SetFill(*FFill.Get());
    // The gaps are applied as the stored templates expect: left and top
    // move the memo, right and bottom shrink it.
    memo->SetBounds(FFillGap.Left(), FFillGap.Top(), Width() - FFillGap.Left() - FFillGap.Right(),
        Height() - FFillGap.Top() - FFillGap.Bottom());
    FFillMemo = static_cast<TrpMemoView*>(InsertChild(std::move(memo), 0));
}

void TrpDataBand::SetDataSetName(const QString& Value)
{
    TrpReport* r = Report();
    FDataSet.SetName(Value, r ? r->FindDataSet(Value) : nullptr);
}

void TrpDataBand::SetCurColumn(int Value)
{
    if (Value > Columns())
        Value = 1;
    if (Value < 1)
        Value = 1;
    FCurColumn = Value;
    SetLeft((ColumnWidth() + ColumnGap()) * (Value - 1));
    if (Value == 1)
        MaxY = 0;
}
