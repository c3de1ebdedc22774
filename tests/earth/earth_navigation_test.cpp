#include "earth/EarthDisplay.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

// An Earth display on fresh live state, in the given mode, with a client area of the
// given size fitted once.
class EarthNavigation : public ::testing::Test {
protected:
    void Start(int mode, int width, int height)
    {
        g_viewState = ViewState{};
        g_earthViewState = EarthViewState{};
        g_clockState = ClockState{};
        g_shared.mousePoint = {};
        g_viewState.displayMode = mode;
        g_viewState.clientRect = PixelRect{0, 0, width, height};
        display.Setup(&live, &render);
        display.ResetView();
        display.Layout();
    }

    PlanetViewParams live;
    PlanetViewParams render;
    CEarthDisplay display;
};

TEST_F(EarthNavigation, FitsResolveThePresets)
{
    Start(6, 1020, 720);  // a 1000 x 700 projection rectangle after the fit
    EXPECT_EQ(g_viewState.projectionRect, (PixelRect{10, 10, 1010, 710}));
    EXPECT_NEAR(live.globeScale, 6371.0 / 640.0 * 2.0, 1e-12);

    const struct {
        int preset;
        double scale;
    } fits[] = {{1, 6371.0 / 640.0 * 2.0}, {2, 42000.0 / 940.0 * 2.0}, {3, 400000.0 / 940.0 * 2.0}};
    for (const auto& fit : fits) {
        display.Zoom(0, fit.preset);
        EXPECT_NEAR(live.globeScale, fit.scale, 1e-9) << fit.preset;
    }
    EXPECT_NEAR(42000.0 / 940.0 * 2.0, 89.36, 0.005);

    Start(5, 1020, 720);
    EXPECT_NEAR(live.mapScale, 2.0 * kPi / 980.0, 1e-15);
    // A wide window fits the map's height.
    Start(5, 2020, 520);
    EXPECT_NEAR(live.mapScale, 2.0 * kPi / (2.0 * 480.0), 1e-15);
}

TEST_F(EarthNavigation, DegenerateWindowsStillGetAScale)
{
    for (int mode : {5, 6}) {
        Start(mode, 30, 25);
        const double scale = mode == 5 ? live.mapScale : live.globeScale;
        EXPECT_GT(scale, 0.0);
        EXPECT_TRUE(std::isfinite(scale));
    }
}

// A fit that needs more than the limits allow stops at them, so "Zoom Out" after it
// never zooms in.
TEST_F(EarthNavigation, FitsStayWithinTheZoomLimits)
{
    const struct {
        int mode, width, height, preset;
        double scale;  // after the fit
    } cases[] = {
        {6, 820, 620, 3, 950.0},                            // the Moon's orbit: 1081 km/px
        {6, 420, 320, 3, 950.0},
        {6, 1020, 720, 3, 400000.0 / 940.0 * 2.0},          // fits within the limits
        {6, 120, 100, 2, 950.0},                            // the geostationary ring: 3000 km/px
        {6, 60, 50, 1, 950.0},                              // no room: the widest scale
        {5, 300, 200, 1, 0.02},                             // the map: 0.024 rad/px
        {5, 1020, 720, 1, 2.0 * kPi / 980.0},
    };
    for (const auto& c : cases) {
        Start(c.mode, c.width, c.height);
        display.Zoom(0, c.preset);
        double& scale = c.mode == 5 ? live.mapScale : live.globeScale;
        const std::string label = std::to_string(c.mode) + " " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + " preset " + std::to_string(c.preset);
        EXPECT_NEAR(scale, c.scale, 1e-9) << label;
        const double fitted = scale;
        display.Zoom(-1, 0);
        EXPECT_GE(scale, fitted) << label;
        const double out = scale;
        display.Zoom(1, 0);
        EXPECT_LT(scale, out) << label;
    }
}

TEST_F(EarthNavigation, WheelZoomsByPowersOfTheNotches)
{
    const struct {
        int mode;
        int delta;
        double factor;
    } cases[] = {
        {5, 120, 1.02}, {5, 240, std::pow(1.02, 16)}, {5, -240, std::pow(1.02, -16)}, {5, 100, 1.0},
        {6, 120, 1.02}, {6, 240, std::pow(1.02, 32)}, {6, -120, 1.0 / 1.02},          {6, -119, 1.0},
    };
    for (const auto& c : cases) {
        Start(c.mode, 1020, 720);
        // Somewhere inside the view, away from the zoom limits.
        if (c.mode == 6)
            live.globeScale = 20.0;
        else
            live.mapScale = 0.002;
        const double before = c.mode == 5 ? live.mapScale : live.globeScale;
        display.OnMouseWheel(c.delta);
        const double after = c.mode == 5 ? live.mapScale : live.globeScale;
        EXPECT_NEAR(before / after, c.factor, 1e-9) << c.mode << " " << c.delta;
        EXPECT_TRUE(g_earthViewState.panChanged);
    }
}

// The point under the cursor stays where it is, even where the limits stop the zoom;
// seven notches and more keep every offset finite and the layout sane.
TEST_F(EarthNavigation, WheelKeepsThePointUnderTheCursor)
{
    for (int mode : {5, 6}) {
        Start(mode, 1020, 720);
        g_shared.mousePoint = {900, 100};
        for (int turn = 0; turn < 10; ++turn) {
            display.OnMouseWheel(7 * 120);
            display.Layout();
        }
        const double scale = mode == 5 ? live.mapScale : live.globeScale;
        EXPECT_DOUBLE_EQ(scale, mode == 5 ? CEarthDisplay::kMinMapScale : CEarthDisplay::kMinGlobeScale);
        for (double v : {live.mapOffsetX, live.mapOffsetY, live.globeOffsetX, live.globeOffsetY})
            EXPECT_TRUE(std::isfinite(v));
        // Twice seven notches: a point fixed under the cursor has moved less than the
        // map's own width from the centre, in radians or kilometres.
        if (mode == 5) {
            EXPECT_LT(std::fabs(live.mapOffsetX), 2.0 * kPi);
        } else {
            EXPECT_LT(std::fabs(live.globeOffsetX), 2.0 * 6371.0);
        }
        const PixelRect r = live.screenRect;
        EXPECT_LT(std::abs(static_cast<long long>(r.right) - r.left), 1LL << 30);

        // Out again to the other limit: the same.
        for (int turn = 0; turn < 10; ++turn)
            display.OnMouseWheel(-7 * 120);
        for (double v : {live.mapOffsetX, live.mapOffsetY, live.globeOffsetX, live.globeOffsetY})
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(EarthNavigation, ZoomCommandsStepAndClamp)
{
    Start(6, 1020, 720);
    live.globeScale = 100.0;
    display.Zoom(1, 0);
    EXPECT_NEAR(live.globeScale, 100.0 / 1.15, 1e-12);
    display.Zoom(-1, 0);
    EXPECT_NEAR(live.globeScale, 100.0, 1e-12);
    live.globeScale = 900.0;
    display.Zoom(-1, 0);
    EXPECT_EQ(live.globeScale, 950.0);

    Start(5, 1020, 720);
    live.mapScale = 0.000021;
    display.Zoom(1, 0);
    EXPECT_EQ(live.mapScale, 0.00002);
}

TEST_F(EarthNavigation, MapDrags)
{
    Start(5, 1020, 720);
    const int width = live.screenRect.Width();
    live.mapCentralLongitude = 0.3;
    display.BeginDrag(0);
    // A drag across the whole map turns it once round.
    display.OnMouseMove(width, 0, 0);
    EXPECT_NEAR(live.mapCentralLongitude, 0.3, 1e-12);
    EXPECT_TRUE(g_earthViewState.rotationChanged);
    display.OnMouseMove(width / 4, 0, 0);
    EXPECT_NEAR(live.mapCentralLongitude, 0.3 + 2.0 * kPi * (width / 4) / width, 1e-12);

    // Shift pans from the offset at the press.
    EXPECT_TRUE(display.BeginDrag(4));
    display.OnMouseMove(10, -20, 0);
    EXPECT_NEAR(live.mapOffsetX, -10 * live.mapScale, 1e-15);
    EXPECT_NEAR(live.mapOffsetY, 20 * live.mapScale, 1e-15);
    EXPECT_TRUE(g_earthViewState.panChanged);
}

TEST_F(EarthNavigation, GlobeDragsTurnTheCentre)
{
    const struct {
        int button;
        double turns;
    } cases[] = {{0, -0.7}, {2, -0.175}};
    for (const auto& c : cases) {
        Start(6, 1020, 720);
        live.globeScale = 100.0;
        display.BeginDrag(0);
        display.OnMouseMove(-100, 0, c.button);  // 100 pixels to the right
        EXPECT_NEAR(live.earthFixedCentreLongitude, c.turns * kPi, 1e-12);
    }
    // Up past the pole stops at the pole.
    display.BeginDrag(0);
    display.OnMouseMove(0, -5000, 0);
    EXPECT_DOUBLE_EQ(live.earthFixedCentreLatitude, kPi / 2.0);
    display.OnMouseMove(0, 5000, 0);
    EXPECT_DOUBLE_EQ(live.earthFixedCentreLatitude, -kPi / 2.0);
}

TEST_F(EarthNavigation, LayoutPlacesMapAndGlobe)
{
    Start(5, 1020, 720);
    const double s = live.mapScale;
    EXPECT_EQ(live.screenRect.Width(), static_cast<int>(510 + kPi / s + 0.5) - static_cast<int>(510 - kPi / s + 0.5));
    EXPECT_NEAR(live.screenRect.left, 20, 1);

    Start(6, 1020, 720);
    EXPECT_DOUBLE_EQ(live.globeCentreX, 510.0);
    EXPECT_DOUBLE_EQ(live.globeCentreY, 360.0);
    EXPECT_EQ(live.screenRect, (PixelRect{190, 40, 830, 680}));
}

// Locked, the globe keeps facing the same stars and the Earth turns under it.
TEST_F(EarthNavigation, ViewLockTurnsTheEarthUnderTheGlobe)
{
    Start(6, 1020, 720);
    live.earthFixedCentreLongitude = 1.0;
    g_clockState.siderealAngle = 0.5;
    display.Layout();
    EXPECT_NEAR(live.skyFixedCentreLongitude, 1.5, 1e-12);

    g_earthViewState.globeLocked = true;
    g_earthViewState.rotationChanged = false;
    g_clockState.siderealAngle = 0.8;
    display.Layout();
    EXPECT_NEAR(live.earthFixedCentreLongitude, 0.7, 1e-12);
    EXPECT_TRUE(g_earthViewState.rotationChanged);

    g_earthViewState.globeLocked = false;
    g_clockState.siderealAngle = 1.0;
    display.Layout();
    EXPECT_NEAR(live.earthFixedCentreLongitude, 0.7, 1e-12);
    EXPECT_NEAR(live.skyFixedCentreLongitude, 1.7, 1e-12);
}

TEST_F(EarthNavigation, NothingHappensOutsideTheEarthViews)
{
    Start(3, 1020, 720);
    const PlanetViewParams before = live;
    display.OnMouseWheel(240);
    display.Zoom(1, 0);
    display.BeginDrag(0);
    display.OnMouseMove(50, 50, 0);
    EXPECT_EQ(live.mapScale, before.mapScale);
    EXPECT_EQ(live.globeScale, before.globeScale);
    EXPECT_EQ(live.mapCentralLongitude, before.mapCentralLongitude);
    EXPECT_EQ(live.earthFixedCentreLongitude, before.earthFixedCentreLongitude);
}

}  // namespace
