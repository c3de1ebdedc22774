// SolarEclipses.txt as the start-up reads it from the data folder, and the eclipse
// submenu built from it: every entry can be chosen and sets a finite clock.

#include "fuzz/AppFuzzSupport.h"
#include "app/SavedTimes.h"
#include "state/State.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DropMessages();
    const auto path = fuzz::WriteScratchFile("SolarEclipses.txt", fuzz::AsText(data, size));

    CSavedTimes times;
    times.ReadSolarEclipsesFile(path);
    FUZZ_REQUIRE(times.EclipseCount() <= CSavedTimes::kMaxEclipses);
    for (const RuntimeMenuItem& item : times.EclipseMenuItems()) {
        FUZZ_REQUIRE(times.SelectEclipse(item.command));
        FUZZ_REQUIRE(std::isfinite(g_clockState.currentTime.julianDay) && std::isfinite(g_clockState.siderealAngle));
    }
    return 0;
}
