// Loading a full satellite data set from the CSV elements with the catalogue, and from
// three-line element sets, with the memory the manager then holds per satellite.
#include "GeneratedSatellites.h"
#include "satellites/SatelliteManager.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <memory>

namespace {

// Heap in use, the large blocks that malloc maps on their own included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Load(benchmark::State& state, const std::filesystem::path& folder)
{
    if (!GeneratedSatellites::Get().ok) {
        state.SkipWithError("the generator did not run");
        return;
    }
    std::size_t held = 0;
    int satellites = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto manager = std::make_unique<CSatelliteManager>();
        int capacity = 0;
        const bool loaded = manager->LoadSatelliteFiles(capacity, folder);
        held = HeapInUse() - before;
        satellites = manager->GetSatelliteCount();
        if (!loaded)
            state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(manager.get());
    }
    state.counters["satellites"] = satellites;
    state.counters["held_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["bytes_per_satellite"] = satellites ? static_cast<double>(held) / satellites : 0.0;
    state.counters["record_bytes"] = static_cast<double>(sizeof(CSatelliteRecord));
}

void BM_SatelliteLoadCsvWithCatalog(benchmark::State& state) { Load(state, GeneratedSatellites::Get().csv); }
void BM_SatelliteLoadTleWithCatalog(benchmark::State& state) { Load(state, GeneratedSatellites::Get().tle); }

}  // namespace

BENCHMARK(BM_SatelliteLoadCsvWithCatalog)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_SatelliteLoadTleWithCatalog)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
