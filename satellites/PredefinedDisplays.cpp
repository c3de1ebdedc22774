// The Earth menu's ready-made satellite selections and "Hide All Satellites".
//
// A ready-made selection only adds: it shows every matching satellite with the
// selection's settings and hides nothing. Names are looked up in the catalogue lists
// exactly, with case; a name that is not in its list matches no satellite.

#include "satellites/SatelliteManager.h"

#include "state/State.h"

namespace {

using Settings = CSatelliteDisplaySettings;

constexpr ArgbColor Argb(int a, int r, int g, int b) { return MakeArgb(a, r, g, b); }

}  // namespace

void CSatelliteManager::ShowMatching(const std::function<bool(const CSatelliteRecord&)>& match,
                                     const CSatelliteDisplaySettings& settings, bool firstOnly)
{
    for (int i = 0; i < count_; ++i) {
        CSatelliteRecord& r = records_[i];
        if (!match(r))
            continue;
        r.shown = true;
        r.settings = settings;
        if (firstOnly)
            return;
    }
}

void CSatelliteManager::ShowCatalogNumber(int catalogNumber, const CSatelliteDisplaySettings& settings)
{
    std::lock_guard<std::mutex> lock(satDispLock);
    ShowMatching([catalogNumber](const CSatelliteRecord& r) { return r.catalogNumber == catalogNumber; },
                 settings, true);
}

void CSatelliteManager::ShowGroup(const char* group, const char* status, const CSatelliteDisplaySettings& settings)
{
    std::lock_guard<std::mutex> lock(satDispLock);
    ShowGroupLocked(group, status, settings);
}

void CSatelliteManager::ShowGroupLocked(const char* group, const char* status,
                                        const CSatelliteDisplaySettings& settings)
{
    const int g = lists_.group.Find(group);
    const int s = status ? lists_.opsStatus.Find(status) : -1;
    if (g < 0 || (status && s < 0))
        return;
    ShowMatching([g, s, status](const CSatelliteRecord& r) { return r.group == g && (!status || r.opsStatus == s); },
                 settings, false);
}

void CSatelliteManager::ShowIss()
{
    ShowCatalogNumber(25544, Settings(3, 1, 1, 1, 1, 10, Argb(255, 255, 0, 0), Argb(255, 250, 250, 250), 1, 3, 1, 1));
}

void CSatelliteManager::ShowTiangong()
{
    ShowCatalogNumber(48274,
                      Settings(3, 1, 1, 1, 1, 10, Argb(255, 255, 255, 0), Argb(255, 255, 255, 200), 1, 3, 1, 1));
}

void CSatelliteManager::ShowGps()
{
    ShowGroup("GPS (NAVSTAR)", "Operational",
              Settings(2, 0, 0, 1, 0, 10, Argb(255, 0, 255, 255), Argb(255, 250, 250, 250), 1, 1, 0, 0));
}

void CSatelliteManager::ShowGlonass()
{
    ShowGroup("GLONASS", "Operational",
              Settings(2, 0, 0, 1, 0, 10, Argb(255, 255, 0, 100), Argb(255, 255, 220, 220), 1, 1, 0, 0));
}

void CSatelliteManager::ShowGalileo()
{
    ShowGroup("Galileo", "Operational",
              Settings(2, 0, 0, 1, 0, 10, Argb(255, 0, 255, 0), Argb(255, 220, 255, 220), 1, 1, 0, 0));
}

void CSatelliteManager::ShowBeidou()
{
    ShowGroup("Beidou", "Operational",
              Settings(2, 0, 0, 1, 0, 10, Argb(255, 255, 255, 0), Argb(255, 255, 255, 220), 1, 1, 0, 0));
}

void CSatelliteManager::ShowStarlink()
{
    ShowGroup("Starlink", nullptr,
              Settings(0, 0, 0, 0, 0, 10, Argb(255, 255, 255, 0), Argb(255, 250, 250, 250), 0, 1, 0, 0));
}

void CSatelliteManager::ShowSpaceBee()
{
    ShowGroup("SpaceBEE", nullptr,
              Settings(1, 0, 0, 0, 0, 10, Argb(255, 255, 255, 25), Argb(255, 255, 255, 220), 0, 1, 0, 0));
}

void CSatelliteManager::ShowOneWeb()
{
    ShowGroup("OneWeb", nullptr,
              Settings(1, 0, 0, 0, 0, 10, Argb(255, 0, 255, 0), Argb(255, 225, 255, 225), 0, 1, 0, 0));
}

void CSatelliteManager::ShowDebris()
{
    const Settings settings(0, 0, 0, 0, 0, 10, Argb(255, 0, 255, 0), Argb(255, 250, 250, 250), 0, 1, 0, 0);
    std::lock_guard<std::mutex> lock(satDispLock);
    const int debris = lists_.function.Find("Debris");
    const int rocketBody = lists_.function.Find("Rocket Body");
    const int nonOperational = lists_.opsStatus.Find("Non-Operational");
    ShowMatching(
        [=](const CSatelliteRecord& r) {
            return (debris >= 0 && r.function == debris) || (rocketBody >= 0 && r.function == rocketBody) ||
                   (nonOperational >= 0 && r.opsStatus == nonOperational);
        },
        settings, false);
}

void CSatelliteManager::ShowChineseAsatDebris()
{
    ShowGroup("Chinese 2007 ASAT Test", nullptr,
              Settings(1, 0, 0, 0, 0, 10, Argb(255, 255, 255, 0), Argb(255, 250, 250, 250), 0, 1, 0, 0));
}

void CSatelliteManager::ShowRussianAsatDebris()
{
    ShowGroup("COSMOS 1408 Debris (Russian 2021 ASAT Test)", nullptr,
              Settings(1, 0, 0, 0, 0, 10, Argb(255, 255, 0, 0), Argb(255, 250, 250, 250), 0, 1, 0, 0));
}

void CSatelliteManager::ShowGoes()
{
    // Operational satellites in colour, the ones on standby in grey.
    std::lock_guard<std::mutex> lock(satDispLock);
    ShowGroupLocked("GOES", "Operational",
                    Settings(2, 1, 1, 1, 0, 10, Argb(255, 170, 170, 255), Argb(255, 210, 210, 255), 1, 1, 1, 0));
    ShowGroupLocked("GOES", "Backup/Standby",
                    Settings(2, 1, 1, 1, 0, 10, Argb(255, 120, 120, 120), Argb(255, 120, 120, 120), 1, 1, 1, 0));
}

void CSatelliteManager::ShowDirecTV()
{
    ShowGroup("DirecTV", "Operational",
              Settings(2, 1, 1, 1, 0, 10, Argb(255, 131, 255, 131), Argb(255, 200, 250, 200), 1, 1, 1, 0));
}

void CSatelliteManager::ShowTdrs()
{
    ShowGroup("TDRS - Tracking and Data Relay", "Operational",
              Settings(2, 1, 1, 1, 0, 10, Argb(255, 87, 192, 255), Argb(255, 190, 220, 255), 1, 1, 1, 0));
}

void CSatelliteManager::ShowMeridian()
{
    std::lock_guard<std::mutex> lock(satDispLock);
    ShowGroupLocked("Meridian", "Operational",
                    Settings(2, 1, 1, 1, 1, 35, Argb(255, 255, 0, 100), Argb(255, 255, 220, 220), 1, 2, 1, 0));
    ShowGroupLocked("Meridian", "Partially Operational",
                    Settings(2, 1, 1, 1, 1, 35, Argb(255, 250, 200, 100), Argb(255, 255, 220, 220), 1, 2, 1, 0));
    ShowGroupLocked("Meridian", "Non-Operational",
                    Settings(2, 0, 0, 1, 0, 35, Argb(255, 150, 150, 150), Argb(255, 100, 100, 120), 1, 1, 0, 0));
}

void CSatelliteManager::ShowIridium()
{
    ShowGroup("Iridium", "Operational",
              Settings(2, 0, 0, 1, 0, 10, Argb(255, 0, 255, 0), Argb(255, 250, 250, 250), 1, 1, 0, 0));
}

bool CSatelliteManager::ShowPredefinedDisplay(int index)
{
    switch (index) {
    case 0: ShowIss(); break;
    case 1: ShowTiangong(); break;
    case 2: ShowGps(); break;
    case 3: ShowGlonass(); break;
    case 4: ShowGalileo(); break;
    case 5: ShowBeidou(); break;
    case 6: ShowStarlink(); break;
    case 7: ShowSpaceBee(); break;
    case 8: ShowOneWeb(); break;
    case 9: ShowDebris(); break;
    case 10: ShowChineseAsatDebris(); break;
    case 11: ShowRussianAsatDebris(); break;
    case 12: ShowGoes(); break;
    case 13: ShowDirecTV(); break;
    case 14: ShowTdrs(); break;
    case 15: ShowMeridian(); break;
    case 16: ShowIridium(); break;
    default: return false;
    }
    return true;
}

void CSatelliteManager::HideAllSatellites()
{
    // Every hidden satellite gives its slot back, whatever showed it: a slot kept by a
    // hidden satellite is never extended or lent again. The render thread lends and
    // releases slots under satOrbitLock, so the records' slot fields are read under it.
    std::scoped_lock lock(satDispLock);
    std::scoped_lock orbit(satOrbitLock);
    for (int i = 0; i < count_; ++i) {
        CSatelliteRecord& r = records_[i];
        r.shown = false;
        ReleaseSlotOf(r, SatelliteSlot::kHidden);
    }
    g_displayState.selectedSatellite = -1;
}
