#include "app/ViewLayout.h"
#include "astro/Orbits.h"
#include "astro/Projections.h"
#include "sky/SkyReference.h"
#include "support/DocFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

using SkyLayerDoc = DocFixture;

// The sky layer of the document's frames draws what the render sets and the Sun's
// position of g_shared describe.
TEST_F(SkyLayerDoc, DrawsTheSkyOfTheRenderState)
{
    ASSERT_NE(doc->skyReference, nullptr);
    g_renderViewState.displayMode = 1;
    g_renderViewState.clientRect = {0, 0, 800, 500};
    g_renderViewState.projectionRect = ComputeViewLayout(1, g_renderViewState.clientRect).projection;
    g_renderViewState.currentLocation.latitudeRad = 40 * kDeg;
    g_renderViewState.zenithRightAscension = 100 * kDeg;
    g_renderSkyViewState.atmosphericLighting = true;
    g_sunPosition.declination = 0.0;
    g_sunPosition.rightAscension = 0.0;
    for (TwilightBand& band : doc->skyReference->bands)
        band.zenithDistance = 0.0;

    CDeviceContext dc(800, 500);
    ASSERT_TRUE(doc->frameLayers.drawSky);
    doc->frameLayers.drawSky(dc);
    // The bands were worked out for this frame, the first at 108 degrees from the zenith.
    for (const TwilightBand& band : doc->skyReference->bands)
        EXPECT_GE(band.zenithDistance, 90.0 * kDeg - 1e-9);
    EXPECT_NEAR(doc->skyReference->bands[0].zenithDistance, 108.0 * kDeg, 1e-9);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(7, 7, 75));

    double first = 0, second = 0, x = 0, y = 0;
    SkyCoordsForViewMode(0.0, 0.0, &first, &second, RenderSkyProjection(g_renderViewState, g_renderClockState));
    SkyViewToScreen(first, second, true, g_renderViewState.projectionRect, &x, &y);
    // The Sun sits in the brightest bands (the very last one is a sliver).
    EXPECT_GE(GetGValue(dc.GetPixel(int(x), int(y))), GetGValue(doc->skyReference->BandColour(38)));
}

}  // namespace
