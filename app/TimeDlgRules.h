#pragma once

// The rules of the dialog "Add, Delete and Modify Saved Viewing Times": the record
// being edited, the checks of each field when the focus leaves it, and what each
// button does to the saved times and the clock. The window (CTimeDlg) only shows this
// state and forwards the user's actions; tests drive the rules directly.

#include "app/SavedTimes.h"

#include <string>
#include <vector>

namespace TimeDlgId {
constexpr int kClose = 1;
constexpr int kPreserveZone = 1025;
constexpr int kSetViewTime = 1135;
constexpr int kCancelUnsaved = 1153;
constexpr int kDate = 1156;
constexpr int kTime = 1157;
constexpr int kTime12 = 1158;
constexpr int kJulianDay = 1159;
constexpr int kZone = 1160;
constexpr int kDaylightSaving = 1161;
constexpr int kDelete = 1162;
constexpr int kSave = 1163;
constexpr int kSavedTimes = 1164;
constexpr int kName = 1165;
constexpr int kByDate = 1166;
constexpr int kByJulianDay = 1167;
}  // namespace TimeDlgId

struct TimeDlgButtons {
    bool close = true;
    bool savedTimesList = true;
    bool save = false;
    bool cancelUnsaved = false;
    bool setViewTime = true;
    bool deleteRecord = false;
    bool dateAndTime = true;
    bool julianDay = false;
};

class CTimeDlgRules {
public:
    explicit CTimeDlgRules(CSavedTimes& times) : times_(times) {}

    void OnInitDialog();
    void LoadSelectedRecord();
    void FillControls();
    void UpdateButtons();
    bool IsRecordModified() const;

    // Checks the field that had the focus before newId takes it; false keeps the focus
    // in that field and drops the action.
    bool ValidateFocusChange(int newId);
    bool ParseDateField();
    bool ParseTimeField();
    bool ParseJulianDayField();
    bool ParseNameField();

    // The user's actions. Those that check the focused field first return false when
    // the check fails and nothing was done.
    void OnTextEdited(int id, const std::string& text);
    bool OnZoneSelected(int row);
    bool OnDaylightSaving(bool checked);
    bool OnPreserveZone(bool checked);
    bool OnEntryMode(bool byDate);
    void OnSavedTimeSelected(int index);
    bool OnSave();
    void OnDelete();
    void OnCancelUnsaved();
    bool OnSetViewTime();

    // What the window shows.
    const CTimeRecord& EditRecord() const { return edit_; }
    const std::string& Time12Text() const { return time12Text_; }
    bool EntryByDate() const { return entryByDate_; }
    int SelectedIndex() const { return times_.SelectedIndex(); }
    std::vector<std::string> SavedTimeNames() const;  // " -- New Time Record -- ", then records 1 and up
    const TimeDlgButtons& Buttons() const { return buttons_; }
    int FocusField() const { return focusField_; }

private:
    void ShowCalendarOf(double julianDay);
    bool ApplyZone(int row, bool daylightSaving);

    CSavedTimes& times_;
    CTimeRecord working_;  // the loaded record as it was
    CTimeRecord edit_;
    int month_ = 1;
    int day_ = 1;
    int year_ = 2000;
    double localHours_ = 0.0;
    std::string time12Text_;
    int focusField_ = TimeDlgId::kClose;
    bool validating_ = false;
    bool entryByDate_ = true;
    TimeDlgButtons buttons_;
};
