/*
 * Supplies the fixed zone list and ties location and time records to its rows. FillTimeZoneTable
 * copies the list into a table, which must happen before that table is passed to the other
 * functions. Records refer to a zone by row number, so row order is part of the data, and ApplyRow
 * sets row, short name, daylight-saving flag and offset together to keep them consistent. The
 * remaining helpers find a row for a stored offset, set a default place, and make and compare
 * position texts.
 */
#include "app/TimeZones.h"

#include "platform/Numbers.h"

#include <cmath>

namespace {

// The offset is in hours, positive to the east, without daylight saving.
struct ZoneRow {
    double offset;
    const char* label;
    const char* shortName;
};

const ZoneRow kZones[] = {
    {-12.0, "UTC/GMT-12  Aleutian Islands", "Aleutian Island"},
    {-11.0, "UTC/GMT-11 Samoa", "Samoa"},
    {-10.0, "UTC/GMT-10 Hawaii-Aleutian", "Hawaii-Aleutian"},
    {-9.0, "UTC/GMT-9  Alaska", "Alaska"},
    {-8.0, "UTC/GMT-8  Pacific", "Pacific (USA)"},
    {-7.0, "UTC/GMT-7  Mountain", "Mountain (USA)"},
    {-6.0, "UTC/GMT-6  Central", "Central (USA)"},
    {-5.0, "UTC/GMT-5  Eastern", "Eastern (USA)"},
    {-4.5, "UTC/GMT-4:30  Venezuelan", "Venezuelan"},
    {-4.0, "UTC/GMT-4  Atlantic", "Atlantic"},
    {-3.5, "UTC/GMT-3:30  Newfoundland", "Newfoundland"},
    {-3.0, "UTC/GMT-3  Amazon", "Amazon"},
    {-2.0, "UTC/GMT-2  Western Greenland", "Western Greenland"},
    {-1.0, "UTC/GMT-1  East Greenland", "East Greenland"},
    {0.0, "UTC/GMT or (Coordinated Universal or Greenwich Mean Time)", "Greenwich Mean"},
    {1.0, "UTC/GMT+1  Central European", "Central European"},
    {2.0, "UTC/GMT+2  Eastern European", "Eastern European"},
    {3.0, "UTC/GMT+3  East Africa", "East Africa"},
    {3.5, "UTC/GMT+3:30  Iran", "Iran"},
    {4.0, "UTC/GMT+4  Arabian Gulf/Moscow", "Arabian Gulf/Moscow"},
    {5.0, "UTC/GMT+5  Pakistan", "Pakistan"},
    {5.5, "UTC/GMT+5:30 India", "India"},
    {6.0, "UTC/GMT+6  Bangladesh", "Bangladesh"},
    {6.5, "UTC/GMT+6:30 Burma", "Burma"},
    {7.0, "UTC/GMT+7  Western Indonesian", "Western Indonesia"},
    {8.0, "UTC/GMT+8  China", "China"},
    {9.0, "UTC/GMT+9  Japan", "Japan"},
    {9.5, "UTC/GMT+9:30  Astralian Central", "Astralian Central"},
    {10.0, "UTC/GMT+10 Astralian Eastern", "Astralian Eastern"},
    {11.0, "UTC/GMT+11 Solomon Islands", "Solomon Islands"},
    {12.0, "UTC/GMT+12 New Zealand/Fiji", "New Zealand/Fiji"},
    {13.0, "UTC/GMT+12 Tonga", "Tonga"},
};

// Must be the position of the 0.0 entry in kZones; a row inserted above it moves that position.
constexpr int kGreenwichRow = 14;

// Offsets that the readers accept: the table's span, and one hour more east when
// daylight saving is in force.
constexpr double kLowestOffset = -12.0;
constexpr double kHighestOffset = 13.0;

// An index outside the table gives the Greenwich row, not the nearest end: with 32 rows, -1 and 32
// both give 14.
int ClampRow(const TimeZoneTable& table, int row)
{
    return (row >= 0 && row < table.count) ? row : table.greenwichRow;
}

// A template because both record types have the same zone fields. It leaves the Julian Day and its
// texts alone, so the caller must bring those up to date.
template <typename Record>
void ApplyRow(const TimeZoneTable& table, int row, bool daylightSaving, Record& record)
{
    row = ClampRow(table, row);
    record.timeZoneRow = row;
    record.zoneShortName = table.rows[row].shortName;
    record.daylightSaving = daylightSaving;
    record.utcOffset = DaylightSavingOffset(table.rows[row].utcOffset, daylightSaving);
}

}  // namespace

void FillTimeZoneTable(TimeZoneTable& table)
{
    int row = 0;
    // There is no bounds check, so table.rows needs room for the whole list.
    for (const auto& zone : kZones) {
        table.rows[row].utcOffset = zone.offset;
        table.rows[row].label = zone.label;
        table.rows[row].shortName = zone.shortName;
        ++row;
    }
    table.count = row;
    table.greenwichRow = kGreenwichRow;
}

double DaylightSavingOffset(double rowOffset, bool daylightSaving)
{
    return daylightSaving ? rowOffset + 1.0 : rowOffset;
}

void ApplyTimeZoneRow(const TimeZoneTable& table, int row, bool daylightSaving, CLocationRecord& record)
{
    ApplyRow(table, row, daylightSaving, record);
}

void ApplyTimeZoneRow(const TimeZoneTable& table, int row, bool daylightSaving, CTimeRecord& record)
{
    ApplyRow(table, row, daylightSaving, record);
}

int FindTimeZoneRow(const TimeZoneTable& table, double& storedOffset, bool daylightSaving)
{
    const double dst = daylightSaving ? 1.0 : 0.0;
    // The negated test also turns NaN into 0. storedOffset is a reference, so the caller's value
    // is corrected too.
    if (!(storedOffset >= kLowestOffset && storedOffset <= kHighestOffset + dst))
        storedOffset = 0.0;
    // The table holds offsets without daylight saving: a stored 6.5 with the flag set looks for
    // 5.5 and finds row 21. Exact comparison works because whole and half hours have exact binary
    // forms.
    const double rowOffset = storedOffset - dst;
    for (int row = 0; row < table.count; ++row) {
        if (table.rows[row].utcOffset == rowOffset)
            return row;
    }
    return 0;
}

void ApplyDefaultLocation(const TimeZoneTable& table, CLocationRecord& location, CTimeRecord& currentTime)
{
    // Degrees and radians are stored separately and must be changed together. The positive
    // longitude makes the text read "75.000 E".
    location.latitudeDeg = 40.0;
    location.latitudeRad = 0.6981317007977318;
    location.longitudeDeg = 75.0;
    location.longitudeRad = 1.3089969389957472;
    // The Greenwich row as a whole, so that the overlay and the positions dialog show a
    // zone and texts rather than row 0 with an offset that is not its own.
    ApplyTimeZoneRow(table, table.greenwichRow, false, location);
    FormatLocationTexts(location);
    ApplyTimeZoneRow(table, table.greenwichRow, false, currentTime);
}

void FormatLocationTexts(CLocationRecord& record)
{
    auto text = [](double degrees, const char* positive, const char* negative) -> std::string {
        // NaN fails this negated test as well and gives "Bad Data".
        if (!(degrees >= -180.0 && degrees <= 360.0))
            return "Bad Data";
        // The letter carries the sign, so the number is printed without it; zero counts as north
        // or east.
        return FormatC("%01.3f %s", std::fabs(degrees), degrees < 0.0 ? negative : positive);
    };
    record.latitudeText = text(record.latitudeDeg, "N", "S");
    record.longitudeText = text(record.longitudeDeg, "E", "W");
}

bool SameLocation(const CLocationRecord& a, const CLocationRecord& b)
{
    return a.utcOffset == b.utcOffset && a.daylightSaving == b.daylightSaving &&
           a.latitudeText == b.latitudeText && a.longitudeText == b.longitudeText &&
           a.name == b.name && a.keepTimeZone == b.keepTimeZone;
}
