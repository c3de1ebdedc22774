// Entry of the benchmark program: a Qt application on the offscreen platform so that
// drawing benchmarks have fonts and window benchmarks have widgets, then Google
// Benchmark's own runner.
#include "app/ProcessObjects.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The process-wide objects, built as the program builds them.
    ProcessObjects processObjects;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
