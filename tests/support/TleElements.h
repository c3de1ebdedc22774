#pragma once

// Mean elements from a two-line element set, read the way the SGP4 verification
// output was made: fixed columns, two-digit years below 57 in the 2000s, epoch from
// days2mdhms and jday. The tests and the benchmark use it to feed the propagator; the
// program reads its element files with its own readers.

#include "satellites/Sgp4.h"

#include <cmath>
#include <numbers>
#include <string>

struct TleElements {
    int satelliteNumber = 0;
    double epochJulianDay = 0;  // whole part and fraction added
    Sgp4Elements elements;
};

namespace tle_detail {
inline double Field(const std::string& line, size_t from, size_t length)
{
    if (line.size() < from)
        return 0.0;
    const std::string text = line.substr(from, length);
    return text.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(text);
}
// "-12345-6": a signed mantissa with an implied leading decimal point and an exponent.
inline double ImpliedDecimal(const std::string& line, size_t from)
{
    if (line.size() < from + 8)
        return 0.0;
    const std::string sign = line[from] == '-' ? "-" : "";
    std::string mantissa = line.substr(from + 1, 5);
    for (char& c : mantissa)
        if (c == ' ')
            c = '0';
    const double value = std::stod(sign + "0." + mantissa);
    return value * std::pow(10.0, std::stoi(line.substr(from + 6, 2)));
}
}  // namespace tle_detail

// Throws std::exception from std::stod on lines that are not element sets.
inline TleElements ParseTle(const std::string& line1, const std::string& line2)
{
    using namespace tle_detail;
    constexpr double perDay = 1440.0 / (2.0 * std::numbers::pi);  // rev/day per rad/min
    constexpr double degree = std::numbers::pi / 180.0;
    TleElements tle;
    tle.satelliteNumber = std::stoi(line1.substr(2, 5));

    const int twoDigitYear = std::stoi(line1.substr(18, 2));
    const int year = twoDigitYear < 57 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
    const double dayOfYear = Field(line1, 20, 12);
    int month, day, hour, minute;
    double seconds;
    days2mdhms(year, dayOfYear, month, day, hour, minute, seconds);
    double jd, fraction;
    jday(year, month, day, hour, minute, seconds, jd, fraction);
    tle.epochJulianDay = jd + fraction;

    Sgp4Elements& el = tle.elements;
    el.epochDays = jd + fraction - 2433281.5;
    el.ndot = Field(line1, 33, 10) / (perDay * 1440.0);
    el.nddot = ImpliedDecimal(line1, 44) / (perDay * 1440.0 * 1440.0);
    el.bstar = ImpliedDecimal(line1, 53);

    el.inclo = Field(line2, 8, 8) * degree;
    el.nodeo = Field(line2, 17, 8) * degree;
    std::string eccentricity = line2.substr(26, 7);
    for (char& c : eccentricity)
        if (c == ' ')
            c = '0';
    el.ecco = std::stod("0." + eccentricity);
    el.argpo = Field(line2, 34, 8) * degree;
    el.mo = Field(line2, 43, 8) * degree;
    el.noKozai = Field(line2, 52, 11) / perDay;
    return tle;
}
