// The band engine: runs the report pages of a template over their data sets
// and hands every placed band to the report's prepared-pages store.
//
// States of a run:
//
//   Idle --Run--> Running: pass 1 [--DoublePass--> pass 2] --finalise--> Idle
//
// Within a pass each report page runs once per row of its data set (or
// PageCount times); each such page copy is
//
//   StartReportPage -> AddOutputPage -> { bands; NewPage = EndPage +
//   AddOutputPage }* -> EndPage (IsLastPage)
//
// A band goes PrepareBand (evaluate, stretch) -> free-space test (NewColumn
// or SplitBand) -> store AddObject at (CurX, CurY) -> FinishBand (restore
// the template) -> aggregates of the band reset -> its subreports (a band
// whose subreports print on it is placed in two pieces around their rows
// instead). A data band's row is fed to the
// aggregates right after it has been placed, before its subreports and its
// child band, so a page-footer total counts a row on the page where it
// lands, even when its evaluation began before the page break or what
// follows it starts the next page.
//
// Invariants (InvariantsHold, asserted after every page and band):
//   1. CurColumn is at least 1.
//   2. TotalPages is 0 unless FinalPass: only a second pass knows the count.
//   3. A keep block is open only while running (its own invariant holds).
//   4. SecondScriptCall is set only while running.
//   5. While running the report's engine is this engine.
//
// Failures: band-tree and data-set errors stop the run before any page is
// made (Run returns false). An exception from an expression leaves Run; the
// run guard still finalises the data sets and the store.
#include "rpEngine_p.h"

#include "rpClass.h"
#include "rpCustomPreviewPages.h"
#include "rpDBSet.h"
#include "rpMemoData.h"
#include "sc_iinterpreter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScopedValueRollback>

namespace {

// Day count from 30 December 1899, split into the date and the time part.
void NowAsDays(double& Date, double& Time)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate epoch(1899, 12, 30);
    Date = double(epoch.daysTo(now.date()));
    Time = double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

bool IsHeaderKind(const TrpBand* Band)
{
    return rpAs<const TrpHeader>(Band) != nullptr;
}

// Values compared for a group break; values that cannot be compared differ.
bool SameValue(const Variant& A, const Variant& B)
{
    if (A.IsNull() || A.IsEmpty() || B.IsNull() || B.IsEmpty())
        return (A.IsNull() || A.IsEmpty()) == (B.IsNull() || B.IsEmpty());
    try {
        return Variant::Equals(A, B);
    } catch (const EPelmoraError&) {
        return false;
    }
}

// Moves the cursor back or forth to a record number it has been at.
void MoveToRecNo(TrpDataSet* Data, int RecNo)
{
    while (Data->RecNo() > RecNo)
        Data->Prior();
    while (Data->RecNo() < RecNo) {
        const int before = Data->RecNo();
        Data->Next();
        if (Data->RecNo() == before)
            break;
    }
}

bool MultiColumn(const TrpBand* Band)
{
    const auto* data = rpAs<const TrpDataBand>(Band);
    return data && data->Columns() > 1;
}

} // namespace

// ------------------------------------------------------------ custom engine

TrpCustomEngine::TrpCustomEngine(TrpReport* AReport)
    : FReport(AReport)
    , FAggregates(AReport)
{
}

TrpCustomEngine::~TrpCustomEngine() = default;

TrpCustomPreviewPages* TrpCustomEngine::PreviewPages() const
{
    return FReport ? FReport->PreviewPages() : nullptr;
}

Variant TrpCustomEngine::GetAggregateValue(
    const QString& Name, const QString& Expression, TrpBand* Band, int Flags)
{
    return FAggregates.GetValue(FCurBand, FCurVColumn, Name, Expression, Band, Flags);
}

void TrpCustomEngine::ShowBandByName(const QString& BandName)
{
    if (auto* band = rpAs<TrpBand>(FReport ? FReport->FindByName(BandName) : nullptr))
        ShowBand(band);
}

void TrpCustomEngine::StopReport()
{
    if (FReport)
        FReport->SetTerminated(true);
}

bool TrpCustomEngine::InvariantsHold() const
{
    if (FCurColumn < 1)
        return false;
    if (!FFinalPass && FTotalPages != 0)
        return false;
    if (FSecondScriptCall && !FRunning)
        return false;
    return true;
}

// ------------------------------------------------------------ run guard

// Opens a run and, however the run ends, finalises it: the data sets, the
// store, the Running flag and the report's engine link.
class TrpEnginePrivate::TrpRunGuard {
public:
    explicit TrpRunGuard(TrpEngine& AEngine)
        : FEngine(AEngine)
        , FSavedEngine(AEngine.Report()->Engine())
    {
        FEngine.Report()->SetEngine(&FEngine);
    }
    ~TrpRunGuard()
    {
        TrpReport* report = FEngine.Report();
        try {
            if (FDataSetsInitialized) {
                TrpReportDataSets& sets = report->DataSets();
                for (int i = 0; i < sets.Count(); ++i)
                    if (TrpDataSet* data = sets.Items(i).DataSet())
                        data->Finalize();
            }
        } catch (const std::exception& e) {
            report->AddError(QString::fromUtf8(e.what()));
        }
        for (const auto& [band, data] : FEngine.d->FVirtualDataSets) {
            data->Finalize();
            band->VirtualDataSet = nullptr;
        }
        if (TrpCustomPreviewPages* pages = FEngine.PreviewPages())
            pages->Finish();
        FEngine.d->FKeep.Reset();
        FEngine.SetSecondScriptCall(false);
        FEngine.SetRunning(false);
        report->SetEngine(FSavedEngine);
    }
    TrpRunGuard(const TrpRunGuard&) = delete;
    TrpRunGuard& operator=(const TrpRunGuard&) = delete;

    bool FDataSetsInitialized = false;

private:
    TrpEngine& FEngine;
    TrpCustomEngine* FSavedEngine;
};

// ------------------------------------------------------------ engine

TrpEngine::TrpEngine(TrpReport* AReport)
    : TrpCustomEngine(AReport)
    , d(std::make_unique<TrpEnginePrivate>(this))
{
}

TrpEngine::~TrpEngine() = default;

TrpEnginePrivate::TrpEnginePrivate(TrpEngine* Engine)
    : q(Engine)
{
}

TrpEnginePrivate::~TrpEnginePrivate() = default;

TrpReportPage* TrpEngine::Page() const
{
    return d->FPage;
}

const std::vector<TrpHeaderListItem>& TrpEngine::HeaderList() const
{
    return d->FHeaderList;
}

int TrpEngine::LogicalPageNo() const
{
    TrpCustomPreviewPages* pages = PreviewPages();
    return pages ? pages->GetLogicalPageNo() : 0;
}

int TrpEngine::LogicalTotalPages() const
{
    TrpCustomPreviewPages* pages = PreviewPages();
    return pages ? pages->GetLogicalTotalPages() : 0;
}

int TrpEngine::CurPage() const
{
    TrpCustomPreviewPages* pages = PreviewPages();
    return pages ? pages->CurPage() : 0;
}

bool TrpEngine::InvariantsHold() const
{
    if (!TrpCustomEngine::InvariantsHold())
        return false;
    if (!d->FKeep.InvariantHolds() || (d->FKeep.IsOpen() && !Running()))
        return false;
    if (Running() && Report()->Engine() != this)
        return false;
    return true;
}

bool TrpEnginePrivate::Terminated() const
{
    return q->Report()->Terminated();
}

void TrpEnginePrivate::PumpMessages()
{
    if (q->Report()->EngineOptions()->EnableThreadSafe())
        return;
    // Often enough for a Cancel button, rarely enough to cost nothing.
    static thread_local QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 50)
        return;
    last.start();
    QCoreApplication::processEvents();
}

void TrpEnginePrivate::FireEvent(TrpComponent* /*Sender*/, const QString& Procedure)
{
    if (Procedure.isEmpty())
        return;
    // A procedure of the report script, called through the expression
    // engine; a name the script does not declare is ignored.
    TscCustomVariable* proc = q->Report()->Script()->FindLocal(Procedure);
    if (proc && proc->IsCallable())
        q->Report()->Calc(Procedure);
}

// ------------------------------------------------------------ heights

Extended TrpEngine::HeaderHeight()
{
    Extended h = 0;
    if (!d->FPage)
        return h;
    for (TrpBand* b : std::initializer_list<TrpBand*> {
             d->FPage->FindBand<TrpColumnHeader>(), d->FPage->FindBand<TrpPageHeader>() })
        for (TrpBand* c = b; c; c = c->Child())
            h += c->Height();
    return h;
}

Extended TrpEngine::FooterHeight()
{
    Extended h = 0;
    if (!d->FPage)
        return h;
    if (TrpBand* b = d->FPage->FindBand<TrpColumnFooter>())
        h += b->Height();
    if (TrpBand* b = d->FPage->FindBand<TrpPageFooter>())
        h += b->Height();
    return h;
}

Extended TrpEngine::FreeSpace()
{
    if (d->FPage && d->FPage->EndlessHeight())
        return 1000000;
    if (d->FPrevFooterHeight != 0)
        return PageHeight() - d->FPrevFooterHeight - CurY();
    return PageHeight() - FooterHeight() - CurY();
}

Extended TrpEngine::GetPageHeight()
{
    if (d->FPage && d->FPage->EndlessHeight())
        return FooterHeight() + CurY();
    return PageHeight();
}

// ------------------------------------------------------------ run

bool TrpEngine::Run(bool /*ARunDialogs*/, bool /*AClearLast*/, TrpReportPage* APage)
{
    TrpReport* report = Report();
    TrpCustomPreviewPages* pages = PreviewPages();
    if (!pages) {
        report->AddError(QStringLiteral("The report has no store for prepared pages"));
        return false;
    }
    TrpEnginePrivate::TrpRunGuard guard(*this);

    d->FPrevFooterHeight = 0;
    pages->Initialize();
    pages->SetAddPageAction(apAdd);
    double date = 0, time = 0;
    NowAsDays(date, time);
    SetStart(date, time);
    SetRunning(true);
    d->FKeep.Reset();
    SetCurVColumn(0);
    SetCurColumn(1);
    SetCurBand(nullptr);
    Aggregates().Clear();
    d->FHeaderList.clear();
    d->FVirtualDataSets.clear();

    std::vector<TrpReportPage*> reportPages;
    for (const auto& o : report->Objects())
        if (auto* p = rpAs<TrpReportPage>(o.get()))
            reportPages.push_back(p);
    for (TrpReportPage* p : reportPages) {
        d->BuildBandTree(p, false);
        d->BuildBandTree(p, true);
    }
    d->LinkSubreports(reportPages);
    TrpDataSet* reportData = report->DataSet();
    for (TrpReportPage* p : reportPages) {
        if (reportData && reportData == p->DataSet()) {
            report->AddError(
                QStringLiteral("Cannot use the same dataset for Report.DataSet and Page.DataSet"));
            break;
        }
        for (TrpBand* b : p->SubBands) {
            TrpDataSet* data = static_cast<TrpDataBand*>(b)->DataSet();
            if (!data)
                continue;
            if (data == reportData)
                report->AddError(
                    QStringLiteral("Cannot use the same dataset for Report.DataSet and Band.DataSet"));
            else if (data == p->DataSet())
                report->AddError(
                    QStringLiteral("Cannot use the same dataset for Page.DataSet and Band.DataSet"));
        }
    }
    if (!report->Errors().isEmpty())
        return false;

    TrpReportDataSets& sets = report->DataSets();
    guard.FDataSetsInitialized = true;
    for (int i = 0; i < sets.Count(); ++i)
        if (TrpDataSet* data = sets.Items(i).DataSet()) {
            data->SetReportRef(report);
            data->Initialize();
        }

    const std::vector<TrpReportPage*> run = APage ? std::vector<TrpReportPage*> { APage } : reportPages;
    for (TrpReportPage* p : run) {
        pages->AddSourcePage(p);
        Aggregates().AddItems(p);
    }
    if (!report->Errors().isEmpty())
        return false;

    const bool doublePass = report->EngineOptions()->DoublePass();
    SetPass(!doublePass, 0);
    pages->BeginPass();
    int lastColumn = 0;
    long double lastColumnPos = 0;
    const bool hadPages = pages->Count() > 0 && doublePass;
    if (hadPages)
        pages->GetLastColumnPos(lastColumn, lastColumnPos);

    d->RunReportPages(APage);

    if (doublePass && !d->Terminated()) {
        const int total = pages->Count();
        pages->SetCurPage(total - 1);
        pages->ClearFirstPassPages();
        if (pages->CurPage() >= 0 && hadPages)
            pages->UpdatePageLastColumn(lastColumn, lastColumnPos, false);
        Aggregates().ClearValues();
        SetPass(true, total);
        d->RunReportPages(APage);
    }
    Q_ASSERT(InvariantsHold());
    return true;
}

void TrpEnginePrivate::RunReportPages(TrpReportPage* APage)
{
    FFirstReportPage = true;
    if (TrpDataSet* d = q->Report()->DataSet()) {
        d->First();
        while (!d->Eof() && !Terminated()) {
            RunAllPages(APage);
            d->Next();
        }
    } else {
        RunAllPages(APage);
    }
}

void TrpEnginePrivate::RunAllPages(TrpReportPage* APage)
{
    if (APage) {
        RunReportPage(APage);
        FFirstReportPage = false;
        return;
    }
    for (const auto& o : q->Report()->Objects()) {
        auto* p = rpAs<TrpReportPage>(o.get());
        if (!p || !p->Visible() || p->SubReport)
            continue;
        if (Terminated())
            break;
        RunReportPage(p);
        FFirstReportPage = false;
    }
}

void TrpEnginePrivate::RunReportPage(TrpReportPage* APage)
{
    FPage = APage;
    FIsFirstBand = true;
    FireEvent(APage, APage->OnBeforePrint());
    if (TrpDataSet* d = APage->DataSet()) {
        d->First();
        while (!d->Eof() && !Terminated()) {
            RunPageCopy();
            d->Next();
        }
    } else {
        for (int i = 0; i < APage->PageCount() && !Terminated(); ++i)
            RunPageCopy();
    }
    FireEvent(APage, APage->OnAfterPrint());
}

void TrpEnginePrivate::RunPageCopy()
{
    if (!HasDataRows(FPage, FPage->PrintIfEmpty()))
        return;
    // Line# counts the rows of a data band across its runs within the copy.
    for (const auto& o : FPage->Objects())
        if (auto* b = rpAs<TrpBand>(o.get()))
            b->LineThrough = 1;
    StartReportPage();
    ShowPageObjects();
    if (!FPage->OnManualBuild().isEmpty())
        FireEvent(FPage, FPage->OnManualBuild());
    else
        ShowDataBands(FPage->SubBands);
    FIsLastPage = true;
    UpdateEndlessPage();
    q->EndPage();
    FIsLastPage = false;
    Q_ASSERT(q->InvariantsHold());
}

bool TrpEnginePrivate::HasDataRows(TrpComponent* Owner, bool Flag)
{
    if (Flag)
        return true;
    const std::vector<TrpBand*>* details = nullptr;
    if (auto* page = rpAs<TrpReportPage>(Owner)) {
        details = &page->SubBands;
    } else if (auto* band = rpAs<TrpBand>(Owner)) {
        if (band->SubBands.empty())
            return true;
        details = &band->SubBands;
    }
    if (!details)
        return false;
    for (TrpBand* b : *details) {
        auto* detail = rpAs<TrpDataBand>(b);
        TrpDataSet* d = detail ? (detail->DataSet() ? detail->DataSet() : detail->VirtualDataSet) : nullptr;
        if (!d)
            continue;
        FireEvent(detail, detail->OnMasterDetail());
        d->First();
        while (!d->Eof()) {
            if (HasDataRows(detail, detail->PrintIfDetailEmpty()))
                return true;
            d->Next();
        }
    }
    return false;
}

void TrpEnginePrivate::ShowPageObjects()
{
    std::vector<TrpComponent*> views;
    std::vector<TrpSubreport*> subreports;
    for (const auto& o : FPage->Objects())
        if (auto* s = rpAs<TrpSubreport>(o.get())) {
            if (s->Visible() && s->Page())
                subreports.push_back(s);
        } else if (!rpAs<TrpBand>(o.get()) && rpAs<TrpView>(o.get())) {
            views.push_back(o.get());
        }
    const Extended savedY = q->CurY();
    if (!views.empty()) {
        // The page's own objects print once, on the copy's first output page,
        // through a band that exists only for that.
        auto* holder = static_cast<TrpNullBand*>(FPage->InsertChild(std::make_unique<TrpNullBand>()));
        holder->SetBounds(0, q->CurY(), q->PageWidth(), q->PageHeight());
        for (TrpComponent* v : views)
            v->SetParent(holder);
        try {
            q->ShowBand(holder);
        } catch (...) {
            for (TrpComponent* v : views)
                v->SetParent(FPage);
            FPage->DeleteObject(holder);
            throw;
        }
        for (TrpComponent* v : views)
            v->SetParent(FPage);
        FPage->DeleteObject(holder);
        q->SetCurY(savedY);
    }
    // Subreports on the page print in their places below the title and
    // headers, like its other objects; the page's bands go on below them,
    // never over them.
    PrintSubreports(subreports, savedY, q->CurX(), savedY);
}

void TrpEnginePrivate::StartReportPage()
{
    TrpCustomPreviewPages* pages = q->PreviewPages();
    FHeaderList.clear();
    TrpBand* title = FPage->FindBand<TrpReportTitle>();
    TrpBand* pageHeader = FPage->FindBand<TrpPageHeader>();
    if (FPage->TitleBeforeHeader()) {
        FHeaderList.push_back({ title, 0, false });
        FHeaderList.push_back({ pageHeader, 0, false });
    } else {
        FHeaderList.push_back({ pageHeader, 0, false });
        FHeaderList.push_back({ title, 0, false });
    }
    q->SetPageSize(FPage->PrintableWidth(), FPage->PrintableHeight());
    q->SetCurX(0);
    q->SetCurY(0);
    q->SetCurColumn(1);
    FPageCurX = 0;
    FIsFirstPage = true;
    FIsLastPage = false;
    if (TrpCustomOutline* outline = pages->Outline())
        outline->LevelRoot();
    if (FPage->ResetPageNumbers())
        pages->ResetLogicalPageNumber();
    if (pages->Count() > 0 && FPage->PrintOnPreviousPage()) {
        pages->SetCurPage(pages->Count() - 1);
        q->SetCurY(pages->GetLastY());
        // The previous page's title does not repeat here.
        for (TrpHeaderListItem& item : FHeaderList)
            if (item.Band == title && !FPage->ShowTitleOnPreviousPage())
                item.Band = nullptr;
        for (size_t i = 0; i < FHeaderList.size(); ++i)
            if (FHeaderList[i].Band && FHeaderList[i].Band == title) {
                q->ShowBand(title);
                FHeaderList[i].Band = nullptr;
            }
    } else {
        // A page continued from the previous report page keeps the height of
        // the footer printed there, so rows stop above it.
        FPrevFooterHeight = 0;
        AddOutputPage();
    }
    FFirstColumnY = q->CurY();
    if (FFirstReportPage)
        pages->SetFirstPage(pages->CurPage());
    TrpBand* columnHeader = FPage->FindBand<TrpColumnHeader>();
    q->ShowBand(columnHeader);
    FHeaderList.push_back({ columnHeader, 0, false });
    for (TrpHeaderListItem& item : FHeaderList)
        if (item.Band && item.Band == title)
            item.Band = nullptr;
    if (!FPage->OutlineText().isEmpty())
        if (TrpCustomOutline* outline = pages->Outline())
            outline->AddItem(rpValueToText(q->Report()->Calc(FPage->OutlineText())), int(rpRound(q->CurY())));
}

void TrpEnginePrivate::AddOutputPage()
{
    TrpCustomPreviewPages* pages = q->PreviewPages();
    FPrevFooterHeight = 0;
    pages->AddPage(FPage);
    q->SetCurY(0);
    ShowOverlay(false);
    q->SetCurY(0);

    const Extended savedX = q->CurX();
    for (size_t i = 0; i < FHeaderList.size(); ++i) {
        const TrpHeaderListItem item = FHeaderList[i];
        TrpBand* band = item.Band;
        if (!band || band == FStartNewPageBand)
            continue;
        q->SetCurX(item.Left);
        if (auto* ph = rpAs<TrpPageHeader>(band); ph && FIsFirstPage && !ph->PrintOnFirstPage()) {
            if (!ph->PrintChildIfInvisible() || !ph->Child())
                continue;
            band = ph->Child();
        }
        if (IsHeaderKind(band) && FKeep.IsOpen() && FKeep.KeepsHeader() && !FKeep.KeepsFooter())
            continue;
        if (item.IsInKeepList || FDontShowHeaders)
            continue;
        if (IsHeaderKind(band) && band == FLastBandOnPage)
            continue;
        const int line = q->CurLine(), through = q->CurLineThrough();
        FCallFromAddPage = true;
        q->SetCurLine(band->LineN, band->LineThrough);
        band->Overflow = true;
        const bool pageHeader = rpAs<TrpPageHeader>(band) != nullptr;
        FCallFromPHeader = pageHeader;
        try {
            q->ShowBand(band);
        } catch (...) {
            FCallFromAddPage = FCallFromPHeader = false;
            band->Overflow = false;
            throw;
        }
        FCallFromAddPage = FCallFromPHeader = false;
        band->Overflow = false;
        q->SetCurLine(line, through);
        if (rpAs<TrpReportTitle>(band)) {
            FHeaderList[i].Band = nullptr;
            if (FIsFirstBand)
                FTitlePrinted = true;
        }
        if (pageHeader)
            FFirstColumnY = q->CurY();
    }
    q->SetCurX(savedX);
}

void TrpEnginePrivate::UpdateEndlessPage()
{
    if (!FPage->EndlessHeight())
        return;
    const Extended height = q->GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * rp01cm;
    q->PreviewPages()->UpdatePageDimensions(FPage, FPage->PaperWidth() * rp01cm, height);
}

// ------------------------------------------------------------ page flow

void TrpEngine::NewColumn()
{
    const int columns = d->FPage ? d->FPage->Columns() : 0;
    if (CurColumn() >= columns) {
        NewPage();
        return;
    }
    d->ShowPageFlowBand(d->FPage->FindBand<TrpColumnFooter>());
    const bool moving = d->CutKeepBlock();
    SetCurColumn(CurColumn() + 1);
    SetCurY(d->FFirstColumnY);
    const QStringList positions = d->FPage->ColumnPositions();
    const int at = CurColumn() - 1;
    const Extended position = at < positions.size() ? positions[at].toDouble() : d->FPage->ColumnWidth() * at;
    SetCurX(position * rp01cm + d->FPageCurX);
    for (size_t i = 0; i < d->FHeaderList.size(); ++i) {
        TrpBand* band = d->FHeaderList[i].Band;
        if (!band || rpAs<TrpPageHeader>(band) || rpAs<TrpReportTitle>(band) || d->FHeaderList[i].IsInKeepList
            || (IsHeaderKind(band) && d->FKeep.IsOpen() && d->FKeep.KeepsHeader()))
            continue;
        d->FCallFromAddPage = true;
        try {
            ShowBand(band);
        } catch (...) {
            d->FCallFromAddPage = false;
            throw;
        }
        d->FCallFromAddPage = false;
    }
    if (moving)
        d->PasteKeepBlock(false);
    if (d->FKeep.IsOpen())
        d->CloseKeepBlock();
}

void TrpEngine::NewPage()
{
    // A block that would not fit even on an empty page stays where it is.
    if (d->FKeep.IsOpen()
        && CurY() - d->FKeep.Start().Y + d->FKeep.Band()->Height() > PageHeight() - FooterHeight())
        d->CloseKeepBlock();
    const bool moving = d->CutKeepBlock();
    d->FLastBandOnPage = CurBand();
    EndPage();
    d->UpdateEndlessPage();
    d->AddOutputPage();
    d->FLastBandOnPage = nullptr;
    if (moving)
        d->PasteKeepBlock(true);
    if (d->FKeep.IsOpen())
        d->CloseKeepBlock();
    Q_ASSERT(InvariantsHold());
}

void TrpEngine::EndPage()
{
    // The last page is never one that side-by-side subreports share.
    const bool shared = d->FSharedPages && !(d->FIsLastPage && !d->FCallFromEndPage);
    const bool columnFooter = !(d->FIsLastPage && d->FCallFromEndPage);
    if (columnFooter && !shared)
        d->ShowPageFlowBand(d->FPage->FindBand<TrpColumnFooter>());
    if (!d->FIsLastPage) {
        SetCurX(d->FPageCurX);
        SetCurColumn(1);
    }
    if (d->FIsLastPage && !d->FCallFromEndPage) {
        d->FCallFromEndPage = true;
        try {
            ShowBand(d->FPage->FindBand<TrpReportSummary>());
        } catch (...) {
            d->FCallFromEndPage = false;
            throw;
        }
        d->FCallFromEndPage = false;
    }
    if (shared) {
        d->DeferPageEnd(columnFooter);
        return;
    }
    d->ShowPageFooter();
    d->ShowOverlay(true);
    d->FIsFirstPage = false;
}

void TrpEnginePrivate::ShowPageFooter()
{
    TrpPageFooter* footer = FPage->FindBand<TrpPageFooter>();
    if (!footer)
        return;
    // Closing a page from inside the summary: that page is not the last.
    const bool lastPage = FIsLastPage && !FCallFromEndPage;
    // A page continued from the previous report page has that page's footer.
    const bool hasFooter = q->PreviewPages()->BandExists(footer);
    q->SetCurY(q->GetPageHeight() - footer->Height());
    if (!hasFooter)
        FPrevFooterHeight = lastPage && footer->PrintOnLastPage() ? footer->Height() : 0;
    PrepareBand(footer);
    bool reset = true;
    if (footer->Visible()) {
        footer->SetLeft(0);
        footer->SetTop(q->CurY());
        if ((FIsFirstPage && !footer->PrintOnFirstPage()) || (lastPage && !footer->PrintOnLastPage())
            || hasFooter) {
            // Left out here: the next printed footer counts this page's rows too.
            reset = false;
        } else {
            AddBandToStore(footer);
            q->SetCurY(q->CurY() + footer->Height());
        }
    }
    FinishBand(footer);
    if (reset)
        q->Aggregates().Reset(footer);
}

void TrpEnginePrivate::ShowOverlay(bool OnTop)
{
    TrpOverlay* overlay = FPage->FindBand<TrpOverlay>();
    if (!overlay || overlay->PrintOnTop() != OnTop)
        return;
    const Extended savedY = q->CurY();
    q->SetCurY(0);
    ShowPageFlowBand(overlay);
    q->SetCurY(savedY);
}

// ------------------------------------------------------------ bands

void TrpEngine::ShowBand(const TrpClassInfo& BandClass)
{
    if (d->FPage)
        ShowBand(d->FPage->FindBand(BandClass));
}

void TrpEngine::ShowBand(TrpBand* Band)
{
    if (!Band)
        return;
    if (Band->KeepChild())
        d->BeginKeepBlock(Band);
    d->PlaceBand(Band);
    if ((Band->Visible() || Band->PrintChildIfInvisible()) && !MultiColumn(Band))
        ShowBand(Band->Child());
    if (Band->KeepChild())
        d->EndKeepBlock(Band);
}

void TrpEnginePrivate::ShowPageFlowBand(TrpBand* Band)
{
    QScopedValueRollback<bool> inPageFlow(FInPageFlow, true);
    q->ShowBand(Band);
}

void TrpEnginePrivate::PlaceBand(TrpBand* Band)
{
    const bool visible = Band->Visible();
    const bool breaksBefore = rpAs<TrpDataBand>(Band) || rpAs<TrpGroupHeader>(Band);
    if (visible && Band->StartNewPage() && !FCallFromAddPage && !FInPageFlow
        && (!breaksBefore || Band->LineN != 1)) {
        if (auto* g = rpAs<TrpGroupHeader>(Band); g && g->ResetPageNumbers())
            q->PreviewPages()->ResetLogicalPageNumber();
        FStartNewPageBand = Band;
        try {
            q->NewPage();
        } catch (...) {
            FStartNewPageBand = nullptr;
            throw;
        }
        FStartNewPageBand = nullptr;
    }

    PrepareBand(Band);
    Band->StretchedHeight = Band->Height();
    // Not from a band the page flow reprints: a subreport breaking the page
    // there would open pages from inside the opening of one.
    const bool subreports = visible && !FCallFromAddPage && !FInPageFlow;
    const std::vector<TrpSubreport*> onParent
        = subreports ? SubreportsIn(Band, true) : std::vector<TrpSubreport*>();
    if (onParent.empty())
        PlaceWhole(Band, visible);
    else
        PlaceAroundSubreports(Band, onParent);
    FinishBand(Band);
    q->Aggregates().Reset(Band);
    // A row counts on the page where its data band printed, even when its
    // child band or its subreports then start a new page.
    if (onParent.empty())
        FeedRow(Band);
    if (subreports)
        ShowSubreports(Band);
    Q_ASSERT(q->InvariantsHold());
}

void TrpEnginePrivate::PlaceWhole(TrpBand* Band, bool Visible)
{
    const bool multiColumn = MultiColumn(Band);
    // Bands reprinted at the top of a fresh page are not tested: one that
    // does not fit there would otherwise break pages without end.
    if (Visible && !rpAs<TrpOverlay>(Band) && !Band->IsNullBand() && !FCallFromAddPage && !FInPageFlow
        && (!multiColumn || static_cast<TrpDataBand*>(Band)->CurColumn() == 1)
        && q->FreeSpace() < Band->Height()) {
        if (!multiColumn
            && ((Band->AllowSplit() && !FKeep.IsOpen())
                || Band->Height() > q->PageHeight() - q->FooterHeight())) {
            if (!Band->AllowSplit() && Band->LineThrough > 1 && !Band->StartNewPage())
                q->NewColumn();
            q->BreakAllKeep();
            Band->PlacedTop = q->CurY();
            SplitBand(Band);
            return;
        }
        if (!FKeep.IsOpen())
            RecalcSuppressed(Band);
        if (!(rpAs<TrpChild>(Band) && FCallFromPHeader))
            q->NewColumn();
    }
    if (!Visible)
        return;
    if (!Band->IsNullBand()) {
        Band->SetLeft(multiColumn ? Band->Left() + q->CurX() : q->CurX());
        Band->SetTop(q->CurY());
    }
    Band->PlacedTop = q->CurY();
    AddBandToStore(Band);
    q->SetCurY(q->CurY() + Band->Height());
}

void TrpEnginePrivate::FeedRow(TrpBand* Band)
{
    if (rpAs<TrpDataBand>(Band))
        q->Aggregates().AddValue(Band, q->CurVColumn());
}

void TrpEnginePrivate::AddBandToStore(TrpBand* Band)
{
    const bool hadFill = Band->FillMemo() != nullptr;
    Band->CreateFillMemo();
    if (TrpMemoView* fill = Band->FillMemo()) {
        // Made once and kept in front: the run-time objects FinishBand frees
        // are counted from the end, past it.
        if (!hadFill && Band->OriginalObjectsCount >= 0)
            ++Band->OriginalObjectsCount;
        TrpFillGap* gap = Band->FillGap();
        fill->SetBounds(gap->Left(), gap->Top(), Band->Width() - gap->Left() - gap->Right(),
            Band->Height() - gap->Top() - gap->Bottom());
    }
    TrpCustomPreviewPages* pages = q->PreviewPages();
    // A page written over again (subreports side by side) has its reprinted
    // headers, column footer and overlay already.
    if ((FCallFromAddPage || FInPageFlow) && pages->BandExists(Band))
        return;
    pages->AddObject(Band);
}

void TrpEnginePrivate::PrepareBand(TrpBand* Band)
{
    TrpReport* report = q->Report();
    q->SetCurBand(Band);
    Band->OriginalObjectsCount = Band->Count();
    Band->BeforePrint();
    FireEvent(Band, Band->OnBeforePrint());
    const bool visible = Band->Visible();
    for (const auto& o : Band->Objects()) {
        auto* c = rpAs<TrpReportComponent>(o.get());
        if (!c)
            continue;
        report->CurObject = c->Name();
        c->BeforePrint();
        if (visible) {
            FireEvent(c, c->OnBeforePrint());
            if (c->Visible()) {
                c->GetData();
                FireEvent(c, c->OnAfterData());
            }
        }
    }
    if (visible)
        StretchBand(Band);
}

void TrpEnginePrivate::FinishBand(TrpBand* Band)
{
    TrpReport* report = q->Report();
    const bool visible = Band->Visible();
    for (const auto& o : Band->Objects())
        if (auto* c = rpAs<TrpReportComponent>(o.get())) {
            if (visible) {
                report->CurObject = c->Name();
                FireEvent(c, c->OnAfterPrint());
            }
            c->AfterPrint();
        }
    report->CurObject.clear();
    FireEvent(Band, Band->OnAfterPrint());
    Band->AfterPrint();
    // Objects added while the band ran (by scripts) go again.
    if (Band->OriginalObjectsCount >= 0) {
        while (Band->Count() > Band->OriginalObjectsCount)
            Band->DeleteObject(Band->Objects(Band->Count() - 1));
        Band->OriginalObjectsCount = -1;
    }
}

void TrpEnginePrivate::RecalcSuppressed(TrpBand* Band)
{
    bool any = false;
    for (const auto& o : Band->Objects())
        if (auto* m = rpAs<TrpCustomMemoView>(o.get()); m && m->SuppressRepeated())
            any = true;
    if (!any)
        return;
    q->SetSecondScriptCall(true);
    try {
        for (const auto& o : Band->Objects())
            if (auto* m = rpAs<TrpCustomMemoView>(o.get()); m && m->SuppressRepeated() && m->Visible()) {
                m->SetMemo(m->TempMemo);
                m->LastValue = Variant::Null();
                q->Report()->CurObject = m->Name();
                m->GetData();
            }
    } catch (...) {
        q->SetSecondScriptCall(false);
        throw;
    }
    q->SetSecondScriptCall(false);
}

// ------------------------------------------------------------ data bands

void TrpEnginePrivate::ShowDataBands(const std::vector<TrpBand*>& List)
{
    if (List.empty())
        return;
    PumpMessages();
    if (Terminated())
        return;
    for (TrpBand* b : List) {
        auto* data = rpAs<TrpDataBand>(b);
        if (!data || !(data->DataSet() || data->VirtualDataSet))
            continue;
        ShowDataBand(data);
        if (Terminated())
            break;
    }
    FIsFirstBand = false;
}

bool TrpEnginePrivate::RowPasses(TrpDataBand* Band)
{
    const QString filter = Band->Filter().trimmed();
    if (filter.isEmpty())
        return true;
    return SameValue(q->Report()->Calc(filter), Variant(true));
}

bool TrpEnginePrivate::AddOutlineItem(TrpBand* Band)
{
    TrpCustomOutline* outline = q->PreviewPages()->Outline();
    if (!outline || Band->OutlineText().isEmpty())
        return false;
    outline->AddItem(rpValueToText(q->Report()->Calc(Band->OutlineText())), int(rpRound(Band->PlacedTop)));
    return true;
}

void TrpEnginePrivate::AddReprintHeader(TrpBand* Header)
{
    for (const TrpHeaderListItem& item : FHeaderList)
        if (item.Band == Header)
            return;
    FHeaderList.push_back({ Header, FPageCurX, FKeep.IsOpen() });
}

void TrpEnginePrivate::RemoveReprintHeader(TrpBand* Header)
{
    if (!Header)
        return;
    for (auto it = FHeaderList.begin(); it != FHeaderList.end(); ++it)
        if (it->Band == Header) {
            FHeaderList.erase(it);
            return;
        }
}

std::vector<TrpGroupHeader*> TrpEnginePrivate::GroupChain(TrpDataBand* Band) const
{
    std::vector<TrpGroupHeader*> chain;
    for (TrpBand* g = Band->Group; g; g = g->Group) {
        auto* header = rpAs<TrpGroupHeader>(g);
        if (!header || std::find(chain.begin(), chain.end(), header) != chain.end())
            break;
        chain.push_back(header);
    }
    return chain;
}

Variant TrpEnginePrivate::GroupValue(TrpGroupHeader* Header)
{
    QString condition = Header->Condition().trimmed();
    // Written either bare or in the brackets of a memo text.
    if (condition.startsWith(QLatin1Char('[')) && condition.endsWith(QLatin1Char(']')))
        condition = condition.mid(1, condition.size() - 2).trimmed();
    if (condition.isEmpty())
        return Variant::Null();
    q->Report()->CurObject = Header->Name();
    return q->Report()->Calc(condition);
}

void TrpEnginePrivate::ShowGroupHeaders(const std::vector<TrpGroupHeader*>& Chain, size_t From)
{
    for (size_t i = From; i < Chain.size(); ++i) {
        TrpGroupHeader* g = Chain[i];
        if (g->KeepTogether())
            BeginKeepBlock(g);
        if (g->ResetPageNumbers() && !g->StartNewPage() && g->LineN > 1)
            q->PreviewPages()->ResetLogicalPageNumber();
        q->ShowBand(g);
        // The group's rows and inner groups nest under its entry, which its
        // footer closes.
        g->OutlineOpen = AddOutlineItem(g);
        if (g->ReprintOnNewPage())
            AddReprintHeader(g);
        ++g->LineN;
        ++g->LineThrough;
    }
}

void TrpEnginePrivate::ShowGroupFooters(
    const std::vector<TrpGroupHeader*>& Chain, size_t From, TrpDataBand* Band)
{
    for (size_t i = Chain.size(); i-- > From;) {
        TrpGroupHeader* g = Chain[i];
        RemoveReprintHeader(g);
        if (auto* footer = rpAs<TrpGroupFooter>(g->Footer)) {
            // The group's row count is kept in the footer's LineN.
            const bool single = footer->LineN == 1;
            const bool visible = footer->Visible();
            if (footer->HideIfSingleDataRecord() && single)
                footer->SetVisible(false);
            try {
                q->ShowBand(footer);
            } catch (...) {
                footer->SetVisible(visible);
                throw;
            }
            footer->SetVisible(visible);
            footer->LineN = 0;
        }
        if (g->OutlineOpen)
            q->PreviewPages()->Outline()->LevelUp();
        g->OutlineOpen = false;
        EndKeepBlock(g);
    }
    if (Band->KeepTogether())
        EndKeepBlock(Band);
}

// One data band's run over its rows: what the steps of ShowDataBand share.
struct TrpEnginePrivate::TrpRowRun {
    TrpDataBand* Band = nullptr;
    TrpDataSet* Data = nullptr;
    std::vector<TrpGroupHeader*> Chain;
    TrpBand* Header = nullptr;
    bool First = true;
    bool Printed = false;
    // Footers show, and count, the last printed row: the cursor goes back to
    // it by record number and returns afterwards. At the end of the data the
    // cursor may stay on the last row, so counting the Next calls would step
    // back one row too far.
    int PrintedRecNo = -1;
    int ResumeRecNo = 0;
    // Where the last row began: a footer kept with it starts there.
    int RowPosition = 0;
    int RowPage = -1;
    Extended RowY = 0;

    void StepBack()
    {
        ResumeRecNo = Data->RecNo();
        if (PrintedRecNo >= 0)
            MoveToRecNo(Data, PrintedRecNo);
    }
    void StepForward() { MoveToRecNo(Data, ResumeRecNo); }
};

void TrpEnginePrivate::ShowDataBand(TrpDataBand* Band)
{
    TrpRowRun run = StartDataBand(Band);
    while (!run.Data->Eof()) {
        if (!RowPasses(Band) || !HasDataRows(Band, Band->PrintIfDetailEmpty())) {
            run.Data->Next();
            if (Terminated())
                break;
            continue;
        }
        if (run.First)
            ShowFirstRowHeaders(run);
        else
            ShowGroupBreak(run);
        ShowRow(run);
        if (Band->FooterAfterEach())
            ShowDataFooter(run);
        run.First = false;
        run.Printed = true;
        if (run.Chain.empty() && Band->KeepTogether())
            EndKeepBlock(Band);
        run.Data->Next();
        if (Band->RowCount() > 0 && Band->LineN > Band->RowCount())
            break;
        if (Terminated())
            break;
    }
    if (run.Printed)
        FinishDataBand(run);
}

TrpEnginePrivate::TrpRowRun TrpEnginePrivate::StartDataBand(TrpDataBand* Band)
{
    TrpRowRun run;
    run.Band = Band;
    run.Data = Band->DataSet() ? Band->DataSet() : Band->VirtualDataSet;
    run.Data->First();
    Band->LineN = 1;
    Band->SetCurColumn(1);
    for (const auto& o : Band->Objects())
        if (auto* m = rpAs<TrpCustomMemoView>(o.get()))
            m->LastValue = Variant::Null();
    run.Chain = GroupChain(Band);
    for (TrpGroupHeader* g : run.Chain) {
        g->LineN = 1;
        if (g->Footer)
            g->Footer->LineN = 0;
    }
    run.Header = Band->Header;
    return run;
}

void TrpEnginePrivate::ShowFirstRowHeaders(TrpRowRun& Run)
{
    TrpDataBand* band = Run.Band;
    if (band->KeepHeader() && Run.Header) {
        BeginKeepBlock(band);
        FKeep.SetKeepsHeader(FKeep.IsOpen());
    }
    if (auto* h = rpAs<TrpHeader>(Run.Header); h && h->ReprintOnNewPage())
        AddReprintHeader(h);
    q->ShowBand(Run.Header);
    if (band->KeepTogether())
        BeginKeepBlock(band);
    for (TrpGroupHeader* g : Run.Chain)
        g->LastValue = GroupValue(g);
    ShowGroupHeaders(Run.Chain, 0);
}

void TrpEnginePrivate::ShowGroupBreak(TrpRowRun& Run)
{
    const std::vector<TrpGroupHeader*>& chain = Run.Chain;
    size_t changed = chain.size();
    std::vector<Variant> values(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
        values[i] = GroupValue(chain[i]);
        if (changed == chain.size() && !SameValue(values[i], chain[i]->LastValue))
            changed = i;
    }
    if (changed < chain.size()) {
        Run.StepBack();
        ShowGroupFooters(chain, changed, Run.Band);
        Run.StepForward();
        for (size_t i = changed; i < chain.size(); ++i)
            chain[i]->LastValue = values[i];
        if (Run.Band->KeepTogether())
            BeginKeepBlock(Run.Band);
        ShowGroupHeaders(chain, changed);
    } else if (chain.empty() && Run.Band->KeepTogether()) {
        BeginKeepBlock(Run.Band);
    }
}

void TrpEnginePrivate::ShowRow(TrpRowRun& Run)
{
    TrpDataBand* band = Run.Band;
    TrpCustomPreviewPages* pages = q->PreviewPages();
    Run.PrintedRecNo = Run.Data->RecNo();
    Run.RowPosition = pages->GetCurPosition();
    Run.RowPage = pages->CurPage();
    Run.RowY = q->CurY();

    q->SetCurLine(band->LineN, band->LineThrough);
    q->ShowBand(band);
    FKeep.SetKeepsHeader(false);
    for (TrpComponent* c : q->NotifyList())
        c->OnNotify(band);
    if (Run.First && band->KeepHeader())
        EndKeepBlock(band);
    FHBandNamesTree.emplace_back(band->Name(), band->LineThrough);
    ++band->LineN;
    ++band->LineThrough;
    for (TrpGroupHeader* g : Run.Chain)
        if (g->Footer)
            ++g->Footer->LineN;

    if (MultiColumn(band)) {
        // Columns of a data band fill left to right; the next row of
        // columns starts below the tallest of the last one.
        band->MaxY = std::max(band->MaxY, q->CurY());
        if (band->CurColumn() < band->Columns()) {
            const Extended top = q->CurY() - band->Height();
            const Extended maxY = band->MaxY;
            band->SetCurColumn(band->CurColumn() + 1);
            band->MaxY = maxY;
            q->SetCurY(top);
        } else {
            const Extended maxY = band->MaxY;
            band->SetCurColumn(1);
            q->SetCurY(maxY);
            q->ShowBand(band->Child());
        }
    }
    const bool outlined = AddOutlineItem(band);
    ShowDataBands(band->SubBands);
    FHBandNamesTree.pop_back();
    if (outlined)
        pages->Outline()->LevelUp();
    FIsFirstBand = false;
}

void TrpEnginePrivate::ShowDataFooter(TrpRowRun& Run)
{
    TrpDataBand* band = Run.Band;
    // A kept footer takes the last row with it; when that row began on an
    // earlier page (its details crossed a page), the footer keeps only
    // itself, as the row is no longer on this page to move.
    if (band->KeepFooter()) {
        if (Run.RowPage == q->PreviewPages()->CurPage()) {
            BeginKeepBlock(band, Run.RowPosition, Run.RowY);
            FKeep.KeepFooter();
        } else {
            BeginKeepBlock(band);
        }
    }
    q->ShowBand(band->Footer);
    EndKeepBlock(band);
}

void TrpEnginePrivate::FinishDataBand(TrpRowRun& Run)
{
    TrpDataBand* band = Run.Band;
    if (MultiColumn(band) && band->CurColumn() > 1) {
        q->SetCurY(std::max(band->MaxY, q->CurY()));
        band->SetCurColumn(1);
    }
    Run.StepBack();
    ShowGroupFooters(Run.Chain, 0, band);
    if (FKeep.IsOpen())
        RemoveReprintHeader(Run.Header);
    if (!band->FooterAfterEach())
        ShowDataFooter(Run);
    Run.StepForward();
    RemoveReprintHeader(Run.Header);
    if (!Run.Chain.empty() && band->KeepTogether())
        EndKeepBlock(band);
}

// ------------------------------------------------------------ keep blocks

void TrpEnginePrivate::BeginKeepBlock(TrpBand* Band, int Position, Extended KeepY)
{
    if (FKeep.IsOpen() || !Band)
        return;
    TrpCustomPreviewPages* pages = q->PreviewPages();
    TrpKeepBlock::TStart start;
    start.Y = KeepY >= 0 ? KeepY : q->CurY();
    start.Position = Position >= 0 ? Position : pages->GetCurPosition();
    start.Anchor = pages->GetAnchorCurPosition();
    TrpCustomOutline* outline = pages->Outline();
    start.Outline = outline ? outline->GetCurPosition() : nullptr;
    FKeep.Begin(Band, start, q->Aggregates());
}

void TrpEnginePrivate::EndKeepBlock(TrpBand* Band)
{
    if (!FKeep.IsOpen() || FKeep.Band() != Band)
        return;
    CloseKeepBlock();
}

void TrpEngine::BreakAllKeep()
{
    if (!d->FKeep.IsOpen())
        return;
    d->CloseKeepBlock();
}

void TrpEnginePrivate::CloseKeepBlock()
{
    FKeep.Close(q->Aggregates());
    // Headers added inside the block are no longer left out of new pages:
    // the block has printed (or moved with them), so from here on they
    // reprint like any other.
    for (TrpHeaderListItem& item : FHeaderList)
        item.IsInKeepList = false;
}

bool TrpEnginePrivate::CutKeepBlock()
{
    if (!FKeep.IsOpen())
        return false;
    // The kept row's totals leave with it and count again where it lands.
    if (FKeep.KeepsFooter())
        q->Aggregates().DeleteValue(FKeep.Band());
    q->PreviewPages()->CutObjects(FKeep.Start().Position);
    return true;
}

void TrpEnginePrivate::PasteKeepBlock(bool NewPage)
{
    TrpCustomPreviewPages* pages = q->PreviewPages();
    const int anchor = pages->GetAnchorCurPosition();
    pages->PasteObjects(q->CurX(), q->CurY());
    if (NewPage) {
        const int keptAnchor = FKeep.Start().Anchor;
        if (keptAnchor >= 0 && anchor >= keptAnchor)
            pages->ShiftAnchors(keptAnchor, int(rpRound(q->CurY())));
        // Entries of the moved rows go to the new page with them.
        if (TrpCustomOutline* outline = pages->Outline())
            outline->ShiftItems(FKeep.Start().Outline, int(rpRound(q->CurY())));
    }
    q->SetCurY(pages->GetLastY(q->CurX()));
    if (FKeep.KeepsFooter())
        q->Aggregates().AddValue(FKeep.Band(), q->CurVColumn());
}
