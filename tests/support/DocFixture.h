#pragma once

// A document built headless on fresh live and render sets, with a tick count and a UTC
// clock that the test moves by hand. Its per-user files live in a temporary folder.

#include "app/KestrineDoc.h"
#include "state/State.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

class DocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_clockState = ClockState{};
        g_renderClockState = ClockState{};
        g_viewState = ViewState{};
        g_renderViewState = ViewState{};
        g_displayState = DisplayState{};
        g_renderDisplayState = DisplayState{};
        g_skyViewState = SkyViewState{};
        g_renderSkyViewState = SkyViewState{};
        g_solarViewParams = SolarViewParams{};
        g_renderSolarViewParams = SolarViewParams{};
        g_earthViewState = EarthViewState{};
        g_renderEarthViewState = EarthViewState{};
        g_milkyWayViewState = MilkyWayViewState{};
        g_renderMilkyWayViewState = MilkyWayViewState{};
        g_shared.redrawNeeded = false;
        g_shared.lastClockTick = 0;
        g_triggerDrawingEvent.Reset();

        doc = std::make_unique<CKestrineDoc>();
        doc->tickSource = [this] { return tick; };
        doc->utcSource = [this] { return utc; };
    }

    void TearDown() override { doc.reset(); }

    // A running clock past its first frame, at the given speed.
    void StartClock(double speed, bool forward = true)
    {
        doc->AdvanceClock();  // the first frame
        if (forward)
            doc->RunForward();
        else
            doc->RunReverse();
        g_clockState.speedFactor = speed;
        g_shared.redrawNeeded = false;
    }

    double JulianDay() const { return g_clockState.currentTime.julianDay; }

    TempFolder home{true};
    std::uint32_t tick = 1000;
    std::chrono::system_clock::time_point utc{};
    std::unique_ptr<CKestrineDoc> doc;
};
