#include "sky/MilkyWayDisplay.h"

#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"
#include "platform/MessageSink.h"
#include "sky/MilkyWayFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>

namespace {

// Pictures just large enough to hold the Sun's pixel, dark, with a white 6 x 6
// mark centred on the Sun: top picture corner (2460, 3310), side picture row 409.
class MilkyWayDraw : public MilkyWayStateTest {
protected:
    static void SetUpTestSuite()
    {
        folder = new MilkyWayFolder;
        QImage top = MilkyWayFolder::Picture(2600, 3400);
        QImage side = MilkyWayFolder::Picture(2600, 818);
        for (int dy = -3; dy < 3; ++dy)
            for (int dx = -3; dx < 3; ++dx) {
                top.setPixel(2460 + dx, 3310 + dy, qRgb(255, 255, 255));
                side.setPixel(2460 + dx, 409 + dy, qRgb(255, 255, 255));
            }
        folder->Write("MilkyWayTopView.jpg", top);
        folder->Write("MilkyWaySideView.jpg", side);
        std::ofstream(folder->Data() / "stars.txt") << "Ori,5,80\n";
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        MilkyWayStateTest::SetUp();
        catalog = std::make_unique<CStarCatalog>(folder->Data() / "stars.txt");
        display = std::make_unique<CMilkyWayDisplay>(folder->Program(), *catalog);
        ASSERT_TRUE(g_shared.milkyWayAvailable);
        g_viewState.clientRect = {0, 0, 820, 640};
    }

    // Lays out as the document does, takes the snapshot and draws a frame.
    QImage Render(bool stacked, double scale, int panX, int panY, int panZ)
    {
        display->SetStackedLayout(stacked);
        g_milkyWayViewState.fitScale = -1.0;
        display->FitToWindow();
        g_milkyWayViewState.zoom = scale / g_milkyWayViewState.fitScale;
        g_milkyWayViewState.panX = panX;
        g_milkyWayViewState.panY = panY;
        g_milkyWayViewState.panZ = panZ;
        for (bool& f : g_milkyWayViewState.changeFlags)
            f = true;
        display->LayoutPanes();
        g_renderViewState = g_viewState;
        g_renderMilkyWayViewState = g_milkyWayViewState;
        g_renderDisplayState = g_displayState;
        CDeviceContext dc(820, 640);
        display->Draw(dc);
        return dc.TakeImage();
    }

    static void SaveArtifact(const QImage& image, const std::string& name)
    {
        QDir().mkpath("artifacts");
        image.save(QString::fromStdString("artifacts/" + name + ".png"));
    }

    // The middle of the bright mark near (x, y), from the extent of its pixels
    // brighter than the grey scale bars and the yellow labels, in pixel-edge coordinates.
    static bool MarkCentre(const QImage& image, const PixelRect& pane, double& cx, double& cy)
    {
        int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
        for (int y = std::max(0, pane.top); y < std::min(image.height(), pane.bottom); ++y)
            for (int x = std::max(0, pane.left); x < std::min(image.width(), pane.right); ++x) {
                QRgb p = image.pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        if (maxX < 0)
            return false;
        cx = (minX + maxX + 1) / 2.0;
        cy = (minY + maxY + 1) / 2.0;
        return true;
    }

    static inline MilkyWayFolder* folder = nullptr;
    std::unique_ptr<CStarCatalog> catalog;
    std::unique_ptr<CMilkyWayDisplay> display;
};

// The Sun's pointer starts on the Sun's place in the pictures, in both panes, in
// both layouts, whole-picture scaling and cut-out scaling alike.
TEST_F(MilkyWayDraw, SunMarkerLandsOnTheSunInThePictures)
{
    struct Case {
        const char* name;
        bool stacked;
        double scale;  // screen pixels per picture pixel
        int panX, panY, panZ;
    } cases[] = {
        {"stacked_whole", true, 1.0, 2460, 3310, 409},    {"stacked_cut", true, 3.0, 2440, 3290, 400},
        {"stacked_zoom100", true, 14.3, 2462, 3311, 410}, {"lateral_whole", false, 1.0, 2460, 3310, 409},
        {"lateral_cut", false, 3.0, 2470, 3320, 412},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = Render(c.stacked, c.scale, c.panX, c.panY, c.panZ);
        SaveArtifact(frame, std::string("milkyway_") + c.name);
        const CStarRecord& sun = display->SunRecord();
        const PixelRect panes[2] = {g_renderMilkyWayViewState.topPane, g_renderMilkyWayViewState.sidePane};
        const double px[2] = {sun.screenX, sun.sideScreenX}, py[2] = {sun.screenY, sun.sideScreenY};
        for (int pane = 0; pane < 2; ++pane) {
            SCOPED_TRACE(pane == 0 ? "top pane" : "side pane");
            ASSERT_TRUE(panes[pane].Contains(int(px[pane]), int(py[pane])));
            EXPECT_EQ(frame.pixel(int(px[pane]), int(py[pane])), qRgb(120, 10, 10));
            double cx, cy;
            ASSERT_TRUE(MarkCentre(frame, panes[pane], cx, cy));
            EXPECT_NEAR(cx, px[pane], 1.0);
            EXPECT_NEAR(cy, py[pane], 1.0);
        }
    }
}

TEST_F(MilkyWayDraw, FrameHasItsBackgroundsAndNoStarsInSelectedStarMode)
{
    const QImage frame = Render(true, 1.0, 2460, 3310, 409);
    EXPECT_EQ(frame.pixel(2, 2), qRgb(7, 7, 75));  // client margin
    const PixelRect top = g_renderMilkyWayViewState.topPane;
    int red = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            red += frame.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 0);
    // The scale bar below the top pane, across the splitter.
    EXPECT_EQ(frame.pixel(top.left + 20, top.bottom + 12), qRgb(150, 150, 150));
}

// Turning the pictures for a layout change happens once, and turning back
// restores them: a frame drawn after stacked -> side by side -> stacked equals
// the first.
TEST_F(MilkyWayDraw, LayoutChangesTurnThePicturesAndBack)
{
    const QImage first = Render(true, 3.0, 2440, 3290, 400);
    EXPECT_EQ(display->TopWidth(), 2600);
    Render(false, 3.0, 2440, 3290, 400);
    Render(false, 3.0, 2440, 3290, 400);
    const QImage again = Render(true, 3.0, 2440, 3290, 400);
    EXPECT_EQ(first, again);
}

// A side-by-side frame is the same whether the pictures were turned for the first frame
// or turned at a switch from the stacked layout: the turned pictures' scaled copies are
// made afresh, none of the stacked ones is reused.
TEST_F(MilkyWayDraw, SideBySideFrameIsTheSameAfterASwitch)
{
    const QImage direct = Render(false, 0.5, 2440, 3290, 400);
    const QImage zoomed = Render(false, 3.0, 2440, 3290, 400);
    display = std::make_unique<CMilkyWayDisplay>(folder->Program(), *catalog);
    Render(true, 0.5, 2440, 3290, 400);
    Render(true, 3.0, 2440, 3290, 400);
    EXPECT_EQ(Render(false, 0.5, 2440, 3290, 400), direct);
    EXPECT_EQ(Render(false, 3.0, 2440, 3290, 400), zoomed);
}

// The pictures' pixels are decoded when a frame first draws them, not when the view is
// made; decoded in the background they give the very frame a decode in the frame gives,
// and until they are ready the frame draws everything but them.
TEST_F(MilkyWayDraw, PicturesAreDecodedWhenFirstNeededInTheFrameOrInTheBackground)
{
    EXPECT_FALSE(display->PicturesDecoded());
    const QImage inFrame = Render(true, 1.0, 2460, 3310, 409);
    EXPECT_TRUE(display->PicturesDecoded());

    display = std::make_unique<CMilkyWayDisplay>(folder->Program(), *catalog);
    std::atomic<int> finished{0};
    display->StartLoadingPictures([&finished] { ++finished; });
    display->StartLoadingPictures([&finished] { ++finished; });  // already started: nothing more
    display->WaitForPictures();
    EXPECT_EQ(Render(true, 1.0, 2460, 3310, 409), inFrame);
    EXPECT_TRUE(display->PicturesDecoded());
    display.reset();  // the decoding thread has ended
    EXPECT_EQ(finished.load(), 1);
}

// A picture replaced by one of another size between the view's start and its first
// frame does not fit the view's state: the view becomes unavailable, silently.
TEST_F(MilkyWayDraw, PictureChangedBeforeItsDecodeMakesTheViewUnavailable)
{
    MilkyWayFolder other;
    other.Write("MilkyWayTopView.jpg", MilkyWayFolder::Picture(400, 300));
    other.Write("MilkyWaySideView.jpg", MilkyWayFolder::Picture(400, 100));
    display = std::make_unique<CMilkyWayDisplay>(other.Program(), *catalog);
    ASSERT_TRUE(g_shared.milkyWayAvailable);
    other.Write("MilkyWaySideView.jpg", MilkyWayFolder::Picture(400, 120));
    MessageSink::Capture messages;
    Render(true, 1.0, 200, 150, 50);
    EXPECT_FALSE(g_shared.milkyWayAvailable);
    EXPECT_FALSE(display->PicturesDecoded());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MilkyWayDraw, TitleLineNamesTheStarMode)
{
    struct Case {
        int mode;
        std::vector<std::string> runs;
    } cases[] = {
        {1, {"Milky Way - Selected Star Only"}},
        {2, {"Milky Way - All Stars in Const: ", "Ori"}},
        {3, {"Milky Way - Vertex Stars in Const: ", "Ori"}},
        {4, {"Milky Way - Naked Eye Stars"}},
        {5, {"Milky Way - All Stars in the Data File"}},
        {9, {"Milky Way - No Valid Mode"}},
    };
    g_renderSkyViewState.selectedConstellation = 0;
    for (const Case& c : cases) {
        g_renderMilkyWayViewState.starMode = c.mode;
        CViewDataText line;
        display->AddModeTitleLines(line);
        ASSERT_EQ(line.count, int(c.runs.size()));
        for (int i = 0; i < line.count; ++i)
            EXPECT_EQ(line.text[i], c.runs[i]);
        EXPECT_EQ(line.colour[0], RGB(193, 255, 193));
        if (line.count > 1) {
            EXPECT_EQ(line.colour[1], RGB(255, 255, 140));
        }
    }
    g_renderSkyViewState.selectedConstellation = -1;
}

TEST(MilkyWayScaleLabels, FirstBarInLightyearsOthersInLy)
{
    // A 400-pixel top pane at scale 0.5.
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLabel(400 - 10, 0.5, true), "19,662 lightyears");
    EXPECT_EQ(CMilkyWayDisplay::ScaleBarLabel(100, 1.0, false), "2,520  ly");
}

}  // namespace

namespace {

// The shipped pictures and star file drawn as a user first sees them, naked-eye
// stars marked; the frame is kept as an artefact to look at.
TEST_F(MilkyWayStateTest, ShippedDataDrawsAFullFrame)
{
    CMilkyWayDisplay display;
    ASSERT_TRUE(g_shared.milkyWayAvailable);
    ASSERT_GT(g_starCatalog.GetStarCount(), 0);
    g_viewState.clientRect = {0, 0, 1280, 800};
    display.FitToWindow();
    display.SetStarMode(4);
    for (bool& f : g_milkyWayViewState.changeFlags)
        f = true;
    display.LayoutPanes();
    g_renderViewState = g_viewState;
    g_renderMilkyWayViewState = g_milkyWayViewState;
    CDeviceContext dc(1280, 800);
    display.Draw(dc);
    const QImage frame = dc.TakeImage();
    QDir().mkpath("artifacts");
    frame.save("artifacts/milkyway_shipped.png");

    EXPECT_GT(display.DrawnCount(), 1000);
    int red = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            red += frame.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 9);
}

}  // namespace
