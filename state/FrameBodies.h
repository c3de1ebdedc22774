#pragma once

// The Sun, the Moon and the eclipse of one instant, as the astronomy core computes them
// (astro/Orbits.h, astro/Moon.h, astro/Transforms.h, astro/Eclipse.h) and the frame keeps
// them for its drawing (state/State.h). Plain values: the core fills the ones its caller
// hands it. Distances are metres, angles radians.

// Two angles, e.g. {longitude, latitude}.
struct AnglePair {
    double first = 0.0;
    double second = 0.0;
};

// The Sun seen from the Earth, from the Earth's record of the same instant.
struct SunPosition {
    double X = 0.0;  // geocentric equatorial, m
    double Y = 0.0;
    double Z = 0.0;
    double distance = 0.0;
    double rightAscension = 0.0;
    double declination = 0.0;
    double eclipticLongitude = 0.0;
    double eclipticLatitude = 0.0;
    double angularDiameter = 0.0;
};

// The Moon seen from the Earth's centre.
struct MoonPosition {
    double distance = 0.0;     // from the Earth's centre, m
    double geocentricX = 0.0;  // geocentric ecliptic, m
    double geocentricY = 0.0;
    double geocentricZ = 0.0;
    double heliocentricX = 0.0;  // heliocentric ecliptic, m
    double heliocentricY = 0.0;
    double heliocentricZ = 0.0;
    double equatorialX = 0.0;  // geocentric equatorial, m, J2000
    double equatorialY = 0.0;
    double equatorialZ = 0.0;
    double earthRadii = 0.0;         // distance / 6371000
    double eclipticLongitude = 0.0;  // of date, radians in (-2 pi, 2 pi)
    double eclipticLatitude = 0.0;
    double rightAscension = 0.0;  // J2000, not reduced
    double declination = 0.0;
};

// Topocentric position of the Moon for an observer.
struct ViewPosition {
    double rightAscension = 0.0;  // radians, [-pi, pi]
    double declination = 0.0;     // radians
    double distance = 0.0;        // metres
};

struct EclipseState {
    bool solarGeometry = false;     // Moon within 90 degrees of the Sun: the solar tests apply
    bool penumbraOnEarth = false;   // solar: the Moon's penumbral cone reaches the Earth
    bool annularAtPoint = false;    // solar: the umbral cone ends before the shadow point
    bool shadowPointValid = false;  // the shadow axis meets the Earth at the point below
    bool moonInPenumbra = false;    // lunar: the Moon touches the Earth's penumbra

    // Largest angular distance at which the penumbra, respectively the umbra, still
    // reaches its target: solar from the Sun, lunar from the point opposite the Sun.
    double penumbraLimit = 0.0;
    double umbraLimit = 0.0;
    double elongation = 0.0;  // Moon's angular distance from the Sun
    double umbraSlope = 0.0;  // solar umbral cone: change of radius per metre
    // Solar: the umbral cone's radius at the Earth's distance from the Sun, negative once
    // the cone has closed. Lunar: the Earth's umbral radius at the Moon's distance.
    double umbraRadius = 0.0;
    double umbraRadiusAtPoint = 0.0;  // m; negative means annular
    double shadowLongitude = 0.0;     // [-pi, pi]
    double shadowLatitude = 0.0;
};

// The ground track of the shadow point, a ring of up to kCapacity points.
struct EclipseTrack {
    static constexpr int kCapacity = 300;
    int trackCount = 0;
    int trackHead = 0;                 // index of the earliest point
    int trackTail = 0;                 // index one past the latest point
    AnglePair trackPoints[kCapacity];  // {longitude, latitude}
    double trackJulianDays[kCapacity] = {};
    int trackTotalFlags[kCapacity] = {};  // 1 total, 0 annular
    double trackMinJulianDay = 0.0;
    double trackMaxJulianDay = 0.0;
};
