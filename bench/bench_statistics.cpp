// The statistics window on a log of 100,000 rows (the engine benchmark's
// rows: seven cars, ten years of dates): from the click to the first paint
// of a new window (reading the log, counting, the chart with one set per
// car, both tables, one round of painting), and its parts on their own.
#include "BenchEngineLog.h"
#include "ExpenseStatistics.h"
#include "FakeServices.h"
#include "StatisticsForm.h"

#include <QApplication>
#include <QChartView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& Log()
{
    static QTemporaryDir dir;
    static const QString log = CreateEngineLog(dir.filePath(QStringLiteral("log.mdb")), 100000);
    return log;
}

const QLocale Russian(QLocale::Russian, QLocale::Russia);

void BM_ReadLog(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadStatEntries(Log(), Russian, QStringLiteral("dd.MM.yyyy")));
}
BENCHMARK(BM_ReadLog)->Unit(benchmark::kMillisecond);

void BM_Count(benchmark::State& state)
{
    const auto entries = ReadStatEntries(Log(), Russian, QStringLiteral("dd.MM.yyyy"));
    TStatFilter filter;
    filter.By = state.range(0) ? TStatGrouping::Year : TStatGrouping::Month;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeStatistics(entries, filter));
}
BENCHMARK(BM_Count)->Unit(benchmark::kMillisecond)->ArgName("by_year")->Arg(0)->Arg(1);

void BM_FirstPaint(benchmark::State& state)
{
    QTemporaryDir programDir;
    TTestServices services(programDir.path());
    Log();
    for (auto _ : state) {
        TStatisticsForm form(services.Services);
        form.LoadLog(Log());
        form.show();
        QApplication::processEvents();
        form.repaint();
        form.ChartView1->viewport()->repaint();
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
