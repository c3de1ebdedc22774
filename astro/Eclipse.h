#pragma once

// Whether a solar or a lunar eclipse is under way at an instant, and of which kind;
// where the axis of the Moon's shadow meets the Earth; and the ground track of that
// point, kept as a ring for the Earth views. Takes the Sun and the Moon of that instant
// and its time; the state and the track it works on are the caller's (EclipseState and
// EclipseTrack, state/FrameBodies.h).

#include "astro/StarDotTable.h"
#include "astro/Transforms.h"

class CEclipseShadow : public CStarDotTable {
public:
    // Distance of the shadow axis from the Earth's centre, in the plane through the
    // centre perpendicular to the Sun's direction; -1 until the first computation.
    double axisOffset = -1.0;

    // The geometry, then the shadow point while the penumbra touches the Earth, for the
    // Sun and the Moon of a universal-time Julian Day and its Greenwich mean sidereal angle.
    void Update(double julianDayUT, double siderealAngle, const SunPosition& sun, const MoonPosition& moon,
                EclipseState& state);
    // Reads the state's umbral radius at the shadow point (of the last ComputeShadowPoint)
    // to tell an annular eclipse; writes the rest of the geometry.
    void ComputeGeometry(const SunPosition& sun, const MoonPosition& moon, EclipseState& state) const;
    bool ComputeShadowPoint(double julianDayUT, double siderealAngle, const SunPosition& sun, const MoonPosition& moon,
                            EclipseState& state);
    // Whether the state's shadow point is far enough from the track's end to be kept as
    // a new point rather than replace the end point.
    bool IsNewTrackPoint(const EclipseState& state, const EclipseTrack& track, bool prepend) const;
    // Adds the state's shadow point before (prepend) or after the track; false, with
    // nothing changed, when there is no shadow point. julianDayUT is the point's time.
    bool AddTrackPoint(const EclipseState& state, bool prepend, double julianDayUT, EclipseTrack& track) const;
};

// The Sun's apparent J2000 direction: its geometric one (the planet chain's vector,
// referred to the J2000 equator) with the annual aberration.
void ApparentSunDirection(const SunPosition& sun, double* rightAscension, double* declination);
