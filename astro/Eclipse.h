#pragma once

// Whether a solar or a lunar eclipse is under way in the current frame, and of which
// kind; where the axis of the Moon's shadow meets the Earth; and the ground track of that
// point, kept as a ring for the Earth views. Takes the Sun and the Moon of the same frame
// and its time, so the render thread calls it after both are computed.

#include "astro/StarDotTable.h"
#include "astro/Transforms.h"
#include "platform/ProcessObject.h"

struct SunPosition;
struct MoonPosition;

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
    double elongation = 0.0;        // Moon's angular distance from the Sun
    double umbraSlope = 0.0;        // solar umbral cone: change of radius per metre
    // Solar: the umbral cone's radius at the Earth's distance from the Sun, negative once
    // the cone has closed. Lunar: the Earth's umbral radius at the Moon's distance.
    double umbraRadius = 0.0;
    double umbraRadiusAtPoint = 0.0;  // m; negative means annular
    double shadowLongitude = 0.0;     // [-pi, pi]
    double shadowLatitude = 0.0;
};

struct EclipseTrack {
    static constexpr int kCapacity = 300;
    int trackCount = 0;
    int trackHead = 0;   // index of the earliest point
    int trackTail = 0;   // index one past the latest point
    AnglePair trackPoints[kCapacity];   // {longitude, latitude}
    double trackJulianDays[kCapacity] = {};
    int trackTotalFlags[kCapacity] = {};  // 1 total, 0 annular
    double trackMinJulianDay = 0.0;
    double trackMaxJulianDay = 0.0;
};

extern EclipseState g_eclipseState;
extern EclipseTrack g_eclipseTrack;

class CEclipseShadow : public CStarDotTable {
public:
    // Distance of the shadow axis from the Earth's centre, in the plane through the
    // centre perpendicular to the Sun's direction; -1 until the first computation.
    double axisOffset = -1.0;

    // The geometry, then the shadow point while the penumbra touches the Earth, for the
    // Sun and the Moon of a universal-time Julian Day and its Greenwich mean sidereal angle.
    void Update(double julianDayUT, double siderealAngle, const SunPosition& sun, const MoonPosition& moon);
    void ComputeGeometry(const SunPosition& sun, const MoonPosition& moon);
    bool ComputeShadowPoint(double julianDayUT, double siderealAngle, const SunPosition& sun,
                            const MoonPosition& moon);
    // Whether the current shadow point is far enough from the track's end to be kept
    // as a new point rather than replace the end point.
    bool IsNewTrackPoint(bool prepend) const;
    // Adds the current shadow point before (prepend) or after the track; false, with
    // nothing changed, when there is no shadow point. julianDayUT is the point's time.
    bool AddTrackPoint(bool prepend, double julianDayUT);
};

struct SunPosition;
// The Sun's apparent J2000 direction: its geometric one (the planet chain's vector,
// referred to the J2000 equator) with the annual aberration.
void ApparentSunDirection(const SunPosition& sun, double* rightAscension, double* declination);

// The process-wide shadow object and its place, filled by the start-up.
extern ProcessObject<CEclipseShadow> g_eclipseShadowObject;
extern CEclipseShadow& g_eclipseShadow;
