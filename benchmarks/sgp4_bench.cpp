// SGP4/SDP4 throughput on a mix of near-Earth and deep-space element sets: the
// published verification set and gpredict's element sets (both in tests/satellites/data),
// each propagated to 97 times over the day after its epoch (every 15 minutes), one core.
//
// benchmarks/sgp4/compare runs this beside satellite.js on the same sets and times.
// It passes the element files in QUENLITH_SGP4_SETS (colon-separated) and
// satellite.js's positions in QUENLITH_SGP4_REFERENCE; the benchmark then checks that
// both agree to 1 m and reports the largest difference.

#include "satellites/Sgp4.h"
#include "tests/support/TleElements.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTimesPerSet = 97;
constexpr double kTimeStepMinutes = 15.0;

std::filesystem::path SourceFolder()
{
    const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path().parent_path();
    if (std::filesystem::exists(here / "tests"))
        return here;
    const auto exe = std::filesystem::canonical("/proc/self/exe").parent_path();
    return exe / ".." / here;
}

std::vector<std::string> SetFiles()
{
    std::vector<std::string> files;
    if (const char* list = std::getenv("QUENLITH_SGP4_SETS")) {
        std::stringstream in(list);
        for (std::string file; std::getline(in, file, ':');)
            if (!file.empty())
                files.push_back(file);
        return files;
    }
    files.push_back((SourceFolder() / "tests/satellites/data/SGP4-VER.TLE").string());
    files.push_back((SourceFolder() / "tests/satellites/data/gpredict_satellites.3le").string());
    return files;
}

// Element sets of two- and three-line files in file order: a "1 " line followed by a
// "2 " line; the same rule as benchmarks/sgp4/satellitejs_bench.mjs.
std::vector<TleElements> LoadSets()
{
    std::vector<TleElements> sets;
    for (const std::string& file : SetFiles()) {
        std::ifstream in(file);
        std::string line, line1;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("1 ", 0) == 0) {
                line1 = line;
            } else if (line.rfind("2 ", 0) == 0 && !line1.empty()) {
                sets.push_back(ParseTle(line1, line.substr(0, 69)));
                line1.clear();
            }
        }
    }
    return sets;
}

struct Workload {
    std::vector<Sgp4State> states;
    size_t nearEarth = 0, deepSpace = 0, resonant = 0;
};

const Workload& TheWorkload()
{
    static const Workload workload = [] {
        Workload w;
        for (const TleElements& tle : LoadSets()) {
            Sgp4State state;
            // satellite.js has the WGS-72 constants; the speed does not depend on them.
            InitSgp4State(GravityModel::Wgs72, Sgp4Mode::Improved, tle.elements, state);
            w.states.push_back(state);
            if (!state.epoch.deepSpace)
                ++w.nearEarth;
            else if (state.deepSpace.resonance.irez == 0)
                ++w.deepSpace;
            else
                ++w.resonant;
        }
        return w;
    }();
    return workload;
}

// Largest distance, in metres, between our positions and those of
// QUENLITH_SGP4_REFERENCE ("set time x y z" lines, or "set time error"), and the count
// of propagations that succeeded on one side only.
void CompareWithReference(const Workload& w, benchmark::State& state)
{
    const char* path = std::getenv("QUENLITH_SGP4_REFERENCE");
    if (!path)
        return;
    std::ifstream in(path);
    if (!in) {
        state.SkipWithError("cannot read the reference positions");
        return;
    }
    double maxMetres = 0;
    int compared = 0, mismatched = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        size_t set = 0;
        int timeIndex = 0;
        std::string x;
        if (!(fields >> set >> timeIndex >> x) || set >= w.states.size())
            continue;
        const Sgp4Result ours = w.states[set].Propagate(timeIndex * kTimeStepMinutes);
        const bool theirsOk = x != "error";
        if (theirsOk != (ours.error == kSgp4Ok)) {
            ++mismatched;
            continue;
        }
        if (!theirsOk)
            continue;
        double y = 0, z = 0;
        fields >> y >> z;
        const double d = std::hypot(ours.position.x - std::stod(x), ours.position.y - y,
                                    ours.position.z - z);
        maxMetres = std::max(maxMetres, d * 1000.0);
        ++compared;
    }
    state.counters["compared"] = compared;
    state.counters["max_diff_m"] = maxMetres;
    state.counters["one_side_failed"] = mismatched;
    if (compared == 0 || maxMetres > 1.0 || mismatched > 0)
        state.SkipWithError("positions differ from the reference by more than 1 m");
}

void BM_Sgp4Propagate(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    if (w.states.empty()) {
        state.SkipWithError("no element sets");
        return;
    }
    std::vector<ResonanceCursor> cursors(w.states.size());
    for (auto _ : state) {
        for (size_t i = 0; i < w.states.size(); ++i) {
            cursors[i] = ResonanceCursor{};
            for (int k = 0; k < kTimesPerSet; ++k) {
                Sgp4Result r = w.states[i].Propagate(k * kTimeStepMinutes, &cursors[i]);
                benchmark::DoNotOptimize(r);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * w.states.size() * kTimesPerSet);
    state.counters["sets"] = w.states.size();
    state.counters["near_earth"] = w.nearEarth;
    state.counters["deep_space"] = w.deepSpace;
    state.counters["resonant"] = w.resonant;
    CompareWithReference(w, state);
}
BENCHMARK(BM_Sgp4Propagate)->Unit(benchmark::kMillisecond);

// Initialisation alone, which the position update repeats for every shown satellite.
void BM_Sgp4Init(benchmark::State& state)
{
    std::vector<Sgp4Elements> elements;
    for (const TleElements& tle : LoadSets())
        elements.push_back(tle.elements);
    if (elements.empty()) {
        state.SkipWithError("no element sets");
        return;
    }
    Sgp4State s;
    for (auto _ : state) {
        for (const Sgp4Elements& e : elements) {
            InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, e, s);
            benchmark::DoNotOptimize(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * elements.size());
}
BENCHMARK(BM_Sgp4Init)->Unit(benchmark::kMicrosecond);

}  // namespace
