// The band engine's private part: the state of a run and the steps that
// lay the bands out (band tree, page flow, data bands, groups, keep blocks,
// subreports, stretching). Only the engine's own sources include it; the
// rest of the program sees TrpEngine and the run state TrpCustomEngine
// shows.
#pragma once

#include "rpEngine.h"

#include <map>
#include <set>

class TrpDataBand;
class TrpDataSet;
class TrpGroupHeader;
class TrpSubreport;
class TrpXMLItem;

// A keep block: bands that must stay on one page (a band kept together or
// with its child, a data band's header kept with its first row, a footer
// kept with the row before it). Only one block is open at a time; a band
// that asks for one while another is open joins the open one.
//
//   Closed --Begin--> Open --End (its band) / Close--> Closed
//
// While open, what the engine placed from Start().Position on moves as a
// whole when the page or column breaks inside it; the engine then closes
// the block. The totals of the rows inside are held apart (the aggregates'
// keep) from Begin to Close.
// Invariant (InvariantHolds): the block is open exactly while it has a band,
// and it keeps a footer only while open.
class TrpKeepBlock {
public:
    // Where the block starts in the store, the page and the outline.
    struct TStart {
        int Position = 0; // the store's position
        Extended Y = 0; // CurY, report pixels
        int Anchor = -1; // the store's anchor position
        TrpXMLItem* Outline = nullptr; // the last entry before it (none: the outline was empty)
    };

    bool IsOpen() const { return FBand != nullptr; }
    TrpBand* Band() const { return FBand; }
    const TStart& Start() const { return FStart; }
    // The block holds its band's footer and the row before it: the row's
    // totals move with them.
    bool KeepsFooter() const { return FFooter; }
    // The block began with a data band's header kept with its first row;
    // set and cleared by the data band, around that row.
    bool KeepsHeader() const { return FHeader; }
    void SetKeepsHeader(bool Value) { FHeader = Value; }

    // Opens the block for Band at Start; the caller ensures it is closed.
    void Begin(TrpBand* Band, const TStart& Start, TrpAggregateList& Totals)
    {
        Q_ASSERT(!IsOpen() && Band);
        FBand = Band;
        FStart = Start;
        FFooter = false;
        Totals.StartKeep();
        Q_ASSERT(InvariantHolds());
    }
    // Marks the open block as holding its band's footer (nothing when none
    // is open).
    void KeepFooter() { FFooter = IsOpen(); }
    // Closes the block; the totals held apart join the others.
    void Close(TrpAggregateList& Totals)
    {
        FBand = nullptr;
        FFooter = false;
        Totals.EndKeep();
        Q_ASSERT(InvariantHolds());
    }
    // Forgets the block at a run's start or end, where no totals are held.
    void Reset()
    {
        FBand = nullptr;
        FFooter = false;
    }
    bool InvariantHolds() const { return IsOpen() || !FFooter; }

private:
    TrpBand* FBand = nullptr;
    TStart FStart;
    bool FFooter = false;
    bool FHeader = false;
};

// The state of a TrpEngine run and the steps that lay its bands out. The
// engine's own layout operations (NewPage, ShowBand, ...) stay on TrpEngine
// and reach this through its d; what is here reaches them through q, so a
// call to one of them still goes through the engine.
class TrpEnginePrivate {
public:
    explicit TrpEnginePrivate(TrpEngine* Engine);
    ~TrpEnginePrivate();
    TrpEnginePrivate(const TrpEnginePrivate&) = delete;
    TrpEnginePrivate& operator=(const TrpEnginePrivate&) = delete;

    // The engine this is the private part of: the run state it shows
    // (position, page size, pass, current band, totals) and its layout
    // operations (ShowBand, NewPage, ...) are reached through it.
    TrpEngine* const q;

    // Opens a run and finalises it however the run ends.
    class TrpRunGuard;

    // --- band tree
    void BuildBandTree(TrpReportPage* APage, bool Vertical);
    TrpDataSet* VirtualDataSetFor(TrpDataBand* Band);

    // --- pages and page copies
    void RunReportPages(TrpReportPage* APage);
    void RunAllPages(TrpReportPage* APage);
    void RunReportPage(TrpReportPage* APage);
    void RunPageCopy();
    bool HasDataRows(TrpComponent* Owner, bool Flag);
    void ShowPageObjects();
    void StartReportPage();
    void AddOutputPage();
    void ShowPageFooter();
    void ShowOverlay(bool OnTop);
    // Shows a band that the page flow itself prints while a page closes or
    // opens (column footer, overlay): it neither starts a new page nor is
    // tested for room, as either would close that page again without end.
    void ShowPageFlowBand(TrpBand* Band);
    void UpdateEndlessPage();

    // --- bands
    void PlaceBand(TrpBand* Band);
    // Tests the band for room and adds it whole (or split) at the current
    // position; Visible as the band was before it was prepared.
    void PlaceWhole(TrpBand* Band, bool Visible);
    // A data band's row goes to the totals that count it.
    void FeedRow(TrpBand* Band);
    void PrepareBand(TrpBand* Band);
    void FinishBand(TrpBand* Band);
    void AddBandToStore(TrpBand* Band);
    // Re-evaluates a band's SuppressRepeated memos before it moves to a new
    // page, so their text is not blank at the top of it.
    void RecalcSuppressed(TrpBand* Band);
    void ShowDataBands(const std::vector<TrpBand*>& List);
    // Prints a data band over its rows: for each row that passes, the
    // headers (first row) or group breaks, the row, then its footer when
    // each row has one; the last footers at the end.
    void ShowDataBand(TrpDataBand* Band);
    // --- the steps of ShowDataBand, over the state of one data band's run
    struct TrpRowRun;
    TrpRowRun StartDataBand(TrpDataBand* Band);
    void ShowFirstRowHeaders(TrpRowRun& Run);
    void ShowGroupBreak(TrpRowRun& Run);
    // The row itself: its band, its columns, its outline entry and details.
    void ShowRow(TrpRowRun& Run);
    // The band's footer, kept with the last row when the band asks for it.
    void ShowDataFooter(TrpRowRun& Run);
    void FinishDataBand(TrpRowRun& Run);
    bool RowPasses(TrpDataBand* Band);
    // Adds the band's outline entry at the top where it was placed; false
    // when it has no outline text (no level is then opened).
    bool AddOutlineItem(TrpBand* Band);
    void AddReprintHeader(TrpBand* Header);
    void RemoveReprintHeader(TrpBand* Header);

    // --- groups (a chain of group headers on a data band)
    std::vector<TrpGroupHeader*> GroupChain(TrpDataBand* Band) const;
    Variant GroupValue(TrpGroupHeader* Header);
    void ShowGroupHeaders(const std::vector<TrpGroupHeader*>& Chain, size_t From);
    void ShowGroupFooters(const std::vector<TrpGroupHeader*>& Chain, size_t From, TrpDataBand* Band);

    // --- keep blocks
    // Position and KeepY: where the block starts when it is not here (the
    // store position and CurY before the last row, for a kept footer).
    void BeginKeepBlock(TrpBand* Band, int Position = -1, Extended KeepY = -1);
    void EndKeepBlock(TrpBand* Band);
    void CloseKeepBlock();
    // Moving an open block to a new page or column: takes what it placed out
    // of the store (true when a block is open), then puts it at the current
    // position. On a new page its anchors and outline entries move with it.
    bool CutKeepBlock();
    void PasteKeepBlock(bool NewPage);

    // --- subreports
    // Pages that side-by-side subreports fill in turns. A page closed while
    // a later subreport may still write over it gets its column footer, page
    // footer and top overlay only when all of them have printed, with the
    // totals of every row any of them put on it (banked per page and band
    // meanwhile); the column footer below the lowest close on the page.
    struct TrpSharedPages {
        std::map<std::pair<int, TrpBand*>, TrpAggregateList::TSavedTotals> Totals;
        std::set<int> Closed;
        std::map<int, Extended> ColumnFooterY;
        // The page copy's first output page when the block began on it.
        int FirstPage = -1;
    };

    // Ties each page printed by a subreport to it; wrong subreports are
    // reported by name.
    void LinkSubreports(const std::vector<TrpReportPage*>& Pages);
    // The visible subreports with a page in Band, printed on it or not.
    static std::vector<TrpSubreport*> SubreportsIn(TrpBand* Band, bool OnParent);
    // Prints the subreports (not printed on the band) of a band just placed.
    void ShowSubreports(TrpBand* Band);
    // Places a band whose subreports print on it: the objects above the
    // subreports, their rows in the page flow, then the objects below them,
    // moved down by what the subreports printed.
    void PlaceAroundSubreports(TrpBand* Band, const std::vector<TrpSubreport*>& Subreports);
    // Adds the band to the store holding only the chosen objects (and its
    // fill), at its current position and height.
    void AddBandPiece(TrpBand* Band, const std::vector<TrpComponent*>& Objects);
    // Prints subreports side by side, each from Top plus its own top and at
    // Left plus its own left; the flow goes on below the lowest of them, and
    // not above FloorY on the page where they began.
    void PrintSubreports(
        const std::vector<TrpSubreport*>& Subreports, Extended Top, Extended Left, Extended FloorY);
    // Closes a page inside side-by-side subreports: its footers wait (the
    // column footer only when ColumnFooter, as EndPage would show it).
    void DeferPageEnd(bool ColumnFooter);
    // The bands that show totals of a page's rows when it closes.
    std::vector<TrpBand*> PageEndBands() const;
    // Moves those bands' totals of the current page to its bank.
    void BankSharedPage();
    // The banked totals of a page join those bands' running ones.
    void LoadSharedPage(int Page);
    // Prints the footers and top overlays of the pages the block closed.
    void CloseSharedPages();

    // --- stretching, shifting and splitting
    void StretchBand(TrpBand* Band);
    void SplitBand(TrpBand* Band);

    void FireEvent(TrpComponent* Sender, const QString& Procedure);
    void PumpMessages();
    bool Terminated() const;

    // --- run state
    TrpReportPage* FPage = nullptr;
    std::vector<TrpHeaderListItem> FHeaderList;
    TrpBand* FLastBandOnPage = nullptr;
    bool FIsFirstPage = false;
    bool FIsLastPage = false;
    bool FIsFirstBand = false;
    bool FTitlePrinted = false;
    bool FFirstReportPage = false;
    Extended FFirstColumnY = 0;
    Extended FPageCurX = 0;
    Extended FPrevFooterHeight = 0;
    TrpKeepBlock FKeep;
    bool FCallFromAddPage = false;
    bool FCallFromEndPage = false;
    bool FCallFromPHeader = false;
    TrpBand* FStartNewPageBand = nullptr;
    bool FDontShowHeaders = false;
    bool FInPageFlow = false;
    // Open while side-by-side subreports print (the outermost block's).
    TrpSharedPages* FSharedPages = nullptr;
    // (band name, row number) of the data bands open now, outermost first.
    std::vector<std::pair<QString, int>> FHBandNamesTree;
    // Internal row sources of data bands that have only a RowCount.
    std::vector<std::pair<TrpDataBand*, std::unique_ptr<TrpDataSet>>> FVirtualDataSets;
};
