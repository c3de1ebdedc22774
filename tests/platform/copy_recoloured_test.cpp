// A recoloured copy writes, inside the region only, each source colour's partner, and
// refuses a picture holding a colour the table lacks.

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// Over a picture of a dozen colours in runs of one to four pixels, with tables of one to
// all of them and the first colour listed twice: each colour gets its first partner, and
// a colour missing from the table fails the copy.
TEST(CopyRecoloured, EachColourGetsItsFirstPartner)
{
    CDeviceContext day(61, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 61; ++x)
            day.SetPixel(x, y, RGB(10 * ((x / (1 + y % 4) + y) % 12), 7, 9));
    for (const std::size_t colours : {1u, 2u, 5u, 8u, 9u, 12u}) {
        std::vector<std::pair<COLORREF, COLORREF>> table;
        for (std::size_t k = 0; k < 12; ++k)
            table.emplace_back(RGB(10 * k, 7, 9), RGB(3, 100 + k, 4));
        table.resize(colours);
        table.emplace_back(table.front().first, RGB(255, 255, 255));  // the first partner holds
        CDeviceContext night(61, 23);
        night.FillSolidRect({0, 0, 61, 23}, RGB(1, 2, 3));
        const DcRegion disc = DcRegion::Ellipse(3, 1, 58, 22);
        const bool complete = night.CopyRecoloured(day, disc, table);
        bool everyColour = true;
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 61; ++x) {
                const int k = GetRValue(day.GetPixel(x, y)) / 10;
                if (!disc.Contains(x, y)) {
                    EXPECT_EQ(night.GetPixel(x, y), RGB(1, 2, 3)) << x << "," << y;
                } else if (static_cast<std::size_t>(k) >= colours) {
                    everyColour = false;
                } else if (complete) {
                    EXPECT_EQ(night.GetPixel(x, y), RGB(3, 100 + k, 4)) << colours << " at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(complete, everyColour) << colours << " colours";
    }
}

}  // namespace
