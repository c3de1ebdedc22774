#include "satellites/Sgp4Time.h"

#include <cmath>
#include <numbers>

void jday(int year, int month, int day, int hour, int minute, double seconds,
          double& julianDay, double& dayFraction)
{
    // Everything in doubles: the whole-number arithmetic of the formula would overflow
    // an int for absurd years, and floor() of a double is what the formula means.
    const double y = year;
    const double m = month;
    julianDay = 367.0 * y - std::floor(7.0 * (y + std::floor((m + 9.0) / 12.0)) * 0.25) +
                std::floor(275.0 * m / 9.0) + day + 1721013.5;
    dayFraction = (seconds + minute * 60.0 + hour * 3600.0) / 86400.0;
    if (std::fabs(dayFraction) > 1.0) {
        const double wholeDays = std::floor(dayFraction);
        julianDay += wholeDays;
        dayFraction -= wholeDays;
    }
}

bool days2mdhms(int year, double dayOfYear, int& month, int& day, int& hour, int& minute,
                double& seconds)
{
    month = day = hour = minute = 0;
    seconds = 0.0;
    if (!std::isfinite(dayOfYear) || dayOfYear < 0.0 || dayOfYear >= 367.0)
        return false;

    const int monthLengths[12] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
    const int wholeDay = static_cast<int>(std::floor(dayOfYear));
    int daysBefore = 0;
    int m = 0;
    // December takes whatever is left, so day 366 of a common year stays in December.
    while (m < 11 && wholeDay > daysBefore + monthLengths[m]) {
        daysBefore += monthLengths[m];
        ++m;
    }
    month = m + 1;
    day = wholeDay - daysBefore;

    double rest = (dayOfYear - wholeDay) * 24.0;
    hour = static_cast<int>(std::floor(rest));
    rest = (rest - hour) * 60.0;
    minute = static_cast<int>(std::floor(rest));
    seconds = (rest - minute) * 60.0;
    return true;
}

double gstime(double julianDayUt1)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const double t = (julianDayUt1 - 2451545.0) / 36525.0;
    // Seconds of sidereal time; one second of time is 1/240 of a degree.
    const double seconds = -6.2e-6 * t * t * t + 0.093104 * t * t +
                           (876600.0 * 3600.0 + 8640184.812866) * t + 67310.54841;
    double theta = std::fmod(seconds * (std::numbers::pi / 180.0) / 240.0, twoPi);
    if (theta < 0.0)
        theta += twoPi;
    return theta;
}
