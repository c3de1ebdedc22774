// The Earth views at 1920 x 1080 with the shipped outlines at the June solstice of 2026:
// a steady frame (the outlines' screen points are reused) and a frame after a turn (the
// outlines are projected anew), for the map and the globe; and the load of each of the
// four outline files.

#include "earth/EarthDisplay.h"
#include "platform/DeviceContext.h"
#include "platform/Folders.h"
#include "state/State.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

struct EarthBench {
    PlanetViewParams live;
    PlanetViewParams render;
    CEarthDisplay display;
};

EarthBench& Bench()
{
    static std::unique_ptr<EarthBench> bench = [] {
        auto b = std::make_unique<EarthBench>();
        b->display.Setup(&b->live, &b->render);
        b->display.LoadOutlineSet(Folders::DataFolder() / "Earth");
        return b;
    }();
    return *bench;
}

void Prepare(int mode)
{
    EarthBench& b = Bench();
    g_viewState.displayMode = mode;
    g_viewState.clientRect = {0, 0, 1920, 1080};
    b.live.mapScale = -1.0;
    b.live.globeScale = -1.0;
    b.live.earthFixedCentreLatitude = 40.0 * kDeg;
    b.live.earthFixedCentreLongitude = 10.0 * kDeg;
    b.display.ResetView();
    // The sub-solar point of 21 June 2026, 08:24 UT.
    b.display.SetSubPoints(90.0 * kDeg, 23.436 * kDeg, 0.0, 0.0, 36.0 * kDeg);
    b.display.Layout();
    g_renderViewState = g_viewState;
    b.render = b.live;
}

void Frame(benchmark::State& state, int mode, bool turned)
{
    Prepare(mode);
    EarthBench& b = Bench();
    g_renderEarthViewState.panChanged = true;
    {
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);  // the first frame projects the outlines
    }
    for (auto _ : state) {
        g_renderEarthViewState.panChanged = false;
        g_renderEarthViewState.rotationChanged = turned;
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_EarthMapSteadyFrame(benchmark::State& state) { Frame(state, 5, false); }
void BM_EarthMapTurnedFrame(benchmark::State& state) { Frame(state, 5, true); }
void BM_EarthGlobeSteadyFrame(benchmark::State& state) { Frame(state, 6, false); }
void BM_EarthGlobeTurnedFrame(benchmark::State& state) { Frame(state, 6, true); }

void BM_EarthOutlineLoad(benchmark::State& state)
{
    static const char* const kFiles[] = {"Earth.shp", "Earth_HD.shp", "EarthLakes.shp", "EarthLakes_HD.shp"};
    const auto path = Folders::DataFolder() / kFiles[state.range(0)];
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state) {
        CShapePolygonSet set;
        CShapeFileReader reader;
        if (!reader.LoadShapeFile(path, set, kShapeLand, kShapeWater))
            state.SkipWithError(reader.LastError().c_str());
        benchmark::DoNotOptimize(set.points.data());
    }
}

}  // namespace

BENCHMARK(BM_EarthMapSteadyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthMapTurnedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthGlobeSteadyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthGlobeTurnedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthOutlineLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
