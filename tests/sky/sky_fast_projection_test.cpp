// Whole sky frames drawn with the batch projection of the stars and the twilight bands are
// the frames of the plain projection, byte for byte: the Full Sky, the locked and the
// unlocked Sky Dome, at several dates and places, every overlay on, in twilight and at
// night, after a clock step too small to remake the stars' places of the date, and after a
// star has moved.

#include "sky/SkyReference.h"
#include "sky/StarCatalog.h"

#include "state/State.h"
#include "app/ViewLayout.h"
#include "astro/Formatting.h"
#include "astro/Orbits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Place {
    const char* name;
    double latitudeDeg, longitudeDeg;
};

struct Moment {
    double julianDay;
    double siderealDeg;      // Greenwich sidereal angle
    double sunHourAngleDeg;  // the Sun's hour angle at the place: 100 to 115 is twilight at mid latitudes
    double sunDecDeg;
};

class SkyFastProjection : public testing::Test {
protected:
    void SetUp() override
    {
        savedView = g_renderViewState;
        savedClock = g_renderClockState;
        savedSky = g_renderSkyViewState;
        savedDisplay = g_renderDisplayState;
        savedSun = g_sunPosition;
        savedBrightness = g_shared.skyBrightness;
        sky = std::make_unique<CSkyReference>();

        g_renderViewState.clientRect = PixelRect{0, 0, kWidth, kHeight};
        g_renderSkyViewState.atmosphericLighting = true;
        g_renderSkyViewState.constellationLevel = 2;
        g_renderSkyViewState.equatorialLevel = 2;
        g_renderSkyViewState.galacticLevel = 2;
        g_renderSkyViewState.selectedConstellation = -1;
        g_renderDisplayState.compassLevel = 2;
        for (int i = 0; i < g_starCatalog.GetStarCount(); ++i)
            if (g_starCatalog.GetStar(i)->properName == "Sirius")
                g_renderDisplayState.selectedStar = i;
    }
    void TearDown() override
    {
        g_starCatalog.SetPlainProjection(false);
        g_renderViewState = savedView;
        g_renderClockState = savedClock;
        g_renderSkyViewState = savedSky;
        g_renderDisplayState = savedDisplay;
        g_sunPosition = savedSun;
        g_shared.skyBrightness = savedBrightness;
    }

    // mode 1 Full Sky, 2 Sky Dome.
    static void Aim(int mode, bool locked, const Place& place, const Moment& moment)
    {
        g_renderViewState.displayMode = mode;
        g_renderViewState.viewLocked = locked;
        g_renderViewState.projectionRect = ComputeViewLayout(mode, g_renderViewState.clientRect).projection;
        g_renderViewState.currentLocation.latitudeRad = place.latitudeDeg * kDeg;
        g_renderViewState.currentLocation.longitudeRad = place.longitudeDeg * kDeg;
        g_renderClockState.currentTime.julianDay = moment.julianDay;
        g_renderClockState.siderealAngle = moment.siderealDeg * kDeg;
        const double localSidereal = (moment.siderealDeg + place.longitudeDeg) * kDeg;
        g_renderViewState.zenithRightAscension = localSidereal;
        g_sunPosition.rightAscension = localSidereal - moment.sunHourAngleDeg * kDeg;
        g_sunPosition.declination = moment.sunDecDeg * kDeg;
    }

    QImage Draw(bool plain)
    {
        g_starCatalog.SetPlainProjection(plain);
        sky->SetPlainProjection(plain);
        CDeviceContext dc(kWidth, kHeight);
        sky->DrawSky(dc);
        g_starCatalog.DrawConstellations(dc);
        g_starCatalog.DrawStarInfoPanel(dc);
        return dc.TakeImage();
    }

    // The fast frame first, so that it finds the stars' places as the last fast frame
    // left them; then the plain one of the same positions.
    void ExpectSameFrame(const std::string& what)
    {
        const QImage fast = Draw(false);
        const QImage plain = Draw(true);
        ASSERT_EQ(fast.size(), plain.size());
        ASSERT_EQ(fast.format(), plain.format());
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < fast.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(fast.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
            for (int x = 0; x < fast.width(); ++x) {
                if (a[x] != b[x] && differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differing, 0) << what << ": first at " << firstX << "," << firstY;
        if (differing != 0) {
            QDir().mkpath("artefacts");
            fast.save(QString::fromStdString("artefacts/fast_" + what + ".png"));
            plain.save(QString::fromStdString("artefacts/plain_" + what + ".png"));
        }
    }

    std::unique_ptr<CSkyReference> sky;
    ViewState savedView;
    ClockState savedClock;
    SkyViewState savedSky;
    DisplayState savedDisplay;
    SunPosition savedSun;
    double savedBrightness = 0.0;
};

TEST_F(SkyFastProjection, FramesAreThePlainProjectionsFrames)
{
    ASSERT_GT(g_starCatalog.GetStarCount(), 10000);
    const Place places[] = {{"Greenwich", 51.48, 0.0},
                            {"Sydney", -33.87, 151.21},
                            {"Quito", -0.0, -78.5},
                            {"Longyearbyen", 78.22, 15.65},
                            {"South Pole", -89.99, 0.0}};
    const Moment moments[] = {{2451545.0, 280.46, 108.0, -23.0},
                              {2460018.5, 95.0, 112.0, -2.3},
                              {2488249.875, 17.3, 160.0, 12.0},
                              {2305447.5, 203.9, 60.0, 20.0}};
    struct View {
        const char* name;
        int mode;
        bool locked;
    };
    const View views[] = {{"fullsky", 1, false}, {"domelocked", 2, true}, {"domeunlocked", 2, false}};
    for (const View& view : views) {
        for (const Place& place : places) {
            for (const Moment& moment : moments) {
                const std::string what = std::string(view.name) + "_" + place.name + "_" +
                                         std::to_string(static_cast<long long>(moment.julianDay));
                SCOPED_TRACE(what);
                Aim(view.mode, view.locked, place, moment);
                ExpectSameFrame(what);
                // A second later: the chart keeps the stars' places of the date, the dome
                // turns a little; both still draw the plain frame of the new moment.
                g_renderClockState.currentTime.julianDay += 1.0 / 86400.0;
                g_renderClockState.siderealAngle += 1.0027 * 15.0 / 3600.0 * kDeg;
                g_renderViewState.zenithRightAscension += 1.0027 * 15.0 / 3600.0 * kDeg;
                ExpectSameFrame(what + "_second");
            }
        }
    }
}

// The locked dome's band polygons, point by point, at latitudes from pole to pole and
// with the Sun at every height of twilight: the batch gives the plain projection's pixels.
TEST_F(SkyFastProjection, DomeBandPolygonsAreThePlainOnes)
{
    auto polygons = [this](bool plain) {
        sky->SetPlainProjection(plain);
        sky->frame = RenderSkyFrame();
        sky->ComputeTwilightBands();
        sky->TraceTwilightBands();
        sky->ProjectTwilightBands();
        sky->BuildDomeBandPolygons();
        std::vector<PixelPoint> points;
        for (const TwilightBand& band : sky->bands) {
            points.push_back({band.polygonCount, -1});
            for (int i = 0; i < band.polygonCount; ++i)
                points.push_back({RoundToInt(band.polygon[i].x), RoundToInt(band.polygon[i].y)});
        }
        return points;
    };
    int outlines = 0;
    for (double latitude : {-89.0, -60.0, -30.0, -0.5, 0.0, 0.5, 30.0, 45.0, 60.0, 70.0, 89.0}) {
        for (double hourAngle : {70.0, 95.0, 110.0, 130.0, 170.0}) {
            SCOPED_TRACE(testing::Message() << "latitude " << latitude << " hour angle " << hourAngle);
            Aim(2, true, {"", latitude, 10.0}, {2460018.5, 95.0, hourAngle, -8.0});
            const std::vector<PixelPoint> fast = polygons(false);
            EXPECT_EQ(fast, polygons(true));
            outlines += static_cast<int>(fast.size()) - CSkyReference::kBandCount;
        }
    }
    EXPECT_GT(outlines, 1000);
}

// A star whose place changes is drawn at its new place in the next frame, by both ways.
TEST_F(SkyFastProjection, AMovedStarIsDrawnWhereItNowIs)
{
    const int star = g_renderDisplayState.selectedStar;
    ASSERT_GE(star, 0);
    CStarRecord* s = g_starCatalog.GetStar(star);
    const double ra = s->rightAscension, dec = s->declination;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Aim(mode, true, {"Greenwich", 51.48, 0.0}, {2460018.5, 95.0, 112.0, -2.3});
        Draw(false);
        const double before = s->screenX;
        s->rightAscension = ra + 10.0 * kDeg;
        s->declination = dec + 5.0 * kDeg;
        ExpectSameFrame("moved_star_" + std::to_string(mode));
        Draw(false);
        EXPECT_GT(std::fabs(s->screenX - before), 10.0);
        s->rightAscension = ra;
        s->declination = dec;
        ExpectSameFrame("star_back_" + std::to_string(mode));
    }
}

}  // namespace
