#pragma once

// SDP4's deep-space part: lunar-solar secular and periodic terms and the geopotential
// resonances of 12- and 24-hour orbits. Used by Sgp4.cpp only.

#include "satellites/Sgp4.h"

// Fills the deep-space terms of an orbit whose period is 225 minutes or more; the
// epoch constants and the near-Earth secular rates must already be set.
void InitDeepSpaceTerms(const Sgp4State::EpochConstants& epoch,
                        const Sgp4State::NearEarthTerms& nearEarth,
                        Sgp4State::DeepSpaceTerms& deepSpace);

// Adds the lunar-solar secular rates to the mean elements at t minutes from the epoch
// and, for a resonant orbit, integrates the mean longitude and mean motion.
void DeepSpaceSecular(const Sgp4State& state, double t, double& em, double& argpm,
                      double& inclm, double& mm, double& nodem, double& nm,
                      ResonanceCursor* cursor);

// Adds the lunar-solar long-period periodics at t minutes from the epoch.
void DeepSpacePeriodics(const Sgp4State& state, double t, double& ep, double& inclp,
                        double& nodep, double& argpp, double& mp);
