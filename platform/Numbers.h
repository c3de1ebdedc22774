#pragma once

// Reading and writing numbers without the user's locale: files and the program's own
// texts always use "." as the decimal point, whatever language the desktop speaks.

#include <cstddef>
#include <locale>
#include <string>
#include <string_view>

// Reads a decimal number the way the C library's strtod does in the "C" locale: leading
// white space is skipped and the longest prefix that forms a number is taken; 0 when
// there is none. used, when given, receives the number of characters read (0 when none).
// Values beyond double's range give plus or minus infinity.
double ParseDouble(std::string_view text, std::size_t* used = nullptr);

// Reads an integer the way atoi does: leading white space, an optional sign and the
// digits up to the first other character; 0 when there are none. Values beyond int's
// range are clamped to it.
int ParseInt(std::string_view text);

// printf formatting in the "C" locale, for the program's formats such as "%01.4f",
// "%2.2i" or "%.1u".
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The decimal separator of a locale as UTF-8 text ("." or "," for most; one character
// of any script for the rest). The user's default locale is the one the environment
// names (LC_ALL, LC_NUMERIC, LANG); "." when it names none or one the system lacks.
// Neither call changes the process's or the thread's locale.
std::string DecimalPointOf(const std::locale& locale);
std::string UserDecimalPoint();

// The text with every "." that stands between two digits replaced by point: numbers
// the program formatted with "." shown with the user's separator.
std::string WithDecimalPoint(std::string_view text, std::string_view point);
