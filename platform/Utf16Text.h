#pragma once

// The per-user text files are UTF-16LE without a byte-order mark, lines ending in
// CR LF. Inside the program text is UTF-8; these helpers convert at the file's edge.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-8 text as the bytes of UTF-16LE.
std::string EncodeUtf16Le(std::string_view utf8);

// Replaces the file with the text as UTF-16LE, whole or not at all (ReplaceFile.h);
// false, with the previous file kept, when it cannot be written.
bool WriteUtf16LeFile(const std::filesystem::path& path, std::string_view utf8);

// Reads a UTF-16LE file line by line through a buffer of whole characters. A line
// ends at CR LF, whatever its length; the reading ends at the first empty line or at the
// end of the text. A last line without CR LF still counts.
class Utf16LineReader {
public:
    static constexpr std::size_t kBufferChars = 8192;

    // False when the file cannot be opened for reading.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return file_.is_open(); }

    // True with the next line (UTF-8, without CR LF); false at an empty line or the end.
    bool ReadNextLine(std::string& line);

    int LineCount() const { return lineCount_; }

private:
    bool Refill();  // appends the next block; false at the end of the file

    std::ifstream file_;
    std::u16string pending_;
    bool endOfData_ = false;
    int lineCount_ = 0;
};
