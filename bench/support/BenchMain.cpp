/*
 * Runs benchmarks inside one QApplication, calling the two optional hooks just before and just
 * after the run, each skipped while empty.
 */
#include "bench/support/BenchMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

std::function<void()>& BeforeBenchmarks()
{
    // Built on first call, so a static initialiser elsewhere can assign the hook before main,
    // whatever the initialisation order.
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& AfterBenchmarks()
{
    static std::function<void()> hook;
    return hook;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (BeforeBenchmarks())
        BeforeBenchmarks()();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (AfterBenchmarks())
        AfterBenchmarks()();
    return 0;
}
