#include "platform/ReplaceFile.h"
#include "platform/Utf16Text.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReplaceFile, ReplacesTheWholeFileKeepingItsPermissionsAndNoTemporary)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "Times.txt";
    Put(file, "an old and longer content");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    EXPECT_EQ(ReplaceFileContents(file, "new"), ReplaceOutcome::Replaced);
    EXPECT_EQ(Bytes(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"Times.txt"});

    // A new file, and one whose name leaves no room for a longer temporary name.
    const std::string longName(250, 'n');
    EXPECT_EQ(ReplaceFileContents(folder.Path() / longName, "x"), ReplaceOutcome::Replaced);
    EXPECT_EQ(Bytes(folder.Path() / longName), "x");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"Times.txt", longName}));
}

// Whatever step fails, the file that was there stays byte for byte and nothing is left
// beside it.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    const std::string old = "Current~ 51.4779~ -0.0015~ 0~ 0.0000~ 0\r\n";
    const std::string longer(64 * 1024, 'z');
    struct Case {
        const char* name;
        bool fullDisk;         // the disk fills up after a few bytes of the new content
        bool targetIsFolder;   // the rename cannot replace what is there
        ReplaceOutcome outcome;
    };
    const Case cases[] = {
        {"disk full midway", true, false, ReplaceOutcome::NotWritten},
        {"rename refused", false, true, ReplaceOutcome::NotWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.Path() / "Locations_V2.txt";
        if (c.targetIsFolder) {
            fs::create_directories(file / "inside");
        } else {
            Put(file, old);
        }
        ReplaceOutcome outcome;
        {
            std::optional<FileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(4096);
            outcome = ReplaceFileContents(file, longer);
        }
        EXPECT_EQ(outcome, c.outcome);
        if (c.targetIsFolder)
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        else
            EXPECT_EQ(Bytes(file), old);
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"Locations_V2.txt"});
    }

    // No folder to put the temporary in: nothing is made.
    TempFolder folder;
    EXPECT_EQ(ReplaceFileContents(folder.Path() / "missing" / "Options.txt", "x"), ReplaceOutcome::NotCreated);
    EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

// A writer that streams into the temporary and stops before committing (it failed, or
// the program ended) never touched the file in use.
TEST(ReplaceFile, TheFileInUseIsUntouchedUntilTheCommit)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "EarthSatelliteCatelog_CSV.txt";
    Put(file, "old catalogue\r\n");
    {
        CReplacingFile staged(file);
        ASSERT_TRUE(staged.Open());
        EXPECT_EQ(staged.TemporaryPath().parent_path(), folder.Path());
        ASSERT_TRUE(staged.Write("half of a new catal"));
        EXPECT_EQ(Bytes(file), "old catalogue\r\n");
        EXPECT_EQ(Bytes(staged.TemporaryPath()), "half of a new catal");
    }
    EXPECT_EQ(Bytes(file), "old catalogue\r\n");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"EarthSatelliteCatelog_CSV.txt"});

    CReplacingFile staged(file);
    ASSERT_TRUE(staged.Open());
    ASSERT_TRUE(staged.Write("new catalogue\r\n"));
    ASSERT_TRUE(staged.Commit());
    EXPECT_EQ(Bytes(file), "new catalogue\r\n");
    EXPECT_FALSE(staged.Commit());  // once only
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"EarthSatelliteCatelog_CSV.txt"});

    // A copy goes the same way.
    EXPECT_TRUE(CopyFileReplacing(file, folder.Path() / "copy.txt"));
    EXPECT_EQ(Bytes(folder.Path() / "copy.txt"), "new catalogue\r\n");
    EXPECT_FALSE(CopyFileReplacing(folder.Path() / "absent.txt", folder.Path() / "copy.txt"));
    EXPECT_EQ(Bytes(folder.Path() / "copy.txt"), "new catalogue\r\n");
}
