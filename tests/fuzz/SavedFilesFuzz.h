#pragma once

// The saved times and stored positions of the targets that read, edit and write
// Times.txt and the Locations files: their folders, and the comparison of what was
// written with what was read back, within the decimals the writers keep.

#include "fuzz/AppFuzzSupport.h"
#include "app/SavedTimes.h"
#include "app/StoredPositions.h"
#include "app/TimeZones.h"
#include "state/State.h"

#include <filesystem>
#include <string>

namespace fuzz {

struct SavedFolders {
    std::filesystem::path user;  // the per-user folder
    std::filesystem::path data;  // the data folder
};

// Both folders, without the backup a previous input may have left; the zone table filled
// and the clock and the current location at their initial values.
inline SavedFolders PrepareSavedFolders(const std::string& fileName)
{
    DropMessages();
    static const bool zones = (FillTimeZoneTable(g_shared.timeZones), true);
    (void)zones;
    SavedFolders folders{ScratchUserFolder(), ScratchFolder() / "data"};
    std::filesystem::create_directories(folders.data);
    std::error_code ignored;
    std::filesystem::remove(folders.user / (fileName + ".bak"), ignored);
    g_clockState.currentTime = CTimeRecord{};
    g_viewState.currentLocation = CLocationRecord{};
    return folders;
}

// Julian Days are written with 8 decimals, offsets with 4.
inline void RequireSameTimes(const CSavedTimes& a, const CSavedTimes& b)
{
    FUZZ_REQUIRE(a.TimeCount() == b.TimeCount());
    for (int i = 0; i < a.TimeCount(); ++i) {
        const CTimeRecord& x = a.Time(i);
        const CTimeRecord& y = b.Time(i);
        FUZZ_REQUIRE(x.name == y.name && SameToDecimals(x.julianDay, y.julianDay, 8) &&
                     x.daylightSaving == y.daylightSaving && SameToDecimals(x.utcOffset, y.utcOffset, 4) &&
                     x.keepTimeZone == y.keepTimeZone);
    }
}

// Latitudes, longitudes and offsets are written with 4 decimals.
inline void RequireSamePositions(const CStoredPositions& a, const CStoredPositions& b)
{
    FUZZ_REQUIRE(a.PositionCount() == b.PositionCount());
    for (int i = 0; i < a.PositionCount(); ++i) {
        const CLocationRecord& x = a.Position(i);
        const CLocationRecord& y = b.Position(i);
        FUZZ_REQUIRE(x.name == y.name && SameToDecimals(x.latitudeDeg, y.latitudeDeg, 4) &&
                     SameToDecimals(x.longitudeDeg, y.longitudeDeg, 4) && x.daylightSaving == y.daylightSaving &&
                     SameToDecimals(x.utcOffset, y.utcOffset, 4) && x.keepTimeZone == y.keepTimeZone);
    }
}

}  // namespace fuzz
