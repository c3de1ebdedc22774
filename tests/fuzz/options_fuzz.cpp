// Options.txt as the start-up reads it from the per-user folder; what was read, written
// by the shutdown's writer and read again, gives the same four settings.

#include "fuzz/AppFuzzSupport.h"
#include "app/DisplayOptions.h"
#include "astro/Formatting.h"
#include "state/State.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DropMessages();
    const auto folder = fuzz::ScratchUserFolder();
    fuzz::WriteScratchFile("config/Varnholt Mfg/VarnholtQuenlith/Options.txt", fuzz::AsText(data, size));

    CDisplayOptionDlg options;
    options.ReadOptionsFile();
    const int read[4] = {options.distanceUnit, options.rightAscensionFormat, options.otherAngleFormat,
                         options.displayMode};

    // The panels format with whatever the file chose.
    std::string text;
    FormatAngle(text, 1.25, g_displayState.rightAscensionFormat, 3, 4);
    FormatAngle(text, -0.5, g_displayState.otherAngleFormat, 2, 2);
    FormatDistance(text, 12345.678, g_displayState.distanceUnit, 0, true);

    g_viewState.displayMode = options.displayMode;
    FUZZ_REQUIRE(options.WriteOptionsFile());
    CDisplayOptionDlg again;
    FUZZ_REQUIRE(again.ReadOptionsFile());
    FUZZ_REQUIRE(again.distanceUnit == read[0] && again.rightAscensionFormat == read[1] &&
                  again.otherAngleFormat == read[2] && again.displayMode == read[3]);
    return 0;
}
