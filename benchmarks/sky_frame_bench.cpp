// Time of a sky frame at 1920x1080 with the shipped catalogue: background, twilight and
// reference lines with their labels, then the stars, the constellation figures and
// names, the selected star's cross-hair and its panel.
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

int FindStar(const char* name)
{
    for (int i = 0; i < g_starCatalog.GetStarCount(); ++i)
        if (g_starCatalog.GetStar(i)->properName == name)
            return i;
    return -1;
}

void SetUpSkyView(int mode)
{
    const PixelRect client{0, 0, 1920, 1080};
    g_renderViewState.displayMode = mode;
    g_renderViewState.clientRect = client;
    g_renderViewState.projectionRect = ComputeViewLayout(mode, client).projection;
    g_renderViewState.currentLocation.latitudeRad = 48.0 * kDeg;
    g_renderViewState.currentLocation.longitudeRad = 0.0;
    g_renderViewState.viewLocked = false;
    g_renderViewState.zenithRightAscension = 95.0 * kDeg;
    g_renderClockState.siderealAngle = 95.0 * kDeg;
    SetEverySkyOverlayOn();
    g_renderDisplayState.selectedStar = FindStar("Sirius");
    // Night: the Sun well below the horizon, so the dome shows every star.
    g_sunPosition.declination = -20.0 * kDeg;
    g_sunPosition.rightAscension = 275.0 * kDeg;
}

void SkyFrameBench(benchmark::State& state, int mode)
{
    SetUpSkyView(mode);
    auto sky = std::make_unique<CSkyReference>();
    for (auto _ : state) {
        CDeviceContext dc(1920, 1080);
        sky->DrawSky(dc);
        g_starCatalog.DrawConstellations(dc);
        g_starCatalog.DrawStarInfoPanel(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_SkyFrameFullSky(benchmark::State& state)
{
    SkyFrameBench(state, 1);
}

void BM_SkyFrameDomeLit(benchmark::State& state)
{
    SkyFrameBench(state, 2);
}

// The star layer alone: projection of every star and label, figures, dots, names.
void BM_StarLayerFullSky(benchmark::State& state)
{
    SetUpSkyView(1);
    CDeviceContext dc(1920, 1080);
    for (auto _ : state) {
        g_starCatalog.DrawConstellations(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

}  // namespace

BENCHMARK(BM_SkyFrameFullSky)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SkyFrameDomeLit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarLayerFullSky)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
