// The main() of every benchmark program: a GUI application on the offscreen
// platform (fonts, pictures, the wait cursor and PDF output need one), then
// Google Benchmark with the command line.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
