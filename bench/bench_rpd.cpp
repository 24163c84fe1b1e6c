// Prepared-report files and text search on the 100,000-row expense report
// (2,440 pages, the log of BenchExpenseLog.h): saving the store to a file,
// loading that file into another report's store, and finding a text that
// occurs only on the last page, searching from the first. The report is
// prepared once, before any clock runs.
#include "BenchExpenseLog.h"
#include "DbTable.h"
#include "ExpenseDatabase.h"
#include "ExpenseReport.h"
#include "rpClass.h"
#include "rpDBSet.h"
#include "rpPreviewPages.h"
#include "rpTextSearch.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TPrepared {
    QTemporaryDir Dir;
    TDbTable Table;
    TrpDBDataset DataSet;
    TrpReport Report;
    QString File;

    TPrepared()
    {
        Table.SetDatabaseFile(
            CreateBenchExpenseLog(Dir.filePath(QStringLiteral("log.mdb")), TBenchLogShape {}));
        Table.SetTableName(ExpenseTableName);
        Table.Open();
        DataSet.SetDataSet(&Table);
        BuildExpenseReport(Report, DataSet);
        Report.EngineOptions()->SetEnableThreadSafe(true);
        Report.EngineOptions()->SetSilentMode(simReThrow);
        Report.PrepareReport(true);
        File = Dir.filePath(QStringLiteral("costs.rpd"));
        Report.PreviewPages()->SaveToFile(File);
    }
};

TPrepared& Prepared()
{
    static TPrepared* prepared = new TPrepared();
    return *prepared;
}

void BM_SaveRpd(benchmark::State& State)
{
    TPrepared& p = Prepared();
    const QString file = p.Dir.filePath(QStringLiteral("saved.rpd"));
    for (auto _ : State)
        p.Report.PreviewPages()->SaveToFile(file);
    State.counters["pages"] = p.Report.PreviewPages()->Count();
    State.counters["file_MB"] = double(QFileInfo(file).size()) / 1048576.0;
}
BENCHMARK(BM_SaveRpd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadRpd(benchmark::State& State)
{
    TPrepared& p = Prepared();
    TrpReport other;
    for (auto _ : State)
        other.PreviewPages()->LoadFromFile(p.File, true);
    State.counters["pages"] = other.PreviewPages()->Count();
}
BENCHMARK(BM_LoadRpd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rebuilding one page of a loaded file, as show, search and the preview do
// for every page they reach: the live objects of the page made from the
// page's compact form, then freed.
void BM_RebuildLoadedPage(benchmark::State& State)
{
    TPrepared& p = Prepared();
    static TrpReport* loaded = [&p] {
        auto* report = new TrpReport();
        report->PreviewPages()->LoadFromFile(p.File, true);
        return report;
    }();
    auto* store = static_cast<TrpPreviewPages*>(loaded->PreviewPages());
    const int index = int(State.range(0)) - 1;
    for (auto _ : State) {
        benchmark::DoNotOptimize(store->GetPage(index));
        store->EmptyPageCache();
    }
    State.counters["objects"] = double(store->GetPage(index)->AllObjects().size());
    store->EmptyPageCache();
}
BENCHMARK(BM_RebuildLoadedPage)->Arg(1)->Arg(2440)->Unit(benchmark::kMicrosecond);

// "part 99999" is the partname of the last row only.
void BM_FindOnLastPage(benchmark::State& State)
{
    TPrepared& p = Prepared();
    TrpCustomPreviewPages& pages = *p.Report.PreviewPages();
    int page = -1;
    for (auto _ : State) {
        TrpTextSearch search;
        search.Start(QStringLiteral("part 99999"), false, 0);
        page = search.Next(pages) ? search.LastFoundPage() : -1;
    }
    State.counters["found_on_page"] = page + 1;
    State.counters["pages"] = pages.Count();
}
BENCHMARK(BM_FindOnLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same search with every page drawn (no page skipped), for comparison.
void BM_FindOnLastPageDrawingEveryPage(benchmark::State& State)
{
    TPrepared& p = Prepared();
    TrpCustomPreviewPages& pages = *p.Report.PreviewPages();
    TrpRecordingCanvas canvas;
    int hits = 0;
    for (auto _ : State) {
        hits = 0;
        for (int i = 0; i < pages.Count(); ++i) {
            TrpTextSearch::RecordPage(pages, i, canvas);
            for (const TrpTextOutput& o : canvas.Outputs())
                hits += TrpTextSearch::Matches(o.Text, QStringLiteral("part 99999"), false) ? 1 : 0;
        }
    }
    State.counters["hits"] = hits;
}
BENCHMARK(BM_FindOnLastPageDrawingEveryPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
