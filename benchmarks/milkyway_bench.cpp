// Frame time of the Milky Way view at 1920 x 1080 with the shipped pictures,
// stacked, all stars with a distance marked: a steady frame (nothing changed, the
// scaled pictures come from the cache) and a frame after a pan (the pictures are
// scaled anew), at zoom 1 and zoom 100.

#include "state/State.h"
#include "platform/DeviceContext.h"
#include "platform/Folders.h"
#include "sky/MilkyWayDisplay.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

CMilkyWayDisplay& Display()
{
    static std::unique_ptr<CMilkyWayDisplay> display = std::make_unique<CMilkyWayDisplay>(Folders::ProgramFolder());
    return *display;
}

void Prepare(double zoom)
{
    CMilkyWayDisplay& display = Display();
    g_viewState.clientRect = {0, 0, 1920, 1080};
    display.SetStackedLayout(true);
    g_milkyWayViewState.fitScale = -1.0;
    display.FitToWindow();
    g_milkyWayViewState.zoom = zoom;
    g_milkyWayViewState.panX = 2460;
    g_milkyWayViewState.panY = 3000;
    g_milkyWayViewState.panZ = 409;
    display.SetStarMode(5);
    for (bool& f : g_milkyWayViewState.changeFlags)
        f = true;
}

// What the document's snapshot does before each frame.
void Snapshot()
{
    Display().LayoutPanes();
    g_renderViewState = g_viewState;
    g_renderMilkyWayViewState = g_milkyWayViewState;
    for (bool& f : g_milkyWayViewState.changeFlags)
        f = false;
}

void DrawFrame()
{
    CDeviceContext dc(1920, 1080);
    Display().Draw(dc);
    benchmark::DoNotOptimize(dc.Image().constBits());
}

void BM_MilkyWaySteadyFrame(benchmark::State& state)
{
    Display();
    if (!g_shared.milkyWayAvailable) {
        state.SkipWithError("Milky Way pictures did not load");
        return;
    }
    Prepare(double(state.range(0)));
    Snapshot();
    DrawFrame();  // fills the caches
    for (auto _ : state) {
        Snapshot();
        DrawFrame();
    }
}
BENCHMARK(BM_MilkyWaySteadyFrame)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_MilkyWayPanFrame(benchmark::State& state)
{
    Display();
    if (!g_shared.milkyWayAvailable) {
        state.SkipWithError("Milky Way pictures did not load");
        return;
    }
    Prepare(double(state.range(0)));
    Snapshot();
    DrawFrame();
    int step = 1;
    for (auto _ : state) {
        g_milkyWayViewState.panX += step;
        step = -step;
        g_milkyWayViewState.changeFlags[4] = true;
        Snapshot();
        DrawFrame();
    }
}
BENCHMARK(BM_MilkyWayPanFrame)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// A frame right after the layout was switched (stacked and side by side in turn), at
// zoom 1: the pictures must be ready in both orientations.
void BM_MilkyWayLayoutSwitchFrame(benchmark::State& state)
{
    Display();
    if (!g_shared.milkyWayAvailable) {
        state.SkipWithError("Milky Way pictures did not load");
        return;
    }
    Prepare(1.0);
    Snapshot();
    DrawFrame();
    bool stacked = true;
    for (auto _ : state) {
        stacked = !stacked;
        Display().SetStackedLayout(stacked);
        g_milkyWayViewState.fitScale = -1.0;
        Display().FitToWindow();
        Snapshot();
        DrawFrame();
    }
    Display().SetStackedLayout(true);
}
BENCHMARK(BM_MilkyWayLayoutSwitchFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
