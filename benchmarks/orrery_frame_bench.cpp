// Time of a Solar System frame at 1920x1080 with the shipped planets: every orbit in its
// depth greys with names, the axes with their labels, the body buttons and Mars's panel;
// and the same with an edited object's two orbit plates hiding and deferring what lies
// behind them.
#include "platform/DeviceContext.h"
#include "platform/MessageSink.h"
#include "solar/BodiesModel.h"
#include "solar/OrbitLineList.h"
#include "solar/OrbitPlaneOverlay.h"
#include "solar/OrreryDrawing.h"
#include "state/State.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr double kAU = 1.495978707e11;

std::unique_ptr<CBodiesModel> MakeOrrery()
{
    const PixelRect client{0, 0, 1920, 1080};
    g_renderViewState.displayMode = 3;
    g_viewState.displayMode = 3;
    g_renderViewState.clientRect = client;
    g_renderViewState.projectionRect = client;
    g_renderViewState.projectionCentre = {960, 540};
    g_renderClockState.currentTime.julianDay = 2461391.5;  // 2026-12-17
    g_renderSolarViewParams.scale = 1920.0 / 1e13 * 4.0;
    g_renderSolarViewParams.tilt = 30.0 * kDeg;
    g_renderSolarViewParams.spin = 10.0 * kDeg;
    g_renderSolarViewParams.directionLevel = 2;
    auto model = std::make_unique<CBodiesModel>();
    model->ShowAllPlanetLocators(true);
    model->ShowAllPlanetNames(true);
    if (model->planetCount > 3)
        model->planets[3].SetInfoSelected(true);
    return model;
}

void BM_OrreryFrame(benchmark::State& state)
{
    auto model = MakeOrrery();
    for (auto _ : state) {
        CDeviceContext dc(1920, 1080);
        model->DrawOrrery(dc);
        model->DrawInfoButtons(dc);
        model->DrawInfoPanels(dc);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}
BENCHMARK(BM_OrreryFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The orbits against two plates of an inclined object, as while it is being edited.
void BM_OrreryOrbitsBehindPlates(benchmark::State& state)
{
    auto model = MakeOrrery();
    SolarOrbitDlgData d;
    d.name = "Edited";
    d.semiMajorAxis = 3.0 * kAU;
    d.eccentricity = 0.3;
    d.inclination = 35.0 * kDeg;
    d.ascendingNode = 80.0 * kDeg;
    d.argumentOfPeriapsis = 40.0 * kDeg;
    CPlanet object;
    object.SetUserValues(d);
    object.PrepareOrreryOrbit();
    CPlanet flat = object;
    d.inclination = 0.0;
    flat.SetUserValues(d);
    flat.PrepareOrreryOrbit();
    CPlanet& earth = model->Earth();
    model->ComputeOrreryAxisPoints();
    for (auto _ : state) {
        CDeviceContext dc(1920, 1080);
        COrbitPlaneOverlay a, b;
        int flatCount = 0, objectCount = 0;
        const OrbitPoint* flatPoints = flat.GetOrbitPoints(flatCount);
        const OrbitPoint* objectPoints = object.GetOrbitPoints(objectCount);
        a.Build(0.0, flatPoints, flatCount, 960, 540, 0.0, RGB(30, 30, 30));
        b.Build(35.0 * kDeg, objectPoints, objectCount, 960, 540, 0.0, RGB(0, 0, 90));
        b.Draw(dc, 1, true, false, RGB(90, 0, 0), true, d.ascendingNode);
        g_orbitLineList.Reset(&a, &b);
        earth.DrawInOrrery(dc, earth, nullptr, &b, true);
        for (int k = 1; k < model->planetCount; ++k)
            model->planets[k].DrawInOrrery(dc, earth, &a, &b, true);
        g_orbitLineList.Draw(dc);
        g_orbitLineList.Clear();
        model->DrawOrreryAxes(dc, &a, &b);
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}
BENCHMARK(BM_OrreryOrbitsBehindPlates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
