/*
 * Collects the distinct values of catalogue columns, gives coded values readable names, sorts them
 * and translates the indices handed out before the sort. The calls build on each other: Add
 * returns an index that a caller can hold on to, a code list then gets its display names from one
 * of the tables here, Sort rearranges the entries, and NewIndex turns a held index into the
 * entry's present position. Display names must be filled before Sort, because a code list is
 * sorted by them and they are blank until then. The parallel vectors of a list describe the same
 * entry at the same index, so they have to grow and move together.
 */
#include "satellites/SatelliteCatalogLists.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <numeric>

namespace {

// Compares without regard to case, byte by byte (the names are ASCII in practice).
bool GreaterNoCase(const std::string& a, const std::string& b)
{
    // The first differing byte decides; when one text is the beginning of the other, the longer is
    // the greater, so "Sea" comes before "Sea Launch". Texts equal but for case are not greater
    // either way, which the stable sort needs to treat them as ties.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters for bytes above 127: where char is signed they would be negative, which
        // tolower does not accept.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca > cb;
    }
    return a.size() > b.size();
}

// In each of the three tables a row is the code, then its display name. Rows may stand in any
// order, since FillDisplayNames scans the whole table.
constexpr const char* kOpsStatusNames[][2] = {
    {"", "No Status Reported"}, {"+", "Operational"},      {"-", "Non-Operational"},
    {"P", "Partially Operational"}, {"B", "Backup/Standby"}, {"S", "Awaiting Activation"},
    {"X", "Extended Mission"},  {"D", "Decayed"},           {"?", "Unknown"},
};

constexpr const char* kLaunchSiteNames[][2] = {
    {"AFETR", "Cape Canaveral"},          {"AFWTR", "Vandenberg AFB"},
    {"CAS", "Canary Islands Airspace"},   {"DLS", "Dombarovskiy, Russia"},
    {"ERAS", "Cape Canaveral Airspace"},  {"FRGUI", "French Guiana, ESA"},
    {"HGSTR", "Hammaguira, Algeria"},     {"JJSLA", "Jeju Island, S.Korea"},
    {"JSC", "Jiuquan, China"},            {"KODAK", "Kodiak, Alaska, USA"},
    {"KSCUT", "Uchinoura, Japan"},        {"KWAJ", "Kwajalein, USA"},
    {"KYMSC", "Kapustin Yar, Russia"},    {"NSC", "Naro, S.Korea"},
    {"PLMSC", "Plesetsk, Russia"},        {"WLPIS", "Wallops Island, VA, USA"},
    {"WRAS", "Vandenberg AFB Airspace"},  {"XICLF", "Xichang, China"},
    {"YSLA", "Yellow Sea Launch Area, PRC"}, {"RLLB", "Mahia, New Zealand"},
    {"SCSLA", "South China Sea, PRC"},    {"SEAL", "Sea Launch Platform"},
    {"SEMLS", "Semnan, Iran"},            {"SMTS", "Shahrud, Iran"},
    {"SNMLP", "San Marco Platform, Kenya"}, {"SPKII", "Space Port Kii, Japan"},
    {"SRILR", "Satish Dhawan, India"},    {"SUBL", "Submarine Launch"},
    {"SVOBO", "Svobodnyy, Russia"},       {"TAISC", "Taiyuan, China"},
    {"TANSC", "Tanegashima, Japan"},      {"TYMSC", "Tyuratam/Baikanur, Kazakhstan"},
    {"UNK", "Unknown"},                   {"VOSTO", "Vostochyn, Russia"},
    {"WOMRA", "Woomera, Australia"},      {"WSC", "Wenchang, China"},
    {"YAVNE", "Yavne, Isreal"},           {"YUN", "Yunsong, North Korea"},
};

// Codes have meaning only within their own table: "SEAL" is an owner here and a launch platform
// among the sites, so a list must be filled from the table of its own column.
constexpr const char* kOwnerNames[][2] = {
    {"AB", "ARABSAT"}, {"ABS", "Asia Broadcast Satellite"}, {"AC", "ASIASAT"}, {"ALG", "Algeria"},
    {"ANG", "Angola"}, {"ARGN", "Argentina"}, {"ARM", "Armenia"}, {"ASRA", "Austria"},
    {"AUS", "Australia"}, {"AZER", "Azerbaijan"}, {"BEL", "Belgium"}, {"BELA", "Belarus"},
    {"BERM", "Bermuda"}, {"BGD", "Bangladesh"}, {"BHR", "Bahrain"}, {"BHUT", "Bhutan"},
    {"BOL", "Bolivia"}, {"BRAZ", "Brazil"}, {"BUL", "Bulgaria"}, {"BWA", "Batswana"},
    {"CA", "Canada"}, {"CHBZ", "China/Brazil"}, {"CHTU", "China/Turkey"}, {"CHLE", "Chile"},
    {"CIS", "Russia"}, {"COL", "Columbia"}, {"CRI", "Costa Rica"}, {"CZCH", "Czech Republic"},
    {"DEN", "Denmark"}, {"DJI", "Djibouti"}, {"ECU", "Eduador"}, {"EGYP", "Egypt"},
    {"ESA", "European Space Agency"}, {"ESRO", "ESRO"}, {"EST", "Estonia"}, {"ETH", "Ethiopia"},
    {"EUME", "EUMETSAT"}, {"EUTE", "EUTELSAT"}, {"FGER", "France/Germany"}, {"FIN", "Finland"},
    {"FR", "France"}, {"FRIT", "France/Italy"}, {"GER", "Germany"}, {"GHA", "Ghana"},
    {"GLOB", "Globalstar"}, {"GREC", "Greece"}, {"GRSA", "Greece/Saudia Arabia"}, {"GUAT", "Guatemala"},
    {"HUN", "Hungary"}, {"HRV", "Croatia"}, {"IM", "INMARSAT"}, {"IND", "India"},
    {"INDO", "Indonesia"}, {"IRAN", "Iran"}, {"IRAQ", "Iraq"}, {"IRID", "Iridium"},
    {"IRL", "Ireland"}, {"ISRA", "Isreal"}, {"ISRO", "ISRO (India)"}, {"ISS", "International Space Stn"},
    {"IT", "Italy"}, {"ITSO", "INTELSAT"}, {"JOR", "Jordan"}, {"JPN", "Japan"},
    {"KAZ", "Kazakhstan"}, {"KEN", "Kenya"}, {"KWT", "Kuwait"}, {"LAOS", "Laos"},
    {"LKA", "Sri Lanka"}, {"LTU", "Lithuania"}, {"LUXE", "Luxembourg"}, {"MA", "Morroco"},
    {"MALA", "Malaysia"}, {"MCO", "Monaco"}, {"MDA", "Moldova"}, {"MEX", "Mexico"},
    {"MMR", "Myanmar"}, {"MNG", "Mongolia"}, {"MUS", "Mauritius"}, {"NATO", "NATO"},
    {"NETH", "Netherlands"}, {"NICO", "New ICO"}, {"NIG", "Nigeria"}, {"NKOR", "North Korea"},
    {"NOR", "Norway"}, {"NPL", "Nepal"}, {"NZ", "New Zealand"}, {"O3B", "O3b Networks"},
    {"ORB", "ORBCOMM"}, {"PAKI", "Pakistan"}, {"PERU", "Peru"}, {"POL", "Poland"},
    {"POR", "Portugal"}, {"PRC", "China"}, {"PRY", "Paraguay"}, {"PRES", "China/ESA"},
    {"QAT", "Qatar"}, {"RASC", "RascomStar-OAF"}, {"ROC", "Taiwan"}, {"ROM", "Romania"},
    {"RP", "Philippines"}, {"RWA", "Rwanda"}, {"SAFR", "South Africa"}, {"SAUD", "Saudi Arabia"},
    {"SDN", "Sudan"}, {"SEAL", "Sea Launch"}, {"SEN", "Senegal"}, {"SES", "SES"},
    {"SGJP", "Singapore/Japan"}, {"SING", "Singapore"}, {"SKOR", "South Korea"}, {"SPN", "Spain"},
    {"STCT", "Singapore/Taiwan"}, {"SVK", "Slovakia"}, {"SVN", "Slovenia"}, {"SWED", "Sweden"},
    {"SWTZ", "Switzerland"}, {"TBD", "TBD"}, {"THAI", "Thailand"}, {"TMMC", "Turkmenistan/Monaco"},
    {"TUN", "Tunisia"}, {"TURK", "Turkey"}, {"UAE", "United Arab Emirates"}, {"UK", "United Kingdom"},
    {"UKR", "Ukraine"}, {"UNK", "Unknown"}, {"URY", "Uruguay"}, {"US", "United States"},
    {"USBZ", "United States/Brazil"}, {"VAT", "Vatican City-State"}, {"VENZ", "Venezuela"},
    {"VTNM", "Vietnam"}, {"ZWE", "Zimbabwe"},
};

}  // namespace

// The search comes before the capacity test, so a full list still returns the index of a text it
// already holds and gives -1 only for a new one.
int CSatelliteNameList::Add(const std::string& text)
{
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == text)
            return static_cast<int>(i);
    }
    if (Count() >= capacity_)
        return -1;
    names_.push_back(text);
    // Keeps a blank display name for the new code, so that Name is valid for every index before
    // the names are filled in.
    if (hasCodes_)
        displayNames_.emplace_back();
    order_.push_back(Count() - 1);
    return Count() - 1;
}

// Capacity, kind and message stay, so the list can be used for another load. NewIndex answers -1
// until the next Sort.
void CSatelliteNameList::Clear()
{
    names_.clear();
    displayNames_.clear();
    order_.clear();
    newIndex_.clear();
}

// On a code list this matches the display name, not the code: "Operational" is found where "+" is
// not. The first match wins.
int CSatelliteNameList::Find(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Name(i) == name)
            return i;
    }
    return -1;
}

void CSatelliteNameList::FillDisplayNames(const char* const (*table)[2], int rows)
{
    if (!hasCodes_)
        return;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // The fallback is set first and a matching row replaces it: "+" becomes "Operational" with
        // the status table, while a code "Z" without a row stays "** Z". The comparison is exact,
        // with case.
        displayNames_[i] = "** " + names_[i];
        for (int row = 0; row < rows; ++row) {
            if (names_[i] == table[row][0])
                displayNames_[i] = table[row][1];
        }
    }
}

void CSatelliteNameList::Sort()
{
    // A stable sort compares exactly as the repeated neighbour swaps would and keeps
    // equal names in the order they were added.
    std::vector<int> positions(names_.size());
    // Positions are sorted instead of the entries, since the comparison reads the entries through
    // Name. For "beta", "Alpha", "alpha", added as 0, 1, 2, they become 1, 2, 0; order_ then holds
    // 1, 2, 0 and newIndex_ 2, 0, 1, so "beta" moved from 0 to 2.
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(),
                     [this](int a, int b) { return GreaterNoCase(Name(b), Name(a)); });

    std::vector<std::string> names, displayNames;
    std::vector<int> order;
    for (int p : positions) {
        names.push_back(names_[p]);
        if (hasCodes_)
            displayNames.push_back(displayNames_[p]);
        // The old value is carried along, not replaced by p, so after a second Sort order_ still
        // holds the index Add gave and indices held since then remain translatable.
        order.push_back(order_[p]);
    }
    names_ = std::move(names);
    displayNames_ = std::move(displayNames);
    order_ = std::move(order);

    newIndex_.assign(names_.size(), -1);
    for (int position = 0; position < Count(); ++position) {
        if (order_[position] >= 0 && order_[position] < Count())
            newIndex_[order_[position]] = position;
    }
}

// An index outside the last sorted range gives -1, which covers the -1 of a full list, a list not
// yet sorted and entries added since the last Sort.
int CSatelliteNameList::NewIndex(int oldIndex) const
{
    if (oldIndex < 0 || oldIndex >= static_cast<int>(newIndex_.size()))
        return -1;
    return newIndex_[oldIndex];
}

void CSatelliteCatalogLists::Clear()
{
    // A list added to the struct must be named here too, or its entries would survive into the
    // next load.
    for (CSatelliteNameList* list : {&group, &function, &orbitType, &objectType, &opsStatus, &launchSite, &owner})
        list->Clear();
}

void FillOwnerNames(CSatelliteNameList& owners)
{
    // The row count comes from the array itself, so a new table row needs no other change.
    owners.FillDisplayNames(kOwnerNames, static_cast<int>(std::size(kOwnerNames)));
}

void FillLaunchSiteNames(CSatelliteNameList& sites)
{
    sites.FillDisplayNames(kLaunchSiteNames, static_cast<int>(std::size(kLaunchSiteNames)));
}

void FillOpsStatusNames(CSatelliteNameList& statuses)
{
    statuses.FillDisplayNames(kOpsStatusNames, static_cast<int>(std::size(kOpsStatusNames)));
}
