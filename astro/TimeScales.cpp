#include "astro/TimeScales.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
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
    const double z = std::floor(shown + 0.5);
    const double f = (shown + 0.5) - z;
    double a = z;
    if (z >= 2299161.0) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1.0 + alpha - std::floor(alpha / 4.0);
    }
    const double b = a + 1524.0;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);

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
    theta = std::fmod(theta, 360.0) * 0.017453292519943295;
    constexpr double pi = std::numbers::pi;
    if (theta > pi)
        theta -= 2.0 * pi;
    if (theta < -pi)
        theta += 2.0 * pi;
    return theta;
}

double UniversalToDynamicalTime(double julianDay)
{
    const double t = (julianDay - 2451700.0) / 36500.0;
    double deltaT;
    if (julianDay < 2067314.5) {
        deltaT = 2177.0 + 497.0 * t + 44.1 * t * t;
    } else {
        deltaT = 102.0 + 102.0 * t + 25.3 * t * t;
        if (julianDay > 2451544.5 && julianDay < 2488069.5)
            deltaT += 0.37 * (julianDay - 2488069.5) / 365.0;
    }
    return julianDay + deltaT / 86400.0;
}
