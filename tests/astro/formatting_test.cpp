/*
 * Pins the exact text and return codes of the formatting helpers: rounding, splitting, angles,
 * distances, grouped numbers, a small JSON reader, a rectangle test and the program folder. The
 * larger checks run through tables of input and expected output, and most print the failing input.
 * Several helpers write into a string the caller passes, so some tests fill it with old text first
 * to show that it is replaced. The JSON checks form a chain in which each returned position feeds
 * the next call.
 */
#include "astro/Formatting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Formatting, RoundToInt)
{
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond int are clamped to
    // the nearest limit and NaN becomes 0. The last two rows round exactly onto the limits:
    // 2147483646.6 becomes 2147483647, which still fits.
    const struct {
        double x;
        int expected;
    } cases[] = {
        {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.0, 0}, {0.49999, 0}, {-1.5, -2},
        {1e300, INT_MAX}, {-1e300, INT_MIN}, {kInf, INT_MAX}, {-kInf, INT_MIN}, {kNaN, 0},
        {2147483646.6, INT_MAX}, {-2147483647.6, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

TEST(Formatting, StrLenStopsAtABackspaceAfterTheLeadingOnes)
{
    EXPECT_EQ(StrLen(""), 0);
    EXPECT_EQ(StrLen("Vega"), 4);
    EXPECT_EQ(StrLen("ab\bcd"), 2);
    // The two leading backspaces count, then a and b, and the third backspace ends the count at 4.
    EXPECT_EQ(StrLen("\b\bab\bc"), 4);
    EXPECT_EQ(StrLen("\b\b"), 2);
}

TEST(Formatting, SplitFirst)
{
    // The result is the index of the delimiter, or minus the text length when it is absent: "abc"
    // gives -3. Zero is therefore ambiguous, since both an empty text and a delimiter at the front
    // return it. When the delimiter is absent, the whole text moves to the head and the rest is
    // left empty.
    const struct {
        const char* delimiter;
        const char* text;
        const char* head;
        const char* rest;
        int result;
    } cases[] = {
        {"~", "ab~cd", "ab", "cd", 2},
        {"~", "abc", "abc", "", -3},
        {"~", "~cd", "", "cd", 0},
        {"~", "", "", "", 0},
        {"\r\n", "line one\r\nline two", "line one", "line two", 8},
        {"\r\n", "\r\nnext", "", "\nnext", 0},  // only the first character goes
        {",", "a,,b", "a", ",b", 1},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // The old content shows that the head is overwritten even when the result is an empty
        // string.
        std::string head = "stale";
        EXPECT_EQ(SplitFirst(c.delimiter, text, head), c.result) << c.text;
        EXPECT_EQ(head, c.head) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(Formatting, FormatAngleTable)
{
    // Format 0 is decimal degrees, 1 is degrees, minutes and seconds, 2 is hours. Precision counts
    // decimals in format 0; in the others it counts the units shown, with 4 and 5 adding decimals
    // to the seconds of format 1. Mode 0 is signed, 1 uses E/W, 2 uses N/S, 3 is signed with a
    // short "d", and 4 wraps into a full turn. Worked example: 0.5 radians is 28.6479 degrees, so
    // 38.873 minutes, so 52.40 seconds; at precision 2 the minutes round to 39.
    const struct {
        double angle;
        int format, precision, mode;
        const char* expected;
    } cases[] = {
        // degrees, minutes, seconds
        {-0.5, 1, 3, 0, "-28deg 38m 52s"},
        {-0.5, 1, 3, 1, "28deg 38m 52s W"},
        {0.5, 1, 3, 1, "28deg 38m 52s E"},
        {-0.5, 1, 3, 2, "28deg 38m 52s S"},
        {-0.5, 1, 3, 3, "-28d 38m 52s"},
        {-0.5, 1, 1, 0, "-29 deg"},
        {-0.5, 1, 2, 2, "28deg 39m S"},
        {-0.5, 1, 4, 0, "-28deg 38m 52.4s"},
        {-0.5, 1, 5, 3, "-28d 38m 52.40s"},
        {-0.5, 1, 9, 1, "28deg 38m 52.40s W"},
        {-0.5, 1, 0, 0, ""},
        // decimal degrees
        {-0.5, 0, 2, 0, "-28.65 deg"},
        {-0.5, 0, 2, 4, "331.35 deg"},
        {-0.5, 0, 1, 1, "28.6 deg W"},
        {0.5, 0, 0, 2, "29 deg N"},
        {-0.5, 0, 2, 3, "-28.65 deg"},
        // hours
        {kPi / 2, 2, 3, 0, "6h 00m 00s"},
        {kPi / 2, 2, 3, 4, "6h 00m 00s"},
        {-kPi / 2, 2, 3, 4, "18h 00m 00s"},
        {-kPi / 2, 2, 2, 0, "-6h 00m"},
        {kPi / 2, 2, 1, 1, "6h E"},
        {kPi / 2, 2, -1, 0, ""},
        // out of range angles are wrapped, unknown formats are empty
        {2 * kPi + 0.5, 1, 3, 0, "28deg 38m 52s"},
        {0.5, 7, 3, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAngle(c.angle, c.format, c.precision, c.mode), c.expected)
            << c.angle << " format " << c.format << " precision " << c.precision << " mode " << c.mode;
    }
    // Every format and level, for 1h 02m 03.6s and for 1deg 02m 03.6s; the E/W and N/S
    // modes add their letter, the other signed modes the short "d".
    const double hours = (1.0 + 2.0 / 60.0 + 3.6 / 3600.0) * kPi / 12.0;
    const double degrees = (1.0 + 2.0 / 60.0 + 3.6 / 3600.0) * kPi / 180.0;
    // The 3.6 seconds tell rounding from cutting off: whole seconds must read 04. Hours stay at
    // whole seconds for precision 4 and above. The short "d" appears only once seconds are shown,
    // so mode 3 still writes "deg" at precision 1 and 2.
    const struct {
        double angle;
        int format, precision;
        const char* mode0;
        const char* mode3;
    } levels[] = {
        {degrees, 1, 1, "1 deg", "1 deg"},
        {degrees, 1, 2, "1deg 02m", "1deg 02m"},
        {degrees, 1, 3, "1deg 02m 04s", "1d 02m 04s"},
        {degrees, 1, 4, "1deg 02m 03.6s", "1d 02m 03.6s"},
        {degrees, 1, 5, "1deg 02m 03.60s", "1d 02m 03.60s"},
        {degrees, 1, 6, "1deg 02m 03.60s", "1d 02m 03.60s"},
        {hours, 2, 1, "1h", "1h"},
        {hours, 2, 2, "1h 02m", "1h 02m"},
        {hours, 2, 3, "1h 02m 04s", "1h 02m 04s"},
        {hours, 2, 4, "1h 02m 04s", "1h 02m 04s"},
        {hours, 2, 5, "1h 02m 04s", "1h 02m 04s"},
        {hours, 2, 6, "1h 02m 04s", "1h 02m 04s"},
    };
    for (const auto& c : levels) {
        const std::string mode0 = c.mode0;
        const std::string mode3 = c.mode3;
        const std::string at = " format " + std::to_string(c.format) + " precision " + std::to_string(c.precision);
        EXPECT_EQ(FormatAngle(c.angle, c.format, c.precision, 0), mode0) << at;
        EXPECT_EQ(FormatAngle(-c.angle, c.format, c.precision, 0), "-" + mode0) << at;
        EXPECT_EQ(FormatAngle(c.angle, c.format, c.precision, 1), mode0 + " E") << at;
        EXPECT_EQ(FormatAngle(-c.angle, c.format, c.precision, 1), mode0 + " W") << at;
        EXPECT_EQ(FormatAngle(c.angle, c.format, c.precision, 2), mode0 + " N") << at;
        EXPECT_EQ(FormatAngle(-c.angle, c.format, c.precision, 2), mode0 + " S") << at;
        EXPECT_EQ(FormatAngle(-c.angle, c.format, c.precision, 3), "-" + mode3) << at;
        // Only the positive angle is compared here, because mode 4 would turn the negative one
        // into its complement to 360 degrees or 24 hours.
        EXPECT_EQ(FormatAngle(c.angle, c.format, c.precision, 4), mode0) << at;
    }

    // Values that round up carry into the next unit instead of showing 60.
    const double almostOne = (1.0 - 0.4 / 3600.0) * kPi / 180.0;
    // The angle is 59m 59.6s. The seconds round to 60, which carries into the minutes, and those
    // carry into the degrees.
    EXPECT_EQ(FormatAngle(almostOne, 1, 3, 0), "1deg 00m 00s");
    EXPECT_EQ(FormatAngle((59.7 / 60.0) * kPi / 180.0, 1, 2, 0), "1deg 00m");
    // Huge and non-finite angles neither hang nor invent a value.
    EXPECT_FALSE(FormatAngle(1e300, 1, 3, 0).empty());
    EXPECT_EQ(FormatAngle(kNaN, 1, 3, 0), "");
    EXPECT_EQ(FormatAngle(kInf, 0, 2, 4), "");
    std::string text = "old";
    // This overload fills the caller's string and returns a reference to that same string, so
    // calls can be used inside expressions.
    EXPECT_EQ(&FormatAngle(text, 0.0, 0, 1, 0), &text);
    EXPECT_EQ(text, "0.0 deg");
}

TEST(Formatting, RightAscensionDistanceAndNumbers)
{
    std::string text;
    EXPECT_EQ(FormatRightAscension(kPi / 2, text), " 6h 00m 00s");
    EXPECT_EQ(FormatRightAscension(-kPi / 2, text), "18h 00m 00s");
    // One radian is 3h 49m 10.99s, so seconds are cut off here, whereas FormatAngle rounds them.
    // Hours below 10 get a leading blank to keep the width constant.
    EXPECT_EQ(FormatRightAscension(1.0, text), " 3h 49m 10s");
    EXPECT_EQ(FormatRightAscension(kNaN, text), "");
    EXPECT_FALSE(FormatRightAscension(1e300, text).empty());
    EXPECT_EQ(FormatRightAscension(1e308, text), "");  // too large to turn into hours

    // The input is in kilometres; unit 1 converts to miles, so 100 km becomes 62.1. The next
    // argument is the number of decimals and the last one adds the unit name.
    EXPECT_EQ(FormatDistance(text, 100.0, 1, 1, true), "62.1 miles");
    EXPECT_EQ(FormatDistance(text, 5.0, 0, 1, true), "5.0 km");
    EXPECT_EQ(FormatDistance(text, 5.0, 0, 0, false), "05");
    EXPECT_EQ(FormatDistance(text, 1234.5, 0, 0, true), "1234 km");

    // Fractions are dropped toward zero, and -0.5 prints as "0" without a sign. The long row shows
    // the exact value of the double nearest 5.972e24, which is why its last digits are not zeros.
    const struct {
        double x;
        const char* expected;
    } thousands[] = {
        {1234567.0, "1,234,567"}, {12345678901.0, "12,345,678,901"}, {999.0, "999"}, {1000.0, "1,000"},
        {0.0, "0"}, {123.9, "123"}, {-1234567.0, "-1,234,567"}, {-999.5, "-999"}, {-0.5, "0"},
        {5.972e24, "5,972,000,000,000,000,327,155,712"}, {kNaN, "nan"},
    };
    for (const auto& c : thousands)
        EXPECT_EQ(FormatWithThousands(c.x, text), c.expected) << c.x;

    EXPECT_EQ(FormatUIntWithCommas(1000, text), "1,000");
    EXPECT_EQ(FormatUIntWithCommas(999, text), "999");
    EXPECT_EQ(FormatUIntWithCommas(1000001, text), "1,000,001");
    EXPECT_EQ(FormatUIntWithCommas(4294967295u, text), "4,294,967,295");
}

TEST(Formatting, ReadNextJsonPairWalksAFlatObject)
{
    const std::string reply = R"({"a":"1","b":null})";
    std::string name, value;
    const int second = ReadNextJsonPair(reply, name, value, 0);
    EXPECT_EQ(name, "a");
    EXPECT_EQ(value, "1");
    // This must stop the test on failure, because the next line uses the position as an index and
    // -1 would fall outside the string. Position 8 is the comma after the first pair.
    ASSERT_EQ(second, 8);
    EXPECT_EQ(reply[static_cast<size_t>(second)], ',');
    const int end = ReadNextJsonPair(reply, name, value, second);
    EXPECT_EQ(name, "b");
    // A null is accepted and read as an empty value.
    EXPECT_EQ(value, "");
    // Reaching the closing brace returns the size plus one, here 19, which is distinct from the
    // error code -1. Passing that position back in then gives -1, so a loop that runs until a
    // negative result ends.
    EXPECT_EQ(ReadNextJsonPair(reply, name, value, end), static_cast<int>(reply.size()) + 1);
    EXPECT_EQ(ReadNextJsonPair(reply, name, value, static_cast<int>(reply.size()) + 1), -1);

    // The server's reply, with blanks around the pairs, and an 8-bit character.
    const std::string server = "{ \"satCatelogDate\":\"2024-05-01T10:00:00\" ,\n \"caf\xE9\":\"x\" }";
    int position = ReadNextJsonPair(server, name, value, 0);
    EXPECT_EQ(name, "satCatelogDate");
    EXPECT_EQ(value, "2024-05-01T10:00:00");
    position = ReadNextJsonPair(server, name, value, position);
    // The single byte E9 comes back as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(name, "caf\xC3\xA9");
    EXPECT_EQ(ReadNextJsonPair(server, name, value, position), static_cast<int>(server.size()) + 1);
}

TEST(Formatting, ReadNextJsonPairRejectsWhatItCannotRead)
{
    // An empty object is rejected too, although a closing brace after a pair is a normal end. In
    // the missing comma row, position 9 is the opening quote of "b", where a comma is required.
    const struct {
        const char* reply;
        int position;
    } broken[] = {
        {R"({"a": "1"})", 0},         // blank after the colon
        {R"({"a":12})", 0},           // a number
        {R"({"a":true})", 0},         // a boolean
        {R"({"a":["x"]})", 0},        // an array
        {R"({"a":"unterminated)", 0}, // value never closed
        {R"({"unterminated)", 0},     // name never closed
        {R"({"a")", 0},               // nothing after the name
        {R"({"a":)", 0},              // nothing after the colon
        {R"({"a":nul)", 0},           // a cut null
        {R"(["a"])", 0},              // not an object
        {"", 0},
        {"{", 0},
        {"{}", 0},
        {R"({"a":"1" "b":"2"})", 9},  // missing comma
        {R"({"a":"1"})", -1},
        {R"({"a":"1"})", 100},
    };
    for (const auto& c : broken) {
        // A failed read must clear both outputs, so a caller cannot pick up the previous pair by
        // mistake.
        std::string name = "stale", value = "stale";
        EXPECT_EQ(ReadNextJsonPair(c.reply, name, value, c.position), -1) << c.reply;
        EXPECT_EQ(name, "") << c.reply;
        EXPECT_EQ(value, "") << c.reply;
    }
}

TEST(Formatting, PointInRectIncludesAllEdges)
{
    EXPECT_TRUE(PointInRect(0, 0, 0, 0, 10, 10));
    EXPECT_TRUE(PointInRect(10, 10, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(11, 5, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(5, -1, 0, 0, 10, 10));
    // Comparisons with NaN are false, so such a point must count as outside.
    EXPECT_FALSE(PointInRect(kNaN, 5, 0, 0, 10, 10));
}

TEST(Formatting, ProgramFolderHoldsTheDataFolder)
{
    const std::string folder = GetProgramFolder();
    // Calling back() on an empty string is undefined, so the test has to stop here if there is no
    // folder.
    ASSERT_FALSE(folder.empty());
    // With no slash at the end, code that appends a file name has to supply the separator.
    EXPECT_NE(folder.back(), '/');
}

}  // namespace
