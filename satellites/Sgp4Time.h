#pragma once

// Calendar and sidereal-time routines of the SGP4 model. The element-set readers use
// them for epochs and launch dates, and the propagator takes the sidereal angle at the
// epoch from gstime. Julian Days are in universal time.

// Julian Day of a Gregorian date as a whole-day part ending in .5 and the fraction of
// the day since midnight; exact from March 1900 to February 2100, where every fourth
// year is a leap year. A fraction whose magnitude exceeds one day has its whole days
// moved into julianDay.
void jday(int year, int month, int day, int hour, int minute, double seconds,
          double& julianDay, double& dayFraction);

// Month, day and time of day of a day of the year (1.0 is 1 January, 0h), counting
// February as 29 days when year is divisible by 4. Returns false, with every output 0,
// when dayOfYear is not a finite number in [0, 367).
bool days2mdhms(int year, double dayOfYear, int& month, int& day, int& hour, int& minute,
                double& seconds);

// Greenwich mean sidereal angle of a UT1 Julian Day, radians in [0, 2 pi), by the
// IAU 1982 expression.
double gstime(double julianDayUt1);
