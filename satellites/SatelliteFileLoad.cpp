/*
 * Loads the satellites in two stages: an element file, CSV or two/three-line sets, fills the
 * manager's record array, then the catalogue file adds its data to those records by catalogue
 * number. The element stream is read twice, first to count the records and then to parse them. One
 * line reader serves both files, and both element forms fill the same table of field texts,
 * reached through a column map, so a single record check handles either. The catalogue has to come
 * second because its index is built from the loaded records. The name lists are sorted last, since
 * sorting changes the indexes that the records hold.
 */
#include "satellites/SatelliteFileLoad.h"

#include "astro/Constants.h"
#include "platform/Folders.h"
#include "platform/Numbers.h"
#include "platform/Windows1252.h"
#include "satellites/Sgp4Time.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {

// Upper bound of the text buffer: a refill asks for one byte less than this, minus what is still
// pending.
constexpr std::size_t kBlockBytes = 8192;
// With fewer pending bytes than this the buffer is refilled before a line is searched for, so a
// line of up to 1000 bytes, its LF included, is found whole.
constexpr std::size_t kRefillBelow = 1000;
constexpr int kMinimumRetryCapacity = 13000;
constexpr int kRetryStep = 5000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegToRad = std::numbers::pi / 180.0;

// The index in this table is the column number used throughout the load, so the order must match
// the column constants of CSatelliteFileLoad. The texts are compared exactly with the header
// fields of both files and also appear in messages.
constexpr const char* kColumnNames[CSatelliteManager::kColumnCount] = {
    "OBJECT_NAME",
    "OBJECT_ID",
    "EPOCH",
    "MEAN_MOTION",
    "ECCENTRICITY",
    "INCLINATION",
    "RA_OF_ASC_NODE",
    "ARG_OF_PERICENTER",
    "MEAN_ANOMALY",
    "EPHEMERIS_TYPE",
    "CLASSIFICATION_TYPE",
    "NORAD_CAT_ID",
    "ELEMENT_SET_NO",
    "REV_AT_EPOCH",
    "BSTAR",
    "MEAN_MOTION_DOT",
    "MEAN_MOTION_DDOT",
    "OBJECT_TYPE",
    "OPS_STATUS_CODE",
    "OWNER",
    "LAUNCH_DATE",
    "LAUNCH_SITE",
    "DECAY_DATE",
    "PERIOD",
    "APOGEE",
    "PERIGEE",
    "RCS",
    "DATA_STATUS_CODE",
    "ORBIT_CENTER",
    "ORBIT_TYPE",
    "FUNCTION",
    "GROUP",
    "NOTES",
};

using L = CSatelliteFileLoad;
// An elements header must hold these columns or the load stops at the header. Their order here
// matters only for which missing name the message shows.
constexpr int kElementsRequired[] = {
    L::OBJECT_NAME,     L::OBJECT_ID,           L::EPOCH,
    L::MEAN_MOTION,     L::ECCENTRICITY,        L::INCLINATION,
    L::RA_OF_ASC_NODE,  L::ARG_OF_PERICENTER,   L::MEAN_ANOMALY,
    L::EPHEMERIS_TYPE,  L::CLASSIFICATION_TYPE, L::NORAD_CAT_ID,
    L::ELEMENT_SET_NO,  L::REV_AT_EPOCH,        L::BSTAR,
    L::MEAN_MOTION_DOT, L::MEAN_MOTION_DDOT,
};
// OBJECT_NAME and OBJECT_ID are left out on purpose of this check: ParseCatalogRecord tests for
// them itself and keeps the element file's texts when the catalogue has no such column.
constexpr int kCatalogRequired[] = {
    L::NORAD_CAT_ID, L::OBJECT_TYPE, L::OPS_STATUS_CODE, L::OWNER,   L::LAUNCH_DATE, L::LAUNCH_SITE,
    L::PERIOD,       L::INCLINATION, L::APOGEE,          L::PERIGEE, L::RCS,         L::DATA_STATUS_CODE,
    L::ORBIT_CENTER, L::ORBIT_TYPE,  L::FUNCTION,        L::GROUP,   L::NOTES,
};

constexpr const char* kDigits = "0123456789";
constexpr const char* kNumberChars = "-+0123456789.Ee";

// An empty text passes, so an empty field gets through this test and goes on to the number reader.
// Where a part must be present, DigitsOnly is used instead.
bool OnlyOf(const std::string& text, const char* set) { return text.find_first_not_of(set) == std::string::npos; }

// A fixed set of characters, so the result does not depend on the locale, and bytes above 127,
// negative where char is signed, can be passed as they are.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Returns a copy, so the result outlives a temporary such as the one Columns returns. A text of
// blanks only becomes empty.
std::string Trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

// Used for catalogue numbers that are padded on the left: "  694" becomes "694". Trailing blanks
// stay and would fail the digit test later.
std::string TrimLeft(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && IsBlank(text[b]))
        ++b;
    return std::string(text.substr(b));
}

// The length of a line without its trailing blanks (a CR among them): sources pad element
// lines to 80 columns, and hand-copied sets often end in a blank.
std::size_t TrimmedLength(std::string_view text)
{
    std::size_t e = text.size();
    while (e > 0 && IsBlank(text[e - 1]))
        --e;
    return e;
}

// A name line of a three-line set is at most this long; a longer line is line 1.
constexpr std::size_t kTleNameLength = 26;

// Refuses an empty text, unlike OnlyOf, so a missing part of a date or time counts as unreadable.
bool DigitsOnly(std::string_view text)
{
    return !text.empty() && text.find_first_not_of(kDigits) == std::string_view::npos;
}

// A decimal number without sign or exponent ("020.92263222", "09.5").
bool PlainDecimal(std::string_view text)
{
    // Needs at least one digit and allows at most one point: "12", "12." and ".5" pass, while "."
    // and "1.2.3" do not.
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos &&
           text.find_first_of(kDigits) != std::string_view::npos && text.find('.') == text.rfind('.');
}

// By the Gregorian rule 2000 is a leap year and 1900 is not.
bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// An epoch text names a real moment: year-month-day, optionally "T" and
// hour[:minute[:seconds]], optionally ending in "Z", every part a number in its range.
// Anything else would be read as some other day (missing or garbled parts count as 0).
bool ReadableEpochText(std::string_view text)
{
    if (!text.empty() && text.back() == 'Z')
        text.remove_suffix(1);
    const std::size_t t = text.find('T');
    std::string_view date = text.substr(0, t);
    const std::size_t d1 = date.find('-');
    // A missing first dash is passed on as npos, so the one test below covers both dashes.
    const std::size_t d2 = d1 == std::string_view::npos ? d1 : date.find('-', d1 + 1);
    if (d2 == std::string_view::npos)
        return false;
    const std::string_view yearText = date.substr(0, d1);
    const std::string_view monthText = date.substr(d1 + 1, d2 - d1 - 1);
    const std::string_view dayText = date.substr(d2 + 1);
    // The lengths are limited before ParseInt sees the texts, which keeps the values small. Single
    // digits are accepted, so "2024-3-7" is a readable date.
    if (!DigitsOnly(yearText) || yearText.size() > 4 || !DigitsOnly(monthText) || monthText.size() > 2 ||
        !DigitsOnly(dayText) || dayText.size() > 2)
        return false;
    const int year = ParseInt(yearText), month = ParseInt(monthText), day = ParseInt(dayText);
    // The month is tested before DaysInMonth is called, and that order must stay because the call
    // indexes by month. 2024-02-29 passes, 2023-02-29 does not.
    if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    if (t == std::string_view::npos)
        return true;

    std::string_view time = text.substr(t + 1);
    const std::size_t c1 = time.find(':');
    // The same chaining as for the dashes: without a first colon there is no second one either,
    // and the time is an hour alone.
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : time.find(':', c1 + 1);
    const std::string_view hourText = time.substr(0, c1);
    if (!DigitsOnly(hourText) || hourText.size() > 2 || ParseInt(hourText) > 23)
        return false;
    if (c1 == std::string_view::npos)
        return true;
    // In "12:34:56" the colons are at 2 and 5, so two characters are taken from position 3.
    // Without a second colon the count is npos and the minutes run to the end.
    const std::string_view minuteText = time.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1);
    if (!DigitsOnly(minuteText) || minuteText.size() > 2 || ParseInt(minuteText) > 59)
        return false;
    if (c2 == std::string_view::npos)
        return true;
    const std::string_view secondsText = time.substr(c2 + 1);
    if (!PlainDecimal(secondsText))
        return false;
    const double seconds = ParseDouble(secondsText);
    return seconds >= 0.0 && seconds < 61.0;  // 61: a set's seconds rounded up to 60.000000
}

// Columns first..last of a fixed-column line as the file holds it (one byte a column),
// counted from 1 and clipped to the line, as UTF-8 text.
std::string Columns(const std::string& line, std::size_t first, std::size_t last)
{
    // Short lines are normal here, and substr throws when its start lies beyond the end, so this
    // case is answered first. Columns 3 to 7 become substr(2, 5); a line that ends inside the
    // range gives what it has. The first column must be at least 1.
    if (first > line.size())
        return {};
    return Windows1252ToUtf8(std::string_view(line).substr(first - 1, last - first + 1));
}

// A number written with an implied leading decimal point and an exponent, such as
// "-11606-4", as a text the number reader takes ("-0.11606e-4").
std::string ImpliedDecimal(std::string_view field)
{
    // For "-11606-4" the sign run is 1, the sign is taken off, "11606-4" becomes "11606e-4", and
    // the result is "-0.11606e-4". A field without a sign such as "00000-0" gives "0.00000e-0",
    // and a blank field gives "0.".
    std::string text = Trim(field);
    std::size_t run = 0;
    while (run < text.size() && (text[run] == '-' || text[run] == '+'))
        ++run;
    std::string sign = text.substr(0, run);
    if (run == 1)
        text.erase(0, 1);
    // The search starts at the second character, so only a sign that follows a digit is taken for
    // that of the exponent.
    const std::size_t exponent = text.find_first_of("-+", 1);
    if (exponent != std::string::npos)
        text.insert(exponent, "e");
    return sign + "0." + text;
}

// Splits at the first delimiter: the head is returned, the rest stays in text (empty
// when the delimiter is missing).
std::string_view SplitAt(std::string_view& text, char delimiter)
{
    const std::size_t at = text.find(delimiter);
    std::string_view head = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    return head;
}

}  // namespace

// Each SplitAt call uses up the front of the text, so the calls must stay in the order of the
// parts, and what is left at the end is the seconds. Nothing is validated here:
// ParseElementsRecord runs ReadableEpochText first. "2000-01-01T12:00:00" gives 2451545.0.
double ParseIsoDateTimeToJulianDay(std::string_view text)
{
    const int year = ParseInt(SplitAt(text, '-'));
    const int month = ParseInt(SplitAt(text, '-'));
    const int day = ParseInt(SplitAt(text, 'T'));
    const int hour = ParseInt(SplitAt(text, ':'));
    const int minute = ParseInt(SplitAt(text, ':'));
    const double seconds = ParseDouble(text);
    double julianDay = 0.0, fraction = 0.0;
    jday(year, month, day, hour, minute, seconds, julianDay, fraction);
    return julianDay + fraction;
}

// Needs a mean motion above 0, which ParseElementsRecord ensures before it calls this. The radii
// are distances from the Earth's centre in kilometres, not heights.
void CSatelliteRecord::ComputeDerivedElements()
{
    // Revolutions per day become minutes per revolution: 15.5 gives about 92.9 minutes.
    period = 1440.0 / meanMotion;
    const double p = 60.0 * period;
    // Kepler's third law with the period in seconds: 3.986e14 is the Earth's gravitational
    // parameter in m³/s² and 39.478 is 4π², so the semi-major axis is in metres. One revolution a
    // day gives 86400 s and about 42,241 km.
    const double a = std::pow(p * p * 3.986e14 / 39.478417616, 0.33333333);
    perigeeRadius = a * (1.0 - eccentricity) / 1000.0;
    apogeeRadius = a * (1.0 + eccentricity) / 1000.0;
}

// The footprint is created on first use, so records that never need one do not carry it. The
// record owns it.
CSatelliteFootprint& CSatelliteRecord::Footprint()
{
    if (!footprint)
        footprint = std::make_unique<CSatelliteFootprint>();
    return *footprint;
}

// A column number outside the table gives an empty text rather than null, so messages can append
// the result directly.
const char* CSatelliteFileLoad::ColumnName(int column)
{
    return column >= 0 && column < CSatelliteManager::kColumnCount ? kColumnNames[column] : "";
}

// ---------------------------------------------------------------------------------------
// The whole load.

bool CSatelliteManager::LoadSatelliteFiles(int& capacity)
{
    return LoadSatelliteFiles(capacity, Folders::SatelliteFolder());
}

bool CSatelliteManager::LoadSatelliteFiles(int& capacity, const std::filesystem::path& folder)
{
    // The loader and its buffers live for this one call; what it reads goes into the manager.
    CSatelliteFileLoad load(*this);
    return load.Run(folder, capacity);
}

bool CSatelliteFileLoad::Run(const std::filesystem::path& folder, int& capacity)
{
    // The manager is emptied before any file is opened, so after a failed open it shows no
    // satellites rather than the previous ones.
    m_.lists_.Clear();
    m_.count_ = 0;
    m_.capacity_ = 0;
    // A selection would name a record of the old array.
    g_displayState.selectedSatellite = -1;

    const std::filesystem::path csvPath = folder / CSatelliteManager::kElementsCsvFile;
    const std::filesystem::path tlePath = folder / CSatelliteManager::kElementsTleFile;
    bool tleForm = false;
    std::ifstream elements(csvPath, std::ios::binary);
    // The two-line file is tried only when the CSV file cannot be opened. A CSV file that opens
    // but turns out bad fails the load without falling back.
    if (!elements.is_open()) {
        elements.open(tlePath, std::ios::binary);
        tleForm = true;
    }
    if (!elements.is_open()) {
        Report("Could not open Satellite Elements Data File: " + csvPath.string() + ", or " + tlePath.string() +
               "\r\n");
        return false;
    }
    if (!ReadElements(elements, tleForm, capacity))
        return false;
    elements.close();

    const std::filesystem::path catalogPath = folder / CSatelliteManager::kCatalogFile;
    std::ifstream catalog(catalogPath, std::ios::binary);
    if (!catalog.is_open()) {
        Report("Could not open Satellite Catalog Data File: " + catalogPath.string() + "\r\n");
        // The result is false, yet the element records already read stay in the manager, without
        // catalogue data.
        return false;
    }
    return ReadCatalog(catalog);
}

bool CSatelliteFileLoad::ReadElements(std::istream& in, bool tleForm, int& capacity)
{
    m_.count_ = 0;
    tleForm_ = tleForm;
    firstLineLeftOut_ = 0;
    // The track slots are cleared together with the records: each new record starts with trackSlot
    // set to kNone, so no slot may stay tied to a record of the old array.
    for (CSatelliteTrack& slot : m_.slots_)
        slot.Reset();

    // Pass 1: count the records, so that the array is allocated once.
    ResetReader(in);
    int counted = 0;
    while (counted < CSatelliteManager::kMaxRecords && ReadNextLine()) {
        if (tleForm) {
            CountTleSatelliteLine(counted);
        } else if (!headerSeen_) {
            headerSeen_ = true;
        } else {
            ++counted;
        }
    }

    // The old array is released before the new one is requested, so both are never held at once.
    m_.FreeRecords();
    // A few records more than counted, so that even a file without any satellite asks for a
    // non-empty array.
    int wanted = counted + 5;
    // When memory is short, a smaller array is tried and the rest of the file is left out with a
    // message in pass 2. For 20000 counted records the requests are 20005, 15005 and 10005; the
    // last is below the minimum for another try, so its failure ends the load.
    while (!m_.AllocateRecords(wanted)) {
        if (wanted <= kMinimumRetryCapacity) {
            capacity = 0;
            Report("Not enough memory for " + std::to_string(wanted) + " satellite records.\r\n");
            return false;
        }
        wanted -= kRetryStep;
    }
    // The caller gets the size really allocated, which can be less than the file needs.
    capacity = m_.capacity_;

    // Pass 2: parse.
    in.clear();
    in.seekg(0);
    // Rewinding the stream is not enough: the buffered text, the line number, the header flag and
    // the place within an element set must start afresh as well.
    ResetReader(in);
    const int room = std::min(m_.capacity_, CSatelliteManager::kMaxRecords);
    while (ReadNextLine()) {
        // Only a file beyond the record limit, or a smaller array than it needed, leaves
        // satellites out; the user learns which.
        if (m_.count_ >= room) {
            firstLineLeftOut_ = lineNumber_;
            Report("Not every satellite of the Satellite Elements file could be loaded: " + std::to_string(m_.count_) +
                   " were loaded, those from line " + LineNumberText() + " on were left out.\r\n");
            break;
        }
        // A bad CSV line ends the load. In the two-line form only a broken sequence of lines does;
        // a set with an unreadable value is reported and skipped.
        const bool ok = tleForm ? ParseTleRecordLine() : ParseElementsCsvLine();
        if (!ok)
            return false;
    }
    return true;
}

bool CSatelliteFileLoad::ReadCatalog(std::istream& in)
{
    byCatalogNumber_.clear();
    // Records are indexed by position in the array, and room is reserved up front because the
    // number of entries is known.
    byCatalogNumber_.reserve(static_cast<std::size_t>(m_.count_) * 2);
    for (int i = 0; i < m_.count_; ++i)
        byCatalogNumber_.emplace(m_.records_[i].catalogNumber, i);  // the first record wins

    tleForm_ = false;  // catalogue messages name the line they are on
    ResetReader(in);
    catalogRows_ = 0;
    fullListsReported_.clear();
    while (ReadNextLine()) {
        // Taken before the call because parsing the header sets headerSeen_. A header and three
        // rows therefore count 3, and rows that match no loaded satellite are counted too.
        const bool row = headerSeen_;
        if (!ParseCatalogCsvLine())
            return false;
        catalogRows_ += row;
    }
    // This must wait until the last row: AddToList hands out positions in the unsorted lists, and
    // sorting in between would make them point at other names.
    FillCodeNamesAndSort();
    return true;
}

// ---------------------------------------------------------------------------------------
// Line reader.

void CSatelliteFileLoad::ResetReader(std::istream& in)
{
    // Only the pointer is kept, so the stream must stay alive while lines are read. The stream's
    // own position is left alone; the caller rewinds it when needed.
    in_ = &in;
    pending_.clear();
    pendingStart_ = 0;
    endOfData_ = false;
    lineNumber_ = 0;
    line_.clear();
    raw_.clear();
    headerSeen_ = false;
    tleState_ = 0;
    tleNamed_ = false;
    tleEpochUnreadable_ = false;
}

bool CSatelliteFileLoad::ReadNextLine()
{
    for (;;) {
        // Only text not yet handed out counts as pending; what lies before pendingStart_ is used
        // up.
        std::size_t pendingChars = pending_.size() - pendingStart_;
        if (!endOfData_ && pendingChars < kRefillBelow) {
            // The used part is dropped only at a refill, not after each line, which saves moving
            // the buffer for every line and still keeps it from growing.
            pending_.erase(0, pendingStart_);
            pendingStart_ = 0;
            char block[kBlockBytes];
            // With 200 bytes pending, 7991 are requested, so the buffer holds at most 8191. The
            // count is always positive because fewer than 1000 bytes are pending here.
            in_->read(block, static_cast<std::streamsize>(kBlockBytes - 1 - pendingChars));
            const auto got = static_cast<std::size_t>(in_->gcount());
            // An empty read while text is still pending is not the end yet: the last line, which
            // may lack an LF, has to be handed out first.
            if (got == 0 && pendingChars == 0)
                endOfData_ = true;
            pending_.append(block, got);
        }
        if (pendingStart_ >= pending_.size()) {
            // Nothing pending after a refill: the end of the data.
            line_.clear();
            raw_.clear();
            return false;
        }

        // Lines end at CR LF; a bare LF, as files written on Linux have, ends one too.
        const std::size_t lf = pending_.find('\n', pendingStart_);
        std::size_t end = lf == std::string::npos ? pending_.size() : lf;
        const std::size_t next = lf == std::string::npos ? pending_.size() : lf + 1;
        // The first test keeps an empty line from looking at a character that belongs to the line
        // before it.
        if (end > pendingStart_ && pending_[end - 1] == '\r')
            --end;
        std::string_view raw(pending_.data() + pendingStart_, end - pendingStart_);
        pendingStart_ = next;

        // Leading blanks are removed before columns are counted, so column 1 of an element line is
        // its first character that is not blank.
        std::size_t lead = 0;
        while (lead < raw.size() && IsBlank(raw[lead]))
            ++lead;
        raw.remove_prefix(lead);
        // Both forms of the line are kept: raw_ has one byte per column, which the fixed-column
        // reader needs, while in the UTF-8 text a character may take several bytes and shift the
        // columns. CSV fields and messages use the UTF-8 text.
        raw_.assign(raw);
        line_ = Windows1252ToUtf8(raw);
        // Skipped lines are counted as well, so the number in a message is the one a text editor
        // shows.
        ++lineNumber_;
        // Empty lines (or blanks only) and comment lines are skipped; an empty line does
        // not end the file, whatever follows it is read too.
        if (line_.empty() || line_[0] == ';')
            continue;
        return true;
    }
}

// ---------------------------------------------------------------------------------------
// Fields and messages.

const std::string& CSatelliteFileLoad::Field(int column) const
{
    // The fallback has to be static because a reference to it is returned.
    static const std::string empty;
    // The lookup has two steps, from column number to the place in the line and from there to the
    // text. A column that the header does not have is -1 and reads as empty. The reference points
    // into fields_, so it shows the next line's text once that is split.
    const int index = column >= 0 && column < CSatelliteManager::kColumnCount ? columns_[column] : -1;
    return index >= 0 && index < CSatelliteManager::kFieldCount ? fields_[index] : empty;
}

void CSatelliteFileLoad::ClearFields()
{
    for (std::string& f : fields_)
        f.clear();
}

void CSatelliteFileLoad::Report(const std::string& text) const
{
    // Without a receiver the messages are dropped and the load runs the same way.
    if (m_.report_)
        m_.report_(text);
}

std::string CSatelliteFileLoad::LineNumberText(int column) const
{
    // In a two-line set these fields come from line 1; the record is checked after line 2.
    if (tleForm_) {
        switch (column) {
        case NORAD_CAT_ID:
        case OBJECT_ID:
        case EPOCH:
        case MEAN_MOTION_DOT:
        case MEAN_MOTION_DDOT:
        case BSTAR:
        case ELEMENT_SET_NO: return std::to_string(tleLine1Number_);
        default: break;
        }
    }
    return std::to_string(lineNumber_);
}

// The result is always false, so a caller can report and fail in a single return statement.
// BadNumber works the same way.
bool CSatelliteFileLoad::BadInteger(int column, const std::string& text) const
{
    Report(std::string("Non-integer in ") + ColumnName(column) + " field on line" + LineNumberText(column) + "\r     " +
           text);
    return false;
}

// The wideGap flag changes nothing but the spacing of the message.
bool CSatelliteFileLoad::BadNumber(int column, const std::string& text, bool wideGap) const
{
    Report(std::string("Non-number in ") + ColumnName(column) + (wideGap ? " field on line  " : " field on line") +
           LineNumberText(column) + "\r     " + text);
    return false;
}

void CSatelliteFileLoad::SplitCsvLine()
{
    // Every line starts from empty fields, so a short line never shows the texts of
    // the line before it. Fields beyond the table are dropped.
    ClearFields();
    fieldCount_ = 0;
    std::string_view rest(line_);
    for (;;) {
        const std::size_t comma = rest.find(',');
        // Quotes have no special meaning, so every comma separates. A comma at the end of the line
        // adds one last empty field.
        if (fieldCount_ < CSatelliteManager::kFieldCount)
            fields_[fieldCount_].assign(rest.substr(0, comma));
        // Fields beyond the table are still counted, so code that walks fields_ must cap
        // fieldCount_ at kFieldCount, as ParseCsvHeader does.
        ++fieldCount_;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
}

bool CSatelliteFileLoad::ParseCsvHeader(HeaderType type)
{
    // Every column starts as absent; the map of the previous file must not show through.
    columns_.fill(-1);
    const int fields = std::min(fieldCount_, CSatelliteManager::kFieldCount);
    for (int f = 0; f < fields; ++f) {
        for (int c = 0; c < CSatelliteManager::kColumnCount; ++c) {
            // Names must match to the letter, blanks included. If a name occurs twice, the later
            // field is used.
            if (fields_[f] == kColumnNames[c])
                columns_[c] = f;
        }
    }
    // The loops do not stop at the first gap, so the message names the last missing column of the
    // list.
    const char* missing = nullptr;
    if (type == HeaderType::Elements) {
        for (int c : kElementsRequired)
            if (columns_[c] < 0)
                missing = kColumnNames[c];
    } else {
        for (int c : kCatalogRequired)
            if (columns_[c] < 0)
                missing = kColumnNames[c];
    }
    if (!missing)
        return true;
    Report(std::string(type == HeaderType::Elements
                           ? "Required field name not found in Satellite Elements file header: "
                           : "Required field name not found in Satellite Category file header: ") +
           missing + "\r\n");
    return false;
}

// ---------------------------------------------------------------------------------------
// Element records.

bool CSatelliteFileLoad::ParseElementsCsvLine() { return ParseCsvLine(HeaderType::Elements); }

bool CSatelliteFileLoad::ParseCsvLine(HeaderType type)
{
    const bool elements = type == HeaderType::Elements;
    SplitCsvLine();
    // A line without any comma is refused, the header included, before anything looks at its
    // fields.
    if (fieldCount_ <= 1) {
        Report(std::string("Too few fields in Satellite ") + (elements ? "Elements" : "Catalog") + " file on line " +
               LineNumberText() + "\r     " + line_);
        return false;
    }
    // The first line that is not skipped must be the header, because the column map made from it
    // is what the record parsers read through.
    if (!headerSeen_) {
        if (!elements)
            catalogFieldCount_ = fieldCount_;
        if (!ParseCsvHeader(type))
            return false;
        headerSeen_ = true;
        return true;
    }
    return elements ? ParseElementsRecord() : ParseCatalogRecord();
}

bool CSatelliteFileLoad::ParseElementsRecord()
{
    // Returns true because a full array is no fault of the line. ReadElements stops with its
    // message before this point; the test keeps the write to records_[count_] within the array.
    if (m_.count_ >= CSatelliteManager::kMaxRecords || m_.count_ >= m_.capacity_)
        return true;

    const std::string& id = Field(NORAD_CAT_ID);
    if (!OnlyOf(id, kDigits))
        return BadInteger(NORAD_CAT_ID, id);

    // An epoch that names no real moment would put the satellite on an invented day.
    const std::string& epoch = Field(EPOCH);
    if (tleEpochUnreadable_ || !ReadableEpochText(epoch))
        return BadNumber(EPOCH, epoch, true);

    // The set is read whole before it goes into the record: a bad field leaves the record
    // as it was.
    SatelliteElementSet set;
    set.catalogNumber = ParseInt(id);
    // A two-line set's epoch is the Julian Day its year and day number give, taken from
    // the columns when line 1 was read; the text beside it is for messages only.
    set.epoch = tleForm_ ? tleEpoch_ : ParseIsoDateTimeToJulianDay(epoch);

    // A number must be made of number characters only and read as a finite value; the
    // mean motion must also be above 0, or no orbit has a period.
    auto number = [&](int column, bool wideGap, double& value) {
        const std::string& text = Field(column);
        if (!OnlyOf(text, kNumberChars))
            return BadNumber(column, text, wideGap);
        value = ParseDouble(text);
        if (!std::isfinite(value) || (column == MEAN_MOTION && value <= 0.0))
            return BadNumber(column, text, wideGap);
        return true;
    };
    auto integer = [&](int column, int& value) {
        const std::string& text = Field(column);
        if (!OnlyOf(text, kDigits))
            return BadInteger(column, text);
        value = ParseInt(text);
        return true;
    };

    // The chain stops at the first bad field, so one record gives one message at most.
    if (!number(MEAN_MOTION, true, set.meanMotion) || !number(ECCENTRICITY, true, set.eccentricity) ||
        !number(INCLINATION, true, set.inclination) || !number(RA_OF_ASC_NODE, true, set.ascendingNode) ||
        !number(ARG_OF_PERICENTER, true, set.argOfPericentre) || !number(MEAN_ANOMALY, true, set.meanAnomaly) ||
        !number(MEAN_MOTION_DOT, true, set.meanMotionRate) ||
        !number(MEAN_MOTION_DDOT, true, set.meanMotionSecondRate) || !integer(ELEMENT_SET_NO, set.elementSetNumber) ||
        !integer(REV_AT_EPOCH, set.revolutionAtEpoch) || !number(BSTAR, false, set.dragTerm))
        return false;

    CSatelliteRecord& r = m_.records_[m_.count_];
    // Only the element set part of the record is assigned; the members outside it are set one by
    // one below.
    static_cast<SatelliteElementSet&>(r) = set;
    r.objectName = Field(OBJECT_NAME);
    r.nameLabel.Reset();
    r.objectId = Field(OBJECT_ID);
    r.shown = false;
    r.customSettings = false;
    r.implausible = false;
    // Stays false until a catalogue row matches. That row also replaces the default validFrom with
    // the launch time.
    r.catalogEntry = false;
    r.validFrom = CSatelliteRecord::kValidFromDefault;
    r.validUntil = CSatelliteRecord::kValidUntilDefault;
    r.trackSlot = SatelliteSlot::kNone;
    // Has to follow the assignment above, as it works from the record's own mean motion and
    // eccentricity.
    r.ComputeDerivedElements();
    // Raised last, so every record below count_ is complete.
    ++m_.count_;
    return true;
}

// ---------------------------------------------------------------------------------------
// Two- and three-line element sets.

void CSatelliteFileLoad::SetTleFieldMap()
{
    // Gives a two-line set the same column map a CSV header would produce, so ParseElementsRecord
    // reads both alike: Field(BSTAR) takes fields_[6]. The places must be distinct and below
    // kFieldCount.
    columns_.fill(-1);
    columns_[OBJECT_NAME] = 0;
    columns_[NORAD_CAT_ID] = 1;
    columns_[OBJECT_ID] = 2;
    columns_[EPOCH] = 3;
    columns_[MEAN_MOTION_DOT] = 4;
    columns_[MEAN_MOTION_DDOT] = 5;
    columns_[BSTAR] = 6;
    columns_[ELEMENT_SET_NO] = 7;
    columns_[INCLINATION] = 8;
    columns_[RA_OF_ASC_NODE] = 9;
    columns_[ECCENTRICITY] = 10;
    columns_[ARG_OF_PERICENTER] = 11;
    columns_[MEAN_ANOMALY] = 12;
    columns_[MEAN_MOTION] = 13;
    columns_[REV_AT_EPOCH] = 14;
    ClearFields();
}

// Pass 1 follows the sequence pass 2 reads (an optional name line, line 1, line 2) and
// counts each line 2, whatever its length, so that every set pass 2 can read has room.
bool CSatelliteFileLoad::CountTleSatelliteLine(int& counted)
{
    switch (tleState_) {
    case 0:
        if (TrimmedLength(raw_) <= kTleNameLength) {
            tleState_ = 1;
            return true;
        }
        [[fallthrough]];
    case 1: tleState_ = raw_.compare(0, 2, "1 ") == 0 ? 2 : 0; return true;
    default:
        if (raw_.compare(0, 2, "2 ") == 0)
            ++counted;
        tleState_ = 0;
        return true;
    }
}

bool CSatelliteFileLoad::ParseTleRecordLine()
{
    if (!headerSeen_) {
        SetTleFieldMap();
        headerSeen_ = true;
    }
    switch (tleState_) {
    case 0:
        if (TrimmedLength(raw_) <= kTleNameLength) {
            ParseTleNameLine();
            tleState_ = 1;
            return true;
        }
        tleState_ = 1;
        [[fallthrough]];
    case 1:
        if (!ParseTleLine1()) {
            Report("Bad two-line element set (line 1 expected) in Satellite Elements file on line " + LineNumberText() +
                   "\r     " + line_);
            return false;
        }
        tleState_ = 2;
        return true;
    case 2:
        if (!ParseTleLine2()) {
            Report("Bad two-line element set (line 2 expected) in Satellite Elements file on line " + LineNumberText() +
                   "\r     " + line_);
            return false;
        }
        tleState_ = 0;
        ParseElementsRecord();  // a bad set has shown its message and is skipped
        // Cleared after each set, even a skipped one, so a following set without a name line does
        // not take over this name.
        tleNamed_ = false;
        return true;
    default: return false;
    }
}

void CSatelliteFileLoad::ParseTleNameLine()
{
    std::string_view name(line_);
    // Some sources number the name line as well: "0 ISS (ZARYA)" gives "ISS (ZARYA)".
    if (name.substr(0, 2) == "0 ")
        name.remove_prefix(2);
    fields_[columns_[OBJECT_NAME]] = Trim(name);
    tleNamed_ = true;
}

bool CSatelliteFileLoad::ParseTleLine1()
{
    if (raw_.compare(0, 2, "1 ") != 0)
        return false;
    tleLine1Number_ = lineNumber_;
    // A set without a name line gets no name (not the name of the set before it).
    if (!tleNamed_)
        fields_[columns_[OBJECT_NAME]].clear();

    tleCatalogNumber_ = TrimLeft(Columns(raw_, 3, 7));
    fields_[columns_[NORAD_CAT_ID]] = tleCatalogNumber_;

    const std::string launchYear = Columns(raw_, 10, 11);
    // Two-digit years below 58 belong to the 2000s: 57 is 2057 and 58 is 1958. The columns "98",
    // "067" and "A  " give "1998-067A".
    std::string id = ParseInt(launchYear) < 58 ? "20" : "19";
    id.append(launchYear);
    id += '-';
    id.append(Columns(raw_, 12, 14));
    for (char c : Columns(raw_, 15, 17))
        if (c != ' ')
            id += c;
    fields_[columns_[OBJECT_ID]] = id;

    const std::string epochYear = Columns(raw_, 19, 20);
    const std::string epochDay = Trim(Columns(raw_, 21, 32));
    tleEpochUnreadable_ = !ReadableTleEpoch(epochYear, epochDay);
    if (tleEpochUnreadable_) {
        // The file's own text, for the message of the record check.
        fields_[columns_[EPOCH]] = Trim(Columns(raw_, 19, 32));
        // Never reaches a record, because the record check refuses the set on the flag alone.
        tleEpoch_ = 0.0;
    } else {
        const int epochDigits = ParseInt(epochYear);
        const int year = epochDigits < 58 ? 2000 + epochDigits : 1900 + epochDigits;
        int month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        const double dayOfYear = ParseDouble(epochDay);
        // The whole days are added exactly and the day's fraction, read on its own, is
        // added last: one rounding, so the epoch is the Julian Day nearest the digits.
        const std::size_t point = epochDay.find('.');
        const int wholeDays = ParseInt(epochDay.substr(0, point));
        const double dayFraction = point == std::string::npos ? 0.0 : ParseDouble("0" + epochDay.substr(point));
        double yearStart = 0.0, fraction = 0.0;
        // Day 0 of January is the last day of the year before, so adding a day number that starts
        // at 1 lands on the right date. For "24032.5" the start is 2460309.5; adding 32 and then
        // 0.5 gives 2460342.0, noon on 1 February 2024. At midnight the fraction part is zero and
        // is left out.
        jday(year, 1, 0, 0, 0, 0.0, yearStart, fraction);
        tleEpoch_ = (yearStart + wholeDays) + dayFraction;
        days2mdhms(year, dayOfYear, month, day, hour, minute, seconds);
        // The record takes its epoch from tleEpoch_, but this text must still pass
        // ReadableEpochText in the record check.
        fields_[columns_[EPOCH]] =
            FormatC("%4u-%02u-%02uT%02u:%02u:%02.6f", static_cast<unsigned>(year), static_cast<unsigned>(month),
                    static_cast<unsigned>(day), static_cast<unsigned>(hour), static_cast<unsigned>(minute), seconds);
    }

    fields_[columns_[MEAN_MOTION_DOT]] = Trim(Columns(raw_, 34, 43));
    fields_[columns_[MEAN_MOTION_DDOT]] = ImpliedDecimal(Columns(raw_, 45, 52));
    fields_[columns_[BSTAR]] = ImpliedDecimal(Columns(raw_, 54, 61));
    fields_[columns_[ELEMENT_SET_NO]] = Trim(Columns(raw_, 65, 68));
    return true;
}

// Two digits of year, then the day of that year from 1 with its fraction.
bool CSatelliteFileLoad::ReadableTleEpoch(std::string_view yearDigits, std::string_view dayText) const
{
    if (yearDigits.size() != 2 || !DigitsOnly(yearDigits) || !PlainDecimal(dayText))
        return false;
    const int digits = ParseInt(yearDigits);
    const int year = digits < 58 ? 2000 + digits : 1900 + digits;
    const double day = ParseDouble(dayText);
    // Day 1.0 is the start of 1 January. 365.99 is accepted in any year, 366.5 only in a leap
    // year.
    return day >= 1.0 && day < (LeapYear(year) ? 367.0 : 366.0);
}

bool CSatelliteFileLoad::ParseTleLine2()
{
    if (raw_.compare(0, 2, "2 ") != 0 || TrimLeft(Columns(raw_, 3, 7)) != tleCatalogNumber_)
        return false;
    fields_[columns_[INCLINATION]] = Trim(Columns(raw_, 9, 16));
    fields_[columns_[RA_OF_ASC_NODE]] = Trim(Columns(raw_, 18, 25));
    // The file leaves out the leading "0.", so "0006703" is read as 0.0006703. The columns are not
    // trimmed, so a blank among them fails the number check.
    fields_[columns_[ECCENTRICITY]] = "0." + std::string(Columns(raw_, 27, 33));
    fields_[columns_[ARG_OF_PERICENTER]] = Trim(Columns(raw_, 35, 42));
    fields_[columns_[MEAN_ANOMALY]] = Trim(Columns(raw_, 44, 51));
    fields_[columns_[MEAN_MOTION]] = Trim(Columns(raw_, 53, 63));
    fields_[columns_[REV_AT_EPOCH]] = Trim(Columns(raw_, 64, 68));
    return true;
}

// ---------------------------------------------------------------------------------------
// Catalogue.

bool CSatelliteFileLoad::ParseCatalogCsvLine() { return ParseCsvLine(HeaderType::Catalog); }

bool CSatelliteFileLoad::ParseCatalogRecord()
{
    const std::string& id = Field(NORAD_CAT_ID);
    if (!OnlyOf(id, kDigits))
        return BadInteger(NORAD_CAT_ID, id);

    CSatelliteRecord* found = nullptr;
    // The numbers are compared as integers, so leading zeros make no difference.
    const auto match = byCatalogNumber_.find(ParseInt(id));
    if (match != byCatalogNumber_.end())
        found = &m_.records_[match->second];
    else if (m_.checkUnmatchedRows_)
        found = &scratch_;
    else
        return true;
    CSatelliteRecord& r = *found;
    CSatelliteCatalogLists& lists = m_.lists_;

    // The indexes are positions in order of arrival, or -1 when a list is full.
    // FillCodeNamesAndSort turns them into positions in the sorted lists.
    r.function = static_cast<std::int16_t>(AddToList(lists.function, Field(FUNCTION)));
    r.group = static_cast<std::int16_t>(AddToList(lists.group, Field(GROUP)));
    r.objectType = static_cast<std::int16_t>(AddToList(lists.objectType, Field(OBJECT_TYPE)));
    r.opsStatus = static_cast<std::int16_t>(AddToList(lists.opsStatus, Field(OPS_STATUS_CODE)));
    r.launchSite = static_cast<std::int16_t>(AddToList(lists.launchSite, Field(LAUNCH_SITE)));
    r.owner = static_cast<std::int16_t>(AddToList(lists.owner, Field(OWNER)));

    r.launchDateText = Field(LAUNCH_DATE);
    // The view looks into the record's own text, which must not change until the date is split.
    // The order is month/day/year, so "1/1/2000" is 1 January 2000.
    std::string_view date(r.launchDateText);
    const int month = ParseInt(SplitAt(date, '/'));
    const int day = ParseInt(SplitAt(date, '/'));
    const int year = ParseInt(date);
    double julianDay = 0.0, fraction = 0.0;
    // The file gives no time of day, so noon is used, which makes the Julian Day a whole number:
    // 2451545 for 1 January 2000.
    jday(year, month, day, 12, 0, 0.0, julianDay, fraction);
    r.launchTime = julianDay + fraction;
    r.validFrom = r.launchTime;

    // Each column is paired with the member it fills. A bad value ends the load at once, with the
    // members before it already written.
    for (auto [column, value] : {std::pair{PERIOD, &r.catalogPeriod}, std::pair{APOGEE, &r.catalogApogee},
                                 std::pair{PERIGEE, &r.catalogPerigee}, std::pair{RCS, &r.radarCrossSection}}) {
        const std::string& text = Field(column);
        if (!OnlyOf(text, kNumberChars))
            return BadNumber(column, text, true);
        *value = ParseDouble(text);
    }

    r.notes = Field(NOTES);
    // The name and designation from the element file are replaced only if the catalogue has these
    // columns. The label is reset whenever the name is set, as in ParseElementsRecord.
    if (columns_[OBJECT_NAME] >= 0) {
        r.objectName = Field(OBJECT_NAME);
        r.nameLabel.Reset();
    }
    if (columns_[OBJECT_ID] >= 0)
        r.objectId = Field(OBJECT_ID);

    // Uses the period and radii computed from the elements, not the catalogue's own period, apogee
    // and perigee.
    ClassifyOrbit(r);
    r.catalogEntry = true;
    return true;
}

// Takes the period in minutes, angles in degrees, and the apogee and perigee as distances in
// kilometres from the Earth's centre. The first test that fits decides, so the special orbits must
// come before the general ones. The result is a string literal that nobody has to free.
const char* CSatelliteManager::OrbitClassName(double P, double i, double ra, double rp, double w)
{
    const double h = ra - astro::kEarthRadiusKm;
    const double q = rp / ra;
    // Equal to (ra - rp) / (ra + rp): radii of 42000 and 7000 km give a ratio of 1/6 and an
    // eccentricity of about 0.71.
    const double e = (1.0 - q) / (1.0 + q);
    const bool elliptical = e >= 0.45;
    // The argument of perigee lies within 25 degrees of 270 or of 90, the limits excluded, so the
    // apogee is far north or far south.
    const bool window = (w > 245.0 && w < 295.0) || (w > 65.0 && w < 115.0);
    const bool synchronous = P >= 1434.0 && P <= 1438.0;
    const bool semiSynchronous = P >= 717.0 && P <= 719.0;

    // These two named orbits come first, as the synchronous and semi-synchronous tests further
    // down would also accept them.
    if (i >= 60.0 && i <= 65.0 && e >= 0.15 && window && synchronous)
        return "Tundra";
    if (i >= 60.0 && i <= 65.0 && e >= 0.6 && window && semiSynchronous)
        return "Molniya";
    // Polar is tested before near polar because its range lies inside the wider one. Both come
    // before the period and height tests, so a low orbit at 98 degrees is "Polar", not LEO.
    if (i > 80.0 && i < 100.0)
        return elliptical ? "Polar, Highly Eliptical" : "Polar";
    if (i > 70.0 && i < 110.0)
        return elliptical ? "Near Polar, Highly Eliptical" : "Near Polar";
    if (synchronous && i <= 3.0 && e <= 0.2)
        return "Geostationary (GEO)";
    if (synchronous)
        return e < 0.45 ? "Geosynchronous (GSO)" : "Geosynchronous, Highly Eliptical";
    if (semiSynchronous)
        return elliptical ? "Semi-Synchronous, Highly Eliptical" : "Semi-Synchronous";
    // What is left is sorted by the height of the apogee alone. A nearly circular orbit at 51.6
    // degrees with an apogee radius of 6800 km is some 420 km high and becomes LEO.
    if (h <= 2200.0)
        return elliptical ? "Low (LEO), Highly Eliptical" : "Low Earth Orbit (LEO)";
    if (h <= 35765.0)
        return elliptical ? "Medium (MEO), Highly Eliptical" : "Medium Earth Orbit (MEO)";
    return elliptical ? "High (HEO), Highly Eliptical" : "High Earth Orbit (HEO)";
}

void CSatelliteFileLoad::ClassifyOrbit(CSatelliteRecord& r)
{
    const char* name =
        CSatelliteManager::OrbitClassName(r.period, r.inclination, r.apogeeRadius, r.perigeeRadius, r.argOfPericentre);
    r.orbitType = static_cast<std::int16_t>(AddToList(m_.lists_.orbitType, name));
}

int CSatelliteFileLoad::AddToList(CSatelliteNameList& list, const std::string& text)
{
    // A full list leaves the satellite without that entry (-1); one message says so,
    // not one for every row that finds the list full.
    const int index = list.Add(text);
    // Lists already reported are remembered by address, which works because they are members of
    // the manager and stay in place during the load. ReadCatalog empties the memory for each file.
    if (index < 0 &&
        std::find(fullListsReported_.begin(), fullListsReported_.end(), &list) == fullListsReported_.end()) {
        fullListsReported_.push_back(&list);
        Report(list.FullMessage());
    }
    return index;
}

void CSatelliteFileLoad::FillCodeNamesAndSort()
{
    CSatelliteCatalogLists& lists = m_.lists_;
    FillOwnerNames(lists.owner);
    FillLaunchSiteNames(lists.launchSite);
    FillOpsStatusNames(lists.opsStatus);

    using Index = std::int16_t CSatelliteRecord::*;
    // Pairs each list with the record member that holds an index into it. A new list must be
    // entered here, or it stays unsorted.
    const std::pair<CSatelliteNameList*, Index> order[] = {
        {&lists.function, &CSatelliteRecord::function},   {&lists.group, &CSatelliteRecord::group},
        {&lists.orbitType, &CSatelliteRecord::orbitType}, {&lists.objectType, &CSatelliteRecord::objectType},
        {&lists.opsStatus, &CSatelliteRecord::opsStatus}, {&lists.launchSite, &CSatelliteRecord::launchSite},
        {&lists.owner, &CSatelliteRecord::owner},
    };
    // Sorting a list makes all indexes into it stale, so every record is remapped straight after.
    // A record holding 0 for a name that moves to place 4 must hold 4 afterwards.
    for (auto [list, index] : order) {
        list->Sort();
        for (int s = 0; s < m_.count_; ++s) {
            CSatelliteRecord& r = m_.records_[s];
            r.*index = static_cast<std::int16_t>(list->NewIndex(r.*index));
        }
    }
}
