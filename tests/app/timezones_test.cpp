/*
 * Checks the time zone table and the helpers around it: applying a row to a location or time
 * record, finding the row for a stored offset, formatting latitude and longitude, comparing two
 * locations and setting the default place. Each test works on a table that the fixture fills anew.
 * The offsets rise strictly from row to row, and daylight saving adds one hour to the row's own
 * offset, so a lookup has to take that hour off again before it can match a row.
 */
#include "app/TimeZones.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

class TimeZones : public ::testing::Test {
protected:
    void SetUp() override { FillTimeZoneTable(table); }
    TimeZoneTable table;
};

}  // namespace

TEST_F(TimeZones, TableRows)
{
    EXPECT_EQ(table.count, 32);
    EXPECT_EQ(table.greenwichRow, 14);
    EXPECT_EQ(table.rows[14].shortName, "Greenwich Mean");
    EXPECT_EQ(table.rows[14].utcOffset, 0.0);
    EXPECT_EQ(table.rows[0].label, "UTC/GMT-12  Aleutian Islands");
    EXPECT_EQ(table.rows[0].shortName, "Aleutian Island");
    EXPECT_EQ(table.rows[8].utcOffset, -4.5);
    EXPECT_EQ(table.rows[31].label, "UTC/GMT+12 Tonga");
    EXPECT_EQ(table.rows[31].utcOffset, 13.0);
    for (int row = 1; row < table.count; ++row)
        EXPECT_LT(table.rows[row - 1].utcOffset, table.rows[row].utcOffset) << row;
}

TEST_F(TimeZones, DaylightSavingAddsAnHourWithoutCrossingTheDateLine)
{
    struct Case {
        int row;
        bool dst;
        double offset;
    };
    // Row 30 with daylight saving gives 12 + 1 = 13, which is also the plain offset of row 31. The
    // offset alone cannot tell the two apart, so the row is stored beside it.
    const Case cases[] = {
        {30, true, 13.0},   // New Zealand/Fiji
        {31, true, 14.0},   // Tonga
        {30, false, 12.0},
        {29, true, 12.0},
        {0, true, -11.0},
        {15, true, 2.0},
        {10, true, -2.5},
    };
    for (const auto& c : cases) {
        CLocationRecord place;
        ApplyTimeZoneRow(table, c.row, c.dst, place);
        EXPECT_EQ(place.utcOffset, c.offset) << c.row << " " << c.dst;
        EXPECT_EQ(place.timeZoneRow, c.row);
        EXPECT_EQ(place.zoneShortName, table.rows[c.row].shortName);
        CTimeRecord time;
        ApplyTimeZoneRow(table, c.row, c.dst, time);
        EXPECT_EQ(time.utcOffset, c.offset);
    }
}

TEST_F(TimeZones, StoredOffsetsFindTheirRow)
{
    struct Case {
        double stored;
        bool dst;
        double offset;  // after the range check
        int row;
    };
    // The upper limit depends on the flag: 14 with daylight saving is 13 + 1 and finds row 31,
    // while 14 without it is replaced by 0. The value 5.25 is within range but matches no row, so
    // it is kept and row 0 comes back; row 0 is therefore both a real answer and the fallback.
    const Case cases[] = {
        {2.0, true, 2.0, 15},      // Central European with daylight saving
        {14.0, false, 0.0, 14},    // out of range: Greenwich
        {-13.0, false, 0.0, 14},
        {13.0, true, 13.0, 30},    // New Zealand with daylight saving, as now written
        {14.0, true, 14.0, 31},    // Tonga with daylight saving
        {-11.0, true, -11.0, 0},   // what earlier versions wrote for New Zealand: still reads
        {5.25, false, 5.25, 0},    // no such row
        {0.0, false, 0.0, 14},
    };
    for (const auto& c : cases) {
        // The lookup corrects the offset in place, so it gets a copy and the stored value stays
        // available for the failure text.
        double offset = c.stored;
        EXPECT_EQ(FindTimeZoneRow(table, offset, c.dst), c.row) << c.stored << " " << c.dst;
        EXPECT_EQ(offset, c.offset) << c.stored;
    }
}

TEST_F(TimeZones, LocationTexts)
{
    struct Case {
        double lat, lon;
        const char* latText;
        const char* lonText;
    };
    // The limits themselves are valid: 360 is still printed as east, 361 is not. Zero latitude
    // counts as north.
    const Case cases[] = {
        {-33.5, 151.25, "33.500 S", "151.250 E"},
        {40.0, -75.0, "40.000 N", "75.000 W"},
        {-200.0, 361.0, "Bad Data", "Bad Data"},
        {0.0, 360.0, "0.000 N", "360.000 E"},
    };
    for (const auto& c : cases) {
        CLocationRecord place;
        place.latitudeDeg = c.lat;
        place.longitudeDeg = c.lon;
        FormatLocationTexts(place);
        EXPECT_EQ(place.latitudeText, c.latText);
        EXPECT_EQ(place.longitudeText, c.lonText);
    }
}

TEST_F(TimeZones, SameLocationIgnoresRowAndRadians)
{
    CLocationRecord a;
    a.name = "Home";
    a.latitudeDeg = 51.4779;
    a.longitudeDeg = -0.0015;
    FormatLocationTexts(a);
    // The copy carries the formatted texts along and is not formatted again, so they stay equal
    // while the numbers below change.
    CLocationRecord b = a;
    b.timeZoneRow = 7;
    b.zoneShortName = "Other";
    b.latitudeDeg = 51.47792;  // same text to three decimals
    b.latitudeRad = 3.0;
    EXPECT_TRUE(SameLocation(a, b));

    b.name = "Away";
    EXPECT_FALSE(SameLocation(a, b));
    // Going back to a copy of a makes each refusal depend on a single field.
    b = a;
    b.daylightSaving = true;
    EXPECT_FALSE(SameLocation(a, b));
    b = a;
    b.keepTimeZone = true;
    EXPECT_FALSE(SameLocation(a, b));
}

TEST_F(TimeZones, DefaultsWhenNoPositionWasRead)
{
    CLocationRecord place;
    // Set to other values first, so that the checks below see them being reset and not just left
    // alone.
    place.daylightSaving = true;
    place.utcOffset = 5.0;
    CTimeRecord now;
    ApplyDefaultLocation(table, place, now);
    EXPECT_EQ(place.latitudeDeg, 40.0);
    EXPECT_DOUBLE_EQ(place.latitudeRad, 40.0 * std::numbers::pi / 180.0);
    EXPECT_EQ(place.longitudeDeg, 75.0);
    EXPECT_DOUBLE_EQ(place.longitudeRad, 75.0 * std::numbers::pi / 180.0);
    EXPECT_FALSE(place.daylightSaving);
    EXPECT_EQ(place.utcOffset, 0.0);
    EXPECT_EQ(place.timeZoneRow, 14);
    EXPECT_EQ(place.zoneShortName, "Greenwich Mean");
    EXPECT_EQ(place.latitudeText, "40.000 N");
    EXPECT_EQ(place.longitudeText, "75.000 E");
    EXPECT_EQ(now.timeZoneRow, 14);
    EXPECT_EQ(now.zoneShortName, "Greenwich Mean");
    EXPECT_FALSE(now.daylightSaving);
    EXPECT_EQ(now.utcOffset, 0.0);
}
