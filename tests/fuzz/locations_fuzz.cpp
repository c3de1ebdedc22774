// The Locations files as the start-up reads them: the user's Locations_V2.txt, then the
// user's older Locations.txt, then the data folder's Locations_V2.txt (the input's three
// parts, split at "--" lines). What was read, written by the shutdown's writer and read
// again gives the same positions, within the four decimals the writer keeps.

#include "fuzz/AppFuzzSupport.h"
#include "app/StoredPositions.h"
#include "state/State.h"

namespace {

void RequireSamePositions(const CStoredPositions& a, const CStoredPositions& b)
{
    FUZZ_REQUIRE(a.PositionCount() == b.PositionCount());
    for (int i = 0; i < a.PositionCount(); ++i) {
        const CLocationRecord& x = a.Position(i);
        const CLocationRecord& y = b.Position(i);
        FUZZ_REQUIRE(x.name == y.name && fuzz::SameToDecimals(x.latitudeDeg, y.latitudeDeg, 4) &&
                      fuzz::SameToDecimals(x.longitudeDeg, y.longitudeDeg, 4) &&
                      x.daylightSaving == y.daylightSaving && fuzz::SameToDecimals(x.utcOffset, y.utcOffset, 4) &&
                      x.keepTimeZone == y.keepTimeZone);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DropMessages();
    const auto userFolder = fuzz::ScratchUserFolder();
    const auto dataFolder = fuzz::ScratchFolder() / "data";
    std::filesystem::create_directories(dataFolder);
    std::error_code ignored;
    std::filesystem::remove(userFolder / "Locations_V2.txt.bak", ignored);

    fuzz::Parts parts(fuzz::AsText(data, size));
    const auto userV2 = parts.Next();
    const auto userOld = parts.Next();
    const auto dataV2 = parts.Next();
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Locations_V2.txt", userV2);
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Locations.txt", userOld);
    fuzz::WriteScratchFile("data/Locations_V2.txt", dataV2);

    g_viewState.currentLocation = CLocationRecord{};
    g_clockState.currentTime = CTimeRecord{};
    CStoredPositions positions;
    positions.Load(dataFolder, userFolder);

    // The Position menu: every stored position can be chosen.
    const CLocationRecord current = g_viewState.currentLocation;
    for (const RuntimeMenuItem& item : positions.PositionMenuItems())
        FUZZ_REQUIRE(positions.SelectPositionByCommand(item.command) == item.command - CStoredPositions::kFirstPositionCommand - 1);
    g_viewState.currentLocation = current;

    FUZZ_REQUIRE(positions.WriteLocationsFile(userFolder));
    CStoredPositions again;
    again.Load(dataFolder, userFolder);
    RequireSamePositions(positions, again);
    return 0;
}
