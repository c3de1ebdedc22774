// The Sun, the Moon and the planets in whole sky frames drawn by the document: the
// bodies are placed for the frame's own time before the sky is drawn, so the twilight,
// the sky colour and the overlay follow the real Sun.

#include "app/KestrineDoc.h"
#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "astro/TimeScales.h"
#include "platform/DeviceContext.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr COLORREF kSun = RGB(252, 231, 74);
constexpr COLORREF kBrightMoon = RGB(245, 245, 245);
constexpr COLORREF kDarkMoon = RGB(75, 75, 75);

class BodiesFrame : public DocFixture {
protected:
    // A frame of the given mode over Greenwich at a universal-time Julian Day, with the
    // atmospheric lighting on.
    QImage Draw(double julianDay, int mode, const std::string& name)
    {
        g_viewState.displayMode = mode;
        g_viewState.clientRect = PixelRect{0, 0, 1000, 700};
        g_viewState.currentLocation.latitudeRad = 51.4769 * kDeg;
        g_viewState.currentLocation.longitudeRad = 0.0;
        g_clockState.currentTime.julianDay = julianDay;
        g_clockState.siderealAngle = GreenwichMeanSiderealTime(julianDay);
        g_skyViewState.atmosphericLighting = true;
        doc->SyncLockedView();
        doc->SnapshotForRender();
        QImage frame;
        doc->DrawSkyFrame([&frame](QImage image) { frame = std::move(image); });
        QDir().mkpath("artifacts");
        frame.save(QString::fromStdString("artifacts/bodies_" + name + ".png"));
        return frame;
    }

    // A whole frame of any mode at a Julian Day, saved.
    QImage DrawWholeFrame(double julianDay, int mode, const std::string& name)
    {
        g_viewState.displayMode = mode;
        g_viewState.clientRect = PixelRect{0, 0, 1000, 700};
        g_clockState.currentTime.julianDay = julianDay;
        g_clockState.siderealAngle = GreenwichMeanSiderealTime(julianDay);
        doc->SnapshotForRender();
        QImage frame;
        doc->DrawFrame([&frame](QImage image) { frame = std::move(image); });
        QDir().mkpath("artifacts");
        frame.save(QString::fromStdString("artifacts/bodies_" + name + ".png"));
        return frame;
    }

    // The eclipse state a sky frame computes at a Julian Day.
    EclipseState StateAt(double julianDay)
    {
        Draw(julianDay, 1, "eclipse_state_elsewhere");
        return g_eclipseState;
    }

    // The overlay's three eclipse lines for the render state as it stands, each line's
    // runs joined.
    std::vector<std::string> EclipseLines()
    {
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        std::vector<DcTextRecord> texts;
        dc.RecordTexts(&texts);
        doc->DrawOverlay(dc);
        std::map<int, std::string> byRow;
        for (const DcTextRecord& t : texts)
            byRow[t.y] += t.text;
        std::vector<std::string> lines;
        bool inEclipse = false;
        for (const auto& [y, text] : byRow) {
            inEclipse = inEclipse || text.rfind("Eclipse State: ", 0) == 0;
            if (inEclipse && lines.size() < 3)  // the state, the alignment, the onsets
                lines.push_back(text);
        }
        return lines;
    }

    static COLORREF At(const QImage& image, int x, int y)
    {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }

    static int Count(const QImage& image, COLORREF colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += At(image, x, y) == colour;
        return n;
    }

    // The dome's zenith, a little off the reference lines that cross there.
    static PixelPoint NearZenith()
    {
        const PixelRect r = g_renderViewState.projectionRect;
        return {(r.left + r.right) / 2 + 23, (r.top + r.bottom) / 2 + 31};
    }
};

TEST_F(BodiesFrame, DecemberSolsticeNightAtGreenwichIsDarkAndHasNoSun)
{
    const QImage frame = Draw(2461396.375, 2, "solstice_night");  // 2026-12-21 21:00 UT
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(g_bodies.sunSkyCoords[0], kPi / 2 + 0.5);  // some 60 degrees down
    EXPECT_EQ(g_shared.skyBrightness, 0.0);
    const COLORREF sky = At(frame, NearZenith().x, NearZenith().y);
    EXPECT_LT(GetBValue(sky) + GetGValue(sky) + GetRValue(sky), 60);
    EXPECT_EQ(Count(frame, kSun), 0);
}

TEST_F(BodiesFrame, DecemberSolsticeNoonIsBlueWithTheSunInTheSouth)
{
    const QImage frame = Draw(2461396.0, 2, "solstice_noon");  // 2026-12-21 12:00 UT
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(g_shared.skyBrightness, 1.0);
    const COLORREF sky = At(frame, NearZenith().x, NearZenith().y);
    EXPECT_GT(GetBValue(sky), 200);
    EXPECT_GT(GetBValue(sky), GetRValue(sky) + 50);

    // About 15 degrees up in the south: below the centre of the dome, near its rim.
    const double zenithDistance = g_bodies.sunSkyCoords[0];
    EXPECT_NEAR(90.0 - zenithDistance / kDeg, 90.0 - 51.4769 - 23.44, 0.3);
    const int x = static_cast<int>(std::lround(g_bodies.sunScreenX));
    const int y = static_cast<int>(std::lround(g_bodies.sunScreenY));
    const PixelRect r = g_renderViewState.projectionRect;
    EXPECT_NEAR(x, (r.left + r.right) / 2, 8);  // local noon is two minutes earlier
    EXPECT_GT(y, (r.top + r.bottom) / 2 + r.Height() / 4);
    EXPECT_EQ(At(frame, x, y), kSun);
    EXPECT_EQ(At(frame, x + 3, y - 3), kSun);  // a disc, at least 4 pixels across
}

TEST_F(BodiesFrame, FirstQuarterMoonIsLitTowardTheSun)
{
    // 2024-04-15 19:13 UT, first quarter, on the whole-sky chart.
    const QImage frame = Draw(2460416.30069, 1, "first_quarter");
    ASSERT_FALSE(frame.isNull());
    EXPECT_NEAR(g_bodies.moonPhaseTerm, 0.0, 0.05);
    EXPECT_FALSE(g_bodies.moonWaning);
    const int x = static_cast<int>(std::lround(g_bodies.moonScreenX));
    const int y = static_cast<int>(std::lround(g_bodies.moonScreenY));
    const int towardSun = g_bodies.sunScreenX > g_bodies.moonScreenX ? 1 : -1;
    EXPECT_EQ(At(frame, x + 3 * towardSun, y), kBrightMoon);
    EXPECT_EQ(At(frame, x - 3 * towardSun, y), kDarkMoon);
}

TEST_F(BodiesFrame, EclipsePresetsSetTheOverlaysState)
{
    Draw(2460409.26208, 1, "solar_eclipse_2024");  // 2024-04-08 18:17 UT
    EXPECT_TRUE(g_eclipseState.solarGeometry);
    EXPECT_LE(g_eclipseState.elongation, g_eclipseState.umbraLimit);

    const QImage lunar = Draw(2460926.25764, 1, "lunar_eclipse_2025");  // 2025-09-07 18:11 UT
    EXPECT_TRUE(g_eclipseState.moonInPenumbra);
    EXPECT_LE(kPi - g_eclipseState.elongation, g_eclipseState.umbraLimit);
    // The umbra darkens the Moon's face.
    const int x = static_cast<int>(std::lround(g_bodies.moonScreenX));
    const int y = static_cast<int>(std::lround(g_bodies.moonScreenY));
    EXPECT_EQ(At(lunar, x, y), RGB(50, 35, 35));
}

// Every view's panel gives the eclipse state of its own frame's time, the Milky Way view's
// too, although it draws neither the Sun nor the Moon: never the figures of a state that
// no frame computed (alignment 180.000, onsets 0.000) or of an earlier time.
TEST_F(BodiesFrame, EveryViewShowsTheEclipseStateOfItsTime)
{
    const struct {
        double julianDay;
        const char* name;
        const char* state;
    } times[] = {
        {2460926.25764, "lunar_eclipse_2025", "Eclipse State: Lunar - Umbral"},  // 2025-09-07 18:11 UT
        {2460409.26208, "solar_eclipse_2024", "Eclipse State: Solar - Total"},   // 2024-04-08 18:17 UT
    };
    for (const auto& t : times) {
        g_eclipseState = EclipseState{};
        Draw(t.julianDay, 1, t.name);
        const std::vector<std::string> sky = EclipseLines();
        ASSERT_EQ(sky.size(), 3u) << t.name;
        EXPECT_EQ(sky[0].rfind(t.state, 0), 0u) << sky[0];
        for (int mode : {3, 4}) {
            // The state a frame of another time left behind, and the one no frame computed.
            for (const EclipseState& before : {EclipseState{}, StateAt(t.julianDay + 10.0)}) {
                g_eclipseState = before;
                const std::string name = std::string("mode") + std::to_string(mode) + "_" + t.name;
                DrawWholeFrame(t.julianDay, mode, name);
                EXPECT_EQ(EclipseLines(), sky) << name;
            }
        }
    }
}

TEST_F(BodiesFrame, AJumpInTimeMovesTheSunInTheSameFrame)
{
    Draw(2461396.0, 2, "jump_before");
    const double noonDeclination = g_sunPosition.declination;
    Draw(2461212.0, 2, "jump_after");  // half a year earlier, 2026-06-19
    EXPECT_LT(noonDeclination, -23.0 * kDeg);
    EXPECT_GT(g_sunPosition.declination, 23.0 * kDeg);
    EXPECT_EQ(g_shared.skyBrightness, 1.0);
}

// The map's labels keep clear of the overlay as the frame writes it: the overlay is
// measured with the eclipse of the frame's own time, not with the one an earlier frame of
// another time left behind.
TEST_F(BodiesFrame, EarthLabelsKeepClearOfTheOverlayOfTheirOwnTime)
{
    g_displayState.viewDataOn = true;
    std::vector<PixelRect> measured;
    const auto keepClear = doc->frameLayers.keepEarthLabelsClearOf;
    doc->frameLayers.keepEarthLabelsClearOf = [&](const std::vector<PixelRect>& texts) {
        measured = texts;
        keepClear(texts);
    };
    const double totalEclipse = 2460409.26208;  // 2024-04-08 18:17 UT
    for (const double before : {totalEclipse + 10.0, totalEclipse}) {
        for (const int mode : {5, 6}) {
            const std::string name = "labels_mode" + std::to_string(mode);
            DrawWholeFrame(before, mode, name + "_before");
            DrawWholeFrame(totalEclipse, mode, name);
            EXPECT_EQ(EclipseLines().at(0).rfind("Eclipse State: Solar - Total", 0), 0u) << name;
            ASSERT_FALSE(measured.empty()) << name;
            EXPECT_EQ(measured, doc->overlayTextBoxes) << name << " after a frame at " << before;
        }
    }
}

TEST_F(BodiesFrame, PlanetLevelCommandsReachTheBodies)
{
    doc->SetPlanetLevel(2);
    EXPECT_TRUE(doc->bodies->planets[4].IsNameShown());
    doc->SetPlanetLevel(0);
    EXPECT_FALSE(doc->bodies->planets[4].IsLocatorShown());
    EXPECT_FALSE(doc->bodies->planets[4].IsNameShown());
    doc->SetPlanetLevel(1);
    EXPECT_TRUE(doc->bodies->planets[4].IsLocatorShown());
    EXPECT_FALSE(doc->bodies->planets[4].IsNameShown());
}

}  // namespace
