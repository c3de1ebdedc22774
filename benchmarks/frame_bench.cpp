// Cost of one frame of each display mode at 1920x1080: the off-screen picture, the
// layers that are plugged in so far and the text overlay with its panel, handed over
// as the render thread hands it to the window.
#include "app/KestrineDoc.h"
#include "state/State.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_FrameWithOverlay(benchmark::State& state)
{
    static std::unique_ptr<CKestrineDoc> doc = std::make_unique<CKestrineDoc>();
    const int mode = static_cast<int>(state.range(0));
    g_renderViewState.displayMode = mode;
    g_renderViewState.clientRect = PixelRect{0, 0, 1920, 1080};
    g_renderViewState.projectionRect = PixelRect{60, 0, 1860, 1080};
    g_renderViewState.currentLocation.name = "Greenwich";
    g_renderViewState.currentLocation.latitudeRad = 0.8986;
    g_renderClockState.currentTime.julianDay = 2460000.5;
    g_renderClockState.currentTime.zoneShortName = "GMT";
    g_renderClockState.speedFactor = 1.0;
    g_renderDisplayState.viewDataOn = true;
    g_shared.milkyWayAvailable = false;

    long long pixels = 0;
    const FramePresenter window = [&pixels](QImage frame) { pixels += frame.width() * frame.height(); };
    for (auto _ : state)
        doc->DrawFrame(window);
    benchmark::DoNotOptimize(pixels);
}
BENCHMARK(BM_FrameWithOverlay)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace
