#pragma once

// Many sky points projected at once: the star layer's thousands of stars and the twilight
// bands' outlines. The points sit in compact arrays (one array per coordinate) and every
// point costs a few multiplications, no sine or cosine: a J2000 unit vector turned by one
// rotation per frame into the dome, or a place of the date shifted onto the chart.
//
// The results are those of the plain projection (SkyCoordsForViewMode, then SkyViewToScreen)
// to rounding, and the drawing rounds them to pixels. So that every pixel comes out the same
// as the plain projection's, each point also gets a flag: set when the point lies so near
// a pixel's edge, or near a limit that the drawing compares it with, that rounding could
// decide otherwise. The caller projects the flagged points (a handful in a frame) the plain
// way.

#include "astro/Projections.h"

#include <cstdint>
#include <limits>

namespace astro {

// atan2 by a rational approximation, within a few units in the last place of std::atan2,
// in plain arithmetic that the compiler can run on several points at once. atan2(0, 0) is 0.
double VectorAtan2(double y, double x);

}  // namespace astro

// Where the results of a batch go; every array holds count values.
struct SkyPointResults {
    double* first = nullptr;  // view coordinates, as SkyCoordsForViewMode
    double* second = nullptr;
    double* screenX = nullptr;  // as SkyViewToScreen
    double* screenY = nullptr;
    std::uint8_t* unsure = nullptr;  // 1: project this point the plain way
};

// View coordinates (first) that the drawing compares the points with: a point this near
// one of them is flagged.
struct SkyPointLimits {
    static constexpr int kMax = 4;
    static constexpr double kUnused = std::numeric_limits<double>::quiet_NaN();
    double values[kMax] = {kUnused, kUnused, kUnused, kUnused};
    int count = 0;
};

// J2000 unit vectors in the dome of `view` (display mode 2), turned by the rotation of
// PrepareSkyVectorView(view).
void ProjectUnitVectorsToDome(const SkyVectorView& vectors, PixelRect rect, int count, const double* x, const double* y,
                              const double* z, const SkyPointLimits& limits, const SkyPointResults& out);

// Places of the date (right ascension, declination) in the dome: the same with only the
// turn from the date's equator to the horizon.
void ProjectDatePlacesToDome(const SkyProjection& view, int count, const double* rightAscension,
                             const double* declination, const SkyPointLimits& limits, const SkyPointResults& out);

// Places of the date on the Full Sky chart of `view` (display mode 1). The places may come
// from a frame of the date that differs from the view's by up to `frameError` radians;
// poleFactor holds 1 / cos(declination) of each place (how much a small turn moves its right
// ascension), and the flags allow for that difference.
void PlaceDatePointsOnChart(const SkyProjection& view, int count, const double* rightAscension,
                            const double* declination, const double* poleFactor, double frameError,
                            const SkyPointResults& out);

// Unit vectors to places: right ascension in [-pi, pi], declination, and 1 / cos(declination)
// (capped at 1e12) for PlaceDatePointsOnChart.
void UnitVectorsToPlaces(const FrameRotation& rotation, int count, const double* x, const double* y, const double* z,
                         double* rightAscension, double* declination, double* poleFactor);
