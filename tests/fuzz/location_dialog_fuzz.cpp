// The viewing-positions dialog driven by a script of typed fields and button presses
// (see DialogScript.h): name, latitude and longitude in their four forms, the zone, the
// flags and the buttons. What a field accepted and the dialog shows reads back to the
// same angle, and the positions written to Locations_V2.txt and read again are the ones
// the dialog kept.

#include "fuzz/DialogScript.h"
#include "fuzz/SavedFilesFuzz.h"
#include "app/LocationDlgRules.h"

#include <cmath>

namespace {

bool Type(CLocationDlgRules& rules, int field, const std::string& text, bool leave)
{
    if (!rules.ValidateOnFocusChange(field))
        return false;
    rules.OnTextEdited(field, text);
    return leave && rules.ValidateOnFocusChange(LocationDlgId::kClose);
}

// The text shown for an accepted angle ("33.500 S") reads back to it within the three
// decimals it keeps.
void RequireShownAngleReadsBack(const std::string& shown, double degrees, bool latitude)
{
    const std::optional<double> again = latitude ? ParseLatitudeText(shown) : ParseLongitudeText(shown);
    FUZZ_REQUIRE(again.has_value() && fuzz::SameToDecimals(degrees, *again, 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [userFolder, dataFolder] = fuzz::PrepareSavedFolders(CStoredPositions::FileName());
    std::error_code ignored;
    std::filesystem::remove(userFolder / "Locations.txt", ignored);
    WriteUtf16LeFile(userFolder / "Locations_V2.txt", "Here~ 51.4683~ 0.0000~ 0~ 0.0000~ 0\r\n"
                                                      "Sydney~ -33.8600~ 151.2100~ 1~ 11.0000~ 0\r\n"
                                                      "Mauna Kea~ 19.8186~ -155.4706~ 0~ -10.0000~ 1\r\n");

    CStoredPositions positions;
    positions.Load(dataFolder, userFolder);
    CLocationDlgRules rules(positions);
    rules.OnInitDialog();

    fuzz::DialogScript::Run(fuzz::AsText(data, size), [&](char action, const std::string& text) {
        switch (action) {
        case 'A':
            if (Type(rules, LocationDlgId::kLatitude, text, true))
                RequireShownAngleReadsBack(rules.EditedRecord().latitudeText, rules.EditedRecord().latitudeDeg, true);
            break;
        case 'O':
            if (Type(rules, LocationDlgId::kLongitude, text, true))
                RequireShownAngleReadsBack(rules.EditedRecord().longitudeText, rules.EditedRecord().longitudeDeg, false);
            break;
        case 'N': Type(rules, LocationDlgId::kName, text, true); break;
        // The same, leaving the focus in the field for the next action to check.
        case 'a': Type(rules, LocationDlgId::kLatitude, text, false); break;
        case 'o': Type(rules, LocationDlgId::kLongitude, text, false); break;
        case 'n': Type(rules, LocationDlgId::kName, text, false); break;
        case 'Z': rules.OnZoneSelected(fuzz::DialogScript::Choice(text, g_shared.timeZones.count)); break;
        case 'S': rules.OnDaylightSaving(!rules.EditedRecord().daylightSaving); break;
        case 'P': rules.OnPreserveZone(!rules.EditedRecord().keepTimeZone); break;
        case 'V': rules.OnSave(); break;
        case 'X': rules.OnDelete(); break;
        case 'C': rules.OnCancelUnsaved(); break;
        case 'G': rules.OnSetView(); break;
        case 'Q': rules.OnClose(); break;
        case 'L': rules.OnPositionSelected(fuzz::DialogScript::Choice(text, positions.PositionCount())); break;
        default: break;
        }
        const CLocationRecord& edited = rules.EditedRecord();
        FUZZ_REQUIRE(std::isfinite(edited.latitudeDeg) && std::isfinite(edited.longitudeDeg));
        FUZZ_REQUIRE(rules.PositionNames().size() == static_cast<std::size_t>(positions.PositionCount()));
    });

    // What the dialog kept is what the next start reads.
    FUZZ_REQUIRE(positions.WriteLocationsFile(userFolder));
    CStoredPositions again;
    again.Load(dataFolder, userFolder);
    fuzz::RequireSamePositions(positions, again);
    return 0;
}
