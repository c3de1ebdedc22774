// Time of a sky frame at 1920x1080 with the shipped catalogue, every overlay on:
// background, twilight and reference lines with their labels, then the stars, the
// constellation figures and names, the selected star's cross-hair and its panel. Beside
// the frames, the parts of the star layer: the projection of every star and label alone,
// the stars alone, and the stars with the figures and names.
#include "state/State.h"
#include "app/ViewLayout.h"
#include "astro/Orbits.h"
#include "benchmarks/SkyBenchSettings.h"
#include "platform/DeviceContext.h"
#include "sky/SkyReference.h"
#include "sky/StarCatalog.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

enum class SkyView { FullSky, DomeLocked, DomeUnlocked };

int FindStar(const char* name)
{
    for (int i = 0; i < g_starCatalog.GetStarCount(); ++i)
        if (g_starCatalog.GetStar(i)->properName == name)
            return i;
    return -1;
}

void SetUpSkyView(SkyView view)
{
    const int mode = view == SkyView::FullSky ? 1 : 2;
    const PixelRect client{0, 0, 1920, 1080};
    g_renderViewState.displayMode = mode;
    g_renderViewState.clientRect = client;
    g_renderViewState.projectionRect = ComputeViewLayout(mode, client).projection;
    g_renderViewState.currentLocation.latitudeRad = 48.0 * kDeg;
    g_renderViewState.currentLocation.longitudeRad = 0.0;
    g_renderViewState.viewLocked = view == SkyView::DomeLocked;
    g_renderViewState.zenithRightAscension = 95.0 * kDeg;
    g_renderClockState.siderealAngle = 95.0 * kDeg;
    g_renderClockState.currentTime.julianDay = 2460018.5;
    SetEverySkyOverlayOn();
    g_renderDisplayState.selectedStar = FindStar("Sirius");
    // Night: the Sun well below the horizon, so the dome shows every star; the locked
    // dome and the chart still draw their twilight bands.
    g_sunPosition.declination = -20.0 * kDeg;
    g_sunPosition.rightAscension = 275.0 * kDeg;
}

void SkyFrameBench(benchmark::State& state, SkyView view)
{
    SetUpSkyView(view);
    auto sky = std::make_unique<CSkyReference>();
    for (auto _ : state) {
        CDeviceContext dc(1920, 1080);
        sky->DrawSky(dc);
        g_starCatalog.DrawConstellations(dc);
        g_starCatalog.DrawStarInfoPanel(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_SkyFrameFullSky(benchmark::State& state) { SkyFrameBench(state, SkyView::FullSky); }

void BM_SkyFrameDomeLocked(benchmark::State& state) { SkyFrameBench(state, SkyView::DomeLocked); }

void BM_SkyFrameDomeUnlocked(benchmark::State& state) { SkyFrameBench(state, SkyView::DomeUnlocked); }

SkyView ViewOfArg(const benchmark::State& state) { return static_cast<SkyView>(state.range(0)); }

// The star layer with the figures and names (Arg: 0 Full Sky, 1 dome locked, 2 dome
// unlocked).
void BM_StarLayerWithFigures(benchmark::State& state)
{
    SetUpSkyView(ViewOfArg(state));
    CDeviceContext dc(1920, 1080);
    for (auto _ : state) {
        g_starCatalog.DrawConstellations(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

// The stars alone: their projection and their dots, no figures, names or cross-hair.
void BM_StarDotsOnly(benchmark::State& state)
{
    SetUpSkyView(ViewOfArg(state));
    g_renderSkyViewState.constellationLevel = 0;
    g_renderDisplayState.selectedStar = -1;
    CDeviceContext dc(1920, 1080);
    for (auto _ : state) {
        g_starCatalog.DrawConstellations(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

// The view coordinates and screen points of every star and label, nothing drawn. The
// clock runs (a new date each frame) so the places of the date are not simply kept.
void BM_StarProjection(benchmark::State& state)
{
    SetUpSkyView(ViewOfArg(state));
    const double start = g_renderClockState.currentTime.julianDay;
    int frame = 0;
    for (auto _ : state) {
        g_renderClockState.currentTime.julianDay = start + (++frame % 1000) * (1.0 / 86400.0);
        g_starCatalog.ProjectToScreen();
        benchmark::DoNotOptimize(g_starCatalog.GetStar(0)->screenX);
    }
    g_renderClockState.currentTime.julianDay = start;
}

// The twilight bands' outlines and their view coordinates in the chart and the locked
// dome (Arg as above), the Sun in twilight so every band has an outline.
void BM_TwilightBandProjection(benchmark::State& state)
{
    SetUpSkyView(ViewOfArg(state));
    g_sunPosition.declination = -2.3 * kDeg;
    g_sunPosition.rightAscension = 354.0 * kDeg;
    auto sky = std::make_unique<CSkyReference>();
    sky->frame = RenderSkyFrame();
    for (auto _ : state) {
        sky->ComputeTwilightBands();
        sky->TraceTwilightBands();
        sky->ProjectTwilightBands();
        benchmark::DoNotOptimize(sky->bands[39].viewFirst[0]);
    }
}

}  // namespace

BENCHMARK(BM_SkyFrameFullSky)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SkyFrameDomeLocked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SkyFrameDomeUnlocked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarLayerWithFigures)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StarDotsOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarProjection)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TwilightBandProjection)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
