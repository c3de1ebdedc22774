// Time of the sky layer of one frame at 1920x1080: background, twilight bands (or the single
// sky colour of the unlocked dome), and every reference overlay with its labels.
#include "app/ViewLayout.h"
#include "sky/SkyReference.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

SkyFrame BenchFrame(int mode, bool locked)
{
    SkyFrame f;
    f.view.displayMode = mode;
    f.view.observer.latitude = 48.0 * kDeg;
    f.view.observer.siderealAngle = 95.0 * kDeg;
    f.view.zenithRightAscension = 95.0 * kDeg;
    f.clientRect = {0, 0, 1920, 1080};
    f.view.projectionRect = ComputeViewLayout(mode, f.clientRect).projection;
    f.viewLocked = locked;
    f.atmosphericLighting = true;
    f.equatorialLevel = 2;
    f.galacticLevel = 2;
    f.compassLevel = 2;
    // Evening twilight: the Sun a little below the western horizon.
    f.sunDeclination = 5.0 * kDeg;
    f.sunRightAscension = 0.0;
    return f;
}

void SkyLayer(benchmark::State& state, int mode, bool locked)
{
    auto sky = std::make_unique<CSkyReference>();
    const SkyFrame frame = BenchFrame(mode, locked);
    CDeviceContext dc(1920, 1080);
    for (auto _ : state) {
        sky->DrawSky(dc, frame);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

void BM_SkyLayerFullSky(benchmark::State& state)
{
    SkyLayer(state, 1, false);
}

void BM_SkyLayerDomeLocked(benchmark::State& state)
{
    SkyLayer(state, 2, true);
}

void BM_SkyLayerDomeUnlocked(benchmark::State& state)
{
    SkyLayer(state, 2, false);
}

}  // namespace

BENCHMARK(BM_SkyLayerFullSky)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SkyLayerDomeLocked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SkyLayerDomeUnlocked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
