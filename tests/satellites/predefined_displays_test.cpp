/*
 * Checks which satellites each ready-made selection of CSatelliteManager shows, which settings
 * they get and what Hide All undoes. Most tests load the small made-up fleet through Fleet(), call
 * one or more Show functions and compare the set of shown indices from Shown() with the expected
 * one. A satellite's index is its row in the fleet table, so table order and expectations must
 * change together. Selections add to what is already shown, so a test that wants one selection
 * alone has to call HideAllSatellites first. The last test builds its own larger fleet and runs
 * frames, because track slots are lent out during a frame update.
 */
#include "SatelliteFixtures.h"

#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Settings = CSatelliteDisplaySettings;

// One row of the made-up fleet. The number goes into both files and joins the element record to
// its catalogue entry; group, function and status go into the catalogue only, and they are what
// the selections choose by.
struct Sat {
    int number;
    const char* group;
    const char* function;
    const char* status;
};

// A catalogue with a satellite for every selection and its near misses.
const Sat kFleet[] = {
    {25544, "ISS", "Space Station", "+"},            // 0
    {25544, "ISS", "Space Station", "+"},            // 1 same number, later record
    {48274, "CSS", "Space Station", "+"},            // 2
    {100, "GPS (NAVSTAR)", "Navigation", "+"},       // 3
    {101, "GPS (NAVSTAR)", "Navigation", "P"},       // 4 not operational
    {102, "Galileo", "Navigation", "+"},             // 5
    {103, "GLONASS", "Navigation", "+"},             // 6
    {104, "Beidou", "Navigation", "+"},              // 7
    {200, "Starlink", "Communications", "+"},        // 8
    {201, "Starlink", "Communications", "-"},        // 9 non-operational: debris too
    {202, "SpaceBEE", "Communications", "+"},        // 10
    {203, "OneWeb", "Communications", "+"},          // 11
    {300, "Misc", "Debris", "?"},                    // 12
    {301, "Misc", "Rocket Body", "?"},               // 13
    {302, "Chinese 2007 ASAT Test", "Debris", "?"},  // 14 debris too
    {303, "COSMOS 1408 Debris (Russian 2021 ASAT Test)", "Debris", "?"},  // 15 debris too
    {400, "GOES", "Weather", "+"},                   // 16
    {401, "GOES", "Weather", "B"},                   // 17
    {402, "GOES", "Weather", "X"},                   // 18 extended mission: never
    {403, "DirecTV", "Communications", "+"},         // 19
    {404, "TDRS - Tracking and Data Relay", "Communications", "+"},  // 20
    {500, "Meridian", "Communications", "+"},        // 21
    {501, "Meridian", "Communications", "P"},        // 22
    {502, "Meridian", "Communications", "-"},        // 23 debris too
    {503, "Iridium", "Communications", "+"},         // 24
    {504, "iridium", "Communications", "+"},         // 25 names match with case
};

// Writes both files in table order, so row i becomes satellite i. Number 25544 is written twice to
// each file on purpose: display 0 must then show index 0 and leave index 1 hidden.
LoadedManager Fleet()
{
    std::vector<std::string> elements{kElementsHeader};
    std::vector<std::string> catalog{kCatalogHeader};
    for (const Sat& s : kFleet) {
        elements.push_back(ElementsRow("SAT " + std::to_string(s.number), s.number));
        catalog.push_back(CatalogRow(s.number, s.group, s.function, s.status));
    }
    return LoadedManager(CrLf(elements), CrLf(catalog));
}

// Collects indices rather than catalogue numbers, because the two records numbered 25544 could not
// be told apart by number.
std::set<int> Shown(const CSatelliteManager& manager)
{
    std::set<int> shown;
    for (int i = 0; i < manager.GetSatelliteCount(); ++i)
        if (manager.GetSatellite(i)->shown)
            shown.insert(i);
    return shown;
}

}  // namespace

TEST(PredefinedDisplays, EachSelectionShowsItsSatellitesWithItsSettings)
{
    // One display number with the full set it must show. Comparing whole sets catches a satellite
    // shown by mistake as well as one left out.
    struct Case {
        int display;
        std::set<int> shown;
        int sample;        // one shown satellite whose settings are checked
        // Compared as a whole with the sample's settings, so a change to a single value or colour
        // of a display fails here.
        Settings settings;
    };
    // Satellite 9 shows how the table works: it is a Starlink with status "-", so display 6 and
    // display 9 both include it. As the sample of both it must be yellow (255, 255, 0) after
    // display 6 and green (0, 255, 0) after display 9, which proves that the later selection
    // replaces the settings. Satellite 4, a GPS with status "P", is in no set, and satellite 25
    // stays out of display 16 because its group is written in lower case.
    const Case cases[] = {
        {0, {0}, 0, Settings(3, 1, 1, 1, 1, 10, MakeArgb(255, 255, 0, 0), MakeArgb(255, 250, 250, 250), 1, 3, 1, 1)},
        {1, {2}, 2,
         Settings(3, 1, 1, 1, 1, 10, MakeArgb(255, 255, 255, 0), MakeArgb(255, 255, 255, 200), 1, 3, 1, 1)},
        {2, {3}, 3, Settings(2, 0, 0, 1, 0, 10, MakeArgb(255, 0, 255, 255), MakeArgb(255, 250, 250, 250), 1, 1, 0, 0)},
        {3, {6}, 6, Settings(2, 0, 0, 1, 0, 10, MakeArgb(255, 255, 0, 100), MakeArgb(255, 255, 220, 220), 1, 1, 0, 0)},
        {4, {5}, 5, Settings(2, 0, 0, 1, 0, 10, MakeArgb(255, 0, 255, 0), MakeArgb(255, 220, 255, 220), 1, 1, 0, 0)},
        {5, {7}, 7,
         Settings(2, 0, 0, 1, 0, 10, MakeArgb(255, 255, 255, 0), MakeArgb(255, 255, 255, 220), 1, 1, 0, 0)},
        {6, {8, 9}, 9,
         Settings(0, 0, 0, 0, 0, 10, MakeArgb(255, 255, 255, 0), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0)},
        {7, {10}, 10,
         Settings(1, 0, 0, 0, 0, 10, MakeArgb(255, 255, 255, 25), MakeArgb(255, 255, 255, 220), 0, 1, 0, 0)},
        {8, {11}, 11,
         Settings(1, 0, 0, 0, 0, 10, MakeArgb(255, 0, 255, 0), MakeArgb(255, 225, 255, 225), 0, 1, 0, 0)},
        {9, {9, 12, 13, 14, 15, 23}, 9,
         Settings(0, 0, 0, 0, 0, 10, MakeArgb(255, 0, 255, 0), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0)},
        {10, {14}, 14,
         Settings(1, 0, 0, 0, 0, 10, MakeArgb(255, 255, 255, 0), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0)},
        {11, {15}, 15,
         Settings(1, 0, 0, 0, 0, 10, MakeArgb(255, 255, 0, 0), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0)},
        {12, {16, 17}, 17,
         Settings(2, 1, 1, 1, 0, 10, MakeArgb(255, 120, 120, 120), MakeArgb(255, 120, 120, 120), 1, 1, 1, 0)},
        {13, {19}, 19,
         Settings(2, 1, 1, 1, 0, 10, MakeArgb(255, 131, 255, 131), MakeArgb(255, 200, 250, 200), 1, 1, 1, 0)},
        {14, {20}, 20,
         Settings(2, 1, 1, 1, 0, 10, MakeArgb(255, 87, 192, 255), MakeArgb(255, 190, 220, 255), 1, 1, 1, 0)},
        {15, {21, 22, 23}, 23,
         Settings(2, 0, 0, 1, 0, 35, MakeArgb(255, 150, 150, 150), MakeArgb(255, 100, 100, 120), 1, 1, 0, 0)},
        {16, {24}, 24,
         Settings(2, 0, 0, 1, 0, 10, MakeArgb(255, 0, 255, 0), MakeArgb(255, 250, 250, 250), 1, 1, 0, 0)},
    };
    LoadedManager m = Fleet();
    ASSERT_TRUE(m.loaded);
    // A row dropped by the loader, such as the repeated 25544, would shift the indices after it
    // and make the sets below meaningless, so the test stops here.
    ASSERT_EQ(m.manager.GetSatelliteCount(), static_cast<int>(std::size(kFleet)));
    for (const Case& c : cases) {
        // Without this the sets would pile up from one display to the next, as selections do not
        // hide what was shown before.
        m.manager.HideAllSatellites();
        ASSERT_TRUE(m.manager.ShowPredefinedDisplay(c.display));
        EXPECT_EQ(Shown(m.manager), c.shown) << "display " << c.display;
        EXPECT_EQ(m.manager.GetSatellite(c.sample)->settings, c.settings) << "display " << c.display;
    }
    // The numbers just outside both ends of the range are refused with false.
    EXPECT_FALSE(m.manager.ShowPredefinedDisplay(-1));
    EXPECT_FALSE(m.manager.ShowPredefinedDisplay(CSatelliteManager::kPredefinedDisplayCount));
}

// One call can give different settings within a group, chosen by status. For GOES, status "+" (16)
// and "B" (17) differ in marker colour; for Meridian, "+" (21), "P" (22) and "-" (23) are told
// apart. No Hide All is needed between the two calls, since the groups share no satellite.
TEST(PredefinedDisplays, StatusesOfOneGroupGetTheirOwnSettings)
{
    LoadedManager m = Fleet();
    CSatelliteManager& manager = m.manager;
    manager.ShowGoes();
    EXPECT_EQ(manager.GetSatellite(16)->settings.markerColor, MakeArgb(255, 170, 170, 255));
    EXPECT_EQ(manager.GetSatellite(17)->settings.markerColor, MakeArgb(255, 120, 120, 120));
    manager.ShowMeridian();
    EXPECT_EQ(manager.GetSatellite(21)->settings.markerColor, MakeArgb(255, 255, 0, 100));
    EXPECT_EQ(manager.GetSatellite(21)->settings.orbitsShown, 2);
    EXPECT_EQ(manager.GetSatellite(22)->settings.markerColor, MakeArgb(255, 250, 200, 100));
    EXPECT_EQ(manager.GetSatellite(23)->settings.showGroundTrack, 0);
}

TEST(PredefinedDisplays, SelectionsAddToWhatIsShownAndLeaveSlotsAndFlags)
{
    LoadedManager m = Fleet();
    CSatelliteManager& manager = m.manager;
    manager.ShowGps();
    manager.ShowGalileo();
    EXPECT_EQ(Shown(manager), (std::set<int>{3, 5}));

    // A Starlink satellite that held a track slot keeps it though its tracks go off;
    // its own-settings flag is not touched either.
    manager.SetTrackSlotSatellite(4, 8);
    // The link between a slot and its satellite is stored on both sides, so both have to be set,
    // here and wherever a test lends a slot by hand.
    manager.SetSatelliteTrackSlot(8, 4);
    manager.GetSatellite(8)->customSettings = true;
    manager.ShowStarlink();
    EXPECT_EQ(manager.GetSatellite(8)->trackSlot, 4);
    EXPECT_EQ(manager.TrackSlot(4).owner, 8);
    EXPECT_TRUE(manager.GetSatellite(8)->customSettings);
    // Satellites 3 and 5 are still there from the two earlier selections; 8 and 9 have joined
    // them.
    EXPECT_EQ(Shown(manager), (std::set<int>{3, 5, 8, 9}));
}

TEST(PredefinedDisplays, MissingNamesShowNothing)
{
    // A catalogue without the groups, functions and statuses the selections name.
    LoadedManager m(CrLf({kElementsHeader, ElementsRow("A", 1), ElementsRow("B", 2)}),
                    CrLf({kCatalogHeader, CatalogRow(1, "Other", "Science", "S")}));
    // Satellite 2 has no catalogue row at all, and the files must still load.
    ASSERT_TRUE(m.loaded);
    for (int d = 0; d < CSatelliteManager::kPredefinedDisplayCount; ++d)
        m.manager.ShowPredefinedDisplay(d);
    EXPECT_TRUE(Shown(m.manager).empty());

    // A manager that has loaded nothing has no satellites to search. Nothing is compared here: the
    // calls only have to return.
    CSatelliteManager empty;
    for (int d = 0; d < CSatelliteManager::kPredefinedDisplayCount; ++d)
        empty.ShowPredefinedDisplay(d);
    empty.HideAllSatellites();
}

TEST(PredefinedDisplays, HideAllHidesEverythingAndFreesEverySlot)
{
    LoadedManager m = Fleet();
    CSatelliteManager& manager = m.manager;
    // Debris includes satellite 9 and the ISS selection satellite 0, so both slot holders below
    // are on show before Hide All.
    manager.ShowDebris();
    manager.ShowIss();
    // This state is global and not part of the manager, so it is set here to a satellite that is
    // about to be hidden. Hide All must then clear it to -1.
    g_displayState.selectedSatellite = 0;
    // Satellite 0 was given settings of its own and holds slot 1; satellite 9 holds
    // slot 2 for a ready-made selection only.
    manager.ApplyDisplaySettings(0, manager.GetSatellite(0)->settings, true);
    manager.SetTrackSlotSatellite(1, 0);
    manager.SetSatelliteTrackSlot(0, 1);
    manager.SetTrackSlotSatellite(2, 9);
    manager.SetSatelliteTrackSlot(9, 2);

    manager.HideAllSatellites();
    EXPECT_TRUE(Shown(manager).empty());
    EXPECT_EQ(g_displayState.selectedSatellite, -1);
    // Both sides of the link must be undone: the satellite no longer names a slot, and the slot no
    // longer names an owner. Clearing one side only would leave a slot nobody can use or a
    // satellite drawing from a slot that is not its own.
    for (int satellite : {0, 9})
        EXPECT_EQ(manager.GetSatellite(satellite)->trackSlot, SatelliteSlot::kHidden) << satellite;
    for (int slot : {1, 2})
        EXPECT_EQ(manager.TrackSlot(slot).owner, SatelliteSlot::kReleased) << slot;
}

// A ready-made display larger than the slots takes them all; after Hide All the next
// display draws its tracks again.
TEST(PredefinedDisplays, SlotsOfALargeDisplayServeTheNextAfterHideAll)
{
    // Ten satellites more than there are slots, so the selection uses up every slot and ten
    // satellites go without.
    constexpr int kConstellation = CSatelliteManager::kTrackSlotCount + 10;
    std::vector<std::string> elements{kElementsHeader, ElementsRow("ISS", 25544)};
    std::vector<std::string> catalog{kCatalogHeader, CatalogRow(25544, "ISS", "Space Station")};
    for (int i = 0; i < kConstellation; ++i) {
        elements.push_back(ElementsRow("NAV " + std::to_string(i), 1000 + i, 2.0, 0.005, 55.0));
        catalog.push_back(CatalogRow(1000 + i, "GPS (NAVSTAR)", "Navigation"));
    }
    LoadedManager m(CrLf(elements), CrLf(catalog));
    ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
    CSatelliteManager& manager = m.manager;
    PlanetViewParams view;
    view.screenRect = PixelRect{0, 0, 1000, 500};
    manager.Initialize(&view, nullptr);
    const double jd = manager.GetSatellite(0)->epoch + 0.01;
    // Runs one frame and then notes its time as the last one. The second frame therefore has the
    // same time as the one before it, so the tracks of the next display must be drawn although the
    // clock has not moved.
    const auto frame = [&] {
        manager.UpdateShownSatellites(false, jd, true);
        manager.lastSatelliteFrameTime = jd;
    };

    manager.ShowGps();
    frame();
    // Index 0 is the ISS, so the constellation runs from 1 to kConstellation inclusive.
    int lent = 0;
    for (int i = 1; i <= kConstellation; ++i)
        lent += manager.GetSatellite(i)->trackSlot >= 0 ? 1 : 0;
    ASSERT_EQ(lent, CSatelliteManager::kTrackSlotCount);

    manager.HideAllSatellites();
    // A negative owner means that no satellite holds the slot; satellite indices start at 0.
    for (int slot = 0; slot < CSatelliteManager::kTrackSlotCount; ++slot)
        ASSERT_LT(manager.TrackSlot(slot).owner, 0) << slot;
    manager.ShowIss();
    frame();
    const CSatelliteRecord& iss = *manager.GetSatellite(0);
    // Has to hold before the next lines use the value as a slot number.
    ASSERT_GE(iss.trackSlot, 0);
    EXPECT_EQ(manager.TrackSlot(iss.trackSlot).owner, 0);
    // Owning a slot is not enough: the frame must also have put track points into it.
    EXPECT_GT(manager.TrackSlot(iss.trackSlot).count, 0);
}
