/*
 * Filters a satellite catalogue by seven tick-box categories, launch date and text, keeps a set of
 * chosen satellites, and hands both out in pages. One index i names a satellite in entries_ and in
 * the manager alike, so AttachSatellites must fill entries_ and the filter nodes before anything
 * can match. Clicks and setters only store filter settings. RefreshMatches turns them into the
 * matches flags and the match count through ApplyFilters, and the page functions then walk
 * entries_ in index order to find their rows. The chosen flags are independent of the matches, so
 * a satellite stays chosen when a later filter excludes it.
 */
#include "earth/SatelliteSelectionRules.h"

#include "astro/Constants.h"
#include "astro/Formatting.h"
#include "satellites/SatelliteManager.h"
#include "state/State.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <cmath>
#include <cstdio>

namespace {

using astro::kEarthRadiusKm;
// Radians in one degree; CellText multiplies the record's angles by it before formatting them.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Indexed by the Category enum, so the order here must follow the order there.
const char* const kCategoryNames[CSatelliteSelectionRules::kCategoryCount] = {
    "Display State", "Operational Status", "Orbit Types", "Satellite Functions", "Owners", "Launch Sites",
    "Satellite Groups"};
// Index 0 stands for a shown satellite and 1 for a hidden one, the same numbers PassesAllBut
// derives from the record.
const char* const kDisplayStateValues[2] = {"Currently Displayed", "Not Displayed"};

struct Column {
    const char* header;
    int width;
};
// A column's position here is the case number in CellText, so a column that is moved or inserted
// has to change in both places.
const Column kColumns[CSatelliteSelectionRules::kColumnCount] = {
    {"Object Name", 170},  {"International ID", 95}, {"NORAD ID", 80},        {"Group", 110},
    {"Displayed", 70},     {"Ops. Status", 105},     {"Orbit Type", 170},     {"Function", 120},
    {"Launch Date", 100},  {"Launch Site", 150},     {"Owner/Country of Origin", 170},
    {"Perigee Alt.", 85},  {"Apogee Alt.", 85},      {"Inclination", 85},     {"Arg. of Periapsis", 105},
    {"Notes", 200}};

// The text with its case folded for comparison, over all of Unicode: upper-cased with
// the full mappings ("ß" becomes "SS"), then folded, so that letters with several upper
// or lower forms (final sigma, the Kelvin sign) compare equal too.
QString FoldCase(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUpper().toCaseFolded();
}

bool IsAscii(const std::string& text)
{
    // Where char is signed, a byte of 0x80 or more would be negative and pass the test without the
    // cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c)
{
    // Changes A to Z only and ignores the locale, so other bytes compare exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads up to six digits from at and leaves at on the first character not taken. The flag ok is
// only ever cleared, so a caller can carry it through several reads. The limit keeps the value at
// 999999 or less; a seventh digit stays in the text, where the caller's test for a slash then
// fails on it.
int ReadNumber(const std::string& text, std::size_t& at, bool& ok)
{
    const std::size_t start = at;
    long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 6)
        value = value * 10 + (text[at++] - '0');
    if (at == start)
        ok = false;
    return static_cast<int>(value);
}

CivilDay Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts tm_year from 1900 and tm_mon from 0, while CivilDayFromDate takes the
    // full year and months 1 to 12.
    return CivilDayFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

// Counts years from March, so that the leap day falls at the very end of a year. For 1 January
// 1970, y is 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468
// gives 0. The date is not checked here; ParseLaunchDate does that before calling.
CivilDay CivilDayFromDate(int year, int month, int day)
{
    // Days from 1970-01-01 in the proleptic Gregorian calendar.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1 and yoe 399, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // March becomes 0 and February 11.
    const long long mp = (month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before the month in a year starting in March: 31
    // for April (mp 1), 61 for May (mp 2).
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970.
    return era * 146097 + doe - 719468;
}

// Skips leading spaces, then reads month, slash, day, slash, year in that order. Characters after
// the year are not looked at.
std::optional<CivilDay> ParseLaunchDate(const std::string& text)
{
    std::size_t at = 0;
    bool ok = true;
    while (at < text.size() && text[at] == ' ')
        ++at;
    const int month = ReadNumber(text, at, ok);
    // The slash is consumed inside the condition, so at already stands on the next number when the
    // test succeeds. The length test must come first, since it guards the access to text[at].
    if (!ok || at >= text.size() || text[at++] != '/')
        return std::nullopt;
    const int day = ReadNumber(text, at, ok);
    if (!ok || at >= text.size() || text[at++] != '/')
        return std::nullopt;
    const int year = ReadNumber(text, at, ok);
    // Years below 1000 are refused, so "11/20/98" gives no date. The month has to be in range
    // before it indexes kMonthDays below.
    if (!ok || year < 1000 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    static const int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows 29 days for February, and the second test takes the 29th away in common
    // years: 2/29/2000 is accepted, 2/29/1900 is not.
    if (day > kMonthDays[month - 1] || (month == 2 && day == 29 && !leap))
        return std::nullopt;
    return CivilDayFromDate(year, month, day);
}

const char* CSatelliteSelectionRules::CategoryName(int category)
{
    return category >= 0 && category < kCategoryCount ? kCategoryNames[category] : "";
}

// Capacity only presizes the entries. The satellite count stays 0 and there are no nodes until
// AttachSatellites runs, and until then ApplyFilters matches nothing.
bool CSatelliteSelectionRules::ResetFilterState(int capacity)
{
    manager_ = nullptr;
    matchCount_ = 0;
    matchingPage_ = 0;
    chosenPage_ = 0;
    text_.clear();
    satelliteCount_ = 0;
    from_ = CivilDayFromDate(1970, 1, 1);
    // The upper limit is the local date at this moment; it does not move on by itself when the day
    // changes.
    to_ = Today();
    fromEarliest_ = true;
    entries_.clear();
    nodes_.clear();
    entries_.assign(static_cast<std::size_t>(std::max(capacity, 0)), SatelliteSelectionEntry{});
    return true;
}

// Starts every entry afresh, which also drops its chosen and matches flags, and rebuilds all nodes
// as checked. Text, dates, page numbers and the match count are left alone, so a filter run must
// follow. A null manager gives no satellites.
void CSatelliteSelectionRules::AttachSatellites(CSatelliteManager* manager)
{
    manager_ = manager;
    satelliteCount_ = manager ? manager->GetSatelliteCount() : 0;
    // The vector only grows here and may stay longer than the catalogue, so loops must stop at
    // satelliteCount_ and not at entries_.size().
    if (entries_.size() < static_cast<std::size_t>(satelliteCount_))
        entries_.resize(static_cast<std::size_t>(satelliteCount_));
    for (int i = 0; i < satelliteCount_; ++i) {
        const CSatelliteRecord* r = manager->GetSatellite(i);
        SatelliteSelectionEntry& e = entries_[i];
        e = SatelliteSelectionEntry{};
        // A valid entry guarantees a record that is not null; the other methods rely on this when
        // they dereference it.
        e.valid = r && r->catalogEntry;
        if (e.valid)
            e.launchDate = ParseLaunchDate(r->launchDateText);
    }
    BuildFilterNodes();
}

// Lays the nodes out as the seven category headers, then the values of each category as one
// contiguous block. A header's node number is therefore its category number, and a value is found
// by adding its index to firstValueNode. With three operational statuses, the display values are
// nodes 7 and 8, the statuses 9 to 11, and the orbit types start at 12.
void CSatelliteSelectionRules::BuildFilterNodes()
{
    nodes_.clear();
    for (int c = 0; c < kCategoryCount; ++c)
        nodes_.push_back(FilterNode{-1, true, true, kChecked});
    for (int c = 0; c < kCategoryCount; ++c) {
        int count = 0;
        if (c == kDisplayState)
            count = 2;
        else if (manager_) {
            const CSatelliteManager& m = *manager_;
            // These counts must cover the same lists that ListName reads, because the offset
            // within a block is used as the list index there.
            count = c == kOpsStatus    ? m.GetOpsStatusCount()
                    : c == kOrbitType  ? m.GetOrbitTypeCount()
                    : c == kFunction   ? m.GetFunctionCount()
                    : c == kOwner      ? m.GetOwnerCount()
                    : c == kLaunchSite ? m.GetLaunchSiteCount()
                                       : m.GetGroupCount();
        }
        FilterCategory& cat = categories_[c];
        cat.headerNode = c;
        cat.firstValueNode = static_cast<int>(nodes_.size());
        cat.valueCount = count;
        cat.listedCount = count;
        for (int v = 0; v < count; ++v)
            nodes_.push_back(FilterNode{c, true, true, kChecked});
    }
}

// The display state has no list in the manager and falls to the default, giving an empty name;
// NodeText supplies its two texts itself.
std::string CSatelliteSelectionRules::ListName(int category, int index) const
{
    std::string name;
    if (!manager_)
        return name;
    switch (category) {
    case kOpsStatus: manager_->GetOpsStatusName(index, name); break;
    case kOrbitType: manager_->GetOrbitTypeName(index, name); break;
    case kFunction: manager_->GetFunctionName(index, name); break;
    case kOwner: manager_->GetOwnerName(index, name); break;
    case kLaunchSite: manager_->GetLaunchSiteName(index, name); break;
    case kGroup: manager_->GetGroupName(index, name); break;
    default: break;
    }
    return name;
}

std::string CSatelliteSelectionRules::NodeText(int node) const
{
    if (node < 0 || node >= NodeCount())
        return {};
    const FilterNode& n = nodes_[node];
    if (n.parent < 0)
        return CategoryName(node);
    // Undoes the layout of BuildFilterNodes: node 10 in a block that starts at 9 is list index 1.
    const int index = node - categories_[n.parent].firstValueNode;
    if (n.parent == kDisplayState)
        return index >= 0 && index < 2 ? kDisplayStateValues[index] : "";
    return ListName(n.parent, index);
}

// Changes the states only. The matches stay as they were until RefreshMatches is called.
void CSatelliteSelectionRules::ClickNode(int node, int newState)
{
    if (node < 0 || node >= NodeCount())
        return;
    const int s = newState == kMixed ? kUnchecked : newState;
    // A node without a parent is a header, whose number can be passed on as the category.
    if (nodes_[node].parent < 0)
        SetCategoryState(node, s);
    else
        SetValueState(node, s);
    // The other categories decide which groups have something to offer, so the group list is
    // worked out again after the new state is stored.
    RefreshGroupNodes();
}

// Sets the header and its listed values alike. Values that are not listed keep their own state, so
// a group absent from the tree returns with the state it had.
void CSatelliteSelectionRules::SetCategoryState(int category, int state)
{
    if (category < 0 || category >= kCategoryCount || nodes_.empty())
        return;
    const FilterCategory& cat = categories_[category];
    nodes_[cat.headerNode].state = state;
    for (int v = 0; v < cat.valueCount; ++v)
        if (nodes_[cat.firstValueNode + v].listed)
            nodes_[cat.firstValueNode + v].state = state;
}

// Stores the state of one value and derives the header from all listed values of the category:
// states 2, 2 and 1 make the header 3 (mixed), while 2, 2 and 2 leave it 2.
void CSatelliteSelectionRules::SetValueState(int node, int state)
{
    if (node < kCategoryCount || node >= NodeCount())
        return;
    nodes_[node].state = state;
    const FilterCategory& cat = categories_[nodes_[node].parent];
    // 0 means that no listed value has been seen yet; the states of values start at 1.
    int common = 0;
    for (int v = 0; v < cat.valueCount; ++v) {
        const FilterNode& n = nodes_[cat.firstValueNode + v];
        if (!n.listed)
            continue;
        if (common == 0)
            common = n.state;
        else if (common != n.state) {
            common = kMixed;
            break;
        }
    }
    nodes_[cat.headerNode].state = common;
}

// Returns -1 for an index outside the category's list. The category itself is not checked.
int CSatelliteSelectionRules::ValueNode(int category, int index) const
{
    const FilterCategory& cat = categories_[category];
    if (index < 0 || index >= cat.valueCount)
        return -1;
    return cat.firstValueNode + index;
}

bool CSatelliteSelectionRules::ValueChecked(int category, int index) const
{
    // A satellite whose catalogue list was full has no value to filter by: it passes.
    const int node = ValueNode(category, index);
    // Only the state counts, not whether the node is listed.
    return node < 0 || nodes_[node].state == kChecked;
}

// Requires a valid entry, since the record is dereferenced without a test. Every category must
// pass, together with the date and the text; checkGroup false leaves the group out, which
// UpdateListedGroups needs.
bool CSatelliteSelectionRules::PassesAllBut(int i, bool checkGroup) const
{
    const CSatelliteRecord& r = *manager_->GetSatellite(i);
    // The text test builds several strings per satellite. Standing last, it runs only for
    // satellites that have passed everything else.
    return ValueChecked(kDisplayState, r.shown ? 0 : 1) && ValueChecked(kOpsStatus, r.opsStatus) &&
           ValueChecked(kOrbitType, r.orbitType) && ValueChecked(kFunction, r.function) &&
           ValueChecked(kOwner, r.owner) && ValueChecked(kLaunchSite, r.launchSite) &&
           (!checkGroup || ValueChecked(kGroup, r.group)) && MatchesLaunchDateFilter(entries_[i].launchDate) &&
           MatchesTextFilter(i);
}

// Recomputes every match flag and the count. The result tells whether any satellite changed sides,
// so it is true even when one leaves, another enters and the count stays the same.
bool CSatelliteSelectionRules::ApplyFilters()
{
    matchCount_ = 0;
    bool changed = false;
    if (nodes_.empty() || !manager_)
        return false;
    for (int i = 0; i < satelliteCount_; ++i) {
        SatelliteSelectionEntry& e = entries_[i];
        e.matchedBefore = e.matches;
        // The valid test must stay first, because PassesAllBut dereferences the record.
        e.matches = e.valid && PassesAllBut(i, true);
        if (e.matches)
            ++matchCount_;
        changed = changed || e.matches != e.matchedBefore;
    }
    return changed;
}

bool CSatelliteSelectionRules::MatchesLaunchDateFilter(const std::optional<CivilDay>& day) const
{
    // A launch date that did not read is never excluded.
    if (!day)
        return true;
    // Both limits are inclusive. The open start lifts only the lower one; the upper limit still
    // applies.
    return (fromEarliest_ || *day >= from_) && *day <= to_;
}

// One field containing the whole filter is enough, and a filter cannot span two fields. Owner and
// launch site are not searched.
bool CSatelliteSelectionRules::MatchesTextFilter(int i) const
{
    if (text_.empty())
        return true;
    const CSatelliteRecord& r = *manager_->GetSatellite(i);
    std::string status;
    // The search uses the status code, whereas the table cell shows the status name.
    manager_->GetOpsStatusCode(r.opsStatus, status);
    const std::string fields[] = {r.objectName,           r.objectId,
                                  std::to_string(r.catalogNumber), ListName(kGroup, r.group),
                                  status,                 ListName(kOrbitType, r.orbitType),
                                  ListName(kFunction, r.function), r.launchDateText,
                                  r.notes};
    for (const std::string& field : fields)
        if (ContainsFolded(field, text_))
            return true;
    return false;
}

bool CSatelliteSelectionRules::ContainsFoldedPlain(const std::string& text, const std::string& filter)
{
    // Both sides go through the same folding, so the filter "strasse" finds "Straße".
    return FoldCase(text).contains(FoldCase(filter));
}

bool CSatelliteSelectionRules::ContainsFolded(const std::string& text, const std::string& filter)
{
    // Most names and filters are ASCII, which folds to ASCII lower case. Other letters
    // may fold into ASCII (the long s, the Kelvin sign) or into several letters (sharp
    // s), so only text and filter both ASCII skip the plain form.
    if (!IsAscii(filter) || !IsAscii(text))
        return ContainsFoldedPlain(text, filter);
    if (filter.size() > text.size())
        return false;
    for (std::size_t at = 0; at + filter.size() <= text.size(); ++at) {
        std::size_t k = 0;
        // Counts how many characters agree from this start; reaching the filter's length means a
        // match.
        while (k < filter.size() && AsciiLower(text[at + k]) == AsciiLower(filter[k]))
            ++k;
        if (k == filter.size())
            return true;
    }
    return false;
}

void CSatelliteSelectionRules::SetTextFilter(const std::string& text)
{
    // 50 characters, never 50 bytes: a cut inside a character of several bytes would
    // leave half of it in the filter and the caption.
    const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
    // UCS-4 holds one element per code point. In UTF-16 a character outside the basic plane takes
    // two units, so cutting there could split it.
    QList<uint> characters =
        QString::fromUtf8(firstLine.data(), static_cast<qsizetype>(firstLine.size())).toUcs4();
    if (characters.size() > kTextFilterMaxCharacters)
        characters.resize(kTextFilterMaxCharacters);
    text_ = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size())
                .toStdString();
}

std::string CSatelliteSelectionRules::TextFilterCaption() const
{
    return "Text Filter: Current Setting:(\"" + text_ + "\")";
}

// Clears the listed flag of every group, then sets it again for those with a passing member,
// keeping the old flag to detect a change. Only flags change here; the header state and
// listedCount are left to RefreshGroupNodes.
bool CSatelliteSelectionRules::UpdateListedGroups()
{
    if (nodes_.empty() || !manager_)
        return false;
    const FilterCategory& cat = categories_[kGroup];
    for (int v = 0; v < cat.valueCount; ++v) {
        FilterNode& n = nodes_[cat.firstValueNode + v];
        n.listedBefore = n.listed;
        n.listed = false;
    }
    for (int i = 0; i < satelliteCount_; ++i) {
        if (!entries_[i].valid)
            continue;
        const int node = ValueNode(kGroup, manager_->GetSatellite(i)->group);
        // One passing member is enough, so further members of a listed group skip the costly
        // filter test.
        if (node < 0 || nodes_[node].listed)
            continue;
        // The group's own state is left out. Otherwise unchecking a group would remove it from the
        // tree, and it could not be checked again.
        if (PassesAllBut(i, false))
            nodes_[node].listed = true;
    }
    bool changed = false;
    for (int v = 0; v < cat.valueCount; ++v) {
        const FilterNode& n = nodes_[cat.firstValueNode + v];
        changed = changed || n.listed != n.listedBefore;
    }
    return changed;
}

// Has work to do only when the set of listed groups changed. A click on a group leaves that set
// alone, and SetCategoryState or SetValueState has already settled the header then.
void CSatelliteSelectionRules::RefreshGroupNodes()
{
    if (!UpdateListedGroups())
        return;
    FilterCategory& cat = categories_[kGroup];
    cat.listedCount = 0;
    int common = 0;
    for (int v = 0; v < cat.valueCount; ++v) {
        const FilterNode& n = nodes_[cat.firstValueNode + v];
        if (!n.listed)
            continue;
        ++cat.listedCount;
        // Once mixed, the value stays mixed, because a single group is either checked or unchecked
        // and so never equals 3.
        common = common == 0 ? n.state : (common == n.state ? common : kMixed);
    }
    // Stays 0 when no group is listed.
    nodes_[cat.headerNode].state = common;
}

bool CSatelliteSelectionRules::RefreshMatches(bool force)
{
    // ApplyFilters stands first so that it runs even when force is set; swapping the operands
    // would leave stale matches.
    if (!ApplyFilters() && !force)
        return false;
    // The old page may lie beyond the end of a shorter list.
    matchingPage_ = 0;
    return true;
}

std::string CSatelliteSelectionRules::PageLabel(int page, int pages)
{
    char text[40];
    // Pages count from 0 inside and from 1 on screen, so page 0 of 3 reads "1 of 3".
    std::snprintf(text, sizeof text, "%i of %i", page + 1, pages);
    return text;
}

// Pages are not stored; each call walks the matches from the start. On page 1, first is 1250, so
// the first 1250 matches are skipped and the next 1250 are returned at most.
std::vector<int> CSatelliteSelectionRules::MatchingRows() const
{
    std::vector<int> rows;
    const int first = matchingPage_ * kRowsPerPage;
    int position = 0;
    for (int i = 0; i < satelliteCount_ && static_cast<int>(rows.size()) < kRowsPerPage; ++i) {
        if (!entries_[i].valid || !entries_[i].matches)
            continue;
        // Position counts every match, skipped or not, so the increment must happen on both
        // outcomes.
        if (position++ >= first)
            rows.push_back(i);
    }
    return rows;
}

void CSatelliteSelectionRules::PrevMatchingPage()
{
    if (CanPrevMatchingPage())
        --matchingPage_;
}

void CSatelliteSelectionRules::NextMatchingPage()
{
    if (CanNextMatchingPage())
        ++matchingPage_;
}

// Counted afresh on each call, over all valid satellites, including chosen ones that the filters
// currently exclude.
int CSatelliteSelectionRules::ChosenCount() const
{
    int count = 0;
    for (int i = 0; i < satelliteCount_; ++i)
        count += entries_[i].valid && entries_[i].chosen;
    return count;
}

int CSatelliteSelectionRules::ChosenShownCount() const
{
    int count = 0;
    // The shown flag is read from the manager each time, so a hide or show command takes effect
    // here without a filter run.
    for (int i = 0; i < satelliteCount_; ++i)
        count += entries_[i].valid && entries_[i].chosen && manager_->GetSatellite(i)->shown;
    return count;
}

std::vector<int> CSatelliteSelectionRules::ChosenRows()
{
    const int pages = ChosenPages();
    // Unchoosing does not touch chosenPage_, so it can point past the end. With 1251 chosen and
    // page 1 open, dropping one leaves a single page and brings the number back to 0. An empty set
    // also gives page 0.
    if (chosenPage_ >= pages)
        chosenPage_ = std::max(pages - 1, 0);
    std::vector<int> rows;
    const int first = chosenPage_ * kRowsPerPage;
    int position = 0;
    for (int i = 0; i < satelliteCount_ && static_cast<int>(rows.size()) < kRowsPerPage; ++i) {
        if (!entries_[i].valid || !entries_[i].chosen)
            continue;
        if (position++ >= first)
            rows.push_back(i);
    }
    return rows;
}

void CSatelliteSelectionRules::PrevChosenPage()
{
    if (CanPrevChosenPage())
        --chosenPage_;
}

void CSatelliteSelectionRules::NextChosenPage()
{
    if (CanNextChosenPage())
        ++chosenPage_;
}

bool CSatelliteSelectionRules::IsChosen(int satellite) const
{
    return satellite >= 0 && satellite < satelliteCount_ && entries_[satellite].chosen;
}

// True only for a real change; an index out of range, an invalid entry or a state already held
// gives false and changes nothing.
bool CSatelliteSelectionRules::Choose(int satellite, bool chosen)
{
    if (satellite < 0 || satellite >= satelliteCount_ || !entries_[satellite].valid ||
        entries_[satellite].chosen == chosen)
        return false;
    entries_[satellite].chosen = chosen;
    return true;
}

bool CSatelliteSelectionRules::MatchSelectionChanged(int satellite, bool selected, bool ctrlHeld)
{
    return MatchSelectionChanged({{satellite, selected}}, ctrlHeld);
}

bool CSatelliteSelectionRules::MatchSelectionChanged(const std::vector<std::pair<int, bool>>& changes, bool ctrlHeld)
{
    bool changed = false;
    // Choose must be the left operand: with changed first, the short circuit would skip every row
    // after the first change.
    for (const auto& [satellite, selected] : changes)
        changed = Choose(satellite, selected) || changed;
    // Runs after all rows are applied, and not at all when none of them changed anything.
    if (changed && !ctrlHeld)
        UnchooseOutsideMatchingPage();
    return changed;
}

// Walks the matches with the same counting as MatchingRows, so both agree on what the page holds.
// Chosen satellites that do not match the filters are passed over and stay chosen.
void CSatelliteSelectionRules::UnchooseOutsideMatchingPage()
{
    const int first = matchingPage_ * kRowsPerPage;
    const int last = first + kRowsPerPage;
    int position = 0;
    for (int i = 0; i < satelliteCount_; ++i) {
        SatelliteSelectionEntry& e = entries_[i];
        if (!e.valid || !e.matches)
            continue;
        // Tested before position advances, as positions start at 0: page 1 covers 1250 to 2499.
        const bool onPage = position >= first && position < last;
        ++position;
        if (!onPage)
            e.chosen = false;
    }
}

// Adds the matches of all pages, not just the current one, to what is already chosen.
bool CSatelliteSelectionRules::ChooseAll()
{
    bool any = false;
    for (int i = 0; i < satelliteCount_; ++i)
        if (entries_[i].valid && entries_[i].matches && !entries_[i].chosen)
            any = entries_[i].chosen = true;
    return any;
}

// Clears every choice, including satellites that the filters exclude.
bool CSatelliteSelectionRules::UnchooseAll()
{
    bool any = false;
    for (int i = 0; i < satelliteCount_; ++i)
        if (entries_[i].valid && entries_[i].chosen) {
            entries_[i].chosen = false;
            any = true;
        }
    return any;
}

// The satellites stay chosen, so ShowChosen can bring the same set back. The match flags are not
// updated, although the display state filter depends on the shown flag; that takes a
// RefreshMatches.
void CSatelliteSelectionRules::HideChosen()
{
    for (int i = 0; i < satelliteCount_; ++i) {
        if (!entries_[i].valid || !entries_[i].chosen)
            continue;
        manager_->SetSatelliteShown(i, false);
        manager_->ReleaseTrackSlot(i, SatelliteSlot::kHidden);
        // Keeps the display's selection from pointing at a satellite that has just been hidden.
        if (g_displayState.selectedSatellite == i)
            g_displayState.selectedSatellite = -1;
    }
}

void CSatelliteSelectionRules::ShowChosen(const CSatelliteDisplaySettings& settings)
{
    for (int i = 0; i < satelliteCount_; ++i)
        if (entries_[i].valid && entries_[i].chosen)
            manager_->ApplyDisplaySettings(i, settings, true);
}

void CSatelliteSelectionRules::ShowChosenDefault()
{
    // The defaults are read from the manager before any loop, so it must be tested here; in
    // ShowChosen a null manager means a count of 0 and no pass at all.
    if (manager_)
        ShowChosen(manager_->GetDefaultDisplaySettings());
}

// Copies the first chosen satellite's settings, then compares each further one field by field.
// Marker sizes 3, 3 and 5 end as -1. With nothing chosen the defaults come back unchanged. A
// manager must be attached.
CSatelliteDisplaySettings CSatelliteSelectionRules::CombineChosenOptions() const
{
    const CSatelliteDisplaySettings& defaults = manager_->GetDefaultDisplaySettings();
    CSatelliteDisplaySettings out = defaults;
    bool first = true;
    for (int i = 0; i < satelliteCount_; ++i) {
        if (!entries_[i].valid || !entries_[i].chosen)
            continue;
        const CSatelliteRecord& r = *manager_->GetSatellite(i);
        // A satellite without settings of its own takes part with the defaults.
        const CSatelliteDisplaySettings& s = r.customSettings ? r.settings : defaults;
        if (first) {
            out = s;
            first = false;
            continue;
        }
        // Once a field holds its keep value it stays there: a later value either equals it or sets
        // it again.
        auto keep = [](std::int32_t& field, std::int32_t value, std::int32_t keepValue) {
            if (field != value)
                field = keepValue;
        };
        keep(out.markerSize, s.markerSize, -1);
        keep(out.showGroundPosition, s.showGroundPosition, CSatelliteDisplaySettings::kKeep);
        keep(out.showGroundLine, s.showGroundLine, CSatelliteDisplaySettings::kKeep);
        keep(out.showNameLabel, s.showNameLabel, CSatelliteDisplaySettings::kKeep);
        keep(out.showVisibilityCircle, s.showVisibilityCircle, CSatelliteDisplaySettings::kKeep);
        keep(out.visibilityMargin, s.visibilityMargin, 0);
        // Differing colours take the default colour with the top byte cleared, which is the colour
        // fields' form of a keep value.
        if (out.markerColor != s.markerColor)
            out.markerColor = defaults.markerColor & 0x00FFFFFFu;
        if (out.trackColor != s.trackColor)
            out.trackColor = defaults.trackColor & 0x00FFFFFFu;
        keep(out.showOrbitTrack, s.showOrbitTrack, CSatelliteDisplaySettings::kKeep);
        keep(out.orbitsShown, s.orbitsShown, -1);
        keep(out.showGroundTrack, s.showGroundTrack, CSatelliteDisplaySettings::kKeep);
        keep(out.visibilityColoring, s.visibilityColoring, CSatelliteDisplaySettings::kKeep);
    }
    return out;
}

const char* CSatelliteSelectionRules::ColumnHeader(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].header : "";
}

int CSatelliteSelectionRules::ColumnWidth(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

// The index must belong to a valid entry, as those from MatchingRows and ChosenRows do, because
// only the range is tested before the record is dereferenced.
std::string CSatelliteSelectionRules::CellText(int i, int column) const
{
    if (!manager_ || i < 0 || i >= satelliteCount_)
        return {};
    const CSatelliteRecord& r = *manager_->GetSatellite(i);
    const DisplayState& display = g_renderDisplayState;
    std::string text;
    switch (column) {
    case 0: return r.objectName;
    case 1: return r.objectId;
    case 2: return std::to_string(r.catalogNumber);
    case 3: return ListName(kGroup, r.group);
    case 4: return r.shown ? "YES" : "NO";
    case 5: return ListName(kOpsStatus, r.opsStatus);
    case 6: return ListName(kOrbitType, r.orbitType);
    case 7: return ListName(kFunction, r.function);
    case 8: return r.launchDateText;
    case 9: return ListName(kLaunchSite, r.launchSite);
    case 10: return ListName(kOwner, r.owner);
    // The record holds distances from the Earth's centre, so the radius is taken off to get the
    // altitude the column header promises.
    case 11: return FormatDistance(text, r.perigeeRadius - kEarthRadiusKm, display.distanceUnit, 1, true);
    case 12: return FormatDistance(text, r.apogeeRadius - kEarthRadiusKm, display.distanceUnit, 1, true);
    case 13: return FormatAngle(r.inclination * kDegrees, display.otherAngleFormat, 2, 4);
    case 14: return FormatAngle(r.argOfPericentre * kDegrees, display.otherAngleFormat, 2, 4);
    case 15: return r.notes;
    default: return {};
    }
}
