#include "astro/Orbits.h"

#include "state/State.h"
#include "astro/TimeScales.h"
#include "solar/Planet.h"
#include "support/PlanetElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kAU = 1.495978707e11;

std::unique_ptr<CPlanet> MakeUserBody(const char* name, double a, double e, double i, double node, double w,
                                      double epochM, double epochJD)
{
    auto body = std::make_unique<CPlanet>();
    SolarOrbitDlgData d;
    d.name = name;
    d.semiMajorAxis = a;
    d.eccentricity = e;
    d.inclination = i;
    d.ascendingNode = node;
    d.argumentOfPeriapsis = w;
    d.epochMeanAnomaly = epochM;
    d.epochJulianDay = epochJD;
    d.diameter = 1.0e6;
    d.reflectivity = 0.5;
    body->SetUserValues(d);
    return body;
}

}  // namespace

TEST(SolveKepler, KnownSolutions)
{
    struct Case {
        double M, e, E;
    } cases[] = {
        {5.0 * kDeg, 0.1, 5.554589 * kDeg},  // Meeus example 30.a
        {1.0, 0.5, 1.4987011},
        {2.5, 0.0, 2.5},
        {-2.5, 0.0, -2.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SolveKepler(c.M, c.e), c.E, 1e-6) << "M " << c.M << " e " << c.e;
    }
}

TEST(SolveKepler, NearParabolicAndBrokenInputStayFiniteAndSolveTheEquation)
{
    for (double e : {0.99, 0.999998, 0.99999999999}) {
        for (int k = -2000; k <= 2000; ++k) {
            const double M = k * astro::kPi / 2000.0;
            const double E = SolveKepler(M, e);
            ASSERT_TRUE(std::isfinite(E)) << "M " << M << " e " << e;
            EXPECT_LE(std::fabs(E - M), e + 1e-9);
            EXPECT_NEAR(E - e * std::sin(E), M, 1e-6) << "M " << M << " e " << e;
        }
    }
    // Outside the ellipse the answer is still a finite root of the same equation.
    for (double e : {1.0, 1.5, 30.0}) {
        const double E = SolveKepler(0.3, e);
        ASSERT_TRUE(std::isfinite(E));
        EXPECT_NEAR(E - e * std::sin(E), 0.3, 1e-6);
    }
    EXPECT_TRUE(std::isfinite(SolveKepler(1e12, 0.5)));
    EXPECT_TRUE(std::isnan(SolveKepler(std::nan(""), 0.5)));
    EXPECT_EQ(SolveKepler(0.7, std::nan("")), 0.7);
    EXPECT_EQ(SolveKepler(0.7, INFINITY), 0.7);
}

TEST(HeliocentricFromElements, PlacesCircularOrbitsAndUsesThePlanetObliquity)
{
    struct Case {
        double i, node, w, M;
        double x, y, z;  // in units of a
    } cases[] = {
        {0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0},
        {0.0, 0.0, 0.0, astro::kHalfPi, 0.0, 1.0, 0.0},
        {0.0, astro::kHalfPi, 0.0, 0.0, 0.0, 1.0, 0.0},
        {astro::kHalfPi, 0.0, 0.0, astro::kHalfPi, 0.0, 0.0, 1.0},
        {astro::kHalfPi, astro::kHalfPi, 0.0, astro::kPi, 0.0, -1.0, 0.0},
    };
    const double eps = 0.409319755;
    for (const Case& c : cases) {
        EphemerisRecord el;
        el.a = kAU;
        el.i = c.i;
        el.node = c.node;
        el.w = c.w;
        el.M = c.M;
        HelioPosRecord h;
        HeliocentricFromElements(h, el);
        EXPECT_NEAR(h.x / kAU, c.x, 1e-12);
        EXPECT_NEAR(h.y / kAU, c.y, 1e-12);
        EXPECT_NEAR(h.z / kAU, c.z, 1e-12);
        EXPECT_NEAR(h.r / kAU, 1.0, 1e-12);
        EXPECT_NEAR(h.X, h.x, 1e-3);
        EXPECT_NEAR(h.Y / kAU, c.y * std::cos(eps) - c.z * std::sin(eps), 1e-12);
        EXPECT_NEAR(h.Z / kAU, c.y * std::sin(eps) + c.z * std::cos(eps), 1e-12);
    }
}

TEST(HeliocentricFromElements, EccentricOrbitRadiusAtPeriapsisAndApoapsis)
{
    EphemerisRecord el;
    el.a = 2.0 * kAU;
    el.e = 0.6;
    HelioPosRecord h;
    HeliocentricFromElements(h, el);
    EXPECT_NEAR(h.r / kAU, 0.8, 1e-12);
    el.M = astro::kPi;
    HeliocentricFromElements(h, el);
    EXPECT_NEAR(h.r / kAU, 3.2, 1e-9);
}

TEST(GetOrbitalElementsAt, EpochPropagationReturnsAfterOnePeriodAndStaysCheapFarAway)
{
    // A semi-major axis whose mean motion is one turn in 365.25 days.
    const double n = astro::kTwoPi / 365.25;
    const double a = std::cbrt(1.3271741784e20 / std::pow(n / 86400.0, 2.0));
    auto body = MakeUserBody("Test", a, 0.1, 0.0, 0.0, 0.0, 4.0, 2451545.0);
    ASSERT_NEAR(body->CurrentElements().n, n, 1e-14);

    // The universal time whose dynamical time is one period after the epoch.
    double ut = 2451545.0 + 365.25;
    ut -= UniversalToDynamicalTime(ut) - ut;
    EphemerisRecord out;
    const double clockDynamical = g_renderClockState.currentTime.dynamicalJulianDay;
    GetOrbitalElementsAt(ut, *body, out);
    EXPECT_NEAR(out.dynamicalJulianDay, 2451545.0 + 365.25, 1e-8);
    EXPECT_NEAR(out.M, 4.0 - astro::kTwoPi, 1e-6);                                 // reduced into [-pi, pi]
    EXPECT_EQ(out.e, 0.1);                                                         // the stored elements stay
    EXPECT_EQ(g_renderClockState.currentTime.dynamicalJulianDay, clockDynamical);  // the clock is the caller's

    for (double far : {1e9, -1e9, 1e15}) {
        GetOrbitalElementsAt(far, *body, out);
        EXPECT_TRUE(std::isfinite(out.M));
        EXPECT_LE(std::fabs(out.M), astro::kPi);
    }
}

// A table of four rows (dynamical dates chosen so that the universal times below land on
// them exactly), with rates that make every element a plain function of the row used.
class ElementTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < 4; ++k) {
            ut[k] = 2451545.0 + 100.0 * k;
            jd[k] = UniversalToDynamicalTime(ut[k]);
            const double row[9] = {jd[k], 0.1 + 0.01 * k, 0.2, 1.0 + 0.1 * k, 2.0, 0.01, 0.5 + k, 0.0, kAU * (1.0 + k)};
            body.AppendElementRow(row);
        }
        body.ComputeElementRates();
    }
    EphemerisRecord At(double universal)
    {
        EphemerisRecord out;
        GetOrbitalElementsAt(universal, body, out);
        return out;
    }
    double ut[4];
    double jd[4];
    CPlanet body;
};

TEST_F(ElementTable, ChoosesTheBaseRowAndInterpolatesOnlyInside)
{
    struct Case {
        double universal;
        int row;
        bool interpolatesEIA;
    } cases[] = {
        {ut[0] - 50.0, 0, false},  // before the first row: first row, negative dt
        {ut[0], 0, false},         // on the first row
        {ut[1], 1, true},          // on an interior row: that row, dt = 0
        {ut[1] + 50.0, 1, true},   // inside the table
        {ut[2], 3, false},         // on the second-last row: served by the last row
        {ut[2] + 50.0, 3, false},  // last interval: last row, negative dt
        {ut[3] + 50.0, 3, false},  // after the table
    };
    for (const Case& c : cases) {
        const EphemerisRecord el = At(c.universal);
        const ElementRow& row = body.ElementRows()[c.row];
        const double dt = el.dynamicalJulianDay - row.julianDay;
        EXPECT_EQ(el.tableRow, c.row) << c.universal;
        EXPECT_NEAR(el.node, WrapAngle(row.node + row.nodeRate * dt), 1e-9);
        EXPECT_NEAR(el.M, WrapAngle(row.M + row.nCorrected * dt), 1e-9);
        if (c.interpolatesEIA) {
            EXPECT_NEAR(el.e, row.e + row.eRate * dt, 1e-12);
            EXPECT_NEAR(el.a, row.a + row.aRate * dt, 1e-3);
        } else {
            EXPECT_EQ(el.e, row.e);
            EXPECT_EQ(el.a, row.a);
        }
    }
    // Inside the table the elements run through the next row's values.
    const EphemerisRecord mid = At(ut[1] + 50.0);
    EXPECT_NEAR(mid.e, 0.115, 1e-9);
    EXPECT_NEAR(mid.node, 1.15, 1e-9);
    EXPECT_NEAR(mid.a / kAU, 2.5, 1e-9);
}

TEST(GeocentricFromHeliocentric, EarthRecordSetsTheSunAndOtherBodiesAddIt)
{
    // The Earth at 1 AU and another body at 2 AU, both circular, in the ecliptic.
    EphemerisRecord elements;
    elements.a = kAU;
    elements.M = 0.7;
    HelioPosRecord earth;
    HeliocentricFromElements(earth, elements);
    elements.a = 2.0 * kAU;
    elements.M = 2.1;
    HelioPosRecord body;
    HeliocentricFromElements(body, elements);

    PlanetBodyData earthData;
    earthData.name = "Terra";  // the Earth is known by its record, not by its name
    GeoPosRecord geo;
    geo.X = geo.Y = geo.Z = geo.distance = geo.angularDiameter = 5.0;  // left over from elsewhere
    SunPosition sun;
    GeocentricFromHeliocentric(earthData, earth, geo, true, sun);
    EXPECT_EQ(geo.distance, 0.0);
    EXPECT_EQ(geo.X, 0.0);
    EXPECT_EQ(geo.angularDiameter, 0.0);
    EXPECT_NEAR(sun.distance, earth.r, 1e-3);
    EXPECT_NEAR(sun.angularDiameter, 0.0093, 0.00005);
    EXPECT_NEAR(sun.X, -earth.X, 1e-3);
    EXPECT_NEAR(sun.rightAscension, std::atan2(-earth.Y, -earth.X), 1e-12);

    // Any other body, even one called "Earth", is placed with the Sun and leaves it alone.
    PlanetBodyData bodyData;
    bodyData.name = "Earth";
    bodyData.diameter = 1.0e6;
    const SunPosition sunBefore = sun;
    GeocentricFromHeliocentric(bodyData, body, geo, false, sun);
    EXPECT_EQ(sun.distance, sunBefore.distance);
    EXPECT_EQ(sun.rightAscension, sunBefore.rightAscension);
    EXPECT_EQ(sun.X, sunBefore.X);
    EXPECT_NEAR(geo.X, body.X + sun.X, 1e-3);
    EXPECT_NEAR(geo.distance, std::sqrt(geo.X * geo.X + geo.Y * geo.Y + geo.Z * geo.Z), 1e-3);
    EXPECT_NEAR(geo.distance, kAU * std::sqrt(5.0 - 4.0 * std::cos(2.1 - 0.7)), 1e-3 * kAU);
    EXPECT_NEAR(geo.angularDiameter, 2.0 * std::atan(0.5e6 / geo.distance), 1e-15);
}

TEST(ComputeSubsolarPoint, FollowsTheSeasonsAndChangesNothing)
{
    auto earth = testsupport::MakeEarth();
    struct Case {
        double julianDayUT;
        double latitudeDeg;
    } cases[] = {
        {2460389.5 + 3.1 / 24.0, 0.0},      // March equinox 2024, 03:06 UT
        {2460482.5 + 20.85 / 24.0, 23.44},  // June solstice 2024, 20:51 UT
        {2460665.5 + 9.33 / 24.0, -23.44},  // December solstice 2024, 09:20 UT
    };
    g_sunPosition = SunPosition{};
    g_sunPosition.distance = 123.0;
    g_renderClockState.currentTime.dynamicalJulianDay = 7.0;
    for (const Case& c : cases) {
        AnglePair subsolar;
        ComputeSubsolarPoint(*earth, c.julianDayUT, subsolar);
        // The Sun's J2000 place is turned to the equator of the date before the sidereal
        // angle meets it.
        EXPECT_NEAR(subsolar.second / kDeg, c.latitudeDeg, 0.02) << c.julianDayUT;
        const SunPosition sun = ComputeSunPosition(*earth, c.julianDayUT);
        const AnglePair expected = GroundPointOfDirection(
            sun.rightAscension, sun.declination, FrameOfDate(c.julianDayUT), GreenwichMeanSiderealTime(c.julianDayUT));
        EXPECT_NEAR(WrapAngle(subsolar.first - expected.first), 0.0, 1e-12);
        EXPECT_NEAR(subsolar.second, expected.second, 1e-12);
    }
    EXPECT_EQ(g_sunPosition.distance, 123.0);
    EXPECT_EQ(g_renderClockState.currentTime.dynamicalJulianDay, 7.0);
}

TEST(ComputeSubsolarPoint, NoonAtGreenwichPutsTheSunNearTheMeridian)
{
    auto earth = testsupport::MakeEarth();
    AnglePair subsolar;
    // 2024-04-08 12:00 UT; the equation of time is -1.8 minutes: the Sun crosses the
    // Greenwich meridian at 12:01.8 and still stands 0.45 degree east of it.
    ComputeSubsolarPoint(*earth, 2460409.0, subsolar);
    EXPECT_NEAR(WrapAngle(subsolar.first) / kDeg, 0.45, 0.03);
    EXPECT_NEAR(subsolar.second / kDeg, 7.5, 0.3);
}
