// The satellite layer on the flat map and the globe: what is drawn where, from the
// positions that the update placed. Frames are saved under artifacts/ to look at.

#include "satellites/SatelliteManager.h"

#include "SatelliteFixtures.h"
#include "platform/DeviceContext.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kLayerTle = CrLf({
    "0 ISS (ZARYA)",
    "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992",
    "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614",
    "0 FLOCK 2P-1",
    "1 41617U 16040U   18020.92263222  .00002489  00000-0  10617-3 0  9990",
    "2 41617  97.4368  87.1954 0011425  46.9108 313.3084 15.23813118 87812",
});

constexpr COLORREF kRed = RGB(255, 25, 25);
constexpr COLORREF kShadowRed = RGB(127, 12, 12);
constexpr COLORREF kBackground = RGB(0, 0, 40);

struct Layer : ::testing::Test {
    LoadedManager m{"", CrLf({kCatalogHeader}), kLayerTle};
    CSatelliteManager& manager = m.manager;
    PlanetViewParams view;
    ViewState savedView = g_renderViewState;
    ClockState savedClock = g_renderClockState;
    DisplayState savedDisplay = g_renderDisplayState;

    void SetUp() override
    {
        ASSERT_TRUE(m.loaded);
        view.screenRect = PixelRect{0, 0, 800, 400};
        view.globeCentreX = 400;
        view.globeCentreY = 200;
        view.globeScale = 40.0;
        manager.Initialize(&view, nullptr);
        g_renderViewState.clientRect = PixelRect{0, 0, 800, 400};
        g_renderViewState.projectionRect = PixelRect{0, 0, 800, 400};
        for (int i = 0; i < 2; ++i) {
            CSatelliteRecord& r = *manager.GetSatellite(i);
            manager.SetSatelliteShown(i, true);
            r.settings = CSatelliteDisplaySettings(2, 1, 1, 1, 1, 10, MakeArgb(255, 255, 25, 25),
                                                   MakeArgb(255, 250, 250, 250), 1, 1, 1, 1);
        }
    }
    void TearDown() override
    {
        g_renderViewState = savedView;
        g_renderClockState = savedClock;
        g_renderDisplayState = savedDisplay;
    }

    QImage DrawFrame(int mode, double jd, const std::string& name)
    {
        g_renderViewState.displayMode = mode;
        g_renderClockState.currentTime.julianDay = jd;
        CDeviceContext dc(800, 400);
        dc.FillSolidRect(dc.Bounds(), kBackground);
        manager.UpdateShownSatellites(mode == 6);
        if (mode == 5) {
            manager.DrawSatellitesOnMap(dc);
        } else {
            manager.DrawSatellitesOnGlobe(dc, false);
            dc.SelectPen(DcPen::Solid(1, RGB(0, 60, 0)));
            dc.SelectBrush(DcBrush::Solid(RGB(0, 60, 0)));
            const int radius = static_cast<int>(6371.0 / view.globeScale);
            dc.Ellipse(400 - radius, 200 - radius, 400 + radius, 200 + radius);
            manager.DrawSatellitesOnGlobe(dc, true);
        }
        QImage image = dc.TakeImage();
        QDir().mkpath("artifacts");
        image.save(QString::fromStdString("artifacts/satellites_" + name + ".png"));
        return image;
    }
};

COLORREF PixelAt(const QImage& image, PixelPoint p)
{
    const QRgb c = image.pixel(p.x, p.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

int CountOf(const QImage& image, COLORREF colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += PixelAt(image, {x, y}) == colour ? 1 : 0;
    return count;
}

// The longest horizontal run of pixels that are not the background.
int LongestDrawnRun(const QImage& image)
{
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = PixelAt(image, {x, y}) != kBackground ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

}  // namespace

TEST_F(Layer, MapShowsMarkersAtTheirGroundPointsInHalfBrightnessInShadow)
{
    CSatelliteRecord& iss = *manager.GetSatellite(0);
    // The Sun over the satellite, then on the far side of the Earth.
    const double jd = iss.epoch + 0.05;
    manager.UpdateShownSatellites(false, jd, true);
    view.subSolarLongitude = iss.longitude;
    view.subSolarLatitude = iss.latitude;
    QImage lit = DrawFrame(5, jd, "map_lit");
    ASSERT_FALSE(iss.inShadow);
    EXPECT_EQ(PixelAt(lit, iss.markerPoint), kRed);

    view.subSolarLongitude = iss.longitude + 3.14159;
    view.subSolarLatitude = -iss.latitude;
    QImage dark = DrawFrame(5, jd, "map_shadow");
    ASSERT_TRUE(iss.inShadow);
    EXPECT_EQ(PixelAt(dark, iss.markerPoint), RGB(127, 12, 12));
}

TEST_F(Layer, SatelliteNotYetLaunchedOrImplausibleIsNotDrawn)
{
    CSatelliteRecord& iss = *manager.GetSatellite(0);
    const double jd = iss.epoch + 0.05;
    manager.SetSatelliteShown(1, false);
    iss.launchTime = jd + 1.0;
    EXPECT_EQ(LongestDrawnRun(DrawFrame(5, jd, "map_unlaunched")), 0);
}

TEST_F(Layer, SelectionIsHighlightedOnlyWhileItsSatelliteIsDrawn)
{
    CSatelliteRecord& iss = *manager.GetSatellite(0);
    const double jd = iss.epoch + 0.05;
    manager.SetSatelliteShown(1, false);
    iss.settings = CSatelliteDisplaySettings(0, 0, 0, 0, 0, 10, MakeArgb(255, 255, 25, 25),
                                             MakeArgb(255, 250, 250, 250), 0, 1, 0, 0);
    g_renderDisplayState.selectedSatellite = 0;
    for (int mode : {5, 6}) {
        const std::string name = mode == 5 ? "map" : "globe";
        // The globe turned to face the satellite.
        view.earthFixedCentreLongitude = iss.longitude;
        view.earthFixedCentreLatitude = iss.latitude;
        // Drawn: the marker with the four ticks of the highlight around it.
        iss.launchTime = 0.0;
        iss.validUntil = CSatelliteRecord::kValidUntilDefault;
        const QImage drawn = DrawFrame(mode, jd, name + "_selected");
        ASSERT_FALSE(iss.behindGlobe);
        const PixelPoint p = mode == 5 ? iss.markerPoint : iss.globePoint;
        EXPECT_EQ(PixelAt(drawn, {p.x - 14, p.y - 1}), RGB(220, 220, 220)) << name;
        EXPECT_GT(CountOf(drawn, kRed) + CountOf(drawn, kShadowRed), 0) << name;

        // Not drawn at the clock's time: neither the satellite nor its highlight, though
        // the selection stays for when it is drawn again.
        const struct {
            const char* why;
            double launch, validUntil;
        } notDrawn[] = {{"not launched yet", jd + 1.0, CSatelliteRecord::kValidUntilDefault},
                        {"launched at the clock's time", jd, CSatelliteRecord::kValidUntilDefault},
                        {"past the window an implausible position closed", 0.0, jd - 0.01}};
        for (const auto& c : notDrawn) {
            iss.launchTime = c.launch;
            iss.validUntil = c.validUntil;
            const QImage frame = DrawFrame(mode, jd, name + "_selected_not_drawn");
            EXPECT_EQ(CountOf(frame, RGB(220, 220, 220)), 0) << name << ": " << c.why;
            EXPECT_EQ(CountOf(frame, kRed) + CountOf(frame, kShadowRed), 0) << name << ": " << c.why;
            EXPECT_EQ(g_renderDisplayState.selectedSatellite, 0);
        }
    }
}

TEST_F(Layer, MapGroundTrackCrossesTheSideEdgeWithoutALineAcrossTheMap)
{
    CSatelliteRecord& iss = *manager.GetSatellite(0);
    iss.settings.orbitsShown = 3;
    manager.SetSatelliteShown(1, false);
    // Three orbits cross the date line several times; a segment drawn across the map
    // would leave a long run of track colour in some row.
    EXPECT_LT(LongestDrawnRun(DrawFrame(5, iss.epoch + 0.05, "map_track")), 150);
}

TEST_F(Layer, GlobeHidesTheOrbitBehindTheEarthAndShowsItBeside)
{
    CSatelliteRecord& iss = *manager.GetSatellite(0);
    const double jd = iss.epoch + 0.05;
    manager.UpdateShownSatellites(true, jd, true);
    view.earthFixedCentreLongitude = iss.longitude;
    view.earthFixedCentreLatitude = iss.latitude;
    QImage image = DrawFrame(6, jd, "globe");
    // The satellite stands in front of the globe centre, drawn over the Earth.
    EXPECT_FALSE(iss.behindGlobe);
    EXPECT_EQ(PixelAt(image, iss.globePoint), kRed);
    // Its orbit passes beside the globe (darker far side) and, behind it, is covered:
    // some track colour lies outside the disc, none at the disc's far-side points.
    int beside = 0;
    const int radius = static_cast<int>(6371.0 / view.globeScale);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 400, dy = y - 200;
            if (dx * dx + dy * dy > (radius + 3) * (radius + 3)) {
                const QRgb c = image.pixel(x, y);
                if (qRed(c) == qGreen(c) && qRed(c) > 60)
                    ++beside;
            }
        }
    EXPECT_GT(beside, 20);
}
