// The Earth views at 1920 x 1080 with the shipped outlines at the June solstice of 2026:
// a steady frame (the outlines' screen points are reused) and a frame after a turn (the
// outlines are projected anew), for the map and the globe; frames while the view turns
// two degrees a frame; the same at the deepest zoom of each view (the globe at 0.15 km a
// pixel, the map at its smallest radians a pixel); and the load of each of the four
// outline files.

#include "earth/EarthDisplay.h"
#include "platform/DeviceContext.h"
#include "platform/Folders.h"
#include "state/State.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

void Prepare(int mode, bool deepest = false)
{
    EarthBench& b = Bench();
    g_viewState.displayMode = mode;
    g_viewState.clientRect = {0, 0, 1920, 1080};
    b.live.mapScale = -1.0;
    b.live.globeScale = -1.0;
    b.live.mapCentralLongitude = 0.0;
    b.live.earthFixedCentreLatitude = 40.0 * kDeg;
    b.live.earthFixedCentreLongitude = 10.0 * kDeg;
    b.display.ResetView();
    if (deepest) {
        b.live.mapScale = CEarthDisplay::kMinMapScale;
        b.live.globeScale = CEarthDisplay::kMinGlobeScale;
    }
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

// Frames while the view turns, as a drag turns it: the map about its central meridian,
// the globe about the Earth's axis, two degrees a frame.
void TurningFrames(benchmark::State& state, int mode, bool deepest)
{
    Prepare(mode, deepest);
    EarthBench& b = Bench();
    g_renderEarthViewState.panChanged = true;
    {
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
    }
    g_renderEarthViewState.panChanged = false;
    for (auto _ : state) {
        double& longitude = mode == 5 ? b.live.mapCentralLongitude : b.live.earthFixedCentreLongitude;
        longitude = std::remainder(longitude + 2.0 * kDeg, 2.0 * std::numbers::pi);
        b.display.Layout();
        b.render = b.live;
        g_renderEarthViewState.rotationChanged = true;
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
    g_renderEarthViewState.rotationChanged = false;
}

// Steady frames at the deepest zoom.
void DeepZoomFrames(benchmark::State& state, int mode)
{
    Prepare(mode, true);
    EarthBench& b = Bench();
    g_renderEarthViewState.panChanged = true;
    {
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
    }
    g_renderEarthViewState.panChanged = false;
    g_renderEarthViewState.rotationChanged = false;
    for (auto _ : state) {
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_EarthTurningFrame(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    state.SetLabel(mode == 5 ? "map" : "globe");
    TurningFrames(state, mode, false);
}

void BM_EarthDeepZoomFrame(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    state.SetLabel(mode == 5 ? "map" : "globe");
    if (state.range(1) != 0)
        TurningFrames(state, mode, true);
    else
        DeepZoomFrames(state, mode);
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
BENCHMARK(BM_EarthTurningFrame)
    ->ArgName("mode")
    ->Arg(5)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_EarthDeepZoomFrame)
    ->ArgNames({"mode", "turning"})
    ->ArgsProduct({{5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_EarthOutlineLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
