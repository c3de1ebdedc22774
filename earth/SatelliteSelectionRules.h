#pragma once

// The rules of the satellite selection dialog, without a window: which catalogued
// satellites pass the category, launch-date and text filters, which ones the user has
// chosen, how both lists are paged, and what the show and hide commands do to the
// chosen set. The dialog keeps one of these for as long as the Earth display lives, so
// the filters and the chosen set survive between openings; a satellite reload resets it.

#include "satellites/SatelliteDisplaySettings.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CSatelliteManager;
struct CSatelliteRecord;

// A calendar day as a count of days from 1970-01-01 (negative before).
using CivilDay = long long;
CivilDay CivilDayFromDate(int year, int month, int day);
// The catalogue's launch date text, month/day/year ("11/20/1998"); nothing when it is
// not a real date.
std::optional<CivilDay> ParseLaunchDate(const std::string& text);

struct SatelliteSelectionEntry {
    bool valid = false;         // the satellite has a catalogue entry
    bool matches = false;       // it passed every filter at the last ApplyFilters
    bool matchedBefore = false;
    bool chosen = false;
    std::optional<CivilDay> launchDate;
};

struct FilterNode {
    int parent = -1;        // category number of a value node, -1 for a category
    bool listed = true;     // shown in the tree
    bool listedBefore = true;
    int state = 2;          // 1 unchecked, 2 checked, 3 mixed (0: nothing listed)
};

struct FilterCategory {
    int headerNode = 0;
    int firstValueNode = 0;
    int valueCount = 0;
    int listedCount = 0;
};

class CSatelliteSelectionRules {
public:
    enum Category { kDisplayState, kOpsStatus, kOrbitType, kFunction, kOwner, kLaunchSite, kGroup, kCategoryCount };
    static constexpr int kUnchecked = 1;
    static constexpr int kChecked = 2;
    static constexpr int kMixed = 3;
    static constexpr int kRowsPerPage = 1250;

    static const char* CategoryName(int category);

    // Clears everything for a fresh load of capacity satellites: all filters open, no
    // text filter, launches from the earliest up to today, nothing chosen.
    bool ResetFilterState(int capacity);
    // Reads the satellites of manager and builds the filter nodes (all checked).
    void AttachSatellites(CSatelliteManager* manager);
    void BuildFilterNodes();

    // Filter tree.
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    const FilterNode& Node(int node) const { return nodes_[node]; }
    const FilterCategory& CategoryInfo(int category) const { return categories_[category]; }
    // The tree text of a node: the category's name or the value's name.
    std::string NodeText(int node) const;
    // A click on a node's box: newState is the box's new state, mixed counting as
    // unchecked. Lists the groups again afterwards.
    void ClickNode(int node, int newState);
    void SetCategoryState(int category, int state);
    void SetValueState(int node, int state);
    // Lists only the groups that have a member passing every other filter; true when a
    // group appeared or disappeared.
    bool UpdateListedGroups();
    void RefreshGroupNodes();

    // Launch dates and text.
    bool FromEarliest() const { return fromEarliest_; }
    CivilDay FromDate() const { return from_; }
    CivilDay ToDate() const { return to_; }
    void SetFromEarliest(bool on) { fromEarliest_ = on; }
    void SetFromDate(CivilDay day) { from_ = day; }
    void SetToDate(CivilDay day) { to_ = day; }
    const std::string& TextFilter() const { return text_; }
    // The first line of text (UTF-8), at most 50 characters. The filter finds a
    // satellite whatever the case of either side, in any script.
    static constexpr int kTextFilterMaxCharacters = 50;
    void SetTextFilter(const std::string& text);
    // "Text Filter: Current Setting:("...")"
    std::string TextFilterCaption() const;

    // Matching.
    bool ApplyFilters();
    bool MatchesLaunchDateFilter(const std::optional<CivilDay>& day) const;
    bool MatchesTextFilter(int satellite) const;
    // Whether UTF-8 text contains filter when the case of both is folded over all of
    // Unicode (full upper-casing, then case folding). The plain form always converts
    // both; the other compares ASCII text with an ASCII filter directly.
    static bool ContainsFolded(const std::string& text, const std::string& filter);
    static bool ContainsFoldedPlain(const std::string& text, const std::string& filter);
    int MatchCount() const { return matchCount_; }
    int SatelliteCount() const { return satelliteCount_; }
    const SatelliteSelectionEntry& Entry(int satellite) const { return entries_[satellite]; }

    // Filters again and, when the matches changed (or force), starts at the first page;
    // true when the matching list must be filled again.
    bool RefreshMatches(bool force);

    // Matching list pages.
    int MatchingPage() const { return matchingPage_; }
    int MatchingPages() const { return Pages(matchCount_); }
    std::vector<int> MatchingRows() const;   // satellite indexes of the current page
    bool CanPrevMatchingPage() const { return matchingPage_ > 0; }
    bool CanNextMatchingPage() const { return matchingPage_ + 1 < MatchingPages(); }
    void PrevMatchingPage();
    void NextMatchingPage();
    std::string MatchingPageLabel() const { return PageLabel(matchingPage_, MatchingPages()); }

    // Chosen list pages.
    int ChosenCount() const;
    int ChosenShownCount() const;
    int ChosenPage() const { return chosenPage_; }
    int ChosenPages() const { return Pages(ChosenCount()); }
    // Brings the page within the pages there are and lists its satellite indexes.
    std::vector<int> ChosenRows();
    bool CanPrevChosenPage() const { return chosenPage_ > 0; }
    bool CanNextChosenPage() const { return chosenPage_ + 1 < ChosenPages(); }
    void PrevChosenPage();
    void NextChosenPage();
    std::string ChosenPageLabel() const { return PageLabel(chosenPage_, ChosenPages()); }

    // Choosing. A row's selection changed in the matching list; without Ctrl the
    // choices among the matches of other pages are dropped, so a plain click makes the
    // page's selection the chosen part of the matches. True when the chosen set changed.
    bool MatchSelectionChanged(int satellite, bool selected, bool ctrlHeld);
    // The rows whose selection changed together (satellite, now selected), as one click
    // or range gives them: the choices of other pages are dropped once, not per row.
    bool MatchSelectionChanged(const std::vector<std::pair<int, bool>>& changes, bool ctrlHeld);
    bool Choose(int satellite, bool chosen);
    bool ChooseAll();
    bool UnchooseAll();
    bool IsChosen(int satellite) const;

    // Commands on the chosen set (every chosen satellite in index order).
    void HideChosen();
    void ShowChosen(const CSatelliteDisplaySettings& settings);
    void ShowChosenDefault();
    // The settings of all chosen satellites in one record: every field on which they
    // differ takes its keep value.
    CSatelliteDisplaySettings CombineChosenOptions() const;

    // The 16 cells of a satellite's row; a full catalogue list's -1 gives an empty cell.
    static constexpr int kColumnCount = 16;
    static const char* ColumnHeader(int column);
    static int ColumnWidth(int column);
    std::string CellText(int satellite, int column) const;

private:
    static int Pages(int count) { return (count + kRowsPerPage - 1) / kRowsPerPage; }
    void UnchooseOutsideMatchingPage();
    static std::string PageLabel(int page, int pages);
    // Whether the value node of index in category is checked; an index outside the list
    // (a full catalogue list) passes.
    bool ValueChecked(int category, int index) const;
    bool PassesAllBut(int satellite, bool checkGroup) const;
    int ValueNode(int category, int index) const;
    std::string ListName(int category, int index) const;

    CSatelliteManager* manager_ = nullptr;
    std::vector<SatelliteSelectionEntry> entries_;
    std::vector<FilterNode> nodes_;
    FilterCategory categories_[kCategoryCount];
    int satelliteCount_ = 0;
    int matchCount_ = 0;
    int matchingPage_ = 0;
    int chosenPage_ = 0;
    CivilDay from_ = 0;
    CivilDay to_ = 0;
    bool fromEarliest_ = true;
    std::string text_;
};
