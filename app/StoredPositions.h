#pragma once

// The stored viewing positions of the Position menu and their Locations files.
//
// Record 0 is always the current location as it was at the last shutdown; the
// positions the user sees are records 1 and up. The per-user Locations_V2.txt is read
// first, then the older per-user Locations.txt, then the data folder's list.

#include "app/RuntimeMenuItem.h"
#include "state/State.h"

#include <filesystem>
#include <string>
#include <vector>

class CStoredPositions {
public:
    static constexpr int kMaxPositions = 75;
    static constexpr int kFirstPositionCommand = 8192;
    static constexpr double kRadiansPerDegree = 0.017453292519943295;

    // Fills the time-zone table, reads the Locations file and sets the current location
    // (and the clock's zone) from record 0, or the defaults when nothing could be read.
    // userFolder may be empty when there is none.
    void Load(const std::filesystem::path& dataFolder, const std::filesystem::path& userFolder);

    bool ReadLocationsFile(const std::filesystem::path& perUserV2, const std::filesystem::path& perUserOld,
                           const std::filesystem::path& dataV2);

    // Writes Locations_V2.txt into userFolder with the current location as record 0. A
    // file that did not read cleanly is first kept beside it as "Locations_V2.txt.bak".
    bool WriteLocationsFile(const std::filesystem::path& userFolder);

    // The position items of the Position menu: 8192 + i for the stored positions.
    std::vector<RuntimeMenuItem> PositionMenuItems() const;

    // Chooses stored position id - 8192; returns the selected index minus 1.
    int SelectPositionByCommand(int id);

    // Sets the view state's location index to the last stored position equal to the
    // current location, -1 for none.
    void FindCurrentPositionIndex();

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    const CLocationRecord& Position(int i) const { return positions_.at(static_cast<std::size_t>(i)); }
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index) { selectedIndex_ = index; }

    // Editing, for the dialog: record 0 stays reserved for the current location.
    void Replace(int index, const CLocationRecord& record);
    bool Append(const CLocationRecord& record);  // false when the list is full
    void Remove(int index);

    static std::string FileName() { return "Locations_V2.txt"; }
    static std::string OlderFileName() { return "Locations.txt"; }

private:
    bool ParseLocationLine(const std::string& line, CLocationRecord& record) const;
    void ReserveCurrentLocationSlot();

    std::vector<CLocationRecord> positions_;
    int selectedIndex_ = -1;
    std::filesystem::path uncleanFile_;  // a per-user file whose reading stopped at a bad line
};

// Makes a position the current location; unless it keeps the current zone, the clock's
// time takes its zone.
void SetCurrentLocation(const CLocationRecord& record, int locationIndex);
