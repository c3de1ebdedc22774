#pragma once

// An Earth record for tests, built from the published approximate Keplerian elements of
// the Earth-Moon barycentre (J2000 ecliptic and equinox, valid 1800 to 2050) with one row
// every `stepDays` days. Good to a few arcseconds: enough to place the Sun for eclipses.

#include "solar/Planet.h"

#include <cmath>
#include <memory>

namespace testsupport {

inline std::unique_ptr<CPlanet> MakeEarth(double firstJulianDay = 2458849.5,
                                          double lastJulianDay = 2461041.5,
                                          double stepDays = 30.0) {
    constexpr double kDeg = 0.017453292519943295;
    auto earth = std::make_unique<CPlanet>();
    SolarOrbitDlgData header;
    header.name = "Earth";
    header.semiMajorAxis = 1.00000261 * 1.495978707e11;
    header.diameter = 12742000.0;
    header.red = 0;
    header.green = 0;
    header.blue = 255;
    earth->InitFromHeader(header);

    for (double jd = firstJulianDay; jd <= lastJulianDay + 1e-9; jd += stepDays) {
        const double T = (jd - 2451545.0) / 36525.0;
        const double a = (1.00000261 + 0.00000562 * T) * 1.495978707e11;
        const double e = 0.01671123 - 0.00004392 * T;
        const double i = (-0.00001531 - 0.01294668 * T) * kDeg;
        const double L = 100.46457166 + 35999.37244981 * T;
        const double perihelion = 102.93768193 + 0.32327364 * T;
        const double node = 0.0;
        const double M = std::fmod(L - perihelion, 360.0);
        const double row[9] = {jd,
                               e,
                               i,
                               node,
                               perihelion * kDeg,
                               35999.37244981 / 36525.0 * kDeg,
                               (M < 0 ? M + 360.0 : M) * kDeg,
                               0.0,
                               a};
        earth->AppendElementRow(row);
    }
    earth->ComputeElementRates();
    return earth;
}

}  // namespace testsupport
