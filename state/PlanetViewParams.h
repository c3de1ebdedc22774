#pragma once

// The parameter block of the two Earth views (the flat map and the globe). The bodies
// model keeps a live copy, written by the navigation on the user-interface thread, and a
// render copy that the frame snapshot fills and the drawing reads.

#include "platform/Geometry.h"

struct PlanetViewParams {
    double subSolarLongitude = 0.0;  // where the Sun stands in the zenith, rad
    double subSolarLatitude = 0.0;
    double subLunarLongitude = 0.0;  // the same for the Moon
    double subLunarLatitude = 0.0;
    PixelRect screenRect;            // map rectangle or globe square, client pixels
    double globeScale = 0.0;         // km per pixel; negative values are fit presets
    double mapScale = 0.0;           // rad per pixel; negative values are fit presets
    double globeOffsetX = 0.0;       // km
    double globeOffsetY = 0.0;
    double globeCentreX = 0.0;       // pixels
    double globeCentreY = 0.0;
    double mapOffsetX = 0.0;         // rad
    double mapOffsetY = 0.0;
    double earthFixedCentreLongitude = 0.0;  // rad
    double earthFixedCentreLatitude = 0.0;
    // The same centre as a direction fixed to the stars; kNotSet until first set.
    double skyFixedCentreLongitude = 0.0;
    double skyFixedCentreLatitude = 0.0;
    double mapCentralLongitude = 0.0;  // rad
    double mapCentralLatitude = 0.0;   // stays 0
    int referenceLevel = 0;            // 0 none, 1 reference lines, 2 lines and labels

    static constexpr double kNotSet = -1000.0;
};
