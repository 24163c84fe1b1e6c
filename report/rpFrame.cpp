// The frame record: assignment and the setters that apply to all four lines.
#include "rpFrame.h"

#include "rpClass.h"
#include "rpGraphicUtils.h"

void TrpFrame::Assign(const TrpFrame& O)
{
    FTyp = O.FTyp;
    FColor = O.FColor;
    FStyle = O.FStyle;
    FWidth = O.FWidth;
    FDropShadow = O.FDropShadow;
    FShadowWidth = O.FShadowWidth;
    FShadowColor = O.FShadowColor;
    FLeftLine = O.FLeftLine;
    FTopLine = O.FTopLine;
    FRightLine = O.FRightLine;
    FBottomLine = O.FBottomLine;
}

bool TrpFrame::operator==(const TrpFrame& O) const
{
    return FTyp == O.FTyp && FColor == O.FColor && FStyle == O.FStyle && FWidth == O.FWidth
        && FDropShadow == O.FDropShadow && FShadowWidth == O.FShadowWidth && FShadowColor == O.FShadowColor
        && FLeftLine == O.FLeftLine && FTopLine == O.FTopLine && FRightLine == O.FRightLine
        && FBottomLine == O.FBottomLine;
}

void TrpFrame::SetColor(TrpColor Value)
{
    FColor = Value;
    for (TrpFrameLine* l : { &FLeftLine, &FTopLine, &FRightLine, &FBottomLine })
        l->SetColor(Value);
}

void TrpFrame::SetStyle(TrpFrameStyle Value)
{
    FStyle = Value;
    for (TrpFrameLine* l : { &FLeftLine, &FTopLine, &FRightLine, &FBottomLine })
        l->SetStyle(Value);
}

void TrpFrame::SetWidth(Extended Value)
{
    FWidth = Value;
    for (TrpFrameLine* l : { &FLeftLine, &FTopLine, &FRightLine, &FBottomLine })
        l->SetWidth(Value);
}
