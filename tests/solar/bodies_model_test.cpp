/*
 * Checks the bodies model by feeding it through shared global state and reading results back from
 * that state or from the model's public fields. The first tests build a model from empty paths and
 * set Sun, Moon, planet and view values by hand, so expected numbers follow from simple geometry.
 * The ShippedPlanets tests load the default planet file and compare positions and eclipse flags
 * with known skies. There the render clock must be set before an update call, because the
 * positions are computed for its time. The globals outlive a test, so each test sets the ones it
 * relies on.
 */
#include "solar/BodiesModel.h"

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/TimeScales.h"
#include "platform/MessageSink.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// In metres, the unit in which the Sun's distance is checked.
constexpr double kAU = 1.495978707e11;

std::unique_ptr<CBodiesModel> ShippedModel()
{
    return std::make_unique<CBodiesModel>(CBodiesModel::DefaultPlanetsPath(), std::filesystem::path());
}

// The universal time whose dynamical time is the given Julian Day.
double UniversalFor(double dynamical)
{
    // Fixed-point iteration: each pass subtracts the error still left in the dynamical time of ut.
    // With an offset of 69 s, the first pass moves ut back 69 s, and later passes correct only the
    // tiny change of the offset over that interval.
    double ut = dynamical;
    for (int k = 0; k < 3; ++k)
        ut -= UniversalToDynamicalTime(ut) - dynamical;
    return ut;
}

// A sky view over Greenwich for the render copies.
void SetRenderSky(double julianDayUT, int mode = 2)
{
    g_renderClockState = ClockState{};
    g_renderClockState.currentTime.julianDay = julianDayUT;
    // Sidereal time must come from the same day as the clock. At longitude 0 it is also the local
    // sidereal time, which is why it serves as the zenith's right ascension below.
    g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(julianDayUT);
    g_renderViewState.displayMode = mode;
    g_renderViewState.projectionRect = {100, 0, 1100, 1000};
    g_renderViewState.currentLocation.latitudeRad = 51.4769 * kDeg;
    g_renderViewState.currentLocation.longitudeRad = 0.0;
    g_renderViewState.zenithRightAscension = g_renderClockState.siderealAngle;
}

// Angles are in radians. The phase term is sin(elongation - pi/2), running from -1 at new Moon to
// 1 at full.
struct PhaseCase {
    const char* what;
    double elongation;
    double phaseTerm;
    double magnitude;
};

TEST(BodiesModel, MoonPhaseAndBrightnessFollowTheElongation)
{
    MessageSink::Capture capture;
    auto owner = std::make_unique<CBodiesModel>("", "");
    CBodiesModel& model = *owner;
    // The phase angle is pi minus the elongation. Up to 120 degrees the expected magnitude rises
    // linearly by 3.7 from -12.7: at first quarter 90/120 of it gives -9.925, and at 120 degrees
    // all of it gives -9.0. New Moon lies off that line, at -2.0.
    const PhaseCase cases[] = {
        {"full", kPi, 1.0, -12.7},
        {"new", 0.0, -1.0, -2.0},
        {"first quarter", kPi / 2, 0.0, -12.7 + 3.7 * (kPi / 2) / (2 * kPi / 3)},
        {"phase angle 120 degrees", kPi / 3, std::sin(kPi / 3 - kPi / 2), -9.0},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_sunPosition.declination = 0.0;
        g_sunPosition.rightAscension = 1.0;
        // With both declinations zero, the separation on the sky is exactly the difference in
        // right ascension.
        g_moonPosition.declination = 0.0;
        g_moonPosition.rightAscension = 1.0 + c.elongation;
        model.ComputeMoonPhase();
        EXPECT_NEAR(g_bodies.moonPhaseTerm, c.phaseTerm, 1e-12);
        EXPECT_NEAR(g_bodies.moonMagnitude, c.magnitude, 1e-9);
    }
    EXPECT_NEAR(-12.7 + 3.7 * (kPi / 2) / (2 * kPi / 3), -9.925, 1e-12);

    // The waning flag: the Moon west of the Sun, the difference taken across 0.
    g_moonPosition.rightAscension = 0.1;
    // The raw difference 0.1 - 6.2 is -6.1, which wraps to about +0.18, so the Moon is just east
    // of the Sun and waxing. Swapping the two values gives -0.18 and waning.
    g_sunPosition.rightAscension = 6.2;
    model.ComputeMoonPhase();
    EXPECT_FALSE(g_bodies.moonWaning);
    g_moonPosition.rightAscension = 6.2;
    g_sunPosition.rightAscension = 0.1;
    model.ComputeMoonPhase();
    EXPECT_TRUE(g_bodies.moonWaning);
}

TEST(BodiesModel, EarthShadowAtTheMoonsDistance)
{
    MessageSink::Capture capture;
    auto model = std::make_unique<CBodiesModel>("", "");
    // Only the Earth record's heliocentric radius is read: place it with one row.
    SolarOrbitDlgData earth;
    earth.name = "Earth";
    model->planets[0].InitFromHeader(earth);
    // The row is dated to the clock's day, and its last value is the radius expected after the
    // update.
    const double row[9] = {2451545.0, 0.0, 0.0, 0.0, 0.0, 0.01720209895, 0.0, 0.0, 1.496e11};
    model->planets[0].AppendElementRow(row);
    model->planetCount = 1;
    g_renderClockState.currentTime.julianDay = 2451545.0;
    // The shadow needs this radius, so the update has to come before ComputeEarthShadow.
    model->planets[0].UpdatePosition(model->planets[0]);
    ASSERT_NEAR(model->planets[0].HelioPosition().r, 1.496e11, 1.0);

    g_moonPosition.distance = 3.844e8;
    g_sunPosition.rightAscension = 3.0;
    g_sunPosition.declination = 0.2;
    model->ComputeEarthShadow();
    // The umbra narrows behind the Earth and the penumbra widens, so the two radii fall on either
    // side of the Earth's own, about 6.37e6 m.
    EXPECT_NEAR(model->shadow.umbraRadius, 4.67e6, 0.01e6);
    EXPECT_NEAR(model->shadow.penumbraRadius, 8.24e6, 0.01e6);
    // The shadow lies opposite the Sun. 3.0 + pi is 6.1416, still below 2 pi, yet -0.1416 is
    // expected: the result is brought into the range around zero, not 0 to 2 pi.
    EXPECT_NEAR(model->shadow.rightAscension, 3.0 + kPi - 2 * kPi, 1e-12);
    EXPECT_NEAR(model->shadow.declination, -0.2, 1e-12);
    // The diameter is that of the penumbra, not the umbra: about 0.043 rad, or 2.5 degrees.
    EXPECT_NEAR(model->shadow.angularDiameter, 2 * std::atan(model->shadow.penumbraRadius / 3.844e8), 1e-15);
}

TEST(BodiesModel, LevelCommandsSetEveryBodysFlags)
{
    auto model = ShippedModel();
    // A default user planet is put in by hand, so the commands are also tested on the separate
    // user array.
    model->userPlanets[0].SetUserValues(SolarOrbitDlgData{});
    model->userPlanetCount = 1;
    struct Level { bool locators, names; };
    // The second step changes names alone, which shows the two flags are independent; the last
    // clears both.
    for (Level l : {Level{true, false}, Level{true, true}, Level{false, false}}) {
        model->ShowAllPlanetLocators(l.locators);
        model->ShowAllPlanetNames(l.names);
        for (int k = 0; k < model->planetCount; ++k) {
            EXPECT_EQ(model->planets[k].IsLocatorShown(), l.locators);
            EXPECT_EQ(model->planets[k].IsNameShown(), l.names);
        }
        EXPECT_EQ(model->userPlanets[0].IsLocatorShown(), l.locators);
        EXPECT_EQ(model->userPlanets[0].IsNameShown(), l.names);
    }
}

TEST(BodiesModel, EarthViewValuesOfTheOverlayFollowTheRenderBlockAndMode)
{
    MessageSink::Capture capture;
    auto model = std::make_unique<CBodiesModel>("", "");
    model->liveEarthView.mapOffsetX = 0.1;
    model->liveEarthView.mapOffsetY = 0.2;
    model->liveEarthView.globeOffsetX = 300.0;
    model->liveEarthView.globeOffsetY = 400.0;
    model->SetEarthReferenceLevel(2);
    EXPECT_TRUE(g_earthViewState.referenceLevelChanged);
    // The setter raises the change flag at once, but the render copy keeps its old level until
    // CopyViewStateForRender.
    EXPECT_EQ(model->renderEarthView.referenceLevel, 0);  // until the snapshot
    model->CopyViewStateForRender();
    EXPECT_EQ(model->renderEarthView.referenceLevel, 2);

    struct Case { int mode; double first, second; };
    // Mode 5 yields the map offsets and mode 6 the globe offsets. In mode 2 the arguments are left
    // untouched, so the -1.0 they start with must survive.
    for (Case c : {Case{5, 0.1, 0.2}, Case{6, 300.0, 400.0}, Case{2, -1.0, -1.0}}) {
        g_renderViewState.displayMode = c.mode;
        double first = -1.0, second = -1.0;
        model->GetEarthViewOffset(first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(ShippedPlanets, LoadWithoutAMessageInTheirOrder)
{
    MessageSink::Capture capture;
    auto model = ShippedModel();
    EXPECT_TRUE(capture.Messages().empty());
    const char* names[] = {"Earth", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto",
                           "Comet Halley"};
    // A wrong count ends the test here, before the loop indexes ten entries.
    ASSERT_EQ(model->planetCount, 10);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(model->planets[k].BodyData().name, names[k]);
        EXPECT_GT(model->planets[k].ElementRowCount(), 100);
        EXPECT_LT(model->planets[k].ElementRowCount(), 2000);
        EXPECT_GT(model->planets[k].BodyData().diameter, 0.0);
        EXPECT_GT(model->planets[k].BodyData().mass, 0.0);
    }
    EXPECT_TRUE(model->HasEarth());
}

TEST(ShippedPlanets, EarthAtPerihelionIn2024)
{
    auto model = ShippedModel();
    SetRenderSky(2460312.5);  // 2024-01-03 0h UT
    // Earth is passed as its own reference body. The update also writes the Sun's geocentric
    // position, which is what the checks read.
    model->Earth().UpdatePosition(model->Earth());
    EXPECT_NEAR(g_sunPosition.distance / kAU, 0.9833, 0.0001);
    EXPECT_NEAR(g_sunPosition.declination / kDeg, -22.8, 0.2);
}

// Geometric geocentric J2000 positions from ERFA (eraPlan94 for the planet, eraEpv00 for
// the Earth), printed by tools/make_allplanets.py --reference: an ephemeris independent
// of the one the shipped elements were made from. Julian Days in dynamical time.
struct Reference {
    const char* name;
    double julianDay;
    double rightAscension;  // degrees
    double declination;
};

// The names must match the loaded records exactly, as the lookup is by name. The four days for
// each planet span 36525 days, a Julian century.
const Reference kReferences[] = {
    {"Mars", 2433282.5, 183.673329, 1.145761},
    {"Mars", 2451545.0, 330.529094, -13.178660},
    {"Mars", 2460000.5, 75.870993, 25.266282},
    {"Mars", 2469807.5, 224.782911, -16.172075},
    {"Jupiter", 2433282.5, 309.771496, -19.038302},
    {"Jupiter", 2451545.0, 23.864830, 8.595657},
    {"Jupiter", 2460000.5, 10.248402, 3.196213},
    {"Jupiter", 2469807.5, 123.310518, 20.381392},
    {"Saturn", 2433282.5, 171.723096, 5.756201},
    {"Saturn", 2451545.0, 38.778761, 12.616319},
    {"Saturn", 2460000.5, 331.028351, -13.213102},
    {"Saturn", 2469807.5, 298.963487, -20.974062},
};

TEST(ShippedPlanets, MarsJupiterAndSaturnAgreeWithAnIndependentEphemeris)
{
    auto model = ShippedModel();
    double worst = 0.0;  // arcseconds
    for (const Reference& ref : kReferences) {
        SCOPED_TRACE(std::string(ref.name) + " " + std::to_string(ref.julianDay));
        // The reference days are dynamical time but the render clock holds universal time, so each
        // is converted first.
        SetRenderSky(UniversalFor(ref.julianDay));
        model->UpdateSkyPositions();
        const CPlanet* body = nullptr;
        for (int k = 0; k < model->planetCount; ++k)
            if (model->planets[k].BodyData().name == ref.name)
                body = &model->planets[k];
        // Stops the test before a missing planet would be dereferenced.
        ASSERT_NE(body, nullptr);
        const GeoPosRecord& geo = body->GeoPosition();
        const double separation = AngularSeparationAtan2(geo.declination, geo.rightAscension,
                                                         ref.declination * kDeg, ref.rightAscension * kDeg);
        // The limit of 0.05 degrees is 180 arcseconds. A failure here does not end the loop, so
        // the worst case still covers all rows.
        EXPECT_LT(std::fabs(separation) / kDeg, 0.05);
        worst = std::max(worst, std::fabs(separation) / kDeg * 3600.0);
    }
    // Goes into the test report only and does not affect the outcome.
    RecordProperty("WorstArcseconds", std::to_string(worst));
}

TEST(ShippedPlanets, EclipseStateOfThePresets)
{
    auto model = ShippedModel();
    // 2024-04-08 18:17 UT, greatest total solar eclipse; 2025-09-07 18:11 UT, total lunar.
    SetRenderSky(2460409.26208);
    model->UpdateSkyPositions();
    EXPECT_TRUE(g_eclipseState.solarGeometry);
    EXPECT_LE(g_eclipseState.elongation, g_eclipseState.umbraLimit);
    EXPECT_TRUE(g_eclipseState.shadowPointValid);
    EXPECT_FALSE(g_eclipseState.annularAtPoint);

    SetRenderSky(2460926.25764);
    model->UpdateSkyPositions();
    EXPECT_FALSE(g_eclipseState.solarGeometry);
    EXPECT_TRUE(g_eclipseState.moonInPenumbra);
    // Near opposition the elongation approaches pi, so the Moon's distance from the shadow axis is
    // pi minus the elongation. The solar case above compares the elongation itself.
    EXPECT_LE(kPi - g_eclipseState.elongation, g_eclipseState.umbraLimit);
}

}  // namespace
