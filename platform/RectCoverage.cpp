/*
 * Each row of the band starts on a fresh 64-bit word, so a rectangle is filled or tested a word at
 * a time. Reset sets the band and clears it. Add and Covers then cut their rectangle to it with
 * Cut and walk the same words, one setting bits, the other stopping at the first word that lacks a
 * wanted one.
 */
#include "platform/RectCoverage.h"

#include <algorithm>

namespace {

// The bits of a word from bit `from` to bit `to` - 1 (0 <= from < to <= 64).
std::uint64_t Bits(int from, int to)
{
    // Shifting by 64 is undefined, so that end is all ones. Bits(3, 6) is 0x3F without 0x07, or
    // 0x38.
    const std::uint64_t upTo = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    return upTo & ~((std::uint64_t{1} << from) - 1);
}

}  // namespace

void CRectCoverage::Reset(int width, int top, int bottom)
{
    width_ = std::max(width, 0);
    top_ = top;
    bottom_ = std::max(bottom, top);
    words_ = (static_cast<std::size_t>(width_) + 63) / 64;
    bits_.assign(words_ * static_cast<std::size_t>(bottom_ - top_), 0);
}

bool CRectCoverage::Cut(PixelRect& rect) const
{
    rect.left = std::max(rect.left, 0);
    rect.right = std::min(rect.right, width_);
    rect.top = std::max(rect.top, top_);
    rect.bottom = std::min(rect.bottom, bottom_);
    return !rect.IsEmpty();
}

void CRectCoverage::Add(const PixelRect& rect)
{
    PixelRect r = rect;
    if (!Cut(r))
        return;
    // right is exclusive: left 60 and right 130 touch words 0 to 2, with bits 60 to 63, all 64,
    // then bits 0 and 1.
    const int first = r.left / 64, last = (r.right - 1) / 64;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint64_t* row = bits_.data() + words_ * static_cast<std::size_t>(y - top_);
        for (int w = first; w <= last; ++w)
            row[w] |= Bits(w == first ? r.left % 64 : 0, w == last ? (r.right - 1) % 64 + 1 : 64);
    }
}

bool CRectCoverage::Covers(const PixelRect& rect) const
{
    PixelRect r = rect;
    if (!Cut(r))
        return true;
    const int first = r.left / 64, last = (r.right - 1) / 64;
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint64_t* row = bits_.data() + words_ * static_cast<std::size_t>(y - top_);
        for (int w = first; w <= last; ++w) {
            const std::uint64_t want = Bits(w == first ? r.left % 64 : 0, w == last ? (r.right - 1) % 64 + 1 : 64);
            if ((row[w] & want) != want)
                return false;
        }
    }
    return true;
}
