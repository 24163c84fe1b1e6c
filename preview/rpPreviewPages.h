// The prepared pages of one report run: every page as an XML item that
// holds, for each placed object, only its difference from the source object
// it was copied from; live pages are rebuilt on demand and kept in a small
// most-recently-used cache.
#pragma once

#include "rpCustomPreviewPages.h"
#include "rpDictionary.h"
#include "rpOutline.h"
#include "rpPagePack.h"
#include "rpPictureCache.h"
#include "rpPropCopy.h"
#include "rpXML.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TrpReportPage;
class TrpView;

class TrpHyperlink;
class TrpPreview;

class TrpPreviewPages : public TrpCustomPreviewPages {
public:
    explicit TrpPreviewPages(TrpReport* AReport);
    ~TrpPreviewPages() override;

    int Count() override;
    TrpReportPage* GetPage(int Index) override;
    QPointF GetPageSize(int Index) override;
    void Clear() override;
    void Initialize() override;
    void AddObject(TrpComponent* Obj) override;
    void AddPage(TrpReportPage* Page) override;
    void AddSourcePage(TrpReportPage* Page) override;
    void AddToSourcePage(TrpComponent* Obj) override;
    void BeginPass() override;
    void ClearFirstPassPages() override;
    void CutObjects(int APosition) override;
    void Finish() override;
    void IncLogicalPageNumber() override;
    void ResetLogicalPageNumber() override;
    void PasteObjects(long double X, long double Y) override;
    void ShiftAnchors(int From, int NewTop) override;
    void AddPicture(TrpPictureView* Picture) override;
    bool BandExists(TrpBand* Band) override;
    int GetCurPosition() override;
    int GetAnchorCurPosition() override;
    long double GetLastY(long double ColumnPosition = 0) override;
    int GetLogicalPageNo() override;
    int GetLogicalTotalPages() override;
    void AddEmptyPage(int Index) override;
    void DeletePage(int Index) override;
    void ModifyPage(int Index, TrpReportPage* Page) override;
    void DrawPage(int Index, QPainter* Canvas, long double ScaleX, long double ScaleY, long double OffsetX,
        long double OffsetY) override;
    // Looks at the page's stored texts and those of the source objects.
    bool MayHoldText(int Index, const QString& Text, bool CaseSensitive) override;
    void ObjectOver(int Index, int X, int Y, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
        long double Scale, int OffsetX, int OffsetY, Qt::CursorShape& Cursor,
        TrpMouseEventType MouseEvent) override;
    void AddFrom(TrpReport* Report) override;
    // The prepared-report file. A load that fails
    // leaves the store as it was.
    void LoadFromStream(QIODevice* Stream, bool AllowPartialLoading = false) override;
    void SaveToStream(QIODevice* Stream) override;
    bool LoadFromFile(const QString& FileName, bool ExceptionIfNotFound = false) override;
    void SaveToFile(const QString& FileName) override;
    // Prints through the print dialog and job.
    bool Print() override;
    // Exports to FileName as PDF, the one export filter of this program.
    bool Export(const QString& FileName) override;

    void AddAnchor(const QString& Text) override;
    // The last anchor with that text (case-insensitive), or nullptr.
    TrpXMLItem* FindAnchor(const QString& Text);
    // A click on an object with a hyperlink, by the link's kind.
    void FollowHyperlink(const TrpHyperlink& Link, TrpPreview* Preview);
    // 1-based page of the anchor; 1 when there is none.
    int GetAnchorPage(const QString& Text) override;
    void UpdatePageDimensions(TrpReportPage* Page, long double Width, long double Height) override;
    void UpdatePageLastColumn(int aColumn, long double aColumnPos, bool aReset) override;
    void GetLastColumnPos(int& aColumn, long double& ColumnPos) override;
    TrpCustomOutline* Outline() override { return &FOutline; }

    // Most columns a page of a loaded file may ask for; more is refused as
    // "Invalid file format".
    static constexpr int MaxColumns = 1000;
    // Largest prepared-report file loaded; larger is refused as "Invalid
    // file format". The expense report takes about 700 bytes a row, so a
    // log of 100,000 rows saves into about 70 MB.
    static constexpr qint64 MaxFileBytes = qint64(512) << 20;

    // Source pages, one per template page, in the order they were added.
    const std::vector<std::unique_ptr<TrpReportPage>>& SourcePages() const { return FSourcePages; }
    const TrpDictionary& Dictionary() const { return FDictionary; }
    TrpPictureCache& PictureCache() { return FPictureCache; }
    TrpXMLDocument& XMLDoc() { return FXMLDoc; }
    // Live pages kept rebuilt (the report's PreviewOptions.PagesInCache).
    int PagesInCache() const { return FPagesInCache; }
    void SetPagesInCache(int Value) { FPagesInCache = Value; }
    // Keep cached pictures in temporary files (PreviewOptions.PictureCacheInFile).
    bool PictureCacheInFile() const { return FPictureCacheInFile; }
    void SetPictureCacheInFile(bool Value) { FPictureCacheInFile = Value; }
    // Copy number and scale handed to memos when drawing (set by printing).
    int CopyNo() const { return FCopyNo; }
    void SetCopyNo(int Value) { FCopyNo = Value; }
    long double PrintScale() const { return FPrintScale; }
    void SetPrintScale(long double Value) { FPrintScale = Value; }
    // Frees the live pages (unloading their items when the file cache is
    // on); the next GetPage rebuilds them.
    void EmptyPageCache();
    // Every page item with its children in memory, for writing the whole
    // document.
    void LoadAllPages();
    // Indexes of the pages now in the page cache, most recent first.
    std::vector<int> CachedPageIndexes() const;

private:
    struct TLoadedReport;
    class TPagePacker;
    struct TCacheEntry {
        int Index;
        std::unique_ptr<TrpReportPage> Page;
    };

    bool InvariantsHold() const;
    TrpXMLItem* PagesItem();
    // Page item Index with its children in memory, to be written: it
    // becomes the open page.
    TrpXMLItem* LoadedPageItem(int Index);
    // Page item Index, read back from the file first if need be; its
    // children are in memory or in PackedForm.
    const TrpXMLItem* ReadablePageItem(int Index);
    // The compact form of a page item's children; nullptr when they are in
    // memory.
    const QByteArray* PackedForm(const TrpXMLItem* Item) const;
    // Finished pages are kept packed unless the file cache keeps memory down.
    bool Packing() const;
    void PackPage(TrpXMLItem* Item);
    void PackOpenPage();
    // Drops what the store keeps about a page item about to be freed.
    void ForgetPageItem(const TrpXMLItem* Item);
    TrpXMLItem* CurPageItem();
    static bool IsWholeForm(const TrpXMLItem* Item);
    int SourcePageIndex(const TrpXMLItem* Item) const;
    void EvictLast();
    bool EngineRunning() const;
    bool FinalPassOfDouble() const;
    bool UseFileCache() const;

    void RegisterCopy(TrpComponent* Copy, TrpComponent* Original, int SourcePage);
    void AddObjectItem(TrpComponent* Obj, TrpXMLItem* Parent, bool WholeForm, bool FirstPass);
    // Live page Index, from the page item or its compact form.
    std::unique_ptr<TrpReportPage> BuildPage(int Index);
    // The page object of a page item, without its objects.
    std::unique_ptr<TrpReportPage> NewPage(const TrpXMLItem* Item);
    // An object for an item name, of its source object's class (the
    // dictionary's object of that name) with the values Defaults copies, or
    // new of the class the name gives; loading.
    std::unique_ptr<TrpComponent> StartObject(
        const QString& Name, const TrpComponent* Source, const TrpPropCopy* Defaults);
    // Ends the loading of an object whose attributes are read and adds it
    // to Parent.
    TrpComponent* FinishObject(
        std::unique_ptr<TrpComponent> Obj, const TrpComponent* Source, TrpComponent* Parent);
    void BuildObject(const TrpXMLItem* Item, TrpComponent* Parent);
    // The same from a compact form, whose reader is just past the name.
    void BuildObject(TrpPackedReader& Reader, int NameId, TrpComponent* Parent, int Depth);
    // How objects rebuilt from Source get its values, planned on first use.
    const TrpPropCopy& PropCopyOf(const TrpComponent* Source);
    // The plan that gives a rebuilt object Source's values, or null when
    // there is no source or it is stored whole.
    const TrpPropCopy* DefaultsOf(const TrpComponent* Source);
    static void WriteWholePage(TrpReportPage* Page, TrpXMLItem* Item);
    // Left/Top of an object item: its own "l"/"t", else its source's.
    long double ItemCoord(const TrpXMLItem* Item, bool Left) const;
    void AddPageItemsFrom(TrpPreviewPages& Other);
    // The prepared-report file's sections.
    void BuildFileSections();
    void WriteDocument(QIODevice& Stream);
    void ReadFileSections(TrpXMLDocument& Doc, TLoadedReport& Loaded) const;
    // Files of the earlier form hold memo texts as UTF-8 bytes, one
    // character each, in "u"; they become text in "x", as this program
    // writes them, so that such a report saves into a file that reads as
    // itself and the search's pre-filter sees its characters.
    static void TakeEarlierFormTexts(TrpXMLItem* Page);
    void CommitLoaded(TrpXMLDocument& Doc, TLoadedReport& Loaded, bool AllowPartialLoading);

    TrpDictionary FDictionary;
    TrpOutline FOutline;
    TrpXMLDocument FXMLDoc;
    TrpPictureCache FPictureCache;
    std::vector<std::unique_ptr<TrpReportPage>> FSourcePages;
    // Serialised text of each source page (class name and attributes).
    std::vector<QString> FSourcePageTexts;
    // Source object of each name of the packer and the plan that copies
    // its values (null when it gives none), for the page being built.
    struct TSourceOfName {
        bool Known = false;
        const TrpComponent* Source = nullptr;
        const TrpPropCopy* Copy = nullptr;
    };
    std::vector<TSourceOfName> FSourceById;
    // Copy plans of source objects; forgotten with the source pages.
    std::unordered_map<const TrpComponent*, std::unique_ptr<TrpPropCopy>> FPropCopies;
    std::vector<TCacheEntry> FPageCache;
    TrpXMLItem* FPagesItem = nullptr;
    // Finished pages in compact form; such an item has no children in
    // memory. FOpenPage is the one page being written, never packed.
    TrpPagePack FPack;
    QHash<const TrpXMLItem*, QByteArray> FPacked;
    TrpXMLItem* FOpenPage = nullptr;
    // What MayHoldText read of the source objects: their texts as held,
    // those texts one per line, and upper-cased.
    std::vector<QString> FSearchSourceNames;
    QString FSearchSources;
    QString FSearchSourcesUpper;
    TrpView* FLastObjectOver = nullptr;
    bool FAllowPartialLoading = false;
    int FCopyNo = 0;
    int FFirstObjectIndex = 0;
    int FFirstPageIndex = -1;
    int FFirstOutlineIndex = 0;
    int FLogicalPageN = 0;
    int FPagesInCache = 50;
    bool FPictureCacheInFile = false;
    long double FPrintScale = 1;
    int64_t FXMLSize = 0;
    long double FLastY = 0;
};

// Makes every report built from now on own a TrpPreviewPages. Done once
// when the program starts, before main(); calling it again changes nothing.
void rpRegisterPreviewPages();
