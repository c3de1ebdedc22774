/*
 * Spreads a magnitude's brightness over a fixed pixel pattern and paints it. The constructor gives
 * each row a brightness limit, MagnitudeToDot takes the first row whose limit holds the brightness
 * and divides it into a grey level, and DrawStarDot paints that row's runs through the device
 * context. The run, run-start and pixel-count tables share one row index, so they have to change
 * together.
 */
#include "astro/StarDotTable.h"

#include "platform/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// One horizontal run of a pattern: pixel row dy below the centre, first and last x.
struct Run {
    signed char dy, first, last;
};

// The patterns, row after row; kRunStart[row] .. kRunStart[row + 1] are its runs.
// They are drawn exactly as designed, asymmetries included.
constexpr Run kRuns[] = {
    // 0
    {0, 0, 0},
    // 1: two pixels although the table counts three
    {0, 0, 0}, {1, 0, 0},
    // 2
    {0, 0, 1}, {1, 0, 0},
    // 3
    {0, -1, 0}, {1, -1, 1},
    // 4
    {-1, 0, 0}, {0, -1, 1}, {1, -1, 1},
    // 5
    {-1, -1, 1}, {0, -1, 1}, {1, -1, 1},
    // 6
    {-1, -1, 1}, {0, -1, 1}, {1, -1, 1}, {2, -1, 1},
    // 7
    {-1, -1, 2}, {0, -1, 2}, {1, -1, 2}, {2, -1, 2},
    // 8
    {-2, -1, 1}, {-1, -2, 2}, {0, -2, 2}, {1, -2, 2}, {2, -1, 1},
    // 9
    {-2, -1, 2}, {-1, -2, 3}, {0, -2, 3}, {1, -2, 3}, {2, -1, 2}, {3, 0, 1},
    // 10
    {-3, -1, 0}, {-2, -2, 2}, {-1, -3, 3}, {0, -3, 3}, {1, -3, 3}, {2, -3, 2}, {3, -1, 1},
    // 11
    {-3, -1, 3}, {-2, -3, 4}, {-1, -3, 4}, {0, -3, 4}, {1, -3, 4}, {2, -3, 4}, {3, -1, 2},
    // 12
    {-4, -1, 2}, {-3, -3, 3}, {-2, -4, 3}, {-1, -4, 4}, {0, -4, 4}, {1, -4, 4}, {2, -3, 4}, {3, -3, 3},
    {4, -2, 1},
    // 13
    {-4, -2, 3}, {-3, -3, 4}, {-2, -4, 5}, {-1, -4, 5}, {0, -4, 5}, {1, -4, 5}, {2, -4, 5}, {3, -4, 5},
    {4, -3, 4}, {5, -2, 2},
    // 14
    {-5, -1, 3}, {-4, -3, 4}, {-3, -4, 5}, {-2, -5, 6}, {-1, -5, 6}, {0, -5, 6}, {1, -5, 6}, {2, -5, 6},
    {3, -4, 5}, {4, -4, 5}, {5, -3, 4}, {6, -2, 2},
    // 15
    {-6, -1, 3}, {-5, -3, 4}, {-4, -4, 5}, {-3, -5, 6}, {-2, -6, 6}, {-1, -6, 7}, {0, -6, 7}, {1, -6, 7},
    {2, -6, 7}, {3, -6, 7}, {4, -5, 6}, {5, -5, 5}, {6, -4, 4}, {7, -2, 2},
    // 16
    {-8, -1, 1}, {-7, -3, 3}, {-6, -5, 5}, {-5, -6, 6}, {-4, -6, 6}, {-3, -7, 7}, {-2, -8, 7}, {-1, -8, 8},
    {0, -8, 8}, {1, -8, 8}, {2, -7, 8}, {3, -7, 7}, {4, -6, 7}, {5, -6, 6}, {6, -5, 5}, {7, -3, 3},
    {8, -1, 1},
};

// The extra last entry closes row 16. A run added to one row shifts each later start by one; the
// assertion below checks only the total.
constexpr int kRunStart[CStarDotTable::kRowCount + 1] = {0,  1,  3,  5,  7,  10, 13, 17, 21,
                                                         26, 32, 39, 46, 55, 65, 77, 91, 108};
static_assert(kRunStart[CStarDotTable::kRowCount] == sizeof kRuns / sizeof kRuns[0]);

constexpr int kPixelCounts[CStarDotTable::kRowCount] = {1,  3,  3,  5,  7,  9,  12,  16, 21,
                                                        28, 37, 49, 65, 87, 116, 155, 208};

// Equals the last row's limit, 255 * 208, so a capped brightness always finds a row.
constexpr int kLargestBrightness = 53040;
// Row 16 reaches 8 pixels out, and the end passed to LineTo lies one further.
constexpr int kPatternReach = 9;  // no pattern reaches further from its centre

}  // namespace

CStarDotTable::CStarDotTable()
{
    for (int i = 0; i < kRowCount; ++i)
        rows_[i] = {kPixelCounts[i], 255 * kPixelCounts[i]};
    // Rows 1 and 2 both count 3 pixels and would share the limit 765, so row 2 would never be
    // chosen. With 450 here, brightness 451 to 765 goes to row 2.
    rows_[1].brightnessLimit = 450;
}

// Magnitude 0 gives 6580 / 1.5^5 = 866, beyond row 2's 765 but within row 3's 5 * 255 = 1275, so
// the shade is 866 / 5 + 1 = 174.
void CStarDotTable::MagnitudeToDot(double magnitude, int& imageIndex, int& shade, int& intensity) const
{
    if (std::isnan(magnitude) || magnitude > 6.0)
        magnitude = 6.0;
    // Capped as a double, so the brightest magnitudes cannot overflow the int.
    const double b = std::min(6580.0 / std::pow(1.5, magnitude + 5.0), double(kLargestBrightness));
    const int brightness = static_cast<int>(b);

    int row = kRowCount - 1;
    for (int i = 0; i < kRowCount; ++i) {
        if (rows_[i].brightnessLimit >= brightness) {
            row = i;
            break;
        }
    }
    imageIndex = row;
    // A brightness exactly on the row's limit would give 256, hence the cap.
    shade = std::min(brightness / rows_[row].pixelCount + 1, 255);
    intensity = brightness;
}

bool CStarDotTable::DrawStarDot(CDeviceContext& dc, int x, int y, int row, int grey) const
{
    grey = std::clamp(grey, 0, 255);
    // Row 1's grey was divided by three but lands on two pixels; the lift brightens them.
    if (row == 1)
        grey = std::min(grey + 50, 255);
    const COLORREF colour = RGB(grey, grey, grey);
    dc.SetDCPenColor(colour);
    if (row < 0 || row >= kRowCount)
        return false;
    // A centre this close to the end of the int range is far off the image anyway.
    if (x < INT_MIN + kPatternReach || x > INT_MAX - kPatternReach || y < INT_MIN + kPatternReach ||
        y > INT_MAX - kPatternReach)
        return true;

    const bool singlePixels = row <= 2;
    for (int i = kRunStart[row]; i < kRunStart[row + 1]; ++i) {
        const Run& run = kRuns[i];
        const int py = y + run.dy;
        if (singlePixels || run.first == run.last) {
            for (int px = x + run.first; px <= x + run.last; ++px)
                dc.SetPixel(px, py, colour);
        } else {
            // A line stops short of its end point, hence the + 1: the run -1 to 1 at x = 10 goes
            // from 9 to 12 and paints 9, 10 and 11.
            dc.MoveTo(x + run.first, py);
            dc.LineTo(x + run.last + 1, py);
        }
    }
    return true;
}

bool CStarDotTable::DrawStarByMagnitude(CDeviceContext& dc, int x, int y, double magnitude) const
{
    int row = 0;
    int grey = 0;
    int brightness = 0;
    MagnitudeToDot(magnitude, row, grey, brightness);
    return DrawStarDot(dc, x, y, row, grey);
}
