// The sky, the Sun's and the Moon's ground points and the eclipse shadow against places
// computed once with ERFA and PyEphem (tools/make_frame_fixtures.py).

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "solar/BodiesModel.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kArcminute = kDeg / 60.0;
constexpr double kArcsecond = kDeg / 3600.0;
constexpr double kEarthKm = 6371.0;

struct StarFixture {
    const char* name;
    double julianDay, raJ2000, decJ2000, azimuth, elevation, hourAngle, declinationOfDate;
};
struct SubPointFixture {
    double julianDay, sunLongitude, sunLatitude, moonLongitude, moonLatitude, moonRa, moonDec;
};
struct CentralLineFixture {
    double julianDay, longitude, latitude;
};

#include "FrameFixtures.inc"

ObserverFrame FixtureObserver(double julianDay)
{
    ObserverFrame o;
    o.latitude = kFixtureObserverLatitudeDeg * kDeg;
    o.longitude = kFixtureObserverLongitudeDeg * kDeg;
    o.siderealAngle = GreenwichMeanSiderealTime(julianDay);
    o.toDate = FrameOfDate(julianDay);
    return o;
}

// The bodies of the shipped planet file: the Sun's place comes from its Earth.
std::unique_ptr<CBodiesModel> ShippedBodies()
{
    std::unique_ptr<CBodiesModel> model;
    {
        MessageSink::Capture quiet;
        model = std::make_unique<CBodiesModel>("", "");
    }
    EXPECT_TRUE(model->ReadPlanetsFile(Folders::DataFolder() / "AllPlanets.txt"));
    EXPECT_TRUE(model->HasEarth());
    return model;
}

double KmBetween(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg)
{
    return GreatCircleDistanceDeg(lat1Deg, lon1Deg, lat2Deg, lon2Deg) * kDeg * kEarthKm;
}

}  // namespace

// Every place where a J2000 star meets the sidereal angle: the horizontal transform, the
// Sky Dome and the Full Sky chart, whose zenith right ascension is the local sidereal
// angle as the clock syncs it. Within an arcminute from 1900 to 2100 (the frame of J2000
// turned by the sidereal angle of the date was 19' off in 2026 and 80' in 2100).
TEST(FrameOfDate, StarsStandWhereTheSkyOfTheDatePutsThem)
{
    double worst = 0.0;
    for (const StarFixture& f : kStarFixtures) {
        SCOPED_TRACE(testing::Message() << f.name << " at JD " << f.julianDay);
        const ObserverFrame observer = FixtureObserver(f.julianDay);
        const double ra = f.raJ2000 * kDeg, dec = f.decJ2000 * kDeg;

        double azimuth = 0.0, elevation = 0.0;
        EquatorialToHorizontal(ra, dec, &azimuth, &elevation, observer);
        const double horizontal = AngularSeparation(elevation, azimuth, f.elevation * kDeg, f.azimuth * kDeg);
        EXPECT_LT(horizontal, 1.0 * kArcminute);
        worst = std::max(worst, horizontal);

        // And back: the horizontal direction gives the J2000 place again.
        double ra2 = 0.0, dec2 = 0.0;
        HorizontalToEquatorial(azimuth, elevation, &ra2, &dec2, observer);
        if (std::fabs(elevation) < 1.5) {  // the inverse holds the elevation off the zenith
            EXPECT_LT(AngularSeparation(dec2, ra2, dec, ra), 1e-6);
        }

        SkyProjection view;
        view.observer = observer;
        view.zenithRightAscension = WrapAngle(observer.longitude + observer.siderealAngle);
        view.projectionRect = {0, 0, 800, 800};

        view.displayMode = 2;
        double first = 0.0, second = 0.0;
        SkyCoordsForViewMode(dec, ra, &first, &second, view);
        // {distance from the zenith, pi - azimuth}
        EXPECT_LT(AngularSeparation(astro::kHalfPi - first, astro::kPi - second, f.elevation * kDeg, f.azimuth * kDeg),
                  1.0 * kArcminute);

        view.displayMode = 1;
        SkyCoordsForViewMode(dec, ra, &first, &second, view);
        // {declination of the date, hour angle + pi}
        EXPECT_LT(AngularSeparation(first, second - astro::kPi, f.declinationOfDate * kDeg, f.hourAngle * kDeg),
                  1.0 * kArcminute);
    }
    // Without aberration and with four nutation terms the stars stand well inside the goal.
    EXPECT_LT(worst, 0.6 * kArcminute);
}

// The Full Sky chart shows the horizon where the stars of the date meet it: a star on
// the drawn horizon has elevation zero.
TEST(FrameOfDate, TheChartHorizonRunsThroughTheStarsOnIt)
{
    const StarFixture& f = kStarFixtures[std::size(kStarFixtures) - 1];
    const ObserverFrame observer = FixtureObserver(f.julianDay);
    SkyProjection view;
    view.displayMode = 1;
    view.observer = observer;
    view.zenithRightAscension = WrapAngle(observer.longitude + observer.siderealAngle);
    view.projectionRect = {0, 0, 3600, 1800};
    for (double azimuth = 0.1; azimuth < 6.2; azimuth += 0.7) {
        double hx = 0.0, hy = 0.0;
        ASSERT_TRUE(HorizontalToScreen(azimuth, 0.0, &hx, &hy, view));
        // The J2000 place of that horizon point, drawn as a star.
        double ra = 0.0, dec = 0.0, first = 0.0, second = 0.0, sx = 0.0, sy = 0.0;
        HorizontalToEquatorial(azimuth, 0.0, &ra, &dec, observer);
        SkyCoordsForViewMode(dec, ra, &first, &second, view);
        SkyViewToScreen(first, second, true, view.projectionRect, &sx, &sy);
        EXPECT_NEAR(sx, hx, 1e-6) << azimuth;
        EXPECT_NEAR(sy, hy, 1e-6) << azimuth;
    }
}

// The Moon seen from the observer: the topocentric correction takes the observer's place
// of the date into J2000, so a Moon in the zenith stays in the zenith.
TEST(FrameOfDate, TheTopocentricMoonOfAZenithMoonIsInTheZenith)
{
    const double julianDay = 2488249.875;  // 2100
    const ObserverFrame observer = FixtureObserver(julianDay);
    const double zenithRaOfDate = observer.siderealAngle + observer.longitude;
    double ra = 0.0, dec = 0.0;
    observer.toDate.ApplyInverse(zenithRaOfDate, observer.latitude, &ra, &dec);
    const double d = 384400e3;
    const ViewPosition seen = ApplyTopocentricCorrection(d * std::cos(dec) * std::cos(ra),
                                                         d * std::cos(dec) * std::sin(ra), d * std::sin(dec), observer);
    double azimuth = 0.0, elevation = 0.0;
    EquatorialToHorizontal(seen.rightAscension, seen.declination, &azimuth, &elevation, observer);
    EXPECT_NEAR(elevation, astro::kHalfPi, 1e-7);
    EXPECT_NEAR(seen.distance, d - astro::kEarthRadiusMetres, 1.0);
}

// The sub-solar point (day and night, satellite lighting) within 10 km, the sub-lunar
// point and the Moon's place of the date within 20".
TEST(FrameOfDate, SunAndMoonGroundPointsAndTheMoonsPlace)
{
    auto bodies = ShippedBodies();
    CPlanet* earth = &bodies->Earth();
    for (const SubPointFixture& f : kSubPointFixtures) {
        SCOPED_TRACE(testing::Message() << "JD " << f.julianDay);
        AnglePair subsolar;
        ComputeSubsolarPoint(*earth, f.julianDay, subsolar);
        EXPECT_LT(KmBetween(subsolar.second / kDeg, subsolar.first / kDeg, f.sunLatitude, f.sunLongitude), 10.0);

        MoonTrackArrays track;
        ComputeMoonPosition(track, 0, f.julianDay);
        const AnglePair moon = track.coordinates[0];
        const FrameRotation toDate = FrameOfDate(f.julianDay);
        double raOfDate = 0.0, decOfDate = 0.0;
        toDate.Apply(moon.first, moon.second, &raOfDate, &decOfDate);
        EXPECT_LT(AngularSeparation(decOfDate, raOfDate, f.moonDec * kDeg, f.moonRa * kDeg), 20.0 * kArcsecond);

        const AnglePair sublunar =
            GroundPointOfDirection(moon.first, moon.second, toDate, GreenwichMeanSiderealTime(f.julianDay));
        EXPECT_LT(AngularSeparation(sublunar.second, sublunar.first, f.moonLatitude * kDeg, f.moonLongitude * kDeg),
                  20.0 * kArcsecond);
    }
}

// The centre of the Moon's shadow at the same instant as the WGS-84 central line, along
// the tracks of 2024-04-08 and 2023-04-20: within 25 km (it was 64-75 km behind).
TEST(FrameOfDate, EclipseShadowCentreFollowsTheCentralLine)
{
    auto bodies = ShippedBodies();
    const CPlanet& earth = bodies->Earth();
    CEclipseShadow shadow;
    for (const CentralLineFixture& f : kCentralLineFixtures) {
        SCOPED_TRACE(testing::Message() << "JD " << f.julianDay);
        EphemerisRecord elements;
        GetOrbitalElementsAt(f.julianDay, earth, elements);
        HelioPosRecord h;
        HeliocentricFromElements(h, elements);
        GeoPosRecord unused;
        SunPosition sun;
        GeocentricFromHeliocentric(earth.BodyData(), h, unused, true, sun);
        const double siderealAngle = GreenwichMeanSiderealTime(f.julianDay);
        MoonPosition moon;
        ViewPosition seen;
        ComputeMoonPositionTopocentric(f.julianDay, h.x, h.y, h.z,
                                       ObserverFrame{0.0, 0.0, siderealAngle, FrameOfDate(f.julianDay)}, moon, seen);
        EclipseState state;
        shadow.Update(f.julianDay, siderealAngle, sun, moon, state);
        ASSERT_TRUE(state.shadowPointValid);
        EXPECT_LT(KmBetween(state.shadowLatitude / kDeg, state.shadowLongitude / kDeg, f.latitude, f.longitude), 25.0);
    }
}

// The shadow axis takes the Sun 20.5" back along the J2000 ecliptic (annual aberration),
// and on that ecliptic, whatever obliquity the planet chain turned its vector with.
TEST(FrameOfDate, TheApparentSunLagsAlongTheEcliptic)
{
    SunPosition sun;
    sun.distance = 1.495978707e11;
    for (double longitude : {0.0, 1.0, 2.5, 4.0}) {
        // The planet chain's vector, on its own obliquity.
        sun.X = sun.distance * std::cos(longitude);
        sun.Y = sun.distance * std::sin(longitude) * std::cos(astro::kPlanetObliquity);
        sun.Z = sun.distance * std::sin(longitude) * std::sin(astro::kPlanetObliquity);
        double ra = 0.0, dec = 0.0;
        ApparentSunDirection(sun, &ra, &dec);
        double l = 0.0, b = 0.0;
        EquatorialToEcliptic(ra, dec, &l, &b);
        EXPECT_NEAR(WrapAngle(l - longitude), -20.49552 * kArcsecond, 1e-10) << longitude;
        EXPECT_NEAR(b, 0.0, 1e-12) << longitude;
    }
}

// The star layer's path (a unit vector per star, one rotation per view) draws every star
// where the plain projection of its place does, in both views, at the poles and the
// equator, in the frame of J2000 and in that of a far date.
TEST(FrameOfDate, UnitVectorPathKeepsThePixels)
{
    const PixelRect rect{10, 20, 1210, 1220};
    for (int mode : {1, 2}) {
        for (double latitude : {-astro::kHalfPi, -0.7, 0.0, 0.3, 0.9, astro::kHalfPi}) {
            for (bool ofDate : {false, true}) {
                SkyProjection view;
                view.displayMode = mode;
                view.observer.latitude = latitude;
                view.observer.longitude = 0.2;
                view.observer.siderealAngle = 1.1;
                if (ofDate)
                    view.observer.toDate = FrameOfDate(2488249.875);
                view.zenithRightAscension = 1.3;
                view.projectionRect = rect;
                const SkyVectorView vectors = PrepareSkyVectorView(view);
                for (double ra = -3.1; ra < 6.3; ra += 0.37) {
                    for (double dec = -1.55; dec < 1.56; dec += 0.13) {
                        SCOPED_TRACE(testing::Message() << "mode " << mode << " latitude " << latitude << " ra " << ra
                                                        << " dec " << dec << " of date " << ofDate);
                        double f1 = 0, s1 = 0, f2 = 0, s2 = 0;
                        SkyCoordsForViewMode(dec, ra, &f1, &s1, view);
                        SkyCoordsOfUnitVector(vectors, std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra),
                                              std::sin(dec), &f2, &s2);
                        EXPECT_NEAR(f1, f2, 1e-9);
                        if (mode == 1) {
                            EXPECT_NEAR(WrapAngle(s1 - s2), 0.0, 1e-9);
                        } else {
                            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                            SkyViewToScreen(f1, s1, false, rect, &x1, &y1);
                            SkyViewToScreen(f2, s2, false, rect, &x2, &y2);
                            EXPECT_NEAR(x1, x2, 1e-6);
                            EXPECT_NEAR(y1, y2, 1e-6);
                        }
                    }
                }
            }
        }
    }
}
