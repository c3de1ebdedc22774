/*
 * Keeps the stored viewing positions and makes one of them the current location in g_viewState.
 * Load fills the time-zone table, then tries up to three files in turn and takes record 0 of the
 * first usable one as the current location. Line parsing accepts three layouts, while writing
 * produces just the six-field one. Choosing a position can also change the zone of the clock, so
 * this code shares g_clockState with the saved times. Selected index and g_viewState.locationIndex
 * are separate: the first is the last choice, the second is found by comparing records.
 */
#include "app/StoredPositions.h"

#include "app/FileBackup.h"
#include "app/TextFields.h"
#include "app/TimeZones.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "platform/Numbers.h"
#include "platform/Utf16Text.h"

#include <cmath>
#include <utility>

using namespace TextFields;

namespace {

constexpr const char* kNumberChars = "-0123456789.";

bool IsFlag(const std::string& text)
{
    return text.size() == 1 && (text[0] == '0' || text[0] == '1');
}

// Sets degrees, radians and display texts together so that they cannot disagree; 40 degrees
// becomes about 0.6981 radians. The texts are made last, when the numbers are already in the
// record.
void SetDegrees(double latitude, double longitude, CLocationRecord& record)
{
    record.latitudeDeg = latitude;
    record.latitudeRad = latitude * CStoredPositions::kRadiansPerDegree;
    record.longitudeDeg = longitude;
    record.longitudeRad = longitude * CStoredPositions::kRadiansPerDegree;
    FormatLocationTexts(record);
}

}  // namespace

void SetCurrentLocation(const CLocationRecord& record, int locationIndex)
{
    g_viewState.currentLocation = record;
    g_viewState.locationIndex = locationIndex;
    // Just the four zone fields are copied. The Julian Day stays, so the same instant is shown in
    // another zone.
    if (!record.keepTimeZone) {
        CTimeRecord& time = g_clockState.currentTime;
        time.zoneShortName = record.zoneShortName;
        time.daylightSaving = record.daylightSaving;
        time.timeZoneRow = record.timeZoneRow;
        time.utcOffset = record.utcOffset;
    }
}

void CStoredPositions::Load(const std::filesystem::path& dataFolder, const std::filesystem::path& userFolder)
{
    // Has to come first: ParseLocationLine looks up rows in this table, and ApplyDefaultLocation
    // receives it too.
    FillTimeZoneTable(g_shared.timeZones);
    positions_.clear();
    selectedIndex_ = -1;
    const std::filesystem::path perUserV2 = userFolder.empty() ? std::filesystem::path() : userFolder / FileName();
    const std::filesystem::path perUserOld = userFolder.empty() ? std::filesystem::path() : userFolder / OlderFileName();
    if (ReadLocationsFile(perUserV2, perUserOld, dataFolder / FileName()))
        g_viewState.currentLocation = positions_.front();
    else
        ApplyDefaultLocation(g_shared.timeZones, g_viewState.currentLocation, g_clockState.currentTime);
    ReserveCurrentLocationSlot();
    // ReadLocationsFile has already searched once, but before currentLocation was taken from
    // record 0, so the index has to be found again.
    FindCurrentPositionIndex();
}

void CStoredPositions::ReserveCurrentLocationSlot()
{
    // Record 0 belongs to the current location; without it a stored position would land
    // in the slot that shutdown overwrites, and an empty file would be written.
    if (positions_.empty())
        positions_.push_back(g_viewState.currentLocation);
}

bool CStoredPositions::ReadLocationsFile(const std::filesystem::path& perUserV2,
                                         const std::filesystem::path& perUserOld,
                                         const std::filesystem::path& dataV2)
{
    // The first file that opens and holds a position; an empty file (as older versions
    // wrote when they had no position) does not hide the next one.
    bool opened = false;
    for (const std::filesystem::path& path : {perUserV2, perUserOld, dataV2}) {
        Utf16LineReader reader;
        if (path.empty() || !reader.Open(path))
            continue;
        opened = true;
        selectedIndex_ = 0;
        // Cleared for each file that opens, so records from two files never mix.
        positions_.clear();
        g_viewState.savedLocationValid = false;
        std::string line;
        while (PositionCount() < kMaxPositions && reader.ReadNextLine(line)) {
            CLocationRecord record;
            if (!ParseLocationLine(line, record)) {
                std::string message = "Error in the Location file.";
                // Of the three files, just this one is rewritten by WriteLocationsFile, so just
                // this one needs a backup after a bad line.
                if (path == perUserV2) {
                    uncleanFile_ = path;
                    message += UnreadLinesNote(reader.LineCount(), path);
                }
                MessageSink::Show(message);
                // The records before the bad line stay in positions_, but the false result makes
                // Load use the default location.
                return false;
            }
            positions_.push_back(record);
        }
        if (!positions_.empty()) {
            FindCurrentPositionIndex();
            return true;
        }
    }
    if (!opened) {
        MessageSink::Show("Could not open Location Data file: " + dataV2.string() + ", " + perUserOld.string() +
                          " or " + perUserV2.string() + "\r\n");
    }
    return false;
}

// Accepts three fields (name, latitude, longitude), five (also daylight flag and offset) or six
// (also keep-zone flag). The record may be partly filled when false is returned, so the caller
// must drop it, as ReadLocationsFile does.
bool CStoredPositions::ParseLocationLine(const std::string& line, CLocationRecord& record) const
{
    const std::vector<std::string> fields = Split(TrimLeft(line), '~');
    const std::size_t n = fields.size();
    if (n != 3 && n != 5 && n != 6)
        return false;
    const std::string latitude = TrimLeft(fields[1]);
    const std::string longitude = TrimLeft(fields[2]);
    // The character check alone would let through a string of digits too long for a double;
    // isfinite refuses an infinite result.
    if (!OnlyChars(latitude, kNumberChars) || !OnlyChars(longitude, kNumberChars) ||
        !std::isfinite(ParseDouble(latitude)) || !std::isfinite(ParseDouble(longitude))) {
        return false;
    }
    record.name = fields[0];
    SetDegrees(ParseDouble(latitude), ParseDouble(longitude), record);

    const TimeZoneTable& zones = g_shared.timeZones;
    // A line without zone data is placed in the Greenwich row with offset 0.
    if (n == 3) {
        record.utcOffset = 0.0;
        record.timeZoneRow = zones.greenwichRow;
        record.zoneShortName = zones.rows[zones.greenwichRow].shortName;
        record.daylightSaving = false;
        record.keepTimeZone = false;
        return true;
    }

    std::string daylightSaving = TrimLeft(fields[3]);
    std::string offset = TrimLeft(fields[4]);
    // Example: "-5.0000~ 1" has a first field that is no flag and a second that is, so they are
    // swapped to flag "1" and offset "-5.0000". "0.0000~ 1" is swapped too, because a flag is
    // exactly one character long. Five-field lines are never swapped.
    if (n == 6 && !IsFlag(daylightSaving) && IsFlag(offset) && OnlyChars(daylightSaving, kNumberChars)) {
        // Earlier versions wrote the offset before the daylight-saving flag; an offset is
        // never a lone "0" or "1" in what they wrote, so the order shows itself.
        std::swap(daylightSaving, offset);
    }
    if (!IsFlag(daylightSaving) || !OnlyChars(offset, kNumberChars))
        return false;
    record.daylightSaving = daylightSaving != "0";
    record.utcOffset = ParseDouble(offset);
    record.timeZoneRow = FindTimeZoneRow(zones, record.utcOffset, record.daylightSaving);
    record.zoneShortName = zones.rows[record.timeZoneRow].shortName;

    record.keepTimeZone = false;
    if (n == 6) {
        const std::string keep = TrimLeft(fields[5]);
        if (!IsFlag(keep))
            return false;
        record.keepTimeZone = keep != "0";
    }
    return true;
}

bool CStoredPositions::WriteLocationsFile(const std::filesystem::path& userFolder)
{
    if (userFolder.empty()) {
        Folders::ReportNoUserFolder();
        return false;
    }
    const std::filesystem::path path = userFolder / FileName();
    ReserveCurrentLocationSlot();
    // Replaces record 0 just before writing, so that the next Load starts at the present location.
    positions_.front() = g_viewState.currentLocation;

    std::string text;
    for (const CLocationRecord& p : positions_) {
        // Writes the flag before the offset, the order ParseLocationLine expects. Four decimals of
        // a degree keep a latitude to roughly 11 metres.
        text += p.name + "~ " + FormatC("%01.4f", p.latitudeDeg) + "~ " + FormatC("%01.4f", p.longitudeDeg) + "~ " +
                (p.daylightSaving ? "1" : "0") + "~ " + FormatC("%01.4f", p.utcOffset) + "~ " +
                (p.keepTimeZone ? "1" : "0") + "\r\n";
    }
    // The order matters: when the backup cannot be made, the short circuit leaves the old file
    // untouched.
    if (!KeepBackupBeforeRewrite(path, uncleanFile_) || !WriteUtf16LeFile(path, text)) {
        MessageSink::Show("Could not open Location Data file for write: " + path.string() + "\r\n");
        return false;
    }
    return true;
}

std::vector<RuntimeMenuItem> CStoredPositions::PositionMenuItems() const
{
    std::vector<RuntimeMenuItem> items;
    // Record 0 is the current location and gets no item, so the commands start at 8193.
    for (int i = 1; i < PositionCount(); ++i)
        items.push_back({kFirstPositionCommand + i, positions_[static_cast<std::size_t>(i)].name});
    return items;
}

// For example, 8195 selects record 3 and returns 2, the place in a list that leaves out record 0.
// An id outside the list changes nothing, and the result then describes the earlier selection.
int CStoredPositions::SelectPositionByCommand(int id)
{
    const int i = id - kFirstPositionCommand;
    if (i >= 0 && i < PositionCount()) {
        selectedIndex_ = i;
        SetCurrentLocation(positions_[static_cast<std::size_t>(i)], i);
    }
    return selectedIndex_ - 1;
}

void CStoredPositions::FindCurrentPositionIndex()
{
    g_viewState.locationIndex = -1;
    // Record 0 is skipped because it is a copy of the current location and would match itself. The
    // loop does not stop at a match, so among equal positions the highest index wins.
    for (int i = 1; i < PositionCount(); ++i) {
        if (SameLocation(positions_[static_cast<std::size_t>(i)], g_viewState.currentLocation))
            g_viewState.locationIndex = i;
    }
}

void CStoredPositions::Replace(int index, const CLocationRecord& record)
{
    if (index >= 1 && index < PositionCount())
        positions_[static_cast<std::size_t>(index)] = record;
}

// Record 0 counts towards the limit of 75, so at most 74 positions can be added.
bool CStoredPositions::Append(const CLocationRecord& record)
{
    ReserveCurrentLocationSlot();
    if (PositionCount() >= kMaxPositions)
        return false;
    positions_.push_back(record);
    return true;
}

// Records behind the removed one move down by one; neither selectedIndex_ nor
// g_viewState.locationIndex follows, so the caller has to renew them.
void CStoredPositions::Remove(int index)
{
    if (index >= 1 && index < PositionCount())
        positions_.erase(positions_.begin() + index);
}
