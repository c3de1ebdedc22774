#pragma once

// The rules of the dialog "Add/Delete/Modify Viewing Positions": the position being
// edited, the four accepted forms of latitude and longitude, the zone and flags, and
// what each button does to the stored positions and the current location. The window
// (CLocationInitDlg) shows this state and forwards the user's actions.

#include "app/StoredPositions.h"

#include <optional>
#include <string>
#include <vector>

namespace LocationDlgId {
constexpr int kClose = 1;
constexpr int kCancel = 2;
constexpr int kZone = 1023;
constexpr int kDaylightSaving = 1024;
constexpr int kDelete = 1134;
constexpr int kSave = 1138;
constexpr int kPositions = 1148;
constexpr int kName = 1149;
constexpr int kLatitude = 1150;
constexpr int kLongitude = 1151;
constexpr int kCancelUnsaved = 1153;
constexpr int kPreserveZone = 1154;
constexpr int kSetView = 1155;
}  // namespace LocationDlgId

struct LocationDlgButtons {
    bool close = true;
    bool positionsList = true;
    bool save = false;
    bool cancelUnsaved = false;
    bool setView = false;
    bool deletePosition = false;
};

// Reads a latitude or longitude in one of the four forms ("39:13:48", "23:15:07S",
// "-23.251944", "39.24 N"); shows the form's message and gives nothing when the text
// fits no form or lies out of range.
std::optional<double> ParseLatitudeText(const std::string& text);
std::optional<double> ParseLongitudeText(const std::string& text);

class CLocationDlgRules {
public:
    explicit CLocationDlgRules(CStoredPositions& positions) : positions_(positions) {}

    void OnInitDialog();
    void LoadSelectedPosition();
    void FillDialogControls();
    void UpdateDialogButtons();

    // Checks the field that had the focus before newId takes it; false keeps the focus
    // in that field and drops the action.
    bool ValidateOnFocusChange(int newId);
    bool ValidateNameEdit();
    bool ValidateLatitudeEdit();
    bool ValidateLongitudeEdit();

    // The user's actions.
    void OnPositionSelected(int index);
    void OnTextEdited(int id, const std::string& text);
    bool OnZoneSelected(int row);
    bool OnDaylightSaving(bool checked);
    bool OnPreserveZone(bool checked);
    bool OnSave();
    void OnDelete();
    void OnCancelUnsaved();
    bool OnSetView();
    // CLOSE and Escape: the Position menu must then be rebuilt by the caller.
    void OnClose();

    // What the window shows.
    const CLocationRecord& EditedRecord() const { return edited_; }
    int SelectedIndex() const { return positions_.SelectedIndex(); }
    std::vector<std::string> PositionNames() const;  // " -- New Location -- ", then records 1 and up
    const LocationDlgButtons& Buttons() const { return buttons_; }
    int LastFocusId() const { return lastFocusId_; }

private:
    bool ApplyZone(int row, bool daylightSaving);

    CStoredPositions& positions_;
    CLocationRecord saved_;   // the selected position as it was loaded
    CLocationRecord edited_;  // the form's content
    int lastFocusId_ = LocationDlgId::kClose;
    bool validating_ = false;
    LocationDlgButtons buttons_;
};
