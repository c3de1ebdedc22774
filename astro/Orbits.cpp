/*
 * Carries a body from orbital elements to its place in the sky. The elements for the instant come
 * from a table row or from a single set at an epoch; Kepler's equation then gives the place in the
 * orbit, which is turned into ecliptic and equatorial coordinates around the Sun. The Sun seen
 * from the Earth is the Earth's own vector reversed, and adding it to another body's vector gives
 * that body seen from the Earth. For each instant the Earth must therefore be handled before the
 * other bodies.
 */
#include "astro/Orbits.h"

#include "astro/TimeScales.h"

#include <cmath>

namespace {

// In radians, and compared with the last Newton step, not with the residual.
constexpr double kKeplerTolerance = 1e-06;
constexpr int kMaxNewtonSteps = 64;
constexpr int kMaxBisectionSteps = 200;

// Elements of the planet at dynamical time t. A time before the first row or after the
// second-last is served by the nearest end row, extrapolated.
EphemerisRecord ElementsAtDynamicalTime(double t, const IOrbitingBody& planet)
{
    // Starts from a copy so that fields not set below keep the body's current values.
    EphemerisRecord out = planet.CurrentElements();
    out.dynamicalJulianDay = t;

    const int count = planet.ElementRowCount();
    if (count <= 0) {
        // Turns since the epoch; only their fraction is added to the mean anomaly, so 3.25 turns
        // add a quarter turn. Without a table the other elements stay fixed.
        const double f = (t - out.epochJulianDay) * out.n / astro::kTwoPi;
        out.M = WrapAngle(out.epochMeanAnomaly + (f - std::trunc(f)) * astro::kTwoPi);
        return out;
    }

    const ElementRow* rows = planet.ElementRows();
    int i = 0;
    // Finds the first row later than t, which needs rows in ascending order. With rows at days 0,
    // 100, 200 and 300, day 150 stops at index 2 and uses row 1 with dt = 50; day 250 reaches the
    // last row and uses it with dt = -50.
    while (i < count - 1 && !(t < rows[i].julianDay))
        ++i;

    const bool interior = i > 0 && i < count - 1;
    const int base = interior ? i - 1 : i;
    const ElementRow& row = rows[base];
    const double dt = t - row.julianDay;
    out.tableRow = base;
    // On an end row dt can grow without limit, so these three elements are held constant there,
    // while the angles below keep moving at their rates.
    if (interior) {
        out.e = row.e + row.eRate * dt;
        out.i = row.i + row.iRate * dt;
        out.a = row.a + row.aRate * dt;
    } else {
        out.e = row.e;
        out.i = row.i;
        out.a = row.a;
    }
    out.node = WrapAngle(row.node + row.nodeRate * dt);
    out.w = WrapAngle(row.w + row.wRate * dt);
    out.M = WrapAngle(row.M + row.nCorrected * dt);
    return out;
}

// Needs the Earth's equatorial vector and r filled in, with r not zero and in the unit of the
// Sun's radius.
void SunFromEarth(const HelioPosRecord& earth, SunPosition& sun)
{
    sun.X = -earth.X;
    sun.Y = -earth.Y;
    sun.Z = -earth.Z;
    sun.distance = earth.r;
    sun.angularDiameter = 2.0 * std::atan(astro::kSunRadius / sun.distance);
    sun.rightAscension = std::atan2(sun.Y, sun.X);
    sun.declination = std::atan2(sun.Z, std::sqrt(sun.X * sun.X + sun.Y * sun.Y));
    EquatorialToEcliptic(sun.rightAscension, sun.declination, &sun.eclipticLongitude, &sun.eclipticLatitude);
}

// Zero at the solution. Its derivative, 1 - e * cos(E), is the divisor in the Newton steps.
double KeplerResidual(double E, double M, double e) { return E - e * std::sin(E) - M; }

}  // namespace

bool GetOrbitalElementsAt(double julianDayUT, const IOrbitingBody& planet, EphemerisRecord& ephemeris)
{
    const double t = UniversalToDynamicalTime(julianDayUT);
    ephemeris = ElementsAtDynamicalTime(t, planet);
    return true;
}

// M = 1 and e = 0.1 start at 1.08869, step to 1.08860, and the next step confirms it. The result
// stays near M and is not wrapped; input that is not finite returns M.
double SolveKepler(double M, double e)
{
    if (!std::isfinite(M) || !std::isfinite(e))
        return M;

    // Newton's method from Meeus' starting value; it converges in a few steps for the
    // eccentricities of planets and most comets.
    double E0 = M + e * std::sin(M) * (1.0 + e * std::cos(M));
    double E1 = E0 - KeplerResidual(E0, M, e) / (1.0 - e * std::cos(E0));
    for (int step = 0; step < kMaxNewtonSteps && std::isfinite(E1); ++step) {
        if (std::fabs(E1 - E0) <= kKeplerTolerance)
            return E1;
        E0 = E1;
        E1 = E0 - KeplerResidual(E0, M, e) / (1.0 - e * std::cos(E0));
    }
    // The last step of the loop has not been compared yet, so it is tested here before turning to
    // bisection.
    if (std::isfinite(E1) && std::fabs(E1 - E0) <= kKeplerTolerance)
        return E1;

    // Near e = 1 the derivative vanishes at periapsis and Newton's steps can wander.
    // The root lies within |e| of M, and the residual changes sign across that bracket,
    // so halving it always ends.
    double lo = M - std::fabs(e);
    double hi = M + std::fabs(e);
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        const double mid = 0.5 * (lo + hi);
        // Stops once no double lies between the ends. Near zero doubles get ever finer, so the
        // step limit is needed as well.
        if (mid <= lo || mid >= hi)
            break;
        // For e below 1 the residual rises with E, so a negative value puts the root above mid.
        if (KeplerResidual(mid, M, e) < 0.0)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

void HeliocentricFromElements(HelioPosRecord& helioPosRec, const EphemerisRecord& ephemeris)
{
    const double e = ephemeris.e;
    const double a = ephemeris.a;
    const double E = SolveKepler(ephemeris.M, e);

    // Coordinates in the orbit's plane, with the Sun at the origin and periapsis on the positive x
    // side. The square root needs e no greater than 1. For a = 1, e = 0.5 and E = 90 degrees they
    // are -0.5 and 0.866, giving v = 120 degrees and r = 1.
    const double xv = a * (std::cos(E) - e);
    const double yv = a * std::sqrt(1.0 - e * e) * std::sin(E);
    const double v = std::atan2(yv, xv);
    const double r = a * (1.0 - e * e) / (1.0 + e * std::cos(v));

    const double u = v + ephemeris.w;
    const double N = ephemeris.node;
    const double cosI = std::cos(ephemeris.i);
    HelioPosRecord& h = helioPosRec;
    h.r = r;
    // Turns the orbit's plane into the ecliptic. At u = 0 the body is at the node: z is 0 and the
    // longitude equals N.
    h.x = r * (std::cos(N) * std::cos(u) - std::sin(N) * std::sin(u) * cosI);
    h.y = r * (std::sin(N) * std::cos(u) + std::cos(N) * std::sin(u) * cosI);
    h.z = r * std::sin(u) * std::sin(ephemeris.i);
    h.longitude = std::atan2(h.y, h.x);
    h.latitude = std::atan2(h.z, std::sqrt(h.x * h.x + h.y * h.y));

    // Lower-case x, y, z are ecliptic and upper-case X, Y, Z equatorial, obtained by a fixed tilt
    // about the shared x axis.
    const double cosEps = std::cos(astro::kPlanetObliquity);
    const double sinEps = std::sin(astro::kPlanetObliquity);
    h.X = h.x;
    h.Y = h.y * cosEps - h.z * sinEps;
    h.Z = h.y * sinEps + h.z * cosEps;
    h.rightAscension = std::atan2(h.Y, h.X);
    h.declination = std::atan2(h.Z, std::sqrt(h.X * h.X + h.Y * h.Y));
}

void GeocentricFromHeliocentric(const PlanetBodyData& planetBodyData, const HelioPosRecord& helioPosRec,
                                GeoPosRecord& geoPos, bool isEarthRecord, SunPosition& sun)
{
    // The Earth's record writes the Sun that later calls read; its own right ascension and
    // declination are left untouched.
    if (isEarthRecord) {
        geoPos.X = geoPos.Y = geoPos.Z = 0.0;
        geoPos.distance = 0.0;
        geoPos.angularDiameter = 0.0;
        SunFromEarth(helioPosRec, sun);
        return;
    }
    geoPos.X = helioPosRec.X + sun.X;
    geoPos.Y = helioPosRec.Y + sun.Y;
    geoPos.Z = helioPosRec.Z + sun.Z;
    geoPos.distance = std::sqrt(geoPos.X * geoPos.X + geoPos.Y * geoPos.Y + geoPos.Z * geoPos.Z);
    geoPos.rightAscension = std::atan2(geoPos.Y, geoPos.X);
    geoPos.declination = std::atan2(geoPos.Z, std::sqrt(geoPos.X * geoPos.X + geoPos.Y * geoPos.Y));
    // The diameter must be in the unit of the distance; half of it is used because the arctangent
    // gives half the angle.
    geoPos.angularDiameter = 2.0 * std::atan(0.5 * planetBodyData.diameter / geoPos.distance);
}

// Works on local records only, so it can be called for any instant without disturbing a Sun kept
// by the caller.
SunPosition ComputeSunPosition(const IOrbitingBody& earthPlanet, double julianDayUT)
{
    const EphemerisRecord elements = ElementsAtDynamicalTime(UniversalToDynamicalTime(julianDayUT), earthPlanet);
    HelioPosRecord earth;
    HeliocentricFromElements(earth, elements);
    SunPosition sun;
    SunFromEarth(earth, sun);
    return sun;
}

void ComputeSubsolarPoint(const IOrbitingBody& earthPlanet, double julianDayUT, AnglePair& subsolar)
{
    // Takes universal time as it is; ComputeSunPosition makes the change to dynamical time itself,
    // and converting beforehand would apply it twice.
    const SunPosition sun = ComputeSunPosition(earthPlanet, julianDayUT);
    subsolar = GroundPointOfDirection(sun.rightAscension, sun.declination, FrameOfDate(julianDayUT),
                                      GreenwichMeanSiderealTime(julianDayUT));
}
