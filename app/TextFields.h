#pragma once

// Small text helpers of the saved-times and viewing-position files and dialogs:
// fields separated by "~" and character-set checks. Numbers are read and written with
// platform/Numbers.h.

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

// Removes every occurrence of c.
std::string Without(std::string_view text, char c);

// Names of saved times and viewing positions are stored one to a line and listed in the
// menus: one line of at most this many characters.
constexpr std::size_t kMaxNameLength = 100;

// The dialog's message for a name that cannot be stored (a line break or another control
// character, or more than kMaxNameLength characters); nullptr for a good name.
const char* NameProblem(std::string_view utf8Name);

}  // namespace TextFields
