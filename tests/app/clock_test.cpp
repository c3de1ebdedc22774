/*
 * Moves the simulated clock by setting a tick counter by hand and calling the document directly,
 * then reads the result from the global state records. The tick difference times the speed factor
 * gives a step, which AdvanceClock applies to the Julian day, leaves to grow, or drops while the
 * clock is paused, stopped or held. Later tests follow the effect outward, to a locked view that
 * corrects its longitude and to the copies of the state handed to the render thread.
 */
#include "astro/TimeScales.h"
#include "support/DocFixture.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
constexpr double kMsPerDay = 86400000.0;
}

using ClockTest = DocFixture;

TEST_F(ClockTest, SpeedTableAndPresets)
{
    struct Case {
        const char* what;
        double start;
        std::function<void(CKestrineDoc&)> op;
        double expected;
    };
    // Small speeds change by a fixed amount, larger ones by a factor: SpeedUp adds 10 to 9.9 but
    // multiplies 11 by 1.15, and SpeedUpALot adds 40 to 9 but doubles 10. On the way down, 21 - 20
    // lands exactly on 1, 5 is held at the floor of 1, and 40 is halved. Both 49000000 * 1.15 and
    // 30000000 * 2 would pass 50000000 and are cut to it.
    const Case cases[] = {
        {"up from 1", 1.0, &CKestrineDoc::SpeedUp, 11.0},
        {"up from 11", 11.0, &CKestrineDoc::SpeedUp, 12.65},
        {"up from 9.9", 9.9, &CKestrineDoc::SpeedUp, 19.9},
        {"up near the cap", 49000000.0, &CKestrineDoc::SpeedUp, 50000000.0},
        {"up a lot from 9", 9.0, &CKestrineDoc::SpeedUpALot, 49.0},
        {"up a lot from 10", 10.0, &CKestrineDoc::SpeedUpALot, 20.0},
        {"up a lot near the cap", 30000000.0, &CKestrineDoc::SpeedUpALot, 50000000.0},
        {"down from 11", 11.0, &CKestrineDoc::SlowDown, 1.0},
        {"down from 5", 5.0, &CKestrineDoc::SlowDown, 1.0},
        {"down from 20", 20.0, &CKestrineDoc::SlowDown, 20.0 / 1.15},
        {"down a lot from 39", 39.0, &CKestrineDoc::SlowDownALot, 19.0},
        {"down a lot from 21", 21.0, &CKestrineDoc::SlowDownALot, 1.0},
        {"down a lot from 40", 40.0, &CKestrineDoc::SlowDownALot, 20.0},
        {"inner planets", 7.0, &CKestrineDoc::SetInnerPlanetSpeed, 1500000.0},
        {"outer planets", 7.0, &CKestrineDoc::SetOuterPlanetSpeed, 10000000.0},
    };
    for (const auto& c : cases) {
        g_clockState.speedFactor = c.start;
        c.op(*doc);
        EXPECT_NEAR(g_clockState.speedFactor, c.expected, 1e-9) << c.what;
        EXPECT_GE(g_clockState.speedFactor, 1.0) << c.what;
    }
}

TEST_F(ClockTest, PresetSpeedsLockTheViewByMode)
{
    g_viewState.displayMode = 2;
    doc->SetInnerPlanetSpeed();
    EXPECT_TRUE(g_viewState.viewLocked);
    EXPECT_TRUE(g_viewState.savedLocationValid);

    // The lock from the first part is cleared by hand, so the check below shows that mode 6 locks
    // the globe and leaves this flag alone.
    g_viewState.viewLocked = false;
    g_viewState.displayMode = 6;
    doc->SetOuterPlanetSpeed();
    EXPECT_TRUE(g_earthViewState.globeLocked);
    EXPECT_FALSE(g_viewState.viewLocked);

    g_earthViewState.globeLocked = false;
    g_viewState.displayMode = 3;
    doc->SetOuterPlanetSpeed();
    EXPECT_FALSE(g_earthViewState.globeLocked);
    EXPECT_FALSE(g_viewState.viewLocked);
}

TEST_F(ClockTest, FirstStepOnlyMarksTheFirstFrame)
{
    const double start = JulianDay();
    EXPECT_FALSE(doc->IsFirstFrameDone());
    // 100 seconds go by, yet the day must stay put: the first call only marks the frame as done
    // and asks for a redraw.
    tick += 100000;
    doc->AdvanceClock();
    EXPECT_TRUE(doc->IsFirstFrameDone());
    EXPECT_TRUE(g_shared.redrawNeeded);
    EXPECT_EQ(JulianDay(), start);
}

TEST_F(ClockTest, SmallStepsAccumulateUntilTheyPass200Milliseconds)
{
    StartClock(1.0);
    const double start = JulianDay();
    const std::uint32_t base = g_shared.lastClockTick;

    tick += 200;  // exactly 200.0 simulated ms: not enough on its own
    doc->AdvanceClock();
    EXPECT_EQ(JulianDay(), start);
    // The base tick must stay where it was when a step is too small. If it moved on, short steps
    // would be thrown away one by one and a slow clock would never advance.
    EXPECT_EQ(g_shared.lastClockTick, base);
    EXPECT_FALSE(g_shared.redrawNeeded);

    tick += 1;  // measured from the same base: 201 ms
    doc->AdvanceClock();
    EXPECT_NEAR((JulianDay() - start) * kMsPerDay, 201.0, 0.1);
    EXPECT_EQ(g_shared.lastClockTick, tick);
    EXPECT_TRUE(g_shared.redrawNeeded);
}

TEST_F(ClockTest, PendingRedrawTakesEvenASmallStep)
{
    StartClock(1.0);
    const double start = JulianDay();
    tick += 50;
    g_shared.redrawNeeded = true;
    doc->AdvanceClock();
    EXPECT_NEAR((JulianDay() - start) * kMsPerDay, 50.0, 0.1);
}

TEST_F(ClockTest, TickCountWrapIsMeasuredCorrectly)
{
    // 256 ticks before the 32-bit counter wraps; the later value is 256 past it. Unsigned
    // subtraction gives 0x100 - 0xFFFFFF00 = 512, and 512 ms * 1000 makes 512000.
    tick = 0xFFFFFF00u;
    StartClock(1000.0);
    const double start = JulianDay();
    tick = 0x00000100u;  // 512 ms later, across the wrap
    doc->AdvanceClock();
    EXPECT_NEAR((JulianDay() - start) * kMsPerDay, 512000.0, 0.1);
}

TEST_F(ClockTest, OneSecondInReverseAtTopSpeed)
{
    StartClock(50000000.0, false);
    const double start = JulianDay();
    tick += 1000;
    doc->AdvanceClock();
    // 1 s at this speed is 50000000 simulated seconds; divided by 86400 that is 578.7037 days,
    // taken backwards.
    EXPECT_NEAR(JulianDay() - start, -578.7037, 1e-3);
    EXPECT_NEAR(g_clockState.siderealAngle, GreenwichMeanSiderealTime(JulianDay()), 1e-12);
}

TEST_F(ClockTest, StoppedHeldAndPausedClocks)
{
    StartClock(1000.0);
    const double start = JulianDay();

    // Paused: the time passes but is dropped.
    doc->TogglePause();
    tick += 5000;
    doc->AdvanceClock();
    EXPECT_EQ(JulianDay(), start);
    // The base tick follows the counter while paused, which is what drops the 5 seconds; left
    // behind, it would add them after the pause.
    EXPECT_EQ(g_shared.lastClockTick, tick);
    doc->TogglePause();

    // Stopped: nothing moves, and starting again makes no jump.
    doc->StopClock();
    tick += 5000;
    doc->AdvanceClock();
    EXPECT_EQ(JulianDay(), start);
    doc->RunForward();
    tick += 300;
    doc->AdvanceClock();
    EXPECT_NEAR((JulianDay() - start) * kMsPerDay, 300000.0, 0.1);
}

TEST_F(ClockTest, DialogHoldDoesNotCatchUpAndKeepsThePauseFlag)
{
    for (bool pausedBefore : {false, true}) {
        StartClock(1000000.0);
        g_clockState.paused = pausedBefore;
        const double start = JulianDay();
        {
            CDialogClockHold hold(*doc);
            EXPECT_TRUE(g_clockState.held);
            tick += 5000;  // the dialog stays open five seconds
            doc->AdvanceClock();
            EXPECT_EQ(JulianDay(), start);
        }
        EXPECT_FALSE(g_clockState.held);
        // Held and paused are separate flags: releasing the hold must not resume a clock that was
        // paused before the dialog opened.
        EXPECT_EQ(g_clockState.paused, pausedBefore);

        tick += 250;
        doc->AdvanceClock();
        // 250 ms at 1000000x are nearly 2.9 simulated days; the 5 s of the dialog would add 20
        // times that. A clock still paused gives 0.
        const double expected = pausedBefore ? 0.0 : 250.0 * 1000000.0;
        EXPECT_NEAR((JulianDay() - start) * kMsPerDay, expected, 1.0) << "paused before: " << pausedBefore;
        doc->StopClock();
    }
}

TEST_F(ClockTest, DialogHoldLeavesAStoppedClockAlone)
{
    StartClock(10.0);
    doc->StopClock();
    {
        // A stopped clock has nothing to hold, so the flag stays clear, and the end of the hold
        // must not set the clock running.
        CDialogClockHold hold(*doc);
        EXPECT_FALSE(g_clockState.held);
    }
    EXPECT_FALSE(g_clockState.held);
    EXPECT_FALSE(g_clockState.running);
}

TEST_F(ClockTest, LockedViewTurnsTheLongitudeWithTheSky)
{
    g_viewState.displayMode = 1;
    g_viewState.currentLocation.longitudeRad = 1.0;
    StartClock(86400000.0 / 4.0);  // a quarter day per real millisecond... per ms of wall time
    const double zenith = g_viewState.zenithRightAscension;
    doc->SetViewLock(true);
    tick += 1;
    doc->AdvanceClock();  // a quarter day later the sky has turned about 90 degrees; the lock follows at once
    EXPECT_NEAR(g_viewState.zenithRightAscension, zenith, 1e-12);
    // Longitude is the right ascension of the zenith less the sidereal angle; remainder brings it
    // into -pi to pi, however far the sky has turned.
    const double expectedLon = std::remainder(zenith - g_clockState.siderealAngle, 2 * std::numbers::pi);
    EXPECT_NEAR(g_viewState.currentLocation.longitudeRad, expectedLon, 1e-9);
    EXPECT_NEAR(g_viewState.currentLocation.longitudeDeg, expectedLon * 180.0 / std::numbers::pi, 1e-9);

    // Unlocking puts the observer back where the lock began.
    doc->SetViewLock(false);
    EXPECT_DOUBLE_EQ(g_viewState.currentLocation.longitudeRad, 1.0);
    EXPECT_FALSE(g_viewState.savedLocationValid);
}

TEST_F(ClockTest, SetToRealTimeTakesTheComputerClock)
{
    using namespace std::chrono;
    // Noon on 1 January 2000 is Julian day 2451545.0. If kept, the 700 ms would add about 0.000008
    // day, enough to fail the comparison below.
    utc = sys_days{year{2000} / January / 1} + hours{12} + milliseconds{700};  // fraction dropped
    g_clockState.speedFactor = 5000.0;
    g_viewState.displayMode = 1;
    g_viewState.currentLocation.longitudeRad = 0.5;
    doc->SetViewLock(true);
    // The lock saved 0.5, so releasing it through SetToRealTime must bring that value back and
    // discard 2.0.
    g_viewState.currentLocation.longitudeRad = 2.0;  // moved while locked

    doc->SetToRealTime(nullptr);
    EXPECT_DOUBLE_EQ(JulianDay(), 2451545.0);
    EXPECT_NEAR(g_clockState.siderealAngle, GreenwichMeanSiderealTime(2451545.0), 1e-12);
    EXPECT_EQ(g_clockState.speedFactor, 1.0);
    EXPECT_TRUE(g_clockState.running);
    EXPECT_TRUE(g_clockState.forward);
    EXPECT_FALSE(g_viewState.viewLocked);
    EXPECT_DOUBLE_EQ(g_viewState.currentLocation.longitudeRad, 0.5);
    EXPECT_TRUE(g_shared.redrawNeeded);
}

TEST_F(ClockTest, FrameRequestWakesTheRenderThreadOnlyWhenSomethingChanged)
{
    StartClock(1.0);
    g_viewState.displayMode = 1;
    g_clockState.speedFactor = 3.0;

    // Nothing to draw: the render thread is marked idle.
    doc->RequestFrame();
    EXPECT_TRUE(doc->renderIdle);
    EXPECT_FALSE(g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)));

    // A timer tick makes a frame, the render thread being idle, once the clock has moved
    // far enough to show: a step of more than 200 simulated milliseconds.
    tick += 60;  // 180 ms at 3x
    doc->OnTimerTick();
    EXPECT_TRUE(doc->renderIdle);
    EXPECT_FALSE(g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)));
    // The earlier 60 ms were not lost: 70 ms * 3 = 210 passes the limit, where 10 ms * 3 alone
    // would not.
    tick += 10;  // 210 ms
    doc->OnTimerTick();
    EXPECT_FALSE(doc->renderIdle);
    EXPECT_FALSE(g_shared.redrawNeeded);
    EXPECT_TRUE(g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)));
    EXPECT_EQ(g_renderClockState.speedFactor, 3.0);

    // Paused, a tick makes none however long it waited; a change shown makes one.
    doc->TogglePause();
    tick += 5000;
    // The frame above left renderIdle false. This request finds nothing to draw and sets it again,
    // so the timer tick below meets an idle render thread.
    doc->RequestFrame();  // the render thread's request after that frame
    EXPECT_TRUE(doc->renderIdle);
    doc->OnTimerTick();
    EXPECT_TRUE(doc->renderIdle);
    EXPECT_FALSE(g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)));
    doc->InvalidateView();
    doc->OnTimerTick();
    EXPECT_FALSE(doc->renderIdle);
    EXPECT_TRUE(g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)));
}

TEST_F(ClockTest, SnapshotCopiesTheRecordsOfTheModeAndClearsChangeFlags)
{
    g_viewState.layoutChanged = true;
    g_viewState.displayMode = 5;
    g_viewState.currentLocation.name = "Here";
    g_earthViewState.rotationChanged = true;
    // A marker value: mode 5 takes the earth view record, so this 2 must not reach the render copy
    // of the sky view.
    g_skyViewState.constellationLevel = 2;
    doc->SnapshotForRender();
    EXPECT_TRUE(g_renderEarthViewState.panChanged);  // a new layout pans the map
    EXPECT_TRUE(g_renderEarthViewState.rotationChanged);
    EXPECT_FALSE(g_earthViewState.panChanged);
    EXPECT_FALSE(g_earthViewState.rotationChanged);
    EXPECT_FALSE(g_viewState.layoutChanged);
    EXPECT_EQ(g_renderViewState.currentLocation.name, "Here");
    EXPECT_NE(g_renderSkyViewState.constellationLevel, 2);  // not this mode's record

    g_viewState.displayMode = 4;
    for (bool& f : g_milkyWayViewState.changeFlags)
        f = true;
    doc->SnapshotForRender();
    for (int i = 0; i < 5; ++i) {
        // The flags have to move, not vanish: set in the copy, clear in the original.
        EXPECT_TRUE(g_renderMilkyWayViewState.changeFlags[i]);
        EXPECT_FALSE(g_milkyWayViewState.changeFlags[i]);
    }
}
