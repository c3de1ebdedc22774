/*
 * Turns numbers into the texts shown to the user, and cuts and reads texts that come in. Angle
 * formatting first folds the angle into one turn, then takes degrees or hours apart with Split and
 * prints the parts; right ascensions, distances and large counts follow shorter paths of their
 * own. The JSON reader is meant to be called in a loop, each result being the next position, and
 * passes what it finds through Cp1252ToUtf8. Nothing is remembered between calls: results go into
 * the caller's strings or the return value.
 */
#include "astro/Formatting.h"

#include "astro/Constants.h"
#include "platform/Folders.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

using astro::kPi;
using astro::kTwoPi;

// Degrees (or hours), minutes and seconds of a non-negative value, each rounded at
// the last unit shown and carried, so 59.6 seconds never shows as 60.
struct Sexagesimal {
    int whole = 0;
    int minutes = 0;
    int seconds = 0;      // levels 3
    double fraction = 0;  // seconds of levels 4 and 5
};

// Expects degrees or hours that are not negative; the caller prints the sign. Level 1 rounds to
// the whole unit, 2 to minutes, 3 to seconds, 4 to tenths and higher levels to hundredths of a
// second. Units above the last one are truncated, so only the last is rounded.
Sexagesimal Split(double a, int level)
{
    Sexagesimal s;
    const double d = std::trunc(a);
    const double f = a - d;
    s.whole = static_cast<int>(d);
    if (level <= 1) {
        s.whole = static_cast<int>(std::trunc(a + 0.5));
        return s;
    }
    if (level == 2) {
        s.minutes = static_cast<int>(std::trunc(f * 60.0 + 0.5));
    } else {
        s.minutes = static_cast<int>(std::trunc(f * 60.0));
        const double r = f - s.minutes / 60.0;
        if (level == 3) {
            s.seconds = static_cast<int>(std::trunc(r * 3600.0 + 0.5));
            // 10.99999 at level 3 leaves 59 minutes and 59.964 seconds; the seconds round to 60,
            // become 0 and lift the minutes to 60, which the last step turns into 11, 0, 0.
            if (s.seconds >= 60) {
                s.seconds -= 60;
                ++s.minutes;
            }
        } else {
            const double scale = level == 4 ? 10.0 : 100.0;
            // When f * 60 rounds up to a whole minute, r can fall a hair below zero; the clamp
            // keeps a minus sign out of the seconds.
            s.fraction = std::max(0.0, r * 3600.0);
            // Tests the value as it will be printed: at level 4, 59.96 becomes 599.6, rounds to
            // 600 and carries, while 59.94 is kept. The fraction itself stays unrounded for the
            // later print.
            if (std::round(s.fraction * scale) / scale >= 60.0) {
                s.fraction = 0.0;
                ++s.minutes;
            }
        }
    }
    // Must come last, since every branch above can bring the minutes to 60.
    if (s.minutes >= 60) {
        s.minutes -= 60;
        ++s.whole;
    }
    return s;
}

// Compares characters directly, so bytes above 0x7F are simply not blank; std::isspace would be
// undefined for a negative char.
bool IsJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Windows-1252 code points of the bytes 0x80 to 0x9F (0 where the page has none).
static constexpr unsigned short kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes from 0xA0 up equal their Unicode code points, so only 0x80 to 0x9F need the table. 0xE9,
// for example, is split into its top two bits and low six bits and comes out as 0xC3 0xA9.
std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: a signed char above 0x7F would be negative and miss the range
    // tests and the table index.
    for (unsigned char c : text) {
        unsigned code = c;
        if (c >= 0x80 && c < 0xA0)
            code = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

int RoundToInt(double x)
{
    if (std::isnan(x))
        return 0;
    // The limits are tested before the casts because converting a double outside the range of int
    // is undefined.
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // Moving half a unit away from zero and truncating rounds halves outward: -2.5 becomes -3.0
    // and gives -3.
    if (x < 0.0)
        return static_cast<int>(std::trunc(x - 0.5));
    if (x > 0.0)
        return static_cast<int>(std::trunc(x + 0.5));
    return 0;
}

// Leading backspaces count towards the length: two of them, "ab", a third and "cd" give 4. A text
// of nothing but backspaces has its full size.
int StrLen(const std::string& text)
{
    const size_t leading = text.find_first_not_of('\b');
    size_t end = leading == std::string::npos ? std::string::npos : text.find('\b', leading);
    if (end == std::string::npos)
        end = text.size();
    return static_cast<int>(std::min<size_t>(end, INT_MAX));
}

// With the delimiter ", " the text "a, b" gives head "a", text "b" and the result 1. An empty text
// gives 0, as a delimiter at the start does. The text and head must be different strings.
int SplitFirst(const std::string& delimiter, std::string& text, std::string& head)
{
    const size_t p = text.find(delimiter);
    if (p == std::string::npos) {
        // Taken before the move, which leaves the text's content unspecified.
        const int length = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
        head = std::move(text);
        text.clear();
        return -length;
    }
    if (p == 0) {
        head.clear();
        text.erase(0, 1);
        return 0;
    }
    head = text.substr(0, p);
    text.erase(0, p + delimiter.size());
    return static_cast<int>(std::min<size_t>(p, INT_MAX));
}

std::string GetProgramFolder()
{
    return Folders::ProgramFolder().string();
}

// The text is cleared first, so an unknown format, or a precision below 1 in formats 1 and 2,
// returns it empty. The sign is taken after folding and the parts are split from the absolute
// value.
std::string& FormatAngle(std::string& text, double angle, int format, int precision, int mode)
{
    text.clear();
    if (!std::isfinite(angle))
        return text;
    // fmod keeps the sign of its argument, hence the added turn for negative remainders. Exactly 2
    // pi is left alone and shows as 360 degrees. Mode 0 then prints the result, which can no
    // longer be negative.
    if (mode == 4) {
        if (angle < 0.0 || angle > kTwoPi) {
            angle = std::fmod(angle, kTwoPi);
            if (angle < 0.0)
                angle += kTwoPi;
        }
        mode = 0;
    } else if (angle < -kPi || angle > kPi) {
        // Folds into -pi to pi by shifting half a turn, reducing and shifting back: 190 degrees
        // becomes 370, then 10, then -170, which mode 1 shows as 170 W.
        angle = std::fmod(angle + kPi, kTwoPi);
        if (angle < 0.0)
            angle += kTwoPi;
        angle -= kPi;
    }
    const bool negative = angle < 0.0;
    const std::string prefix = negative ? "-" : "";
    // The suffix of modes 1 and 2; the other modes show the sign in front.
    const char* suffix = mode == 1 ? (negative ? " W" : " E") : mode == 2 ? (negative ? " S" : " N") : "";
    const bool signedMode = mode != 1 && mode != 2;

    if (format == 0) {
        const double v = angle * 180.0 / kPi;
        const int decimals = std::clamp(precision, 0, 15);
        text = signedMode ? FormatC("%.*f deg", decimals, v) : FormatC("%.*f deg%s", decimals, std::fabs(v), suffix);
        return text;
    }
    if ((format != 1 && format != 2) || precision < 1)
        return text;

    const double a = format == 1 ? std::fabs(angle) * 180.0 / kPi : std::fabs(angle) * 12.0 / kPi;
    // Hours stop at whole seconds: levels above 3 show what level 3 shows.
    const Sexagesimal s = Split(a, format == 2 ? std::min(precision, 3) : precision);
    const std::string sign = signedMode ? prefix : "";
    if (format == 1) {
        // Mode 0 spells out "deg"; the other signed modes use the short "d".
        const char* unit = (mode == 0 || !signedMode) ? "deg" : "d";
        // -45.5 degrees at level 3 gives "-45deg 30m 00s" in mode 0 and "45deg 30m 00s S" in mode
        // 2. The zero-padded widths keep two digits before the decimal point of the seconds.
        switch (std::min(precision, 5)) {
        case 1: text = FormatC("%s%1i deg%s", sign.c_str(), s.whole, suffix); break;
        case 2: text = FormatC("%s%1ideg %02im%s", sign.c_str(), s.whole, s.minutes, suffix); break;
        case 3: text = FormatC("%s%1i%s %02im %02is%s", sign.c_str(), s.whole, unit, s.minutes, s.seconds, suffix); break;
        case 4:
            text = FormatC("%s%1i%s %02im %04.1fs%s", sign.c_str(), s.whole, unit, s.minutes, s.fraction, suffix);
            break;
        default:
            text = FormatC("%s%1i%s %02im %05.2fs%s", sign.c_str(), s.whole, unit, s.minutes, s.fraction, suffix);
            break;
        }
        return text;
    }
    switch (std::min(precision, 3)) {
    case 1: text = FormatC("%s%01ih%s", sign.c_str(), s.whole, suffix); break;
    case 2: text = FormatC("%s%01ih %02im%s", sign.c_str(), s.whole, s.minutes, suffix); break;
    default: text = FormatC("%s%01ih %02im %02is%s", sign.c_str(), s.whole, s.minutes, s.seconds, suffix); break;
    }
    return text;
}

std::string FormatAngle(double angle, int format, int precision, int mode)
{
    std::string text;
    FormatAngle(text, angle, format, precision, mode);
    return text;
}

// Angles from atan2 lie between -pi and pi, so negative input is normal: -pi / 2 is -6 hours and
// shows as "18h 00m 00s".
std::string& FormatRightAscension(double angle, std::string& text)
{
    text.clear();
    if (!std::isfinite(angle))
        return text;
    double h = angle * 12.0 / kPi;
    if (!std::isfinite(h))
        return text;  // an angle too large to turn into hours
    // The remainder keeps its sign and stays within 24 hours, so the single addition below is
    // enough.
    if (h < -24.0 || h > 24.0)
        h = std::fmod(h, 24.0);
    if (h < 0.0)
        h += 24.0;
    const double m = (h - std::trunc(h)) * 60.0;
    const double s = (m - std::trunc(m)) * 60.0;
    // Hours padded with a blank, minutes and seconds with zeros.
    text = FormatC("%2dh %02dm %02ds", static_cast<int>(h), static_cast<int>(m), static_cast<int>(s));
    return text;
}

std::string& FormatDistance(std::string& text, double km, int unit, int decimals, bool suffix)
{
    const double value = unit == 1 ? km * 0.6213712 : km;
    const int places = std::clamp(decimals, 0, 15);
    // The width covers one digit, the point and the decimals: with two places it is 4, as in
    // "0.50".
    text = FormatC("%0*.*f", places + 2, places, value);
    if (suffix)
        text += unit == 1 ? " miles" : " km";
    return text;
}

std::string& FormatWithThousands(double x, std::string& text)
{
    if (!std::isfinite(x)) {
        text = std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
        return text;
    }
    // The digits of the whole part; a double's whole part prints exactly with %.0f.
    const double whole = std::trunc(std::fabs(x));
    const std::string digits = FormatC("%.0f", whole);
    text.clear();
    // Values between -1 and 0 print as "0" without a sign. The sign goes in before the digits and
    // plays no part in counting the groups.
    if (x < 0.0 && whole > 0.0)
        text.push_back('-');
    // A "," before every third digit counted from the end.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

// Builds the text from the right: 1234567 first gives ",567", then ",234,567", and the remaining 1
// goes in front. The padding to three digits keeps inner zeros, so 1005 becomes "1,005".
std::string& FormatUIntWithCommas(unsigned int n, std::string& text)
{
    text.clear();
    while (n >= 1000) {
        text = FormatC(",%03u", n % 1000) + text;
        n /= 1000;
    }
    text = FormatC("%u", n) + text;
    return text;
}

// For {"a":"b","c":null} the results are 8, 17 and then 19, the length of 18 plus one. Name and
// value are filled only once the whole pair has been read, which is what leaves them empty on an
// error.
int ReadNextJsonPair(const std::string& reply, std::string& name, std::string& value, int position)
{
    name.clear();
    value.clear();
    // Leaves room for length + 1, the end result, in an int.
    if (reply.size() >= static_cast<size_t>(INT_MAX))
        return -1;
    const int length = static_cast<int>(reply.size());
    if (position < 0 || position > length)
        return -1;

    size_t i = static_cast<size_t>(position);
    auto skipBlanks = [&] {
        while (i < reply.size() && IsJsonBlank(reply[i]))
            ++i;
    };
    auto at = [&](char c) { return i < reply.size() && reply[i] == c; };

    skipBlanks();
    if (position == 0) {
        if (!at('{'))
            return -1;
    } else {
        // Tested before the comma, because after a pair the object may either end or go on. The
        // end result lies beyond the length, so passing it back in gives -1.
        if (at('}'))
            return length + 1;
        if (!at(','))
            return -1;
    }
    ++i;

    skipBlanks();
    if (!at('"'))
        return -1;
    const size_t nameEnd = reply.find('"', i + 1);
    if (nameEnd == std::string::npos)
        return -1;
    const std::string rawName = reply.substr(i + 1, nameEnd - i - 1);
    i = nameEnd + 1;

    skipBlanks();
    if (!at(':'))
        return -1;
    ++i;

    std::string rawValue;
    // i is at most the reply's size here, so compare cannot throw, even when the reply ends at the
    // colon. A null leaves the value empty, just like "".
    if (reply.compare(i, 4, "null") == 0) {
        i += 4;
    } else {
        if (!at('"'))
            return -1;
        const size_t valueEnd = reply.find('"', i + 1);
        if (valueEnd == std::string::npos)
            return -1;
        rawValue = reply.substr(i + 1, valueEnd - i - 1);
        i = valueEnd + 1;
    }
    name = Cp1252ToUtf8(rawName);
    value = Cp1252ToUtf8(rawValue);
    return static_cast<int>(i);
}

// All four edges belong to the rectangle. A NaN coordinate, or a left edge beyond the right one,
// gives false.
bool PointInRect(double x, double y, double left, double top, double right, double bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom;
}
