/*
 * Evaluates a table of linear element formulas at evenly spaced dates and feeds the results to new
 * CPlanet objects. MakePlanet sets the header first, then appends one row per date in radians and
 * metres, and computes the rates after the last row. MakeEarth takes the same path with the
 * table's first entry. Calls share nothing but the constant table, and the caller owns the planet
 * returned.
 */
#pragma once

// Planet records for tests and benchmarks, built from the published approximate Keplerian
// elements of the planets (J2000 ecliptic and equinox, valid 1800 to 2050; the Earth's
// are those of the Earth-Moon barycentre) with one row every `stepDays` days. Good to a
// few arcseconds for the Earth: enough to place the Sun for eclipses.

#include "solar/Planet.h"

#include <cmath>
#include <memory>
#include <string>

namespace testsupport {

// Elements come in pairs: the value at J2000 and its change per Julian century, so the value at a
// date is value + rate * T.
struct ApproximateElements {
    const char* name;
    double a, aRate;                  // AU, AU per century
    double e, eRate;
    double i, iRate;                  // degrees, degrees per century
    double meanLongitude, meanLongitudeRate;
    double perihelion, perihelionRate;  // longitude of perihelion
    double node, nodeRate;
};

// The initialisers are positional and must follow the field order above. The Earth has to stay
// first, because MakeEarth picks it by index.
inline constexpr ApproximateElements kPlanets[] = {
    {"Earth", 1.00000261, 0.00000562, 0.01671123, -0.00004392, -0.00001531, -0.01294668,
     100.46457166, 35999.37244981, 102.93768193, 0.32327364, 0.0, 0.0},
    {"Mercury", 0.38709927, 0.00000037, 0.20563593, 0.00001906, 7.00497902, -0.00594749,
     252.25032350, 149472.67411175, 77.45779628, 0.16047689, 48.33076593, -0.12534081},
    {"Venus", 0.72333566, 0.00000390, 0.00677672, -0.00004107, 3.39467605, -0.00078890,
     181.97909950, 58517.81538729, 131.60246718, 0.00268329, 76.67984255, -0.27769418},
    {"Mars", 1.52371034, 0.00001847, 0.09339410, 0.00007882, 1.84969142, -0.00813131,
     -4.55343205, 19140.30268499, -23.94362959, 0.44441088, 49.55953891, -0.29257343},
    {"Jupiter", 5.20288700, -0.00011607, 0.04838624, -0.00013253, 1.30439695, -0.00183714,
     34.39644051, 3034.74612775, 14.72847983, 0.21252668, 100.47390909, 0.20469106},
    {"Saturn", 9.53667594, -0.00125060, 0.05386179, -0.00050991, 2.48599187, 0.00193609,
     49.95424423, 1222.49362201, 92.59887831, -0.41897216, 113.66242448, -0.28867794},
    {"Uranus", 19.18916464, -0.00196176, 0.04725744, -0.00004397, 0.77263783, -0.00242939,
     313.23810451, 428.48202785, 170.95427630, 0.40805281, 74.01692503, 0.04240589},
    {"Neptune", 30.06992276, 0.00026291, 0.00859048, 0.00005105, 1.77004347, 0.00035372,
     -55.12002969, 218.45945325, 44.96476227, -0.32241464, 131.78422574, -0.00508664},
    {"Pluto", 39.48211675, -0.00031596, 0.24882730, 0.00005170, 17.14001206, 0.00004818,
     238.92903833, 145.20780515, 224.06891629, -0.04062942, 110.30393684, -0.01183482},
};

// fmod keeps the sign of its argument, so a negative remainder needs one more turn: -55.12 becomes
// 304.88, while 725 becomes 5.
inline double Degrees0To360(double degrees) {
    const double d = std::fmod(degrees, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

inline std::unique_ptr<CPlanet> MakePlanet(const ApproximateElements& p,
                                           double firstJulianDay = 2458849.5,
                                           double lastJulianDay = 2461041.5,
                                           double stepDays = 30.0) {
    constexpr double kDeg = 0.017453292519943295;
    constexpr double kAU = 1.495978707e11;
    auto planet = std::make_unique<CPlanet>();
    SolarOrbitDlgData header;
    header.name = p.name;
    header.semiMajorAxis = p.a * kAU;
    header.diameter = 1.0e7;
    planet->InitFromHeader(header);

    // stepDays must be above zero or the loop never ends. The small margin keeps a last date that
    // rounding has pushed just past the end. The defaults give 74 rows, the last one 2 days before
    // lastJulianDay.
    for (double jd = firstJulianDay; jd <= lastJulianDay + 1e-9; jd += stepDays) {
        const double T = (jd - 2451545.0) / 36525.0;
        const double perihelion = p.perihelion + p.perihelionRate * T;
        const double node = p.node + p.nodeRate * T;
        const double meanLongitude = p.meanLongitude + p.meanLongitudeRate * T;
        // The column order is fixed: date, eccentricity, inclination, node, argument of
        // perihelion, daily motion, mean anomaly, a zero, semi-major axis. The table holds
        // longitudes, so the node and the perihelion are subtracted here. For the Earth's first
        // default row the mean anomaly is about 7196.84 degrees, folded to 356.84.
        const double row[9] = {jd,
                               p.e + p.eRate * T,
                               (p.i + p.iRate * T) * kDeg,
                               Degrees0To360(node) * kDeg,
                               Degrees0To360(perihelion - node) * kDeg,
                               p.meanLongitudeRate / 36525.0 * kDeg,
                               Degrees0To360(meanLongitude - perihelion) * kDeg,
                               0.0,
                               (p.a + p.aRate * T) * kAU};
        planet->AppendElementRow(row);
    }
    planet->ComputeElementRates();
    return planet;
}

inline std::unique_ptr<CPlanet> MakeEarth(double firstJulianDay = 2458849.5,
                                          double lastJulianDay = 2461041.5,
                                          double stepDays = 30.0) {
    return MakePlanet(kPlanets[0], firstJulianDay, lastJulianDay, stepDays);
}

}  // namespace testsupport
