// The batch projections of the star layer and the twilight bands against the plain
// projection (SkyCoordsForViewMode, SkyViewToScreen): every point that the batch does not
// hand back to the plain way rounds to the plain projection's pixel and falls on the same
// side of the horizon and the names' limit, also for points placed right on a pixel's edge.

#include "astro/Formatting.h"
#include "astro/Projections.h"
#include "astro/SkyPointArrays.h"
#include "astro/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using astro::kHalfPi;
using astro::kPi;
using astro::kTwoPi;

constexpr double kDeg = 0.017453292519943295;
constexpr double kNameLimit = 1.7278759594743864;

TEST(VectorAtan2, AgreesWithTheLibraryInEveryOctant)
{
    struct Case {
        double y, x;
    };
    const Case edges[] = {{0.0, 1.0},    {1.0, 0.0},    {0.0, -1.0},    {-0.0, -1.0},     {-1.0, 0.0},
                          {1.0, 1.0},    {-1.0, -1.0},  {0.66, 1.0},    {0.6600001, 1.0}, {1.0, 0.66},
                          {1e-300, 1.0}, {1.0, 1e-300}, {-1e-20, -3.0}, {5e7, -2e-9},     {0.3, -0.0}};
    for (const Case& c : edges)
        EXPECT_NEAR(astro::VectorAtan2(c.y, c.x), std::atan2(c.y, c.x), 2e-15) << c.y << ", " << c.x;
    EXPECT_EQ(astro::VectorAtan2(0.0, 0.0), 0.0);

    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> angle(-kPi, kPi), scale(-3.0, 3.0);
    for (int i = 0; i < 200000; ++i) {
        const double a = angle(random);
        const double r = std::pow(10.0, scale(random));
        const double y = r * std::sin(a), x = r * std::cos(a);
        ASSERT_NEAR(astro::VectorAtan2(y, x), std::atan2(y, x), 2e-15) << y << ", " << x;
    }
}

struct Plain {
    double first = 0.0, second = 0.0, x = 0.0, y = 0.0;
};

Plain PlainPoint(double declination, double rightAscension, const SkyProjection& view)
{
    Plain p;
    SkyCoordsForViewMode(declination, rightAscension, &p.first, &p.second, view);
    SkyViewToScreen(p.first, p.second, view.displayMode == 1, view.projectionRect, &p.x, &p.y);
    return p;
}

SkyProjection View(int mode, double latitude, bool ofDate)
{
    SkyProjection view;
    view.displayMode = mode;
    view.observer.latitude = latitude;
    view.observer.longitude = 0.3;
    view.observer.siderealAngle = 2.1;
    view.zenithRightAscension = 2.4;
    if (ofDate)
        view.observer.toDate = FrameOfDate(2488249.875);
    view.projectionRect = mode == 1 ? PixelRect{0, 0, 1920, 1080} : PixelRect{421, 3, 1499, 1081};
    return view;
}

// J2000 places with unit vectors made as the star layer makes them.
struct Places {
    std::vector<double> ra, dec, x, y, z;
    void Add(double rightAscension, double declination)
    {
        ra.push_back(rightAscension);
        dec.push_back(declination);
        const double cosDec = std::cos(declination);
        x.push_back(cosDec * std::cos(rightAscension));
        y.push_back(cosDec * std::sin(rightAscension));
        z.push_back(std::sin(declination));
    }
    // The J2000 place of a direction given in the frame `toFrame` turns into.
    void AddFromFrame(const FrameRotation& toFrame, double fx, double fy, double fz)
    {
        toFrame.ApplyInverse(fx, fy, fz);
        Add(std::atan2(fy, fx), std::atan2(fz, std::sqrt(fx * fx + fy * fy)));
    }
    int Count() const { return static_cast<int>(ra.size()); }
};

struct Batch {
    std::vector<double> first, second, x, y;
    std::vector<std::uint8_t> unsure;
    explicit Batch(int n) : first(n), second(n), x(n), y(n), unsure(n) {}
    SkyPointResults Results() { return {first.data(), second.data(), x.data(), y.data(), unsure.data()}; }
};

// Checks every sure point against the plain projection; returns how many were unsure.
int ExpectPlainPixels(const Places& places, Batch& batch, const SkyProjection& view)
{
    int unsure = 0;
    for (int i = 0; i < places.Count(); ++i) {
        if (batch.unsure[i]) {
            ++unsure;
            continue;
        }
        const Plain p = PlainPoint(places.dec[i], places.ra[i], view);
        SCOPED_TRACE(testing::Message() << "point " << i << " at " << p.x << ", " << p.y << " first " << p.first);
        EXPECT_EQ(RoundToInt(batch.x[i]), RoundToInt(p.x));
        EXPECT_EQ(RoundToInt(batch.y[i]), RoundToInt(p.y));
        if (view.displayMode == 2) {
            EXPECT_NEAR(batch.x[i], p.x, 1e-6);
            EXPECT_NEAR(batch.y[i], p.y, 1e-6);
            EXPECT_EQ(batch.first[i] < kHalfPi, p.first < kHalfPi);
            EXPECT_EQ(batch.first[i] <= kHalfPi, p.first <= kHalfPi);
            EXPECT_EQ(batch.first[i] <= kNameLimit, p.first <= kNameLimit);
        }
    }
    return unsure;
}

// Points whose dome position is exactly on a pixel's edge (one coordinate or both), on the
// horizon and on the names' limit, at the poles and the equator, in J2000 and a far date's
// frame; and a random sky, of which only a few points may go the plain way.
TEST(SkyPointArrays, DomeKeepsThePlainPixelsOnPixelEdges)
{
    for (double latitude : {48.0 * kDeg, -33.9 * kDeg, 0.0, 89.9 * kDeg, -kHalfPi}) {
        for (bool ofDate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "latitude " << latitude << " of date " << ofDate);
            const SkyProjection view = View(2, latitude, ofDate);
            const SkyVectorView vectors = PrepareSkyVectorView(view);
            const PixelRect rect = view.projectionRect;
            const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
            const double perRadian = (rect.Width() / 2.0) / kHalfPi;

            Places edges;
            auto addScreen = [&](double sx, double sy) {
                const double dx = cx - sx, dy = sy - cy;
                const double first = std::hypot(dx, dy) / perRadian;
                const double second = std::atan2(dx, dy);
                edges.AddFromFrame(vectors.toView, -std::cos(second) * std::sin(first),
                                   std::sin(second) * std::sin(first), std::cos(first));
            };
            for (int k = 0; k < 400; ++k) {
                const double px = rect.left + 40 + (k * 37) % (rect.Width() - 80);
                const double py = rect.top + 40 + (k * 53) % (rect.Height() - 80);
                addScreen(px + 0.5, py + 0.5);
                addScreen(px + 0.5, py + 0.25);
                addScreen(px + 0.75, py + 0.5);
            }
            for (double limit : {kHalfPi, kNameLimit, 3.0}) {
                for (double second = -3.0; second < 3.1; second += 0.25) {
                    edges.AddFromFrame(vectors.toView, -std::cos(second) * std::sin(limit),
                                       std::sin(second) * std::sin(limit), std::cos(limit));
                }
            }
            SkyPointLimits limits;
            limits.values[limits.count++] = kHalfPi;
            limits.values[limits.count++] = kNameLimit;
            Batch onEdges(edges.Count());
            ProjectUnitVectorsToDome(vectors, rect, edges.Count(), edges.x.data(), edges.y.data(), edges.z.data(),
                                     limits, onEdges.Results());
            ExpectPlainPixels(edges, onEdges, view);

            Places sky;
            std::mt19937_64 random(5);
            std::uniform_real_distribution<double> ra(0.0, kTwoPi), sinDec(-1.0, 1.0);
            for (int i = 0; i < 20000; ++i)
                sky.Add(ra(random), std::asin(sinDec(random)));
            Batch all(sky.Count());
            ProjectUnitVectorsToDome(vectors, rect, sky.Count(), sky.x.data(), sky.y.data(), sky.z.data(), limits,
                                     all.Results());
            EXPECT_LT(ExpectPlainPixels(sky, all, view), sky.Count() / 100);
        }
    }
}

// The same for places of the date given as right ascension and declination (the twilight
// bands' outlines): the batch turns them to the horizon only.
TEST(SkyPointArrays, DatePlacesInTheDomeKeepThePlainPixels)
{
    for (double latitude : {52.0 * kDeg, -70.0 * kDeg, 0.0}) {
        SCOPED_TRACE(testing::Message() << "latitude " << latitude);
        const SkyProjection view = View(2, latitude, false);  // places of the date: no turn to the date
        Places places;
        std::mt19937_64 random(3);
        std::uniform_real_distribution<double> ra(-kTwoPi, kTwoPi), sinDec(-1.0, 1.0);
        for (int i = 0; i < 20000; ++i)
            places.Add(ra(random), std::asin(sinDec(random)));
        SkyPointLimits horizon;
        horizon.values[horizon.count++] = kHalfPi;
        Batch batch(places.Count());
        ProjectDatePlacesToDome(view, places.Count(), places.ra.data(), places.dec.data(), horizon, batch.Results());
        EXPECT_LT(ExpectPlainPixels(places, batch, view), places.Count() / 100);
    }
}

// The chart from places of the date made in a frame a little off the view's (within the
// tolerance the star layer keeps them for): points on pixel edges, next to the chart's
// wrap and near the poles still come out on the plain projection's pixels.
TEST(SkyPointArrays, ChartKeepsThePlainPixelsFromPlacesOfANearbyFrame)
{
    for (bool ofDate : {false, true}) {
        SCOPED_TRACE(testing::Message() << "of date " << ofDate);
        const SkyProjection view = View(1, 48.0 * kDeg, ofDate);
        const PixelRect rect = view.projectionRect;
        const double xPerRadian = rect.Width() / kTwoPi, yPerRadian = rect.Height() / kPi;
        const double cy = (rect.top + rect.bottom) / 2.0;

        // The frame the places were made in: the view's, turned by 4e-9 radians.
        FrameRotation nudge;
        nudge.identity = false;
        const double e = 4e-9;
        nudge.m[0][1] = -e;
        nudge.m[1][0] = e;
        nudge.m[0][2] = e;
        nudge.m[2][0] = -e;
        const FrameRotation madeIn = nudge * view.observer.toDate;
        constexpr double kTolerance = 5e-9;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                ASSERT_LE(std::fabs(madeIn.m[i][j] - view.observer.toDate.m[i][j]), kTolerance);

        Places places;
        auto addChart = [&](double sx, double sy) {
            const double second = (sx - rect.left) / xPerRadian;
            const double dec = (cy - sy) / yPerRadian;
            const double ra = view.zenithRightAscension + kPi - second;
            places.AddFromFrame(view.observer.toDate, std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra),
                                std::sin(dec));
        };
        for (int k = 0; k < 600; ++k) {
            const double px = (k * 37) % rect.Width();
            const double py = 1 + (k * 53) % (rect.Height() - 2);
            addChart(px + 0.5, py + 0.5);
            addChart(px + 0.3, py + 0.5);
            addChart(px + 0.5, py + 0.7);
        }
        for (double sy : {0.5, 1.5, 2.5, 1077.5, 1078.5})  // within a degree of the poles
            for (double sx = 0.5; sx < 1920; sx += 97.0)
                addChart(sx, sy);
        for (double sx : {0.0, 1e-9, 1919.999999999, 1920.0})  // the wrap of the chart
            addChart(sx, 300.25);

        const int n = places.Count();
        std::vector<double> ra(n), dec(n), pole(n);
        UnitVectorsToPlaces(madeIn, n, places.x.data(), places.y.data(), places.z.data(), ra.data(), dec.data(),
                            pole.data());
        Batch batch(n);
        PlaceDatePointsOnChart(view, n, ra.data(), dec.data(), pole.data(), 3.0 * kTolerance, batch.Results());
        ExpectPlainPixels(places, batch, view);
    }
}

}  // namespace
