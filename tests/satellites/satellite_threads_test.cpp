// The satellite commands of the user-interface thread while another thread draws frame
// after frame, as the render thread does: Hide All, the ready-made displays, Show All
// and the selection dialog's commands change shown flags, settings and track slots
// under the manager's locks while the frames lend, fill and draw the slots. Run under
// ThreadSanitizer, a race between the two is a failure.

#include "satellites/SatelliteManager.h"

#include "SatelliteFixtures.h"
#include "platform/DeviceContext.h"
#include "earth/SatelliteSelectionRules.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Settings = CSatelliteDisplaySettings;

constexpr int kNavigation = 24;  // a constellation with tracks

LoadedManager Constellation()
{
    std::vector<std::string> elements{kElementsHeader, ElementsRow("ISS (ZARYA)", 25544)};
    std::vector<std::string> catalog{kCatalogHeader, CatalogRow(25544, "ISS", "Space Station")};
    for (int i = 0; i < kNavigation; ++i) {
        elements.push_back(ElementsRow("NAV " + std::to_string(i), 1000 + i, 2.0, 0.005, 55.0, 10.0 * i));
        catalog.push_back(CatalogRow(1000 + i, "GPS (NAVSTAR)", "Navigation"));
    }
    for (int i = 0; i < 6; ++i) {
        elements.push_back(ElementsRow("LINK " + std::to_string(i), 2000 + i, 15.1, 0.0002, 53.0, 30.0 * i));
        catalog.push_back(CatalogRow(2000 + i, "Starlink", "Communications"));
    }
    return LoadedManager(CrLf(elements), CrLf(catalog));
}

// Frames on a thread of their own, map and globe in turn, the clock running forward.
class FrameThread {
public:
    FrameThread(CSatelliteManager& manager, double startJulianDay)
        : thread_([this, &manager, startJulianDay] {
              double jd = startJulianDay;
              while (!stop_.load()) {
                  CDeviceContext dc(640, 320);
                  const bool globe = frames_.load() % 2 == 1;
                  manager.UpdateShownSatellites(globe, jd, true);
                  if (globe) {
                      manager.DrawSatellitesOnGlobe(dc, false);
                      manager.DrawSatellitesOnGlobe(dc, true);
                  } else {
                      manager.DrawSatellitesOnMap(dc);
                  }
                  jd += 0.0004;
                  frames_.fetch_add(1);
              }
          })
    {
    }
    ~FrameThread() { Stop(); }

    // Waits until count more frames were drawn; false after a minute without them.
    bool WaitFrames(int count)
    {
        const int wanted = frames_.load() + count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (frames_.load() < wanted) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int Frames() const { return frames_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> frames_{0};
    std::thread thread_;
};

}  // namespace

TEST(SatelliteThreads, HideAllAndShowCommandsWhileFramesAreDrawn)
{
    LoadedManager m = Constellation();
    ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
    CSatelliteManager& manager = m.manager;
    PlanetViewParams view;
    view.screenRect = PixelRect{0, 0, 640, 320};
    view.globeCentreX = 320;
    view.globeCentreY = 160;
    view.globeScale = 60.0;
    manager.Initialize(&view, nullptr);
    // "Show All Satellites..." with settings of their own: both tracks, two orbits.
    AnswerDialogs dialogs;
    dialogs.choice = 1;
    dialogs.ok = true;
    dialogs.result = Settings(2, 1, 1, 1, 1, 10, MakeArgb(255, 0, 255, 0), MakeArgb(255, 250, 250, 250), 1, 2, 1, 1);
    manager.SetDialogs(&dialogs);
    CSatelliteSelectionRules selection;
    selection.ResetFilterState(manager.GetCapacity());
    selection.AttachSatellites(&manager);
    selection.RefreshMatches(true);

    const ViewState savedView = g_renderViewState;
    const ClockState savedClock = g_renderClockState;
    const DisplayState savedDisplay = g_displayState;
    const double start = manager.GetSatellite(0)->epoch + 0.01;
    g_renderClockState.currentTime.julianDay = start + 1.0;  // after every launch
    g_renderViewState.displayMode = 5;
    g_renderViewState.clientRect = PixelRect{0, 0, 640, 320};
    g_renderViewState.projectionRect = PixelRect{0, 0, 640, 320};

    FrameThread frames(manager, start);
    for (int round = 0; round < 6; ++round) {
        manager.ShowGps();
        ASSERT_TRUE(frames.WaitFrames(2));
        manager.ShowAllSatellites();
        ASSERT_TRUE(frames.WaitFrames(2));
        manager.HideAllSatellites();
        manager.ShowIss();
        manager.ShowStarlink();
        ASSERT_TRUE(frames.WaitFrames(1));
        selection.ChooseAll();
        selection.HideChosen();
        selection.ShowChosenDefault();
        ASSERT_TRUE(frames.WaitFrames(1));
        manager.ApplyDisplaySettings(round, dialogs.result, false);
        manager.HideAllSatellites();
        selection.ShowChosen(dialogs.result);
        manager.HideAllSatellites();  // right beside a frame that may still see them shown
        // Hide All over and over while the frames lend the slots of what was just shown.
        const int seen = frames.Frames();
        for (int k = 0; k < 400 && frames.Frames() < seen + 4; ++k) {
            manager.ShowAllSatellites();
            std::this_thread::yield();
            manager.HideAllSatellites();
        }
    }
    frames.Stop();
    EXPECT_GT(frames.Frames(), 20);

    // Every lent slot and its satellite agree, and one frame after the last Hide All
    // no hidden satellite holds a slot.
    for (int slot = 0; slot < CSatelliteManager::kTrackSlotCount; ++slot) {
        const int owner = manager.TrackSlot(slot).owner;
        if (owner >= 0) {
            EXPECT_EQ(manager.GetSatellite(owner)->trackSlot, slot) << slot;
        }
    }
    manager.UpdateShownSatellites(false, start + 0.5, true);
    for (int slot = 0; slot < CSatelliteManager::kTrackSlotCount; ++slot)
        EXPECT_LT(manager.TrackSlot(slot).owner, 0) << slot;
    for (int i = 0; i < manager.GetSatelliteCount(); ++i) {
        EXPECT_FALSE(manager.GetSatellite(i)->shown) << i;
        EXPECT_LT(manager.GetSatellite(i)->trackSlot, 0) << i;
    }

    g_renderViewState = savedView;
    g_renderClockState = savedClock;
    g_displayState = savedDisplay;
}
