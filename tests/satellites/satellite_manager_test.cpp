/*
 * Loads a small set of satellites, calls the manager directly and reads the result back from its
 * records, track slots and lists. A track loan is written in two places, the slot's owner and the
 * record's trackSlot, so the tests about loans set up and check both. Commands that open windows
 * run against scripted dialogs, which return prepared answers and keep what they were asked.
 * Picking and editing the selection go through g_renderViewState and g_displayState, globals that
 * outlive a test, so each test sets the values it needs before the call.
 */
#include "SatelliteFixtures.h"

#include "state/State.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using Settings = CSatelliteDisplaySettings;

// Three satellites: 100 and 200 in the catalogue, 300 not.
LoadedManager ThreeSatellites()
{
    // The records keep the order of the element rows, so index 0 is number 100, index 1 is 200 and
    // index 2 is 300. The tests below rely on these indexes.
    return LoadedManager(
        CrLf({kElementsHeader, ElementsRow("ONE", 100), ElementsRow("TWO", 200), ElementsRow("THREE", 300)}),
        CrLf({kCatalogHeader, CatalogRow(100, "Group B", "Science"), CatalogRow(200, "Group A", "Debris")}));
}

// Each field holds its "do not modify" value: -1 or 2 for the choices, 0 for the margin and alpha
// 0 for the colours. The other colour bytes are not zero, which shows that alpha alone marks a
// colour as unset.
const Settings kAllKeep(-1, 2, 2, 2, 2, 0, MakeArgb(0, 1, 2, 3), MakeArgb(0, 4, 5, 6), 2, -1, 2, 2);
// No field here is a "do not modify" value and each one differs from the default, so a field that
// is not copied shows up when whole settings are compared.
const Settings kCustom(3, 1, 1, 1, 1, 45, MakeArgb(255, 1, 2, 3), MakeArgb(255, 4, 5, 6), 1, 4, 1, 1);

}  // namespace

TEST(SatelliteManager, StartsEmptyWithTheDefaultSettings)
{
    CSatelliteManager manager;
    EXPECT_EQ(manager.GetSatelliteCount(), 0);
    EXPECT_EQ(manager.GetCapacity(), 0);
    EXPECT_EQ(manager.GetSatellite(0), nullptr);
    EXPECT_EQ(manager.GetDefaultDisplaySettings(),
              Settings(1, 0, 0, 0, 0, 10, MakeArgb(255, 255, 25, 25), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0));
    EXPECT_EQ(manager.lastSatelliteFrameTime, 0.0);
    for (int slot = 0; slot < CSatelliteManager::kTrackSlotCount; ++slot) {
        // kNone means never lent, as opposed to kReleased, which a slot carries once its loan has
        // ended.
        EXPECT_EQ(manager.TrackSlot(slot).owner, SatelliteSlot::kNone);
        EXPECT_FALSE(manager.TrackSlot(slot).HasPoints());  // no ring storage until a slot is used
    }
}

TEST(SatelliteManager, AccessorsRefuseIndexesOutOfRange)
{
    LoadedManager m = ThreeSatellites();
    ASSERT_TRUE(m.loaded);
    CSatelliteManager& manager = m.manager;
    // With three records the valid indexes are 0 to 2, so -1 and 3 are the nearest wrong ones on
    // either side.
    EXPECT_EQ(manager.GetSatellite(-1), nullptr);
    EXPECT_EQ(manager.GetSatellite(3), nullptr);
    ASSERT_NE(manager.GetSatellite(2), nullptr);

    // A refused lookup must leave the caller's string as it was. The marker text would reveal a
    // write made before the range check.
    std::string name = "unchanged";
    // The count itself is the first index past the end.
    EXPECT_FALSE(manager.GetGroupName(manager.GetGroupCount(), name));
    EXPECT_FALSE(manager.GetOwnerName(-1, name));
    EXPECT_FALSE(manager.GetOpsStatusCode(manager.GetOpsStatusCount(), name));
    EXPECT_EQ(name, "unchanged");
    // The catalogue names "Group B" first, yet index 0 gives "Group A": a list index does not
    // follow the order of the catalogue rows.
    EXPECT_TRUE(manager.GetGroupName(0, name));
    EXPECT_EQ(name, "Group A");

    EXPECT_FALSE(manager.SetSatelliteShown(3, true));
    EXPECT_FALSE(manager.SetSatelliteTrackSlot(-1, 4));
    // Slots run from 0 to 249, so 250 is refused and 249 is the last one that can be lent.
    EXPECT_FALSE(manager.SetTrackSlotSatellite(250, 1));
    EXPECT_FALSE(manager.SetTrackSlotSatellite(-1, 1));
    EXPECT_TRUE(manager.SetTrackSlotSatellite(249, 1));
    EXPECT_EQ(manager.TrackSlot(249).owner, 1);
}

TEST(SatelliteManager, CountMatchingTreatsNegativeArgumentsAsAny)
{
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;
    // With no filter the satellite without a catalogue entry counts too.
    EXPECT_EQ(manager.CountMatching(-1, -1, -1), 3);
    // The filters are list indexes, not names, so they are looked up here instead of being assumed
    // from the row order.
    const int groupA = manager.CatalogLists().group.Find("Group A");
    const int science = manager.CatalogLists().function.Find("Science");
    EXPECT_EQ(manager.CountMatching(-1, -1, groupA), 1);
    // The filters must all hold at once. Satellite 100 is Science but in Group B, and 200 is in
    // Group A but Debris, so neither matches both.
    EXPECT_EQ(manager.CountMatching(science, -1, groupA), 0);
    EXPECT_EQ(manager.CountMatching(science, -1, -1), 1);
}

TEST(SatelliteManager, ApplyingDoNotModifyValues)
{
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;

    // Without settings of its own the satellite takes exactly the defaults.
    manager.ApplyDisplaySettings(0, kAllKeep, true);
    EXPECT_TRUE(manager.GetSatellite(0)->shown);
    // The record counts as having its own settings from now on, even though every value came from
    // the defaults.
    EXPECT_TRUE(manager.GetSatellite(0)->customSettings);
    EXPECT_EQ(manager.GetSatellite(0)->settings, manager.GetDefaultDisplaySettings());

    // With settings of its own nothing changes but the shown flag.
    manager.ApplyDisplaySettings(1, kCustom, true);
    // The record now owns kCustom, so "keep" falls back on that and no longer on the defaults.
    manager.ApplyDisplaySettings(1, kAllKeep, false);
    EXPECT_FALSE(manager.GetSatellite(1)->shown);
    EXPECT_EQ(manager.GetSatellite(1)->settings, kCustom);
}

TEST(SatelliteManager, MarginLimitsDecideBetweenCopyAndKeep)
{
    struct Case {
        int margin;
        int expected;
    };
    // Margins from 1 to 89 are copied. 0, 90 and negative values lie outside and leave the
    // record's 45 in place.
    const Case cases[] = {{1, 1}, {89, 89}, {0, 45}, {90, 45}, {-5, 45}};
    for (const Case& c : cases) {
        // A fresh manager for each case makes 45 the value to keep, not the margin the case before
        // it left.
        LoadedManager m = ThreeSatellites();
        m.manager.ApplyDisplaySettings(0, kCustom, true);  // margin 45
        Settings s = kCustom;
        s.visibilityMargin = c.margin;
        m.manager.ApplyDisplaySettings(0, s, true);
        EXPECT_EQ(m.manager.GetSatellite(0)->settings.visibilityMargin, c.expected) << c.margin;
    }
}

TEST(SatelliteManager, HidingThroughSettingsReleasesTheTrackSlot)
{
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;
    // Both halves of the loan are needed: slot 7 names satellite 0 as its owner, and satellite 0
    // names slot 7.
    manager.SetTrackSlotSatellite(7, 0);
    manager.SetSatelliteTrackSlot(0, 7);

    // Still shown with a track: the slot stays.
    manager.ApplyDisplaySettings(0, kCustom, true);
    EXPECT_EQ(manager.GetSatellite(0)->trackSlot, 7);

    manager.ApplyDisplaySettings(0, kCustom, false);
    EXPECT_EQ(manager.TrackSlot(7).owner, SatelliteSlot::kReleased);
    // The record's code tells why the slot went: kSettingsReleased after a settings change, where
    // a direct release stores the code its caller passes.
    EXPECT_EQ(manager.GetSatellite(0)->trackSlot, SatelliteSlot::kSettingsReleased);

    // Shown, but both tracks off.
    manager.SetTrackSlotSatellite(3, 1);
    manager.SetSatelliteTrackSlot(1, 3);
    // Only the two track switches change. 0 turns a track off, while 2 would have kept the
    // record's current choice.
    Settings noTracks = kCustom;
    noTracks.showOrbitTrack = 0;
    noTracks.showGroundTrack = 0;
    manager.ApplyDisplaySettings(1, noTracks, true);
    EXPECT_EQ(manager.TrackSlot(3).owner, SatelliteSlot::kReleased);
    EXPECT_EQ(manager.GetSatellite(1)->trackSlot, SatelliteSlot::kSettingsReleased);
}

TEST(SatelliteManager, ReleasingASlotFreesItAndMarksTheRecordTogether)
{
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;
    manager.SetTrackSlotSatellite(5, 2);
    manager.SetSatelliteTrackSlot(2, 5);
    // The code passed in goes to the record, whereas the slot itself becomes kReleased.
    EXPECT_TRUE(manager.ReleaseTrackSlot(2, SatelliteSlot::kHidden));
    EXPECT_EQ(manager.TrackSlot(5).owner, SatelliteSlot::kReleased);
    EXPECT_EQ(manager.GetSatellite(2)->trackSlot, SatelliteSlot::kHidden);
    // A record without a slot keeps its code.
    EXPECT_TRUE(manager.ReleaseTrackSlot(1, SatelliteSlot::kHidden));
    // Having nothing to free still counts as success, but the record stays at kNone and does not
    // take kHidden.
    EXPECT_EQ(manager.GetSatellite(1)->trackSlot, SatelliteSlot::kNone);
}

TEST(SatelliteManager, TheRecordsTrackSlotIsWrittenUnderTheOrbitLock)
{
    // The render thread lends slots under satOrbitLock; the user-interface side of the
    // loan must wait for it, or two satellites could end up in one ring.
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;
    // This thread plays the render thread. It must hold the lock before the writer starts, or the
    // write could finish first.
    std::unique_lock held(manager.satOrbitLock);
    // The async policy forces a second thread. A deferred call would not run until get() and would
    // never compete for the lock.
    auto write = std::async(std::launch::async, [&] { return manager.SetSatelliteTrackSlot(0, 9); });
    // A write that ignored the lock would be ready well within this time. The wait is also what
    // the test costs on each successful run.
    EXPECT_EQ(write.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // The lock must go before get(), which would otherwise wait forever for a writer that waits
    // for this thread.
    held.unlock();
    EXPECT_TRUE(write.get());
    EXPECT_EQ(manager.GetSatellite(0)->trackSlot, 9);
}

TEST(SatelliteManager, NearestShownSatelliteIsPicked)
{
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;
    CSatelliteRecord& a = *manager.GetSatellite(0);
    CSatelliteRecord& b = *manager.GetSatellite(1);
    CSatelliteRecord& c = *manager.GetSatellite(2);
    manager.SetSatelliteShown(0, true);
    manager.SetSatelliteShown(1, true);
    manager.SetSatelliteShown(2, false);
    a.positionValid = b.positionValid = c.positionValid = true;
    // Seen from the click at (100, 100), a and b are both 10 away and c is at 0.
    a.markerPoint = {110, 100};
    b.markerPoint = {90, 100};   // the same distance: the lower index wins
    c.markerPoint = {100, 100};  // closest, but hidden
    a.globePoint = {100, 101};
    a.behindGlobe = true;  // closest on the globe, but behind the Earth
    b.globePoint = {150, 100};

    // Mode 5 measures to markerPoint. Hidden c is skipped, and the tie at 10 goes to index 0.
    g_renderViewState.displayMode = 5;
    manager.FindNearestSatellite(100, 100);
    EXPECT_EQ(g_displayState.selectedSatellite, 0);

    // Mode 6 measures to globePoint. a is only 1 away but behind the globe, so b wins at 50.
    g_renderViewState.displayMode = 6;
    manager.FindNearestSatellite(100, 100);
    EXPECT_EQ(g_displayState.selectedSatellite, 1);

    // Nothing within reach.
    b.globePoint = {100 + 30000, 100};
    manager.FindNearestSatellite(100, 100);
    // A miss clears the earlier selection instead of leaving 1 in place.
    EXPECT_EQ(g_displayState.selectedSatellite, -1);

    // Shown but not drawn by the last frame (no position yet, or an implausible one):
    // its old point is no marker to click.
    g_renderViewState.displayMode = 5;
    // c would now win at distance 0, so picking a at 10 proves that the missing position rules c
    // out.
    manager.SetSatelliteShown(2, true);
    c.positionValid = false;
    manager.FindNearestSatellite(100, 100);
    EXPECT_EQ(g_displayState.selectedSatellite, 0);
    c.positionValid = true;
    // With a valid position again, the implausible flag has to exclude c by itself.
    c.implausible = true;
    manager.FindNearestSatellite(100, 100);
    EXPECT_EQ(g_displayState.selectedSatellite, 0);
    c.implausible = false;
    manager.FindNearestSatellite(100, 100);
    EXPECT_EQ(g_displayState.selectedSatellite, 2);
    g_renderViewState.displayMode = 1;
}

namespace {

// Dialogs that answer as scripted.
struct ScriptedDialogs : CSatelliteDialogs {
    bool optionsOk = true;
    Settings optionsResult = kCustom;
    // 0 shows with the defaults, 1 goes on to the options dialog and -1 cancels.
    int statusChoice = 0;
    bool askCheck = false;
    // -99 means the options dialog was never opened. 0 would not do, because it is the count
    // passed when the defaults are edited.
    int optionsCount = -99;
    std::string statusName;
    bool statusDisplayed = true;
    int updates = 0;

    bool EditDisplayOptions(int count, Settings& settings) override
    {
        // Noted before the answer is given, so a cancelled dialog still shows what it was asked.
        optionsCount = count;
        if (optionsOk)
            settings = optionsResult;
        return optionsOk;
    }
    int ChooseDisplayStatus(const std::string& name, bool displayed) override
    {
        statusName = name;
        statusDisplayed = displayed;
        return statusChoice;
    }
    bool AskStartupFileCheck() override { return askCheck; }
    void RunStartupUpdate() override { ++updates; }
};

}  // namespace

TEST(SatelliteManager, DefaultOptionsCommandEditsTheDefaultsOnlyOnOk)
{
    CSatelliteManager manager;
    ScriptedDialogs dialogs;
    manager.SetDialogs(&dialogs);
    const Settings before = manager.GetDefaultDisplaySettings();

    dialogs.optionsOk = false;
    manager.EditDefaultDisplayOptions();
    // A count of 0 tells the dialog that it edits the defaults and not a number of satellites.
    EXPECT_EQ(dialogs.optionsCount, 0);
    EXPECT_EQ(manager.GetDefaultDisplaySettings(), before);

    dialogs.optionsOk = true;
    manager.EditDefaultDisplayOptions();
    EXPECT_EQ(manager.GetDefaultDisplaySettings(), kCustom);
}

// The defaults are what "keep" falls back on: an unset colour in the defaults dialog
// leaves the default colour, so satellites shown with the defaults are never black.
TEST(SatelliteManager, DefaultsKeepTheirColoursWhenTheDialogLeavesThemUnset)
{
    LoadedManager m = ThreeSatellites();
    ASSERT_TRUE(m.loaded);
    CSatelliteManager& manager = m.manager;
    ScriptedDialogs dialogs;
    manager.SetDialogs(&dialogs);
    const Settings before = manager.GetDefaultDisplaySettings();

    Settings unsetColours = kCustom;
    // Two forms of unset: all bytes zero, and alpha 0 with other bytes present.
    unsetColours.markerColor = 0;
    unsetColours.trackColor = MakeArgb(0, 9, 9, 9);
    dialogs.optionsResult = unsetColours;
    manager.EditDefaultDisplayOptions();
    Settings expected = kCustom;
    expected.markerColor = before.markerColor;
    expected.trackColor = before.trackColor;
    EXPECT_EQ(manager.GetDefaultDisplaySettings(), expected);

    dialogs.statusChoice = 0;  // show all with the defaults
    manager.ShowAllSatellites();
    EXPECT_EQ(manager.GetSatellite(0)->settings.markerColor, before.markerColor);
    EXPECT_EQ(manager.GetSatellite(1)->settings.trackColor, before.trackColor);
}

TEST(SatelliteManager, ShowAllShowsOnlyCataloguedSatellites)
{
    struct Case {
        int choice;
        bool optionsOk;
        bool shown;
        Settings settings;
    };
    // Taken from a new manager, so the expected values follow the defaults if those change.
    const Settings defaults = CSatelliteManager().GetDefaultDisplaySettings();
    const Case cases[] = {
        {0, true, true, defaults},    // show with the defaults
        {1, true, true, kCustom},     // show with settings chosen in the options dialog
        {1, false, false, defaults},  // options dialog cancelled
        {-1, true, false, defaults},  // status dialog cancelled
    };
    for (const Case& c : cases) {
        LoadedManager m = ThreeSatellites();
        ScriptedDialogs dialogs;
        dialogs.statusChoice = c.choice;
        dialogs.optionsOk = c.optionsOk;
        m.manager.SetDialogs(&dialogs);
        m.manager.ShowAllSatellites();
        EXPECT_EQ(dialogs.statusName, "All Satellites/Objects");
        EXPECT_FALSE(dialogs.statusDisplayed);
        EXPECT_EQ(m.manager.GetSatellite(0)->shown, c.shown) << c.choice;
        EXPECT_EQ(m.manager.GetSatellite(1)->shown, c.shown) << c.choice;
        EXPECT_FALSE(m.manager.GetSatellite(2)->shown);  // no catalogue entry
        if (c.shown) {
            // The dialog is told 3, which includes the uncatalogued satellite that stays hidden.
            // With choice 0 it never opens and the count remains -99.
            EXPECT_EQ(dialogs.optionsCount == 3, c.choice == 1);
            EXPECT_EQ(m.manager.GetSatellite(0)->settings, c.settings);
        }
    }
}

TEST(SatelliteManager, StartupCheckRunsTheUpdateOnlyWhenAsked)
{
    CSatelliteManager manager;
    ScriptedDialogs dialogs;
    manager.SetDialogs(&dialogs);
    manager.Initialize(nullptr, nullptr);
    EXPECT_EQ(dialogs.updates, 0);
    dialogs.askCheck = true;
    // A second Initialize on the same manager asks again, and only a yes leads to the update.
    manager.Initialize(nullptr, nullptr);
    EXPECT_EQ(dialogs.updates, 1);
}

TEST(SatelliteManager, RecordsStaySmall)
{
    // 60,000 satellites must fit in well under 2 KB each.
    EXPECT_LT(sizeof(CSatelliteRecord), 1024u);
}

TEST(SatelliteManager, SelectedSatelliteOptionsStartFromItsOwnAndApplyOnOk)
{
    LoadedManager m = ThreeSatellites();
    CSatelliteManager& manager = m.manager;
    ScriptedDialogs dialogs;
    manager.SetDialogs(&dialogs);
    CSatelliteRecord& b = *manager.GetSatellite(1);
    const Settings own(2, 0, 1, 0, 1, 20, MakeArgb(255, 9, 9, 9), MakeArgb(255, 8, 8, 8), 0, 2, 0, 1);
    // Written straight into the record, which leaves customSettings false, so the checks below can
    // tell whether the command set it.
    b.settings = own;
    manager.SetSatelliteShown(1, true);

    // Nothing selected, or a selection a reload left behind: no window opens.
    for (int selected : {-1, 3}) {
        // 3 is one past the last index, as after a reload with fewer satellites.
        g_displayState.selectedSatellite = selected;
        EXPECT_FALSE(manager.EditSelectedSatelliteOptions());
        EXPECT_EQ(dialogs.optionsCount, -99);
    }

    // Cancelled: the window saw one satellite and its own settings; nothing changes.
    struct Seen : ScriptedDialogs {
        Settings start;
        bool EditDisplayOptions(int count, Settings& settings) override
        {
            // Copied before the base class overwrites the settings with its scripted result.
            start = settings;
            return ScriptedDialogs::EditDisplayOptions(count, settings);
        }
    } seen;
    manager.SetDialogs(&seen);
    g_displayState.selectedSatellite = 1;
    seen.optionsOk = false;
    EXPECT_FALSE(manager.EditSelectedSatelliteOptions());
    EXPECT_EQ(seen.optionsCount, 1);
    EXPECT_EQ(seen.start, own);
    EXPECT_EQ(b.settings, own);
    EXPECT_FALSE(b.customSettings);

    seen.optionsOk = true;
    EXPECT_TRUE(manager.EditSelectedSatelliteOptions());
    EXPECT_EQ(b.settings, kCustom);
    EXPECT_TRUE(b.customSettings);
    EXPECT_TRUE(b.shown);
    // The change reaches the selected record alone.
    EXPECT_FALSE(manager.GetSatellite(0)->customSettings);
    g_displayState.selectedSatellite = -1;
}
