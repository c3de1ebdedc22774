// What the saved-times and viewing-positions dialogs accept must come back from the files
// they are written to: every entry is driven through the dialog's rules, saved, written
// and read again by a fresh reader.
#include "app/LocationDlgRules.h"
#include "app/SavedTimes.h"
#include "app/StoredPositions.h"
#include "app/TimeDlgRules.h"
#include "astro/TimeScales.h"
#include "support/SavedFilesFixture.h"

#include <gmock/gmock.h>

#include <string>

namespace {

const char* const kSingleLine = "Name must be a single line of text ";
const char* const kTooLong = "Name must be at most 100 characters ";
const char* const kOutOfRange = "Date and time must lie within the years 0 to 9999 in Universal Time ";

// A name of exactly the longest allowed length, with characters beyond ASCII.
std::string LongName(std::size_t characters, const std::string& tag)
{
    // The tag must be ASCII and at most characters - 2 long, because size() counts bytes. The two
    // letters at the end take two bytes each in UTF-8, so LongName(100) has 100 characters in 102
    // bytes and is accepted only if the limit counts characters.
    std::string name = tag;
    while (name.size() < characters - 2)
        name += 'x';
    return name + "äö";
}

// Loads a folder with one eclipse and one saved time, then works the dialog rules on the same
// CSavedTimes object that the test later writes out. The single entry in Times.txt is why the
// counts below start at 1.
class TimesRoundTrip : public SavedFilesFixture {
protected:
    void SetUp() override
    {
        SavedFilesFixture::SetUp();
        InitMonthNames();
        WriteLines(dataFolder / "SolarEclipses.txt", {"2024 Apr 08 - Total~ 2460409.26201"});
        WriteLines(dataFolder / "Times.txt", {"Current~ 2451545.0~ 0~ 0.0~ 0"});
        times.Load(dataFolder, userFolder);
        rules.OnInitDialog();
        messages.Clear();
    }

    // Types into a field as a user would: focus moves there if it is elsewhere, the text is
    // edited, and focus leaves for next. The result is that of leaving, when the new text is
    // judged; the outcome of the first move is ignored.
    bool Enter(int id, const std::string& text, int next = TimeDlgId::kClose)
    {
        if (rules.FocusField() != id)
            rules.ValidateFocusChange(id);
        rules.OnTextEdited(id, text);
        return rules.ValidateFocusChange(next);
    }

    CSavedTimes times;
    // Declared after times because it is built from it.
    CTimeDlgRules rules{times};
};

TEST_F(TimesRoundTrip, WhatTheDialogSavesReadsBackFromTimesTxt)
{
    namespace Id = TimeDlgId;
    // The zone offset is taken off the local time to get Universal Time: row 21 is 5.5 hours
    // ahead, so 06:30:15 is stored as 01:00:15, and row 8 is 4.5 behind, so 23:59:59 on 1 March
    // becomes 04:29:59 on 2 March. Row 0 pushes 23:00 on the last day beyond the year 9999. The
    // two dates in October 1582 are one Julian day apart, as the calendar skips from the 4th to
    // the 15th.
    const struct {
        std::string name;
        const char* date;
        const char* time;
        int zoneRow;
        const char* message;  // nullptr: saved
        double julianDay;     // of a saved entry
    } cases[] = {
        {"Next Lunar Eclipse", "09/07/2025", "18:11:00", 14, nullptr, 2460926.257638889},
        {"Gregorian start", "10/15/1582", "12:00:00", 14, nullptr, 2299161.0},
        {"Last Julian day", "10/04/1582", "12:00:00", 14, nullptr, 2299160.0},
        {"End of the calendar", "12/31/9999", "23:59:59", 14, nullptr, 5373483.5 + (86399.0 / 3600.0) / 24.0},
        {"Past the calendar", "12/31/9999", "23:00:00", 0, kOutOfRange, 0},
        {"Line\nbreak", "01/01/2000", "00:00:00", 14, kSingleLine, 0},
        {"Pasted\r\nname", "01/01/2000", "00:00:00", 14, kSingleLine, 0},
        {"Tab\tinside", "01/01/2000", "00:00:00", 14, kSingleLine, 0},
        {LongName(101, "Too long"), "01/01/2000", "00:00:00", 14, kTooLong, 0},
        {LongName(100, "Longest A"), "02/29/2024", "06:30:15", 21, nullptr, 2460369.5 + (6.5 + 15.0 / 3600.0 - 5.5) / 24.0},
        {LongName(100, "Longest B"), "03/01/2024", "23:59:59", 8, nullptr, 2460370.5 + (23.0 + 59.0 / 60.0 + 59.0 / 3600.0 + 4.5) / 24.0},
    };
    int saved = 0;
    for (const auto& c : cases) {
        messages.Clear();
        rules.OnSavedTimeSelected(0);
        ASSERT_TRUE(rules.OnZoneSelected(c.zoneRow)) << c.name;
        // Each call ends in the field the next one starts with, and && stops at the first refusal,
        // so a bad name yields a single message.
        bool ok = Enter(Id::kName, c.name, Id::kDate) && Enter(Id::kDate, c.date, Id::kTime) &&
                  Enter(Id::kTime, c.time, Id::kSave);
        if (c.message) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_THAT(messages.Messages(), ::testing::ElementsAre(c.message)) << c.name;
            EXPECT_FALSE(rules.OnSave()) << c.name;
            rules.OnCancelUnsaved();
            continue;
        }
        ASSERT_TRUE(ok) << c.name << ": " << ::testing::PrintToString(messages.Messages());
        ASSERT_TRUE(rules.OnSave()) << c.name;
        ++saved;
        // A newly saved entry is found at the end of the list.
        EXPECT_NEAR(times.Time(times.TimeCount() - 1).julianDay, c.julianDay, 1e-9) << c.name;
    }
    ASSERT_EQ(times.TimeCount(), 1 + saved);

    ASSERT_TRUE(times.WriteTimesFile(userFolder));
    CSavedTimes again;
    messages.Clear();
    // The data folder's Times.txt was written with only one entry, so an equal count shows that
    // the saved entries came from the user's file.
    again.Load(dataFolder, userFolder);
    EXPECT_THAT(messages.Messages(), ::testing::IsEmpty());
    ASSERT_EQ(again.TimeCount(), times.TimeCount());
    for (int i = 1; i < times.TimeCount(); ++i) {
        EXPECT_EQ(again.Time(i).name, times.Time(i).name);
        // 1e-8 day is just under a millisecond, well below the whole seconds typed into the
        // dialog.
        EXPECT_NEAR(again.Time(i).julianDay, times.Time(i).julianDay, 1e-8) << times.Time(i).name;
        EXPECT_EQ(again.Time(i).utcOffset, times.Time(i).utcOffset) << times.Time(i).name;
    }
}

TEST_F(TimesRoundTrip, AZoneThatWouldLeaveTheCalendarIsNotTaken)
{
    namespace Id = TimeDlgId;
    // Julian Day 0 in Greenwich, then a zone east of it: the same local time would lie
    // before the start of the count.
    ASSERT_TRUE(rules.OnEntryMode(false));
    ASSERT_TRUE(Enter(Id::kJulianDay, "0", Id::kByDate));
    ASSERT_TRUE(rules.OnEntryMode(true));
    ASSERT_TRUE(rules.OnZoneSelected(14));
    // A refusal must leave both the row and the day as they were; keeping the new zone would shift
    // the next date typed.
    EXPECT_FALSE(rules.OnZoneSelected(16));
    EXPECT_THAT(messages.Messages(), ::testing::ElementsAre(kOutOfRange));
    EXPECT_EQ(rules.EditRecord().timeZoneRow, 14);
    EXPECT_EQ(rules.EditRecord().julianDay, 0.0);

    // The next date typed is stored on its own day.
    ASSERT_TRUE(Enter(Id::kDate, "10/04/1582", Id::kTime));
    ASSERT_TRUE(Enter(Id::kTime, "12:00:00"));
    EXPECT_DOUBLE_EQ(rules.EditRecord().julianDay, 2299160.0);
}

// The same arrangement for positions: one entry is loaded, and the rules edit the object that is
// written out later.
class PositionsRoundTrip : public SavedFilesFixture {
protected:
    void SetUp() override
    {
        SavedFilesFixture::SetUp();
        WriteLines(dataFolder / "Locations_V2.txt", {"Here~ 51.4683~ 0.0~ 0~ 0.0~ 0"});
        positions.Load(dataFolder, userFolder);
        rules.OnInitDialog();
        messages.Clear();
    }

    bool Enter(int id, const std::string& text, int next = LocationDlgId::kClose)
    {
        if (rules.LastFocusId() != id)
            rules.ValidateOnFocusChange(id);
        rules.OnTextEdited(id, text);
        return rules.ValidateOnFocusChange(next);
    }

    CStoredPositions positions;
    CLocationDlgRules rules{positions};
};

TEST_F(PositionsRoundTrip, WhatTheDialogSavesReadsBackFromTheLocationsFile)
{
    namespace Id = LocationDlgId;
    // Angles are typed as degrees:minutes:seconds or as decimals, with a sign or a hemisphere
    // letter. 39:13:48 is 39 + 13/60 + 48/3600 = 39.23 degrees. A longitude of 200 is accepted
    // too.
    const struct {
        std::string name;
        const char* latitude;
        const char* longitude;
        const char* message;  // nullptr: saved
    } cases[] = {
        {LongName(100, "Observatory one"), "39:13:48", "20:28:03 W", nullptr},
        {LongName(100, "Observatory two"), "-33.5", "151.25", nullptr},
        {LongName(100, "Observatory three"), "23.251944 S", "200", nullptr},
        {LongName(100, "Observatory four"), "0", "0", nullptr},
        {"Line\nbreak", "10", "10", kSingleLine},
        {"Carriage\rreturn", "10", "10", kSingleLine},
        {LongName(101, "Too long"), "10", "10", kTooLong},
    };
    int saved = 0;
    for (const auto& c : cases) {
        messages.Clear();
        rules.OnPositionSelected(0);
        const bool ok = Enter(Id::kName, c.name, Id::kLatitude) && Enter(Id::kLatitude, c.latitude, Id::kLongitude) &&
                        Enter(Id::kLongitude, c.longitude, Id::kSave);
        if (c.message) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_THAT(messages.Messages(), ::testing::ElementsAre(c.message)) << c.name;
            // Saving must refuse as well, not just the move out of the field; the cancel then
            // drops the entry before the next case begins.
            EXPECT_FALSE(rules.OnSave()) << c.name;
            rules.OnCancelUnsaved();
            continue;
        }
        ASSERT_TRUE(ok) << c.name << ": " << ::testing::PrintToString(messages.Messages());
        ASSERT_TRUE(rules.OnSave()) << c.name;
        ++saved;
    }
    ASSERT_EQ(positions.PositionCount(), 1 + saved);  // the current location, then the new ones

    ASSERT_TRUE(positions.WriteLocationsFile(userFolder));
    CStoredPositions again;
    messages.Clear();
    again.Load(dataFolder, userFolder);
    EXPECT_THAT(messages.Messages(), ::testing::IsEmpty());
    ASSERT_EQ(again.PositionCount(), positions.PositionCount());
    for (int i = 1; i < positions.PositionCount(); ++i) {
        EXPECT_EQ(again.Position(i).name, positions.Position(i).name);
        // 1e-4 degree is 0.36 arc seconds, finer than the whole seconds of an entry such as
        // 39:13:48.
        EXPECT_NEAR(again.Position(i).latitudeDeg, positions.Position(i).latitudeDeg, 1e-4);
        EXPECT_NEAR(again.Position(i).longitudeDeg, positions.Position(i).longitudeDeg, 1e-4);
    }
}

// Uses the base fixture, since PositionsRoundTrip would write a Locations file. Loading reports
// the lack once and the dialog still opens, with zone row 14 at offset 0 and a position of 40
// degrees north and 75 east.
TEST_F(SavedFilesFixture, WithoutALocationsFileTheDialogOpensInGreenwich)
{
    CStoredPositions positions;
    positions.Load(dataFolder, userFolder);  // neither folder holds a Locations file
    ASSERT_EQ(messages.Messages().size(), 1u);
    CLocationDlgRules rules{positions};
    rules.OnInitDialog();
    const CLocationRecord& shown = rules.EditedRecord();
    EXPECT_EQ(shown.timeZoneRow, 14);
    EXPECT_EQ(shown.zoneShortName, "Greenwich Mean");
    EXPECT_EQ(shown.utcOffset, 0.0);
    EXPECT_EQ(shown.latitudeText, "40.000 N");
    EXPECT_EQ(shown.longitudeText, "75.000 E");
    EXPECT_EQ(g_viewState.currentLocation.timeZoneRow, 14);
}

}  // namespace
