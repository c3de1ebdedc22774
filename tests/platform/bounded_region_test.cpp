// Regions cut to a rectangle while they are made hold exactly the pixels of the whole
// region cut to that rectangle afterwards: ellipses of every size (those QRegion makes
// itself and the huge ones made from a polygon), polygons under both fill rules that
// cross themselves and reach past the region limit, and rectangles that catch only an
// edge, a corner or nothing.

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

QRegion Cut(const DcRegion& whole, const PixelRect& bound)
{
    DcRegion cut;
    cut.Combine(whole, DcRegion::Rect(bound), RegionOp::And);
    return cut.Region();
}

// Both regions as sets of pixels; the rectangles listed, should they differ.
::testing::AssertionResult SamePixels(const QRegion& fast, const QRegion& plain)
{
    const QRegion differ = fast.xored(plain);
    if (differ.isEmpty())
        return ::testing::AssertionSuccess();
    const QRect r = differ.boundingRect();
    return ::testing::AssertionFailure() << differ.rectCount() << " pieces differ within (" << r.left() << ","
                                         << r.top() << ")-(" << r.right() << "," << r.bottom() << ") of "
                                         << plain.rectCount() << " pieces";
}

const PixelRect kWindows[] = {
    {0, 0, 1920, 1080},        // a window
    {15, 15, 1905, 1065},      // a projection rectangle
    {-40, 700, 300, 2000},     // reaching past the ellipse's corner
    {5000, 5000, 5100, 5100},  // far away: nothing or everything
    {300, 200, 300, 900},      // empty
};

TEST(BoundedRegion, EllipseCutWhileMadeEqualsTheWholeEllipseCut)
{
    struct Case {
        const char* name;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"small, inside", 100, 80, 400, 300},
        {"taller than the window", -3000, -2500, 5000, 3600},
        {"globe at 1 km/px", 960 - 6371, 540 - 6371, 960 + 6371, 540 + 6371},
        {"centre off the window", 7000 - 8000, -300 - 8100, 7000 + 8000, -300 + 8100},
        {"beyond the painter's reach", 960 - 12742, 540 - 12742, 960 + 12742, 540 + 12742},
        {"beyond the region limit", 960 - 42473, 540 - 42473, 960 + 42473, 540 + 42473},
        {"a thin sliver", -20000, 500, 20000, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DcRegion whole = DcRegion::Ellipse(c.left, c.top, c.right, c.bottom);
        for (const PixelRect& w : kWindows) {
            SCOPED_TRACE(testing::Message() << w.left << "," << w.top << "," << w.right << "," << w.bottom);
            const DcRegion fast = DcRegion::Ellipse(c.left, c.top, c.right, c.bottom, w);
            EXPECT_TRUE(SamePixels(fast.Region(), Cut(whole, w)));
        }
    }
}

TEST(BoundedRegion, PolygonCutWhileMadeEqualsTheWholePolygonCut)
{
    std::mt19937 random(33);
    // Corners near the window, then far beyond it and past the region limit (whose
    // whole regions are slow to make, so fewer of them).
    const struct {
        int spread, rounds, mostCorners;
    } sizes[] = {{2500, 40, 30}, {60000, 3, 4}, {2000000, 3, 4}};
    for (const auto [spread, rounds, mostCorners] : sizes) {
        std::uniform_int_distribution<int> coordinate(-spread, spread);
        std::uniform_int_distribution<int> corners(3, mostCorners);
        for (int round = 0; round < rounds; ++round) {
            std::vector<PixelPoint> points(static_cast<size_t>(corners(random)));
            for (PixelPoint& p : points)
                p = {960 + coordinate(random), 540 + coordinate(random)};
            const FillMode mode = round % 2 ? FillMode::Winding : FillMode::Alternate;
            const int n = static_cast<int>(points.size());
            const DcRegion whole = DcRegion::Polygon(points.data(), n, mode);
            for (const PixelRect& w : kWindows) {
                const DcRegion fast = DcRegion::Polygon(points.data(), n, mode, w);
                EXPECT_TRUE(SamePixels(fast.Region(), Cut(whole, w)))
                    << "spread " << spread << " polygon " << round << " window " << w.left << "," << w.top;
            }
        }
    }
    // A night side zoomed in: a wavy terminator of 360 points across a map a hundred
    // windows wide, closed round its bottom.
    std::vector<PixelPoint> night;
    for (int i = 0; i < 360; ++i)
        night.push_back({-100000 + i * 600, 540 + static_cast<int>(3000.0 * std::sin(i * 0.05))});
    night.insert(night.end(), {{116000, 9000}, {-100000, 9000}});
    const int nightCount = static_cast<int>(night.size());
    const DcRegion wholeNight = DcRegion::Polygon(night.data(), nightCount, FillMode::Alternate);
    for (const PixelRect& w : kWindows)
        EXPECT_TRUE(SamePixels(DcRegion::Polygon(night.data(), nightCount, FillMode::Alternate, w).Region(),
                               Cut(wholeNight, w)));

    // A polygon whose corners are the window's own and one that runs along its edges.
    const PixelPoint frame[] = {{0, 0}, {1920, 0}, {1920, 1080}, {0, 1080}};
    const PixelPoint edge[] = {{15, -100}, {15, 1065}, {1905, 1065}, {1905, 15}, {-50, 15}};
    for (const PixelRect& w : kWindows) {
        EXPECT_TRUE(SamePixels(DcRegion::Polygon(frame, 4, FillMode::Alternate, w).Region(),
                               Cut(DcRegion::Polygon(frame, 4, FillMode::Alternate), w)));
        EXPECT_TRUE(SamePixels(DcRegion::Polygon(edge, 5, FillMode::Winding, w).Region(),
                               Cut(DcRegion::Polygon(edge, 5, FillMode::Winding), w)));
    }
}

// Used as a clip, the cut region paints what the whole one painted inside the window.
TEST(BoundedRegion, ClipsLikeTheWholeRegion)
{
    const PixelRect window{0, 0, 300, 200};
    const PixelPoint night[] = {{-90000, 150}, {400, 20}, {90000, 170}, {90000, 90000}, {-90000, 90000}};
    const DcRegion pieces[][2] = {
        {DcRegion::Ellipse(-30000, -100, 30000, 60000), DcRegion::Ellipse(-30000, -100, 30000, 60000, window)},
        {DcRegion::Polygon(night, 5, FillMode::Alternate), DcRegion::Polygon(night, 5, FillMode::Alternate, window)},
    };
    for (const auto& pair : pieces) {
        CDeviceContext plain(300, 200), fast(300, 200);
        plain.SelectClipRgn(&pair[0]);
        fast.SelectClipRgn(&pair[1]);
        for (CDeviceContext* dc : {&plain, &fast}) {
            dc->FillSolidRect(window, RGB(200, 30, 30));
            dc->SelectPen(DcPen::Solid(3, RGB(0, 255, 0)));
            dc->MoveTo(-10, 10);
            dc->LineTo(310, 190);
        }
        EXPECT_TRUE(plain.Image() == fast.Image());
        EXPECT_EQ(pair[1].Bounds(), (PixelRect{std::max(0, pair[0].Bounds().left), std::max(0, pair[0].Bounds().top),
                                               std::min(300, pair[0].Bounds().right), 200}));
    }
}

}  // namespace
