// Earth frames at 1920 x 1080 with many satellites: the whole frame of the map and of the
// globe (outlines, day and night, the position update of every shown satellite and the
// satellite layer) with 0, 1,000, 10,000, 30,000 and 60,000 shown satellites, each with a
// marker and its name, 100 of them with their orbit and ground tracks (one orbit) and one
// of them selected, so that its panel is drawn too; the same while the view turns, and
// at the deepest zoom of each view; and the position update alone at the same counts.
// The element sets are realistic synthetic ones (GeneratedSatellites.h: 60,000 of them,
// made when the benchmark starts, never shipped).
//
// The clock runs: every frame is one simulated second later than the one before, so the
// tracks grow at one end and are trimmed at the other as they do on the screen.
#include "GeneratedSatellites.h"
#include "earth/EarthDisplay.h"
#include "platform/DeviceContext.h"
#include "platform/Folders.h"
#include "state/State.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr int kWithTracks = 100;
constexpr double kStartJd = 2460379.5;  // 2024 March 10, 0h UT: the sets' epochs lie around it
constexpr double kFrameStep = 1.0 / 86400.0;
constexpr double kTurnStep = 2.0 * kDeg;  // a brisk drag: two degrees a frame

struct SatelliteFrameBench {
    PlanetViewParams live;
    PlanetViewParams render;
    CEarthDisplay display;
    CSatelliteManager* manager = nullptr;
    bool ok = false;
};

SatelliteFrameBench& Bench()
{
    static std::unique_ptr<SatelliteFrameBench> bench = [] {
        auto b = std::make_unique<SatelliteFrameBench>();
        const GeneratedSatellites& sets = GeneratedSatellites::Get();
        if (!sets.ok)
            return b;
        b->display.Setup(&b->live, &b->render);
        b->display.LoadOutlineSet(Folders::DataFolder() / "Earth");
        b->manager = b->display.SatelliteManager();
        b->manager->SetReporter([](const std::string&) {});
        b->manager->Initialize(&b->render, nullptr);
        int capacity = 0;
        b->ok = b->manager->LoadSatelliteFiles(capacity, sets.csv) &&
                b->manager->GetSatelliteCount() == GeneratedSatellites::kRecords;
        return b;
    }();
    return *bench;
}

// The first count satellites shown with markers and names, the first 100 of them with
// tracks; the rest hidden.
void ShowSatellites(CSatelliteManager& manager, int count)
{
    const CSatelliteDisplaySettings named(1, 0, 0, 1, 0, 10, MakeArgb(255, 255, 25, 25), MakeArgb(255, 250, 250, 250),
                                          0, 1, 0, 0);
    CSatelliteDisplaySettings tracked = named;
    tracked.showOrbitTrack = 1;
    tracked.showGroundTrack = 1;
    tracked.visibilityColoring = 1;
    for (int i = 0; i < manager.GetSatelliteCount(); ++i)
        manager.ApplyDisplaySettings(i, i < kWithTracks ? tracked : named, i < count);
}

// Satellites with a position this frame.
int DrawnCount(CSatelliteManager& manager)
{
    int drawn = 0;
    for (int i = 0; i < manager.GetSatelliteCount(); ++i)
        drawn += manager.GetSatellite(i)->positionValid && !manager.GetSatellite(i)->implausible;
    return drawn;
}

// The view of mode at the fit of the window, or at the deepest zoom the view allows.
void Prepare(SatelliteFrameBench& b, int mode, int count, bool deepest)
{
    ShowSatellites(*b.manager, count);
    g_viewState.displayMode = mode;
    g_viewState.clientRect = {0, 0, 1920, 1080};
    b.live.mapScale = -1.0;
    b.live.globeScale = -1.0;
    b.live.mapCentralLongitude = 0.0;
    b.live.earthFixedCentreLatitude = 30.0 * kDeg;
    b.live.earthFixedCentreLongitude = 10.0 * kDeg;
    b.display.ResetView();
    if (deepest) {
        b.live.mapScale = CEarthDisplay::kMinMapScale;
        b.live.globeScale = CEarthDisplay::kMinGlobeScale;
    }
    // The Sun of 2024 March 10: close to the equator.
    b.display.SetSubPoints(350.0 * kDeg, -4.0 * kDeg, 0.0, 0.0, 168.0 * kDeg);
    b.display.Layout();
    g_renderViewState = g_viewState;
    g_renderClockState.currentTime.julianDay = kStartJd;
    g_renderClockState.forward = true;
    g_renderDisplayState.selectedSatellite = 0;
    b.render = b.live;
}

// The program's pool: one thread a core. Kept to the end of the process, so its threads
// never outlive Qt's per-thread storage.
CWorkerPool& ProgramPool()
{
    static CWorkerPool* pool = new CWorkerPool;
    return *pool;
}

// The benchmark's satellites and view by its arguments (mode, shown), with the program's
// worker pool; null when the element sets could not be made or loaded.
SatelliteFrameBench* Start(benchmark::State& state, bool deepest = false)
{
    SatelliteFrameBench& b = Bench();
    if (!b.ok) {
        state.SkipWithError("the generator or the load failed");
        return nullptr;
    }
    b.manager->SetWorkerPool(&ProgramPool());
    const int mode = static_cast<int>(state.range(0));
    state.SetLabel(mode == 5 ? "map" : "globe");
    Prepare(b, mode, static_cast<int>(state.range(1)), deepest);
    return &b;
}

// Turns the view by one step, as a drag does: the map about its central meridian, the
// globe about the Earth's axis.
void Turn(SatelliteFrameBench& b, int mode)
{
    if (mode == 5)
        b.live.mapCentralLongitude = std::remainder(b.live.mapCentralLongitude + kTurnStep, 2.0 * std::numbers::pi);
    else
        b.live.earthFixedCentreLongitude =
            std::remainder(b.live.earthFixedCentreLongitude + kTurnStep, 2.0 * std::numbers::pi);
    b.display.Layout();
    b.render = b.live;
}

// Frames one simulated second apart; turning: the view turns before each.
void Frames(benchmark::State& state, SatelliteFrameBench& b, bool turning)
{
    const int mode = static_cast<int>(state.range(0));
    g_renderEarthViewState.panChanged = true;
    {
        // The outlines projected, the tracks filled.
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
    }
    g_renderEarthViewState.panChanged = false;
    double jd = kStartJd;
    for (auto _ : state) {
        jd += kFrameStep;
        g_renderClockState.currentTime.julianDay = jd;
        if (turning)
            Turn(b, mode);
        g_renderEarthViewState.rotationChanged = turning;
        CDeviceContext dc(1920, 1080);
        b.display.Draw(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
    g_renderEarthViewState.rotationChanged = false;
    state.counters["drawn"] = DrawnCount(*b.manager);
    g_renderDisplayState.selectedSatellite = -1;
}

void BM_SatelliteFrame(benchmark::State& state)
{
    if (SatelliteFrameBench* b = Start(state))
        Frames(state, *b, false);
}

void BM_SatelliteTurningFrame(benchmark::State& state)
{
    if (SatelliteFrameBench* b = Start(state))
        Frames(state, *b, true);
}

// At the deepest zoom: the globe at 0.15 km a pixel, the map at its smallest radians a
// pixel; steady (range 2 = 0) or turning (1).
void BM_SatelliteDeepZoomFrame(benchmark::State& state)
{
    if (SatelliteFrameBench* b = Start(state, true))
        Frames(state, *b, state.range(2) != 0);
}

// The position update alone (propagation, tests, projection, tracks) of the same frames;
// on the manager's worker pool, or on this thread alone.
void Positions(benchmark::State& state, bool oneThread)
{
    SatelliteFrameBench* started = Start(state);
    if (!started)
        return;
    SatelliteFrameBench& b = *started;
    if (oneThread)
        b.manager->SetWorkerPool(nullptr);
    const int mode = static_cast<int>(state.range(0));
    double jd = kStartJd;
    b.manager->UpdateShownSatellites(mode == 6, jd, true);
    // As the layer does after every frame: the displacement test measures from here.
    b.manager->lastSatelliteFrameTime = jd;
    for (auto _ : state) {
        jd += kFrameStep;
        b.manager->UpdateShownSatellites(mode == 6, jd, true);
        b.manager->lastSatelliteFrameTime = jd;
    }
    state.counters["drawn"] = DrawnCount(*b.manager);
    state.SetItemsProcessed(state.iterations() * state.range(1));
    g_renderDisplayState.selectedSatellite = -1;
}

void BM_SatellitePositions(benchmark::State& state) { Positions(state, false); }
void BM_SatellitePositionsOneThread(benchmark::State& state) { Positions(state, true); }

}  // namespace

BENCHMARK(BM_SatellitePositions)
    ->ArgNames({"mode", "shown"})
    ->ArgsProduct({{5, 6}, {1000, 10000, 30000, 60000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK(BM_SatellitePositionsOneThread)
    ->ArgNames({"mode", "shown"})
    ->ArgsProduct({{5, 6}, {1000, 10000, 30000, 60000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK(BM_SatelliteFrame)
    ->ArgNames({"mode", "shown"})
    ->ArgsProduct({{5, 6}, {0, 1000, 10000, 30000, 60000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK(BM_SatelliteTurningFrame)
    ->ArgNames({"mode", "shown"})
    ->ArgsProduct({{5, 6}, {0, 30000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK(BM_SatelliteDeepZoomFrame)
    ->ArgNames({"mode", "shown", "turning"})
    ->ArgsProduct({{5, 6}, {0, 30000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
