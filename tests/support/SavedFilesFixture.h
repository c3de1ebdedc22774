#pragma once

// Fresh live state, a filled time-zone table, a private temporary folder and a capture
// of every message, for the tests of the per-user files of times and positions.

#include "state/State.h"
#include "app/TimeZones.h"
#include "platform/MessageSink.h"
#include "platform/Utf16Text.h"
#include "support/DialogInput.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class SavedFilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_clockState = ClockState{};
        g_viewState = ViewState{};
        FillTimeZoneTable(g_shared.timeZones);
        std::string pattern = (std::filesystem::temp_directory_path() / "quenlith-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        userFolder = folder / "user";
        dataFolder = folder / "data";
        std::filesystem::create_directories(userFolder);
        std::filesystem::create_directories(dataFolder);
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Writes the lines as the program's files are written: UTF-16LE, CR LF.
    static void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        ASSERT_TRUE(WriteUtf16LeFile(path, text));
    }

    static std::vector<std::string> ReadLines(const std::filesystem::path& path) { return ReadFileLines(path); }

    static std::string Bytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The dialogs' messages for names that cannot be stored.
    static constexpr const char* kSingleLine = "Name must be a single line of text ";
    static constexpr const char* kTooLong = "Name must be at most 100 characters ";

    // A name of exactly the given length in characters, with characters beyond ASCII.
    static std::string LongName(std::size_t characters, const std::string& tag)
    {
        std::string name = tag;
        while (name.size() < characters - 2)
            name += 'x';
        return name + "äö";
    }

    MessageSink::Capture messages;
    std::filesystem::path folder;
    std::filesystem::path userFolder;
    std::filesystem::path dataFolder;
};
