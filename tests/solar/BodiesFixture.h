#pragma once

// A bodies model of test planets (published approximate elements, one row a month around
// the chosen time) with the render state of a frame at that time, seen from Greenwich.

#include "astro/TimeScales.h"
#include "platform/Color.h"
#include "platform/MessageSink.h"
#include "solar/BodiesModel.h"
#include "state/State.h"
#include "support/PlanetElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class BodiesFixture : public ::testing::Test {
protected:
    // Earth and Mars, tabulated two years either side of the Julian Day.
    void MakeModel(double julianDay, int displayMode = 1)
    {
        {
            MessageSink::Capture quiet;  // no planet file: the test fills the records
            model = std::make_unique<CBodiesModel>("", "");
        }
        AddPlanet(0, julianDay, RGB(40, 120, 255));
        AddPlanet(3, julianDay, RGB(230, 90, 40));
        g_renderClockState = ClockState{};
        g_renderClockState.currentTime.julianDay = julianDay;
        g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(julianDay);
        g_renderViewState = ViewState{};
        g_renderViewState.clientRect = {0, 0, 1200, 700};
        g_renderViewState.projectionRect = {0, 0, 1200, 700};
        g_renderViewState.projectionCentre = {600, 350};
        g_renderViewState.displayMode = displayMode;
        g_viewState.displayMode = displayMode;
        g_renderDisplayState = DisplayState{};
    }

    void AddPlanet(int which, double julianDay, COLORREF colour)
    {
        auto planet = testsupport::MakePlanet(testsupport::kPlanets[which], julianDay - 730.0, julianDay + 730.0);
        CPlanet& slot = model->planets[model->planetCount++];
        slot = *planet;
        slot.GetBodyData()->colour = colour;
        slot.GetBodyData()->mass = which == 0 ? 5.972e24 : 6.417e23;
        slot.GetBodyData()->diameter = which == 0 ? 12742000.0 : 6779000.0;
    }

    std::unique_ptr<CBodiesModel> model;
};
