// Prepared-report files: what a save and a load give back (pages, drawing,
// sections), the older whole-form page, partial loading, and files that are
// broken or foreign, which must fail clearly and leave the store as it was.
#include "StoreFixture.h"
#include "error_text.h"
#include "rpPropCopy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QStringList DumpAll(TrpPreviewPages& Store)
{
    QStringList all;
    for (int i = 0; i < Store.Count(); ++i)
        all << Dump(Store.GetPage(i));
    return all;
}

QImage Drawn(TrpPreviewPages& Store, int Index)
{
    QImage image(800, 1130, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Store.DrawPage(Index, &painter, 1, 1, 0, 0);
    return image;
}

QByteArray Saved(TrpPreviewPages& Store)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Store.SaveToStream(&buffer);
    return buffer.data();
}

// The file with runs of blanks between attributes made one: reading drops
// the blank an attribute text may start with.
QByteArray Blanks(QByteArray File)
{
    while (File.contains("  "))
        File.replace("  ", " ");
    return File;
}

void Load(TrpPreviewPages& Store, const QByteArray& Bytes, bool Partial = false)
{
    QByteArray copy = Bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Store.LoadFromStream(&buffer, Partial);
}

// A report with nothing prepared, whose store a file is loaded into.
struct EmptyReport {
    TrpReport Report;
    TrpPreviewPages& Store() { return *static_cast<TrpPreviewPages*>(Report.PreviewPages()); }
};

} // namespace

TEST(PreparedReportFile, SaveThenLoadGivesTheSamePagesDrawingAndSections)
{
    ExpenseTemplate t;
    t.Engine->SetRunning(true);
    t.Engine->SetFinalPass(true);
    t.Store().Initialize();
    t.Store().AddSourcePage(t.Page);
    t.Store().BeginPass();
    t.FillPage(0, 0, 5);
    t.Store().AddAnchor(QStringLiteral("first"));
    t.Store().Outline()->AddItem(QStringLiteral("Chapter"), 12);
    t.FillPage(1, 5, 5);
    t.FillPage(2, 10, 5);
    t.Store().Finish();
    t.Engine->SetRunning(false);
    t.Report->ReportOptions()->SetName(QStringLiteral("Costs & <more>"));
    t.Report->PreviewOptions()->OutlineWidth = 150;

    const QByteArray file = Saved(t.Store());
    EXPECT_TRUE(
        file.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport>"));
    EXPECT_FALSE(file.contains('\n'));
    // The footer picture is cached once and every page refers to it.
    EXPECT_EQ(file.count("<item stream=\""), 1);
    EXPECT_TRUE(file.contains("<m1 name=\"Page0.Memo2\"/>"));
    // Pages from the third on carry the partial-loading marker.
    EXPECT_TRUE(file.contains("<page0 ld=\"0\">"));

    EmptyReport loaded;
    Load(loaded.Store(), file);
    EXPECT_EQ(DumpAll(loaded.Store()), DumpAll(t.Store()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Drawn(loaded.Store(), i), Drawn(t.Store(), i)) << "page " << i;
    EXPECT_EQ(loaded.Store().GetAnchorPage(QStringLiteral("FIRST")), 1);
    EXPECT_EQ(loaded.Store().Outline()->Root()->Count(), 1);
    ASSERT_NE(loaded.Store().Dictionary().GetObject(QStringLiteral("m1")), nullptr);
    EXPECT_EQ(loaded.Store().Dictionary().GetObject(QStringLiteral("m1"))->Name(), QStringLiteral("Memo2"));
    EXPECT_EQ(loaded.Store().PictureCache().Count(), 1);
    EXPECT_EQ(loaded.Report.ReportOptions()->Name(), QStringLiteral("Costs & <more>"));
    EXPECT_EQ(loaded.Report.PreviewOptions()->OutlineWidth, 150);
    // Logical page numbers came along: page 3 of 3.
    loaded.Store().SetCurPage(2);
    EXPECT_EQ(loaded.Store().GetLogicalPageNo(), 3);

    // Saving twice, or again after a load, gives the same file: the
    // sections are replaced, not added again.
    EXPECT_EQ(Saved(t.Store()), file);
    EXPECT_EQ(Blanks(Saved(loaded.Store())), Blanks(file));
}

// Pages are packed while the file is read, but only those of the section
// the store shows: a second section of the same name is kept as it was.
TEST(PreparedReportFile, ASecondPagesSectionComesBackWhole)
{
    ExpenseTemplate t;
    t.Fill(2, 3);
    QByteArray file = Saved(t.Store());
    const qsizetype from = file.indexOf("<previewpages>");
    const qsizetype to = file.indexOf("</previewpages>") + qsizetype(strlen("</previewpages>"));
    ASSERT_GT(from, 0);
    const QByteArray second = file.mid(from, to - from);
    file.insert(file.indexOf("</preparedreport>"), second);

    EmptyReport loaded;
    Load(loaded.Store(), file);
    EXPECT_EQ(DumpAll(loaded.Store()), DumpAll(t.Store()));
    const QByteArray again = Saved(loaded.Store());
    EXPECT_EQ(Blanks(again).count(Blanks(second)), 2);
}

TEST(PreparedReportFile, AWholeFormPageAndAnOlderHeaderLoad)
{
    ExpenseTemplate t;
    t.Fill(2, 4);
    // A page written back whole (as page settings do) is stored in full.
    TrpReportPage* page = t.Store().GetPage(1);
    page->SetLeftMargin(25);
    t.Store().ModifyPage(1, page);
    const QStringList expected = DumpAll(t.Store());
    QByteArray file = Saved(t.Store());
    EXPECT_TRUE(file.contains("<TrpReportPage "));
    // An older writer: no "standalone" in the header.
    file.replace("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>", "<?xml version=\"1.0\"?>");

    EmptyReport loaded;
    Load(loaded.Store(), file);
    EXPECT_TRUE(loaded.Store().XMLDoc().OldVersion());
    EXPECT_EQ(DumpAll(loaded.Store()), expected);
}

// A loaded page is rebuilt straight from its compact form, a page kept in
// the temporary file from its items: both give every object with every
// value, nested formats included, for a page of the diff form and one
// stored whole with users' texts that the file escapes.
TEST(PreparedReportFile, APageRebuildsTheSameFromItsCompactFormAndFromItsItems)
{
    ExpenseTemplate t;
    t.Fill(3, 4);
    TrpReportPage* page = t.Store().GetPage(1);
    auto* row = dynamic_cast<TrpBand*>(page->Objects(1));
    ASSERT_NE(row, nullptr);
    auto* memo = dynamic_cast<TrpMemoView*>(row->Objects(4));
    ASSERT_NE(memo, nullptr);
    memo->SetText(QStringLiteral("ГАЗ-24 «Волга» №1 & \"Жигули\" <412>\tцена\r\nвторая строка"));
    memo->Formats().clear();
    for (const char* format : { "%2.2n", "dd.mm.yyyy", "Деталь № %s" }) {
        memo->Formats().push_back(std::make_unique<TrpFormat>());
        memo->Formats().back()->SetKind(fkNumeric);
        memo->Formats().back()->SetFormatStr(QString::fromUtf8(format));
    }
    memo->SetLeft(12.5L);
    const QString text = memo->Text();
    t.Store().ModifyPage(1, page); // frees the page
    const QByteArray file = Saved(t.Store());
    ASSERT_TRUE(file.contains("<Formats>"));

    EmptyReport compact;
    Load(compact.Store(), file);
    EmptyReport items;
    items.Report.EngineOptions()->SetUseFileCache(true);
    Load(items.Store(), file);
    ASSERT_EQ(compact.Store().Count(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const std::vector<TrpComponent*> a = compact.Store().GetPage(p)->AllObjects();
        const std::vector<TrpComponent*> b = items.Store().GetPage(p)->AllObjects();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->ClassName(), b[i]->ClassName());
            EXPECT_EQ(a[i]->Name(), b[i]->Name());
            EXPECT_TRUE(TrpPropCopy::SameValues(*a[i], *b[i])) << a[i]->Name().toStdString();
        }
    }
    auto* rebuilt = dynamic_cast<TrpMemoView*>(
        dynamic_cast<TrpBand*>(compact.Store().GetPage(1)->Objects(1))->Objects(4));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->Text(), text);
    EXPECT_EQ(rebuilt->Left(), 12.5L);
    ASSERT_EQ(rebuilt->Formats().size(), 3u);
    EXPECT_EQ(rebuilt->Formats()[2]->FormatStr(), QStringLiteral("Деталь № %s"));
}

// Rebuilding looks up each name's source object once a page: a page never
// shows the source objects of a file loaded before, nor an edited page its
// earlier form, nor one page another's rows.
TEST(PreparedReportFile, ARebuiltPageShowsItsOwnFileAndItsLatestForm)
{
    ExpenseTemplate first;
    first.Fill(3, 5);
    ExpenseTemplate second;
    // Other source objects under the same names: another title, cells
    // elsewhere.
    second.TitleMemo->SetText(QStringLiteral("Расходы «ГАЗ-24» № 2 & <итог>"));
    second.Cells[1]->SetLeft(200);
    second.Cells[3]->SetWidth(61.5L);
    second.Fill(3, 6);
    const QStringList firstPages = DumpAll(first.Store());
    const QStringList secondPages = DumpAll(second.Store());
    ASSERT_NE(firstPages, secondPages);
    const QByteArray firstFile = Saved(first.Store());
    const QByteArray secondFile = Saved(second.Store());

    EmptyReport loaded;
    TrpPreviewPages& store = loaded.Store();
    for (const auto& [file, pages] : { std::pair(firstFile, firstPages), std::pair(secondFile, secondPages),
             std::pair(firstFile, firstPages) }) {
        Load(store, file);
        // Backwards too, so that no page is built right after its
        // neighbour in file order only.
        QStringList back;
        for (int i = store.Count() - 1; i >= 0; --i)
            back = Dump(store.GetPage(i)) + back;
        EXPECT_EQ(back, pages);
        EXPECT_EQ(DumpAll(store), pages);
    }

    TrpReportPage* page = store.GetPage(1);
    auto* memo = dynamic_cast<TrpMemoView*>(dynamic_cast<TrpBand*>(page->Objects(1))->Objects(0));
    ASSERT_NE(memo, nullptr);
    memo->SetText(QStringLiteral("Москвич <412> \"правка\" № 7 & Ко"));
    const QStringList edited = Dump(page);
    store.ModifyPage(1, page);
    store.EmptyPageCache();
    EXPECT_EQ(Dump(store.GetPage(0)), Dump(first.Store().GetPage(0)));
    EXPECT_EQ(Dump(store.GetPage(1)), edited);
    EXPECT_EQ(Dump(store.GetPage(2)), Dump(first.Store().GetPage(2)));
}

TEST(PreparedReportFile, PartialLoadingReadsPagesWhenTheyAreNeeded)
{
    ExpenseTemplate t;
    t.Fill(5, 3);
    const QStringList expected = DumpAll(t.Store());
    const QByteArray file = Saved(t.Store());

    EmptyReport loaded;
    Load(loaded.Store(), file, true);
    const TrpXMLItem* pages = loaded.Store().XMLDoc().Root()->FindItem(QStringLiteral("previewpages"));
    ASSERT_EQ(pages->Count(), 5);
    EXPECT_TRUE(pages->Items(1)->Loaded());
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(pages->Items(i)->Loaded()) << i;
    EXPECT_EQ(Dump(loaded.Store().GetPage(3)), Dump(t.Store().GetPage(3)));
    EXPECT_TRUE(pages->Items(3)->Loaded());
    EXPECT_FALSE(pages->Items(4)->Loaded());
    // Saving writes the pages still in the source too.
    EXPECT_EQ(Blanks(Saved(loaded.Store())), Blanks(file));
    EXPECT_EQ(DumpAll(loaded.Store()), expected);
}

TEST(PreparedReportFile, BrokenOrForeignFilesFailClearlyAndLeaveTheStoreAsItWas)
{
    ExpenseTemplate source;
    source.Fill(2, 3);
    source.Store().ModifyPage(1, source.Store().GetPage(1)); // the second page in whole form
    const QByteArray good = Saved(source.Store());
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
    QByteArray deep = header.toUtf8() + "<preparedreport><previewpages>";
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    QByteArray badHex = good;
    badHex.replace("<item stream=\"89", "<item stream=\"Z9");
    QByteArray unknownAlias = good;
    unknownAlias.replace("<m7 x=\"Лада Гранта\"/>", "<m777 x=\"Лада Гранта\"/>");
    QByteArray unknownPage = good;
    unknownPage.replace("<m1 name=\"Page0.Memo2\"/>", "<m1 name=\"Page9.Memo2\"/>");
    // A whole-form page holding an object of a class nobody knows.
    QByteArray unknownClass = good;
    const qsizetype whole = unknownClass.indexOf("<TrpReportPage ", unknownClass.indexOf("<previewpages>"));
    ASSERT_GT(whole, 0);
    const qsizetype memo = unknownClass.indexOf("<TrpMemoView ", whole);
    ASSERT_GT(memo, whole);
    unknownClass.replace(memo, 12, "<TrpNoSuchView");
    // Files crafted to make the program allocate without bound: a source
    // page asking for a hundred million columns; two million empty items
    // (8 MB, which cost 300 MB as items).
    QByteArray columns = good;
    columns.replace("<sourcepages><TrpReportPage ", "<sourcepages><TrpReportPage Columns=\"100000000\" ");
    ASSERT_NE(columns, good);
    // The same on an object of a whole-form page, which is packed as soon
    // as it has been read.
    QByteArray pageColumns = good;
    pageColumns.replace(memo, 13, "<TrpMemoView Columns=\"100000000\" ");
    QByteArray emptyItems = header.toUtf8() + "<preparedreport><anchors>";
    emptyItems += QByteArray(2'000'000, 'x').replace("x", "<a/>");
    emptyItems += "</anchors></preparedreport>";
    const struct {
        const char* Case;
        QByteArray Bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "text", "just some text\n" },
        { "binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) },
        { "cut inside a tag", good.left(good.size() / 2) + "<m1 x=\"abc" },
        { "foreign root", header.toUtf8() + "<TrpReport><TrpReportPage Name=\"Page1\"/></TrpReport>" },
        { "deeply nested", deep },
        { "picture cache with bad hex", badHex },
        { "page item naming an unknown source object", unknownAlias },
        { "dictionary naming a page that does not exist", unknownPage },
        { "whole-form page with an unknown class", unknownClass },
        { "a hundred million columns", columns },
        { "a page of a hundred million columns", pageColumns },
        { "two million empty items", emptyItems },
    };
    for (const auto& c : cases) {
        ExpenseTemplate t;
        t.Fill(3, 2);
        const QStringList before = DumpAll(t.Store());
        EXPECT_EQ(ErrorOf([&] { Load(t.Store(), c.Bytes); }), QStringLiteral("Invalid file format"))
            << c.Case;
        EXPECT_EQ(DumpAll(t.Store()), before) << c.Case;
        EXPECT_EQ(t.Store().PictureCache().Count(), 1) << c.Case;
    }
}

TEST(PreparedReportFile, AFileCutBetweenItemsLoadsWhatWasRead)
{
    ExpenseTemplate t;
    t.Fill(3, 2);
    const QByteArray good = Saved(t.Store());
    // Cut before the pictures: the pages come back, their picture empty.
    const qsizetype cut = good.indexOf("<picturecache>");
    ASSERT_GT(cut, 0);
    EmptyReport loaded;
    Load(loaded.Store(), good.left(cut));
    EXPECT_EQ(loaded.Store().Count(), 3);
    EXPECT_EQ(loaded.Store().PictureCache().Count(), 0);
    EXPECT_EQ(Dump(loaded.Store().GetPage(2)).mid(0, 10), Dump(t.Store().GetPage(2)).mid(0, 10));
    // Cut before the dictionary, the pages could not be rebuilt: refused.
    ExpenseTemplate other;
    other.Fill(1, 1);
    EXPECT_EQ(ErrorOf([&] { Load(other.Store(), good.left(good.indexOf("<report>"))); }),
        QStringLiteral("Invalid file format"));
    EXPECT_EQ(other.Store().Count(), 1);
}

TEST(PreparedReportFile, FilesReplaceWholeAndAMissingNameLoadsNothing)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("costs.rpd"));
    ExpenseTemplate t;
    t.Fill(2, 3);
    EXPECT_FALSE(t.Store().LoadFromFile(name));
    EXPECT_EQ(t.Store().Count(), 2);
    EXPECT_EQ(
        ErrorOf([&] { t.Store().LoadFromFile(name, true); }).left(16), QStringLiteral("Cannot open file"));

    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    t.Store().SaveToFile(name);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Saved(t.Store()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("costs.rpd") });
    // A name that cannot be created fails and leaves nothing behind.
    EXPECT_NE(ErrorOf([&] { t.Store().SaveToFile(dir.filePath(QStringLiteral("no/such/dir.rpd"))); }),
        QStringLiteral("<no error>"));

    EmptyReport loaded;
    EXPECT_TRUE(loaded.Store().LoadFromFile(name));
    EXPECT_EQ(DumpAll(loaded.Store()), DumpAll(t.Store()));
}

TEST(PreparedReportFile, AHugeAttributeCostsItsSizeAndNoMore)
{
    ExpenseTemplate t;
    t.Fill(2, 3);
    QByteArray file = Saved(t.Store());
    // Eight megabytes in an attribute no object has: read, skipped by the
    // serializer, written back.
    const QByteArray huge = " zz=\"" + QByteArray(8 << 20, 'A') + "\"";
    file.replace("<m8 x=\"Деталь № 0\"", "<m8" + huge + " x=\"Деталь № 0\"");
    EmptyReport loaded;
    Load(loaded.Store(), file);
    EXPECT_EQ(DumpAll(loaded.Store()), DumpAll(t.Store()));
    EXPECT_EQ(Blanks(Saved(loaded.Store())), Blanks(file));
}

TEST(PreparedReportFile, TextsAreWrittenOnceAsUtf8AndMarkupCharactersEscaped)
{
    ExpenseTemplate t;
    t.Fill(1, 7);
    const QByteArray file = Saved(t.Store());
    // What an editor, grep or an XML tool shows is the text itself.
    EXPECT_TRUE(file.contains("x=\"Лада Гранта\""));
    EXPECT_TRUE(file.contains("x=\"ВАЗ-2107 &#34;Жигули&#34;\""));
    EXPECT_TRUE(file.contains("x=\"Москвич &#60;412&#62;\""));
    EXPECT_TRUE(file.contains("x=\"Citroën &#38; Peugeot\""));
    EXPECT_FALSE(file.contains("\xC3\x90")) << "a Cyrillic letter encoded twice";
    EmptyReport loaded;
    Load(loaded.Store(), file);
    EXPECT_EQ(DumpAll(loaded.Store()), DumpAll(t.Store()));
}

TEST(PreparedReportFile, HostileNamesSaveIntoAFileThatLoadsToTheSamePages)
{
    ExpenseTemplate t;
    t.Fill(2, 3);
    const QByteArray good = Saved(t.Store());
    // The first row's car memo, in the source page and in the dictionary,
    // renamed to something with markup characters in it.
    const QByteArray name = "a&lt;b&amp;c&gt;&#34;d";
    QByteArray file = good;
    file.replace("Name=\"rpDBDataset1car\"", "Name=\"" + name + "\"");
    file.replace("name=\"Page0.rpDBDataset1car\"", "name=\"Page0." + name + "\"");
    ASSERT_NE(file, good);
    EmptyReport first;
    Load(first.Store(), file);
    const QStringList pages = DumpAll(first.Store());
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("a<b&c>\"d")));
    // Saved and loaded again, twice over.
    for (int round = 0; round < 2; ++round) {
        EmptyReport again;
        Load(again.Store(), Saved(first.Store()));
        EXPECT_EQ(DumpAll(again.Store()), pages) << round;
        Load(first.Store(), Saved(again.Store()));
    }
}

TEST(PreparedReportFile, AHugePictureViewDrawsWithinTheMemoryOfItsPicture)
{
    // A file can give a view any size: 30000 pixels square, drawn through
    // a bitmap, would take 2.7 GB scaled in one piece.
    ExpenseTemplate t;
    // One colour, so that any pixel of the drawn picture shows it.
    QImage solid(64, 64, QImage::Format_RGB32);
    solid.fill(qRgb(10, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid.save(&buffer, "PNG");
    t.Picture->SetPicture(QStringLiteral("TPNGObject"), png);
    t.Picture->SetBounds(0, 0, 30000, 30000);
    t.Picture->SetHightQuality(true);
    t.Fill(1, 1);
    EmptyReport loaded;
    Load(loaded.Store(), Saved(t.Store()));
    const auto peakKb = [] {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peakKb();
    const QImage image = Drawn(loaded.Store(), 0);
    EXPECT_LT(peakKb() - before, 256 * 1024);
    // The picture was drawn: from the footer down, its colour covers the page.
    EXPECT_EQ(image.pixel(400, 1100), qRgb(10, 120, 200));
}

TEST(PreparedReportFile, OnlyARegularFileOrANewNameIsWritten)
{
    QTemporaryDir dir;
    ExpenseTemplate t;
    t.Fill(1, 2);
    const QString pipe = dir.filePath(QStringLiteral("pipe.rpd"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.rpd"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& name : { pipe, folder }) {
        EXPECT_EQ(ErrorOf([&] { t.Store().SaveToFile(name); }),
            QStringLiteral("Cannot write file \"%1\": it is not a regular file").arg(name));
    }
    struct stat info { };
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
