#pragma once

// Command numbers of the menus and the toolbar. An item that stands in several menus
// (and on the toolbar) is one command with one number.

namespace Cmd {

// File
constexpr int UpdateSatelliteData = 32999;
constexpr int Options = 33070;
constexpr int Exit = 57665;

// Position
constexpr int PositionsDialog = 32810;
constexpr int PositionFirst = 8192;   // run-time items: stored viewing positions
constexpr int PositionLast = 8447;

// Time
constexpr int RealTime = 32814;
constexpr int SavedTimesDialog = 32839;
constexpr int SavedTimeFirst = 8448;  // run-time items: saved view times
constexpr int SavedTimeLast = 8703;
constexpr int EclipseFirst = 8960;    // run-time items: solar eclipses
constexpr int EclipseLast = 9215;

// Speed
constexpr int RunForward = 32781;
constexpr int RunReverse = 32790;
constexpr int Pause = 32788;
constexpr int SlowDown = 32778;
constexpr int SlowDownALot = 32846;
constexpr int SpeedUp = 32779;
constexpr int SpeedUpALot = 32845;
constexpr int InnerPlanetSpeed = 32873;
constexpr int OuterPlanetSpeed = 32874;

// Display modes: toolbar buttons and menu items are separate commands.
constexpr int ToolbarFullSky = 32795;
constexpr int ToolbarSkyDome = 32793;
constexpr int ToolbarSolarSystem = 32804;
constexpr int ToolbarMilkyWay = 32875;
constexpr int ToolbarEarthSurface = 32939;
constexpr int ToolbarEarthGlobe = 32941;
constexpr int MenuFullSky = 33060;
constexpr int MenuSkyDome = 33059;
constexpr int MenuSolarSystem = 33058;
constexpr int MenuMilkyWay = 33057;
constexpr int MenuEarthSurface = 33055;
constexpr int MenuEarthGlobe = 33056;

// Reference lines of the current mode.
constexpr int SkyReferenceLines = 33049;
constexpr int SkyReferenceLabels = 33050;
constexpr int SolarReferenceLines = 33051;
constexpr int SolarReferenceLabels = 33052;
constexpr int EarthReferenceLines = 33053;
constexpr int EarthReferenceLabels = 33054;
constexpr int CycleReference = 32982;

constexpr int GalacticLines = 32990;
constexpr int GalacticLabels = 32991;
constexpr int CycleGalactic = 32984;
constexpr int CompassLines = 32994;
constexpr int CompassLabels = 32993;
constexpr int CycleCompass = 32985;
constexpr int ConstellationLines = 32920;
constexpr int ConstellationNames = 32921;
constexpr int CycleConstellations = 32922;
constexpr int PlanetLocators = 32914;
constexpr int PlanetNames = 32911;
constexpr int CyclePlanets = 32913;

// Milky Way
constexpr int StackedLayout = 32995;
constexpr int LateralLayout = 32886;
constexpr int StarModeSelected = 32877;           // star mode 1
constexpr int StarModeConstellation = 32888;      // 2
constexpr int StarModeConstellationVertex = 32889;// 3
constexpr int StarModeNakedEye = 32880;           // 4
constexpr int StarModeAll = 32890;                // 5
constexpr int CycleStarMode = 32923;

// Overlays and view lock
constexpr int ViewData = 32983;
constexpr int AtmosphericLighting = 32796;
constexpr int SkyLock = 33064;
constexpr int GlobeLock = 33065;
constexpr int ToolbarLock = 33066;

// Zoom
constexpr int ZoomIn = 32996;
constexpr int ZoomOut = 32997;
constexpr int ZoomFull = 32979;

// Solar system
constexpr int UserPlanets = 32818;

// Satellites and Earth
constexpr int ChooseSatellites = 32975;
constexpr int DefaultSatelliteOptions = 32976;
constexpr int ShowAllSatellites = 32977;
constexpr int HideAllSatellites = 32978;
constexpr int ShowIss = 33009;
constexpr int ShowGps = 33010;
constexpr int ShowStarlink = 33011;
constexpr int ShowDebris = 33012;
constexpr int ShowChineseAsatDebris = 33013;
constexpr int ShowRussianAsatDebris = 33014;
constexpr int ShowDirecTV = 33015;
constexpr int ShowTdrs = 33016;
constexpr int ShowGlonass = 33024;
constexpr int ShowGalileo = 33026;
constexpr int ShowBeidou = 33027;
constexpr int ShowSpaceBee = 33028;
constexpr int ShowOneWeb = 33030;
constexpr int ShowTiangong = 33032;
constexpr int ShowGoes = 33033;
constexpr int ShowMeridian = 33037;
constexpr int ShowIridium = 33038;
constexpr int MoonDisplay = 33040;

// Help
constexpr int UserGuide = 32935;
constexpr int ReleaseNotes = 32938;
constexpr int PrivacyPolicy = 33045;
constexpr int Acknowledgements = 33046;
constexpr int Support = 33047;
constexpr int About = 57664;

// A toolbar button that no handler serves; it stays disabled.
constexpr int ToolbarUnused = 33067;

}  // namespace Cmd
