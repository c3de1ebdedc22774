/*
 * Checks how a star's magnitude becomes a dot and how that dot lands on a device context. A
 * magnitude is turned into a table row, a grey level and a brightness, and the row's pixel pattern
 * is then drawn in that grey. The drawing tests use small in-memory contexts with the DC-coloured
 * pen selected first, then read back pixels and the pen colour.
 */
#include "astro/StarDotTable.h"
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

TEST(StarDotTable, MagnitudeToDot)
{
    // The expected brightness is 6580 / 1.5^(magnitude + 5), cut to a whole number: magnitude 0
    // gives 6580 / 7.59375 = 866.5, so 866. Magnitude 9.5 and NaN give the same dot as 6.0, and
    // the bright end stops at 53040, where -11 would otherwise reach about 74950.
    const struct {
        double magnitude;
        int row, grey, brightness;
    } cases[] = {
        {6.0, 0, 77, 76},
        {9.5, 0, 77, 76},
        {0.0, 3, 174, 866},
        {-1.46, 4, 224, 1566},
        {-10.0, 16, 241, 49966},
        {-11.0, 16, 255, 53040},
        {-26.7, 16, 255, 53040},  // the Sun
        {-1000.0, 16, 255, 53040},
        {-std::numeric_limits<double>::infinity(), 16, 255, 53040},
        {std::numeric_limits<double>::quiet_NaN(), 0, 77, 76},
    };
    CStarDotTable table;
    for (const auto& c : cases) {
        // Starting from -1, which no case expects, makes an output left unwritten fail.
        int row = -1, grey = -1, brightness = -1;
        table.MagnitudeToDot(c.magnitude, row, grey, brightness);
        EXPECT_EQ(row, c.row) << c.magnitude;
        EXPECT_EQ(grey, c.grey) << c.magnitude;
        EXPECT_EQ(brightness, c.brightness) << c.magnitude;
    }
    // A brightness of 300 falls into row 1, whose limit is 450 rather than 765.
    int row = -1, grey = -1, brightness = -1;
    // The brightness formula solved for the magnitude, about 2.61. Aiming at 300.5 keeps rounding
    // errors away from the cut to 300.
    const double magnitude300 = std::log(6580.0 / 300.5) / std::log(1.5) - 5.0;
    table.MagnitudeToDot(magnitude300, row, grey, brightness);
    EXPECT_EQ(brightness, 300);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(grey, 101);
}

int CountLit(const CDeviceContext& dc, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            n += dc.GetPixel(x, y) == colour;
    return n;
}

TEST(StarDotTable, PatternsCoverTheirPixelCounts)
{
    CStarDotTable table;
    for (int row = 0; row < CStarDotTable::kRowCount; ++row) {
        CDeviceContext dc(30, 30);
        dc.SelectPen(DcPen::DcColour());
        EXPECT_TRUE(table.DrawStarDot(dc, 15, 15, row, 100));
        // Row 1 is drawn 50 brighter than the grey asked for, so 100 becomes 150.
        const COLORREF expected = row == 1 ? RGB(150, 150, 150) : RGB(100, 100, 100);
        const int lit = CountLit(dc, expected);
        EXPECT_EQ(lit, row == 1 ? 2 : table.RowAt(row).pixelCount) << "row " << row;
        EXPECT_EQ(dc.DCPenColor(), expected);
    }
}

TEST(StarDotTable, PatternsAreDrawnAsDesigned)
{
    // Row 10 is not mirror-symmetric: its lower half is cut differently.
    const char* row10[] = {
        "..##...",
        ".#####.",
        "#######",
        "#######",
        "#######",
        "######.",
        "..###..",
    };
    CStarDotTable table;
    CDeviceContext dc(7, 7);
    dc.SelectPen(DcPen::DcColour());
    // Centred at 3,3 the pattern fills the 7 by 7 context, so pixel coordinates index the strings
    // directly.
    table.DrawStarDot(dc, 3, 3, 10, 255);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(dc.GetPixel(x, y) == RGB(255, 255, 255), row10[y][x] == '#') << x << "," << y;

    // Row 1 is brightened by 50 and capped.
    CDeviceContext bright(3, 3);
    bright.SelectPen(DcPen::DcColour());
    // 230 + 50 = 280 is held at 255; the two lit pixels are the centre and the one below it.
    table.DrawStarDot(bright, 1, 1, 1, 230);
    EXPECT_EQ(bright.GetPixel(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(bright.GetPixel(1, 2), RGB(255, 255, 255));
}

TEST(StarDotTable, RowsOutsideTheTableDrawNothing)
{
    CStarDotTable table;
    CDeviceContext dc(20, 20);
    dc.SelectPen(DcPen::DcColour());
    // 17 is just past row 16, the highest used by the magnitude cases.
    EXPECT_FALSE(table.DrawStarDot(dc, 10, 10, 17, 200));
    EXPECT_FALSE(table.DrawStarDot(dc, 10, 10, -1, 200));
    EXPECT_EQ(CountLit(dc, RGB(200, 200, 200)), 0);
    EXPECT_EQ(dc.DCPenColor(), RGB(200, 200, 200));  // the colour is set before the check

    // Dots at the edges and far outside are clipped, never written out of bounds.
    for (int x : {INT_MIN, -3, 0, 19, 22, INT_MAX})
        for (int y : {INT_MIN, -3, 0, 19, 22, INT_MAX})
            EXPECT_TRUE(table.DrawStarByMagnitude(dc, x, y, -12.0));
}

}  // namespace
