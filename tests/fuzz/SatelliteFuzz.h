#pragma once

// Helpers of the satellite fuzz targets: a satellite folder of this process that the
// files of one input are written into and loaded from as the program loads them, the
// checks every loaded manager must pass, and the position update run on what was read.

#include "fuzz/FuzzSupport.h"
#include "satellites/SatelliteFileCheck.h"
#include "satellites/SatelliteManager.h"
#include "state/PlanetViewParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
inline bool IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int more = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= text.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = code << 6 | (d & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The satellite folder of this process, emptied for each input.
inline std::filesystem::path FreshSatelliteFolder()
{
    const auto folder = ScratchFolder() / "satellites";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A manager loaded from a folder as the program loads it, with the messages it would show.
struct LoadedSatellites {
    CSatelliteManager manager;
    std::vector<std::string> messages;
    bool loaded = false;
    int capacity = -1;

    explicit LoadedSatellites(const std::filesystem::path& folder)
    {
        manager.SetReporter([this](const std::string& text) { messages.push_back(text); });
        loaded = manager.LoadSatelliteFiles(capacity, folder);
    }
};

// The catalogue the element-file targets load beside their file: two satellites whose
// numbers the seeds use.
inline constexpr std::string_view kSmallCatalog =
    "OBJECT_NAME,OBJECT_ID,NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,DECAY_DATE,"
    "PERIOD,INCLINATION,APOGEE,PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
    "ISS (ZARYA),1998-067A,25544,PAY,+,ISS,11/20/1998,TYMSC,,92.9,51.6,420,410,399.05,,EA,ORB,Crewed,Stations,\r\n"
    "VANGUARD 1,1958-002B,5,PAY,-,US,3/17/1958,AFETR,,132.7,34.2,3834,650,0.1,,EA,ORB,Science,Old,\r\n";

// What every load leaves, whatever the files held: records within the array, element
// values the propagator can take as numbers, texts that are UTF-8, and list indexes that
// name entries of their lists.
inline void CheckLoadedRecords(const CSatelliteManager& manager)
{
    const int count = manager.GetSatelliteCount();
    Check(count >= 0 && count <= manager.GetCapacity());
    const CSatelliteCatalogLists& lists = manager.CatalogLists();
    auto inList = [](int index, const CSatelliteNameList& list) { return index >= -1 && index < list.Count(); };
    for (int i = 0; i < count; ++i) {
        const CSatelliteRecord& r = *manager.GetSatellite(i);
        Check(std::isfinite(r.meanMotion) && r.meanMotion > 0.0);
        for (double v : {r.eccentricity, r.inclination, r.ascendingNode, r.argOfPericentre, r.meanAnomaly,
                         r.meanMotionRate, r.meanMotionSecondRate, r.dragTerm, r.period})
            Check(std::isfinite(v));
        Check(r.catalogNumber >= 0);
        Check(IsUtf8(r.objectName) && IsUtf8(r.objectId));
        if (r.catalogEntry) {
            Check(IsUtf8(r.notes) && IsUtf8(r.launchDateText));
            Check(inList(r.function, lists.function) && inList(r.group, lists.group) &&
                  inList(r.orbitType, lists.orbitType) && inList(r.objectType, lists.objectType) &&
                  inList(r.opsStatus, lists.opsStatus) && inList(r.launchSite, lists.launchSite) &&
                  inList(r.owner, lists.owner));
        }
    }
    for (const CSatelliteNameList* list : {&lists.group, &lists.function, &lists.orbitType, &lists.objectType,
                                           &lists.opsStatus, &lists.launchSite, &lists.owner}) {
        Check(list->Count() <= list->Capacity());
        for (int k = 0; k < list->Count(); ++k)
            Check(IsUtf8(list->Name(k)));
    }
}

// The download check reads the same bytes as the load: it must report what the load
// reported for the element file and store as many records.
inline void CheckAgreesWithLoad(SatelliteFileType type, std::string_view bytes, const LoadedSatellites& load)
{
    const SatelliteFileCheck check = CheckSatelliteFile(type, bytes);
    Check(check.records == load.manager.GetSatelliteCount());
    Check(check.messages == load.messages);
    if (check.ok)
        Check(load.loaded);
}

// Writes an element file beside the small catalogue, loads the folder as the program
// does and checks what every such load must give.
inline std::unique_ptr<LoadedSatellites> LoadElementFile(SatelliteFileType type, std::string_view bytes)
{
    const auto folder = FreshSatelliteFolder();
    WriteFile(folder / (type == SatelliteFileType::ElementsTle ? CSatelliteManager::kElementsTleFile
                                                               : CSatelliteManager::kElementsCsvFile),
              bytes);
    WriteFile(folder / CSatelliteManager::kCatalogFile, kSmallCatalog);
    auto load = std::make_unique<LoadedSatellites>(folder);
    CheckLoadedRecords(load->manager);
    CheckAgreesWithLoad(type, bytes, *load);
    return load;
}

// The frame's position update on the first satellites read, shown with a track of one
// orbit and a visibility circle, at times around their epochs on the map and the globe:
// nothing the propagator returns may reach a position, a track point or a circle as
// anything but a finite number.
inline void PropagateShownSatellites(CSatelliteManager& manager, int most = 4)
{
    PlanetViewParams view;
    view.screenRect = PixelRect{0, 0, 800, 400};
    view.globeCentreX = 400;
    view.globeCentreY = 200;
    view.globeScale = 40.0;
    manager.Initialize(&view, nullptr);

    // One satellite at a time, so that each is propagated near its own epoch.
    const int shown = std::min(manager.GetSatelliteCount(), most);
    for (int i = 0; i < shown; ++i) {
        CSatelliteRecord& r = *manager.GetSatellite(i);
        manager.SetSatelliteShown(i, true);
        r.validFrom = CSatelliteRecord::kValidFromDefault;
        r.settings.showGroundTrack = 1;
        r.settings.orbitsShown = 1;
        r.settings.visibilityMargin = 10;
        const double epoch = std::isfinite(r.epoch) && std::fabs(r.epoch - 2451545.0) < 1e6 ? r.epoch : 2460000.5;
        for (const auto& [offset, forward, globe] :
             {std::tuple{0.0, true, false}, std::tuple{0.25, true, true}, std::tuple{-0.5, false, false}}) {
            manager.UpdateShownSatellites(globe, epoch + offset, forward);
            manager.lastSatelliteFrameTime = epoch + offset;
        }
        manager.SetSatelliteShown(i, false);
    }
    for (int i = 0; i < shown; ++i) {
        const CSatelliteRecord& r = *manager.GetSatellite(i);
        if (!r.positionValid || r.implausible)
            continue;
        for (double v : {r.position[0], r.position[1], r.position[2], r.longitude, r.latitude, r.distance})
            Check(std::isfinite(v));
        if (r.trackSlot >= 0) {
            CSatelliteTrack& track = manager.TrackSlot(r.trackSlot);
            for (int k = 0; k < track.count; ++k) {
                const CSatelliteTrackPoint& p = track.Points()[track.RingIndex(k)];
                for (double v :
                     {p.time, p.position[0], p.position[1], p.position[2], p.longitude, p.latitude, p.distance})
                    Check(std::isfinite(v));
            }
        }
    }
}

}  // namespace fuzz
