// A recoloured copy writes, inside the region only, each source colour's partner, and
// refuses a picture holding a colour the table lacks.

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kSea = RGB(50, 50, 200);
constexpr COLORREF kLand = RGB(119, 79, 39);
constexpr COLORREF kNightSea = RGB(5, 5, 75);
constexpr COLORREF kNightLand = RGB(81, 54, 27);

TEST(CopyRecoloured, ExchangesEachColourInsideTheRegionOnly)
{
    CDeviceContext day(40, 30), night(40, 30);
    day.FillSolidRect({0, 0, 40, 30}, kSea);
    day.FillSolidRect({10, 5, 25, 20}, kLand);
    night.FillSolidRect({0, 0, 40, 30}, RGB(1, 2, 3));
    const DcRegion disc = DcRegion::Ellipse(2, 2, 38, 28);
    ASSERT_TRUE(night.CopyRecoloured(day, disc, {{kSea, kNightSea}, {kLand, kNightLand}}));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const COLORREF expected = !disc.Contains(x, y)          ? RGB(1, 2, 3)
                                      : day.GetPixel(x, y) == kLand ? kNightLand
                                                                    : kNightSea;
            ASSERT_EQ(night.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(CopyRecoloured, RefusesAColourTheTableLacks)
{
    CDeviceContext day(20, 20), night(20, 20), small(10, 20);
    day.FillSolidRect({0, 0, 20, 20}, kSea);
    day.SetPixel(15, 12, RGB(255, 255, 255));
    const DcRegion all = DcRegion::Rect(0, 0, 20, 20);
    EXPECT_FALSE(night.CopyRecoloured(day, all, {{kSea, kNightSea}}));
    EXPECT_TRUE(night.CopyRecoloured(day, DcRegion::Rect(0, 0, 20, 10), {{kSea, kNightSea}}));
    EXPECT_FALSE(small.CopyRecoloured(day, all, {{kSea, kNightSea}}));  // sizes differ
    EXPECT_FALSE(night.CopyRecoloured(day, all, {}));
}

}  // namespace
