#include "app/DisplayOptions.h"
#include "state/State.h"
#include "platform/MessageSink.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Options {
    int distance, ra, other, mode;
    bool operator==(const Options&) const = default;
};

class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_displayState = DisplayState{};
        g_viewState = ViewState{};
    }
    void Write(const std::string& text)
    {
        std::filesystem::create_directories(config.UserFolder());
        std::ofstream out(config.UserFolder() / "Options.txt", std::ios::binary);
        const std::string bytes = EncodeUtf16Le(text);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static Options Fields(const CDisplayOptionDlg& d)
    {
        return {d.distanceUnit, d.rightAscensionFormat, d.otherAngleFormat, d.displayMode};
    }

    TempFolder config{true};
    MessageSink::Capture messages;
};

}  // namespace

TEST_F(OptionsFile, ReadsLinesAndReportsBadValues)
{
    struct Case { std::string text; bool ok; Options expected; int messageCount; };
    const Case cases[] = {
        {"DistanceDisplay~ 1\r\nRA_AngleDisplay~ 0\r\nOther_AnglesDisplay~ 1\r\nView_Display~ 3\r\n",
         true, {1, 0, 1, 3}, 0},
        // Any order; a repeated key takes the last value; unknown keys are ignored.
        {"View_Display~ 4\r\nSomething~ 77\r\nRA_AngleDisplay~ 1\r\nView_Display~ 5\r\n",
         true, {0, 1, 0, 5}, 0},
        // Two digits are an error; earlier lines stay, later ones are not read.
        {"DistanceDisplay~ 1\r\nRA_AngleDisplay~ 12\r\nView_Display~ 3\r\n", false, {1, 2, 0, 1}, 1},
        // Only the leading run of digits counts.
        {"RA_AngleDisplay~ 1x\r\n", true, {0, 1, 0, 1}, 0},
        {"  RA_AngleDisplay~0\r\n", true, {0, 0, 0, 1}, 0},
        // No digit at all, or no value.
        {"DistanceDisplay~ x1\r\n", false, {0, 2, 0, 1}, 1},
        {"DistanceDisplay\r\n", false, {0, 2, 0, 1}, 1},
        // Keys compare with case.
        {"distancedisplay~ 1\r\n", true, {0, 2, 0, 1}, 0},
        // A first empty line leaves all defaults.
        {"\r\nDistanceDisplay~ 1\r\n", true, {0, 2, 0, 1}, 0},
        // No range check: the start-up turns a mode of 9 into Full Sky.
        {"View_Display~ 9\r\n", true, {0, 2, 0, 9}, 0},
        // Fields beyond the tenth do no harm.
        {"DistanceDisplay~ 1~a~b~c~d~e~f~g~h~i~j~k~l\r\n", true, {1, 2, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        Write(c.text);
        messages.Clear();
        CDisplayOptionDlg dlg;
        EXPECT_EQ(dlg.ReadOptionsFile(), c.ok) << c.text;
        EXPECT_EQ(Fields(dlg), c.expected) << c.text;
        EXPECT_EQ(messages.Messages().size(), std::size_t(c.messageCount)) << c.text;
        if (c.messageCount) {
            EXPECT_EQ(messages.Messages().front().rfind("Error in the Option file.", 0), 0u);
        }
        // The formats read are the ones in force.
        EXPECT_EQ(g_displayState.distanceUnit, c.expected.distance);
        EXPECT_EQ(g_displayState.rightAscensionFormat, c.expected.ra);
        EXPECT_EQ(g_displayState.otherAngleFormat, c.expected.other);
    }
}

// A bad line stops the reading, so the settings after it are not in force; the file that
// still holds them is kept as Options.txt.bak before it is written again, once.
TEST_F(OptionsFile, FileWithABadLineIsKeptBeforeItIsRewritten)
{
    const std::string original = "DistanceDisplay~ 1\r\nRA_AngleDisplay~ 12\r\nOther_AnglesDisplay~ 1\r\n"
                                 "View_Display~ 3\r\n";
    Write(original);
    const std::filesystem::path file = config.UserFolder() / "Options.txt";
    const std::filesystem::path backup = config.UserFolder() / "Options.txt.bak";
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    CDisplayOptionDlg dlg;
    EXPECT_FALSE(dlg.ReadOptionsFile());
    EXPECT_EQ(Fields(dlg), (Options{1, 2, 0, 1}));  // what was read before the bad line stays
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Error in the Option file.\r\nLine 2 and the lines after it were not read. "
                                       "The file will be kept as \"" + backup.string() +
                                       "\" before it is saved again."});

    g_viewState.displayMode = 5;
    ASSERT_TRUE(dlg.WriteOptionsFile());
    EXPECT_EQ(read(backup), EncodeUtf16Le(original));
    EXPECT_EQ(read(file), EncodeUtf16Le("DistanceDisplay~ 1\r\nRA_AngleDisplay~ 2\r\nOther_AnglesDisplay~ 0\r\n"
                                        "View_Display~ 5\r\n"));
    // A second write (shutdown runs twice) keeps the backup of the original.
    ASSERT_TRUE(dlg.WriteOptionsFile());
    EXPECT_EQ(read(backup), EncodeUtf16Le(original));

    // A clean file keeps no backup.
    std::filesystem::remove(backup);
    CDisplayOptionDlg clean;
    EXPECT_TRUE(clean.ReadOptionsFile());
    ASSERT_TRUE(clean.WriteOptionsFile());
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(OptionsFile, MissingFileGivesDefaultsSilently)
{
    g_displayState.rightAscensionFormat = 0;
    CDisplayOptionDlg dlg;
    dlg.distanceUnit = 1;
    dlg.displayMode = 4;
    EXPECT_FALSE(dlg.ReadOptionsFile());
    EXPECT_EQ(Fields(dlg), (Options{0, 2, 0, 1}));
    EXPECT_EQ(g_displayState.rightAscensionFormat, 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(OptionsFile, WriterRoundTripsTheOptionsInForce)
{
    g_displayState.distanceUnit = 1;
    g_displayState.rightAscensionFormat = 0;
    g_displayState.otherAngleFormat = 1;
    g_viewState.displayMode = 6;

    CDisplayOptionDlg dlg;
    // A dialog that was opened, changed and cancelled leaves its fields behind; the
    // writer must not take them.
    dlg.OnInitDialog();
    dlg.OnRadio(CDisplayOptionDlg::kKilometers);
    dlg.OnRadio(CDisplayOptionDlg::kRaHours);
    ASSERT_TRUE(dlg.WriteOptionsFile());

    std::ifstream in(config.UserFolder() / "Options.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, EncodeUtf16Le("DistanceDisplay~ 1\r\nRA_AngleDisplay~ 0\r\n"
                                   "Other_AnglesDisplay~ 1\r\nView_Display~ 6\r\n"));

    g_displayState = DisplayState{};
    CDisplayOptionDlg reader;
    ASSERT_TRUE(reader.ReadOptionsFile());
    EXPECT_EQ(Fields(reader), (Options{1, 0, 1, 6}));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(OptionsFile, WriteFailuresAreReported)
{
    // Options.txt is a folder: the file cannot be created.
    std::filesystem::create_directories(config.UserFolder() / "Options.txt");
    CDisplayOptionDlg dlg;
    EXPECT_FALSE(dlg.WriteOptionsFile());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0], "Could not open Option data file for write: " +
                                          (config.UserFolder() / "Options.txt").string() + "\r\n");
}

TEST(OptionsFileWithoutFolder, NothingIsWrittenToARelativePath)
{
    // The per-user folder cannot be made: its parent is a plain file.
    TempFolder config(true);
    const auto blocker = config.Path() / "file";
    std::ofstream(blocker) << "x";
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    MessageSink::Capture messages;
    const auto before = std::filesystem::current_path();
    CDisplayOptionDlg dlg;
    EXPECT_FALSE(dlg.ReadOptionsFile());
    EXPECT_FALSE(dlg.WriteOptionsFile());
    EXPECT_FALSE(dlg.WriteOptionsFile());
    EXPECT_FALSE(std::filesystem::exists(before / "Options.txt"));
    EXPECT_FALSE(std::filesystem::exists(before / "Varnholt Mfg"));
    // Said at most once per run (an earlier test may already have said it).
    EXPECT_LE(messages.Messages().size(), 1u);
}

TEST(DisplayOptionRules, RadioGroupsAndOkCancel)
{
    g_displayState = DisplayState{};
    g_viewState.displayMode = 3;
    CDisplayOptionDlg dlg;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.IsRadioChecked(CDisplayOptionDlg::kKilometers));
    EXPECT_TRUE(dlg.IsRadioChecked(CDisplayOptionDlg::kRaHours));
    EXPECT_TRUE(dlg.IsRadioChecked(CDisplayOptionDlg::kOtherDecimal));
    EXPECT_FALSE(dlg.IsRadioChecked(CDisplayOptionDlg::kMiles));

    dlg.OnRadio(CDisplayOptionDlg::kMiles);
    dlg.OnRadio(CDisplayOptionDlg::kRaDecimal);
    dlg.OnRadio(CDisplayOptionDlg::kOtherDegMinSec);
    EXPECT_TRUE(dlg.IsRadioChecked(CDisplayOptionDlg::kMiles));
    EXPECT_FALSE(dlg.IsRadioChecked(CDisplayOptionDlg::kKilometers));
    EXPECT_TRUE(dlg.IsRadioChecked(CDisplayOptionDlg::kRaDecimal));
    EXPECT_FALSE(dlg.IsRadioChecked(CDisplayOptionDlg::kRaHours));
    // Until OK nothing is in force.
    EXPECT_EQ(g_displayState.distanceUnit, 0);
    dlg.OnOK();
    EXPECT_EQ(g_displayState.distanceUnit, 1);
    EXPECT_EQ(g_displayState.rightAscensionFormat, 0);
    EXPECT_EQ(g_displayState.otherAngleFormat, 1);
    EXPECT_EQ(g_viewState.displayMode, 3);

    // A value outside a group checks no button of it.
    g_displayState.rightAscensionFormat = 7;
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.IsRadioChecked(CDisplayOptionDlg::kRaHours));
    EXPECT_FALSE(dlg.IsRadioChecked(CDisplayOptionDlg::kRaDegMinSec));
    EXPECT_FALSE(dlg.IsRadioChecked(CDisplayOptionDlg::kRaDecimal));
}
