// The whole program, headless: started as main() starts it, worked through every display
// mode and dialog, closed the normal way; then its per-user files are read back with the
// program's own readers, and a second start must read them without a word.

#include "ChildProcess.h"

#include "app/DisplayOptions.h"
#include "app/SavedTimes.h"
#include "app/StoredPositions.h"
#include "app/TimeZones.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "platform/Utf16Text.h"
#include "solar/BodiesModel.h"
#include "state/State.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::IsEmpty;

namespace {

const char* kElements = "ISS (ZARYA)\r\n"
                        "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995\r\n"
                        "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365\r\n"
                        "NOAA 19\r\n"
                        "1 33591U 09005A   18020.54434198 +.00000061 +00000-0 +58254-4 0  9990\r\n"
                        "2 33591 099.1403 003.2468 0013789 209.4513 150.5871 14.12316812463232\r\n";
const char* kCatalog =
    "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,APOGEE,"
    "PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
    "25544,PAY,+,ISS,11/20/1998,TYMSC,92.9,51.6,420,410,399,,EA,ORB,Space Station,ISS,\r\n"
    "33591,PAY,+,US,02/06/2009,AFWTR,102.1,99.2,870,850,,,EA,ORB,Weather,NOAA,\r\n";

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file without its "Current Time" record, which holds the moment the run ended.
std::string WithoutCurrentTime(const std::string& bytes)
{
    const std::string prefix = EncodeUtf16Le("Current Time~");
    if (bytes.compare(0, prefix.size(), prefix) != 0)
        return bytes;
    const std::string lineEnd = EncodeUtf16Le("\r\n");
    const auto end = bytes.find(lineEnd);
    return end == std::string::npos ? std::string() : bytes.substr(end + lineEnd.size());
}

std::vector<std::string> Names(int count, const std::function<std::string(int)>& name)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(name(i));
    return names;
}

fs::path ThisProgram()
{
    return fs::read_symlink("/proc/self/exe");
}

// The report of a driven run: "key value" lines.
struct RunReport {
    std::vector<std::pair<std::string, std::string>> lines;

    static RunReport Read(const fs::path& path)
    {
        RunReport report;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const auto space = line.find(' ');
            report.lines.emplace_back(line.substr(0, space),
                                      space == std::string::npos ? std::string() : line.substr(space + 1));
        }
        return report;
    }
    std::vector<std::string> All(const std::string& key) const
    {
        std::vector<std::string> values;
        for (const auto& [k, v] : lines)
            if (k == key)
                values.push_back(v);
        return values;
    }
    std::string One(const std::string& key) const
    {
        const auto values = All(key);
        return values.empty() ? "<none>" : values.back();
    }
    std::string Last() const { return lines.empty() ? "<empty>" : lines.back().first + " " + lines.back().second; }
};

class ProgramEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillTimeZoneTable(g_shared.timeZones);
        satelliteFolder = home.Path() / "Varnholt Mfg" / "VarnholtQuenlith";
        userFolder = satelliteFolder;  // both XDG folders are the temporary one
        Write(satelliteFolder / "EarthSatelliteElements_TLE.txt", kElements);
        Write(satelliteFolder / "EarthSatelliteCatelog_CSV.txt", kCatalog);
    }

    std::map<std::string, std::string> Environment() const
    {
        return {{"XDG_CONFIG_HOME", home.Path().string()},
                {"XDG_DATA_HOME", home.Path().string()},
                {"QT_QPA_PLATFORM", "offscreen"}};
    }

    // Runs the program under a script; returns its report after checking that it ended
    // by itself, in time, with exit code 0 and no sanitizer report.
    RunReport Drive(const std::string& script)
    {
        const fs::path reportPath = home.Path() / (script + ".report");
        const ChildResult run =
            RunChild(ThisProgram(), {"--drive", script, reportPath.string()}, Environment(), 180s);
        RunReport report = RunReport::Read(reportPath);
        // Kept beside the frames under the build folder for a person to read.
        std::error_code ignored;
        fs::create_directories("artefacts", ignored);
        fs::copy_file(reportPath, "artefacts/e2e_" + script + ".report", fs::copy_options::overwrite_existing,
                      ignored);
        EXPECT_TRUE(run.started);
        EXPECT_FALSE(run.timedOut) << script << " hung after: " << report.Last();
        EXPECT_TRUE(run.exited) << script << " ended by signal " << run.signal << " after: " << report.Last()
                                << "\n" << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
        EXPECT_EQ(report.One("ended"), "0") << report.Last();
        EXPECT_THAT(report.All("unexpected-dialog"), IsEmpty());
        return report;
    }

    TempFolder home{true};
    fs::path satelliteFolder;
    fs::path userFolder;
};

TEST_F(ProgramEndToEnd, EveryModeAndDialogThenTheFilesReadBackAndASecondStartIsQuiet)
{
    const RunReport first = Drive("exercise");
    if (HasFailure())
        return;
    EXPECT_EQ(first.One("satellites"), "2");

    // Each mode was shown, drew frames and ran the clock both ways at high speed.
    const auto modeRuns = first.All("mode-run");
    EXPECT_EQ(modeRuns.size(), 8u);
    for (const std::string& line : modeRuns) {
        std::istringstream fields(line);
        int mode = 0, shown = 0, paints = 0;
        double forward = 0, reverse = 0, lit = 0;
        std::string word;
        fields >> mode >> word >> shown >> word >> forward >> word >> reverse >> word >> paints >> word >> lit;
        SCOPED_TRACE(line);
        EXPECT_EQ(shown, mode);
        EXPECT_GT(forward, 100.0);  // days: 1.2 s at fifty million times real time is 690
        EXPECT_LT(reverse, -100.0);
        EXPECT_GT(paints, 0);
        EXPECT_GT(lit, 0.001);     // not a black view
    }
    EXPECT_EQ(first.One("eclipse").substr(0, 11), "2024 Apr 08");

    const auto dialogs = first.All("dialog");
    for (const char* name : {"Dialog173", "Dialog177", "Dialog132", "Dialog143", "Dialog130", "Dialog170",
                             "Dialog172", "About Kestrine"})
        EXPECT_THAT(dialogs, Contains(name));
    EXPECT_TRUE(std::count(dialogs.begin(), dialogs.end(), "Dialog171") +
                    std::count(dialogs.begin(), dialogs.end(), "Dialog168") >
                0);

    // What was written at exit reads back through the program's readers without a word.
    {
        MessageSink::Capture messages;
        CDisplayOptionDlg options;
        EXPECT_TRUE(options.ReadOptionsFile());
        EXPECT_EQ(options.distanceUnit, 1);
        EXPECT_EQ(options.rightAscensionFormat, 0);
        EXPECT_EQ(options.otherAngleFormat, 1);
        EXPECT_EQ(options.displayMode, 4);

        CStoredPositions positions;
        positions.Load(Folders::DataFolder(), Folders::UserFolder());
        EXPECT_THAT(Names(positions.PositionCount(), [&](int i) { return positions.Position(i).name; }),
                    Contains("E2E Hilltop"));
        CSavedTimes times;
        times.Load(Folders::DataFolder(), Folders::UserFolder());
        EXPECT_THAT(Names(times.TimeCount(), [&](int i) { return times.Time(i).name; }), Contains("E2E Moment"));

        auto bodies = std::make_unique<CBodiesModel>();  // too large for the stack
        EXPECT_TRUE(bodies->ReadUserPlanetsFile(userFolder / "UserDefinedPlanets.txt"));
        ASSERT_EQ(bodies->userPlanetCount, 1);
        EXPECT_EQ(bodies->userPlanets[0].BodyData().name, "E2E Comet");
        EXPECT_THAT(messages.Messages(), IsEmpty());
    }
    // Without an update the satellite files stay as they were.
    EXPECT_EQ(Bytes(satelliteFolder / "EarthSatelliteElements_TLE.txt"), kElements);
    EXPECT_EQ(Bytes(satelliteFolder / "EarthSatelliteCatelog_CSV.txt"), kCatalog);

    const char* userFiles[] = {"Options.txt", "Times.txt", "Locations_V2.txt", "UserDefinedPlanets.txt"};
    std::map<std::string, std::string> written;
    for (const char* name : userFiles)
        written[name] = WithoutCurrentTime(Bytes(userFolder / name));

    // A second start takes everything up again, shows no message, and writes the same files.
    const RunReport second = Drive("restart");
    EXPECT_THAT(second.All("message"), IsEmpty());
    EXPECT_EQ(second.One("mode"), "4");
    EXPECT_EQ(second.One("distanceUnit"), "1");
    EXPECT_EQ(second.One("rightAscensionFormat"), "0");
    EXPECT_EQ(second.One("otherAngleFormat"), "1");
    EXPECT_THAT(second.All("position"), Contains("E2E Hilltop"));
    EXPECT_THAT(second.All("time"), Contains("E2E Moment"));
    EXPECT_THAT(second.All("userPlanet"), Contains("E2E Comet"));
    EXPECT_EQ(second.One("satellites"), "2");
    for (const char* name : userFiles)
        EXPECT_EQ(WithoutCurrentTime(Bytes(userFolder / name)), written[name]) << name;
}

// The program itself, told to stop by the system (a logout, Ctrl+C) while it still starts
// and while it asks its start-up question: it closes like its close button and saves its
// files.
TEST_F(ProgramEndToEnd, TheProgramStoppedBySignalClosesNormallyAndKeepsItsFiles)
{
    const fs::path program = ThisProgram().parent_path() / "VarnholtQuenlith";
    ASSERT_TRUE(fs::exists(program));
    // Miles and the Earth map from an earlier run.
    {
        MessageSink::Capture quiet;
        g_displayState.distanceUnit = 1;
        g_viewState.displayMode = 5;
        CDisplayOptionDlg options;
        ASSERT_TRUE(options.WriteOptionsFile());
    }
    const std::string optionsBefore = Bytes(userFolder / "Options.txt");

    for (auto stopAfter : {0ms, 5000ms}) {  // as soon as it can take the signal; at the question
        SCOPED_TRACE(stopAfter.count());
        fs::remove(userFolder / "Times.txt");
        fs::remove(userFolder / "Locations_V2.txt");
        const ChildResult run = RunChild(program, {}, Environment(), 120s, stopAfter);
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(Bytes(userFolder / "Options.txt"), optionsBefore);
        EXPECT_TRUE(fs::exists(userFolder / "Times.txt"));
        EXPECT_TRUE(fs::exists(userFolder / "Locations_V2.txt"));
    }
}

// The display server going away ends the process at once; the files are saved first and
// the render thread is not left drawing while the process takes itself apart.
TEST_F(ProgramEndToEnd, LosingTheDisplaySavesTheFilesAndEndsCleanly)
{
    const fs::path reportPath = home.Path() / "display-lost.report";
    const ChildResult run =
        RunChild(ThisProgram(), {"--drive", "display-lost", reportPath.string()}, Environment(), 120s);
    const RunReport report = RunReport::Read(reportPath);
    EXPECT_EQ(report.One("display-lost"), "");
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    MessageSink::Capture messages;
    CDisplayOptionDlg options;
    EXPECT_TRUE(options.ReadOptionsFile());
    EXPECT_EQ(options.displayMode, 6);
    EXPECT_TRUE(fs::exists(userFolder / "Times.txt"));
    EXPECT_TRUE(fs::exists(userFolder / "Locations_V2.txt"));
}

}  // namespace
