// Subreports: a subreport object in a band prints the data bands of another
// report page in its own place, right after the band is placed: from the
// band's top plus the subreport's top, at the band's left plus its left. Its
// rows, headers, footers, groups and totals are those of its page; they
// break pages like any other rows, and the page footers and reprinted
// headers of the page being run go with them. Subreports side by side in one
// band each start at that same place on the same page (a page the first one
// already filled is written over, not added again); the bands of the page go
// on below the lowest of them.
//
// A page printed by a subreport is not run as a page of its own. Printing
// into the parent band (PrintOnParent) is not done yet and is refused by
// name, like a subreport without a page or one whose page prints it again.
#include "rpClass.h"
#include "rpCustomPreviewPages.h"
#include "rpEngine.h"
#include "rpSubreport.h"

#include <set>

namespace {

std::vector<TrpSubreport*> SubreportsOf(TrpComponent* Owner)
{
    std::vector<TrpSubreport*> result;
    for (TrpComponent* c : Owner->AllObjects())
        if (auto* s = dynamic_cast<TrpSubreport*>(c))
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

} // namespace

void TrpEngine::LinkSubreports(const std::vector<TrpReportPage*>& Pages)
{
    TrpReport* report = Report();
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
            else if (s->PrintOnParent())
                report->AddError(s->Name()
                    + QStringLiteral(": subreports printed on their parent band are not supported yet"));
            else if (target->SubReport)
                report->AddError(s->Name()
                    + QStringLiteral(": page %1 is printed by %2 already")
                          .arg(target->Name(), target->SubReport->Name()));
            else
                target->SubReport = s;
        }
}

void TrpEngine::ShowSubreports(TrpBand* Band)
{
    std::vector<TrpSubreport*> subreports;
    for (const auto& o : Band->Objects())
        if (auto* s = dynamic_cast<TrpSubreport*>(o.get()); s && s->Visible() && s->Page())
            subreports.push_back(s);
    if (subreports.empty() || Terminated())
        return;
    TrpCustomPreviewPages* pages = PreviewPages();
    const int startPage = pages->CurPage();
    const Extended top = Band->PlacedTop;
    const Extended bandLeft = CurX();
    const Extended savedPageCurX = FPageCurX;
    int endPage = startPage;
    Extended endY = CurY();
    for (TrpSubreport* s : subreports) {
        pages->SetCurPage(startPage);
        // New pages of the subreport start its rows at its own left.
        FPageCurX = bandLeft + s->Left();
        SetCurX(FPageCurX);
        SetCurY(top + s->Top());
        try {
            ShowDataBands(s->Page()->SubBands);
        } catch (...) {
            FPageCurX = savedPageCurX;
            throw;
        }
        const int page = pages->CurPage();
        if (page > endPage || (page == endPage && CurY() > endY)) {
            endPage = page;
            endY = CurY();
        }
        if (Terminated())
            break;
    }
    pages->SetCurPage(endPage);
    FPageCurX = savedPageCurX;
    SetCurX(bandLeft);
    SetCurY(endY);
}
