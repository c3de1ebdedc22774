// The Earth views at 1920 x 1080 with the shipped outlines and no satellites, frames that
// navigation makes: a zoom frame at the scales down to the deepest zoom (the outlines
// projected anew, the terminator running through the middle of the window), and a turning
// frame (the view turned by a degree every frame), on the map and on the globe.

#include "earth/EarthDisplay.h"
#include "platform/DeviceContext.h"
#include "platform/Folders.h"
#include "state/State.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

struct ZoomBench {
    PlanetViewParams live;
    PlanetViewParams render;
    CEarthDisplay display;
};

ZoomBench& Bench()
{
    static std::unique_ptr<ZoomBench> bench = [] {
        auto b = std::make_unique<ZoomBench>();
        b->display.Setup(&b->live, &b->render);
        b->display.LoadOutlineSet(Folders::DataFolder() / "Earth");
        return b;
    }();
    return *bench;
}

// The view centred on 40 N 10 E (the coasts of Italy); with dusk the Sun stands where the
// terminator runs through that centre, otherwise at 08:24 UT on the June solstice.
void Prepare(int mode, double scale, bool dusk, int referenceLevel)
{
    ZoomBench& b = Bench();
    g_viewState.displayMode = mode;
    g_viewState.clientRect = {0, 0, 1920, 1080};
    g_earthViewState.globeLocked = false;
    b.live.mapScale = -1.0;
    b.live.globeScale = -1.0;
    b.live.mapOffsetX = b.live.mapOffsetY = 0.0;
    b.live.globeOffsetX = b.live.globeOffsetY = 0.0;
    b.live.earthFixedCentreLatitude = 40.0 * kDeg;
    b.live.earthFixedCentreLongitude = 10.0 * kDeg;
    b.live.mapCentralLongitude = 10.0 * kDeg;
    b.live.referenceLevel = referenceLevel;
    b.display.ResetView();
    if (scale > 0.0) {
        if (mode == 5) {
            b.live.mapScale = scale;
            b.live.mapOffsetY = 40.0 * kDeg;  // 40 N in the middle of the window
        } else {
            b.live.globeScale = scale;
        }
    }
    const double sunRightAscension = dusk ? 157.3 * kDeg : 90.0 * kDeg;
    b.display.SetSubPoints(sunRightAscension, 23.436 * kDeg, 0.0, 0.0, 36.0 * kDeg);
    b.display.Layout();
    g_renderViewState = g_viewState;
    b.render = b.live;
}

// A frame of a zoom: the scale changes by one wheel notch every frame, to and fro about
// the given scale, so every frame lays out, projects and clips anew.
void ZoomFrame(benchmark::State& state, int mode, double scale)
{
    Prepare(mode, scale, true, 0);
    ZoomBench& b = Bench();
    g_renderEarthViewState.panChanged = true;
    g_renderEarthViewState.rotationChanged = false;
    int frame = 0;
    for (auto _ : state) {
        const double s = frame++ % 2 ? scale * 1.02 : scale;
        if (mode == 5)
            b.live.mapScale = s;
        else
            b.live.globeScale = s;
        b.display.Layout();
        b.render = b.live;
        g_renderEarthViewState.panChanged = true;
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
    state.SetLabel(std::to_string(scale) + (mode == 5 ? " rad/px" : " km/px"));
}

// A frame of a turn: the view turns by a degree every frame, at the fit scale.
void TurnFrame(benchmark::State& state, int mode, int referenceLevel)
{
    Prepare(mode, -1.0, false, referenceLevel);
    ZoomBench& b = Bench();
    double turn = 0.0;
    for (auto _ : state) {
        turn += 1.0 * kDeg;
        if (turn > 360.0 * kDeg)
            turn -= 360.0 * kDeg;
        if (mode == 5)
            b.live.mapCentralLongitude = std::remainder(10.0 * kDeg + turn, 2.0 * std::numbers::pi);
        else
            b.live.earthFixedCentreLongitude = std::remainder(10.0 * kDeg + turn, 2.0 * std::numbers::pi);
        b.display.Layout();
        b.render = b.live;
        g_renderEarthViewState.panChanged = false;
        g_renderEarthViewState.rotationChanged = true;
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_EarthGlobeZoomFrame(benchmark::State& state) { ZoomFrame(state, 6, state.range(0) / 100.0); }
void BM_EarthMapZoomFrame(benchmark::State& state) { ZoomFrame(state, 5, state.range(0) * 1e-6); }
void BM_EarthGlobeTurnFrame(benchmark::State& state) { TurnFrame(state, 6, static_cast<int>(state.range(0))); }
void BM_EarthMapTurnFrame(benchmark::State& state) { TurnFrame(state, 5, static_cast<int>(state.range(0))); }

}  // namespace

// Globe scales in hundredths of a km per pixel: the deepest zoom, 0.5 and 1 km per pixel,
// and 10. Map scales in micro-radians per pixel: the deepest zoom, 50 and 500.
BENCHMARK(BM_EarthGlobeZoomFrame)->Arg(15)->Arg(50)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthMapZoomFrame)->Arg(20)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
// Turning with the reference lines off and with lines and labels.
BENCHMARK(BM_EarthGlobeTurnFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarthMapTurnFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
