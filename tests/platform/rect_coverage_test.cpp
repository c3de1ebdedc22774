// The coverage of rectangles on a band of rows, against a plain grid of pixels.
#include "platform/RectCoverage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The plain form: one flag a pixel of the band.
struct Grid {
    int width, top, bottom;
    std::vector<char> covered;
    Grid(int w, int t, int b) : width(w), top(t), bottom(b), covered(std::size_t(w) * std::size_t(b - t), 0) {}
    template <typename F>
    void Each(const PixelRect& r, F f)
    {
        for (int y = std::max(r.top, top); y < std::min(r.bottom, bottom); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x)
                f(covered[std::size_t(y - top) * std::size_t(width) + std::size_t(x)]);
    }
    void Add(const PixelRect& r)
    {
        Each(r, [](char& c) { c = 1; });
    }
    bool Covers(const PixelRect& r)
    {
        bool all = true;
        Each(r, [&](char& c) { all = all && c; });
        return all;
    }
};

TEST(RectCoverage, AgreesWithAGridOfPixels)
{
    // Widths on and off the 64-pixel words, bands at the top and within the picture.
    const struct {
        int width, top, bottom;
    } bands[] = {{1920, 0, 68}, {1920, 1012, 1080}, {64, 10, 20}, {65, 0, 3}, {130, 5, 40}, {7, 0, 1}};
    std::mt19937 random(7);
    for (const auto& band : bands) {
        SCOPED_TRACE(band.width);
        CRectCoverage coverage;
        coverage.Reset(band.width, band.top, band.bottom);
        Grid grid(band.width, band.top, band.bottom);
        auto coordinate = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        auto rect = [&](int size) {
            const int x = coordinate(-20, band.width + 5), y = coordinate(band.top - 20, band.bottom + 5);
            return PixelRect{x, y, x + coordinate(-2, size), y + coordinate(-2, size / 4 + 2)};
        };
        for (int step = 0; step < 3000; ++step) {
            const PixelRect query = rect(step % 7 == 0 ? 200 : 20);
            ASSERT_EQ(coverage.Covers(query), grid.Covers(query))
                << query.left << ',' << query.top << ',' << query.right << ',' << query.bottom;
            if (step % 3 == 0) {
                const PixelRect added = rect(90);
                coverage.Add(added);
                grid.Add(added);
            }
        }
        // Reset forgets what was covered.
        coverage.Reset(band.width, band.top, band.bottom);
        EXPECT_FALSE(coverage.Covers({0, band.top, 1, band.top + 1}));
        EXPECT_TRUE(coverage.Covers({0, band.bottom, band.width, band.bottom + 9}));  // no pixel of the band
    }
}

}  // namespace
