#include "platform/DeviceContext.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using Pixels = std::set<std::pair<int, int>>;

// Every pixel that is not black.
Pixels Lit(const CDeviceContext& dc)
{
    Pixels lit;
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            if (dc.GetPixel(x, y) != kBlack)
                lit.insert({x, y});
    return lit;
}

// Bounding box of the pixels of one colour: left, top, right, bottom (inclusive).
PixelRect BoxOf(const CDeviceContext& dc, COLORREF colour)
{
    PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            if (dc.GetPixel(x, y) == colour) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A clip of two rectangles that still covers the whole image: it sends every
// primitive through QPainter instead of the direct pixel writes.
void SelectSplitClip(CDeviceContext& dc)
{
    DcRegion left = DcRegion::Rect(0, 0, dc.Width() / 2, dc.Height());
    DcRegion right = DcRegion::Rect(dc.Width() / 2, 0, dc.Width(), dc.Height() - 1);
    DcRegion bottomRight = DcRegion::Rect(dc.Width() / 2, dc.Height() - 1, dc.Width(), dc.Height());
    DcRegion both;
    both.Combine(left, right, RegionOp::Or);
    both.Combine(both, bottomRight, RegionOp::Or);
    dc.SelectClipRgn(&both);
}

struct LineCase {
    const char* name;
    PixelPoint from, to;
    Pixels expected;
};

class LineEndTest : public ::testing::TestWithParam<bool> {};

TEST_P(LineEndTest, LineToLeavesOutItsEndPixel)
{
    const std::vector<LineCase> cases = {
        {"rightward", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"leftward", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {"downward", {2, 1}, {2, 4}, {{2, 1}, {2, 2}, {2, 3}}},
        {"upward", {2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
        {"diagonal", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {"diagonal back", {4, 4}, {1, 1}, {{4, 4}, {3, 3}, {2, 2}}},
        {"anti-diagonal", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
        {"anti-diagonal back", {1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}}},
        {"steep", {1, 1}, {2, 5}, {{1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {"steep back", {2, 5}, {1, 1}, {{2, 5}, {2, 4}, {1, 3}, {1, 2}}},
        {"one pixel", {3, 3}, {4, 3}, {{3, 3}}},
        {"no length", {3, 3}, {3, 3}, {}},
    };
    for (const LineCase& c : cases) {
        CDeviceContext dc(8, 8);
        if (GetParam())
            SelectSplitClip(dc);
        dc.SelectPen(DcPen::Solid(0, kRed));
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(Lit(dc), c.expected) << c.name;
        EXPECT_EQ(dc.CurrentPosition(), c.to) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(DirectAndPainter, LineEndTest, ::testing::Bool());

TEST(DeviceContext, RunsLaidEndToEndTileARow)
{
    // The star dots draw runs this way: a move to the first pixel, a line to one past the last.
    CDeviceContext dc(10, 3);
    dc.SelectPen(DcPen::DcColour());
    dc.SetDCPenColor(RGB(9, 9, 9));
    dc.MoveTo(2, 1);
    dc.LineTo(5, 1);
    dc.SetDCPenColor(RGB(7, 7, 7));
    dc.LineTo(8, 1);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(4, 1), RGB(9, 9, 9));
    EXPECT_EQ(dc.GetPixel(5, 1), RGB(7, 7, 7));
    EXPECT_EQ(dc.GetPixel(7, 1), RGB(7, 7, 7));
    EXPECT_EQ(dc.GetPixel(8, 1), kBlack);
}

TEST(DeviceContext, RectangleExcludesRightAndBottom)
{
    for (bool painterPath : {false, true}) {
        CDeviceContext dc(10, 10);
        if (painterPath)
            SelectSplitClip(dc);
        dc.SelectPen(DcPen::Solid(1, kRed));
        dc.SelectBrush(DcBrush::Solid(kGreen));
        dc.Rectangle(2, 2, 7, 6);
        EXPECT_EQ(BoxOf(dc, kRed), (PixelRect{2, 2, 6, 5}));
        EXPECT_EQ(BoxOf(dc, kGreen), (PixelRect{3, 3, 5, 4}));
        EXPECT_EQ(Lit(dc).size(), 5u * 4u);
    }
}

// Without an outline a shape's inside alone is filled: left to right - 2 and top to
// bottom - 2, one pixel short of where the outline would reach on the right and below.
TEST(DeviceContext, ShapesWithNullPenFillTheInsideOnly)
{
    enum class Shape { Rectangle, Ellipse, RoundRect };
    for (Shape shape : {Shape::Rectangle, Shape::Ellipse, Shape::RoundRect}) {
        for (bool painterPath : {false, true}) {
            CDeviceContext dc(30, 30);
            if (painterPath)
                SelectSplitClip(dc);
            dc.SelectPen(DcPen::Null());
            dc.SelectBrush(DcBrush::Solid(kGreen));
            switch (shape) {
            case Shape::Rectangle: dc.Rectangle(24, 21, 3, 4); break;  // corners in either order
            case Shape::Ellipse: dc.Ellipse(3, 4, 24, 21); break;
            case Shape::RoundRect: dc.RoundRect(3, 4, 24, 21, 6, 6); break;
            }
            const int name = static_cast<int>(shape);
            const PixelRect box = BoxOf(dc, kGreen);
            if (shape == Shape::Ellipse) {
                // A curve samples pixel centres, so it may stop a pixel short, never beyond.
                EXPECT_GE(box.top, 4);
                EXPECT_LE(box.top, 5);
                EXPECT_EQ(box.left, 3);
                EXPECT_EQ(box.right, 22);
                EXPECT_EQ(box.bottom, 19);
            } else {
                EXPECT_EQ(box, (PixelRect{3, 4, 22, 19})) << name;
            }
            if (shape == Shape::Rectangle) {
                EXPECT_EQ(Lit(dc).size(), 20u * 16u);
            }
            // Along the middle row and column the fill reaches both sides.
            EXPECT_EQ(dc.GetPixel(3, 12), kGreen) << name;
            EXPECT_EQ(dc.GetPixel(22, 12), kGreen) << name;
            EXPECT_EQ(dc.GetPixel(23, 12), kBlack) << name;
            EXPECT_EQ(dc.GetPixel(13, 19), kGreen) << name;
            EXPECT_EQ(dc.GetPixel(13, 20), kBlack) << name;
        }
    }
}

TEST(DeviceContext, EllipseAndRoundRectOutlinesExcludeRightAndBottom)
{
    for (bool round : {false, true}) {
        CDeviceContext dc(20, 20);
        dc.SelectPen(DcPen::Solid(0, kRed));
        dc.SelectBrush(DcBrush::Solid(kGreen));
        if (round)
            dc.RoundRect(3, 4, 15, 12, 5, 5);
        else
            dc.Ellipse(3, 4, 15, 12);
        EXPECT_EQ(BoxOf(dc, kRed), (PixelRect{3, 4, 14, 11})) << round;
        EXPECT_EQ(dc.GetPixel(9, 8), kGreen) << round;
    }
}

TEST(DeviceContext, PolygonFillModes)
{
    // A five-pointed star drawn in one stroke: its centre is a hole under the
    // alternate rule and filled under the winding rule.
    const PixelPoint star[] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        CDeviceContext dc(40, 40);
        dc.SelectPen(DcPen::Null());
        dc.SelectBrush(DcBrush::Solid(kBlue));
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        EXPECT_EQ(dc.GetPixel(20, 22), mode == FillMode::Winding ? kBlue : kBlack);
        EXPECT_EQ(dc.GetPixel(20, 8), kBlue);  // a point of the star
        EXPECT_EQ(dc.GetPixel(3, 3), kBlack);
    }
}

TEST(DeviceContext, ClipRegionsCombine)
{
    CDeviceContext dc(20, 20);
    DcRegion hole = DcRegion::Rect(5, 5, 10, 10);
    dc.ExtSelectClipRgn(hole, RegionOp::Diff);  // everything but the hole
    dc.FillSolidRect({0, 0, 20, 20}, kRed);
    dc.SetPixel(6, 6, kGreen);
    dc.SelectPen(DcPen::Solid(0, kGreen));
    dc.MoveTo(0, 7);
    dc.LineTo(20, 7);
    EXPECT_EQ(dc.GetPixel(4, 4), kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);
    EXPECT_EQ(dc.GetPixel(9, 9), kBlack);
    EXPECT_EQ(dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(dc.GetPixel(6, 6), kBlack);
    EXPECT_EQ(dc.GetPixel(7, 7), kBlack);
    EXPECT_EQ(dc.GetPixel(3, 7), kGreen);
    EXPECT_EQ(dc.GetPixel(12, 7), kGreen);

    // AND with an ellipse, then removing the clip again.
    DcRegion square = DcRegion::Rect(0, 0, 20, 20);
    DcRegion disc = DcRegion::Ellipse(0, 0, 20, 20);
    DcRegion both;
    EXPECT_TRUE(both.Combine(square, disc, RegionOp::And));
    dc.SelectClipRgn(&both);
    dc.FillSolidRect({0, 0, 20, 20}, kBlue);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(10, 10), kBlue);
    dc.SelectClipRgn(nullptr);
    dc.SetPixel(0, 0, kGreen);
    EXPECT_EQ(dc.GetPixel(0, 0), kGreen);

    DcRegion none;
    EXPECT_FALSE(none.Combine(DcRegion::Rect(0, 0, 5, 5), DcRegion::Rect(6, 6, 9, 9), RegionOp::And));
}

TEST(DeviceContext, TextLandsAtItsAnchor)
{
    struct Case {
        unsigned align;
        int dx;  // expected left edge relative to the anchor, in text widths (x2)
        int dy;  // expected top edge: 0 top, -2 bottom, -1 baseline
    };
    const Case cases[] = {
        {TextAlign::Left | TextAlign::Top, 0, 0},          {TextAlign::Right | TextAlign::Top, -2, 0},
        {TextAlign::Center | TextAlign::Top, -1, 0},       {TextAlign::Left | TextAlign::Bottom, 0, -2},
        {TextAlign::Center | TextAlign::Baseline, -1, -1},
    };
    for (const Case& c : cases) {
        CDeviceContext dc(200, 80);
        dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
        dc.SetBkMode(BkMode::Opaque);
        dc.SetBkColor(kBlue);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetTextAlign(c.align);
        const PixelSize size = dc.GetTextExtent("Julian Day");
        ASSERT_GT(size.cx, 20);
        ASSERT_GT(size.cy, 10);
        dc.TextOut(100, 40, "Julian Day");

        const int left = 100 + (c.dx == 0 ? 0 : c.dx == -2 ? -size.cx : -size.cx / 2);
        const int top = 40 + (c.dy == 0 ? 0 : c.dy == -2 ? -size.cy : -dc.TextAscent());
        const PixelRect box = BoxOf(dc, kBlue);
        EXPECT_EQ(box.left, left) << c.align;
        EXPECT_EQ(box.top, top) << c.align;
        EXPECT_EQ(box.right, left + size.cx - 1) << c.align;
        EXPECT_EQ(box.bottom, top + size.cy - 1) << c.align;
    }
}

TEST(DeviceContext, TransparentTextKeepsTheBackground)
{
    CDeviceContext dc(120, 30);
    dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetBkColor(kBlue);
    dc.SetTextColor(kRed);
    dc.TextOut(5, 5, "Hello");
    EXPECT_EQ(BoxOf(dc, kBlue).left, INT_MAX);
    EXPECT_FALSE(Lit(dc).empty());
}

TEST(DeviceContext, TextExtentCountsTrailingBlanks)
{
    CDeviceContext dc(10, 10);
    dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    const PixelSize word = dc.GetTextExtent("West");
    const PixelSize padded = dc.GetTextExtent("West ");
    EXPECT_GT(padded.cx, word.cx);
    EXPECT_EQ(padded.cy, word.cy);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
}

TEST(DeviceContext, FontsArePointsAt96DpiWithSubstitutes)
{
    struct Case {
        const char* face;
        double points;
        const char* family;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {"Segoe UI", 10.0, "Liberation Sans", 13, false},
        {"Microsoft Sans Serif", 8.0, "DejaVu Sans", 11, false},
        {"MS Shell Dlg", 12.0, "DejaVu Sans", 16, false},
        {"Bahnschrift SemiBold", 9.0, "DejaVu Sans Condensed", 12, true},
    };
    for (const Case& c : cases) {
        const DcFont font = DcFont::Point(c.points, c.face);
        const QFontInfo info(font.Font());
        EXPECT_EQ(info.family().toStdString(), c.family) << c.face;
        EXPECT_EQ(font.Font().pixelSize(), c.pixels) << c.face;
        EXPECT_EQ(info.bold(), c.bold) << c.face;
    }
    // The condensed face is narrower than the plain one at the same size.
    CDeviceContext dc(10, 10);
    dc.SelectFont(DcFont::Point(12.0, "MS Shell Dlg", DcFont::kBold));
    const int wide = dc.GetTextExtent("Condensed").cx;
    dc.SelectFont(DcFont::Point(12.0, "Bahnschrift SemiBold"));
    EXPECT_LT(dc.GetTextExtent("Condensed").cx, wide);

    EXPECT_EQ(DcFont::Point(std::nan(""), "Segoe UI").Font().pixelSize(), 13);
    EXPECT_EQ(DcFont::Pixel(-20, "Segoe UI").Font().pixelSize(), 20);
    EXPECT_GT(DcFont::Pixel(INT_MIN, "Segoe UI").Font().pixelSize(), 0);
}

TEST(DeviceContext, PenWidthsAndDots)
{
    for (int width = 0; width <= 4; ++width) {
        CDeviceContext dc(40, 20);
        dc.SelectPen(DcPen::Solid(width, kRed));
        dc.MoveTo(10, 10);
        dc.LineTo(30, 10);
        const PixelRect box = BoxOf(dc, kRed);
        EXPECT_EQ(box.bottom - box.top + 1, std::max(width, 1)) << width;
    }
    CDeviceContext dc(40, 3);
    dc.SelectPen(DcPen::Dotted(0, kRed));
    dc.MoveTo(0, 1);
    dc.LineTo(40, 1);
    int lit = 0;
    for (int x = 0; x < 40; ++x)
        lit += dc.GetPixel(x, 1) == kRed;
    EXPECT_GT(lit, 10);
    EXPECT_LT(lit, 30);

    CDeviceContext none(10, 10);
    none.SelectPen(DcPen::Null());
    none.SelectBrush(DcBrush::Null());
    none.MoveTo(0, 5);
    none.LineTo(10, 5);
    none.Rectangle(1, 1, 8, 8);
    none.Ellipse(1, 1, 8, 8);
    EXPECT_TRUE(Lit(none).empty());
}

TEST(DeviceContext, StatePersistsUntilChanged)
{
    CDeviceContext dc(30, 30);
    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.SetBkMode(BkMode::Transparent), BkMode::Opaque);
    const unsigned oldAlign = dc.SetTextAlign(TextAlign::Center | TextAlign::Top);
    EXPECT_EQ(oldAlign, TextAlign::Left | TextAlign::Top);
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(0, kGreen));
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    dc.TextOut(15, 10, "x");  // text does not disturb the selected pen
    dc.MoveTo(0, 29);
    dc.LineTo(5, 29);
    EXPECT_EQ(dc.GetPixel(2, 29), kGreen);
    EXPECT_EQ(dc.TextColor(), kRed);
    EXPECT_EQ(dc.GetBkMode(), BkMode::Transparent);
    EXPECT_EQ(dc.SelectPen(oldPen), DcPen::Solid(0, kGreen));
}

// The pixels of a one-pixel line from `from` up to, not including, `to` that lie on a
// picture of the size, from the rule itself: at step t along the major axis the minor
// coordinate is t * minor / major of the way, rounded half away from the start.
Pixels ThinLinePixels(PixelPoint from, PixelPoint to, int width, int height)
{
    Pixels lit;
    const long long dx = static_cast<long long>(to.x) - from.x;
    const long long dy = static_cast<long long>(to.y) - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long am = xMajor ? std::llabs(dy) : std::llabs(dx);
    const long long majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long major0 = xMajor ? from.x : from.y;
    const long long minor0 = xMajor ? from.y : from.x;
    for (long long major = 0; major < (xMajor ? width : height); ++major) {
        const long long t = (major - major0) * majorStep;
        if (t < 0 || t >= n)
            continue;
        const __int128 offset = (static_cast<__int128>(2) * t * am + n) / (static_cast<__int128>(2) * n);
        const long long minor = minor0 + static_cast<long long>(offset) * minorStep;
        const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (x >= 0 && y >= 0 && x < width && y < height)
            lit.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return lit;
}

TEST(DeviceContext, ThinLinesStartingAnyDistanceAwayKeepTheirPixels)
{
    // Lines that cross the picture from starts near it, thousands of pixels away and at
    // the ends of the coordinate range, each way round.
    std::mt19937 random(17);
    const int kWidth = 64, kHeight = 48;
    for (const long long reach : {80LL, 5000LL, 3000000LL, 2100000000LL}) {
        std::uniform_int_distribution<long long> coordinate(-reach, reach);
        std::uniform_int_distribution<int> inside(0, kWidth - 1);
        for (int k = 0; k < 400; ++k) {
            PixelPoint from{static_cast<int>(coordinate(random)), static_cast<int>(coordinate(random))};
            // Through a point of the picture, extended beyond it.
            const PixelPoint through{inside(random), inside(random) % kHeight};
            const long long ex = 2LL * through.x - from.x, ey = 2LL * through.y - from.y;
            PixelPoint to{static_cast<int>(std::clamp<long long>(ex, INT_MIN, INT_MAX)),
                          static_cast<int>(std::clamp<long long>(ey, INT_MIN, INT_MAX))};
            if (k % 2)
                std::swap(from, to);
            CDeviceContext dc(kWidth, kHeight);
            dc.SelectPen(DcPen::Solid(1, kRed));
            dc.MoveTo(from.x, from.y);
            dc.LineTo(to.x, to.y);
            ASSERT_EQ(Lit(dc), ThinLinePixels(from, to, kWidth, kHeight))
                << "from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
        }
    }
}

TEST(DeviceContext, DrawingFarOutsideIsClipped)
{
    constexpr int kFar = 1000000;
    CDeviceContext dc(50, 40);
    dc.SelectPen(DcPen::Solid(0, kRed));
    dc.MoveTo(-kFar, -kFar);
    dc.LineTo(kFar, kFar);  // passes through the image along the diagonal
    EXPECT_EQ(dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(dc.GetPixel(30, 30), kRed);
    EXPECT_EQ(dc.GetPixel(30, 10), kBlack);

    dc.SelectPen(DcPen::Solid(2, kGreen));
    dc.MoveTo(-kFar, 20);
    dc.LineTo(kFar, 20);
    EXPECT_EQ(dc.GetPixel(0, 20), kGreen);
    EXPECT_EQ(dc.GetPixel(49, 20), kGreen);

    // A polygon with far corners covers the whole image, its edges nowhere in sight.
    CDeviceContext fill(50, 40);
    fill.SelectPen(DcPen::Solid(0, kRed));
    fill.SelectBrush(DcBrush::Solid(kBlue));
    const PixelPoint huge[] = {{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}};
    fill.Polygon(huge, 4);
    EXPECT_EQ(BoxOf(fill, kBlue), (PixelRect{0, 0, 49, 39}));
    EXPECT_EQ(BoxOf(fill, kRed).left, INT_MAX);

    // A huge circle whose rim crosses the image: inside on one side, outline on the rim.
    CDeviceContext arc(50, 40);
    arc.SelectPen(DcPen::Solid(0, kRed));
    arc.SelectBrush(DcBrush::Solid(kBlue));
    arc.Ellipse(25 - kFar, 20 - 2 * kFar, 25 + kFar, 20);
    EXPECT_EQ(arc.GetPixel(25, 10), kBlue);
    EXPECT_EQ(arc.GetPixel(25, 19), kRed);
    EXPECT_EQ(arc.GetPixel(25, 30), kBlack);

    // Extremes of int reach every primitive without overflow.
    CDeviceContext edge(20, 20);
    edge.SelectBrush(DcBrush::Solid(kBlue));
    edge.MoveTo(INT_MIN, INT_MIN);
    edge.LineTo(INT_MAX, INT_MAX);
    edge.LineTo(INT_MIN, INT_MAX);
    edge.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    edge.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    edge.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN);
    const PixelPoint extreme[] = {{INT_MIN, 0}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
    edge.Polygon(extreme, 3);
    DcRegion region = DcRegion::Polygon(extreme, 3, FillMode::Winding);
    edge.SelectClipRgn(&region);
    DcRegion ring = DcRegion::Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    edge.ExtSelectClipRgn(ring, RegionOp::Xor);
    edge.SelectClipRgn(nullptr);
    edge.FillSolidRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kGreen);
    edge.SetTextAlign(TextAlign::Right | TextAlign::Bottom);
    edge.TextOut(INT_MIN, INT_MIN, "far");
    edge.TextOut(INT_MAX, INT_MAX, "far");
    edge.SetPixel(INT_MAX, INT_MIN, kRed);
    CDeviceContext source(5, 5);
    edge.BitBlt(INT_MAX, INT_MIN, INT_MAX, INT_MAX, source, INT_MIN, INT_MAX);
    edge.BitBlt(0, 0, 20, 20, edge, INT_MIN, INT_MIN);
    EXPECT_EQ(edge.GetPixel(10, 10), kGreen);
}

TEST(DeviceContext, BitBltCopiesABlockAndHandsOutTheImage)
{
    CDeviceContext source(10, 10);
    source.FillSolidRect({2, 2, 6, 6}, kRed);
    CDeviceContext target(10, 10);
    target.FillSolidRect({0, 0, 10, 10}, kBlue);
    target.BitBlt(5, 5, 4, 4, source, 2, 2);
    EXPECT_EQ(target.GetPixel(5, 5), kRed);
    EXPECT_EQ(target.GetPixel(8, 8), kRed);
    EXPECT_EQ(target.GetPixel(9, 9), kBlue);
    EXPECT_EQ(target.GetPixel(4, 4), kBlue);
    target.BitBlt(-3, -3, 10, 10, source, 0, 0);  // the part that fits
    EXPECT_EQ(target.GetPixel(0, 0), kRed);
    EXPECT_EQ(target.GetPixel(3, 3), kBlack);

    const QImage image = target.TakeImage();
    EXPECT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(FromQRgb(image.pixel(8, 8)), kRed);
    target.LineTo(5, 5);  // nothing left to draw into; must not crash
    EXPECT_EQ(target.Width(), 0);

    CDeviceContext empty(0, -5);
    empty.SetPixel(0, 0, kRed);
    empty.TextOut(0, 0, "x");
    EXPECT_EQ(empty.Width(), 0);
}

}  // namespace

// Small ellipses (markers and dots) are set from runs the painter made once for their
// size: the same pixels as the painter's ellipse at any place, half off the picture and
// under any clip, with and without outline and fill, in two colours or one.
TEST(DeviceContext, SmallEllipsesSetThePaintersPixels)
{
    struct Style {
        DcPen pen;
        DcBrush brush;
    };
    const Style styles[] = {
        {DcPen::Solid(1, kRed), DcBrush::Solid(kGreen)},  {DcPen::Solid(0, kBlue), DcBrush::Solid(kBlue)},
        {DcPen::Null(), DcBrush::Solid(kGreen)},          {DcPen::Solid(1, kRed), DcBrush::Null()},
        {DcPen::Dotted(1, kRed), DcBrush::Solid(kGreen)},  // the painter's dots
        {DcPen::Solid(3, kRed), DcBrush::Solid(kGreen)},   // a wide outline
    };
    const DcRegion clips[] = {DcRegion::Rect(0, 0, 60, 50), DcRegion::Rect(7, 5, 47, 38),
                              DcRegion::Ellipse(4, 2, 56, 48)};
    const int sizes[][2] = {{1, 1}, {2, 2},   {3, 3},  {4, 4},   {5, 5},  {7, 7},
                            {9, 9}, {13, 13}, {6, 11}, {30, 17}, {66, 66}};
    const PixelPoint places[] = {{20, 15}, {21, 16}, {-3, -2}, {55, 46}, {3, 40}, {-12, 20}};
    auto qcolour = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    for (const Style& style : styles) {
        for (const DcRegion& clip : clips) {
            for (const auto& size : sizes) {
                for (const PixelPoint& at : places) {
                    const int right = at.x + size[0], bottom = at.y + size[1];
                    QImage expected(60, 50, QImage::Format_RGB32);
                    expected.fill(Qt::black);
                    {
                        QPainter painter(&expected);
                        painter.setRenderHint(QPainter::Antialiasing, false);
                        painter.setClipRegion(clip.Region());
                        QPen pen(Qt::NoPen);
                        if (style.pen.style != PenStyle::Null && style.pen.width <= 1)
                            pen = QPen(qcolour(style.pen.colour), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                        else if (style.pen.style != PenStyle::Null)
                            pen = QPen(qcolour(style.pen.colour), style.pen.width, Qt::SolidLine, Qt::RoundCap,
                                       Qt::RoundJoin);
                        if (style.pen.style == PenStyle::Dot)
                            pen.setDashPattern({3.0, 3.0});
                        painter.setPen(pen);
                        if (style.brush.kind == DcBrush::Kind::Null)
                            painter.setBrush(Qt::NoBrush);
                        else
                            painter.setBrush(qcolour(style.brush.colour));
                        painter.drawEllipse(QRect(at.x, at.y, size[0] - 1, size[1] - 1));
                    }
                    CDeviceContext dc(60, 50);
                    dc.SelectClipRgn(&clip);
                    dc.SelectPen(style.pen);
                    dc.SelectBrush(style.brush);
                    dc.Ellipse(at.x, at.y, right, bottom);
                    ASSERT_EQ(dc.TakeImage(), expected)
                        << "size " << size[0] << "x" << size[1] << " at " << at.x << "," << at.y << " pen "
                        << static_cast<int>(style.pen.style) << "/" << style.pen.width << " brush "
                        << static_cast<int>(style.brush.kind) << " clip " << (&clip - clips);
                }
            }
        }
    }
}

// A block copied from another context is copied row by row through the clip: the same
// pixels as the painter's copy under a clip of one rectangle or of many, at offsets that
// cut the block on every side.
TEST(DeviceContext, BitBltThroughAClipCopiesThePaintersPixels)
{
    CDeviceContext source(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            source.SetPixel(x, y, RGB(x * 5, y * 6, (x * y) % 256));
    const DcRegion clips[] = {DcRegion::Rect(3, 4, 41, 33), DcRegion::Ellipse(2, 1, 46, 37)};
    const int blocks[][6] = {
        {0, 0, 50, 40, 0, 0},   {7, 5, 20, 12, 3, 9},     {-6, -4, 30, 30, 0, 0},
        {30, 25, 40, 40, 2, 1}, {10, 10, 60, 60, -5, -5},
    };
    for (const DcRegion& clip : clips) {
        for (const auto& b : blocks) {
            QImage expected(48, 38, QImage::Format_RGB32);
            expected.fill(QColor(0, 0, 90));
            QImage copy = expected;
            {
                QPainter painter(&expected);
                painter.setClipRegion(clip.Region());
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                // The block as the context cuts it to the source before copying.
                const QRect from = QRect(b[4], b[5], b[2], b[3]).intersected(source.Image().rect());
                painter.drawImage(QPoint(b[0] + from.left() - b[4], b[1] + from.top() - b[5]), source.Image(), from);
            }
            CDeviceContext target(std::move(copy));
            target.SelectClipRgn(&clip);
            target.BitBlt(b[0], b[1], b[2], b[3], source, b[4], b[5]);
            EXPECT_EQ(target.TakeImage(), expected)
                << "block at " << b[0] << "," << b[1] << " clip " << (&clip - clips);
        }
    }
}

// A rectangle's inside is set row by row through the clip: the same pixels as the
// painter's fill of the same rectangle under the same clip, with and without an
// outline, off the picture on any side and under a clip of many pieces.
TEST(DeviceContext, RectangleInsideSetsThePaintersFill)
{
    const DcRegion clips[] = {DcRegion::Rect(0, 0, 40, 30), DcRegion::Rect(5, 3, 33, 26),
                              DcRegion::Ellipse(2, 1, 38, 29)};
    const PixelRect rects[] = {{4, 3, 20, 17},         {-9, -5, 12, 40}, {30, 20, 55, 44},
                               {-100, -100, 200, 200}, {7, 7, 8, 8},     {9, 9, 9, 14}};
    for (const DcRegion& clip : clips) {
        for (const PixelRect& rect : rects) {
            for (bool outline : {false, true}) {
                QImage expected(40, 30, QImage::Format_RGB32);
                expected.fill(Qt::black);
                {
                    QPainter painter(&expected);
                    painter.setClipRegion(clip.Region());
                    const int inset = outline ? 0 : 1;
                    if (rect.right - rect.left > inset && rect.bottom - rect.top > inset)
                        painter.fillRect(
                            QRect(rect.left, rect.top, rect.right - rect.left - inset, rect.bottom - rect.top - inset),
                            QColor(0, 255, 0));
                }
                if (outline) {
                    // Then the outline over it, drawn alone.
                    CDeviceContext over(expected);
                    over.SelectClipRgn(&clip);
                    over.SelectPen(DcPen::Solid(1, kRed));
                    over.SelectBrush(DcBrush::Null());
                    over.Rectangle(rect);
                    expected = over.TakeImage();
                }
                CDeviceContext dc(40, 30);
                dc.SelectClipRgn(&clip);
                dc.SelectPen(outline ? DcPen::Solid(1, kRed) : DcPen::Null());
                dc.SelectBrush(DcBrush::Solid(kGreen));
                dc.Rectangle(rect);
                EXPECT_EQ(dc.TakeImage(), expected)
                    << rect.left << "," << rect.top << " " << rect.right << "," << rect.bottom << " outline " << outline
                    << " clip " << (&clip - clips);
            }
        }
    }
}

// Corners that repeat the one before them (an outline projected to the screen has many)
// leave the pixels that the painter sets for the whole list of corners: fill and outline,
// under either rule and clip, with the ring closed on its first corner or not, and with
// repeats at its start and its end.
TEST(DeviceContext, PolygonWithRepeatedCornersSetsThePaintersPixels)
{
    std::mt19937 random(23);
    std::uniform_int_distribution<int> coordinate(-20, 140), repeats(0, 3), step(-3, 3);
    const DcRegion clips[] = {DcRegion::Rect(0, 0, 120, 90), DcRegion::Rect(9, 6, 101, 77),
                              DcRegion::Ellipse(4, 2, 115, 88)};
    const DcPen pens[] = {DcPen::Solid(1, kRed), DcPen::Solid(0, kRed), DcPen::Solid(2, kRed), DcPen::Solid(3, kRed),
                          DcPen::Null()};
    for (int round = 0; round < 60; ++round) {
        // A ring walked in small steps, as a coast is, and a few long jumps.
        std::vector<PixelPoint> points;
        PixelPoint p{coordinate(random), coordinate(random)};
        const int corners = 3 + round % 40;
        for (int i = 0; i < corners; ++i) {
            if (i % 9 == 4)
                p = {coordinate(random), coordinate(random)};
            else
                p = {p.x + step(random), p.y + step(random)};
            for (int k = 0, n = 1 + repeats(random); k < n; ++k)
                points.push_back(p);
        }
        if (round % 3 == 0)
            points.push_back(points.front());  // closed on its first corner
        if (round % 4 == 1)
            points.push_back(points.back());  // the last corner repeated
        if (round % 5 == 2)
            points.insert(points.begin(), points.front());  // the first corner repeated
        const DcRegion& clip = clips[round % 3];
        const DcPen& pen = pens[round % 5];
        const FillMode mode = round % 2 ? FillMode::Winding : FillMode::Alternate;
        const DcBrush brush = round % 7 == 3 ? DcBrush::Null() : DcBrush::Solid(round % 2 ? kRed : kGreen);

        QImage expected(120, 90, QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            QPainter painter(&expected);
            painter.setClipRegion(clip.Region());
            if (pen.style == PenStyle::Null)
                painter.setPen(Qt::NoPen);
            else if (pen.width <= 1)
                painter.setPen(QPen(QColor(255, 0, 0), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            else
                painter.setPen(QPen(QColor(255, 0, 0), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            if (brush.kind == DcBrush::Kind::Null)
                painter.setBrush(Qt::NoBrush);
            else
                painter.setBrush(QColor(GetRValue(brush.colour), GetGValue(brush.colour), GetBValue(brush.colour)));
            QPolygon polygon;
            for (const PixelPoint& q : points)
                polygon << QPoint(q.x, q.y);
            painter.drawPolygon(polygon, mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
        }
        CDeviceContext dc(120, 90);
        dc.SelectClipRgn(&clip);
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        dc.SetPolyFillMode(mode);
        dc.Polygon(points.data(), static_cast<int>(points.size()));
        EXPECT_EQ(dc.TakeImage(), expected) << "polygon " << round << " of " << points.size() << " corners";
    }
}
