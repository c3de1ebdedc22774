/*
 * Checks a single body apart from any file: its values, its table of element rows and their rates,
 * its position, its magnitude and its orbit polyline. Record makes a circular orbit by default and
 * Body turns it into a CPlanet, after which each test changes just the values it is about.
 * Positions go through the global render state: the clock must be set first, then the Earth
 * updated with itself as argument, which stores the frame's Sun, and only then the other bodies,
 * which read that Sun. Angles are in radians and lengths in metres unless a name or comment says
 * otherwise.
 */
#include "solar/Planet.h"

#include "state/State.h"
#include "astro/TimeScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kAU = 1.495978707e11;
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// The distance is given in astronomical units and stored in metres. With the defaults e = 0 and M
// = 0, and the angles left unset, bodies of different size lie on one line from the Sun, which the
// magnitude tests rely on.
SolarOrbitDlgData Record(const std::string& name, double aAU, double e = 0.0, double M = 0.0)
{
    SolarOrbitDlgData d;
    d.name = name;
    d.semiMajorAxis = aAU * kAU;
    d.eccentricity = e;
    d.meanAnomaly = M;
    d.epochMeanAnomaly = M;
    // The epoch is the dynamical time of the test frames (2000-01-01 12h UT), so a body
    // stands exactly at its epoch mean anomaly.
    d.epochJulianDay = UniversalToDynamicalTime(2451545.0);
    d.diameter = 1.0e6;
    d.reflectivity = 0.5;
    return d;
}

std::unique_ptr<CPlanet> Body(const SolarOrbitDlgData& d)
{
    auto p = std::make_unique<CPlanet>();
    p->SetUserValues(d);
    return p;
}

}  // namespace

TEST(PlanetValues, SetUserValuesAndGetUserRecordRoundTrip)
{
    SolarOrbitDlgData in = Record("Ceres", 2.77, 0.0758, 1.2);
    in.argumentOfPeriapsis = 1.28;
    in.inclination = 0.185;
    in.ascendingNode = 1.40;
    in.mass = 9.39e20;
    in.diameter = 939400.0;
    in.reflectivity = 0.09;
    // The packed colour takes 0xA2 from this, giving 0x5634A2 with red lowest, while GetUserRecord
    // must hand back the whole 0x1A2.
    in.red = 0x1A2;  // only the low byte of each colour counts in the packed colour
    in.green = 0x34;
    in.blue = 0x56;
    in.periapsisText = "73.6";
    CPlanet p;
    p.SetUserValues(in);

    const PlanetBodyData& b = p.BodyData();
    EXPECT_EQ(b.name, "Ceres");
    // Half the diameter, and metres turned into kilometres: 939400 gives 469.7.
    EXPECT_EQ(b.radius, 939400.0 / 2000.0);
    EXPECT_EQ(b.colour, 0xA2u | 0x34u << 8 | 0x56u << 16);
    // Kepler's third law with the program's solar gravitational parameter.
    EXPECT_NEAR(p.CurrentElements().n, std::sqrt(1.3271741784e20 / std::pow(2.77 * kAU, 3)) * 86400.0, 1e-18);
    // A check that does not repeat the formula: at one astronomical unit the daily motion must be
    // close to a full turn in 365.25 days.
    EXPECT_NEAR(Body(Record("One AU", 1.0))->CurrentElements().n, kTwoPi / 365.25, 2e-5);

    SolarOrbitDlgData out;
    // GetUserRecord fills a record that already exists and does not touch this text, so the old
    // content has to survive.
    out.periapsisText = "kept";
    p.GetUserRecord(out);
    EXPECT_EQ(out.name, in.name);
    EXPECT_EQ(out.argumentOfPeriapsis, in.argumentOfPeriapsis);
    EXPECT_EQ(out.semiMajorAxis, in.semiMajorAxis);
    EXPECT_EQ(out.eccentricity, in.eccentricity);
    EXPECT_EQ(out.inclination, in.inclination);
    EXPECT_EQ(out.ascendingNode, in.ascendingNode);
    EXPECT_EQ(out.meanAnomaly, in.meanAnomaly);
    EXPECT_EQ(out.epochMeanAnomaly, in.epochMeanAnomaly);
    EXPECT_EQ(out.epochJulianDay, in.epochJulianDay);
    EXPECT_EQ(out.mass, in.mass);
    EXPECT_EQ(out.reflectivity, in.reflectivity);
    EXPECT_EQ(out.red, in.red);
    EXPECT_EQ(out.periapsisText, "kept");

    // The display flags belong to the model, not to the values.
    p.SetNameShown(true);
    // Setting values again must leave the name flag on, as happens when a body is edited while its
    // name is shown.
    p.SetUserValues(in);
    EXPECT_TRUE(p.IsNameShown());
}

TEST(PlanetValues, InitFromHeaderStartsABuiltInBody)
{
    CPlanet p;
    // The order of a row is Julian Day, eccentricity, inclination, node, argument of periapsis,
    // mean motion, mean anomaly, true anomaly, semi-major axis.
    const double row[9] = {2451545.0, 0.1, 0.0, 0.0, 0.0, 0.01, 0.0, 0.0, kAU};
    ASSERT_TRUE(p.AppendElementRow(row));
    // The row and this flag are set first so that the checks below show a real reset and not just
    // the state of a new object.
    p.SetInfoSelected(true);
    EXPECT_TRUE(p.InitFromHeader(Record("Mars", 1.52)));
    EXPECT_EQ(p.ElementRowCount(), 0);
    EXPECT_TRUE(p.IsLocatorShown());
    EXPECT_FALSE(p.IsNameShown());
    EXPECT_FALSE(p.IsInfoSelected());
    // Record supplied 0.5, which is replaced by a negative value. The magnitude tests show what
    // that leads to: 15.1 for a body without a rule of its own.
    EXPECT_LT(p.BodyData().reflectivity, 0.0);  // the header carries none
}

TEST(PlanetElementTable, HoldsTwoThousandRows)
{
    auto p = std::make_unique<CPlanet>();
    // The 0.7 is the true anomaly; it is there so that the check for 0.0 below can tell a dropped
    // value from one that was zero anyway.
    double row[9] = {0, 0.1, 0.1, 0.1, 0.1, 0.01, 0.1, 0.7, kAU};
    for (int k = 0; k < CPlanet::kMaxElementRows; ++k) {
        row[0] = 2451545.0 + k;
        ASSERT_TRUE(p->AppendElementRow(row));
    }
    // A full table refuses the row with false and keeps its count, which is how the file reader
    // can notice the limit.
    EXPECT_FALSE(p->AppendElementRow(row));
    EXPECT_EQ(p->ElementRowCount(), CPlanet::kMaxElementRows);
    EXPECT_EQ(p->ElementRows()[0].unused, 0.0);  // the true anomaly is not kept
    EXPECT_EQ(p->ElementRows()[0].a, kAU);
}

// Rows (Julian Day, node, w, n, M) in degrees per day and degrees.
struct RateCase {
    // Index 0 is the earlier row and 1 the later. There is no n1, because the test gives both rows
    // the motion n0.
    const char* what;
    double jd0, node0, w0, n0, M0;
    double jd1, node1, w1, M1;
    double nodeRate, wRate, nCorrected;  // expected, degrees per day
};

TEST(PlanetElementTable, RatesTakeEveryAngleTheShortWayRound)
{
    // In the plain case the motion predicts 30 + 10 * 1.0 = 40 degrees and the table says 40.5;
    // the missing 0.5 spread over 10 days makes 1.05. In "table past 360" the prediction is 355
    // and the table's 0.5 means 360.5, so 5.5 over 10 days gives 1.55. The node going from 359 to
    // 1 moves by +2 degrees, not by -358.
    const RateCase cases[] = {
        {"plain", 0, 10, 20, 1.0, 30, 10, 11, 22, 40.5, 0.1, 0.2, 1.05},
        // Predicted 0.01 rad, tabulated 6.27 rad: a small step back.
        {"prediction past 360", 0, 0, 0, 1.0, (kTwoPi + 0.01) / kDeg - 10.0, 10, 0, 0, 6.27 / kDeg, 0, 0,
         1.0 + ((6.27 - 0.01) / kDeg - 360.0) / 10.0},
        // Tabulated M wrapped past 360 while the prediction has not: a small step forward.
        {"table past 360", 0, 0, 0, 1.0, 345, 10, 0, 0, 0.5, 0, 0, 1.55},
        {"node and w cross 0", 0, 359, 1, 1.0, 0, 10, 1, 359, 10, 0.2, -0.2, 1.0},
    };
    for (const RateCase& c : cases) {
        auto p = std::make_unique<CPlanet>();
        const double r0[9] = {c.jd0, 0.1, 0.0, c.node0 * kDeg, c.w0 * kDeg, c.n0 * kDeg, c.M0 * kDeg, 0, kAU};
        const double r1[9] = {c.jd1, 0.1, 0.0, c.node1 * kDeg, c.w1 * kDeg, c.n0 * kDeg, c.M1 * kDeg, 0, kAU};
        p->AppendElementRow(r0);
        p->AppendElementRow(r1);
        p->ComputeElementRates();
        const ElementRow& row = p->ElementRows()[0];
        EXPECT_NEAR(row.nodeRate / kDeg, c.nodeRate, 1e-9) << c.what;
        EXPECT_NEAR(row.wRate / kDeg, c.wRate, 1e-9) << c.what;
        EXPECT_NEAR(row.nCorrected / kDeg, c.nCorrected, 1e-9) << c.what;
        EXPECT_NEAR(row.residual, 0.0, 1e-9) << c.what;
        // The last row carries on with the rates of the row before it.
        EXPECT_EQ(p->ElementRows()[1].nCorrected, row.nCorrected) << c.what;
        // There is no later row to compare with, and without a copied rate the body would change
        // its motion abruptly after the last date.
        EXPECT_EQ(p->ElementRows()[1].nodeRate, row.nodeRate) << c.what;
    }
}

TEST(PlanetElementTable, OneRowOrRepeatedDatesMoveAtTheRowsOwnMotion)
{
    const double n = 0.5 * kDeg;
    {
        auto p = std::make_unique<CPlanet>();
        const double row[9] = {2451545.0, 0.1, 0.2, 0.3, 0.4, n, 1.0, 0.0, kAU};
        p->AppendElementRow(row);
        p->ComputeElementRates();
        const ElementRow& r = p->ElementRows()[0];
        EXPECT_EQ(r.nCorrected, n);
        EXPECT_EQ(r.nodeRate, 0.0);
        EXPECT_EQ(r.eRate, 0.0);
        EphemerisRecord el;
        GetOrbitalElementsAt(2451545.0 + 10.0, *p, el);
        // The call takes universal time while row dates are dynamical time, so the elapsed time is
        // slightly more than 10 days. The expectation therefore uses the Julian Day the call
        // returns in the record.
        EXPECT_NEAR(el.M, 1.0 + n * (el.dynamicalJulianDay - 2451545.0), 1e-12);
        EXPECT_EQ(el.node, 0.3);
    }
    {
        auto p = std::make_unique<CPlanet>();
        // The first two rows share a date, so a rate between them would divide by zero. The first
        // must fall back on its own motion n, and the second takes its rates from the third, ten
        // days later: (0.3 - 0.2) / 10 = 0.01 for the eccentricity.
        const double a[9] = {2451545.0, 0.1, 0.2, 0.3, 0.4, n, 1.0, 0.0, kAU};
        const double b[9] = {2451545.0, 0.2, 0.3, 0.4, 0.5, n, 2.0, 0.0, 2 * kAU};
        const double c[9] = {2451555.0, 0.3, 0.4, 0.5, 0.6, n, 3.0, 0.0, 3 * kAU};
        p->AppendElementRow(a);
        p->AppendElementRow(b);
        p->AppendElementRow(c);
        p->ComputeElementRates();
        for (int k = 0; k < 3; ++k) {
            const ElementRow& r = p->ElementRows()[k];
            EXPECT_TRUE(std::isfinite(r.nCorrected) && std::isfinite(r.eRate) && std::isfinite(r.aRate) &&
                        std::isfinite(r.nodeRate))
                << k;
        }
        EXPECT_EQ(p->ElementRows()[0].nCorrected, n);
        EXPECT_NEAR(p->ElementRows()[1].eRate, 0.01, 1e-12);
    }
}

// A body's position update places it for the frame: the Earth's record computes the
// frame's Sun into the render state, and every other body (whatever its name) is placed
// with that Sun and leaves it as it is.
TEST(PlanetPosition, TheEarthsRecordSetsTheFramesSunAndTheOthersUseIt)
{
    // The name is deliberately not "Earth": what counts is that the body is passed to
    // UpdatePosition as its own reference.
    auto earth = Body(Record("Terra", 1.0));
    g_renderClockState.currentTime.julianDay = 2451545.0;
    // Cleared so that the distances checked below can only come from this update and not from an
    // earlier test.
    g_sunPosition = SunPosition{};
    earth->UpdatePosition(*earth);
    EXPECT_EQ(earth->GeoPosition().distance, 0.0);
    EXPECT_NEAR(g_sunPosition.distance, earth->HelioPosition().r, 1e-3);
    // The Sun seen from the Earth lies exactly opposite to the Earth seen from the Sun, hence the
    // sign.
    EXPECT_NEAR(g_sunPosition.X, -earth->HelioPosition().X, 1e-3);
    EXPECT_EQ(g_renderClockState.currentTime.dynamicalJulianDay, UniversalToDynamicalTime(2451545.0));

    // A copy, because the next update might otherwise change both sides of the comparison.
    const SunPosition sunBefore = g_sunPosition;
    SolarOrbitDlgData d = Record("Earth", 2.0);
    d.meanAnomaly = d.epochMeanAnomaly = 1.0;
    auto impostor = Body(d);
    impostor->UpdatePosition(*earth);
    EXPECT_EQ(g_sunPosition.distance, sunBefore.distance);
    EXPECT_EQ(g_sunPosition.rightAscension, sunBefore.rightAscension);
    // The position from the Earth is the position from the Sun plus the Sun's own position from
    // the Earth.
    EXPECT_NEAR(impostor->GeoPosition().X, impostor->HelioPosition().X + g_sunPosition.X, 1e-3);
}

// The Earth is updated in SetUp because the bodies in the tests are placed with the Sun it leaves
// in the render state.
class Magnitude : public ::testing::Test {
protected:
    void SetUp() override
    {
        earth = Body(Record("Earth", 1.0));
        g_renderClockState.currentTime.julianDay = 2451545.0;
        earth->UpdatePosition(*earth);
    }
    // A body at opposition, r AU from the Sun (phase angle 0).
    double AtOpposition(const std::string& name, double rAU, double diameter = 1.0e6, double reflectivity = 0.5)
    {
        // The body has the Earth's mean anomaly of 0 and a larger orbit, so it stands straight
        // behind the Earth and its distance from the Earth is rAU - 1. For rAU below 1 it would
        // lie between Earth and Sun instead.
        SolarOrbitDlgData d = Record(name, rAU);
        d.diameter = diameter;
        d.reflectivity = reflectivity;
        auto body = Body(d);
        body->UpdatePosition(*earth);
        return body->ApparentMagnitude();
    }
    std::unique_ptr<CPlanet> earth;
};

TEST_F(Magnitude, FollowsEachNamedRuleAndTheGenericOne)
{
    // The distance term shared by most rules: 5 * log10(21.84), about 6.70.
    const double D = 5.0 * std::log10(5.2 * 4.2);  // r = 5.2 AU, delta = 4.2 AU
    // Generic rule for a 1000 km body of reflectivity 0.5 at phase angle 0.
    const double generic = -2.5 * std::log10(0.1 * 500.0 * 0.5) + D;
    // The names test how a rule is picked: "Saturn and rings" still gets Saturn's rule, but a
    // lower-case initial or a leading blank leads to the generic one. Pluto and the comet have a
    // fixed 15.1 with no distance term. Mercury keeps its two phase terms here because they are
    // taken at 50 degrees even though the phase angle is 0.
    struct Case {
        const char* name;
        double magnitude;
    } cases[] = {
        {"Mercury", 1.16 + D - 0.02838 * 50.0 + 0.0001023 * 2500.0},
        {"Venus", -4.00 + D},
        {"Mars", -1.30 + D},
        {"Jupiter", -8.93 + D},
        {"Saturn", -8.68 + D},
        {"Saturn and rings", -8.68 + D},
        {"saturn", generic},
        {" Saturn", generic},
        {"Uranus", -6.85 + D},
        {"Neptune", -7.05 + D},
        {"Pluto", 15.1},
        {"Comet Halley", 15.1},
        {"Ceres", generic},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AtOpposition(c.name, 5.2), c.magnitude, 1e-6) << c.name;

    // No reflected light means the logarithm of zero, so the magnitude is infinite. A zero
    // diameter or a reflectivity outside 0 to 1 gives the fixed 15.1 instead.
    EXPECT_EQ(AtOpposition("Dark", 5.2, 1.0e6, 0.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(AtOpposition("Tiny", 5.2, 0.0, 0.5), 15.1);
    EXPECT_EQ(AtOpposition("Built-in", 5.2, 1.0e6, -1.0), 15.1);
    EXPECT_EQ(AtOpposition("Shiny", 5.2, 1.0e6, 1.5), 15.1);
}

TEST_F(Magnitude, UsesThePhaseAngleAndLeavesTheEarthAlone)
{
    // Venus a quarter turn ahead of the Earth on a circle of 0.7 AU.
    SolarOrbitDlgData d = Record("Venus", 0.7);
    d.meanAnomaly = d.epochMeanAnomaly = kTwoPi / 4.0;
    auto venus = Body(d);
    venus->UpdatePosition(*earth);
    // Sun, Earth and Venus form a right angle at the Sun with sides 1 and 0.7, so the distance is
    // the square root of 1.49, about 1.22.
    const double delta = std::sqrt(1.0 + 0.49);
    // The phase angle is the angle at Venus, from the law of cosines: 0.98 / 1.709 = 0.573, which
    // is 55 degrees.
    const double i = std::acos((0.49 + delta * delta - 1.0) / (2.0 * 0.7 * delta)) / kDeg;
    EXPECT_NEAR(i, 55.0, 0.1);
    EXPECT_NEAR(venus->ApparentMagnitude(), -4.0 + 5.0 * std::log10(0.7 * delta) + 0.01322 * i + 4.247e-07 * i * i * i,
                1e-3);

    const double before = earth->ApparentMagnitude();
    earth->ComputeApparentMagnitude(*earth);
    EXPECT_EQ(earth->ApparentMagnitude(), before);
}

namespace {

// A polyline reduced to numbers. The four marker fields count flagged points, so a marker that is
// lost shows as 0 and a doubled one as 2.
struct OrbitSummary {
    int count = 0;
    int starts = 0, descending = 0, periapsis = 0, zeroLongitude = 0;
    double largestTurn = 0.0;  // between consecutive points, seen from the Sun
    bool closed = false;
    double periapsisRadius = 0.0;
};

// The default angles differ from each other and from zero, so the markers do not all fall on the
// start point.
OrbitSummary BuildOrbit(double e, double i = 0.3, double node = 0.5, double w = 1.0)
{
    SolarOrbitDlgData d = Record("Orbit", 2.0, e);
    d.inclination = i;
    d.ascendingNode = node;
    d.argumentOfPeriapsis = w;
    auto p = Body(d);
    p->BuildOrbitPoints();
    OrbitSummary s;
    const OrbitPoint* pts = p->GetOrbitPoints(s.count);
    for (int k = 0; k < s.count; ++k) {
        s.starts += pts[k].start;
        s.descending += pts[k].descendingNode;
        s.periapsis += pts[k].periapsis;
        s.zeroLongitude += pts[k].zeroTrueLongitude;
        if (pts[k].periapsis)
            s.periapsisRadius = pts[k].r;
        if (k > 0) {
            const double dot = pts[k].x * pts[k - 1].x + pts[k].y * pts[k - 1].y + pts[k].z * pts[k - 1].z;
            // Rounding can lift the quotient just above 1 for neighbouring points, and acos would
            // then give NaN.
            const double turn = std::acos(std::min(1.0, dot / (pts[k].r * pts[k - 1].r)));
            s.largestTurn = std::max(s.largestTurn, turn);
        }
    }
    // An empty or single-point polyline stays not closed. The comparison is exact on purpose: the
    // last point must repeat the first, not merely come near it.
    if (s.count > 1)
        s.closed = pts[s.count - 1].x == pts[0].x && pts[s.count - 1].y == pts[0].y && pts[s.count - 1].z == pts[0].z;
    return s;
}

}  // namespace

TEST(OrbitPolyline, ClosesEveryEllipseWithItsMarkersOnce)
{
    struct Case {
        double e, i, node, w;
        int minCount, maxCount;
    } cases[] = {
        {0.0, 0.3, 0.5, 1.0, 363, 365},      {0.0, 0.3, 0.0, 0.0, 361, 365},  // markers on the start point and on steps
        {0.5, 0.3, 0.5, 1.0, 361, 450},      {0.99, 0.3, 0.5, 1.0, 361, 450},
        {0.999998, 0.3, 0.5, 1.0, 361, 450}, {0.999999999, 0.3, 0.5, 1.0, 361, 450},
    };
    for (const Case& c : cases) {
        const OrbitSummary s = BuildOrbit(c.e, c.i, c.node, c.w);
        EXPECT_GE(s.count, c.minCount) << c.e;
        EXPECT_LE(s.count, c.maxCount) << c.e;
        EXPECT_TRUE(s.closed) << c.e;
        EXPECT_EQ(s.starts, 1) << c.e;
        EXPECT_EQ(s.descending, 1) << c.e;
        EXPECT_EQ(s.periapsis, 1) << c.e;
        EXPECT_EQ(s.zeroLongitude, 1) << c.e;
        // The periapsis distance is a(1 - e), so with a = 2 AU and e = 0.5 it is 1 AU. At e =
        // 0.999999999 the ratio itself is about 1e-9, the same size as the tolerance.
        EXPECT_NEAR(s.periapsisRadius / (2.0 * kAU), 1.0 - c.e, 1e-9) << c.e;
        // The limit of 0.15 radians, about 8.6 degrees, between neighbouring points is not asked
        // of orbits closer to a parabola.
        if (c.e <= 0.99) {
            EXPECT_LE(s.largestTurn, 0.15 + 1e-9) << c.e;
        }
    }
}

TEST(OrbitPolyline, OpenOrBrokenOrbitsGiveNoPolylineAndEnd)
{
    // A parabola, a hyperbola, a negative value, NaN and infinity. Comparisons with NaN are false,
    // so a loop that steps until some limit is passed might not finish; the test also shows that
    // building ends.
    for (double e : {1.0, 1.5, -0.1, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const OrbitSummary s = BuildOrbit(e);
        EXPECT_EQ(s.count, 0) << e;
    }
}

TEST(OrbitPolyline, ProjectsTheBodyAndItsOrbitIntoTheOrrery)
{
    g_renderSolarViewParams = SolarViewParams{};
    g_renderSolarViewParams.scale = 100.0 / kAU;  // 100 pixels per AU, seen from the pole
    g_renderViewState.projectionCentre = PixelPoint{500, 400};
    SolarOrbitDlgData d = Record("Circle", 1.0, 0.0, 0.25);
    auto p = Body(d);
    p->PrepareOrreryOrbit();

    // At a mean anomaly of 0.25 on a circle the body stands at 500 + 96.9 across, and 24.7 pixels
    // in negative depth.
    EXPECT_NEAR(p->ScreenX(), 500.0 + 100.0 * std::cos(0.25), 1e-9);
    EXPECT_NEAR(p->Depth(), -100.0 * std::sin(0.25), 1e-9);
    int count = 0;
    const OrbitPoint* pts = p->GetOrbitPoints(count);
    ASSERT_GT(count, 360);
    for (int k = 0; k < count; ++k) {
        // The orbit has no inclination, so with these view parameters it spreads over screenX and
        // depth with a radius of 100 pixels, while screenY stays at the centre's 400.
        EXPECT_NEAR(std::hypot(pts[k].screenX - 500.0, pts[k].depth), 100.0, 1e-9);
        EXPECT_NEAR(pts[k].screenY, 400.0, 1e-9);
    }
}
