#include "astro/Eclipse.h"

#include "astro/Constants.h"
#include "astro/Moon.h"
#include "astro/Orbits.h"

#include <cmath>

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

int RingIndex(int index)
{
    const int n = EclipseTrack::kCapacity;
    return ((index % n) + n) % n;
}

}  // namespace

void CEclipseShadow::Update(double julianDayUT, double siderealAngle, const SunPosition& sun, const MoonPosition& moon,
                            EclipseState& state)
{
    ComputeGeometry(sun, moon, state);
    if (state.penumbraOnEarth)
        ComputeShadowPoint(julianDayUT, siderealAngle, sun, moon, state);
    else
        state.shadowPointValid = false;
}

void ApparentSunDirection(const SunPosition& sun, double* rightAscension, double* declination)
{
    // The planet chain turns its J2000 ecliptic vectors to the equator with an obliquity
    // of its own (kPlanetObliquity, 47" more than J2000's); the Sun's place is taken back
    // to the ecliptic and up to the J2000 equator again. A Sun without a vector keeps its
    // angles.
    double ux = 0.0, uy = 0.0, uz = 0.0;
    const double length = std::sqrt(sun.X * sun.X + sun.Y * sun.Y + sun.Z * sun.Z);
    if (length > 0.0 && std::isfinite(length)) {
        const double cp = std::cos(astro::kPlanetObliquity), sp = std::sin(astro::kPlanetObliquity);
        const double c0 = std::cos(astro::kObliquityJ2000), s0 = std::sin(astro::kObliquityJ2000);
        const double ex = sun.X / length;
        const double ey = (sun.Y * cp + sun.Z * sp) / length;
        const double ez = (sun.Z * cp - sun.Y * sp) / length;
        ux = ex;
        uy = ey * c0 - ez * s0;
        uz = ey * s0 + ez * c0;
    } else {
        const double cosDec = std::cos(sun.declination);
        ux = cosDec * std::cos(sun.rightAscension);
        uy = cosDec * std::sin(sun.rightAscension);
        uz = std::sin(sun.declination);
    }
    // Annual aberration: the Sun is seen 20.4955" / R behind its geometric place along the
    // ecliptic (light time included). The direction of growing ecliptic longitude is the
    // J2000 ecliptic pole crossed with the Sun's direction.
    constexpr double kAberration = 20.49552 * astro::kDegToRad / 3600.0;
    constexpr double kAstronomicalUnit = 1.495978707e11;
    const double ky = -std::sin(astro::kObliquityJ2000), kz = std::cos(astro::kObliquityJ2000);
    const double tx = ky * uz - kz * uy;
    const double ty = kz * ux;
    const double tz = -ky * ux;
    const double n = std::sqrt(tx * tx + ty * ty + tz * tz);
    const double distanceAu = sun.distance / kAstronomicalUnit;
    double x = ux, y = uy, z = uz;
    if (n > 0.0 && distanceAu > 0.0 && std::isfinite(distanceAu)) {
        const double k = kAberration / distanceAu / n;
        x -= k * tx;
        y -= k * ty;
        z -= k * tz;
    }
    *rightAscension = std::atan2(y, x);
    *declination = std::atan2(z, std::sqrt(x * x + y * y));
}

void CEclipseShadow::ComputeGeometry(const SunPosition& sun, const MoonPosition& moon, EclipseState& state) const
{
    EclipseState& s = state;
    const double ds = sun.distance;
    const double dm = moon.distance;

    s.elongation = AngularSeparationAtan2(sun.declination, sun.rightAscension, moon.declination, moon.rightAscension);
    s.penumbraOnEarth = false;
    s.annularAtPoint = false;
    s.shadowPointValid = false;
    s.moonInPenumbra = false;
    s.solarGeometry = s.elongation < astro::kHalfPi;

    if (s.solarGeometry) {
        s.umbraSlope = kSunMinusMoonRadius / (ds - dm);
        s.umbraRadius = kSunRadius - ds * s.umbraSlope;
        s.umbraLimit = std::asin(std::fabs((ds - dm) * (std::fabs(s.umbraRadius) + kEarthRadius) / ds) / dm);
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

bool CEclipseShadow::ComputeShadowPoint(double julianDayUT, double siderealAngle, const SunPosition& sun,
                                        const MoonPosition& moon, EclipseState& state)
{
    EclipseState& s = state;
    const double ds = sun.distance;
    const double dm = moon.distance;
    // The shadow's axis runs along the light that reaches the Earth: the Sun's apparent
    // direction.
    double a = 0.0, d = 0.0;
    ApparentSunDirection(sun, &a, &d);
    const double cosA = std::cos(a), sinA = std::sin(a);
    const double cosD = std::cos(d), sinD = std::sin(d);

    // Turn the Moon's geocentric vector so that the Sun lies on the +x axis.
    const double x0 = moon.equatorialX;
    const double y0 = moon.equatorialY;
    const double z0 = moon.equatorialZ;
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

        double X = bx * cosA - by * sinA;
        double Y = by * cosA + bx * sinA;
        double Z = bz;
        // J2000 to the frame the sidereal angle turns; there the axis meets the WGS-84
        // ellipsoid, whose geodetic latitude the maps show. An axis that grazes the sphere
        // but misses the flatter ellipsoid keeps the sphere's point.
        const FrameRotation toDate = FrameOfDate(julianDayUT);
        toDate.Apply(X, Y, Z);
        double latitude = std::atan2(Z, std::sqrt(X * X + Y * Y));
        double mx = x0, my2 = y0, mz2 = z0;
        double sx = cosD * cosA, sy = cosD * sinA, sz = sinD;
        toDate.Apply(mx, my2, mz2);
        toDate.Apply(sx, sy, sz);
        constexpr double kA = 6378137.0;
        constexpr double kB = 6356752.314245;
        const double wmx = mx / kA, wmy = my2 / kA, wmz = mz2 / kB;
        const double wsx = sx / kA, wsy = sy / kA, wsz = sz / kB;
        const double qa = wsx * wsx + wsy * wsy + wsz * wsz;
        const double qb = -2.0 * (wmx * wsx + wmy * wsy + wmz * wsz);
        const double qc = wmx * wmx + wmy * wmy + wmz * wmz - 1.0;
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc >= 0.0 && qa > 0.0) {
            const double t = (-qb - std::sqrt(disc)) / (2.0 * qa);
            X = mx - t * sx;
            Y = my2 - t * sy;
            Z = mz2 - t * sz;
            latitude = std::atan2(Z, (kB * kB) / (kA * kA) * std::sqrt(X * X + Y * Y));
        }
        s.shadowLatitude = latitude;
        double lon = std::atan2(Y, X) - siderealAngle;
        if (lon < -astro::kPi)
            lon += astro::kTwoPi;
        if (lon > astro::kPi)
            lon -= astro::kTwoPi;
        s.shadowLongitude = lon;
    }
    return s.shadowPointValid;
}

bool CEclipseShadow::IsNewTrackPoint(const EclipseState& state, const EclipseTrack& track, bool prepend) const
{
    const EclipseTrack& t = track;
    if (t.trackCount <= 1)
        return true;
    const int k = prepend ? RingIndex(t.trackHead + 1) : RingIndex(t.trackHead + t.trackCount - 2);
    const double dlon = std::fabs(state.shadowLongitude - t.trackPoints[k].first);
    const double dlat = std::fabs(state.shadowLatitude - t.trackPoints[k].second);
    return dlat * dlat + dlon * dlon > kMinTrackSpacingSquared;
}

bool CEclipseShadow::AddTrackPoint(const EclipseState& state, bool prepend, double julianDayUT,
                                   EclipseTrack& track) const
{
    const EclipseState& s = state;
    if (!s.shadowPointValid)
        return false;
    EclipseTrack& t = track;
    const double jd = julianDayUT;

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
    const bool grow = IsNewTrackPoint(s, t, prepend) && t.trackCount < EclipseTrack::kCapacity;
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
    if (jd < t.trackMinJulianDay)
        t.trackMinJulianDay = jd;
    if (jd > t.trackMaxJulianDay)
        t.trackMaxJulianDay = jd;
    return true;
}
