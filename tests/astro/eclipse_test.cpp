#include "astro/Eclipse.h"

#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "astro/TimeScales.h"
#include "support/PlanetElements.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDeg = 0.017453292519943295;

// One instant's Sun, Moon and eclipse state, computed as a frame computes them, from a
// state that remembers nothing of earlier instants.
struct Instant {
    SunPosition sun;
    MoonPosition moon;
    ViewPosition view;
    EclipseState state;
};

Instant FreshInstant(const IOrbitingBody& earth, double julianDayUT, CEclipseShadow& shadow)
{
    Instant at;
    EphemerisRecord elements;
    GetOrbitalElementsAt(julianDayUT, earth, elements);
    HelioPosRecord h;
    HeliocentricFromElements(h, elements);
    GeoPosRecord unused;
    GeocentricFromHeliocentric(earth.BodyData(), h, unused, true, at.sun);
    const double siderealAngle = GreenwichMeanSiderealTime(julianDayUT);
    const ObserverFrame observer{0.0, 0.0, siderealAngle, FrameOfDate(julianDayUT)};
    ComputeMoonPositionTopocentric(julianDayUT, h.x, h.y, h.z, observer, at.moon, at.view);
    shadow.Update(julianDayUT, siderealAngle, at.sun, at.moon, at.state);
    return at;
}

}  // namespace

TEST(EclipseShadow, ClassifiesRealEclipses)
{
    auto earth = testsupport::MakeEarth();
    CEclipseShadow shadow;

    // 2024-04-08, greatest eclipse 18:17 UT at 25.3 N, 104.1 W: total.
    EclipseState s = FreshInstant(*earth, 2460408.5 + (18.0 + 17.0 / 60.0) / 24.0, shadow).state;
    EXPECT_TRUE(s.solarGeometry);
    EXPECT_TRUE(s.penumbraOnEarth);
    ASSERT_TRUE(s.shadowPointValid);
    EXPECT_FALSE(s.annularAtPoint);
    EXPECT_GT(s.umbraRadiusAtPoint, 0.0);
    EXPECT_GE(s.umbraLimit, s.elongation);
    EXPECT_LT(std::hypot(s.shadowLatitude / kDeg - 25.3, s.shadowLongitude / kDeg + 104.1), 2.0);
    EXPECT_GT(shadow.axisOffset, 0.0);
    EXPECT_LT(shadow.axisOffset, 6371000.0);

    // 2023-10-14 near 18:00 UT: annular (greatest eclipse 17:59 UT at 11.4 N, 83.1 W). The
    // classification must hold in the first frame after a jump in time.
    s = FreshInstant(*earth, 2460231.5 + 18.0 / 24.0, shadow).state;
    ASSERT_TRUE(s.shadowPointValid);
    EXPECT_TRUE(s.annularAtPoint);
    EXPECT_LT(s.umbraRadiusAtPoint, 0.0);
    EXPECT_LT(std::hypot(s.shadowLatitude / kDeg - 11.4, s.shadowLongitude / kDeg + 83.1), 2.0);

    // 2022-11-08, total lunar eclipse, greatest at 10:59 UT.
    s = FreshInstant(*earth, 2459891.5 + (10.0 + 59.0 / 60.0) / 24.0, shadow).state;
    EXPECT_FALSE(s.solarGeometry);
    EXPECT_TRUE(s.moonInPenumbra);
    EXPECT_GE(s.umbraLimit, astro::kPi - s.elongation);
    EXPECT_FALSE(s.shadowPointValid);

    // A fortnight later neither kind of eclipse is under way.
    s = FreshInstant(*earth, 2459891.5 + 14.0, shadow).state;
    EXPECT_FALSE(s.penumbraOnEarth);
    EXPECT_FALSE(s.moonInPenumbra);
    EXPECT_FALSE(s.shadowPointValid);
}

TEST(EclipseShadow, ShadowTrackOfTheTotalEclipseRunsSouthWestToNorthEast)
{
    auto earth = testsupport::MakeEarth();
    CEclipseShadow shadow;
    EclipseTrack t;
    const double start = 2460408.5 + 18.0 / 24.0;
    const double step = 3.0 / 86400.0;
    // As the Earth views rebuild it: backward from the frame's time, then forward.
    for (double jd = start;; jd -= step)
        if (!shadow.AddTrackPoint(FreshInstant(*earth, jd, shadow).state, true, jd, t))
            break;
    for (double jd = start + step;; jd += step)
        if (!shadow.AddTrackPoint(FreshInstant(*earth, jd, shadow).state, false, jd, t))
            break;
    ASSERT_GT(t.trackCount, 20);
    EXPECT_LT(t.trackCount, EclipseTrack::kCapacity);
    const AnglePair first = t.trackPoints[t.trackHead];
    const AnglePair last = t.trackPoints[(t.trackHead + t.trackCount - 1) % EclipseTrack::kCapacity];
    EXPECT_LT(first.second, last.second);  // south to north
    EXPECT_LT(first.first, last.first);    // west to east
    EXPECT_LT(t.trackMinJulianDay, start);
    EXPECT_GT(t.trackMaxJulianDay, start);
    for (int k = 0; k < t.trackCount; ++k)
        EXPECT_EQ(t.trackTotalFlags[(t.trackHead + k) % EclipseTrack::kCapacity], 1);
}

class ShadowTrack : public ::testing::Test {
protected:
    void SetUp() override { state.shadowPointValid = true; }
    bool Add(double lonDeg, double latDeg, bool prepend, double jd = 2460000.0)
    {
        state.shadowLongitude = lonDeg * kDeg;
        state.shadowLatitude = latDeg * kDeg;
        return shadow.AddTrackPoint(state, prepend, jd, t);
    }
    CEclipseShadow shadow;
    EclipseState state;
    EclipseTrack t;
};

TEST_F(ShadowTrack, KeepsPointsAboutTwoDegreesApartAndTheEndsCurrent)
{
    state.shadowPointValid = false;
    EXPECT_FALSE(Add(0, 0, false));
    EXPECT_EQ(t.trackCount, 0);
    state.shadowPointValid = true;

    struct Step {
        double lon, lat;
        bool prepend;
        int count, head, tail;
    } steps[] = {
        {0.0, 0.0, false, 1, 0, 1},    // first point
        {0.1, 0.0, false, 2, 0, 2},    // the second point is always added
        {1.9, 0.0, false, 2, 0, 2},    // 1.9 degrees from the reference: replaces the end
        {2.1, 0.0, false, 3, 0, 3},    // 2.1 degrees: a new point
        {-0.5, 0.0, true, 4, 299, 3},  // prepend at head 0 wraps to 299
        {-1.9, 0.0, true, 4, 299, 3},  // near the second point: replaces the first
        {-2.1, 0.0, true, 5, 298, 3},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(Add(s.lon, s.lat, s.prepend));
        EXPECT_EQ(t.trackCount, s.count) << s.lon;
        EXPECT_EQ(t.trackHead, s.head) << s.lon;
        EXPECT_EQ(t.trackTail, s.tail) << s.lon;
    }
    EXPECT_NEAR(t.trackPoints[298].first, -2.1 * kDeg, 1e-15);
    EXPECT_NEAR(t.trackPoints[299].first, -1.9 * kDeg, 1e-15);
    EXPECT_NEAR(t.trackPoints[1].first, 1.9 * kDeg, 1e-15);
    EXPECT_NEAR(t.trackPoints[2].first, 2.1 * kDeg, 1e-15);
}

TEST_F(ShadowTrack, ReplacingTheEndAfterTheTailWrappedStaysInsideTheRing)
{
    // Two points at 298 and 299; the tail has wrapped to 0.
    t.trackCount = 2;
    t.trackHead = 298;
    t.trackTail = 0;
    t.trackPoints[298] = {0.0, 0.0};
    t.trackPoints[299] = {3.0 * kDeg, 0.0};
    t.trackMinJulianDay = t.trackMaxJulianDay = 2460000.0;
    const int headBefore = t.trackHead;

    EXPECT_TRUE(Add(1.0, 0.0, false, 2460000.5));  // 1 degree from point 298: not new
    EXPECT_EQ(t.trackCount, 2);
    EXPECT_EQ(t.trackTail, 0);
    EXPECT_EQ(t.trackHead, headBefore);
    EXPECT_NEAR(t.trackPoints[299].first, 1.0 * kDeg, 1e-15);
    EXPECT_EQ(t.trackJulianDays[299], 2460000.5);
    EXPECT_EQ(t.trackMaxJulianDay, 2460000.5);
    EXPECT_EQ(t.trackMinJulianDay, 2460000.0);
}

TEST_F(ShadowTrack, AFullRingKeepsItsLength)
{
    for (int k = 0; k < EclipseTrack::kCapacity + 20; ++k)
        EXPECT_TRUE(Add(3.0 * k, 0.0, false));
    EXPECT_EQ(t.trackCount, EclipseTrack::kCapacity);
    EXPECT_EQ(t.trackTail, 0);
    EXPECT_EQ(t.trackHead, 0);
    for (int k = 0; k < 20; ++k)
        EXPECT_TRUE(Add(-3.0 * k, 0.0, true));
    EXPECT_EQ(t.trackCount, EclipseTrack::kCapacity);
    EXPECT_EQ(t.trackHead, 0);
}

TEST(EclipseShadow, GeometryWithoutAMoonDoesNotClaimAnEclipse)
{
    EclipseState state;
    SunPosition sun;
    sun.distance = 1.496e11;
    const MoonPosition moon;  // distance 0: nothing computed yet
    CEclipseShadow().Update(2460000.0, 0.0, sun, moon, state);
    EXPECT_FALSE(state.penumbraOnEarth);
    EXPECT_FALSE(state.shadowPointValid);
    EXPECT_FALSE(state.moonInPenumbra);
}
