// The Earth grid, its labels and the position markers, drawn on their own into small
// frames with a hand-set view block.

#include "earth/EarthReferenceLines.h"
#include "astro/Eclipse.h"
#include "platform/DeviceContext.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// These must equal the colours the drawing uses, because Holds compares whole pixels and a near
// shade does not count.
constexpr COLORREF kGridColour = RGB(70, 70, 70);
constexpr COLORREF kEquatorColour = RGB(100, 20, 20);
constexpr COLORREF kSunBrush = RGB(255, 255, 0);

// A circle has 145 points, 144 steps of 2.5 degrees plus the closing point; a meridian's 73 points
// make 72 steps. The 45 labels add up as two for each of the 21 lines plus three single ones.
TEST(EarthReferenceLines, BuildsTheGridAndItsLabels)
{
    const CEarthReferenceLines lines;
    ASSERT_EQ(lines.lineCount, 21);
    ASSERT_EQ(lines.labelCount, 45);
    int circles = 0, meridians = 0, kind2 = 0, kind4 = 0;
    for (int k = 0; k < lines.lineCount; ++k) {
        const EarthReferenceLine& line = lines.lines[k];
        if (line.pointCount == 145)
            ++circles;
        else if (line.pointCount == 73)
            ++meridians;
        kind2 += line.kind == 2;
        kind4 += line.kind == 4;
        // A circle's last longitude is a full turn beyond its first, not wrapped back to the same
        // value, while a meridian ends on the longitude it began with.
        EXPECT_NEAR(line.longitudes[line.pointCount - 1] - line.longitudes[0], line.pointCount == 145 ? 2 * std::numbers::pi : 0.0, 1e-12);
    }
    EXPECT_EQ(circles, 9);
    EXPECT_EQ(meridians, 12);
    EXPECT_EQ(kind2, 2);
    EXPECT_EQ(kind4, 4);

    std::multiset<std::string> texts;
    for (int k = 0; k < lines.labelCount; ++k)
        texts.insert(lines.labels[k].text);
    for (const char* twice : {"Equator", "60 S", "30 N", "Arctic Circle : 66.56 N", "Northern Tropic (Cancer) : 23.44 N",
                              "Southern Tropic (Capricorn) : 23.44 S", "Antarctic Circle : 66.56 S", "180 W", "0 E",
                              "150 E", "30 W"})
        EXPECT_EQ(texts.count(twice), 2u) << twice;
    for (const char* once : {"Prime Meridian", "North Pole", "South Pole"})
        EXPECT_EQ(texts.count(once), 1u) << once;
    // The line at 180 degrees is labelled as west, and latitude zero as "Equator", so these two
    // spellings must not turn up.
    EXPECT_EQ(texts.count("180 E"), 0u);
    EXPECT_EQ(texts.count("0 N"), 0u);
}

// Draws the lines from a view block the tests fill by hand. Display mode and eclipse state are
// globals shared with other tests, so they are saved before each test and put back after it.
class ReferenceFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedView_ = g_renderViewState.displayMode.Load();
        savedEclipse_ = g_eclipseState;
        g_eclipseState = EclipseState{};
        g_renderViewState.currentLocation.latitudeRad = 40.0 * kDeg;
        g_renderViewState.currentLocation.longitudeRad = -75.0 * kDeg;
        view.subSolarLatitude = 10.0 * kDeg;
        view.subSolarLongitude = 20.0 * kDeg;
        view.subLunarLatitude = -15.0 * kDeg;
        view.subLunarLongitude = -100.0 * kDeg;
        // Init gets the view's address once; the tests change the fields afterwards and the next
        // Draw works from the new values.
        lines.Init(&view, nullptr);
    }
    void TearDown() override
    {
        g_renderViewState.displayMode = savedView_;
        g_eclipseState = savedEclipse_;
    }

    // Draws the map (width w, 40 pixels of margin round it) at a reference level.
    QImage DrawMap(int w, int level, double centreLongitudeDeg = 0.0)
    {
        g_renderViewState.displayMode = 5;
        // The map is twice as wide as high: for w = 720 it covers 40 to 760 across and 40 to 400
        // down. The margin makes anything drawn past the edges visible to the tests.
        view.screenRect = PixelRect{40, 40, 40 + w, 40 + w / 2};
        view.mapCentralLongitude = centreLongitudeDeg * kDeg;
        view.referenceLevel = level;
        // Size, centre and level may all differ from the previous frame, so the change flag is
        // raised for this draw and lowered again afterwards.
        g_renderEarthViewState.referenceLevelChanged = true;
        CDeviceContext dc(w + 80, w / 2 + 80);
        dc.RecordTexts(&texts);
        // Emptied before the draw, so HasText speaks about the latest frame alone.
        texts.clear();
        lines.Draw(dc);
        dc.RecordTexts(nullptr);
        g_renderEarthViewState.referenceLevelChanged = false;
        return dc.TakeImage();
    }

    // Searches the full height over columns x0 up to but not including x1; a negative x1 means the
    // right edge of the image.
    static bool Holds(const QImage& image, COLORREF colour, int x0 = 0, int x1 = -1)
    {
        if (x1 < 0)
            x1 = image.width();
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (FromQRgb(image.pixel(x, y)) == colour)
                    return true;
        return false;
    }

    bool HasText(const std::string& text) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const DcTextRecord& r) { return r.text == text; });
    }

    PlanetViewParams view;
    CEarthReferenceLines lines;
    std::vector<DcTextRecord> texts;
    int savedView_ = 1;
    EclipseState savedEclipse_;
};

TEST_F(ReferenceFrame, LevelAndWidthDecideWhatIsDrawn)
{
    struct Case {
        int width, level;
        bool grid, markers, labels;
    };
    // The widths sit on both sides of each threshold: labels need level 2 and 320 pixels, the grid
    // needs 80 and the markers 50. At 79 pixels the grid goes while the markers stay; at 49
    // nothing is left. Level 0 draws nothing even on a wide map.
    const Case cases[] = {
        {400, 0, false, false, false}, {400, 1, true, true, false}, {400, 2, true, true, true},
        {320, 2, true, true, true},    {319, 2, true, true, false}, {80, 2, true, true, false},
        {79, 2, false, true, false},   {50, 1, false, true, false}, {49, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << " level " << c.level);
        const QImage image = DrawMap(c.width, c.level);
        // One colour or text stands for its whole group: the equator for the grid, the Sun's fill
        // for the markers.
        EXPECT_EQ(Holds(image, kEquatorColour), c.grid);
        EXPECT_EQ(Holds(image, kSunBrush), c.markers);
        EXPECT_EQ(HasText("Equator"), c.labels);
        EXPECT_EQ(HasText("Sun Pos."), c.labels);
        EXPECT_EQ(HasText("SkyView Pos."), c.labels);
        EXPECT_FALSE(HasText("Eclipse Pos."));
    }
}

TEST_F(ReferenceFrame, EclipseMarkerOnlyDuringAnEclipse)
{
    g_eclipseState.penumbraOnEarth = true;
    g_eclipseState.shadowPointValid = true;
    g_eclipseState.shadowLatitude = 25.0 * kDeg;
    g_eclipseState.shadowLongitude = -105.0 * kDeg;
    for (bool annular : {false, true}) {
        g_eclipseState.annularAtPoint = annular;
        const QImage image = DrawMap(720, 2);
        EXPECT_TRUE(HasText("Eclipse Pos."));
        // Project follows the layout of the last draw, so it comes after DrawMap. At 720 pixels
        // the map has 2 per degree, which puts 105 W about 210 pixels left of the middle, near x =
        // 190.
        const PixelPoint p = lines.Project(g_eclipseState.shadowLatitude, g_eclipseState.shadowLongitude);
        EXPECT_EQ(FromQRgb(image.pixel(p.x, p.y)), annular ? RGB(25, 25, 25) : RGB(255, 35, 35));
        // The centre pixel tells an annular eclipse, dark, from the other kind, red. Red must also
        // appear within 6 pixels of the centre in both cases.
        EXPECT_TRUE(Holds(image.copy(p.x - 6, p.y - 6, 13, 13), RGB(255, 35, 35)));
    }
    // The penumbra flag stays set, so this shows that an invalid shadow point is enough to remove
    // the marker's label.
    g_eclipseState.shadowPointValid = false;
    DrawMap(720, 2);
    EXPECT_FALSE(HasText("Eclipse Pos."));
}

// During a solar eclipse the Sun, the Moon and the shadow stand on one spot: their labels
// must not be drawn over each other, while labels with room keep their place.
TEST_F(ReferenceFrame, PositionLabelsDoNotCoverEachOther)
{
    // Boxes are collected in this order, so names[i] describes boxes[i] below. The eclipse label,
    // absent in the first round, comes last and shifts no index.
    const char* names[] = {"Sun Pos.", "Moon Pos.", "SkyView Pos.", "Eclipse Pos."};
    for (bool eclipse : {false, true}) {
        SCOPED_TRACE(eclipse);
        if (eclipse) {
            // 8 April 2024, mid-eclipse over Mexico.
            view.subSolarLatitude = view.subLunarLatitude = g_eclipseState.shadowLatitude = 7.5 * kDeg;
            view.subSolarLongitude = view.subLunarLongitude = g_eclipseState.shadowLongitude = -92.0 * kDeg;
            g_eclipseState.penumbraOnEarth = g_eclipseState.shadowPointValid = true;
        }
        // The frame is drawn before the Sun is projected, so the recorded texts and the point
        // belong to the same layout.
        const PixelPoint sun = [&] { DrawMap(720, 2); return lines.Project(view.subSolarLatitude, view.subSolarLongitude); }();
        CDeviceContext measure(8, 8);
        std::vector<PixelRect> boxes;
        for (const char* name : names) {
            for (const DcTextRecord& r : texts) {
                if (r.text == name) {
                    // A text record gives the top left corner, so the extent is measured
                    // separately to complete the box.
                    const PixelSize size = measure.GetTextExtent(name);
                    boxes.push_back({r.x, r.y, r.x + size.cx, r.y + size.cy});
                    if (r.text == "Sun Pos.") {
                        // The Sun's label keeps its place 12 pixels right of the marker in both
                        // rounds; during the eclipse the others have to make way.
                        EXPECT_EQ(r.x, sun.x + 12);
                        EXPECT_EQ(r.y, sun.y);
                    }
                    if (!eclipse && r.text == "Moon Pos.") {
                        const PixelPoint moon = lines.Project(view.subLunarLatitude, view.subLunarLongitude);
                        EXPECT_EQ(r.x, moon.x + 12);
                        EXPECT_EQ(r.y, moon.y);
                    }
                }
            }
        }
        ASSERT_EQ(boxes.size(), eclipse ? 4u : 3u);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelRect& a = boxes[i];
                const PixelRect& b = boxes[j];
                // Boxes that merely touch pass: one ending at y = 100 and another starting there
                // do not overlap.
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << names[i] << " and " << names[j];
            }
    }
}

TEST_F(ReferenceFrame, LinesCrossingTheMapEdgeRunOffBothEdges)
{
    // Centred at 100 E the circles cross the edge at 80 W: each piece runs past its
    // edge by one 2.5-degree step, and no line joins the two edges across the map.
    const int w = 720;
    const QImage image = DrawMap(w, 1, 100.0);
    // One 2.5-degree step is 720 / 144 = 5 pixels, and 2 more allow for rounding and line width.
    // The overrun must therefore lie in columns 760 to 766 on the right and 33 to 39 on the left.
    const int step = w / 144 + 2;
    EXPECT_TRUE(Holds(image, kGridColour, 40 + w, 40 + w + step));
    EXPECT_TRUE(Holds(image, kGridColour, 40 - step, 40));
    EXPECT_FALSE(Holds(image, kGridColour, 40 + w + step + 2, image.width()));
    EXPECT_FALSE(Holds(image, kGridColour, 0, 40 - step - 2));
    // The screen points of every line stay inside the map, and neighbours on a circle
    // are never more than half the map apart except where the line wraps.
    for (int k = 0; k < lines.lineCount; ++k) {
        const EarthReferenceLine& line = lines.lines[k];
        int jumps = 0;
        // Counts neighbours more than 360 pixels apart. A circle can wrap once on its way round,
        // so a second jump would mean points projected to the wrong edge.
        for (int i = 1; i < line.pointCount; ++i)
            jumps += std::abs(line.screen[i].x - line.screen[i - 1].x) > w / 2;
        EXPECT_LE(jumps, 1) << k;
    }
}

TEST_F(ReferenceFrame, GlobeSkipsSegmentsOnTheFarSide)
{
    g_renderViewState.displayMode = 6;
    view.screenRect = PixelRect{100, 100, 500, 500};
    view.globeCentreX = 300;
    view.globeCentreY = 300;
    // Kilometres per pixel: the Earth's radius becomes 100 pixels, so the disc spans columns 200
    // to 400 and screenRect reaches twice the radius.
    view.globeScale = 6371.0 / 100.0;
    view.earthFixedCentreLatitude = 0.0;
    view.earthFixedCentreLongitude = 0.0;
    view.referenceLevel = 1;
    g_renderEarthViewState.rotationChanged = true;
    CDeviceContext dc(600, 600);
    lines.Draw(dc);
    g_renderEarthViewState.rotationChanged = false;
    const QImage image = dc.TakeImage();
    // The equator through the centre is drawn; beyond twice the radius nothing is.
    EXPECT_EQ(FromQRgb(image.pixel(300 + 20, 300)), kEquatorColour);
    EXPECT_FALSE(Holds(image, kGridColour, 0, 95));
    EXPECT_FALSE(Holds(image, kGridColour, 505, 600));
    // Segments with one end on the near side reach a little into the ring outside the
    // limb; those with both ends on the far side are left out, so the ring stays empty
    // further out.
    EXPECT_TRUE(Holds(image, kGridColour, 180, 199));
    // Columns 0 to 169 start 30 pixels outside the limb at 200, beyond the short overrun accepted
    // above.
    EXPECT_FALSE(Holds(image.copy(0, 0, 170, 600), kGridColour));
}

}  // namespace
