// The globe's projection by rotation against the spherical formulas it stands in for:
// wherever it answers, the pixel, the float depth and whether the Earth hides the point
// must be those of AngularSeparationAndBearing and ProjectToGlobeCore to the bit; it
// must answer for nearly every point; and points set on the very edges it rounds at
// (a pixel's edge, the limb of the disc, a float's rounding step) must be left to the
// plain way or come out the same. The same for the shadow's separation test by cosine,
// through the position update against its plain way.

#include "satellites/GlobeVectors.h"

#include "astro/Constants.h"
#include "astro/Projections.h"
#include "astro/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

struct View {
    double latitude, longitude;  // of the centre
    double centreX, centreY;
    double kmPerPixel;
};

// The globe at the usual fit, at the deepest zoom, far out, panned, over a pole and on
// the date line.
const View kViews[] = {
    {0.5, 0.2, 480.0, 270.0, 28.0},      {30.0 * kPi / 180.0, 0.17, 960.0, 540.0, 12.3},
    {-0.3, 2.9, 960.0, 540.0, 0.15},     {1.2, -3.1, 100.5, 900.25, 400.0},
    {kPi / 2.0, 0.0, 960.0, 540.0, 6.0}, {-kPi / 2.0, 1.0, 960.0, 540.0, 6.0},
    {0.0, kPi, 4000.0, -2000.0, 3.0},    {0.7, -kPi, 960.0, 540.0, 25.0},
};

// What the plain way gives for the direction (x, y, z), taken as its latitude and
// longitude the way the position update takes them.
GlobeProjection Plain(const View& v, double x, double y, double z, double k)
{
    const double longitude = std::atan2(y, x);
    const double latitude = std::atan2(z, std::sqrt(x * x + y * y));
    double d = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(LatitudeTerms::Of(v.latitude), v.longitude, LatitudeTerms::Of(latitude), longitude, &d,
                                &bearing);
    return ProjectToGlobeCore(true, k, d, bearing, v.centreX, v.centreY, astro::kEarthRadiusKm, v.kmPerPixel);
}

GlobeVectorProjection Fast(const View& v)
{
    return GlobeVectorProjection(v.latitude, v.longitude, v.centreX, v.centreY, astro::kEarthRadiusKm, v.kmPerPixel);
}

// The answer, when there is one, must be the plain one to the bit; true when there was one.
bool Check(const View& v, const GlobeVector& u, double k, const std::string& where)
{
    GlobeProjection fast;
    if (!Fast(v).Project(u, k, &fast))
        return false;
    const GlobeProjection plain = Plain(v, u.x, u.y, u.z, k);
    EXPECT_EQ(fast.point, plain.point) << where;
    EXPECT_EQ(std::memcmp(&fast.depth, &plain.depth, sizeof(float)), 0)
        << where << " " << fast.depth << " against " << plain.depth;
    EXPECT_EQ(fast.obstructed, plain.obstructed) << where;
    return true;
}

GlobeVector Normalised(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    return GlobeVector::Direction(p);
}

// A direction at the given angle and bearing from the view's centre.
GlobeVector AtAngle(const View& v, double angle, double bearing)
{
    const AnglePair p = GreatCircleDestination(v.latitude, v.longitude, angle, bearing);
    return GlobeVector::Of(p.second, p.first);
}

TEST(GlobeVectors, SameAsTheSphericalFormulasWhereverTheyAnswer)
{
    std::mt19937_64 random(20261218);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double distances[] = {1.0, 1.004, 1.07, 1.9, 4.17, 6.61, 59.7};
    long answered = 0, asked = 0;
    for (const View& v : kViews) {
        for (double k : distances) {
            for (int i = 0; i < 6000; ++i) {
                GlobeVector u;
                switch (i % 4) {
                case 0:  // anywhere
                    u = Normalised(normal(random), normal(random), normal(random));
                    break;
                case 1:  // close to the limb
                    u = AtAngle(v, kPi / 2.0 + (unit(random) - 0.5) * 1.0e-3, unit(random) * 2.0 * kPi);
                    break;
                case 2:  // close to the antipode, down to where the plain way loses digits
                    u = AtAngle(v, kPi - std::pow(10.0, -1.0 - 4.5 * unit(random)), unit(random) * 2.0 * kPi);
                    break;
                default:  // close to the centre
                    u = AtAngle(v, std::pow(10.0, -1.0 - 4.5 * unit(random)), unit(random) * 2.0 * kPi);
                    break;
                }
                const bool settled = Check(
                    v, u, k,
                    "view " + std::to_string(&v - kViews) + " k " + std::to_string(k) + " point " + std::to_string(i));
                // Of the points anywhere, nearly all are settled; beyond the coordinates'
                // limit ProjectToGlobeCore pulls points in, and those far out at the deepest
                // zoom are all left to it.
                if (i % 4 == 0 && k * astro::kEarthRadiusKm / v.kmPerPixel < 4.0e5) {
                    ++asked;
                    answered += settled;
                }
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    // The plain way is left for the rare point.
    EXPECT_GT(answered, asked * 999 / 1000) << answered << " of " << asked;
}

// The coordinate near value where ProjectToGlobeCore's pixel (through a float, plus a
// half, truncated) turns to the next, found by halving the interval around the middle
// between two pixels.
double PixelEdge(double value)
{
    const auto pixel = [](double x) { return static_cast<int>(static_cast<float>(x) + 0.5f); };
    double low = std::floor(value) + 0.5 - 1.0e-3, high = low + 2.0e-3;
    while (std::nextafter(low, high) < high) {
        const double middle = low + (high - low) / 2.0;
        if (middle <= low || middle >= high)
            break;
        (pixel(middle) == pixel(low) ? low : high) = middle;
    }
    return high;
}

// Points set on the edges where the roundings turn: a pixel's edge across and down, the
// rim of the Earth's disc behind it, and the midpoint between two floats of the depth.
TEST(GlobeVectors, PointsOnTheRoundingEdgesAreLeftToThePlainWayOrAgree)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int settled = 0, left = 0;
    for (const View& v : kViews) {
        const double radius = astro::kEarthRadiusKm / v.kmPerPixel;
        for (int i = 0; i < 3000; ++i) {
            const double k = 1.0 + unit(random) * 6.0;
            const double kr = k * radius;
            // The rows of the globe's frame: a point's east, north and toward offsets.
            const double sinLat = std::sin(v.latitude), cosLat = std::cos(v.latitude);
            const double sinLon = std::sin(v.longitude), cosLon = std::cos(v.longitude);
            const auto fromLocal = [&](double east, double north, double toward) {
                return Normalised(-sinLon * east - sinLat * cosLon * north + cosLat * cosLon * toward,
                                  cosLon * east - sinLat * sinLon * north + cosLat * sinLon * toward,
                                  cosLat * north + sinLat * toward);
            };
            const double side = i % 2 == 0 ? 1.0 : -1.0;  // in front or behind
            double east = 0.0, north = 0.0;
            switch (i % 3) {
            case 0: {  // x exactly on a pixel's edge
                const double x = PixelEdge(v.centreX + (unit(random) - 0.5) * kr);
                east = (x - v.centreX) / kr;
                north = (unit(random) - 0.5) * std::sqrt(std::max(0.0, 1.0 - east * east));
                break;
            }
            case 1: {  // y exactly on a pixel's edge
                const double y = PixelEdge(v.centreY + (unit(random) - 0.5) * kr);
                north = (v.centreY - y) / kr;
                east = (unit(random) - 0.5) * std::sqrt(std::max(0.0, 1.0 - north * north));
                break;
            }
            default: {  // on the rim of the disc the Earth hides: k sin(d) = 1
                const double rho = 1.0 / k, bearing = unit(random) * 2.0 * kPi;
                east = rho * std::cos(bearing);
                north = rho * std::sin(bearing);
                break;
            }
            }
            const double toward = side * std::sqrt(std::max(0.0, 1.0 - east * east - north * north));
            GlobeVector u = fromLocal(east, north, toward);
            if (i % 7 == 0) {
                // The depth halfway between two neighbouring floats.
                const float depth = static_cast<float>(k * k * radius * toward);
                const double next = std::nextafter(depth, side > 0 ? 2.0f * depth : 0.0f);
                const double t = (depth + next) / 2.0 / (k * k * radius);
                const double rho = std::sqrt(std::max(0.0, 1.0 - t * t)) / std::max(1e-300, std::hypot(east, north));
                u = fromLocal(east * rho, north * rho, t);
            }
            if (Check(v, u, k, "view " + std::to_string(&v - kViews) + " point " + std::to_string(i)))
                ++settled;
            else
                ++left;
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // Both happened: the edges are found, and the points near them but clear still answer.
    EXPECT_GT(left, 0);
    EXPECT_GT(settled, 0);
}

// A view the rotation cannot serve answers nothing: a centre or a scale that is not a
// number or lies far out.
TEST(GlobeVectors, UnusableViewsLeaveEveryPointToThePlainWay)
{
    const double nan = std::nan("");
    const GlobeVectorProjection views[] = {
        GlobeVectorProjection(),
        GlobeVectorProjection(nan, 0.0, 480.0, 270.0, astro::kEarthRadiusKm, 28.0),
        GlobeVectorProjection(0.5, 1.0e9, 480.0, 270.0, astro::kEarthRadiusKm, 28.0),
        GlobeVectorProjection(0.5, 0.2, nan, 270.0, astro::kEarthRadiusKm, 28.0),
        GlobeVectorProjection(0.5, 0.2, 480.0, 1.0e12, astro::kEarthRadiusKm, 28.0),
        GlobeVectorProjection(0.5, 0.2, 480.0, 270.0, astro::kEarthRadiusKm, 0.0),
        GlobeVectorProjection(0.5, 0.2, 480.0, 270.0, astro::kEarthRadiusKm, -3.0),
        GlobeVectorProjection(0.5, 0.2, 480.0, 270.0, astro::kEarthRadiusKm, nan),
    };
    for (const GlobeVectorProjection& view : views) {
        GlobeProjection out;
        EXPECT_FALSE(view.Project(GlobeVector::Of(0.4, 0.3), 1.5, &out)) << &view - views;
    }
    // And a direction that is none, or a distance that is not a number.
    const GlobeVectorProjection good(0.5, 0.2, 480.0, 270.0, astro::kEarthRadiusKm, 28.0);
    GlobeProjection out;
    const double origin[3] = {0.0, 0.0, 0.0}, broken[3] = {nan, 1.0, 0.0};
    EXPECT_FALSE(good.Project(GlobeVector::Direction(origin), 1.5, &out));
    EXPECT_FALSE(good.Project(GlobeVector::Direction(broken), 1.5, &out));
    EXPECT_FALSE(good.Project(GlobeVector::Of(0.4, 0.3), nan, &out));
    EXPECT_TRUE(good.Project(GlobeVector::Of(0.4, 0.3), 1.5, &out));
}

}  // namespace
