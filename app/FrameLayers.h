#pragma once

// The drawing layers that the subsystems plug into the document's frames, and the few
// values of theirs that the frame overlay shows. Each subsystem sets its entries when
// its objects are built; an entry left empty draws nothing (or shows zeros), so every
// display mode still gets its background and overlay. The order in which the layers
// are drawn is fixed by the frame functions of the document, in one place.

#include "platform/Geometry.h"

#include <functional>
#include <vector>

class CDeviceContext;
struct CViewDataText;

using DrawLayer = std::function<void(CDeviceContext&)>;
using FrameStep = std::function<void()>;
// Two angles in radians, or two distances in kilometres, depending on the value.
using ValuePair = std::function<void(double& first, double& second)>;

struct FrameLayers {
    // Full Sky and Sky Dome. The bodies' positions for the frame's time come first: the
    // sky's twilight and colour follow the Sun, and the overlay reads the eclipse state.
    FrameStep updateSkyBodies;     // CBodiesModel::UpdateSkyPositions
    DrawLayer drawSky;             // CSkyReference::DrawSky: background, twilight, reference lines
    DrawLayer drawConstellations;  // CStarCatalog::DrawConstellations: constellations and stars
    DrawLayer drawSkyBodies;       // CBodiesModel::DrawSkyBodies: Sun, Moon, planets, eclipse shadow
    DrawLayer drawStarInfoPanel;   // CStarCatalog::DrawStarInfoPanel
    // Sky views and the Solar System.
    DrawLayer drawInfoButtons;     // CBodiesModel::DrawInfoButtons
    DrawLayer drawInfoPanels;      // CBodiesModel::DrawInfoPanels
    DrawLayer drawOrrery;          // CBodiesModel::DrawOrrery
    // Milky Way, drawn only when its pictures loaded. The view draws no Sun or Moon, but
    // its overlay shows the eclipse state of the frame's time like every other view.
    FrameStep updateEclipseState;  // CBodiesModel::UpdateEclipseState
    DrawLayer drawMilkyWay;
    // Earth map and globe.
    DrawLayer drawEarthDisplay;    // CBodiesModel::DrawEarthDisplay
    // Where the overlay will write over the Earth view, told before the view is drawn.
    std::function<void(const std::vector<PixelRect>&)> keepEarthLabelsClearOf;

    // Overlay values.
    std::function<void(CViewDataText&)> addMilkyWayTitle;  // CMilkyWayDisplay::AddModeTitleLines
    ValuePair earthViewCentre;   // longitude, latitude of the Earth view's centre
    ValuePair earthSkyCentre;    // right ascension, declination the globe looks toward
    ValuePair earthViewOffset;   // x, y: radians on the map, kilometres on the globe
};
