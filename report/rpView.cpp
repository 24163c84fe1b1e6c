// Views: data field, fill and colour, and printability.
#include "rpView.h"

#include "rpClass.h"
#include "rpGraphicUtils.h"

TrpView::TrpView()
{
    SetComponentStyle(ComponentStyle() | csDefaultDiff);
}
TrpView::~TrpView() = default;

void TrpView::SetDataSetName(const QString& Value)
{
    TrpReport* r = Report();
    FDataSet.SetName(Value, r ? r->FindDataSet(Value) : nullptr);
}

TrpColor TrpView::Color() const
{
    if (auto* b = dynamic_cast<const TrpBrushFill*>(FFill.Get()))
        return b->BackColor();
    return clNone;
}

void TrpView::SetColor(TrpColor Value)
{
    if (auto* b = dynamic_cast<TrpBrushFill*>(FFill.Get()))
        b->SetBackColor(Value);
}

void TrpView::SetPrintable(bool Value)
{
    TrpVisibilityTypes v = Visibility();
    v.setFlag(vsPrint, Value);
    SetVisibility(v);
}
