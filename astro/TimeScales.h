#pragma once

// The simulation keeps one time: the Julian Day in universal time. These are the
// conversions between it and calendar dates, clock texts, sidereal time and
// dynamical time. A zone offset is in hours east of Greenwich (local = UT + offset),
// daylight-saving hour included.

#include <string>

// Month names, "January" to "December"; filled by InitMonthNames before the first
// JulianDayToCalendar.
extern std::string g_monthNames[12];
void InitMonthNames();

// The span of Julian Days that the calendar conversions handle: from the start of the
// Julian Day count to the end of the year 9999. A Julian Day that comes from a user or a
// file must lie in it before the program uses it.
constexpr double kMinJulianDay = 0.0;
constexpr double kMaxJulianDay = 5373484.5;
bool IsJulianDayInRange(double julianDay);

// Julian Day (UT) of a calendar date and local time. Dates up to 4 October 1582 are
// Julian, later ones Gregorian. Always returns true; callers check what they pass.
bool CalendarToJulianDay(int month, int day, int year, double hours, double zoneOffsetHours,
                         double& julianDay);

// The span the calendar conversion handles: every local Julian Day whose year fits an int.
// The clock may run far past the span that entries and files accept.
constexpr double kCalendarMinJulianDay = -784366681008.0;
constexpr double kCalendarMaxJulianDay = 784354017364.0;

// Local calendar date and clock texts of a UT Julian Day. dateText reads
// "January 1, 2014  " (two trailing blanks); utHours lies in (0, 24]. Returns false, with
// "Error" texts and zero numbers, only for NaN or a local Julian Day outside the
// calendar's span.
bool JulianDayToCalendar(double julianDay, double zoneOffsetHours, std::string& dateText,
                         int& month, int& day, int& year, std::string& time24Text,
                         std::string& time12Text, double& utHours);

// "13:30:00" and "01:30:00 PM" for 13.5. Hours outside 0..24 (or NaN) give "Error" in
// both texts and false.
bool FormatHoursOfDay(double hours, std::string& time24Text, std::string& time12Text);

// Greenwich mean sidereal angle, radians in [-pi, pi].
double GreenwichMeanSiderealTime(double julianDay);

// Delta T = TT - UT in seconds for a decimal year: the polynomial expressions of Espenak
// and Meeus (2006), with the observed values from 2005 to 2025 and a join from there back
// onto their extrapolation by 2050. Continuous; 0 for NaN.
double DeltaTSeconds(double year);

// The decimal year of a Julian Day (2000.0 at 2000-01-01 0h), as delta T counts it.
double JulianDayToDecimalYear(double julianDay);

// Julian Day in dynamical time: JD + delta T / 86400.
double UniversalToDynamicalTime(double julianDay);
