#include "app/TextFields.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace TextFields {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string TrimLeft(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string Trim(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    return TrimLeft(text.substr(0, end));
}

std::vector<std::string> Split(std::string_view text, char delimiter)
{
    std::vector<std::string> fields;
    while (!text.empty()) {
        const std::size_t p = text.find(delimiter);
        if (p == std::string_view::npos) {
            fields.emplace_back(text);
            break;
        }
        fields.emplace_back(text.substr(0, p));
        text.remove_prefix(p + 1);
    }
    return fields;
}

bool OnlyChars(std::string_view text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

double LeadingDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own here, so "+-1" and "--1" read as 0 like strtod.
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

int LeadingInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string Fixed(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

std::string Without(std::string_view text, char c)
{
    std::string out;
    for (char k : text) {
        if (k != c)
            out += k;
    }
    return out;
}

}  // namespace TextFields
