#pragma once

// Sine and cosine of one angle together, for the propagator's inner loop: a
// Cody-Waite reduction to [-pi/4, pi/4] and the classic minimax polynomials there, both
// results within about one unit in the last place of the true values. Inline, with no
// library call, it is several times cheaper than the C library's sincos, which a
// propagation calls four to ten times. Angles beyond a million radians, and NaN, go to
// the library.

#include <cmath>
#include <cstdint>

namespace sgp4math {

// Always inlined: a call would cost about as much as the polynomials.
[[gnu::always_inline]] inline void SinCos(double x, double& s, double& c)
{
    if (!(std::fabs(x) < 1.0e6)) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    // pi/2 in three parts; the first two have 33 significant bits, so their products
    // with a quadrant count below 2^20 are exact.
    constexpr double invpio2 = 6.36619772367581382433e-01;
    constexpr double pio2_1 = 1.57079632673412561417e+00;
    constexpr double pio2_2 = 6.07710050630396597660e-11;
    constexpr double pio2_3 = 2.02226624871116645580e-21;
    // Rounding to the nearest quadrant by adding and removing 1.5 * 2^52, which leaves
    // no fraction bits (round-to-nearest, as the program never changes the mode).
    constexpr double shifter = 6755399441055744.0;
    const double k = (x * invpio2 + shifter) - shifter;
    const double r = ((x - k * pio2_1) - k * pio2_2) - k * pio2_3;

    const double z = r * r;
    const double sinr =
        r + r * z *
                (-1.66666666666666324348e-01 +
                 z * (8.33333333332248946124e-03 +
                      z * (-1.98412698298579493134e-04 +
                           z * (2.75573137070700676789e-06 +
                                z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const double cosr =
        1.0 - 0.5 * z +
        z * z *
            (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 +
                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));

    // The quadrant picks and signs the two results without a branch: quadrants of
    // successive calls follow no pattern a branch predictor could learn.
    const int q = static_cast<int>(static_cast<std::int64_t>(k) & 3);
    constexpr double sinSign[4] = {1.0, 1.0, -1.0, -1.0};
    constexpr double cosSign[4] = {1.0, -1.0, -1.0, 1.0};
    const double both[2] = {sinr, cosr};
    s = both[q & 1] * sinSign[q];
    c = both[(q + 1) & 1] * cosSign[q];
}

}  // namespace sgp4math
