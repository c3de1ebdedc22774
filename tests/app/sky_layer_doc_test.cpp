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

namespace {

// The sky frame's layers up to the bodies, with every overlay on, into a new picture.
QImage SkyFrameLayers(CKestrineDoc& doc)
{
    const PixelRect client = g_renderViewState.clientRect;
    CDeviceContext dc(client.right, client.bottom);
    doc.frameLayers.updateSkyBodies();
    doc.frameLayers.drawSky(dc);
    doc.frameLayers.drawConstellations(dc);
    doc.frameLayers.drawSkyBodies(dc);
    return dc.TakeImage();
}

}  // namespace

// The layers drawn over the sky find the picture and the context as the plain sky
// drawing leaves them, in each sky view, also when the sky comes from what an earlier
// frame kept.
TEST_F(SkyLayerDoc, LaterLayersSeeTheSameSkyWithAndWithoutReuse)
{
    struct View {
        const char* name;
        int mode;
        bool locked;
    } views[] = {{"full sky", 1, false}, {"dome locked", 2, true}, {"dome unlocked", 2, false}};
    for (const View& view : views) {
        g_renderViewState.displayMode = view.mode;
        g_renderViewState.clientRect = {0, 0, 1280, 720};
        g_renderViewState.projectionRect = ComputeViewLayout(view.mode, g_renderViewState.clientRect).projection;
        g_renderViewState.currentLocation.latitudeRad = 48 * kDeg;
        g_renderViewState.viewLocked = view.locked;
        g_renderViewState.zenithRightAscension = 95 * kDeg;
        g_renderClockState.siderealAngle = 95 * kDeg;
        g_renderClockState.currentTime.julianDay = 2460018.5;
        g_renderSkyViewState.atmosphericLighting = true;
        g_renderSkyViewState.constellationLevel = 2;
        g_renderSkyViewState.equatorialLevel = 2;
        g_renderSkyViewState.galacticLevel = 2;
        g_renderDisplayState.compassLevel = 2;

        doc->skyReference->SetFrameReuse(false);
        const QImage plain = SkyFrameLayers(*doc);
        doc->skyReference->SetFrameReuse(true);
        const QImage first = SkyFrameLayers(*doc);
        const QImage again = SkyFrameLayers(*doc);
        EXPECT_TRUE(first == plain) << view.name;
        EXPECT_TRUE(again == plain) << view.name << ", again";
    }
}
