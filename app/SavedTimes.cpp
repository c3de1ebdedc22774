/*
 * Keeps the saved view times and the eclipse presets in two lists and moves entries from them into
 * the global clock state. Load reads both text files through a line parser that rejects a whole
 * line when one field is wrong, and falls back to a default time if no saved time can be used.
 * Menu choices come back as command numbers, which are turned into list indexes by subtracting a
 * base. The time parser looks up zones in g_shared.timeZones, so that table, which
 * CStoredPositions::Load fills, has to be ready before Load runs here.
 */
#include "app/SavedTimes.h"

#include "app/FileBackup.h"
#include "app/TextFields.h"
#include "app/TimeZones.h"
#include "astro/TimeScales.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "platform/Numbers.h"
#include "platform/Utf16Text.h"

using namespace TextFields;

namespace {

constexpr const char* kJulianDayChars = "0123456789.";
constexpr const char* kOffsetChars = "-0123456789.";

bool IsFlag(const std::string& text)
{
    return text.size() == 1 && (text[0] == '0' || text[0] == '1');
}

}  // namespace

// A record that keeps the zone changes just the instant; the clock's own name, offset and
// daylight-saving flag stay. Otherwise the whole record replaces the clock's. The sidereal angle
// depends on the Julian Day, so it is recomputed last in both cases.
void SetClockToTime(const CTimeRecord& record)
{
    if (record.keepTimeZone) {
        g_clockState.currentTime.julianDay = record.julianDay;
    } else {
        g_clockState.currentTime = record;
    }
    g_clockState.siderealAngle = GreenwichMeanSiderealTime(g_clockState.currentTime.julianDay);
}

void CSavedTimes::Load(const std::filesystem::path& dataFolder, const std::filesystem::path& userFolder)
{
    times_.clear();
    eclipses_.clear();
    selectedIndex_ = -1;

    // The result is not needed: without eclipses the saved times still load. This call also sets
    // selectedIndex_ to 0 when the file opens, so the reset to -1 must come before it.
    ReadSolarEclipsesFile(dataFolder / "SolarEclipses.txt");
    const std::filesystem::path userPath = userFolder.empty() ? std::filesystem::path() : userFolder / FileName();
    if (ReadTimesFile(userPath, dataFolder / FileName())) {
        g_clockState.currentTime = times_.front();
    } else {
        // After a bad line times_ may still hold the records read before it, but none of them
        // reaches the clock: it gets the Greenwich row and the default Julian Day.
        const TimeZoneTable& zones = g_shared.timeZones;
        ApplyTimeZoneRow(zones, zones.greenwichRow, false, g_clockState.currentTime);
        g_clockState.currentTime.julianDay = kDefaultJulianDay;
    }
    // Must follow the setting of currentTime, because an empty list receives a copy of it as
    // record 0.
    ReserveCurrentTimeSlot();
    g_clockState.siderealAngle = GreenwichMeanSiderealTime(g_clockState.currentTime.julianDay);
}

void CSavedTimes::ReserveCurrentTimeSlot()
{
    // Record 0 belongs to the current time; without it a saved time would land in the
    // slot that shutdown overwrites, and an empty file would be written.
    if (times_.empty())
        times_.push_back(g_clockState.currentTime);
}

bool CSavedTimes::ReadSolarEclipsesFile(const std::filesystem::path& path)
{
    Utf16LineReader reader;
    if (!reader.Open(path)) {
        MessageSink::Show("Could not open Solar Eclipses Data file: " + path.string() + "\r\n");
        return false;
    }
    selectedIndex_ = 0;
    eclipses_.clear();
    std::string line;
    while (static_cast<int>(eclipses_.size()) < kMaxEclipses && reader.ReadNextLine(line)) {
        // A bad line ends the reading, but the eclipses before it stay in the list and in the
        // menu.
        if (!ParseEclipseLine(line))
            return false;
    }
    return !eclipses_.empty();
}

// Expects exactly two fields, as in "Name~ 2457000.5". A blank line splits into no fields and so
// counts as an error. The size test comes first, so that fields[1] is not read when it does not
// exist.
bool CSavedTimes::ParseEclipseLine(const std::string& line)
{
    const std::vector<std::string> fields = Split(TrimLeft(line), '~');
    const std::string julianDay = fields.size() == 2 ? TrimLeft(fields[1]) : std::string();
    if (fields.size() != 2 || !OnlyChars(julianDay, kJulianDayChars) ||
        !IsJulianDayInRange(ParseDouble(julianDay))) {
        MessageSink::Show("Error in the Solar Eclipse Records file.");
        return false;
    }
    eclipses_.push_back({TrimLeft(fields[0]), ParseDouble(julianDay)});
    return true;
}

bool CSavedTimes::ReadTimesFile(const std::filesystem::path& userPath, const std::filesystem::path& dataPath)
{
    // The user's file first; the data folder's copy when the user has none, or only an
    // empty one.
    bool opened = false;
    for (const std::filesystem::path& path : {userPath, dataPath}) {
        Utf16LineReader reader;
        // An empty path stands for "no user folder" and is skipped without a message.
        if (path.empty() || !reader.Open(path))
            continue;
        opened = true;
        selectedIndex_ = 0;
        times_.clear();
        std::string line;
        // The limit of 75 includes record 0, which leaves room for 74 saved times.
        while (static_cast<int>(times_.size()) < kMaxTimes && reader.ReadNextLine(line)) {
            CTimeRecord record;
            if (!ParseTimeLine(line, record)) {
                std::string message = "Error in the Time Record file.";
                // Just the user's file is remembered as unclean, since it is the one
                // WriteTimesFile replaces. A bad line also ends the search: the data folder's copy
                // is not tried after it.
                if (path == userPath) {
                    uncleanFile_ = path;
                    message += UnreadLinesNote(reader.LineCount(), path);
                }
                MessageSink::Show(message);
                return false;
            }
            times_.push_back(record);
        }
        if (!times_.empty())
            return true;
    }
    if (!opened)
        MessageSink::Show("Could not open Time Records Data file: " + dataPath.string() + "\r\n");
    return false;
}

// Reads "name~ Julian Day~ daylight flag~ offset~ keep-zone flag", for example "Eclipse~
// 2456658.50000000~ 0~ -5.0000~ 0". All fields are checked before the record is touched, so a
// rejected line leaves it unchanged.
bool CSavedTimes::ParseTimeLine(const std::string& line, CTimeRecord& record)
{
    const std::vector<std::string> fields = Split(TrimLeft(line), '~');
    if (fields.size() != 5)
        return false;
    const std::string julianDay = TrimLeft(fields[1]);
    const std::string daylightSaving = TrimLeft(fields[2]);
    const std::string offset = TrimLeft(fields[3]);
    const std::string keepZone = TrimLeft(fields[4]);
    if (!OnlyChars(julianDay, kJulianDayChars) || !IsJulianDayInRange(ParseDouble(julianDay)) ||
        !IsFlag(daylightSaving) || !OnlyChars(offset, kOffsetChars) || !IsFlag(keepZone)) {
        return false;
    }
    record.name = TrimLeft(fields[0]);
    record.julianDay = ParseDouble(julianDay);
    record.daylightSaving = daylightSaving != "0";
    record.utcOffset = ParseDouble(offset);
    const TimeZoneTable& zones = g_shared.timeZones;
    // The file holds no zone name or row; both are found again from the offset and the
    // daylight-saving flag.
    record.timeZoneRow = FindTimeZoneRow(zones, record.utcOffset, record.daylightSaving);
    record.zoneShortName = zones.rows[record.timeZoneRow].shortName;
    record.keepTimeZone = keepZone != "0";
    return true;
}

bool CSavedTimes::WriteTimesFile(const std::filesystem::path& userFolder)
{
    if (userFolder.empty()) {
        Folders::ReportNoUserFolder();
        return false;
    }
    const std::filesystem::path path = userFolder / FileName();
    ReserveCurrentTimeSlot();
    // The clock has the last word on record 0, whatever SetCurrentTimeRecord put there earlier.
    times_.front() = g_clockState.currentTime;

    std::string text;
    for (const CTimeRecord& t : times_) {
        // Field order must match ParseTimeLine, whose TrimLeft drops the blank after each "~".
        // Eight decimals of a day resolve about 0.001 second (0.00000001 x 86400 s).
        text += t.name + "~ " + FormatC("%01.8f", t.julianDay) + "~ " + (t.daylightSaving ? "1" : "0") + "~ " +
                FormatC("%01.4f", t.utcOffset) + "~ " + (t.keepTimeZone ? "1" : "0") + "\r\n";
    }
    // The backup comes first, and if it fails the file is not written, so the unread lines are not
    // lost.
    if (!KeepBackupBeforeRewrite(path, uncleanFile_) || !WriteUtf16LeFile(path, text)) {
        MessageSink::Show("Could not open Time Record Data file for write: " + path.string() + "\r\n");
        return false;
    }
    return true;
}

std::vector<RuntimeMenuItem> CSavedTimes::EclipseMenuItems() const
{
    std::vector<RuntimeMenuItem> items;
    for (int i = 0; i < EclipseCount(); ++i)
        items.push_back({kFirstEclipseCommand + i, eclipses_[static_cast<std::size_t>(i)].name});
    return items;
}

std::vector<RuntimeMenuItem> CSavedTimes::SavedTimesMenuItems() const
{
    std::vector<RuntimeMenuItem> items;
    // Starts at 1 to leave out the current time. Commands run from 8449 to at most 8522, well
    // below the eclipse commands at 8960.
    for (int i = 1; i < TimeCount(); ++i)
        items.push_back({kFirstSavedTimeCommand + i, times_[static_cast<std::size_t>(i)].name});
    return items;
}

bool CSavedTimes::SelectEclipse(int command)
{
    const int i = command - kFirstEclipseCommand;
    if (i < 0 || i >= EclipseCount())
        return false;
    selectedIndex_ = i;
    // An eclipse supplies just an instant; the clock keeps its zone and daylight-saving setting.
    g_clockState.currentTime.julianDay = eclipses_[static_cast<std::size_t>(i)].julianDay;
    g_clockState.siderealAngle = GreenwichMeanSiderealTime(g_clockState.currentTime.julianDay);
    return true;
}

bool CSavedTimes::SelectSavedTime(int command)
{
    const int i = command - kFirstSavedTimeCommand;
    if (i < 0 || i >= TimeCount())
        return false;
    selectedIndex_ = i;
    SetClockToTime(times_[static_cast<std::size_t>(i)]);
    return true;
}

void CSavedTimes::SetCurrentTimeRecord(const CTimeRecord& record)
{
    ReserveCurrentTimeSlot();
    times_.front() = record;
}

void CSavedTimes::Replace(int index, const CTimeRecord& record)
{
    if (index >= 1 && index < TimeCount())
        times_[static_cast<std::size_t>(index)] = record;
}

bool CSavedTimes::Append(const CTimeRecord& record)
{
    // Reserving first puts the first appended time at index 1 even when the list was empty.
    ReserveCurrentTimeSlot();
    if (TimeCount() >= kMaxTimes)
        return false;
    times_.push_back(record);
    return true;
}

// Later records move down by one, and selectedIndex_ is not adjusted here, so indexes held by a
// caller must be renewed.
void CSavedTimes::Remove(int index)
{
    if (index >= 1 && index < TimeCount())
        times_.erase(times_.begin() + index);
}
