// The published verification set of the SGP4 model against the reference output,
// made with WGS-72 in the improved mode.

#include "satellites/Sgp4.h"
#include "support/TleElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ExpectedState {
    double tsince;
    double r[3], v[3];
};

struct VerificationCase {
    TleElements tle;
    double start, stop, step;
};

std::filesystem::path DataFolder()
{
    // The test runs from the build folder (ctest) or from anywhere (by hand): look
    // beside this source, and failing that relative to the executable.
    const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path() / "data";
    if (std::filesystem::exists(here / "tcppver.out"))
        return here;
    const auto exe = std::filesystem::canonical("/proc/self/exe").parent_path();
    return exe / ".." / std::filesystem::path(__FILE__).parent_path() / "data";
}

std::vector<VerificationCase> ReadVerificationSets()
{
    std::ifstream in(DataFolder() / "SGP4-VER.TLE");
    std::vector<VerificationCase> cases;
    std::string line1, line2;
    while (std::getline(in, line1)) {
        if (line1.rfind("1 ", 0) != 0)
            continue;
        std::getline(in, line2);
        VerificationCase c;
        c.tle = ParseTle(line1, line2);
        std::istringstream times(line2.substr(69));
        times >> c.start >> c.stop >> c.step;
        cases.push_back(c);
    }
    return cases;
}

// The expected states of every satellite, by satellite number; 20413 appears twice
// in the set with the same elements, so its blocks follow each other.
std::map<int, std::vector<ExpectedState>> ReadExpectedOutput()
{
    std::ifstream in(DataFolder() / "tcppver.out");
    std::map<int, std::vector<ExpectedState>> expected;
    std::vector<ExpectedState>* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            current = &expected[std::stoi(line)];
            continue;
        }
        std::istringstream fields(line);
        ExpectedState s{};
        if (current && fields >> s.tsince >> s.r[0] >> s.r[1] >> s.r[2] >> s.v[0] >> s.v[1] >> s.v[2])
            current->push_back(s);
    }
    return expected;
}

// The times at which the reference run printed a state: the epoch, then start to stop
// by step, and stop itself when the steps miss it.
std::vector<double> CheckTimes(const VerificationCase& c)
{
    std::vector<double> times{0.0};
    double t = c.start;
    for (; t <= c.stop; t += c.step) {
        if (t == 0.0 && c.start == 0.0)
            continue;
        times.push_back(t);
    }
    if (t - c.stop < c.step - 1e-6)
        times.push_back(c.stop);
    return times;
}

// Satellites whose propagation stops with an error, and where.
struct ExpectedFailure {
    int satelliteNumber;
    double tsince;
    int error;
};

}  // namespace

TEST(Sgp4Verification, EveryCaseMatchesTheReferenceOutputWithWgs72)
{
    const std::vector<VerificationCase> cases = ReadVerificationSets();
    const auto expected = ReadExpectedOutput();
    ASSERT_EQ(cases.size(), 33u);

    const ExpectedFailure failures[] = {
        {22312, 494.2028672, kSgp4MeanEccentricity},
        {28350, 1560.0, kSgp4MeanEccentricity},
        {28872, 55.0, kSgp4Decayed},  // decays during the run
        {29141, 440.0, kSgp4Decayed},
        {33333, 25.0, kSgp4SemiLatusRectum},
        {33334, 0.0, kSgp4PerturbedEccentricity},
        {20413, 1844345.0, kSgp4Decayed},
    };

    std::map<int, size_t> consumed;  // lines of each satellite's expected output used
    int compared = 0;
    for (const VerificationCase& c : cases) {
        const int satnum = c.tle.satelliteNumber;
        SCOPED_TRACE("satellite " + std::to_string(satnum));
        Sgp4State state;
        ASSERT_TRUE(InitSgp4State(GravityModel::Wgs72, Sgp4Mode::Improved, c.tle.elements, state));
        const std::vector<ExpectedState>& lines = expected.at(satnum);
        size_t& next = consumed[satnum];

        const ExpectedFailure* failure = nullptr;
        for (const auto& f : failures)
            if (f.satelliteNumber == satnum)
                failure = &f;

        for (double t : CheckTimes(c)) {
            const Sgp4Result result = state.Propagate(t);
            if (failure && std::fabs(t - failure->tsince) < 1e-6) {
                EXPECT_EQ(result.error, failure->error) << "t = " << t;
                // The reference printed its last state again when the very first
                // propagation failed.
                if (t == 0.0)
                    ++next;
                break;
            }
            ASSERT_EQ(result.error, kSgp4Ok) << "t = " << t;
            ASSERT_LT(next, lines.size()) << "t = " << t;
            const ExpectedState& e = lines[next++];
            ASSERT_NEAR(t, e.tsince, 1e-6);
            const double r[3] = {result.position.x, result.position.y, result.position.z};
            const double v[3] = {result.velocity.x, result.velocity.y, result.velocity.z};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(r[k], e.r[k], 1e-6) << "t = " << t << " axis " << k;
                EXPECT_NEAR(v[k], e.v[k], 1e-9) << "t = " << t << " axis " << k;
            }
            ++compared;
        }
    }
    // Every printed state was reproduced, none left over.
    for (const auto& [satnum, lines] : expected)
        EXPECT_EQ(consumed[satnum], lines.size()) << "satellite " << satnum;
    EXPECT_EQ(compared, 666);
}
