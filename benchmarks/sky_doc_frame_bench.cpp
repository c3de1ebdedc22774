// Whole sky frames as the render thread draws them: CKestrineDoc::DrawFrame at
// 1920x1080 with the shipped catalogue, every reference overlay with its labels,
// constellation level 2, atmospheric lighting on and the text overlay; beside them the
// stars alone, the twilight layer alone and single wide-pen segments.
#include "app/KestrineDoc.h"
#include "app/ViewLayout.h"
#include "astro/Orbits.h"
#include "benchmarks/SkyBenchSettings.h"
#include "platform/DeviceContext.h"
#include "sky/SkyReference.h"
#include "sky/StarCatalog.h"
#include "state/State.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class Sky { FullSkyEvening, DomeLockedEvening, DomeUnlockedNight };

// The Sun 8 degrees below the western horizon at latitude 48 (evening twilight), or
// far below it (night): the local sidereal angle stays at 95 degrees and the date puts
// the Sun at right ascension 354 degrees (15 March 2023), or at 270 (21 December 2022).
// The Sun's place is set here for the star layer alone; the frames take it from the
// bodies model, for the same date.
void SetUpSky(Sky sky)
{
    const int mode = sky == Sky::FullSkyEvening ? 1 : 2;
    const PixelRect client{0, 0, kWidth, kHeight};
    g_renderViewState.displayMode = mode;
    g_renderViewState.clientRect = client;
    g_renderViewState.projectionRect = ComputeViewLayout(mode, client).projection;
    g_renderViewState.currentLocation.name = "Greenwich";
    g_renderViewState.currentLocation.latitudeRad = 48.0 * kDeg;
    g_renderViewState.currentLocation.longitudeRad = 0.0;
    g_renderViewState.viewLocked = sky == Sky::DomeLockedEvening;
    g_renderViewState.zenithRightAscension = 95.0 * kDeg;
    g_renderClockState.siderealAngle = 95.0 * kDeg;
    g_renderClockState.currentTime.julianDay = sky == Sky::DomeUnlockedNight ? 2459934.5 : 2460018.5;
    g_renderClockState.currentTime.zoneShortName = "GMT";
    g_renderClockState.speedFactor = 1.0;
    SetEverySkyOverlayOn();
    g_renderDisplayState.viewDataOn = true;
    g_renderDisplayState.selectedStar = -1;
    g_sunPosition.declination = sky == Sky::DomeUnlockedNight ? -23.4 * kDeg : -2.3 * kDeg;
    g_sunPosition.rightAscension = sky == Sky::DomeUnlockedNight ? 270.0 * kDeg : 354.0 * kDeg;
}

CKestrineDoc& Document()
{
    static std::unique_ptr<CKestrineDoc> doc = std::make_unique<CKestrineDoc>();
    return *doc;
}

void DocFrame(benchmark::State& state, Sky sky)
{
    CKestrineDoc& doc = Document();
    SetUpSky(sky);
    long long pixels = 0;
    const FramePresenter window = [&pixels](QImage frame) { pixels += frame.width() * frame.height(); };
    for (auto _ : state)
        doc.DrawFrame(window);
    benchmark::DoNotOptimize(pixels);
}

void BM_DocFrameFullSkyEvening(benchmark::State& state) { DocFrame(state, Sky::FullSkyEvening); }

void BM_DocFrameDomeLockedEvening(benchmark::State& state) { DocFrame(state, Sky::DomeLockedEvening); }

void BM_DocFrameDomeUnlockedNight(benchmark::State& state) { DocFrame(state, Sky::DomeUnlockedNight); }

// The stars alone in the sky of the frames above (Arg 0 Full Sky, 1 dome locked, 2 dome
// unlocked): their projection and dots, without the constellation figures and names,
// drawn over the same picture each time.
void BM_StarLayerOnly(benchmark::State& state)
{
    Document();
    SetUpSky(static_cast<Sky>(state.range(0)));
    g_renderSkyViewState.constellationLevel = 0;
    CDeviceContext dc(kWidth, kHeight);
    for (auto _ : state) {
        g_starCatalog.DrawConstellations(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

// The sky layer with the overlays off: background and the 40 twilight bands.
void BM_TwilightLayerOnly(benchmark::State& state)
{
    Document();
    SetUpSky(state.range(0) == 1 ? Sky::FullSkyEvening : Sky::DomeLockedEvening);
    g_renderSkyViewState.equatorialLevel = 0;
    g_renderSkyViewState.galacticLevel = 0;
    g_renderDisplayState.compassLevel = 0;
    auto sky = std::make_unique<CSkyReference>();
    CDeviceContext dc(kWidth, kHeight);
    for (auto _ : state) {
        sky->DrawSky(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}

// One segment of a wide pen, of the lengths the grids draw (10 to 40 pixels), in
// every direction, under the rectangular clip of the Full Sky.
void BM_WidePenSegment(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), d(-40, 40);
    std::vector<PixelPoint> ends;
    for (int i = 0; i < 4096; ++i) {
        const int x0 = x(random), y0 = y(random);
        ends.push_back({x0, y0});
        ends.push_back({x0 + d(random), y0 + d(random)});
    }
    CDeviceContext dc(kWidth, kHeight);
    const DcRegion clip = DcRegion::Rect(60, 0, 1860, 1080);
    dc.SelectClipRgn(&clip);
    dc.SelectPen(DcPen::Solid(width, RGB(60, 60, 60)));
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 2) {
            dc.MoveTo(ends[i].x, ends[i].y);
            dc.LineTo(ends[i + 1].x, ends[i + 1].y);
        }
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(ends.size() / 2));
}

}  // namespace

BENCHMARK(BM_DocFrameFullSkyEvening)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocFrameDomeLockedEvening)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DocFrameDomeUnlockedNight)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarLayerOnly)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TwilightLayerOnly)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WidePenSegment)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
