// The UTF-16LE line reader of the per-user files, and the UTF-8/UTF-16 conversions:
// any bytes read without fault, and text written by the writer reads back line by line.

#include "fuzz/FuzzSupport.h"
#include "platform/Utf16Text.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = fuzz::AsText(data, size);
    const auto path = fuzz::WriteScratchFile("lines.txt", bytes);

    Utf16LineReader reader;
    std::vector<std::string> lines;
    if (reader.Open(path)) {
        std::string line;
        while (reader.ReadNextLine(line)) lines.push_back(line);
        reader.Close();
    }

    // Whatever was read, written back and read again gives the same lines.
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    if (!WriteUtf16LeFile(path, text)) return 0;
    Utf16LineReader again;
    if (!again.Open(path)) std::abort();
    std::string line;
    for (const auto& expected : lines) {
        if (!again.ReadNextLine(line) || line != expected) std::abort();
    }
    if (again.ReadNextLine(line)) std::abort();

    // Conversions: UTF-8 from the converter survives a round trip unchanged.
    const auto utf8 = Utf16ToUtf8(Utf8ToUtf16(bytes));
    if (Utf16ToUtf8(Utf8ToUtf16(utf8)) != utf8) std::abort();
    return 0;
}
