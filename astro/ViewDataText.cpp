/*
 * Stores coloured text runs in a fixed array and paints them in order, and strokes the position
 * marker. The run count alone decides which slots are live, so a reset leaves old strings in place
 * until they are overwritten. Pixel sums are done in 64 bits and brought back to int only when
 * handed to the device context.
 */
#include "astro/ViewDataText.h"

#include "platform/DeviceContext.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include <algorithm>
#include <climits>
#include <utility>

void CViewDataText::Add(COLORREF runColour, std::string runText)
{
    // The count is a public field, so a negative one is raised to 0 before it indexes the arrays.
    if (count < 0)
        count = 0;
    if (count >= kMaxRuns)
        return;
    colour[count] = runColour;
    text[count] = std::move(runText);
    ++count;
}

void DrawColoredTextRuns(CDeviceContext& dc, int x, int y, const CViewDataText& line)
{
    long long offset = 0;
    const int runs = std::clamp(line.count, 0, CViewDataText::kMaxRuns);
    for (int i = 0; i < runs; ++i) {
        const long long at = static_cast<long long>(x) + offset;
        // A run starting past the int range cannot be placed, so drawing ends here.
        if (at > INT_MAX)
            break;
        dc.SetTextColor(line.colour[i]);
        offset += dc.TextOut(static_cast<int>(std::max<long long>(at, INT_MIN)), y, line.text[i]);
    }
}

namespace {

// A stroke from (x0, y0) to (x1, y1) with offsets that may leave the int range.
void Stroke(CDeviceContext& dc, long long x0, long long y0, long long x1, long long y1)
{
    auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    dc.MoveTo(clampInt(x0), clampInt(y0));
    dc.LineTo(clampInt(x1), clampInt(y1));
}

}  // namespace

void DrawCrossHair(CDeviceContext& dc, int arm, int x, int y)
{
    const long long L = std::clamp(arm, 5, 1 << 20);
    const long long g = 2;
    const long long cx = x;
    const long long cy = y;

    const DcPen previous = dc.SelectPen(DcPen::Solid(0, RGB(4, 4, 4)));
    // With arm 5 at (100, 100), this stroke runs from (96, 96) to (99, 99).
    Stroke(dc, cx - L + 1, cy - L + 1, cx - g + 1, cy - g + 1);
    Stroke(dc, cx - L + 1, cy + L - 1, cx - g + 1, cy + g - 1);
    Stroke(dc, cx + L - 1, cy - L + 1, cx + g - 1, cy - g + 1);
    Stroke(dc, cx + L - 1, cy + L - 1, cx + g - 1, cy + g - 1);

    // The pen returned here is the dark one and is dropped; previous still holds the caller's pen
    // for the final restore.
    dc.SelectPen(DcPen::Solid(0, RGB(200, 200, 200)));
    Stroke(dc, cx, cy - L, cx, cy - g);
    Stroke(dc, cx, cy + L, cx, cy + g);
    Stroke(dc, cx - L, cy, cx - g, cy);
    Stroke(dc, cx + L, cy, cx + g, cy);
    dc.SelectPen(previous);
}

void MakeGdiplusRect(QRect& out, const PixelRect& rect)
{
    // QRect takes a width and height, so its right() is left + width - 1.
    out = QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

void SetClipFromPath(const QPainterPath& path, QPainter& graphics)
{
    graphics.setClipPath(path, Qt::ReplaceClip);
}
