#pragma once

// Small text and number helpers used all over the program: rounding of pixel
// positions, the splitting of text while files are read, and the formats of
// angles, right ascensions, distances and large numbers shown in the panels.
// Texts are UTF-8.

#include <string>

// Rounds half away from zero. NaN gives 0 and values beyond int are clamped, so a
// bad coordinate never turns into undefined behaviour on its way to the screen.
int RoundToInt(double x);

// Length of a text; a backspace character (after any leading ones) ends it.
int StrLen(const std::string& text);

// Cuts the text at the first delimiter: head gets what came before, text keeps what
// follows. Returns the delimiter's position; when there is none, head takes the whole
// text, the text becomes empty and the result is minus its former length. A
// delimiter at position 0 removes only the text's first character.
int SplitFirst(const std::string& delimiter, std::string& text, std::string& head);

// 8-bit text of the Windows-1252 code page as UTF-8 (bytes the page lacks become U+FFFD).
std::string Cp1252ToUtf8(const std::string& text);

// Folder of the running executable.
std::string GetProgramFolder();

// Angle formats: 0 decimal degrees, 1 degrees-minutes-seconds, 2 hours-minutes-seconds.
// Modes: 0 signed, 1 with E/W, 2 with N/S, 4 brought into [0, 2 pi], other values
// signed with the short "d" unit. Precision is the number of decimals (format 0) or
// the level of detail (1 to 5). Non-finite angles give an empty text.
std::string& FormatAngle(std::string& text, double angle, int format, int precision, int mode);
std::string FormatAngle(double angle, int format, int precision, int mode);

// "hh mm ss" of a right ascension in radians, every unit truncated.
std::string& FormatRightAscension(double angle, std::string& text);

// Kilometres (unit 0) or miles (unit 1) with the given decimals, and the unit's
// name when suffix is set.
std::string& FormatDistance(std::string& text, double km, int unit, int decimals, bool suffix);

// Whole part of x with "," every three digits; negative values keep their sign.
std::string& FormatWithThousands(double x, std::string& text);
std::string& FormatUIntWithCommas(unsigned int n, std::string& text);

// Reads the next "name":"value" pair of a flat JSON object (string or null values
// only). Call with position 0 first, then with each result; the result is the
// position after the pair, the reply's length + 1 at the closing brace, or -1 for
// any format error (name and value then stay empty). The 8-bit reply is read as
// Windows-1252 and name and value come back as UTF-8.
int ReadNextJsonPair(const std::string& reply, std::string& name, std::string& value, int position);

// True when left <= x <= right and top <= y <= bottom.
bool PointInRect(double x, double y, double left, double top, double right, double bottom);
