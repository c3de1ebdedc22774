// Cost of the per-point projections: a full star catalogue (14,000 equatorial points) to
// the Sky Dome and to the Full Sky chart, and 100,000 surface points to the globe.
#include "state/State.h"
#include "astro/Projections.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace astro;

namespace {

// A pair of angles in radians. ProjectSurface also stores a separation in declination and a
// bearing in rightAscension.
struct Direction {
    double declination;
    double rightAscension;
};

// The fixed seed gives the same points on every call, so the two forms of a benchmark work on
// identical input.
std::vector<Direction> RandomDirections(int count)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> turn(-kPi, kPi);
    std::uniform_real_distribution<double> sinDec(-1.0, 1.0);
    std::vector<Direction> out(count);
    // Drawing the sine of the declination evenly, not the angle, spreads the points evenly over
    // the sphere instead of crowding them at the poles: a sine of 0.5 gives 30 degrees, so about
    // half the points lie within 30 degrees of the equator.
    for (Direction& d : out)
        d = {std::asin(sinDec(rng)), turn(rng)};
    return out;
}

// Must run before RenderSkyProjection, which is given these global states.
void SetRenderSkyView(int mode)
{
    g_renderViewState.displayMode = mode;
    g_renderViewState.currentLocation.latitudeRad = 0.85;
    g_renderViewState.currentLocation.longitudeRad = -0.3;
    g_renderClockState.siderealAngle = 1.7;
    g_renderViewState.zenithRightAscension = 1.4;
    g_renderViewState.projectionRect = mode == 1 ? PixelRect{0, 0, 1800, 900}
                                                 : PixelRect{500, 0, 1400, 900};
}

// With explicitView the loop reuses one view built before timing starts; without it the view is
// built again for every star, so the gap between the two results is the cost of that building.
void ProjectCatalogue(benchmark::State& state, int mode, bool explicitView)
{
    const std::vector<Direction> stars = RandomDirections(14000);
    SetRenderSkyView(mode);
    const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
    // Has to agree with the mode set in the render state, as the first call works by the view and
    // the second by this flag.
    const bool fullSky = mode == 1;
    for (auto _ : state) {
        for (const Direction& s : stars) {
            double first = 0, second = 0, x = 0, y = 0;
            if (explicitView)
                SkyCoordsForViewMode(s.declination, s.rightAscension, &first, &second, view);
            else
                SkyCoordsForViewMode(s.declination, s.rightAscension, &first, &second,
                                     RenderSkyProjection(g_renderViewState, g_renderClockState));
            SkyViewToScreen(first, second, fullSky, view.projectionRect, &x, &y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }
    // The inverted rate is seconds per point: 1.4 ms for a pass over 14,000 stars shows as 100 ns.
    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(stars.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SkyDome14000(benchmark::State& state) { ProjectCatalogue(state, 2, false); }
void BM_SkyDome14000ExplicitView(benchmark::State& state) { ProjectCatalogue(state, 2, true); }
void BM_FullSky14000(benchmark::State& state) { ProjectCatalogue(state, 1, false); }
void BM_FullSky14000ExplicitView(benchmark::State& state) { ProjectCatalogue(state, 1, true); }

// The globe as the Earth drawing uses it: separation and bearing from the globe centre,
// then the projection. The second form is the projection alone.
void ProjectSurface(benchmark::State& state, bool withBearing)
{
    const std::vector<Direction> points = RandomDirections(100000);
    std::vector<Direction> polar(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Done outside the timed loop, with the same centre as inside it, so both forms project
        // the same points.
        AngularSeparationAndBearing(0.6, 0.2, points[i].declination, points[i].rightAscension,
                                    &polar[i].declination, &polar[i].rightAscension);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i) {
            // Local copies, since the bearing call overwrites them; polar stays intact for the
            // next pass.
            double d = polar[i].declination, bearing = polar[i].rightAscension;
            if (withBearing) {
                AngularSeparationAndBearing(0.6, 0.2, points[i].declination,
                                            points[i].rightAscension, &d, &bearing);
            }
            PixelPoint p;
            float depth = 0;
            ProjectToGlobe(false, 1.0, d, bearing, 640.0, 480.0, 6371.0, 20.0, &p, &depth);
            // Keeps the compiler from dropping a projection whose result is not used.
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(depth);
        }
    }
    // Time per surface point; with the bearing form it covers both calls.
    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(points.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Globe100000WithBearing(benchmark::State& state) { ProjectSurface(state, true); }
void BM_Globe100000ProjectionOnly(benchmark::State& state) { ProjectSurface(state, false); }

}  // namespace

BENCHMARK(BM_SkyDome14000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyDome14000ExplicitView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSky14000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSky14000ExplicitView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Globe100000WithBearing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Globe100000ProjectionOnly)->Unit(benchmark::kMicrosecond);
