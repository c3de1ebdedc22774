// The Earth menu's ready-made satellite selections and "Hide All Satellites".
//
// A ready-made selection only adds: it shows every matching satellite with the
// selection's settings and hides nothing. Names are looked up in the catalogue lists
// exactly, with case; a name that is not in its list matches no satellite.

#include "satellites/SatelliteManager.h"

#include "state/State.h"

#include <iterator>

namespace {

// The twelve settings of a selection, by name. A field left out takes the value most
// selections share: off, a 10-degree margin, one orbit, a black marker on a near-white
// track.
struct Look {
    int markerSize = 0;
    int showGroundPosition = 0;
    int showGroundLine = 0;
    int showNameLabel = 0;
    int showVisibilityCircle = 0;
    int visibilityMargin = 10;
    ArgbColor markerColor = MakeArgb(255, 0, 0, 0);
    ArgbColor trackColor = MakeArgb(255, 250, 250, 250);
    int showOrbitTrack = 0;
    int orbitsShown = 1;
    int showGroundTrack = 0;
    int visibilityColoring = 0;

    CSatelliteDisplaySettings Settings() const
    {
        return {markerSize,           showGroundPosition, showGroundLine,  showNameLabel,
                showVisibilityCircle, visibilityMargin,   markerColor,     trackColor,
                showOrbitTrack,       orbitsShown,        showGroundTrack, visibilityColoring};
    }
};

enum class Rule {
    CatalogNumber,  // the first record, in index order, with the number
    Group,          // every record of the group, with the pass's Ops Status when it names one
    Debris,         // Function "Debris" or "Rocket Body", or Ops Status "Non-Operational"
};

// One run over the records: the Ops Status it asks for (none: any) and the settings
// it gives.
struct Pass {
    const char* status = nullptr;
    Look look;
};

struct PredefinedDisplay {
    Rule rule = Rule::Group;
    int catalogNumber = 0;
    const char* group = nullptr;
    Pass passes[3];  // the first, then each further one that names a status, in order
};

constexpr const char* kOperational = "Operational";

// Looks shared by several selections.
constexpr Look StationLook(ArgbColor marker, ArgbColor track)
{
    return {.markerSize = 3,
            .showGroundPosition = 1,
            .showGroundLine = 1,
            .showNameLabel = 1,
            .showVisibilityCircle = 1,
            .markerColor = marker,
            .trackColor = track,
            .showOrbitTrack = 1,
            .orbitsShown = 3,
            .showGroundTrack = 1,
            .visibilityColoring = 1};
}
constexpr Look NavigationLook(ArgbColor marker, ArgbColor track)
{
    return {.markerSize = 2, .showNameLabel = 1, .markerColor = marker, .trackColor = track, .showOrbitTrack = 1};
}
constexpr Look SwarmLook(int markerSize, ArgbColor marker, ArgbColor track)
{
    return {.markerSize = markerSize, .markerColor = marker, .trackColor = track};
}
constexpr Look GeostationaryLook(ArgbColor marker, ArgbColor track)
{
    return {.markerSize = 2,
            .showGroundPosition = 1,
            .showGroundLine = 1,
            .showNameLabel = 1,
            .markerColor = marker,
            .trackColor = track,
            .showOrbitTrack = 1,
            .showGroundTrack = 1};
}

// In menu order: the index is the position in the "Predefined Satellite Displays" menu.
const PredefinedDisplay kPredefinedDisplays[] = {
    // International Space Station
    {.rule = Rule::CatalogNumber,
     .catalogNumber = 25544,
     .passes = {{.look = StationLook(MakeArgb(255, 255, 0, 0), MakeArgb(255, 250, 250, 250))}}},
    // Tiangong - Chinese Space Station
    {.rule = Rule::CatalogNumber,
     .catalogNumber = 48274,
     .passes = {{.look = StationLook(MakeArgb(255, 255, 255, 0), MakeArgb(255, 255, 255, 200))}}},
    // GPS Active Constellation
    {.group = "GPS (NAVSTAR)",
     .passes = {{kOperational, NavigationLook(MakeArgb(255, 0, 255, 255), MakeArgb(255, 250, 250, 250))}}},
    // GLONASS (Russia's GPS)
    {.group = "GLONASS",
     .passes = {{kOperational, NavigationLook(MakeArgb(255, 255, 0, 100), MakeArgb(255, 255, 220, 220))}}},
    // Galileo (Europe's GPS)
    {.group = "Galileo",
     .passes = {{kOperational, NavigationLook(MakeArgb(255, 0, 255, 0), MakeArgb(255, 220, 255, 220))}}},
    // Beidou (China's GPS)
    {.group = "Beidou",
     .passes = {{kOperational, NavigationLook(MakeArgb(255, 255, 255, 0), MakeArgb(255, 255, 255, 220))}}},
    // Starlink Internet Constellation
    {.group = "Starlink", .passes = {{.look = SwarmLook(0, MakeArgb(255, 255, 255, 0), MakeArgb(255, 250, 250, 250))}}},
    // SpaceBee Internet Service
    {.group = "SpaceBEE",
     .passes = {{.look = SwarmLook(1, MakeArgb(255, 255, 255, 25), MakeArgb(255, 255, 255, 220))}}},
    // OneWEB Internet Service
    {.group = "OneWeb", .passes = {{.look = SwarmLook(1, MakeArgb(255, 0, 255, 0), MakeArgb(255, 225, 255, 225))}}},
    // All Orbiting Debris
    {.rule = Rule::Debris, .passes = {{.look = SwarmLook(0, MakeArgb(255, 0, 255, 0), MakeArgb(255, 250, 250, 250))}}},
    // Debris From Chinese Anti-Satellite Test
    {.group = "Chinese 2007 ASAT Test",
     .passes = {{.look = SwarmLook(1, MakeArgb(255, 255, 255, 0), MakeArgb(255, 250, 250, 250))}}},
    // Debris from Russian Anti-Satellite Test
    {.group = "COSMOS 1408 Debris (Russian 2021 ASAT Test)",
     .passes = {{.look = SwarmLook(1, MakeArgb(255, 255, 0, 0), MakeArgb(255, 250, 250, 250))}}},
    // GOES - USA NOAA Weather Sats: operational satellites in colour, the ones on standby in grey
    {.group = "GOES",
     .passes = {{kOperational, GeostationaryLook(MakeArgb(255, 170, 170, 255), MakeArgb(255, 210, 210, 255))},
                {"Backup/Standby", GeostationaryLook(MakeArgb(255, 120, 120, 120), MakeArgb(255, 120, 120, 120))}}},
    // DirectTV
    {.group = "DirecTV",
     .passes = {{kOperational, GeostationaryLook(MakeArgb(255, 131, 255, 131), MakeArgb(255, 200, 250, 200))}}},
    // NASA Tracking and Data Relay
    {.group = "TDRS - Tracking and Data Relay",
     .passes = {{kOperational, GeostationaryLook(MakeArgb(255, 87, 192, 255), MakeArgb(255, 190, 220, 255))}}},
    // Meridian (Molniya Orbit): one pass per status
    {.group = "Meridian",
     .passes = {{kOperational,
                 {.markerSize = 2,
                  .showGroundPosition = 1,
                  .showGroundLine = 1,
                  .showNameLabel = 1,
                  .showVisibilityCircle = 1,
                  .visibilityMargin = 35,
                  .markerColor = MakeArgb(255, 255, 0, 100),
                  .trackColor = MakeArgb(255, 255, 220, 220),
                  .showOrbitTrack = 1,
                  .orbitsShown = 2,
                  .showGroundTrack = 1}},
                {"Partially Operational",
                 {.markerSize = 2,
                  .showGroundPosition = 1,
                  .showGroundLine = 1,
                  .showNameLabel = 1,
                  .showVisibilityCircle = 1,
                  .visibilityMargin = 35,
                  .markerColor = MakeArgb(255, 250, 200, 100),
                  .trackColor = MakeArgb(255, 255, 220, 220),
                  .showOrbitTrack = 1,
                  .orbitsShown = 2,
                  .showGroundTrack = 1}},
                {"Non-Operational",
                 {.markerSize = 2,
                  .showNameLabel = 1,
                  .visibilityMargin = 35,
                  .markerColor = MakeArgb(255, 150, 150, 150),
                  .trackColor = MakeArgb(255, 100, 100, 120),
                  .showOrbitTrack = 1}}}},
    // Iridium (Polar Orbit)
    {.group = "Iridium",
     .passes = {{kOperational, NavigationLook(MakeArgb(255, 0, 255, 0), MakeArgb(255, 250, 250, 250))}}},
};
static_assert(std::size(kPredefinedDisplays) == CSatelliteManager::kPredefinedDisplayCount);

}  // namespace

void CSatelliteManager::ShowMatching(const std::function<bool(const CSatelliteRecord&)>& match,
                                     const CSatelliteDisplaySettings& settings, bool firstOnly)
{
    for (int i = 0; i < count_; ++i) {
        CSatelliteRecord& r = records_[i];
        if (!match(r))
            continue;
        SetShownLocked(i, true);
        r.settings = settings;
        if (firstOnly)
            return;
    }
}

bool CSatelliteManager::ShowPredefinedDisplay(int index)
{
    if (index < 0 || index >= kPredefinedDisplayCount)
        return false;
    const PredefinedDisplay& display = kPredefinedDisplays[index];
    std::lock_guard<std::mutex> lock(satDispLock);
    for (const Pass& pass : display.passes) {
        if (&pass != display.passes && !pass.status)
            break;
        const CSatelliteDisplaySettings settings = pass.look.Settings();
        switch (display.rule) {
        case Rule::CatalogNumber: {
            const int number = display.catalogNumber;
            ShowMatching([number](const CSatelliteRecord& r) { return r.catalogNumber == number; }, settings, true);
            break;
        }
        case Rule::Group: {
            const char* status = pass.status;
            const int g = lists_.group.Find(display.group);
            const int s = status ? lists_.opsStatus.Find(status) : -1;
            if (g < 0 || (status && s < 0))
                break;
            ShowMatching(
                [g, s, status](const CSatelliteRecord& r) { return r.group == g && (!status || r.opsStatus == s); },
                settings, false);
            break;
        }
        case Rule::Debris: {
            const int debris = lists_.function.Find("Debris");
            const int rocketBody = lists_.function.Find("Rocket Body");
            const int nonOperational = lists_.opsStatus.Find("Non-Operational");
            ShowMatching(
                [=](const CSatelliteRecord& r) {
                    return (debris >= 0 && r.function == debris) || (rocketBody >= 0 && r.function == rocketBody) ||
                           (nonOperational >= 0 && r.opsStatus == nonOperational);
                },
                settings, false);
            break;
        }
        }
    }
    return true;
}

void CSatelliteManager::ShowIss() { ShowPredefinedDisplay(0); }
void CSatelliteManager::ShowTiangong() { ShowPredefinedDisplay(1); }
void CSatelliteManager::ShowGps() { ShowPredefinedDisplay(2); }
void CSatelliteManager::ShowGlonass() { ShowPredefinedDisplay(3); }
void CSatelliteManager::ShowGalileo() { ShowPredefinedDisplay(4); }
void CSatelliteManager::ShowBeidou() { ShowPredefinedDisplay(5); }
void CSatelliteManager::ShowStarlink() { ShowPredefinedDisplay(6); }
void CSatelliteManager::ShowSpaceBee() { ShowPredefinedDisplay(7); }
void CSatelliteManager::ShowOneWeb() { ShowPredefinedDisplay(8); }
void CSatelliteManager::ShowDebris() { ShowPredefinedDisplay(9); }
void CSatelliteManager::ShowChineseAsatDebris() { ShowPredefinedDisplay(10); }
void CSatelliteManager::ShowRussianAsatDebris() { ShowPredefinedDisplay(11); }
void CSatelliteManager::ShowGoes() { ShowPredefinedDisplay(12); }
void CSatelliteManager::ShowDirecTV() { ShowPredefinedDisplay(13); }
void CSatelliteManager::ShowTdrs() { ShowPredefinedDisplay(14); }
void CSatelliteManager::ShowMeridian() { ShowPredefinedDisplay(15); }
void CSatelliteManager::ShowIridium() { ShowPredefinedDisplay(16); }

void CSatelliteManager::HideAllSatellites()
{
    // Every hidden satellite gives its slot back, whatever showed it: a slot kept by a
    // hidden satellite is never extended or lent again. The render thread lends and
    // releases slots under satOrbitLock, so the records' slot fields are read under it.
    std::scoped_lock lock(satDispLock);
    std::scoped_lock orbit(satOrbitLock);
    for (int i = 0; i < count_; ++i) {
        SetShownLocked(i, false);
        ReleaseSlotOf(records_[i], SatelliteSlot::kHidden);
    }
    g_displayState.selectedSatellite = -1;
}
