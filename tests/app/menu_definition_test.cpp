/*
 * Compares the main menu and toolbar definitions, which are plain data, with lists written out
 * here, so no window is needed. Two recursive helpers flatten the menu tree: one into captions in
 * display order, the other into a map from command number to the captions it carries. The first
 * test uses the captions to check wording and order, then checks the index and count constants
 * against the same tree. The second uses the map to find numbers shared by mistake. The last walks
 * the toolbar. A deliberate change to a menu or button has to be made here as well.
 */
#include "app/CommandIds.h"
#include "app/MenuDefinition.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Captions of the commands and inactive lines of a menu, depth first, without separators.
std::vector<std::string> Captions(const std::vector<MenuEntry>& items)
{
    // A submenu's own caption comes directly before those of its children, so the result reads
    // like the menu fully unfolded. Nesting is not visible in it: a submenu with two commands
    // gives the same three strings as three commands in a row.
    std::vector<std::string> out;
    for (const auto& e : items) {
        if (e.kind == MenuEntry::Kind::Separator)
            continue;
        out.push_back(e.text);
        if (e.kind == MenuEntry::Kind::Submenu) {
            auto inner = Captions(e.children);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

// Adds to the map it is given, so calling it once per menu gathers the whole menu bar. A number
// used twice with the same caption still has one entry in its set; a second entry means that two
// different texts share the number.
void CollectIds(const std::vector<MenuEntry>& items, std::map<int, std::set<std::string>>& ids)
{
    for (const auto& e : items) {
        if (e.kind == MenuEntry::Kind::Command)
            ids[e.id].insert(e.text);
        // Runs for every kind of entry; one without children simply ends the recursion.
        CollectIds(e.children, ids);
    }
}

}  // namespace

TEST(MainMenu, EveryMenuHasItsCaptionsInOrder)
{
    // Titles and captions are compared character by character, including ampersands, dashes,
    // double blanks and spelling. Correcting a word in the definition fails this test until the
    // same word is changed here.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"&File", {"Update Satellite Data...", "Options...", "E&xit"}},
        {"&Position", {"Add/Modify/Delete Stored Viewing Position(s)...", "------ Saved Positions------"}},
        {"&Time", {"Set View to \"Real Time\"", "Add/Modify/Delete Saved View Times...", "Total/Annular Solar Eclipses",
                   "---------------Saved Times-------------"}},
        {"&Speed", {"Run Simulation - Forward", "Run Simulation - Reverse", "Pause Simulation",
                    "Slow Simulation Down", "Slow Simulation A Lot", "Speed Up Simulation",
                    "Speed Up Simulation A Lot", "Speed for Inner Planet Motion  (  1,500,000 X)",
                    "Speed for Outer Planet Motion  (10,000,000 X)"}},
        {"Sky Views", {"Sky Dome View", "Full Sky View", "Show Equatorial Refernce Lines",
                       "ShowEquatorial Lines and Labels", "Show Compass Reference Lines",
                       "Show Compass Reference Lines and Labels", "Show Galactic Reference Lines",
                       "Show Galactic Ref Lines and Labels", "Show Planet Locators",
                       "Show Planet Locators and Names", "Show Constellation Lines",
                       "Show Constellation Lines and Names", "Show Atmospheric Lighting",
                       "Display View Data", "Lock View To Current Celestial Direction"}},
        {"Kestrine View", {"Solar System View", "Show Direction Refernce", "Show Directions and Labels",
                           "Show Planet Orbits", "Show Planet Orbits and Names", "Display View Data",
                           "Add/Edit User Defined Planets...", "Zoom In", "Zoom Out", "Zoom Full Screen"}},
        {"Earth/Satellite Views", {"Earth - Globe View", "Earth - Full Surface View",
                                   "Predefined Satellite Displays", "International Space Station",
                                   "Tiangong - Chinese Space Station", "GPS Active Constellation",
                                   "GLONASS (Russia's GPS)", "Galileo (Europe's GPS)", "Beidou (China's GPS)",
                                   "Starlink Internet Constellation", "SpaceBee Internet Service",
                                   "OneWEB Internet Service", "All Orbiting Debris",
                                   "Debris From Chinese Anti-Satellite Test",
                                   "Debris from Russian Anti-Satellite Test",
                                   "GOES - USA NOAA Weather Sats (Geostationary)", "DirectTV  (Geostationary)",
                                   "NASA Tracking and Data Relay (Geosynchronous)", "Meridian (Molniya Orbit)",
                                   "Iridium (Polar Orbit)", "Show All Satellites...", "Hide All Satellites",
                                   "Choose Satellites to Show/Hide...", "Show Lat/Lon Refernce Lines",
                                   "Show Lat/Lon Lines and Labels", "Set Default Satellite Display Options...",
                                   "Display The Moon and its Orbit", "Display View Data",
                                   "Lock View To Current Celestial Direction", "Zoom In", "Zoom Out",
                                   "Zoom Full Screen", "Update Satellite Data..."}},
        {"MilkyWay View", {"Milky Way View", "Stacked View Windows", "Lateral View Windows",
                           "Show Only the Selected Star, If Any", "Show Selected Constellation (all stars)",
                           "Show Selected Constellation (vertex stars only)", "Show All Naked Eye Stars",
                           "Show ALL Stars in the Database", "Display View Data", "Zoom In", "Zoom Out",
                           "Zoom Full Screen"}},
        {"&Help", {"Open User Guide PDF...", "Open Release Notes PDF...", "Privacy Policy...",
                   "Acknowledgements...", "Support...", "&About Varnholt Quenlith..."}},
    };
    const auto& menus = MainMenuDefinition();
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(menus.size(), expected.size());
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i].title, expected[i].first);
        EXPECT_EQ(Captions(menus[i].items), expected[i].second) << menus[i].title;
    }
    // The constants are positions in the menu list, so inserting or moving a menu means changing
    // them together with the definition.
    EXPECT_EQ(menus[kPositionMenuIndex].title, "&Position");
    EXPECT_EQ(menus[kTimeMenuIndex].title, "&Time");
    EXPECT_EQ(menus[kTimeMenuIndex].items[kEclipseSubmenuIndex].kind, MenuEntry::Kind::Submenu);
    // Real Time and the dialog, a separator, then the eclipses and the saved times' title.
    EXPECT_EQ(menus[kTimeMenuIndex].items[2].kind, MenuEntry::Kind::Separator);
    // These counts include separators, which Captions leaves out, so they can be larger than the
    // number of captions listed above. Adding even a separator to either menu requires a new value
    // for its constant.
    EXPECT_EQ(menus[kPositionMenuIndex].items.size(), std::size_t(kPositionFixedItems));
    EXPECT_EQ(menus[kTimeMenuIndex].items.size(), std::size_t(kTimeFixedItems));
}

TEST(MainMenu, SharedCommandsKeepOneNumberAndDistinctCommandsDiffer)
{
    std::map<int, std::set<std::string>> ids;
    // All menus go into one map, since a number may be shared between menus as well as within one.
    for (const auto& menu : MainMenuDefinition())
        CollectIds(menu.items, ids);
    // Items that stand in several menus are one command.
    EXPECT_EQ(ids[Cmd::ViewData], std::set<std::string>{"Display View Data"});
    // Zoom In stands in three menus and yields a single caption here. A number found in no menu
    // would give an empty set and fail the comparison.
    EXPECT_EQ(ids[Cmd::ZoomIn], std::set<std::string>{"Zoom In"});
    // One command with two wordings: planet locators in the sky menu, planet orbits in the solar
    // system menu. That is why the loop below leaves this number out.
    EXPECT_EQ(ids[Cmd::PlanetLocators], (std::set<std::string>{"Show Planet Locators", "Show Planet Orbits"}));
    EXPECT_EQ(ids[Cmd::UpdateSatelliteData], std::set<std::string>{"Update Satellite Data..."});
    // The two lock items are separate commands with one caption.
    EXPECT_EQ(ids[Cmd::SkyLock], std::set<std::string>{"Lock View To Current Celestial Direction"});
    EXPECT_EQ(ids[Cmd::GlobeLock], std::set<std::string>{"Lock View To Current Celestial Direction"});
    // Every other number carries exactly one caption.
    for (const auto& [id, captions] : ids)
        if (id != Cmd::PlanetLocators && id != Cmd::PlanetNames) {
            // Fails when a new command takes a number already in use under another caption, and
            // prints that number.
            EXPECT_EQ(captions.size(), 1u) << id;
        }
    // The menu text is "&About Varnholt Quenlith...", so the lookup returns captions without the
    // ampersand that marks the shortcut letter.
    EXPECT_EQ(CommandCaption(Cmd::About), "About Varnholt Quenlith...");
    // A number that stands in no menu gives an empty string.
    EXPECT_EQ(CommandCaption(Cmd::ToolbarUnused), "");
}

TEST(MainToolbar, ButtonsInOrderWithSeparators)
{
    // Written as numbers rather than through the command constants, so renumbering a constant is
    // noticed here. 0 stands for a separator.
    const std::vector<int> expected = {32814, 0, 32790, 32781, 32788, 0, 32846, 32778, 32779, 32845, 0,
                                       32793, 32795, 32804, 32941, 32939, 32875, 0, 32923, 32796, 32983,
                                       33066, 32982, 32985, 32984, 32913, 32922, 0, 32818, 32979, 32996,
                                       32997, 33067, 32935};
    std::vector<int> ids;
    for (const auto& b : MainToolbarDefinition()) {
        ids.push_back(b.id);
        // Separators and the unused button may go without a tooltip; every other button needs one.
        if (b.id != 0 && b.id != Cmd::ToolbarUnused) {
            EXPECT_FALSE(b.tooltip.empty()) << b.id;
        }
    }
    // Comparing the complete list checks the order, the number of buttons and the place of each
    // separator at once.
    EXPECT_EQ(ids, expected);
}
