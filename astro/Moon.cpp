/*
 * Computes the Moon's place from a universal-time Julian Day. Both public position functions go
 * through ComputeGeocentric, which changes to dynamical time, sums the periodic series, and turns
 * the ecliptic direction of date into J2000 right ascension and declination. One of them stores
 * the result in a single track entry; the other fills a full position and derives the observer's
 * view from it. The only shared data is the constant term table, so calls do not depend on each
 * other.
 */
#include "astro/Moon.h"

#include "astro/Constants.h"
#include "astro/TimeScales.h"

#include <cmath>

namespace {

constexpr double kMeanDistance = 385000560.0;  // metres
constexpr double kEarthRadius = astro::kEarthRadiusMetres;

// Removes whole turns; the result keeps the sign and lies in (-2 pi, 2 pi).
double RemoveTurns(double angle) { return std::fmod(angle, astro::kTwoPi); }

// The mean elements grow to over a thousand turns per century, so whole turns are dropped before
// the angles are multiplied and added.
double Radians(double degrees) { return RemoveTurns(degrees * astro::kDegToRad); }

// The factor E of terms that depend on the Sun's mean anomaly: E for a multiplier of
// +-1, E squared for +-2.
double EccentricityFactor(int multiplierOfM, double E)
{
    // The sign of the multiplier does not matter. A century after J2000, E is 0.9974766 and its
    // square about 0.99496.
    if (multiplierOfM == 0)
        return 1.0;
    if (multiplierOfM == 2 || multiplierOfM == -2)
        return E * E;
    return E;
}

// Mixes two frames: longitude and latitude are on the ecliptic of date, right ascension and
// declination are J2000. Angles are in radians, the distance in metres.
struct GeocentricMoon {
    double longitude;
    double latitude;
    double distance;
    double rightAscension;
    double declination;
};

// Works on a unit vector, since the rotations do not change the distance. The right ascension
// comes from atan2 and can be negative.
GeocentricMoon ComputeGeocentric(double julianDayUT)
{
    const double t = UniversalToDynamicalTime(julianDayUT);
    const MoonSeries series = ComputeMoonSeries(t);
    GeocentricMoon moon{series.longitude, series.latitude, series.distance, 0.0, 0.0};
    // The series gives the position on the mean ecliptic and equinox of the date; the
    // sky keeps J2000.
    const double epsilon = MeanObliquityOfDate(t);
    const double cosB = std::cos(moon.latitude);
    const double ex = cosB * std::cos(moon.longitude);
    const double ey = cosB * std::sin(moon.longitude);
    const double ez = std::sin(moon.latitude);
    // Turning from ecliptic to equator is a rotation about the x axis, which leaves x as it is.
    double x = ex;
    double y = ey * std::cos(epsilon) - ez * std::sin(epsilon);
    double z = ey * std::sin(epsilon) + ez * std::cos(epsilon);
    // Has to follow the rotation by the obliquity, as precession acts on equatorial coordinates.
    // The inverse leads from the date back to J2000.
    PrecessionFromJ2000(t).ApplyInverse(x, y, z);
    moon.rightAscension = std::atan2(y, x);
    moon.declination = std::atan2(z, std::sqrt(x * x + y * y));
    return moon;
}

}  // namespace

MoonSeries ComputeMoonSeries(double dynamicalJulianDay)
{
    // Julian centuries from J2000: day 2488070 gives exactly 1. The day must already be in
    // dynamical time.
    const double T = (dynamicalJulianDay - 2451545.0) / 36525.0;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;

    const double Lp = Radians(218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841.0 - T4 / 65194000.0);
    const double D = Radians(297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + T3 / 545868.0 - T4 / 113065000.0);
    const double M = Radians(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0);
    const double Mp = Radians(134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699.0 - T4 / 14712000.0);
    const double F = Radians(93.272095 + 483202.0175233 * T - 0.0036539 * T2 - T3 / 3526000.0 + T4 / 863310000.0);
    const double A1 = Radians(119.75 + 131.849 * T);
    const double A2 = Radians(53.09 + 479264.29 * T);
    const double A3 = Radians(313.45 + 481266.484 * T);
    const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;

    double sumL = 0.0;
    double sumR = 0.0;
    for (const MoonLongitudeTerm& row : g_moonTermTables.longitudeDistance) {
        // A row with d = 2, m = -1 and zeros elsewhere gives the argument 2D - M and is scaled by
        // E. Longitude takes the sine and distance the cosine of the same argument.
        const double arg = RemoveTurns(D * row.d + M * row.m + Mp * row.mPrime + F * row.f);
        const double factor = EccentricityFactor(row.m, E);
        sumL += std::sin(arg) * row.longitude * factor;
        sumR += std::cos(arg) * row.distance * factor;
    }
    double sumB = 0.0;
    for (const MoonLatitudeTerm& row : g_moonTermTables.latitude) {
        const double arg = RemoveTurns(D * row.d + M * row.m + Mp * row.mPrime + F * row.f);
        sumB += std::sin(arg) * row.latitude * EccentricityFactor(row.m, E);
    }

    // These additive terms are not scaled by E and must be in the sums before the conversion
    // below. The distance has none.
    sumL += 3958.0 * std::sin(A1) + 1962.0 * std::sin(Lp - F) + 318.0 * std::sin(A2);
    sumB += -2235.0 * std::sin(Lp) + 382.0 * std::sin(A3) + 175.0 * std::sin(A1 - F) + 175.0 * std::sin(A1 + F) +
            127.0 * std::sin(Lp - Mp) - 115.0 * std::sin(Lp + Mp);

    MoonSeries series;
    series.sumLongitude = sumL;
    series.sumLatitude = sumB;
    series.sumDistance = sumR;
    // The angle sums are in millionths of a degree, so a sum of 1000000 shifts the longitude by
    // one degree. The distance sum is already in metres and is added directly.
    series.longitude = RemoveTurns(Lp + sumL / 1000000.0 * astro::kDegToRad);
    series.latitude = RemoveTurns(sumB / 1000000.0 * astro::kDegToRad);
    series.distance = kMeanDistance + sumR;
    return series;
}

void ComputeMoonPosition(MoonTrackArrays& moonTrack, int index, double julianDayUT)
{
    // The arrays have a fixed size, so a bad index must be turned away before any write.
    if (index < 0 || index >= MoonTrackArrays::kCapacity)
        return;
    const GeocentricMoon moon = ComputeGeocentric(julianDayUT);
    moonTrack.coordinates[index] = {moon.rightAscension, moon.declination};
    moonTrack.distances[index] = moon.distance;
    moonTrack.earthRadii[index] = moon.distance / kEarthRadius;
}

void ComputeMoonPositionTopocentric(double julianDayUT, double earthX, double earthY, double earthZ,
                                    const ObserverFrame& observer, MoonPosition& moon, ViewPosition& view)
{
    const GeocentricMoon geo = ComputeGeocentric(julianDayUT);
    MoonPosition& p = moon;
    p.eclipticLongitude = geo.longitude;
    p.eclipticLatitude = geo.latitude;
    p.distance = geo.distance;
    p.earthRadii = geo.distance / kEarthRadius;

    const double d = geo.distance;
    // These components are on the ecliptic of date, whereas equatorialX, Y and Z below are J2000;
    // the two sets must not be combined.
    p.geocentricX = d * std::cos(geo.latitude) * std::cos(geo.longitude);
    p.geocentricY = d * std::cos(geo.latitude) * std::sin(geo.longitude);
    p.geocentricZ = d * std::sin(geo.latitude);
    // Sun to Earth plus Earth to Moon gives Sun to Moon, so the Earth's position must be in metres
    // too.
    p.heliocentricX = earthX + p.geocentricX;
    p.heliocentricY = earthY + p.geocentricY;
    p.heliocentricZ = earthZ + p.geocentricZ;

    p.rightAscension = geo.rightAscension;
    p.declination = geo.declination;
    p.equatorialX = d * std::cos(geo.declination) * std::cos(geo.rightAscension);
    p.equatorialY = d * std::cos(geo.declination) * std::sin(geo.rightAscension);
    p.equatorialZ = d * std::sin(geo.declination);

    // Comes last because it reads the equatorial components just stored; the position itself stays
    // geocentric.
    view = ApplyTopocentricCorrection(p.equatorialX, p.equatorialY, p.equatorialZ, observer);
}
