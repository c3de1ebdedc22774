#include "astro/SkyPointArrays.h"

#include <cmath>

using namespace astro;

namespace {

// How far the plain projection's own rounding can carry a point in the dome, with room to
// spare: its quarter-turn chain takes asin of values next to 1, where a rounding of the
// argument moves the angle by up to about 2e-8 radians.
constexpr double kDomeAngleMargin = 1e-6;
// Any screen coordinate: the sums and products after the angles.
constexpr double kPixelMargin = 1e-7;

// Whether rounding a screen coordinate to a pixel (half away from zero: the pixel changes
// at k + 0.5) could go either way for a value within `margin` of v. Values that no pixel
// holds count as unsure too.
inline bool NearPixelEdge(double v, double margin)
{
    if (!(std::fabs(v) < 1.0e9))
        return true;
    const double fromEdge = v - std::floor(v) - 0.5;
    return std::fabs(fromEdge) < margin;
}

inline bool NearLimit(double first, const SkyPointLimits& limits, double margin)
{
    bool near = !(std::fabs(first) < 1.0e9);
    for (int k = 0; k < limits.count; ++k)
        near = near || std::fabs(first - limits.values[k]) < margin;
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

// One point in the dome from its north, east and zenith components.
inline void DomePoint(double north, double east, double up, double cx, double cy, double pixelsPerRadian,
                      const SkyPointLimits& limits, const SkyPointResults& out, int i)
{
    const double across = std::sqrt(north * north + east * east);
    const double first = VectorAtan2(across, up);
    const double second = VectorAtan2(east, -north);
    // sin(second) = east / across and cos(second) = -north / across: the radius times them.
    const double scale = first * pixelsPerRadian / across;
    const double sx = cx - east * scale;
    const double sy = cy - north * scale;
    out.first[i] = first;
    out.second[i] = second;
    out.screenX[i] = sx;
    out.screenY[i] = sy;
    // Across the dome a turn by the margin moves a point by at most this many pixels; near
    // the nadir the circles of equal distance shrink and the same turn moves it farther.
    const double stretch = first > across ? first / across : 1.0;
    const double margin = kDomeAngleMargin * pixelsPerRadian * stretch + kPixelMargin;
    const bool unsure = !(across > 0.0) || NearPixelEdge(sx, margin) || NearPixelEdge(sy, margin) ||
                        NearLimit(first, limits, kDomeAngleMargin);
    out.unsure[i] = unsure ? 1 : 0;
}

}  // namespace

namespace astro {

double VectorAtan2(double y, double x)
{
    // The angle of the smaller over the larger component, in [0, 1], then turned into its
    // octant. The rational form on [0, 0.66] and its shift by pi/4 above are those of the
    // classic double-precision arctangent.
    constexpr double kP0 = -8.750608600031904122785e-1, kP1 = -1.615753718733365076637e1,
                     kP2 = -7.500855792314704667340e1, kP3 = -1.228866684490136173410e2,
                     kP4 = -6.485021904942025371773e1;
    constexpr double kQ0 = 2.485846490142306297962e1, kQ1 = 1.650270098316988542046e2,
                     kQ2 = 4.328810604912902668951e2, kQ3 = 4.853903996359136964868e2,
                     kQ4 = 1.945506571482613964425e2;
    constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 - its double

    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool steep = ay > ax;
    const double big = steep ? ay : ax;
    const double small = steep ? ax : ay;
    const double t = big > 0.0 ? small / big : 0.0;

    const bool upper = t > 0.66;
    const double u = upper ? (t - 1.0) / (t + 1.0) : t;
    const double base = upper ? kPi / 4.0 : 0.0;
    const double extra = upper ? 0.5 * kMoreBits : 0.0;
    const double z = u * u;
    const double p = (((kP0 * z + kP1) * z + kP2) * z + kP3) * z + kP4;
    const double q = ((((z + kQ0) * z + kQ1) * z + kQ2) * z + kQ3) * z + kQ4;
    double a = base + ((u * z * p / q + u) + extra);

    a = steep ? (kHalfPi - a) + kMoreBits : a;
    a = x < 0.0 ? (kPi - a) + 2.0 * kMoreBits : a;
    return std::signbit(y) ? -a : a;
}

}  // namespace astro

void ProjectUnitVectorsToDome(const SkyVectorView& vectors, PixelRect rect, int count, const double* x,
                              const double* y, const double* z, const SkyPointLimits& limits,
                              const SkyPointResults& out)
{
    const double (&m)[3][3] = vectors.toView.m;
    const double width = rect.right - rect.left;
    const double cx = (static_cast<double>(rect.right) + rect.left) / 2.0;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2.0;
    const double pixelsPerRadian = (width / 2.0) / kHalfPi;
    for (int i = 0; i < count; ++i) {
        const double north = m[0][0] * x[i] + m[0][1] * y[i] + m[0][2] * z[i];
        const double east = m[1][0] * x[i] + m[1][1] * y[i] + m[1][2] * z[i];
        const double up = m[2][0] * x[i] + m[2][1] * y[i] + m[2][2] * z[i];
        DomePoint(north, east, up, cx, cy, pixelsPerRadian, limits, out, i);
    }
}

void ProjectDatePlacesToDome(const SkyProjection& view, int count, const double* rightAscension,
                             const double* declination, const SkyPointLimits& limits,
                             const SkyPointResults& out)
{
    const DomeRows rows = LocalRows(view.observer.latitude, view.zenithRightAscension);
    const double (&m)[3][3] = rows.m;
    const PixelRect rect = view.projectionRect;
    const double width = rect.right - rect.left;
    const double cx = (static_cast<double>(rect.right) + rect.left) / 2.0;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2.0;
    const double pixelsPerRadian = (width / 2.0) / kHalfPi;
    for (int i = 0; i < count; ++i) {
        const double cosDec = std::cos(declination[i]);
        const double x = cosDec * std::cos(rightAscension[i]);
        const double y = cosDec * std::sin(rightAscension[i]);
        const double z = std::sin(declination[i]);
        const double north = m[0][0] * x + m[0][1] * y + m[0][2] * z;
        const double east = m[1][0] * x + m[1][1] * y + m[1][2] * z;
        const double up = m[2][0] * x + m[2][1] * y + m[2][2] * z;
        DomePoint(north, east, up, cx, cy, pixelsPerRadian, limits, out, i);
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
    for (int i = 0; i < count; ++i) {
        const double first = declination[i];
        double second = shift - rightAscension[i];
        // WrapAngleTwoPi's first step; a value that needs more is left to the plain way.
        if (second > kTwoPi)
            second -= kTwoPi;
        else if (second < 0.0)
            second += kTwoPi;
        const double sx = rect.left + second * xPerRadian;
        const double sy = cy - first * yPerRadian;
        out.first[i] = first;
        out.second[i] = second;
        out.screenX[i] = sx;
        out.screenY[i] = sy;
        const double raMargin = angleMargin * poleFactor[i];
        const bool unsure = !(second >= raMargin && second <= kTwoPi - raMargin) ||
                            NearPixelEdge(sx, raMargin * xPerRadian + kPixelMargin) || NearPixelEdge(sy, yMargin);
        out.unsure[i] = unsure ? 1 : 0;
    }
}

void UnitVectorsToPlaces(const FrameRotation& rotation, int count, const double* x, const double* y,
                         const double* z, double* rightAscension, double* declination, double* poleFactor)
{
    const double (&m)[3][3] = rotation.m;
    for (int i = 0; i < count; ++i) {
        const double a = m[0][0] * x[i] + m[0][1] * y[i] + m[0][2] * z[i];
        const double b = m[1][0] * x[i] + m[1][1] * y[i] + m[1][2] * z[i];
        const double c = m[2][0] * x[i] + m[2][1] * y[i] + m[2][2] * z[i];
        const double across = std::sqrt(a * a + b * b);
        rightAscension[i] = VectorAtan2(b, a);
        declination[i] = VectorAtan2(c, across);
        // |c| <= 1 and across = cos(declination) up to rounding.
        poleFactor[i] = across > 1e-12 ? 1.0 / across : 1e12;
    }
}
