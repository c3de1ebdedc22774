#include "astro/Eclipse.h"

#include "astro/Constants.h"
#include "state/State.h"
#include "astro/Moon.h"
#include "astro/Orbits.h"

#include <cmath>

EclipseState g_eclipseState;
EclipseTrack g_eclipseTrack;
constinit ProcessObject<CEclipseShadow> g_eclipseShadowObject;
CEclipseShadow& g_eclipseShadow = g_eclipseShadowObject.Object();

namespace {

constexpr double kSunRadius = 695700000.0;
constexpr double kSunMinusMoonRadius = 693961900.0;
constexpr double kSunPlusMoonRadius = 697438100.0;
constexpr double kMoonRadius = 1738100.0;
constexpr double kEarthRadius = astro::kEarthRadiusMetres;
constexpr double kEarthRadiusSquared = kEarthRadius * kEarthRadius;
// The Earth's shadow is cast by a slightly larger Earth (its atmosphere).
constexpr double kEarthShadowRadius = 6438000.0;
constexpr double kSunMinusShadowRadius = 689262000.0;
constexpr double kSunPlusShadowRadius = 702138000.0;
// Track points closer than 2 degrees to the end point replace it.
constexpr double kMinTrackSpacingSquared = 0.0012184696791468343;

int RingIndex(int index) {
    const int n = EclipseTrack::kCapacity;
    return ((index % n) + n) % n;
}

}  // namespace

void CEclipseShadow::Update() {
    ComputeGeometry();
    if (g_eclipseState.penumbraOnEarth)
        ComputeShadowPoint();
    else
        g_eclipseState.shadowPointValid = false;
}

void CEclipseShadow::ComputeGeometry() {
    EclipseState& s = g_eclipseState;
    const double ds = g_sunPosition.distance;
    const double dm = g_moonPosition.distance;

    s.elongation = AngularSeparationAtan2(g_sunPosition.declination, g_sunPosition.rightAscension,
                                          g_moonPosition.declination, g_moonPosition.rightAscension);
    s.penumbraOnEarth = false;
    s.annularAtPoint = false;
    s.shadowPointValid = false;
    s.moonInPenumbra = false;
    s.solarGeometry = s.elongation < astro::kHalfPi;

    if (s.solarGeometry) {
        s.umbraSlope = kSunMinusMoonRadius / (ds - dm);
        s.umbraRadius = kSunRadius - ds * s.umbraSlope;
        s.umbraLimit =
            std::asin(std::fabs((ds - dm) * (std::fabs(s.umbraRadius) + kEarthRadius) / ds) / dm);
        const double penumbraSlope = kSunPlusMoonRadius / (ds - dm);
        const double penumbraRadius = ds * penumbraSlope - kSunRadius;
        s.penumbraLimit = std::asin((ds - dm) * (penumbraRadius + kEarthRadius) / ds / dm);
        s.penumbraOnEarth = s.penumbraLimit >= s.elongation;
        s.annularAtPoint = s.umbraRadiusAtPoint < 0.0 && s.penumbraOnEarth;
    } else {
        s.umbraRadius = kEarthShadowRadius - dm * (kSunMinusShadowRadius / ds);
        s.umbraLimit = std::asin((s.umbraRadius + kMoonRadius) / dm);
        const double penumbraRadius = dm * (kSunPlusShadowRadius / ds) + kEarthShadowRadius;
        s.penumbraLimit = std::asin((penumbraRadius + kMoonRadius) / dm);
        s.moonInPenumbra = s.penumbraLimit >= astro::kPi - s.elongation;
    }
}

bool CEclipseShadow::ComputeShadowPoint() {
    EclipseState& s = g_eclipseState;
    const double ds = g_sunPosition.distance;
    const double dm = g_moonPosition.distance;
    const double a = g_sunPosition.rightAscension;
    const double d = g_sunPosition.declination;
    const double cosA = std::cos(a), sinA = std::sin(a);
    const double cosD = std::cos(d), sinD = std::sin(d);

    // Turn the Moon's geocentric vector so that the Sun lies on the +x axis.
    const double x0 = g_moonPosition.equatorialX;
    const double y0 = g_moonPosition.equatorialY;
    const double z0 = g_moonPosition.equatorialZ;
    const double x1 = x0 * cosA + y0 * sinA;
    const double my = y0 * cosA - x0 * sinA;
    const double mz = z0 * cosD - x1 * sinD;

    axisOffset = std::sqrt(mz * mz + my * my) / (ds - dm) * ds;
    s.shadowPointValid = false;
    if (axisOffset < kEarthRadius) {
        s.shadowPointValid = true;
        const double phi = std::atan2(mz, my);
        const double px = std::sqrt(kEarthRadiusSquared - axisOffset * axisOffset);
        const double py = std::cos(phi) * axisOffset;
        const double pz = std::sin(phi) * axisOffset;

        const double bx = px * cosD - pz * sinD;
        const double by = py;
        const double bz = pz * cosD + px * sinD;
        s.umbraRadiusAtPoint = bx * s.umbraSlope + s.umbraRadius;
        // Classify with the radius just found, not the previous frame's: after a jump in
        // time the first frame must already tell an annular eclipse from a total one.
        s.annularAtPoint = s.umbraRadiusAtPoint < 0.0 && s.penumbraOnEarth;

        const double X = bx * cosA - by * sinA;
        const double Y = by * cosA + bx * sinA;
        const double Z = bz;
        s.shadowLatitude = std::atan2(Z, std::sqrt(X * X + Y * Y));
        double lon = std::atan2(Y, X) - g_renderClockState.siderealAngle;
        if (lon < -astro::kPi) lon += astro::kTwoPi;
        if (lon > astro::kPi) lon -= astro::kTwoPi;
        s.shadowLongitude = lon;
    }
    return s.shadowPointValid;
}

bool CEclipseShadow::IsNewTrackPoint(bool prepend) const {
    const EclipseTrack& t = g_eclipseTrack;
    if (t.trackCount <= 1) return true;
    const int k = prepend ? RingIndex(t.trackHead + 1) : RingIndex(t.trackHead + t.trackCount - 2);
    const double dlon = std::fabs(g_eclipseState.shadowLongitude - t.trackPoints[k].first);
    const double dlat = std::fabs(g_eclipseState.shadowLatitude - t.trackPoints[k].second);
    return dlat * dlat + dlon * dlon > kMinTrackSpacingSquared;
}

bool CEclipseShadow::AddTrackPoint(bool prepend) {
    const EclipseState& s = g_eclipseState;
    if (!s.shadowPointValid) return false;
    EclipseTrack& t = g_eclipseTrack;
    const double jd = g_renderClockState.currentTime.julianDay;

    auto store = [&](int index) {
        t.trackPoints[index] = {s.shadowLongitude, s.shadowLatitude};
        t.trackJulianDays[index] = jd;
        t.trackTotalFlags[index] = s.annularAtPoint ? 0 : 1;
    };

    if (t.trackCount == 0) {
        t.trackHead = 0;
        store(0);
        t.trackMinJulianDay = t.trackMaxJulianDay = jd;
        t.trackTail = 1;
        t.trackCount = 1;
        return true;
    }

    // A full ring keeps its length: the end point follows the shadow instead.
    const bool grow = IsNewTrackPoint(prepend) && t.trackCount < EclipseTrack::kCapacity;
    if (prepend) {
        if (grow) {
            ++t.trackCount;
            t.trackHead = RingIndex(t.trackHead - 1);
        }
        store(t.trackHead);
    } else {
        if (grow)
            ++t.trackCount;
        else
            t.trackTail = RingIndex(t.trackTail - 1);
        store(t.trackTail);
        t.trackTail = RingIndex(t.trackTail + 1);
    }
    if (jd < t.trackMinJulianDay) t.trackMinJulianDay = jd;
    if (jd > t.trackMaxJulianDay) t.trackMaxJulianDay = jd;
    return true;
}
