/*
 * Builds small shape files in memory, sound or deliberately broken, writes them to a temporary
 * folder and checks what CShapeFileReader makes of them. Most tests go through Load, which returns
 * the reader's verdict, its error text and the filled polygon set together. In that set each part
 * names a run in a shared array of points, so the tests reach a point through the part's
 * firstPoint. The last tests load whole outline sets through CEarthDisplay, first from made-up
 * files and then from the data folder.
 */
#include "earth/EarthDisplay.h"
#include "earth/ShapePolygonSet.h"
#include "platform/Folders.h"
#include "ShapeFileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace shapefixture;

// These are compared with LastError() as whole strings, so the reader's wording and these
// constants must change together.
constexpr char kNotClosed[] = "Error: Polygon is not closed.";
constexpr char kPastEnd[] = "Error: Read past end of planet surface data";
constexpr char kMisread[] = "Error: Planet surface data misread.";

struct Loaded {
    bool ok = false;
    std::string error;
    CShapePolygonSet set;
};

// kind0 is given to rings of winding class 0 and kind1 to those of class 1, apart from land that
// becomes polar. The defaults suit a land file; a lake file swaps them.
Loaded Load(const std::string& bytes, int kind0 = kShapeLand, int kind1 = kShapeWater)
{
    TempFolder folder;
    const auto path = Write(folder, "test.shp", bytes);
    Loaded result;
    CShapeFileReader reader;
    result.ok = reader.LoadShapeFile(path, result.set, kind0, kind1);
    result.error = reader.LastError();
    return result;
}

TEST(ShapeReader, ClosedRingLoadsAndOpenRingFails)
{
    const Loaded closed = Load(Build({{{Square(10, 10, 5, true)}}}));
    ASSERT_TRUE(closed.ok) << closed.error;
    ASSERT_EQ(closed.set.parts.size(), 1u);
    // A square has four corners, and the fifth point repeats the first to close the ring.
    EXPECT_EQ(closed.set.parts[0].pointCount, 5);

    // Without its last point the ring ends on a corner other than its start, which is all that
    // sets it apart from the ring above.
    Ring open = Square(10, 10, 5, true);
    open.pop_back();
    const Loaded failed = Load(Build({{{open}}}));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, kNotClosed);
    EXPECT_TRUE(failed.set.parts.empty());
    EXPECT_FALSE(failed.set.loaded);
}

TEST(ShapeReader, ConsecutiveRepeatsKeepOnePoint)
{
    // Eight points hold one extra (0, 0) and two extra (0, 5), so five remain. The final (0, 0)
    // equals the first point but does not follow it directly, so it stays and keeps the ring
    // closed.
    const Ring ring{{0, 0}, {0, 0}, {0, 5}, {0, 5}, {0, 5}, {5, 5}, {5, 0}, {0, 0}};
    const Loaded l = Load(Build({{{ring}}}));
    ASSERT_TRUE(l.ok) << l.error;
    const ShapePart& part = l.set.parts[0];
    EXPECT_EQ(part.pointCount, 5);
    const std::vector<std::pair<double, double>> expected{{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0, 0}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(l.set.points[part.firstPoint + k].longitude, expected[k].first);
        EXPECT_EQ(l.set.points[part.firstPoint + k].latitude, expected[k].second);
    }
}

// Winding class and kind of each ring, for the land kinds (0 land, 1 water) and the lake
// kinds (1 water, 0 land).
TEST(ShapeReader, ClassAndKindFollowWindingFileAndLatitude)
{
    // classes and kinds hold one entry per ring, in the order of rings.
    struct Case {
        const char* what;
        std::vector<Ring> rings;
        int kind0, kind1;
        std::vector<int> classes, kinds;
    };
    // The polar cases turn on the middle latitude: the island spans 66 to 68 and the land -72 to
    // -68, with middles at 67 and -70. Only land turns polar, since the lake around the island
    // also has its middle at 67 and stays water. In the first case the lone ring winds like a hole
    // but counts as outer, having no other ring around it.
    const Case cases[] = {
        {"single counter-clockwise ring is outer", {Square(0, 0, 5, false)}, 0, 1, {0}, {kShapeLand}},
        {"hole in land is water", {Square(0, 0, 10, true), Square(2, 2, 2, false)}, 0, 1, {0, 1},
         {kShapeLand, kShapeWater}},
        {"hole in a lake is an island", {Square(0, 0, 10, true), Square(2, 2, 2, false)}, 1, 0, {0, 1},
         {kShapeWater, kShapeLand}},
        {"island at 67 north is polar", {Square(0, 60, 14, true), Square(2, 66, 2, false)}, 1, 0, {0, 1},
         {kShapeWater, kShapePolarLand}},
        {"land at -70 is polar", {Square(0, -72, 4, true), Square(1, -71, 1, false)}, 0, 1, {0, 1},
         {kShapePolarLand, kShapeWater}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded l = Load(Build({{c.rings}}), c.kind0, c.kind1);
        ASSERT_TRUE(l.ok) << l.error;
        // Stops here on a wrong count, because the loop indexes parts by the expected size.
        ASSERT_EQ(l.set.parts.size(), c.classes.size());
        for (size_t k = 0; k < c.classes.size(); ++k) {
            EXPECT_EQ(l.set.parts[k].windingClass, c.classes[k]);
            EXPECT_EQ(l.set.parts[k].kind, c.kinds[k]);
        }
    }
}

TEST(ShapeReader, AntimeridianRingIsRotatedAndGetsSpareSlots)
{
    // The ring zigzags between latitudes -80 and -79 from longitude -179.9 to 179.9 in 30 points,
    // then returns along -85. Two bottom corners and the closing point bring it to 33.
    Ring ring;
    for (int k = 0; k < 30; ++k)
        ring.push_back({-179.9 + k * (359.8 / 29.0), -80.0 + (k % 2)});
    ring.push_back({179.9, -85.0});
    ring.push_back({-179.9, -85.0});
    ring.push_back(ring.front());
    // A second, ordinary record after it: its points start after the three spare slots.
    const Loaded l = Load(Build({{{ring}}, {{Square(10, 10, 1, true)}}}));
    ASSERT_TRUE(l.ok) << l.error;
    const ShapePart& part = l.set.parts[0];
    EXPECT_TRUE(part.crossesAntimeridian);
    EXPECT_EQ(part.pointCount, 33);
    // The stored ring starts at the original point 20, near longitude 68, well away from the
    // antimeridian. Rotation leaves the count at 33, as the ring is closed again at its new start.
    EXPECT_DOUBLE_EQ(l.set.points[part.firstPoint].longitude, ring[20].first);
    // The first ring takes slots 0 to 32 and its spare ones 33 to 35, so the next ring begins at
    // 36.
    EXPECT_EQ(l.set.parts[1].firstPoint, 33 + 3);
    EXPECT_FALSE(l.set.parts[1].crossesAntimeridian);
    // The screen array runs parallel to the points, spare slots included, so one index serves
    // both.
    EXPECT_EQ(l.set.screen.size(), l.set.points.size());
}

TEST(ShapeReader, LargeRingsByTheirBoxDiagonal)
{
    // Along the equator the box diagonal is the longitude span.
    const auto span = [](double width) { return Closed(Ring{{0, 0}, {width / 2, 0}, {width, 0}, {width / 2, 0}}); };
    // The two widths lie on either side of the limit: a diagonal of 91 degrees counts as large and
    // one of 89.9 does not. Large parts are also listed in the set's own large list.
    const Loaded l91 = Load(Build({{{span(91)}}}));
    const Loaded l89 = Load(Build({{{span(89.9)}}}));
    ASSERT_TRUE(l91.ok && l89.ok);
    EXPECT_TRUE(l91.set.parts[0].large);
    EXPECT_EQ(l91.set.large.size(), 1u);
    EXPECT_FALSE(l89.set.parts[0].large);
}

TEST(ShapeReader, NullShapesAreSkipped)
{
    // Type 0 is the null shape of the format, a record without geometry. It stands between two
    // ordinary records, so the reader must skip it and still find the one after it.
    Record null;
    null.type = 0;
    const Loaded l = Load(Build({{{Square(0, 0, 1, true)}}, null, {{Square(5, 5, 1, true)}}}));
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.set.records.size(), 2u);
    EXPECT_EQ(l.set.parts.size(), 2u);
}

TEST(ShapeReader, LongRingsAreReadAcrossTheBuffer)
{
    // 3,000 points: 48,000 bytes in one record, far more than the reader's buffer.
    Ring ring;
    for (int k = 0; k < 3000; ++k) {
        // The minus sign makes the ring run clockwise, as an outer ring does.
        const double a = -2.0 * 3.141592653589793 * k / 3000.0;
        ring.push_back({20.0 * std::cos(a), 20.0 * std::sin(a)});
    }
    const Loaded l = Load(Build({{{Closed(ring)}}, {{Square(50, 0, 1, true)}}}));
    ASSERT_TRUE(l.ok) << l.error;
    // Closed adds the first point again, hence 3001. The small square that follows is found only
    // if the reader is still in step after the long record.
    EXPECT_EQ(l.set.parts[0].pointCount, 3001);
    EXPECT_EQ(l.set.parts.size(), 2u);
}

// Broken files fail with the reader's messages and leave nothing half-read behind.
TEST(ShapeReader, CorruptFilesFailCleanly)
{
    const Ring sq = Square(0, 0, 1, true);
    // Takes a sound record of two squares, ten points in all, spoils it through the given change
    // and returns the file's bytes, so each case differs from a readable file in one respect.
    auto with = [&](auto change) {
        Record r{{sq, Square(3, 3, 1, true)}};
        change(r);
        return Build({r});
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // Lengths that reach beyond the available data give kPastEnd, while values that contradict
    // each other or the format give kMisread. With ten points the sound part starts are 0 and 5,
    // so a start of 12 lies beyond them. The cut at 60 bytes falls inside the format's 100-byte
    // header.
    const Case cases[] = {
        {"header longer than the file", Build({{{sq}}}, 5, 100), kPastEnd},
        {"header length far beyond the file", Build({{{sq}}}, 5, 0x3FFFFFFF), kPastEnd},
        {"header shorter than its records", Build({{{sq}}}, 5, -10), kPastEnd},
        {"huge point count", with([](Record& r) { r.numPoints = std::numeric_limits<int>::max(); }), kMisread},
        {"negative point count", with([](Record& r) { r.numPoints = -5; }), kMisread},
        {"huge part count", with([](Record& r) { r.numParts = 100000000; }), kMisread},
        {"negative part count", with([](Record& r) { r.numParts = -1; }), kMisread},
        {"no parts", with([](Record& r) { r.numParts = 0; }), kMisread},
        {"part starts out of order", with([](Record& r) { r.starts = std::vector<int>{5, 0}; }), kMisread},
        {"part start repeated", with([](Record& r) { r.starts = std::vector<int>{0, 0}; }), kMisread},
        {"part start beyond the points", with([](Record& r) { r.starts = std::vector<int>{0, 12}; }), kMisread},
        {"negative part start", with([](Record& r) { r.starts = std::vector<int>{0, -3}; }), kMisread},
        {"record of another type", with([](Record& r) { r.type = 3; }), kMisread},
        {"content length beyond the file", with([](Record& r) { r.contentWords = 0x7FFFFFFF; }), kPastEnd},
        {"negative content length", with([](Record& r) { r.contentWords = -8; }), kMisread},
        {"longitude not a number", with([](Record& r) { r.rings[1][2].first = std::nan(""); }), kMisread},
        {"infinite latitude", with([](Record& r) { r.rings[0][1].second = -HUGE_VAL; }), kMisread},
        {"header of another type", Build({{{sq}}}, 1), kMisread},
        {"truncated header", Build({{{sq}}}).substr(0, 60), kPastEnd},
        {"empty file", std::string(), kPastEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded l = Load(c.bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, c.error);
        // Some cases go wrong late: the bad longitude sits in the second ring, after a sound first
        // one, and even then no part or point may remain.
        EXPECT_TRUE(l.set.parts.empty());
        EXPECT_TRUE(l.set.points.empty());
    }
}

TEST(ShapeReader, MissingFileFails)
{
    // Calls the reader directly because Load writes the file before reading it.
    CShapePolygonSet set;
    CShapeFileReader reader;
    EXPECT_FALSE(reader.LoadShapeFile("/nonexistent/Earth.shp", set, 0, 1));
    EXPECT_FALSE(set.loaded);
}

// Each outline file loads on its own: a broken high-detail land file keeps neither the
// lakes nor the standard land from loading.
TEST(ShapeReader, OutlineFilesLoadEachOnTheirOwn)
{
    // The path given to LoadOutlineSet is a stem: "Earth" leads to Earth.shp, Earth_HD.shp,
    // EarthLakes.shp and EarthLakes_HD.shp.
    TempFolder folder;
    Write(folder, "Earth.shp", Build({{{Square(0, 0, 10, true)}}}));
    Write(folder, "Earth_HD.shp", "broken");
    Write(folder, "EarthLakes.shp", Build({{{Square(2, 2, 1, true)}}}));
    Write(folder, "EarthLakes_HD.shp", Build({{{Square(2, 2, 1, true)}}}));
    CEarthDisplay display;
    // One broken file makes the overall result false, yet the three others are loaded, so callers
    // must look at each set's loaded flag to know what they have.
    EXPECT_FALSE(display.LoadOutlineSet(folder.Path() / "Earth"));
    EXPECT_TRUE(display.outlines[CEarthDisplay::kLand].loaded);
    EXPECT_FALSE(display.outlines[CEarthDisplay::kLandHD].loaded);
    EXPECT_TRUE(display.outlines[CEarthDisplay::kLakes].loaded);
    EXPECT_TRUE(display.outlines[CEarthDisplay::kLakesHD].loaded);
    // The outer ring of a lake file is water, where the same ring in a land file would be land.
    EXPECT_EQ(display.outlines[CEarthDisplay::kLakes].parts[0].kind, kShapeWater);
}

TEST(ShippedOutlines, LoadWithAntarcticaTheOnlyRingAcrossTheAntimeridian)
{
    CEarthDisplay display;
    ASSERT_TRUE(display.LoadOutlineSet(Folders::DataFolder() / "Earth")) << display.LastOutlineError();
    for (int s : {CEarthDisplay::kLand, CEarthDisplay::kLandHD}) {
        const CShapePolygonSet& set = display.outlines[s];
        int crossing = 0;
        for (const ShapePart& part : set.parts) {
            if (!part.crossesAntimeridian)
                continue;
            // Counted per set, since the standard and the high-detail land must each have exactly
            // one such ring.
            ++crossing;
            EXPECT_LT(part.midLatitude, -70.0);
            EXPECT_EQ(part.kind, kShapePolarLand);
        }
        EXPECT_EQ(crossing, 1) << "set " << s;
        // A low bound that catches a set cut short without tying the test to an exact number of
        // parts.
        EXPECT_GT(set.parts.size(), 1000u);
    }
    for (int s : {CEarthDisplay::kLakes, CEarthDisplay::kLakesHD}) {
        const CShapePolygonSet& set = display.outlines[s];
        EXPECT_GT(set.parts.size(), 50u);
        for (const ShapePart& part : set.parts) {
            EXPECT_FALSE(part.crossesAntimeridian);
            // Only outer rings must be water; rings of the other class are islands in the lakes
            // and are left unchecked.
            if (part.windingClass == 0) {
                EXPECT_EQ(part.kind, kShapeWater);
            }
        }
    }
}

}  // namespace
