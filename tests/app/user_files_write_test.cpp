/*
 * Checks that the options, times and locations files survive a write that fails part way: the
 * writer returns false, gives its message and leaves the earlier file unchanged. The three writers
 * go through the same round of a good write, a write under a file size limit and another good
 * write. What they save comes from global state, which the test changes between the writes so that
 * old and new content differ.
 */
#include "app/DisplayOptions.h"
#include "app/SavedTimes.h"
#include "app/StoredPositions.h"
#include "app/TimeZones.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "state/State.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which is why the first good write is also
// checked for content.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no defined order, so the caller sorts the names before comparing them.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// The files written at shutdown: a disk that fills up while one of them is written
// leaves the previous file byte for byte, with the program's message.
TEST(UserFilesWrite, AFullDiskKeepsTheFileThatWasThere)
{
    TempFolder home(true);
    // These states are global and outlive a single test, so they are put back to their defaults
    // first.
    g_clockState = ClockState{};
    g_viewState = ViewState{};
    g_displayState = DisplayState{};
    FillTimeZoneTable(g_shared.timeZones);
    const fs::path folder = Folders::UserFolder();
    ASSERT_FALSE(folder.empty());

    CDisplayOptionDlg options;
    CSavedTimes times;
    CStoredPositions positions;
    times.Load(home.Path(), folder);
    positions.Load(home.Path(), folder);
    struct Writer {
        const char* file;
        std::function<bool()> write;
        const char* message;
    };
    const Writer writers[] = {
        {"Options.txt", [&] { return options.WriteOptionsFile(); }, "Could not open Option data file for write: "},
        {"Times.txt", [&] { return times.WriteTimesFile(folder); }, "Could not open Time Record Data file for write: "},
        {"Locations_V2.txt", [&] { return positions.WriteLocationsFile(folder); },
         "Could not open Location Data file for write: "},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.file);
        // All three values are set for every writer, so the loop need not know which of them a
        // given file holds.
        g_viewState.displayMode = 2;
        g_clockState.currentTime.julianDay = 2460000.25;
        g_viewState.currentLocation.name = "Before";
        ASSERT_TRUE(w.write());
        const std::string before = Bytes(folder / w.file);
        ASSERT_FALSE(before.empty());

        g_viewState.displayMode = 5;
        g_clockState.currentTime.julianDay = 2461111.75;
        g_viewState.currentLocation.name = "After the disk filled up";
        MessageSink::Capture messages;
        {
            // The limit ends with this block, before the file is read back and written again.
            FileSizeLimit full(16);
            EXPECT_FALSE(w.write());
        }
        EXPECT_EQ(messages.Messages(), std::vector<std::string>{w.message + (folder / w.file).string() + "\r\n"});
        EXPECT_EQ(Bytes(folder / w.file), before);

        ASSERT_TRUE(w.write());  // room again: the new content arrives whole
        EXPECT_NE(Bytes(folder / w.file), before);
    }
    std::vector<std::string> names = Names(folder);
    std::sort(names.begin(), names.end());
    // A partial or temporary file left behind by a failed write would show up here as an extra
    // name.
    EXPECT_EQ(names, (std::vector<std::string>{"Locations_V2.txt", "Options.txt", "Times.txt"}));
}
