// The saved-times dialog driven by a script of typed fields and button presses (see
// DialogScript.h): date, time, Julian Day and name fields, the zone, the flags and the
// buttons. What a field accepted and the dialog shows reads back to the same time, and
// the saved times written to Times.txt and read again are the ones the dialog kept.

#include "fuzz/DialogScript.h"
#include "fuzz/SavedFilesFuzz.h"
#include "app/TimeDlgRules.h"
#include "astro/TimeScales.h"

#include <cmath>

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Leaves the field with the focus; true when the dialog took what it held.
bool Leave(CTimeDlgRules& rules)
{
    return rules.ValidateFocusChange(TimeDlgId::kClose);
}

bool Type(CTimeDlgRules& rules, int field, const std::string& text, bool leave)
{
    if (!rules.ValidateFocusChange(field))
        return false;
    rules.OnTextEdited(field, text);
    return leave && Leave(rules);
}

// A date text of the years 0 to 9999, as the date field takes them.
bool DateFieldCanTake(const std::string& dateText)
{
    const std::size_t slash = dateText.rfind('/');
    const std::string year = slash == std::string::npos ? std::string() : dateText.substr(slash + 1);
    return !year.empty() && year.size() <= 4 && year.find_first_not_of("0123456789") == std::string::npos;
}

// The texts the dialog shows for an accepted time read back to it: the date and time
// within the second the time text keeps, the Julian Day text within its six decimals.
void RequireShownTimeReadsBack(CTimeDlgRules& rules)
{
    const double julianDay = rules.EditRecord().julianDay;
    FUZZ_REQUIRE(IsJulianDayInRange(julianDay));
    if (rules.EntryByDate()) {
        FUZZ_REQUIRE(rules.ParseDateField() && rules.ParseTimeField());
        FUZZ_REQUIRE(std::fabs(rules.EditRecord().julianDay - julianDay) <= kSecond * 1.001);
    } else {
        FUZZ_REQUIRE(rules.ParseJulianDayField());
        FUZZ_REQUIRE(fuzz::SameToDecimals(julianDay, rules.EditRecord().julianDay, 6));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [userFolder, dataFolder] = fuzz::PrepareSavedFolders(CSavedTimes::FileName());
    WriteUtf16LeFile(userFolder / "Times.txt", "Now~ 2451545.25000000~ 0~ 0.0000~ 0\r\n"
                                               "Solstice~ 2461212.85036296~ 1~ -4.0000~ 1\r\n");

    CSavedTimes times;
    times.Load(dataFolder, userFolder);
    CTimeDlgRules rules(times);
    rules.OnInitDialog();

    fuzz::DialogScript::Run(fuzz::AsText(data, size), [&](char action, const std::string& text) {
        switch (action) {
        case 'D':
            if (rules.EntryByDate() && Type(rules, TimeDlgId::kDate, text, true))
                RequireShownTimeReadsBack(rules);
            break;
        case 'T': {
            // A Julian Day entered in the other mode may lie before the year 0, which
            // the date field cannot take; the time is then kept on that date.
            const bool typedDate = DateFieldCanTake(rules.EditRecord().dateText);
            if (rules.EntryByDate() && Type(rules, TimeDlgId::kTime, text, true) && typedDate)
                RequireShownTimeReadsBack(rules);
            break;
        }
        case 'J':
            if (!rules.EntryByDate() && Type(rules, TimeDlgId::kJulianDay, text, true))
                RequireShownTimeReadsBack(rules);
            break;
        case 'N':
            Type(rules, TimeDlgId::kName, text, true);
            break;
        // The same, leaving the focus in the field for the next action to check.
        case 'd': Type(rules, TimeDlgId::kDate, text, false); break;
        case 't': Type(rules, TimeDlgId::kTime, text, false); break;
        case 'j': Type(rules, TimeDlgId::kJulianDay, text, false); break;
        case 'n': Type(rules, TimeDlgId::kName, text, false); break;
        case 'Z': rules.OnZoneSelected(fuzz::DialogScript::Choice(text, g_shared.timeZones.count)); break;
        case 'S': rules.OnDaylightSaving(!rules.EditRecord().daylightSaving); break;
        case 'P': rules.OnPreserveZone(!rules.EditRecord().keepTimeZone); break;
        case 'M': rules.OnEntryMode(!rules.EntryByDate()); break;
        case 'V': rules.OnSave(); break;
        case 'X': rules.OnDelete(); break;
        case 'C': rules.OnCancelUnsaved(); break;
        case 'G': rules.OnSetViewTime(); break;
        case 'L': rules.OnSavedTimeSelected(fuzz::DialogScript::Choice(text, times.TimeCount())); break;
        default: break;
        }
        FUZZ_REQUIRE(std::isfinite(rules.EditRecord().julianDay));
        FUZZ_REQUIRE(rules.SavedTimeNames().size() == static_cast<std::size_t>(times.TimeCount()));
    });

    // What the dialog kept is what the next start reads.
    FUZZ_REQUIRE(times.WriteTimesFile(userFolder));
    CSavedTimes again;
    again.Load(dataFolder, userFolder);
    fuzz::RequireSameTimes(times, again);
    return 0;
}
