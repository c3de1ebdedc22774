// Times.txt as the start-up reads it: the user's file, then the data folder's copy when
// the user's is missing or empty (the input's second part, after a "--" line). What was
// read, written by the shutdown's writer and read again gives the same saved times,
// within the decimals the writer keeps.

#include "fuzz/SavedFilesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [userFolder, dataFolder] = fuzz::PrepareSavedFolders(CSavedTimes::FileName());

    fuzz::Parts parts(fuzz::AsText(data, size));
    const auto userFile = parts.Next();
    const auto dataFile = parts.Next();
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Times.txt", userFile);
    fuzz::WriteScratchFile("data/Times.txt", dataFile);

    CSavedTimes times;
    times.Load(dataFolder, userFolder);

    // The Time menu: every saved time can be chosen.
    const CTimeRecord clock = g_clockState.currentTime;
    for (const RuntimeMenuItem& item : times.SavedTimesMenuItems())
        FUZZ_REQUIRE(times.SelectSavedTime(item.command));
    g_clockState.currentTime = clock;

    FUZZ_REQUIRE(times.WriteTimesFile(userFolder));
    CSavedTimes again;
    again.Load(dataFolder, userFolder);
    fuzz::RequireSameTimes(times, again);
    return 0;
}
