#include "astro/Projections.h"

#include "state/State.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace astro;

namespace {

// Pixel from a coordinate by adding one half and truncating toward zero. Values that no
// int can hold (a NaN from a broken input, a point at infinity) go far off screen
// instead, where the drawing calls clip them.
int TruncatedPixel(double value, double limit)
{
    if (!(value >= -limit))  // also NaN
        value = -limit;
    else if (value > limit)
        value = limit;
    return static_cast<int>(value + 0.5);
}

constexpr double kFlatMapCoordinateLimit = 1.0e9;

double HeldGlobeCoordinate(double value)
{
    constexpr double kLimit = 2.0 * kGlobeCoordinateLimit;
    if (!(value >= -kLimit))  // also NaN
        return -kLimit;
    return std::min(value, kLimit);
}

}  // namespace

SkyProjection RenderSkyProjection(const ViewState& viewState, const ClockState& clock)
{
    SkyProjection view;
    view.displayMode = viewState.displayMode;
    view.observer = RenderObserverFrame(viewState, clock);
    view.zenithRightAscension = viewState.zenithRightAscension;
    view.projectionRect = viewState.projectionRect;
    return view;
}

OrreryProjection RenderOrreryProjection(const SolarViewParams& params, const ViewState& viewState)
{
    OrreryProjection view;
    view.scale = params.scale;
    view.tilt = params.tilt;
    view.spin = params.spin;
    view.centreX = params.centreX;
    view.centreY = params.centreY;
    view.centreZ = params.centreZ;
    view.projectionCentre = viewState.projectionCentre;
    return view;
}

void SkyCoordsForViewMode(double declination, double rightAscension, double* first, double* second,
                          const SkyProjection& view)
{
    if (view.displayMode != 1 && view.displayMode != 2)
        return;
    view.observer.toDate.Apply(rightAscension, declination, &rightAscension, &declination);
    SkyCoordsOfDateForViewMode(declination, rightAscension, first, second, view);
}

void SkyCoordsOfDateForViewMode(double declination, double rightAscension, double* first, double* second,
                                const SkyProjection& view)
{
    const double zenithRa = view.zenithRightAscension;
    if (view.displayMode == 1) {
        *first = declination;
        // Right ascensions reach here unreduced from several sources; a full reduction
        // keeps every point on the chart.
        *second = WrapAngleTwoPi(zenithRa - rightAscension + kPi);
        return;
    }
    if (view.displayMode != 2)
        return;

    // Two quarter-turn rotations of the sphere: first about the axis through the zenith
    // right ascension on the equator, then about the east-west axis by the colatitude.
    const double a = WrapAngle(rightAscension - zenithRa);
    const double k = (a > kHalfPi || a < -kHalfPi) ? kPi : 0.0;
    const double cosA = std::cos(a);
    const double d1 = SafeAsin(std::sin(a) * std::cos(declination));
    double h1 = (cosA == 0.0) ? -kHalfPi : -std::atan(std::tan(declination) / cosA);
    h1 = WrapAngle(h1 + k);

    const double a2 = WrapAngle((view.observer.latitude - kHalfPi) + h1);
    const double k2 = (a2 > kHalfPi || a2 < -kHalfPi) ? kPi : 0.0;
    const double cosA2 = std::cos(a2);
    const double d2 = -SafeAsin(std::sin(a2) * std::cos(d1));
    double h3 = (cosA2 == 0.0) ? kHalfPi : std::atan(std::tan(d1) / cosA2);
    h3 = WrapAngle(h3 + k2);

    *first = kHalfPi - d2;
    *second = h3;
}

SkyVectorView PrepareSkyVectorView(const SkyProjection& view)
{
    SkyVectorView v;
    v.displayMode = view.displayMode;
    v.zenithRightAscension = view.zenithRightAscension;
    if (view.displayMode == 2) {
        const double phi = view.observer.latitude;
        const double l = view.zenithRightAscension;
        FrameRotation local;
        local.identity = false;
        // Rows: the north point, the east point and the zenith of the dome.
        local.m[0][0] = -std::sin(phi) * std::cos(l);
        local.m[0][1] = -std::sin(phi) * std::sin(l);
        local.m[0][2] = std::cos(phi);
        local.m[1][0] = -std::sin(l);
        local.m[1][1] = std::cos(l);
        local.m[1][2] = 0.0;
        local.m[2][0] = std::cos(phi) * std::cos(l);
        local.m[2][1] = std::cos(phi) * std::sin(l);
        local.m[2][2] = std::sin(phi);
        v.toView = local * view.observer.toDate;
    } else {
        v.toView = view.observer.toDate;
    }
    return v;
}

void SkyCoordsOfUnitVector(const SkyVectorView& view, double x, double y, double z, double* first, double* second)
{
    if (view.displayMode != 1 && view.displayMode != 2)
        return;
    if (!view.toView.identity)
        view.toView.Apply(x, y, z);
    const double across = std::sqrt(x * x + y * y);
    if (view.displayMode == 1) {
        *first = std::atan2(z, across);
        *second = WrapAngleTwoPi(view.zenithRightAscension - std::atan2(y, x) + kPi);
        return;
    }
    // x north, y east, z up: the distance from the zenith and pi - azimuth.
    *first = std::atan2(across, z);
    *second = std::atan2(y, -x);
}

void SkyViewToScreen(double first, double second, bool fullSky, PixelRect rect, double* x, double* y)
{
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    const double cx = (static_cast<double>(rect.right) + rect.left) / 2.0;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2.0;
    if (fullSky) {
        *x = rect.left + second * width / kTwoPi;
        *y = cy - first * height / kPi;
        return;
    }
    const double horizonRadius = width / 2.0;
    const double r = first * horizonRadius / kHalfPi;
    *x = cx - std::sin(second) * r;
    *y = cy + std::cos(second) * r;
}

bool HorizontalToScreen(double azimuth, double elevation, double* x, double* y, const SkyProjection& view)
{
    if (view.displayMode == 1) {
        // The chart is of the date: the horizontal direction goes straight onto it.
        ObserverFrame ofDate = view.observer;
        ofDate.toDate = FrameRotation();
        double ra = 0.0, dec = 0.0, first = 0.0, second = 0.0;
        HorizontalToEquatorial(azimuth, elevation, &ra, &dec, ofDate);
        SkyCoordsOfDateForViewMode(dec, ra, &first, &second, view);
        SkyViewToScreen(first, second, true, view.projectionRect, x, y);
        return true;
    }
    if (view.displayMode == 2) {
        // The disc hangs from the rectangle's top-left corner, its diameter the width.
        const double width = view.projectionRect.Width();
        const double r = ((kHalfPi - elevation) / kHalfPi) * width / 2.0;
        *x = (view.projectionRect.left + width / 2.0) - std::sin(azimuth) * r;
        *y = (view.projectionRect.top + width / 2.0) - std::cos(azimuth) * r;
        return true;
    }
    *x = -1.0;
    *y = -1.0;
    return false;
}

void ProjectOrreryPoint(double x, double y, double z, double* screenX, double* screenY, double* depth,
                        const OrreryProjection& view)
{
    double dx = x - view.centreX;
    double dy = y - view.centreY;
    double dz = z - view.centreZ;

    const double rho = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx) + view.spin;
    dx = rho * std::cos(a);
    dy = rho * std::sin(a);

    const double rho2 = std::sqrt(dz * dz + dy * dy);
    const double b = std::atan2(dz, dy) + view.tilt;
    dy = rho2 * std::cos(b);
    dz = rho2 * std::sin(b);

    double sx = dx * view.scale + view.projectionCentre.x;
    double sy = -dz * view.scale + view.projectionCentre.y;
    double sz = -dy * view.scale;

    // Far points are pulled toward the screen origin so that every coordinate handed to
    // the drawing calls stays within the limit.
    double f = 1.0;
    for (double v : {sx, sy, sz}) {
        if (std::fabs(v) > kOrreryCoordinateLimit)
            f = std::min(f, kOrreryCoordinateLimit / std::fabs(v));
    }
    if (f != 1.0) {
        sx *= f;
        sy *= f;
        sz *= f;
    }
    // A body whose elements put it at infinity, or nowhere, is left off screen.
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        sx = -kOrreryCoordinateLimit;
        sy = -kOrreryCoordinateLimit;
    }
    if (!std::isfinite(sz))
        sz = 0.0;

    *screenX = sx;
    *screenY = sy;
    *depth = sz;
}

PixelPoint ProjectToFlatMap(double latitude, double longitude, AnglePair centre, PixelRect rect)
{
    const double width = rect.Width();
    const double height = rect.Height();
    const double radiansPerPixel = kTwoPi / width;
    const double dlon = WrapAngle(longitude - centre.first);
    const double cx = rect.left + width / 2.0;
    const double cy = rect.top + height / 2.0;
    return {TruncatedPixel(dlon / radiansPerPixel + cx, kFlatMapCoordinateLimit),
            TruncatedPixel(cy - latitude / radiansPerPixel, kFlatMapCoordinateLimit)};
}

GlobeDirection GlobeDirection::Of(double d, double bearing)
{
    return {d, std::sin(d), std::cos(d), std::sin(bearing), std::cos(bearing)};
}

GlobeProjection ProjectToGlobeCore(bool force, double k, const GlobeDirection& direction, double centreX,
                                   double centreY, double radiusKm, double kmPerPixel)
{
    const double d = direction.d;
    const double globeRadius = radiusKm / kmPerPixel;
    GlobeProjection result;
    result.depth = static_cast<float>(
        std::clamp(k * k * globeRadius * direction.cosD, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));

    double radialTerm = 0.0;
    double r = 0.0;
    if (d <= kHalfPi || force) {
        radialTerm = k * globeRadius * direction.sinD;
        r = radialTerm;
    } else {
        // The far hemisphere unfolds onto a ring from the limb out to twice its radius.
        radialTerm = k * globeRadius * std::sin(d - kHalfPi);
        r = k * globeRadius * (1.0 + std::sin(d - kHalfPi));
    }
    result.obstructed = radialTerm < globeRadius && result.depth < 0.0f;

    // Pull far points in along their direction from the centre; then keep whatever is
    // left (a centre panned to nowhere, a NaN) inside what the pixel types can hold.
    if (std::fabs(r) > kGlobeCoordinateLimit)
        r = std::copysign(kGlobeCoordinateLimit, r);
    result.x = static_cast<float>(HeldGlobeCoordinate(centreX + direction.cosBearing * r));
    result.y = static_cast<float>(HeldGlobeCoordinate(centreY - direction.sinBearing * r));
    result.point = {static_cast<int>(result.x + 0.5f), static_cast<int>(result.y + 0.5f)};
    return result;
}

GlobeProjection ProjectToGlobeCore(bool force, double k, double d, double bearing, double centreX, double centreY,
                                   double radiusKm, double kmPerPixel)
{
    return ProjectToGlobeCore(force, k, GlobeDirection::Of(d, bearing), centreX, centreY, radiusKm, kmPerPixel);
}

void ProjectToGlobe(bool force, double k, double d, double bearing, double centreX, double centreY, double radiusKm,
                    double kmPerPixel, PixelPoint* point, float* depth)
{
    const GlobeProjection p = ProjectToGlobeCore(force, k, d, bearing, centreX, centreY, radiusKm, kmPerPixel);
    *point = p.point;
    *depth = p.depth;
}

void ProjectToGlobeObstructed(bool force, double k, double d, double bearing, double centreX, double centreY,
                              double radiusKm, double kmPerPixel, PixelPoint* point, float* depth, bool* obstructed)
{
    const GlobeProjection p = ProjectToGlobeCore(force, k, d, bearing, centreX, centreY, radiusKm, kmPerPixel);
    *point = p.point;
    *depth = p.depth;
    *obstructed = p.obstructed;
}
