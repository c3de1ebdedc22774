/*
 * Exercises loading satellite elements (CSV or two-line sets) and a catalogue into a
 * CSatelliteManager, and the separate check made of such files before they are taken. Most tests
 * build a file's text in memory, hand elements, catalogue and optional two-line text to
 * LoadedManager, and then compare its loaded flag, capacity, messages and records. Others call
 * CheckSatelliteFile on the same kind of text, or test the name lists, the orbit classes and the
 * epoch parser directly. Message texts are compared character by character, so spacing and line
 * numbers are part of what is fixed here. Each test builds its own managers, and a later load on
 * the same manager reads the folder that LoadedManager filled.
 */
#include "SatelliteFixtures.h"

#include "satellites/SatelliteFileCheck.h"
#include "platform/MessageSink.h"
#include "satellites/Sgp4Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// jday returns the day and its fraction apart to keep precision; their sum is good enough for the
// tolerances used here. Day 0 of January is passed too, meaning the midnight before January 1, to
// which a day number counted from 1 can be added.
double JulianDay(int year, int month, int day, int hour, int minute, double seconds)
{
    double jd = 0.0, fraction = 0.0;
    jday(year, month, day, hour, minute, seconds, jd, fraction);
    return jd + fraction;
}

// The single row is for catalogue number 100, which none of the elements loaded with this
// catalogue has. The load can therefore succeed while every record keeps the name and designator
// from its elements file.
const std::string kOneCatalog = CrLf({kCatalogHeader, CatalogRow(100, "Group")});

// A three-line set (ISS, as gpredict ships it) with the given name line.
const std::string kIssLine1 = "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995";
// The fields sit in fixed columns. The eccentricity 0003650 has an implied leading decimal point,
// so it means 0.000365, and the final 96365 is revolution 9636 followed by the checksum digit 5.
const std::string kIssLine2 = "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365";

// Opened in binary mode so that CR LF pairs and bytes past 127 arrive unchanged on every platform.
// A file that can't be opened gives an empty string, which then shows up as a failed count in the
// test that uses it.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SatelliteFiles, EpochTextBecomesAJulianDay)
{
    // Julian Days begin at noon: 14:07:09.5 is 7629.5 seconds after it, and 7629.5 / 86400 =
    // 0.0883044 is added to 2460375.
    EXPECT_NEAR(ParseIsoDateTimeToJulianDay("2024-03-05T14:07:09.500"), 2460375.0883044, 1e-7);
    EXPECT_NEAR(ParseIsoDateTimeToJulianDay("2000-01-01T12:00:00"), 2451545.0, 1e-9);
    // Missing parts count as 0, and it never fails.
    EXPECT_TRUE(std::isfinite(ParseIsoDateTimeToJulianDay("")));
    // Just finiteness is required of unreadable text. Rejecting a bad epoch is left to the
    // loaders, which report it as a non-number in the EPOCH field.
    EXPECT_TRUE(std::isfinite(ParseIsoDateTimeToJulianDay("garbage-T::")));
}

TEST(SatelliteFiles, CsvRecordFillsTheElementsAndTheirPropagatorUnits)
{
    // The expected values below that are not arguments here, such as 0.00012, 0.34e-4, 999 and
    // 12345, are the ones ElementsRow writes into its row.
    LoadedManager m(CrLf({kElementsHeader, ElementsRow("ISS (ZARYA)", 25544, 15.5, 0.0005, 51.6, 90.0)}),
                    kOneCatalog);
    ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
    // Room is made for the records counted in the file plus five: 1 + 5 = 6.
    EXPECT_EQ(m.capacity, 6);
    EXPECT_EQ(m.manager.GetCapacity(), 6);
    ASSERT_EQ(m.manager.GetSatelliteCount(), 1);
    const CSatelliteRecord& r = *m.manager.GetSatellite(0);
    EXPECT_EQ(r.objectName, "ISS (ZARYA)");
    EXPECT_EQ(r.objectId, "1998-067A");
    EXPECT_EQ(r.catalogNumber, 25544);
    EXPECT_NEAR(r.epoch, 2460375.0883044, 1e-7);
    const Sgp4Elements sgp4 = CSatelliteManager::Sgp4ElementsOf(r);
    // The propagator counts days from 1949 December 31, 0h, which is Julian Day 2433281.5, while
    // the record keeps the full Julian Day.
    EXPECT_NEAR(sgp4.epochDays, r.epoch - 2433281.5, 1e-9);
    EXPECT_DOUBLE_EQ(r.meanMotion, 15.5);
    // The record keeps the file's revolutions a day and degrees; Sgp4ElementsOf converts to
    // radians and minutes. 15.5 revolutions times 2 pi over 1440 minutes gives about 0.0676
    // radians a minute.
    EXPECT_NEAR(sgp4.noKozai, 15.5 * 2 * M_PI / 1440.0, 1e-15);
    // A rate per day squared is divided by 1440 twice, once for each day in its unit.
    EXPECT_NEAR(sgp4.ndot, 0.00012 * 2 * M_PI / (1440.0 * 1440.0), 1e-20);
    EXPECT_NEAR(sgp4.inclo, 51.6 * M_PI / 180.0, 1e-15);
    EXPECT_NEAR(sgp4.argpo, M_PI / 2, 1e-15);
    EXPECT_DOUBLE_EQ(r.dragTerm, 0.34e-4);
    EXPECT_EQ(r.elementSetNumber, 999);
    EXPECT_EQ(r.revolutionAtEpoch, 12345);
    EXPECT_NEAR(r.period, 1440.0 / 15.5, 1e-12);
    // a = (GM T^2 / 4 pi^2)^(1/3): 6,795 km for 15.5 revolutions a day.
    EXPECT_NEAR(r.perigeeRadius, 6795.0 * 0.9995, 1.0);
    // The semi-major axis cancels in this ratio, leaving (1 + e) / (1 - e), so the tolerance can
    // be far tighter than the 1 km above. Both radii are measured from the Earth's centre and are
    // not heights.
    EXPECT_NEAR(r.apogeeRadius / r.perigeeRadius, 1.0005 / 0.9995, 1e-9);
    EXPECT_FALSE(r.shown);
    EXPECT_FALSE(r.customSettings);
    EXPECT_EQ(r.trackSlot, SatelliteSlot::kNone);
    // On the Julian Day scale this lies some twenty thousand years ahead, so a freshly loaded
    // record has in effect no end date.
    EXPECT_EQ(r.validUntil, 1.0e7);
}

// A file with a header and no records counts as loaded, without a message. The capacity is then 0
// + 5.
TEST(SatelliteFiles, HeaderOnlyLoadsNothingWithRoomForFive)
{
    LoadedManager m(CrLf({kElementsHeader}), CrLf({kCatalogHeader}));
    EXPECT_TRUE(m.loaded);
    EXPECT_EQ(m.capacity, 5);
    EXPECT_EQ(m.manager.GetSatelliteCount(), 0);
    EXPECT_TRUE(m.messages.empty());
}

TEST(SatelliteFiles, AtMostSixtyThousandRecordsAreKept)
{
    std::string text = kElementsHeader + "\r\n";
    for (int i = 0; i < 70000; ++i)
        text += ElementsRow("SAT", i + 1) + "\r\n";
    LoadedManager m(text, CrLf({kCatalogHeader}));
    EXPECT_TRUE(m.loaded);
    // The five spare places come on top of the limit of 60000, and the load doesn't fill them with
    // further records from the file.
    EXPECT_EQ(m.capacity, 60005);
    EXPECT_EQ(m.manager.GetSatelliteCount(), 60000);
    EXPECT_EQ(m.manager.GetSatellite(59999)->catalogNumber, 60000);
    // The rest is not dropped without a word: the message names where it starts.
    const std::string leftOut = "Not every satellite of the Satellite Elements file could be loaded: 60000 were "
                                "loaded, those from line 60002 on were left out.\r\n";
    EXPECT_EQ(m.messages, std::vector<std::string>{leftOut});

    // The update takes such a file: the load keeps what fits and says so.
    const SatelliteFileCheck check = CheckSatelliteFile(SatelliteFileType::ElementsCsv, text);
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.records, 60000);
    // The text about left-out records arrives in notes and not in messages, which is why it
    // doesn't turn ok to false.
    EXPECT_EQ(check.notes, std::vector<std::string>{leftOut});
}

TEST(SatelliteFiles, FailedAllocationLeavesNoSatellites)
{
    // A previous load must not survive as a count over a freed array.
    std::string text = kElementsHeader + "\r\n";
    for (int i = 0; i < 20; ++i)
        text += ElementsRow("SAT", i + 1) + "\r\n";
    LoadedManager m(text, CrLf({kCatalogHeader}));
    ASSERT_EQ(m.manager.GetSatelliteCount(), 20);
    // The file needs 20 + 5 = 25 places, more than the limit of 10 set here, so the second load
    // can't get its array.
    m.manager.SetRecordAllocationLimit(10);
    // Starting from -1 shows that a failed load still writes the capacity, as 0, instead of
    // leaving the caller's value alone.
    int capacity = -1;
    EXPECT_FALSE(m.manager.LoadSatelliteFiles(capacity, m.folder.Path()));
    EXPECT_EQ(m.manager.GetSatelliteCount(), 0);
    EXPECT_EQ(m.manager.GetCapacity(), 0);
    // Index 0 was valid before the second load. It must now give null and not a pointer into the
    // array of the first load.
    EXPECT_EQ(m.manager.GetSatellite(0), nullptr);
    EXPECT_EQ(capacity, 0);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0], "Not enough memory for 25 satellite records.\r\n");
}

TEST(SatelliteFiles, LargeAllocationsAreRetriedSmaller)
{
    std::string text = kElementsHeader + "\r\n";
    for (int i = 0; i < 20000; ++i)
        text += ElementsRow("SAT", i + 1) + "\r\n";
    LoadedManager m(text, CrLf({kCatalogHeader}));
    // 20000 records ask for 20005 places, which this limit refuses. The load then tries a smaller
    // array and settles for 15005.
    m.manager.SetRecordAllocationLimit(15005);
    int capacity = 0;
    // Leaves just the messages of the second load for the comparison at the end.
    m.messages.clear();
    EXPECT_TRUE(m.manager.LoadSatelliteFiles(capacity, m.folder.Path()));
    EXPECT_EQ(capacity, 15005);
    EXPECT_EQ(m.manager.GetSatelliteCount(), 15005);
    EXPECT_EQ(m.messages, std::vector<std::string>{"Not every satellite of the Satellite Elements file could be "
                                                   "loaded: 15005 were loaded, those from line 15007 on were left "
                                                   "out.\r\n"});
}

// Each case breaks one thing and expects a single message, since the load stops at the first fault
// it finds in these files.
TEST(SatelliteFiles, MessagesOfTheLoad)
{
    struct Case {
        const char* what;
        std::string elements;
        std::string catalog;
        bool loaded;
        // Records read before the fault stay in the manager, so a failed load can still have a
        // count above 0.
        int satellites;
        std::string message;  // after the folder path where one is named
    };
    const std::string row = ElementsRow("A", 1);
    // Returns a copy of the good row with the first occurrence of a text exchanged. The text must
    // be present: otherwise find returns npos and replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string r = row;
        r.replace(r.find(from), from.size(), to);
        return r;
    };
    const Case cases[] = {
        {"missing column", CrLf({"OBJECT_NAME,OBJECT_ID,EPOCH"}), kOneCatalog, false, 0,
         "Required field name not found in Satellite Elements file header: MEAN_MOTION_DDOT\r\n"},
        {"column in other case", CrLf({[&] {
             // Column names are compared with their case, so "Bstar" doesn't count as the required
             // BSTAR.
             std::string h = kElementsHeader;
             h.replace(h.find("BSTAR"), 5, "Bstar");
             return h;
         }()}),
         kOneCatalog, false, 0, "Required field name not found in Satellite Elements file header: BSTAR\r\n"},
        {"non-integer id", CrLf({kElementsHeader, row, replaced(",1,999", ",1x,999")}), kOneCatalog, false, 1,
         "Non-integer in NORAD_CAT_ID field on line3\r     1x"},
        {"non-number mean motion", CrLf({kElementsHeader, replaced("15.50000000", "15.5a")}), kOneCatalog, false,
         0, "Non-number in MEAN_MOTION field on line  2\r     15.5a"},
        {"negative mean motion", CrLf({kElementsHeader, replaced("15.50000000", "-15.5")}), kOneCatalog, false, 0,
         "Non-number in MEAN_MOTION field on line  2\r     -15.5"},
        {"zero mean motion", CrLf({kElementsHeader, replaced("15.50000000", "0")}), kOneCatalog, false, 0,
         "Non-number in MEAN_MOTION field on line  2\r     0"},
        {"overflowing number", CrLf({kElementsHeader, replaced("30.25", "1e999")}), kOneCatalog, false, 0,
         "Non-number in MEAN_ANOMALY field on line  2\r     1e999"},
        {"bad drag term", CrLf({kElementsHeader, replaced(".34E-4", "x")}), kOneCatalog, false, 0,
         "Non-number in BSTAR field on line2\r     x"},
        {"comment lines count", CrLf({"; comment", kElementsHeader, "   ; indented comment", replaced(",999,", ",9.9,")}),
         kOneCatalog, false, 0, "Non-integer in ELEMENT_SET_NO field on line4\r     9.9"},
        {"one field", CrLf({kElementsHeader, "just one field"}), kOneCatalog, false, 0,
         "Too few fields in Satellite Elements file on line 2\r     just one field"},
        {"catalogue id", CrLf({kElementsHeader, row}), CrLf({kCatalogHeader, "X,Y,12a"}), false, 1,
         "Non-integer in NORAD_CAT_ID field on line2\r     12a"},
        {"catalogue missing column", CrLf({kElementsHeader, row}), CrLf({"NORAD_CAT_ID,OBJECT_TYPE"}), false, 1,
         "Required field name not found in Satellite Category file header: NOTES\r\n"},
        {"catalogue period", CrLf({kElementsHeader, row}), CrLf({kCatalogHeader, [&] {
             // Spoils the period of an otherwise good row. The row belongs to satellite 1, which
             // the elements contain.
             std::string r = CatalogRow(1, "G");
             r.replace(r.find(",92.9,"), 6, ",9z,");
             return r;
         }()}),
         false, 1, "Non-number in PERIOD field on line  2\r     9z"},
        {"catalogue one field", CrLf({kElementsHeader, row}), CrLf({kCatalogHeader, "1"}), false, 1,
         "Too few fields in Satellite Catalog file on line 2\r     1"},
    };
    for (const Case& c : cases) {
        LoadedManager m(c.elements, c.catalog);
        EXPECT_EQ(m.loaded, c.loaded) << c.what;
        EXPECT_EQ(m.manager.GetSatelliteCount(), c.satellites) << c.what;
        // Fatal on purpose: the next line reads the first message, which has to exist.
        ASSERT_EQ(m.messages.size(), 1u) << c.what;
        EXPECT_EQ(m.messages[0], c.message) << c.what;
    }
}

TEST(SatelliteFiles, MissingFilesAreNamed)
{
    // An empty text stands for an absent file. With neither form of the elements present, one
    // message names both paths, and the absent catalogue isn't reported as well.
    LoadedManager none("", "");
    EXPECT_FALSE(none.loaded);
    ASSERT_EQ(none.messages.size(), 1u);
    const std::string folder = none.folder.Path().string();
    EXPECT_EQ(none.messages[0], "Could not open Satellite Elements Data File: " + folder +
                                    "/EarthSatelliteElements_CSV.txt, or " + folder +
                                    "/EarthSatelliteElements_TLE.txt\r\n");

    // Without the catalogue the satellites are there, but the load reports failure.
    LoadedManager noCatalog(CrLf({kElementsHeader, ElementsRow("A", 1)}), "");
    EXPECT_FALSE(noCatalog.loaded);
    EXPECT_EQ(noCatalog.manager.GetSatelliteCount(), 1);
    ASSERT_EQ(noCatalog.messages.size(), 1u);
    EXPECT_EQ(noCatalog.messages[0], "Could not open Satellite Catalog Data File: " +
                                         noCatalog.folder.Path().string() + "/EarthSatelliteCatelog_CSV.txt\r\n");
}

TEST(SatelliteFiles, LinesAndFields)
{
    // Columns in any order with unknown ones, lines ending in LF only, and a short record
    // that must not reuse the fields before it.
    std::string header = kElementsHeader + ",EXTRA";
    const std::string reordered = "NORAD_CAT_ID," + header;
    // One extra field in front and one behind move every known column a place to the right, so the
    // values come out right just when fields are found by the header's names and not by position.
    std::string row = "7," + ElementsRow("SEVEN", 7) + ",x";

    LoadedManager m(CrLf({reordered, row}), kOneCatalog);
    EXPECT_TRUE(m.loaded);
    ASSERT_EQ(m.manager.GetSatelliteCount(), 1);
    EXPECT_EQ(m.manager.GetSatellite(0)->catalogNumber, 7);  // the later of two same-named columns
    EXPECT_EQ(m.manager.GetSatellite(0)->objectName, "SEVEN");

    // The last record has no line ending at all and must still be counted and read.
    LoadedManager lf(kElementsHeader + "\n" + ElementsRow("A", 1) + "\n" + ElementsRow("B", 2), kOneCatalog);
    EXPECT_TRUE(lf.loaded);
    EXPECT_EQ(lf.manager.GetSatelliteCount(), 2);

    // The second record lacks its last fields: they read as empty, not as the first
    // record's texts.
    const std::string full = ElementsRow("A", 1);
    // Cuts the row in front of its drag term, which also removes the mean motion rates that follow
    // it.
    const std::string cut = full.substr(0, full.rfind(",.34E-4"));
    LoadedManager shortLine(CrLf({kElementsHeader, full, cut}), kOneCatalog);
    ASSERT_EQ(shortLine.manager.GetSatelliteCount(), 2);
    EXPECT_EQ(shortLine.manager.GetSatellite(1)->dragTerm, 0.0);
    // The first record has 0.00012 here, so anything but 0 would be a leftover of that line.
    EXPECT_EQ(shortLine.manager.GetSatellite(1)->meanMotionRate, 0.0);

    // More than 25 columns: a required column beyond the field table is not found.
    std::string wide;
    // Twenty-five filler names use up the field table, so every real column falls behind its end.
    for (int i = 0; i < 25; ++i)
        wide += "X" + std::to_string(i) + ",";
    LoadedManager tooWide(CrLf({wide + kElementsHeader, wide + ElementsRow("A", 1)}), kOneCatalog);
    EXPECT_FALSE(tooWide.loaded);
    ASSERT_EQ(tooWide.messages.size(), 1u);
    // The column named is the first one looked for, which isn't the first in the header: here all
    // of them are out of reach.
    EXPECT_EQ(tooWide.messages[0],
              "Required field name not found in Satellite Elements file header: MEAN_MOTION_DDOT\r\n");
}

TEST(SatelliteFiles, WindowsCodePageNamesBecomeUtf8)
{
    // In Windows-1252, byte C9 is a capital E with an acute accent and byte 80 is the euro sign.
    // They become two and three bytes of UTF-8.
    LoadedManager m(CrLf({kElementsHeader, ElementsRow("\xC9TOILE \x80", 1)}), kOneCatalog);
    ASSERT_EQ(m.manager.GetSatelliteCount(), 1);
    EXPECT_EQ(m.manager.GetSatellite(0)->objectName, "\xC3\x89TOILE \xE2\x82\xAC");
}

TEST(SatelliteFiles, ElementSetColumnsAreCountedInTheFilesBytes)
{
    // Bytes of the code page past 127 take one column of the set but two or three bytes
    // of UTF-8: a name of 26 of them is still a name line, a piece letter beyond ASCII
    // moves no later column, and the set's line 2 is counted for the array.
    std::string line1 = kIssLine1;
    // Index 16 is the last of the three places for the piece letters; index 14 holds the A and
    // index 15 a blank. The expected designator below has no blank between the two letters.
    line1[16] = '\xC9';
    // 13 letters, a blank and 12 euro signs are 26 bytes in the file but 13 * 2 + 1 + 12 * 3 = 63
    // bytes as UTF-8. Measuring the name after conversion would reject it as a name line.
    const std::string name = "\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9\xC9 \x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80";
    ASSERT_EQ(name.size(), 26u);
    std::string line2 = kIssLine2;
    line2[7] = '\xA0';  // the blank after the catalogue number, in another code
    LoadedManager m("", kOneCatalog, CrLf({name, line1, kIssLine2, "0 SECOND", kIssLine1, line2}));
    ASSERT_EQ(m.manager.GetSatelliteCount(), 2) << (m.messages.empty() ? "" : m.messages[0]);
    const CSatelliteRecord& r = *m.manager.GetSatellite(0);
    EXPECT_EQ(r.objectName.substr(0, 2), "\xC3\x89");
    EXPECT_EQ(r.objectId, "1998-067A\xC3\x89");
    // These fields stand to the right of the changed letter. Converting the line before cutting it
    // into columns would shift them by one place.
    EXPECT_DOUBLE_EQ(r.dragTerm, 0.36713e-4);
    EXPECT_EQ(r.elementSetNumber, 999);
    EXPECT_DOUBLE_EQ(r.meanMotion, 15.54231506);
    // Two sets plus five. The altered byte after the catalogue number in the second set mustn't
    // keep that set from being counted.
    EXPECT_EQ(m.capacity, 7);
}

TEST(SatelliteFiles, TwoAndThreeLineSets)
{
    // The leading "0 " that some sources put before the name, and the blanks after it, are not
    // part of the name.
    LoadedManager m("", kOneCatalog, CrLf({"0 ISS (ZARYA)  ", kIssLine1, kIssLine2}));
    ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
    ASSERT_EQ(m.manager.GetSatelliteCount(), 1);
    EXPECT_EQ(m.capacity, 6);
    const CSatelliteRecord& r = *m.manager.GetSatellite(0);
    EXPECT_EQ(r.objectName, "ISS (ZARYA)");
    EXPECT_EQ(r.objectId, "1998-067A");
    EXPECT_EQ(r.catalogNumber, 25544);
    // The epoch 18020.53395389 means year 2018, day 20, with day 1 being January 1; the decimals
    // are the part of that day since midnight.
    EXPECT_NEAR(r.epoch, JulianDay(2018, 1, 20, 0, 0, 0.0) + 0.53395389, 1e-8);
    EXPECT_DOUBLE_EQ(r.meanMotionRate, 0.00001952);
    // The field reads 36713-4: a decimal point is implied in front of the digits and the last two
    // characters are the power of ten, giving 0.36713e-4.
    EXPECT_DOUBLE_EQ(r.dragTerm, 0.36713e-4);
    EXPECT_EQ(r.elementSetNumber, 999);
    EXPECT_DOUBLE_EQ(r.inclination, 51.6425);
    EXPECT_DOUBLE_EQ(r.ascendingNode, 331.7585);
    EXPECT_DOUBLE_EQ(r.eccentricity, 0.000365);
    EXPECT_DOUBLE_EQ(r.argOfPericentre, 284.9024);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, 153.0627);
    EXPECT_DOUBLE_EQ(r.meanMotion, 15.54231506);
    // The checksum digit follows the revolution number without a blank and mustn't be read into
    // it, or this would be 96365.
    EXPECT_EQ(r.revolutionAtEpoch, 9636);
}

TEST(SatelliteFiles, TwoLineEpochIsTheJulianDayNearestItsDigits)
{
    // Year start plus the day number read as one double misses the nearest Julian Day
    // for some digits (the first four); the epoch must be the nearest, as the loader's
    // earlier calendar-text reading gave it. With eight decimals the exact value is an
    // integer over 2e8, and one division rounds it correctly.
    const char* const epochs[] = {"26256.31775165", "37127.69536754", "36326.65818554", "27236.64038497",
                                  "18020.53395389", "24001.00000000", "24366.99999999", "57001.5"};
    for (const char* epoch : epochs) {
        SCOPED_TRACE(epoch);
        // Pads the epoch with blanks to its 14 columns, so that the short 57001.5 doesn't pull the
        // later fields to the left.
        const std::string text = std::string(epoch) + std::string(14 - std::strlen(epoch), ' ');
        const std::string line1 = "1 25544U 98067A   " + text + "  .00001952  00000-0  36713-4 0  9995";
        LoadedManager m("", kOneCatalog, CrLf({line1, kIssLine2}));
        ASSERT_EQ(m.manager.GetSatelliteCount(), 1);

        // Adding the two digits to 2000 is right for this list because its years stay below 58;
        // from 58 on, a two-digit year means the 1900s.
        const int digits = std::atoi(std::string(epoch, 2).c_str());
        // Day 0 of January, so that the file's day number can be added as it stands. It's a
        // midnight, hence a value ending in .5.
        const double yearStart = JulianDay(2000 + digits, 1, 0, 0, 0, 0.0);
        std::string decimals = std::string(epoch + 2);
        decimals.erase(decimals.find('.'), 1);
        // Three digits are the day number and the rest decimals, filled up to eight. 57001.5
        // leaves "0015", which has one decimal and gets seven zeros: 00150000000, or 1.5 times
        // 1e8.
        decimals.append(8 - (decimals.size() - 3), '0');
        // The exact epoch times 2e8, as an integer; doubling removes the .5 of the midnight. For
        // 18020.53395389 this is 4916237 * 1e8 + 2 * 2053395389. The result is far below 2^53, so
        // its conversion to double is exact and the division is the one step that rounds.
        const long long twice = static_cast<long long>(2.0 * yearStart) * 100000000LL + 2 * std::stoll(decimals);
        // Compared for equality on purpose. Neighbouring doubles at this size are about 4.7e-10
        // days apart, a difference that a tolerance like the 1e-8 used elsewhere would hide.
        EXPECT_EQ(m.manager.GetSatellite(0)->epoch, static_cast<double>(twice) / 2.0e8);
    }
}

// The years 57 and 58 stand on either side of the turn: 57 is read as 2057 and 58 as 1958, both in
// the launch designator and in the epoch.
TEST(SatelliteFiles, TwoDigitYearsAndImpliedDecimals)
{
    struct Case {
        std::string line1;
        std::string objectId;
        double epoch;
        double secondRate;
        double dragTerm;
    };
    auto line1 = [](const std::string& launch, const std::string& epoch, const std::string& ddot,
                    const std::string& bstar) {
        // The arguments must be 8, 14, 8 and 8 characters wide, sign column included, to put every
        // field into its place.
        return "1 25544U " + launch + " " + epoch + "  .00001952 " + ddot + " " + bstar + " 0  9995";
    };
    // An exponent field such as -12345+1 reads as -0.12345 times 10, or -1.2345. A day number of
    // 001.5 is noon on January 1.
    const Case cases[] = {
        {line1("57067A  ", "57001.50000000", " 00000-0", " 36713-4"), "2057-067A", JulianDay(2057, 1, 1, 12, 0, 0),
         0.0, 0.36713e-4},
        {line1("58067A  ", "58001.50000000", " 12345-3", "-11606-4"), "1958-067A", JulianDay(1958, 1, 1, 12, 0, 0),
         0.12345e-3, -0.11606e-4},
        {line1("24001ABC", "24001.50000000", "-12345+1", " 00000+0"), "2024-001ABC",
         JulianDay(2024, 1, 1, 12, 0, 0), -0.12345e1, 0.0},
    };
    for (const Case& c : cases) {
        // Guards the test data: a wrongly padded argument would move later columns, and the
        // failures would seem to come from the reader.
        ASSERT_EQ(c.line1.size(), 69u) << c.line1;
        LoadedManager m("", kOneCatalog, CrLf({c.line1, kIssLine2}));  // no name line
        ASSERT_EQ(m.manager.GetSatelliteCount(), 1) << c.line1;
        const CSatelliteRecord& r = *m.manager.GetSatellite(0);
        EXPECT_EQ(r.objectId, c.objectId);
        EXPECT_EQ(r.objectName, "");
        EXPECT_NEAR(r.epoch, c.epoch, 1e-8) << c.line1;
        EXPECT_NEAR(r.meanMotionSecondRate, c.secondRate, 1e-15) << c.line1;
        EXPECT_NEAR(r.dragTerm, c.dragTerm, 1e-15) << c.line1;
    }
}

TEST(SatelliteFiles, BrokenElementSets)
{
    // A set whose fields fail the checks is reported and skipped; the next one loads.
    std::string badLine2 = kIssLine2;
    // The mean motion occupies 11 characters from index 52. The replacement has the same length,
    // so nothing else on the line moves.
    badLine2.replace(52, 11, "15.5x231506");
    LoadedManager skipped("", kOneCatalog,
                          CrLf({"BAD", kIssLine1, badLine2, "GOOD", kIssLine1, kIssLine2}));
    // The load still succeeds here, unlike a CSV file, where a bad field ends the load with a
    // failure.
    EXPECT_TRUE(skipped.loaded);
    ASSERT_EQ(skipped.manager.GetSatelliteCount(), 1);
    EXPECT_EQ(skipped.manager.GetSatellite(0)->objectName, "GOOD");
    ASSERT_EQ(skipped.messages.size(), 1u);
    EXPECT_EQ(skipped.messages[0], "Non-number in MEAN_MOTION field on line  3\r     15.5x231506");

    // A malformed set ends the load, with a message.
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    std::string otherNumber = kIssLine2;
    otherNumber.replace(2, 5, "25545");
    const std::string longName(27, 'N');
    const Case cases[] = {
        {{"NAME", kIssLine2, kIssLine1},
         "Bad two-line element set (line 1 expected) in Satellite Elements file on line 2\r     " + kIssLine2},
        {{kIssLine1, otherNumber},
         "Bad two-line element set (line 2 expected) in Satellite Elements file on line 2\r     " + otherNumber},
        {{longName, kIssLine1, kIssLine2},
         "Bad two-line element set (line 1 expected) in Satellite Elements file on line 1\r     " + longName},
    };
    for (const Case& c : cases) {
        LoadedManager m("", kOneCatalog, CrLf(c.lines));
        EXPECT_FALSE(m.loaded);
        EXPECT_EQ(m.manager.GetSatelliteCount(), 0);
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0], c.message);
    }

    // A line 2 without its checksum is read, so it is counted too: every set has room.
    const std::string shortLine2 = kIssLine2.substr(0, 68);
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i) {
        lines.push_back(kIssLine1);
        // One full set among seven makes a wrong count visible. Counting full lines alone would
        // give 1 + 5 = 6 places, too few for seven sets, while counting them all gives 12.
        lines.push_back(i == 0 ? kIssLine2 : shortLine2);
    }
    LoadedManager counted("", kOneCatalog, CrLf(lines));
    EXPECT_TRUE(counted.loaded);
    EXPECT_EQ(counted.capacity, 12);
    EXPECT_EQ(counted.manager.GetSatelliteCount(), 7);
    EXPECT_TRUE(counted.messages.empty());
}

TEST(SatelliteFiles, ShippedGpredictSetsLoadWithoutAMessage)
{
    // The catalogue has just a header, so no row can replace the names that the file itself
    // supplies.
    LoadedManager m("", CrLf({kCatalogHeader}), ReadAll(SatelliteTestData() / "gpredict_satellites.3le"));
    EXPECT_TRUE(m.loaded);
    // The message is read just when this expectation fails, which means that there is at least
    // one.
    EXPECT_TRUE(m.messages.empty()) << m.messages[0];
    EXPECT_EQ(m.manager.GetSatelliteCount(), 979);
    bool iss = false;
    for (int i = 0; i < m.manager.GetSatelliteCount(); ++i) {
        const CSatelliteRecord& r = *m.manager.GetSatellite(i);
        EXPECT_GT(r.meanMotion, 0.0) << r.objectName;
        EXPECT_GE(r.eccentricity, 0.0) << r.objectName;
        EXPECT_LT(r.eccentricity, 1.0) << r.objectName;
        // Remembers a match across the whole loop; number and name must agree within the same
        // record.
        iss = iss || (r.catalogNumber == 25544 && r.objectName == "ISS (ZARYA)");
    }
    EXPECT_TRUE(iss);
}

// Files as sources and hand copies have them. Every readable set loads, whatever is left
// out is named with its line, nothing raises a message box of its own, and the update's
// check of the same file sees the same messages (and takes the file only without any).
TEST(SatelliteFiles, HowRealFilesAreReadAndChecked)
{
    const std::string gpredict = ReadAll(SatelliteTestData() / "gpredict_satellites.3le");
    // Each line of text changed by edit.
    auto eachLine = [](const std::string& text, auto edit) {
        std::string out;
        std::size_t at = 0;
        while (at < text.size()) {
            // For a last line without CR LF, end is npos. The substring then runs to the end of
            // the text, and the line gets an ending like the others.
            const std::size_t end = text.find("\r\n", at);
            out += edit(text.substr(at, end - at)) + "\r\n";
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return out;
    };
    const std::string paddedTo80 = eachLine(gpredict, [](std::string line) {
        // Blanks are added up to column 80, and a line that is already longer keeps its length
        // instead of being cut.
        line.resize(std::max<std::size_t>(line.size(), 80), ' ');
        return line;
    });
    const std::string blankAfterLine2 = eachLine(gpredict, [](std::string line) {
        return line.starts_with("2 ") ? line + " \r" : line;  // a blank and a stray CR
    });

    auto epoch = [](const std::string& digits) {
        std::string line = kIssLine1;
        // Index 20 is the first digit of the day number, after the two digits of the year at 18
        // and 19.
        line.replace(20, digits.size(), digits);
        return line;
    };
    const std::string badDay = epoch("xx0");  // "18xx0.53395389"
    const std::string day400 = epoch("400");
    const std::string feb30 = [] {
        std::string row = ElementsRow("B", 2);
        // A date with well-formed digits that the calendar doesn't have; the loader must refuse it
        // and not roll it over into March.
        row.replace(row.find("2024-03-05"), 10, "2024-02-30");
        return row;
    }();

    std::vector<std::string> manySites = {kCatalogHeader};
    std::vector<std::string> manySatellites = {kElementsHeader};
    for (int i = 1; i <= 60; ++i) {
        manySatellites.push_back(ElementsRow("S", i));
        // Every row names a different launch site, ten more than the list takes. The satellites
        // still get their catalogue rows, and the load reports the full list once.
        manySites.push_back(CatalogRow(i, "G", "F", "+", "US", "PAY", "SITE" + std::to_string(i)));
    }

    const std::string twoCsv = CrLf({kElementsHeader, ElementsRow("A", 1), "", ElementsRow("B", 2)});
    const std::string noRows = CrLf({kCatalogHeader});
    struct Case {
        const char* what;
        // An empty csv or tle means that the folder lacks that file, so each case decides which
        // form of the elements is read.
        std::string csv, tle, catalog;
        bool loaded;
        // Satellites that remain after the load, then how many of them received a catalogue row.
        int satellites;
        int catalogued;
        std::vector<std::string> messages;
        SatelliteFileType checked;
    };
    using T = SatelliteFileType;
    // Two-line sets with a bad epoch are skipped and the load still succeeds, while a bad date in
    // CSV or a bad catalogue number makes it fail. The line numbers include name lines: "epoch day
    // 400" is the fourth line because a good set of two lines and the name BAD come first.
    const Case cases[] = {
        {"979 sets padded to 80 columns", "", paddedTo80, noRows, true, 979, 0, {}, T::ElementsTle},
        {"a blank and a CR after each line 2", "", blankAfterLine2, noRows, true, 979, 0, {}, T::ElementsTle},
        {"blank lines between sets", "", CrLf({"ISS", kIssLine1, kIssLine2, "", "   ", "ISS 2", kIssLine1, kIssLine2}),
         kOneCatalog, true, 2, 0, {}, T::ElementsTle},
        {"a blank line between records", twoCsv, "", kOneCatalog, true, 2, 0, {}, T::ElementsCsv},
        {"a blank line between catalogue rows", twoCsv, "",
         CrLf({kCatalogHeader, CatalogRow(1, "G"), "", CatalogRow(2, "G")}), true, 2, 2, {}, T::Catalog},
        {"an epoch day that is no number", "", CrLf({"BAD", badDay, kIssLine2, "GOOD", kIssLine1, kIssLine2}),
         kOneCatalog, true, 1, 0, {"Non-number in EPOCH field on line  2\r     18xx0.53395389"}, T::ElementsTle},
        {"epoch day 400", "", CrLf({kIssLine1, kIssLine2, "BAD", day400, kIssLine2}), kOneCatalog, true, 1, 0,
         {"Non-number in EPOCH field on line  4\r     18400.53395389"}, T::ElementsTle},
        {"February 30", CrLf({kElementsHeader, ElementsRow("A", 1), feb30}), "", kOneCatalog, false, 1, 0,
         {"Non-number in EPOCH field on line  3\r     2024-02-30T14:07:09.500"}, T::ElementsCsv},
        {"a bad catalogue row after two-line sets", "", CrLf({"ISS", kIssLine1, kIssLine2}),
         CrLf({kCatalogHeader, CatalogRow(1, "G"), "X,Y,12a"}), false, 1, 0,
         {"Non-integer in NORAD_CAT_ID field on line3\r     12a"}, T::Catalog},
        {"60 launch sites for a list of 50", CrLf(manySatellites), "", CrLf(manySites), true, 60, 60,
         {"Launch Site List exceeded max length"}, T::Catalog},
    };
    // Set up before the loop, so that it covers both the loads and the checks of every case.
    MessageSink::Capture boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedManager m(c.csv, c.catalog, c.tle);
        EXPECT_EQ(m.loaded, c.loaded);
        EXPECT_EQ(m.manager.GetSatelliteCount(), c.satellites);
        EXPECT_EQ(m.messages, c.messages);
        int catalogued = 0;
        for (int i = 0; i < m.manager.GetSatelliteCount(); ++i)
            catalogued += m.manager.GetSatellite(i)->catalogEntry;
        EXPECT_EQ(catalogued, c.catalogued);

        // The check is given the one text that the case is about, the same bytes that the manager
        // has just loaded.
        const std::string& file = c.checked == T::Catalog ? c.catalog : c.checked == T::ElementsTle ? c.tle : c.csv;
        const SatelliteFileCheck check = CheckSatelliteFile(c.checked, file);
        EXPECT_EQ(check.messages, c.messages);
        // This is stricter than the load, which may succeed with a message, as it does with the 60
        // launch sites or with a skipped set.
        EXPECT_EQ(check.ok, c.messages.empty());
        // For a catalogue, records counts its own rows, which need not equal the number of
        // satellites loaded, so the two aren't compared there.
        if (c.checked != T::Catalog && check.ok) {
            EXPECT_EQ(check.records, c.satellites);
        }
    }
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST(SatelliteFiles, CatalogueMerge)
{
    // 10 and 11 share a group; 12 has groups that differ only in case; 99 is not loaded;
    // a satellite appears twice in the elements (the first record takes the row).
    const std::string elements = CrLf({kElementsHeader, ElementsRow("TEN", 10), ElementsRow("ELEVEN", 11),
                                       ElementsRow("TWELVE", 12), ElementsRow("TEN AGAIN", 10),
                                       ElementsRow("NO ROW", 13)});
    const std::string catalog = CrLf({
        kCatalogHeader,
        CatalogRow(10, "zeta", "Comms", "+", "US", "PAY", "AFETR", "11/20/1998"),
        CatalogRow(11, "zeta", "Comms", "", "XYZ", "DEB", "TYMSC", ""),
        CatalogRow(12, "Alpha", "Debris", "D", "PRC", "R/B", "NOPE", "1/2/2003"),
        CatalogRow(99, "Never Added", "Nothing", "Q", "QQ", "QQQ", "QQQQ", "1/1/2000"),
        "CAT NAME 12,2003-001B,12,R/B,D,PRC,1/2/2003,NOPE",  // fewer fields than the header
    });
    // The merge runs inside the load: catalogue rows are matched to the loaded records by number,
    // and their texts go into shared lists to which the records hold indices.
    LoadedManager m(elements, catalog);
    ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
    EXPECT_TRUE(m.messages.empty());
    CSatelliteManager& mgr = m.manager;

    // The merge leaves the records in the order of the elements file, so these indices follow the
    // rows above.
    const CSatelliteRecord& ten = *mgr.GetSatellite(0);
    const CSatelliteRecord& eleven = *mgr.GetSatellite(1);
    const CSatelliteRecord& twelve = *mgr.GetSatellite(2);
    EXPECT_TRUE(ten.catalogEntry);
    EXPECT_FALSE(mgr.GetSatellite(3)->catalogEntry);
    EXPECT_FALSE(mgr.GetSatellite(4)->catalogEntry);
    // A record without a catalogue row has -1 as its index into the group list and a launch time
    // of 0.
    EXPECT_EQ(mgr.GetSatellite(4)->group, -1);
    EXPECT_EQ(mgr.GetSatellite(4)->launchTime, 0.0);

    // Names and designators come from the catalogue when it has them.
    EXPECT_EQ(ten.objectName, "CAT NAME 10");
    EXPECT_EQ(ten.notes, "a note");
    EXPECT_DOUBLE_EQ(ten.catalogPeriod, 92.9);
    EXPECT_DOUBLE_EQ(ten.catalogApogee, 420.0);
    EXPECT_DOUBLE_EQ(ten.radarCrossSection, 399.05);
    // The date is read as month/day/year and placed at noon, hence the whole number. The record's
    // validity begins at the same moment.
    EXPECT_DOUBLE_EQ(ten.launchTime, 2451138.0);
    EXPECT_DOUBLE_EQ(ten.validFrom, 2451138.0);
    EXPECT_LT(eleven.launchTime, 1721500.0);  // an empty launch date: long before any launch

    // The short row left the trailing columns empty for that row only.
    EXPECT_EQ(twelve.notes, "");
    EXPECT_EQ(twelve.catalogPeriod, 0.0);
    EXPECT_EQ(ten.notes, "a note");

    // Lists hold each value once, sorted without regard to case; the records follow.
    std::string name;
    ASSERT_EQ(mgr.GetGroupCount(), 3);  // "", "Alpha" and "zeta": the short row's group is empty
    EXPECT_TRUE(mgr.GetGroupName(ten.group, name));
    EXPECT_EQ(name, "zeta");
    EXPECT_EQ(ten.group, eleven.group);
    // The index was 0 when the row was read. Sorting moves the names, so the indices in the
    // records must be renumbered after it or they would point to other groups.
    EXPECT_EQ(ten.group, 2);  // entered first, sorts last
    EXPECT_TRUE(mgr.GetGroupName(twelve.group, name));
    EXPECT_EQ(name, "");      // the short row's empty group replaced "Alpha" for this satellite
    // Row 99 has no satellite, and its texts must not take up places in the lists.
    EXPECT_EQ(mgr.CatalogLists().function.Find("Nothing"), -1);

    // Code lists: known codes by the tables, unknown ones marked.
    using Getter = bool (CSatelliteManager::*)(int, std::string&) const;
    auto named = [&mgr](Getter get, int index) {
        std::string text = "<none>";
        (mgr.*get)(index, text);
        return text;
    };
    EXPECT_EQ(named(&CSatelliteManager::GetOwnerName, ten.owner), "United States");
    // A code that the tables don't know is shown as it stands behind two asterisks, so no
    // information from the file is lost.
    EXPECT_EQ(named(&CSatelliteManager::GetOwnerName, eleven.owner), "** XYZ");
    EXPECT_EQ(named(&CSatelliteManager::GetOwnerName, twelve.owner), "China");
    EXPECT_EQ(named(&CSatelliteManager::GetOpsStatusName, eleven.opsStatus), "No Status Reported");
    EXPECT_EQ(named(&CSatelliteManager::GetOpsStatusCode, ten.opsStatus), "+");
    EXPECT_EQ(named(&CSatelliteManager::GetLaunchSiteName, eleven.launchSite), "Tyuratam/Baikanur, Kazakhstan");
    EXPECT_EQ(named(&CSatelliteManager::GetLaunchSiteName, twelve.launchSite), "** NOPE");
}

TEST(SatelliteFiles, ListsKeepCaseDistinctNamesInTheirOrder)
{
    CSatelliteNameList list(3, false, "Group List exceeded max length");
    MessageSink::Capture capture;
    EXPECT_EQ(list.Add("beta"), 0);
    EXPECT_EQ(list.Add("Beta"), 1);
    EXPECT_EQ(list.Add("alpha"), 2);
    // The list already holds its three names here. A name that is present is still found, while
    // the new one on the next line gets -1.
    EXPECT_EQ(list.Add("beta"), 0);
    EXPECT_EQ(list.Add("gamma"), -1);
    EXPECT_TRUE(capture.Messages().empty());  // the loader reports a full list, once
    EXPECT_STREQ(list.FullMessage(), "Group List exceeded max length");
    list.Sort();
    EXPECT_EQ(list.Name(0), "alpha");
    // The two spellings are equal when case is ignored, so they keep the order in which they were
    // added.
    EXPECT_EQ(list.Name(1), "beta");
    EXPECT_EQ(list.Name(2), "Beta");
    // NewIndex takes the index that Add returned and gives the place after sorting: beta moved
    // from 0 to 1, Beta from 1 to 2 and alpha from 2 to 0. The -1 of a missing entry passes
    // through unchanged.
    EXPECT_EQ(list.NewIndex(0), 1);
    EXPECT_EQ(list.NewIndex(1), 2);
    EXPECT_EQ(list.NewIndex(2), 0);
    EXPECT_EQ(list.NewIndex(-1), -1);
}

TEST(SatelliteFiles, OrbitClasses)
{
    struct Case {
        double period, inclination, eccentricity, argOfPericentre;
        const char* name;
    };
    // Neighbouring cases differ in the value that decides the class. At 1436 minutes, an
    // inclination of 0.1 is geostationary, 5 is geosynchronous and 85 is polar, whatever the
    // period. At 718 minutes and 63.4 degrees, an argument of pericentre of 270 makes a Molniya
    // orbit, but 180 does not.
    const Case cases[] = {
        {1436, 0.1, 0.0002, 0, "Geostationary (GEO)"},
        {1436, 5, 0.0002, 0, "Geosynchronous (GSO)"},
        {1436, 5, 0.5, 0, "Geosynchronous, Highly Eliptical"},
        {1436, 85, 0.0002, 0, "Polar"},
        {1436, 63.4, 0.25, 270, "Tundra"},
        {718, 63.4, 0.7, 270, "Molniya"},
        {718, 63.4, 0.7, 180, "Semi-Synchronous, Highly Eliptical"},
        {718, 55, 0.01, 0, "Semi-Synchronous"},
        {100, 98, 0.001, 0, "Polar"},
        {100, 75, 0.001, 0, "Near Polar"},
        {100, 51.6, 0.001, 0, "Low Earth Orbit (LEO)"},
        {700, 55, 0.01, 0, "Medium Earth Orbit (MEO)"},
        {700, 40, 0.5, 0, "Medium (MEO), Highly Eliptical"},
        {6000, 30, 0.1, 0, "High Earth Orbit (HEO)"},
        {6000, 85, 0.8, 0, "Polar, Highly Eliptical"},
    };
    for (const Case& c : cases) {
        CSatelliteRecord r;
        // The table gives periods in minutes, but the record derives its period and radii from the
        // mean motion, so it's converted back first: 1436 minutes is about 1.0028 revolutions a
        // day.
        r.meanMotion = 1440.0 / c.period;
        r.eccentricity = c.eccentricity;
        // Must run before the call below, which takes the eccentricity indirectly, through the
        // apogee and perigee radii computed here.
        r.ComputeDerivedElements();
        EXPECT_STREQ(CSatelliteManager::OrbitClassName(r.period, c.inclination, r.apogeeRadius, r.perigeeRadius,
                                                       c.argOfPericentre),
                     c.name)
            << c.period << " " << c.inclination;
    }
}

TEST(SatelliteFiles, ChecksOfDownloadedFiles)
{
    const std::string csv = CrLf({kElementsHeader, ElementsRow("A", 1), ElementsRow("B", 2)});
    const std::string tle = CrLf({"ISS", kIssLine1, kIssLine2});
    const std::string catalog = CrLf({kCatalogHeader, CatalogRow(5, "G"), CatalogRow(6, "G")});

    struct Case {
        SatelliteFileType type;
        std::string bytes;
        bool ok;
        int records;
    };
    std::string badCatalog = catalog;
    // Puts a letter into the first row's 420 and leaves the second row intact, so one bad row is
    // enough to fail the file.
    badCatalog.replace(badCatalog.find(",420,"), 5, ",4x0,");
    // Besides good files of each type, this has elements offered as the wrong type, a file cut in
    // half, an empty one and a web page sent in place of the data.
    const Case cases[] = {
        {SatelliteFileType::ElementsCsv, csv, true, 2},
        {SatelliteFileType::ElementsTle, tle, true, 1},
        {SatelliteFileType::Catalog, catalog, true, 2},
        {SatelliteFileType::ElementsCsv, tle, false, 0},
        {SatelliteFileType::ElementsTle, csv, false, 0},
        {SatelliteFileType::Catalog, badCatalog, false, 2},  // rows are checked even without satellites
        {SatelliteFileType::ElementsCsv, csv.substr(0, csv.size() / 2), false, 0},
        {SatelliteFileType::ElementsCsv, "", false, 0},
        {SatelliteFileType::ElementsTle, "<html>Not found</html>", false, 0},
    };
    MessageSink::Capture shown;
    for (const Case& c : cases) {
        const SatelliteFileCheck check = CheckSatelliteFile(c.type, c.bytes);
        EXPECT_EQ(check.ok, c.ok) << c.bytes.substr(0, 40);
        // The number of records is compared just for files that must pass; for the others the
        // verdict alone is tested.
        if (c.ok) {
            EXPECT_EQ(check.records, c.records);
        }
        // A text without a single record can't pass, even if reading it raised no message.
        EXPECT_EQ(check.ok, check.messages.empty() && check.records > 0);
    }
    EXPECT_TRUE(shown.Messages().empty());  // a check never shows a message box

    TempFolder folder;
    WriteBytes(folder.Path() / "f.txt", tle);
    EXPECT_TRUE(CheckSatelliteFileAt(SatelliteFileType::ElementsTle, folder.Path() / "f.txt").ok);
    // A file that can't be opened is a failed check and not an exception.
    EXPECT_FALSE(CheckSatelliteFileAt(SatelliteFileType::ElementsTle, folder.Path() / "missing.txt").ok);
}

TEST(SatelliteFiles, GarbageNeverBreaksTheReaders)
{
    // Random bytes and damaged copies of good files, under the sanitizers.
    const std::string good[] = {
        CrLf({kElementsHeader, ElementsRow("A", 1), ElementsRow("B", 2)}),
        CrLf({"ISS", kIssLine1, kIssLine2, kIssLine1, kIssLine2}),
        CrLf({kCatalogHeader, CatalogRow(1, "G"), CatalogRow(2, "H")}),
    };
    const SatelliteFileType types[] = {SatelliteFileType::ElementsCsv, SatelliteFileType::ElementsTle,
                                       SatelliteFileType::Catalog};
    // The fixed seed repeats the same sequence of random numbers on each run, so that a failure
    // can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        // Takes the three good files in turn, which gives each of them 100 rounds.
        const int kind = round % 3;
        std::string bytes = good[kind];
        const int damage = 1 + static_cast<int>(random() % 20);
        for (int d = 0; d < damage; ++d) {
            // One past the last byte is allowed, so that insertions can also append. The two cases
            // that change or erase existing bytes test for it first.
            const std::size_t at = random() % (bytes.size() + 1);
            switch (random() % 4) {
            case 0: if (at < bytes.size()) bytes[at] = static_cast<char>(random()); break;
            // These eight characters carry meaning in the formats: separators, line ends, the
            // comment sign and parts of numbers. Inserting them reaches deeper into the parsers
            // than random bytes would.
            case 1: bytes.insert(at, 1, ",\r\n;-+E."[random() % 8]); break;
            case 2: if (at < bytes.size()) bytes.erase(at, 1 + random() % 30); break;
            // Up to 1999 copies of one byte, to produce fields and lines far longer than real
            // files have.
            default: bytes.insert(at, std::string(random() % 2000, static_cast<char>(random()))); break;
            }
        }
        // Each damaged text is read as all three types, whatever it started as. The results are
        // ignored: the test passes when every call returns.
        for (SatelliteFileType type : types)
            (void)CheckSatelliteFile(type, bytes);
    }
}
