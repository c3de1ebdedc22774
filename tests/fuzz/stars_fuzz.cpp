// AllStars.txt as the start-up reads it into the process-wide catalogue, then what the
// sky views make of every star it accepted: the dot table, the constellation links, the
// drawing order, both sky projections with the star layer drawn, and the star panel.

#include "fuzz/AppFuzzSupport.h"
#include "astro/Eclipse.h"
#include "astro/Transforms.h"
#include "platform/DeviceContext.h"
#include "sky/StarCatalog.h"
#include "sky/StarInfoPanel.h"
#include "solar/BodiesModel.h"
#include "state/State.h"

#include <vector>

namespace {

// Checks what the drawing code relies on after a load: counts within the fixed limits, every
// star's fields in range, and a display order that is a permutation of the star indices.
void RequireConsistent(const CStarCatalog& catalog)
{
    const int count = catalog.GetStarCount();
    FUZZ_REQUIRE(count >= 0 && count <= CStarCatalog::kMaxStars);
    FUZZ_REQUIRE(catalog.GetConstellationCount() >= 0 &&
                 catalog.GetConstellationCount() <= CStarCatalog::kMaxConstellations);
    // One flag per star. With count entries that must all lie in 0 to count - 1 and never repeat,
    // the display order has to name every star exactly once; for three stars, 2, 0, 1 passes and
    // 2, 0, 2 fails at the last.
    std::vector<bool> inOrder(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const CStarRecord& star = *catalog.GetStar(i);
        FUZZ_REQUIRE(star.dotRow >= 0 && star.dotRow < 17 && star.greyLevel >= 0 && star.greyLevel <= 255);
        // The first link may be -2 as well as -1, while the second goes no lower than -1. Any
        // other value must index a loaded star.
        FUZZ_REQUIRE(star.next1Index >= -2 && star.next1Index < count);
        FUZZ_REQUIRE(star.next2Index >= -1 && star.next2Index < count);
        const int at = catalog.GetDisplayOrderStar(i);
        FUZZ_REQUIRE(at >= 0 && at < count && !inOrder[static_cast<std::size_t>(at)]);
        inOrder[static_cast<std::size_t>(at)] = true;
    }
}

void DrawSky(int mode)
{
    constexpr int kWidth = 320;
    constexpr int kHeight = 200;
    g_renderViewState.displayMode = mode;
    g_renderViewState.clientRect = PixelRect{0, 0, kWidth, kHeight};
    // Mode 1 projects onto the whole client area; the other gets a 200 by 200 square from x 60 to
    // 260, centred on the same point, 160,100.
    g_renderViewState.projectionRect = mode == 1 ? PixelRect{0, 0, kWidth, kHeight} : PixelRect{60, 0, 260, 200};
    g_renderViewState.projectionCentre = PixelPoint{160, 100};
    g_renderViewState.currentLocation.latitudeRad = 0.7;
    g_renderClockState.siderealAngle = 1.5;
    g_renderSkyViewState.constellationLevel = 2;
    // An input may leave no constellations or stars, so index 0 is selected only when it exists,
    // and -1 otherwise.
    g_renderSkyViewState.selectedConstellation = g_starCatalog.GetConstellationCount() > 0 ? 0 : -1;
    g_renderDisplayState.selectedStar = g_starCatalog.GetStarCount() > 0 ? 0 : -1;
    // Kept from one input to the next, as the program keeps its frame bitmap.
    static CDeviceContext dcs[2] = {CDeviceContext(kWidth, kHeight), CDeviceContext(kWidth, kHeight)};
    // Only modes 1 and 2 are valid here, as they pick contexts 0 and 1.
    CDeviceContext& dc = dcs[mode - 1];
    g_starCatalog.DrawConstellations(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DropMessages();
    fuzz::NeedApplication();
    // The static initialiser runs once per process, so later inputs reload the same catalogue
    // object instead of creating it again.
    static const bool created = [] {
        g_eclipseShadowObject.Create();
        g_starCatalogObject.Create(fuzz::ScratchFolder() / "no stars yet");
        g_skyViewState.selectedConstellation = -1;
        return true;
    }();
    (void)created;

    const auto path = fuzz::WriteScratchFile("AllStars.txt", fuzz::AsText(data, size));
    // The result is not checked: whatever the load made of the input, the catalogue must still
    // pass the checks below before it is drawn.
    g_starCatalog.LoadStarFile(path);
    RequireConsistent(g_starCatalog);

    DrawSky(1);
    DrawSky(2);
    // An empty catalogue gives no star 0, and the panel is then skipped.
    if (const CStarRecord* star = g_starCatalog.GetStar(0)) {
        CViewDataText lines[kStarPanelMaxLines];
        for (int format = 0; format < 3; ++format)
            BuildStarInfoLines(*star, format, format % 2, RenderObserverFrame(g_renderViewState, g_renderClockState),
                               lines);
    }
    return 0;
}
