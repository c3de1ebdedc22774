/*
 * Checks the fixed line and label tables and the band brushes of the sky object against known
 * counts, kinds, colours and positions. One shared constant object serves the tests, which read it
 * and change nothing, so they can run in any order. Angles are stored in radians as a pair: first
 * is the declination or elevation, second the right ascension or azimuth. Galactic points are
 * stored in the equatorial pair too.
 */
#include "sky/SkyReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// The object is megabytes of fixed tables: keep it off the stack.
const CSkyReference& Reference()
{
    // The object is built on the first call and then shared, so later tests in the process skip
    // the construction.
    static const std::unique_ptr<CSkyReference> reference = std::make_unique<CSkyReference>();
    return *reference;
}

TEST(SkyReferenceTables, HoldTheirLinesAndLabels)
{
    const CSkyReference& sky = Reference();
    // Each line count is the sum of its groups: 5 circles + 12 meridians + the ecliptic = 18, 12 +
    // 5 = 17 for the galactic grid, 24 + 12 = 36 for the horizon grid.
    EXPECT_EQ(sky.equatorialLines.count, 18);
    EXPECT_EQ(sky.equatorialLabels.count, 44);
    EXPECT_EQ(sky.galacticLines.count, 17);
    EXPECT_EQ(sky.galacticLabels.count, 41);
    EXPECT_EQ(sky.horizonLines.count, 36);
    EXPECT_EQ(sky.horizonLabels.count, 40);
}

// Point counts and kinds, line by line: {first line, last line, points, kinds...}.
TEST(SkyReferenceTables, LinesAreSampledEveryTwoAndAHalfDegrees)
{
    const CSkyReference& sky = Reference();
    // Both line numbers are inclusive. At a 2.5 degree step a full circle takes 360 / 2.5 + 1 =
    // 145 points, a half circle 73 and a quarter 37, since both ends are stored.
    struct Run {
        const SkyLineTable* table;
        int firstLine, lastLine, points;
    } runs[] = {
        {&sky.equatorialLines, 0, 4, 145},   // declination circles
        {&sky.equatorialLines, 5, 16, 73},   // right-ascension meridians
        {&sky.equatorialLines, 17, 17, 145}, // ecliptic
        {&sky.galacticLines, 0, 11, 73},     // longitude meridians
        {&sky.galacticLines, 12, 16, 145},   // latitude circles
        {&sky.horizonLines, 0, 23, 37},      // azimuth lines
        {&sky.horizonLines, 24, 35, 145},    // elevation circles
    };
    for (const Run& run : runs)
        for (int i = run.firstLine; i <= run.lastLine; ++i)
            EXPECT_EQ(run.table->lines[i].pointCount, run.points) << "line " << i;

    const int equatorialKinds[18] = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 3};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(sky.equatorialLines.lines[i].kind, equatorialKinds[i]) << "equatorial " << i;
    const int galacticKinds[17] = {4, 4, 4, 4, 4, 4, 2, 4, 4, 4, 4, 4, 4, 4, 2, 4, 4};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(sky.galacticLines.lines[i].kind, galacticKinds[i]) << "galactic " << i;
    for (int a = 0; a < 24; ++a) {
        // Lines stand 15 degrees apart, so multiples of 6 are quarter turns: a = 6 is azimuth 90
        // with kind 5, a = 7 is 105 with kind 4, and a = 0 has kind 2.
        const int expected = a == 0 ? 2 : (a % 6 == 0 ? 5 : 4);
        EXPECT_EQ(sky.horizonLines.lines[a].kind, expected) << "azimuth " << a * 15;
    }
    // Elevation circles follow the 24 azimuth lines. Circle e = 6 is at -90 + 15 * 6 = 0 degrees,
    // the horizon, and has a kind of its own.
    for (int e = 0; e < 12; ++e)
        EXPECT_EQ(sky.horizonLines.lines[24 + e].kind, e == 6 ? 3 : 1) << "elevation " << -90 + 15 * e;

    // Ends of the sampled ranges.
    const SkyLine& north = sky.horizonLines.lines[0];
    EXPECT_DOUBLE_EQ(north.first[0], 90 * kDeg);
    // The line runs down from 90 degrees in 36 steps. Its end may be off by rounding, but upwards
    // only: a value slightly below 0 fails here.
    EXPECT_GE(north.first[36], 0.0);
    EXPECT_LT(north.first[36], 1e-9);
    const SkyLine& meridian = sky.equatorialLines.lines[5];
    EXPECT_DOUBLE_EQ(meridian.first[0], -90 * kDeg);
    EXPECT_DOUBLE_EQ(meridian.second[0], -180 * kDeg);
    EXPECT_NEAR(meridian.first[72], 90 * kDeg, 1e-9);
}

TEST(SkyReferenceTables, EclipticReachesTheSolstices)
{
    const SkyLine& ecliptic = Reference().equatorialLines.lines[17];
    // Point 36 lies at right ascension -90 degrees, point 108 at +90.
    EXPECT_NEAR(ecliptic.second[36], -90 * kDeg, 1e-9);
    // Points start at -180 degrees and step by 2.5, so point 36 is at -180 + 90 = -90. The
    // tolerance of 0.005 degrees admits an obliquity of 23.4393 against the rounded 23.44.
    EXPECT_NEAR(ecliptic.first[36] / kDeg, -23.44, 0.005);
    EXPECT_NEAR(ecliptic.second[108], 90 * kDeg, 1e-9);
    EXPECT_NEAR(ecliptic.first[108] / kDeg, 23.44, 0.005);
    EXPECT_NEAR(ecliptic.first[72], 0.0, 1e-9);  // the equinox
}

TEST(SkyReferenceTables, GalacticPointsAreStoredAsDeclinationAndRightAscension)
{
    const CSkyReference& sky = Reference();
    // "Galactic Center": right ascension 266.40, declination -28.94 degrees.
    const SkyLabel& centre = sky.galacticLabels.labels[36];
    // The checks below mean nothing for another label, so a shifted table stops the test here.
    ASSERT_EQ(centre.text, "Galactic Center");
    EXPECT_NEAR(centre.first / kDeg, -28.94, 0.05);
    // The remainder drops whole turns, so a right ascension stored as -93.60 matches as well:
    // -93.60 - 266.40 = -360, which leaves 0.
    EXPECT_NEAR(std::remainder(centre.second / kDeg - 266.40, 360.0), 0.0, 0.05);
    // The galactic north pole: declination 27.13 degrees.
    const SkyLabel& pole = sky.galacticLabels.labels[39];
    ASSERT_EQ(pole.text, "Galactic North Pole");
    EXPECT_NEAR(pole.first / kDeg, 27.13, 0.05);
    // The galactic equator (line 14) passes the centre at its point 72 (l = 0).
    const SkyLine& equator = sky.galacticLines.lines[14];
    EXPECT_NEAR(equator.first[72], centre.first, 1e-6);
}

TEST(SkyReferenceTables, LabelTextsKindsAndColours)
{
    const CSkyReference& sky = Reference();
    // The expected angles are in degrees, in the stored order: declination or elevation first,
    // then right ascension or azimuth.
    struct Case {
        const SkyLabelTable* table;
        int index;
        const char* text;
        int kind;
        double firstDeg, secondDeg;
    } cases[] = {
        {&sky.equatorialLabels, 0, "60 S", 0, -60, 75},
        {&sky.equatorialLabels, 3, "30 S", 0, -30, -105},
        {&sky.equatorialLabels, 4, "0", 0, 0, 75},
        {&sky.equatorialLabels, 8, "60 N", 0, 60, 75},
        {&sky.equatorialLabels, 10, "12 h", 1, 45, -180},
        {&sky.equatorialLabels, 21, "22 h", 1, -45, -30},
        {&sky.equatorialLabels, 22, "0 h", 1, 45, 0},
        {&sky.equatorialLabels, 33, "10 h", 1, -45, 150},
        {&sky.equatorialLabels, 36, "Winter Solstice", 0, -23.4393 + 0.07 / kDeg, -90},
        {&sky.equatorialLabels, 37, "Summer Solstice", 0, 23.4393 + 0.03 / kDeg, 90},
        {&sky.equatorialLabels, 40, "Spring Equinox", 0, 2, 0},
        {&sky.equatorialLabels, 41, "Fall Equinox", 0, 2, 180},
        {&sky.equatorialLabels, 43, "Celestial South Pole", 0, -90, 0},
        {&sky.horizonLabels, 0, "North", 0, 25, 0},
        {&sky.horizonLabels, 1, "0 deg", 0, 65, 0},
        {&sky.horizonLabels, 2, "30 deg", 0, 25, 30},
        {&sky.horizonLabels, 6, "East", 0, 25, 90},
        {&sky.horizonLabels, 18, "West", 0, 25, 270},
        {&sky.horizonLabels, 19, "270 deg", 0, 65, 270},
        {&sky.horizonLabels, 24, "-75 deg", 0, -75, 248},
        {&sky.horizonLabels, 29, "-15 deg", 0, -15, 68},
        {&sky.horizonLabels, 30, "Horizon", 0, 0, 248},
        {&sky.horizonLabels, 37, "75 deg", 0, 75, 68},
        {&sky.horizonLabels, 39, "Current Horizon", 0, 0, 68},
    };
    for (const Case& c : cases) {
        // The index is checked first, because the next line reads the table at that place.
        ASSERT_LT(c.index, c.table->count);
        const SkyLabel& label = c.table->labels[c.index];
        EXPECT_EQ(label.text, c.text) << c.index;
        EXPECT_EQ(label.kind, c.kind) << c.text;
        // The looser first tolerance leaves room for the rounded 23.4393 in the solstice rows.
        // Those labels sit off the ecliptic by an offset in radians: 0.07 is about 4.01 degrees,
        // which puts the winter label near -19.43.
        EXPECT_NEAR(label.first / kDeg, c.firstDeg, 1e-3) << c.text;
        EXPECT_NEAR(label.second / kDeg, c.secondDeg, 1e-9) << c.text;
    }

    // Galactic texts, in table order.
    const char* galactic[] = {"180 deg", "180 deg", "210 deg", "210 deg", "240 deg", "240 deg", "270 deg",
                              "270 deg", "300 deg", "300 deg", "330 deg", "330 deg", "0 deg",   "0 deg",
                              "30 deg",  "30 deg",  "60 deg",  "60 deg",  "90 deg",  "90 deg",  "120 deg",
                              "120 deg", "150 deg", "150 deg", "60 S",    "60 S",    "30 S",    "30 S",
                              "0 NS",    "0 NS",    "30 N",    "30 N",    "60 N",    "60 N",    "Galactic Equator",
                              "Galactic Equator", "Galactic Center", "Galactic Long. Ref.",
                              "Galactic Long. Ref.", "Galactic North Pole", "Galactic South Pole"};
    for (int i = 0; i < 41; ++i) {
        EXPECT_EQ(sky.galacticLabels.labels[i].text, galactic[i]) << i;
        EXPECT_EQ(sky.galacticLabels.labels[i].kind, 0);
    }

    // Colours of the horizon labels; the others have none.
    for (int i = 0; i < 40; ++i) {
        // The 40 labels form three runs by index: 0 to 23, 24 to 37, and the last two, 38 and 39.
        const COLORREF expected = i < 24 ? RGB(200, 200, 255) : (i < 38 ? RGB(200, 255, 200) : RGB(150, 255, 150));
        EXPECT_EQ(sky.horizonLabels.labels[i].colour, expected) << i;
    }
    EXPECT_EQ(sky.equatorialLabels.labels[0].colour, 0u);
}

TEST(SkyReferenceTables, BandBrushesRunFromDarkBlueToPaleSky)
{
    const CSkyReference& sky = Reference();
    // The cases bracket the change of ramp. Blue gains 10 a band up to 250 at band 24; the next 10
    // is split into 5 that fill blue to 255 and 5 that start red.
    const struct {
        int band;
        COLORREF colour;
    } cases[] = {
        {0, RGB(0, 5, 10)},
        {24, RGB(0, 125, 250)},
        {25, RGB(5, 130, 255)},
        {26, RGB(15, 135, 255)},
        {39, RGB(145, 200, 255)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sky.BandColour(c.band), c.colour) << "band " << c.band;
        EXPECT_EQ(sky.brushes[c.band].kind, DcBrush::Kind::Solid);
    }
    // Starts at 1 because each band is compared with the one before it. Red and blue are summed
    // since blue stands still at 255 while red climbs: bands 25 and 26 give 260 and 270, just the
    // required 10 apart.
    for (int i = 1; i < CSkyReference::kBandCount; ++i) {
        EXPECT_GT(GetGValue(sky.BandColour(i)), GetGValue(sky.BandColour(i - 1)));
        EXPECT_GE(GetBValue(sky.BandColour(i)) + GetRValue(sky.BandColour(i)),
                  GetBValue(sky.BandColour(i - 1)) + GetRValue(sky.BandColour(i - 1)) + 10);
    }
    // Entry 40 comes after band 39, the highest in the cases above, and is a Null brush instead of
    // a solid one.
    EXPECT_EQ(sky.brushes[40].kind, DcBrush::Kind::Null);
}

}  // namespace
