#include "astro/TimeScales.h"

#include <gtest/gtest.h>

#include <numbers>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct CalendarCase {
    int month, day, year;
    double hours;
    double julianDay;
};

class TimeScales : public ::testing::Test {
protected:
    void SetUp() override { InitMonthNames(); }
};

}  // namespace

TEST_F(TimeScales, CalendarAndJulianDayConvertBothWays)
{
    const CalendarCase cases[] = {
        {1, 1, 2000, 12.0, 2451545.0},
        {10, 4, 1582, 0.0, 2299159.5},   // last Julian date
        {10, 15, 1582, 0.0, 2299160.5},  // first Gregorian date
        {1, 1, 2014, 0.0, 2456658.5},
        {2, 29, 2024, 6.0, 2460369.75},
        {1, 1, -4712, 12.0, 0.0},
    };
    for (const auto& c : cases) {
        double jd = -1;
        EXPECT_TRUE(CalendarToJulianDay(c.month, c.day, c.year, c.hours, 0.0, jd));
        EXPECT_DOUBLE_EQ(jd, c.julianDay) << c.year << "-" << c.month << "-" << c.day;

        std::string date, t24, t12;
        int month = 0, day = 0, year = 0;
        double ut = 0;
        ASSERT_TRUE(JulianDayToCalendar(c.julianDay, 0.0, date, month, day, year, t24, t12, ut));
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(year, c.year);
    }
}

TEST_F(TimeScales, ZoneOffsetShiftsTheLocalDate)
{
    double jd = 0;
    CalendarToJulianDay(1, 1, 2014, 9.0, 9.0, jd);  // 09:00 in Japan is midnight UT
    EXPECT_DOUBLE_EQ(jd, 2456658.5);

    std::string date, t24, t12;
    int month, day, year;
    double ut;
    ASSERT_TRUE(JulianDayToCalendar(2456658.5, -5.0, date, month, day, year, t24, t12, ut));
    EXPECT_EQ(date, "December 31, 2013  ");
    EXPECT_EQ(t24, "19:00:00");
    EXPECT_EQ(t12, "07:00:00 PM");
    EXPECT_NEAR(ut, 24.0, 1e-6);
}

TEST_F(TimeScales, WholeSecondsSurviveTheRoundTrip)
{
    // Local times typed in whole seconds come back unchanged in every zone.
    const double offsets[] = {-5.0, -3.5, 5.5, 9.5, 13.0, 14.0};
    for (double offset : offsets) {
        for (int hour : {0, 7, 12, 19, 23}) {
            for (int second : {0, 1, 59}) {
                const double hours = hour + 59 / 60.0 + second / 3600.0;
                double jd = 0;
                CalendarToJulianDay(3, 14, 2015, hours, offset, jd);
                std::string date, t24, t12;
                int month, day, year;
                double ut;
                ASSERT_TRUE(JulianDayToCalendar(jd, offset, date, month, day, year, t24, t12, ut));
                char expected[16];
                std::snprintf(expected, sizeof expected, "%02d:59:%02d", hour, second);
                EXPECT_EQ(t24, expected) << offset;
                EXPECT_EQ(date, "March 14, 2015  ") << offset << " " << hour;
            }
        }
    }
}

TEST_F(TimeScales, MidnightTextsAndUniversalHourOf24)
{
    std::string date, t24, t12;
    int month, day, year;
    double ut;
    ASSERT_TRUE(JulianDayToCalendar(2456658.5, 0.0, date, month, day, year, t24, t12, ut));
    EXPECT_EQ(date, "January 1, 2014  ");
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(year, 2014);
    EXPECT_EQ(t24, "00:00:00");
    EXPECT_EQ(t12, "12:00:00 AM");
    EXPECT_DOUBLE_EQ(ut, 24.0);
}

TEST_F(TimeScales, OnlyNaNAndYearsBeyondAnIntAreRefused)
{
    const double bad[] = {1e300, -1e300, kCalendarMaxJulianDay + 400.0, kCalendarMinJulianDay - 400.0,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double jd : bad) {
        std::string date = "x", t24, t12;
        int month = 7, day = 7, year = 7;
        double ut = 7;
        EXPECT_FALSE(JulianDayToCalendar(jd, 0.0, date, month, day, year, t24, t12, ut)) << jd;
        EXPECT_EQ(date, "Error");
        EXPECT_EQ(t24, "Error");
        EXPECT_EQ(year, 0);
        EXPECT_FALSE(IsJulianDayInRange(jd)) << jd;
    }
    // Entries and files keep to the years 0 to 9999.
    EXPECT_TRUE(IsJulianDayInRange(kMinJulianDay));
    EXPECT_TRUE(IsJulianDayInRange(kMaxJulianDay));
    EXPECT_FALSE(IsJulianDayInRange(std::nextafter(kMaxJulianDay, 1e10)));
    EXPECT_FALSE(IsJulianDayInRange(-5.0));
}

TEST_F(TimeScales, CalendarDatesRoundTripFarBeyondTheYear9999)
{
    // A clock at fifty million times real time passes the year 9999 within an hour; every
    // date on the way must read as a date. Dates before the start of the count (negative
    // Julian Days) convert as well.
    const struct {
        int month, day, year;
        const char* date;
    } cases[] = {
        {12, 31, 9999, "December 31, 9999  "},
        {1, 1, 10000, "January 1, 10000  "},
        {2, 29, 10400, "February 29, 10400  "},
        {9, 30, 123456, "September 30, 123456  "},
        {3, 1, 2000000000, "March 1, 2000000000  "},
        {12, 31, 2147483647, "December 31, 2147483647  "},
        {1, 1, -4712, "January 1, -4712  "},
        {12, 31, -4713, "December 31, -4713  "},
        {2, 29, -4716, "February 29, -4716  "},
        {7, 4, -1000000, "July 4, -1000000  "},
        {10, 4, 1582, "October 4, 1582  "},
        {10, 15, 1582, "October 15, 1582  "},
    };
    for (const auto& c : cases) {
        double jd = 0.0;
        ASSERT_TRUE(CalendarToJulianDay(c.month, c.day, c.year, 6.0, 0.0, jd));
        std::string date, t24, t12;
        int month = 0, day = 0, year = 0;
        double ut = 0.0;
        ASSERT_TRUE(JulianDayToCalendar(jd, 0.0, date, month, day, year, t24, t12, ut)) << c.date;
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(month, c.month) << c.date;
        EXPECT_EQ(day, c.day) << c.date;
        EXPECT_EQ(year, c.year) << c.date;
        if (std::fabs(jd) < 1e9) {
            EXPECT_EQ(t24, "06:00:00") << c.date;
            EXPECT_NEAR(ut, 6.0, 1e-6) << c.date;
        }
    }
    // Noon of the day before the start of the count, and the midnight that starts it.
    std::string date, t24, t12;
    int month = 0, day = 0, year = 0;
    double ut = 0.0;
    ASSERT_TRUE(JulianDayToCalendar(-1.0, 0.0, date, month, day, year, t24, t12, ut));
    EXPECT_EQ(date, "December 31, -4713  ");
    EXPECT_EQ(t24, "12:00:00");
    EXPECT_DOUBLE_EQ(ut, 12.0);
    ASSERT_TRUE(JulianDayToCalendar(-0.5, 0.0, date, month, day, year, t24, t12, ut));
    EXPECT_EQ(date, "January 1, -4712  ");
    EXPECT_EQ(t24, "00:00:00");
    EXPECT_DOUBLE_EQ(ut, 24.0);
}

TEST_F(TimeScales, FormatHoursOfDay)
{
    struct Case {
        double hours;
        bool ok;
        const char* t24;
        const char* t12;
    };
    const Case cases[] = {
        {13.5, true, "13:30:00", "01:30:00 PM"},
        {24.0, true, "00:00:00", "12:00:00 AM"},
        {0.0, true, "00:00:00", "12:00:00 AM"},
        {0.5, true, "00:30:00", "12:30:00 AM"},
        {12.5, true, "12:30:00", "12:30:00 PM"},
        {23.9999999, true, "23:59:59", "11:59:59 PM"},  // truncated, never rounded up
        {-0.1, false, "Error", "Error"},
        {24.0001, false, "Error", "Error"},
        {std::numeric_limits<double>::quiet_NaN(), false, "Error", "Error"},
        {std::numeric_limits<double>::infinity(), false, "Error", "Error"},
    };
    for (const auto& c : cases) {
        std::string t24, t12;
        EXPECT_EQ(FormatHoursOfDay(c.hours, t24, t12), c.ok) << c.hours;
        EXPECT_EQ(t24, c.t24) << c.hours;
        EXPECT_EQ(t12, c.t12) << c.hours;
    }
}

TEST_F(TimeScales, SiderealAngleAtJ2000)
{
    EXPECT_NEAR(GreenwichMeanSiderealTime(2451545.0), -79.53938163 * 0.017453292519943295, 1e-9);
    EXPECT_NEAR(GreenwichMeanSiderealTime(2451545.0), -1.388224, 1e-6);
    // Always wrapped into [-pi, pi].
    for (double jd = 2400000.0; jd < 2500000.0; jd += 1234.567) {
        const double theta = GreenwichMeanSiderealTime(jd);
        EXPECT_GE(theta, -std::numbers::pi);
        EXPECT_LE(theta, std::numbers::pi);
    }
}

// Delta T against the observed values (IERS and the historical tables): within 2 s from
// 1900 to 2024. The former model was 27-37 s off over that span.
TEST_F(TimeScales, DeltaTFollowsTheObservedValues)
{
    const struct {
        double year;
        double seconds;
    } observed[] = {{1900.0, -2.72}, {1910.0, 10.38}, {1920.0, 21.16}, {1930.0, 24.02}, {1940.0, 24.33},
                    {1950.0, 29.15}, {1960.0, 33.15}, {1970.0, 40.18}, {1980.0, 50.54}, {1990.0, 56.86},
                    {2000.0, 63.83}, {2005.0, 64.69}, {2010.0, 66.07}, {2015.0, 67.64}, {2020.0, 69.36},
                    {2024.0, 69.18}};
    for (const auto& o : observed)
        EXPECT_NEAR(DeltaTSeconds(o.year), o.seconds, 2.0) << o.year;

    // UniversalToDynamicalTime adds it, counted from the decimal year of the Julian Day.
    const double seconds = 1.0 / 86400.0;
    EXPECT_NEAR((UniversalToDynamicalTime(2451544.5) - 2451544.5) / seconds, DeltaTSeconds(2000.0), 1e-3);
    EXPECT_NEAR(JulianDayToDecimalYear(2460310.5), 2024.0, 1e-3);  // 2024-01-01
    // Older centuries: the published long-term values (1000 AD about 1570 s, 1600 about 120 s).
    EXPECT_NEAR(DeltaTSeconds(1000.0), 1574.2, 1.0);
    EXPECT_NEAR(DeltaTSeconds(1600.0), 120.0, 1.0);
    EXPECT_EQ(DeltaTSeconds(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// No jumps: where one expression hands over to the next (and at 2000, where the former
// model jumped by 37 s) delta T moves by less than a second.
TEST_F(TimeScales, DeltaTHasNoJumps)
{
    const double joins[] = {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0,
                            1961.0, 1986.0, 2000.0, 2005.0, 2006.0, 2015.0, 2025.0, 2050.0, 2150.0};
    for (double y : joins) {
        const double gap = DeltaTSeconds(y + 1e-6) - DeltaTSeconds(y - 1e-6);
        EXPECT_LT(std::fabs(gap), 1.0) << y;
    }
    // The Moon's place at 2000-01-01 0h UT moves smoothly through the old jump.
    const double seconds = 1.0 / 86400.0;
    const double before = (UniversalToDynamicalTime(2451544.5 - 1e-6) - (2451544.5 - 1e-6)) / seconds;
    const double after = (UniversalToDynamicalTime(2451544.5 + 1e-6) - (2451544.5 + 1e-6)) / seconds;
    EXPECT_NEAR(before, after, 0.01);
}
