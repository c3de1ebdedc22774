#include "satellites/Sgp4Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

TEST(Sgp4Math, SinCosAgreesWithTheLibraryToTheLastBits)
{
    // A sweep over the angles the propagator meets, the quadrant boundaries (where the
    // reduction cancels most), negative angles, and the far range of the reduction.
    constexpr double halfPi = std::numbers::pi / 2;
    std::vector<double> angles;
    for (double x = -100.0; x <= 100.0; x += 0.0123)
        angles.push_back(x);
    for (int k = -4000; k <= 4000; k += 7)
        for (double offset : {-1e-9, 0.0, 1e-12, 3e-7})
            angles.push_back(k * halfPi + offset);
    for (double x : {9.9e5, -9.9e5, 123456.789, 1e6, 3e7, -1e12})
        angles.push_back(x);

    for (double x : angles) {
        double s = 0, c = 0;
        sgp4math::SinCos(x, s, c);
        // Absolute error: the results enter sums with other terms of order one.
        ASSERT_NEAR(s, std::sin(x), 4e-16) << x;
        ASSERT_NEAR(c, std::cos(x), 4e-16) << x;
    }
}

TEST(Sgp4Math, SinCosOfNonNumbersIsNotANumber)
{
    for (double x : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
        double s = 0, c = 0;
        sgp4math::SinCos(x, s, c);
        EXPECT_TRUE(std::isnan(s)) << x;
        EXPECT_TRUE(std::isnan(c)) << x;
    }
}
