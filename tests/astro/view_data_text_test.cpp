/*
 * Draws coloured text runs and a cross-hair into small device contexts and reads the pixels back
 * to check placement and colour. The text checks compare a two-run line with its second run drawn
 * alone, so any gap or overlap between runs shows as a pixel difference. Other cases feed counts
 * and coordinates far out of range, where returning normally is the main thing tested.
 */
#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Scans whole columns from the left, so the first hit has the smallest x; -1 means the colour is
// nowhere.
int LeftmostColumn(const CDeviceContext& dc, COLORREF colour)
{
    for (int x = 0; x < dc.Width(); ++x)
        for (int y = 0; y < dc.Height(); ++y)
            if (dc.GetPixel(x, y) == colour)
                return x;
    return -1;
}

TEST(ViewDataText, RunsSitSideBySideInTheirColours)
{
    CDeviceContext dc(300, 30);
    dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    dc.SetBkMode(BkMode::Opaque);
    dc.SetTextColor(RGB(1, 1, 1));

    CViewDataText line;
    line.Add(RGB(139, 200, 255), "Display: ");
    line.Add(RGB(193, 255, 193), "Solar System");
    ASSERT_EQ(line.count, 2);

    // The background of each run shows where it starts: give each its own.
    dc.SetBkColor(RGB(9, 9, 9));
    DrawColoredTextRuns(dc, 10, 5, line);
    const int firstWidth = dc.GetTextExtent("Display: ").cx;
    EXPECT_EQ(LeftmostColumn(dc, RGB(9, 9, 9)), 10);
    EXPECT_EQ(dc.TextColor(), RGB(193, 255, 193));

    // The second run drawn alone at 10 plus the first run's width must match every pixel from
    // there to the right edge.
    CDeviceContext second(300, 30);
    second.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    second.SetBkColor(RGB(9, 9, 9));
    CViewDataText only;
    only.Add(RGB(193, 255, 193), "Solar System");
    DrawColoredTextRuns(second, 10 + firstWidth, 5, only);
    for (int x = 10 + firstWidth; x < 300; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(dc.GetPixel(x, y), second.GetPixel(x, y)) << x << "," << y;
}

TEST(ViewDataText, RunsBeyondTenAreDroppedAndBadCountsIgnored)
{
    CViewDataText line;
    for (int i = 0; i < 12; ++i)
        line.Add(RGB(i, i, i), "x");
    EXPECT_EQ(line.count, 10);
    line.Reset();
    EXPECT_EQ(line.count, 0);

    CDeviceContext dc(50, 20);
    line.count = 1000;  // a filler's mistake must not read past the runs
    // Starting five below INT_MAX, adding a run's width to x would leave the int range.
    DrawColoredTextRuns(dc, INT_MAX - 5, 0, line);
    line.count = -4;
    DrawColoredTextRuns(dc, 0, 0, line);
}

TEST(ViewDataText, CrossHairStrokes)
{
    const COLORREF dark = RGB(4, 4, 4);
    const COLORREF light = RGB(200, 200, 200);
    for (int arm : {3, 5}) {  // short arms draw as 5
        CDeviceContext dc(21, 21);
        dc.SelectPen(DcPen::Solid(0, RGB(255, 0, 0)));
        DrawCrossHair(dc, arm, 10, 10);
        // Axis strokes from 5 out to 2 out, the end at the centre gap left out.
        EXPECT_EQ(dc.GetPixel(10, 5), light);
        // With the centre at 10, the upper stroke covers y = 5, 6 and 7; y = 8, two out, stays
        // black.
        EXPECT_EQ(dc.GetPixel(10, 7), light);
        EXPECT_EQ(dc.GetPixel(10, 8), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(15, 10), light);
        EXPECT_EQ(dc.GetPixel(4, 10), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 0));
        // Diagonals from 4 out to 2 out, the inner end left out.
        EXPECT_EQ(dc.GetPixel(6, 6), dark);
        EXPECT_EQ(dc.GetPixel(7, 7), dark);
        EXPECT_EQ(dc.GetPixel(8, 8), dark);
        EXPECT_EQ(dc.GetPixel(9, 9), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(14, 14), dark);
        EXPECT_EQ(dc.GetPixel(12, 12), dark);
        EXPECT_EQ(dc.GetPixel(11, 11), RGB(0, 0, 0));
        // The caller's pen must be selected again after drawing.
        EXPECT_EQ(dc.Pen(), DcPen::Solid(0, RGB(255, 0, 0)));
    }
    CDeviceContext dc(10, 10);
    DrawCrossHair(dc, INT_MAX, INT_MIN, INT_MAX);
}

}  // namespace
