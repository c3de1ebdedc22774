// Polygons filled with fewer corners and their one-pixel solid outlines set by the context
// itself: the frame is the painter's to the byte, whatever the ring, the pen, the clip,
// the brush or the rule.

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 110;

// A ring as a projected coast gives it: runs of small steps with repeated corners, long
// jumps, straight runs along a row or a column (both ways), and stretches far off the
// picture.
std::vector<PixelPoint> RandomRing(std::mt19937& random, int round)
{
    std::uniform_int_distribution<int> coordinate(-30, kWidth + 30), far(-9000, 9000), step(-4, 4), kind(0, 19),
        corners(6, 120);
    std::vector<PixelPoint> points;
    PixelPoint p{coordinate(random), coordinate(random)};
    for (int i = 0, n = corners(random); i < n; ++i) {
        switch (kind(random)) {
        case 0: p = {coordinate(random), coordinate(random)}; break;
        case 1:
            if (round % 4 == 0)
                p = {far(random), p.y + step(random)};
            break;
        case 2: p.x += 5 * step(random); break;
        case 3: p.y += 5 * step(random); break;
        case 4: break;  // the corner again
        case 5:
        case 6:
            // Several corners along one row or column, forth and back.
            for (int k = 0; k < 2 + i % 5; ++k) {
                (i % 2 ? p.x : p.y) += step(random);
                points.push_back(p);
            }
            break;
        default: p = {p.x + step(random), p.y + step(random)};
        }
        points.push_back(p);
    }
    if (round % 3 == 0)
        points.push_back(points.front());
    return points;
}

TEST(PolygonFastPaths, RingsSetThePaintersPixels)
{
    std::mt19937 random(7);
    const DcRegion clips[] = {DcRegion::Rect(0, 0, kWidth, kHeight), DcRegion::Rect(11, 7, 141, 93),
                              DcRegion::Ellipse(5, 3, 150, 104), DcRegion()};
    int mismatched = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::vector<PixelPoint> ring = RandomRing(random, round);
        const int clip = round % 4;
        const DcPen pen = round % 5 == 1   ? DcPen::Solid(0, RGB(255, 0, 0))
                          : round % 5 == 2 ? DcPen::Null()
                                           : DcPen::Solid(1, RGB(250, 250, 250));
        const DcBrush brush = round % 7 == 3 ? DcBrush::Null() : DcBrush::Solid(RGB(40, 140, 255));
        const FillMode mode = round % 2 ? FillMode::Winding : FillMode::Alternate;
        // A band of the picture draws on its rows alone.
        const bool band = round % 6 == 5;
        QImage frames[2];
        for (const bool own : {false, true}) {
            CDeviceContext::SetPolygonFastPaths(own);
            CDeviceContext dc(kWidth, kHeight);
            dc.FillSolidRect({0, 0, kWidth, kHeight}, RGB(0, 26, 100));
            if (clip < 3)
                dc.SelectClipRgn(&clips[clip]);
            dc.SelectPen(pen);
            dc.SelectBrush(brush);
            dc.SetPolyFillMode(mode);
            if (band) {
                CDeviceContext rows(dc, 30, 71);
                rows.Polygon(ring.data(), static_cast<int>(ring.size()));
            } else {
                dc.Polygon(ring.data(), static_cast<int>(ring.size()));
            }
            // The context goes on with the same painter state: a polygon drawn next.
            const PixelPoint after[] = {{3, 3}, {60, 8}, {40, 50}, {20, 44}, {9, 30}, {4, 12}, {3, 5}};
            dc.Polygon(after, 7);
            frames[own] = dc.TakeImage();
        }
        if (frames[0] != frames[1] && ++mismatched <= 5)
            ADD_FAILURE() << "ring " << round << " of " << ring.size() << " corners, clip " << clip;
    }
    CDeviceContext::SetPolygonFastPaths(true);
    EXPECT_EQ(mismatched, 0);
}

// A long coast-like ring: a walk of small steps with repeats and runs along rows and
// columns, now and then a jump across the picture or far off it, so its blocks of
// corners lie above, below and across any band.
std::vector<PixelPoint> LongRing(std::mt19937& random, int round)
{
    std::uniform_int_distribution<int> step(-3, 3), kind(0, 39), corners(40, 700), x(-20, kWidth + 20),
        y(-20, kHeight + 20), far(-9000, 9000);
    std::vector<PixelPoint> points;
    PixelPoint p{x(random), y(random)};
    for (int i = 0, n = corners(random); i < n; ++i) {
        switch (kind(random)) {
        case 0: p = {x(random), y(random)}; break;
        case 1:
            if (round % 5 == 0)
                p.y = far(random);
            break;
        case 2: break;  // the corner again
        case 3: p.x += step(random); break;
        case 4: p.y += 2 * step(random); break;
        default: p = {p.x + step(random), p.y + step(random)};
        }
        p.x = std::clamp(p.x, -9000, 9000);
        p.y = std::clamp(p.y, -9000, 9000);
        points.push_back(p);
    }
    return points;
}

// A ring planned once and drawn by the bands of a picture, each band drawing only the
// blocks of it that reach its rows: the pixels of the ring drawn whole, for every pen,
// brush, rule and clip and bands from one row high to more than the picture.
TEST(PolygonFastPaths, PlannedRingsDrawnInBandsSetTheWholeRingsPixels)
{
    std::mt19937 random(11);
    const DcRegion clips[] = {DcRegion::Rect(0, 0, kWidth, kHeight), DcRegion::Ellipse(5, 3, 150, 104), DcRegion()};
    const int bandHeights[] = {1, 3, 8, 17, 40, 200};
    int mismatched = 0;
    for (int round = 0; round < 600; ++round) {
        const std::vector<PixelPoint> ring = round % 4 == 3 ? RandomRing(random, round) : LongRing(random, round);
        const int count = static_cast<int>(ring.size());
        const DcPen pen = round % 5 == 1   ? DcPen::Solid(2, RGB(255, 0, 0))
                          : round % 5 == 2 ? DcPen::Null()
                                           : DcPen::Solid(1, RGB(250, 250, 250));
        const DcBrush brush = round % 7 == 3 ? DcBrush::Null() : DcBrush::Solid(RGB(40, 140, 255));
        const FillMode mode = round % 2 ? FillMode::Winding : FillMode::Alternate;
        const DcRegion* clip = round % 3 < 2 ? &clips[round % 3] : nullptr;
        auto prepare = [&](CDeviceContext& dc) {
            dc.FillSolidRect({0, 0, kWidth, kHeight}, RGB(0, 26, 100));
            dc.SelectClipRgn(clip);
            dc.SelectPen(pen);
            dc.SelectBrush(brush);
            dc.SetPolyFillMode(mode);
        };
        CDeviceContext whole(kWidth, kHeight);
        prepare(whole);
        whole.Polygon(ring.data(), count);
        DcPolygonPlan plan;
        whole.PlanPolygon(ring.data(), count, plan);
        const int height = bandHeights[round % 6];
        CDeviceContext banded(kWidth, kHeight);
        prepare(banded);
        for (int top = 0; top < kHeight; top += height) {
            CDeviceContext band(banded, top, top + height);
            band.Polygon(plan);
        }
        if (whole.Image() != banded.Image() && ++mismatched <= 5)
            ADD_FAILURE() << "ring " << round << " of " << count << " corners in bands of " << height;
    }
    EXPECT_EQ(mismatched, 0);
}

// A plan made for a picture of another size still draws the ring's pixels.
TEST(PolygonFastPaths, PlanOfAnotherSizeDrawsTheRing)
{
    std::mt19937 random(5);
    const std::vector<PixelPoint> ring = LongRing(random, 1);
    CDeviceContext whole(kWidth, kHeight);
    whole.SelectPen(DcPen::Solid(1, RGB(250, 250, 250)));
    whole.Polygon(ring.data(), static_cast<int>(ring.size()));
    DcPolygonPlan plan;
    CDeviceContext(kWidth / 2, kHeight).PlanPolygon(ring.data(), static_cast<int>(ring.size()), plan);
    CDeviceContext planned(kWidth, kHeight);
    planned.SelectPen(DcPen::Solid(1, RGB(250, 250, 250)));
    planned.Polygon(plan);
    EXPECT_TRUE(whole.Image() == planned.Image());
}

// The widest picture the context outlines itself, with a ring reaching far past both
// ends, and one wider, which the painter outlines: both the painter's pixels.
TEST(PolygonFastPaths, WidestPicturesSetThePaintersPixels)
{
    for (const int width : {8192, 8193}) {
        const PixelPoint ring[] = {{-8000, 3}, {4000, -9}, {16300, 2}, {9000, 7}, {8191, 12}, {5, 1}, {-3, 8}};
        QImage frames[2];
        for (const bool fast : {false, true}) {
            CDeviceContext::SetPolygonFastPaths(fast);
            CDeviceContext dc(width, 12);
            dc.SelectPen(DcPen::Solid(1, RGB(250, 250, 250)));
            dc.SelectBrush(DcBrush::Solid(RGB(119, 79, 39)));
            dc.Polygon(ring, 7);
            frames[fast] = dc.TakeImage();
        }
        EXPECT_TRUE(frames[0] == frames[1]) << width;
    }
    CDeviceContext::SetPolygonFastPaths(true);
}

}  // namespace
