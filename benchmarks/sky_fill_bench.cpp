// The sky layer alone (background, twilight bands, the three reference overlays with
// their labels) at 1920x1080, drawn with the reuse of earlier frames (arg 1) and step by
// step (arg 0): with the clock held, as the benchmarks of whole frames hold it, and with
// the clock running at 1x, each frame 1/60 s after the one before.
#include "app/ViewLayout.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/DeviceContext.h"
#include "sky/SkyReference.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class View { FullSky, DomeLocked, DomeUnlocked };

// Evening twilight at latitude 48 (the Sun 8 degrees down, 15 March 2023), every overlay
// with its labels.
SkyFrame FrameAt(View view, double julianDay)
{
    SkyFrame f;
    f.view.displayMode = view == View::FullSky ? 1 : 2;
    f.view.observer.latitude = 48.0 * kDeg;
    f.view.observer.longitude = 0.0;
    f.view.observer.siderealAngle = GreenwichMeanSiderealTime(julianDay);
    f.view.observer.toDate = FrameOfDate(julianDay);
    // Locked, the view holds its centre and the observer turns under it; unlocked, the
    // centre follows the sidereal angle.
    f.view.zenithRightAscension = view == View::DomeLocked ? 95.0 * kDeg : WrapAngle(f.view.observer.siderealAngle);
    if (view == View::DomeLocked)
        f.view.observer.longitude = WrapAngle(f.view.zenithRightAscension - f.view.observer.siderealAngle);
    f.clientRect = {0, 0, kWidth, kHeight};
    f.view.projectionRect = ComputeViewLayout(f.view.displayMode, f.clientRect).projection;
    f.viewLocked = view == View::DomeLocked;
    f.atmosphericLighting = true;
    f.equatorialLevel = f.galacticLevel = f.compassLevel = 2;
    const double days = julianDay - 2460018.5;
    f.sunDeclination = (-2.3 + 0.4 * days) * kDeg;
    f.sunRightAscension = (354.0 + 0.9856 * days) * kDeg;
    return f;
}

void SkyLayer(benchmark::State& state, View view, bool running)
{
    auto sky = std::make_unique<CSkyReference>();
    sky->SetFrameReuse(state.range(0) != 0);
    // The evening of the whole-frame benchmarks: sidereal angle about 95 degrees.
    double julianDay = 2460018.5 + 0.3;
    for (auto _ : state) {
        CDeviceContext dc(kWidth, kHeight);
        sky->DrawSky(dc, FrameAt(view, julianDay));
        benchmark::DoNotOptimize(dc.Image().constBits());
        if (running)
            julianDay += 1.0 / 86400.0 / 60.0;
    }
}

void BM_SkyFillFullSky(benchmark::State& state) { SkyLayer(state, View::FullSky, false); }
void BM_SkyFillDomeLocked(benchmark::State& state) { SkyLayer(state, View::DomeLocked, false); }
void BM_SkyFillDomeUnlocked(benchmark::State& state) { SkyLayer(state, View::DomeUnlocked, false); }
void BM_SkyFillFullSkyRunning(benchmark::State& state) { SkyLayer(state, View::FullSky, true); }
void BM_SkyFillDomeLockedRunning(benchmark::State& state) { SkyLayer(state, View::DomeLocked, true); }
void BM_SkyFillDomeUnlockedRunning(benchmark::State& state) { SkyLayer(state, View::DomeUnlocked, true); }

// An empty picture of the frame's size, the floor under every layer above.
void BM_SkyFillEmptyPicture(benchmark::State& state)
{
    for (auto _ : state) {
        CDeviceContext dc(kWidth, kHeight);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

// The 40 twilight bands of the Full Sky evening, one polygon after another (arg 0) or in
// one pass (arg 1).
void BM_TwilightBandFill(benchmark::State& state)
{
    auto sky = std::make_unique<CSkyReference>();
    sky->frame = FrameAt(View::FullSky, 2460018.5 + 0.3);
    sky->ComputeTwilightBands();
    sky->TraceTwilightBands();
    sky->ProjectTwilightBands();
    sky->BuildChartBandPolygons();
    std::vector<std::vector<PixelPoint>> polygons;
    std::vector<DcPolygonFill> fills;
    for (int i = 0; i < CSkyReference::kBandCount; ++i) {
        const TwilightBand& band = sky->bands[i];
        if (band.hourAngle == TwilightBand::kNeverThatHigh || band.polygonCount < 3)
            continue;
        std::vector<PixelPoint>& points = polygons.emplace_back();
        for (int k = 0; k < band.polygonCount; ++k)
            points.push_back({static_cast<int>(band.polygon[k].x + 0.5), static_cast<int>(band.polygon[k].y + 0.5)});
    }
    for (size_t i = 0; i < polygons.size(); ++i)
        fills.push_back({polygons[i].data(), static_cast<int>(polygons[i].size()), sky->brushes[i]});
    CDeviceContext dc(kWidth, kHeight);
    const DcRegion clip = DcRegion::Rect(sky->frame.view.projectionRect);
    dc.SelectClipRgn(&clip);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            dc.FillPolygons(fills.data(), static_cast<int>(fills.size()), FillMode::Alternate);
        } else {
            for (const DcPolygonFill& fill : fills)
                dc.FillPolygon(fill.points, fill.count, FillMode::Alternate, fill.brush);
        }
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

}  // namespace

#define SKY_LAYER_BENCH(name) \
    BENCHMARK(name)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
SKY_LAYER_BENCH(BM_SkyFillFullSky);
SKY_LAYER_BENCH(BM_SkyFillDomeLocked);
SKY_LAYER_BENCH(BM_SkyFillDomeUnlocked);
SKY_LAYER_BENCH(BM_SkyFillFullSkyRunning);
SKY_LAYER_BENCH(BM_SkyFillDomeLockedRunning);
SKY_LAYER_BENCH(BM_SkyFillDomeUnlockedRunning);
SKY_LAYER_BENCH(BM_TwilightBandFill);
BENCHMARK(BM_SkyFillEmptyPicture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
