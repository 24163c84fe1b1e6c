// The statistics report prepared by the band engine from its stored
// template: what its pages hold for the small log with known figures
// (names with "№", quotes, "&" and "<" printed as they are, totals beyond
// 2^31), and that many cars run on over further pages with their page
// numbers. The store here only writes down what the engine hands it.
#include "StatisticsReport.h"

#include "recording_preview_pages.h"
#include "stats_log.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct TPrepared {
    std::unique_ptr<TStatisticsReport> Report;
    RecordingPreviewPages* Pages = nullptr;
};

TPrepared Prepare(const TExpenseStatistics& Statistics, const QString& Choice)
{
    QImage chart(300, 200, QImage::Format_ARGB32);
    chart.fill(Qt::blue);
    TPrepared p { std::make_unique<TStatisticsReport>(Statistics, Choice, chart) };
    auto pages = std::make_unique<RecordingPreviewPages>(&p.Report->Report());
    p.Pages = pages.get();
    p.Report->Report().SetPreviewPages(std::move(pages));
    p.Report->Report().EngineOptions()->SetSilentMode(simReThrow);
    EXPECT_TRUE(p.Report->Report().PrepareReport(true));
    return p;
}

// The texts of the memos of a band, one band per entry, in page order.
QStringList Rows(const RecordingPreviewPages& Pages, int Page, const QString& Band)
{
    QStringList rows;
    for (const auto& b : Pages.Pages[size_t(Page)].Bands) {
        if (b.Name != Band)
            continue;
        QStringList texts;
        for (const auto& o : b.Objects)
            texts << o.Text.trimmed();
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(StatisticsReportTest, OnePageHoldsTheChoiceTheChartAndBothTables)
{
    QTemporaryDir dir;
    const auto entries
        = ReadStatEntries(MakeStatsLog(dir), QLocale(QLocale::Russian), QStringLiteral("dd.MM.yyyy"));
    const TPrepared p
        = Prepare(ComputeStatistics(entries, {}), QStringLiteral("Все автомобили, весь журнал, по месяцам"));
    ASSERT_EQ(p.Pages->Pages.size(), 1u);
    EXPECT_EQ(p.Pages->Layout(0).join(' ').count(QStringLiteral("MasterData1@")), 1);
    EXPECT_EQ(p.Pages->MemoText(0, "StatInfochoice").trimmed(), "Все автомобили, весь журнал, по месяцам");
    // The chart went into the picture of the one info row.
    bool picture = false;
    for (const auto& b : p.Pages->Pages[0].Bands)
        for (const auto& o : b.Objects)
            picture = picture || (o.Name == "Picture1" && o.Class == "TrpPictureView");
    EXPECT_TRUE(picture);
    EXPECT_EQ(Rows(*p.Pages, 0, "Header2"),
        QStringList { "Автомобиль|Записей|без даты|Сумма|Пробег, км|На 1000 км|В среднем за месяц" });
    // 24 months from January 2024 to December 2025; the undated 500 is not averaged.
    EXPECT_EQ(Rows(*p.Pages, 0, "MasterData2"),
        (QStringList { StatsNiva + "|4|1|4000002000|2000|2000001000.00|166666729.17",
            StatsVolga + "|3|0|704|3|234666.67|29.33" }));
    EXPECT_EQ(Rows(*p.Pages, 0, "MasterData3"),
        (QStringList {
            "Масло & фильтр|3|2000002200", "Шины <зима>|1|2000000000", "Мойка|1|500", "Свечи|2|4" }));
    EXPECT_EQ(p.Pages->MemoText(0, "Memo30").trimmed(), "1");
}

TEST(StatisticsReportTest, ManyCarsRunOnOverPagesAndTheTopTenStopsAtTen)
{
    TExpenseStatistics s;
    for (int i = 0; i < 60; ++i) {
        s.Cars.push_back({ QStringLiteral("Машина %1").arg(i, 2, 10, QLatin1Char('0')), 1, 0, i, i, 0 });
        s.TopParts.push_back({ QStringLiteral("Работа %1").arg(i), 1, 100 - i });
    }
    s.TopParts.resize(10);
    const TPrepared p = Prepare(s, QStringLiteral("x"));
    ASSERT_GE(p.Pages->Pages.size(), 2u);
    QStringList cars, parts;
    for (int page = 0; page < int(p.Pages->Pages.size()); ++page) {
        cars << Rows(*p.Pages, page, "MasterData2");
        parts << Rows(*p.Pages, page, "MasterData3");
        EXPECT_EQ(p.Pages->MemoText(page, "Memo30").trimmed(), QString::number(page + 1));
    }
    ASSERT_EQ(cars.size(), 60);
    EXPECT_TRUE(cars.front().startsWith("Машина 00|1|0|0|0|-|-"));
    EXPECT_TRUE(cars.back().startsWith("Машина 59|"));
    EXPECT_EQ(parts.size(), 10);
}
