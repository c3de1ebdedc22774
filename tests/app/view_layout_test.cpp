#include "app/ViewLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(ViewLayout, SkyDomeSitsRightThenCentresAsTheWindowWidens)
{
    struct Case { int width, height; PixelRect expected; };
    const Case cases[] = {
        {700, 600, {110, 10, 690, 590}},   // ends 10 pixels from the right edge
        {800, 600, {160, 10, 740, 590}},
        {1200, 600, {310, 10, 890, 590}},  // centred
        {400, 600, {10, 110, 390, 490}},   // taller than wide: centred vertically
    };
    for (const auto& c : cases) {
        const auto layout = ComputeViewLayout(2, {0, 0, c.width, c.height});
        EXPECT_EQ(layout.projection, c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(layout.projection.Width(), layout.projection.Height());
        EXPECT_EQ(layout.centre, (PixelPoint{c.expected.left + c.expected.Width() / 2,
                                             c.expected.top + c.expected.Height() / 2}));
    }
}

TEST(ViewLayout, FullSkyChartAndOrrery)
{
    // Narrow window: full width between the margins, height from the width.
    auto narrow = ComputeViewLayout(1, {0, 0, 700, 600});
    EXPECT_EQ(narrow.projection, (PixelRect{10, 130, 690, 460}));
    // Wide window: full height between the margins, centred horizontally.
    auto wide = ComputeViewLayout(1, {0, 0, 1400, 500});
    EXPECT_EQ(wide.projection, (PixelRect{230, 10, 1170, 490}));
    EXPECT_EQ(wide.centre, (PixelPoint{700, 250}));
    // The orrery takes the whole client area.
    auto solar = ComputeViewLayout(3, {0, 0, 1200, 600});
    EXPECT_EQ(solar.projection, (PixelRect{0, 0, 1200, 600}));
    EXPECT_EQ(solar.centre, (PixelPoint{600, 300}));
    // A window shrunk to nothing gives no crash and an empty rectangle.
    auto tiny = ComputeViewLayout(2, {0, 0, 0, 0});
    EXPECT_TRUE(tiny.projection.IsEmpty());
}

TEST(DragArithmetic, RatesClampAndWrap)
{
    // 0.3 degrees per pixel with the left button, 20 times finer with the right.
    EXPECT_NEAR(DragRadiansPerPixel(0) * 180 / kPi, 0.3, 1e-12);
    EXPECT_NEAR(DragRadiansPerPixel(2) * 180 / kPi, 0.015, 1e-12);

    struct Case { double saved; int pixels; int kind; double latitude, longitude; };
    const Case cases[] = {
        {0.0, 100, 0, -30.0, -30.0},     // anchor minus current = 100 pixels
        {0.0, -100, 2, 1.5, 1.5},
        {80.0, -100, 0, 90.0, 110.0},    // latitude stops at the pole
        {-80.0, 100, 0, -90.0, -110.0},
        {170.0, -100, 0, 90.0, -160.0},  // longitude wraps at 180
        {-170.0, 100, 0, -90.0, 160.0},
        {0.0, 3000, 0, -90.0, 180.0},    // far outside the window: 900 degrees
    };
    for (const auto& c : cases) {
        const double saved = c.saved * kPi / 180;
        EXPECT_NEAR(DragLatitude(saved, c.pixels, c.kind) * 180 / kPi, c.latitude, 1e-9)
            << c.saved << " " << c.pixels;
        const double lon = DragLongitude(saved, c.pixels, c.kind);
        EXPECT_LE(std::abs(lon), kPi);
        EXPECT_NEAR(std::remainder(lon * 180 / kPi - c.longitude, 360.0), 0.0, 1e-9)
            << c.saved << " " << c.pixels;
    }
}

TEST(WheelArithmetic, ScaleChangesByOnePointTwoPerNotch)
{
    EXPECT_DOUBLE_EQ(WheelScaleFactor(120), 1.2);
    EXPECT_DOUBLE_EQ(WheelScaleFactor(-240), 1.0 / 1.44);
    EXPECT_DOUBLE_EQ(WheelScaleFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(WheelScaleFactor(360) * WheelScaleFactor(-360), 1.0);
}
