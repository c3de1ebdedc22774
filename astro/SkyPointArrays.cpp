#include "astro/SkyPointArrays.h"

#include <algorithm>
#include <cmath>

using namespace astro;

namespace {

// How far the plain projection's own rounding can carry a point in the dome, with room to
// spare: its quarter-turn chain takes asin of values next to 1, where a rounding of the
// argument moves the angle by up to about 2e-8 radians.
constexpr double kDomeAngleMargin = 1e-6;
// Any screen coordinate: the sums and products after the angles.
constexpr double kPixelMargin = 1e-7;

// The body of VectorAtan2, inlined into the loops below.
inline double Atan2(double y, double x)
{
    // The angle of the smaller over the larger component, in [0, 1], then turned into its
    // octant. The rational form on [0, 0.66] and its shift by pi/4 above are those of the
    // classic double-precision arctangent.
    constexpr double kP0 = -8.750608600031904122785e-1, kP1 = -1.615753718733365076637e1,
                     kP2 = -7.500855792314704667340e1, kP3 = -1.228866684490136173410e2,
                     kP4 = -6.485021904942025371773e1;
    constexpr double kQ0 = 2.485846490142306297962e1, kQ1 = 1.650270098316988542046e2, kQ2 = 4.328810604912902668951e2,
                     kQ3 = 4.853903996359136964868e2, kQ4 = 1.945506571482613964425e2;
    constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 - its double

    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool steep = ay > ax;
    const double big = steep ? ay : ax;
    const double small = steep ? ax : ay;
    const double t = small / (big > 0.0 ? big : 1.0);

    const bool upper = t > 0.66;
    const double shifted = (t - 1.0) / (t + 1.0);
    const double u = upper ? shifted : t;
    const double base = upper ? kPi / 4.0 : 0.0;
    const double extra = upper ? 0.5 * kMoreBits : 0.0;
    const double z = u * u;
    const double p = (((kP0 * z + kP1) * z + kP2) * z + kP3) * z + kP4;
    const double q = ((((z + kQ0) * z + kQ1) * z + kQ2) * z + kQ3) * z + kQ4;
    double a = base + ((u * z * p / q + u) + extra);

    a = steep ? (kHalfPi - a) + kMoreBits : a;
    a = x < 0.0 ? (kPi - a) + 2.0 * kMoreBits : a;
    return std::copysign(a, y);
}

// Whether rounding a screen coordinate to a pixel (half away from zero: the pixel changes
// at k + 0.5) could go either way for a value within `margin` of v. Values that no pixel
// holds count as unsure too.
inline bool NearPixelEdge(double v, double margin)
{
    // Below 1e9 a value fits an int, which gives its floor without a library call.
    const bool inRange = std::fabs(v) < 1.0e9;
    const double held = inRange ? v : 0.0;
    const double truncated = static_cast<double>(static_cast<int>(held));
    const double floor = truncated > held ? truncated - 1.0 : truncated;
    const double fromEdge = held - floor - 0.5;
    return !inRange | (std::fabs(fromEdge) < margin);
}

// Unused limits are NaN, which nothing is near.
inline bool NearLimit(double first, const SkyPointLimits& limits, double margin)
{
    bool near = !(std::fabs(first) < 1.0e9);
    for (int k = 0; k < SkyPointLimits::kMax; ++k)
        near = near | (std::fabs(first - limits.values[k]) < margin);
    return near;
}

// Rows of the turn from the date's equator to the dome (north, east, zenith), as the
// vector view of PrepareSkyVectorView builds it.
struct DomeRows {
    double m[3][3];
};

DomeRows LocalRows(double latitude, double zenithRightAscension)
{
    SkyProjection ofDate;
    ofDate.displayMode = 2;
    ofDate.observer.latitude = latitude;
    ofDate.zenithRightAscension = zenithRightAscension;
    const SkyVectorView v = PrepareSkyVectorView(ofDate);
    DomeRows rows{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows.m[i][j] = v.toView.m[i][j];
    return rows;
}

// The dome's points from their north, east and zenith components, and the margin each
// pixel needs: across the dome a turn by kDomeAngleMargin moves a point by at most that
// many pixels; near the nadir the circles of equal distance shrink and the same turn moves
// it farther.
struct DomeScreen {
    double cx, cy, pixelsPerRadian;
};

void DomePoints(int n, const double* __restrict north, const double* __restrict east, const double* __restrict up,
                DomeScreen screen, double* __restrict first, double* __restrict second, double* __restrict screenX,
                double* __restrict screenY, double* __restrict margin)
{
    for (int i = 0; i < n; ++i) {
        const double across = std::sqrt(north[i] * north[i] + east[i] * east[i]);
        const double f = Atan2(across, up[i]);
        first[i] = f;
        second[i] = Atan2(east[i], -north[i]);
        // sin(second) = east / across and cos(second) = -north / across: the radius times them.
        const double scale = f * screen.pixelsPerRadian / across;
        screenX[i] = screen.cx - east[i] * scale;
        screenY[i] = screen.cy - north[i] * scale;
        const double stretch = std::max(f / across, 1.0);
        margin[i] = kDomeAngleMargin * screen.pixelsPerRadian * stretch + kPixelMargin;
    }
}

// Unit vectors turned by a rotation.
void Turn(int n, const double (&m)[3][3], const double* __restrict x, const double* __restrict y,
          const double* __restrict z, double* __restrict a, double* __restrict b, double* __restrict c)
{
    const double m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const double m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const double m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    for (int i = 0; i < n; ++i) {
        a[i] = m00 * x[i] + m01 * y[i] + m02 * z[i];
        b[i] = m10 * x[i] + m11 * y[i] + m12 * z[i];
        c[i] = m20 * x[i] + m21 * y[i] + m22 * z[i];
    }
}

// The flags of the dome points [begin, end), from their margins (margin[0] is begin's).
void FlagDomePoints(int begin, int end, const SkyPointLimits& limits, const SkyPointResults& out,
                    const double* __restrict margin)
{
    const double* __restrict first = out.first + begin;
    const double* __restrict screenX = out.screenX + begin;
    const double* __restrict screenY = out.screenY + begin;
    std::uint8_t* __restrict unsure = out.unsure + begin;
    for (int i = 0; i < end - begin; ++i) {
        const double m = margin[i];
        const bool near = !(m < 1.0) | NearPixelEdge(screenX[i], m) | NearPixelEdge(screenY[i], m) |
                          NearLimit(first[i], limits, kDomeAngleMargin);
        unsure[i] = near ? 1 : 0;
    }
}

// Points go through the dome in blocks, so the margins fit a small array.
constexpr int kBlock = 256;

}  // namespace

namespace astro {

double VectorAtan2(double y, double x) { return Atan2(y, x); }

}  // namespace astro

namespace {

DomeScreen DomeScreenOf(PixelRect rect)
{
    const double width = rect.right - rect.left;
    return {(static_cast<double>(rect.right) + rect.left) / 2.0, (static_cast<double>(rect.top) + rect.bottom) / 2.0,
            (width / 2.0) / kHalfPi};
}

// Blocks of turned vectors through the dome.
struct DomeBlock {
    double north[kBlock], east[kBlock], up[kBlock], margin[kBlock];

    void Project(int begin, int end, DomeScreen screen, const SkyPointLimits& limits, const SkyPointResults& out)
    {
        DomePoints(end - begin, north, east, up, screen, out.first + begin, out.second + begin, out.screenX + begin,
                   out.screenY + begin, margin);
        FlagDomePoints(begin, end, limits, out, margin);
    }
};

}  // namespace

void ProjectUnitVectorsToDome(const SkyVectorView& vectors, PixelRect rect, int count, const double* x, const double* y,
                              const double* z, const SkyPointLimits& limits, const SkyPointResults& out)
{
    const DomeScreen screen = DomeScreenOf(rect);
    DomeBlock block;
    for (int begin = 0; begin < count; begin += kBlock) {
        const int end = std::min(count, begin + kBlock);
        Turn(end - begin, vectors.toView.m, x + begin, y + begin, z + begin, block.north, block.east, block.up);
        block.Project(begin, end, screen, limits, out);
    }
}

void ProjectDatePlacesToDome(const SkyProjection& view, int count, const double* rightAscension,
                             const double* declination, const SkyPointLimits& limits, const SkyPointResults& out)
{
    const DomeRows rows = LocalRows(view.observer.latitude, view.zenithRightAscension);
    const DomeScreen screen = DomeScreenOf(view.projectionRect);
    DomeBlock block;
    double x[kBlock], y[kBlock], z[kBlock];
    for (int begin = 0; begin < count; begin += kBlock) {
        const int end = std::min(count, begin + kBlock);
        for (int i = begin; i < end; ++i) {
            const double cosDec = std::cos(declination[i]);
            x[i - begin] = cosDec * std::cos(rightAscension[i]);
            y[i - begin] = cosDec * std::sin(rightAscension[i]);
            z[i - begin] = std::sin(declination[i]);
        }
        Turn(end - begin, rows.m, x, y, z, block.north, block.east, block.up);
        block.Project(begin, end, screen, limits, out);
    }
}

void PlaceDatePointsOnChart(const SkyProjection& view, int count, const double* rightAscension,
                            const double* declination, const double* poleFactor, double frameError,
                            const SkyPointResults& out)
{
    const PixelRect rect = view.projectionRect;
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2.0;
    const double xPerRadian = width / kTwoPi;
    const double yPerRadian = height / kPi;
    const double shift = view.zenithRightAscension + kPi;
    // The places' own rounding and the frame they were made in, with room to spare.
    const double angleMargin = 4.0 * frameError + 1e-12;
    const double yMargin = angleMargin * yPerRadian + kPixelMargin;
    const double* __restrict ra = rightAscension;
    const double* __restrict dec = declination;
    const double* __restrict pole = poleFactor;
    double* __restrict firstOut = out.first;
    double* __restrict secondOut = out.second;
    double* __restrict xOut = out.screenX;
    double* __restrict yOut = out.screenY;
    std::uint8_t* __restrict unsureOut = out.unsure;
    for (int i = 0; i < count; ++i) {
        const double first = dec[i];
        const double raw = shift - ra[i];
        // WrapAngleTwoPi's first step; a value that needs more is left to the plain way.
        const double second = raw > kTwoPi ? raw - kTwoPi : (raw < 0.0 ? raw + kTwoPi : raw);
        const double sx = rect.left + second * xPerRadian;
        const double sy = cy - first * yPerRadian;
        firstOut[i] = first;
        secondOut[i] = second;
        xOut[i] = sx;
        yOut[i] = sy;
        const double raMargin = angleMargin * pole[i];
        const bool unsure = !((second >= raMargin) & (second <= kTwoPi - raMargin)) |
                            NearPixelEdge(sx, raMargin * xPerRadian + kPixelMargin) | NearPixelEdge(sy, yMargin);
        unsureOut[i] = unsure ? 1 : 0;
    }
}

void UnitVectorsToPlaces(const FrameRotation& rotation, int count, const double* x, const double* y, const double* z,
                         double* rightAscension, double* declination, double* poleFactor)
{
    double a[kBlock], b[kBlock], c[kBlock];
    for (int begin = 0; begin < count; begin += kBlock) {
        const int n = std::min(count - begin, kBlock);
        Turn(n, rotation.m, x + begin, y + begin, z + begin, a, b, c);
        double* __restrict ra = rightAscension + begin;
        double* __restrict dec = declination + begin;
        double* __restrict pole = poleFactor + begin;
        for (int i = 0; i < n; ++i) {
            const double across = std::sqrt(a[i] * a[i] + b[i] * b[i]);
            ra[i] = Atan2(b[i], a[i]);
            dec[i] = Atan2(c[i], across);
            // across = cos(declination) up to rounding.
            pole[i] = 1.0 / std::max(across, 1e-12);
        }
    }
}
