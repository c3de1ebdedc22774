#include "astro/Transforms.h"

#include "state/State.h"
#include "astro/TimeScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace astro;

namespace {

double Hms(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0 * kDegToRad; }
double Dms(double d, double m, double s)
{
    const double v = std::fabs(d) + m / 60.0 + s / 3600.0;
    return (d < 0 ? -v : v) * kDegToRad;
}
double Deg(double d) { return d * kDegToRad; }

// Difference of two angles, taken the short way round.
double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, kTwoPi)); }

constexpr double kArcsec = kDegToRad / 3600.0;

}  // namespace

TEST(EquatorialToHorizontal, ObserverOnEquatorAtGreenwich)
{
    const ObserverFrame observer{0.0, 0.0, 0.0, {}};
    struct Case {
        double ra, dec, azimuth, elevation;
    } cases[] = {
        {0.0, 0.0, kPi, kHalfPi},           // at the zenith
        {0.0, 0.5, kTwoPi, kHalfPi - 0.5},  // on the meridian north of the zenith: exactly 2 pi
        {0.0, -0.5, kPi, kHalfPi - 0.5},    // south of the zenith
        {kHalfPi, 0.0, kHalfPi, 0.0},       // rising due east
        {-kHalfPi, 0.0, 1.5 * kPi, 0.0},    // setting due west
    };
    for (const Case& c : cases) {
        double az = 0, el = 0;
        EquatorialToHorizontal(c.ra, c.dec, &az, &el, observer);
        EXPECT_NEAR(az, c.azimuth, 1e-12) << "ra " << c.ra << " dec " << c.dec;
        EXPECT_NEAR(el, c.elevation, 1e-12) << "ra " << c.ra << " dec " << c.dec;
    }
}

// Venus seen from Washington, 1987 April 10, 19h21m UT (Meeus, Astronomical Algorithms,
// example 13.b). The sidereal angle is chosen so that the local hour angle is the book's
// 64.352133 degrees; the longitude goes in east-positive.
TEST(EquatorialToHorizontal, VenusFromWashington)
{
    const double longitude = -Dms(77, 3, 56);
    const ObserverFrame washington{Dms(38, 55, 17), longitude, Hms(23, 9, 16.641) + Deg(64.352133) - longitude, {}};
    double az = 0, el = 0;
    EquatorialToHorizontal(Hms(23, 9, 16.641), Dms(-6, 43, 11.61), &az, &el, washington);
    // The book counts azimuth from the south: 68.0337 degrees.
    EXPECT_NEAR(az * kRadToDeg, 68.0337 + 180.0, 1e-4);
    EXPECT_NEAR(el * kRadToDeg, 15.1249, 1e-4);

    double ra = 0, dec = 0;
    HorizontalToEquatorial(az, el, &ra, &dec, washington);
    EXPECT_LT(AngleGap(ra, Hms(23, 9, 16.641)), 1e-9);
    EXPECT_NEAR(dec, Dms(-6, 43, 11.61), 1e-9);
}

TEST(EquatorialToHorizontal, ReadsTheRenderObserverByDefault)
{
    const ViewState savedView = g_renderViewState;
    const ClockState savedClock = g_renderClockState;
    g_renderViewState.currentLocation.latitudeRad = 0.7;
    g_renderViewState.currentLocation.longitudeRad = -1.2;
    g_renderClockState.siderealAngle = 2.5;

    double az1 = 0, el1 = 0, az2 = 0, el2 = 0;
    EquatorialToHorizontal(1.0, 0.3, &az1, &el1, RenderObserverFrame(g_renderViewState, g_renderClockState));
    EquatorialToHorizontal(1.0, 0.3, &az2, &el2,
                           ObserverFrame{0.7, -1.2, 2.5, FrameOfDate(g_renderClockState.currentTime.julianDay)});
    EXPECT_EQ(az1, az2);
    EXPECT_EQ(el1, el2);

    g_renderViewState = savedView;
    g_renderClockState = savedClock;
}

// Rounding pushes the sine of the elevation a hair past one for a body exactly at the
// zenith at many latitudes; the elevation must still come out as a number.
TEST(EquatorialToHorizontal, BodyAtTheZenithIsNeverNaN)
{
    for (int i = -900; i <= 900; ++i) {
        const double phi = i * 0.001745329;
        const ObserverFrame observer{phi, 0.3, 1.1, {}};
        double az = 0, el = 0;
        EquatorialToHorizontal(observer.siderealAngle + observer.longitude, phi, &az, &el, observer);
        ASSERT_FALSE(std::isnan(el)) << "latitude " << phi;
        ASSERT_FALSE(std::isnan(az)) << "latitude " << phi;
        EXPECT_NEAR(el, kHalfPi, 1e-7);
    }
}

TEST(HorizontalToEquatorial, ZenithIsHeldJustBelowNinetyDegrees)
{
    for (double phi : {-1.2, -0.4, 0.0, 0.5, 1.3}) {
        const ObserverFrame observer{phi, 0.2, -2.0, {}};
        for (double az : {0.0, 1.0, kPi, 5.0}) {
            double ra = 0, dec = 0;
            HorizontalToEquatorial(az, kHalfPi, &ra, &dec, observer);
            EXPECT_NEAR(dec, phi, 6.33e-6) << "phi " << phi << " az " << az;
        }
    }
}

TEST(HorizontalToEquatorial, InvertsEquatorialToHorizontal)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> turn(-kPi, kPi);
    std::uniform_real_distribution<double> lat(-1.5, 1.5);
    for (int i = 0; i < 2000; ++i) {
        const ObserverFrame observer{lat(rng), turn(rng), turn(rng), {}};
        const double ra = turn(rng);
        const double dec = lat(rng);
        double az = 0, el = 0;
        EquatorialToHorizontal(ra, dec, &az, &el, observer);
        if (std::fabs(el) > 1.57)
            continue;  // the inverse holds the elevation below the pole on purpose
        double ra2 = 0, dec2 = 0;
        HorizontalToEquatorial(az, el, &ra2, &dec2, observer);
        EXPECT_LT(AngleGap(ra2, ra), 1e-8);
        EXPECT_NEAR(dec2, dec, 1e-9);
    }
}

// Pollux (Meeus, example 13.a), with the same obliquity as the transforms.
TEST(EclipticTransforms, Pollux)
{
    double lon = 0, lat = 0;
    EquatorialToEcliptic(Hms(7, 45, 18.946), Dms(28, 1, 34.26), &lon, &lat);
    EXPECT_NEAR(lon * kRadToDeg, 113.215630, 1e-6);
    EXPECT_NEAR(lat * kRadToDeg, 6.684170, 1e-6);

    double ra = 0, dec = 0;
    EclipticToEquatorial(lon, lat, &ra, &dec);
    EXPECT_NEAR(ra, Hms(7, 45, 18.946), 1e-12);
    EXPECT_NEAR(dec, Dms(28, 1, 34.26), 1e-12);
}

TEST(EclipticTransforms, RoundTripAndRanges)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> turn(-kPi, kPi);
    std::uniform_real_distribution<double> lat(-1.55, 1.55);
    for (int i = 0; i < 2000; ++i) {
        const double lon = turn(rng), b = lat(rng);
        double ra = 0, dec = 0, lon2 = 0, b2 = 0;
        EclipticToEquatorial(lon, b, &ra, &dec);
        EXPECT_GE(ra, -kPi);
        EXPECT_LE(ra, kPi);
        EquatorialToEcliptic(ra, dec, &lon2, &b2);
        EXPECT_LT(AngleGap(lon2, lon), 1e-11);
        EXPECT_NEAR(b2, b, 1e-11);
    }
    // The ecliptic poles sit at declination +-(90 - obliquity), RA 18h and 6h.
    double ra = 0, dec = 0;
    EclipticToEquatorial(0.0, kHalfPi, &ra, &dec);
    EXPECT_NEAR(dec, kHalfPi - kObliquityJ2000, 1e-12);
    EXPECT_NEAR(ra, -kHalfPi, 1e-9);
}

TEST(GalacticTransforms, GalacticCentreThereAndBack)
{
    double ra = 0, dec = 0;
    GalacticToEquatorial(0.0, 0.0, &ra, &dec);
    EXPECT_NEAR(ra, -1.63354, 1e-5);
    EXPECT_NEAR(ra * kRadToDeg + 360.0, 266.405, 1e-3);
    EXPECT_NEAR(dec * kRadToDeg, -28.936, 1e-3);

    // The return trip does not land on 0: the two directions use slightly different
    // constants, and l is not reduced.
    double l = 0, b = 0;
    EquatorialToGalactic(ra, dec, &l, &b);
    EXPECT_NEAR(l, 6.28310, 1e-5);
    EXPECT_NEAR(l * kRadToDeg, 359.995, 1e-3);
    EXPECT_NEAR(b * kRadToDeg, 0.0076, 1e-4);
}

TEST(GalacticTransforms, RoundTripStaysWithinAHundredthOfADegree)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> turn(0.0, kTwoPi);
    std::uniform_real_distribution<double> lat(-1.5, 1.5);
    for (int i = 0; i < 1000; ++i) {
        const double l = turn(rng), b = lat(rng);
        double ra = 0, dec = 0, l2 = 0, b2 = 0;
        GalacticToEquatorial(l, b, &ra, &dec);
        EquatorialToGalactic(ra, dec, &l2, &b2);
        EXPECT_GE(l2, Deg(123.0) - 1e-9);
        EXPECT_LE(l2, Deg(483.0) + 1e-9);
        EXPECT_LT(AngleGap(l2, l) * std::cos(b), Deg(0.011));
        EXPECT_NEAR(b2, b, Deg(0.011));
    }
}

// Nova Serpentis 1978 (Meeus, example 13.c) is given in B1950; take it to J2000 with the
// standard rotation first. The 192.26 degree constant puts l about 0.01 degrees off the
// book's value.
TEST(GalacticTransforms, NovaSerpentis)
{
    const double ra50 = Hms(17, 48, 59.74), dec50 = Dms(-14, 43, 8.2);
    const double zeta = 1152.84 * kArcsec, z = 1153.04 * kArcsec, theta = 1002.26 * kArcsec;
    const double u[3] = {std::cos(dec50) * std::cos(ra50 + zeta), std::cos(dec50) * std::sin(ra50 + zeta),
                         std::sin(dec50)};
    const double v[3] = {std::cos(theta) * u[0] - std::sin(theta) * u[2], u[1],
                         std::sin(theta) * u[0] + std::cos(theta) * u[2]};
    const double ra2000 = std::atan2(v[1], v[0]) + z;
    const double dec2000 = std::asin(v[2]);

    double l = 0, b = 0;
    EquatorialToGalactic(ra2000, dec2000, &l, &b);
    EXPECT_NEAR(l * kRadToDeg - 360.0, 12.9593, 0.02);
    EXPECT_NEAR(b * kRadToDeg, 6.0463, 0.02);
}

// theta Persei (Meeus, examples 21.b and 23.a): the mean place of 2028 November 13.19 TD
// plus the nutation of that date refers back to the J2000 place within the accuracy of
// the annual-precession and short nutation series.
TEST(ApplyPrecessionNutation, ThetaPersei)
{
    double ra = Deg(41.547214) + 15.843 * kArcsec;
    double dec = Deg(49.348483) + 6.218 * kArcsec;
    ApplyPrecessionNutation(ra, dec, 2462088.69);
    EXPECT_NEAR(ra, Deg(41.054063), 6.0 * kArcsec);
    EXPECT_NEAR(dec, Deg(49.227750), 3.0 * kArcsec);
}

TEST(ApplyPrecessionNutation, AtJ2000OnlyNutationRemains)
{
    double ra = 1.0, dec = 0.4;
    ApplyPrecessionNutation(ra, dec, 2451545.0);
    EXPECT_NE(ra, 1.0);
    EXPECT_LT(std::fabs(ra - 1.0), 25.0 * kArcsec);
    EXPECT_LT(std::fabs(dec - 0.4), 25.0 * kArcsec);
}

TEST(ApplyTopocentricCorrection, MoonOverheadComesOneEarthRadiusCloser)
{
    const ObserverFrame observer{0.6, 0.5, 1.0, {}};
    const double lst = 1.5;
    const double d = 384400e3;
    const ViewPosition seen = ApplyTopocentricCorrection(
        d * std::cos(0.6) * std::cos(lst), d * std::cos(0.6) * std::sin(lst), d * std::sin(0.6), observer);
    EXPECT_NEAR(seen.rightAscension, lst, 1e-12);
    EXPECT_NEAR(seen.declination, 0.6, 1e-12);
    EXPECT_NEAR(seen.distance, d - kEarthRadiusMetres, 1e-6);
}

TEST(ApplyTopocentricCorrection, MoonOnTheHorizonShowsTheHorizontalParallax)
{
    // Observer on the equator at local sidereal angle 0; the Moon rises due east.
    const ObserverFrame observer{0.0, 0.0, 0.0, {}};
    const double d = 384400e3;
    const ViewPosition seen = ApplyTopocentricCorrection(0.0, d, 0.0, observer);
    EXPECT_NEAR(seen.rightAscension - kHalfPi, std::atan(kEarthRadiusMetres / d), 1e-12);
    EXPECT_NEAR(seen.declination, 0.0, 1e-15);
    EXPECT_NEAR(seen.distance, std::hypot(d, kEarthRadiusMetres), 1e-6);

    // A local sidereal angle past pi is wrapped before use; it changes nothing.
    const ViewPosition wrapped = ApplyTopocentricCorrection(0.0, d, 0.0, ObserverFrame{0.0, 2.0, 2.0 * kPi - 2.0, {}});
    EXPECT_NEAR(wrapped.rightAscension - kHalfPi, std::atan(kEarthRadiusMetres / d), 1e-12);
}

TEST(SphericalToCartesian, Axes)
{
    struct Case {
        double a, b, x, y, z;
    } cases[] = {
        {0.0, 0.0, 2.0, 0.0, 0.0},
        {0.0, kHalfPi, 0.0, 2.0, 0.0},
        {kHalfPi, 1.0, 0.0, 0.0, 2.0},
        {-kHalfPi, 1.0, 0.0, 0.0, -2.0},
        {kPi / 4, kPi, -std::sqrt(2.0), 0.0, std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        double x = 0, y = 0, z = 0;
        SphericalToCartesian(c.a, c.b, 2.0, &x, &y, &z);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
        EXPECT_NEAR(z, c.z, 1e-12);
    }
}

// Arcturus and Spica (Meeus, example 17.a): 32.7930 degrees apart, by every form.
TEST(AngularSeparation, ArcturusToSpica)
{
    const double ra1 = Deg(213.9154), dec1 = Deg(19.1825);
    const double ra2 = Deg(201.2983), dec2 = Deg(-11.1614);
    EXPECT_NEAR(AngularSeparation(dec1, ra1, dec2, ra2) * kRadToDeg, 32.7930, 1e-4);
    EXPECT_NEAR(AngularSeparationAtan2(dec1, ra1, dec2, ra2) * kRadToDeg, 32.7930, 1e-4);
    EXPECT_NEAR(GreatCircleDistanceDeg(19.1825, 213.9154, -11.1614, 201.2983), 32.7930, 1e-4);
}

TEST(AngularSeparation, SpecialDirections)
{
    EXPECT_EQ(AngularSeparationAtan2(0.3, 1.2, 0.3, 1.2), 0.0);
    EXPECT_NEAR(AngularSeparationAtan2(0.0, 0.0, 0.0, kHalfPi), kHalfPi, 1e-15);
    EXPECT_NEAR(AngularSeparation(0.0, 0.0, 0.0, kHalfPi), kHalfPi, 1e-15);
    EXPECT_EQ(AngularSeparation(0.4, -2.0, 0.4, -2.0), 0.0);
}

// Antipodal points round the haversine a hair past one at many places.
TEST(AngularSeparation, AntipodesAreHalfATurnNotNaN)
{
    for (int i = -89; i <= 89; ++i) {
        for (int j = -180; j < 180; j += 7) {
            const double lat = Deg(i), lon = Deg(j);
            const double d = AngularSeparation(lat, lon, -lat, lon + kPi);
            ASSERT_FALSE(std::isnan(d)) << i << " " << j;
            EXPECT_NEAR(d, kPi, 1e-7);
            double sep = 0, bearing = 0;
            AngularSeparationAndBearing(lat, lon, -lat, lon + kPi, &sep, &bearing);
            ASSERT_FALSE(std::isnan(sep));
            ASSERT_FALSE(std::isnan(bearing));
            EXPECT_FALSE(std::isnan(GreatCircleDistanceDeg(i, j, -i, j + 180.0)));
        }
    }
}

TEST(AngularSeparationAndBearing, BearingCountsCounterClockwiseFromEast)
{
    struct Case {
        double lat2, lon2, bearing;
    } cases[] = {
        {0.0, 0.001, 0.0},        // east
        {0.001, 0.0, kHalfPi},    // north
        {0.0, -0.001, kPi},       // west: pi, never -pi
        {-0.001, 0.0, -kHalfPi},  // south
        {0.001, 0.001, kPi / 4},  // north-east
    };
    for (const Case& c : cases) {
        double sep = 0, bearing = 0;
        AngularSeparationAndBearing(0.0, 0.0, c.lat2, c.lon2, &sep, &bearing);
        EXPECT_NEAR(bearing, c.bearing, 1e-6) << c.lat2 << " " << c.lon2;
        EXPECT_GT(bearing, -kPi);
        EXPECT_LE(bearing, kPi);
    }
}

// With the latitudes' sines and cosines given, the separation and bearing (and the
// separation alone) are the plain form's to the bit: the globe's orbit tracks are placed by it, pixel for pixel
// where the plain form puts them. Random places, the poles, antipodes and neighbours.
TEST(AngularSeparationAndBearing, GivenLatitudeTermsGiveTheSameBits)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> latitude(-kPi / 2, kPi / 2);
    std::uniform_real_distribution<double> longitude(-3 * kPi, 3 * kPi);
    struct Pair {
        double lat1, lon1, lat2, lon2;
    };
    std::vector<Pair> pairs = {{kPi / 2, 0.0, -kPi / 2, 1.0},
                               {0.3, 0.2, -0.3, 0.2 + kPi},
                               {0.5, 1.0, 0.5, 1.0},
                               {0.5, 1.0, 0.5 + 1e-12, 1.0 - 1e-12},
                               {-kPi / 2, 2.0, 0.0, -2.0}};
    for (int i = 0; i < 200000; ++i)
        pairs.push_back({latitude(random), longitude(random), latitude(random), longitude(random)});
    for (const Pair& p : pairs) {
        double separation = 0.0, bearing = 0.0, separationGiven = 0.0, bearingGiven = 0.0;
        AngularSeparationAndBearing(p.lat1, p.lon1, p.lat2, p.lon2, &separation, &bearing);
        AngularSeparationAndBearing(LatitudeTerms::Of(p.lat1), p.lon1, LatitudeTerms::Of(p.lat2), p.lon2,
                                    &separationGiven, &bearingGiven);
        ASSERT_EQ(separation, separationGiven) << p.lat1 << " " << p.lon1 << " " << p.lat2 << " " << p.lon2;
        ASSERT_EQ(bearing, bearingGiven) << p.lat1 << " " << p.lon1 << " " << p.lat2 << " " << p.lon2;
        ASSERT_EQ(separation, AngularSeparation(LatitudeTerms::Of(p.lat1), p.lon1, LatitudeTerms::Of(p.lat2), p.lon2))
            << p.lat1 << " " << p.lon1 << " " << p.lat2 << " " << p.lon2;
    }
}

TEST(GreatCircleDestination, QuarterTurns)
{
    const AnglePair north = GreatCircleDestination(0.0, 0.0, kHalfPi, 0.0);
    EXPECT_NEAR(north.first, 0.0, 1e-12);
    EXPECT_NEAR(north.second, kHalfPi, 1e-12);
    const AnglePair east = GreatCircleDestination(0.0, 0.0, kHalfPi, kHalfPi);
    EXPECT_NEAR(east.first, kHalfPi, 1e-12);
    EXPECT_NEAR(east.second, 0.0, 1e-12);
    // Across the antimeridian the longitude comes back wrapped.
    const AnglePair across = GreatCircleDestination(0.0, 3.0, 0.5, kHalfPi);
    EXPECT_NEAR(across.first, 3.5 - kTwoPi, 1e-12);
}

TEST(GreatCircleDestination, AgreesWithSeparationAndBearing)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> turn(-kPi, kPi);
    std::uniform_real_distribution<double> lat(-1.4, 1.4);
    std::uniform_real_distribution<double> dist(0.01, 3.0);
    for (int i = 0; i < 1000; ++i) {
        const double lat1 = lat(rng), lon1 = turn(rng), d = dist(rng), theta = turn(rng);
        const AnglePair p = GreatCircleDestination(lat1, lon1, d, theta);
        EXPECT_GE(p.first, -kPi);
        EXPECT_LE(p.first, kPi);
        double sep = 0, bearing = 0;
        AngularSeparationAndBearing(lat1, lon1, p.second, p.first, &sep, &bearing);
        EXPECT_NEAR(sep, d, 1e-7);
        // Clockwise from north against counter-clockwise from east.
        EXPECT_LT(AngleGap(bearing, kHalfPi - theta), 1e-6);
    }
}

TEST(AngleWrap, SumsAndDifferences)
{
    struct Case {
        double a, c, sum, difference;
    } cases[] = {
        {3.0, 0.5, 3.5 - kTwoPi, 2.5},
        {-3.0, 0.5, -2.5, -3.5 + kTwoPi},
        {0.2, 0.3, 0.5, -0.1},
        {kPi, 0.0, kPi, kPi},                              // pi itself stays
        {100.0, 0.0, 100.0 - 32 * kPi, 100.0 - 32 * kPi},  // many turns out
    };
    for (const Case& c : cases) {
        const AnglePair s = AngleSumWrapped({c.a, 0.2}, c.c);
        const AnglePair d = AngleDifferenceWrapped({c.a, 0.2}, c.c);
        EXPECT_NEAR(s.first, c.sum, 1e-12) << c.a << " + " << c.c;
        EXPECT_NEAR(d.first, c.difference, 1e-12) << c.a << " - " << c.c;
        EXPECT_EQ(s.second, 0.2);
        EXPECT_EQ(d.second, 0.2);
    }
    EXPECT_EQ(AngleSumWrapped({3.0, 0.2}, 0.5).first, 3.5 - kTwoPi);  // bit for bit one step
    EXPECT_NEAR(WrapAngleTwoPi(-0.5), kTwoPi - 0.5, 1e-15);
    EXPECT_NEAR(WrapAngleTwoPi(13.0), 13.0 - 2 * kTwoPi, 1e-12);
    EXPECT_EQ(WrapAngleTwoPi(kTwoPi), kTwoPi);
}

// Mean sidereal time at Greenwich (Meeus, examples 12.a and 12.b), the angle that turns the
// sky for every horizontal transform.
TEST(SiderealAngle, MeeusExamples)
{
    struct Case {
        double julianDay, hours, minutes, seconds;
    } cases[] = {
        {2446895.5, 13, 10, 46.3668},     // 1987 April 10, 0h UT
        {2446896.30625, 8, 34, 57.0896},  // 1987 April 10, 19h21m UT
    };
    for (const Case& c : cases) {
        const double theta = GreenwichMeanSiderealTime(c.julianDay);
        EXPECT_GE(theta, -kPi);
        EXPECT_LE(theta, kPi);
        EXPECT_LT(AngleGap(theta, Hms(c.hours, c.minutes, c.seconds)), 0.001 * 15.0 * kArcsec) << c.julianDay;
    }
}
