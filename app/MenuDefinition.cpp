/*
 * Holds the main menu and the toolbar as ordered tables, each built on first use and then kept
 * unchanged for the life of the process. Small helpers make the menu entries, and the order of the
 * entries is part of the contract, since the header's index constants count positions in these
 * lists. CommandCaption searches the same menu table, so a command's caption comes from the first
 * place where its id is listed.
 */
#include "app/MenuDefinition.h"

#include "app/CommandIds.h"

namespace {

// Several entries may carry the same id, even with different captions. An "&" in the text marks
// the letter after it as the access key.
MenuEntry Item(int id, const char* text)
{
    return MenuEntry{MenuEntry::Kind::Command, id, text, {}};
}

MenuEntry Separator()
{
    return MenuEntry{MenuEntry::Kind::Separator, 0, {}, {}};
}

// A caption line without a command. Its id stays 0 and its kind is not Command, so caption lookups
// pass over it.
MenuEntry Inactive(const char* text)
{
    return MenuEntry{MenuEntry::Kind::Inactive, 0, text, {}};
}

// The submenu itself has no command id; only its children can be found by id. An empty list of
// children is allowed, as for the eclipse submenu.
MenuEntry Submenu(const char* text, std::vector<MenuEntry> children)
{
    return MenuEntry{MenuEntry::Kind::Submenu, 0, text, std::move(children)};
}

// The order of the push_back calls is the bar order. File is 0, Position 1 and Time 2, which
// kPositionMenuIndex and kTimeMenuIndex rely on, so a menu inserted before them needs those
// constants changed.
std::vector<MenuDefinition> BuildMainMenu()
{
    using namespace Cmd;
    std::vector<MenuDefinition> menus;

    menus.push_back({"&File", {
        Item(UpdateSatelliteData, "Update Satellite Data..."),
        Item(Options, "Options..."),
        Separator(),
        Item(Exit, "E&xit"),
    }});

    // These two entries are what kPositionFixedItems counts; the run-time positions follow from
    // index 2.
    menus.push_back({"&Position", {
        Item(PositionsDialog, "Add/Modify/Delete Stored Viewing Position(s)..."),
        Inactive("------ Saved Positions------"),
    }});

    menus.push_back({"&Time", {
        Item(RealTime, "Set View to \"Real Time\""),
        Item(SavedTimesDialog, "Add/Modify/Delete Saved View Times..."),
        Separator(),
        Submenu("Total/Annular Solar Eclipses", {}),
        Inactive("---------------Saved Times-------------"),
    }});

    // The toolbar repeats the run, pause, slow and speed-up captions as separate literals, so a
    // new wording here has to be made in BuildToolbar as well.
    menus.push_back({"&Speed", {
        Item(RunForward, "Run Simulation - Forward"),
        Item(RunReverse, "Run Simulation - Reverse"),
        Item(Pause, "Pause Simulation"),
        Separator(),
        Item(SlowDown, "Slow Simulation Down"),
        Item(SlowDownALot, "Slow Simulation A Lot"),
        Item(SpeedUp, "Speed Up Simulation"),
        Item(SpeedUpALot, "Speed Up Simulation A Lot"),
        Separator(),
        Item(InnerPlanetSpeed, "Speed for Inner Planet Motion  (  1,500,000 X)"),
        Item(OuterPlanetSpeed, "Speed for Outer Planet Motion  (10,000,000 X)"),
    }});

    // PlanetLocators, PlanetNames and ViewData appear here first and again in later menus.
    // CommandCaption therefore gives "Show Planet Locators" for PlanetLocators, not the "Show
    // Planet Orbits" of the next menu.
    menus.push_back({"Sky Views", {
        Item(MenuSkyDome, "Sky Dome View"),
        Item(MenuFullSky, "Full Sky View"),
        Separator(),
        Item(SkyReferenceLines, "Show Equatorial Refernce Lines"),
        Item(SkyReferenceLabels, "ShowEquatorial Lines and Labels"),
        Item(CompassLines, "Show Compass Reference Lines"),
        Item(CompassLabels, "Show Compass Reference Lines and Labels"),
        Item(GalacticLines, "Show Galactic Reference Lines"),
        Item(GalacticLabels, "Show Galactic Ref Lines and Labels"),
        Item(PlanetLocators, "Show Planet Locators"),
        Item(PlanetNames, "Show Planet Locators and Names"),
        Item(ConstellationLines, "Show Constellation Lines"),
        Item(ConstellationNames, "Show Constellation Lines and Names"),
        Separator(),
        Item(AtmosphericLighting, "Show Atmospheric Lighting"),
        Item(ViewData, "Display View Data"),
        Item(SkyLock, "Lock View To Current Celestial Direction"),
    }});

    // The planet items here share their ids with the sky menu, so one command serves both views
    // under different wording. The zoom commands have their first entries here, which makes these
    // the captions that lookups return.
    menus.push_back({"Kestrine View", {
        Item(MenuSolarSystem, "Solar System View"),
        Separator(),
        Item(SolarReferenceLines, "Show Direction Refernce"),
        Item(SolarReferenceLabels, "Show Directions and Labels"),
        Item(PlanetLocators, "Show Planet Orbits"),
        Item(PlanetNames, "Show Planet Orbits and Names"),
        Item(ViewData, "Display View Data"),
        Separator(),
        Item(UserPlanets, "Add/Edit User Defined Planets..."),
        Separator(),
        Item(ZoomIn, "Zoom In"),
        Item(ZoomOut, "Zoom Out"),
        Item(ZoomFull, "Zoom Full Screen"),
    }});

    // The predefined displays sit one level down, which is why CaptionIn has to descend into
    // submenus. UpdateSatelliteData is listed in the File menu too, and lookups stop at that
    // earlier entry.
    menus.push_back({"Earth/Satellite Views", {
        Item(MenuEarthGlobe, "Earth - Globe View"),
        Item(MenuEarthSurface, "Earth - Full Surface View"),
        Separator(),
        Submenu("Predefined Satellite Displays", {
            Item(ShowIss, "International Space Station"),
            Item(ShowTiangong, "Tiangong - Chinese Space Station"),
            Separator(),
            Item(ShowGps, "GPS Active Constellation"),
            Item(ShowGlonass, "GLONASS (Russia's GPS)"),
            Item(ShowGalileo, "Galileo (Europe's GPS)"),
            Item(ShowBeidou, "Beidou (China's GPS)"),
            Separator(),
            Item(ShowStarlink, "Starlink Internet Constellation"),
            Item(ShowSpaceBee, "SpaceBee Internet Service"),
            Item(ShowOneWeb, "OneWEB Internet Service"),
            Separator(),
            Item(ShowDebris, "All Orbiting Debris"),
            Item(ShowChineseAsatDebris, "Debris From Chinese Anti-Satellite Test"),
            Item(ShowRussianAsatDebris, "Debris from Russian Anti-Satellite Test"),
            Separator(),
            Item(ShowGoes, "GOES - USA NOAA Weather Sats (Geostationary)"),
            Item(ShowDirecTV, "DirectTV  (Geostationary)"),
            Item(ShowTdrs, "NASA Tracking and Data Relay (Geosynchronous)"),
            Separator(),
            Item(ShowMeridian, "Meridian (Molniya Orbit)"),
            Item(ShowIridium, "Iridium (Polar Orbit)"),
        }),
        Item(ShowAllSatellites, "Show All Satellites..."),
        Item(HideAllSatellites, "Hide All Satellites"),
        Item(ChooseSatellites, "Choose Satellites to Show/Hide..."),
        Separator(),
        Item(EarthReferenceLines, "Show Lat/Lon Refernce Lines"),
        Item(EarthReferenceLabels, "Show Lat/Lon Lines and Labels"),
        Item(DefaultSatelliteOptions, "Set Default Satellite Display Options..."),
        Item(MoonDisplay, "Display The Moon and its Orbit"),
        Item(ViewData, "Display View Data"),
        Item(GlobeLock, "Lock View To Current Celestial Direction"),
        Separator(),
        Item(ZoomIn, "Zoom In"),
        Item(ZoomOut, "Zoom Out"),
        Item(ZoomFull, "Zoom Full Screen"),
        Separator(),
        Item(UpdateSatelliteData, "Update Satellite Data..."),
    }});

    // Each star mode has its own item here, while the toolbar offers the single CycleStarMode
    // button for stepping through the selections.
    menus.push_back({"MilkyWay View", {
        Item(MenuMilkyWay, "Milky Way View"),
        Separator(),
        Item(StackedLayout, "Stacked View Windows"),
        Item(LateralLayout, "Lateral View Windows"),
        Separator(),
        Item(StarModeSelected, "Show Only the Selected Star, If Any"),
        Item(StarModeConstellation, "Show Selected Constellation (all stars)"),
        Item(StarModeConstellationVertex, "Show Selected Constellation (vertex stars only)"),
        Item(StarModeNakedEye, "Show All Naked Eye Stars"),
        Item(StarModeAll, "Show ALL Stars in the Database"),
        Separator(),
        Item(ViewData, "Display View Data"),
        Separator(),
        Item(ZoomIn, "Zoom In"),
        Item(ZoomOut, "Zoom Out"),
        Item(ZoomFull, "Zoom Full Screen"),
    }});

    menus.push_back({"&Help", {
        Item(UserGuide, "Open User Guide PDF..."),
        Item(ReleaseNotes, "Open Release Notes PDF..."),
        Separator(),
        Item(PrivacyPolicy, "Privacy Policy..."),
        Item(Acknowledgements, "Acknowledgements..."),
        Item(Support, "Support..."),
        Separator(),
        Item(About, "&About Varnholt Quenlith..."),
    }});
    return menus;
}

// The view buttons use the Toolbar... constants where the menus use the Menu... ones. The Cycle...
// buttons have no entry in the menus, which list the separate states instead: GalacticLines and
// GalacticLabels, for example, stand beside CycleGalactic.
std::vector<ToolbarButton> BuildToolbar()
{
    using namespace Cmd;
    // An id of 0 marks a separator. ToolbarUnused has an empty tooltip but is named by an id, so
    // it is the id and not the tooltip that must decide what an entry is.
    return {
        {RealTime, "Set View to Real Time"},
        {0, {}},
        {RunReverse, "Run Simulation - Reverse"},
        {RunForward, "Run Simulation - Forward"},
        {Pause, "Pause Simulation"},
        {0, {}},
        {SlowDownALot, "Slow Simulation A Lot"},
        {SlowDown, "Slow Simulation Down"},
        {SpeedUp, "Speed Up Simulation"},
        {SpeedUpALot, "Speed Up Simulation A Lot"},
        {0, {}},
        {ToolbarSkyDome, "Sky Dome View"},
        {ToolbarFullSky, "Full Sky View"},
        {ToolbarSolarSystem, "Solar System View"},
        {ToolbarEarthGlobe, "Earth - Globe View"},
        {ToolbarEarthSurface, "Earth - Full Surface View"},
        {ToolbarMilkyWay, "Milky Way View"},
        {0, {}},
        {CycleStarMode, "Milky Way: next star selection"},
        {AtmosphericLighting, "Show Atmospheric Lighting"},
        {ViewData, "Display View Data"},
        {ToolbarLock, "Lock View To Current Celestial Direction"},
        {CycleReference, "Reference lines: off, lines, lines and labels"},
        {CycleCompass, "Compass lines: off, lines, lines and labels"},
        {CycleGalactic, "Galactic lines: off, lines, lines and labels"},
        {CyclePlanets, "Planets: off, locators, locators and names"},
        {CycleConstellations, "Constellations: off, lines, lines and names"},
        {0, {}},
        {UserPlanets, "Add/Edit User Defined Planets..."},
        {ZoomFull, "Zoom Full Screen"},
        {ZoomIn, "Zoom In"},
        {ZoomOut, "Zoom Out"},
        {ToolbarUnused, {}},
        {UserGuide, "Open User Guide PDF..."},
    };
}

// Searches depth first in list order and returns the caption with its "&" marks. An empty string
// means not found, so a command entry with an empty caption would be passed over as well.
std::string CaptionIn(const std::vector<MenuEntry>& items, int id)
{
    for (const auto& entry : items) {
        // The kind is tested along with the id because separators, inactive lines and submenus all
        // carry id 0; a lookup of 0 must not match them.
        if (entry.kind == MenuEntry::Kind::Command && entry.id == id)
            return entry.text;
        if (entry.kind == MenuEntry::Kind::Submenu) {
            std::string found = CaptionIn(entry.children, id);
            // An empty result only ends this branch; the loop goes on with the entries after the
            // submenu.
            if (!found.empty())
                return found;
        }
    }
    return {};
}

}  // namespace

const std::vector<MenuDefinition>& MainMenuDefinition()
{
    // Initialised on the first call, which C++ makes safe between threads. The returned reference
    // stays valid until static objects are destroyed at exit.
    static const std::vector<MenuDefinition> menus = BuildMainMenu();
    return menus;
}

const std::vector<ToolbarButton>& MainToolbarDefinition()
{
    // The same arrangement as for the menus, but independent of it: asking for the toolbar does
    // not build the menu table.
    static const std::vector<ToolbarButton> buttons = BuildToolbar();
    return buttons;
}

// Takes the menus in bar order, so an earlier menu's wording wins over a later one's.
std::string CommandCaption(int id)
{
    for (const auto& menu : MainMenuDefinition()) {
        std::string text = CaptionIn(menu.items, id);
        if (!text.empty()) {
            std::string plain;
            // Drops each "&", so "E&xit" becomes "Exit". A doubled "&&", which Qt shows as one
            // ampersand, would disappear completely.
            for (char c : text)
                if (c != '&')
                    plain += c;
            return plain;
        }
    }
    return {};
}
