#pragma once

// One element set as the element files give it: the mean elements in the units the
// files use (degrees, revolutions per day), read once by the loader from the CSV fields
// or the fixed columns of a two-line set, and handed as they are to the propagator,
// which takes its own units from them when it is initialised.

struct SatelliteElementSet {
    // Origin of the propagator's epoch: 1949 December 31, 0h UT.
    static constexpr double kPropagatorEpochOrigin = 2433281.5;

    double epoch = 0.0;             // Julian Day (UT)
    double meanMotion = 0.0;        // revolutions per day
    double eccentricity = 0.0;
    double inclination = 0.0;       // degrees
    double ascendingNode = 0.0;     // degrees
    double argOfPericentre = 0.0;   // degrees
    double meanAnomaly = 0.0;       // degrees
    double dragTerm = 0.0;          // BSTAR, per Earth radius
    double meanMotionRate = 0.0;    // revolutions per day squared
    double meanMotionSecondRate = 0.0;  // revolutions per day cubed
    int catalogNumber = 0;
    int elementSetNumber = 0;
    int revolutionAtEpoch = 0;

    // Days since kPropagatorEpochOrigin.
    double PropagatorEpoch() const { return epoch - kPropagatorEpochOrigin; }

    // Every field equal; a NaN differs from itself, so a set holding one never equals
    // any set.
    bool SameElements(const SatelliteElementSet& other) const
    {
        return epoch == other.epoch && meanMotion == other.meanMotion && eccentricity == other.eccentricity &&
               inclination == other.inclination && ascendingNode == other.ascendingNode &&
               argOfPericentre == other.argOfPericentre && meanAnomaly == other.meanAnomaly &&
               dragTerm == other.dragTerm && meanMotionRate == other.meanMotionRate &&
               meanMotionSecondRate == other.meanMotionSecondRate && catalogNumber == other.catalogNumber &&
               elementSetNumber == other.elementSetNumber && revolutionAtEpoch == other.revolutionAtEpoch;
    }
};
