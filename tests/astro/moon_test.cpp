/*
 * Checks the lunar series from its coefficient tables up to the positions built on it. The first
 * test pins the end rows of both tables and the second pins the sums and the final place for one
 * published date, so an error can be traced to the table, the summing or the final reduction. The
 * last two tests feed universal time to the callers of the series and require them to agree with
 * it and with each other.
 */
#include "astro/Moon.h"

#include "astro/TimeScales.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
constexpr double kDeg = 0.017453292519943295;
}

TEST(MoonTermTables, HoldTheBooksRowsInOrder)
{
    // A dropped or inserted row shifts the last index, so checking both ends catches it. The inner
    // rows are covered by the sums in the next test.
    const MoonLongitudeTerm& firstA = g_moonTermTables.longitudeDistance[0];
    const MoonLongitudeTerm& lastA = g_moonTermTables.longitudeDistance[59];
    const MoonLatitudeTerm& firstB = g_moonTermTables.latitude[0];
    const MoonLatitudeTerm& lastB = g_moonTermTables.latitude[59];
    // Widening the integer multipliers to double lets one array comparison cover the whole row.
    // The values are whole numbers that a double holds exactly, so plain equality is right.
    EXPECT_EQ((std::array<double, 6>{double(firstA.d), double(firstA.m), double(firstA.mPrime), double(firstA.f),
                                     firstA.longitude, firstA.distance}),
              (std::array<double, 6>{0, 0, 1, 0, 6288774, -20905355}));
    EXPECT_EQ((std::array<double, 6>{double(lastA.d), double(lastA.m), double(lastA.mPrime), double(lastA.f),
                                     lastA.longitude, lastA.distance}),
              (std::array<double, 6>{2, 0, -1, -2, 0, 8752}));
    EXPECT_EQ((std::array<double, 5>{double(firstB.d), double(firstB.m), double(firstB.mPrime), double(firstB.f),
                                     firstB.latitude}),
              (std::array<double, 5>{0, 0, 0, 1, 5128122}));
    EXPECT_EQ((std::array<double, 5>{double(lastB.d), double(lastB.m), double(lastB.mPrime), double(lastB.f),
                                     lastB.latitude}),
              (std::array<double, 5>{2, -2, 0, 1, 107}));
}

// Meeus example 47.a: 1992 April 12, 0h dynamical time. The intermediate sums pin every
// coefficient of both tables and the eccentricity factor of the solar terms.
TEST(ComputeMoonSeries, MeeusExample47a)
{
    // The argument is already dynamical time, so no conversion from universal time belongs here.
    const MoonSeries s = ComputeMoonSeries(2448724.5);
    // The angle sums are in millionths of a degree and the distance sum in metres: -3229126 gives
    // the latitude of -3.229126 degrees below.
    EXPECT_NEAR(s.sumLongitude, -1127527.0, 1.0);
    EXPECT_NEAR(s.sumLatitude, -3229126.0, 1.0);
    EXPECT_NEAR(s.sumDistance, -16590875.0, 1.0);

    // The reduction keeps the sign of the mean longitude: -226.837345 degrees.
    EXPECT_NEAR(s.longitude / kDeg, -226.837345, 2e-6);
    // The same direction on the positive side: -226.837345 + 360 = 133.162655. The remainder drops
    // whole turns, so this line holds whichever turn is returned.
    EXPECT_NEAR(std::remainder(s.longitude / kDeg - 133.162655, 360.0), 0.0, 2e-6);
    EXPECT_NEAR(s.latitude / kDeg, -3.229126, 2e-6);
    EXPECT_NEAR(s.distance / 1000.0, 368409.7, 0.05);
}

TEST(ComputeMoonPosition, FillsOneTrackEntryAndIgnoresIndicesOutsideTheArrays)
{
    auto track = std::make_unique<MoonTrackArrays>();
    const double ut = 2460409.25;
    ComputeMoonPosition(*track, 7, ut);
    EXPECT_EQ(track->earthRadii[7], track->distances[7] / 6371000.0);
    // The track takes universal time and has to convert it before evaluating the series. Passing
    // ut straight through would put the Moon over a minute out of place.
    EXPECT_NEAR(track->distances[7], ComputeMoonSeries(UniversalToDynamicalTime(ut)).distance, 1e-6);

    // Comparing the whole structure byte by byte also catches a stray write into a neighbouring
    // array. The two indices are the nearest ones outside the valid range.
    const MoonTrackArrays before = *track;
    ComputeMoonPosition(*track, -1, ut);
    ComputeMoonPosition(*track, MoonTrackArrays::kCapacity, ut);
    EXPECT_EQ(std::memcmp(&before, track.get(), sizeof before), 0);
}

TEST(ComputeMoonPositionTopocentric, AgreesWithTheTrackAndWithItself)
{
    const double ut = 2460409.25;  // 2024-04-08 18:00 UT
    auto track = std::make_unique<MoonTrackArrays>();
    ComputeMoonPosition(*track, 0, ut);
    MoonPosition p;
    ViewPosition seen;
    // The Earth's coordinates are made up and differ per axis, so a swapped axis shows in the
    // heliocentric sums.
    ComputeMoonPositionTopocentric(ut, 1.0e11, 2.0e11, 3.0e5, ObserverFrame{}, p, seen);

    // Exact equality demands that both functions evaluate the series at the same converted time.
    EXPECT_EQ(p.rightAscension, track->coordinates[0].first);
    EXPECT_EQ(p.declination, track->coordinates[0].second);
    EXPECT_EQ(p.distance, track->distances[0]);
    EXPECT_EQ(p.earthRadii, p.distance / 6371000.0);
    // Changing between ecliptic and equatorial axes is a rotation, so both vectors must keep the
    // Moon's distance as their length.
    EXPECT_NEAR(std::hypot(p.geocentricX, p.geocentricY, p.geocentricZ), p.distance, 1e-4);
    EXPECT_NEAR(std::hypot(p.equatorialX, p.equatorialY, p.equatorialZ), p.distance, 1e-4);
    EXPECT_EQ(p.heliocentricX, 1.0e11 + p.geocentricX);
    EXPECT_EQ(p.heliocentricZ, 3.0e5 + p.geocentricZ);

    // In the total eclipse the Moon stood before the Sun, at about RA 1h 10m and
    // Dec +7.3 degrees (J2000), 360,000 km away.
    EXPECT_NEAR(std::remainder(p.rightAscension / kDeg - 17.5, 360.0), 0.0, 1.0);
    EXPECT_NEAR(p.declination / kDeg, 7.3, 1.0);
    EXPECT_NEAR(p.distance / 1000.0, 360000.0, 2000.0);

    // The observer sees the Moon from at most one Earth radius off the centre.
    EXPECT_NEAR(seen.distance, p.distance, 6371000.0 + 1.0);
}
