#include "solar/BodiesModel.h"

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/TimeScales.h"
#include "platform/DeviceContext.h"
#include "platform/MessageSink.h"
#include "state/State.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr COLORREF kBrightMoon = RGB(245, 245, 245);
constexpr COLORREF kDarkMoon = RGB(75, 75, 75);
constexpr COLORREF kUmbra = RGB(50, 35, 35);
constexpr COLORREF kPenumbraOnMoon = RGB(198, 198, 198);
constexpr COLORREF kSun = RGB(252, 231, 74);

class SkyBodies : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<CBodiesModel>(CBodiesModel::DefaultPlanetsPath(), std::filesystem::path());
        g_eclipseState = EclipseState{};
        g_shared.skyBrightness = 0.0;
        SetView(2461396.0, 2);
    }

    // Greenwich, a 1000-pixel projection in a 1200 x 1000 frame.
    static void SetView(double julianDay, int mode)
    {
        g_renderClockState = ClockState{};
        g_renderClockState.currentTime.julianDay = julianDay;
        g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(julianDay);
        g_renderViewState.displayMode = mode;
        g_renderViewState.viewLocked = false;
        g_renderViewState.projectionRect = {100, 0, 1100, 1000};
        g_renderViewState.projectionCentre = {600, 500};
        g_renderViewState.currentLocation.latitudeRad = 51.4769 * kDeg;
        g_renderViewState.currentLocation.longitudeRad = 0.0;
        g_renderViewState.zenithRightAscension = g_renderClockState.siderealAngle;
        g_renderSkyViewState = SkyViewState{};
    }

    static COLORREF At(const CDeviceContext& dc, double x, double y)
    {
        return dc.GetPixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }

    // A Moon of the given phase in the middle of the view, the shadow beside it.
    void PlaceMoon(double phaseTerm, bool waning)
    {
        g_moonPosition.distance = 3.844e8;
        g_bodies.moonScreenX = 600.0;
        g_bodies.moonScreenY = 500.0;
        g_bodies.moonPhaseTerm = phaseTerm;
        g_bodies.moonWaning = waning;
        model->shadow.penumbraRadius = 8.24e6;
        model->shadow.umbraRadius = 4.67e6;
        model->shadow.screenX = 300.0;
        model->shadow.screenY = 300.0;
    }

    std::unique_ptr<CBodiesModel> model;
};

TEST_F(SkyBodies, NothingIsDrawnWithoutTheEarthsRecord)
{
    MessageSink::Capture capture;
    auto empty = std::make_unique<CBodiesModel>("", "");
    empty->UpdateSkyPositions();
    CDeviceContext dc(1200, 1000);
    empty->DrawSkyBodies(dc);
    const QImage& image = dc.Image();
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_EQ(dc.GetPixel(x, y), RGB(0, 0, 0)) << x << ", " << y;
}

struct PhaseCase {
    const char* what;
    double p;
    bool waning;
    COLORREF left, right;  // 6 pixels either side of the centre
};

TEST_F(SkyBodies, MoonShowsItsPhase)
{
    const PhaseCase cases[] = {
        {"first quarter", 0.0, false, kDarkMoon, kBrightMoon},
        {"last quarter", 0.0, true, kBrightMoon, kDarkMoon},
        {"new", -1.0, false, kDarkMoon, kDarkMoon},
        {"full", 1.0, true, kBrightMoon, kBrightMoon},
        {"waxing crescent", -0.7, false, kDarkMoon, kDarkMoon},
        {"waxing gibbous", 0.7, false, kBrightMoon, kBrightMoon},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceMoon(c.p, c.waning);
        CDeviceContext dc(1200, 1000);
        model->DrawMoon(dc);
        EXPECT_EQ(dc.GetPixel(594, 500), c.left);
        EXPECT_EQ(dc.GetPixel(606, 500), c.right);
    }
    // The crescent keeps its lit edge on the Sun's side; the gibbous Moon its dark edge away.
    PlaceMoon(-0.7, false);
    CDeviceContext crescent(1200, 1000);
    model->DrawMoon(crescent);
    EXPECT_EQ(crescent.GetPixel(608, 500), kBrightMoon);
    PlaceMoon(0.7, false);
    CDeviceContext gibbous(1200, 1000);
    model->DrawMoon(gibbous);
    EXPECT_EQ(gibbous.GetPixel(590, 500), kDarkMoon);
}

TEST_F(SkyBodies, EarthsShadowOutsideAndDuringALunarEclipse)
{
    // Outside an eclipse: true-size discs at the antisolar point while the Earth's locator
    // is on, with the label when its name is.
    PlaceMoon(1.0, false);
    model->Earth().SetNameShown(true);
    CDeviceContext dc(1200, 1000);
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    model->DrawMoon(dc);
    EXPECT_EQ(dc.GetPixel(300, 300), kUmbra);
    const double rp = 1000.0 * std::atan(8.24e6 / 3.844e8) / kPi;  // about 6.8 pixels
    EXPECT_EQ(At(dc, 300 + rp - 1.5, 300), kDarkMoon);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Earth Shadow");

    model->Earth().SetLocatorShown(false);
    CDeviceContext hidden(1200, 1000);
    model->DrawMoon(hidden);
    EXPECT_EQ(hidden.GetPixel(300, 300), RGB(0, 0, 0));

    // During the eclipse the shadow is drawn eight times larger, as far from the Moon's
    // centre as eight times its true offset, and only on the Moon's face.
    PlaceMoon(1.0, false);
    model->shadow.screenX = 600.0;
    model->shadow.screenY = 505.0;
    g_eclipseState.moonInPenumbra = true;
    CDeviceContext eclipse(1200, 1000);
    model->DrawMoon(eclipse);
    EXPECT_DOUBLE_EQ(model->shadow.screenX, 600.0);
    EXPECT_DOUBLE_EQ(model->shadow.screenY, 540.0);
    // The umbra's edge (about 31 pixels from its centre) crosses the Moon's lower limb.
    EXPECT_EQ(eclipse.GetPixel(600, 495), kPenumbraOnMoon);
    EXPECT_EQ(eclipse.GetPixel(600, 511), kUmbra);
    EXPECT_EQ(eclipse.GetPixel(600, 530), RGB(0, 0, 0));  // in the umbra, beyond the Moon
}

TEST_F(SkyBodies, SunDiscIsEightTimesTrueSizeAndAtLeastFourPixels)
{
    g_sunPosition.angularDiameter = 0.0093;
    g_bodies.sunSkyCoords[0] = 1.0;
    g_bodies.sunScreenX = 400.0;
    g_bodies.sunScreenY = 600.0;
    CDeviceContext dc(1200, 1000);
    model->DrawSunDisc(dc);
    const int r = static_cast<int>(500 * 0.0093 / kPi * 8.0 + 0.5);  // 12 pixels
    EXPECT_EQ(dc.GetPixel(400 + r - 1, 600), kSun);
    EXPECT_EQ(dc.GetPixel(400 + r + 1, 600), RGB(0, 0, 0));

    g_sunPosition.angularDiameter = 1e-6;
    CDeviceContext tiny(1200, 1000);
    model->DrawSunDisc(tiny);
    EXPECT_EQ(tiny.GetPixel(403, 600), kSun);

    // Set below the horizon of the dome, but drawn on the whole-sky chart.
    g_sunPosition.angularDiameter = 0.0093;
    g_bodies.sunSkyCoords[0] = kPi / 2 + 0.01;
    CDeviceContext dome(1200, 1000);
    model->DrawSunDisc(dome);
    EXPECT_EQ(dome.GetPixel(400, 600), RGB(0, 0, 0));
    g_renderViewState.displayMode = 1;
    CDeviceContext chart(1200, 1000);
    model->DrawSunDisc(chart);
    EXPECT_EQ(chart.GetPixel(400, 600), kSun);
}

// Planets over Greenwich at noon on the December solstice: in the dome with the
// atmospheric lighting on, a full-daylight sky lets only bodies brighter than -4 keep their
// dots, while every body above the horizon keeps its ring; below the horizon nothing.
TEST_F(SkyBodies, PlanetsInDaylightAndBelowTheHorizon)
{
    g_renderSkyViewState.atmosphericLighting = true;
    g_shared.skyBrightness = 1.0;
    model->UpdateSkyPositions();
    CDeviceContext dc(1200, 1000);
    model->DrawSkyBodies(dc);
    QDir().mkpath("artifacts");
    dc.Image().save("artifacts/bodies_planets_daylight.png");

    int above = 0, below = 0;
    for (int k = 1; k < model->planetCount; ++k) {
        const CPlanet& body = model->planets[k];
        SCOPED_TRACE(body.BodyData().name);
        const double x = body.ScreenX(), y = body.ScreenY();
        const bool up = body.SkyCoords().first < kPi / 2;
        const bool ringDrawn = At(dc, x - 7, y) == body.BodyData().colour;
        EXPECT_EQ(ringDrawn, up);
        if (up) {
            ++above;
            const bool dot = At(dc, x, y) != RGB(0, 0, 0);
            EXPECT_EQ(dot, body.ApparentMagnitude() < -4.0);
        } else {
            ++below;
        }
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

TEST_F(SkyBodies, NamesAreDrawnBesideTheirRings)
{
    SetView(2461396.375, 1);
    model->ShowAllPlanetNames(true);
    model->UpdateSkyPositions();
    CDeviceContext dc(1200, 1000);
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    model->DrawSkyBodies(dc);
    std::vector<std::string> names;
    for (const DcTextRecord& t : texts)
        names.push_back(t.text);
    // Every built-in body but the Earth, then the Earth's shadow label (the Earth's name
    // flag is set too).
    ASSERT_EQ(texts.size(), static_cast<size_t>(model->planetCount));
    for (int k = 1; k < model->planetCount; ++k) {
        EXPECT_EQ(texts[k - 1].text, model->planets[k].BodyData().name);
        EXPECT_EQ(texts[k - 1].x, static_cast<int>(std::lround(model->planets[k].ScreenX())) + 8);
    }
    EXPECT_EQ(texts.back().text, "Earth Shadow");
    EXPECT_EQ(dc.GetBkMode(), BkMode::Transparent);
}

}  // namespace
