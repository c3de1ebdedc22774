#pragma once

// Client-area pixel geometry shared by the state sets and the drawing code.
// Rectangles keep the window convention: right and bottom lie just outside.

#include <vector>

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PixelRect&) const = default;
};

// Whether two rectangles share at least one pixel.
inline bool Intersects(const PixelRect& a, const PixelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A text box that would cover one already placed moves straight down below it, as often as
// needed, so that labels of points lying close together stay readable one under another.
inline PixelRect MoveBelowPlaced(PixelRect box, const std::vector<PixelRect>& placed)
{
    const int height = box.Height();
    for (bool moved = true; moved;) {
        moved = false;
        for (const PixelRect& other : placed) {
            if (Intersects(box, other)) {
                box.top = other.bottom;
                box.bottom = box.top + height;
                moved = true;
            }
        }
    }
    return box;
}
