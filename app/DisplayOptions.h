#pragma once

// The four settings that outlive a run: distance unit, right-ascension format, format
// of the other angles and the opening display mode. They live in the live display
// and view state; Options.txt in the per-user folder keeps them between runs, and the
// "Display Options Dialog" edits the first three. This class holds the dialog's rules
// and the file's reader and writer; DisplayOptionDialog is its window.

#include "platform/Utf16Text.h"

#include <filesystem>
#include <string>

class QWidget;

class CDisplayOptionDlg {
public:
    // Control ids of dialog 177.
    static constexpr int kDialogId = 177;
    static constexpr int kKilometers = 1262;
    static constexpr int kMiles = 1263;
    static constexpr int kRaHours = 1028;
    static constexpr int kRaDegMinSec = 1029;
    static constexpr int kRaDecimal = 1030;
    static constexpr int kOtherDegMinSec = 1032;
    static constexpr int kOtherDecimal = 1033;

    static constexpr const char* kFileName = "Options.txt";

    CDisplayOptionDlg() = default;

    // Reads Options.txt into the four fields (defaults first) and puts the three
    // formats into the live display state. True when the whole file was read without
    // error; a missing file leaves the defaults in force and reports nothing.
    bool ReadOptionsFile();
    // Writes the options in force (the live state) to Options.txt; true when written.
    bool WriteOptionsFile();

    // One line of the open file into the current line; false at the end.
    bool ReadNextLine();
    // Parses the current line; false after reporting a bad value.
    bool ParseOptionLine();

    // Dialog rules.
    void OnInitDialog();                 // fields from the live state
    void OnRadio(int controlId);         // a radio button's command
    bool IsRadioChecked(int controlId) const;
    void OnOK();                         // fields back into the live state

    // Shows the dialog modally; true when it ended with OK (the live state then holds
    // the new choice).
    bool DoModal(QWidget* parent);

    // The edited values.
    int distanceUnit = 0;
    int rightAscensionFormat = 2;
    int otherAngleFormat = 0;
    int displayMode = 1;

    // The current line (for ParseOptionLine).
    std::string currentLine;

private:
    void UpdateRadioButtons();

    Utf16LineReader reader_;
    // The file being read, and the file whose reading a bad line stopped: it still holds
    // the lines after that one, so it is kept as a backup before it is written again.
    std::filesystem::path readingFile_;
    std::filesystem::path uncleanFile_;
    bool checked_[7] = {};
};
