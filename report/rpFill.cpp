// Fill records: when a brush paints, equality of fills, and making a fill of a kind.
#include "rpFill.h"

#include "rpClass.h"

bool TrpBrushFill::Paints() const
{
    // The default brush (no back colour, black, solid) leaves the background alone.
    return !(BackColor() == clNone && ForeColor() == clBlack && Style() == bsSolid)
        && !(BackColor() == clNone && Style() == bsClear);
}

bool TrpBrushFill::Equals(const TrpCustomFill& Other) const
{
    auto* o = rpAs<const TrpBrushFill>(&Other);
    return o && o->BackColor() == BackColor() && o->ForeColor() == ForeColor() && o->Style() == Style();
}

bool TrpGradientFill::Equals(const TrpCustomFill& Other) const
{
    auto* o = rpAs<const TrpGradientFill>(&Other);
    return o && o->StartColor() == StartColor() && o->EndColor() == EndColor()
        && o->GradientStyle() == GradientStyle();
}

bool TrpGlassFill::Equals(const TrpCustomFill& Other) const
{
    auto* o = rpAs<const TrpGlassFill>(&Other);
    return o && o->Color() == Color() && o->Blend() == Blend() && o->Hatch() == Hatch()
        && o->Orientation() == Orientation();
}

std::unique_ptr<TrpCustomFill> rpCreateFill(TrpFillType Kind)
{
    switch (Kind) {
    case ftGradient:
        return std::make_unique<TrpGradientFill>();
    case ftGlass:
        return std::make_unique<TrpGlassFill>();
    case ftBrush:
        break;
    }
    return std::make_unique<TrpBrushFill>();
}
