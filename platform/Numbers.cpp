/*
 * Reads and formats numbers with "." as the decimal point and, for display, swaps in the user's
 * separator. Parsing passes a "C" locale object straight to the C library, while FormatC switches
 * the calling thread to it for the length of the call. For display, text from FormatC can go
 * through WithDecimalPoint together with the result of UserDecimalPoint.
 */
#include "platform/Numbers.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <locale.h>
#include <vector>

namespace {

// The "C" locale as an object, so that no thread's global locale is touched.
locale_t CLocale()
{
    // Made once on first use and kept for the life of the process, so a scope can never outlast
    // it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for as long as it lives.
class CLocaleScope {
public:
    // uselocale returns the locale that was active, which the destructor puts back; scopes may
    // therefore nest.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace

double ParseDouble(std::string_view text, std::size_t* used)
{
    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, CLocale());
    // strtod leaves end at the start when it finds no number, which makes the count 0.
    const std::size_t count = static_cast<std::size_t>(end - copy.c_str());
    if (used)
        *used = count;
    return count == 0 ? 0.0 : value;
}

int ParseInt(std::string_view text)
{
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll_l(copy.c_str(), &end, 10, CLocale());
    if (end == copy.c_str())
        return 0;
    // strtoll stops at the limits of long long by itself, so even a number of 30 digits arrives
    // here as a large value and is clamped.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string FormatC(const char* format, ...)
{
    CLocaleScope scope;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        va_end(again);
        return text;
    }
    // needed leaves out the terminating zero: 255 characters still fit in small, 256 take the
    // second pass with a buffer of 257.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(needed));
    } else {
        std::vector<char> big(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        text.assign(big.data(), static_cast<std::size_t>(needed));
    }
    va_end(again);
    return text;
}

std::string DecimalPointOf(const std::locale& locale)
{
    // The wide facet holds the separator as one code point, whatever the script.
    const char32_t c = static_cast<char32_t>(std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point());
    std::string text;
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // UTF-8 in two bytes: U+066B gives 0xC0 | 0x19 = 0xD9, then 0x80 | 0x2B = 0xAB.
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    // A zero character or a value past the Unicode range falls back to ".".
    return text.empty() || text[0] == '\0' ? std::string(".") : text;
}

std::string UserDecimalPoint()
{
    try {
        return DecimalPointOf(std::locale(""));
    } catch (const std::runtime_error&) {
        return ".";  // the environment names a locale this system does not have
    }
}

std::string WithDecimalPoint(std::string_view text, std::string_view point)
{
    std::string out;
    out.reserve(text.size() + 4);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With "," as point, "1.5 km." becomes "1,5 km.", while ".5" stays as it is.
        if (text[i] == '.' && i > 0 && i + 1 < text.size() && digit(text[i - 1]) && digit(text[i + 1]))
            out += point;
        else
            out.push_back(text[i]);
    }
    return out;
}
