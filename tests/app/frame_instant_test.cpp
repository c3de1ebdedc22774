// Every frame shows one instant: the sky's zenith, the observer's place, the sidereal
// angle the bodies are turned with and the time the overlay states all belong to the
// Julian Day of the frame, at every speed and in either direction.

#include "app/SavedTimes.h"
#include "app/StoredPositions.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/DeviceContext.h"
#include "support/DocFixture.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// The difference of two angles, brought into [-pi, pi].
double AngleBetween(double a, double b)
{
    return std::remainder(a - b, 2.0 * kPi);
}

// What the overlay of the render copies says: its Julian Day and the zenith's right
// ascension (the live display state asks for decimal degrees).
struct StatedInstant {
    double julianDay = 0.0;
    double zenithRightAscension = 0.0;
};

class FrameInstantTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        g_viewState.clientRect = PixelRect{0, 0, 1000, 700};
        g_viewState.layoutChanged = true;
        g_viewState.currentLocation.name = "Here";
        g_viewState.currentLocation.latitudeRad = 52.0 * kDeg;
        g_viewState.currentLocation.longitudeRad = 13.4 * kDeg;
        g_viewState.currentLocation.longitudeDeg = 13.4;
        g_displayState.viewDataOn = true;
        g_displayState.rightAscensionFormat = 0;
        g_displayState.otherAngleFormat = 0;

        // The frame's layers report what they were given to draw with.
        FrameLayers& layers = doc->frameLayers;
        layers = FrameLayers{};
        layers.drawSky = [this](CDeviceContext&) {
            const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
            drawnZenith = view.zenithRightAscension;
            drawnLocalSidereal = view.observer.siderealAngle + view.observer.longitude;
            drawnJulianDay = g_renderClockState.currentTime.julianDay;
        };
    }

    StatedInstant Overlay()
    {
        CDeviceContext dc(1000, 700);
        std::vector<DcTextRecord> texts;
        dc.RecordTexts(&texts);
        doc->DrawOverlay(dc);
        std::string all;
        for (const DcTextRecord& t : texts)
            all += t.text + "|";
        StatedInstant stated;
        const std::optional<double> julianDay = NumberAfter(all, "Julian Day: |");
        EXPECT_TRUE(julianDay) << all;
        stated.julianDay = julianDay.value_or(0.0);
        const std::optional<double> rightAscension = NumberAfter(all, "Right Ascension: |");
        EXPECT_TRUE(rightAscension) << all;
        stated.zenithRightAscension = rightAscension.value_or(0.0) * kDeg;
        return stated;
    }

    // The number written right after a caption in the overlay's texts.
    static std::optional<double> NumberAfter(const std::string& texts, const std::string& caption)
    {
        const std::size_t at = texts.find(caption);
        if (at == std::string::npos)
            return std::nullopt;
        const char* start = texts.c_str() + at + caption.size();
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        if (end == start)
            return std::nullopt;
        return value;
    }

    // One frame request and, when it released the render thread, the frame it draws.
    bool Frame()
    {
        drawnJulianDay.reset();
        doc->RequestFrame();
        if (!g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)))
            return false;
        doc->DrawFrame({});
        return true;
    }

    // The frame just drawn is of one instant: the render copies, the drawn sky and the
    // overlay's stated time agree.
    void ExpectOneInstant(const std::string& what)
    {
        const ClockState& clock = g_renderClockState;
        const ViewState& view = g_renderViewState;
        const double jd = clock.currentTime.julianDay;
        const double sidereal = GreenwichMeanSiderealTime(jd);
        EXPECT_NEAR(AngleBetween(clock.siderealAngle, sidereal), 0.0, 1e-12) << what;
        EXPECT_NEAR(AngleBetween(view.zenithRightAscension, view.currentLocation.longitudeRad + sidereal), 0.0, 1e-9)
            << what;
        EXPECT_NEAR(view.currentLocation.longitudeDeg, view.currentLocation.longitudeRad / kDeg, 1e-9) << what;

        ASSERT_TRUE(drawnJulianDay.has_value()) << what;
        EXPECT_EQ(*drawnJulianDay, jd) << what;
        EXPECT_NEAR(AngleBetween(drawnZenith, drawnLocalSidereal), 0.0, 1e-9) << what;

        // The overlay's Julian Day has five decimals (under a second); its right
        // ascension three decimals of a degree.
        const StatedInstant stated = Overlay();
        EXPECT_NEAR(stated.julianDay, jd, 6e-6) << what;
        const double statedSidereal = GreenwichMeanSiderealTime(stated.julianDay);
        EXPECT_NEAR(AngleBetween(stated.zenithRightAscension, view.currentLocation.longitudeRad + statedSidereal),
                    0.0, 0.01 * kDeg)
            << what;
    }

    std::optional<double> drawnJulianDay;
    double drawnZenith = 0.0;
    double drawnLocalSidereal = 0.0;
};

TEST_F(FrameInstantTest, FramesAtTopSpeedsAreOfOneInstant)
{
    const struct Case {
        const char* what;
        int mode;
        bool locked;
        bool forward;
        double speed;
    } cases[] = {
        {"dome, forward, 1343488 x", 2, false, true, 1343488.0},
        {"dome, reverse, top speed", 2, false, false, 50000000.0},
        {"chart, locked, forward, top speed", 1, true, true, 50000000.0},
        {"dome, locked, reverse, 1343488 x", 2, true, false, 1343488.0},
        {"chart, forward, 10 x", 1, false, true, 10.0},
    };
    // Frame intervals of a busy machine: none of them a whole number of sidereal days.
    const std::uint32_t intervals[] = {16, 17, 33, 50, 70, 16};

    doc->AdvanceClock();  // the first frame
    for (const Case& c : cases) {
        g_viewState.displayMode = c.mode;
        if (g_viewState.viewLocked != c.locked)
            doc->SetViewLock(c.locked);
        doc->StopClock();
        c.forward ? doc->RunForward() : doc->RunReverse();
        g_clockState.speedFactor = c.speed;
        const double lockedZenith = g_viewState.zenithRightAscension;

        double previousJd = JulianDay();
        int frames = 0;
        for (std::uint32_t interval : intervals) {
            tick += interval;
            if (!Frame())
                continue;  // a slow clock's step still accumulating
            ++frames;
            const std::string what = std::string(c.what) + ", after " + std::to_string(interval) + " ms";
            ExpectOneInstant(what);
            const double jd = g_renderClockState.currentTime.julianDay;
            EXPECT_EQ(jd > previousJd, c.forward) << what;
            previousJd = jd;
            if (c.locked) {
                EXPECT_NEAR(AngleBetween(g_renderViewState.zenithRightAscension, lockedZenith), 0.0, 1e-12) << what;
            }
        }
        EXPECT_GE(frames, 3) << c.what;
    }
}

// The clock and the place also move without a clock step: a saved time chosen with
// the clock stopped or held by a dialog, a stored position chosen. The next frame still
// turns the sky to the time it states.
TEST_F(FrameInstantTest, TimesAndPlacesChosenBetweenStepsAreDrawnForTheirInstant)
{
    CTimeRecord eclipse;
    eclipse.julianDay = 2460409.2572;  // 2024-04-08, 18:10 UT
    eclipse.keepTimeZone = true;
    CLocationRecord elsewhere = g_viewState.currentLocation;
    elsewhere.name = "Elsewhere";
    elsewhere.longitudeRad = -97.0 * kDeg;
    elsewhere.longitudeDeg = -97.0;
    elsewhere.keepTimeZone = true;

    const struct Case {
        const char* what;
        bool locked;
        bool running;
        bool held;
        bool newTime;
        bool newPlace;
    } cases[] = {
        {"time, stopped clock", false, false, false, true, false},
        {"time, clock held by a dialog", false, true, true, true, false},
        {"time, stopped clock, locked view", true, false, false, true, false},
        {"place, stopped clock", false, false, false, false, true},
        {"place, running clock", false, true, false, false, true},
    };
    doc->AdvanceClock();  // the first frame
    g_viewState.displayMode = 2;
    for (const Case& c : cases) {
        if (g_viewState.viewLocked != c.locked)
            doc->SetViewLock(c.locked);
        doc->RunForward();
        g_clockState.speedFactor = 1.0;
        if (!c.running)
            doc->StopClock();
        g_clockState.held = c.held;
        eclipse.julianDay += 0.3;

        if (c.newTime)
            SetClockToTime(eclipse);
        if (c.newPlace)
            SetCurrentLocation(elsewhere, -1);
        g_shared.redrawNeeded = true;  // as the commands ask for their frame
        ASSERT_TRUE(Frame()) << c.what;
        ExpectOneInstant(c.what);
        if (c.newTime) {
            EXPECT_EQ(g_renderClockState.currentTime.julianDay, eclipse.julianDay) << c.what;
        }
        if (c.newPlace && !c.locked) {
            EXPECT_EQ(g_renderViewState.currentLocation.longitudeRad, elsewhere.longitudeRad) << c.what;
        }
        g_clockState.held = false;
    }
}

}  // namespace
