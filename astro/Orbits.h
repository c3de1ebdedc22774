#pragma once

// From a body's orbital elements to its position: the elements at a time (interpolated
// in the body's table of osculating elements, or propagated from one epoch), Kepler's
// equation, the heliocentric position in the ecliptic and equatorial frames and the
// position seen from the Earth. Working through the Earth's own record gives the Sun's
// geocentric position (SunPosition, state/FrameBodies.h), which the other bodies of the
// same instant are then placed with. Distances are metres, angles radians, times Julian
// Days.

#include "astro/Transforms.h"

#include <cstdint>
#include <string>

namespace astro {
inline constexpr double kAstronomicalUnit = 1.495978707e11;  // metres
inline constexpr double kSunRadius = 695700000.0;            // metres
// The planet path turns ecliptic into equatorial coordinates with this obliquity
// (23.4523 degrees), not with the J2000 value of the transforms.
inline constexpr double kPlanetObliquity = 0.409319755;
}  // namespace astro

// A body's descriptive data.
struct PlanetBodyData {
    std::string name;
    std::uint32_t colour = 0;  // red | green << 8 | blue << 16
    int red = 0;
    int green = 0;
    int blue = 0;
    double diameter = 0.0;       // m
    double radius = 0.0;         // km, diameter / 2000
    double reflectivity = -1.0;  // 0 to 1; built-in bodies carry none
    double mass = 0.0;           // kg, shown only
};

// One time step of a body's osculating elements. The rates (per day) and the corrected
// mean motion are derived by CPlanet::ComputeElementRates.
struct ElementRow {
    double julianDay = 0.0;  // dynamical time
    double e = 0.0;
    double i = 0.0;
    double node = 0.0;
    double w = 0.0;  // argument of periapsis
    double n = 0.0;  // mean motion, rad/day
    double M = 0.0;  // mean anomaly
    double unused = 0.0;
    double a = 0.0;  // semi-major axis, m
    double eRate = 0.0;
    double iRate = 0.0;
    double nodeRate = 0.0;
    double wRate = 0.0;
    double nCorrected = 0.0;  // mean motion that carries M onto the next row's value
    double residual = 0.0;    // rad
    double aRate = 0.0;       // m/day
};

// A body's elements at one time.
struct EphemerisRecord {
    int tableRow = 0;  // element-table row the elements were taken from
    double dynamicalJulianDay = 0.0;
    double e = 0.0;     // eccentricity
    double i = 0.0;     // inclination
    double node = 0.0;  // longitude of the ascending node
    double w = 0.0;     // argument of perihelion
    double n = 0.0;     // mean motion, rad/day
    double M = 0.0;     // mean anomaly at dynamicalJulianDay
    double unused = 0.0;
    double a = 0.0;  // semi-major axis, m
    double epochMeanAnomaly = 0.0;
    double epochJulianDay = 0.0;
};

// Heliocentric position.
struct HelioPosRecord {
    double x = 0.0;  // ecliptic, m
    double y = 0.0;
    double z = 0.0;
    double X = 0.0;  // equatorial, m
    double Y = 0.0;
    double Z = 0.0;
    double r = 0.0;          // m
    double longitude = 0.0;  // ecliptic
    double latitude = 0.0;
    double rightAscension = 0.0;
    double declination = 0.0;
};

// Position seen from the Earth's centre.
struct GeoPosRecord {
    double X = 0.0;  // equatorial, m
    double Y = 0.0;
    double Z = 0.0;
    double distance = 0.0;
    double rightAscension = 0.0;
    double declination = 0.0;
    double angularDiameter = 0.0;
};

// What the orbit code reads of a body: its descriptive data, its stored elements and its
// table of osculating elements. The solar-system model's CPlanet is the body; the
// layers below it (this core, the satellites) take it through this interface.
class IOrbitingBody {
public:
    virtual ~IOrbitingBody() = default;
    virtual const PlanetBodyData& BodyData() const = 0;
    virtual const EphemerisRecord& CurrentElements() const = 0;
    virtual const ElementRow* ElementRows() const = 0;  // ElementRowCount() rows
    virtual int ElementRowCount() const = 0;
};

// The planet's elements at a universal-time Julian Day; the dynamical Julian Day comes
// back in the record (the planet's update stores it in the render clock). A planet
// without element rows keeps its stored elements and moves only its mean anomaly on from
// its epoch. Always true.
bool GetOrbitalElementsAt(double julianDayUT, const IOrbitingBody& planet, EphemerisRecord& ephemeris);

// Eccentric anomaly E of Kepler's equation M = E - e sin E. Finite for every finite M and
// e; for eccentricities of 1 or more it returns a root of the same equation.
double SolveKepler(double M, double e);

void HeliocentricFromElements(HelioPosRecord& helioPosRec, const EphemerisRecord& ephemeris);

// The body's position seen from the Earth, from its heliocentric position and the Sun of
// the same instant. For the Earth's own record (isEarthRecord) it leaves the geocentric
// record at zero and writes that instant's Sun into `sun` instead; for any other body it
// reads `sun`, so the Earth's record goes first.
void GeocentricFromHeliocentric(const PlanetBodyData& planetBodyData, const HelioPosRecord& helioPosRec,
                                GeoPosRecord& geoPos, bool isEarthRecord, SunPosition& sun);

// The Sun's geocentric position for the Earth's record at a universal-time Julian Day.
SunPosition ComputeSunPosition(const IOrbitingBody& earthPlanet, double julianDayUT);

// Where on the Earth the Sun stands overhead: {longitude, latitude}; the longitude is
// not reduced. Changes nothing else, so it can be called for any number of times.
void ComputeSubsolarPoint(const IOrbitingBody& earthPlanet, double julianDayUT, AnglePair& subsolar);
