// Start-up cost of the star catalogue: reading the shipped AllStars.txt into a new
// catalogue, and the memory the catalogue holds afterwards (its fixed tables plus the
// texts of the records).
#include "platform/Folders.h"
#include "sky/StarCatalog.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

void BM_StarCatalogFromShippedFile(benchmark::State& state)
{
    const auto path = Folders::DataFolder() / "AllStars.txt";
    std::size_t held = 0;
    int stars = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto catalog = std::make_unique<CStarCatalog>(path);
        held = mallinfo2().uordblks - before;
        stars = catalog->GetStarCount();
        benchmark::DoNotOptimize(catalog.get());
    }
    state.counters["stars"] = stars;
    state.counters["held_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["fixed_MiB"] = static_cast<double>(sizeof(CStarCatalog)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StarCatalogFromShippedFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A broken file of one long line without line feeds (the argument in MiB): the reader
// must take it in time proportional to its size.
void BM_StarCatalogLongLineWithoutFeeds(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / "quenlith_bench_long_line.txt";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block(1024 * 1024, 'x');
        for (int i = 0; i < state.range(0); ++i)
            out << block;
    }
    for (auto _ : state) {
        auto catalog = std::make_unique<CStarCatalog>(path);
        benchmark::DoNotOptimize(catalog.get());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}
BENCHMARK(BM_StarCatalogLongLineWithoutFeeds)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
