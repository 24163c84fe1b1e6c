// Report pages: paper size and orientation, margins, columns and the bands
// aligned on them; the data holder page. Paper sizes are millimetres.
#include "rpPage.h"

#include "rpClass.h"
#include "rpPaperTable.h"

#include <cmath>

bool rpPaperDimensions(int PaperSize, Extended& Width, Extended& Height)
{
    return rpGetPaperSize(PaperSize, Width, Height);
}

namespace {
// Paper dimensions are kept to 1e-8 mm.
Extended RoundPaper(Extended Value)
{
    return std::round(Value * 1e8L) / 1e8L;
}
} // namespace

TrpReportPage::TrpReportPage()
{
    UpdateDimensions();
}

void TrpReportPage::UpdateDimensions()
{
    SetWidth(Extended(rpRound(FPaperWidth * rp01cm)));
    SetHeight(Extended(rpRound(FPaperHeight * rp01cm)));
}

void TrpReportPage::SetPaperSize(int Value)
{
    FPaperSize = Value;
    Extended w, h;
    if (Value < 256 && rpPaperDimensions(Value, w, h)) {
        if (FOrientation == poLandscape)
            std::swap(w, h);
        FPaperWidth = w;
        FPaperHeight = h;
    }
    UpdateDimensions();
}

void TrpReportPage::SetPaperWidth(Extended Value)
{
    FPaperWidth = RoundPaper(Value);
    UpdateDimensions();
}

void TrpReportPage::SetPaperHeight(Extended Value)
{
    FPaperHeight = RoundPaper(Value);
    UpdateDimensions();
}

void TrpReportPage::SetSizeAndDimensions(int APaperSize, Extended APaperWidth, Extended APaperHeight)
{
    FPaperSize = APaperSize;
    FPaperWidth = RoundPaper(APaperWidth);
    FPaperHeight = RoundPaper(APaperHeight);
    UpdateDimensions();
}

void TrpReportPage::SetOrientation(TrpPrinterOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    std::swap(FPaperWidth, FPaperHeight);
    const Extended l = LeftMargin(), r = RightMargin(), t = TopMargin(), b = BottomMargin();
    if (Value == poLandscape) {
        SetLeftMargin(t);
        SetRightMargin(b);
        SetTopMargin(r);
        SetBottomMargin(l);
    } else {
        SetLeftMargin(b);
        SetRightMargin(t);
        SetTopMargin(l);
        SetBottomMargin(r);
    }
    UpdateDimensions();
}

void TrpReportPage::SetColumns(int Value)
{
    FColumns = Value;
    QStringList positions;
    if (Value > 0) {
        SetColumnWidth((FPaperWidth - LeftMargin() - RightMargin()) / Value);
        for (int i = 0; i < Value; ++i)
            positions << QString::number(double(ColumnWidth() * i), 'g', 15);
    }
    SetColumnPositions(positions);
}

void TrpReportPage::SetDefaults()
{
    // No printer is asked here: the default paper is A4 portrait.
    SetLeftMargin(10);
    SetRightMargin(10);
    SetTopMargin(10);
    SetBottomMargin(10);
    FOrientation = poPortrait;
    SetPaperSize(9);
}

Extended TrpReportPage::PrintableWidth() const
{
    return (FPaperWidth - LeftMargin() - RightMargin()) * rp01cm;
}
Extended TrpReportPage::PrintableHeight() const
{
    return (FPaperHeight - TopMargin() - BottomMargin()) * rp01cm;
}

TrpBand* TrpReportPage::FindBand(const TrpClassInfo& Class) const
{
    for (const auto& o : Objects())
        if (auto* b = rpAs<TrpBand>(o.get()); b && b->ClassInfo().InheritsFrom(Class))
            return b;
    return nullptr;
}

void TrpReportPage::SetDataSetName(const QString& Value)
{
    TrpReport* r = Report();
    FDataSet.SetName(Value, r ? r->FindDataSet(Value) : nullptr);
}

void TrpReportPage::AlignChildren()
{
    const Extended printableWidth = PrintableWidth();
    const Extended printableHeight = PrintableHeight();
    SetWidth(printableWidth);
    SetHeight(printableHeight);
    TrpComponent::AlignChildren();
    for (const auto& o : Objects()) {
        auto* band = rpAs<TrpBand>(o.get());
        if (!band)
            continue;
        if (band->Vertical()) {
            band->SetHeight(printableHeight - band->Top());
        } else if (Columns() > 1 && !band->IsNullBand() && !rpAs<TrpReportSummary>(band)
            && !rpAs<TrpPageHeader>(band) && !rpAs<TrpPageFooter>(band) && !rpAs<TrpReportTitle>(band)
            && !rpAs<TrpOverlay>(band)) {
            band->SetWidth(ColumnWidth() * rp01cm);
        } else {
            band->SetWidth(Width() - band->Left());
        }
        band->AlignChildren();
    }
    UpdateDimensions();
}

TrpDataPage::TrpDataPage()
{
    SetName(QStringLiteral("Data"));
    SetWidth(1000);
    SetHeight(1000);
}
