// The band engine over hand-written templates in their stored form
// (data/engine/*.xml), each run over a few rows of an in-memory data set
// "Data" (fields car and price) into a recording store. Assertions read the
// printed memo texts page by page.
#include "recording_preview_pages.h"
#include "rpClass.h"
#include "rpDBSet.h"
#include "rpEngine.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct TRow {
    QString Car;
    int Price;
};

std::vector<TRow> Prices(int Count, const QString& Car = QStringLiteral("Лада №1"))
{
    std::vector<TRow> rows;
    for (int i = 1; i <= Count; ++i)
        rows.push_back({ Car, i });
    return rows;
}

class TemplateRun : public ::testing::Test {
public:
    TemplateRun()
    {
        Data.SetName(QStringLiteral("Data"));
        Data.SetFields({ QStringLiteral("car"), QStringLiteral("price") });
        Data.SetRangeEnd(reCount);
        Data.OnGetValue = [this](const QString& Name, Variant& Value) {
            const int n = Data.RecNo();
            if (OnRow)
                OnRow(n);
            if (n < 0 || n >= int(Rows.size()))
                return;
            if (Name == QLatin1String("car"))
                Value = Variant(Rows[size_t(n)].Car);
            else if (Name == QLatin1String("price"))
                Value = Variant(int32_t(Rows[size_t(n)].Price));
        };
        auto pages = std::make_unique<RecordingPreviewPages>(&Report);
        Pages = pages.get();
        Report.SetPreviewPages(std::move(pages));
    }

    // Reads data/engine/<Name>.xml into the report.
    void Load(const QString& Name)
    {
        QFile file(QStringLiteral(PELMORA_TEST_DATA_DIR "/engine/") + Name + QStringLiteral(".xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
        Report.LoadFromStream(file);
        ASSERT_TRUE(Report.Errors().isEmpty()) << Report.Errors().join(u'\n').toStdString();
        Report.EngineOptions()->SetSilentMode(simSilent);
    }
    void SetRows(std::vector<TRow> Value)
    {
        Rows = std::move(Value);
        Data.SetRangeEndCount(int(Rows.size()));
    }
    bool Prepare() { return Report.PrepareReport(true); }
    // The texts of one memo, page by page: "1,2 | 3"; "-" for a page
    // without it.
    QString Printed(const QString& Memo) const
    {
        QStringList pages;
        for (const auto& p : Pages->Pages) {
            QStringList texts;
            for (const auto& b : p.Bands)
                for (const auto& o : b.Objects)
                    if (o.Name == Memo)
                        texts << o.Text;
            pages << (texts.isEmpty() ? QStringLiteral("-") : texts.join(u','));
        }
        return pages.join(QStringLiteral(" | "));
    }

    TrpReport Report;
    TrpUserDataSet Data;
    std::vector<TRow> Rows;
    std::function<void(int RecNo)> OnRow;
    RecordingPreviewPages* Pages = nullptr;
};

TrpSubreport* Subreport(TrpReport& Report, const char* Name)
{
    return dynamic_cast<TrpSubreport*>(Report.FindByName(QLatin1String(Name)));
}

TrpReportPage* PageOf(TrpReport& Report, const char* Name)
{
    return dynamic_cast<TrpReportPage*>(Report.FindByName(QLatin1String(Name)));
}

QString Numbers(int From, int To)
{
    QStringList r;
    for (int i = From; i <= To; ++i)
        r << QString::number(i);
    return r.join(u',');
}

} // namespace

// Footers printed after the last row show that row and count it, also when
// the last group has one row only, and when a kept footer takes the last row
// to the next page.
TEST_F(TemplateRun, FootersAfterTheLastRowShowIt)
{
    struct Case {
        const char* Template;
        std::vector<TRow> Rows;
        std::vector<std::pair<const char*, QString>> Printed;
    } cases[] = {
        { "footer_last_row",
            { { QStringLiteral("A"), 1 }, { QStringLiteral("A"), 2 }, { QStringLiteral("Б & <В>"), 5 } },
            { { "GroupCar", QStringLiteral("A,Б & <В>") }, { "GroupSum", QStringLiteral("3,5") },
                { "LastPrice", QStringLiteral("5") } } },
        { "kept_footer_last_row", Prices(8),
            { { "Price", Numbers(1, 7) + QStringLiteral(" | 8") }, { "LastPrice", QStringLiteral("- | 8") },
                { "PageSum", QStringLiteral("Итого: 28 | Итого: 8") } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Template);
        Load(QString::fromLatin1(c.Template));
        SetRows(c.Rows);
        ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
        for (const auto& [memo, expected] : c.Printed)
            EXPECT_EQ(Printed(QString::fromLatin1(memo)), expected) << memo;
    }
}

// A column footer or an overlay that asks for a new page gets none: the
// page flow prints it while a page closes or opens.
TEST_F(TemplateRun, PageFlowBandsDoNotStartPages)
{
    struct Case {
        const char* Template;
        QString Lines, FlowPages;
    } cases[] = {
        { "column_footer_new_page", Numbers(1, 8) + QStringLiteral(" | 9,10"), QStringLiteral("№ 1 | № 2") },
        { "overlay_new_page", Numbers(1, 9) + QStringLiteral(" | 10"), QStringLiteral("№ 1 | № 2") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Template);
        Load(QString::fromLatin1(c.Template));
        ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
        EXPECT_EQ(Printed(QStringLiteral("Line")), c.Lines);
        EXPECT_EQ(Printed(QStringLiteral("FlowPage")), c.FlowPages);
    }
}

// A second preparation asked for while one runs (a window event handled
// between rows) is refused and leaves the first run and its template alone.
TEST_F(TemplateRun, PreparingAgainWhilePreparingIsRefused)
{
    Load(QStringLiteral("kept_footer_last_row"));
    SetRows(Prices(8));
    bool asked = false, nestedResult = true;
    OnRow = [&](int RecNo) {
        if (RecNo == 3 && !asked) {
            asked = true;
            nestedResult = Report.PrepareReport(true);
        }
    };
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(Printed(QStringLiteral("PageSum")), QStringLiteral("Итого: 28 | Итого: 8"));
    // Done: the next preparation runs again.
    OnRow = nullptr;
    EXPECT_TRUE(Prepare());
    EXPECT_EQ(Printed(QStringLiteral("Price")), Numbers(1, 7) + QStringLiteral(" | 8"));
}

// Memos named Sum, Count, Avg, Min and Max show their own function.
TEST_F(TemplateRun, FunctionsWinOverObjectsOfTheirName)
{
    Load(QStringLiteral("functions_named_like_objects"));
    SetRows({ { QStringLiteral("A"), 1 }, { QStringLiteral("A"), 2 }, { QStringLiteral("A"), 6 } });
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    const QStringList names = { "Sum", "Count", "Avg", "Min", "Max" };
    QStringList texts;
    for (const QString& name : names)
        texts << Printed(name);
    EXPECT_EQ(texts, QStringList({ "9", "3", "3", "1", "6" }));
}

// The second report page goes on below the first one's rows and stops above
// the footer already at the foot of that page, which stays the only one.
TEST_F(TemplateRun, PageOnPreviousPageStopsAboveItsFooter)
{
    Load(QStringLiteral("previous_page"));
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Printed(QStringLiteral("First")), QStringLiteral("1,2,3 | -"));
    EXPECT_EQ(Printed(QStringLiteral("Second")), Numbers(1, 5) + QStringLiteral(" | ") + Numbers(6, 12));
    EXPECT_EQ(Printed(QStringLiteral("Foot1")), QStringLiteral("first 1 | -"));
    EXPECT_EQ(Printed(QStringLiteral("Foot2")), QStringLiteral("- | second 2"));
    EXPECT_EQ(Pages->Layout(0).mid(3),
        QStringList({ "PageFooter1@168.98", "MasterData2@60.00", "MasterData2@80.00", "MasterData2@100.00",
            "MasterData2@120.00", "MasterData2@140.00" }));
}

// The last master's details cross a page and its kept footer does not fit
// after them: the footer moves alone; the details stay where they printed.
TEST_F(TemplateRun, KeptFooterAfterDetailsThatCrossedAPage)
{
    Load(QStringLiteral("kept_footer_after_details"));
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Printed(QStringLiteral("Detail")),
        Numbers(1, 7) + QStringLiteral(" | ") + Numbers(8, 15) + QStringLiteral(" | -"));
    EXPECT_EQ(Printed(QStringLiteral("Total")), QStringLiteral("- | - | итого <>"));
    EXPECT_EQ(Printed(QStringLiteral("PageCount")), QStringLiteral("7 | 8 | 0"));
}

// A kept group that reprints its header: moved whole to page 2, it runs
// over two more pages, each starting with the header.
TEST_F(TemplateRun, KeptGroupReprintsItsHeaderOnEveryPage)
{
    Load(QStringLiteral("group_kept_over_pages"));
    SetRows(Prices(20, QStringLiteral("Волга \"ГАЗ-21\"")));
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    const QString car = QStringLiteral("Волга \"ГАЗ-21\"");
    EXPECT_EQ(Printed(QStringLiteral("GroupCar")), QStringLiteral("- | %1 | %1 | %1").arg(car));
    EXPECT_EQ(Printed(QStringLiteral("Price")),
        QStringLiteral("- | %1 | %2 | %3").arg(Numbers(1, 8), Numbers(9, 16), Numbers(17, 20)));
}

// A row counts on the page where its data band printed, even when its child
// band then starts the next page.
TEST_F(TemplateRun, RowCountsWhereItPrintedNotWhereItsChildDid)
{
    Load(QStringLiteral("child_breaks_page"));
    SetRows(Prices(6));
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Printed(QStringLiteral("Price")), QStringLiteral("1,2,3,4 | 5,6"));
    EXPECT_EQ(Pages->Layout(1).front(), QStringLiteral("Child1@0.00"));
    EXPECT_EQ(Printed(QStringLiteral("PageSum")), QStringLiteral("10 | 11"));
}

TEST_F(TemplateRun, MasterFooterAfterTheDetailFooter)
{
    Load(QStringLiteral("master_detail_footers"));
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    const QString detail
        = QStringLiteral("MasterData1 DetailHeader1 DetailData1 DetailData1 DetailData1 DetailFooter1");
    EXPECT_EQ(Pages->Sequence(), QStringLiteral("Header1 %1 %1 MasterFooter1").arg(detail));
    EXPECT_EQ(Printed(QStringLiteral("Details")), QStringLiteral("3,3"));
    EXPECT_EQ(Printed(QStringLiteral("Masters")), QStringLiteral("2"));
}

// A total over a band that does not exist or holds no rows stops the run
// before its first page, with the memo and the call in the error list.
TEST_F(TemplateRun, TotalsOverAWrongBandAreReportedAtTheStart)
{
    struct Case {
        const char* Band;
        const char* Error;
    } cases[] = {
        { "NoSuchBand", "Total: no band \"NoSuchBand\" for SUM(<Data.\"price\">,NoSuchBand)" },
        { "Header1", "Total: \"Header1\" is not a data band in SUM(<Data.\"price\">,Header1)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Band);
        Load(QStringLiteral("aggregate_band"));
        SetRows(Prices(3));
        auto* total = dynamic_cast<TrpMemoView*>(Report.FindByName(QStringLiteral("Total")));
        ASSERT_NE(total, nullptr);
        total->SetText(QStringLiteral("[SUM(<Data.\"price\">,%1)]").arg(QLatin1String(c.Band)));
        EXPECT_FALSE(Prepare());
        EXPECT_EQ(Report.Errors(), QStringList({ QString::fromUtf8(c.Error) }));
        EXPECT_EQ(Pages->Count(), 0);
    }
}

// Two subreports side by side in a data band: for every row each prints
// its page's rows in its own place, with its own footer and total; the one
// that runs over the page goes on at the top of the next one, where the
// bands of the page go on too.
TEST_F(TemplateRun, SubreportsSideBySideInADataBand)
{
    Load(QStringLiteral("subreports"));
    SetRows({ { QStringLiteral("Лада \"Нива\""), 1 }, { QStringLiteral("Волга & <ГАЗ>"), 2 } });
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Printed(QStringLiteral("Car")), QStringLiteral("Лада \"Нива\",Волга & <ГАЗ> | -"));
    EXPECT_EQ(
        Printed(QStringLiteral("Cost")), QStringLiteral("cost 1,cost 2,cost 3,cost 1,cost 2,cost 3 | -"));
    EXPECT_EQ(Printed(QStringLiteral("CostCount")), QStringLiteral("3 шт. | 3 шт."));
    EXPECT_EQ(Printed(QStringLiteral("Note")), QStringLiteral("note 1,note 2,note 1,note 2 | -"));
    EXPECT_EQ(Pages->Layout(0),
        QStringList({ "MasterData1@0.00", "CostData@20.00", "CostData@40.00", "CostData@60.00",
            "CostFooter@80.00", "NoteData@20.00", "NoteData@40.00", "MasterData1@100.00", "CostData@120.00",
            "CostData@140.00", "CostData@160.00", "NoteData@120.00", "NoteData@140.00" }));
    EXPECT_EQ(Pages->Layout(1), QStringList({ "CostFooter@0.00" }));
    QList<double> noteLefts;
    for (const auto& b : Pages->Pages[0].Bands)
        if (b.Name == QLatin1String("NoteData"))
            noteLefts << double(b.Left);
    EXPECT_EQ(noteLefts, QList<double>({ 190, 190, 190, 190 }));
}

// A subreport printed on its band: the band's objects above it print, then
// its rows and footer in the page flow, then the band's objects below it,
// moved down by what it printed. The second car's costs cross the page: the
// page footer closes page 1 between them and the rest follows on page 2.
// Each car counts on the page where its name printed.
TEST_F(TemplateRun, SubreportPrintedOnItsBandGrowsTheBand)
{
    Load(QStringLiteral("subreport_on_parent"));
    SetRows({ { QStringLiteral("Лада \"Нива\""), 1 }, { QStringLiteral("Волга & <ГАЗ>"), 2 } });
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Pages->Layout(0),
        QStringList({ "MasterData1@0.00", "CostData@20.00", "CostData@40.00", "CostData@60.00",
            "CostData@80.00", "CostData@100.00", "CostData@120.00", "CostFooter@140.00", "MasterData1@160.00",
            "MasterData1@180.00", "CostData@200.00", "CostData@220.00", "CostData@240.00", "CostData@260.00",
            "PageFooter1@282.36" }));
    EXPECT_EQ(Pages->Layout(1),
        QStringList({ "CostData@0.00", "CostData@20.00", "CostFooter@40.00", "MasterData1@60.00",
            "PageFooter1@282.36" }));
    EXPECT_EQ(Printed(QStringLiteral("Car")), QStringLiteral("Лада \"Нива\",Волга & <ГАЗ> | -"));
    EXPECT_EQ(Printed(QStringLiteral("Tail")),
        QStringLiteral("итого по «Лада \"Нива\"» & <конец> | итого по «Волга & <ГАЗ>» & <конец>"));
    QStringList costs;
    for (int line : { 1, 2, 3, 4, 5, 6, 1, 2, 3, 4 })
        costs << QStringLiteral("№ %1 <ремонт> & \"ТО\"").arg(line);
    EXPECT_EQ(Printed(QStringLiteral("Cost")),
        costs.join(u',') + QStringLiteral(" | № 5 <ремонт> & \"ТО\",№ 6 <ремонт> & \"ТО\""));
    EXPECT_EQ(Printed(QStringLiteral("CostCount")), QStringLiteral("6 шт. | 6 шт."));
    EXPECT_EQ(Printed(QStringLiteral("PageCounts")),
        QStringLiteral("машин: 2, расходов: 10 | машин: 0, расходов: 2"));
    // The closing line moved with the band's lower part, at its own place
    // in it; the costs keep the subreport's left.
    for (const auto& b : Pages->Pages[1].Bands) {
        if (b.Name == QLatin1String("MasterData1")) {
            ASSERT_EQ(b.Objects.size(), 1u);
            EXPECT_EQ(b.Objects[0].Name, QStringLiteral("Tail"));
            EXPECT_EQ(double(b.Objects[0].Top), 2.0);
            EXPECT_EQ(double(b.Height), 20.0);
        }
        if (b.Name == QLatin1String("CostData")) {
            EXPECT_EQ(double(b.Left), 20.0);
        }
    }
}

// Side by side, the costs run onto the next page and the notes write over
// the pages the costs made: each page's column footer (below its lowest
// row) and page footer count the rows of both on that page, once.
TEST_F(TemplateRun, SideBySideSubreportsCountPerPage)
{
    Load(QStringLiteral("subreports_page_totals"));
    SetRows({ { QStringLiteral("Лада №1 \"Нива\""), 1 }, { QStringLiteral("Волга & <ГАЗ>"), 2 } });
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Printed(QStringLiteral("Cost")),
        QStringLiteral("%1 | 9,10,11,12,%2 | %3").arg(Numbers(1, 8), Numbers(1, 4), Numbers(5, 12)));
    EXPECT_EQ(Printed(QStringLiteral("Note")), QStringLiteral("1,2,3 | 1,2,3 | -"));
    EXPECT_EQ(Printed(QStringLiteral("PageCounts")),
        QStringLiteral("расходов: 8, заметок: 3 | расходов: 8, заметок: 3 | расходов: 8, заметок: 0"));
    EXPECT_EQ(Printed(QStringLiteral("ColumnCounts")),
        QStringLiteral("на странице: 8 & 3 | на странице: 8 & 3 | на странице: 8 & 0"));
    for (int page = 0; page < 3; ++page) {
        const QStringList layout = Pages->Layout(page);
        SCOPED_TRACE(layout.join(u' ').toStdString());
        EXPECT_EQ(Pages->CountBands(page, QStringLiteral("ColumnFooter1")), 1);
        EXPECT_EQ(Pages->CountBands(page, QStringLiteral("PageFooter1")), 1);
        EXPECT_TRUE(layout.contains(QStringLiteral("PageFooter1@206.77")));
        EXPECT_TRUE(layout.contains(
            page < 2 ? QStringLiteral("ColumnFooter1@180.00") : QStringLiteral("ColumnFooter1@160.00")));
    }
    EXPECT_EQ(Pages->Layout(1).first(), QStringLiteral("CostData@0.00"));
    EXPECT_TRUE(Pages->Layout(1).contains(QStringLiteral("MasterData1@80.00")));
}

// A subreport on the page itself prints below the title, where it stands;
// the page's rows follow it, on the page where it ended, not over it.
TEST_F(TemplateRun, PageRowsFollowASubreportOnThePage)
{
    Load(QStringLiteral("subreport_on_page"));
    SetRows(Prices(3));
    ASSERT_TRUE(Prepare()) << Report.Errors().join(u'\n').toStdString();
    EXPECT_EQ(Printed(QStringLiteral("Title")), QStringLiteral("Отчёт № 1 «Расходы» & <итоги> | -"));
    EXPECT_EQ(Printed(QStringLiteral("Stamp")), QStringLiteral("«Лада» № 7 | -"));
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("итог № %1").arg(i);
    EXPECT_EQ(Printed(QStringLiteral("Line")), lines.mid(0, 9).join(u',') + QStringLiteral(" | ") + lines[9]);
    EXPECT_EQ(Printed(QStringLiteral("Price")), QStringLiteral("- | 1,2,3"));
    EXPECT_EQ(
        Pages->Layout(0).mid(0, 3), QStringList({ "ReportTitle1@0.00", "@30.00", "SummaryData@40.00" }));
    EXPECT_EQ(Pages->Layout(1),
        QStringList({ "SummaryData@0.00", "MasterData1@20.00", "MasterData1@40.00", "MasterData1@60.00" }));
}

// Subreports that cannot print stop the run before its first page, by name.
TEST_F(TemplateRun, SubreportsThatCannotPrintAreRefusedByName)
{
    struct Case {
        const char* Name;
        const char* Template;
        std::function<void(TrpReport&)> Change;
        QStringList Errors;
    } cases[] = {
        { "no page", "subreports", [](TrpReport& r) { Subreport(r, "Costs")->SetPage(nullptr); },
            { "Costs: the subreport names no page" } },
        { "its own page", "subreports",
            [](TrpReport& r) { Subreport(r, "Costs")->SetPage(PageOf(r, "Page1")); },
            { "Costs: the subreport's page Page1 prints it again" } },
        { "one page twice", "subreports",
            [](TrpReport& r) { Subreport(r, "Notes")->SetPage(PageOf(r, "CostsPage")); },
            { "Notes: page CostsPage is printed by Costs already" } },
        { "in the title", "subreport_on_page",
            [](TrpReport& r) {
                Subreport(r, "Summary")->SetParent(r.FindByName(QStringLiteral("ReportTitle1")));
            },
            { "Summary: a subreport cannot print in ReportTitle1, which is printed as pages open and "
              "close" } },
        { "in a band with columns", "subreports",
            [](TrpReport& r) {
                dynamic_cast<TrpDataBand*>(r.FindByName(QStringLiteral("MasterData1")))->SetColumns(2);
            },
            { "Costs: a subreport cannot print in MasterData1, whose rows go in columns",
                "Notes: a subreport cannot print in MasterData1, whose rows go in columns" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(QString::fromLatin1(c.Template));
        SetRows(Prices(2));
        c.Change(Report);
        EXPECT_FALSE(Prepare());
        EXPECT_EQ(Report.Errors(), c.Errors);
        EXPECT_EQ(Pages->Count(), 0);
    }
}

// Vertical bands are not printed yet: the run says so instead of printing
// the report without them.
TEST_F(TemplateRun, VerticalBandsAreRefusedByName)
{
    Load(QStringLiteral("vertical_band"));
    EXPECT_FALSE(Prepare());
    EXPECT_EQ(Report.Errors(), QStringList({ "VerticalData1: vertical bands cannot be printed yet" }));
    EXPECT_EQ(Pages->Count(), 0);
}
