// Subreports: a subreport object prints the data bands of another report
// page in its own place. Its rows, headers, footers, groups and totals are
// those of its page; they break pages like any other rows, and the page
// footers and reprinted headers of the page being run go with them.
//
// - In a band, right after the band is placed: from the band's top plus the
//   subreport's top, at the band's left plus its left; the band's objects
//   stay where they are.
// - Printed on its band (PrintOnParent): the band grows by what the
//   subreport printed. The band's objects above the subreport's bottom
//   print first, the subreport's rows follow in the page flow, and the
//   objects below it print after them, moved down by the growth (never
//   up: the subreport keeps at least its designed height).
// - On the page, outside bands: once per page copy, below the title and
//   headers; the page's bands go on below it.
//
// Subreports side by side each start at the same place on the same page;
// a page the first one already filled is written over, not added again.
// The flow goes on below the lowest of them. While they print, the column
// footer, page footer and top overlay of a page they share wait: a later
// subreport may still add rows to it, and its totals must count them. Each
// page's totals are banked when the flow leaves it and its footers are
// printed with all of them when the last subreport is done (the column
// footer below the lowest point where one of them left the page).
//
// A page printed by a subreport is not run as a page of its own. A
// subreport without a page, one whose page prints it again, two for one
// page, one in a band that only the page flow prints (title, page and
// column headers and footers, overlay) and one in a data band whose rows go
// in columns are refused by name at the start.
#include "rpClass.h"
#include "rpCustomPreviewPages.h"
#include "rpEngine_p.h"
#include "rpStretch.h"
#include "rpSubreport.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <set>

namespace {

std::vector<TrpSubreport*> SubreportsOf(TrpComponent* Owner)
{
    std::vector<TrpSubreport*> result;
    for (TrpComponent* c : Owner->AllObjects())
        if (auto* s = rpAs<TrpSubreport>(c))
            result.push_back(s);
    return result;
}

// Whether printing From leads back to Target through subreports.
bool PrintsPage(TrpReportPage* From, TrpReportPage* Target, std::set<TrpReportPage*>& Seen)
{
    if (From == Target)
        return true;
    if (!From || !Seen.insert(From).second)
        return false;
    for (TrpSubreport* s : SubreportsOf(From))
        if (PrintsPage(s->Page(), Target, Seen))
            return true;
    return false;
}

// The band the page flow prints (as pages open and close) that holds the
// object, directly or through a child band; none for other bands.
TrpBand* PageFlowBandOf(TrpComponent* Object, TrpReportPage* Page)
{
    auto* band = rpAs<TrpBand>(Object->Parent());
    if (!band)
        return nullptr;
    for (const auto& o : Page->Objects()) {
        auto* flow = rpAs<TrpBand>(o.get());
        if (!flow
            || !(rpAs<TrpReportTitle>(flow) || rpAs<TrpPageHeader>(flow) || rpAs<TrpColumnHeader>(flow)
                || rpAs<TrpPageFooter>(flow) || rpAs<TrpColumnFooter>(flow) || rpAs<TrpOverlay>(flow)))
            continue;
        std::set<TrpBand*> seen;
        for (TrpBand* b = flow; b && seen.insert(b).second; b = b->Child())
            if (b == band)
                return flow;
    }
    return nullptr;
}

} // namespace

void TrpEnginePrivate::LinkSubreports(const std::vector<TrpReportPage*>& Pages)
{
    TrpReport* report = q->Report();
    for (TrpReportPage* p : Pages)
        p->SubReport = nullptr;
    for (TrpReportPage* p : Pages)
        for (TrpSubreport* s : SubreportsOf(p)) {
            TrpReportPage* target = s->Page();
            std::set<TrpReportPage*> seen;
            if (!target)
                report->AddError(s->Name() + QStringLiteral(": the subreport names no page"));
            else if (PrintsPage(target, p, seen))
                report->AddError(s->Name()
                    + QStringLiteral(": the subreport's page %1 prints it again").arg(target->Name()));
            else if (TrpBand* flow = PageFlowBandOf(s, p))
                report->AddError(s->Name()
                    + QStringLiteral(
                        ": a subreport cannot print in %1, which is printed as pages open and close")
                          .arg(flow->Name()));
            else if (auto* data = rpAs<TrpDataBand>(s->Parent()); data && data->Columns() > 1)
                // The next row of columns starts a band's height below the
                // last one, which a subreport's rows would run into.
                report->AddError(s->Name()
                    + QStringLiteral(": a subreport cannot print in %1, whose rows go in columns")
                          .arg(data->Name()));
            else if (target->SubReport)
                report->AddError(s->Name()
                    + QStringLiteral(": page %1 is printed by %2 already")
                          .arg(target->Name(), target->SubReport->Name()));
            else
                target->SubReport = s;
        }
}

std::vector<TrpSubreport*> TrpEnginePrivate::SubreportsIn(TrpBand* Band, bool OnParent)
{
    std::vector<TrpSubreport*> subreports;
    for (const auto& o : Band->Objects())
        if (auto* s = rpAs<TrpSubreport>(o.get());
            s && s->Visible() && s->Page() && s->PrintOnParent() == OnParent)
            subreports.push_back(s);
    return subreports;
}

void TrpEnginePrivate::ShowSubreports(TrpBand* Band)
{
    PrintSubreports(SubreportsIn(Band, false), Band->PlacedTop, q->CurX(), q->CurY());
}

void TrpEnginePrivate::PlaceAroundSubreports(TrpBand* Band, const std::vector<TrpSubreport*>& Subreports)
{
    // The band as designed breaks the page like any other band.
    const Extended height = Band->Height();
    if (q->FreeSpace() < height && height <= q->PageHeight() - q->FooterHeight()) {
        if (!FKeep.IsOpen())
            RecalcSuppressed(Band);
        q->NewColumn();
    }
    Extended subTop = Subreports.front()->Top();
    Extended subBottom = 0;
    for (TrpSubreport* s : Subreports) {
        subTop = std::min(subTop, s->Top());
        subBottom = std::max(subBottom, s->Top() + s->Height());
    }
    std::vector<TrpComponent*> above, below;
    for (const auto& o : Band->Objects())
        if (!rpAs<TrpSubreport>(o.get()))
            (o->Top() < subBottom ? above : below).push_back(o.get());

    const Extended top = q->CurY();
    const Extended left = q->CurX();
    Band->SetLeft(left);
    Band->SetTop(top);
    Band->SetHeight(subTop);
    Band->PlacedTop = top;
    AddBandPiece(Band, above);
    q->SetCurY(top + subTop);
    FeedRow(Band);

    PrintSubreports(Subreports, top, left, top + subBottom);

    const Extended rest = height - subBottom;
    if (rest <= 0 && below.empty())
        return;
    if (q->FreeSpace() < rest && rest <= q->PageHeight() - q->FooterHeight())
        q->NewColumn();
    // Tops and height go back to the template when the band is finished.
    for (TrpComponent* c : below)
        c->SetTop(c->Top() - subBottom);
    Band->SetLeft(q->CurX());
    Band->SetTop(q->CurY());
    Band->SetHeight(std::max<Extended>(rest, 0));
    AddBandPiece(Band, below);
    q->SetCurY(q->CurY() + Band->Height());
}

void TrpEnginePrivate::AddBandPiece(TrpBand* Band, const std::vector<TrpComponent*>& Objects)
{
    const bool hadFill = Band->FillMemo() != nullptr;
    Band->CreateFillMemo();
    // Made once and kept in front (see AddBandToStore).
    if (!hadFill && Band->FillMemo() && Band->OriginalObjectsCount >= 0)
        ++Band->OriginalObjectsCount;
    std::vector<TrpComponent*> piece;
    if (TrpMemoView* fill = Band->FillMemo())
        piece.push_back(fill);
    for (TrpComponent* c : Objects)
        if (c != Band->FillMemo())
            piece.push_back(c);
    TrpTakenObjects taken(Band);
    taken.Show(piece);
    AddBandToStore(Band);
}

void TrpEnginePrivate::PrintSubreports(
    const std::vector<TrpSubreport*>& Subreports, Extended Top, Extended Left, Extended FloorY)
{
    if (Subreports.empty() || Terminated())
        return;
    TrpCustomPreviewPages* pages = q->PreviewPages();
    const int startPage = pages->CurPage();
    const bool sideBySide = Subreports.size() > 1;
    // The outermost side-by-side block keeps the banks; inner ones use it.
    std::unique_ptr<TrpSharedPages> shared;
    QScopedValueRollback<TrpSharedPages*> sharedPages(FSharedPages);
    if (sideBySide && !FSharedPages) {
        shared = std::make_unique<TrpSharedPages>();
        shared->FirstPage = FIsFirstPage ? startPage : -1;
        FSharedPages = shared.get();
    }
    QScopedValueRollback<Extended> pageCurX(FPageCurX);
    const Extended savedPageCurX = FPageCurX;
    int endPage = startPage;
    Extended endY = FloorY;
    bool first = true;
    for (TrpSubreport* s : Subreports) {
        if (!first) {
            BankSharedPage();
            pages->SetCurPage(startPage);
            FIsFirstPage = startPage == FSharedPages->FirstPage;
        }
        first = false;
        // New pages of the subreport start its rows at its own left.
        FPageCurX = Left + s->Left();
        q->SetCurX(FPageCurX);
        q->SetCurY(Top + s->Top());
        ShowDataBands(s->Page()->SubBands);
        const int page = pages->CurPage();
        if (page > endPage || (page == endPage && q->CurY() > endY)) {
            endPage = page;
            endY = q->CurY();
        }
        if (Terminated())
            break;
    }
    FPageCurX = savedPageCurX;
    q->SetCurX(FPageCurX);
    if (sideBySide) {
        BankSharedPage();
        if (shared)
            CloseSharedPages();
        pages->SetCurPage(endPage);
        LoadSharedPage(endPage);
        FIsFirstPage = endPage == FSharedPages->FirstPage;
    }
    q->SetCurX(Left);
    q->SetCurY(endY);
}

void TrpEnginePrivate::DeferPageEnd(bool ColumnFooter)
{
    const int page = q->PreviewPages()->CurPage();
    BankSharedPage();
    FSharedPages->Closed.insert(page);
    if (ColumnFooter) {
        auto [it, added] = FSharedPages->ColumnFooterY.emplace(page, q->CurY());
        if (!added)
            it->second = std::max(it->second, q->CurY());
    }
    FIsFirstPage = false;
}

std::vector<TrpBand*> TrpEnginePrivate::PageEndBands() const
{
    std::vector<TrpBand*> bands;
    if (TrpBand* b = FPage->FindBand<TrpColumnFooter>())
        bands.push_back(b);
    if (TrpBand* b = FPage->FindBand<TrpPageFooter>())
        bands.push_back(b);
    return bands;
}

void TrpEnginePrivate::BankSharedPage()
{
    if (!FSharedPages)
        return;
    const int page = q->PreviewPages()->CurPage();
    for (TrpBand* band : PageEndBands()) {
        TrpAggregateList::TSavedTotals& bank = FSharedPages->Totals[{ page, band }];
        q->Aggregates().AddTotals(band, bank);
        bank = q->Aggregates().TakeTotals(band);
    }
}

void TrpEnginePrivate::LoadSharedPage(int Page)
{
    if (!FSharedPages)
        return;
    for (TrpBand* band : PageEndBands()) {
        auto it = FSharedPages->Totals.find({ Page, band });
        if (it == FSharedPages->Totals.end())
            continue;
        q->Aggregates().AddTotals(band, it->second);
        FSharedPages->Totals.erase(it);
    }
}

void TrpEnginePrivate::CloseSharedPages()
{
    TrpCustomPreviewPages* pages = q->PreviewPages();
    // Neither a footer nor an overlay breaks a page, so no page closes here.
    // A footer left out (on the first page) passes its totals on to the next
    // page's, as it does without subreports.
    for (int page : FSharedPages->Closed) {
        pages->SetCurPage(page);
        LoadSharedPage(page);
        FIsFirstPage = page == FSharedPages->FirstPage;
        if (auto it = FSharedPages->ColumnFooterY.find(page); it != FSharedPages->ColumnFooterY.end()) {
            q->SetCurY(it->second);
            ShowPageFlowBand(FPage->FindBand<TrpColumnFooter>());
        }
        ShowPageFooter();
        ShowOverlay(true);
    }
}
