#pragma once

// Which pixels of a band of picture rows a set of rectangles covers, one bit a pixel:
// whether a rectangle lies wholly under those added so far. A drawing pass run backwards
// through it finds the shapes that later opaque boxes hide entirely.

#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CRectCoverage {
public:
    // Nothing covered, on columns 0 to width - 1 of rows top to bottom - 1.
    void Reset(int width, int top, int bottom);
    // Covers the rectangle's pixels that lie on the rows and columns.
    void Add(const PixelRect& rect);
    // Whether every pixel of the rectangle that lies on the rows and columns is covered
    // (true when none does).
    bool Covers(const PixelRect& rect) const;

private:
    // The rectangle cut to the rows and columns; false when nothing is left.
    bool Cut(PixelRect& rect) const;

    int width_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    std::size_t words_ = 0;  // a row's 64-pixel words
    std::vector<std::uint64_t> bits_;
};
