/*
 * Builds Milky Way displays from pictures of chosen sizes written to a folder, or from the shipped
 * ones, and compares the results with pixel and scale values worked out by hand. The display keeps
 * its pan, zoom and panes in the global g_milkyWayViewState and reads the window from g_viewState
 * and the mouse from g_shared, so the tests set those globals before a call and read them
 * afterwards. Pictures must be on disk before a display is constructed, because construction loads
 * them. Panes have to be fitted and laid out before screen points mean anything, and HitTestPane
 * needs the live state copied to g_renderMilkyWayViewState.
 */
#include "sky/MilkyWayDisplay.h"

#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "sky/MilkyWayFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Expected scales are written as multiples of this constant, so the tests check ratios and stay
// valid if the constant changes.
constexpr double k = CMilkyWayDisplay::kLightYearsPerPixel;

// Pictures of 400 x 300 (top) and 400 x 100 (side) in a window of 820 x 640:
// view area (10, 5, 810, 635), 800 x 630.
class MilkyWayView : public MilkyWayStateTest {
protected:
    // The base set-up runs first and the pictures are written before the display is made, since
    // its constructor reads them. If loading fails, the ASSERT keeps the test body from running on
    // a display without pictures.
    void SetUp() override
    {
        MilkyWayStateTest::SetUp();
        folder.WriteTop(400, 300);
        folder.WriteSide(400, 100);
        display = std::make_unique<CMilkyWayDisplay>(folder.Program());
        ASSERT_TRUE(g_shared.milkyWayAvailable);
        SetClient(820, 640);
    }

    // Only stores the rectangle. The view area and panes keep their old values until a fit and
    // layout or OnSize follows.
    static void SetClient(int width, int height)
    {
        g_viewState.clientRect = {0, 0, width, height};
    }

    // What the document does when the view is chosen or resized: fit and lay out.
    void FitAndLayOut(bool stacked)
    {
        display->SetStackedLayout(stacked);
        // The value a freshly loaded display has too, so each fit here starts from the same state
        // as the first one.
        g_milkyWayViewState.fitScale = -1.0;
        display->FitToWindow();
        display->LayoutPanes();
        // Stands in for drawing a frame. Without this copy HitTestPane would answer from the panes
        // of an earlier layout.
        g_renderMilkyWayViewState = g_milkyWayViewState;
    }

    // Declared before the display, so it is destroyed after it and the folder outlives the object
    // that was built from it.
    MilkyWayFolder folder;
    std::unique_ptr<CMilkyWayDisplay> display;
};

TEST_F(MilkyWayStateTest, LoadsPicturesAndSetsTheStartingView)
{
    MilkyWayFolder folder;
    folder.WriteTop(400, 300);
    folder.WriteSide(200, 100);  // narrower side picture: drawn at twice the scale
    // Has to exist before the display, as loading happens in the constructor and a message sent
    // then would otherwise be missed.
    MessageSink::Capture messages;
    CMilkyWayDisplay display(folder.Program());

    EXPECT_TRUE(g_shared.milkyWayAvailable);
    EXPECT_TRUE(messages.Messages().empty());
    const MilkyWayViewState& mw = g_milkyWayViewState;
    EXPECT_EQ(display.TopWidth(), 400);
    EXPECT_EQ(display.SideHeight(), 100);
    EXPECT_TRUE(mw.stacked);
    EXPECT_EQ(mw.zoom, 1.0);
    EXPECT_EQ(mw.starMode, 1);
    // Loading does not fit the pictures to a window; -1 stays until FitToWindow runs.
    EXPECT_EQ(mw.fitScale, -1.0);
    // 400 / 200 = 2. The side picture's 100 rows therefore count as 200 in the split below: 300 /
    // (300 + 200) = 0.6.
    EXPECT_DOUBLE_EQ(mw.widthRatio, 2.0);
    EXPECT_DOUBLE_EQ(mw.splitRatio, 300.0 / (300.0 + 100.0 * 2.0));
    // The pan starts at the picture centres. panX is shared by both panes and counts pixels of the
    // top picture: 200 is the middle of its 400 columns, while the side picture is only 200 wide.
    EXPECT_EQ(mw.panX, 200);
    EXPECT_EQ(mw.panY, 150);
    EXPECT_EQ(mw.panZ, 50);
    EXPECT_DOUBLE_EQ(mw.topLightYearsPerPixel, k);
    EXPECT_DOUBLE_EQ(mw.sideLightYearsPerPixel, 2.0 * k);
}

// The side scale follows the real ratio of the widths, also when the side picture is
// the wider one or the ratio is not whole; pictures too unlike to be one galaxy are refused.
TEST_F(MilkyWayStateTest, SideScaleUsesTheRealWidthRatio)
{
    // The expected side scale is topWidth / sideWidth times k, for example 600 / 400 = 1.5. The
    // cases accept a factor of 2 and refuse one of 20, in either direction; they do not fix where
    // between them the limit lies.
    struct Case {
        int topWidth, sideWidth;
        bool available;
        double sideLyPerPixel;
    } cases[] = {
        {400, 400, true, k},
        {400, 800, true, 0.5 * k},   // side wider: a whole-number ratio would be 0
        {600, 400, true, 1.5 * k},   // not a whole ratio
        {800, 40, false, 0.0},       // 20 times narrower
        {40, 800, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.topWidth) + " / " + std::to_string(c.sideWidth));
        // The fixture is set up once per test, not once per case. Without this reset a refused
        // pair could pass or fail on state left by the pair before it.
        Reset();
        MilkyWayFolder folder;
        folder.WriteTop(c.topWidth, 300);
        folder.WriteSide(c.sideWidth, 50);
        CMilkyWayDisplay display(folder.Program());
        EXPECT_EQ(g_shared.milkyWayAvailable, c.available);
        if (c.available) {
            EXPECT_DOUBLE_EQ(g_milkyWayViewState.sideLightYearsPerPixel, c.sideLyPerPixel);
            EXPECT_TRUE(std::isfinite(g_milkyWayViewState.splitRatio));
        }
    }
}

// A missing or broken picture leaves the view unavailable, silently: the frame
// shows the not-available text instead.
TEST_F(MilkyWayStateTest, MissingOrBrokenPictureMakesTheViewUnavailable)
{
    // kNothing is the control: both pictures are good and the view must be available, which shows
    // that the other cases fail because of their one defect.
    enum What { kNothing, kMissingTop, kMissingSide, kBrokenSide, kEmptyTop, kTruncatedTop };
    for (What what : {kNothing, kMissingTop, kMissingSide, kBrokenSide, kEmptyTop, kTruncatedTop}) {
        SCOPED_TRACE(int(what));
        Reset();
        MilkyWayFolder folder;
        if (what != kMissingTop)
            folder.WriteTop(400, 300);
        if (what != kMissingSide)
            folder.WriteSide(400, 100);
        // The damaged bytes go in after the good pictures under the same file name; written
        // earlier, they would be replaced by the good picture.
        if (what == kBrokenSide)
            folder.WriteBytes("MilkyWaySideView.jpg", "\xFF\xD8\xFF\xE0 not a picture");
        if (what == kEmptyTop)
            folder.WriteBytes("MilkyWayTopView.jpg", "");
        // The length is given because the bytes contain zeros. Built from the bare literal, the
        // string would end at the first zero and hold 4 bytes instead of 7.
        if (what == kTruncatedTop)
            folder.WriteBytes("MilkyWayTopView.jpg", std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7));
        MessageSink::Capture messages;
        CMilkyWayDisplay display(folder.Program());
        EXPECT_EQ(g_shared.milkyWayAvailable, what == kNothing);
        EXPECT_TRUE(messages.Messages().empty());
        if (what != kNothing) {
            // Nothing else is set: the live state keeps its defaults.
            EXPECT_EQ(g_milkyWayViewState.panX, 0);
            EXPECT_EQ(g_milkyWayViewState.sideLightYearsPerPixel, 0.0);
        }
    }
    EXPECT_STREQ(CMilkyWayDisplay::kNotAvailableMessage,
                 "Galaxy View is not available: Files did not load at startup.");
}

// Reads the real pictures from the program folder, so it fails if they are not installed there.
// The numbers fit together: 4920 is twice the Sun's column 2460, and 818 is twice the plane row
// 409.
TEST_F(MilkyWayStateTest, ShippedPicturesLoadWithTheirGeometry)
{
    MessageSink::Capture messages;
    CMilkyWayDisplay display(Folders::ProgramFolder());
    ASSERT_TRUE(g_shared.milkyWayAvailable);
    EXPECT_TRUE(messages.Messages().empty());
    // The Sun's pixel (2460, 3310) lies inside the top picture, the plane row 409
    // is the middle of the side picture, and both are equally wide.
    EXPECT_EQ(display.TopWidth(), 4920);
    EXPECT_GT(display.TopHeight(), 3310 + 1000);
    EXPECT_EQ(display.SideWidth(), 4920);
    EXPECT_EQ(display.SideHeight(), 818);
    EXPECT_DOUBLE_EQ(g_milkyWayViewState.sideLightYearsPerPixel, k);
}

TEST_F(MilkyWayView, LaysOutStackedAndSideBySidePanes)
{
    FitAndLayOut(true);
    const MilkyWayViewState& mw = g_milkyWayViewState;
    EXPECT_EQ(g_viewState.projectionRect, (PixelRect{10, 5, 810, 635}));
    // Stacked, the 25 pixels of the splitter come off the height: (630 - 25) / (300 + 100) =
    // 1.5125. The width would allow 800 / 400 = 2, so the smaller value wins.
    EXPECT_DOUBLE_EQ(mw.fitScale, 605.0 / 400.0);
    EXPECT_DOUBLE_EQ(mw.splitRatio, 0.75);
    EXPECT_EQ(mw.topPane, (PixelRect{10, 5, 810, 457}));
    // Neighbouring panes share an edge value because right and bottom are exclusive: row 457
    // belongs to the splitter, row 482 to the side pane.
    EXPECT_EQ(mw.splitter, (PixelRect{10, 457, 810, 482}));
    EXPECT_EQ(mw.sidePane, (PixelRect{10, 482, 810, 635}));

    FitAndLayOut(false);
    // The splitter now stands upright and takes nothing from the height, so the fit is 630 / 400 =
    // 1.575. By the width rule used for the narrow window below, 800 / 425 would allow about 1.88.
    EXPECT_DOUBLE_EQ(mw.fitScale, 630.0 / 400.0);
    EXPECT_EQ(mw.sidePane, (PixelRect{10, 5, 178, 635}));
    EXPECT_EQ(mw.splitter, (PixelRect{178, 5, 203, 635}));
    EXPECT_EQ(mw.topPane, (PixelRect{203, 5, 810, 635}));
    // Side by side the fitted top picture sits centred in its pane too.
    EXPECT_EQ(display->ScreenToImage(true, (203 + 810) / 2, (5 + 635) / 2), (PixelPoint{200, 150}));

    // A narrow window: the width limits the fit.
    SetClient(420, 640);
    FitAndLayOut(false);
    // A window of 420 leaves a view 400 wide, and 400 / 425 is about 0.94, well under the 1.575
    // the height allows.
    EXPECT_DOUBLE_EQ(mw.fitScale, 400.0 / (400.0 + 25.0));
    SetClient(300, 640);
    FitAndLayOut(true);
    // Stacked, the splitter lies across and costs no width: 300 - 20 = 280, and 280 / 400 = 0.7.
    EXPECT_DOUBLE_EQ(mw.fitScale, 280.0 / 400.0);
}

// With margins of 10 at the sides and 5 above and below, these windows leave a width of -20, 0 or
// 10, less than the splitter's 25. A scale taken straight from that would be zero or negative, and
// mapping screen to picture divides by it.
TEST_F(MilkyWayView, TinyWindowKeepsAUsableScale)
{
    for (int size : {0, 20, 30}) {
        SetClient(size, size);
        for (bool stacked : {true, false}) {
            FitAndLayOut(stacked);
            EXPECT_GT(g_milkyWayViewState.fitScale, 0.0);
            // The calls from here on have no expected result; they must merely get through extreme
            // input without crashing.
            display->ScreenToImage(true, 5, 5);
            g_shared.mousePoint = {12, 7};
            display->OnMouseWheel(120);
            display->BeginDrag();
            display->OnMouseDrag(1000000, -1000000);
        }
    }
}

// A picture point is the pan plus the distance from the pane's centre divided by the scale,
// rounded to the nearest pixel. For 151 to the right, 200 + 151 / 1.5125 = 299.8 gives 300; for 30
// up, 150 - 19.8 = 130.2 gives 130.
TEST_F(MilkyWayView, ScreenToImageMapsPaneCentresToThePan)
{
    FitAndLayOut(true);
    const double s = 605.0 / 400.0;
    // Top centre (410, 231), side centre (410, 558).
    EXPECT_EQ(display->ScreenToImage(true, 410, 231), (PixelPoint{200, 150}));
    EXPECT_EQ(display->ScreenToImage(false, 410, 558), (PixelPoint{200, 50}));
    EXPECT_EQ(display->ScreenToImage(true, 410 + 151, 231 - 30),
              (PixelPoint{int(200 + 151 / s + 0.5), int(150 - 30 / s + 0.5)}));
    EXPECT_EQ(display->ScreenToImage(false, 410, 558 + 60), (PixelPoint{200, int(50 + 60 / s + 0.5)}));
}

// Whatever the layout, pane, zoom and point, pinning a picture point under a screen
// point and reading it back lands within a pixel.
TEST_F(MilkyWayView, KeepImagePointUnderRoundTripsWithinAPixel)
{
    for (bool stacked : {true, false}) {
        FitAndLayOut(stacked);
        for (bool top : {true, false}) {
            const PixelRect pane = top ? g_milkyWayViewState.topPane : g_milkyWayViewState.sidePane;
            // The ends 0.25 and 100 are the zoom limits. A pixel of error is allowed because the
            // pan is held in whole picture pixels.
            for (double zoom : {0.25, 1.0, 3.7, 100.0}) {
                g_milkyWayViewState.zoom = zoom;
                for (int sx = pane.left; sx < pane.right; sx += 37)
                    for (int sy = pane.top; sy < pane.bottom; sy += 41)
                        for (PixelPoint p : {PixelPoint{0, 0}, PixelPoint{123, 45}, PixelPoint{399, 99}}) {
                            display->KeepImagePointUnder(top, sx, sy, p.x, p.y);
                            PixelPoint back = display->ScreenToImage(top, sx, sy);
                            ASSERT_LE(std::abs(back.x - p.x), 1) << stacked << top << zoom << " " << sx << "," << sy;
                            ASSERT_LE(std::abs(back.y - p.y), 1) << stacked << top << zoom << " " << sx << "," << sy;
                        }
            }
        }
    }
}

TEST_F(MilkyWayView, WheelZoomsAboutTheCursorWithinLimits)
{
    for (bool stacked : {true, false}) {
        FitAndLayOut(stacked);
        MilkyWayViewState& mw = g_milkyWayViewState;
        for (bool top : {true, false}) {
            const PixelRect pane = top ? mw.topPane : mw.sidePane;
            // Far from the pane's centre on purpose, so that zooming about the centre would show.
            // In the stacked top pane the point is 383 left of centre, which is 253 picture pixels
            // at zoom 1 but 230 at 1.1, an error of 23 unless the pan is corrected.
            g_shared.mousePoint = {pane.left + 17, pane.bottom - 9};
            // Both panes share one zoom, so the value the first pane ended with has to be put
            // back.
            mw.zoom = 1.0;
            const PixelPoint before = display->ScreenToImage(top, g_shared.mousePoint.x, g_shared.mousePoint.y);
            ClearFlags();
            display->OnMouseWheel(120);
            EXPECT_DOUBLE_EQ(mw.zoom, 1.1);
            EXPECT_TRUE(mw.changeFlags[3] && mw.changeFlags[4]);
            const PixelPoint after = display->ScreenToImage(top, g_shared.mousePoint.x, g_shared.mousePoint.y);
            EXPECT_LE(std::abs(after.x - before.x), 1);
            EXPECT_LE(std::abs(after.y - before.y), 1);
            // The factor is 1.1 to the power of delta / 120, so 60 gives the square root of 1.1,
            // about 1.049.
            display->OnMouseWheel(60);  // half a notch
            EXPECT_NEAR(mw.zoom, 1.1 * std::sqrt(1.1), 1e-12);

            for (int i = 0; i < 60; ++i)
                display->OnMouseWheel(120);
            // Sixty notches multiply by about 304, far past the limit, so the zoom must stop at
            // exactly 100.
            EXPECT_EQ(mw.zoom, 100.0);
            mw.zoom = 0.25;
            display->OnMouseWheel(-120);
            EXPECT_EQ(mw.zoom, 0.25);
        }
    }
}

TEST_F(MilkyWayView, WheelOverTheSplitterOrOutsideChangesNothing)
{
    FitAndLayOut(true);
    // The first point is in the splitter's rows 457 to 482, the second lies above and left of the
    // view area, and the third is beyond its right edge at 810.
    for (PixelPoint m : {PixelPoint{400, 470}, PixelPoint{2, 2}, PixelPoint{815, 300}}) {
        g_shared.mousePoint = m;
        ClearFlags();
        // A copy, not a reference: the wheel changes the live state, and a reference would compare
        // it with itself.
        const MilkyWayViewState before = g_milkyWayViewState;
        display->OnMouseWheel(120);
        EXPECT_EQ(g_milkyWayViewState.zoom, before.zoom);
        EXPECT_EQ(g_milkyWayViewState.panX, before.panX);
        EXPECT_FALSE(AnyFlag());
    }
}

TEST_F(MilkyWayView, ZoomCommandsStepAndFit)
{
    for (bool stacked : {true, false}) {
        FitAndLayOut(stacked);
        MilkyWayViewState& mw = g_milkyWayViewState;
        display->Zoom(+1);
        EXPECT_DOUBLE_EQ(mw.zoom, 1.25);
        display->Zoom(-1);
        display->Zoom(-1);
        // 1.25 / 1.25 / 1.25 = 0.8. Thirty steps are a factor of about 800, enough to reach either
        // limit from anywhere in the range.
        EXPECT_DOUBLE_EQ(mw.zoom, 0.8);
        for (int i = 0; i < 30; ++i)
            display->Zoom(+1);
        EXPECT_EQ(mw.zoom, 100.0);
        for (int i = 0; i < 30; ++i)
            display->Zoom(-1);
        EXPECT_EQ(mw.zoom, 0.25);

        // Every value that Zoom(0) must restore is disturbed first; otherwise the checks would
        // pass even if it did nothing.
        mw.splitRatio = 0.2;
        mw.panX = 7;
        mw.panY = 8;
        mw.panZ = 9;
        ClearFlags();
        display->Zoom(0);
        EXPECT_EQ(mw.zoom, 1.0);
        EXPECT_DOUBLE_EQ(mw.splitRatio, 0.75);
        EXPECT_EQ(mw.panZ, 50);
        EXPECT_EQ(mw.panX, 200);
        EXPECT_EQ(mw.panY, 150);
        EXPECT_TRUE(mw.changeFlags[3] && mw.changeFlags[4]);
    }
}

TEST_F(MilkyWayView, DragsPanWithTheMouseAndMoveTheSplitterWithinLimits)
{
    for (bool stacked : {true, false}) {
        FitAndLayOut(stacked);
        MilkyWayViewState& mw = g_milkyWayViewState;
        const double s = mw.fitScale;

        // Grab a picture point, move the mouse: the same point stays under it.
        for (bool top : {true, false}) {
            const PixelRect pane = top ? mw.topPane : mw.sidePane;
            const PixelPoint press{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2};
            const PixelPoint grabbed = display->ScreenToImage(top, press.x, press.y);
            g_shared.mousePoint = press;
            display->BeginDrag();
            EXPECT_EQ(display->GetDragMode(), top ? 1 : 2);
            const PixelPoint now{press.x + 31, press.y - 23};
            // The arguments are the press point minus the current one, so positive values mean
            // that the mouse moved left or up.
            display->OnMouseDrag(press.x - now.x, press.y - now.y);
            const PixelPoint under = display->ScreenToImage(top, now.x, now.y);
            EXPECT_LE(std::abs(under.x - grabbed.x), 1);
            EXPECT_LE(std::abs(under.y - grabbed.y), 1);
        }

        // The splitter follows the mouse and stops at 0.1 and 0.9.
        g_shared.mousePoint = {(mw.splitter.left + mw.splitter.right) / 2, (mw.splitter.top + mw.splitter.bottom) / 2};
        // BeginDrag picks the mode from g_shared.mousePoint, which must be set beforehand: 1 for
        // the top pane, 2 for the side pane, 3 for the splitter, 0 for none.
        display->BeginDrag();
        ASSERT_EQ(display->GetDragMode(), 3);
        const double start = mw.splitRatio;
        if (stacked) {
            display->OnMouseDrag(0, 63);  // mouse moved up by 63 of 630
            // Moving up shrinks the top pane: 63 / 630 = 0.1, from 0.75 to 0.65. Side by side the
            // top pane is on the right, so moving left enlarges it and the sign turns round.
            EXPECT_DOUBLE_EQ(mw.splitRatio, start - 0.1);
        } else {
            display->OnMouseDrag(80, 0);  // mouse moved left by 80 of 800
            EXPECT_DOUBLE_EQ(mw.splitRatio, start + 0.1);
        }
        display->OnMouseDrag(5000, 5000);
        // For the same reason one movement ends at opposite limits in the two layouts.
        EXPECT_EQ(mw.splitRatio, stacked ? 0.1 : 0.9);
        display->OnMouseDrag(-5000, -5000);
        EXPECT_EQ(mw.splitRatio, stacked ? 0.9 : 0.1);
        (void)s;
    }
    // A press outside the panes and the splitter starts no drag.
    g_shared.mousePoint = {1, 1};
    display->BeginDrag();
    // The last drag left mode 3, so this also shows that a press outside clears the old mode.
    EXPECT_EQ(display->GetDragMode(), 0);
    ClearFlags();
    const int panX = g_milkyWayViewState.panX;
    display->OnMouseDrag(50, 50);
    EXPECT_EQ(g_milkyWayViewState.panX, panX);
    EXPECT_FALSE(AnyFlag());
}

TEST_F(MilkyWayView, CursorFollowsSplitterShiftAndHeldButton)
{
    using D = CMilkyWayDisplay;
    FitAndLayOut(true);
    EXPECT_EQ(display->GetCursor(400, 470, false), D::kStackedSplitterCursor);
    EXPECT_EQ(display->GetCursor(400, 470, true), D::kStackedSplitterCursor);
    EXPECT_EQ(display->GetCursor(400, 100, true), D::kPickCursor);
    EXPECT_EQ(display->GetCursor(400, 100, false), D::kArrowCursor);
    FitAndLayOut(false);
    EXPECT_EQ(display->GetCursor(190, 100, false), D::kLateralSplitterCursor);
    // While the button is down the cursor chosen before stays.
    g_shared.mouseButtonDown = true;
    // With Shift over the top pane this would be the pick cursor. The result depends on the
    // GetCursor call just before, whose answer is remembered, so the two must stay in this order.
    EXPECT_EQ(display->GetCursor(600, 100, true), D::kLateralSplitterCursor);
}

TEST_F(MilkyWayView, HitTestUsesThePanesOfTheLastDrawnFrame)
{
    FitAndLayOut(true);
    EXPECT_EQ(display->HitTestPane(400, 100), 1);
    EXPECT_EQ(display->HitTestPane(400, 600), 2);
    EXPECT_EQ(display->HitTestPane(400, 470), 0);
    EXPECT_EQ(display->HitTestPane(5, 100), 0);
    // The live layout changed but nothing was drawn yet.
    display->SetStackedLayout(false);
    display->LayoutPanes();
    // In the live side-by-side layout this point belongs to the top pane and would give 1. The
    // answer 2 comes from the stacked panes of the render copy, which is why FitAndLayOut is not
    // used here.
    EXPECT_EQ(display->HitTestPane(400, 600), 2);
}

TEST_F(MilkyWayView, ModeAndLayoutSettersRaiseTheirFlags)
{
    ClearFlags();
    display->SetStarMode(4);
    EXPECT_EQ(display->GetStarMode(), 4);
    EXPECT_TRUE(g_milkyWayViewState.changeFlags[1]);
    display->SetStackedLayout(false);
    EXPECT_FALSE(g_milkyWayViewState.stacked);
    EXPECT_TRUE(g_milkyWayViewState.changeFlags[2]);
    // Cleared so that flag 4 can only come from OnSize, which also recomputes the view area: 500 -
    // 10 = 490 and 400 - 5 = 395.
    ClearFlags();
    SetClient(500, 400);
    display->OnSize();
    EXPECT_TRUE(g_milkyWayViewState.changeFlags[4]);
    EXPECT_EQ(g_viewState.projectionRect, (PixelRect{10, 5, 490, 395}));
}

}  // namespace
