#include "sky/MilkyWayDisplay.h"

#include "platform/MessageSink.h"
#include "sky/MilkyWayFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr double k = CMilkyWayDisplay::kLightYearsPerPixel;

// Stars with distances, magnitudes and constellations chosen per test; their
// galactic positions are set directly.
struct StarSpec {
    const char* constellation;
    const char* bayer;
    const char* next1;
    double magnitude;
    double distance;  // -1: none
    double x, y, z;   // galactic light years
};

class MilkyWayStars : public MilkyWayStateTest {
protected:
    void SetUp() override
    {
        MilkyWayStateTest::SetUp();
        folder.WriteTop(400, 300);
        folder.WriteSide(400, 100);
    }

    void MakeCatalog(const std::vector<StarSpec>& stars)
    {
        std::string text =
            "Ori,5,80\nCyg,40,300\n"
            "Const,Bayer Name,B,Proper Name,HD,HIP,Vis Mag,RA (Deg),Dec (Deg),Next 1,Line Width 1,"
            "Next 2,Line Width 2,Abs Mag,Dist,Stellar Class.,Luminocity Class,Color\n";
        for (const StarSpec& s : stars)
            text += std::string(s.constellation) + "," + s.bayer + "," + s.bayer + ",,HD 1,HIP 1,1,10,10," + s.next1
                  + ",1,,1,1,10,A0,V,White\n";
        const auto path = folder.Data() / "stars.txt";
        std::ofstream(path, std::ios::binary) << text;
        catalog = std::make_unique<CStarCatalog>(path);
        ASSERT_EQ(catalog->GetStarCount(), int(stars.size()));
        for (int i = 0; i < int(stars.size()); ++i) {
            CStarRecord* r = catalog->GetStar(i);
            r->visualMagnitude = stars[i].magnitude;
            r->distance = stars[i].distance;
            r->galacticX = stars[i].x;
            r->galacticY = stars[i].y;
            r->galacticZ = stars[i].z;
        }
        display = std::make_unique<CMilkyWayDisplay>(folder.Program(), *catalog);
        ASSERT_TRUE(g_shared.milkyWayAvailable);
        g_viewState.clientRect = {0, 0, 820, 640};
        display->FitToWindow();
        display->LayoutPanes();
    }

    // The snapshot of the document, then the star step of a frame.
    void Frame(int mode, bool flagMode = true)
    {
        g_milkyWayViewState.starMode = mode;
        g_milkyWayViewState.changeFlags[1] = flagMode;
        display->LayoutPanes();
        g_renderMilkyWayViewState = g_milkyWayViewState;
        g_renderDisplayState = g_displayState;
        g_renderSkyViewState = g_skyViewState;
        for (bool& f : g_milkyWayViewState.changeFlags)
            f = false;
        display->UpdateDrawnStars();
    }

    std::vector<int> Drawn() const
    {
        return {display->DrawnStars(), display->DrawnStars() + display->DrawnCount()};
    }

    MilkyWayFolder folder;
    std::unique_ptr<CStarCatalog> catalog;
    std::unique_ptr<CMilkyWayDisplay> display;
};

const std::vector<StarSpec> kMixed = {
    {"Ori", "a", "b", 0.5, 640, 100, 200, 30},      // 0 bright, near
    {"Ori", "b", "", 5.9, 1300, -500, 800, -60},    // 1 naked eye, line end
    {"Ori", "c", "", 6.5, 2000, 900, -300, 10},     // 2 too faint for mode 4
    {"Ori", "d", "", 3.0, -1, 0, 0, 0},             // 3 no distance
    {"Cyg", "a", "", 1.2, 0, 0, 0, 0},              // 4 distance 0
    {"Cyg", "b", "", 2.0, 60000, 50000, 0, 0},      // 5 too far
    {"Cyg", "c", "", 9999999, 5000, 4000, 1000, 5}, // 6 no magnitude
};

TEST_F(MilkyWayStars, StarModesListTheRightStars)
{
    MakeCatalog(kMixed);
    struct Case {
        int mode;
        int constellation;
        std::vector<int> drawn;
    } cases[] = {
        {4, -1, {0, 1}},
        {5, -1, {0, 1, 2, 6}},
        {2, 0, {0, 1, 2}},     // all of Ori with a distance
        {3, 0, {0, 1}},        // a starts a line, b ends it
        {2, 1, {4, 5, 6}},     // distance 0 and far stars count in a constellation
        {2, -1, {}},
        {1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_skyViewState.selectedConstellation = c.constellation;
        Frame(c.mode);
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

// Mode 1 lists nothing, so a pick after leaving mode 4 cannot find a star of the
// earlier mode at its old place.
TEST_F(MilkyWayStars, SelectedStarModeForgetsTheStarsOfTheEarlierMode)
{
    MakeCatalog(kMixed);
    Frame(4);
    ASSERT_EQ(display->DrawnCount(), 2);
    Frame(1);
    EXPECT_EQ(display->DrawnCount(), 0);
    const CStarRecord* star = catalog->GetStar(0);
    g_displayState.selectedStar = -1;
    display->PickStar(int(star->screenX), int(star->screenY));
    EXPECT_EQ(g_displayState.selectedStar, -1);
}

TEST_F(MilkyWayStars, ListedStarsAreProjectedOnlyWhenSomethingChanged)
{
    MakeCatalog(kMixed);
    Frame(5);
    const double x = catalog->GetStar(0)->screenX;
    g_milkyWayViewState.panX += 10;
    Frame(5, false);  // a pan without its flag: the old points stay
    EXPECT_EQ(catalog->GetStar(0)->screenX, x);
    g_milkyWayViewState.changeFlags[4] = true;
    Frame(5, false);
    EXPECT_NE(catalog->GetStar(0)->screenX, x);
}

// A star's screen points read back through ScreenToImage give its picture pixel:
// the drawing and the navigation agree in both layouts.
TEST_F(MilkyWayStars, ProjectionAgreesWithScreenToImage)
{
    MakeCatalog(kMixed);
    for (bool stacked : {true, false}) {
        display->SetStackedLayout(stacked);
        g_milkyWayViewState.fitScale = -1;
        display->FitToWindow();
        for (double zoom : {1.0, 7.0}) {
            g_milkyWayViewState.zoom = zoom;
            g_milkyWayViewState.panX = 2400;
            g_milkyWayViewState.panY = 3300;
            g_milkyWayViewState.panZ = 400;
            Frame(5);
            for (int i : Drawn()) {
                const CStarRecord* s = catalog->GetStar(i);
                const PixelPoint top = display->ScreenToImage(true, int(std::lround(s->screenX)), int(std::lround(s->screenY)));
                const PixelPoint side = display->ScreenToImage(false, int(std::lround(s->sideScreenX)), int(std::lround(s->sideScreenY)));
                const double tol = 1.0 + 1.0 / (g_milkyWayViewState.fitScale * zoom);
                EXPECT_NEAR(top.x, 2460 - s->galacticY / k, tol) << stacked << " star " << i;
                EXPECT_NEAR(top.y, 3310 - s->galacticX / k, tol) << stacked << " star " << i;
                EXPECT_NEAR(side.x, 2460 - s->galacticY / k, tol) << stacked << " star " << i;
                EXPECT_NEAR(side.y, 409 - s->galacticZ / k, tol) << stacked << " star " << i;
            }
        }
    }
}

TEST_F(MilkyWayStars, PickFindsTheNearestDrawnStarInEitherPane)
{
    MakeCatalog({
        {"Ori", "a", "", 1, 100, 0, 0, 0},
        {"Ori", "b", "", 1, 100, 0, 0, 0},       // same place as a: a, drawn first, wins
        {"Ori", "c", "", 1, 100, 3000, 2000, 400},
        {"Ori", "d", "", 1, -1, 3000, 2000, 400}, // never drawn
    });
    g_milkyWayViewState.panX = 2440;
    g_milkyWayViewState.panY = 3300;
    g_milkyWayViewState.panZ = 400;
    Frame(5);
    const CStarRecord* a = catalog->GetStar(0);
    const CStarRecord* c = catalog->GetStar(2);

    display->PickStar(int(c->screenX) + 2, int(c->screenY) - 1);
    EXPECT_EQ(g_displayState.selectedStar, 2);
    display->PickStar(int(a->screenX), int(a->screenY) + 3);
    EXPECT_EQ(g_displayState.selectedStar, 0);
    display->PickStar(int(c->sideScreenX), int(c->sideScreenY));
    EXPECT_EQ(g_displayState.selectedStar, 2);

    // Outside both panes (the splitter, the margin) nothing changes.
    const PixelRect split = g_renderMilkyWayViewState.splitter;
    display->PickStar((split.left + split.right) / 2, (split.top + split.bottom) / 2);
    display->PickStar(2, 2);
    EXPECT_EQ(g_displayState.selectedStar, 2);
}

TEST_F(MilkyWayStars, LabelsPointAwayFromTheOtherBody)
{
    MakeCatalog({
        {"Ori", "a", "", 1, 100, 2000, 2000, 500},    // towards the centre, to the left, north
        {"Ori", "b", "", 1, 100, -2000, -2000, -500},  // away from the centre, to the right, south
        {"Ori", "c", "", 1, -1, 0, 0, 0},
    });
    struct Case {
        bool stacked;
        int selected;
        bool result;
        int starTop, starSide, sunTop, sunSide;
    } cases[] = {
        // Stacked, star a is up-left of the Sun in the top pane and up-left in the side pane.
        {true, 0, true, 2, 2, 4, 4},
        {true, 1, true, 4, 4, 2, 2},
        // Side by side the top pane is turned: a lies up-right, and the side pane,
        // with north to the right, shows it up-right too.
        {false, 0, true, 1, 1, 3, 3},
        {true, 2, false, -1, -1, 0, 0},   // no distance
        {true, -1, false, -1, -1, 0, 0},  // nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + (c.stacked ? " stacked" : " lateral"));
        display->SetStackedLayout(c.stacked);
        g_milkyWayViewState.fitScale = -1;
        display->FitToWindow();
        g_displayState.selectedStar = c.selected;
        Frame(1);
        int st, ss, ut, us;
        EXPECT_EQ(display->ComputeLabelQuadrants(st, ss, ut, us), c.result);
        EXPECT_EQ(st, c.starTop);
        EXPECT_EQ(ss, c.starSide);
        EXPECT_EQ(ut, c.sunTop);
        EXPECT_EQ(us, c.sunSide);
    }
}

TEST(MilkyWayLabels, StarLabelsPreferConstellationNames)
{
    struct Case {
        const char *constellation, *bayer, *b, *hd, *hip, *label;
    } cases[] = {
        {"Ori", "Alp", "Alp", "HD 39801", "HIP 27989", "Ori:Alp"},
        {"Ori", "Alp", "58", "HD 39801", "", "Ori:58"},
        {"Ori", "", "", "HD 39801", "HIP 27989", "HD 39801"},
        {"Ori", "", "", "", "HIP 27989", "HIP 27989"},
        {"Ori", "", "", "", "", "No Catelogue Name"},
    };
    for (const Case& c : cases) {
        CStarRecord star;
        star.constellation = c.constellation;
        star.bayerName = c.bayer;
        star.b = c.b;
        star.hd = c.hd;
        star.hip = c.hip;
        std::string text;
        CMilkyWayDisplay::MakeStarLabel(star, text);
        EXPECT_EQ(text, c.label);
    }
}

TEST(MilkyWayScaleBars, LengthsInLightYears)
{
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLightYears(400 - 10, 0.5), 19662u);
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLightYears(0, 0.5), 0u);
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLightYears(-8, 0.5), 0u);           // pane smaller than its margins
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLightYears(100, 1e-12), 4294967295u);  // never wraps
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLightYears(100, std::nan("")), 0u);
}

}  // namespace
