/*
 * Keeps the check and enable flags of the view's commands and turns them into menu and toolbar
 * states. Handlers such as SelectMode and OnPause write the flags, and Query only reads them, so a
 * handler's effect shows at the next Query. viewModeCopy links the two sides: it selects which
 * reference level is edited and decides the enable state of commands tied to a mode. The free
 * functions only compute the next level or mode; storing it is left to the caller.
 */
#include "app/ViewCommandState.h"

#include "app/CommandIds.h"

namespace {

// The table rows below are filled by position, so reordering these fields would silently move the
// flags to other overlays.
struct ModeEnables {
    bool lighting, planets, constellations, galactic, compass;
};

// Which overlays each display mode offers (index = mode).
constexpr ModeEnables kModeEnables[7] = {
    {true, true, true, true, true},       // (unused)
    {true, true, true, true, true},       // 1 Full Sky
    {true, true, true, true, true},       // 2 Sky Dome
    {false, true, false, false, false},   // 3 Solar System
    {false, false, false, false, false},  // 4 Milky Way
    {false, false, false, false, false},  // 5 Earth surface
    {false, false, false, false, false},  // 6 Earth globe
};

// Both ends belong to the range.
bool InRange(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

// From level 2 this gives 1, not 0: the first use drops the labels and keeps the lines, the second
// turns the lines off.
int LinesLevel(int level) { return level == 1 ? 0 : 1; }
// Level 1 goes up to 2, so labels can be added without switching the lines off first.
int LabelsLevel(int level) { return level == 2 ? 0 : 2; }
// A level outside 0 to 2 restarts at 0.
int CycleLevel(int level) { return level >= 2 || level < 0 ? 0 : level + 1; }
// Wraps from 5 to 1; a value outside 1 to 5 also gives 1.
int NextStarMode(int mode) { return mode >= 5 || mode < 1 ? 1 : mode + 1; }
int NextGlobeFit(int step) { return step >= 3 || step < 1 ? 1 : step + 1; }

int ModeOfCommand(int id)
{
    // Real modes start at 1, so callers can use the result 0 as "not a mode command".
    switch (id) {
    case Cmd::ToolbarFullSky: case Cmd::MenuFullSky: return 1;
    case Cmd::ToolbarSkyDome: case Cmd::MenuSkyDome: return 2;
    case Cmd::ToolbarSolarSystem: case Cmd::MenuSolarSystem: return 3;
    case Cmd::ToolbarMilkyWay: case Cmd::MenuMilkyWay: return 4;
    case Cmd::ToolbarEarthSurface: case Cmd::MenuEarthSurface: return 5;
    case Cmd::ToolbarEarthGlobe: case Cmd::MenuEarthGlobe: return 6;
    default: return 0;
    }
}

void ViewCommandState::SelectMode(int mode)
{
    // The mode indexes modeChecked and kModeEnables below, so an out-of-range value becomes Full
    // Sky first.
    if (mode < 1 || mode > 6)
        mode = 1;
    // Stored before the early return, so the copy is right even when the flags are left alone.
    viewModeCopy = mode;
    if (mode == 1 && modeChecked[1])
        return;
    for (int m = 1; m <= 6; ++m)
        modeChecked[m] = m == mode;
    // The row replaces only the enable flags; overlay levels survive a visit to a mode that does
    // not offer them.
    const ModeEnables& e = kModeEnables[mode];
    lightingEnabled = e.lighting;
    planetsEnabled = e.planets;
    constellationsEnabled = e.constellations;
    galacticEnabled = e.galactic;
    compassEnabled = e.compass;
}

void ViewCommandState::OnRunForward()
{
    // Starting a run also ends a pause and makes the stop and speed commands available, which are
    // disabled in the initial state.
    reverseChecked = false;
    forwardChecked = true;
    stoppedChecked = false;
    pauseChecked = false;
    fasterChecked = slowerChecked = false;
    reverseEnabled = forwardEnabled = stoppedEnabled = pauseEnabled = true;
    fasterEnabled = slowerEnabled = true;
}

void ViewCommandState::OnRunReverse()
{
    // The shared resets come first, because OnRunForward sets the two direction checks that are
    // then swapped.
    OnRunForward();
    reverseChecked = true;
    forwardChecked = false;
}

void ViewCommandState::OnPause()
{
    // A toggle: the direction checks are not touched, so after the pause the menu still shows
    // which way time was running.
    if (pauseChecked) {
        pauseChecked = false;
        reverseEnabled = forwardEnabled = pauseEnabled = true;
    } else {
        pauseChecked = true;
        pauseEnabled = true;
    }
}

void ViewCommandState::AfterSetToRealTime()
{
    // Real time counts as running forward, and the sky lock is released. The enable flags keep
    // their values.
    reverseChecked = false;
    forwardChecked = true;
    stoppedChecked = pauseChecked = false;
    realTimeChecked = false;
    fasterChecked = slowerChecked = false;
    skyLockChecked = false;
}

int* ViewCommandState::ReferenceLevelOfMode()
{
    // The pointer leads into this object, so writing through it changes what Query reports. Modes
    // 1 and 2 share one level, as do 5 and 6; the caller must test for null.
    switch (viewModeCopy) {
    case 1: case 2: return &skyReferenceLevel;
    case 3: return &solarReferenceLevel;
    case 5: case 6: return &earthReferenceLevel;
    default: return nullptr;
    }
}

CommandUi ViewCommandState::Query(int id, int locationIndex) const
{
    using namespace Cmd;
    const int mode = viewModeCopy;
    const bool sky = mode == 1 || mode == 2;
    const bool earth = mode == 5 || mode == 6;
    // The two menu items exclude each other: at level 2 only the labels item is checked, though
    // CycleLevel reached it through the lines. The cycle button is checked at 1 and 2.
    auto lines = [](int level) { return level == 1; };
    auto labels = [](int level) { return level == 2; };
    auto cycle = [](int level) { return level != 0; };

    // With locationIndex 2, only the id PositionFirst + 2 is checked; -1 matches nothing, since
    // the difference is never negative here.
    if (InRange(id, PositionFirst, PositionLast))
        return {id - PositionFirst == locationIndex, positionItemsEnabled};
    if (InRange(id, SavedTimeFirst, SavedTimeLast) || InRange(id, EclipseFirst, EclipseLast))
        return {false, true};
    // The current mode's menu item is disabled while its toolbar button stays enabled. This relies
    // on the menu mode ids lying between MenuEarthSurface and MenuFullSky, with no toolbar mode id
    // among them.
    if (int m = ModeOfCommand(id)) {
        const bool isMenu = id >= MenuEarthSurface && id <= MenuFullSky;
        return {modeChecked[m], isMenu ? !modeChecked[m] : true};
    }
    if (InRange(id, ChooseSatellites, HideAllSatellites) || InRange(id, ShowIss, ShowIridium))
        return {false, earth};

    switch (id) {
    case RunReverse: return {reverseChecked, reverseEnabled};
    case RunForward: return {forwardChecked, forwardEnabled};
    case Pause: return {pauseChecked, pauseEnabled};
    case RealTime: case PositionsDialog: return {realTimeChecked, realTimeEnabled};
    case SpeedUp: case SpeedUpALot: return {fasterChecked, fasterEnabled};
    case SlowDown: case SlowDownALot: case InnerPlanetSpeed: case OuterPlanetSpeed:
        return {slowerChecked, slowerEnabled};
    case StackedLayout: return {stackedChecked, mode == 4};
    case LateralLayout: return {lateralChecked, mode == 4};
    case StarModeSelected: return {milkyWayStarMode == 1, mode == 4};
    case StarModeConstellation: return {milkyWayStarMode == 2, mode == 4};
    case StarModeConstellationVertex: return {milkyWayStarMode == 3, mode == 4};
    case StarModeNakedEye: return {milkyWayStarMode == 4, mode == 4};
    case StarModeAll: return {milkyWayStarMode == 5, mode == 4};
    // Star mode 1 is the resting state, so the button looks pressed from mode 2 on.
    case CycleStarMode: return {milkyWayStarMode > 1, mode == 4};
    case ConstellationLines: return {lines(constellationLevel), constellationsEnabled};
    case ConstellationNames: return {labels(constellationLevel), constellationsEnabled};
    case CycleConstellations: return {cycle(constellationLevel), constellationsEnabled};
    case GalacticLines: return {lines(galacticLevel), galacticEnabled};
    case GalacticLabels: return {labels(galacticLevel), galacticEnabled};
    case CycleGalactic: return {cycle(galacticLevel), galacticEnabled};
    case CompassLines: return {lines(compassLevel), compassEnabled};
    case CompassLabels: return {labels(compassLevel), compassEnabled};
    case CycleCompass: return {cycle(compassLevel), compassEnabled};
    case PlanetLocators: return {lines(planetLevel), planetsEnabled};
    case PlanetNames: return {labels(planetLevel), planetsEnabled};
    case CyclePlanets: return {cycle(planetLevel), planetsEnabled};
    case SkyReferenceLines: return {lines(skyReferenceLevel), sky};
    case SkyReferenceLabels: return {labels(skyReferenceLevel), sky};
    case SolarReferenceLines: return {lines(solarReferenceLevel), mode == 3};
    case SolarReferenceLabels: return {labels(solarReferenceLevel), mode == 3};
    case EarthReferenceLines: return {lines(earthReferenceLevel), earth};
    case EarthReferenceLabels: return {labels(earthReferenceLevel), earth};
    // One button serves three levels, grouped by mode as in ReferenceLevelOfMode; the Milky Way
    // view has none, so it is disabled there.
    case CycleReference:
        if (sky) return {cycle(skyReferenceLevel), true};
        if (mode == 3) return {cycle(solarReferenceLevel), true};
        if (earth) return {cycle(earthReferenceLevel), true};
        return {false, false};
    case SkyLock: return {skyLockChecked, sky};
    case GlobeLock: return {globeLockChecked, mode == 6};
    // One button stands for two locks and shows the one that fits the mode. Mode 5 has neither.
    case ToolbarLock:
        if (sky) return {skyLockChecked, true};
        if (mode == 6) return {globeLockChecked, true};
        return {false, false};
    case AtmosphericLighting: return {lightingChecked, lightingEnabled};
    case ViewData: return {viewDataChecked, viewDataEnabled};
    case UserPlanets: return {false, mode == 3};
    case ZoomFull: case ZoomIn: case ZoomOut: return {false, mode >= 3 && mode <= 6};
    case UserGuide: case ReleaseNotes: return {helpChecked, helpEnabled};
    case PrivacyPolicy: case Acknowledgements: case Support: case SavedTimesDialog:
        return {false, true};
    case MoonDisplay: return {moonChecked, mode == 6};
    case ToolbarUnused: return {false, false};
    // A command without a case is enabled and unchecked, so a new one needs an entry only if its
    // state varies.
    default: return {false, true};
    }
}
