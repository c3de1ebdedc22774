#pragma once

// The bodies model shared by the planet-file targets, and the frame computations that
// run on whatever the files gave it.

#include "fuzz/AppFuzzSupport.h"
#include "astro/Eclipse.h"
#include "astro/TimeScales.h"
#include "solar/BodiesModel.h"
#include "state/State.h"

#include <vector>

namespace fuzz {

// Built once without files (the model is large); each input reads over it.
inline CBodiesModel& Model()
{
    DropMessages();
    NeedApplication();
    static CBodiesModel* model = [] {
        g_eclipseShadowObject.Create();
        return new CBodiesModel(ScratchFolder() / "no planets yet", std::filesystem::path());
    }();
    return *model;
}

// The positions of a sky frame and the orrery's orbit polylines at each time.
inline void DrawFrames(CBodiesModel& model, const std::vector<double>& julianDays)
{
    g_renderViewState = ViewState{};
    g_renderViewState.clientRect = {0, 0, 400, 300};
    g_renderViewState.projectionRect = {0, 0, 400, 300};
    g_renderViewState.projectionCentre = {200, 150};
    g_renderViewState.displayMode = 1;
    for (double julianDay : julianDays) {
        g_renderClockState.currentTime.julianDay = julianDay;
        g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(julianDay);
        model.UpdateSkyPositions();
        if (!model.HasEarth())
            continue;
        for (int k = 0; k < model.planetCount; ++k)
            model.planets[k].PrepareOrreryOrbit();
        for (int k = 0; k < model.userPlanetCount; ++k)
            model.userPlanets[k].PrepareOrreryOrbit();
    }
}

}  // namespace fuzz
