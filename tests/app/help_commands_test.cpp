/*
 * Checks that the shipped help documents are present and that the help commands pass the right
 * target to the desktop, or report a failure. A fake opener stands in for the process-wide one, so
 * nothing really opens, and it logs each target with its file flag. Captured messages show the
 * other side: none on success, one per failed command, in call order.
 */
#include "app/HelpCommands.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Replaces the desktop opener for the length of a test and records what it was asked.
class FakeOpener {
public:
    explicit FakeOpener(bool succeed) : saved_(HelpOpener())
    {
        // The stored function holds this object's address, so the fake must stay in place until
        // its destructor puts the saved opener back.
        HelpOpener() = [this, succeed](const std::string& target, bool isFile) {
            opened.emplace_back(target, isFile);
            return succeed;
        };
    }
    ~FakeOpener() { HelpOpener() = saved_; }
    std::vector<std::pair<std::string, bool>> opened;

private:
    DesktopOpener saved_;
};

}  // namespace

TEST(HelpCommands, TheShippedDocumentsExistAndOpen)
{
    for (const char* name : {kUserGuideFile, kReleaseNotesFile}) {
        std::ifstream in(Folders::DataFolder() / name, std::ios::binary);
        ASSERT_TRUE(in.is_open()) << name;
        // Five zeroed bytes with at most four read keep the text terminated, even for a shorter
        // file.
        char magic[5] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic), "%PDF") << name;
    }
    FakeOpener opener(true);
    MessageSink::Capture messages;
    EXPECT_TRUE(OpenUserGuide(Folders::DataFolder()));
    EXPECT_TRUE(OpenReleaseNotes(Folders::DataFolder()));
    EXPECT_TRUE(OpenVendorPage("documents/privacypolicy"));
    ASSERT_EQ(opener.opened.size(), 3u);
    EXPECT_EQ(opener.opened[0].first, (Folders::DataFolder() / kUserGuideFile).string());
    EXPECT_TRUE(opener.opened[0].second);
    EXPECT_EQ(opener.opened[2].first, std::string(kVendorWebBase) + "documents/privacypolicy");
    // Searching backwards from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(opener.opened[2].first.rfind("https://", 0), 0u);
    EXPECT_FALSE(opener.opened[2].second);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(HelpCommands, FailuresAreReportedWithThePathOrAddress)
{
    TempFolder empty;
    MessageSink::Capture messages;
    {
        // This opener would succeed, so a false result must come from the command itself.
        FakeOpener opener(true);
        // A missing document is not handed to the desktop at all.
        EXPECT_FALSE(OpenUserGuide(empty.Path()));
        EXPECT_FALSE(OpenReleaseNotes(empty.Path()));
        EXPECT_TRUE(opener.opened.empty());
    }
    {
        FakeOpener opener(false);
        EXPECT_FALSE(OpenVendorPage("home/contact"));
    }
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_EQ(messages.Messages()[0],
              "Error opening User Guide document:  " + (empty.Path() / kUserGuideFile).string());
    EXPECT_EQ(messages.Messages()[1],
              "Error opening Release Notes document:  " + (empty.Path() / kReleaseNotesFile).string());
    EXPECT_EQ(messages.Messages()[2], "Error opening the link to:  " + std::string(kVendorWebBase) + "home/contact");
}
