/*
 * Checks the conversions from calendar date to Julian Day and from day of year to calendar date,
 * and the sidereal angle taken from a Julian Day. Tables pin down single dates, and a walk through
 * a leap year feeds the output of days2mdhms into jday to show that the two agree. Results come
 * back through reference parameters, which a refused day of year sets to zero.
 */
#include "satellites/Sgp4Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// julianDay ends in .5 because Julian Days begin at noon and dates at midnight. The time of day is
// kept apart in dayFraction to save precision: noon on 1 January 2000 is 2451544.5 plus 0.5.
struct JdayCase {
    int year, month, day, hour, minute;
    double seconds;
    double julianDay, dayFraction;
};

// The day of year counts from 1, so 1.0 is midnight at the start of 1 January. In 2008, 244 days
// pass before September, so day 264 is the 20th, and the fraction .51782528 is 12:25:40.1.
struct DayOfYearCase {
    int year;
    double dayOfYear;
    int month, day, hour, minute;
    double seconds;
};

}  // namespace

TEST(Sgp4Time, JdaySplitsWholeDaysFromTheTimeOfDay)
{
    const JdayCase cases[] = {
        {2000, 1, 1, 12, 0, 0.0, 2451544.5, 0.5},
        {1949, 12, 31, 0, 0, 0.0, 2433281.5, 0.0},  // the propagator's epoch origin
        {2024, 2, 29, 6, 0, 0.0, 2460369.5, 0.25},
        {2024, 3, 1, 0, 0, 0.0, 2460370.5, 0.0},
        {1957, 10, 4, 19, 28, 34.0, 2436115.5, 0.8115046296296},
        {2008, 9, 20, 12, 25, 40.104192, 2454729.5, 0.517825280},
        // More than a day of seconds: the whole days move into the Julian Day.
        {2000, 1, 1, 0, 0, 86400.0 * 2.25, 2451546.5, 0.25},
    };
    for (const auto& c : cases) {
        double jd = 0, fraction = 0;
        jday(c.year, c.month, c.day, c.hour, c.minute, c.seconds, jd, fraction);
        // An exact comparison works because a whole number plus one half has an exact binary form.
        EXPECT_EQ(jd, c.julianDay) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_NEAR(fraction, c.dayFraction, 1e-12) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Sgp4Time, Days2mdhmsSplitsTheDayOfYear)
{
    const DayOfYearCase cases[] = {
        {2008, 264.51782528, 9, 20, 12, 25, 40.104192},  // a two-line epoch
        {2024, 60.0, 2, 29, 0, 0, 0.0},                  // leap day
        {2023, 60.0, 3, 1, 0, 0, 0.0},
        {2023, 59.5, 2, 28, 12, 0, 0.0},
        {2024, 366.75, 12, 31, 18, 0, 0.0},
        {2023, 1.0, 1, 1, 0, 0, 0.0},
        {2023, 32.0, 2, 1, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        // Negative starting values, which no valid date yields, expose an output that was not
        // written.
        int month = -1, day = -1, hour = -1, minute = -1;
        double seconds = -1;
        ASSERT_TRUE(days2mdhms(c.year, c.dayOfYear, month, day, hour, minute, seconds));
        EXPECT_EQ(month, c.month) << c.year << " day " << c.dayOfYear;
        EXPECT_EQ(day, c.day) << c.year << " day " << c.dayOfYear;
        EXPECT_EQ(hour, c.hour) << c.year << " day " << c.dayOfYear;
        EXPECT_EQ(minute, c.minute) << c.year << " day " << c.dayOfYear;
        EXPECT_NEAR(seconds, c.seconds, 1e-5) << c.year << " day " << c.dayOfYear;
    }
}

TEST(Sgp4Time, Days2mdhmsAgreesWithJdayOverAYear)
{
    // Walking through a leap year in quarter days, the calendar date that days2mdhms
    // gives must land on the Julian Day of 1 January plus the elapsed days.
    double jan1 = 0, fraction = 0;
    jday(2024, 1, 1, 0, 0, 0.0, jan1, fraction);
    // Quarters are exact in binary, so d gathers no rounding error and the last day tested is
    // 366.75.
    for (double d = 1.0; d < 367.0; d += 0.25) {
        int month, day, hour, minute;
        double seconds;
        ASSERT_TRUE(days2mdhms(2024, d, month, day, hour, minute, seconds));
        double jd = 0;
        jday(2024, month, day, hour, minute, seconds, jd, fraction);
        // At this size a double resolves about 4.7e-10 of a day, so the tolerance is roughly two
        // such steps.
        EXPECT_NEAR(jd + fraction, jan1 + d - 1.0, 1e-9) << "day " << d;
    }
}

TEST(Sgp4Time, Days2mdhmsRejectsDaysOutsideAYear)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -0.5, 367.0, 1e300};
    for (double d : bad) {
        // The nines must be gone after a refusal, so that no stale date is left behind.
        int month = 9, day = 9, hour = 9, minute = 9;
        double seconds = 9;
        EXPECT_FALSE(days2mdhms(2024, d, month, day, hour, minute, seconds)) << d;
        EXPECT_EQ(month + day + hour + minute, 0);
        EXPECT_EQ(seconds, 0.0);
    }
}

TEST(Sgp4Time, GstimeGivesTheSiderealAngleInOneTurn)
{
    EXPECT_NEAR(gstime(2451545.0), 4.894961212823059, 1e-12);
    EXPECT_NEAR(gstime(2451545.0) * 180.0 / std::numbers::pi, 280.460618375, 1e-9);
    // One sidereal day later by a solar day the angle has moved on by about 0.9856 deg.
    const double nextDay = gstime(2451546.0) - gstime(2451545.0);
    // The angle grows by 360.98564736 degrees in a day and the full turn drops out. Plain
    // subtraction works because neither angle wraps between the two dates: about 280.46 becomes
    // 281.45.
    EXPECT_NEAR(nextDay * 180.0 / std::numbers::pi, 0.98564736, 1e-6);
    // The odd step varies the time of day, and dates before 2000 test that the angle is still
    // brought up to zero or more.
    for (double jd = 2400000.5; jd < 2500000.0; jd += 1234.567) {
        const double theta = gstime(jd);
        EXPECT_GE(theta, 0.0) << jd;
        EXPECT_LT(theta, 2.0 * std::numbers::pi) << jd;
    }
}
