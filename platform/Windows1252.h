#pragma once

// The 8-bit text files (satellite elements and catalogue, the planet table) are written
// in the Windows "ANSI" code page 1252. Inside the program text is UTF-8.

#include <string>
#include <string_view>

// Converts Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined
// become U+FFFD. Pure ASCII comes back unchanged.
std::string Windows1252ToUtf8(std::string_view text);
