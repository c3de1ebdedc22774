// The bodies model's Solar System view, body buttons and information panels.

#include "solar/BodiesModel.h"

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "platform/DeviceContext.h"
#include "solar/BodyButtons.h"
#include "solar/BodyInfoPanels.h"
#include "solar/OrbitLineList.h"
#include "solar/OrbitPlaneOverlay.h"
#include "solar/OrreryDrawing.h"
#include "state/State.h"

#include <vector>

namespace {

bool ShowsBodies(int mode) { return mode >= 1 && mode <= 3; }

}  // namespace

void CBodiesModel::DrawOrrery(CDeviceContext& dc)
{
    // The plates of a user object being edited; empty (hiding nothing) otherwise.
    COrbitPlaneOverlay referencePlate;  // A: the edited orbit laid into the ecliptic
    COrbitPlaneOverlay objectPlate;     // B: the edited object's own plane

    const bool placed = HasEarth();
    if (placed) {
        CPlanet& earth = Earth();
        earth.UpdatePosition(earth);
        ComputeSunScreenPoint();
        const HelioVector home = earth.GetHelioPosition();
        ComputeMoonPositionTopocentric(g_renderClockState.currentTime.julianDay, home.x, home.y, home.z,
                                       RenderObserverFrame(g_renderViewState, g_renderClockState), g_moonPosition,
                                       g_viewPosition);
        // The Moon is not drawn here, but its panel's brightness should be today's.
        ComputeMoonPhase();
        g_eclipseShadow.Update(g_renderClockState.currentTime.julianDay, g_renderClockState.siderealAngle,
                               g_sunPosition, g_moonPosition, g_eclipseState);
    }
    ComputeOrreryAxisPoints();
    g_orbitLineList.Reset(&referencePlate, &objectPlate);
    // The names drawn so far: each body's name keeps clear of those before it, and of the
    // Sun, which is drawn last over whatever lies at the centre.
    std::vector<PixelRect> names;
    names.reserve(kMaxBuiltIn + kMaxUser + 2);
    names.push_back(OrrerySunBox(g_renderViewState.projectionCentre));
    editor.DrawPreview(dc, &objectPlate, &referencePlate, &names);

    if (placed) {
        CPlanet& earth = Earth();
        // The Earth's orbit lies in the ecliptic: the reference plate cannot cover it.
        earth.DrawInOrrery(dc, earth, nullptr, &objectPlate, true, &names);
        for (int k = 1; k < planetCount; ++k)
            planets[k].DrawInOrrery(dc, earth, &referencePlate, &objectPlate, true, &names);
        // The body being edited is drawn by the preview, where the dialog puts it.
        const int edited = editor.GetEditedIndex();
        for (int k = 0; k < userPlanetCount; ++k)
            if (k != edited)
                userPlanets[k].DrawInOrrery(dc, earth, &referencePlate, &objectPlate, true, &names);
    }

    g_orbitLineList.Draw(dc);
    g_orbitLineList.Clear();
    DrawOrreryAxes(dc, &referencePlate, &objectPlate);
    DrawOrrerySun(dc, g_renderViewState.projectionCentre);
}

void CBodiesModel::DrawOrreryAxes(CDeviceContext& dc, const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b)
{
    OrreryPoint axes[kOrreryAxisCount];
    for (int k = 0; k < kOrreryAxisCount; ++k)
        axes[k] = {axisPoints[k].screenX, axisPoints[k].screenY, axisPoints[k].depth};
    DrawOrreryAxisLines(dc, axes, g_renderSolarViewParams.directionLevel, a, b);
}

BodyButtonTargets CBodiesModel::ButtonTargets()
{
    BodyButtonTargets t;
    t.builtIn = planets;
    t.builtInCount = std::clamp(planetCount, 0, kMaxBuiltIn);
    t.user = userPlanets;
    t.userCount = std::clamp(userPlanetCount, 0, kMaxUser);
    t.moonShown = &moonLocatorShown;
    t.moonNameShown = &moonNameShown;
    t.moonPanelSelected = &moonInfoSelected;
    t.nameRects = nameBoxes;
    t.infoRects = infoBoxes;
    t.rectCapacity = kButtonCount;
    return t;
}

void CBodiesModel::DrawInfoButtons(CDeviceContext& dc)
{
    if (!ShowsBodies(g_renderViewState.displayMode.Load()))
        return;
    DrawBodyButtonColumn(dc, g_renderViewState.clientRect.Load().bottom, ButtonTargets());
}

bool CBodiesModel::HitTestBodyButtons(int x, int y)
{
    if (!ShowsBodies(g_viewState.displayMode.Load()))
        return false;
    return HitTestBodyButtonColumn(ButtonTargets(), x, y);
}

void CBodiesModel::DrawInfoPanels(CDeviceContext& dc)
{
    // Without the Earth no body has a place to describe.
    if (!HasEarth())
        return;
    if (moonInfoSelected) {
        DrawMoonInfoPanel(dc);
        return;
    }
    for (int k = 0; k < std::clamp(planetCount, 0, kMaxBuiltIn); ++k)
        planets[k].DrawInfoPanel(dc, k == 0);
    for (int k = 0; k < std::clamp(userPlanetCount, 0, kMaxUser); ++k)
        userPlanets[k].DrawInfoPanel(dc, false);
}

void CBodiesModel::DrawMoonInfoPanel(CDeviceContext& dc)
{
    DrawMoonPanel(dc, g_bodies.moonMagnitude, g_bodies.moonMass);
}
