// The command-line paths over the expense report of the engine benchmarks'
// rows (10,000 and 100,000), each run as a child process and timed whole:
// `prepare LOG --save FILE`, `prepare LOG` (the dump, to a file), `show
// FILE` and `find FILE TEXT` for a text of the page footer, so that every
// page is rebuilt and drawn. The saved file that show and find read is
// made once per size before any clock runs. Counters: pages, the child's
// peak resident memory, the saved file's bytes per page and the size of
// what the command printed.
#include "BenchTool.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

QTemporaryDir& OutDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The saved report over Rows rows, made on first use.
const QString& SavedReport(int Rows)
{
    static std::map<int, QString> files;
    auto it = files.find(Rows);
    if (it == files.end()) {
        const QString file = OutDir().filePath(QStringLiteral("saved%1.rpd").arg(Rows));
        double peak = 0;
        if (RunTool({ QStringLiteral("prepare"), EngineLogFile(Rows), QStringLiteral("--save"), file }, peak)
            != 0)
            return files.emplace(Rows, QString()).first->second;
        it = files.emplace(Rows, file).first;
    }
    return it->second;
}

// Times the tool with Args; the pages counter comes from the saved report's
// dump, which prints one "page" line per page.
void TimeTool(benchmark::State& State, const QStringList& Args, int ExpectedStatus)
{
    const QString printed = OutDir().filePath(QStringLiteral("printed.txt"));
    double peak = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        const int status = RunTool(Args, peak, printed);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != ExpectedStatus) {
            State.SkipWithError("pelmora-tool failed");
            return;
        }
    }
    State.counters["peak_MB"] = peak;
    State.counters["printed_MB"] = double(QFileInfo(printed).size()) / 1048576.0;
}

void BM_PrepareSave(benchmark::State& State)
{
    const int rows = int(State.range(0));
    const QString file = OutDir().filePath(QStringLiteral("prepared.rpd"));
    TimeTool(State, { QStringLiteral("prepare"), EngineLogFile(rows), QStringLiteral("--save"), file }, 0);
    State.counters["file_KB"] = double(QFileInfo(file).size()) / 1024.0;
}

void BM_PrepareDump(benchmark::State& State)
{
    TimeTool(State, { QStringLiteral("prepare"), EngineLogFile(int(State.range(0))) }, 0);
}

void BM_Show(benchmark::State& State)
{
    const QString& file = SavedReport(int(State.range(0)));
    if (file.isEmpty()) {
        State.SkipWithError("the report could not be saved");
        return;
    }
    TimeTool(State, { QStringLiteral("show"), file }, 0);
}

// "Сумма" is the caption of the sum in the page footer: one hit per page.
void BM_FindOnEveryPage(benchmark::State& State)
{
    const QString& file = SavedReport(int(State.range(0)));
    if (file.isEmpty()) {
        State.SkipWithError("the report could not be saved");
        return;
    }
    TimeTool(State, { QStringLiteral("find"), file, QStringLiteral("Сумма") }, 0);
}

void Sizes(benchmark::internal::Benchmark* B)
{
    B->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

BENCHMARK(BM_PrepareSave)->Apply(Sizes);
BENCHMARK(BM_PrepareDump)->Apply(Sizes);
BENCHMARK(BM_Show)->Apply(Sizes);
BENCHMARK(BM_FindOnEveryPage)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
