/*
 * Converts between UTF-8 and UTF-16 one code point at a time, replacing malformed input rather
 * than reporting it. Writing encodes the whole text in memory and hands it to ReplaceFileContents.
 * Reading works in blocks: Refill adds decoded characters to the end of pending_, and ReadNextLine
 * cuts lines off its front and converts them. Text read ahead stays in pending_ between calls, so
 * Close drops it together with the file's state.
 */
#include "platform/Utf16Text.h"

#include "platform/ReplaceFile.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // What remains fits in 20 bits, ten for each half: U+1F600 leaves 0xF600, which gives D83D
        // and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high half counts only with a low half right after it, and the pair uses up both units;
        // a half on its own is replaced below.
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this many bytes. A lower result is an overlong form,
        // such as C0 80 for U+0000, and is refused below.
        char32_t minimum = 0;
        if (b < 0x80) { c = b; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; minimum = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; minimum = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; minimum = 0x10000; }
        else { AppendUtf16(out, kReplacement); ++i; continue; }

        // The whole sequence must lie inside the text before its continuation bytes are read.
        bool ok = i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendUtf16(out, kReplacement);
            // Only the lead byte is skipped, so a good character after a broken sequence is kept:
            // E2 41 gives U+FFFD and then A, while a text cut off after E2 82 ends in two U+FFFD.
            ++i;
            continue;
        }
        AppendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}

std::string EncodeUtf16Le(std::string_view utf8)
{
    const std::u16string wide = Utf8ToUtf16(utf8);
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (char16_t c : wide) {
        // Low byte first by arithmetic, so the result does not depend on the machine's byte order.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

bool WriteUtf16LeFile(const std::filesystem::path& path, std::string_view utf8)
{
    return ReplaceFileContents(path, EncodeUtf16Le(utf8)) == ReplaceOutcome::Replaced;
}

bool Utf16LineReader::Open(const std::filesystem::path& path)
{
    Close();
    std::error_code ec;
    // Opening a folder as a stream may succeed and fail only at the first read, so it is turned
    // away here.
    if (std::filesystem::is_directory(path, ec))
        return false;
    file_.open(path, std::ios::binary);
    return file_.is_open();
}

void Utf16LineReader::Close()
{
    if (file_.is_open())
        file_.close();
    file_.clear();
    pending_.clear();
    endOfData_ = false;
    lineCount_ = 0;
}

bool Utf16LineReader::Refill()
{
    std::string bytes(kBufferChars * 2, '\0');
    file_.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The last block may be short, and a lone byte at its end is dropped: 5 bytes give 2
    // characters.
    const std::size_t got = static_cast<std::size_t>(file_.gcount()) / 2;  // whole characters only
    pending_.reserve(pending_.size() + got);
    for (std::size_t i = 0; i < got; ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        pending_ += static_cast<char16_t>(lo | (hi << 8));
    }
    return got > 0;
}

bool Utf16LineReader::ReadNextLine(std::string& line)
{
    line.clear();
    // Blocks are taken in until a line end is pending, so a line may be of any length.
    // Only the new text is searched, from the last character before it (a CR there may
    // meet its LF).
    std::size_t p = pending_.find(u"\r\n");
    while (p == std::u16string::npos && !endOfData_ && file_.is_open()) {
        const std::size_t searchFrom = pending_.empty() ? 0 : pending_.size() - 1;
        if (!Refill()) {
            endOfData_ = true;
            break;
        }
        p = pending_.find(u"\r\n", searchFrom);
    }

    std::u16string head;
    // No CR LF is left in the file, so the remaining text is the last line; if there is none, head
    // stays empty and the call returns false.
    if (p == std::u16string::npos) {
        head.swap(pending_);
    } else if (p == 0) {
        pending_.erase(0, 1);  // an empty line ends the reading
    } else {
        head = pending_.substr(0, p);
        pending_.erase(0, p + 2);
    }
    if (head.empty())
        return false;
    line = Utf16ToUtf8(head);
    ++lineCount_;
    return true;
}
