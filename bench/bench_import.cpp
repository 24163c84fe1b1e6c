// The import of the earlier program's Access log with 100,000 rows (the
// benchmark rows of bench_engine in a Jet 4 file, kept gzip-packed in
// bench/data). The file is unpacked once into a temporary folder; each
// iteration carries every row into a new log, which is removed outside the
// timing. The counters give the rows and the process's peak resident memory.
// PELMORA_FIXTURES_DIR points at another folder holding the packed file.
#include "ExpenseLogImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/resource.h>
#include <zlib.h>

namespace {

QString FixturesDir()
{
    const char* dir = std::getenv("PELMORA_FIXTURES_DIR");
    return dir ? QString::fromLocal8Bit(dir) : QStringLiteral(PELMORA_BENCH_DATA_DIR);
}

// The unpacked Jet file, or empty text when the packed one cannot be read.
QString UnpackedJetLog(const QTemporaryDir& dir)
{
    const QString packed = FixturesDir() + QStringLiteral("/benchmark-100k-jet4.mdb.gz");
    const QString path = dir.filePath(QStringLiteral("benchmark-100k-jet4.mdb"));
    gzFile in = gzopen(QFile::encodeName(packed).constData(), "rb");
    QFile out(path);
    if (!in || !out.open(QIODevice::WriteOnly))
        return QString();
    char buffer[1 << 16];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        out.write(buffer, n);
    const bool ok = n == 0 && gzclose(in) == Z_OK;
    return ok ? path : QString();
}

double PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ImportJetLog100k(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString old = UnpackedJetLog(dir);
    if (old.isEmpty()) {
        state.SkipWithError("benchmark-100k-jet4.mdb.gz not found or damaged; set PELMORA_FIXTURES_DIR");
        return;
    }
    const QString log = dir.filePath(QStringLiteral("new.mdb"));
    int rows = 0;
    for (auto _ : state) {
        rows = ImportJetExpenseLog(old, log).Rows;
        state.PauseTiming();
        QFile::remove(log);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportJetLog100k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
