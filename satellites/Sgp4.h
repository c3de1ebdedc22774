#pragma once

// The SGP4/SDP4 analytical propagator for NORAD mean element sets, after the revised
// Spacetrack Report #3 (AIAA 2006-6753). Near-Earth orbits (period below 225 minutes)
// take the SGP4 drag and zonal-harmonic terms; deeper orbits take SDP4's lunar-solar
// secular and periodic terms and, near the 12- and 24-hour commensurabilities, the
// resonance integrator.
//
// Initialisation does all the work that depends only on the elements and leaves an
// immutable state; propagating it to a time is a const call, so one state can serve
// any number of times, in any order, from any thread. Positions and velocities are in
// the TEME frame of the element set, km and km/s; times are minutes since the epoch.

#include "satellites/SatelliteElementSet.h"
#include "satellites/Sgp4Time.h"

#include <cstdint>

// Gravity constant sets of the model. The program propagates with WGS-84; the
// published verification output was made with WGS-72.
enum class GravityModel { Wgs72Old = 0, Wgs72 = 1, Wgs84 = 2 };

struct GravityConstants {
    double tumin;          // minutes per time unit, 1 / xke
    double mu;             // km^3 / s^2
    double radiusEarthKm;  // equatorial radius
    double xke;            // sqrt(mu / R^3) in Earth radii^1.5 per minute
    double j2, j3, j4;
    double j3oj2;
};

GravityConstants getgravconst(GravityModel model);
// The same by the model's numeric selector (0, 1, 2). Any other selector prints
// "unknown gravity option (n)" to the standard output, leaves constants as they were
// and returns false.
bool getgravconst(int selector, GravityConstants& constants);

// 'i': the improved mode (sidereal angle at epoch from gstime, node angles left
// unnormalised in the Lyddane branch). 'a': the compatibility mode of the older
// operational code.
enum class Sgp4Mode : char { Improved = 'i', Afspc = 'a' };

// Codes left by a propagation. 1 to 4 and 6 are the model's own; 7 marks elements or
// results that are not finite numbers, and times too far from the epoch for a resonant
// orbit's integration, which the model has no code for.
enum Sgp4Error : int {
    kSgp4Ok = 0,
    kSgp4MeanEccentricity = 1,       // mean eccentricity outside [-0.001, 1)
    kSgp4MeanMotion = 2,             // mean motion not positive
    kSgp4PerturbedEccentricity = 3,  // perturbed eccentricity outside [0, 1]
    kSgp4SemiLatusRectum = 4,        // negative semi-latus rectum
    kSgp4Decayed = 6,                // radius below one Earth radius
    kSgp4NotFinite = 7,
};

// Mean elements in the model's units.
struct Sgp4Elements {
    double epochDays = 0;  // days since Julian Day 2433281.5 (1949 December 31, 0h UT)
    double bstar = 0;      // drag term, per Earth radius
    double ndot = 0;       // mean motion rate, radians per minute^2 (not used by the model)
    double nddot = 0;      // second rate, radians per minute^3 (not used by the model)
    double ecco = 0;       // eccentricity
    double argpo = 0;      // argument of perigee, radians
    double inclo = 0;      // inclination, radians
    double mo = 0;         // mean anomaly, radians
    double noKozai = 0;    // mean motion, radians per minute (Kozai convention)
    double nodeo = 0;      // right ascension of the ascending node, radians
};

// An element set's elements in the model's units (radians, radians per minute).
Sgp4Elements Sgp4ElementsOf(const SatelliteElementSet& set);

struct Sgp4Vector {
    double x = 0, y = 0, z = 0;
};

// Where a resonant orbit's numerical integration stopped. A caller propagating one
// state to many times in order can pass one cursor to every call and the integration
// goes on from the last 720-minute step instead of from the epoch; the results are the
// same to the last bit either way.
struct ResonanceCursor {
    double atime = 0;  // minutes since epoch of the last step, 0 for none
    double xli = 0;    // mean longitude there
    double xni = 0;    // mean motion there
};

struct Sgp4Result {
    Sgp4Vector position;  // km
    Sgp4Vector velocity;  // km/s
    int error = kSgp4Ok;
};

// State of one element set after initialisation, grouped as the model groups it.
struct Sgp4State {
    // Quantities fixed at the epoch: the elements with the Brouwer mean motion
    // recovered from the Kozai one, the gravity constants, and the functions of the
    // inclination that every branch uses.
    struct EpochConstants {
        GravityConstants gravity{};
        Sgp4Mode mode = Sgp4Mode::Improved;
        Sgp4Elements elements;
        double noUnkozai = 0;  // Brouwer mean motion, radians per minute
        double ao = 0;         // semi-major axis, Earth radii
        double eccsq = 0, omeosq = 0, rteosq = 0;
        double cosio = 0, cosio2 = 0, sinio = 0;
        double con41 = 0;   // 3 cos^2 i - 1
        double x1mth2 = 0;  // 1 - cos^2 i
        double x7thm1 = 0;  // 7 cos^2 i - 1
        double gsto = 0;    // Greenwich sidereal angle at epoch, radians
        bool deepSpace = false;
        // Simplified drag: perigee below 220 km (and every deep-space orbit) keeps
        // only the first-order drag terms.
        bool isimp = false;
        int initError = kSgp4Ok;  // elements rejected before any propagation
    };

    // Secular rates from the zonal harmonics and the drag coefficients of SGP4.
    struct NearEarthTerms {
        double mdot = 0, argpdot = 0, nodedot = 0, xpidot = 0;
        double aUnperturbed = 0;  // (xke / no)^(2/3), the drag-free semi-major axis
        double eta = 0;
        double cc1 = 0, cc4 = 0, cc5 = 0;
        double d2 = 0, d3 = 0, d4 = 0;
        double t2cof = 0, t3cof = 0, t4cof = 0, t5cof = 0;
        double delmo = 0, sinmao = 0;
        double omgcof = 0, xmcof = 0, nodecf = 0;
        double xlcof = 0, aycof = 0;
    };

    // The long-period periodic coefficients of one perturbing body, in eccentricity
    // (e), inclination (i), mean longitude (l), perigee (gh) and node (h).
    struct PeriodicCoefficients {
        double e2 = 0, e3 = 0, i2 = 0, i3 = 0, l2 = 0, l3 = 0, l4 = 0;
        double gh2 = 0, gh3 = 0, gh4 = 0, h2 = 0, h3 = 0;
    };

    // Lunar-solar perturbations: the periodic coefficients of the Sun and the Moon,
    // their mean anomalies at epoch, and the secular rates that both add to the
    // elements.
    struct LunarSolarTerms {
        PeriodicCoefficients sun, moon;
        double zmol = 0, zmos = 0;
        double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    };

    // Geopotential resonance: 1 for the 24-hour (synchronous) case, 2 for the
    // 12-hour case of eccentric orbits, 0 for none.
    struct ResonanceTerms {
        int irez = 0;
        double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0;
        double d4422 = 0, d5220 = 0, d5232 = 0, d5421 = 0, d5433 = 0;
        double del1 = 0, del2 = 0, del3 = 0;
        double xfact = 0, xlamo = 0;
    };

    struct DeepSpaceTerms {
        LunarSolarTerms lunarSolar;
        ResonanceTerms resonance;
    };

    EpochConstants epoch;
    NearEarthTerms nearEarth;
    DeepSpaceTerms deepSpace;

    // Position and velocity at tsince minutes from the epoch. cursor, when given,
    // carries the resonance integration between calls (see ResonanceCursor).
    Sgp4Result Propagate(double tsince, ResonanceCursor* cursor = nullptr) const;
};

// Initialises a state from mean elements. Returns false, with the reason in
// state.epoch.initError, when the elements cannot be propagated at all (mean motion
// not positive, eccentricity outside [0, 1), or a number that is not finite); every
// later propagation then fails with that code.
bool InitSgp4State(GravityModel gravity, Sgp4Mode mode, const Sgp4Elements& elements,
                   Sgp4State& state);
// The same from an element set as the files give it.
bool InitSgp4State(GravityModel gravity, Sgp4Mode mode, const SatelliteElementSet& set, Sgp4State& state);

// The model's two calls in the shape of the reference's state record, for callers that
// keep the last output when a propagation fails.
struct sgp4rec {
    Sgp4State state;
    int error = kSgp4Ok;
    ResonanceCursor cursor;
};

// satelliteNumber is accepted for the reference's signature and not used. Returns
// what InitSgp4State returns; the error code of the epoch propagation is in rec.error.
bool sgp4init(GravityModel gravity, char mode, const char* satelliteNumber, double epoch,
              double bstar, double ndot, double nddot, double ecco, double argpo, double inclo,
              double mo, double noKozai, double nodeo, sgp4rec& rec);

// Propagates to tsince minutes from the epoch. Returns false and sets rec.error on
// failure. With codes 1 to 4 and 7 r and v are left as they were; with code 6 they
// hold the position inside the Earth.
bool sgp4(sgp4rec& rec, double tsince, double r[3], double v[3]);
