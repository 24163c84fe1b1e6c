// The expense report over 10,000 and 100,000 rows written as PDF from the
// command line: `pelmora-tool prepare LOG --pdf FILE`, run as a child
// process and timed whole (opening the log, preparing, drawing, writing).
// Counters: pages, the file's size, bytes per page (the same at both sizes
// when the size grows linearly), and the child's peak resident memory.
#include "BenchTool.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Pages of a PDF as Qt writes it: one "/Type /Page" object per page.
int PdfPages(const QByteArray& Pdf)
{
    int pages = 0;
    for (qsizetype at = Pdf.indexOf("/Type /Page"); at >= 0; at = Pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 < Pdf.size() && Pdf[at + 11] != 's')
            ++pages;
    return pages;
}

void BM_ExpenseReportToPdf(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString log = EngineLogFile(rows);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    double peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = RunTool({ QStringLiteral("prepare"), log, QStringLiteral("--pdf"), pdf }, peak);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 0) {
            state.SkipWithError("pelmora-tool prepare --pdf failed");
            return;
        }
    }
    QFile file(pdf);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const int pages = PdfPages(bytes);
    state.counters["pages"] = pages;
    state.counters["MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["bytes/page"] = pages > 0 ? double(bytes.size()) / pages : 0;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ExpenseReportToPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
