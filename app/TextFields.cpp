/*
 * Cuts lines into fields and checks their characters for the files of saved times and positions.
 * The functions keep no state and return new strings, so results stay valid after the input is
 * gone.
 */
#include "app/TextFields.h"


namespace TextFields {

namespace {

// Compares with six fixed characters, independent of locale, so bytes of multi-byte UTF-8
// characters are never taken for blanks.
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
    // The test for remaining text is why "a~b~" gives two fields, not three, and an empty line
    // none.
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

std::string Without(std::string_view text, char c)
{
    std::string out;
    for (char k : text) {
        if (k != c)
            out += k;
    }
    return out;
}

const char* NameProblem(std::string_view utf8Name)
{
    std::size_t characters = 0;
    for (char k : utf8Name) {
        const auto byte = static_cast<unsigned char>(k);
        if (byte < 0x20 || byte == 0x7F)
            return "Name must be a single line of text ";
        // "é" is the bytes C3 A9: C3 is counted, A9 is masked to 80 and skipped, so it counts as
        // one character.
        if ((byte & 0xC0) != 0x80)  // not a continuation byte: a new character
            ++characters;
    }
    if (characters > kMaxNameLength)
        return "Name must be at most 100 characters ";
    return nullptr;
}

}  // namespace TextFields
