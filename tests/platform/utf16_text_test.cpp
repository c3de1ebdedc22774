#include "platform/Utf16Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> ReadAll(const std::filesystem::path& path)
{
    Utf16LineReader reader;
    EXPECT_TRUE(reader.Open(path));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadNextLine(line))
        lines.push_back(line);
    EXPECT_EQ(reader.LineCount(), static_cast<int>(lines.size()));
    return lines;
}

}  // namespace

TEST(Utf16Text, ConvertsBothWaysIncludingSurrogatesAndBrokenInput)
{
    const std::string text = "Zürich ~ 東京 \xF0\x9F\x8C\x8D";  // includes a character outside the BMP
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x8C\x8D").size(), 2u);
    // A lone surrogate and a cut UTF-8 sequence become the replacement character.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("a\xE6\x9D"), (std::u16string{u'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(EncodeUtf16Le("A~"), std::string("A\0~\0", 4));
}

TEST(Utf16LineReader, LinesEndAtCrLfAndReadingStopsAtAnEmptyLine)
{
    TempFolder folder;
    struct Case { std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},               // last line without CR LF
        {"one\r\n\r\nthree\r\n", {"one"}},            // an empty line ends the file
        {"\r\none\r\n", {}},
        {"", {}},
        {"a\nb\r\n", {"a\nb"}},                       // a lone line feed is part of the line
    };
    for (const auto& c : cases) {
        const auto path = folder.Path() / "lines.txt";
        WriteBytes(path, EncodeUtf16Le(c.text));
        EXPECT_EQ(ReadAll(path), c.lines) << c.text;
    }
}

TEST(Utf16LineReader, LongFilesOddBytesAndMissingFiles)
{
    TempFolder folder;
    const auto path = folder.Path() / "long.txt";
    // Many lines cross the buffer's refills; an odd trailing byte is not a character.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line number " + std::to_string(i) + " äö\r\n";
    WriteBytes(path, EncodeUtf16Le(text) + "x");
    const auto lines = ReadAll(path);
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_EQ(lines.front(), "line number 0 äö");
    EXPECT_EQ(lines.back(), "line number 2999 äö");

    // Lines of any length come out whole, around the block size and far beyond it, and
    // with their CR LF split across two blocks.
    for (std::size_t length : {998u, 999u, 1000u, 1001u, 8190u, 8191u, 8192u, 8193u, 20000u, 100000u}) {
        const auto longLines = folder.Path() / "long_lines.txt";
        const std::string a(length, 'a');
        const std::string b(length / 2 + 1, 'b');
        WriteBytes(longLines, EncodeUtf16Le(a + "\r\n" + b + "\r\n" + a + "\r\nend\r\n"));
        EXPECT_EQ(ReadAll(longLines), (std::vector<std::string>{a, b, a, "end"})) << length;
    }

    Utf16LineReader reader;
    EXPECT_FALSE(reader.Open(folder.Path() / "missing.txt"));
    EXPECT_FALSE(reader.Open(folder.Path()));  // a folder is not a file
    std::string line;
    EXPECT_FALSE(reader.ReadNextLine(line));
}

TEST(Utf16Text, WriterCreatesTruncatesAndReportsFailure)
{
    TempFolder folder;
    const auto path = folder.Path() / "out.txt";
    ASSERT_TRUE(WriteUtf16LeFile(path, "a long first text\r\n"));
    ASSERT_TRUE(WriteUtf16LeFile(path, "b\r\n"));
    EXPECT_EQ(std::filesystem::file_size(path), 6u);
    EXPECT_EQ(ReadAll(path), std::vector<std::string>{"b"});
    EXPECT_FALSE(WriteUtf16LeFile(folder.Path() / "no" / "such" / "folder.txt", "x"));
}
