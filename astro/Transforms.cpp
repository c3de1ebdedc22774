/*
 * Turns sky directions between the J2000 equator, the equator of the date, the observer's horizon,
 * the ecliptic and the galactic frame, and measures arcs on a sphere. FrameOfDate builds the
 * rotation from J2000 to the date, and RenderObserverFrame packs it with the observer's place and
 * the sidereal angle. EquatorialToHorizontal applies that rotation before it forms the hour angle;
 * HorizontalToEquatorial undoes the steps in reverse order. Angles are in radians except in
 * GreatCircleDistanceDeg, and the wrapping helpers serve where a sum can leave its range.
 */
#include "astro/Transforms.h"

#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace astro;

namespace {

// Turns the axes, not the point: a vector keeps its place and gets new coordinates. Only the four
// entries that differ from the identity matrix are set, so the default FrameRotation has to hold
// that matrix. The two functions below work the same way.
FrameRotation RotationAboutX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    FrameRotation r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    r.identity = false;
    return r;
}

FrameRotation RotationAboutY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    FrameRotation r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    r.identity = false;
    return r;
}

// A turn by a lowers a direction's right ascension by a, which decides the signs wherever these
// rotations are chained.
FrameRotation RotationAboutZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    FrameRotation r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    r.identity = false;
    return r;
}

constexpr double kArcsecond = kDegToRad / 3600.0;

// Julian centuries from J2000, held to the span where the series still mean something.
double CenturiesFromJ2000(double julianDay)
{
    // The limit is 10000 years either side of J2000; beyond it the frame stays as it is at the
    // limit. NaN passes through to the result.
    const double t = (julianDay - 2451545.0) / 36525.0;
    return std::isnan(t) ? t : std::clamp(t, -100.0, 100.0);
}

}  // namespace

void FrameRotation::Apply(double& x, double& y, double& z) const
{
    // All three sums need the old x, y and z, so nothing is written back until they are done.
    const double a = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    const double b = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    const double c = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    x = a;
    y = b;
    z = c;
}

void FrameRotation::ApplyInverse(double& x, double& y, double& z) const
{
    // Multiplies by the transposed matrix, which is the inverse only while the matrix is a pure
    // rotation. Scaling or shearing m would break it.
    const double a = m[0][0] * x + m[1][0] * y + m[2][0] * z;
    const double b = m[0][1] * x + m[1][1] * y + m[2][1] * z;
    const double c = m[0][2] * x + m[1][2] * y + m[2][2] * z;
    x = a;
    y = b;
    z = c;
}

namespace {

// Goes through a unit vector. Taking the declination from atan2 rather than an arcsine keeps it
// exact near the poles and needs no clamping. The angles come in by value and the results are
// written last, so the outputs may be the caller's own input variables.
void TurnDirection(const FrameRotation& r, bool inverse, double rightAscension, double declination, double* raOut,
                   double* decOut)
{
    const double cosDec = std::cos(declination);
    double x = cosDec * std::cos(rightAscension);
    double y = cosDec * std::sin(rightAscension);
    double z = std::sin(declination);
    if (inverse)
        r.ApplyInverse(x, y, z);
    else
        r.Apply(x, y, z);
    *raOut = std::atan2(y, x);
    *decOut = std::atan2(z, std::sqrt(x * x + y * y));
}

}  // namespace

void FrameRotation::Apply(double rightAscension, double declination, double* raOut, double* decOut) const
{
    // The shortcut hands the right ascension back as it came, while the full turn returns it
    // within -pi to pi. Callers that need a range have to wrap it themselves.
    if (identity) {
        *raOut = rightAscension;
        *decOut = declination;
        return;
    }
    TurnDirection(*this, false, rightAscension, declination, raOut, decOut);
}

void FrameRotation::ApplyInverse(double rightAscension, double declination, double* raOut, double* decOut) const
{
    if (identity) {
        *raOut = rightAscension;
        *decOut = declination;
        return;
    }
    TurnDirection(*this, true, rightAscension, declination, raOut, decOut);
}

// The product applies other first and then this rotation, so chains read from right to left.
FrameRotation FrameRotation::operator*(const FrameRotation& other) const
{
    FrameRotation r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
    r.identity = identity && other.identity;
    return r;
}

bool FrameRotation::CloseTo(const FrameRotation& other, double tolerance) const
{
    // A rotation flagged as identity never counts as close to one that is not, even with equal
    // matrices. The negated comparison below makes a NaN entry count as different.
    if (identity != other.identity)
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(m[i][j] - other.m[i][j]) <= tolerance))
                return false;
    return true;
}

// At J2000 this is 84381.406 arcseconds, about 23.44 degrees, and it shrinks by some 47 arcseconds
// a century.
double MeanObliquityOfDate(double julianDay)
{
    const double t = CenturiesFromJ2000(julianDay);
    return (84381.406 +
            t * (-46.836769 + t * (-0.0001831 + t * (0.00200340 + t * (-0.000000576 + t * -0.0000000434))))) *
           kArcsecond;
}

FrameRotation PrecessionFromJ2000(double julianDay)
{
    const double t = CenturiesFromJ2000(julianDay);
    // zeta and z start from opposite constants, 2.650545 and -2.650545 arcseconds. At t = 0 theta
    // is zero and the two turns about Z cancel, leaving J2000 unchanged.
    const double zeta =
        (2.650545 + t * (2306.083227 + t * (0.2988499 + t * (0.01801828 + t * (-0.000005971 + t * -0.0000003173))))) *
        kArcsecond;
    const double z =
        (-2.650545 + t * (2306.077181 + t * (1.0927348 + t * (0.01826837 + t * (-0.000028596 + t * -0.0000002904))))) *
        kArcsecond;
    const double theta =
        t * (2004.191903 + t * (-0.4294934 + t * (-0.04182264 + t * (-0.000007089 + t * -0.0000001274)))) * kArcsecond;
    return RotationAboutZ(-z) * RotationAboutY(theta) * RotationAboutZ(-zeta);
}

FrameRotation FrameOfDate(double julianDay)
{
    const double t = CenturiesFromJ2000(julianDay);
    const double omega = (125.04452 - 1934.136261 * t) * kDegToRad;
    const double sunL = (280.4665 + 36000.7698 * t) * kDegToRad;
    const double moonL = (218.3165 + 481267.8813 * t) * kDegToRad;
    const double dPsi = (-17.20 * std::sin(omega) - 1.32 * std::sin(2.0 * sunL) - 0.23 * std::sin(2.0 * moonL) +
                         0.21 * std::sin(2.0 * omega)) *
                        kArcsecond;
    const double dEps = (9.20 * std::cos(omega) + 0.57 * std::cos(2.0 * sunL) + 0.10 * std::cos(2.0 * moonL) -
                         0.09 * std::cos(2.0 * omega)) *
                        kArcsecond;
    const double epsilon = MeanObliquityOfDate(julianDay);
    // From right to left: tilt from the mean equator to the ecliptic, shift along it by dPsi, and
    // tilt back by the obliquity with dEps added.
    const FrameRotation nutation = RotationAboutX(-(epsilon + dEps)) * RotationAboutZ(-dPsi) * RotationAboutX(epsilon);
    // Nutation moves the equinox by this much along the equator. Turning it back out below makes
    // right ascensions count from the mean equinox, to match a mean sidereal angle such as
    // GreenwichMeanSiderealTime gives; dropping it would shift hour angles by up to about a second
    // of time.
    const double equationOfEquinoxes = dPsi * std::cos(epsilon);
    return RotationAboutZ(equationOfEquinoxes) * nutation * PrecessionFromJ2000(julianDay);
}

ObserverFrame RenderObserverFrame(const ViewState& view, const ClockState& clock)
{
    // The frame of the date changes only with the clock: one rotation per drawn instant.
    thread_local double cachedJulianDay = std::numeric_limits<double>::quiet_NaN();
    thread_local FrameRotation cachedRotation;
    const double julianDay = clock.currentTime.julianDay;
    // The NaN start value equals nothing, so the first call on each thread computes the rotation.
    // A NaN clock is computed anew each time instead of reusing an older frame.
    if (!(julianDay == cachedJulianDay)) {
        cachedRotation = FrameOfDate(julianDay);
        cachedJulianDay = julianDay;
    }
    ObserverFrame frame;
    frame.latitude = view.currentLocation.latitudeRad;
    frame.longitude = view.currentLocation.longitudeRad;
    frame.siderealAngle = clock.siderealAngle;
    frame.toDate = cachedRotation;
    return frame;
}

// The sidereal angle is Greenwich's, so the difference is the east longitude where the direction
// stands overhead: equal angles give longitude 0. Longitude comes first in the pair, latitude
// second.
AnglePair GroundPointOfDirection(double rightAscension, double declination, const FrameRotation& toDate,
                                 double siderealAngle)
{
    double ra = 0.0, dec = 0.0;
    toDate.Apply(rightAscension, declination, &ra, &dec);
    return {WrapAngle(ra - siderealAngle), dec};
}

// The result lies in -pi to pi, and both ends are left as they are. 3.5 becomes -2.783.
double WrapAngle(double angle)
{
    if (angle > kPi)
        angle -= kTwoPi;
    if (angle < -kPi)
        angle += kTwoPi;
    // One step covers every angle the program makes itself; this catches the rest
    // (right ascensions that were never reduced, sums of several turns).
    if (angle > kPi || angle < -kPi)
        angle = std::remainder(angle, kTwoPi);
    return angle;
}

// 2 pi itself stays, and a tiny negative angle can round up to it, so the upper end belongs to the
// range. -7 becomes -0.717 after the first step and 5.566 after the second.
double WrapAngleTwoPi(double angle)
{
    if (angle > kTwoPi)
        angle -= kTwoPi;
    else if (angle < 0.0)
        angle += kTwoPi;
    if (angle > kTwoPi || angle < 0.0) {
        angle = std::fmod(angle, kTwoPi);
        if (angle < 0.0)
            angle += kTwoPi;
    }
    return angle;
}

// Rounding can push a sum of sine and cosine products just past 1, where asin would return NaN.
double SafeAsin(double value)
{
    if (value > 1.0)
        value = 1.0;
    else if (value < -1.0)
        value = -1.0;
    return std::asin(value);
}

void EquatorialToHorizontal(double rightAscension, double declination, double* azimuth, double* elevation,
                            const ObserverFrame& observer)
{
    observer.toDate.Apply(rightAscension, declination, &rightAscension, &declination);
    const double phi = observer.latitude;
    // Local sidereal time minus right ascension, positive west of the meridian.
    const double hourAngle = observer.siderealAngle + observer.longitude - rightAscension;
    const double sinH = std::sin(hourAngle);
    const double cosH = std::cos(hourAngle);

    // atan2 counts from the south towards the west; adding pi makes it an azimuth from the north
    // through east. At latitude 45 degrees a star on the equator with hour angle 0 gives atan2(0,
    // 0.707) = 0, so azimuth pi, due south.
    double a = std::atan2(sinH, cosH * std::sin(phi) - std::tan(declination) * std::cos(phi)) + kPi;
    if (a > kTwoPi)
        a -= kTwoPi;
    if (a < 0.0)
        a += kTwoPi;
    *azimuth = a;
    *elevation = SafeAsin(std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * cosH);
}

void HorizontalToEquatorial(double azimuth, double elevation, double* rightAscension, double* declination,
                            const ObserverFrame& observer)
{
    const double phi = observer.latitude;
    double a = azimuth + kPi;  // from the south
    if (a > kPi)
        a -= kTwoPi;
    // Keeps tan finite at the zenith and the nadir.
    constexpr double kElevationLimit = 1.57079;
    // The limit stops about 1.3 arcseconds short of a right angle; copysign keeps the side.
    if (std::fabs(elevation) > kElevationLimit)
        elevation = std::copysign(kElevationLimit, elevation);

    const double hourAngle = std::atan2(std::sin(a), std::cos(a) * std::sin(phi) + std::tan(elevation) * std::cos(phi));
    *rightAscension = observer.siderealAngle + observer.longitude - hourAngle;
    *declination = SafeAsin(std::sin(phi) * std::sin(elevation) - std::cos(phi) * std::cos(elevation) * std::cos(a));
    // The angles so far are of the date, so the turn back to J2000 has to come last.
    observer.toDate.ApplyInverse(*rightAscension, *declination, rightAscension, declination);
}

// Uses the fixed J2000 obliquity, so both sides refer to J2000, not to the date. Longitude 90
// degrees on the ecliptic gives right ascension 90 and declination 23.44 degrees.
// EquatorialToEcliptic is the same turn with the sign of sinE reversed.
void EclipticToEquatorial(double longitude, double latitude, double* rightAscension, double* declination)
{
    const double sinE = std::sin(kObliquityJ2000);
    const double cosE = std::cos(kObliquityJ2000);
    *rightAscension = std::atan2(std::sin(longitude) * cosE - std::tan(latitude) * sinE, std::cos(longitude));
    *declination = SafeAsin(std::sin(latitude) * cosE + std::cos(latitude) * sinE * std::sin(longitude));
}

void EquatorialToEcliptic(double rightAscension, double declination, double* longitude, double* latitude)
{
    const double sinE = std::sin(kObliquityJ2000);
    const double cosE = std::cos(kObliquityJ2000);
    *longitude = std::atan2(std::sin(rightAscension) * cosE + std::tan(declination) * sinE, std::cos(rightAscension));
    *latitude = SafeAsin(std::sin(declination) * cosE - std::cos(declination) * sinE * std::sin(rightAscension));
}

namespace {

// Galactic frame in B1950 equatorial terms.
constexpr double kGalacticPoleDeclination = 0.47822;   // 27.4 degrees
constexpr double kGalacticNodeLongitude = 2.146755;    // 123 degrees
constexpr double kGalacticPoleRa = 0.2138028;          // 12.25 degrees, from 180 + 12.25
constexpr double kGalacticRaOffset = 3.35557;          // 192.26 degrees
constexpr double kGalacticLongitudeOffset = 5.288348;  // 303 degrees

struct PrecessionAngles {
    double zeta;
    double z;
    double theta;
};
constexpr PrecessionAngles kB1950ToJ2000{0.005589115, 0.005590075, 0.004858148};
// The inverse of a turn by zeta, z, theta is one by -z, -zeta, -theta; this set agrees with that
// to within 2e-6 radians.
constexpr PrecessionAngles kJ2000ToB1950{-0.00559177, -0.00559081, -0.00485898};

// a, b and c are the components of the turned unit vector. Adding p.z after atan2 can carry the
// right ascension slightly past pi, and it is not wrapped here.
void Precess(double ra, double dec, const PrecessionAngles& p, double* raOut, double* decOut)
{
    const double cosDec = std::cos(dec);
    const double sinDec = std::sin(dec);
    const double cosTheta = std::cos(p.theta);
    const double sinTheta = std::sin(p.theta);
    const double raZeta = ra + p.zeta;
    const double a = cosDec * std::sin(raZeta);
    const double b = cosTheta * cosDec * std::cos(raZeta) - sinTheta * sinDec;
    const double c = sinTheta * cosDec * std::cos(raZeta) + cosTheta * sinDec;
    *raOut = std::atan2(a, b) + p.z;
    *decOut = SafeAsin(c);
}

}  // namespace

// The pole and node constants hold for the B1950 equator, so the place is found there first and
// then precessed to J2000.
void GalacticToEquatorial(double l, double b, double* rightAscension, double* declination)
{
    const double sinPole = std::sin(kGalacticPoleDeclination);
    const double cosPole = std::cos(kGalacticPoleDeclination);
    const double x = l - kGalacticNodeLongitude;
    const double ra1950 = std::atan2(std::sin(x), std::cos(x) * sinPole - std::tan(b) * cosPole) + kGalacticPoleRa;
    const double dec1950 = SafeAsin(std::sin(b) * sinPole + std::cos(b) * cosPole * std::cos(x));
    Precess(ra1950, dec1950, kB1950ToJ2000, rightAscension, declination);
}

void EquatorialToGalactic(double rightAscension, double declination, double* l, double* b)
{
    double ra1950 = 0.0;
    double dec1950 = 0.0;
    Precess(rightAscension, declination, kJ2000ToB1950, &ra1950, &dec1950);

    const double sinPole = std::sin(kGalacticPoleDeclination);
    const double cosPole = std::cos(kGalacticPoleDeclination);
    // Measured from the pole's right ascension. The longitude formed from x below is not reduced:
    // it runs from about 2.15 to 8.43 radians, past a full turn.
    const double x0 = kGalacticRaOffset - ra1950;
    const double x = std::atan2(std::sin(x0), std::cos(x0) * sinPole - std::tan(dec1950) * cosPole);
    *l = kGalacticLongitudeOffset - x;
    *b = SafeAsin(std::sin(dec1950) * sinPole + std::cos(dec1950) * cosPole * std::cos(x0));
}

// Takes a place of the date back to J2000 in two first-order steps, changing its arguments and
// leaving the right ascension unwrapped. Because tan(declination) grows without bound towards the
// poles, it suits only places well away from them.
void ApplyPrecessionNutation(double& rightAscension, double& declination, double julianDay)
{
    constexpr double kSecondsOfTimeToRad = 7.27220521664304e-05;
    constexpr double kArcsecondsToRad = 4.84813681109536e-06;

    const double t = (julianDay - 2451545.0) / 36525.0;

    // Annual precession, applied backwards over the whole interval.
    const double m = 3.07496 + 0.00186 * t;
    const double n = 1.33621 - 0.00057 * t;
    const double nArcsec = 20.0431 - 0.0085 * t;
    // m and n are seconds of time per year and nArcsec is arcseconds per year; 100 * t is the
    // number of years. Both shifts are taken from the same place before either angle changes.
    const double dRa = (m + n * std::sin(rightAscension) * std::tan(declination)) * 100.0 * t;
    const double dDec = nArcsec * std::cos(rightAscension) * 100.0 * t;
    rightAscension -= dRa * kSecondsOfTimeToRad;
    declination -= dDec * kArcsecondsToRad;

    // Low-accuracy nutation.
    const double epsilon = kObliquityJ2000 - 0.000226966 * t - 3e-09 * t * t + 9e-09 * t * t * t;
    const double omega = (125.04452 - 1934.136261 * t) * kDegToRad;
    const double sunL = (280.4665 + 36000.7698 * t) * kDegToRad;
    const double moonL = (218.3165 + 481267.8813 * t) * kDegToRad;
    const double dPsi = (-17.2 * std::sin(omega) - 1.32 * std::sin(2.0 * sunL) - 0.23 * std::sin(2.0 * moonL) +
                         0.21 * std::sin(2.0 * omega)) *
                        kArcsecondsToRad;
    const double dEps = (9.2 * std::cos(omega) + 0.57 * std::cos(2.0 * sunL) + 0.1 * std::cos(2.0 * moonL) -
                         0.09 * std::cos(2.0 * omega)) *
                        kArcsecondsToRad;

    const double sinRa = std::sin(rightAscension);
    const double cosRa = std::cos(rightAscension);
    const double tanDec = std::tan(declination);
    // Starts from the place already freed of precession; again both corrections are formed before
    // either is applied.
    const double dRa1 = (std::cos(epsilon) + std::sin(epsilon) * sinRa * tanDec) * dPsi - (cosRa * tanDec) * dEps;
    const double dDec1 = (std::sin(epsilon) * cosRa) * dPsi + sinRa * dEps;
    rightAscension -= dRa1;
    declination -= dDec1;
}

// Subtracts the observer's position on a spherical Earth from the Moon's geocentric vector, which
// must be in metres like kEarthRadiusMetres. The shift in direction reaches about a degree when
// the Moon is near the horizon.
ViewPosition ApplyTopocentricCorrection(double moonX, double moonY, double moonZ, const ObserverFrame& observer)
{
    const double lst = AngleSumWrapped({observer.siderealAngle, 0.0}, observer.longitude).first;
    const double phi = observer.latitude;
    // The observer's place is of the date; the Moon's vector is J2000.
    double ox = kEarthRadiusMetres * std::cos(phi) * std::cos(lst);
    double oy = kEarthRadiusMetres * std::cos(phi) * std::sin(lst);
    double oz = kEarthRadiusMetres * std::sin(phi);
    if (!observer.toDate.identity)
        observer.toDate.ApplyInverse(ox, oy, oz);
    const double x = moonX - ox;
    const double y = moonY - oy;
    const double z = moonZ - oz;

    const double xy = std::sqrt(x * x + y * y);
    ViewPosition seen;
    seen.rightAscension = std::atan2(y, x);
    seen.declination = std::atan2(z, xy);
    seen.distance = std::sqrt(x * x + y * y + z * z);
    return seen;
}

// a is the angle above the xy plane and b the angle within it from the x axis.
void SphericalToCartesian(double a, double b, double radius, double* x, double* y, double* z)
{
    const double polar = kHalfPi - a;
    *x = radius * std::sin(polar) * std::cos(b);
    *y = radius * std::sin(polar) * std::sin(b);
    *z = radius * std::cos(polar);
}

// The haversine form keeps its digits for very small separations, where an arccosine would lose
// them.
double AngularSeparation(double lat1, double lon1, double lat2, double lon2)
{
    const double sinDLat = std::sin((lat1 - lat2) / 2.0);
    const double sinDLon = std::sin((lon1 - lon2) / 2.0);
    double h = sinDLat * sinDLat + std::cos(lat1) * std::cos(lat2) * sinDLon * sinDLon;
    // Antipodal points can round h past one.
    h = std::clamp(h, 0.0, 1.0);
    return 2.0 * std::asin(std::sqrt(h));
}

double GreatCircleDistanceDeg(double lat1, double lon1, double lat2, double lon2)
{
    return AngularSeparation(lat1 * kDegToRad, lon1 * kDegToRad, lat2 * kDegToRad, lon2 * kDegToRad) * 180.0 / kPi;
}

// The square root is the sine of the separation and z its cosine, so atan2 stays accurate near 0
// and near pi alike.
double AngularSeparationAtan2(double dec1, double ra1, double dec2, double ra2)
{
    const double dRa = ra2 - ra1;
    const double x = std::cos(dec1) * std::sin(dec2) - std::sin(dec1) * std::cos(dec2) * std::cos(dRa);
    const double y = std::cos(dec2) * std::sin(dRa);
    const double z = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(dRa);
    if (z == 0.0)
        return kHalfPi;
    return std::atan2(std::sqrt(x * x + y * y), z);
}

// The bearing counts from east towards north: a point due east gives 0, due north pi / 2, due west
// pi and due south -pi / 2. GreatCircleDestination counts its bearing from north towards east
// instead, so a bearing from here must be passed to it as pi / 2 minus its value.
void AngularSeparationAndBearing(double lat1, double lon1, double lat2, double lon2, double* separation,
                                 double* bearing)
{
    *separation = AngularSeparation(lat1, lon1, lat2, lon2);
    const double dLon = lon1 - lon2;
    double b = std::atan2(std::sin(dLon) * std::cos(lat2),
                          std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon)) +
               kHalfPi;
    if (b > kPi)
        b -= kTwoPi;
    *bearing = b;
}

// Worth computing once when one latitude meets many longitudes. The latitude itself is kept
// because the half difference below needs it.
LatitudeTerms LatitudeTerms::Of(double latitude) { return {latitude, std::sin(latitude), std::cos(latitude)}; }

// The same sums as AngularSeparation and AngularSeparationAndBearing, term for term, with
// the latitudes' sines and cosines given.
double AngularSeparation(const LatitudeTerms& lat1, double lon1, const LatitudeTerms& lat2, double lon2)
{
    const double sinDLat = std::sin((lat1.latitude - lat2.latitude) / 2.0);
    const double sinDLon = std::sin((lon1 - lon2) / 2.0);
    double h = sinDLat * sinDLat + lat1.cosine * lat2.cosine * sinDLon * sinDLon;
    h = std::clamp(h, 0.0, 1.0);
    return 2.0 * std::asin(std::sqrt(h));
}

// A change to the bearing here or in the plain overload has to be made in both, or their results
// part.
void AngularSeparationAndBearing(const LatitudeTerms& lat1, double lon1, const LatitudeTerms& lat2, double lon2,
                                 double* separation, double* bearing)
{
    *separation = AngularSeparation(lat1, lon1, lat2, lon2);
    const double dLon = lon1 - lon2;
    double b =
        std::atan2(std::sin(dLon) * lat2.cosine, lat1.cosine * lat2.sine - lat1.sine * lat2.cosine * std::cos(dLon)) +
        kHalfPi;
    if (b > kPi)
        b -= kTwoPi;
    *bearing = b;
}

AnglePair GreatCircleDestination(double lat1, double lon1, double distance, double bearing)
{
    const double lat2 =
        SafeAsin(std::sin(lat1) * std::cos(distance) + std::cos(lat1) * std::sin(distance) * std::cos(bearing));
    const double lon2 = lon1 + std::atan2(std::sin(bearing) * std::sin(distance) * std::cos(lat1),
                                          std::cos(distance) - std::sin(lat1) * std::sin(lat2));
    return {WrapAngle(lon2), lat2};
}

// Only the first angle is shifted and wrapped; the second passes through unchanged.
AnglePair AngleDifferenceWrapped(AnglePair pair, double c) { return {WrapAngle(pair.first - c), pair.second}; }

AnglePair AngleSumWrapped(AnglePair pair, double c) { return {WrapAngle(pair.first + c), pair.second}; }
