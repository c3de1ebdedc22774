// The Locations files as the start-up reads them: the user's Locations_V2.txt, then the
// user's older Locations.txt, then the data folder's Locations_V2.txt (the input's three
// parts, split at "--" lines). What was read, written by the shutdown's writer and read
// again gives the same positions, within the four decimals the writer keeps.

#include "fuzz/SavedFilesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [userFolder, dataFolder] = fuzz::PrepareSavedFolders(CStoredPositions::FileName());

    fuzz::Parts parts(fuzz::AsText(data, size));
    const auto userV2 = parts.Next();
    const auto userOld = parts.Next();
    const auto dataV2 = parts.Next();
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Locations_V2.txt", userV2);
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Locations.txt", userOld);
    fuzz::WriteScratchFile("data/Locations_V2.txt", dataV2);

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
    fuzz::RequireSamePositions(positions, again);
    return 0;
}
