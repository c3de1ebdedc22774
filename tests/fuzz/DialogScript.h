#pragma once

// A dialog session as a script: one action a line, its first character naming it and
// the rest its text ("Dtext" types text into a field and leaves it, for example).
// Texts typed into a dialog reach its rules as UTF-8 from the widget, so invalid bytes
// are first made what the widget would hand over.

#include "platform/Utf16Text.h"

#include <string>
#include <string_view>

namespace fuzz {

class DialogScript {
public:
    explicit DialogScript(std::string_view text) : text_(text) {}

    // False after the last line; action and text of the next line otherwise.
    bool Next(char& action, std::string& text)
    {
        if (text_.empty())
            return false;
        const std::size_t end = text_.find('\n');
        const std::string_view line = text_.substr(0, end);
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        action = line.empty() ? ' ' : line[0];
        text = line.empty() ? std::string() : Utf16ToUtf8(Utf8ToUtf16(line.substr(1)));
        return true;
    }

    // Hands each action of the script with its text to act, in order.
    template <class Act>
    static void Run(std::string_view script, Act act)
    {
        DialogScript lines(script);
        char action = 0;
        std::string text;
        while (lines.Next(action, text))
            act(action, text);
    }

    // A small number from a text (the row of a list, for example), below count.
    static int Choice(const std::string& text, int count)
    {
        if (count <= 0)
            return 0;
        unsigned value = 0;
        for (unsigned char c : text)
            value = value * 31 + c;
        return static_cast<int>(value % static_cast<unsigned>(count));
    }

private:
    std::string_view text_;
};

}  // namespace fuzz
