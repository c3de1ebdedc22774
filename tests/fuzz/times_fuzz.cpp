// Times.txt as the start-up reads it: the user's file, then the data folder's copy when
// the user's is missing or empty (the input's second part, after a "--" line). What was
// read, written by the shutdown's writer and read again gives the same saved times,
// within the decimals the writer keeps.

#include "fuzz/AppFuzzSupport.h"
#include "app/SavedTimes.h"
#include "app/TimeZones.h"
#include "state/State.h"

#include <vector>

namespace {

void RequireSameTimes(const CSavedTimes& a, const CSavedTimes& b)
{
    FUZZ_REQUIRE(a.TimeCount() == b.TimeCount());
    for (int i = 0; i < a.TimeCount(); ++i) {
        const CTimeRecord& x = a.Time(i);
        const CTimeRecord& y = b.Time(i);
        // Julian Days are written with 8 decimals, offsets with 4.
        FUZZ_REQUIRE(x.name == y.name && fuzz::SameToDecimals(x.julianDay, y.julianDay, 8) &&
                      x.daylightSaving == y.daylightSaving && fuzz::SameToDecimals(x.utcOffset, y.utcOffset, 4) &&
                      x.keepTimeZone == y.keepTimeZone);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DropMessages();
    static const bool zones = (FillTimeZoneTable(g_shared.timeZones), true);
    (void)zones;
    const auto userFolder = fuzz::ScratchUserFolder();
    const auto dataFolder = fuzz::ScratchFolder() / "data";
    std::filesystem::create_directories(dataFolder);
    std::error_code ignored;
    std::filesystem::remove(userFolder / "Times.txt.bak", ignored);

    fuzz::Parts parts(fuzz::AsText(data, size));
    const auto userFile = parts.Next();
    const auto dataFile = parts.Next();
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Times.txt", userFile);
    fuzz::WriteScratchFile("data/Times.txt", dataFile);

    g_clockState.currentTime = CTimeRecord{};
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
    RequireSameTimes(times, again);
    return 0;
}
