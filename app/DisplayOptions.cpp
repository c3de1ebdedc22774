/*
 * Moves display settings between Options.txt, the live state and the fields that the dialog edits.
 * Reading fills the fields with defaults, then from the file line by line, and publishes the three
 * formats; writing takes its values from the live state. For the dialog, OnInitDialog loads the
 * fields, OnRadio changes them and OnOK stores them. The same object should do the reading and the
 * writing, because it remembers whether a bad line calls for a backup first.
 */
#include "app/DisplayOptions.h"

#include "app/FileBackup.h"
#include "state/State.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"

#include <array>

namespace {

struct RadioRule {
    int controlId;
    int group;  // 0 distance, 1 right ascension, 2 other angles
    int value;
};

// Rows are matched to checked_ by position, so the table and that array must keep the same length.
constexpr std::array<RadioRule, 7> kRadios = {{
    {CDisplayOptionDlg::kKilometers, 0, 0},
    {CDisplayOptionDlg::kMiles, 0, 1},
    {CDisplayOptionDlg::kRaHours, 1, 2},
    {CDisplayOptionDlg::kRaDegMinSec, 1, 1},
    {CDisplayOptionDlg::kRaDecimal, 1, 0},
    {CDisplayOptionDlg::kOtherDegMinSec, 2, 1},
    {CDisplayOptionDlg::kOtherDecimal, 2, 0},
}};

constexpr const char* kWhiteSpace = " \t\r\n\v\f";
constexpr int kMaxFields = 10;

std::string TrimLeft(const std::string& text)
{
    const auto start = text.find_first_not_of(kWhiteSpace);
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

bool CDisplayOptionDlg::ReadOptionsFile()
{
    distanceUnit = 0;
    rightAscensionFormat = 2;
    otherAngleFormat = 0;
    displayMode = 1;

    bool ok = false;
    const std::filesystem::path folder = Folders::UserFolder();
    if (!folder.empty() && reader_.Open(folder / kFileName)) {
        // Cleared only once the file has opened; a missing file leaves the flag alone.
        g_viewState.savedLocationValid = false;
        ok = true;
        readingFile_ = folder / kFileName;
        // Reading stops at the first bad line: values from earlier lines stay in force, and
        // settings not yet read keep their defaults.
        while (ReadNextLine()) {
            if (!ParseOptionLine()) {
                ok = false;
                break;
            }
        }
        readingFile_.clear();
        reader_.Close();
    }

    // The formats are published even after a failure. The display mode is not; it stays in its
    // field for the caller.
    g_displayState.distanceUnit = distanceUnit;
    g_displayState.rightAscensionFormat = rightAscensionFormat;
    g_displayState.otherAngleFormat = otherAngleFormat;
    return ok;
}

bool CDisplayOptionDlg::ReadNextLine()
{
    return reader_.ReadNextLine(currentLine);
}

// The line "DistanceDisplay~ 1" splits at the tilde into the key and " 1", which is trimmed to "1"
// and stored as distanceUnit 1. A repeated key overwrites the earlier value.
bool CDisplayOptionDlg::ParseOptionLine()
{
    std::string rest = TrimLeft(currentLine);
    std::string fields[kMaxFields];
    int count = 0;
    while (!rest.empty() && count < kMaxFields) {
        const auto p = rest.find('~');
        if (p == std::string::npos) {
            fields[count++] = rest;
            rest.clear();
        } else {
            fields[count++] = rest.substr(0, p);
            rest.erase(0, p + 1);
        }
    }
    // Anything beyond the tenth field is ignored.

    int* setting = nullptr;
    if (fields[0] == "DistanceDisplay")
        setting = &distanceUnit;
    else if (fields[0] == "RA_AngleDisplay")
        setting = &rightAscensionFormat;
    else if (fields[0] == "Other_AnglesDisplay")
        setting = &otherAngleFormat;
    else if (fields[0] == "View_Display")
        setting = &displayMode;
    if (!setting)
        return true;  // unknown keys are accepted and ignored

    const std::string value = TrimLeft(fields[1]);
    const auto digits = value.find_first_not_of("0123456789");
    const auto runLength = digits == std::string::npos ? value.size() : digits;
    // The value must start with exactly one digit: "1 km" gives 1, while "12", "-1" and an empty
    // value are errors.
    if (runLength != 1) {
        std::string message = "Error in the Option file.";
        if (!readingFile_.empty()) {
            // Marks the file so that WriteOptionsFile backs it up first. Outside ReadOptionsFile
            // readingFile_ is empty, and only the short message is shown.
            uncleanFile_ = readingFile_;
            message += UnreadLinesNote(reader_.LineCount(), readingFile_);
        }
        MessageSink::Show(message);
        return false;
    }
    *setting = value[0] - '0';
    return true;
}

bool CDisplayOptionDlg::WriteOptionsFile()
{
    const std::filesystem::path folder = Folders::UserFolder();
    if (folder.empty()) {
        Folders::ReportNoUserFolder();
        return false;
    }
    const std::filesystem::path path = folder / kFileName;

    // The options in force, not what a cancelled dialog may have left in the fields.
    std::string text;
    // The keys must match those in ParseOptionLine, and a value has to be a single digit to be
    // read back.
    text += "DistanceDisplay~ " + std::to_string(g_displayState.distanceUnit) + "\r\n";
    text += "RA_AngleDisplay~ " + std::to_string(g_displayState.rightAscensionFormat) + "\r\n";
    text += "Other_AnglesDisplay~ " + std::to_string(g_displayState.otherAngleFormat) + "\r\n";
    text += "View_Display~ " + std::to_string(g_viewState.displayMode) + "\r\n";

    // The backup comes first; if it fails, the write is not tried and the old file keeps its
    // lines.
    if (!KeepBackupBeforeRewrite(path, uncleanFile_) || !WriteUtf16LeFile(path, text)) {
        MessageSink::Show("Could not open Option data file for write: " + path.string() + "\r\n");
        return false;
    }
    return true;
}

void CDisplayOptionDlg::OnInitDialog()
{
    distanceUnit = g_displayState.distanceUnit;
    rightAscensionFormat = g_displayState.rightAscensionFormat;
    otherAngleFormat = g_displayState.otherAngleFormat;
    displayMode = g_viewState.displayMode;
    UpdateRadioButtons();
}

// Changes only the fields. Choosing kRaDecimal (1030) finds group 1, value 0, so
// rightAscensionFormat becomes 0; an unknown id changes nothing.
void CDisplayOptionDlg::OnRadio(int controlId)
{
    for (const auto& radio : kRadios) {
        if (radio.controlId != controlId)
            continue;
        int* field = radio.group == 0 ? &distanceUnit
                   : radio.group == 1 ? &rightAscensionFormat
                                      : &otherAngleFormat;
        *field = radio.value;
    }
    UpdateRadioButtons();
}

// A field value with no row in the table leaves its group without a ticked button.
void CDisplayOptionDlg::UpdateRadioButtons()
{
    for (std::size_t i = 0; i < kRadios.size(); ++i) {
        const int field = kRadios[i].group == 0 ? distanceUnit
                        : kRadios[i].group == 1 ? rightAscensionFormat
                                                : otherAngleFormat;
        checked_[i] = field == kRadios[i].value;
    }
}

bool CDisplayOptionDlg::IsRadioChecked(int controlId) const
{
    for (std::size_t i = 0; i < kRadios.size(); ++i)
        if (kRadios[i].controlId == controlId)
            return checked_[i];
    return false;
}

void CDisplayOptionDlg::OnOK()
{
    g_displayState.distanceUnit = distanceUnit;
    g_displayState.rightAscensionFormat = rightAscensionFormat;
    g_displayState.otherAngleFormat = otherAngleFormat;
    // No control edits the display mode: the live mode stays as it is.
}
