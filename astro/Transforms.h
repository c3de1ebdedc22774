#pragma once

// Conversions between the sky's coordinate systems (equatorial, horizontal, ecliptic,
// galactic), the corrections of a geocentric position for precession, nutation and the
// observer's place, and the spherical helpers of the sky views, the info panels, the
// eclipse code and the Earth views.
//
// Angles are radians unless a name says otherwise. Results with more than one value go
// through out pointers. The horizontal transforms and the topocentric correction need
// the observer and the sidereal angle: they take an ObserverFrame, which the drawing code
// builds from the render copies of the state sets (RenderObserverFrame) and tests build
// as they want.

#include "astro/Constants.h"
#include "state/FrameBodies.h"

namespace astro {
// Obliquity of the ecliptic used by these transforms and the Moon (J2000). The planet
// path of the ephemerides uses its own value on purpose.
inline constexpr double kObliquityJ2000 = 0.409092804;
}  // namespace astro

// A rotation of directions: out = m * in. The identity flag lets the transforms skip it.
struct FrameRotation {
    double m[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    bool identity = true;

    void Apply(double& x, double& y, double& z) const;
    void ApplyInverse(double& x, double& y, double& z) const;
    // Right ascension and declination through the rotation (or its inverse); the right
    // ascension comes back in [-pi, pi]. The identity hands them back unchanged.
    void Apply(double rightAscension, double declination, double* raOut, double* decOut) const;
    void ApplyInverse(double rightAscension, double declination, double* raOut, double* decOut) const;
    FrameRotation operator*(const FrameRotation& other) const;
    // Whether every element lies within the tolerance of the other's.
    bool CloseTo(const FrameRotation& other, double tolerance) const;
};

// Mean obliquity of the ecliptic of a date (IAU 2006), radians.
double MeanObliquityOfDate(double julianDay);

// Precession (IAU 2006) from the mean equator and equinox of J2000 to those of the date.
FrameRotation PrecessionFromJ2000(double julianDay);

// J2000 directions to the frame in which the mean sidereal angle turns the sky: IAU 2006
// precession, the four largest nutation terms and the equation of the equinoxes, so that
// an hour angle is the Greenwich mean sidereal angle plus the longitude minus the right
// ascension it gives. The precession's span is held to +-10,000 years.
FrameRotation FrameOfDate(double julianDay);

// Where the observer stands and how the sky is turned above them.
struct ObserverFrame {
    double latitude = 0.0;       // phi, radians
    double longitude = 0.0;      // radians, east positive
    double siderealAngle = 0.0;  // Greenwich mean sidereal angle, radians
    // J2000 to the frame of the date (FrameOfDate); the identity treats J2000 places as
    // places of the date.
    FrameRotation toDate;
};

struct ViewState;
struct ClockState;

// The observer of a view state and a clock: the view's current location, the clock's
// sidereal angle and the frame of its date. The drawing code passes the render copies.
ObserverFrame RenderObserverFrame(const ViewState& view, const ClockState& clock);

// The point of the Earth (geocentric {longitude, latitude}) with a J2000 direction in its
// zenith, for the frame of the date and the Greenwich mean sidereal angle.
AnglePair GroundPointOfDirection(double rightAscension, double declination, const FrameRotation& toDate,
                                 double siderealAngle);

// Brings an angle into [-pi, pi]: above pi subtract 2 pi, then below -pi add 2 pi. An
// angle more than a turn away is reduced completely, so the result is always in range.
double WrapAngle(double angle);

// Brings an angle into [0, 2 pi] the same way (for right ascensions and azimuths that
// feed a chart or a text).
double WrapAngleTwoPi(double angle);

// asin with its argument held to [-1, 1]: rounding at the zenith and at antipodes can
// push sums of products a hair past one.
double SafeAsin(double value);

// Azimuth from north through east in [0, 2 pi] (exactly 2 pi for a body on the meridian
// north of the zenith) and elevation of a J2000 direction, turned to the date by the
// observer's frame.
void EquatorialToHorizontal(double rightAscension, double declination, double* azimuth, double* elevation,
                            const ObserverFrame& observer);

// The J2000 direction of a horizontal one. The right ascension comes back unreduced when
// the observer's frame is the identity, in [-pi, pi] otherwise.
void HorizontalToEquatorial(double azimuth, double elevation, double* rightAscension, double* declination,
                            const ObserverFrame& observer);

void EclipticToEquatorial(double longitude, double latitude, double* rightAscension, double* declination);
void EquatorialToEcliptic(double rightAscension, double declination, double* longitude, double* latitude);

// Galactic l, b to J2000 right ascension and declination (through B1950).
void GalacticToEquatorial(double l, double b, double* rightAscension, double* declination);

// J2000 right ascension and declination to galactic l, b; l lies between about 123 and
// 483 degrees and is reduced by the callers that show it.
void EquatorialToGalactic(double rightAscension, double declination, double* l, double* b);

// Refers a position of date back to J2000: removes the annual precession and the
// nutation. julianDay is the dynamical one for the Moon. Nothing is reduced.
void ApplyPrecessionNutation(double& rightAscension, double& declination, double julianDay);

// The Moon's geocentric equatorial vector (metres, J2000) seen from the observer on a
// spherical Earth; the result is J2000 too.
ViewPosition ApplyTopocentricCorrection(double moonX, double moonY, double moonZ, const ObserverFrame& observer);

// a is a latitude-type angle (declination), b a longitude-type angle.
void SphericalToCartesian(double a, double b, double radius, double* x, double* y, double* z);

// Haversine separation of two points given in degrees; the result is in degrees.
double GreatCircleDistanceDeg(double lat1, double lon1, double lat2, double lon2);

// Haversine separation.
double AngularSeparation(double lat1, double lon1, double lat2, double lon2);

// Separation of two directions by the atan2 form, well behaved near 0 and pi.
double AngularSeparationAtan2(double dec1, double ra1, double dec2, double ra2);

// Separation and the bearing from point 1 to point 2, counted counter-clockwise from east
// (east 0, north pi/2), in (-pi, pi].
void AngularSeparationAndBearing(double lat1, double lon1, double lat2, double lon2, double* separation,
                                 double* bearing);

// A latitude with its sine and cosine, for many separations from one place or to one
// point: the form below gives AngularSeparationAndBearing's results to the bit.
struct LatitudeTerms {
    double latitude = 0.0;
    double sine = 0.0;
    double cosine = 1.0;
    static LatitudeTerms Of(double latitude);
};
void AngularSeparationAndBearing(const LatitudeTerms& lat1, double lon1, const LatitudeTerms& lat2, double lon2,
                                 double* separation, double* bearing);
// The separation alone, the same to the bit.
double AngularSeparation(const LatitudeTerms& lat1, double lon1, const LatitudeTerms& lat2, double lon2);

// The point at angular distance `distance` from (lat1, lon1) along `bearing`, counted
// clockwise from north. Result {longitude in [-pi, pi], latitude}.
AnglePair GreatCircleDestination(double lat1, double lon1, double distance, double bearing);

// {pair.first - c wrapped, pair.second} and {pair.first + c wrapped, pair.second}.
AnglePair AngleDifferenceWrapped(AnglePair pair, double c);
AnglePair AngleSumWrapped(AnglePair pair, double c);
