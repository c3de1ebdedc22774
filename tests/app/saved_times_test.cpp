/*
 * Runs CSavedTimes against small text files in a data folder and a user folder, covering reading,
 * writing, the menus and setting the clock. Load reads the eclipses and the times, taking the
 * user's copy of the times before the data folder's, and sets g_clockState from the first record.
 * That record, slot 0, stands for the current time, so saved times count from index 1, and
 * WriteTimesFile puts the clock's own time on the first line. Complaints collect in the fixture's
 * messages, which the tests compare with the expected text.
 */
#include "app/SavedTimes.h"
#include "astro/TimeScales.h"
#include "platform/Folders.h"
#include "support/SavedFilesFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class SavedTimesTest : public SavedFilesFixture {
protected:
    std::filesystem::path UserTimes() const { return userFolder / "Times.txt"; }
    std::filesystem::path DataTimes() const { return dataFolder / "Times.txt"; }
    // Gives Load an eclipse list to open; without it Load reports the missing file, and tests that
    // expect no messages would fail.
    void WriteEclipses() { WriteLines(dataFolder / "SolarEclipses.txt", {"2024 Apr 08 - Total~ 2460409.26201"}); }

    CSavedTimes times;
};

// One line of a times file with the record it should give. The fields after ok are compared only
// when ok is true.
struct TimeLineCase {
    const char* line;
    bool ok;
    double julianDay;
    bool daylightSaving;
    double offset;
    // Index into g_shared.timeZones.rows that the reader must find from the offset and the
    // daylight flag together: 14.0 with daylight saving gives row 31, while 14.0 without it falls
    // back to row 14 and offset 0. An offset of 0.25 has no row of its own, so the record keeps
    // the offset but gets row 0.
    int row;
    bool keepZone;
};

TEST_F(SavedTimesTest, EachLineIsReadOrRefusedAsItsFieldsSay)
{
    const TimeLineCase cases[] = {
        {"Noon~ 2451545.00000000~ 0~ 0.0000~ 0", true, 2451545.0, false, 0.0, 14, false},
        {"  Paris~ 2451545.5~ 1~ 2.0000~ 1", true, 2451545.5, true, 2.0, 15, true},
        {"Dallas~ 2460409.2620~ 1~ -5.0000~ 0", true, 2460409.262, true, -5.0, 6, false},
        {"Beyond the zones~ 2451545~ 0~ 14.0000~ 0", true, 2451545.0, false, 0.0, 14, false},
        {"Tonga with daylight saving~ 2451545~ 1~ 14.0000~ 0", true, 2451545.0, true, 14.0, 31, false},
        {"No such zone~ 2451545~ 0~ 0.2500~ 0", true, 2451545.0, false, 0.25, 0, false},
        {"Empty day~ ~ 0~ 0~ 0", true, 0.0, false, 0.0, 14, false},
        {"Four fields~ 2451545~ 0~ 0.0000", false, 0, false, 0, 0, false},
        {"Six~ 2451545~ 0~ 0.0000~ 0~ 0", false, 0, false, 0, 0, false},
        {"Signed day~ -2451545~ 0~ 0.0000~ 0", false, 0, false, 0, 0, false},
        {"Far future~ 99999999.5~ 0~ 0.0000~ 0", false, 0, false, 0, 0, false},
        {"Flag two~ 2451545~ 2~ 0.0000~ 0", false, 0, false, 0, 0, false},
        {"Two-letter flag~ 2451545~ 0~ 0.0000~ 01", false, 0, false, 0, 0, false},
        {"Offset with a letter~ 2451545~ 0~ 1h~ 0", false, 0, false, 0, 0, false},
    };
    for (const TimeLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        messages.Clear();
        // The same CSavedTimes reads every case, so each read has to replace the records of the
        // one before. The good first line fills slot 0 and puts the line under test at index 1;
        // when that line is refused, the count of 1 shows that the record before it was kept.
        WriteLines(UserTimes(), {"Current~ 2456658.5~ 0~ 0.0000~ 0", c.line});
        const bool ok = times.ReadTimesFile(UserTimes(), DataTimes());
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_THAT(messages.Messages(), ElementsAre(StartsWith("Error in the Time Record file.")));
            EXPECT_EQ(times.TimeCount(), 1);
            continue;
        }
        ASSERT_EQ(times.TimeCount(), 2);
        const CTimeRecord& t = times.Time(1);
        EXPECT_DOUBLE_EQ(t.julianDay, c.julianDay);
        EXPECT_EQ(t.daylightSaving, c.daylightSaving);
        EXPECT_DOUBLE_EQ(t.utcOffset, c.offset);
        EXPECT_EQ(t.timeZoneRow, c.row);
        // The short name is not in the file, so it has to come from the row that was found.
        EXPECT_EQ(t.zoneShortName, g_shared.timeZones.rows[c.row].shortName);
        EXPECT_EQ(t.keepTimeZone, c.keepZone);
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST_F(SavedTimesTest, AtMostSeventyFiveTimesAreRead)
{
    std::vector<std::string> lines;
    // Offers 80 good lines, numbered 0 to 79. The surplus is no error: the read still succeeds and
    // stops after index 74.
    for (int i = 0; i < 80; ++i)
        lines.push_back("Time " + std::to_string(i) + "~ 2451545.0~ 0~ 0.0~ 0");
    WriteLines(UserTimes(), lines);
    ASSERT_TRUE(times.ReadTimesFile(UserTimes(), DataTimes()));
    ASSERT_EQ(times.TimeCount(), 75);
    EXPECT_EQ(times.Time(74).name, "Time 74");
}

TEST_F(SavedTimesTest, WrittenFileReadsBackTheSameRecords)
{
    WriteEclipses();
    // Fills slot 0, so the two appended records land at indexes 1 and 2.
    WriteLines(DataTimes(), {"Start~ 2456658.5~ 0~ 0.0~ 0"});
    times.Load(dataFolder, userFolder);
    CTimeRecord a;
    a.name = "Eclipse in Dallas";
    // Has nine decimals where the file keeps eight, so it is written as 2460409.26200610. The loss
    // of about 3e-9 day is why the comparison further down allows 1e-8 instead of asking for
    // equality.
    a.julianDay = 2460409.262006103;
    ApplyTimeZoneRow(g_shared.timeZones, 6, true, a);
    CTimeRecord b;
    b.name = "Kept zone, Tonga in summer";
    b.julianDay = 2440423.34560185;
    b.keepTimeZone = true;
    ApplyTimeZoneRow(g_shared.timeZones, 31, true, b);
    ASSERT_TRUE(times.Append(a));
    ASSERT_TRUE(times.Append(b));
    g_clockState.currentTime.name = "Now";
    g_clockState.currentTime.julianDay = 2461000.25;
    ApplyTimeZoneRow(g_shared.timeZones, 21, false, g_clockState.currentTime);

    ASSERT_TRUE(times.WriteTimesFile(userFolder));
    // The first line comes from the clock and takes the place of the Start record; the appended
    // records follow in order.
    EXPECT_THAT(ReadLines(UserTimes()),
                ElementsAre("Now~ 2461000.25000000~ 0~ 5.5000~ 0",
                            "Eclipse in Dallas~ 2460409.26200610~ 1~ -5.0000~ 0",
                            "Kept zone, Tonga in summer~ 2440423.34560185~ 1~ 14.0000~ 1"));

    CSavedTimes again;
    // The user's file now has records, so it is read in preference to the data folder's. Load also
    // sets the clock from its first line, which the last checks rely on.
    again.Load(dataFolder, userFolder);
    ASSERT_EQ(again.TimeCount(), 3);
    // Starts at 1 because the first line was written from g_clockState, not from a record of
    // times.
    for (int i = 1; i < 3; ++i) {
        const CTimeRecord& want = times.Time(i);
        const CTimeRecord& got = again.Time(i);
        EXPECT_EQ(got.name, want.name);
        EXPECT_NEAR(got.julianDay, want.julianDay, 1e-8);
        EXPECT_EQ(got.daylightSaving, want.daylightSaving);
        EXPECT_DOUBLE_EQ(got.utcOffset, want.utcOffset);
        EXPECT_EQ(got.timeZoneRow, want.timeZoneRow);
        EXPECT_EQ(got.zoneShortName, want.zoneShortName);
        EXPECT_EQ(got.keepTimeZone, want.keepTimeZone);
    }
    // The clock starts in the zone it had at shutdown.
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "India");
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2461000.25);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SavedTimesTest, DataFolderCopyStandsInForAMissingOrEmptyUserFile)
{
    WriteEclipses();
    WriteLines(DataTimes(), {"Shipped start~ 2456658.5~ 0~ 1.0~ 0", "Shipped~ 2451545.0~ 0~ 0.0~ 0"});
    times.Load(dataFolder, userFolder);
    EXPECT_EQ(times.TimeCount(), 2);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Central European");

    // An empty per-user file (as an earlier version wrote with no records) must not hide
    // the shipped list.
    WriteLines(UserTimes(), {});
    // A fresh object, so the count of 2 must come from this Load and not from records read
    // earlier.
    CSavedTimes again;
    again.Load(dataFolder, userFolder);
    EXPECT_EQ(again.TimeCount(), 2);
    EXPECT_EQ(again.Time(1).name, "Shipped");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SavedTimesTest, WithoutAnyFileTheClockStartsInGreenwichAndSlotZeroStaysReserved)
{
    // A non-zero offset set beforehand, so the 0.0 expected below shows that Load resets the zone
    // rather than leaving it alone.
    g_clockState.currentTime.utcOffset = 3.0;
    times.Load(dataFolder, userFolder);
    EXPECT_THAT(messages.Messages(),
                ElementsAre("Could not open Solar Eclipses Data file: " + (dataFolder / "SolarEclipses.txt").string() + "\r\n",
                            "Could not open Time Records Data file: " + DataTimes().string() + "\r\n"));
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2456658.5);
    EXPECT_EQ(g_clockState.currentTime.timeZoneRow, 14);
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.utcOffset, 0.0);
    EXPECT_NEAR(g_clockState.siderealAngle, GreenwichMeanSiderealTime(2456658.5), 1e-12);
    EXPECT_TRUE(times.EclipseMenuItems().empty());

    // A saved time goes after the current time, which shutdown writes first.
    CTimeRecord saved;
    saved.name = "Mine";
    saved.julianDay = 2451545.0;
    ASSERT_TRUE(times.Append(saved));
    // One Append gives a count of 2 because slot 0 is held for the current time even when no file
    // was read. Without that, the write would put the clock's time in place of the user's first
    // saved time.
    EXPECT_EQ(times.TimeCount(), 2);
    ASSERT_TRUE(times.WriteTimesFile(userFolder));
    const std::vector<std::string> lines = ReadLines(UserTimes());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[1], StartsWith("Mine~ 2451545.00000000"));
}

TEST_F(SavedTimesTest, FileThatStoppedAtABadLineIsKeptBeforeItIsWrittenAgain)
{
    WriteLines(UserTimes(), {"Current~ 2456658.5~ 0~ 0.0~ 0", "Good~ 2451545.0~ 0~ 0.0~ 0",
                             "Bad~ 2451545.0~ 0~ 0.0", "Lost without a backup~ 2451546.0~ 0~ 0.0~ 0"});
    // Taken before Load and the writes, as the backup must match the file byte for byte, including
    // the lines the reader did not get to.
    const std::string original = Bytes(UserTimes());
    times.Load(dataFolder, userFolder);
    const std::filesystem::path backup = userFolder / "Times.txt.bak";
    // The message already names the backup at load time, though the copy is checked only after the
    // first write.
    EXPECT_THAT(messages.Messages(), ::testing::Contains(AllOf(StartsWith("Error in the Time Record file."),
                                                               HasSubstr("Line 3"), HasSubstr(backup.string()))));
    EXPECT_EQ(times.TimeCount(), 2);

    ASSERT_TRUE(times.WriteTimesFile(userFolder));
    EXPECT_EQ(Bytes(backup), original);
    // Two lines remain: the clock's time and Good. The bad line and the one after it survive only
    // in the backup.
    EXPECT_EQ(ReadLines(UserTimes()).size(), 2u);
    // Shutdown may write twice; the second write must not replace the backup.
    ASSERT_TRUE(times.WriteTimesFile(userFolder));
    EXPECT_EQ(Bytes(backup), original);
}

TEST_F(SavedTimesTest, ShippedEclipseListReadsCompletely)
{
    // Reads the list in the program's own data folder, not one written by the test.
    ASSERT_TRUE(times.ReadSolarEclipsesFile(Folders::DataFolder() / "SolarEclipses.txt"));
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_GT(times.EclipseCount(), 50);
    EXPECT_LE(times.EclipseCount(), CSavedTimes::kMaxEclipses);
    bool found2017 = false;
    for (int i = 0; i < times.EclipseCount(); ++i) {
        if (times.Eclipse(i).name == "2017 Aug 21 - Total") {
            found2017 = true;
            // A day has 1440 minutes, so the time may differ by two minutes.
            EXPECT_NEAR(times.Eclipse(i).julianDay, 2457987.26773, 2.0 / 1440.0);
        }
    }
    EXPECT_TRUE(found2017);
}

TEST_F(SavedTimesTest, EclipseFileStopsAtABadLineAndKeepsWhatCameBefore)
{
    const std::filesystem::path path = dataFolder / "SolarEclipses.txt";
    // The second line has three fields where an eclipse has two. The third is well formed, so a
    // count of 1 shows that reading stopped instead of skipping the bad line.
    WriteLines(path, {"2024 Apr 08 - Total~ 2460409.26201", "Three~ fields~ here", "Never read~ 1.0"});
    EXPECT_FALSE(times.ReadSolarEclipsesFile(path));
    EXPECT_THAT(messages.Messages(), ElementsAre("Error in the Solar Eclipse Records file."));
    ASSERT_EQ(times.EclipseCount(), 1);
    EXPECT_EQ(times.Eclipse(0).name, "2024 Apr 08 - Total");
}

TEST_F(SavedTimesTest, MenusListEclipsesAndSavedTimesButNotTheCurrentTime)
{
    WriteLines(dataFolder / "SolarEclipses.txt", {"A~ 2460409.26201", "B~ 2460586.28126"});
    WriteLines(DataTimes(), {"Current~ 2456658.5~ 0~ 0.0~ 0", "One~ 2451545.0~ 0~ 0.0~ 0",
                             "Two~ 2451546.0~ 1~ -7.0~ 1"});
    times.Load(dataFolder, userFolder);
    const auto eclipses = times.EclipseMenuItems();
    ASSERT_EQ(eclipses.size(), 2u);
    // Eclipse commands run from 8960 plus the index, so the second one is 8961. Saved times run
    // from 8448 plus the index, and their first item is 8449 because index 0 is the current time.
    EXPECT_EQ(eclipses[1].command, 8961);
    EXPECT_EQ(eclipses[1].text, "B");
    const auto saved = times.SavedTimesMenuItems();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].command, 8449);
    EXPECT_EQ(saved[0].text, "One");
    EXPECT_EQ(saved[1].command, 8450);
}

TEST_F(SavedTimesTest, ChoosingFromTheMenusSetsTheClock)
{
    WriteLines(dataFolder / "SolarEclipses.txt", {"A~ 2460409.26201"});
    WriteLines(DataTimes(), {"Current~ 2456658.5~ 0~ 0.0~ 0", "Whole record~ 2451545.0~ 1~ -5.0~ 0",
                             "Keeps the zone~ 2451546.0~ 0~ 9.0~ 1"});
    times.Load(dataFolder, userFolder);

    // This record does not keep the zone, so its own is applied: offset -5 with daylight saving is
    // Central (USA).
    EXPECT_TRUE(times.SelectSavedTime(8449));
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2451545.0);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Central (USA)");
    EXPECT_EQ(g_clockState.currentTime.name, "Whole record");

    // Only the universal time changes; times stay shown in the previous zone.
    EXPECT_TRUE(times.SelectSavedTime(8450));
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2451546.0);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Central (USA)");
    EXPECT_NEAR(g_clockState.siderealAngle, GreenwichMeanSiderealTime(2451546.0), 1e-12);

    // An eclipse record brings a day but no zone, so the clock's zone has to survive this choice
    // too.
    EXPECT_TRUE(times.SelectEclipse(8960));
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2460409.26201);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Central (USA)");

    // Numbers just outside both ranges: with three records the saved times end at 8450, and with
    // one eclipse 8960 is the only eclipse command. Both functions must refuse each number, and
    // the check after the loop shows that a refusal leaves the clock alone.
    for (int command : {8447, 8451, 8961, 8959}) {
        EXPECT_FALSE(times.SelectSavedTime(command) || times.SelectEclipse(command)) << command;
    }
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2460409.26201);
}

TEST_F(SavedTimesTest, UnwritableFolderIsReported)
{
    // A plain file used as the folder makes opening Times.txt beneath it fail whatever rights the
    // user running the test has.
    const std::filesystem::path notAFolder = folder / "file";
    WriteLines(notAFolder, {"x"});
    EXPECT_FALSE(times.WriteTimesFile(notAFolder));
    EXPECT_THAT(messages.Messages(),
                ElementsAre("Could not open Time Record Data file for write: " + (notAFolder / "Times.txt").string() + "\r\n"));
}

}  // namespace
