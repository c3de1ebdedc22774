#pragma once

// What the star layer of a sky frame draws, decided from the view before any star is
// touched: the constellation lines and names at the chosen level, the faintest star
// that still shows through a bright sky, and whether the selected star's cross-hair
// is drawn.

#include "platform/Color.h"

inline constexpr COLORREF kThinConstellationLineColour = RGB(70, 70, 70);  // line-width column 1
inline constexpr COLORREF kConstellationLineColour = RGB(100, 100, 100);
inline constexpr COLORREF kConstellationNameColour = RGB(220, 220, 220);  // names and cross-hair
inline constexpr COLORREF kConstellationNameBackground = RGB(5, 0, 0);

// Names this far from the zenith still show in the dome (9 degrees below the horizon).
inline constexpr double kNameZenithLimit = 1.7278759594743864;

struct StarLayerPlan {
    bool lines = false;         // constellation lines
    bool names = false;         // constellation names
    bool onlySelectedName = false;  // only the selected constellation's name
    bool marker = false;        // the selected star's cross-hair (when a star is selected)
    double magnitudeLimit = 20.0;  // stars at or above it are not drawn
};

// displayMode 1 Full Sky, 2 Sky Dome; brightness is the sky brightness factor, 0 at
// night to 1 in daylight; selectedConstellation < 0 means none.
StarLayerPlan PlanStarLayer(int displayMode, bool viewLocked, bool atmosphericLighting,
                            double brightness, int constellationLevel, int selectedConstellation);
