// The Earth views' fast paths (clip regions cut to the window, the globe projected by one
// rotation, the layers kept and the night layer recoloured from the day layer, the coasts
// filled with fewer corners and outlined by the device context) draw the
// very frames of the plain paths, byte for byte: zoomed in with the terminator across the
// window and while the view turns, on the map and on the globe.

#include "astro/TimeScales.h"
#include "platform/DeviceContext.h"
#include "platform/WorkerPool.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

class EarthFastPaths : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        double jd = 0.0;
        CalendarToJulianDay(6, 21, 2026, 8.4, 0.0, jd);
        g_clockState.currentTime.julianDay = jd;
        g_clockState.siderealAngle = GreenwichMeanSiderealTime(jd);
        g_sunPosition.declination = 23.436 * kDeg;
        Sun(54.0);
        g_viewState.clientRect = PixelRect{0, 0, 1000, 620};
        doc->bodies->InitEarthDisplay();
    }

    // The Sun in the zenith over this longitude.
    void Sun(double longitudeDeg) { g_sunPosition.rightAscension = longitudeDeg * kDeg + g_clockState.siderealAngle; }

    QImage Draw(bool plain)
    {
        doc->bodies->earthDisplay.SetPlainDrawing(plain);
        CDeviceContext::SetPolygonFastPaths(!plain);  // the coasts drawn by the painter whole
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        // Over a picture of another colour, as a frame is drawn over the one before: the
        // fast path leaves unfilled only what it covers.
        dc.FillSolidRect({0, 0, client.Width(), client.Height()}, RGB(255, 0, 255));
        doc->frameLayers.drawEarthDisplay(dc);
        doc->bodies->earthDisplay.SetPlainDrawing(false);
        CDeviceContext::SetPolygonFastPaths(true);
        return dc.TakeImage();
    }

    // The frame of the view as it stands, drawn by both paths (each projecting the
    // outlines anew); the count of pixels that differ.
    int Differences(const std::string& name)
    {
        g_earthViewState.panChanged = true;
        g_earthViewState.rotationChanged = true;
        g_renderClockState = g_clockState;
        doc->SnapshotForRender();
        const QImage plain = Draw(true);
        const QImage fast = Draw(false);
        if (plain.size() != fast.size())
            return -1;
        // Not a blank frame: the planet is there, by day or by night.
        const auto& display = doc->bodies->earthDisplay;
        int surface = 0;
        for (int y = 0; y < plain.height(); y += 4)
            for (int x = 0; x < plain.width(); x += 4) {
                const COLORREF c = FromQRgb(plain.pixel(x, y));
                surface += c == display.lit.ocean || c == display.dark.ocean || c == display.lit.land ||
                           c == display.dark.land;
            }
        EXPECT_GT(surface, 500) << name;
        int differ = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                differ += plain.pixel(x, y) != fast.pixel(x, y);
        if (differ)
            fast.save(QString::fromStdString("artifacts/earth_fast_" + name + ".png"));
        return differ;
    }

    PlanetViewParams& Live() { return doc->bodies->liveEarthView; }
};

// Zoomed in down to the deepest map zoom and far past the painter's reach on the globe,
// with dusk running through the middle of the window, the Moon's disc and the grid on.
TEST_F(EarthFastPaths, ZoomedInFramesMatchThePlainPaths)
{
    Sun(121.3);  // the terminator through 40 N 10 E
    doc->SetMoonDisplay(true);
    const struct {
        int mode;
        double scale;
        int level;
    } cases[] = {
        {6, 10.0, 0}, {6, 1.0, 2}, {6, 0.5, 0}, {5, 0.0005, 2}, {5, 0.00005, 0}, {5, CEarthDisplay::kMinMapScale, 0},
    };
    for (const auto& c : cases) {
        const std::string name = (c.mode == 5 ? "map_" : "globe_") + std::to_string(c.scale);
        SCOPED_TRACE(name);
        c.mode == 5 ? doc->ShowEarthSurface() : doc->ShowEarthGlobe();
        doc->SetEarthReferenceLevel(c.level);
        Live().earthFixedCentreLatitude = 40.0 * kDeg;
        Live().earthFixedCentreLongitude = 10.0 * kDeg;
        Live().skyFixedCentreLatitude = PlanetViewParams::kNotSet;
        Live().mapCentralLongitude = 10.0 * kDeg;
        if (c.mode == 5) {
            Live().mapScale = c.scale;
            Live().mapOffsetY = 40.0 * kDeg;  // 40 N in the middle
        } else {
            Live().globeScale = c.scale;
        }
        EXPECT_EQ(Differences(name), 0);
    }
}

// Turning: the globe round its axis and over the poles, with the Sun on the near side, on
// the far side and close to the limb; the map round its whole width.
TEST_F(EarthFastPaths, TurningFramesMatchThePlainPaths)
{
    doc->ShowEarthGlobe();
    const struct {
        double lat, lon, sunLon;
        int level;
    } globe[] = {
        {40.0, 10.0, 54.0, 0},   {40.0, 55.0, 54.0, 2},   {15.0, 100.0, 121.3, 0},   {-20.0, 145.0, 54.0, 0},
        {90.0, -170.0, 54.0, 0}, {-89.0, -125.0, 0.0, 2}, {-45.0, -80.0, -130.0, 0}, {40.0, 10.0, 121.3, 0},
    };
    for (const auto& g : globe) {
        const std::string name =
            "globe_turn_" + std::to_string(static_cast<int>(g.lat)) + "_" + std::to_string(static_cast<int>(g.lon));
        SCOPED_TRACE(name);
        Sun(g.sunLon);
        doc->SetEarthReferenceLevel(g.level);
        Live().earthFixedCentreLatitude = g.lat * kDeg;
        Live().earthFixedCentreLongitude = g.lon * kDeg;
        Live().skyFixedCentreLatitude = PlanetViewParams::kNotSet;
        EXPECT_EQ(Differences(name), 0);
    }

    doc->ShowEarthSurface();
    Sun(54.0);
    for (int step = 0; step < 6; ++step) {
        const double lon = -180.0 + step * 67.0;
        SCOPED_TRACE(lon);
        doc->SetEarthReferenceLevel(step % 3);
        Live().mapCentralLongitude = lon * kDeg;
        EXPECT_EQ(Differences("map_turn_" + std::to_string(step)), 0);
    }
}

// The land drawn in bands on pools of other sizes (so the bands' edges fall on other
// rows), at the size of a full screen: turning frames, the deepest zooms, and colours the
// night layer cannot be recoloured from, which draws both layers in bands.
TEST_F(EarthFastPaths, BandedFramesMatchThePlainPaths)
{
    g_viewState.clientRect = PixelRect{0, 0, 1920, 1080};
    Sun(121.3);
    const struct {
        int mode;
        double lat, lon, scale;
        int level;
        bool sameColours;
    } cases[] = {
        {6, 40.0, 10.0, 15.0, 0, false},
        {6, -20.0, 145.0, 14.0, 2, false},
        {6, 40.0, 10.0, CEarthDisplay::kMinGlobeScale, 0, false},
        {6, 70.0, -100.0, 2.0, 0, true},
        {5, 0.0, 10.0, 0.004, 2, false},
        {5, 0.0, 170.0, 0.0035, 0, true},
        {5, 0.0, 10.0, CEarthDisplay::kMinMapScale, 0, false},
    };
    const CEarthDisplay::KindColours lit = doc->bodies->earthDisplay.lit;
    for (const unsigned threads : {2u, 5u}) {
        CWorkerPool pool(threads);
        doc->bodies->earthDisplay.SetWorkerPool(&pool);
        for (const auto& c : cases) {
            const std::string name = (c.mode == 5 ? "banded_map_" : "banded_globe_") + std::to_string(threads) + "_" +
                                     std::to_string(static_cast<int>(c.lon)) + "_" + std::to_string(c.scale);
            SCOPED_TRACE(name);
            c.mode == 5 ? doc->ShowEarthSurface() : doc->ShowEarthGlobe();
            doc->SetEarthReferenceLevel(c.level);
            doc->bodies->earthDisplay.lit.water = c.sameColours ? lit.land : lit.water;
            Live().earthFixedCentreLatitude = c.lat * kDeg;
            Live().earthFixedCentreLongitude = c.lon * kDeg;
            Live().skyFixedCentreLatitude = PlanetViewParams::kNotSet;
            Live().mapCentralLongitude = c.lon * kDeg;
            Live().mapOffsetY = c.scale < 0.001 ? 40.0 * kDeg : 0.0;
            Live().mapScale = c.mode == 5 ? c.scale : Live().mapScale;
            Live().globeScale = c.mode == 6 ? c.scale : Live().globeScale;
            EXPECT_EQ(Differences(name), 0);
        }
        doc->bodies->earthDisplay.SetWorkerPool(nullptr);
    }
    doc->bodies->earthDisplay.lit = lit;
}

// A scene drawn again unchanged reuses the layers and gives the same frame.
TEST_F(EarthFastPaths, KeptLayersDrawTheSameFrameAgain)
{
    for (int mode : {5, 6}) {
        SCOPED_TRACE(mode);
        mode == 5 ? doc->ShowEarthSurface() : doc->ShowEarthGlobe();
        g_renderClockState = g_clockState;
        doc->SnapshotForRender();
        Draw(false);  // the frame that places the Sun for the next
        doc->SnapshotForRender();
        const QImage first = Draw(false);
        for (bool turned : {false, true}) {
            g_earthViewState.rotationChanged = turned;
            doc->SnapshotForRender();
            EXPECT_TRUE(first == Draw(false)) << (turned ? "projected again" : "kept");
        }
    }
}

// The layers kept while the view stands and the terminator moves on with the clock (the
// night layer is made only as far as the night has reached, and made further as it
// spreads), and after a turn: each frame the plain path's, on the map and the globe.
TEST_F(EarthFastPaths, KeptLayersFollowTheTerminator)
{
    const double start = g_clockState.currentTime.julianDay;
    const double hours[] = {0.0, 3.0, 7.5, -5.0, 0.0};
    for (int mode : {5, 6}) {
        mode == 5 ? doc->ShowEarthSurface() : doc->ShowEarthGlobe();
        doc->SetEarthReferenceLevel(mode == 5 ? 2 : 0);
        // Each frame drawn twice: the first places the Sun of its time for the second.
        auto frame = [&](double hour, bool plain, bool turned) {
            g_clockState.currentTime.julianDay = start + hour / 24.0;
            g_clockState.siderealAngle = GreenwichMeanSiderealTime(g_clockState.currentTime.julianDay);
            QImage image;
            for (int k = 0; k < 2; ++k) {
                g_earthViewState.panChanged = false;
                g_earthViewState.rotationChanged = turned || plain;
                g_renderClockState = g_clockState;
                doc->SnapshotForRender();
                image = Draw(plain);
            }
            return image;
        };
        std::vector<QImage> plain;
        for (double hour : hours)
            plain.push_back(frame(hour, true, false));
        EXPECT_FALSE(plain[0] == plain[1]);
        // The layers hold another view before the first frame, so a night layer not made
        // where the frame shows it would show that view.
        const double mapLongitude = Live().mapCentralLongitude;
        const double globeLongitude = Live().earthFixedCentreLongitude;
        Live().mapCentralLongitude = Live().earthFixedCentreLongitude = 100.0 * kDeg;
        frame(hours[2], false, true);
        Live().mapCentralLongitude = mapLongitude;
        Live().earthFixedCentreLongitude = globeLongitude;
        for (size_t i = 0; i < std::size(hours); ++i) {
            // The layers made again on the first frame and the last.
            const bool turned = i == 0 || i == 4;
            EXPECT_TRUE(frame(hours[i], false, turned) == plain[i])
                << (mode == 5 ? "map" : "globe") << ", " << hours[i] << " h";
        }
    }
    g_clockState.currentTime.julianDay = start;
}

}  // namespace
