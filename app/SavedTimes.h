#pragma once

// The saved view times and the solar-eclipse presets of the Time menu.
//
// Record 0 of the saved times is always the current time: it is written at shutdown as
// the first line of Times.txt, so the zone in which times are shown outlives the run.
// The user's saved times are records 1 and up. The eclipse list is read once from the
// data folder and never changes.

#include "app/RuntimeMenuItem.h"
#include "state/State.h"

#include <filesystem>
#include <string>
#include <vector>

struct CEclipseRecord {
    std::string name;
    double julianDay = 0.0;  // universal time of greatest eclipse
};

class CSavedTimes {
public:
    static constexpr int kMaxTimes = 75;
    static constexpr int kMaxEclipses = 100;
    static constexpr int kFirstSavedTimeCommand = 8448;
    static constexpr int kFirstEclipseCommand = 8960;
    static constexpr double kDefaultJulianDay = 2456658.5;

    // Reads the eclipse list from the data folder and the saved times from the user's
    // folder (the data folder's copy when the user has none), then sets the clock's
    // current time from record 0. userFolder may be empty when there is none.
    void Load(const std::filesystem::path& dataFolder, const std::filesystem::path& userFolder);

    bool ReadSolarEclipsesFile(const std::filesystem::path& path);
    bool ReadTimesFile(const std::filesystem::path& userPath, const std::filesystem::path& dataPath);

    // Writes Times.txt into userFolder (nothing, with a message, when it is empty) with the clock's current time as record 0. A file
    // that did not read cleanly is first kept beside it as "Times.txt.bak".
    bool WriteTimesFile(const std::filesystem::path& userFolder);

    // Items of the eclipse submenu (8960 + i) and the saved times after the fixed items
    // of the Time menu (8448 + i, record 0 never listed).
    std::vector<RuntimeMenuItem> EclipseMenuItems() const;
    std::vector<RuntimeMenuItem> SavedTimesMenuItems() const;

    // Menu choices: set the clock; false when the command names no entry.
    bool SelectEclipse(int command);
    bool SelectSavedTime(int command);

    int TimeCount() const { return static_cast<int>(times_.size()); }
    const CTimeRecord& Time(int i) const { return times_.at(static_cast<std::size_t>(i)); }
    int EclipseCount() const { return static_cast<int>(eclipses_.size()); }
    const CEclipseRecord& Eclipse(int i) const { return eclipses_.at(static_cast<std::size_t>(i)); }

    // The saved time last chosen from the menu or in the dialog; 0 = the new record.
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index) { selectedIndex_ = index; }

    // Editing, for the dialog: record 0 stays reserved for the current time.
    void SetCurrentTimeRecord(const CTimeRecord& record);
    void Replace(int index, const CTimeRecord& record);
    bool Append(const CTimeRecord& record);  // false when the list is full
    void Remove(int index);

    static std::string FileName() { return "Times.txt"; }

private:
    bool ParseEclipseLine(const std::string& line);
    bool ParseTimeLine(const std::string& line, CTimeRecord& record);
    void ReserveCurrentTimeSlot();

    std::vector<CTimeRecord> times_;
    std::vector<CEclipseRecord> eclipses_;
    int selectedIndex_ = -1;
    std::filesystem::path uncleanFile_;  // a per-user file whose reading stopped at a bad line
};

// Puts a time into the clock (the whole record, or only its Julian Day when it keeps
// the current zone) and recomputes the sidereal angle.
void SetClockToTime(const CTimeRecord& record);
