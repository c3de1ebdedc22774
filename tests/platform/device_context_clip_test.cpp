/*
 * Picks a disc as the clip, either once or again after removing it, then draws text and two fills
 * in the top left corner, outside the disc, and expects that corner to stay black.
 */
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

namespace {

long LitPixels(const CDeviceContext& dc, int right, int bottom)
{
    long n = 0;
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < right; ++x)
            n += dc.GetPixel(x, y) != RGB(0, 0, 0);
    return n;
}

// A clip removed and chosen again holds for text and fills as it did the first time.
TEST(DeviceContextClip, HoldsWhenChosenAgainAfterRemoval)
{
    for (bool removedFirst : {false, true}) {
        CDeviceContext dc(200, 200);
        const DcRegion disc = DcRegion::Ellipse(50, 50, 150, 150);
        dc.SelectClipRgn(&disc);
        if (removedFirst) {
            dc.SelectClipRgn(nullptr);
            dc.SelectClipRgn(&disc);
        }
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(5, 5, "XXXXXXXX");
        dc.FillSolidRect({0, 30, 40, 35}, RGB(255, 0, 0));
        dc.FillRegion(DcRegion::Rect(0, 36, 40, 40), DcBrush::Solid(RGB(0, 255, 0)));
        EXPECT_EQ(LitPixels(dc, 40, 40), 0) << (removedFirst ? "chosen again" : "chosen once");
        // A fill of the whole picture must still reach the disc's centre, so a clip that blocks
        // everything fails as well.
        dc.FillSolidRect({0, 0, 200, 200}, RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(100, 100), RGB(255, 0, 0));
    }
}

}  // namespace
