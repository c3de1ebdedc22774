// Loading a full satellite data set (60,000 records, the most a load keeps) from the
// CSV elements with the catalogue, and from three-line element sets, with the memory the
// manager then holds per satellite. The element sets are realistic synthetic ones, made
// by tools/make_satellite_elements.py when the benchmark starts.
#include "satellites/SatelliteManager.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRecords = 60000;

// The generated files, made once per run: the CSV and TLE element files with the
// catalogue in one folder, and the TLE file alone (with the catalogue) in another.
struct GeneratedSets {
    std::filesystem::path csv, tle;
    bool ok = false;

    GeneratedSets()
    {
        const auto base = std::filesystem::temp_directory_path() / "quenlith-satellite-bench";
        csv = base / "csv";
        tle = base / "tle";
        const std::string tool = std::string(QUENLITH_SOURCE_DIR) + "/tools/make_satellite_elements.py";
        const std::string command =
            "/usr/bin/python3 '" + tool + "' '" + csv.string() + "' " + std::to_string(kRecords) + " > /dev/null";
        ok = std::system(command.c_str()) == 0;
        std::filesystem::create_directories(tle);
        std::error_code ec;
        for (const char* f : {CSatelliteManager::kElementsTleFile, CSatelliteManager::kCatalogFile})
            std::filesystem::copy_file(csv / f, tle / f, std::filesystem::copy_options::overwrite_existing, ec);
    }
};

const GeneratedSets& Sets()
{
    static const GeneratedSets sets;
    return sets;
}

// Heap in use, the large blocks that malloc maps on their own included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Load(benchmark::State& state, const std::filesystem::path& folder)
{
    if (!Sets().ok) {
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

void BM_SatelliteLoadCsvWithCatalog(benchmark::State& state) { Load(state, Sets().csv); }
void BM_SatelliteLoadTleWithCatalog(benchmark::State& state) { Load(state, Sets().tle); }

}  // namespace

BENCHMARK(BM_SatelliteLoadCsvWithCatalog)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_SatelliteLoadTleWithCatalog)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
