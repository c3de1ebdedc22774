#pragma once

// The fixed list of time zones and the helpers of the viewing-position records.
// The simulation computes in universal time only; a zone offset serves for showing
// and entering local times.

#include "state/State.h"

// Fills the 32 rows, the row count and the Greenwich row (14).
void FillTimeZoneTable(TimeZoneTable& table);

// The UTC offset of a zone row with or without daylight saving. Daylight saving adds
// one hour and never wraps to the other side of the date line: +12 becomes +13, +13
// becomes +14.
double DaylightSavingOffset(double rowOffset, bool daylightSaving);

// Gives a record the zone of a table row: its index, short name and offset, with the
// daylight-saving hour when the flag is set.
void ApplyTimeZoneRow(const TimeZoneTable& table, int row, bool daylightSaving, CLocationRecord& record);
void ApplyTimeZoneRow(const TimeZoneTable& table, int row, bool daylightSaving, CTimeRecord& record);

// For the file readers: checks a stored offset (daylight-saving hour included) and finds
// its row. An offset outside the zones' span becomes 0. The row is the first whose offset
// equals the stored one less the daylight-saving hour, 0 when none does. Files written
// before daylight saving stopped wrapping hold -11 or -10 for +12 and +13 with daylight
// saving; they read as before.
int FindTimeZoneRow(const TimeZoneTable& table, double& storedOffset, bool daylightSaving);

// The place and zone used when no viewing position could be read: latitude 40 and
// longitude 75 degrees with their texts, in the Greenwich row without daylight saving
// (the name stays as it is), and the Greenwich row for the clock's time.
void ApplyDefaultLocation(const TimeZoneTable& table, CLocationRecord& location, CTimeRecord& currentTime);

// Sets the latitude and longitude texts from the degrees: "33.500 S", "151.250 E", or
// "Bad Data" when the degrees lie outside -180 to 360.
void FormatLocationTexts(CLocationRecord& record);

// Two positions are the same when their offsets, daylight-saving flags, texts, names
// and keep-time-zone flags are equal.
bool SameLocation(const CLocationRecord& a, const CLocationRecord& b);
