// The position update of the satellite manager: propagation to the render time,
// plausibility, the track ring and its window, the visibility circle and the
// illumination classes.

#include "satellites/SatelliteManager.h"

#include "SatelliteFixtures.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "satellites/Sgp4.h"
#include "state/PlanetViewParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDeg = std::numbers::pi / 180.0;

// The ISS of gpredict's data, and a satellite whose orbit dips into the Earth about 55
// minutes after its epoch (the verification set's 28872).
const std::string kPositionsTle = CrLf({
    "0 ISS (ZARYA)",
    "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992",
    "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614",
    "0 DECAYING",
    "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708",
});

struct Positions : ::testing::Test {
    LoadedManager m{"", CrLf({kCatalogHeader}), kPositionsTle};
    PlanetViewParams view;
    CSatelliteManager& manager = m.manager;

    void SetUp() override
    {
        ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
        ASSERT_EQ(manager.GetSatelliteCount(), 2);
        view.screenRect = PixelRect{0, 0, 1000, 500};
        view.globeCentreX = 500;
        view.globeCentreY = 250;
        view.globeScale = 30.0;
        view.subSolarLongitude = 0.3;
        view.subSolarLatitude = -0.35;
        manager.Initialize(&view, nullptr);
    }

    CSatelliteRecord& Iss() { return *manager.GetSatellite(0); }
    CSatelliteRecord& Decaying() { return *manager.GetSatellite(1); }

    // Shows satellite index of owner (the fixture's manager unless given) with tracks of
    // the given orbits (0: no track).
    void Show(int index, int orbits, CSatelliteManager* owner = nullptr)
    {
        CSatelliteManager& m = owner ? *owner : manager;
        m.SetSatelliteShown(index, true);
        CSatelliteRecord& r = *m.GetSatellite(index);
        r.settings.showGroundTrack = orbits > 0 ? 1 : 0;
        r.settings.orbitsShown = orbits;
        r.settings.visibilityMargin = 10;
    }

    // One frame: the update and the frame time that the layer keeps.
    void Frame(double jd, bool forward = true, bool globe = false)
    {
        manager.UpdateShownSatellites(globe, jd, forward);
        manager.lastSatelliteFrameTime = jd;
    }

    CSatelliteTrack& SlotOf(const CSatelliteRecord& r) { return manager.TrackSlot(r.trackSlot); }
    double TimeOf(const CSatelliteRecord& r, int i)
    {
        CSatelliteTrack& t = SlotOf(r);
        return t.Points()[t.RingIndex(i)].time;
    }
};

}  // namespace

TEST_F(Positions, ShownSatelliteGetsThePropagatorsPositionAndItsGroundPoint)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 0);
    const double jd = iss.epoch + 0.25;
    Frame(jd);
    ASSERT_TRUE(iss.positionValid);
    ASSERT_FALSE(iss.implausible);

    // WGS-84, the record's elements, time from its epoch Julian Day.
    Sgp4State state;
    ASSERT_TRUE(InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, CSatelliteManager::Sgp4ElementsOf(iss), state));
    EXPECT_EQ(state.epoch.elements.noKozai, iss.meanMotion * 2.0 * M_PI / 1440.0);
    EXPECT_EQ(state.epoch.elements.epochDays, iss.epoch - 2433281.5);
    const Sgp4Result expected = state.Propagate((jd - iss.epoch) * 1440.0);
    EXPECT_DOUBLE_EQ(iss.position[0], expected.position.x);
    EXPECT_DOUBLE_EQ(iss.position[2], expected.position.z);

    // The ground point lies under the position, within the inclination of the equator.
    const double r = std::hypot(iss.position[0], iss.position[1], iss.position[2]);
    EXPECT_NEAR(std::sin(iss.latitude), iss.position[2] / r, 1e-12);
    EXPECT_LE(std::fabs(iss.latitude), 51.7 * kDeg);
    EXPECT_NEAR(iss.distance, r / manager.EarthRadiusKm(), 1e-12);
    EXPECT_GT(iss.longitude, -std::numbers::pi);
    EXPECT_LE(iss.longitude, std::numbers::pi);

    // Hidden again: skipped, and its position no longer counts as valid.
    manager.SetSatelliteShown(0, false);
    Frame(jd + 0.001);
    EXPECT_FALSE(iss.positionValid);
}

TEST_F(Positions, PlausibilityBoundsOfRadiusAndSpeed)
{
    struct Case {
        double radius, speedFactor;
        bool plausible;
    };
    const Case cases[] = {
        {6401.0, 1.0, true}, {380400.0, 1.0, true}, {6400.9, 1.0, false},  {380400.1, 1.0, false},
        {7000.0, 0.5, true}, {7000.0, 2.0, true},   {7000.0, 0.49, false}, {7000.0, 2.01, false},
        {kNaN, 1.0, false},  {7000.0, kNaN, false},
    };
    for (const Case& c : cases) {
        // A circular orbit at that radius: the vis-viva speed is sqrt(mu / r).
        const double circular = std::sqrt(3.986e14 / (c.radius * 1000.0)) / 1000.0;
        const double position[3] = {0.0, c.radius, 0.0};
        const double velocity[3] = {c.speedFactor * (std::isnan(c.radius) ? 7.5 : circular), 0.0, 0.0};
        double expected = 0;
        EXPECT_EQ(CSatelliteManager::IsPlausibleState(position, velocity, c.radius, c.radius, expected), c.plausible)
            << c.radius << " km, " << c.speedFactor << " x";
    }
}

TEST_F(Positions, ValidityWindowStartsAfterTheLaunch)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 0);
    const double jd = iss.epoch + 0.1;
    iss.launchTime = jd;
    Frame(jd);
    EXPECT_FALSE(iss.positionValid);
    Frame(jd + 1e-6);
    EXPECT_TRUE(iss.positionValid);
}

TEST_F(Positions, NewSlotFillsItsWindowAndCutsToFewerOrbits)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 1);
    const double jd = iss.epoch + 0.3;
    Frame(jd);
    ASSERT_GE(iss.trackSlot, 0);
    CSatelliteTrack& slot = SlotOf(iss);
    EXPECT_EQ(slot.owner, 0);
    EXPECT_EQ(slot.count, 539);
    const double n = iss.meanMotion;
    EXPECT_NEAR(TimeOf(iss, 0), jd - 0.5 / n + slot.step, 1e-9);
    EXPECT_NEAR(slot.lastTime, TimeOf(iss, slot.count - 1), 1e-12);

    // Six orbits, then one: the ring is cut to the first 539 points and its end time
    // follows, so that the next extension starts right after the last point.
    iss.settings.orbitsShown = 6;
    Frame(jd);
    EXPECT_EQ(slot.count, 2334);
    iss.settings.orbitsShown = 1;
    Frame(jd);
    EXPECT_EQ(slot.count, 539);
    EXPECT_DOUBLE_EQ(slot.lastTime, TimeOf(iss, 538));
    const double later = jd + 10 * slot.step;
    Frame(later);
    for (int i = 1; i < slot.count; ++i)
        ASSERT_NEAR(TimeOf(iss, i) - TimeOf(iss, i - 1), slot.step, 1e-9) << i;

    // Seven or more orbits stop at what the ring holds.
    iss.settings.orbitsShown = 9;
    Frame(later);
    EXPECT_EQ(slot.count, CSatelliteTrack::kCapacity);
    for (int i = 1; i < slot.count; ++i)
        ASSERT_GT(TimeOf(iss, i), TimeOf(iss, i - 1)) << i;
}

TEST_F(Positions, TrackFollowsTheClockBothWaysAndRebuildsAfterAJump)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 1);
    const double n = iss.meanMotion;
    double jd = iss.epoch + 0.3;
    Frame(jd);
    CSatelliteTrack& slot = SlotOf(iss);
    const double step = slot.step;
    const double firstBefore = TimeOf(iss, 0);

    // Forward a little: points before the window leave, new ones join at the end.
    jd += 20 * step;
    Frame(jd);
    EXPECT_GE(TimeOf(iss, 0), jd - 0.5 / n - 1e-9);
    EXPECT_GE(slot.lastTime, jd + 1.0 / n - 1e-9);

    // Backwards: the points stay and the ring grows before its first point.
    jd -= 40 * step;
    const double lastBefore = slot.lastTime;
    Frame(jd, false);
    EXPECT_LE(TimeOf(iss, 0), jd - 0.5 / n + step + 1e-9);
    EXPECT_LE(slot.lastTime, jd + 1.0 / n + 1e-9);
    EXPECT_LE(slot.lastTime, lastBefore);
    EXPECT_LT(TimeOf(iss, 0), firstBefore);
    for (int i = 1; i < slot.count; ++i)
        ASSERT_NEAR(TimeOf(iss, i) - TimeOf(iss, i - 1), step, 1e-9) << i;

    // A jump out of the ring's span empties it and starts again from the new time.
    jd += 3.0;
    Frame(jd);
    EXPECT_EQ(slot.count, 539);
    EXPECT_NEAR(TimeOf(iss, 0), jd - 0.5 / n + step, 1e-9);
}

TEST_F(Positions, PausedClockKeepsAnUnchangedPositionPlausible)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 0);
    const double jd = iss.epoch + 0.2;
    Frame(jd);
    Frame(jd);
    EXPECT_TRUE(iss.positionValid);
    EXPECT_FALSE(iss.implausible);

    // A position that jumps between frames at more than twice the orbital speed fails.
    manager.lastSatelliteFrameTime = jd - 1.0 / 86400.0;
    iss.position[0] += 100.0;  // as if the last frame had put it 100 km away
    manager.UpdateShownSatellites(false, jd, true);
    EXPECT_TRUE(iss.implausible);
}

TEST_F(Positions, DecayedSatelliteIsHiddenFromThenOnAndFreesItsSlot)
{
    CSatelliteRecord& decaying = Decaying();
    Show(1, 1);
    const double epoch = decaying.epoch;
    Frame(epoch + 10.0 / 1440.0);
    ASSERT_FALSE(decaying.implausible);
    ASSERT_GE(decaying.trackSlot, 0);
    const int slotIndex = decaying.trackSlot;
    // Track points are tested as positions are: its perigee lies below 6401 km, so the
    // ring stops at the first point that dips under it instead of holding a full window.
    CSatelliteTrack& slot = manager.TrackSlot(slotIndex);
    EXPECT_LT(slot.count, 539);
    for (int i = 0; i < slot.count; ++i) {
        const double* p = slot.Points()[slot.RingIndex(i)].position;
        ASSERT_GE(std::hypot(p[0], p[1], p[2]), CSatelliteManager::kMinPlausibleRadius) << i;
    }

    const double failed = epoch + 55.0 / 1440.0;  // inside the Earth
    Frame(failed);
    EXPECT_TRUE(decaying.implausible);
    EXPECT_DOUBLE_EQ(decaying.validUntil, failed);
    EXPECT_EQ(decaying.trackSlot, SatelliteSlot::kImplausible);
    EXPECT_EQ(manager.TrackSlot(slotIndex).owner, SatelliteSlot::kReleased);

    // Later times lie outside its window now.
    decaying.positionValid = true;
    Frame(failed + 0.5);
    EXPECT_FALSE(decaying.positionValid);
}

TEST_F(Positions, ElementsThePropagatorRejectsMakeTheSatelliteImplausible)
{
    // A failed propagation leaves no old position standing in for a new one.
    struct Case {
        const char* what;
        void (*spoil)(CSatelliteRecord&);
    };
    const Case cases[] = {
        {"negative mean motion", [](CSatelliteRecord& r) { r.meanMotion = -r.meanMotion; }},
        {"NaN drag", [](CSatelliteRecord& r) { r.dragTerm = kNaN; }},
        {"eccentricity above 1", [](CSatelliteRecord& r) { r.eccentricity = 1.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedManager fresh{"", CrLf({kCatalogHeader}), kPositionsTle};
        fresh.manager.Initialize(&view, nullptr);
        CSatelliteRecord& iss = *fresh.manager.GetSatellite(0);
        Show(0, 1, &fresh.manager);
        const double jd = iss.epoch + 0.1;
        fresh.manager.UpdateShownSatellites(false, jd, true);
        ASSERT_TRUE(iss.positionValid);
        const double before[3] = {iss.position[0], iss.position[1], iss.position[2]};

        c.spoil(iss);
        fresh.manager.UpdateShownSatellites(false, jd + 0.001, true);
        EXPECT_TRUE(iss.implausible);
        EXPECT_DOUBLE_EQ(iss.validUntil, jd + 0.001);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(iss.position[k]));
            EXPECT_EQ(iss.position[k], before[k]);
        }
    }
}

TEST_F(Positions, FootprintIsTheCircleOfTheMarginAndCloses)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 0);
    Frame(iss.epoch + 0.1);
    iss.distance = 1.0628;  // about 400 km up
    manager.ComputeFootprint(0, false);
    const CSatelliteFootprint& f = *iss.footprint;
    for (int j = 0; j < CSatelliteFootprint::kPoints; j += 15) {
        double separation = 0, bearing = 0;
        AngularSeparationAndBearing(iss.latitude, iss.longitude, f.latitude[j], f.longitude[j], &separation, &bearing);
        EXPECT_NEAR(separation, 0.21095, 5e-5) << j;
    }
    EXPECT_NEAR(f.longitude[0], f.longitude[360], 1e-12);
    EXPECT_NEAR(f.latitude[0], f.latitude[360], 1e-12);
    EXPECT_EQ(f.screen[0].x, f.screen[360].x);
    EXPECT_EQ(f.screen[0].y, f.screen[360].y);
}

TEST_F(Positions, IlluminationClassByTheSunsDepthAtTheCirclesEdge)
{
    // A satellite at 1.0628 Earth radii over the equator at longitude 0; the Sun's
    // sub-point moves west along the equator. The circle's far edge passes the
    // terminator at b = 90 deg - x.
    const double d = 1.0628;
    const double angle = 1.7453292519943295;
    const double b = std::numbers::pi / 2 - (std::numbers::pi - angle - std::asin(std::sin(angle) / d));
    struct Case {
        double separation;
        int illumination;
    };
    const Case cases[] = {
        {0.0, 0},
        {b - 0.01, 0},
        {b + 0.05, 1},
        {b + 0.15, 2},
        {b + 0.25, 3},
        {b + 0.35, 4},
        // Past pi/2 + acos(1/d) the satellite itself is in the shadow.
        {std::numbers::pi / 2 + std::acos(1 / d) + 0.01, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSatelliteManager::GetIlluminationClass(0.0, 0.0, -c.separation, 0.0, d), c.illumination)
            << c.separation;
}

TEST_F(Positions, GlobeFrameProjectsMarkerTracksAndCircle)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 2);
    iss.settings.showOrbitTrack = 1;
    iss.settings.showVisibilityCircle = 1;
    const double jd = iss.epoch + 0.1;
    Frame(jd);  // place the satellite, then centre the globe under it
    view.earthFixedCentreLongitude = iss.longitude;
    view.earthFixedCentreLatitude = iss.latitude;
    Frame(jd, true, true);
    // Under the centre: the marker at the globe centre, the satellite itself too (seen
    // from straight above), in front of the globe.
    EXPECT_NEAR(iss.markerPoint.x, 500, 1);
    EXPECT_NEAR(iss.markerPoint.y, 250, 1);
    EXPECT_NEAR(iss.globePoint.x, 500, 1);
    EXPECT_FALSE(iss.behindGlobe);
    ASSERT_TRUE(iss.footprint);
    // The circle's radius on screen: about 0.21 rad of a 6371 km globe at 30 km a pixel.
    const int radius = std::abs(iss.footprint->screen[0].y - 250);
    EXPECT_NEAR(radius, 6371.0 * std::sin(0.21) / 30.0, 3);
    const CSatelliteTrack& slot = SlotOf(iss);
    EXPECT_EQ(slot.count, 898);
}

TEST(SatellitePositionsResonant, TracksFollowThePropagatorAndFarTimesHideTheSatellite)
{
    // A geostationary satellite (resonant with the day), shown with a track of one orbit.
    LoadedManager m{"", CrLf({kCatalogHeader}),
                    CrLf({"GEO", "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
                          "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"})};
    ASSERT_TRUE(m.loaded);
    PlanetViewParams view;
    view.screenRect = PixelRect{0, 0, 1000, 500};
    m.manager.Initialize(&view, nullptr);
    CSatelliteRecord& geo = *m.manager.GetSatellite(0);
    m.manager.SetSatelliteShown(0, true);
    geo.settings.showGroundTrack = 1;
    geo.settings.orbitsShown = 1;

    // Thirty years on the track's points, filled one after the other, are where the
    // propagator puts the satellite at each point's time on its own.
    const double later = geo.epoch + 30.0 * 365.25;
    m.manager.UpdateShownSatellites(false, later, true);
    ASSERT_FALSE(geo.implausible);
    ASSERT_GE(geo.trackSlot, 0);
    CSatelliteTrack& track = m.manager.TrackSlot(geo.trackSlot);
    ASSERT_GT(track.count, 100);
    Sgp4State state;
    ASSERT_TRUE(InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, CSatelliteManager::Sgp4ElementsOf(geo), state));
    for (int k : {0, track.count / 2, track.count - 1}) {
        const CSatelliteTrackPoint& p = track.Points()[track.RingIndex(k)];
        const Sgp4Result alone = state.Propagate((p.time - geo.epoch) * 1440.0);
        EXPECT_EQ(p.position[0], alone.position.x) << k;
        EXPECT_EQ(p.position[2], alone.position.z) << k;
    }

    // Five centuries on the elements give no position: the satellite is hidden from then
    // on, its track slot freed.
    const double far = geo.epoch + 500.0 * 365.25;
    m.manager.lastSatelliteFrameTime = later;
    m.manager.UpdateShownSatellites(false, far, true);
    EXPECT_TRUE(geo.implausible);
    EXPECT_EQ(geo.validUntil, far);
    EXPECT_LT(geo.trackSlot, 0);
}

// Track points keep their ground points from frame to frame while the view stays; every
// frame, through clock steps both ways, a jump, pans, zooms, a switch between the map and
// the globe and a slot given up and taken again, each point's ground point is the one
// its latitude and longitude give in the frame's view, and on the globe its orbit point
// the one its direction gives at the frame's time.
TEST_F(Positions, KeptGroundPointsAreThoseOfTheFramesView)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 2);
    iss.settings.showOrbitTrack = 1;
    const double start = iss.epoch + 0.1;
    struct Step {
        double minutes;  // from start
        bool forward, globe;
        double centreLongitude, mapCentre, scale;
    };
    const Step steps[] = {
        {0.0, true, false, 0.0, 0.0, 30.0},   {0.5, true, false, 0.0, 0.0, 30.0},   {1.0, true, false, 0.0, 0.7, 30.0},
        {1.5, true, true, 0.0, 0.7, 30.0},    {2.0, true, true, 0.0, 0.7, 30.0},    {2.5, true, true, 0.4, 0.7, 30.0},
        {3.0, true, true, 0.4, 0.7, 25.0},    {2.0, false, true, 0.4, 0.7, 25.0},   {900.0, true, true, 0.4, 0.7, 25.0},
        {900.5, true, false, 0.4, 0.7, 25.0}, {901.0, true, false, 0.4, 0.7, 25.0},
    };
    int step = 0;
    for (const Step& s : steps) {
        if (step == 10) {
            // The slot is given up and taken again in an unchanged view: its points are
            // stored anew, where other points were projected for this view.
            ASSERT_TRUE(manager.ReleaseTrackSlot(0, SatelliteSlot::kNoFreeSlot));
        }
        view.earthFixedCentreLongitude = s.centreLongitude;
        view.earthFixedCentreLatitude = 0.2;
        view.mapCentralLongitude = s.mapCentre;
        view.globeScale = s.scale;
        Frame(start + s.minutes / 1440.0, s.forward, s.globe);
        ASSERT_GE(iss.trackSlot, 0) << step;
        CSatelliteTrack& slot = SlotOf(iss);
        ASSERT_GT(slot.count, 100) << step;
        for (int i = 0; i < slot.count; ++i) {
            const CSatelliteTrackPoint& p = slot.Points()[slot.RingIndex(i)];
            PixelPoint expected;
            float depth = 0.0f;
            if (s.globe) {
                double d = 0.0, bearing = 0.0;
                AngularSeparationAndBearing(view.earthFixedCentreLatitude, view.earthFixedCentreLongitude, p.latitude,
                                            p.longitude, &d, &bearing);
                ProjectToGlobe(true, 1.0, d, bearing, view.globeCentreX, view.globeCentreY, 6371.0, view.globeScale,
                               &expected, &depth);
                ASSERT_EQ(p.groundDepth, depth) << "step " << step << " point " << i;
                // And the orbit as it stands in space at the frame's time.
                const double theta = GreenwichMeanSiderealTime(start + s.minutes / 1440.0);
                AngularSeparationAndBearing(view.earthFixedCentreLatitude, view.earthFixedCentreLongitude,
                                            p.declination, p.rightAscension - theta, &d, &bearing);
                PixelPoint orbit;
                ProjectToGlobe(true, p.distance, d, bearing, view.globeCentreX, view.globeCentreY, 6371.0,
                               view.globeScale, &orbit, &depth);
                ASSERT_EQ(p.orbitPoint, orbit) << "step " << step << " point " << i;
                ASSERT_EQ(p.orbitDepth, depth) << "step " << step << " point " << i;
            } else {
                expected = ProjectToFlatMap(p.latitude, p.longitude, {view.mapCentralLongitude, 0.0}, view.screenRect);
            }
            ASSERT_EQ(p.groundPoint, expected) << "step " << step << " point " << i;
        }
        ++step;
    }
}

// The propagator kept from frame to frame gives what one made afresh from the record's
// elements gives, to the bit, for the satellite and its new track points; when the
// elements change it follows them at once, and again after the satellite was hidden.
TEST_F(Positions, KeptPropagatorGivesTheFreshPropagatorsPositions)
{
    CSatelliteRecord& iss = Iss();
    Show(0, 1);
    const double start = iss.epoch + 0.1;
    auto fresh = [&](double jd) {
        Sgp4State state;
        InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, CSatelliteManager::Sgp4ElementsOf(iss), state);
        return state.Propagate((jd - iss.epoch) * 1440.0);
    };
    for (int frame = 0; frame < 8; ++frame) {
        if (frame == 3)
            iss.meanAnomaly += 6e-5;  // new elements (degrees): about 7 m further on
        if (frame == 5) {
            manager.SetSatelliteShown(0, false);
            Frame(start + 0.01);
            manager.SetSatelliteShown(0, true);
            iss.inclination += 6e-6;
        }
        const double jd = start + frame / 2880.0;
        Frame(jd);
        ASSERT_TRUE(iss.positionValid && !iss.implausible) << frame;
        const Sgp4Result expected = fresh(jd);
        EXPECT_EQ(iss.position[0], expected.position.x) << frame;
        EXPECT_EQ(iss.position[1], expected.position.y) << frame;
        EXPECT_EQ(iss.position[2], expected.position.z) << frame;
        EXPECT_EQ(iss.velocity[2], expected.velocity.z) << frame;
        CSatelliteTrack& slot = SlotOf(iss);
        const CSatelliteTrackPoint& last = slot.Points()[slot.RingIndex(slot.count - 1)];
        EXPECT_EQ(last.position[0], fresh(last.time).position.x) << frame;
    }
}
