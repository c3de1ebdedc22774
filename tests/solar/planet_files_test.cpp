/*
 * Runs the body model's planets reader, user-body reader and user-body writer on small files in a
 * temporary folder, then checks the return value, the body counts, the element rows and the
 * captured messages. The planets tests build their text from kHeader and Row, and most hand it to
 * ReadPlanets, which returns the model together with the messages of that one read. The user-body
 * tests use UserRecord and UserLine, which describe the same body as a record and as its line in
 * the file, so the two must change together. A model already reads the paths given to its
 * constructor, so a Capture has to stand before the model is made if those messages matter.
 */
#include "solar/BodiesModel.h"

#include "platform/MessageSink.h"
#include "platform/Utf16Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Six fields and a CR LF: name, diameter in metres, red, green, blue, mass. The test without line
// ends cuts exactly two characters off, so the ending must stay two bytes long.
const std::string kHeader = "Earth, 12742000.0, 70, 130, 230, 5.9722E+24\r\n";
// One element row in the fourteen-column layout, ending with a comma as the usual tables
// do; %JD% is replaced.
const std::string kRow =
    " %JD%, A.D. 2000-Jan-01 12:00:00.0000, 1.67E-02, 9.83E-01, 1.0E-03, 1.7E+02, 2.8E+02, 2.451E+06, "
    "9.856E-01, 3.57E+02, 3.57E+02, 1.0E+00, 1.017E+00, 3.65E+02,\r\n";

// The Julian Day goes in as text, not as a number, so a test can choose its notation:
// "2.451545E+06" and "2451545.0" are both used below.
std::string Row(const std::string& jd)
{
    std::string r = kRow;
    // The 4 is the length of "%JD%". If the mark were lost from kRow, find would give npos and
    // replace would throw instead of returning a wrong row.
    r.replace(r.find("%JD%"), 4, jd);
    return r;
}

// Binary mode keeps CR LF and bare LF as the test wrote them on every platform. The stream is a
// temporary, so it is flushed and closed at the end of its statement and the file is complete
// before the path is returned.
std::filesystem::path Write(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const auto path = folder.Path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// What one read left behind. The messages are those of ReadPlanetsFile alone, without the ones
// from constructing the model.
struct ReadResult {
    bool complete = false;
    std::vector<std::string> messages;
    std::unique_ptr<CBodiesModel> model;
};

// Makes a model that has no planets yet, then calls the reader directly so that its return value
// can be seen, which the constructor cannot give.
ReadResult ReadPlanets(const std::string& bytes)
{
    TempFolder folder;
    const auto path = Write(folder, "AllPlanets.txt", bytes);
    ReadResult r;
    MessageSink::Capture capture;
    r.model = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", std::filesystem::path());
    // The constructor has just reported that none.txt could not be opened. Without this call that
    // message would stand first in every result.
    capture.Clear();
    r.complete = r.model->ReadPlanetsFile(path);
    r.messages = capture.Messages();
    return r;
}

// Here bodies is the expected planetCount and rowsOfLast the element rows of the last body. The
// count is also checked after a failed read, because bodies accepted before the bad line stay in
// the model.
struct ReaderCase {
    const char* what;
    std::string file;
    bool complete;
    std::string message;  // "" for none
    int bodies;
    int rowsOfLast;
};

TEST(PlanetsFile, ReadsHeadersAndRowsAndReportsTheFirstBadField)
{
    const std::string good = kHeader + Row("2.451545E+06") + Row("2.451585E+06");
    const ReaderCase cases[] = {
        {"two rows with trailing commas", good, true, "", 1, 2},
        {"one-field marker lines are skipped", kHeader + "$$SOE\r\n" + Row("2.451545E+06") + "$$EOE\r\n", true, "",
         1, 1},
        {"column titles fail on the Julian Day",
         kHeader + "JDTDB, Calendar Date (TDB), EC, QR, IN, OM, W, Tp, N, MA, TA, A, AD, PR,\r\n", false,
         "2: Non-number in Julian Data field ", 1, 0},
        {"first line without six fields",
         Row("2.451545E+06"), false,
         ": The first line of the file should have six fields.  Should be a planet name, diameter, color RGB, and "
         "mass. ",
         0, 0},
        {"four-digit red", "Earth, 12742000.0, 1000, 130, 230, 5.9722E+24\r\n", false,
         ": Misformed RGB(R) value for planet on line 1", 0, 0},
        {"blue with a letter", "Earth, 12742000.0, 70, 130, 2x0, 5.9722E+24\r\n", false,
         ": Misformed RGB(B) value for planet on line 1", 0, 0},
        {"three-digit red behind a blank",
         "Earth, 12742000.0,  255, 130, 230, 5.9722E+24\r\n" + Row("2.451545E+06"), true, "", 1, 1},
        {"upper-case exponent in the diameter",
         "Earth, 1.2742E+07, 70, 130, 230, 5.9722e+24\r\n" + Row("2.451545E+06"), true, "", 1, 1},
        {"lower-case exponent in the diameter", "Earth, 1.2742e+07, 70, 130, 230, 5.9722E+24\r\n", false,
         ": Misformed diameter value for planet on line 1", 0, 0},
        {"bad mass", "Earth, 12742000.0, 70, 130, 230, 5.9722x24\r\n", false,
         ": Misformed mass value for planet on line 1", 0, 0},
        {"a blank line ends the file", kHeader + Row("2.451545E+06") + "\r\n" + Row("2.451585E+06"), true, "", 1, 1},
        {"last line without CR LF", kHeader + Row("2.451545E+06") + Row("2.451585E+06").substr(0, kRow.size() - 2),
         true, "", 1, 2},
        {"LF line ends", "Earth, 12742000.0, 70, 130, 230, 5.9722E+24\n" + Row("2.451545E+06"), true, "", 1, 1},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = ReadPlanets(c.file);
        EXPECT_EQ(r.complete, c.complete);
        // An empty text stands for an empty list, so a case without a message fails if the reader
        // says anything, and a case with one fails on a second message.
        const std::vector<std::string> expected =
            c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
        EXPECT_EQ(r.messages, expected);
        EXPECT_EQ(r.model->planetCount, c.bodies);
        // With no bodies the index would be -1.
        if (c.bodies > 0) {
            EXPECT_EQ(r.model->planets[c.bodies - 1].ElementRowCount(), c.rowsOfLast);
        }
    }
}

// Every position is worked out from the Earth's: a file that reads cleanly but gives no
// usable Earth first is reported, not left to draw a sky without Sun, Moon or planets.
TEST(PlanetsFile, ReportsAFileWithoutAUsableEarthFirst)
{
    const std::string mars = "Mars, 6779000.0, 230, 90, 40, 6.417E+23\r\n";
    // The body counts show that what was read stays in the model although the result is false. In
    // the second case the header of Mars directly follows the Earth's, which leaves the Earth with
    // no rows; in the third the name differs only in its case.
    const struct {
        const char* what;
        std::string file;
        int bodies;
    } cases[] = {
        {"another body first", mars + Row("2.451545E+06") + kHeader + Row("2.451545E+06"), 2},
        {"an Earth without element rows", kHeader + mars + Row("2.451545E+06"), 2},
        {"an Earth in lower case", "earth, 12742000.0, 70, 130, 230, 5.9722E+24\r\n" + Row("2.451545E+06"), 1},
        {"an empty file", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = ReadPlanets(c.file);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.model->planetCount, c.bodies);
        EXPECT_FALSE(r.model->HasEarth());
        // Has to be an ASSERT, since the next checks index the first message.
        ASSERT_EQ(r.messages.size(), 1u);
        // Searching backwards from position 0 can match only at position 0, so this tests the
        // beginning of the text. The message goes on with the path in the temporary folder, which
        // differs from run to run, so start and end are compared separately.
        EXPECT_EQ(r.messages[0].rfind("1: The first planet of the Planets Data file should be the Earth, named "
                                      "\"Earth\", followed by its element rows: ",
                                      0),
                  0u)
            << r.messages[0];
        EXPECT_NE(r.messages[0].find("AllPlanets.txt\r\nThe Sun, the Moon and the planets cannot be shown."),
                  std::string::npos)
            << r.messages[0];
    }
    // A file that stopped at a bad line has said so already: one message, not two.
    const ReadResult bad = ReadPlanets(kHeader + "JDTDB, x, EC, QR, IN, OM, W, Tp, N, MA, TA, A, AD, PR,\r\n");
    EXPECT_EQ(bad.messages, std::vector<std::string>{"2: Non-number in Julian Data field "});
}

TEST(PlanetsFile, NamesTheFieldAndLineOfABadRow)
{
    std::string row = Row("2.451545E+06");
    // Each text must occur first in the column it stands for, because find takes the first match.
    // The Julian Day 2.451545E+06 does not contain 2.451E+06, so the second one does reach the
    // time of periapsis.
    const std::string fields[] = {"1.67E-02", "2.451E+06", "9.856E-01", "1.0E+00"};
    const char* messages[] = {": Non-number in Eccentricity field ", ": Non-number in Time of periapsis field ",
                              ": Non-number in Mean motion field ", ": Non-number in Semi-major axis field "};
    for (int k = 0; k < 4; ++k) {
        std::string bad = row;
        // The lower-case e alone makes the field unreadable; as a value 0.01 would be acceptable.
        bad.replace(bad.find(fields[k]), fields[k].size(), "1.0e-02");
        std::string file = kHeader;
        for (int n = 0; n < 10; ++n)
            file += Row(std::to_string(2451545 + 40 * n) + ".0");
        file += bad;
        const ReadResult r = ReadPlanets(file);
        EXPECT_EQ(r.messages, std::vector<std::string>{std::string("12") + messages[k]});
    }
}

TEST(PlanetsFile, RowsBeforeABadLineGetTheirRates)
{
    // Mean anomaly 357 degrees, then 37 + 2 degrees 40 days on: the mean motion that carries
    // one row onto the next differs from the tabulated one.
    std::string second = Row("2.451585E+06");
    // The same text stands in the row twice, as mean anomaly and then as true anomaly. The first
    // match is the mean anomaly, which is the one the rates are worked out from.
    second.replace(second.find("3.57E+02"), 8, "3.9E+01");
    // The letter in the third Julian Day stops the read after two good rows. The rates must be
    // computed on that way out too, not just at a regular end of file.
    const ReadResult r = ReadPlanets(kHeader + Row("2.451545E+06") + second + "2.4516x5E+06, x, 1,1,1,1,1,1,1,1\r\n");
    ASSERT_FALSE(r.complete);
    ASSERT_EQ(r.model->planets[0].ElementRowCount(), 2);
    const ElementRow& row = r.model->planets[0].ElementRows()[0];
    EXPECT_NE(row.nCorrected, row.n);
    // From 357 to 39 degrees the short way is 39 - 357 + 360 = 42 degrees; over 40 days that is
    // 1.05 degrees a day against the tabulated 0.9856. The factor turns degrees into the radians
    // that the rows hold.
    EXPECT_NEAR(row.nCorrected, (39.0 - 357.0 + 360.0) * 0.017453292519943295 / 40.0, 1e-12);
}

TEST(PlanetsFile, TooManyBodiesOrRowsStopWithAMessageInsteadOfOverrunning)
{
    std::string file;
    for (int k = 0; k < CBodiesModel::kMaxBuiltIn + 1; ++k)
        file += (k == 0 ? std::string("Earth") : "Body" + std::to_string(k)) + ", 1000.0, 1, 2, 3, 1.0E+10\r\n";
    ReadResult r = ReadPlanets(file);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.model->planetCount, CBodiesModel::kMaxBuiltIn);
    EXPECT_EQ(r.messages, std::vector<std::string>{"16: Too many planets in the Planets Data file; at most 15 are read."});

    file = kHeader;
    for (int k = 0; k <= CPlanet::kMaxElementRows; ++k)
        file += Row(std::to_string(2400000 + k) + ".5");
    r = ReadPlanets(file);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.model->planets[0].ElementRowCount(), CPlanet::kMaxElementRows);
    EXPECT_EQ(r.messages, std::vector<std::string>{"2002: Too many element rows for Earth; at most 2000 are read."});
}

TEST(PlanetsFile, AFileWithoutLineEndsStopsAtItsFirstLine)
{
    // Cutting the CR LF joins the mass to 3 MiB of x, so the file is one line of over three
    // million characters. The reader has to give up with a single message and keep no body.
    const ReadResult r = ReadPlanets(kHeader.substr(0, kHeader.size() - 2) + std::string(3 << 20, 'x'));
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.model->planetCount, 0);
    EXPECT_EQ(r.messages.size(), 1u);
}

TEST(PlanetsFile, MissingFileIsReportedAndLeavesNoEarth)
{
    TempFolder folder;
    MessageSink::Capture capture;
    const auto path = folder.Path() / "AllPlanets.txt";
    // The constructor does the reading here, so its message is checked without a Clear in between.
    auto modelOwner = std::make_unique<CBodiesModel>(path, std::filesystem::path());
    CBodiesModel& model = *modelOwner;
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Could not open Planets Data file: " + path.string() + "\r\n"});
    EXPECT_EQ(model.planetCount, 0);
    EXPECT_FALSE(model.HasEarth());
}

// User bodies -------------------------------------------------------------------------

SolarOrbitDlgData UserRecord(const std::string& name)
{
    // The negative node and mean anomaly exercise the sign in the file. Members not set here, such
    // as meanAnomaly, keep the defaults of the type.
    SolarOrbitDlgData d;
    d.name = name;
    d.red = 12;
    d.green = 200;
    d.blue = 255;
    d.diameter = 950000.0;
    d.reflectivity = 0.09;
    d.mass = 9.39e20;
    d.ascendingNode = -1.25;
    d.argumentOfPeriapsis = 1.28;
    d.semiMajorAxis = 4.14e11;
    d.eccentricity = 0.0758;
    d.inclination = 0.1849;
    d.epochMeanAnomaly = -0.5;
    d.epochJulianDay = 2460000.5;
    return d;
}

// Fourteen fields, the numbers after the colours in fixed notation with eight decimals, as the
// writer gives them. The eccentricity is a parameter because the reader tests need a malformed one
// and one at the limit of 1.
std::string UserLine(const std::string& name, const std::string& e = "0.07580000")
{
    return name + ", 12, 200, 255, 950000.00000000, 0.09000000, 939000000000000000000.00000000, -1.25000000, "
                  "1.28000000, 414000000000.00000000, " + e + ", 0.18490000, -0.50000000, 2460000.50000000\r\n";
}

TEST(UserPlanetsFile, WritesAndReadsBackEveryField)
{
    TempFolder folder;
    const auto path = folder.Path() / "UserDefinedPlanets.txt";
    MessageSink::Capture capture;
    auto modelOwner = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", std::filesystem::path());
    CBodiesModel& model = *modelOwner;
    capture.Clear();
    model.userPlanets[0].SetUserValues(UserRecord("Ceres"));
    model.userPlanets[1].SetUserValues(UserRecord("Vesta, the bright one"));
    model.userPlanets[2].SetUserValues(UserRecord("Pallas\r\nthe second\n"));
    // The records were put straight into the array, so the count has to be set by hand before
    // writing.
    model.userPlanetCount = 3;
    ASSERT_TRUE(model.WriteUserPlanetsFile(path));

    // UTF-16LE, ", " between fields, the negative node with its sign; the comma of the
    // second name is left out and the line break of the third becomes a blank, so that
    // every body stays one readable line.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // CR LF counts as one line break and gives one blank, and the final LF gives another, which is
    // why the third name ends in a blank.
    EXPECT_EQ(bytes, EncodeUtf16Le(UserLine("Ceres") + UserLine("Vesta the bright one") +
                                   UserLine("Pallas the second ")));

    // This model reads the written file through its constructor. The capture was cleared earlier
    // and is still running, so the count below covers both the write and this read.
    auto againOwner = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", path);
    CBodiesModel& again = *againOwner;
    EXPECT_TRUE(capture.Messages().size() == 1);  // only the missing AllPlanets.txt
    ASSERT_EQ(again.userPlanetCount, 3);
    EXPECT_TRUE(again.UserPlanetsWritable());
    SolarOrbitDlgData back;
    again.userPlanets[0].GetUserRecord(back);
    const SolarOrbitDlgData want = UserRecord("Ceres");
    EXPECT_EQ(back.name, "Ceres");
    EXPECT_EQ(back.red, 12);
    EXPECT_EQ(back.blue, 255);
    EXPECT_DOUBLE_EQ(back.ascendingNode, want.ascendingNode);
    EXPECT_DOUBLE_EQ(back.semiMajorAxis, want.semiMajorAxis);
    EXPECT_DOUBLE_EQ(back.epochMeanAnomaly, want.epochMeanAnomaly);
    EXPECT_DOUBLE_EQ(back.epochJulianDay, want.epochJulianDay);
    // The file has no display flags: a body that has been read starts with its locator on and its
    // name off.
    EXPECT_TRUE(again.userPlanets[0].IsLocatorShown());
    EXPECT_FALSE(again.userPlanets[0].IsNameShown());
}

// Eight decimals would round these onto the reader's limits (no orbit at a = 0, an open
// one at e = 1), and the next start would stop at the body.
TEST(UserPlanetsFile, ValuesNextToTheReadersLimitsReadBack)
{
    TempFolder folder;
    const auto path = folder.Path() / "UserDefinedPlanets.txt";
    // With eight decimals 0.000000004 would become 0.00000000 and 0.999999996 would become
    // 1.00000000, both refused on reading.
    const std::string line = "Edge, 1, 2, 3, 0.5, 0.5, 0.123456789, 0.0, 0.0, 0.000000004, 0.999999996, 0.0, 0.0, "
                             "2451545.0\r\n";
    ASSERT_TRUE(WriteUtf16LeFile(path, line));
    MessageSink::Capture capture;
    auto modelOwner = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", std::filesystem::path());
    CBodiesModel& model = *modelOwner;
    ASSERT_TRUE(model.ReadUserPlanetsFile(path));
    // Writes back to the same path, so the next read gets the writer's own text and not the line
    // made above.
    ASSERT_TRUE(model.WriteUserPlanetsFile(path));
    capture.Clear();
    ASSERT_TRUE(model.ReadUserPlanetsFile(path)) << ::testing::PrintToString(capture.Messages());
    // One body after two reads into the same model: a read starts the list afresh and does not
    // append.
    ASSERT_EQ(model.userPlanetCount, 1);
    const EphemerisRecord& el = model.userPlanets[0].CurrentElements();
    EXPECT_EQ(el.a, 0.000000004);
    EXPECT_EQ(el.e, 0.999999996);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Away from 0 and 1 the eight decimals stay (the mass).
    EXPECT_EQ(bytes, EncodeUtf16Le("Edge, 1, 2, 3, 0.50000000, 0.50000000, 0.12345679, 0.00000000, 0.00000000, "
                                   "0.000000004, 0.999999996, 0.00000000, 0.00000000, 2451545.00000000\r\n"));
}

struct UserCase {
    const char* what;
    std::string text;
    bool complete;
    int bodies;
    bool message;
};

TEST(UserPlanetsFile, ReadsAtMostTenLinesAndStopsAtABadOne)
{
    std::string eleven;
    for (int k = 0; k < 11; ++k)
        eleven += UserLine("Body" + std::to_string(k));
    // The comma in "B, C" splits the name and makes fifteen fields, so reading ends there and D is
    // not reached. An eleventh line, unlike a sixteenth planet, is passed over without a message
    // and the read still counts as complete.
    const UserCase cases[] = {
        {"an eleventh line is ignored", eleven, true, 10, false},
        {"a comma in a name", UserLine("A") + UserLine("B, C") + UserLine("D"), false, 1, true},
        {"a letter in a number", UserLine("A") + UserLine("B", "0.1x"), false, 1, true},
        {"an open orbit", UserLine("A", "1.00000000") + UserLine("B"), false, 0, true},
        {"a blank line ends the file", UserLine("A") + "\r\n" + UserLine("B"), true, 1, false},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto path = folder.Path() / "UserDefinedPlanets.txt";
        ASSERT_TRUE(WriteUtf16LeFile(path, c.text));
        MessageSink::Capture capture;
        auto modelOwner = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", std::filesystem::path());
    CBodiesModel& model = *modelOwner;
        capture.Clear();
        EXPECT_EQ(model.ReadUserPlanetsFile(path), c.complete);
        EXPECT_EQ(model.userPlanetCount, c.bodies);
        if (c.message)
            EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Error in the User-Defined Planet file."});
        else
            EXPECT_TRUE(capture.Messages().empty());
    }
}

TEST(UserPlanetsFile, IsNotRewrittenAfterAReadThatStopped)
{
    TempFolder folder;
    const auto path = folder.Path() / "UserDefinedPlanets.txt";
    const std::string text = UserLine("A") + UserLine("B, C") + UserLine("D");
    ASSERT_TRUE(WriteUtf16LeFile(path, text));
    MessageSink::Capture capture;
    auto modelOwner = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", path);
    CBodiesModel& model = *modelOwner;
    ASSERT_EQ(model.userPlanetCount, 1);
    // The stopped read left B and D out of the model. Writing now would replace the file with the
    // single line of A, so the model refuses.
    EXPECT_FALSE(model.UserPlanetsWritable());
    capture.Clear();
    EXPECT_FALSE(model.WriteUserPlanetsFile(path));
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("not rewritten"), std::string::npos);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The refusal must come before the file is opened for writing, or its content would already be
    // gone.
    EXPECT_EQ(bytes, EncodeUtf16Le(text));
}

TEST(UserPlanetsFile, MissingFileIsSilent)
{
    TempFolder folder;
    MessageSink::Capture capture;
    auto modelOwner = std::make_unique<CBodiesModel>(folder.Path() / "none.txt", folder.Path() / "UserDefinedPlanets.txt");
    CBodiesModel& model = *modelOwner;
    EXPECT_EQ(capture.Messages().size(), 1u);  // the planets file only
    EXPECT_EQ(model.userPlanetCount, 0);
}

}  // namespace
