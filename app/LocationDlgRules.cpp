/*
 * Turns typed latitudes and longitudes into degrees and holds the state of a dialog that edits
 * stored positions. A selection loads one record into edited_ and a copy into saved_; the
 * difference between the two decides which buttons are enabled. Typing changes only the texts, and
 * the numbers follow when the focus leaves a field and its text parses. Entry 0 of the list stands
 * for a new location based on the current one, and stored positions start at 1. Saving, deleting
 * and cancelling all end by loading the selected entry again, which brings edited_ and saved_ back
 * together.
 */
#include "app/LocationDlgRules.h"

#include "app/TextFields.h"
#include "app/TimeZones.h"
#include "platform/MessageSink.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace TextFields;

namespace {

// Limits and messages of one axis. Degrees-minutes-seconds with a sign (form 1) may run
// to +360 for a longitude; with a hemisphere letter (forms 2 and 4) only to 180.
struct Axis {
    double signedMin;            // forms 1 and 3
    double signedMax;
    double unsignedMax;          // degrees of forms 2 and 4
    double letterMax;            // final check of forms 2 and 4
    char positive;
    char negative;
    const char* noForm;
    const char* signedDegrees;   // form 1
    const char* signedFinal;     // form 1
    const char* unsignedDegrees; // forms 2 and 4
    const char* noDirection;     // forms 2 and 4
    const char* letterFinal;     // forms 2 and 4
    const char* decimalRange;    // form 3
};

const Axis kLatitude = {
    -90.0, 90.0, 90.0, 90.0, 'N', 'S',
    "Latitude must take one of the standard forms: (-23:15:7, -23.251944, 23:15:07S, 23.251944 S)",
    "Degree value must be -90 to +90",
    "Latitude value must be -89:59:59 to +90:00:00",
    "Degree value must be 0 to 90",
    "Latitude does not specify a direction:  N or S",
    "Latitude value must be 89:59:59 S to +90:00:00 N",
    "Latitude value must be -90 to 90",
};

// The degree check of the lettered forms allows 360, and the final check then depends on the
// letter: 200 E is accepted, while 200 W passes the first check and fails at letterMax, 180.
const Axis kLongitude = {
    -180.0, 360.0, 360.0, 180.0, 'E', 'W',
    "Longitude must take one of the standard forms: (-20:28:3, -20.4675, 20:28:03W, 20.4675 W)",
    "Degree value must be -180 to +360",
    "Longitude value must be -179:59:59 to +360:00:00",
    "Degree value must be 0 to 360",
    "Longitude does not specify a direction:  E or W",
    "Longitude value must be -179:59:59 W to +180:00:00 E",
    "Longitude value must be -180 to 360",
};

// Shows the message and yields the empty result in one step, so a failed parse can end with a
// single return. Callers that get an empty result pass it on without a second message.
std::optional<double> Refuse(const char* message)
{
    MessageSink::Show(message);
    return std::nullopt;
}

// Cuts the text before the delimiter off the front of rest: "23:15:07" gives "23" and leaves
// "15:07". Without a delimiter the whole text is the field and rest becomes empty, so missing
// minutes or seconds reach the number parser as empty text.
std::string TakeField(std::string& rest, char delimiter)
{
    const std::size_t p = rest.find(delimiter);
    std::string head = rest.substr(0, p);
    rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
    return head;
}

bool InRange(double v, double low, double high)
{
    return v >= low && v <= high;  // false for NaN
}

// The hemisphere letter that must be all that follows the number; its sign, or nothing.
std::optional<double> HemisphereSign(const std::string& rest, const Axis& axis)
{
    if (rest.size() == 1 && rest[0] == axis.positive)
        return 1.0;
    if (rest.size() == 1 && rest[0] == axis.negative)
        return -1.0;
    return Refuse(axis.noDirection);
}

std::optional<double> LetterFinal(double v, double sign, const Axis& axis)
{
    // East longitudes run on to 360 as in the signed forms: the field shows 200 as
    // "200.000 E" and must take that text back.
    const double limit = sign > 0.0 ? axis.signedMax : axis.letterMax;
    // For a latitude the first test already stops at 90 on both sides; the -180 test matters only
    // for longitudes.
    if (v > limit || v * sign < -180.0)
        return Refuse(axis.letterFinal);
    return v * sign;
}

// Form 1: signed degrees:minutes:seconds.
std::optional<double> ParseSignedSexagesimal(std::string text, const Axis& axis)
{
    // The text of the degrees is kept because the number alone loses the sign of "-0".
    const std::string degreeText = TakeField(text, ':');
    const int degrees = ParseInt(degreeText);
    // Checks the whole degrees only. 90:30:00 as a latitude passes here and is refused below, once
    // the minutes are added and give 90.5.
    if (!InRange(degrees, axis.signedMin, axis.signedMax))
        return Refuse(axis.signedDegrees);
    const int minutes = ParseInt(TakeField(text, ':'));
    const int seconds = ParseInt(text);
    if (minutes < 0 || minutes > 59)
        return Refuse("Minutes value must be 0 to 59 ");
    if (seconds < 0 || seconds > 59)
        return Refuse("Seconds value must be 0 to 59 ");
    // A minus sign counts even when the degrees are 0: -0:30:00 is half a degree south
    // (or west).
    const double sign = (degrees < 0 || (!degreeText.empty() && degreeText[0] == '-')) ? -1.0 : 1.0;
    // The parts are added as magnitudes and the sign comes last, so the minutes lead away from
    // zero: -23:15:07 gives 23 + 0.25 + 0.001944, then -23.251944. Adding them to -23 would give
    // -22.748.
    const double v = std::abs(degrees) + minutes / 60.0 + seconds / 3600.0;
    // The latitude limit is the same on both sides, so the magnitude is enough. A longitude may
    // reach 360 to the east but only 180 to the west: -180:30:00 is refused.
    const bool outside = axis.positive == 'N' ? v > 90.0 : (v > 360.0 || v * sign < -180.0);
    if (outside)
        return Refuse(axis.signedFinal);
    return v * sign;
}

// Form 2: degrees:minutes:seconds followed by a hemisphere letter.
std::optional<double> ParseLetteredSexagesimal(std::string text, const Axis& axis)
{
    const int degrees = ParseInt(TakeField(text, ':'));
    if (!InRange(degrees, 0.0, axis.unsignedMax))
        return Refuse(axis.unsignedDegrees);
    const int minutes = ParseInt(TakeField(text, ':'));
    if (minutes < 0 || minutes > 59)
        return Refuse("Minutes value must be 0 to 59 ");
    // With no letter at all the search finds nothing, and min() turns that into the text's length.
    // The second substr then gives an empty string, refused as a missing direction, where npos
    // would throw. For "07S" digits is 2: the seconds are 7 and the letter is S.
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    const int seconds = ParseInt(text.substr(0, digits));
    if (seconds < 0 || seconds > 59)
        return Refuse("Seconds value must be 0 to 59 ");
    const std::optional<double> sign = HemisphereSign(text.substr(digits), axis);
    if (!sign)
        return std::nullopt;
    return LetterFinal(degrees + minutes / 60.0 + seconds / 3600.0, *sign, axis);
}

// Form 3: signed decimal degrees.
std::optional<double> ParseSignedDecimal(const std::string& text, const Axis& axis)
{
    const double v = ParseDouble(text);
    if (!InRange(v, axis.signedMin, axis.signedMax))
        return Refuse(axis.decimalRange);
    return v;
}

// Form 4: decimal degrees followed by a hemisphere letter.
std::optional<double> ParseLetteredDecimal(const std::string& text, const Axis& axis)
{
    // Splits number and letter as in form 2, but with the decimal point counted as part of the
    // number: "20.4675W" splits after 7 characters and gives -20.4675.
    const std::size_t digits = std::min(text.find_first_not_of(".0123456789"), text.size());
    const double v = ParseDouble(text.substr(0, digits));
    if (!InRange(v, 0.0, axis.unsignedMax))
        return Refuse(axis.unsignedDegrees);
    const std::optional<double> sign = HemisphereSign(text.substr(digits), axis);
    if (!sign)
        return std::nullopt;
    return LetterFinal(v, *sign, axis);
}

std::optional<double> ParseAngleText(const std::string& typed, const Axis& axis)
{
    std::string text;
    // Blanks go and letters become capitals, so "20.4675 w" reads like "20.4675W". The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    for (char c : typed) {
        if (c != ' ' && c != '\t')
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Every set that holds all the characters matches; the last one tried wins.
    int form = 0;
    // The order of the tests settles texts that fit several sets. "45" fits all four and ends as
    // form 3, plain degrees; "45N" fits 2 and 4 and ends as 4; "23:15:07" fits 2 and 1 and ends as
    // 1. A mix such as "23.5:10" fits none and is refused.
    if (OnlyChars(text, ":0123456789NSEW"))
        form = 2;
    if (OnlyChars(text, ".0123456789NSEW"))
        form = 4;
    if (OnlyChars(text, "+-:0123456789"))
        form = 1;
    if (OnlyChars(text, "+-.0123456789"))
        form = 3;
    switch (form) {
    case 1:
        return ParseSignedSexagesimal(text, axis);
    case 2:
        return ParseLetteredSexagesimal(text, axis);
    case 3:
        return ParseSignedDecimal(text, axis);
    case 4:
        return ParseLetteredDecimal(text, axis);
    default:
        return Refuse(axis.noForm);
    }
}

}  // namespace

std::optional<double> ParseLatitudeText(const std::string& text)
{
    return ParseAngleText(text, kLatitude);
}

std::optional<double> ParseLongitudeText(const std::string& text)
{
    return ParseAngleText(text, kLongitude);
}

void CLocationDlgRules::OnInitDialog()
{
    positions_.SetSelectedIndex(0);
    LoadSelectedPosition();
}

// Replaces edited_ with the selected entry, so any unsaved edits are gone afterwards. An index of
// 0 or one outside the list falls back to the new entry, filled from the current location.
void CLocationDlgRules::LoadSelectedPosition()
{
    const int selected = positions_.SelectedIndex();
    if (selected > 0 && selected < positions_.PositionCount()) {
        edited_ = positions_.Position(selected);
    } else {
        positions_.SetSelectedIndex(0);
        edited_ = g_viewState.currentLocation;
        edited_.name = "New - Current Location";
        const double dst = edited_.daylightSaving ? 1.0 : 0.0;
        // Offsets run from -12 to 13, or to 14 with daylight saving: 13.5 is kept with it and
        // reset without it. A reset uses offset 0 and the first zone row with that offset, or row
        // 0 if the table has none.
        if (!InRange(edited_.utcOffset, -12.0, 13.0 + dst)) {
            const TimeZoneTable& zones = g_shared.timeZones;
            edited_.utcOffset = 0.0;
            edited_.timeZoneRow = 0;
            for (int row = 0; row < zones.count; ++row) {
                if (zones.rows[row].utcOffset == 0.0) {
                    edited_.timeZoneRow = row;
                    break;
                }
            }
        }
    }
    FillDialogControls();
    // The copy is taken after the fill, which rewrites the numbers and texts of edited_. Taken
    // before, it would hold other values than the record it is compared with.
    saved_ = edited_;
    UpdateDialogButtons();
}

// Because the numbers are read back from four decimals, the record's degrees and radians are
// rounded too: 51.47781 becomes 51.4778. The padding blank that %7.4f puts before a short number
// is dropped by the parser.
void CLocationDlgRules::FillDialogControls()
{
    // The edits are filled with plain degrees and then read back, which leaves the
    // record's display texts in them.
    edited_.latitudeText = FormatC("%7.4f", edited_.latitudeDeg);
    ValidateLatitudeEdit();
    edited_.longitudeText = FormatC("%7.4f", edited_.longitudeDeg);
    ValidateLongitudeEdit();
    // Close has no check of its own, so the next focus change does not validate a field of the
    // record shown before.
    lastFocusId_ = LocationDlgId::kClose;
}

// While there are unsaved changes the list and Close are off, so the user must save or cancel
// before leaving the record.
void CLocationDlgRules::UpdateDialogButtons()
{
    const bool modified = !SameLocation(edited_, saved_);
    const int selected = positions_.SelectedIndex();
    buttons_.close = !modified;
    buttons_.positionsList = !modified;
    // A full list blocks only a new entry; a stored position can still be overwritten.
    buttons_.save = modified && !(selected == 0 && positions_.PositionCount() >= CStoredPositions::kMaxPositions);
    buttons_.cancelUnsaved = modified;
    buttons_.setView = !modified && selected > 0 && !SameLocation(g_viewState.currentLocation, edited_);
    buttons_.deletePosition = selected > 0;
}

// Validates the field being left, not the one entered. On failure lastFocusId_ stays on the bad
// field, so the next attempt checks it again. Should a message shown during the check move the
// focus and call this again, the flag makes the inner call return false without a second message.
bool CLocationDlgRules::ValidateOnFocusChange(int newId)
{
    if (validating_)
        return false;
    validating_ = true;
    bool ok = true;
    switch (lastFocusId_) {
    case LocationDlgId::kName:
        ok = ValidateNameEdit();
        break;
    case LocationDlgId::kLatitude:
        ok = ValidateLatitudeEdit();
        break;
    case LocationDlgId::kLongitude:
        ok = ValidateLongitudeEdit();
        break;
    default:
        break;
    }
    if (ok)
        lastFocusId_ = newId;
    validating_ = false;
    return ok;
}

bool CLocationDlgRules::ValidateNameEdit()
{
    // The file's reader drops the blanks that start a line, so the name does too.
    edited_.name = TrimLeft(Without(edited_.name, '~'));
    // A line break would split the position's line in the Locations file.
    if (const char* problem = NameProblem(edited_.name)) {
        MessageSink::Show(problem);
        return false;
    }
    return true;
}

bool CLocationDlgRules::ValidateLatitudeEdit()
{
    // On failure the record keeps its numbers and the typed text.
    const std::optional<double> v = ParseLatitudeText(edited_.latitudeText);
    if (!v)
        return false;
    // FormatLocationTexts rewrites the record's texts, so the other field's text is kept and put
    // back if that field was the last in focus; otherwise typing not yet validated would be lost.
    const std::string longitudeText = edited_.longitudeText;
    edited_.latitudeDeg = *v;
    edited_.latitudeRad = *v * CStoredPositions::kRadiansPerDegree;
    FormatLocationTexts(edited_);
    if (lastFocusId_ == LocationDlgId::kLongitude)
        edited_.longitudeText = longitudeText;
    return true;
}

bool CLocationDlgRules::ValidateLongitudeEdit()
{
    const std::optional<double> v = ParseLongitudeText(edited_.longitudeText);
    if (!v)
        return false;
    const std::string latitudeText = edited_.latitudeText;
    edited_.longitudeDeg = *v;
    edited_.longitudeRad = *v * CStoredPositions::kRadiansPerDegree;
    FormatLocationTexts(edited_);
    if (lastFocusId_ == LocationDlgId::kLatitude)
        edited_.latitudeText = latitudeText;
    return true;
}

void CLocationDlgRules::OnPositionSelected(int index)
{
    positions_.SetSelectedIndex(index);
    LoadSelectedPosition();
}

// Stores the text without parsing it, so a half-typed value such as "23:" brings no message while
// the user is still typing.
void CLocationDlgRules::OnTextEdited(int id, const std::string& text)
{
    if (id == LocationDlgId::kName)
        edited_.name = text;
    else if (id == LocationDlgId::kLatitude)
        edited_.latitudeText = text;
    else if (id == LocationDlgId::kLongitude)
        edited_.longitudeText = text;
    UpdateDialogButtons();
}

// Returns true in every case, so that it can end the && chains below, where a failed validation
// leaves the zone untouched.
bool CLocationDlgRules::ApplyZone(int row, bool daylightSaving)
{
    ApplyTimeZoneRow(g_shared.timeZones, row, daylightSaving, edited_);
    UpdateDialogButtons();
    return true;
}

bool CLocationDlgRules::OnZoneSelected(int row)
{
    return ValidateOnFocusChange(LocationDlgId::kZone) && ApplyZone(row, edited_.daylightSaving);
}

bool CLocationDlgRules::OnDaylightSaving(bool checked)
{
    return ValidateOnFocusChange(LocationDlgId::kDaylightSaving) && ApplyZone(edited_.timeZoneRow, checked);
}

bool CLocationDlgRules::OnPreserveZone(bool checked)
{
    if (!ValidateOnFocusChange(LocationDlgId::kPreserveZone))
        return false;
    edited_.keepTimeZone = checked;
    UpdateDialogButtons();
    return true;
}

bool CLocationDlgRules::OnSave()
{
    if (!ValidateOnFocusChange(LocationDlgId::kSave))
        return false;
    const int selected = positions_.SelectedIndex();
    if (selected > 0) {
        positions_.Replace(selected, edited_);
    } else if (positions_.Append(edited_)) {
        positions_.SetSelectedIndex(positions_.PositionCount() - 1);
    }
    // Loads the entry just written, which makes edited_ and saved_ equal and so turns Save off
    // again.
    LoadSelectedPosition();
    return true;
}

void CLocationDlgRules::OnDelete()
{
    int selected = positions_.SelectedIndex();
    if (selected <= 0)
        return;
    positions_.Remove(selected);
    // Removing the last entry moves the selection back by one: with 5 entries, deleting index 4
    // leaves 4 and selects 3. Otherwise the index stays and now names the following position. When
    // no stored position is left, the selection becomes 0, the new entry.
    if (selected >= positions_.PositionCount())
        --selected;
    positions_.SetSelectedIndex(selected);
    LoadSelectedPosition();
}

void CLocationDlgRules::OnCancelUnsaved()
{
    LoadSelectedPosition();
    UpdateDialogButtons();
}

bool CLocationDlgRules::OnSetView()
{
    if (!ValidateOnFocusChange(LocationDlgId::kSetView))
        return false;
    const int selected = positions_.SelectedIndex();
    // The stored record is applied, not edited_, and entry 0 is left out because it is not a
    // stored position.
    if (selected > 0 && selected < positions_.PositionCount())
        SetCurrentLocation(positions_.Position(selected), selected);
    UpdateDialogButtons();
    return true;
}

void CLocationDlgRules::OnClose()
{
    positions_.FindCurrentPositionIndex();
}

// The label takes the place of entry 0, so a row in this list has the same number as its position
// and can go straight to OnPositionSelected.
std::vector<std::string> CLocationDlgRules::PositionNames() const
{
    std::vector<std::string> names{" -- New Location -- "};
    for (int i = 1; i < positions_.PositionCount(); ++i)
        names.push_back(positions_.Position(i).name);
    return names;
}
