// The prepared-report file of the store: the store's own XML document with
// four sections added, "report" (the report's display settings),
// "sourcepages" (every source page in full), "dictionary" (alias name ->
// "PageN.ObjectName") and "picturecache" (every picture as hexadecimal).
//
// Saving writes the document page by page: a packed page is unpacked into a
// scratch item for its write only, so saving builds no page objects and
// never holds more than one page's items.
//
// Loading reads everything aside first (a new document, new source pages, a
// new dictionary) and checks it; only when all of it is sound does the store
// let go of what it held. A broken or foreign file therefore leaves the
// store, and the preview showing it, as they were. Each page is packed as
// soon as it has been read, so a long file never holds the items of more
// than one page at a time.
#include "rpPreviewPages.h"

#include "rpClass.h"
#include "rpXMLSerializer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringMatcher>
#include <algorithm>
#include <optional>
#include <unordered_map>

struct TrpPreviewPages::TLoadedReport {
    bool HasReport = false;
    bool DotMatrixReport = false;
    bool OutlineVisible = false;
    int OutlineWidth = 120;
    QString Name;
    std::vector<std::unique_ptr<TrpReportPage>> SourcePages;
    std::vector<QString> SourcePageTexts;
    TrpDictionary Dictionary;
    // Pages packed while reading, in the form the store keeps them.
    TrpPagePack Pack;
    QHash<const TrpXMLItem*, QByteArray> Packed;
};

namespace {

const TrpXMLItem* Section(const TrpXMLItem* Root, const QString& Name)
{
    const int i = Root->Find(Name);
    return i >= 0 ? Root->Items(i) : nullptr;
}

QString BoolText(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

bool TextBool(const QString& Text)
{
    return Text == QLatin1String("1") || Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool IsHexPairs(QStringView Text)
{
    if (Text.size() % 2 != 0)
        return false;
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

// The page object a "sourcepages" child names: a page class the program
// knows, else a plain report page.
std::unique_ptr<TrpReportPage> NewSourcePage(const QString& ClassName)
{
    if (const TrpClassInfo* cls = TrpClassRegistry::Find(ClassName); cls && cls->CanCreate()) {
        std::unique_ptr<TrpPersistentComponent> made = cls->Create();
        if (auto* page = dynamic_cast<TrpReportPage*>(made.get())) {
            made.release();
            return std::unique_ptr<TrpReportPage>(page);
        }
    }
    return std::make_unique<TrpReportPage>();
}

// Whether the object items of a page can be rebuilt: each names an alias
// with a source object or a class that makes a report object, and a child
// item is either such an object or a nested property its parent takes (a
// memo's Formats, say), tried on a probe object of the parent's class as
// rebuilding the page would.
class TPageItemCheck {
public:
    explicit TPageItemCheck(const TrpDictionary& Dictionary)
        : FDictionary(Dictionary)
    {
    }
    // The children of Page (not Page itself); false at the first that
    // cannot be rebuilt.
    bool ChildrenBuild(const TrpXMLItem* Page)
    {
        std::vector<const TrpXMLItem*> stack;
        for (int i = 0; i < Page->Count(); ++i)
            stack.push_back(Page->Items(i));
        while (!stack.empty()) {
            const TrpXMLItem* item = stack.back();
            stack.pop_back();
            TrpComponent* probe = Probe(item->Name());
            if (!probe)
                return false;
            for (int i = 0; i < item->Count(); ++i)
                if (!probe->ReadNestedProperty(item->Items(i)))
                    stack.push_back(item->Items(i));
        }
        return true;
    }
    // The same for a page in compact form, read without making items.
    bool ChildrenBuild(const TrpPagePack& Pack, const QByteArray& Packed)
    {
        TrpPackedReader reader(Pack, Packed);
        // Per level: the object whose children are read (nullptr at the
        // page) and how many are left.
        std::vector<std::pair<TrpComponent*, int>> stack;
        stack.emplace_back(nullptr, reader.Count());
        while (!stack.empty()) {
            if (stack.back().second == 0) {
                stack.pop_back();
                continue;
            }
            --stack.back().second;
            const int id = reader.NameId();
            const QString& name = reader.Name(id);
            if (TrpComponent* parent = stack.back().first; parent && parent->IsNestedProperty(name)) {
                reader.SkipRest();
                continue;
            }
            // A page names a few objects over and over: each name is
            // looked up once.
            if (size_t(id) >= FProbeById.size())
                FProbeById.resize(size_t(id) + 1, { false, nullptr });
            if (!FProbeById[size_t(id)].first)
                FProbeById[size_t(id)] = { true, Probe(name) };
            TrpComponent* probe = FProbeById[size_t(id)].second;
            if (!probe)
                return false;
            reader.SkipText();
            if (stack.size() > size_t(TrpXMLDocument::MaxDepth))
                TrpPackedReader::Fail();
            stack.emplace_back(probe, reader.Count());
        }
        return true;
    }

private:
    // An object of the class an item name builds, or nullptr.
    TrpComponent* Probe(const QString& Name)
    {
        const TrpClassInfo* cls = nullptr;
        if (const TrpComponent* source = FDictionary.GetObject(Name))
            cls = &source->ClassInfo();
        else if (const TrpClassInfo* named = TrpClassRegistry::Find(Name); named && named->CanCreate())
            cls = named;
        if (!cls)
            return nullptr;
        auto& probe = FProbes[cls];
        if (!probe) {
            std::unique_ptr<TrpPersistentComponent> made = cls->Create();
            if (!dynamic_cast<TrpComponent*>(made.get()))
                return nullptr;
            probe.reset(static_cast<TrpComponent*>(made.release()));
        }
        return probe.get();
    }

    const TrpDictionary& FDictionary;
    std::unordered_map<const TrpClassInfo*, std::unique_ptr<TrpComponent>> FProbes;
    // Probe of each name of the one packer whose pages are checked, once
    // looked up.
    std::vector<std::pair<bool, TrpComponent*>> FProbeById;
};

// Whether Text holds `u="`: asked of every object of every page read, where
// a general search costs more than this loop.
bool HasEarlierFormText(QStringView Text)
{
    const char16_t* c = Text.utf16();
    for (qsizetype i = 2; i < Text.size(); ++i)
        if (c[i] == u'"' && c[i - 1] == u'=' && c[i - 2] == u'u')
            return true;
    return false;
}

// Refuses a column count that would make a page object allocate without
// bound (each column keeps its position); checked before any item of the
// file becomes an object.
void CheckColumns(const TrpXMLItem* Top)
{
    std::vector<const TrpXMLItem*> stack { Top };
    while (!stack.empty()) {
        const TrpXMLItem* item = stack.back();
        stack.pop_back();
        // One matcher for every item: a case-insensitive search builds its
        // skip table on each call otherwise.
        static const QStringMatcher columnsName(u"olumns", Qt::CaseInsensitive);
        if (columnsName.indexIn(item->Text()) >= 0) {
            bool ok = false;
            const qlonglong columns = item->Prop(QStringLiteral("Columns")).toLongLong(&ok);
            if (ok && columns > TrpPreviewPages::MaxColumns)
                throw TrpInvalidXMLException();
        }
        for (int i = 0; i < item->Count(); ++i)
            stack.push_back(item->Items(i));
    }
}

} // namespace

// Packs each page of the pages section as the reader finishes it, after the
// checks that need its items (column counts) and the earlier form's texts.
// Whether the objects of a page can be rebuilt is checked later, once the
// dictionary (written after the pages) has been read.
class TrpPreviewPages::TPagePacker : public TrpXMLReadObserver {
public:
    explicit TPagePacker(TLoadedReport& Loaded)
        : FLoaded(Loaded)
    {
    }
    void ItemRead(TrpXMLItem* Item, int Depth) override
    {
        if (Depth != 2 || !Item->Loaded())
            return;
        // Only the section the store reads its pages from.
        const TrpXMLItem* section = Item->Parent();
        if (Section(section->Parent(), QStringLiteral("previewpages")) != section)
            return;
        CheckColumns(Item);
        TakeEarlierFormTexts(Item);
        FLoaded.Packed.insert(Item, FLoaded.Pack.Pack(Item));
        // Children one by one, as PackPage does: clearing would mark an
        // unloadable item as living elsewhere.
        while (Item->Count() > 0)
            Item->Delete(Item->Count() - 1);
    }

private:
    TLoadedReport& FLoaded;
};

// ------------------------------------------------------------------ saving

void TrpPreviewPages::BuildFileSections()
{
    TrpXMLItem* root = FXMLDoc.Root();

    TrpXMLItem* report = root->FindItem(QStringLiteral("report"));
    report->Clear();
    TrpReport* r = Report();
    TrpXMLItem* settings = report->Add(r ? r->ClassName() : QStringLiteral("TrpReport"));
    settings->SetProp(QStringLiteral("DotMatrixReport"), BoolText(r && r->DotMatrixReport()));
    settings->SetProp(
        QStringLiteral("PreviewOptions.OutlineVisible"), BoolText(r && r->PreviewOptions()->OutlineVisible));
    settings->SetProp(QStringLiteral("PreviewOptions.OutlineWidth"),
        QString::number(r ? r->PreviewOptions()->OutlineWidth : 120));
    settings->SetProp(QStringLiteral("ReportOptions.Name"), r ? r->ReportOptions()->Name() : QString());

    TrpXMLItem* sources = root->FindItem(QStringLiteral("sourcepages"));
    sources->Clear();
    for (const auto& page : FSourcePages)
        WriteWholePage(page.get(), sources->Add());

    TrpXMLItem* dictionary = root->FindItem(QStringLiteral("dictionary"));
    dictionary->Clear();
    // Escaped: an object name read from a file may hold "<", "&" or ">",
    // and written as it stands it would make a file that does not load.
    for (const QString& alias : FDictionary.SortedNames())
        dictionary->Add(alias)->SetProp(QStringLiteral("name"), FDictionary.GetSourceName(alias));

    FPictureCache.SaveToXML(root->FindItem(QStringLiteral("picturecache")));
}

void TrpPreviewPages::WriteDocument(QIODevice& Stream)
{
    TrpXMLWriter writer(Stream, &FXMLDoc, false);
    writer.WriteHeader();
    TrpXMLItem* root = FXMLDoc.Root();
    TrpXMLItem* pages = PagesItem();
    writer.WriteStartTag(root, 0);
    for (int i = 0; i < root->Count(); ++i) {
        TrpXMLItem* section = root->Items(i);
        if (section != pages || pages->Count() == 0) {
            writer.WriteItem(section, 1);
            continue;
        }
        writer.WriteStartTag(pages, 1);
        for (int p = 0; p < pages->Count(); ++p) {
            TrpXMLItem* item = pages->Items(p);
            const auto packed = FPacked.constFind(item);
            if (packed == FPacked.cend()) {
                writer.WriteItem(item, 2);
                continue;
            }
            TrpXMLItem scratch(item->Name());
            scratch.SetText(item->Text());
            scratch.SetUnloadable(item->Unloadable());
            FPack.Unpack(*packed, &scratch);
            writer.WriteItem(&scratch, 2);
        }
        writer.WriteEndTag(pages, 1);
    }
    writer.WriteEndTag(root, 0);
    writer.Flush();
}

void TrpPreviewPages::SaveToStream(QIODevice* Stream)
{
    if (!Stream)
        throw TrpStorageError(QStringLiteral("Cannot write the file: no stream"));
    // No compressor exists in this program, so the file is plain XML even
    // when ReportOptions.Compressed is set.
    BuildFileSections();
    WriteDocument(*Stream);
}

void TrpPreviewPages::SaveToFile(const QString& FileName)
{
    // Written beside the target and renamed over it only when complete, so
    // a failure never destroys an existing file. The rename would replace
    // a device, a pipe or a folder with a regular file, so only a regular
    // file (or a new name) is written.
    if (const QFileInfo info(FileName); info.exists() && !info.isFile())
        throw TrpStorageError(
            QStringLiteral("Cannot write file \"%1\": it is not a regular file").arg(FileName));
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TrpStorageError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, file.errorString()));
    SaveToStream(&file);
    if (!file.commit())
        throw TrpStorageError(
            QStringLiteral("Cannot write file \"%1\": %2").arg(FileName, file.errorString()));
}

// ----------------------------------------------------------------- loading

void TrpPreviewPages::ReadFileSections(TrpXMLDocument& Doc, TLoadedReport& Loaded) const
{
    TrpXMLItem* root = Doc.Root();
    if (root->Name().compare(QLatin1String("preparedreport"), Qt::CaseInsensitive) != 0)
        throw TrpInvalidXMLException();

    if (const TrpXMLItem* report = Section(root, QStringLiteral("report")); report && report->Count() > 0) {
        const TrpXMLItem* settings = report->Items(0);
        Loaded.HasReport = true;
        Loaded.DotMatrixReport = TextBool(settings->Prop(QStringLiteral("DotMatrixReport")));
        Loaded.OutlineVisible = TextBool(settings->Prop(QStringLiteral("PreviewOptions.OutlineVisible")));
        bool ok = false;
        const int width = settings->Prop(QStringLiteral("PreviewOptions.OutlineWidth")).toInt(&ok);
        if (ok && width >= 0 && width <= 10000)
            Loaded.OutlineWidth = width;
        Loaded.Name = settings->Prop(QStringLiteral("ReportOptions.Name"));
    }

    // Objects of unknown classes and values that do not convert are skipped
    // by the serializer; its messages are not shown.
    std::vector<QHash<QString, TrpComponent*>> byName;
    const int sourcesAt = root->Find(QStringLiteral("sourcepages"));
    if (sourcesAt >= 0) {
        TrpXMLItem* sources = root->Items(sourcesAt);
        CheckColumns(sources);
        for (int i = 0; i < sources->Count(); ++i) {
            TrpXMLItem* child = sources->Items(i);
            std::unique_ptr<TrpReportPage> page = NewSourcePage(child->Name());
            TrpXMLSerializer serializer;
            serializer.OldFormat = Doc.OldVersion();
            serializer.SetOwner(page.get());
            serializer.ReadRootComponent(page.get(), child);
            QHash<QString, TrpComponent*> names;
            for (TrpComponent* o : std::vector<TrpComponent*>(page->AllObjects())) {
                if (o == page.get())
                    continue;
                o->SetBaseName(o->ComponentStyle().testFlag(csDefaultDiff) ? o->ClassName()
                                                                           : serializer.WriteComponentStr(o));
                names.insert(o->Name().toLower(), o);
            }
            byName.push_back(std::move(names));
            Loaded.SourcePageTexts.push_back(TrpXMLSerializer().ObjToXML(page.get()));
            Loaded.SourcePages.push_back(std::move(page));
        }
        // The live source pages hold this content from now on.
        while (sources->Count() > 0)
            sources->Delete(sources->Count() - 1);
    }

    if (const TrpXMLItem* dictionary = Section(root, QStringLiteral("dictionary"))) {
        for (int i = 0; i < dictionary->Count(); ++i) {
            const TrpXMLItem* entry = dictionary->Items(i);
            const QString source = entry->Prop(QStringLiteral("name"));
            TrpComponent* obj = nullptr;
            // "Page" + index + "." + object name; the first four characters
            // are not looked at. Anything else names no object.
            const qsizetype dot = source.indexOf(u'.');
            if (dot > 4) {
                bool ok = false;
                const int index = QStringView(source).mid(4, dot - 4).toInt(&ok);
                if (ok && index >= 0 && index < int(byName.size()))
                    obj = byName[size_t(index)].value(source.mid(dot + 1).toLower());
            }
            Loaded.Dictionary.Add(entry->Name(), source, obj);
        }
    }

    if (const TrpXMLItem* pictures = Section(root, QStringLiteral("picturecache")))
        for (int i = 0; i < pictures->Count(); ++i)
            if (!IsHexPairs(pictures->Items(i)->Prop(QStringLiteral("stream"))))
                throw TrpInvalidXMLException();

    // Every object item of a page read now, in either form, must lead to
    // something that can be rebuilt, so that showing a page never fails on
    // what the load accepted. Pages left in the file by partial loading are
    // not looked at here; one that cannot be rebuilt shows blank.
    if (const TrpXMLItem* pages = Section(root, QStringLiteral("previewpages"))) {
        CheckColumns(pages);
        TPageItemCheck check(Loaded.Dictionary);
        for (int p = 0; p < pages->Count(); ++p) {
            const TrpXMLItem* page = pages->Items(p);
            if (!page->Loaded())
                continue;
            const auto packed = Loaded.Packed.constFind(page);
            if (packed == Loaded.Packed.cend()) {
                if (!check.ChildrenBuild(page))
                    throw TrpInvalidXMLException();
                continue;
            }
            if (!check.ChildrenBuild(Loaded.Pack, *packed))
                throw TrpInvalidXMLException();
        }
    }
}

void TrpPreviewPages::TakeEarlierFormTexts(TrpXMLItem* Page)
{
    std::vector<TrpXMLItem*> stack;
    for (int i = 0; i < Page->Count(); ++i)
        stack.push_back(Page->Items(i));
    while (!stack.empty()) {
        TrpXMLItem* item = stack.back();
        stack.pop_back();
        for (int i = 0; i < item->Count(); ++i)
            stack.push_back(item->Items(i));
        if (!HasEarlierFormText(item->Text()))
            continue;
        // Read as the serializer reads "u": bytes when every character is
        // one, else the text itself. Plain ASCII means the same either way.
        const QString value = item->Prop(QStringLiteral("u"));
        const bool bytes
            = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x100; });
        const bool wide
            = std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x80; });
        if (!bytes || !wide)
            continue;
        item->DeleteProp(QStringLiteral("u"));
        item->SetProp(QStringLiteral("x"), QString::fromUtf8(value.toLatin1()));
    }
}

void TrpPreviewPages::CommitLoaded(TrpXMLDocument& Doc, TLoadedReport& Loaded, bool AllowPartialLoading)
{
    Clear();
    FXMLDoc.Swap(Doc);
    FPack = std::move(Loaded.Pack);
    FPacked = std::move(Loaded.Packed);
    FSourcePages = std::move(Loaded.SourcePages);
    FSourcePageTexts = std::move(Loaded.SourcePageTexts);
    FDictionary = std::move(Loaded.Dictionary);
    FAllowPartialLoading = AllowPartialLoading;
    FPagesItem = nullptr;
    FOutline.Reset();

    TrpXMLItem* root = FXMLDoc.Root();
    FPictureCache.SetUseFileCache(FPictureCacheInFile);
    FPictureCache.LoadFromXML(root->FindItem(QStringLiteral("picturecache")));

    // Pages read in full take the texts and the compact form of a report
    // run (most were packed while reading).
    TrpXMLItem* pages = PagesItem();
    for (int i = 0; i < pages->Count(); ++i) {
        if (FPacked.contains(pages->Items(i)))
            continue;
        TakeEarlierFormTexts(pages->Items(i));
        PackPage(pages->Items(i));
    }

    if (TrpReport* report = Report(); report && Loaded.HasReport) {
        report->SetDotMatrixReport(Loaded.DotMatrixReport);
        report->PreviewOptions()->OutlineVisible = Loaded.OutlineVisible;
        report->PreviewOptions()->OutlineWidth = Loaded.OutlineWidth;
        report->ReportOptions()->SetName(Loaded.Name);
    }
    Q_ASSERT(InvariantsHold());
}

namespace {

// Reads the stream in pieces: asking QIODevice::read for the whole limit at
// once reserves that much memory even for a file of a few bytes.
QByteArray ReadAtMost(QIODevice& Stream, qint64 Limit)
{
    constexpr qint64 Piece = qint64(1) << 20;
    QByteArray bytes;
    while (bytes.size() < Limit) {
        const QByteArray piece = Stream.read(std::min(Piece, Limit - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

} // namespace

void TrpPreviewPages::LoadFromStream(QIODevice* Stream, bool AllowPartialLoading)
{
    if (!Stream)
        throw TrpInvalidXMLException();
    // No compressor exists in this program: the stream is read as it is.
    if (!Stream->isSequential() && Stream->size() - Stream->pos() > MaxFileBytes)
        throw TrpInvalidXMLException();
    TrpXMLDocument doc;
    doc.SetTempDir(FXMLDoc.TempDir());
    TLoadedReport loaded;
    std::optional<TPagePacker> packer;
    if (Packing())
        packer.emplace(loaded);
    TPagePacker* observer = packer ? &*packer : nullptr;
    if (AllowPartialLoading) {
        // The pages left unread are read back later; the document keeps its
        // own copy of the bytes, so the caller may close the stream.
        QByteArray bytes = ReadAtMost(*Stream, MaxFileBytes + 1);
        if (bytes.size() > MaxFileBytes)
            throw TrpInvalidXMLException();
        auto copy = std::make_unique<QBuffer>();
        copy->setData(std::move(bytes));
        copy->open(QIODevice::ReadOnly);
        doc.LoadFromStream(std::move(copy), true, observer);
    } else {
        doc.LoadFromStream(*Stream, observer);
    }
    ReadFileSections(doc, loaded);
    CommitLoaded(doc, loaded, AllowPartialLoading);
}

bool TrpPreviewPages::LoadFromFile(const QString& FileName, bool ExceptionIfNotFound)
{
    if (!ExceptionIfNotFound && !QFileInfo::exists(FileName))
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TrpStorageError(
            QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, file.errorString()));
    LoadFromStream(&file, false);
    return true;
}
