#pragma once

// The distinct values of seven catalogue columns, collected while the catalogue is
// merged: four name lists (Group, Function, Orbit Type, Object Type) and three code
// lists with a display name per code (Ops Status, Launch Site, Owner). Each list has a
// fixed capacity and a sort-order table that, after sorting, tells at which position
// each entry stood before.

#include <string>
#include <vector>

class CSatelliteNameList {
public:
    CSatelliteNameList(int capacity, bool hasCodes, const char* fullMessage)
        : capacity_(capacity), hasCodes_(hasCodes), fullMessage_(fullMessage)
    {
    }

    // Index of text (the code for code lists), added when new; -1 when the list is full.
    // Compared exactly, with case. The caller reports FullMessage(), once per load.
    int Add(const std::string& text);
    const char* FullMessage() const { return fullMessage_; }

    int Count() const { return static_cast<int>(names_.size()); }
    int Capacity() const { return capacity_; }
    bool HasCodes() const { return hasCodes_; }
    void Clear();

    // Name lists: the name. Code lists: the display name.
    const std::string& Name(int index) const { return hasCodes_ ? displayNames_[index] : names_[index]; }
    const std::string& Code(int index) const { return names_[index]; }
    int SortOrder(int index) const { return order_[index]; }
    int Find(const std::string& name) const;  // by Name(), exactly; -1 when absent

    // Every code's display name: "** " + code unless table (code, name pairs) names it.
    void FillDisplayNames(const char* const (*table)[2], int rows);

    // Sorts by Name() without regard to case, keeping equal names in order, and
    // remembers each entry's old position in the sort-order table.
    void Sort();

    // The new position of the entry that stood at oldIndex before Sort; -1 stays -1.
    int NewIndex(int oldIndex) const;

private:
    int capacity_;
    bool hasCodes_;
    const char* fullMessage_;
    std::vector<std::string> names_;         // names, or codes
    std::vector<std::string> displayNames_;  // code lists only
    std::vector<int> order_;
    std::vector<int> newIndex_;               // inverse of order_ after Sort
};

struct CSatelliteCatalogLists {
    CSatelliteNameList group{300, false, "Group List exceeded max length"};
    CSatelliteNameList function{40, false, "Function List exceeded max length"};
    CSatelliteNameList orbitType{30, false, "Orbit Type List exceeded max length"};
    CSatelliteNameList objectType{10, false, "Object Type List exceeded max length"};
    CSatelliteNameList opsStatus{10, true, "Operational Status Type List exceeded max length"};
    CSatelliteNameList launchSite{50, true, "Launch Site List exceeded max length"};
    CSatelliteNameList owner{250, true, "Owner List exceeded max length"};

    void Clear();
};

// Display names of the three code lists.
void FillOwnerNames(CSatelliteNameList& owners);
void FillLaunchSiteNames(CSatelliteNameList& sites);
void FillOpsStatusNames(CSatelliteNameList& statuses);
