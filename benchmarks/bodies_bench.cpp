// One frame's body positions: the Earth (which places the Sun) and nine more bodies with
// full element tables of 2,000 rows, one body propagated from its epoch, the Moon and the
// eclipse state.

#include "state/State.h"
#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/TimeScales.h"
#include "solar/BodiesModel.h"
#include "tests/support/PlanetElements.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kFirstRow = 2415020.5;  // 1900; rows every 30 days up to 2064
constexpr double kRowStep = 30.0;

void BM_BodyPositionsOneFrame(benchmark::State& state)
{
    std::vector<std::unique_ptr<CPlanet>> bodies;
    for (const auto& p : testsupport::kPlanets)
        bodies.push_back(testsupport::MakePlanet(p, kFirstRow, kFirstRow + 1999 * kRowStep, kRowStep));
    auto comet = std::make_unique<CPlanet>();
    SolarOrbitDlgData d;
    d.name = "Comet Halley";
    d.semiMajorAxis = 17.8 * 1.495978707e11;
    d.eccentricity = 0.967;
    d.inclination = 2.83;
    d.ascendingNode = 1.02;
    d.argumentOfPeriapsis = 1.95;
    d.epochJulianDay = 2446470.5;
    comet->SetUserValues(d);
    bodies.push_back(std::move(comet));

    g_renderViewState.displayMode = 1;
    g_renderViewState.projectionRect = PixelRect{0, 0, 1920, 1080};
    double jd = 2460408.5 + 18.0 / 24.0;  // a total solar eclipse: the shadow point is computed
    CPlanet& earth = *bodies[0];
    for (auto _ : state) {
        g_renderClockState.currentTime.julianDay = jd;
        g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(jd);
        earth.UpdatePosition(earth);
        for (std::size_t k = 1; k < bodies.size(); ++k)
            bodies[k]->UpdatePosition(earth);
        const HelioVector h = earth.GetHelioPosition();
        ComputeMoonPositionTopocentric(jd, h.x, h.y, h.z, RenderObserverFrame(g_renderViewState, g_renderClockState),
                                       g_moonPosition, g_viewPosition);
        g_eclipseShadow.Update(g_renderClockState.currentTime.julianDay, g_renderClockState.siderealAngle,
                               g_sunPosition, g_moonPosition, g_eclipseState);
        benchmark::DoNotOptimize(g_eclipseState.shadowLongitude);
        jd += 1e-7;
    }
    state.counters["bodies"] = static_cast<double>(bodies.size());
}

// Kepler's equation at the dialog's largest eccentricity, over a grid of mean anomalies
// (the worst case: Newton's steps wander near periapsis and the bracket takes over).
void BM_SolveKeplerNearParabolic(benchmark::State& state)
{
    const double e = 0.999998;
    int k = 0;
    for (auto _ : state) {
        const double M = -3.14159 + 6.28318 * (k % 1000) / 1000.0;
        benchmark::DoNotOptimize(SolveKepler(M, e));
        ++k;
    }
}

}  // namespace

BENCHMARK(BM_BodyPositionsOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveKeplerNearParabolic)->Unit(benchmark::kNanosecond);
