// The formats of angles, right ascensions, distances, large numbers and clock times that
// the panels and dialogs show, the calendar conversions behind the time fields, and the
// text helpers of the file readers, fed any numbers and texts. A Julian Day the entries
// accept, turned into a calendar date and clock time and back, is the same time within
// the second the clock text keeps.

#include "fuzz/AppFuzzSupport.h"
#include "astro/Formatting.h"
#include "astro/TimeScales.h"
#include "platform/Numbers.h"
#include "platform/Utf16Text.h"

#include <cmath>
#include <cstring>

namespace {

// Numbers taken from the front of the input, zero once it runs out.
class Numbers {
public:
    Numbers(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <class T>
    T Next()
    {
        T value{};
        const size_t n = std::min(sizeof value, size_ - used_);
        if (n > 0)
            std::memcpy(&value, data_ + used_, n);
        used_ += n;
        return value;
    }
    std::string_view Rest() const { return fuzz::AsText(data_ + used_, size_ - used_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

void CalendarRoundTrip(double julianDay, double offset)
{
    std::string date, time24, time12;
    int month = 0, day = 0, year = 0;
    double utHours = 0.0;
    if (!JulianDayToCalendar(julianDay, offset, date, month, day, year, time24, time12, utHours))
        return;
    FUZZ_REQUIRE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
    int h = 0, m = 0, s = 0;
    FUZZ_REQUIRE(std::sscanf(time24.c_str(), "%d:%d:%d", &h, &m, &s) == 3);
    FUZZ_REQUIRE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60);
    if (!IsJulianDayInRange(julianDay) || !(std::fabs(offset) <= 24.0))
        return;
    double back = 0.0;
    CalendarToJulianDay(month, day, year, h + m / 60.0 + s / 3600.0, offset, back);
    // The clock text cuts the seconds (taken half a millisecond late).
    FUZZ_REQUIRE(back <= julianDay + 0.001 / 86400.0 && back > julianDay - 1.001 / 86400.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool months = (InitMonthNames(), true);
    (void)months;
    Numbers in(data, size);
    const double x = in.Next<double>();
    const double y = in.Next<double>();
    const auto format = static_cast<int>(in.Next<uint8_t>() % 4);
    const auto precision = static_cast<int>(in.Next<int8_t>() % 8);
    const auto mode = static_cast<int>(in.Next<uint8_t>() % 6);

    std::string text;
    FormatAngle(text, x, format, precision, mode);
    FUZZ_REQUIRE(std::isfinite(x) || text.empty());
    FormatRightAscension(x, text);
    FormatDistance(text, x, format % 3, precision < 0 ? -precision : precision, mode % 2 == 0);
    FormatWithThousands(x, text);
    FormatUIntWithCommas(static_cast<unsigned>(in.Next<uint32_t>()), text);
    std::string time24, time12;
    FormatHoursOfDay(y, time24, time12);
    RoundToInt(x);
    GreenwichMeanSiderealTime(x);
    UniversalToDynamicalTime(x);
    CalendarRoundTrip(x, y);
    // A Julian Day of the entries' span in a zone's offset, from the same bytes.
    CalendarRoundTrip(std::fmod(std::fabs(x), kMaxJulianDay), std::fmod(y, 15.0));

    // The readers' text helpers.
    std::string rest(in.Rest());
    const std::string delimiter = rest.empty() ? std::string(",") : rest.substr(0, 1);
    std::string head;
    for (int k = 0; k < 64 && !rest.empty(); ++k)
        SplitFirst(delimiter, rest, head);
    StrLen(std::string(in.Rest()));
    const std::string utf8 = Cp1252ToUtf8(std::string(in.Rest()));
    FUZZ_REQUIRE(Utf16ToUtf8(Utf8ToUtf16(utf8)) == utf8);
    ParseDouble(in.Rest());
    ParseInt(in.Rest());
    return 0;
}
