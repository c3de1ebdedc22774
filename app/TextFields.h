#pragma once

// Small text helpers of the saved-times and viewing-position files and dialogs:
// fields separated by "~", character-set checks and number reading that does not
// depend on the locale.

#include <string>
#include <string_view>
#include <vector>

namespace TextFields {

std::string TrimLeft(std::string_view text);
std::string Trim(std::string_view text);

// Splits at every delimiter, front to back, until nothing is left: "a~b" gives a and b,
// "a~~b" gives a, an empty field and b, and a delimiter at the very end adds no field.
std::vector<std::string> Split(std::string_view text, char delimiter);

// True when every character of text is one of allowed (also for an empty text).
bool OnlyChars(std::string_view text, std::string_view allowed);

// The number at the start of text, as a C decimal conversion reads it (optional sign,
// digits, one decimal point); 0 when there is none. Values too large for a double give
// plus or minus infinity, so the callers' range checks refuse them.
double LeadingDecimal(std::string_view text);

// The integer at the start of text (optional sign, digits); 0 when there is none.
// Values outside int saturate at its limits.
int LeadingInteger(std::string_view text);

// Fixed-point text with the given number of decimals, "%.Nf" without the locale.
std::string Fixed(double value, int decimals);

// Removes every occurrence of c.
std::string Without(std::string_view text, char c);

}  // namespace TextFields
