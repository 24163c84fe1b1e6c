// Printable report components: the print events and real bounds.
#include "rpReportComponent.h"

#include "rpClass.h"

void TrpReportComponent::BeforePrint()
{
    SetOriginalRect({ Left(), Top(), Width(), Height() });
}

void TrpReportComponent::AfterPrint()
{
    const TrpRect& r = OriginalRect();
    SetLeft(r.Left);
    SetTop(r.Top);
    SetWidth(r.Right);
    SetHeight(r.Bottom);
}

TrpRect TrpReportComponent::GetRealBounds() const
{
    return { AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height() };
}
