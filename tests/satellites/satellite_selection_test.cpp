// The selection dialog's rules without a window: filters, paging, choosing and the
// show/hide commands, on a small catalogue of satellites.

#include "earth/SatelliteSelectionRules.h"

#include "SatelliteFixtures.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// One catalogue row in text form. The fields are filled by position in kSats and passed to
// CatalogRow as they are, so launch may hold text that is no date, as satellite 118 does.
struct Sat {
    const char* group;
    const char* function;
    const char* status;
    const char* owner;
    const char* site;
    const char* launch;
};

// Twenty catalogued satellites (numbers 101..120) and one without a catalogue entry (121).
const Sat kSats[] = {
    {"ISS", "Crewed", "+", "US", "AFETR", "11/20/1998"},      {"ISS", "Crewed", "+", "CIS", "TYMSC", "12/31/1999"},
    {"GPS", "Navigation", "+", "US", "AFETR", "1/1/2000"},    {"GPS", "Navigation", "-", "US", "AFETR", "6/15/2005"},
    {"GPS", "Navigation", "P", "US", "AFWTR", "2/28/2010"},   {"Starlink", "Comms", "+", "US", "AFETR", "5/24/2019"},
    {"Starlink", "Comms", "+", "US", "AFETR", "5/24/2019"},   {"Starlink", "Comms", "+", "US", "AFWTR", "9/3/2020"},
    {"Starlink", "Comms", "D", "US", "AFETR", "1/20/2021"},   {"OneWeb", "Comms", "+", "UK", "TYMSC", "2/27/2019"},
    {"OneWeb", "Comms", "+", "UK", "FRGUI", "3/21/2020"},     {"Debris", "Debris", "D", "PRC", "JSC", "1/11/2007"},
    {"Debris", "Debris", "D", "PRC", "JSC", "1/11/2007"},     {"Debris", "Debris", "D", "CIS", "PLMSC", "2/10/2009"},
    {"Weather", "Meteorology", "+", "US", "AFWTR", "3/1/2018"}, {"Weather", "Meteorology", "-", "EUME", "FRGUI", "8/28/2002"},
    {"Science", "Science", "+", "ESA", "FRGUI", "12/25/2021"}, {"Science", "Science", "+", "US", "AFETR", "not a date"},
    {"Science", "Science", "+", "JPN", "TNSTA", "10/4/1957"},  {"Amateur", "Comms", "+", "US", "AFWTR", "4/1/2016"},
};
// Must equal the number of rows in kSats: Catalog() indexes the array up to this bound, and a
// larger value would read past its end. Tests also subtract from it to state how many matches
// should remain.
constexpr int kCatalogued = 20;

// Builds the orbital elements text: a header, then one row per satellite, numbered upwards from
// 101. The names are "SAT 101" and so on, unlike the catalogue's object names, so a text filter
// hit on "cat name" shows that the catalogue entry was joined.
std::string Elements(int count)
{
    std::vector<std::string> lines{kElementsHeader};
    for (int i = 0; i < count; ++i)
        lines.push_back(ElementsRow("SAT " + std::to_string(101 + i), 101 + i));
    return CrLf(lines);
}

// Gives each test its own loaded manager, so a test may change satellites without affecting the
// next one. The manager is declared before the rules that keep a pointer to it, and is therefore
// destroyed after them.
struct SelectionFixture : ::testing::Test {
    // The elements cover one satellite more than the catalogue, which leaves 121 without an entry.
    // With 20 rows in kSats, elements run from 101 to 121 and catalogue rows from 101 to 120.
    LoadedManager loaded{Elements(kCatalogued + 1), Catalog()};
    CSatelliteSelectionRules rules;

    // Static because it runs inside the initializer of loaded, while the fixture is still being
    // constructed. Row i gets number 101 + i, the same numbering as in Elements, and that is what
    // ties the two texts together.
    static std::string Catalog()
    {
        std::vector<std::string> lines{kCatalogHeader};
        for (int i = 0; i < kCatalogued; ++i) {
            const Sat& s = kSats[i];
            lines.push_back(CatalogRow(101 + i, s.group, s.function, s.status, s.owner, "PAY", s.site, s.launch));
        }
        return CrLf(lines);
    }

    void SetUp() override
    {
        // A fatal failure here also skips the test body, so no test goes on with indices from an
        // incomplete load.
        ASSERT_EQ(loaded.manager.GetSatelliteCount(), kCatalogued + 1);
        // The filter state is sized by the manager's capacity, not by its current count. The order
        // is reset, attach, then refresh, since the refresh needs both the filter state and the
        // satellites. The tests pass true to RefreshMatches for this first pass after a load and
        // false after a mere filter change.
        rules.ResetFilterState(loaded.manager.GetCapacity());
        rules.AttachSatellites(&loaded.manager);
        rules.RefreshMatches(true);
    }

    CSatelliteManager& M() { return loaded.manager; }

    // Translates a catalogue number into the manager's index, which is what the rules and the
    // manager take. It gives -1 when the number is not loaded; callers here use the result
    // unchecked, so they must ask for loaded numbers.
    int Index(int catalogNumber)
    {
        for (int i = 0; i < M().GetSatelliteCount(); ++i)
            if (M().GetSatellite(i)->catalogNumber == catalogNumber)
                return i;
        return -1;
    }

    // The catalogue numbers of the current matches.
    std::set<int> Matches()
    {
        // A set makes the comparison independent of the order in which the manager stores its
        // satellites.
        std::set<int> numbers;
        for (int i = 0; i < M().GetSatelliteCount(); ++i)
            if (rules.Entry(i).matches)
                numbers.insert(M().GetSatellite(i)->catalogNumber);
        return numbers;
    }

    // Finds a value's node by its exact text. The values of a category occupy consecutive nodes
    // from firstValueNode, so value v sits at firstValueNode + v. Returns -1 if no value has that
    // name.
    int ValueNodeNamed(int category, const std::string& name)
    {
        const FilterCategory& c = rules.CategoryInfo(category);
        for (int v = 0; v < c.valueCount; ++v)
            if (rules.NodeText(c.firstValueNode + v) == name)
                return c.firstValueNode + v;
        return -1;
    }

    // Changes a node and then recomputes the matches, because Matches() and MatchCount() are read
    // straight afterwards.
    void Click(int node, int state)
    {
        rules.ClickNode(node, state);
        rules.RefreshMatches(false);
    }
};

}  // namespace

TEST_F(SelectionFixture, AfterALoadEveryCataloguedSatelliteMatches)
{
    EXPECT_EQ(rules.MatchCount(), kCatalogued);
    EXPECT_FALSE(rules.Entry(Index(121)).matches);  // no catalogue entry
    EXPECT_TRUE(rules.FromEarliest());
    EXPECT_TRUE(rules.TextFilter().empty());
    // Nodes cover the categories as well as their values, so this checks both levels of the tree.
    for (int n = 0; n < rules.NodeCount(); ++n)
        EXPECT_EQ(rules.Node(n).state, CSatelliteSelectionRules::kChecked) << rules.NodeText(n);
    EXPECT_EQ(rules.NodeText(0), "Display State");
    EXPECT_EQ(rules.NodeText(rules.CategoryInfo(0).firstValueNode + 1), "Not Displayed");
    EXPECT_EQ(rules.CategoryInfo(CSatelliteSelectionRules::kGroup).valueCount, M().GetGroupCount());
}

TEST_F(SelectionFixture, DisplayStateFilter)
{
    // Satellites start hidden, so these two calls leave 103 and 104 as the only displayed ones.
    // The later expectation of exactly that pair depends on it.
    M().SetSatelliteShown(Index(103), true);
    M().SetSatelliteShown(Index(104), true);
    const int displayed = rules.CategoryInfo(0).firstValueNode;
    Click(displayed + 1, CSatelliteSelectionRules::kUnchecked);  // "Not Displayed"
    EXPECT_EQ(Matches(), (std::set<int>{103, 104}));
    EXPECT_EQ(rules.Node(0).state, CSatelliteSelectionRules::kMixed);
    // With both values of the category unchecked no satellite can pass, and the category box goes
    // from mixed to unchecked.
    Click(displayed, CSatelliteSelectionRules::kUnchecked);
    EXPECT_EQ(rules.MatchCount(), 0);
    EXPECT_EQ(rules.Node(0).state, CSatelliteSelectionRules::kUnchecked);
}

TEST_F(SelectionFixture, CategoryAndValueStates)
{
    // The same constant serves as category index and as node number: category nodes come first in
    // the tree, in category order.
    const int owners = CSatelliteSelectionRules::kOwner;
    // Uncheck one owner: its satellites go, the category is mixed; check it again: all back.
    int prc = -1;
    for (int v = 0; v < rules.CategoryInfo(owners).valueCount; ++v) {
        const int node = rules.CategoryInfo(owners).firstValueNode + v;
        // The owner's node text may be a country name or the bare code, so either spelling is
        // accepted.
        if (rules.NodeText(node).find("China") != std::string::npos ||
            rules.NodeText(node).find("PRC") != std::string::npos)
            prc = node;
    }
    ASSERT_GE(prc, 0);
    Click(prc, CSatelliteSelectionRules::kUnchecked);
    // 112 and 113 are the two rows owned by PRC: 20 - 2 = 18 matches.
    EXPECT_EQ(rules.MatchCount(), kCatalogued - 2);
    EXPECT_EQ(Matches().count(112), 0u);
    EXPECT_EQ(rules.Node(owners).state, CSatelliteSelectionRules::kMixed);
    Click(prc, CSatelliteSelectionRules::kChecked);
    EXPECT_EQ(rules.Node(owners).state, CSatelliteSelectionRules::kChecked);
    EXPECT_EQ(rules.MatchCount(), kCatalogued);

    // A click on a mixed category box unchecks the whole category.
    Click(prc, CSatelliteSelectionRules::kUnchecked);
    // The owner category is mixed because one owner is off.
    Click(owners, CSatelliteSelectionRules::kMixed);
    EXPECT_EQ(rules.Node(owners).state, CSatelliteSelectionRules::kUnchecked);
    EXPECT_EQ(rules.MatchCount(), 0);
    // Checking the category checks its values too, including the owner that was unchecked on its
    // own; otherwise only 18 would match here.
    Click(owners, CSatelliteSelectionRules::kChecked);
    EXPECT_EQ(rules.MatchCount(), kCatalogued);

    // Functions: unchecking "Debris" removes exactly the three debris objects.
    const int debris = ValueNodeNamed(CSatelliteSelectionRules::kFunction, "Debris");
    ASSERT_GE(debris, 0);
    Click(debris, CSatelliteSelectionRules::kUnchecked);
    // 112 and 113 belong to PRC and 114 to CIS, so the function filter cuts across owners. The sum
    // is zero only if all three are gone.
    EXPECT_EQ(Matches().count(112) + Matches().count(113) + Matches().count(114), 0u);
    EXPECT_EQ(rules.MatchCount(), kCatalogued - 3);
}

TEST_F(SelectionFixture, TextFilter)
{
    struct Case {
        const char* text;
        std::set<int> numbers;
    };
    const Case cases[] = {
        {"cat name 10", {101, 102, 103, 104, 105, 106, 107, 108, 109}},  // object name
        {"CAT NAME 10", {101, 102, 103, 104, 105, 106, 107, 108, 109}},  // both sides upper-cased
        {"117", {117}},                                            // catalogue number
        {"starlink", {106, 107, 108, 109}},                        // group
        {"navigation", {103, 104, 105}},                           // function
        {"/2007", {112, 113}},                                     // launch date text
        {"TYMSC", {}},                                             // launch sites are not searched
        {"PRC", {}},                                               // nor owners
    };
    for (const Case& c : cases) {
        // Each call replaces the previous filter text, so the cases do not narrow one another.
        rules.SetTextFilter(c.text);
        rules.RefreshMatches(false);
        EXPECT_EQ(Matches(), c.numbers) << c.text;
    }
    // The caption shows the text last set, here that of the final case, even though it matched
    // nothing.
    EXPECT_EQ(rules.TextFilterCaption(), "Text Filter: Current Setting:(\"PRC\")");
    rules.SetTextFilter("");
    rules.RefreshMatches(false);
    EXPECT_EQ(rules.MatchCount(), kCatalogued);
}

// Case is folded over all of Unicode, on both sides, as a user types names in any
// script.
TEST_F(SelectionFixture, TextFilterFoldsTheCaseOfEveryScript)
{
    // The fields are changed after the fixture's first refresh, so the text filter has to read
    // them anew when it is applied.
    M().GetSatellite(Index(101))->objectName = "\xC3\x89T\xC3\x89 1";                 // "ÉTÉ 1"
    // Notes are searched as well as names; 102 can be found only through this field.
    M().GetSatellite(Index(102))->notes = "l'\xC3\xA9t\xC3\xA9 indien";               // "l'été indien"
    M().GetSatellite(Index(103))->objectName = "STRASSE";
    M().GetSatellite(Index(104))->objectName = "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91";  // "ΣΟΦΊΑ"
    M().GetSatellite(Index(105))->objectName = "\xD0\x9C\xD0\x98\xD0\xA0-2";         // "МИР-2"
    M().GetSatellite(Index(106))->objectName = "\xCE\xA3-1";                           // "Σ-1"
    struct Case {
        const char* text;
        std::set<int> numbers;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // without the break, \x9F followed by e would be read as one longer escape.
    const Case cases[] = {
        {"\xC3\xA9t\xC3\xA9", {101, 102}},                    // "été": upper-case name, lower-case notes
        {"\xC3\x89T\xC3\x89", {101, 102}},                    // "ÉTÉ"
        {"ete 1", {}},                                         // accents still count
        {"stra\xC3\x9F" "e", {103}},                             // "straße" finds "STRASSE"
        {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", {104}},       // "σοφία"
        {"\xCF\x82-1", {106}},                                 // "ς-1": the final sigma finds "Σ-1"
        {"\xD0\xBC\xD0\xB8\xD1\x80", {105}},                   // "мир"
    };
    for (const Case& c : cases) {
        rules.SetTextFilter(c.text);
        rules.RefreshMatches(false);
        EXPECT_EQ(Matches(), c.numbers) << c.text;
    }
}

// ASCII names with an ASCII filter are compared directly; the result is always that of
// folding both.
TEST(SatelliteSelectionText, DirectAsciiComparisonAgreesWithFoldingBoth)
{
    // The cases include an empty filter, which every text contains, and a filter longer than the
    // text. In ASCII a letter's two cases differ by 0x20, but so do @ (0x40) and ` (0x60), so a
    // comparison that ignored that bit everywhere would wrongly join them. The Kelvin sign and the
    // long s put the non-ASCII character on one side only, so both sides must be ASCII before a
    // direct comparison is valid.
    const struct {
        const char* text;
        const char* filter;
        bool contains;
    } cases[] = {
        {"ISS (ZARYA)", "iss (z", true},
        {"iss (zarya)", "ISS (Z", true},
        {"ISS (ZARYA)", "ZARYAS", false},
        {"GPS BIIR-2", "", true},
        {"GPS", "GPS BIIR-2", false},
        {"[@]`{~}", "[@]`{~}", true},  // the signs beside the letters are not letters
        {"@", "`", false},
        {"\xE2\x84\xAA" "ELVIN", "kelvin", true},        // the Kelvin sign folds to k
        {"STRASSE", "stra\xC3\x9F" "e", true},          // ß upper-cases to SS
        {"stra\xC3\x9F" "e", "STRASSE", true},
        {"SAT", "\xC5\xBF" "at", true},                 // the long s folds to s
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t", true},     // ÉTÉ, ét
        {"ETE", "\xC3\xA9t", false},
    };
    for (const auto& c : cases) {
        // Both functions are held to the same expected value, so a mistake they share is caught
        // too. The loop further down compares them only with each other.
        EXPECT_EQ(CSatelliteSelectionRules::ContainsFoldedPlain(c.text, c.filter), c.contains)
            << c.text << " / " << c.filter;
        EXPECT_EQ(CSatelliteSelectionRules::ContainsFolded(c.text, c.filter), c.contains)
            << c.text << " / " << c.filter;
    }
    // Every pair of short ASCII strings over letters of both cases and their neighbours.
    const std::string alphabet = "aAzZ@[`{ 0";
    for (char a : alphabet)
        for (char b : alphabet)
            for (char f : alphabet) {
                // Two characters of text against one of filter put the possible hit at the first
                // or the last position. Ten signs give 10 x 10 x 10 = 1000 combinations.
                const std::string text{a, b};
                const std::string filter{f};
                EXPECT_EQ(CSatelliteSelectionRules::ContainsFolded(text, filter),
                          CSatelliteSelectionRules::ContainsFoldedPlain(text, filter))
                    << text << " / " << filter;
            }
}

// The filter keeps the first line and at most 50 characters, however many bytes each
// takes, and never half of one.
TEST(SatelliteSelectionText, FilterIsCutAtFiftyCharacters)
{
    const std::string e = "\xC3\xA9";               // é, two bytes
    // Tells the ways of counting apart: 50 of these are 200 bytes and 100 UTF-16 units, yet they
    // must count as 50 characters.
    const std::string satellite = "\xF0\x9F\x9B\xB0";  // U+1F6F0, four bytes (two UTF-16 units)
    const auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    // In the first case 49 letters and one é make 50 characters but 51 bytes, so a cut at 50 bytes
    // would split the é. In the case with \r\n the carriage return has to go along with the line
    // feed.
    const struct {
        std::string typed, kept;
    } cases[] = {
        {repeat("a", 49) + repeat(e, 5), repeat("a", 49) + e},
        {repeat(e, 60), repeat(e, 50)},
        {repeat(satellite, 51), repeat(satellite, 50)},
        {repeat("a", 60), repeat("a", 50)},
        {"ISS\r\nsecond line", "ISS"},
        {e + "t" + e + "\nx", e + "t" + e},
    };
    // Setting a text filter and reading its caption need neither attached satellites nor a reset
    // filter state.
    CSatelliteSelectionRules rules;
    for (const auto& c : cases) {
        rules.SetTextFilter(c.typed);
        EXPECT_EQ(rules.TextFilter(), c.kept) << c.typed;
        EXPECT_EQ(rules.TextFilterCaption(), "Text Filter: Current Setting:(\"" + c.kept + "\")");
    }
}

TEST_F(SelectionFixture, GroupsWithoutMatchingMembersLeaveTheTree)
{
    // Held by reference on purpose: listedCount is read again after each RefreshGroupNodes and has
    // to show the new value.
    const FilterCategory& groups = rules.CategoryInfo(CSatelliteSelectionRules::kGroup);
    rules.SetTextFilter("starlink");
    // The group nodes are updated from the new text without a call to RefreshMatches.
    rules.RefreshGroupNodes();
    EXPECT_EQ(groups.listedCount, 1);
    EXPECT_TRUE(rules.Node(ValueNodeNamed(CSatelliteSelectionRules::kGroup, "Starlink")).listed);
    // A group that is not listed keeps its node and its name, so it can still be looked up; only
    // the listed flag changes.
    EXPECT_FALSE(rules.Node(ValueNodeNamed(CSatelliteSelectionRules::kGroup, "GPS")).listed);
    rules.SetTextFilter("");
    rules.RefreshGroupNodes();
    EXPECT_EQ(groups.listedCount, groups.valueCount);
}

TEST_F(SelectionFixture, LaunchDatesCompareWholeDays)
{
    // From 2000-01-01 with "1958" unchecked: the launch on 1999-12-31 goes, the one on
    // 2000-01-01 itself stays; a To date keeps launches on that day and drops the next.
    rules.SetFromEarliest(false);
    // Turning FromEarliest off is what brings this date into force as the lower bound.
    rules.SetFromDate(CivilDayFromDate(2000, 1, 1));
    rules.RefreshMatches(false);
    std::set<int> m = Matches();
    // 102 was launched on 12/31/1999, one day before the bound, and 103 on the bound itself, so
    // the pair pins down the edge.
    EXPECT_EQ(m.count(102), 0u);
    EXPECT_EQ(m.count(101), 0u);
    EXPECT_EQ(m.count(103), 1u);
    EXPECT_EQ(m.count(118), 1u);  // an unreadable date is never excluded
    // 106 and 107 were launched on exactly this day and stay, while 108, from 2020, goes. The
    // lower bound still applies.
    rules.SetToDate(CivilDayFromDate(2019, 5, 24));
    rules.RefreshMatches(false);
    m = Matches();
    EXPECT_EQ(m.count(106), 1u);
    EXPECT_EQ(m.count(107), 1u);
    EXPECT_EQ(m.count(108), 0u);
    // Lifts the lower bound without a new From date, and the To date stays in force. The launches
    // of 1999 and 1957 come back.
    rules.SetFromEarliest(true);
    rules.RefreshMatches(false);
    EXPECT_EQ(Matches().count(102), 1u);
    EXPECT_EQ(Matches().count(119), 1u);  // 1957

    struct Case {
        const char* text;
        bool valid;
    };
    // Dates read month/day/year. 2000 is a leap year because 400 divides it; 1900 is not, being
    // divisible by 100 but not by 400. That is why 29 February is accepted in one and refused in
    // the other.
    for (const Case& c : {Case{"11/20/1998", true}, Case{"2/29/2000", true}, Case{"2/29/1900", false},
                          Case{"13/1/2000", false}, Case{"", false}, Case{"1/1/", false}, Case{"x", false}})
        EXPECT_EQ(ParseLaunchDate(c.text).has_value(), c.valid) << c.text;
    // Days are counted from 1 January 1970, so 0 is a valid date and cannot stand for failure; an
    // empty optional does that.
    EXPECT_EQ(*ParseLaunchDate("1/1/1970"), 0);
}

TEST_F(SelectionFixture, AFullCatalogueListsIndexPassesAndShowsAnEmptyCell)
{
    const int i = Index(110);
    // -1 refers to no owner and no group, so no value node of those categories speaks for this
    // satellite.
    M().GetSatellite(i)->owner = -1;
    M().GetSatellite(i)->group = -1;
    // With every owner unchecked, the satellites that have an owner drop out. 110 remains because
    // there is no owner box that could exclude it.
    Click(CSatelliteSelectionRules::kOwner, CSatelliteSelectionRules::kUnchecked);
    EXPECT_EQ(Matches(), (std::set<int>{110}));
    rules.SetTextFilter("oneweb");
    // The refresh has to cope with a satellite whose group index is -1.
    rules.RefreshGroupNodes();
    rules.RefreshMatches(false);
    // CellText takes the satellite's index, not its row on a page. A missing list entry yields
    // empty text instead of a lookup with -1.
    EXPECT_EQ(rules.CellText(i, 10), "");
    EXPECT_EQ(rules.CellText(i, 3), "");
    EXPECT_EQ(rules.CellText(i, 2), "110");
    EXPECT_EQ(rules.CellText(i, 4), "NO");
}

TEST_F(SelectionFixture, PlainAndCtrlChoosing)
{
    const int a = Index(101), b = Index(102);
    // The arguments are the satellite's index, whether its row became selected, and whether Ctrl
    // was held. The result tells whether the choice changed.
    EXPECT_TRUE(rules.MatchSelectionChanged(a, true, false));
    EXPECT_TRUE(rules.MatchSelectionChanged(b, true, true));
    EXPECT_EQ(rules.ChosenCount(), 2);
    EXPECT_EQ(rules.ChosenRows(), (std::vector<int>{a, b}));
    EXPECT_EQ(rules.ChosenShownCount(), 0);
    // Deselecting a without Ctrl leaves b chosen, since b is on the same page and its own row was
    // not reported as deselected.
    EXPECT_TRUE(rules.MatchSelectionChanged(a, false, false));
    EXPECT_EQ(rules.ChosenCount(), 1);
    EXPECT_FALSE(rules.Choose(Index(121), true));  // no catalogue entry
    EXPECT_TRUE(rules.ChooseAll());
    EXPECT_EQ(rules.ChosenCount(), kCatalogued);
    EXPECT_TRUE(rules.UnchooseAll());
    // There is nothing left to clear, so the second call reports no change.
    EXPECT_FALSE(rules.UnchooseAll());
}

TEST_F(SelectionFixture, CommandsActOnTheChosenSet)
{
    const int a = Index(101), b = Index(105);
    rules.Choose(a, true);
    rules.Choose(b, true);
    // Only the chosen satellites are shown; 102, which was not chosen, stays hidden.
    rules.ShowChosenDefault();
    EXPECT_TRUE(M().GetSatellite(a)->shown);
    EXPECT_TRUE(M().GetSatellite(b)->shown);
    EXPECT_FALSE(M().GetSatellite(Index(102))->shown);
    EXPECT_EQ(rules.ChosenShownCount(), 2);

    // Combining: equal fields stay, differing ones take their keep value.
    CSatelliteDisplaySettings s = M().GetDefaultDisplaySettings();
    // One settings object is reused for both satellites, so whatever is not reassigned before the
    // second call, such as the margin and the track colour, is equal in both.
    s.markerColor = MakeArgb(255, 10, 20, 30);
    s.visibilityMargin = 20;
    s.showNameLabel = 1;
    M().ApplyDisplaySettings(a, s, true);
    s.markerColor = MakeArgb(255, 40, 50, 60);
    s.showNameLabel = 0;
    M().ApplyDisplaySettings(b, s, true);
    const CSatelliteDisplaySettings combined = rules.CombineChosenOptions();
    // Colours have no kKeep value; alpha 0 marks them as differing instead. Both colours applied
    // above have alpha 255, so the 0 can only come from the combining.
    EXPECT_EQ(ArgbAlpha(combined.markerColor), 0);
    EXPECT_EQ(combined.visibilityMargin, 20);
    EXPECT_EQ(combined.showNameLabel, CSatelliteDisplaySettings::kKeep);
    EXPECT_EQ(combined.trackColor, s.trackColor);

    // The selected satellite lives in global state outside the fixture. Hiding it must also clear
    // the selection, to -1, or the selection would point at a hidden satellite.
    g_displayState.selectedSatellite = b;
    rules.HideChosen();
    EXPECT_FALSE(M().GetSatellite(a)->shown);
    EXPECT_FALSE(M().GetSatellite(b)->shown);
    EXPECT_EQ(g_displayState.selectedSatellite, -1);
    EXPECT_EQ(rules.ChosenShownCount(), 0);
}

TEST(SatelliteSelectionPaging, ThreeThousandMatchesAndNone)
{
    std::vector<std::string> catalog{kCatalogHeader};
    // Every satellite has an entry and nothing is filtered out, so indices 0 to 2999 all match and
    // a row's position equals its index.
    for (int i = 0; i < 3000; ++i)
        catalog.push_back(CatalogRow(101 + i, "Starlink"));
    LoadedManager loaded(Elements(3000), CrLf(catalog));
    ASSERT_EQ(loaded.manager.GetSatelliteCount(), 3000);
    CSatelliteSelectionRules rules;
    rules.ResetFilterState(loaded.manager.GetCapacity());
    rules.AttachSatellites(&loaded.manager);
    rules.RefreshMatches(true);

    EXPECT_EQ(rules.MatchCount(), 3000);
    EXPECT_EQ(rules.MatchingPageLabel(), "1 of 3");
    // A page holds 1250 rows, so 3000 matches make pages of 1250, 1250 and 500, and the third
    // starts at index 2 x 1250 = 2500.
    EXPECT_EQ(rules.MatchingRows().size(), 1250u);
    EXPECT_FALSE(rules.CanPrevMatchingPage());
    rules.NextMatchingPage();
    rules.NextMatchingPage();
    EXPECT_EQ(rules.MatchingPageLabel(), "3 of 3");
    const std::vector<int> last = rules.MatchingRows();
    ASSERT_EQ(last.size(), 500u);
    EXPECT_EQ(last.front(), 2500);
    EXPECT_FALSE(rules.CanNextMatchingPage());
    rules.NextMatchingPage();
    // The page number counts from 0 while the label counts from 1. A further step from the last
    // page changes nothing.
    EXPECT_EQ(rules.MatchingPage(), 2);

    // Choices on page 1; a plain click on page 3 drops them, a Ctrl click keeps them.
    rules.PrevMatchingPage();
    rules.PrevMatchingPage();
    rules.MatchSelectionChanged(5, true, true);
    rules.MatchSelectionChanged(6, true, true);
    rules.NextMatchingPage();
    rules.NextMatchingPage();
    rules.MatchSelectionChanged(2600, true, true);
    EXPECT_EQ(rules.ChosenCount(), 3);
    // Only the choices on other pages are dropped: 5 and 6 go, while 2600 stays because it is on
    // the current page and was not reported as deselected. With 2601 that makes two.
    rules.MatchSelectionChanged(2601, true, false);
    EXPECT_EQ(rules.ChosenCount(), 2);
    EXPECT_FALSE(rules.IsChosen(5));
    EXPECT_TRUE(rules.IsChosen(2600));

    // Chosen pages follow the chosen count; a page past the end comes back to the last.
    rules.ChooseAll();
    EXPECT_EQ(rules.ChosenPageLabel(), "1 of 3");
    rules.NextChosenPage();
    rules.NextChosenPage();
    EXPECT_EQ(rules.ChosenRows().size(), 500u);
    // One click after that, as one batch: the other rows of page 3 deselected; the
    // choices of the other pages go too, the clicked row stays.
    std::vector<std::pair<int, bool>> click;
    // The matching list is still on its third page, so these are its rows 2500 to 2999 without
    // 2700, 499 in number.
    for (int i : last)
        if (i != 2700)
            click.emplace_back(i, false);
    EXPECT_TRUE(rules.MatchSelectionChanged(click, false));
    // Of 3000 choices, 499 were deselected in the batch and the 2500 on pages 1 and 2 were
    // dropped, which leaves one.
    EXPECT_EQ(rules.ChosenCount(), 1);
    EXPECT_TRUE(rules.IsChosen(2700));
    rules.UnchooseAll();
    EXPECT_TRUE(rules.ChosenRows().empty());
    // The chosen list was on its third page when it was emptied, so it must fall back to the
    // first. With no rows the label reads 0 pages but still names page 1.
    EXPECT_EQ(rules.ChosenPageLabel(), "1 of 0");

    rules.SetTextFilter("nothing like this");
    rules.RefreshMatches(false);
    EXPECT_EQ(rules.MatchCount(), 0);
    // The matching list, too, leaves its third page once the filter empties it, and neither
    // direction can be paged.
    EXPECT_EQ(rules.MatchingPageLabel(), "1 of 0");
    EXPECT_FALSE(rules.CanPrevMatchingPage());
    EXPECT_FALSE(rules.CanNextMatchingPage());
    EXPECT_TRUE(rules.MatchingRows().empty());
}
