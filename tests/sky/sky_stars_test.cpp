/*
 * Tests the star layer from its decisions to its pixels: what is drawn at each level and
 * brightness, which star or label a click selects, the text of the star panel, and whole frames of
 * the chart and the dome. The plan and panel tests call plain functions with values. The pick
 * tests use a three-star catalogue and the live state, while the frame tests set the render state
 * and draw the global catalogue. Drawing also stores each star's screen point, so the frame tests
 * render first and read the points afterwards. Fixtures put back the global state they change.
 */
#include "sky/SkyStars.h"
#include "sky/StarCatalog.h"
#include "sky/StarInfoPanel.h"

#include "state/State.h"
#include "astro/Formatting.h"
#include "astro/Projections.h"
#include "platform/DeviceContext.h"
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// ---------------------------------------------------------------------------------
// What the layer draws at each constellation level, selection and sky brightness.

TEST(StarLayerPlan, LevelsSelectionsAndBrightDome)
{
    // Mode 1 is the full-sky chart and mode 2 the dome. A selected value of -1 means no
    // constellation is selected.
    struct Case {
        const char* name;
        int mode;
        bool locked;
        bool lighting;
        double brightness;
        int level;
        int selected;
        bool lines, names, onlySelected, marker;
        double limit;
    };
    // Daylight counts only in an unlocked dome with lighting on; otherwise the magnitude limit is
    // 20. With it the limit is 7.5 - 11.5 * brightness: 3.705 at 0.33, -0.55 at 0.7 and -4 at 1.
    // Lines and names go once the brightness passes 0.33, the marker once it passes 0.7; both
    // thresholds themselves still draw.
    const Case cases[] = {
        {"level 0", 1, false, false, 0.0, 0, -1, false, false, false, true, 20.0},
        {"level 0 with a selection", 1, false, false, 0.0, 0, 5, false, false, true, true, 20.0},
        {"level 1 lines only", 1, false, false, 0.0, 1, -1, true, false, false, true, 20.0},
        {"level 1 with selection", 1, false, false, 0.0, 1, 5, true, true, true, true, 20.0},
        {"level 2 all names", 2, false, false, 0.0, 2, -1, true, true, false, true, 20.0},
        {"level 2 selected name", 2, false, false, 0.0, 2, 3, true, true, true, true, 20.0},
        {"bright dome at night", 2, false, true, 0.0, 2, -1, true, true, false, true, 7.5},
        {"bright dome at 0.33", 2, false, true, 0.33, 2, -1, true, true, false, true, 7.5 - 11.5 * 0.33},
        {"bright dome past 0.33", 2, false, true, 0.34, 2, -1, false, false, false, true, 7.5 - 11.5 * 0.34},
        {"bright dome at 0.7", 2, false, true, 0.7, 1, 2, false, false, true, true, 7.5 - 11.5 * 0.7},
        {"bright dome past 0.7", 2, false, true, 0.71, 1, 2, false, false, true, false, 7.5 - 11.5 * 0.71},
        {"full daylight", 2, false, true, 1.0, 2, -1, false, false, false, false, -4.0},
        {"locked dome ignores daylight", 2, true, true, 1.0, 2, -1, true, true, false, true, 20.0},
        {"dome without lighting", 2, false, false, 1.0, 2, -1, true, true, false, true, 20.0},
        {"full sky ignores daylight", 1, false, true, 1.0, 2, -1, true, true, false, true, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StarLayerPlan plan = PlanStarLayer(c.mode, c.locked, c.lighting, c.brightness, c.level, c.selected);
        EXPECT_EQ(plan.lines, c.lines);
        EXPECT_EQ(plan.names, c.names);
        // The flag matters only when names are drawn, so in rows without names the table's value
        // is not compared.
        if (plan.names) {
            EXPECT_EQ(plan.onlySelectedName, c.onlySelected);
        }
        EXPECT_EQ(plan.marker, c.marker);
        EXPECT_NEAR(plan.magnitudeLimit, c.limit, 1e-12);
    }
}

// ---------------------------------------------------------------------------------
// A small catalogue for the picks.

const std::string kHeader =
    "Const,Bayer Name,B,Proper Name,HD,HIP,Vis Mag,RA (Deg),Dec (Deg),Next 1,Line Width 1,"
    "Next 2,Line Width 2,Abs Mag,Dist,Stellar Class.,Luminocity Class,Color,Notes\n";

std::unique_ptr<CStarCatalog> SmallCatalogue(const std::string& text)
{
    // One file per test process: CTest runs the tests of this fixture side by side.
    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("sky_stars_small_" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block closes the stream, so the whole text is on disk before the catalogue
        // opens the file. Binary mode keeps the line ends as written.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Declared before the catalogue so that messages raised while the constructor loads the file
    // land in this capture.
    MessageSink::Capture capture;
    auto catalog = std::make_unique<CStarCatalog>(path);
    // The constructor has read everything it needs by now; the returned catalogue works from
    // memory.
    std::filesystem::remove(path);
    return catalog;
}

// Gives each test three stars and three labels whose screen points it sets by hand. A pick reports
// its result by writing the live selection, so the tests read that state instead of a return
// value.
class StarPicks : public testing::Test {
protected:
    void SetUp() override
    {
        // The label lines hold name, declination and right ascension and come before the header;
        // the star rows follow it. Stars and labels are numbered separately, each from 0 in file
        // order.
        catalog = SmallCatalogue("Lyra,36.0,283.0\nOrion,5.0,85.0\nTaurus,15.0,65.0\n" + kHeader +
                                 "Lyra,Alpha,A,Vega,1,2,0.03,279.2,38.8,,0,,0,0.6,25,A0,V,White,\n"
                                 "Lyra,Beta,B,Sheliak,1,2,3.5,282.5,33.4,,0,,0,0.6,25,A0,V,White,\n"
                                 "Orion,Alpha,A,Betelgeuse,1,2,0.45,88.8,7.4,,0,,0,0.6,25,M1,I,Red,\n");
        // The tests address stars and labels by index, so a row lost in loading must stop them
        // here.
        ASSERT_EQ(catalog->GetStarCount(), 3);
        ASSERT_EQ(catalog->GetConstellationCount(), 3);
        savedStar = g_displayState.selectedStar;
        savedConstellation = g_skyViewState.selectedConstellation;
    }
    void TearDown() override
    {
        g_displayState.selectedStar = savedStar;
        g_skyViewState.selectedConstellation = savedConstellation;
    }
    // Stands in for a drawn frame, which is what normally fills in the screen points. The picks
    // work on these points, not on the sky coordinates.
    void PlaceStar(int i, double x, double y)
    {
        catalog->GetStar(i)->screenX = x;
        catalog->GetStar(i)->screenY = y;
    }
    void PlaceLabel(int i, double x, double y)
    {
        catalog->GetConstellation(i)->screenX = x;
        catalog->GetConstellation(i)->screenY = y;
    }
    std::unique_ptr<CStarCatalog> catalog;
    // Here -1 means nothing selected. It is also what TearDown writes back if SetUp stops before
    // the save.
    int savedStar = -1;
    int savedConstellation = -1;
};

TEST_F(StarPicks, NearestStarWinsAndEqualDistancesKeepTheLowerIndex)
{
    PlaceStar(0, 100, 100);
    PlaceStar(1, 110, 100);
    PlaceStar(2, 300, 300);

    struct Case { int x, y, expected; };
    // Picks compare squared distances. From (108, 101) star 1 is at 4 + 1 = 5 and star 0 at 64 + 1
    // = 65; from (105, 100) both are at 25. The far click is 15100 pixels from star 0, about
    // 2.28e8 squared.
    const Case cases[] = {
        {101, 100, 0},
        {108, 101, 1},
        {105, 100, 0},   // halfway between stars 0 and 1
        {290, 310, 2},
        {-15000, 100, 0},  // far, yet within the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Cleared for each case, so a pick that writes nothing cannot pass on the previous result.
        g_displayState.selectedStar = -1;
        catalog->FindNearestStar(c.x, c.y);
        EXPECT_EQ(g_displayState.selectedStar, c.expected);
    }

    // Tie between the later stars only: the lower of them.
    PlaceStar(0, 5000, 5000);
    // Star 1 is still at 110, so a click at 115 is 5 pixels from both it and star 2, and star 0 is
    // far away.
    PlaceStar(2, 120, 100);
    catalog->FindNearestStar(115, 100);
    EXPECT_EQ(g_displayState.selectedStar, 1);
}

TEST_F(StarPicks, ClicksBeyondTheBoundLeaveTheSelection)
{
    for (int i = 0; i < 3; ++i)
        PlaceStar(i, 0, 0);
    // Star 2 is preselected while all three share one point. A pick that took effect would select
    // star 0, so an unchanged 2 shows that nothing was written.
    g_displayState.selectedStar = 2;
    // 5e8 squared pixels: about 22,360 pixels.
    catalog->FindNearestStar(22361, 0);
    EXPECT_EQ(g_displayState.selectedStar, 2);
    // One pixel decides: 22360 squared is 499,969,600, inside the bound, and 22361 squared is
    // 500,014,321, outside it.
    catalog->FindNearestStar(22360, 0);
    EXPECT_EQ(g_displayState.selectedStar, 0);

    // A star whose point is NaN (not projected) never wins.
    PlaceStar(0, std::nan(""), 0);
    PlaceStar(1, std::nan(""), 0);
    PlaceStar(2, 40, 0);
    // Comparisons with NaN are false, so stars 0 and 1 can neither win nor block star 2, which is
    // 40 pixels away.
    g_displayState.selectedStar = -1;
    catalog->FindNearestStar(0, 0);
    EXPECT_EQ(g_displayState.selectedStar, 2);
}

TEST_F(StarPicks, NearestLabelSetsTheLiveConstellation)
{
    PlaceLabel(0, 10, 10);
    PlaceLabel(1, 400, 200);
    PlaceLabel(2, 400, 220);
    g_skyViewState.selectedConstellation = -1;
    // Label 2 is at 25 + 64 = 89 squared pixels and label 1 at 25 + 144 = 169, so the later label
    // wins on distance.
    catalog->FindNearestConstellationLabel(395, 212);
    EXPECT_EQ(g_skyViewState.selectedConstellation, 2);
    catalog->FindNearestConstellationLabel(400, 210);  // tie: the lower index
    EXPECT_EQ(g_skyViewState.selectedConstellation, 1);
    // Too far from every label, so the selection made by the tie above stays.
    catalog->FindNearestConstellationLabel(100000, 0);
    EXPECT_EQ(g_skyViewState.selectedConstellation, 1);
}

// ---------------------------------------------------------------------------------
// The star panel's lines.

std::string Joined(const CViewDataText& line)
{
    // Runs are joined with nothing between them, so the blanks in the expected strings have to
    // come from the runs themselves.
    std::string s;
    for (int i = 0; i < line.count; ++i)
        s += line.text[i];
    return s;
}

// A complete record for the panel tests, which then blank or change single fields. The visual
// magnitude is a number and the absolute magnitude and distance are texts; the angles are in
// radians. Notes are left empty, so the panel has no comment line.
CStarRecord PanelStar()
{
    CStarRecord s;
    s.constellation = "Lyra";
    s.bayerName = "Alpha";
    s.b = "A";
    s.properName = "Vega";
    s.hd = "172167";
    s.hip = "91262";
    s.visualMagnitude = 0.03;
    s.absoluteMagnitude = "0.60";
    s.distanceText = "25.04";
    s.stellarClass = "A0";
    s.colour = "White";
    s.luminosityClass = "V";
    s.rightAscension = 279.2347 * kDeg;
    s.declination = 38.7837 * kDeg;
    return s;
}

TEST(StarInfoPanel, CatalogueNameLine)
{
    struct Case {
        const char *bayer, *b, *hd, *hip;
        std::vector<std::string> runs;
        COLORREF firstColour;
    };
    // The first name available wins: Bayer, then HD, then HIP. The short and long Bayer forms are
    // shown together only if both are present and differ. With no name at all the first run has no
    // caption before it, so it takes the value colour.
    const Case cases[] = {
        {"Alpha", "A", "1", "2", {"Bayer Name: ", "A (Alpha)", " in Const: ", "Lyra"}, kStarPanelCaptionColour},
        {"", "A", "1", "2", {"Bayer Name: ", "A", " in Const: ", "Lyra"}, kStarPanelCaptionColour},
        {"Alpha", "Alpha", "1", "2", {"Bayer Name: ", "Alpha", " in Const: ", "Lyra"}, kStarPanelCaptionColour},
        {"", "", "172167", "91262", {"Draper Cat: ", "172167", " in Const: ", "Lyra"}, kStarPanelCaptionColour},
        {"", "", "", "91262", {"Hipparcos Cat.: ", "91262", " in Const: ", "Lyra"}, kStarPanelCaptionColour},
        {"", "", "", "", {"No Catelogue Name", " in Const: ", "Lyra"}, kStarPanelValueColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.bayer << "' '" << c.b << "' '" << c.hd << "' '" << c.hip << "'");
        CStarRecord star = PanelStar();
        star.bayerName = c.bayer;
        star.b = c.b;
        star.hd = c.hd;
        star.hip = c.hip;
        CViewDataText lines[kStarPanelMaxLines];
        BuildStarInfoLines(star, 2, 0, ObserverFrame{}, lines);
        // The loop indexes the expected runs by the panel's own count, so the two sizes must agree
        // before it starts.
        ASSERT_EQ(lines[1].count, static_cast<int>(c.runs.size()));
        for (int i = 0; i < lines[1].count; ++i)
            EXPECT_EQ(lines[1].text[i], c.runs[i]);
        EXPECT_EQ(lines[1].colour[0], c.firstColour);
    }
}

TEST(StarInfoPanel, LinesAndNoteLengths)
{
    ObserverFrame observer;
    observer.latitude = 40 * kDeg;
    observer.longitude = 0.0;
    observer.siderealAngle = 1.0;

    CStarRecord star = PanelStar();
    CViewDataText lines[kStarPanelMaxLines];
    // An empty note gives seven lines; a comment would be the eighth.
    ASSERT_EQ(BuildStarInfoLines(star, 2, 0, observer, lines), 7);
    EXPECT_EQ(Joined(lines[0]), "Proper Star Name: Vega");
    // The magnitude is padded on the left to seven characters, which is why four blanks follow the
    // colon; the text None further down gets no such padding.
    EXPECT_EQ(Joined(lines[2]), "Brightness (Magnitude) Visible:    0.03  Absolute: 0.60");
    EXPECT_EQ(Joined(lines[3]), "Distance from Earth: 25.04 lightyears");
    EXPECT_EQ(Joined(lines[4]), "Class.: A0  Color: White  Type: V");
    // The expected text uses the same formatter, so this checks which angle goes where and with
    // which format arguments, not the formatter itself.
    EXPECT_EQ(Joined(lines[5]), "RA: " + FormatAngle(star.rightAscension, 2, 3, 4) +
                                    "  DEC: " + FormatAngle(star.declination, 0, 3, 2));
    double az = 0, el = 0;
    EquatorialToHorizontal(star.rightAscension, star.declination, &az, &el, observer);
    EXPECT_EQ(Joined(lines[6]), "Azimuth: " + FormatAngle(az, 0, 2, 4) + "  Elevation: " + FormatAngle(el, 0, 2, 0));
    EXPECT_EQ(lines[0].colour[0], kStarPanelCaptionColour);
    EXPECT_EQ(lines[0].colour[1], kStarPanelValueColour);

    // A star without a magnitude carries this marker value, and the panel must print a word for it
    // instead of the number.
    star.visualMagnitude = CStarCatalog::kNoMagnitude;
    BuildStarInfoLines(star, 2, 0, observer, lines);
    EXPECT_EQ(Joined(lines[2]), "Brightness (Magnitude) Visible: None  Absolute: 0.60");

    struct NoteCase { std::string note; int count; };
    // Notes of 1 to 49 characters get a line and one of 50 is dropped whole, not cut. The last
    // case tells characters from bytes: a limit on bytes would drop it.
    const NoteCase notes[] = {
        {"", 7},
        {std::string(1, 'n'), 8},
        {std::string(49, 'n'), 8},
        {std::string(50, 'n'), 7},
        {std::string(24, 'n') + "\xc3\xa9\xc3\xa9" + std::string(23, 'n'), 8},  // 49 characters, 51 bytes
    };
    for (const NoteCase& c : notes) {
        SCOPED_TRACE(c.note.size());
        star.notes = c.note;
        ASSERT_EQ(BuildStarInfoLines(star, 2, 0, observer, lines), c.count);
        // Entry 7 belongs to the result only when the count is 8; the array is reused from case to
        // case.
        if (c.count == 8) {
            EXPECT_EQ(Joined(lines[7]), "Comment: " + c.note);
        }
    }
}

// ---------------------------------------------------------------------------------
// The shipped catalogue drawn into each sky view at a fixed time and place.

class SkyStarRender : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The structures are saved whole, so tests may change any field of them without restoring
        // it themselves.
        savedView = g_renderViewState;
        savedClock = g_renderClockState;
        savedSky = g_renderSkyViewState;
        savedDisplay = g_renderDisplayState;
        savedBrightness = g_shared.skyBrightness;

        const int mode = GetParam();
        g_renderViewState.displayMode = mode;
        // In the 1280 by 720 window the dome's square runs from x = (1280 - 720) / 2 = 280 to
        // (1280 + 720) / 2 = 1000.
        g_renderViewState.clientRect = PixelRect{0, 0, kWidth, kHeight};
        // The chart fills the window; the dome is a centred disc.
        g_renderViewState.projectionRect = mode == 1 ? PixelRect{0, 0, kWidth, kHeight}
                                                     : PixelRect{(kWidth - kHeight) / 2, 0, (kWidth + kHeight) / 2, kHeight};
        g_renderViewState.currentLocation.latitudeRad = 40 * kDeg;
        g_renderViewState.currentLocation.longitudeRad = 0.0;
        // A locked dome ignores daylight, so the daylight test needs the view unlocked.
        g_renderViewState.viewLocked = false;
        // Local sidereal time 6h at J2000 (the sky of the date is J2000's): Orion and Sirius
        // in the south, Vega below the northern horizon.
        g_renderClockState.currentTime.julianDay = 2451545.0;
        g_renderClockState.siderealAngle = 90 * kDeg;
        // Must agree with the sidereal angle above: at longitude 0 the local sidereal angle is
        // also the zenith's right ascension, 6 h or 90 degrees.
        g_renderViewState.zenithRightAscension = 90 * kDeg;
        g_renderSkyViewState.atmosphericLighting = false;
        g_renderSkyViewState.selectedConstellation = -1;
        g_renderDisplayState.selectedStar = -1;
        g_shared.skyBrightness = 0.0;
    }
    void TearDown() override
    {
        g_renderViewState = savedView;
        g_renderClockState = savedClock;
        g_renderSkyViewState = savedSky;
        g_renderDisplayState = savedDisplay;
        g_shared.skyBrightness = savedBrightness;
    }

    // Returns the first star whose proper name matches exactly, or -1.
    static int FindStar(const std::string& name)
    {
        for (int i = 0; i < g_starCatalog.GetStarCount(); ++i)
            if (g_starCatalog.GetStar(i)->properName == name)
                return i;
        return -1;
    }

    // Draws one frame from the current render state. Besides the picture, the call leaves each
    // star's new screen point in the catalogue, and the tests rely on that. The panel can be left
    // out so that its text does not count as lit sky.
    static QImage Render(int level, bool panel = true)
    {
        g_renderSkyViewState.constellationLevel = level;
        CDeviceContext dc(kWidth, kHeight);
        g_starCatalog.DrawConstellations(dc);
        if (panel)
            g_starCatalog.DrawStarInfoPanel(dc);
        return dc.TakeImage();
    }

    // Points outside the image count as dark, so a star projected off the window can be probed
    // without a bounds check at the call. The threshold on the channel sum ignores very faint
    // pixels.
    static bool Lit(const QImage& image, int x, int y)
    {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return false;
        const QRgb p = image.pixel(x, y);
        return qRed(p) + qGreen(p) + qBlue(p) > 60;
    }

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    ViewState savedView;
    ClockState savedClock;
    SkyViewState savedSky;
    DisplayState savedDisplay;
    double savedBrightness = 0.0;
};

TEST_P(SkyStarRender, BrightStarsAtTheirPlacesAndEmptySkyStaysDark)
{
    const int mode = GetParam();
    // Stops at once if the shipped catalogue did not load, instead of failing on each missing
    // star.
    ASSERT_GT(g_starCatalog.GetStarCount(), 10000);
    const QImage image = Render(0, false);

    const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
    struct Probe { const char* name; bool up; };
    // At latitude 40 and sidereal time 6 h, Vega stands about 11 degrees below the northern
    // horizon. The chart shows the whole sky and still draws it; the dome does not.
    const Probe probes[] = {{"Sirius", true}, {"Betelgeuse", true}, {"Vega", mode == 1}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        const int i = FindStar(probe.name);
        ASSERT_GE(i, 0);
        const CStarRecord* s = g_starCatalog.GetStar(i);
        double first = 0, second = 0, x = 0, y = 0;
        SkyCoordsForViewMode(s->declination, s->rightAscension, &first, &second, view);
        SkyViewToScreen(first, second, mode == 1, view.projectionRect, &x, &y);
        // The stored point is checked even for a star that is not drawn, such as Vega in the dome.
        EXPECT_NEAR(s->screenX, x, 1e-9);
        EXPECT_NEAR(s->screenY, y, 1e-9);
        EXPECT_EQ(Lit(image, RoundToInt(x), RoundToInt(y)), probe.up);
    }

    // Empty sky: points inside the view with no star within 8 pixels stay black.
    int checked = 0;
    const PixelRect rect = view.projectionRect;
    for (int gy = rect.top + 20; gy < rect.bottom - 20 && checked < 20; gy += 37) {
        // Steps of 37 and 41 pixels spread the probes over the view, and the search ends after 20
        // empty places.
        for (int gx = rect.left + 20; gx < rect.right - 20 && checked < 20; gx += 41) {
            bool nearStar = false;
            for (int i = 0; i < g_starCatalog.GetStarCount() && !nearStar; ++i) {
                const CStarRecord* s = g_starCatalog.GetStar(i);
                nearStar = std::hypot(s->screenX - gx, s->screenY - gy) < 8.0;
            }
            if (nearStar)
                continue;
            ++checked;
            EXPECT_FALSE(Lit(image, gx, gy)) << gx << "," << gy;
        }
    }
    // Without this count the test would pass even if no empty place had been found.
    EXPECT_EQ(checked, 20);

    // Nothing outside the dome's disc.
    if (mode == 2) {
        // Both points lie outside the dome's square, whose sides are at x = 280 and x = 1000.
        EXPECT_FALSE(Lit(image, 5, 5));
        EXPECT_FALSE(Lit(image, kWidth - 5, kHeight / 2));
    }
}

// Full daylight in the unlocked dome with atmospheric lighting hides every catalogue
// star (none is brighter than -4), the figures, the names and the cross-hair; the chart
// draws them all the same.
TEST_P(SkyStarRender, FullDaylight)
{
    g_renderSkyViewState.atmosphericLighting = true;
    g_shared.skyBrightness = 1.0;
    const int sirius = FindStar("Sirius");
    g_renderDisplayState.selectedStar = sirius;
    const QImage image = Render(2, false);
    const CStarRecord* s = g_starCatalog.GetStar(sirius);
    if (GetParam() == 1) {
        EXPECT_TRUE(Lit(image, RoundToInt(s->screenX), RoundToInt(s->screenY)));
        // The mask removes the alpha byte, so the comparison is on colour alone. The point lies on
        // the cross-hair's left bar, 15 pixels from the star.
        EXPECT_EQ(image.pixel(RoundToInt(s->screenX) - 15, RoundToInt(s->screenY) - 1) & 0xFFFFFF, 0xDCDCDCu);
        // The chart is full of lit pixels, so the scan for a dark image applies to the dome only.
        return;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(Lit(image, x, y)) << "a star, line, name or cross-hair at " << x << "," << y;
}

// The star layer keeps the stars' places of the date between frames; a frame of another
// date (and back) draws each star where the plain projection of that date puts it.
TEST_P(SkyStarRender, StarsFollowTheDateOfEachFrame)
{
    const int mode = GetParam();
    // The sidereal angle stays fixed, so the date alone moves the stars. The second date is about
    // 100 years after J2000, the third 0.025 days or 36 minutes later, and the last returns to the
    // start, where places kept from the later dates would show as wrong.
    for (double julianDay : {2451545.0, 2488249.875, 2488249.9, 2451545.0}) {
        g_renderClockState.currentTime.julianDay = julianDay;
        // The picture is not needed; the call is made for the screen points it stores.
        Render(0, false);
        const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
        for (const char* name : {"Sirius", "Vega", "Polaris"}) {
            SCOPED_TRACE(testing::Message() << name << " at " << julianDay);
            const int i = FindStar(name);
            ASSERT_GE(i, 0);
            const CStarRecord* s = g_starCatalog.GetStar(i);
            double first = 0, second = 0, x = 0, y = 0;
            SkyCoordsForViewMode(s->declination, s->rightAscension, &first, &second, view);
            SkyViewToScreen(first, second, mode == 1, view.projectionRect, &x, &y);
            EXPECT_NEAR(s->screenX, x, 1e-6);
            EXPECT_NEAR(s->screenY, y, 1e-6);
        }
    }
}

TEST_P(SkyStarRender, PictureWithFiguresNamesAndPanel)
{
    // A selected star is what brings up both the cross-hair and the panel checked below.
    g_renderDisplayState.selectedStar = FindStar("Sirius");
    const QImage image = Render(2);
    // The path is relative to the working directory. Each view saves under its own name, so the
    // two runs do not overwrite each other.
    QDir().mkpath("artifacts");
    const std::string name = GetParam() == 1 ? "artifacts/sky_stars_full_sky.png" : "artifacts/sky_stars_dome.png";
    EXPECT_TRUE(image.save(QString::fromStdString(name)));

    // The cross-hair's bars beside Sirius.
    const CStarRecord* sirius = g_starCatalog.GetStar(g_renderDisplayState.selectedStar);
    const int x = RoundToInt(sirius->screenX);
    const int y = RoundToInt(sirius->screenY);
    // One point on the left bar and one on the lower bar, each 15 pixels out from the star's
    // centre.
    EXPECT_EQ(image.pixel(x - 15, y - 1) & 0xFFFFFF, 0xDCDCDCu);
    EXPECT_EQ(image.pixel(x - 1, y + 15) & 0xFFFFFF, 0xDCDCDCu);

    // The panel at the bottom right: its caption colour appears there.
    bool caption = false;
    // Searches the 400 by 140 pixel corner for one exact match, so the test does not depend on
    // where the letters fall.
    for (int py = kHeight - 140; py < kHeight && !caption; ++py)
        for (int px = kWidth - 400; px < kWidth && !caption; ++px)
            caption = (image.pixel(px, py) & 0xFFFFFF) == 0xCDE7FFu;
    EXPECT_TRUE(caption);
}

// Runs each frame test twice, with display mode 1 and 2, and names the runs after the view.
INSTANTIATE_TEST_SUITE_P(Views, SkyStarRender, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "FullSky" : "SkyDome"; });

}  // namespace
