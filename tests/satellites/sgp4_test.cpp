/*
 * Runs the SGP4 propagator over known element sets and checks its states, its error codes and its
 * independence from earlier calls. Two-line text goes through ParseTle to InitSgp4State, which
 * fills an Sgp4State, and Propagate then returns a result by value for a time in minutes from the
 * epoch. Two tests also use the reference-shaped pair sgp4init and sgp4, which report through a
 * bool and rec.error and write into the caller's arrays. A failed initialization stays recorded in
 * the state, so later propagation reports the same error.
 */
#include "satellites/Sgp4.h"
#include "support/TleElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A few element sets of the verification set.
const TleElements& Vanguard()  // 00005: eccentric near-Earth orbit
{
    // Parsed on the first call and shared afterwards, so tests that change a field copy the
    // elements first. The eccentricity column has an implied decimal point: 1859667 means
    // 0.1859667.
    static const TleElements tle = ParseTle(
        "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
        "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667");
    return tle;
}

// Set 5 comes from Vanguard(), the others from a linear search of the table. An unknown number
// fails the test but still returns default elements, so the caller runs on.
TleElements FromVerificationSet(int satelliteNumber)
{
    // The number repeats the one in the text, so that a lookup compares integers and parses only
    // the set it finds. A new row has to keep the two equal.
    struct Lines {
        int number;
        const char *line1, *line2;
    };
    static const Lines sets[] = {
        {4632, "1 04632U 70093B   04031.91070959 -.00000084  00000-0  10000-3 0  9955",
         "2 04632  11.4628 273.1101 1450506 207.6000 143.9350  1.20231981 44145"},
        {6251, "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
         "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"},
        {9880, "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
         "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380"},
        {14128, "1 14128U 83058A   06176.02844893 -.00000158  00000-0  10000-3 0  9627",
         "2 14128  11.4384  35.2134 0011562  26.4582 333.5652  0.98870114 46093"},
        {26975, "1 26975U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
         "2 26975  68.4714 236.1303 5602877 123.7484 302.5767  2.05657553 67521"},
        {28057, "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
         "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
        {28626, "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
         "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"},
        {28872, "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
         "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708"},
    };
    if (satelliteNumber == 5)
        return Vanguard();
    for (const auto& s : sets)
        if (s.number == satelliteNumber)
            return ParseTle(s.line1, s.line2);
    // ADD_FAILURE does not return, unlike the fatal assertions, which cannot be used in a function
    // with a return value.
    ADD_FAILURE() << "no element set " << satelliteNumber;
    return {};
}

// tsince is in minutes from the epoch, negative before it; r is in km and v in km/s.
struct ReferenceState {
    int satelliteNumber;
    double tsince;
    double r[3], v[3];
};

// The fatal check on the error leaves only this function, so a caller's loop goes on to its next
// satellite. The tolerances are 1 mm and 1 micrometre per second; the references carry nine
// decimals of velocity, so their rounding alone can use half of the latter.
void ExpectState(const Sgp4Result& result, const ReferenceState& e)
{
    ASSERT_EQ(result.error, kSgp4Ok);
    const double r[3] = {result.position.x, result.position.y, result.position.z};
    const double v[3] = {result.velocity.x, result.velocity.y, result.velocity.z};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r[k], e.r[k], 1e-6) << "axis " << k;
        EXPECT_NEAR(v[k], e.v[k], 1e-9) << "axis " << k;
    }
}

// Returns the state even when initialization fails, because a fatal assertion is not possible
// here; the failure is recorded and the state's error then shows in Propagate.
Sgp4State Init(const TleElements& tle, GravityModel gravity = GravityModel::Wgs84,
               Sgp4Mode mode = Sgp4Mode::Improved)
{
    Sgp4State state;
    EXPECT_TRUE(InitSgp4State(gravity, mode, tle.elements, state));
    return state;
}

// Compares without any tolerance. A NaN in either result makes it false, and zeros of opposite
// sign count as equal.
bool SameBits(const Sgp4Result& a, const Sgp4Result& b)
{
    return a.error == b.error && a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z && a.velocity.x == b.velocity.x &&
           a.velocity.y == b.velocity.y && a.velocity.z == b.velocity.z;
}

}  // namespace

TEST(Sgp4, GravityConstantSets)
{
    const GravityConstants old72 = getgravconst(GravityModel::Wgs72Old);
    const GravityConstants wgs72 = getgravconst(GravityModel::Wgs72);
    const GravityConstants wgs84 = getgravconst(GravityModel::Wgs84);
    EXPECT_EQ(old72.xke, 0.0743669161);
    EXPECT_NEAR(wgs72.xke, 0.07436691613317342, 1e-16);
    // This equals 60 / sqrt(R^3 / mu): with R = 6378.137 and mu = 398600.5 the root is about
    // 806.81 seconds, which gives about 0.07437 per minute.
    EXPECT_NEAR(wgs84.xke, 0.07436685316871385, 1e-16);
    EXPECT_EQ(wgs84.radiusEarthKm, 6378.137);
    EXPECT_EQ(wgs84.mu, 398600.5);
    EXPECT_DOUBLE_EQ(wgs84.tumin * wgs84.xke, 1.0);
    EXPECT_DOUBLE_EQ(wgs72.j3oj2, -0.00000253881 / 0.001082616);

    GravityConstants byNumber{};
    ASSERT_TRUE(getgravconst(2, byNumber));
    EXPECT_EQ(byNumber.j2, wgs84.j2);

    GravityConstants untouched{};
    untouched.mu = 1.0;
    // The capture has to begin before the call, which prints its complaint to stdout. The mu of
    // 1.0 set above serves as a marker that a refused number leaves the caller's constants alone.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(getgravconst(3, untouched));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown gravity option (3)\n");
    EXPECT_EQ(untouched.mu, 1.0);
}

TEST(Sgp4, Wgs84AndCompatibilityModeMatchTheReference)
{
    // Made with the reference model in Debian's python3-sgp4 (WGS-84, improved mode;
    // WGS-72, compatibility mode): near-Earth, both resonances, the Lyddane branch of a
    // low inclination and a geostationary orbit.
    const ReferenceState wgs84[] = {
        {5, 360.0, {-7154.03182970, -3783.16222144, -3536.18372826},
         {4.741886114, -4.151823664, -2.093940215}},
        {28057, 1440.0, {688.13909095, 4124.85078228, 5794.59805749},
         {2.810963400, 5.479596968, -4.224825366}},
        {9880, 2880.0, {15500.52676845, -1332.87669112, 3419.79171892},
         {2.960904474, 1.758335152, 4.813701071}},
        {26975, 2880.0, {43.71280188, -8145.89102888, 11634.59604481},
         {3.780655601, 5.105312455, 0.714392116}},
    };
    // Init's defaults are already WGS-84 and improved mode. Sets 5 and 28057 circle in about 133
    // and 100 minutes (1440 / 10.82 and 1440 / 14.35), while 9880 and 26975 make about two turns a
    // day and so reach the half-day resonance.
    for (const auto& e : wgs84) {
        SCOPED_TRACE("WGS-84 " + std::to_string(e.satelliteNumber));
        ExpectState(Init(FromVerificationSet(e.satelliteNumber)).Propagate(e.tsince), e);
    }
    const ReferenceState compatibility[] = {
        {4632, -5184.0, {-29020.02587128, 13819.84419063, -5713.33679183},
         {-1.768068390, -3.235371192, -0.395206135}},
        {6251, 2880.0, {1159.27802897, 5056.60175495, 4353.49418579},
         {-5.968060341, -2.314790406, 4.230722669}},
        {14128, 2880.0, {37802.25393045, 19433.57330019, -1198.66634226},
         {-1.359930580, 2.677830903, 0.602507466}},
        {28626, 1440.0, {42119.96263499, -1925.77567263, -0.19827433},
         {0.140521206, 3.071541613, 0.000179561}},
    };
    // Set 4632 is taken 5184 minutes, or 3.6 days, before its epoch, so this table covers negative
    // times too. At 1.2023 turns a day its period is about 1198 minutes, well into deep space.
    for (const auto& e : compatibility) {
        SCOPED_TRACE("mode a " + std::to_string(e.satelliteNumber));
        const Sgp4State state =
            Init(FromVerificationSet(e.satelliteNumber), GravityModel::Wgs72, Sgp4Mode::Afspc);
        ExpectState(state.Propagate(e.tsince), e);
    }
}

TEST(Sgp4, ElementsWithoutAnOrbitAreRejectedWithoutNaN)
{
    // Each case spoils one field of a fresh copy of good elements. The lambdas capture nothing,
    // which lets them convert to plain function pointers; kNaN is usable inside them because it
    // lives at namespace scope.
    struct BadCase {
        const char* what;
        void (*spoil)(Sgp4Elements&);
        int error;
    };
    const BadCase cases[] = {
        {"negative mean motion", [](Sgp4Elements& e) { e.noKozai = -e.noKozai; }, kSgp4MeanMotion},
        {"zero mean motion", [](Sgp4Elements& e) { e.noKozai = 0.0; }, kSgp4MeanMotion},
        {"NaN mean motion", [](Sgp4Elements& e) { e.noKozai = kNaN; }, kSgp4NotFinite},
        {"eccentricity 1", [](Sgp4Elements& e) { e.ecco = 1.0; }, kSgp4MeanEccentricity},
        {"negative eccentricity", [](Sgp4Elements& e) { e.ecco = -0.1; }, kSgp4MeanEccentricity},
        {"NaN inclination", [](Sgp4Elements& e) { e.inclo = kNaN; }, kSgp4NotFinite},
        {"infinite drag", [](Sgp4Elements& e) {
             e.bstar = std::numeric_limits<double>::infinity();
         }, kSgp4NotFinite},
        {"NaN epoch", [](Sgp4Elements& e) { e.epochDays = kNaN; }, kSgp4NotFinite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sgp4Elements elements = Vanguard().elements;
        c.spoil(elements);
        Sgp4State state;
        EXPECT_FALSE(InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, elements, state));
        EXPECT_EQ(state.epoch.initError, c.error);
        // The time plays no part once initialization has failed: before, at and after the epoch
        // the stored error comes back with zeros in place of a state.
        for (double t : {0.0, 100.0, -100.0}) {
            const Sgp4Result result = state.Propagate(t);
            EXPECT_EQ(result.error, c.error);
            EXPECT_EQ(result.position.x, 0.0);
            EXPECT_EQ(result.velocity.z, 0.0);
        }

        // The reference-shaped call leaves the caller's last output alone.
        sgp4rec rec;
        // The ten element arguments are all doubles, so a swapped pair would still compile; this
        // order has to be kept.
        EXPECT_FALSE(sgp4init(GravityModel::Wgs84, 'i', "", elements.epochDays, elements.bstar,
                              elements.ndot, elements.nddot, elements.ecco, elements.argpo,
                              elements.inclo, elements.mo, elements.noKozai, elements.nodeo, rec));
        // Recognisable values, since sgp4 must not write here on this error, whereas Propagate
        // returns a zeroed result.
        double r[3] = {7000.0, 0.0, 0.0}, v[3] = {0.0, 7.5, 0.0};
        EXPECT_FALSE(sgp4(rec, 10.0, r, v));
        EXPECT_EQ(rec.error, c.error);
        EXPECT_EQ(r[0], 7000.0);
        EXPECT_EQ(v[1], 7.5);
    }

    // A time that is not a number gives no position either.
    const Sgp4Result result = Init(Vanguard()).Propagate(kNaN);
    // The state is good here and only the time is bad, so the error arises in Propagate itself and
    // not from the initialization.
    EXPECT_EQ(result.error, kSgp4NotFinite);
    EXPECT_TRUE(std::isfinite(result.position.x));
}

TEST(Sgp4, DecayedSatelliteReportsItsPositionInsideTheEarth)
{
    const TleElements tle = FromVerificationSet(28872);
    sgp4rec rec;
    const Sgp4Elements& e = tle.elements;
    ASSERT_TRUE(sgp4init(GravityModel::Wgs72, 'i', "", e.epochDays, e.bstar, e.ndot, e.nddot,
                         e.ecco, e.argpo, e.inclo, e.mo, e.noKozai, e.nodeo, rec));
    double r[3], v[3];
    EXPECT_TRUE(sgp4(rec, 50.0, r, v));
    EXPECT_EQ(rec.error, kSgp4Ok);
    // Between minutes 50 and 55 the radius drops below the Earth's. Unlike the rejected elements
    // above, this failure still writes r and v.
    EXPECT_FALSE(sgp4(rec, 55.0, r, v));
    EXPECT_EQ(rec.error, kSgp4Decayed);
    // The upper bound is the WGS-72 equatorial radius in km. Together with the lower bound it
    // shows that r holds the new position, neither zeros nor the one from minute 50.
    EXPECT_LT(std::hypot(r[0], r[1], r[2]), 6378.135);
    EXPECT_GT(std::hypot(r[0], r[1], r[2]), 6000.0);
}

TEST(Sgp4, PeriodOf225MinutesSelectsTheDeepSpaceModel)
{
    // Circular orbits of periods around 225 minutes; the period that decides is that
    // of the Brouwer mean motion, which the Kozai one of the element set slightly
    // exceeds.
    struct PeriodCase {
        double periodMinutes;
        bool deepSpace;
    };
    const PeriodCase cases[] = {{90.0, false}, {224.0, false}, {226.0, true}, {1436.0, true}};
    for (const auto& c : cases) {
        Sgp4Elements e = Vanguard().elements;
        // Vanguard's own eccentricity of 0.186 would not do for the 90 minute case: the semi-major
        // axis is about 6650 km, which would put the perigee about 5415 km from the Earth's
        // centre.
        e.ecco = 0.001;
        e.noKozai = 2.0 * std::numbers::pi / c.periodMinutes;
        Sgp4State state;
        ASSERT_TRUE(InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, e, state));
        EXPECT_EQ(state.epoch.deepSpace, c.deepSpace) << c.periodMinutes;
        // Checks the rule on the very value that decides. The converted period is slightly longer
        // than the one put in, so the cases keep a minute away from 225.
        EXPECT_EQ(state.epoch.deepSpace, 2.0 * std::numbers::pi / state.epoch.noUnkozai >= 225.0);
    }
}

TEST(Sgp4, PropagationDependsOnTheTimeAlone)
{
    // The same state propagated in any order, with or without a resonance cursor,
    // gives the same bits: nothing of one call leaks into the next.
    const double times[] = {0.0, 1440.0, 20000.0, 720.0, -3000.0, 20000.0, 719.9, -1e5, 5e5};
    for (int satnum : {5, 9880, 14128, 26975, 28626}) {
        SCOPED_TRACE(satnum);
        const Sgp4State state = Init(FromVerificationSet(satnum));
        // One cursor serves all the times of a satellite, so it meets jumps forward, backward and
        // across the epoch, a whole half-day step (720) and a time just short of one (719.9). Each
        // satellite starts with its own.
        ResonanceCursor cursor;
        for (double t : times) {
            // The call without a cursor is the yardstick. Repeating it after the cursor call shows
            // that the latter changed nothing in the state.
            const Sgp4Result fresh = state.Propagate(t);
            EXPECT_TRUE(SameBits(fresh, state.Propagate(t, &cursor))) << "t = " << t;
            EXPECT_TRUE(SameBits(fresh, state.Propagate(t))) << "t = " << t;
        }
    }
    // 14128 and 28626 are synchronous, 9880 and 26975 half-day resonant.
    EXPECT_EQ(Init(FromVerificationSet(14128)).deepSpace.resonance.irez, 1);
    EXPECT_EQ(Init(FromVerificationSet(9880)).deepSpace.resonance.irez, 2);
    EXPECT_EQ(Init(FromVerificationSet(5)).epoch.deepSpace, false);
}

TEST(Sgp4, WalksBackwardAndForwardThroughTheEpoch)
{
    // Minutes either side of the epoch the satellite lies either side of its epoch
    // position along its velocity.
    const Sgp4State state = Init(FromVerificationSet(6251));
    const Sgp4Result epoch = state.Propagate(0.0);
    for (double dt : {-1.0 / 60.0, 1.0 / 60.0}) {
        const Sgp4Result moved = state.Propagate(dt);
        ASSERT_EQ(moved.error, kSgp4Ok);
        const double seconds = dt * 60.0;
        // A straight line is good enough for one second: gravity bends the path by about half of
        // 0.0087 km/s^2, or 0.0043 km, which stays inside the 0.01 km allowed.
        EXPECT_NEAR(moved.position.x, epoch.position.x + epoch.velocity.x * seconds, 1e-2);
        EXPECT_NEAR(moved.position.y, epoch.position.y + epoch.velocity.y * seconds, 1e-2);
        EXPECT_NEAR(moved.position.z, epoch.position.z + epoch.velocity.z * seconds, 1e-2);
    }
}

TEST(Sgp4, ResonantOrbitsAreIntegratedOnlyWithinTheirReach)
{
    // The resonance is integrated in half-day steps from the epoch; a time centuries
    // away is refused at once instead of stepping there for seconds, and an absurd one
    // as well. Near-Earth and non-resonant orbits have no such bound.
    const double year = 365.25 * 1440.0;
    for (int satnum : {14128, 9880}) {
        SCOPED_TRACE(satnum);
        const Sgp4State state = Init(FromVerificationSet(satnum));
        ResonanceCursor cursor;
        // Only the refusal is ruled out, since an orbit carried this far may end in another error.
        // A century is 73050 half-day steps and is still integrated; 140 years would be about
        // 102268 and is refused.
        EXPECT_NE(state.Propagate(100.0 * year).error, kSgp4NotFinite);
        EXPECT_NE(state.Propagate(-100.0 * year, &cursor).error, kSgp4NotFinite);
        for (double t : {140.0 * year, -140.0 * year, 1e12, -1e300}) {
            const Sgp4Result far = state.Propagate(t, &cursor);
            EXPECT_EQ(far.error, kSgp4NotFinite) << "t = " << t;
            EXPECT_EQ(far.position.x, 0.0);
        }
        // The cursor left by a refused time does not spoil the next one.
        EXPECT_TRUE(SameBits(state.Propagate(5000.0), state.Propagate(5000.0, &cursor)));
    }
    // The same 140 years are accepted here because a near-Earth orbit has no resonance to step
    // through.
    EXPECT_NE(Init(FromVerificationSet(5)).Propagate(140.0 * year).error, kSgp4NotFinite);
}
