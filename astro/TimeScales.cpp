/*
 * Converts Julian Days to calendar dates, clock texts, the sidereal angle and dynamical time, and
 * calendar dates to Julian Days. JulianDayToCalendar splits the day number into a whole day and a
 * fraction, takes the month's name from the shared g_monthNames and hands the fraction to
 * FormatHoursOfDay. UniversalToDynamicalTime turns the day into a decimal year, looks up
 * DeltaTSeconds for it and adds the result.
 */
#include "astro/TimeScales.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <numbers>

std::string g_monthNames[12];

namespace {
constexpr double kHalfMillisecond = 0.5 / 86400000.0;  // days
}

void InitMonthNames()
{
    static const char* const names[12] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
    for (int i = 0; i < 12; ++i)
        g_monthNames[i] = names[i];
}

bool IsJulianDayInRange(double julianDay)
{
    return julianDay >= kMinJulianDay && julianDay <= kMaxJulianDay;
}

bool CalendarToJulianDay(int month, int day, int year, double hours, double zoneOffsetHours,
                         double& julianDay)
{
    double y = year;
    double m = month;
    const double d = day;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year. Noon on 1 January 2000 becomes y = 1999, m = 13, b = -13,
    // and the sum 2452653 + 428 + 1 - 13 - 1524.5 + 0.5 is 2451545.0.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const double a = std::floor(y / 100.0);
    // 5 to 14 October 1582 never existed; they are counted as Gregorian.
    const bool gregorian = y > 1582 || (y == 1582 && m > 10) || (y == 1582 && m == 10 && d > 4);
    const double b = gregorian ? 2.0 - a + std::floor(a / 4.0) : 0.0;
    double jd = std::floor(365.25 * (y + 4716.0)) + std::floor(30.6001 * (m + 1.0)) + d + b - 1524.5;
    jd += hours / 24.0 - zoneOffsetHours / 24.0;
    julianDay = jd;
    return true;
}

bool JulianDayToCalendar(double julianDay, double zoneOffsetHours, std::string& dateText,
                         int& month, int& day, int& year, std::string& time24Text,
                         std::string& time12Text, double& utHours)
{
    const double local = julianDay + zoneOffsetHours / 24.0;
    // Negated so that NaN, which fails both comparisons, takes the error path too.
    if (!(local >= kCalendarMinJulianDay && local <= kCalendarMaxJulianDay)) {
        dateText = "Error";
        time24Text = "Error";
        time12Text = "Error";
        month = day = year = 0;
        utHours = 0.0;
        return false;
    }

    // A Julian Day near 2.5 million keeps time to about 40 microseconds, so a whole second
    // such as 19:00:00 may be stored a hair below it and truncate to 18:59:59. The date and
    // clock texts are taken half a millisecond later, which keeps whole seconds whole.
    // The steps run in doubles and round down, so they hold for days before the start of
    // the count and for years far beyond 9999 alike.
    const double shown = local + kHalfMillisecond;
    // Julian Days begin at noon; adding a half moves the break to midnight, so z numbers the civil
    // day and f is the part of it gone by.
    const double z = std::floor(shown + 0.5);
    const double f = (shown + 0.5) - z;
    double a = z;
    // From 15 October 1582 on, the days that the Gregorian calendar left out are added back, so
    // that the steps below fit both calendars. For 1 January 2014, z is 2456659, alpha 16 and a
    // 2456672.
    if (z >= 2299161.0) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1.0 + alpha - std::floor(alpha / 4.0);
    }
    const double b = a + 1524.0;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);

    // In the same example b - d is 429, c 6729 and e 14, which gives day 429 - 428 = 1, month 14 -
    // 13 = 1 and year 6729 - 4715 = 2014.
    day = static_cast<int>(b - d - std::floor(30.6001 * e));
    month = static_cast<int>(e < 14.0 ? e - 1.0 : e - 13.0);
    year = static_cast<int>(month > 2 ? c - 4716.0 : c - 4715.0);

    const std::string& monthName = (month >= 1 && month <= 12) ? g_monthNames[month - 1] : std::string();
    dateText = FormatC("%s %i, %i  ", monthName.c_str(), day, year);

    FormatHoursOfDay(std::min(24.0 * f, 24.0), time24Text, time12Text);

    const double localHours = 24.0 * ((local + 0.5) - std::floor(local + 0.5));
    utHours = localHours - zoneOffsetHours;
    if (utHours >= 24.0)
        utHours -= 24.0;
    // Zero counts as 24: local midnight with offset 0 comes out as 24. One turn either way is
    // enough for offsets shorter than a day.
    if (utHours <= 0.0)
        utHours += 24.0;
    return true;
}

bool FormatHoursOfDay(double hours, std::string& time24Text, std::string& time12Text)
{
    // Written so that NaN fails as well.
    if (!(hours >= 0.0 && hours <= 24.0)) {
        time24Text = "Error";
        time12Text = "Error";
        return false;
    }
    // The fields are cut off, not rounded. An input of 24 wraps to hour 0 and reads 00:00:00 and
    // 12:00:00 AM.
    const int wholeHours = static_cast<int>(hours);
    const int h = wholeHours % 24;
    const double x = (hours - wholeHours) * 60.0;
    const int m = static_cast<int>(x) % 60;
    const int s = static_cast<int>((x - static_cast<int>(x)) * 60.0) % 60;

    time24Text = FormatC("%2.2i:%2.2i:%2.2i", h, m, s);

    const char* suffix = h < 12 ? "AM" : "PM";
    int h12 = h;
    if (h12 == 0)
        h12 = 12;
    else if (h12 > 12)
        h12 -= 12;
    time12Text = FormatC("%2.2i:%2.2i:%2.2i %s", h12, m, s, suffix);
    return true;
}

double GreenwichMeanSiderealTime(double julianDay)
{
    const double d = julianDay - 2451545.0;
    const double t = d / 36525.0;
    double theta = 280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0;
    // fmod keeps the sign and leaves less than a turn either way, so one step of 2 pi below is
    // enough: 280.46 degrees at J2000 becomes 4.895 and then -1.388 radians.
    theta = std::fmod(theta, 360.0) * 0.017453292519943295;
    constexpr double pi = std::numbers::pi;
    if (theta > pi)
        theta -= 2.0 * pi;
    if (theta < -pi)
        theta += 2.0 * pi;
    return theta;
}

namespace {

// Observed delta T at the start of each year from 2006 to 2025, seconds. The polynomial
// for 2005-2050 drifts several seconds away from what the Earth did after 2015; the
// observed values carry the model up to 2025.
constexpr int kFirstObservedYear = 2006;
// One value per year without gaps, since a value's place gives its year. Appending one moves
// kLastObservedYear and the start of the join along.
constexpr double kObservedDeltaT[] = {64.85, 65.15, 65.46, 65.78, 66.07, 66.32, 66.60,
                                      66.91, 67.28, 67.64, 68.10, 68.59, 68.97, 69.22,
                                      69.36, 69.36, 69.29, 69.20, 69.18, 69.14};
constexpr int kLastObservedYear = kFirstObservedYear + static_cast<int>(std::size(kObservedDeltaT)) - 1;

// Horner's scheme; the list runs from the constant term upwards. For t = 2 and {1, 3, 5} the sum
// goes 5, 13, 27.
double Poly(double t, std::initializer_list<double> c)
{
    double sum = 0.0;
    for (auto it = std::rbegin(c); it != std::rend(c); ++it)
        sum = sum * t + *it;
    return sum;
}

double LongTermDeltaT(double y)
{
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

// The expression for 2005-2050, which ends on the long-term parabola's line at 2050.
double DeltaT2005To2050(double y)
{
    return Poly(y - 2000.0, {62.92, 0.32217, 0.005589});
}

}  // namespace

// The branches run forward in time, each relying on the earlier ones having returned. Each
// polynomial has its own base year and scale, so limit, base and coefficients belong together.
double DeltaTSeconds(double year)
{
    const double y = year;
    if (!std::isfinite(y))
        return 0.0;
    if (y < -500.0)
        return LongTermDeltaT(y);
    if (y < 500.0)
        return Poly(y / 100.0, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192,
                                0.0090316521});
    if (y < 1600.0)
        return Poly((y - 1000.0) / 100.0, {1574.2, -556.01, 71.23472, 0.319781, -0.8503463,
                                           -0.005050998, 0.0083572073});
    if (y < 1700.0)
        return Poly(y - 1600.0, {120.0, -0.9808, -0.01532, 1.0 / 7129.0});
    if (y < 1800.0)
        return Poly(y - 1700.0, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000.0});
    if (y < 1860.0)
        return Poly(y - 1800.0, {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272,
                                 -0.0000001699, 0.000000000875});
    if (y < 1900.0)
        return Poly(y - 1860.0, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174.0});
    if (y < 1920.0)
        return Poly(y - 1900.0, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197});
    if (y < 1941.0)
        return Poly(y - 1920.0, {21.20, 0.84493, -0.076100, 0.0020936});
    if (y < 1961.0)
        return Poly(y - 1950.0, {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0});
    if (y < 1986.0)
        return Poly(y - 1975.0, {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0});
    if (y < 2005.0)
        return Poly(y - 2000.0, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
    if (y < kFirstObservedYear) {
        const double at2005 = Poly(5.0, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
        const double f = y - 2005.0;
        return at2005 + f * (kObservedDeltaT[0] - at2005);
    }
    // Strictly below the last year, so i + 1 stays inside the table. 2010.5 gives i = 4 and f =
    // 0.5, halfway between 66.07 and 66.32.
    if (y < kLastObservedYear) {
        const int i = static_cast<int>(std::floor(y)) - kFirstObservedYear;
        const double f = y - std::floor(y);
        return kObservedDeltaT[i] + f * (kObservedDeltaT[i + 1] - kObservedDeltaT[i]);
    }
    if (y < 2050.0) {
        // From the last observed value back onto the 2005-2050 expression by 2050.
        const double lastGap = DeltaT2005To2050(kLastObservedYear) - kObservedDeltaT[std::size(kObservedDeltaT) - 1];
        // The gap, about 5.33 seconds, is taken off in full at 2025 and shrinks evenly to nothing
        // at 2050.
        return DeltaT2005To2050(y) - lastGap * (2050.0 - y) / (2050.0 - kLastObservedYear);
    }
    // The correction fades to zero at 2150; at 2050 it is 56.28 and leaves 93.0, where the
    // previous branch ends.
    if (y < 2150.0)
        return LongTermDeltaT(y) - 0.5628 * (2150.0 - y);
    return LongTermDeltaT(y);
}

double JulianDayToDecimalYear(double julianDay)
{
    // Counts in mean Gregorian years, so other New Years fall slightly off whole numbers: 1
    // January 2001 gives about 2001.002.
    return 2000.0 + (julianDay - 2451544.5) / 365.2425;
}

double UniversalToDynamicalTime(double julianDay)
{
    return julianDay + DeltaTSeconds(JulianDayToDecimalYear(julianDay)) / 86400.0;
}
