/*
 * Drives the rules behind the time dialog without a window: the tests call the handlers that
 * typing, focus moves and buttons would call. OnTextEdited only stores the text;
 * ValidateFocusChange parses it into the edited record or refuses it with a message and keeps the
 * focus. From there OnSave hands the record to CSavedTimes and OnSetViewTime hands it to
 * g_clockState. Slot 0 of CSavedTimes is the current time and appears in the dialog as the new
 * record, so saved times start at slot 1. The later tests carry saved records on through Times.txt
 * and a second reader.
 */
#include "app/TimeDlgRules.h"
#include "astro/TimeScales.h"
#include "platform/Numbers.h"
#include "support/SavedFilesFixture.h"

#include <gmock/gmock.h>

#include <iterator>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

namespace Id = TimeDlgId;

class TimeDlgRulesTest : public SavedFilesFixture {
protected:
    void SetUp() override
    {
        // The order counts: the base fixture prepares the folders, the files must exist before
        // Load, and OnInitDialog takes its first record from the loaded list.
        SavedFilesFixture::SetUp();
        WriteLines(dataFolder / "SolarEclipses.txt", {"2024 Apr 08 - Total~ 2460409.26201"});
        // The first line becomes the current time, noon on 1 January 2000 in Greenwich. "Saved
        // two" has an offset of 2.0 with daylight saving on, so its zone is the one at UTC+1.
        WriteLines(dataFolder / "Times.txt", {"Current~ 2451545.0~ 0~ 0.0~ 0", "Saved one~ 2451600.25~ 0~ 0.0~ 0",
                                              "Saved two~ 2451700.75~ 1~ 2.0~ 0"});
        times.Load(dataFolder, userFolder);
        rules.OnInitDialog();
        // Anything reported during set-up is dropped, so tests can compare the complete list of
        // messages.
        messages.Clear();
    }

    // Types text into a field and moves the focus on, as the window does.
    bool Enter(int id, const std::string& text, int next = Id::kClose)
    {
        // Entering the field is itself a focus change and checks the field being left. It is
        // skipped when the focus is already here, as after a refusal, because the old bad text
        // would only be reported again.
        if (rules.FocusField() != id)
            rules.ValidateFocusChange(id);
        rules.OnTextEdited(id, text);
        // False means the text was refused and the focus is still on id.
        return rules.ValidateFocusChange(next);
    }

    CSavedTimes times;
    // Built from times and saving into it, so it must be declared after times.
    CTimeDlgRules rules{times};
};

TEST_F(TimeDlgRulesTest, OpensOnTheCurrentTimeAsANewRecord)
{
    const CTimeRecord& r = rules.EditRecord();
    EXPECT_EQ(r.name, "New - Current Time");
    EXPECT_EQ(r.dateText, "01/01/2000");
    EXPECT_EQ(r.timeText, "12:00:00");
    EXPECT_EQ(rules.Time12Text(), "12:00:00 PM");
    EXPECT_EQ(r.julianDayText, "2451545.000000");
    // Slot 0 is listed under the new-record label and not under its stored name, "Current".
    EXPECT_THAT(rules.SavedTimeNames(), ElementsAre(" -- New Time Record -- ", "Saved one", "Saved two"));
    const TimeDlgButtons& b = rules.Buttons();
    EXPECT_TRUE(b.close && b.savedTimesList && b.setViewTime && b.dateAndTime);
    // Nothing has been edited yet, so there is nothing to save or cancel, and the new record
    // cannot be deleted.
    EXPECT_FALSE(b.save || b.cancelUnsaved || b.deleteRecord || b.julianDay);
}

// One text for one field, with the exact message it must raise, trailing blank included.
struct FieldCase {
    int field;
    const char* text;
    const char* message;  // nullptr: accepted
};

TEST_F(TimeDlgRulesTest, FieldsAreCheckedWhenTheFocusLeavesThem)
{
    // Surrounding blanks and missing leading zeros are allowed. A month too large for an int still
    // gets the month message, and a surplus slash counts as part of the year. Hour 24 is valid
    // only as 24:00:00.
    const FieldCase cases[] = {
        {Id::kDate, "02/29/2023", nullptr},
        {Id::kDate, " 7/4/1776 ", nullptr},
        {Id::kDate, "02/30/2023", "Day number not valid for the month "},
        {Id::kDate, "04/31/2023", "Day number not valid for the month "},
        {Id::kDate, "13/01/2023", "Month value must be 1 to 12 "},
        {Id::kDate, "00/10/2023", "Month value must be 1 to 12 "},
        {Id::kDate, "99999999999/1/2000", "Month value must be 1 to 12 "},
        {Id::kDate, "01/01/10000", "The year value must be between 0 and 9999 "},
        {Id::kDate, "01/01/20/23", "The year value must be between 0 and 9999 "},
        {Id::kDate, "01-01-2023", "Date must be in mm/dd/yyyy format "},
        {Id::kTime, "24:00:00", nullptr},
        {Id::kTime, "23:59:59", nullptr},
        {Id::kTime, "12:60:00", "Minutes value must be 0 to 59 "},
        {Id::kTime, "12:00:60", "Seconds value must be 0 to 59 "},
        {Id::kTime, "25:00:00", "Hours value must be 0 to 24 "},
        {Id::kTime, "24:00:01", "Hours value must be 0 to 24 "},
        {Id::kTime, "12:00:1a", "Time must be in hh:mm:ss format "},
        {Id::kTime, "12:00:00:00", "Time must be in hh:mm:ss format "},
        {Id::kTime, "noon", "Time must be in hh:mm:ss format "},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Restores the record first; otherwise a text refused in the previous case would still be
        // pending and be reported in this one.
        rules.OnCancelUnsaved();
        messages.Clear();
        const bool ok = Enter(c.field, c.text);
        EXPECT_EQ(ok, c.message == nullptr);
        if (c.message) {
            EXPECT_THAT(messages.Messages(), ElementsAre(c.message));
            EXPECT_EQ(rules.FocusField(), c.field);  // the focus goes back to the field
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

TEST_F(TimeDlgRulesTest, LocalDateAndTimeGiveTheJulianDayOfTheirZone)
{
    rules.OnZoneSelected(7);  // Eastern, UTC-5
    ASSERT_TRUE(Enter(Id::kTime, "22:00:00"));
    ASSERT_TRUE(Enter(Id::kDate, "01/01/2024"));
    // 22:00 on 1 January in UTC-5 is 03:00 UT on 2 January.
    EXPECT_NEAR(rules.EditRecord().julianDay, 2460311.625, 1e-9);
    EXPECT_EQ(rules.EditRecord().julianDayText, "2460311.625000");
    // The date shown stays the local one, although the Julian Day already belongs to the next day
    // in UT.
    EXPECT_EQ(rules.EditRecord().dateText, "01/01/2024");

    // Times are exact to the second, and 24:00:00 is the start of the next day.
    ASSERT_TRUE(Enter(Id::kTime, "12:34:56"));
    double expected = 0.0;
    // The arguments are month, day, year, decimal hours and offset from UT.
    CalendarToJulianDay(1, 1, 2024, 12 + 34 / 60.0 + 56 / 3600.0, -5.0, expected);
    EXPECT_DOUBLE_EQ(rules.EditRecord().julianDay, expected);
    EXPECT_EQ(rules.EditRecord().timeText, "12:34:56");
    ASSERT_TRUE(Enter(Id::kTime, "24:00:00"));
    EXPECT_EQ(rules.EditRecord().dateText, "01/02/2024");
    EXPECT_EQ(rules.EditRecord().timeText, "00:00:00");
    // 24:00 in UTC-5 is 05:00 UT on 2 January: 2460311.5 + 5/24.
    EXPECT_NEAR(rules.EditRecord().julianDay, 2460311.708333333, 1e-9);
}

TEST_F(TimeDlgRulesTest, JulianDayEntryShowsTheLocalDateAndTime)
{
    ASSERT_TRUE(rules.OnEntryMode(false));
    EXPECT_TRUE(rules.Buttons().julianDay);
    EXPECT_FALSE(rules.Buttons().dateAndTime);
    // Julian Days begin at noon, so .35 is 8.4 hours after noon, or 20:24 in Greenwich.
    ASSERT_TRUE(Enter(Id::kJulianDay, "2456816.35"));
    EXPECT_EQ(rules.EditRecord().julianDayText, "2456816.350000");
    EXPECT_EQ(rules.EditRecord().dateText, "06/07/2014");
    EXPECT_EQ(rules.EditRecord().timeText, "20:24:00");

    // A sign, a decimal comma, an exponent and a number past the calendar all get the same
    // message.
    for (const char* bad : {"-5", "2456816,35", "1e7", "99999999"}) {
        messages.Clear();
        EXPECT_FALSE(Enter(Id::kJulianDay, bad)) << bad;
        EXPECT_THAT(messages.Messages(),
                    ElementsAre("Julian Day must be a positive rational number. (e.g. 2400562.348)"));
    }
}

TEST_F(TimeDlgRulesTest, ChangingTheZoneKeepsWhatTheEntryModeHolds)
{
    const double before = rules.EditRecord().julianDay;
    // Calendar entry: the typed local time stays, the Julian Day moves.
    ASSERT_TRUE(rules.OnZoneSelected(16));  // UTC+2
    EXPECT_EQ(rules.EditRecord().timeText, "12:00:00");
    EXPECT_NEAR(rules.EditRecord().julianDay, before - 2.0 / 24.0, 1e-9);
    EXPECT_EQ(rules.EditRecord().zoneShortName, "Eastern European");
    ASSERT_TRUE(rules.OnDaylightSaving(true));
    EXPECT_DOUBLE_EQ(rules.EditRecord().utcOffset, 3.0);
    EXPECT_NEAR(rules.EditRecord().julianDay, before - 3.0 / 24.0, 1e-9);

    // Julian Day entry: the day stays, the local time moves.
    ASSERT_TRUE(rules.OnEntryMode(false));
    const double fixed = rules.EditRecord().julianDay;
    // The instant is 09:00 UT. Going from UTC+3 back to UTC+2 leaves it alone and moves the local
    // text from 12:00 to 11:00.
    ASSERT_TRUE(rules.OnDaylightSaving(false));
    EXPECT_DOUBLE_EQ(rules.EditRecord().julianDay, fixed);
    EXPECT_EQ(rules.EditRecord().timeText, "11:00:00");
    EXPECT_TRUE(rules.Buttons().save);
}

TEST_F(TimeDlgRulesTest, SavedNameLosesItsTildesAndGoesAfterTheCurrentTime)
{
    rules.ValidateFocusChange(Id::kName);
    // The tilde separates fields in Times.txt, so one inside a name would split the record when it
    // is read back. Saving removes it and keeps the rest.
    rules.OnTextEdited(Id::kName, "A~B");
    EXPECT_TRUE(rules.Buttons().save);
    // An unsaved edit turns CLOSE off until OnSave or OnCancelUnsaved settles it.
    EXPECT_FALSE(rules.Buttons().close);
    ASSERT_TRUE(rules.OnSave());
    ASSERT_EQ(times.TimeCount(), 4);
    EXPECT_EQ(times.Time(3).name, "AB");
    // The selection follows the record to its new slot, so Delete now refers to what was just
    // saved.
    EXPECT_EQ(rules.SelectedIndex(), 3);
    EXPECT_EQ(times.Time(0).name, "Current");
    EXPECT_TRUE(rules.Buttons().close);
    EXPECT_TRUE(rules.Buttons().deleteRecord);
}

TEST_F(TimeDlgRulesTest, DeleteStepsBackAndTheMenuFollows)
{
    rules.OnSavedTimeSelected(2);
    EXPECT_EQ(rules.EditRecord().name, "Saved two");
    EXPECT_EQ(rules.EditRecord().zoneShortName, "Central European");
    // Deleting selects the slot before: 2 goes to 1, and 1 goes to 0, where the dialog is back on
    // the new record.
    rules.OnDelete();
    EXPECT_EQ(rules.SelectedIndex(), 1);
    EXPECT_EQ(rules.EditRecord().name, "Saved one");
    const auto items = times.SavedTimesMenuItems();
    // Slot 0 never appears in the menu, so two remaining records give one item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "Saved one");
    rules.OnDelete();
    EXPECT_EQ(rules.SelectedIndex(), 0);
    EXPECT_EQ(rules.EditRecord().name, "New - Current Time");
    EXPECT_TRUE(times.SavedTimesMenuItems().empty());
}

TEST_F(TimeDlgRulesTest, NewRecordCannotBeSavedOnceSeventyFiveExist)
{
    CTimeRecord r;
    r.name = "filler";
    // Append returns false once the list is full, which ends the loop.
    while (times.Append(r)) {
    }
    ASSERT_EQ(times.TimeCount(), 75);
    rules.OnSavedTimeSelected(0);
    rules.OnTextEdited(Id::kName, "One too many");
    // Save stays off because a new record would need a 76th slot, while Cancel is on so that the
    // typed name can be dropped.
    EXPECT_FALSE(rules.Buttons().save);
    EXPECT_TRUE(rules.Buttons().cancelUnsaved);
    // The call still returns true, so a caller cannot tell from the result that nothing was added;
    // the count shows it.
    ASSERT_TRUE(rules.OnSave());
    EXPECT_EQ(times.TimeCount(), 75);
}

TEST_F(TimeDlgRulesTest, SetViewTimeAppliesTheEditedTime)
{
    // Both are set away from a stopped clock at normal speed, so the checks below would notice if
    // setting the time reset either one.
    g_clockState.running = true;
    g_clockState.speedFactor = 100.0;
    ASSERT_TRUE(rules.OnZoneSelected(26));  // Japan
    ASSERT_TRUE(Enter(Id::kTime, "09:00:00", Id::kSetViewTime));
    ASSERT_TRUE(rules.OnSetViewTime());
    // 09:00 in Japan, at UTC+9, is midnight UT on 1 January 2000, half a day before the starting
    // value.
    EXPECT_NEAR(g_clockState.currentTime.julianDay, 2451544.5, 1e-9);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Japan");
    // The sidereal angle is stored beside the time and has to be recomputed with it, or the two
    // would describe different moments.
    EXPECT_NEAR(g_clockState.siderealAngle, GreenwichMeanSiderealTime(2451544.5), 1e-12);
    // Slot 0 follows the clock, so the list and the view agree on the current time.
    EXPECT_EQ(times.Time(0).zoneShortName, "Japan");
    EXPECT_TRUE(g_clockState.running);
    EXPECT_DOUBLE_EQ(g_clockState.speedFactor, 100.0);

    // A record that keeps the current zone moves only the universal time.
    rules.OnSavedTimeSelected(2);
    // This record belongs to Central European time. With the zone preserved, its Julian Day is
    // taken while the clock goes on showing Japan.
    ASSERT_TRUE(rules.OnPreserveZone(true));
    ASSERT_TRUE(rules.OnSetViewTime());
    EXPECT_DOUBLE_EQ(g_clockState.currentTime.julianDay, 2451700.75);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Japan");
}

TEST_F(TimeDlgRulesTest, ActionsWaitForABadFieldToBeMended)
{
    rules.ValidateFocusChange(Id::kDate);
    rules.OnTextEdited(Id::kDate, "02/30/2023");
    // Each action first validates the field that has the focus. All three stop there with one
    // message apiece, which makes the three counted below, and neither the list nor the zone
    // changes.
    EXPECT_FALSE(rules.OnSave());
    EXPECT_FALSE(rules.OnSetViewTime());
    EXPECT_FALSE(rules.OnZoneSelected(3));
    EXPECT_EQ(times.TimeCount(), 3);
    EXPECT_EQ(rules.EditRecord().timeZoneRow, 14);
    EXPECT_EQ(messages.Messages().size(), 3u);
    // Cancelling replaces the bad text with the record's own date, after which the same action
    // goes through.
    rules.OnCancelUnsaved();
    EXPECT_EQ(rules.EditRecord().dateText, "01/01/2000");
    EXPECT_TRUE(rules.OnSave());
}

}  // namespace

namespace {

// Guards against drift: the Julian Day must come from the typed text and must not be rebuilt from
// a rounded display each time a field is checked.
TEST_F(TimeDlgRulesTest, TypedTimesKeepTheirExactJulianDayThroughEveryValidation)
{
    namespace Id = TimeDlgId;
    ASSERT_TRUE(Enter(Id::kDate, "06/21/2026", Id::kTime));
    std::vector<std::string> typed;
    for (int s = 0; s < 60; ++s)
        typed.push_back(FormatC("12:00:%02d", s));
    typed.push_back("20:24:00");
    typed.push_back("12:00:07");
    typed.push_back("23:59:59");
    typed.push_back("00:00:01");
    // Offsets with half hours and both ends of the table are included because they move the UT day
    // and leave fractions that do not divide evenly.
    const int zones[] = {14, 21, 8, 0, 31, 10};  // Greenwich, +5:30, -4:30, -12, +13, -3:30
    int entry = 0;
    for (const std::string& text : typed) {
        // Cycles through the six zones, so neighbouring entries differ in zone as well as in time.
        const int row = zones[entry++ % std::size(zones)];
        // Done before the time is typed. In calendar entry a zone change keeps the local date, so
        // it stays 21 June throughout.
        ASSERT_TRUE(rules.OnZoneSelected(row)) << text;
        ASSERT_TRUE(Enter(Id::kTime, text, Id::kDate)) << text;
        const int h = std::stoi(text.substr(0, 2)), m = std::stoi(text.substr(3, 2)), s = std::stoi(text.substr(6, 2));
        const double offset = g_shared.timeZones.rows[row].utcOffset;
        double expected = 0.0;
        CalendarToJulianDay(6, 21, 2026, h + m / 60.0 + s / 3600.0, offset, expected);
        // Compared for exact equality, unlike the tolerances elsewhere. It holds only while the
        // rules add hours, minutes and seconds in the same way as the line above, so a reordered
        // sum there could fail here by one last digit.
        EXPECT_EQ(rules.EditRecord().julianDay, expected) << text;
        EXPECT_EQ(rules.EditRecord().timeText, text);

        // The focus goes round the date and time fields again and again: nothing moves.
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(rules.ValidateFocusChange(Id::kTime));
            ASSERT_TRUE(rules.ValidateFocusChange(Id::kDate));
        }
        EXPECT_EQ(rules.EditRecord().julianDay, expected) << text;
        EXPECT_EQ(rules.EditRecord().timeText, text);
        EXPECT_EQ(rules.EditRecord().dateText, "06/21/2026") << text;
    }
    // The 12-hour text of a typed second is that second too.
    ASSERT_TRUE(Enter(Id::kTime, "12:00:07", Id::kDate));
    EXPECT_EQ(rules.Time12Text(), "12:00:07 PM");
}

}  // namespace

namespace {

// Compared as a whole string, so the trailing blank belongs to the message.
const char* const kOutOfRange = "Date and time must lie within the years 0 to 9999 in Universal Time ";

// What the dialog saves must come back from Times.txt: each entry goes through the
// dialog's rules, SAVE, the writer and a fresh reader.
TEST_F(TimeDlgRulesTest, WhatTheDialogSavesReadsBackFromTimesTxt)
{
    namespace Id = TimeDlgId;
    // Each row is one new record. The two October 1582 rows lie one Julian Day apart, because 4
    // October is followed directly by 15 October. "Past the calendar" is refused since 23:00 at
    // UTC-12 is 11:00 UT in the year 10000. Names may have 100 characters but not 101, and
    // "Longest B" crosses into 2 March in UT.
    const struct {
        std::string name;
        const char* date;
        const char* time;
        int zoneRow;
        const char* message;  // nullptr: saved
        double julianDay;     // of a saved entry
    } cases[] = {
        {"Next Lunar Eclipse", "09/07/2025", "18:11:00", 14, nullptr, 2460926.257638889},
        {" ~ Leading blanks", "09/07/2025", "18:11:00", 14, nullptr, 2460926.257638889},  // the file drops them
        {"Gregorian start", "10/15/1582", "12:00:00", 14, nullptr, 2299161.0},
        {"Last Julian day", "10/04/1582", "12:00:00", 14, nullptr, 2299160.0},
        {"End of the calendar", "12/31/9999", "23:59:59", 14, nullptr, 5373483.5 + (86399.0 / 3600.0) / 24.0},
        {"Past the calendar", "12/31/9999", "23:00:00", 0, kOutOfRange, 0},
        {"Midnight ending the calendar", "12/31/9999", "24:00:00", 14, kOutOfRange, 0},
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
        // Slot 0 starts a new record; without this, the next entry would overwrite the one just
        // saved, which is still selected.
        rules.OnSavedTimeSelected(0);
        ASSERT_TRUE(rules.OnZoneSelected(c.zoneRow)) << c.name;
        // Stops at the first refused field, so a bad name leaves the date and time untouched and
        // yields a single message.
        bool ok = Enter(Id::kName, c.name, Id::kDate) && Enter(Id::kDate, c.date, Id::kTime) &&
                  Enter(Id::kTime, c.time, Id::kSave);
        if (c.message) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_THAT(messages.Messages(), ::testing::ElementsAre(c.message)) << c.name;
            // The refused text is still pending, so saving must fail too instead of storing the
            // last good value.
            EXPECT_FALSE(rules.OnSave()) << c.name;
            // Clears that text, or the next row's slot change would start from a field in error.
            rules.OnCancelUnsaved();
            continue;
        }
        ASSERT_TRUE(ok) << c.name << ": " << ::testing::PrintToString(messages.Messages());
        ASSERT_TRUE(rules.OnSave()) << c.name;
        ++saved;
        // New records are appended, so the one just saved is the last.
        EXPECT_NEAR(times.Time(times.TimeCount() - 1).julianDay, c.julianDay, 1e-9) << c.name;
    }
    ASSERT_EQ(times.TimeCount(), 3 + saved);  // the current time and the two saved ones, then the new

    ASSERT_TRUE(times.WriteTimesFile(userFolder));
    CSavedTimes again;
    messages.Clear();
    again.Load(dataFolder, userFolder);
    EXPECT_THAT(messages.Messages(), ::testing::IsEmpty());
    ASSERT_EQ(again.TimeCount(), times.TimeCount());
    // Slot 0 holds the current time, not a record saved here, so the comparison starts at 1.
    for (int i = 1; i < times.TimeCount(); ++i) {
        EXPECT_EQ(again.Time(i).name, times.Time(i).name);
        // Wider than the tolerance used before writing, because the value has passed through
        // decimal text; 1e-8 day is just under a millisecond.
        EXPECT_NEAR(again.Time(i).julianDay, times.Time(i).julianDay, 1e-8) << times.Time(i).name;
        EXPECT_EQ(again.Time(i).utcOffset, times.Time(i).utcOffset) << times.Time(i).name;
    }
}

TEST_F(TimeDlgRulesTest, AZoneThatWouldLeaveTheCalendarIsNotTaken)
{
    namespace Id = TimeDlgId;
    // Julian Day 0 in Greenwich, then a zone east of it: the same local time would lie
    // before the start of the count.
    ASSERT_TRUE(rules.OnEntryMode(false));
    // Zero is the lowest Julian Day accepted, which leaves no room for an earlier moment.
    ASSERT_TRUE(Enter(Id::kJulianDay, "0", Id::kByDate));
    ASSERT_TRUE(rules.OnEntryMode(true));
    // Greenwich is the zone already in use, so choosing it moves nothing and is accepted.
    ASSERT_TRUE(rules.OnZoneSelected(14));
    // At UTC+2 the same local time would be Julian Day -2/24.
    EXPECT_FALSE(rules.OnZoneSelected(16));
    EXPECT_THAT(messages.Messages(), ::testing::ElementsAre(kOutOfRange));
    // The refusal has to leave zone and day as they were; changing just one of them would make the
    // local time shown disagree with the stored day.
    EXPECT_EQ(rules.EditRecord().timeZoneRow, 14);
    EXPECT_EQ(rules.EditRecord().julianDay, 0.0);

    // The next date typed is stored on its own day.
    ASSERT_TRUE(Enter(Id::kDate, "10/04/1582", Id::kTime));
    ASSERT_TRUE(Enter(Id::kTime, "12:00:00"));
    EXPECT_DOUBLE_EQ(rules.EditRecord().julianDay, 2299160.0);
}

}  // namespace
