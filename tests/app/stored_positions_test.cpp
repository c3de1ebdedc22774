/*
 * Each test writes small tilde-separated location files into the fixture's user and data folders,
 * has CStoredPositions read them, and compares the records, the collected messages and the shared
 * view and clock state. The first line of a file is the current location and lands in slot 0, so
 * stored positions and their menu entries begin at slot 1. Read goes straight to the file reader,
 * while Load also sets g_viewState and g_clockState. Writing takes its first line from
 * g_viewState, not from slot 0, which is why the round-trip test sets that state before it saves.
 */
#include "app/StoredPositions.h"
#include "platform/Folders.h"
#include "support/SavedFilesFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class StoredPositionsTest : public SavedFilesFixture {
protected:
    std::filesystem::path UserV2() const { return userFolder / "Locations_V2.txt"; }
    std::filesystem::path UserOld() const { return userFolder / "Locations.txt"; }
    std::filesystem::path DataV2() const { return dataFolder / "Locations_V2.txt"; }

    // The argument order is the search order: the user's V2 file, then the user's older file, then
    // the one in the data folder.
    bool Read() { return positions.ReadLocationsFile(UserV2(), UserOld(), DataV2()); }

    CStoredPositions positions;
};

// One input line and the record it must give. With ok false the remaining members are not looked
// at, so refused lines carry zeros there.
struct LocationLineCase {
    const char* line;
    bool ok;
    double latitude;
    double longitude;
    bool daylightSaving;
    double offset;
    // Index into g_shared.timeZones.rows, found from the offset and the daylight-saving flag
    // together.
    int row;
    bool keepZone;
};

TEST_F(StoredPositionsTest, EachLineIsReadOrRefusedAsItsFieldsSay)
{
    // Three, five and six fields are accepted; two, four and seven are not. With daylight saving
    // on, the offset includes the extra hour: -4 with flag 1 gives row 7, whose own offset is -5.
    // An offset of 14 matches no zone and falls back to row 14 with offset 0. In "Neither order"
    // neither 2.0 nor 3.0 can be a flag, so both readings fail.
    const LocationLineCase cases[] = {
        {"Home~ 39.2300~ -77.5000~ 1~ -4.0000~ 1", true, 39.23, -77.5, true, -4.0, 7, true},
        {"Three fields~ -33.5~ 151.25", true, -33.5, 151.25, false, 0.0, 14, false},
        {"Five, beyond the zones~ 10~ 20~ 0~ 14", true, 10, 20, false, 0.0, 14, false},
        {"Five, summer in Paris~ 48.85~ 2.35~ 1~ 2.0", true, 48.85, 2.35, true, 2.0, 15, false},
        // Earlier versions wrote the offset before the daylight-saving flag.
        {"Swapped order~ 48.85~ 2.35~ 2.0000~ 1~ 0", true, 48.85, 2.35, true, 2.0, 15, false},
        {"Swapped, no summer time~ 19.82~ -155.47~ -10.0000~ 0~ 1", true, 19.82, -155.47, false, -10.0, 2, true},
        {"Four fields~ 1~ 2~ 0", false, 0, 0, false, 0, 0, false},
        {"Seven fields~ 1~ 2~ 0~ 0.0~ 0~ 0", false, 0, 0, false, 0, 0, false},
        {"Two fields~ 1", false, 0, 0, false, 0, 0, false},
        {"Latitude with a letter~ 39N~ 2", false, 0, 0, false, 0, 0, false},
        {"Flag two~ 1~ 2~ 2~ 0.0~ 0", false, 0, 0, false, 0, 0, false},
        {"Keep flag two~ 1~ 2~ 0~ 0.0~ 2", false, 0, 0, false, 0, 0, false},
        {"Neither order~ 1~ 2~ 2.0~ 3.0~ 0", false, 0, 0, false, 0, 0, false},
    };
    for (const LocationLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        messages.Clear();
        // A good first line comes before the tested one, so the count tells the outcome: 2 when
        // the line was taken, 1 when reading stopped at it.
        WriteLines(UserV2(), {"Current~ 0~ 0~ 0~ 0~ 0", c.line});
        EXPECT_EQ(Read(), c.ok);
        if (!c.ok) {
            EXPECT_THAT(messages.Messages(), ElementsAre(StartsWith("Error in the Location file.")));
            EXPECT_EQ(positions.PositionCount(), 1);
            continue;
        }
        // Must stop here on failure, because Position(1) exists only with two records.
        ASSERT_EQ(positions.PositionCount(), 2);
        const CLocationRecord& p = positions.Position(1);
        EXPECT_DOUBLE_EQ(p.latitudeDeg, c.latitude);
        EXPECT_DOUBLE_EQ(p.longitudeDeg, c.longitude);
        // The factor is pi / 180; the tolerance leaves room for rounding in the last digits only.
        EXPECT_NEAR(p.latitudeRad, c.latitude * 0.017453292519943295, 1e-15);
        EXPECT_EQ(p.daylightSaving, c.daylightSaving);
        EXPECT_DOUBLE_EQ(p.utcOffset, c.offset);
        EXPECT_EQ(p.timeZoneRow, c.row);
        EXPECT_EQ(p.zoneShortName, g_shared.timeZones.rows[c.row].shortName);
        EXPECT_EQ(p.keepTimeZone, c.keepZone);
        EXPECT_TRUE(messages.Messages().empty());
    }
}

// With no zone fields the record falls back to Greenwich. The texts drop the sign and show it as a
// letter: -33.5 becomes "33.500 S".
TEST_F(StoredPositionsTest, ThreeFieldLineIsInGreenwichWithItsTexts)
{
    WriteLines(UserV2(), {"Sydney~ -33.5~ 151.25"});
    ASSERT_TRUE(Read());
    const CLocationRecord& p = positions.Position(0);
    EXPECT_EQ(p.name, "Sydney");
    EXPECT_EQ(p.zoneShortName, "Greenwich Mean");
    EXPECT_EQ(p.latitudeText, "33.500 S");
    EXPECT_EQ(p.longitudeText, "151.250 E");
}

TEST_F(StoredPositionsTest, AtMostSeventyFivePositionsAreRead)
{
    // All 80 lines are well formed, so only the limit can cut the list. The surplus five are
    // dropped without making the read fail, and slot 74 is the last.
    std::vector<std::string> lines;
    for (int i = 0; i < 80; ++i)
        lines.push_back("Place " + std::to_string(i) + "~ " + std::to_string(i) + "~ 0~ 0~ 0.0~ 0");
    WriteLines(UserV2(), lines);
    ASSERT_TRUE(Read());
    ASSERT_EQ(positions.PositionCount(), 75);
    EXPECT_EQ(positions.Position(74).name, "Place 74");
}

TEST_F(StoredPositionsTest, WrittenFileReadsBackInTheReadersOrder)
{
    WriteLines(DataV2(), {"Start~ 51.4683~ 0.0~ 0~ 0.0~ 0"});
    // Load fills slot 0 first, so the two appended records take slots 1 and 2.
    positions.Load(dataFolder, userFolder);
    CLocationRecord summer;
    summer.name = "Mount John, summer";
    summer.latitudeDeg = -43.98389;
    summer.longitudeDeg = 170.14611;
    // Row 30 with daylight saving yields 13.0, and the reader has to find row 30 again from that
    // offset and the flag.
    ApplyTimeZoneRow(g_shared.timeZones, 30, true, summer);
    CLocationRecord kept;
    kept.name = "Kitt Peak";
    kept.latitudeDeg = 31.7014;
    kept.longitudeDeg = -111.5956;
    kept.keepTimeZone = true;
    ApplyTimeZoneRow(g_shared.timeZones, 5, false, kept);
    ASSERT_TRUE(positions.Append(summer));
    ASSERT_TRUE(positions.Append(kept));
    // The current location differs from the stored Kitt Peak in its name alone, which is enough to
    // keep it from being matched after the reload.
    g_viewState.currentLocation = kept;
    g_viewState.currentLocation.name = "Here";

    ASSERT_TRUE(positions.WriteLocationsFile(userFolder));
    EXPECT_THAT(ReadLines(UserV2()), ElementsAre("Here~ 31.7014~ -111.5956~ 0~ -7.0000~ 1",
                                                 "Mount John, summer~ -43.9839~ 170.1461~ 1~ 13.0000~ 0",
                                                 "Kitt Peak~ 31.7014~ -111.5956~ 0~ -7.0000~ 1"));

    CStoredPositions again;
    again.Load(dataFolder, userFolder);
    ASSERT_EQ(again.PositionCount(), 3);
    // Starts at 1 because the file's first line came from the view state; that one is checked
    // through g_viewState below.
    for (int i = 1; i < 3; ++i) {
        const CLocationRecord& want = positions.Position(i);
        const CLocationRecord& got = again.Position(i);
        EXPECT_EQ(got.name, want.name);
        // The file holds four decimals, so -43.98389 returns as -43.9839; half a unit of the last
        // decimal is the largest rounding error.
        EXPECT_NEAR(got.latitudeDeg, want.latitudeDeg, 0.5e-4);
        EXPECT_NEAR(got.longitudeDeg, want.longitudeDeg, 0.5e-4);
        EXPECT_EQ(got.daylightSaving, want.daylightSaving);
        EXPECT_DOUBLE_EQ(got.utcOffset, want.utcOffset);
        EXPECT_EQ(got.timeZoneRow, want.timeZoneRow);
        EXPECT_EQ(got.zoneShortName, want.zoneShortName);
        EXPECT_EQ(got.keepTimeZone, want.keepTimeZone);
    }
    EXPECT_EQ(g_viewState.currentLocation.name, "Here");
    EXPECT_EQ(g_viewState.locationIndex, -1);  // the name differs from Kitt Peak's
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(StoredPositionsTest, FilesAreTriedInTurnAndEmptyOnesDoNotHideTheNext)
{
    WriteLines(DataV2(), {"Shipped~ 51.0~ 0.0~ 0~ 0.0~ 0", "Shipped two~ 19.8~ -155.5~ 0~ -10.0~ 0"});
    // The file exists but has no lines, which must count as nothing found, not as a finished read.
    WriteLines(UserV2(), {});
    WriteLines(UserOld(), {"Old form~ 40.0~ -75.0", "Old two~ 41.0~ -75.0"});
    ASSERT_TRUE(Read());
    EXPECT_EQ(positions.Position(0).name, "Old form");

    // The empty V2 file is still there, so this read passes over an empty file and an absent one
    // before it reaches the data folder.
    std::filesystem::remove(UserOld());
    ASSERT_TRUE(Read());
    EXPECT_EQ(positions.Position(1).name, "Shipped two");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(StoredPositionsTest, WithoutAnyFileTheDefaultsHoldAndSlotZeroStaysReserved)
{
    g_clockState.currentTime.utcOffset = 5.0;
    positions.Load(dataFolder, userFolder);
    // One message covers all three places, naming them in the reverse of the search order.
    EXPECT_THAT(messages.Messages(), ElementsAre("Could not open Location Data file: " + DataV2().string() + ", " +
                                                 UserOld().string() + " or " + UserV2().string() + "\r\n"));
    EXPECT_DOUBLE_EQ(g_viewState.currentLocation.latitudeDeg, 40.0);
    EXPECT_DOUBLE_EQ(g_viewState.currentLocation.longitudeDeg, 75.0);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Greenwich Mean");
    EXPECT_TRUE(positions.PositionMenuItems().empty());

    CLocationRecord mine;
    mine.name = "Mine";
    // Although nothing was read, the new record must go to slot 1; in slot 0 it would be taken for
    // the current location and vanish from the saved list.
    ASSERT_TRUE(positions.Append(mine));
    ASSERT_TRUE(positions.WriteLocationsFile(userFolder));
    const std::vector<std::string> lines = ReadLines(UserV2());
    ASSERT_EQ(lines.size(), 2u);
    // The default location has no name, so its line starts directly with the separator.
    EXPECT_THAT(lines[0], StartsWith("~ 40.0000~ 75.0000~ 0~ 0.0000~ 0"));
    EXPECT_THAT(lines[1], StartsWith("Mine~ "));
}

TEST_F(StoredPositionsTest, FileThatStoppedAtABadLineIsKeptBeforeItIsWrittenAgain)
{
    // The third line has four fields and stops the reader. The sound fourth line is therefore
    // never listed and would be lost by a plain rewrite.
    WriteLines(UserV2(), {"Current~ 1~ 2~ 0~ 0.0~ 0", "Good~ 3~ 4~ 0~ 0.0~ 0", "Bad~ 5~ 6~ 0",
                          "Kept in the backup~ 7~ 8~ 0~ 0.0~ 0"});
    const std::string original = Bytes(UserV2());
    positions.Load(dataFolder, userFolder);
    const std::filesystem::path backup = userFolder / "Locations_V2.txt.bak";
    EXPECT_THAT(messages.Messages(), ElementsAre(AllOf(StartsWith("Error in the Location file."),
                                                       HasSubstr("Line 3"), HasSubstr(backup.string()))));
    // The current location takes the defaults; what was read stays listed.
    EXPECT_DOUBLE_EQ(g_viewState.currentLocation.latitudeDeg, 40.0);
    EXPECT_EQ(positions.PositionCount(), 2);

    ASSERT_TRUE(positions.WriteLocationsFile(userFolder));
    EXPECT_EQ(Bytes(backup), original);
    // The second write must not make a new backup: by now the file holds only the shortened list,
    // and copying it would destroy the fourth line for good.
    ASSERT_TRUE(positions.WriteLocationsFile(userFolder));
    EXPECT_EQ(Bytes(backup), original);
}

TEST_F(StoredPositionsTest, LastStoredPositionEqualToTheCurrentLocationIsChosen)
{
    // Slots 1 and 2 both match slot 0, the second although its latitude is 0.00001 degrees off, so
    // the comparison has a tolerance. The later match wins.
    WriteLines(UserV2(), {"Here~ 10~ 20~ 0~ 1.0~ 0", "Here~ 10~ 20~ 0~ 1.0~ 0", "Here~ 10.00001~ 20~ 0~ 1.0~ 0",
                          "Elsewhere~ 11~ 20~ 0~ 1.0~ 0"});
    positions.Load(dataFolder, userFolder);
    EXPECT_EQ(g_viewState.locationIndex, 2);
}

TEST_F(StoredPositionsTest, ChoosingAPositionMovesTheViewAndUnlessKeptTheZone)
{
    WriteLines(UserV2(), {"Here~ 10~ 20~ 0~ 0.0~ 0", "Tokyo~ 35.68~ 139.73~ 0~ 9.0~ 0",
                          "Kitt Peak~ 31.70~ -111.60~ 0~ -7.0~ 1"});
    positions.Load(dataFolder, userFolder);
    const auto items = positions.PositionMenuItems();
    ASSERT_EQ(items.size(), 2u);
    // Command numbers are 8192 plus the slot, so the first menu entry, slot 1, is 8193.
    // SelectPositionByCommand returns the zero-based menu entry instead.
    EXPECT_EQ(items[0].command, 8193);
    EXPECT_EQ(items[0].text, "Tokyo");

    EXPECT_EQ(positions.SelectPositionByCommand(8193), 0);
    EXPECT_EQ(g_viewState.currentLocation.name, "Tokyo");
    EXPECT_EQ(g_viewState.locationIndex, 1);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Japan");

    EXPECT_EQ(positions.SelectPositionByCommand(8194), 1);
    EXPECT_EQ(g_viewState.currentLocation.name, "Kitt Peak");
    // Kitt Peak has its keep flag set, so the place changes while the clock stays in the zone
    // Tokyo brought.
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Japan");

    // No slot 3 exists: the call returns the entry already chosen and leaves the location alone.
    EXPECT_EQ(positions.SelectPositionByCommand(8195), 1);
    EXPECT_EQ(g_viewState.currentLocation.name, "Kitt Peak");
}

TEST_F(StoredPositionsTest, ShippedListReadsWithoutAMessage)
{
    // Empty paths take both user files out of the search, so the result depends on the data
    // folder's list alone.
    ASSERT_TRUE(positions.ReadLocationsFile({}, {}, Folders::DataFolder() / "Locations_V2.txt"));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_GT(positions.PositionCount(), 10);
}

}  // namespace
