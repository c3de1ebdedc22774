/*
 * Checks how directions and positions become pixels in the sky chart, the sky dome, the orrery,
 * the flat map and the globe. The sky tests run in two steps: SkyCoordsForViewMode turns a
 * declination and right ascension into a pair of view angles, and SkyViewToScreen places that pair
 * in a rectangle, while HorizontalToScreen starts from azimuth and elevation. Hand-computed pixels
 * are mixed with seeded random comparisons between two routes to the same point. Other tests feed
 * NaN, infinity and huge values and expect bounded results. The two tests that read the global
 * render state save it first and put it back at the end.
 */
#include "astro/Projections.h"

#include "state/State.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace astro;

namespace {

// Shortest distance between two angles, whole turns ignored: 3.1 and -3.1 are about 0.083 apart,
// not 6.2.
double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, kTwoPi)); }

// Builds a view for mode 1, the chart, or mode 2, the dome. The default frame rotation leaves
// directions unturned, so expected pixels can be worked out from the given angles alone.
SkyProjection SkyView(int mode, double latitude, double zenithRa, PixelRect rect)
{
    SkyProjection view;
    view.displayMode = mode;
    view.observer = {latitude, 0.0, zenithRa, {}};  // so the local sidereal angle is zenithRa
    view.zenithRightAscension = zenithRa;
    view.projectionRect = rect;
    return view;
}

// Twice as wide as high, so a degree takes 4 pixels on both axes. The offset origin exposes code
// that forgets left or top.
constexpr PixelRect kChart{10, 20, 1450, 740};  // 1440 x 720
// The dome fills this square as a circle of radius 400 around (500, 400).
constexpr PixelRect kDome{100, 0, 900, 800};    // 800 x 800
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The view pair is the declination and z - ra + pi, the latter reduced to one turn and spread over
// the width from the left edge. For ra = z + pi/2 it is pi/2, a quarter of 1440 pixels, so x = 10
// + 360. Height counts down from the north pole: a declination of pi/4 lies a quarter of 720 below
// the top, at y = 200. The latitude 0.8 does not enter.
TEST(FullSkyChart, PlacesDirectionsOnTheChart)
{
    const double z = 1.3;
    const SkyProjection view = SkyView(1, 0.8, z, kChart);
    struct Case {
        double dec, ra, x, y;
    } cases[] = {
        {0.0, z, 10 + 720.0, 380.0},                  // zenith RA in the middle
        {kHalfPi, z, 730.0, 20.0},                    // north pole on the top edge
        {-kHalfPi, z, 730.0, 740.0},                  // south pole on the bottom edge
        {0.0, z + kHalfPi, 10 + 360.0, 380.0},        // RA grows to the left
        {0.0, z - kHalfPi, 10 + 1080.0, 380.0},
        {kPi / 4, z + 4 * kTwoPi, 730.0, 200.0},      // unreduced right ascensions
        {0.0, z - 3 * kTwoPi + 0.5 * kHalfPi, 10 + 540.0, 380.0},
    };
    for (const Case& c : cases) {
        double first = 0, second = 0, x = 0, y = 0;
        SkyCoordsForViewMode(c.dec, c.ra, &first, &second, view);
        // Both ends are allowed, since 0 and a full turn are the left and right edges of the same
        // meridian.
        EXPECT_GE(second, 0.0);
        EXPECT_LE(second, kTwoPi);
        // The flag true selects the chart's rectangular mapping; the dome tests pass false for the
        // polar one.
        SkyViewToScreen(first, second, true, view.projectionRect, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-9) << "dec " << c.dec << " ra " << c.ra;
        EXPECT_NEAR(y, c.y, 1e-9) << "dec " << c.dec << " ra " << c.ra;
    }
}

TEST(FullSkyChart, NoRightAscensionFallsOffTheChart)
{
    // A zenith right ascension near -pi makes differences cross the wrap often, and the range of
    // 40 radians adds more than six turns either way. The fixed seed keeps a failure repeatable.
    const SkyProjection view = SkyView(1, 0.0, -2.9, kChart);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ra(-40.0, 40.0);
    for (int i = 0; i < 5000; ++i) {
        double first = 0, second = 0, x = 0, y = 0;
        SkyCoordsForViewMode(0.1, ra(rng), &first, &second, view);
        SkyViewToScreen(first, second, true, view.projectionRect, &x, &y);
        ASSERT_GE(x, kChart.left);
        ASSERT_LE(x, kChart.right);
    }
}

// The dome pair is the distance from the zenith and pi - azimuth. The radius grows linearly with
// the first, reaching 400 pixels at the horizon, so an elevation of pi/4 lands 200 pixels from the
// centre. East is on the left because the dome is seen looking up.
TEST(SkyDome, CompassPointsAndZenith)
{
    const double cx = 500, cy = 400, r = 400;
    struct Case {
        double azimuth, elevation, x, y;
    } cases[] = {
        {0.0, kHalfPi, cx, cy},           // zenith at the centre
        {0.0, 0.0, cx, cy - r},           // north at the top
        {kHalfPi, 0.0, cx - r, cy},       // east on the left
        {kPi, 0.0, cx, cy + r},           // south at the bottom
        {1.5 * kPi, 0.0, cx + r, cy},     // west on the right
        {0.0, kPi / 4, cx, cy - r / 2},   // halfway up in the north
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        SkyViewToScreen(kHalfPi - c.elevation, kPi - c.azimuth, false, kDome, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(y, c.y, 1e-9) << c.azimuth << " " << c.elevation;

        // The horizontal entry places the same direction on the same pixel.
        double hx = 0, hy = 0;
        // Latitude 0.5 and zenith angle 1.0 are arbitrary: azimuth and elevation already belong to
        // the observer, so neither may move the pixel.
        ASSERT_TRUE(HorizontalToScreen(c.azimuth, c.elevation, &hx, &hy,
                                       SkyView(2, 0.5, 1.0, kDome)));
        EXPECT_NEAR(hx, c.x, 1e-9);
        EXPECT_NEAR(hy, c.y, 1e-9);
    }
}

// The two quarter-turn rotations must land where the horizontal transform says, for any
// observer and any right ascension, reduced or not.
TEST(SkyDome, RotationChainAgreesWithEquatorialToHorizontal)
{
    std::mt19937 rng(55);
    std::uniform_real_distribution<double> turn(-kPi, kPi);
    std::uniform_real_distribution<double> lat(-kHalfPi, kHalfPi);
    std::uniform_int_distribution<int> turns(-3, 3);
    for (int i = 0; i < 20000; ++i) {
        const double phi = lat(rng), z = turn(rng);
        const double dec = lat(rng);
        // Adding up to three whole turns covers right ascensions that have not been reduced.
        const double ra = turn(rng) + turns(rng) * kTwoPi;
        const SkyProjection view = SkyView(2, phi, z, kDome);

        double first = 0, second = 0;
        SkyCoordsForViewMode(dec, ra, &first, &second, view);
        double az = 0, el = 0;
        EquatorialToHorizontal(ra, dec, &az, &el, view.observer);

        ASSERT_NEAR(first, kHalfPi - el, 1e-9) << "phi " << phi << " z " << z << " ra " << ra
                                               << " dec " << dec;
        // The dome's second angle lies within half a turn of zero, unlike the chart's, which runs
        // from zero to a full turn.
        EXPECT_GE(second, -kPi);
        EXPECT_LE(second, kPi);
        if (std::fabs(std::cos(el)) > 1e-6) {  // the azimuth means nothing at the zenith
            // Multiplying by cos(el) turns the azimuth difference into an arc on the sky. Without
            // it, harmless rounding close to the zenith would be magnified and fail the tolerance.
            ASSERT_LT(AngleGap(second, kPi - az) * std::cos(el), 1e-9)
                << "phi " << phi << " z " << z << " ra " << ra << " dec " << dec;
        }
    }
}

TEST(SkyDome, ZenithAndNadirAreNumbers)
{
    for (int i = -900; i <= 900; ++i) {
        // Steps of a tenth of a degree from pole to pole. The factor is rounded down, so the last
        // step stays just inside pi/2.
        const double phi = i * 0.001745329;
        const double z = 0.7;
        const SkyProjection view = SkyView(2, phi, z, kDome);
        double first = 0, second = 0;
        // The zenith has the observer's latitude as declination and the local sidereal angle as
        // right ascension; the nadir below is the opposite point. Rounding can carry a sine or
        // cosine just past 1 at these places, where an inverse function returns NaN.
        SkyCoordsForViewMode(phi, z, &first, &second, view);
        ASSERT_FALSE(std::isnan(first) || std::isnan(second)) << phi;
        // Wider than elsewhere because an inverse cosine is steep here: an error of 1e-16 in a
        // cosine near 1 moves the angle by about 1.4e-8.
        EXPECT_NEAR(first, 0.0, 1e-7);
        SkyCoordsForViewMode(-phi, z + kPi, &first, &second, view);
        ASSERT_FALSE(std::isnan(first) || std::isnan(second)) << phi;
        EXPECT_NEAR(first, kPi, 1e-7);
    }
}

TEST(SkyProjection, OtherModesProjectNothing)
{
    // The two functions treat an unknown mode differently. SkyCoordsForViewMode leaves its outputs
    // as they were, which the marks 7 and 8 reveal, while HorizontalToScreen returns false and
    // writes -1 to both coordinates.
    double first = 7.0, second = 8.0;
    SkyCoordsForViewMode(0.2, 0.3, &first, &second, SkyView(3, 0.5, 0.0, kChart));
    EXPECT_EQ(first, 7.0);
    EXPECT_EQ(second, 8.0);

    double x = 0, y = 0;
    EXPECT_FALSE(HorizontalToScreen(1.0, 0.5, &x, &y, SkyView(5, 0.5, 0.0, kChart)));
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, -1.0);
}

TEST(SkyProjection, HorizontalToScreenOnTheChartFollowsTheEquatorialPath)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> turn(0.0, kTwoPi);
    std::uniform_real_distribution<double> lat(-1.5, 1.5);
    for (int i = 0; i < 1000; ++i) {
        const SkyProjection view = SkyView(1, lat(rng), turn(rng) - kPi, kChart);
        const double az = turn(rng), el = lat(rng);
        double x = 0, y = 0;
        ASSERT_TRUE(HorizontalToScreen(az, el, &x, &y, view));

        double ra = 0, dec = 0, first = 0, second = 0, ex = 0, ey = 0;
        HorizontalToEquatorial(az, el, &ra, &dec, view.observer);
        SkyCoordsForViewMode(dec, ra, &first, &second, view);
        SkyViewToScreen(first, second, true, kChart, &ex, &ey);
        // Exact equality, not a tolerance: on the chart HorizontalToScreen has to go through the
        // same equatorial steps, so that a horizon line and a star on it share one pixel.
        EXPECT_EQ(x, ex);
        EXPECT_EQ(y, ey);
        EXPECT_GE(x, kChart.left);
        EXPECT_LE(x, kChart.right);
    }
}

TEST(SkyProjection, DefaultsReadTheRenderState)
{
    // The render state is shared by the tests in this process. The checks below use EXPECT, which
    // carries on after a failure; a failed ASSERT would return before the state is restored.
    const ViewState savedView = g_renderViewState;
    const ClockState savedClock = g_renderClockState;
    g_renderViewState.displayMode = 2;
    g_renderViewState.currentLocation.latitudeRad = 0.9;
    g_renderViewState.currentLocation.longitudeRad = 0.4;
    // Longitude 0.4 plus sidereal angle 1.0 gives the zenith angle 1.4, so SkyView with longitude
    // zero and 1.4 describes the same sky. Changing one of the three values alone breaks the
    // comparison.
    g_renderClockState.siderealAngle = 1.0;
    g_renderViewState.zenithRightAscension = 1.4;
    g_renderViewState.projectionRect = kDome;

    double f1 = 0, s1 = 0, f2 = 0, s2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    SkyCoordsForViewMode(0.3, 2.0, &f1, &s1, RenderSkyProjection(g_renderViewState, g_renderClockState));
    SkyProjection explicitView = SkyView(2, 0.9, 1.4, kDome);
    // RenderSkyProjection takes the frame rotation from the clock's date, and SkyView leaves it at
    // the default, so it has to be set here for the equatorial comparison.
    explicitView.observer.toDate = FrameOfDate(g_renderClockState.currentTime.julianDay);
    SkyCoordsForViewMode(0.3, 2.0, &f2, &s2, explicitView);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(s1, s2);
    HorizontalToScreen(0.5, 0.2, &x1, &y1, RenderSkyProjection(g_renderViewState, g_renderClockState));
    // No frame rotation is needed here, because on the dome azimuth and elevation go to the screen
    // without passing through right ascension.
    HorizontalToScreen(0.5, 0.2, &x2, &y2, SkyView(2, 0.9, 1.4, kDome));
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);

    g_renderViewState = savedView;
    g_renderClockState = savedClock;
}

// Spin turns the point about the ecliptic axis first, then tilt raises or lowers the plane. At
// scale 2 a length of 10 becomes 20 pixels, and depth is scaled likewise, negative away from the
// viewer. With a spin of pi/2 a point on +x moves to +y, so it sits on the centre with depth -20.
TEST(Orrery, TurnsTiltsAndScales)
{
    OrreryProjection view;
    view.scale = 2.0;
    view.projectionCentre = {400, 300};
    struct Case {
        double spin, tilt, x, y, z, sx, sy, depth;
    } cases[] = {
        {0.0, 0.0, 10.0, 0.0, 0.0, 420.0, 300.0, 0.0},      // +x to the right
        {0.0, 0.0, 0.0, 0.0, 10.0, 400.0, 280.0, 0.0},      // ecliptic north up
        {0.0, 0.0, 0.0, 10.0, 0.0, 400.0, 300.0, -20.0},    // +y away from the viewer
        {kHalfPi, 0.0, 10.0, 0.0, 0.0, 400.0, 300.0, -20.0},  // spin carries +x to +y
        {0.0, kHalfPi, 0.0, 10.0, 0.0, 400.0, 280.0, 0.0},    // tilt raises +y to the top
    };
    for (const Case& c : cases) {
        view.spin = c.spin;
        view.tilt = c.tilt;
        double sx = 0, sy = 0, depth = 0;
        ProjectOrreryPoint(c.x, c.y, c.z, &sx, &sy, &depth, view);
        EXPECT_NEAR(sx, c.sx, 1e-9);
        EXPECT_NEAR(sy, c.sy, 1e-9);
        EXPECT_NEAR(depth, c.depth, 1e-9);
    }

    // The view centre is subtracted first.
    view.spin = view.tilt = 0.0;
    view.centreX = 5.0;
    double sx = 0, sy = 0, depth = 0;
    ProjectOrreryPoint(5.0, 0.0, 0.0, &sx, &sy, &depth, view);
    // Subtracting before scaling gives (5 - 5) * 2 = 0, the projection centre. Scaling first would
    // give 10 - 5 and land at 405.
    EXPECT_NEAR(sx, 400.0, 1e-12);
}

TEST(Orrery, FarPointsArePulledTowardTheScreenOrigin)
{
    OrreryProjection view;
    view.scale = 1.0;
    view.projectionCentre = {0, 300};
    double sx = 0, sy = 0, depth = 0;
    // Unlimited, this point is (100000, 300) with depth 40000. The largest value has to come down
    // to 50000, so all three are halved. The 300 from the projection centre is halved too, which
    // is why the pull is toward the screen origin and not toward that centre.
    ProjectOrreryPoint(100000.0, -40000.0, 0.0, &sx, &sy, &depth, view);
    EXPECT_NEAR(sx, 50000.0, 1e-9);
    EXPECT_NEAR(sy, 150.0, 1e-9);
    EXPECT_NEAR(depth, 20000.0, 1e-9);

    // Depth alone over the limit scales the screen point as well.
    ProjectOrreryPoint(1000.0, -200000.0, 0.0, &sx, &sy, &depth, view);
    // Here the depth of 200000 sets the factor to one quarter, taking x from 1000 to 250.
    EXPECT_NEAR(depth, 50000.0, 1e-9);
    EXPECT_NEAR(sx, 250.0, 1e-9);

    // A point at infinity or nowhere stays within the limit.
    for (double bad : {kNaN, std::numeric_limits<double>::infinity(), 1e308}) {
        ProjectOrreryPoint(bad, 1.0, bad, &sx, &sy, &depth, view);
        EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy) && std::isfinite(depth)) << bad;
        EXPECT_LE(std::fabs(sx), kOrreryCoordinateLimit);
        EXPECT_LE(std::fabs(sy), kOrreryCoordinateLimit);
    }
}

TEST(Orrery, DefaultsReadTheRenderState)
{
    const SolarViewParams savedSolar = g_renderSolarViewParams;
    const ViewState savedView = g_renderViewState;
    g_renderSolarViewParams.scale = 3e-9;
    g_renderSolarViewParams.spin = 0.4;
    g_renderSolarViewParams.tilt = -0.7;
    g_renderViewState.projectionCentre = {321, 234};

    OrreryProjection view;
    view.scale = 3e-9;
    view.spin = 0.4;
    view.tilt = -0.7;
    view.projectionCentre = {321, 234};
    double a[3], b[3];
    // At scale 3e-9 the longest coordinate, 1.5e11, is 450 pixels, well below the limit, so the
    // limiting step cannot hide a wrong scale or angle.
    ProjectOrreryPoint(1.5e11, 2e10, -3e9, &a[0], &a[1], &a[2],
                       RenderOrreryProjection(g_renderSolarViewParams, g_renderViewState));
    ProjectOrreryPoint(1.5e11, 2e10, -3e9, &b[0], &b[1], &b[2], view);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a[i], b[i]);

    g_renderSolarViewParams = savedSolar;
    g_renderViewState = savedView;
}

TEST(FlatMap, CentreEdgesAndLatitude)
{
    const PixelRect map{0, 0, 1000, 500};
    // The pair holds longitude first and latitude second, whereas ProjectToFlatMap takes latitude
    // before longitude.
    const AnglePair centre{2.0, 0.7};  // the centre latitude plays no part
    struct Case {
        double lat, lon;
        int x, y;
    } cases[] = {
        {0.0, 2.0, 500, 250},
        {kHalfPi, 2.0, 500, 0},
        {-kHalfPi, 2.0, 500, 500},
        {0.0, 2.0 + kHalfPi, 750, 250},
        {0.0, 2.0 - kHalfPi + kTwoPi, 250, 250},  // the difference is wrapped
        {0.0, 2.0 + 5 * kTwoPi + 0.1, 516, 250},  // even when many turns out
    };
    // The longitude difference is wrapped to half a turn either way and spread over 1000 pixels
    // around the middle, then rounded: 0.1 radian is 15.9 pixels, so x = 516. An offset of 3/2 pi
    // becomes -pi/2 and lands at 250.
    for (const Case& c : cases) {
        const PixelPoint p = ProjectToFlatMap(c.lat, c.lon, centre, map);
        EXPECT_EQ(p.x, c.x) << c.lat << " " << c.lon;
        EXPECT_EQ(p.y, c.y) << c.lat << " " << c.lon;
    }
    // Half a turn either way lands on an edge.
    for (double lon : {2.0 + kPi, 2.0 - kPi}) {
        const int x = ProjectToFlatMap(0.0, lon, centre, map).x;
        // Both edges show the same meridian, and rounding decides which side of the wrap the
        // difference falls on.
        EXPECT_TRUE(x == map.left || x == map.right) << x;
    }
}

TEST(FlatMap, BrokenInputStaysInsideThePixelRange)
{
    const PixelRect map{0, 0, 1000, 500};
    for (double bad : {kNaN, std::numeric_limits<double>::infinity(), 1e300}) {
        const PixelPoint p = ProjectToFlatMap(bad, bad, {0.0, 0.0}, map);
        // Widening before abs matters, since abs of the smallest int has no int result. The bound
        // itself fits a 32-bit pixel coordinate.
        EXPECT_LE(std::abs(static_cast<long long>(p.x)), 1000000000LL);
        EXPECT_LE(std::abs(static_cast<long long>(p.y)), 1000000000LL);
    }
    // A rectangle without width or height puts the direction on its corner, and must not cause a
    // division by its size.
    const PixelPoint empty = ProjectToFlatMap(0.5, 0.5, {0.0, 0.0}, PixelRect{10, 10, 10, 10});
    EXPECT_EQ(empty.x, 10);
    EXPECT_EQ(empty.y, 10);
}

// The near formula gives 200 * k * sin(d) pixels from the centre. Unforced points past the limb go
// to an outer ring instead: at d = 2 the distance is 200 * (1 + 0.416) = 283 pixels, growing to
// 400 at the antipode. A forced point past the limb is hidden if it falls within the 200 pixel
// disc: 300 * sin(3) = 42 is hidden, while 12000 * sin(2) = 10911 is clear of it.
TEST(Globe, NearSideFarRingAndObstruction)
{
    const double cx = 400.0, cy = 300.0;
    const double kmPerPixel = 6371.0 / 200.0;  // globe radius 200 pixels
    struct Case {
        bool force;
        double k, d, bearing;
        double distanceFromCentre;
        bool obstructed;
    } cases[] = {
        {false, 1.0, 0.0, 0.0, 0.0, false},              // centre
        {false, 1.0, kHalfPi, 0.3, 200.0, false},        // limb
        {false, 1.0, 2.0, 0.3, 200.0 * (1 + std::sin(2.0 - kHalfPi)), true},  // far ring
        {false, 1.0, 3.0, 1.0, 200.0 * (1 + std::sin(3.0 - kHalfPi)), true},
        {false, 1.0, kPi, 1.0, 400.0, false},            // antipode: the ring's rim
        {true, 1.0, 2.0, 0.3, 200.0 * std::sin(2.0), true},   // forced: near formula
        {true, 60.0, 2.0, 0.3, 12000.0 * std::sin(2.0), false},  // the Moon beside the Earth
        {true, 1.5, 3.0, 0.3, 300.0 * std::sin(3.0), true},     // a satellite behind it
        {true, 1.5, 1.0, 0.3, 300.0 * std::sin(1.0), false},    // and in front
    };
    for (const Case& c : cases) {
        const GlobeProjection p = ProjectToGlobeCore(c.force, c.k, c.d, c.bearing, cx, cy,
                                                     6371.0, kmPerPixel);
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), c.distanceFromCentre, 1e-3) << c.d;
        EXPECT_EQ(p.obstructed, c.obstructed) << "force " << c.force << " k " << c.k << " d " << c.d;
        // The integer point is the position plus one half, cut toward zero; callers of either form
        // must get the same pixel.
        EXPECT_EQ(p.point.x, static_cast<int>(p.x + 0.5f));
        EXPECT_EQ(p.point.y, static_cast<int>(p.y + 0.5f));
        // Depth is positive on the viewer's side and grows with the square of k. The row with k =
        // 60 reaches about -299626, where neighbouring floats are some 0.03 apart, so the
        // tolerance needs a relative part.
        const double depth = c.k * c.k * 200.0 * std::cos(c.d);
        EXPECT_NEAR(p.depth, depth, 1e-3 + 1e-7 * std::fabs(depth));
    }

    // Every point strictly between the limb and the antipode is hidden for k = 1.
    for (double d = kHalfPi + 0.01; d < kPi; d += 0.01)
        EXPECT_TRUE(ProjectToGlobeCore(false, 1.0, d, 0.0, cx, cy, 6371.0, kmPerPixel).obstructed) << d;
}

TEST(Globe, BearingCountsCounterClockwiseFromEastWithNorthUp)
{
    PixelPoint p;
    float depth = 0;
    // At d = pi/2 the point sits on the limb, 100 pixels out. Screen y grows downward, so a
    // bearing of pi/2 has to reduce it to 200.
    ProjectToGlobe(false, 1.0, kHalfPi, 0.0, 400.0, 300.0, 6371.0, 6371.0 / 100.0, &p, &depth);
    EXPECT_EQ(p, (PixelPoint{500, 300}));
    ProjectToGlobe(false, 1.0, kHalfPi, kHalfPi, 400.0, 300.0, 6371.0, 6371.0 / 100.0, &p, &depth);
    EXPECT_EQ(p, (PixelPoint{400, 200}));

    // Starts as true so that the false expected below proves the function wrote it. With d = pi/6
    // the sine is one half, which puts the point 50 pixels out, to the left at bearing pi.
    bool obstructed = true;
    ProjectToGlobeObstructed(false, 1.0, kPi / 6, kPi, 400.0, 300.0, 6371.0, 6371.0 / 100.0, &p,
                             &depth, &obstructed);
    EXPECT_EQ(p, (PixelPoint{350, 300}));
    EXPECT_FALSE(obstructed);
    EXPECT_GT(depth, 0.0f);
}

// At the closest zoom the Moon lies millions of pixels out; it must come back as a point
// that keeps its direction and that every pixel type can hold.
TEST(Globe, FarPointsStayInDrawableRange)
{
    const double cx = 640.0, cy = 480.0;
    const double bearing = 0.6;
    // Without a limit the distance would be 60.3 * 6371 / 0.15 * sin(1), about 2.16 million
    // pixels.
    const GlobeProjection moon = ProjectToGlobeCore(true, 60.3, 1.0, bearing, cx, cy, 6371.0, 0.15);
    EXPECT_NEAR(std::hypot(moon.x - cx, moon.y - cy), kGlobeCoordinateLimit, 1.0);
    // The y difference is reversed because pixels count downward. Limiting x and y separately
    // would bend this angle, so the offset has to be shortened as a whole.
    EXPECT_NEAR(std::atan2(cy - moon.y, moon.x - cx), bearing, 1e-6);
    EXPECT_FALSE(moon.obstructed);
    EXPECT_GT(moon.depth, 0.0f);

    const double inf = std::numeric_limits<double>::infinity();
    struct Bad {
        double k, d, bearing, cx, kmPerPixel;
    } bad[] = {
        {1.0, kNaN, 0.0, cx, 1.0},
        {1.0, 1.0, kNaN, cx, 1.0},
        {1.0, 1.0, 0.0, kNaN, 1.0},
        {1.0, 1.0, 0.0, 1e300, 1.0},
        {1.0, 1.0, 0.3, cx, 0.0},      // no scale yet
        {1e300, 1.0, 0.3, cx, 1e-300},
        {inf, 2.0, 0.3, cx, 1.0},
    };
    for (const Bad& b : bad) {
        // Both settings are needed, since an unforced point past the limb takes the ring formula
        // and a forced one the near formula.
        for (bool force : {false, true}) {
            const GlobeProjection p = ProjectToGlobeCore(force, b.k, b.d, b.bearing, b.cx, cy,
                                                         6371.0, b.kmPerPixel);
            // The limit applies to the offset from the screen centre, and the centre is added to
            // that. Twice the limit leaves room for the sum; NaN would fail the comparison as
            // well.
            EXPECT_LE(std::fabs(p.x), 2 * kGlobeCoordinateLimit);
            EXPECT_LE(std::fabs(p.y), 2 * kGlobeCoordinateLimit);
            EXPECT_LE(std::abs(p.point.x), 2 * kGlobeCoordinateLimit);
            EXPECT_LE(std::abs(p.point.y), 2 * kGlobeCoordinateLimit);
        }
    }
}
