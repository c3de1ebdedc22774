#pragma once

// The column of body buttons at the lower left of the sky and Solar System views: one
// row per built-in body, then the Moon, then each user-defined object. The "i" button
// opens or closes the body's information panel; the name button cycles how the body is
// shown: off, locator, locator and name. The render thread draws the buttons and records
// where; a click on the user-interface thread is tested against the last frame's
// rectangles before any other pick.

#include "platform/Geometry.h"

class CDeviceContext;
class CPlanet;

// off -> shown without name -> shown with name -> off.
void CycleBodyDisplay(bool& shown, bool& nameShown);

// What the button column works on: the records, the Moon's flags and the rectangle
// arrays (built-in body k at k, the Moon at the built-in count, user body j after it).
struct BodyButtonTargets {
    CPlanet* builtIn = nullptr;
    int builtInCount = 0;
    CPlanet* user = nullptr;
    int userCount = 0;
    bool* moonShown = nullptr;
    bool* moonNameShown = nullptr;
    bool* moonPanelSelected = nullptr;
    PixelRect* nameRects = nullptr;
    PixelRect* infoRects = nullptr;
    int rectCapacity = 0;
};

// Draws the rows upward from `bottom` - 60 and stores each row's rectangles.
void DrawBodyButtonColumn(CDeviceContext& dc, int bottom, const BodyButtonTargets& targets);

// Tests a click against the stored rectangles (left and top edges inside, right and
// bottom outside) and applies the first hit; false when no button was hit.
bool HitTestBodyButtonColumn(const BodyButtonTargets& targets, int x, int y);
