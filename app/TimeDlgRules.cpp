/*
 * Edits one time record at a time. Loading copies the selected saved time, or the clock's time for
 * index 0, into edit_, fills its texts and keeps a copy in working_; the difference between the
 * two decides which buttons work. Typed text is stored as it comes and is parsed only when the
 * focus moves on, so actions that store or use the record pass through ValidateFocusChange first.
 * A parser that succeeds brings the Julian Day and the texts that depend on it into line, with
 * month_, day_, year_ and localHours_ carrying the local date and time between the fields.
 * OnInitDialog must run before the other actions.
 */
#include "app/TimeDlgRules.h"

#include "app/TextFields.h"
#include "app/TimeZones.h"
#include "astro/TimeScales.h"
#include "platform/MessageSink.h"
#include "platform/Numbers.h"

#include <cmath>

using namespace TextFields;

namespace {

// February always allows 29 days: the year is checked only after the day.
constexpr int kDaysPerMonth[13] = {-1, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr const char* kDigits = "0123456789";

// Times are stored as Julian Days of the years 0 to 9999 in universal time.
constexpr const char* kOutOfRange = "Date and time must lie within the years 0 to 9999 in Universal Time ";

// The text before the first delimiter, which is removed from rest with it; the whole
// rest when there is none.
std::string TakeField(std::string& rest, char delimiter)
{
    const std::size_t p = rest.find(delimiter);
    std::string head = rest.substr(0, p);
    // A delimiter at the very end is allowed: p + 1 then equals the length, for which substr gives
    // an empty string.
    rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
    return head;
}

std::string DateText(int month, int day, int year)
{
    return FormatC("%02d/%02d/%04d", month, day, year);
}

// The constant false lets a check show its message and fail in one return statement.
bool Refuse(const char* message)
{
    MessageSink::Show(message);
    return false;
}

}  // namespace

void CTimeDlgRules::OnInitDialog()
{
    // Set before loading, because loading ends in UpdateButtons, which reads the entry mode.
    entryByDate_ = true;
    times_.SetSelectedIndex(0);
    LoadSelectedRecord();
}

// Index 0 and an index outside the list both start a new record from the clock's time. It also
// serves to throw edits away, since edit_ and working_ are both overwritten.
void CTimeDlgRules::LoadSelectedRecord()
{
    const int selected = times_.SelectedIndex();
    if (selected > 0 && selected < times_.TimeCount()) {
        edit_ = times_.Time(selected);
    } else {
        times_.SetSelectedIndex(0);
        edit_ = g_clockState.currentTime;
        edit_.name = "New - Current Time";
        const double dst = edit_.daylightSaving ? 1.0 : 0.0;
        // Written as a negated range test so that a NaN offset fails it too. The upper limit is 13
        // hours, or 14 with daylight saving; beyond the limits the record takes offset 0 and the
        // first table row with that offset.
        if (!(edit_.utcOffset >= -12.0 && edit_.utcOffset <= 13.0 + dst)) {
            const TimeZoneTable& zones = g_shared.timeZones;
            edit_.utcOffset = 0.0;
            for (int row = 0; row < zones.count; ++row) {
                if (zones.rows[row].utcOffset == 0.0) {
                    edit_.timeZoneRow = row;
                    edit_.zoneShortName = zones.rows[row].shortName;
                    break;
                }
            }
        }
    }
    // The texts must be made before the snapshot is taken. With the order reversed, working_ would
    // hold the old texts and an untouched record could count as modified.
    FillControls();
    working_ = edit_;
    UpdateButtons();
}

void CTimeDlgRules::ShowCalendarOf(double julianDay)
{
    std::string longDate;
    std::string time24;
    double utHours = 0.0;
    JulianDayToCalendar(julianDay, edit_.utcOffset, longDate, month_, day_, year_, time24, time12Text_, utHours);
    edit_.julianDay = julianDay;
    edit_.julianDayText = FormatC("%2.6f", julianDay);
    edit_.dateText = DateText(month_, day_, year_);
    edit_.timeText = time24;
    // Julian Days begin at noon, so adding 0.5 puts local midnight on a whole number and the
    // fraction is the time of day. For 2451545.0 and offset -5 the fraction is 0.291667, which is
    // 7 hours.
    const double local = julianDay + edit_.utcOffset / 24.0 + 0.5;
    localHours_ = std::isfinite(local) ? (local - std::floor(local)) * 24.0 : 0.0;
}

void CTimeDlgRules::FillControls()
{
    ShowCalendarOf(edit_.julianDay);
    // The Close id has no check in ValidateFocusChange, so a field that had the focus before
    // loading is not parsed against the new record.
    focusField_ = TimeDlgId::kClose;
}

// Compares the texts rather than the Julian Days, so typing counts as a change before it has been
// parsed. Only the texts of the current entry mode matter; a zone change shows in the row.
bool CTimeDlgRules::IsRecordModified() const
{
    if (edit_.daylightSaving != working_.daylightSaving || edit_.keepTimeZone != working_.keepTimeZone ||
        edit_.name != working_.name || edit_.timeZoneRow != working_.timeZoneRow) {
        return true;
    }
    if (entryByDate_)
        return edit_.dateText != working_.dateText || edit_.timeText != working_.timeText;
    return edit_.julianDayText != working_.julianDayText;
}

void CTimeDlgRules::UpdateButtons()
{
    const bool modified = IsRecordModified();
    const int selected = times_.SelectedIndex();
    // Closing and choosing another saved time are held back until the changes are saved or
    // cancelled.
    buttons_.close = !modified;
    buttons_.savedTimesList = !modified;
    // A full list blocks only a new record, which would be appended; replacing an existing one
    // needs no room.
    buttons_.save = modified && !(selected == 0 && times_.TimeCount() >= CSavedTimes::kMaxTimes);
    buttons_.cancelUnsaved = modified;
    buttons_.setViewTime = true;
    buttons_.deleteRecord = selected > 0;
    buttons_.dateAndTime = entryByDate_;
    buttons_.julianDay = !entryByDate_;
}

bool CTimeDlgRules::ValidateFocusChange(int newId)
{
    // A call that arrives while a check is still running fails at once, without parsing and
    // without moving focusField_.
    if (validating_)
        return false;
    validating_ = true;
    bool ok = true;
    // The date and time fields are checked only in date mode and the Julian Day only in its own
    // mode, so a leftover text of the other mode cannot block the user.
    switch (focusField_) {
    case TimeDlgId::kDate:
        ok = !entryByDate_ || ParseDateField();
        break;
    case TimeDlgId::kTime:
        ok = !entryByDate_ || ParseTimeField();
        break;
    case TimeDlgId::kJulianDay:
        ok = entryByDate_ || ParseJulianDayField();
        break;
    case TimeDlgId::kName:
        ok = ParseNameField();
        break;
    default:
        break;
    }
    // After a failed check focusField_ stays put, so the next action checks the same field again.
    if (ok)
        focusField_ = newId;
    validating_ = false;
    return ok;
}

// Reads "7/4/1999" as month 7, day 4 and the remaining "1999", then rewrites it as "07/04/1999".
// Nothing is stored until the last check has passed.
bool CTimeDlgRules::ParseDateField()
{
    std::string rest = Trim(edit_.dateText);
    if (!OnlyChars(rest, "/0123456789"))
        return Refuse("Date must be in mm/dd/yyyy format ");
    const int month = ParseInt(TakeField(rest, '/'));
    if (month < 1 || month > 12)
        return Refuse("Month value must be 1 to 12 ");
    const int day = ParseInt(TakeField(rest, '/'));
    if (day < 1 || day > kDaysPerMonth[month])
        return Refuse("Day number not valid for the month ");
    // A surplus slash is caught here: "1/2/3/4" leaves "3/4" for the year.
    if (!OnlyChars(rest, kDigits) || rest.size() >= 5)
        return Refuse("The year value must be between 0 and 9999 ");
    const int year = ParseInt(rest);

    // The date is a local date: with the zone's offset the Julian Day stays on it even
    // where the universal date differs.
    double julianDay = 0.0;
    // localHours_ comes from the last accepted time, so a new date keeps the time of day.
    CalendarToJulianDay(month, day, year, localHours_, edit_.utcOffset, julianDay);
    if (!IsJulianDayInRange(julianDay))
        return Refuse(kOutOfRange);
    month_ = month;
    day_ = day;
    year_ = year;
    edit_.julianDay = julianDay;
    edit_.julianDayText = FormatC("%2.6f", julianDay);
    edit_.dateText = DateText(month_, day_, year_);
    return true;
}

bool CTimeDlgRules::ParseTimeField()
{
    std::string rest = Trim(edit_.timeText);
    if (!OnlyChars(rest, ":0123456789"))
        return Refuse("Time must be in hh:mm:ss format ");
    const int hours = ParseInt(TakeField(rest, ':'));
    if (hours < 0 || hours > 24)
        return Refuse("Hours value must be 0 to 24 ");
    const int minutes = ParseInt(TakeField(rest, ':'));
    if (minutes < 0 || minutes > 59)
        return Refuse("Minutes value must be 0 to 59 ");
    if (!OnlyChars(rest, kDigits))
        return Refuse("Time must be in hh:mm:ss format ");
    const int seconds = ParseInt(rest);
    if (seconds < 0 || seconds > 59)
        return Refuse("Seconds value must be 0 to 59 ");
    // Hour 24 is accepted only as 24:00:00.
    if (hours == 24 && (minutes != 0 || seconds != 0))
        return Refuse("Hours value must be 0 to 24 ");

    // The Julian Day is exactly the typed time; the texts are made half a second later,
    // since their seconds are cut, not rounded, and 7 s / 3600 lies a hair below 7 s.
    const double local = hours + minutes / 60.0 + seconds / 3600.0;
    double julianDay = 0.0;
    CalendarToJulianDay(month_, day_, year_, local, edit_.utcOffset, julianDay);
    if (!IsJulianDayInRange(julianDay))
        return Refuse(kOutOfRange);
    if (hours == 24) {
        // Midnight at the end of the day is the start of the next: show that date, which
        // the date field must be able to take back (no year 10000).
        if (year_ >= 9999 && month_ == 12 && day_ == 31)
            return Refuse(kOutOfRange);
        ShowCalendarOf(julianDay);
        return true;
    }
    std::string time24;
    FormatHoursOfDay(hours + minutes / 60.0 + (seconds + 0.5) / 3600.0, time24, time12Text_);
    // Keeps the exact time, not the one shifted by half a second, or a later date change would
    // carry the shift into the Julian Day.
    localHours_ = local;
    edit_.timeText = time24;
    edit_.julianDay = julianDay;
    edit_.julianDayText = FormatC("%2.6f", julianDay);
    return true;
}

bool CTimeDlgRules::ParseJulianDayField()
{
    const std::string text = Trim(edit_.julianDayText);
    const double julianDay = ParseDouble(text);
    // The character test shuts out signs and exponents such as "2.4e6", even where a number could
    // be read from them.
    if (!OnlyChars(text, ".0123456789") || !IsJulianDayInRange(julianDay))
        return Refuse("Julian Day must be a positive rational number. (e.g. 2400562.348)");
    ShowCalendarOf(julianDay);
    return true;
}

bool CTimeDlgRules::ParseNameField()
{
    // The file's reader drops the blanks that start a line, so the name does too.
    edit_.name = TrimLeft(Without(edit_.name, '~'));
    // A line break would split the time's line in Times.txt.
    if (const char* problem = NameProblem(edit_.name))
        return Refuse(problem);
    return true;
}

void CTimeDlgRules::OnTextEdited(int id, const std::string& text)
{
    switch (id) {
    case TimeDlgId::kDate:
        if (entryByDate_)
            edit_.dateText = text;
        break;
    case TimeDlgId::kTime:
        if (entryByDate_)
            edit_.timeText = text;
        break;
    case TimeDlgId::kJulianDay:
        if (!entryByDate_)
            edit_.julianDayText = text;
        break;
    case TimeDlgId::kName:
        edit_.name = text;
        break;
    default:
        break;
    }
    UpdateButtons();
}

// In date mode the typed local time stays and the Julian Day moves: going from offset -5 to -6 at
// 12:00:00 adds 1/24 day. In Julian Day mode the instant stays and the local texts move, here to
// 11:00:00.
bool CTimeDlgRules::ApplyZone(int row, bool daylightSaving)
{
    const CTimeRecord before = edit_;
    ApplyTimeZoneRow(g_shared.timeZones, row, daylightSaving, edit_);
    bool ok = true;
    if (edit_.utcOffset != before.utcOffset)
        ok = entryByDate_ ? ParseTimeField() : ParseJulianDayField();
    // Restoring edit_ is enough, because a failed parser leaves month_, day_, year_ and
    // localHours_ untouched.
    if (!ok)
        edit_ = before;  // a zone whose time could not be stored is not taken
    UpdateButtons();
    return ok;
}

bool CTimeDlgRules::OnZoneSelected(int row)
{
    // The pending field is parsed with the old zone before the new one is applied.
    return ValidateFocusChange(TimeDlgId::kZone) && ApplyZone(row, edit_.daylightSaving);
}

bool CTimeDlgRules::OnDaylightSaving(bool checked)
{
    return ValidateFocusChange(TimeDlgId::kDaylightSaving) && ApplyZone(edit_.timeZoneRow, checked);
}

bool CTimeDlgRules::OnPreserveZone(bool checked)
{
    if (!ValidateFocusChange(TimeDlgId::kPreserveZone))
        return false;
    edit_.keepTimeZone = checked;
    UpdateButtons();
    return true;
}

bool CTimeDlgRules::OnEntryMode(bool byDate)
{
    // Must come before the mode changes: the check skips fields of the inactive mode, so the text
    // just typed would otherwise never be parsed.
    if (!ValidateFocusChange(byDate ? TimeDlgId::kByDate : TimeDlgId::kByJulianDay))
        return false;
    entryByDate_ = byDate;
    UpdateButtons();
    return true;
}

void CTimeDlgRules::OnSavedTimeSelected(int index)
{
    times_.SetSelectedIndex(index);
    LoadSelectedRecord();
}

bool CTimeDlgRules::OnSave()
{
    if (!ValidateFocusChange(TimeDlgId::kSave))
        return false;
    const int selected = times_.SelectedIndex();
    if (selected > 0) {
        times_.Replace(selected, edit_);
    } else if (times_.Append(edit_)) {
        times_.SetSelectedIndex(times_.TimeCount() - 1);
    }
    // Reloading takes a new snapshot, so the saved record counts as unmodified.
    LoadSelectedRecord();
    return true;
}

void CTimeDlgRules::OnDelete()
{
    int selected = times_.SelectedIndex();
    if (selected <= 0)
        return;
    times_.Remove(selected);
    // The next record moves into the freed index and becomes selected. After the last one is
    // removed the selection steps back, down to 0 when no saved time is left.
    if (selected >= times_.TimeCount())
        --selected;
    times_.SetSelectedIndex(selected);
    LoadSelectedRecord();
}

void CTimeDlgRules::OnCancelUnsaved()
{
    LoadSelectedRecord();
    UpdateButtons();
}

bool CTimeDlgRules::OnSetViewTime()
{
    if (!ValidateFocusChange(TimeDlgId::kSetViewTime))
        return false;
    // Index 0 stands for the clock's own time, so the edits go into that record as well. working_
    // is not touched, so unsaved changes still count as such.
    if (times_.SelectedIndex() == 0)
        times_.SetCurrentTimeRecord(edit_);
    SetClockToTime(edit_);
    UpdateButtons();
    return true;
}

std::vector<std::string> CTimeDlgRules::SavedTimeNames() const
{
    // This entry stands for index 0, which keeps each list position equal to its record index.
    std::vector<std::string> names{" -- New Time Record -- "};
    for (int i = 1; i < times_.TimeCount(); ++i)
        names.push_back(times_.Time(i).name);
    return names;
}
