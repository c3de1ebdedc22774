// The bodies model with the shipped AllPlanets.txt: one sky frame's positions (the Earth
// and the Sun, nine bodies, the Moon, its phase, the Earth's shadow and the eclipse
// state), and the sky-body layer drawn at 1920x1080 with every locator and name.

#include "app/ViewLayout.h"
#include "astro/TimeScales.h"
#include "platform/DeviceContext.h"
#include "solar/BodiesModel.h"
#include "state/State.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr double kStart = 2461396.375;  // 2026-12-21 21:00 UT: the Moon and several planets up

void SetUpView(int mode, double julianDay)
{
    const PixelRect client{0, 0, 1920, 1080};
    g_renderViewState.displayMode = mode;
    g_renderViewState.clientRect = client;
    g_renderViewState.projectionRect = ComputeViewLayout(mode, client).projection;
    g_renderViewState.currentLocation.latitudeRad = 51.4769 * kDeg;
    g_renderViewState.currentLocation.longitudeRad = 0.0;
    g_renderViewState.viewLocked = false;
    g_renderClockState.currentTime.julianDay = julianDay;
    g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(julianDay);
    g_renderViewState.zenithRightAscension = g_renderClockState.siderealAngle;
    g_renderSkyViewState.atmosphericLighting = true;
}

// Building the model reads the shipped AllPlanets.txt (about 3 MB, 12,000 rows).
void BM_ReadShippedPlanets(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = std::make_unique<CBodiesModel>(CBodiesModel::DefaultPlanetsPath(), std::filesystem::path());
        benchmark::DoNotOptimize(model->planetCount);
    }
}

void BM_BodiesModelSkyPositions(benchmark::State& state)
{
    auto model = std::make_unique<CBodiesModel>(CBodiesModel::DefaultPlanetsPath(), std::filesystem::path());
    double jd = kStart;
    for (auto _ : state) {
        SetUpView(2, jd);
        model->UpdateSkyPositions();
        benchmark::DoNotOptimize(g_bodies.moonScreenX);
        jd += 1e-5;
    }
}

void SkyBodyLayer(benchmark::State& state, int mode)
{
    auto model = std::make_unique<CBodiesModel>(CBodiesModel::DefaultPlanetsPath(), std::filesystem::path());
    model->ShowAllPlanetNames(true);
    model->moonNameShown = true;
    SetUpView(mode, kStart);
    model->UpdateSkyPositions();
    CDeviceContext dc(1920, 1080);
    for (auto _ : state) {
        model->DrawSkyBodies(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_SkyBodyLayerFullSky(benchmark::State& state) { SkyBodyLayer(state, 1); }
void BM_SkyBodyLayerDome(benchmark::State& state) { SkyBodyLayer(state, 2); }

}  // namespace

BENCHMARK(BM_ReadShippedPlanets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodiesModelSkyPositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyBodyLayerFullSky)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkyBodyLayerDome)->Unit(benchmark::kMillisecond);
