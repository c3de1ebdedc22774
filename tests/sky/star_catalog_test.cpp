/*
 * Tests the reading of the star file and the lookups on the loaded catalogue. Most format rules
 * are rows of one table: each gives a file text and the expected result, messages, counts and,
 * where needed, field values. A text is written to a temporary file and loaded into an empty
 * catalogue while its messages are captured. Further tests cover links between stars, drawing
 * order, reloading, capacities and iteration over the selected constellation. That selection is
 * read from the global render state, so its fixture saves and restores it.
 */
#include "sky/StarCatalog.h"

#include "state/State.h"
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// Columns are found by these exact names, so the spelling is part of the format. There are 19
// columns, and the last three required names and the optional ones can be left out only as the
// cases below show.
const std::string kHeader =
    "Const,Bayer Name,B,Proper Name,HD,HIP,Vis Mag,RA (Deg),Dec (Deg),Next 1,Line Width 1,"
    "Next 2,Line Width 2,Abs Mag,Dist,Stellar Class.,Luminocity Class,Color,Notes\n";

// A star row in the column order of kHeader.
std::string Row(const std::string& constellation, const std::string& bayer, const std::string& mag,
                const std::string& ra, const std::string& dec, const std::string& next1 = "",
                const std::string& next2 = "", const std::string& dist = "10",
                const std::string& notes = "note")
{
    // Fills both the Bayer Name and B columns with the same text and fixes the rest: line widths 1
    // and 2, absolute magnitude 1.5. Nothing is quoted, so a comma in an argument would shift the
    // columns after it.
    return constellation + "," + bayer + "," + bayer + ",Name," + "HD 1,HIP 1," + mag + "," + ra + "," + dec
         + "," + next1 + ",1," + next2 + ",2,1.5," + dist + ",A0,V,White," + notes + "\n";
}

// The test runner runs tests side by side in processes of their own: each writes its own files.
std::filesystem::path WriteFile(const std::string& name, const std::string& text)
{
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("stars_" + std::to_string(::getpid()) + "_" + name + ".txt");
    // Binary mode keeps carriage returns and line feeds as the case wrote them. The stream closes
    // on return, before the caller opens the path.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

// Keeps the catalogue alive together with what its loading reported, so the tests can look at both
// afterwards.
struct Loaded {
    std::unique_ptr<CStarCatalog> catalog;
    std::vector<std::string> messages;
    bool result = false;
};

// Builds an empty catalogue, then loads the text the way the program does.
Loaded Load(const std::string& name, const std::string& text)
{
    Loaded loaded;
    // The capture is open for both loads, so the expected messages also show that the empty file
    // raises none.
    MessageSink::Capture capture;
    // The constructor gives no result value, so the text under test goes through a second,
    // explicit load that does.
    loaded.catalog = std::make_unique<CStarCatalog>(WriteFile(name + "_empty", ""));
    loaded.result = loaded.catalog->LoadStarFile(WriteFile(name, text));
    // Copied out before the capture ends with this function.
    loaded.messages = capture.Messages();
    return loaded;
}

// One row of the format table. Messages must match in full and in order, and the counts apply
// after a failed load too. The check is for single fields and may be null.
struct FileCase {
    const char* name;
    std::string text;
    bool result;
    std::vector<std::string> messages;
    int stars;
    int constellations;
    std::function<void(const CStarCatalog&)> check;
};

// The test framework finds this overload by the argument's type and prints the short name in place
// of the object's bytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class StarFileCases : public testing::TestWithParam<FileCase> {};

TEST_P(StarFileCases, LoadsAsTheFormatSays)
{
    const FileCase& c = GetParam();
    Loaded loaded = Load(c.name, c.text);
    EXPECT_EQ(loaded.result, c.result);
    EXPECT_EQ(loaded.messages, c.messages);
    EXPECT_EQ(loaded.catalog->GetStarCount(), c.stars);
    EXPECT_EQ(loaded.catalog->GetConstellationCount(), c.constellations);
    // An empty function tests false, so cases that pass nullptr end with the counts.
    if (c.check)
        c.check(*loaded.catalog);
}

const CStarRecord& Star(const CStarCatalog& catalog, int index)
{
    const CStarRecord* star = catalog.GetStar(index);
    // An exception fails the one test with a clear text, where using the null pointer would end
    // the whole process.
    if (!star)
        throw std::runtime_error("no star " + std::to_string(index));
    return *star;
}

std::vector<FileCase> Cases()
{
    std::vector<FileCase> cases;
    cases.push_back({"plain", kHeader + Row("Lyra", "Alpha", "0.03", "279.2347", "38.7837"), true, {}, 1, 0,
                     [](const CStarCatalog& c) {
                         const CStarRecord& s = Star(c, 0);
                         EXPECT_EQ(s.constellation, "Lyra");
                         EXPECT_EQ(s.bayerName, "Alpha");
                         EXPECT_EQ(s.hd, "HD 1");
                         EXPECT_EQ(s.colour, "White");
                         EXPECT_EQ(s.notes, "note");
                         EXPECT_DOUBLE_EQ(s.visualMagnitude, 0.03);
                         EXPECT_DOUBLE_EQ(s.rightAscension, 279.2347 * kDeg);
                         EXPECT_DOUBLE_EQ(s.declination, 38.7837 * kDeg);
                         EXPECT_EQ(s.lineWidth1, 1);
                         EXPECT_EQ(s.lineWidth2, 2);
                         EXPECT_DOUBLE_EQ(s.distance, 10.0);
                     }});
    // A line of three fields is a constellation label: name, declination, right ascension. The
    // order is the reverse of the star rows, which give right ascension first.
    cases.push_back({"label_first", "Lyra,36.5,283.0\n" + kHeader + Row("Lyra", "Alpha", "0", "1", "2"), true,
                     {}, 1, 1,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(c.GetConstellation(0)->name, "Lyra");
                         EXPECT_DOUBLE_EQ(c.GetConstellation(0)->labelDeclination, 36.5 * kDeg);
                         EXPECT_DOUBLE_EQ(c.GetConstellation(0)->labelRightAscension, 283.0 * kDeg);
                     }});
    // Labels are told by their three fields and not by their place, so they may stand between star
    // rows and after them. They are numbered apart from the stars: Orion is 0 and Cygnus 1.
    cases.push_back({"labels_anywhere",
                     kHeader + Row("Lyra", "Alpha", "0", "1", "2") + "Orion,-5,85\n" + Row("Lyra", "Beta", "3", "1", "2")
                         + "Cygnus,42,305.5\n",
                     true, {}, 2, 2,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(c.GetConstellation(1)->name, "Cygnus");
                         EXPECT_DOUBLE_EQ(c.GetConstellation(0)->labelDeclination, -5 * kDeg);
                     }});
    // Comments and the header are counted: comment 1, header 2, comment 3, Alpha 4, Beta 5. The
    // bad number ends the load with false, yet Alpha stays loaded and Gamma is never read.
    cases.push_back({"comment_counts_in_line_numbers",
                     "; made by hand\n" + kHeader + "; a comment\n" + Row("Lyra", "Alpha", "0", "1", "2")
                         + Row("Lyra", "Beta", "x", "1", "2") + Row("Lyra", "Gamma", "3", "1", "2"),
                     false, {"Non-number in Vis Mag field on line  5"}, 1, 0, nullptr});
    // An empty line is a normal end of the data: the result is true and the row behind it is
    // ignored.
    cases.push_back({"empty_line_ends_reading",
                     kHeader + Row("Lyra", "Alpha", "0", "1", "2") + "\n" + Row("Lyra", "Beta", "3", "1", "2"), true, {},
                     1, 0, nullptr});
    // A line with no comma ends the reading in the same way as an empty one.
    cases.push_back({"single_field_line_ends_reading",
                     kHeader + Row("Lyra", "Alpha", "0", "1", "2") + "end\n" + Row("Lyra", "Beta", "3", "1", "2"), true,
                     {}, 1, 0, nullptr});
    // HD, HIP and Notes are missing from this header. Their fields come out empty, and the columns
    // after the gap are still read by name.
    cases.push_back({"optional_columns_missing",
                     "Const,Bayer Name,B,Proper Name,Vis Mag,RA (Deg),Dec (Deg),Next 1,Line Width 1,Next 2,"
                     "Line Width 2,Abs Mag,Dist,Stellar Class.,Luminocity Class,Color\n"
                     "Lyra,Alpha,α,Vega,0.03,279.2,38.8,,0,,0,0.6,25,A0,V,White\n",
                     true, {}, 1, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(Star(c, 0).hd, "");
                         EXPECT_EQ(Star(c, 0).hip, "");
                         EXPECT_EQ(Star(c, 0).notes, "");
                         EXPECT_EQ(Star(c, 0).properName, "Vega");
                         EXPECT_EQ(Star(c, 0).b, "α");
                     }});
    // The header alone decides which column is which, so a reversed order works and an unknown
    // column is skipped.
    cases.push_back({"columns_in_any_order_extra_ignored",
                     "Extra,Color,Luminocity Class,Stellar Class.,Dist,Abs Mag,Line Width 2,Next 2,Line Width 1,"
                     "Next 1,Dec (Deg),RA (Deg),Vis Mag,Proper Name,B,Bayer Name,Const\n"
                     "zz,Red,III,M2,548,-5.8,0,,0,,7.4,88.8,0.42,Betelgeuse,α,Alpha,Orion\n",
                     true, {}, 1, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(Star(c, 0).constellation, "Orion");
                         EXPECT_EQ(Star(c, 0).colour, "Red");
                         EXPECT_DOUBLE_EQ(Star(c, 0).declination, 7.4 * kDeg);
                     }});
    // A missing required column stops the load at the header. The label read before it stays,
    // hence one constellation and no stars.
    cases.push_back({"missing_proper_name",
                     "Lyra,36.5,283.0\nConst,Bayer Name,B,Vis Mag,RA (Deg),Dec (Deg),Next 1,Line Width 1,Next 2,"
                     "Line Width 2,Abs Mag,Dist,Stellar Class.,Luminocity Class,Color\n"
                     "Lyra,Alpha,α,0.03,279.2,38.8,,0,,0,0.6,25,A0,V,White,x\n",
                     false, {"Required field name not found in Star file: Proper Name\r\n"}, 0, 1, nullptr});
    // Many required columns are missing here, but one message appears and it names the last of
    // them.
    cases.push_back({"names_last_missing_column", "Const,Bayer Name,Color,x\nLyra,Alpha,White,y\n", false,
                     {"Required field name not found in Star file: Luminocity Class\r\n"}, 0, 0, nullptr});
    // Column names are case-sensitive. The lower-case first name is one more missing column, and
    // the message still names just the last.
    cases.push_back({"header_names_are_exact", "const,Bayer Name,Color,x\n", false,
                     {"Required field name not found in Star file: Luminocity Class\r\n"}, 0, 0, nullptr});
    cases.push_back({"plus_sign_refused", kHeader + Row("Lyra", "Alpha", "1", "1", "2") + Row("Lyra", "Beta", "+1", "1", "2"),
                     false, {"Non-number in Vis Mag field on line  3"}, 1, 0, nullptr});
    // The letter e is not among the accepted characters, so exponent notation fails. This message
    // has no blank before the line number, unlike the one for Vis Mag.
    cases.push_back({"exponent_refused", kHeader + Row("Lyra", "Alpha", "1", "1", "1e3"), false,
                     {"Non-number in Dec (Deg) field on line2"}, 0, 0, nullptr});
    // A star may have a negative right ascension and it is stored as it stands; in a label the
    // same sign is an error, as a later case shows.
    cases.push_back({"negative_ra_of_star_accepted", kHeader + Row("Lyra", "Alpha", "1", "-10", "-2"), true, {}, 1, 0,
                     [](const CStarCatalog& c) { EXPECT_DOUBLE_EQ(Star(c, 0).rightAscension, -10 * kDeg); }});
    cases.push_back({"ra_with_blank_refused", kHeader + Row("Lyra", "Alpha", "1", " 10", "2"), false,
                     {"Non-number in RA (Deg) field on line2"}, 0, 0, nullptr});
    // Line widths are whole numbers, so the point that other number fields accept is refused here.
    cases.push_back({"line_width_digits_only",
                     kHeader + "Lyra,Alpha,α,N,,,1,1,2,,1.5,,0,,,,,,\n", false,
                     {"Non-number in Line Width 1 field on line2"}, 0, 0, nullptr});
    cases.push_back({"line_width_2_negative", kHeader + "Lyra,Alpha,α,N,,,1,1,2,,1,,-1,,,,,,\n", false,
                     {"Non-number in Line Width 2 field on line2"}, 0, 0, nullptr});
    // The text has digits only, but its value of 1e400 is beyond the range of a double, which ends
    // near 1.8e308.
    cases.push_back({"number_too_large_for_a_double",
                     kHeader + Row("Lyra", "Alpha", "1", "1" + std::string(400, '0'), "2"), false,
                     {"Non-number in RA (Deg) field on line2"}, 0, 0, nullptr});
    // Once its characters pass, a field is read up to where a number ends: 1.2.3 gives 1.2 and 7-2
    // gives 7. A lone sign or point gives 0, and so does an empty right ascension.
    cases.push_back({"leading_number_rules",
                     kHeader + Row("A", "a", "1.2.3", "7-2", "-", "", "", "5.5.5") + Row("A", "b", ".", "", "-.5"), true,
                     {}, 2, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_DOUBLE_EQ(Star(c, 0).visualMagnitude, 1.2);
                         EXPECT_DOUBLE_EQ(Star(c, 0).rightAscension, 7 * kDeg);
                         EXPECT_DOUBLE_EQ(Star(c, 0).declination, 0.0);
                         EXPECT_DOUBLE_EQ(Star(c, 0).distance, 5.5);
                         EXPECT_DOUBLE_EQ(Star(c, 1).visualMagnitude, 0.0);
                         EXPECT_DOUBLE_EQ(Star(c, 1).rightAscension, 0.0);
                         EXPECT_DOUBLE_EQ(Star(c, 1).declination, -0.5 * kDeg);
                     }});
    // An empty magnitude is not 0, which would be a bright star. It gets the marker value and with
    // it the smallest dot row and a low grey level.
    cases.push_back({"empty_magnitude",
                     kHeader + Row("Lyra", "Alpha", "", "1", "2"), true, {}, 1, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(Star(c, 0).visualMagnitude, CStarCatalog::kNoMagnitude);
                         EXPECT_EQ(Star(c, 0).dotRow, 0);
                         EXPECT_EQ(Star(c, 0).greyLevel, 77);
                         EXPECT_EQ(Star(c, 0).brightness, 76);
                     }});
    // A distance must be numeric as a whole: ~12 and 12ly give -1 but do not stop the load, and
    // the text is kept for display. Without a distance the galactic position stays at 0.
    cases.push_back({"distance_texts",
                     kHeader + Row("A", "a", "1", "1", "2", "", "", "~12") + Row("A", "b", "1", "1", "2", "", "", "12ly")
                         + Row("A", "c", "1", "1", "2", "", "", "") + Row("A", "d", "1", "1", "2", "", "", "431.5"),
                     true, {}, 4, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(Star(c, 0).distance, -1.0);
                         EXPECT_EQ(Star(c, 0).distanceText, "~12");
                         EXPECT_EQ(Star(c, 1).distance, -1.0);
                         EXPECT_EQ(Star(c, 2).distance, -1.0);
                         EXPECT_DOUBLE_EQ(Star(c, 3).distance, 431.5);
                         EXPECT_EQ(Star(c, 0).galacticX, 0.0);
                         EXPECT_NE(Star(c, 3).galacticX, 0.0);
                     }});
    cases.push_back({"label_checks",
                     "Lyra,36.5,-283.0\nOrion,-5.5,85\nDraco,x,1\nCygnus,42,305.5\n" + kHeader, true,
                     {"Non-number in Constellation RA field on line1", "Non-number in Constellation DEC field on line3"},
                     0, 2,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(c.GetConstellation(0)->name, "Orion");
                         EXPECT_EQ(c.GetConstellation(1)->name, "Cygnus");
                     }});
    // The field table starts empty for every line: a row whose last column is empty
    // does not take the previous row's text.
    cases.push_back({"trailing_empty_column_stays_empty",
                     kHeader + Row("Lyra", "Alpha", "1", "1", "2", "", "", "10", "first note")
                         + Row("Lyra", "Beta", "1", "1", "2", "", "", "10", ""),
                     true, {}, 2, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(Star(c, 0).notes, "first note");
                         EXPECT_EQ(Star(c, 1).notes, "");
                     }});
    // Four fields are enough to make a star row instead of a label. Columns the row does not reach
    // read as empty, including the magnitude, which then becomes the marker value.
    cases.push_back({"short_row_reads_empty_columns", kHeader + Row("Lyra", "Alpha", "1", "1", "2") + "Lyra,Beta,β,Sheliak\n",
                     true, {}, 2, 0,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(Star(c, 1).properName, "Sheliak");
                         EXPECT_EQ(Star(c, 1).hd, "");
                         EXPECT_EQ(Star(c, 1).colour, "");
                         EXPECT_EQ(Star(c, 1).visualMagnitude, CStarCatalog::kNoMagnitude);
                     }});
    // The byte order mark must not become part of the first name, nor the carriage return part of
    // the last column. A line holding just a carriage return counts as empty, so Beta is not read.
    cases.push_back({"byte_order_mark_and_crlf",
                     "\xEF\xBB\xBF" "Lyra,36.5,283.0\r\n; c\r\n" + kHeader.substr(0, kHeader.size() - 1) + "\r\n"
                         + "Lyra,Alpha,α,Vega,HD 172167,HIP 91262,0.03,279.2,38.8,,1,,2,0.6,25,A0,V,White,\r\n\r\n"
                         + Row("Lyra", "Beta", "3", "1", "2"),
                     true, {}, 1, 1,
                     [](const CStarCatalog& c) {
                         EXPECT_EQ(c.GetConstellation(0)->name, "Lyra");
                         EXPECT_EQ(Star(c, 0).notes, "");
                         EXPECT_EQ(Star(c, 0).colour, "White");
                     }});
    // The last row counts even when the file ends without a line feed, and its final column is
    // complete.
    cases.push_back({"last_line_without_feed", kHeader + "Lyra,Alpha,α,Vega,,,0.03,279.2,38.8,,1,,2,0.6,25,A0,V,White,end",
                     true, {}, 1, 0, [](const CStarCatalog& c) { EXPECT_EQ(Star(c, 0).notes, "end"); }});
    // A missing header is no error when there is no star row to read.
    cases.push_back({"only_comments", ";a\n;b\n", true, {}, 0, 0, nullptr});
    // Fields past the known columns are ignored in the header and in rows. The 500 commas form a
    // line of their own, a star with empty columns, which makes the count 2.
    cases.push_back({"too_many_fields", kHeader.substr(0, kHeader.size() - 1) + std::string(100, ',') + "x\n"
                                            + Row("Lyra", "Alpha", "1", "1", "2") + std::string(500, ',') + "\n",
                     true, {}, 2, 0, nullptr});
    return cases;
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Format, StarFileCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(StarCatalog, LinksMarkLineEndsInEitherFileOrder)
{
    // Beta ends a line from Alpha; Delta ends one from Gamma but stands before it.
    // Epsilon is reached only by a "Next 2" link and is no vertex.
    Loaded loaded = Load("links", kHeader + Row("Lyra", "Alpha", "1", "1", "2", "Beta", "Epsilon")
                                      + Row("Lyra", "Beta", "1", "1", "2") + Row("Lyra", "Delta", "1", "1", "2")
                                      + Row("Lyra", "Gamma", "1", "1", "2", "Delta", "Zeta")
                                      + Row("Lyra", "Epsilon", "1", "1", "2") + Row("Lyra", "Zeta", "1", "1", "2", "Gamma")
                                      + Row("Orion", "Alpha", "1", "1", "2", "Beta"));
    const CStarCatalog& c = *loaded.catalog;
    ASSERT_TRUE(loaded.result);
    // Stars are numbered in file order: Alpha 0, Beta 1, Delta 2, Gamma 3, Epsilon 4, Zeta 5, and
    // Orion's Alpha 6. In next1Index -1 means no link, and -2 marks a star without a link of its
    // own that another star's Next 1 leads to.
    EXPECT_EQ(Star(c, 0).next1Index, 1);
    EXPECT_EQ(Star(c, 0).next2Index, 4);
    EXPECT_EQ(Star(c, 1).next1Index, -2);
    EXPECT_EQ(Star(c, 2).next1Index, -2);
    // Gamma is the target of Zeta's Next 1 but has a link itself, so it keeps that index and does
    // not become -2.
    EXPECT_EQ(Star(c, 3).next1Index, 2);
    EXPECT_EQ(Star(c, 3).next2Index, 5);
    EXPECT_EQ(Star(c, 4).next1Index, -1);  // only a "Next 2" target
    EXPECT_EQ(Star(c, 5).next1Index, 3);   // its own link is kept
    EXPECT_EQ(Star(c, 6).next1Index, -1);  // names resolve within the constellation only
}

TEST(StarCatalog, DuplicateKeysLinkToTheFirstStar)
{
    Loaded loaded = Load("duplicates", kHeader + Row("Lyra", "Alpha", "1", "1", "2", "Beta")
                                           + Row("Lyra", "Beta", "1", "1", "2") + Row("Lyra", "Beta", "1", "1", "2"));
    // Two rows share the key Lyra Beta. The link and the line-end mark go to the first, and the
    // second stays unconnected.
    EXPECT_EQ(Star(*loaded.catalog, 0).next1Index, 1);
    EXPECT_EQ(Star(*loaded.catalog, 1).next1Index, -2);
    EXPECT_EQ(Star(*loaded.catalog, 2).next1Index, -1);
}

TEST(StarCatalog, DisplayOrderIsDimToBrightAndStableAtEqualGrey)
{
    // Dim stars come first, so bright ones are drawn over them. The stars at 6.5 and 7 share a
    // grey level, so they keep their file order (1, 3) although 7 is dimmer; the two at 0.0 do the
    // same (0, 4).
    Loaded loaded = Load("order", kHeader + Row("A", "a", "0.0", "1", "2") + Row("A", "b", "6.5", "1", "2")
                                      + Row("A", "c", "-1.46", "1", "2") + Row("A", "d", "7", "1", "2")
                                      + Row("A", "e", "0.0", "1", "2"));
    const CStarCatalog& c = *loaded.catalog;
    std::vector<int> order;
    for (int i = 0; i < c.GetStarCount(); ++i)
        order.push_back(c.GetDisplayOrderStar(i));
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 4, 2}));
    // An index equal to the star count is out of range and gives -1.
    EXPECT_EQ(c.GetDisplayOrderStar(5), -1);
    // Brighter stars get a higher dot row and grey level: magnitude 0.0 gives row 3 and grey 174,
    // and -1.46 gives row 4 and grey 224.
    EXPECT_EQ(Star(c, 0).dotRow, 3);
    EXPECT_EQ(Star(c, 0).greyLevel, 174);
    EXPECT_EQ(Star(c, 2).dotRow, 4);
    EXPECT_EQ(Star(c, 2).greyLevel, 224);
    EXPECT_EQ(Star(c, 2).brightness, 1566);
}

TEST(StarCatalog, GalacticPositionOfSirius)
{
    Loaded loaded = Load("sirius", kHeader + Row("Canis Major", "Alpha", "-1.46", "101.287155", "-16.716116", "", "",
                                                 "8.60"));
    const CStarRecord& s = Star(*loaded.catalog, 0);
    // The remainder drops whole turns, so the check does not depend on how many the stored
    // longitude includes.
    EXPECT_NEAR(std::fmod(s.galacticLongitude / kDeg, 360.0), 227.23, 0.01);
    EXPECT_NEAR(s.galacticLatitude / kDeg, -8.89, 0.01);
    // The three coordinates form a vector in the units of the distance column, so its length must
    // be the distance that was read.
    EXPECT_NEAR(std::hypot(s.galacticX, s.galacticY, s.galacticZ), 8.60, 1e-9);
    EXPECT_NEAR(s.galacticZ, 8.60 * std::sin(s.galacticLatitude), 1e-9);
    // At longitude 227 degrees the cosine is negative: 8.60 * cos(-8.89) * cos(227.23) is about
    // -5.8.
    EXPECT_LT(s.galacticX, 0.0);  // away from the galactic centre
}

TEST(StarCatalog, MissingFileKeepsWhatWasLoaded)
{
    Loaded loaded = Load("keep", kHeader + Row("Lyra", "Alpha", "1", "1", "2"));
    // The capture inside Load ended when it returned, so this second load needs its own.
    MessageSink::Capture capture;
    // The folder does not exist, so opening the file fails whatever other tests have written.
    std::filesystem::path missing = std::filesystem::path(testing::TempDir()) / "no such folder" / "AllStars.txt";
    EXPECT_FALSE(loaded.catalog->LoadStarFile(missing));
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Could not open Star Data file: " + missing.string() + "\r\n"}));
    // A file that cannot be opened is noticed before the old data is cleared.
    EXPECT_EQ(loaded.catalog->GetStarCount(), 1);
}

TEST(StarCatalog, MessagesBeforeTheWindowExistsWaitInTheQueue)
{
    // No presenter is installed here, as during start-up.
    MessageSink::ClearPending();
    std::filesystem::path missing = std::filesystem::path(testing::TempDir()) / "no such folder" / "AllStars.txt";
    auto catalog = std::make_unique<CStarCatalog>(missing);
    EXPECT_EQ(MessageSink::Pending(), (std::vector<std::string>{"Could not open Star Data file: " + missing.string() + "\r\n"}));
    EXPECT_EQ(catalog->GetStarCount(), 0);
    // The queue is shared by the whole process, so it is emptied again for the tests that follow.
    MessageSink::ClearPending();
}

TEST(StarCatalog, ReloadReadsTheNewFileOverTheOld)
{
    Loaded loaded = Load("first", "Lyra,1,2\nOrion,3,4\n" + kHeader + Row("Lyra", "Alpha", "1", "1", "2", "", "", "50")
                                      + Row("Lyra", "Beta", "1", "1", "2"));
    // The second file is smaller than the first, which would show up anything left behind. Its
    // distance is no number, so a galactic position left from the star at 50 would be seen as
    // well.
    ASSERT_TRUE(loaded.catalog->LoadStarFile(WriteFile("second", kHeader + Row("Lyra", "Gamma", "1", "1", "2", "", "", "x"))));
    EXPECT_EQ(loaded.catalog->GetStarCount(), 1);
    EXPECT_EQ(loaded.catalog->GetConstellationCount(), 0);
    EXPECT_EQ(Star(*loaded.catalog, 0).bayerName, "Gamma");
    EXPECT_EQ(Star(*loaded.catalog, 0).galacticX, 0.0);
    // Index 1 held Beta after the first load; now it is past the count and gives a null pointer.
    EXPECT_EQ(loaded.catalog->GetStar(1), nullptr);
}

TEST(StarCatalog, CapacitiesStopTheReadingWithAMessage)
{
    std::string stars = kHeader;
    for (int i = 0; i <= CStarCatalog::kMaxStars; ++i)
        stars += "A,s" + std::to_string(i) + ",,,,,5,1,2,,0,,0,,,,,,\n";
    Loaded many = Load("many_stars", stars);
    EXPECT_FALSE(many.result);
    EXPECT_EQ(many.catalog->GetStarCount(), CStarCatalog::kMaxStars);
    EXPECT_EQ(many.messages, (std::vector<std::string>{"More than 14000 stars in Star file; reading stopped on line 14002"}));
    // The drawing order is built even when the reading stops early. All stars have magnitude 5, so
    // the order is the file order and the last place holds the last star.
    EXPECT_EQ(many.catalog->GetDisplayOrderStar(CStarCatalog::kMaxStars - 1), CStarCatalog::kMaxStars - 1);

    std::string labels;
    for (int i = 0; i <= CStarCatalog::kMaxConstellations; ++i)
        labels += "C" + std::to_string(i) + ",1,2\n";
    Loaded manyLabels = Load("many_labels", labels + kHeader + Row("A", "a", "1", "1", "2"));
    EXPECT_FALSE(manyLabels.result);
    EXPECT_EQ(manyLabels.catalog->GetConstellationCount(), CStarCatalog::kMaxConstellations);
    EXPECT_EQ(manyLabels.catalog->GetStarCount(), 0);
    EXPECT_EQ(manyLabels.messages,
              (std::vector<std::string>{"More than 200 constellations in Star file; reading stopped on line 201"}));
}

// Loads five stars in two constellations, plus Draco, which has a label and no stars. The
// catalogue reads its selections from the render state, so the tests set them there.
class StarSelection : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_renderDisplayState.selectedStar;
        savedConstellation_ = g_renderSkyViewState.selectedConstellation;
        // The stars of the two constellations are mixed: Lyra has indexes 0, 2, 3 and 4 and Orion
        // has 1, so an iteration over Lyra must step over a foreign star.
        loaded_ = Load("selection", "Lyra,36,283\nOrion,5,85\nDraco,60,260\n" + kHeader
                                        + Row("Lyra", "Alpha", "0", "1", "2", "Beta") + Row("Orion", "Alpha", "0", "1", "2")
                                        + Row("Lyra", "Beta", "3", "1", "2") + Row("Lyra", "Gamma", "3", "1", "2")
                                        + Row("Lyra", "Delta", "3", "1", "2", "", "Gamma"));
    }
    void TearDown() override
    {
        g_renderDisplayState.selectedStar = saved_;
        g_renderSkyViewState.selectedConstellation = savedConstellation_;
    }
    // Runs a whole iteration and returns the indexes visited. The start value -99 is never valid,
    // so the first call has to set the index itself; at the end it must be -1.
    std::vector<int> Walk(bool vertexOnly)
    {
        std::vector<int> found;
        int index = -99;
        for (CStarRecord* s = catalog().FirstStarOfConstellation(vertexOnly, index); s;
             s = catalog().NextStarOfConstellation(vertexOnly, index))
            found.push_back(index);
        EXPECT_EQ(index, -1);
        return found;
    }
    CStarCatalog& catalog() { return *loaded_.catalog; }

    Loaded loaded_;
    int saved_ = -1;
    int savedConstellation_ = -1;
};

TEST_F(StarSelection, SelectedStarIsCheckedAtBothEnds)
{
    // Five stars are loaded, so 5 is the first index past the end; the index 4 tested below is the
    // last valid one.
    for (int selected : {-1, 5, 1000000}) {
        g_renderDisplayState.selectedStar = selected;
        EXPECT_EQ(catalog().GetSelectedStar(), nullptr) << selected;
    }
    g_renderDisplayState.selectedStar = 4;
    EXPECT_EQ(catalog().GetSelectedStar(), catalog().GetStar(4));
}

TEST_F(StarSelection, SelectedConstellationName)
{
    // Indexes 0 to 2 are the three labels. On either side of that range a fixed text comes back.
    const std::pair<int, std::string> cases[] = {{-1, "NONE SELECTED"}, {0, "Lyra"}, {2, "Draco"}, {3, "NONE SELECTED"}};
    for (const auto& [selected, name] : cases) {
        g_renderSkyViewState.selectedConstellation = selected;
        EXPECT_EQ(catalog().GetSelectedConstellationName(), name) << selected;
    }
}

TEST_F(StarSelection, IteratesTheStarsOfTheSelectedConstellation)
{
    g_renderSkyViewState.selectedConstellation = 0;
    EXPECT_EQ(Walk(false), (std::vector<int>{0, 2, 3, 4}));
    // A vertex is a star with a Next 1 link or the target of one: Alpha links to Beta, so both
    // count. Delta has just a Next 2 link and is left out with Gamma.
    EXPECT_EQ(Walk(true), (std::vector<int>{0, 2}));  // Gamma is reached only by "Next 2"
    g_renderSkyViewState.selectedConstellation = 2;
    // Draco is a valid selection without stars, so the walk ends at once.
    EXPECT_EQ(Walk(false), std::vector<int>{});
    for (int selected : {-1, 3}) {
        g_renderSkyViewState.selectedConstellation = selected;
        // Any old value must be overwritten with -1 when there is nothing to visit.
        int index = 7;
        EXPECT_EQ(catalog().FirstStarOfConstellation(false, index), nullptr);
        EXPECT_EQ(index, -1);
    }
}

TEST_F(StarSelection, ChangedSelectionEndsTheIteration)
{
    g_renderSkyViewState.selectedConstellation = 0;
    int index = -1;
    ASSERT_NE(catalog().FirstStarOfConstellation(false, index), nullptr);
    // Orion's star has index 1, right after the current one. A search that went on with the new
    // name would return it; instead the iteration ends.
    g_renderSkyViewState.selectedConstellation = 1;
    EXPECT_EQ(catalog().NextStarOfConstellation(false, index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(StarSelection, IteratesAllStars)
{
    std::vector<int> found;
    int index = -99;
    for (CStarRecord* s = catalog().FirstStar(index); s; s = catalog().NextStar(index))
        found.push_back(index);
    EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(index, -1);
    // The end is final: a further call with -1 returns null and does not begin again at star 0.
    EXPECT_EQ(catalog().NextStar(index), nullptr);

    // A file with a header and no rows gives an empty catalogue, where even the first call finds
    // nothing and sets the index to -1.
    Loaded empty = Load("no_stars", kHeader);
    EXPECT_EQ(empty.catalog->FirstStar(index), nullptr);
    EXPECT_EQ(index, -1);
}

}  // namespace
