#pragma once

// The Moon's position by the truncated lunar theory (Meeus, Astronomical Algorithms,
// chapter 47): mean elements, 60 periodic terms for longitude and distance, 60 for
// latitude and the additive terms; then equatorial coordinates referred back to J2000
// and, for the sky views, the correction for the observer's place on the Earth.

#include "astro/Transforms.h"

// One row of the longitude and distance terms: multipliers of D, M, M' and F, the
// coefficient of the sine term for longitude (0.000001 degree) and of the cosine term for
// distance (metres).
struct MoonLongitudeTerm {
    int d;
    int m;
    int mPrime;
    int f;
    double longitude;
    double distance;
};

// One row of the latitude terms: multipliers and the sine coefficient (0.000001 degree).
struct MoonLatitudeTerm {
    int d;
    int m;
    int mPrime;
    int f;
    double latitude;
};

struct MoonTermTables {
    static constexpr int kRows = 60;
    MoonLongitudeTerm longitudeDistance[kRows];
    MoonLatitudeTerm latitude[kRows];
};

// The book's tables 47.A and 47.B in its order; constant from the start of the process.
extern const MoonTermTables g_moonTermTables;

// The series evaluated for one dynamical Julian Day. The sums are the book's
// intermediate sums (additive terms included), in the units of the tables.
struct MoonSeries {
    double longitude = 0.0;  // ecliptic of date, radians, keeps the sign of the mean longitude
    double latitude = 0.0;   // radians
    double distance = 0.0;   // metres
    double sumLongitude = 0.0;
    double sumLatitude = 0.0;
    double sumDistance = 0.0;
};

MoonSeries ComputeMoonSeries(double dynamicalJulianDay);

// Where the Earth views keep the Moon's track: per entry {RA, Dec} (J2000), the distance
// in metres and in Earth radii.
struct MoonTrackArrays {
    static constexpr int kCapacity = 550;
    AnglePair coordinates[kCapacity];
    double distances[kCapacity];
    double earthRadii[kCapacity];
};

// Fills entry `index` of the track for a universal-time Julian Day; nothing else changes.
// An index outside the arrays is ignored.
void ComputeMoonPosition(MoonTrackArrays& moonTrack, int index, double julianDayUT);

// The Moon for a universal-time Julian Day, the Earth standing at the given heliocentric
// ecliptic position (m), into `moon`; then the Moon seen from the observer into `view`.
void ComputeMoonPositionTopocentric(double julianDayUT, double earthX, double earthY, double earthZ,
                                    const ObserverFrame& observer, MoonPosition& moon, ViewPosition& view);
