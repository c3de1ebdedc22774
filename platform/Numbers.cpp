#include "platform/Numbers.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

// The "C" locale as an object, so that no thread's global locale is touched.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for as long as it lives.
class CLocaleScope {
public:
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
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        va_end(again);
        return text;
    }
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
