// Whole Earth frames through the document, at the June solstice of 2026 (21 June,
// 08:24 UT), probed at places whose day or night is known. The frames are saved under
// artifacts/ for a person to look at.

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "earth/EarthReferenceLines.h"
#include "platform/DeviceContext.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

class EarthFrame : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        double jd = 0.0;
        CalendarToJulianDay(6, 21, 2026, 8.4, 0.0, jd);
        g_clockState.currentTime.julianDay = jd;
        g_clockState.siderealAngle = GreenwichMeanSiderealTime(jd);
        // The Sun at the solstice: on the ecliptic at 90 degrees.
        g_sunPosition.rightAscension = kPi / 2.0;
        g_sunPosition.declination = 23.436 * kDeg;
        g_viewState.clientRect = PixelRect{0, 0, 1000, 620};
        doc->bodies->InitEarthDisplay();
    }

    QImage Frame(int mode, const std::string& name)
    {
        if (mode == 5)
            doc->ShowEarthSurface();
        else
            doc->ShowEarthGlobe();
        g_renderClockState = g_clockState;  // the clock of the frame that placed the Sun
        doc->SnapshotForRender();
        QImage whole;
        doc->DrawEarthFrame([&](QImage frame) { whole = std::move(frame); });
        whole.save(QString::fromStdString("artifacts/earth_" + name + ".png"));
        // Probed without the overlay's texts, which lie over the top of the view.
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        doc->frameLayers.drawEarthDisplay(dc);
        return dc.TakeImage();
    }

    // The frame of the view as it stands, without choosing the mode again (which fits).
    QImage CurrentFrame()
    {
        g_renderClockState = g_clockState;
        doc->SnapshotForRender();
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        doc->frameLayers.drawEarthDisplay(dc);
        return dc.TakeImage();
    }

    // The frame's colour at a place on the map.
    COLORREF MapColour(const QImage& image, double latDeg, double lonDeg)
    {
        const PlanetViewParams& v = doc->bodies->renderEarthView;
        const PixelPoint p = ProjectToFlatMap(latDeg * kDeg, lonDeg * kDeg, {v.mapCentralLongitude, 0.0}, v.screenRect);
        return FromQRgb(image.pixel(p.x, p.y));
    }

    COLORREF GlobeColour(const QImage& image, double latDeg, double lonDeg)
    {
        const PlanetViewParams& v = doc->bodies->renderEarthView;
        double s = 0.0, b = 0.0;
        AngularSeparationAndBearing(v.earthFixedCentreLatitude, v.earthFixedCentreLongitude, latDeg * kDeg,
                                    lonDeg * kDeg, &s, &b);
        const GlobeProjection g =
            ProjectToGlobeCore(false, 1.0, s, b, v.globeCentreX, v.globeCentreY, 6371.0, v.globeScale);
        return FromQRgb(image.pixel(g.point.x, g.point.y));
    }

    bool IsLit(COLORREF c) const
    {
        const auto& l = doc->bodies->earthDisplay.lit;
        return c == l.ocean || c == l.land || c == l.water || c == l.polar;
    }
    bool IsDark(COLORREF c) const
    {
        const auto& d = doc->bodies->earthDisplay.dark;
        return c == d.ocean || c == d.land || c == d.water || c == d.polar;
    }
};

TEST_F(EarthFrame, MapAtTheJuneSolstice)
{
    const QImage image = Frame(5, "map_june_solstice");
    ASSERT_FALSE(image.isNull());
    const PlanetViewParams& v = doc->bodies->renderEarthView;
    const auto& lit = doc->bodies->earthDisplay.lit;
    const auto& dark = doc->bodies->earthDisplay.dark;

    EXPECT_TRUE(IsLit(MapColour(image, 88.0, 0.0)));      // the North Pole has its midnight Sun
    EXPECT_TRUE(IsLit(MapColour(image, 88.0, 179.0)));
    EXPECT_EQ(MapColour(image, -85.0, 0.0), dark.polar);  // Antarctica in its polar night
    EXPECT_TRUE(IsLit(MapColour(image, v.subSolarLatitude / kDeg, v.subSolarLongitude / kDeg)));
    // The far side of the Earth from the Sun, on the equator.
    EXPECT_TRUE(IsDark(MapColour(image, 0.0, v.subSolarLongitude / kDeg + 180.0)));
    // Lake Superior, in the small hours of the night there; the Sahara and Europe in the day.
    EXPECT_EQ(MapColour(image, 47.7, -87.5), dark.water);
    EXPECT_EQ(MapColour(image, 23.0, 10.0), lit.land);
    EXPECT_EQ(MapColour(image, 48.0, 2.0), lit.land);
    EXPECT_EQ(MapColour(image, 0.0, -30.0), lit.ocean);
    // Outside the map only the window colours.
    EXPECT_EQ(FromQRgb(image.pixel(2, 2)), RGB(0, 26, 100));
}

// A change that asks for a frame while an Earth frame is being drawn (new satellite data,
// a dialog's change) keeps its request, even when that frame rebuilds the outlines: with
// the clock stopped nothing else would draw it.
TEST_F(EarthFrame, ARedrawAskedForDuringTheFrameIsKept)
{
    for (int mode : {5, 6}) {
        SCOPED_TRACE(mode);
        mode == 5 ? doc->ShowEarthSurface() : doc->ShowEarthGlobe();
        doc->SnapshotForRender();
        ASSERT_TRUE(g_renderEarthViewState.panChanged || g_renderEarthViewState.rotationChanged);
        g_shared.redrawNeeded = true;
        doc->DrawEarthFrame([](QImage) {});
        EXPECT_TRUE(g_shared.redrawNeeded);
    }
}

TEST_F(EarthFrame, GlobeAtTheJuneSolstice)
{
    doc->ShowEarthGlobe();
    doc->bodies->liveEarthView.earthFixedCentreLatitude = 40.0 * kDeg;
    doc->bodies->liveEarthView.earthFixedCentreLongitude = 10.0 * kDeg;
    const QImage image = Frame(6, "globe_june_solstice");
    ASSERT_FALSE(image.isNull());
    const PlanetViewParams& v = doc->bodies->renderEarthView;
    EXPECT_TRUE(IsLit(GlobeColour(image, 90.0, 0.0)));
    EXPECT_TRUE(IsLit(GlobeColour(image, v.subSolarLatitude / kDeg, v.subSolarLongitude / kDeg)));
    EXPECT_EQ(GlobeColour(image, 23.0, 10.0), doc->bodies->earthDisplay.lit.land);  // the Sahara
    EXPECT_EQ(GlobeColour(image, 0.0, -60.0), doc->bodies->earthDisplay.dark.land);  // Amazonia before dawn
    EXPECT_NEAR(v.globeCentreX, 500.0, 1e-9);
}

// Seen from anywhere, nothing of the land's colours reaches outside the disc.
TEST_F(EarthFrame, GlobeKeepsTheLandInsideTheDisc)
{
    const struct {
        double lat, lon;
        const char* name;
    } centres[] = {{0.0, 0.0, "globe_centre_0_0"}, {45.0, -100.0, "globe_centre_45n_100w"},
                   {-60.0, 150.0, "globe_centre_60s_150e"}};
    for (const auto& c : centres) {
        doc->ShowEarthGlobe();
        doc->bodies->liveEarthView.earthFixedCentreLatitude = c.lat * kDeg;
        doc->bodies->liveEarthView.earthFixedCentreLongitude = c.lon * kDeg;
        doc->bodies->liveEarthView.skyFixedCentreLatitude = PlanetViewParams::kNotSet;
        const QImage image = Frame(6, c.name);
        const PlanetViewParams& v = doc->bodies->renderEarthView;
        const double r = 6371.0 / v.globeScale;
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double d = std::hypot(x + 0.5 - v.globeCentreX, y + 0.5 - v.globeCentreY);
                const COLORREF colour = FromQRgb(image.pixel(x, y));
                const bool surface = (IsLit(colour) || IsDark(colour));
                if (d > r + 1.5 && surface)
                    ++outside;
                if (d < r - 1.5 && surface)
                    ++inside;
            }
        }
        EXPECT_EQ(outside, 0) << c.name;
        EXPECT_GT(inside, 0) << c.name;
        // The point in the centre of the globe is drawn.
        EXPECT_TRUE(IsLit(GlobeColour(image, c.lat, c.lon)) || IsDark(GlobeColour(image, c.lat, c.lon)));
    }
}

// Lines and labels are drawn under the disc's clip: what lies near the limb is cut there,
// and the far hemisphere, which unfolds onto the ring round the limb, stays hidden.
TEST_F(EarthFrame, GridAndLabelsStayOnTheDisc)
{
    doc->ShowEarthGlobe();
    doc->SetEarthReferenceLevel(2);
    const QImage image = Frame(6, "globe_grid_labels");
    const PlanetViewParams& v = doc->bodies->renderEarthView;
    const PixelRect projection = g_renderViewState.projectionRect;
    const double r = 6371.0 / v.globeScale;
    int outside = 0;
    int white = 0;
    for (int y = projection.top; y < projection.bottom; ++y) {
        for (int x = projection.left; x < projection.right; ++x) {
            const double d = std::hypot(x + 0.5 - v.globeCentreX, y + 0.5 - v.globeCentreY);
            const COLORREF colour = FromQRgb(image.pixel(x, y));
            if (d > r + 1.5 && colour != RGB(0, 0, 0))
                ++outside;
            if (d < r && colour == RGB(255, 255, 255))
                ++white;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(white, 500);  // the near side's labels are there
}

// The map's grid labels stand whole on the map, however it is turned and whatever the
// window's shape: the labels at an edge (the 180 W meridian, the North Pole, the circles
// placed near the side edges) move in rather than lose their first letters, and none lies
// under the texts that the overlay writes over the map afterwards. Each label placed
// twice still appears at least once.
TEST_F(EarthFrame, MapLabelsStandWholeOnTheMapAndClearOfTheOverlay)
{
    const struct {
        int width, height;
        double centralLongitudeDeg;
        bool viewData;
    } cases[] = {
        {1000, 620, 0.0, true},
        {1000, 620, 0.0, false},
        {1000, 620, 100.0, true},
        {1600, 600, -170.0, true},
        {760, 700, 45.0, true},
    };
    const CEarthReferenceLines& grid = doc->bodies->earthDisplay.referenceLines;
    for (const auto& c : cases) {
        const std::string name = "map_labels_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                                 std::to_string(static_cast<int>(c.centralLongitudeDeg)) + (c.viewData ? "" : "_nodata");
        g_viewState.clientRect = PixelRect{0, 0, c.width, c.height};
        g_displayState.viewDataOn = c.viewData;
        doc->bodies->liveEarthView.mapScale = -1.0;  // the mode command fits the map to the window
        doc->ShowEarthSurface();
        doc->SetEarthReferenceLevel(2);
        doc->bodies->liveEarthView.mapCentralLongitude = c.centralLongitudeDeg * kDeg;
        g_earthViewState.rotationChanged = true;
        Frame(5, name);

        // The labels as the frame wrote them, each measured in the labels' font.
        std::vector<DcTextRecord> texts;
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        dc.RecordTexts(&texts);
        doc->frameLayers.drawEarthDisplay(dc);
        dc.SelectFont(grid.labelFont);
        const std::vector<PixelRect> overlay = doc->MeasureOverlay();
        ASSERT_FALSE(overlay.empty());
        const PixelRect map = doc->bodies->renderEarthView.screenRect;
        std::set<std::string> written;
        for (const DcTextRecord& t : texts) {
            const bool isLabel = std::any_of(grid.labels, grid.labels + grid.labelCount,
                                             [&](const EarthReferenceLabel& l) { return l.text == t.text; });
            if (!isLabel)
                continue;
            written.insert(t.text);
            const PixelSize size = dc.GetTextExtent(t.text);
            const PixelRect box{t.x, t.y, t.x + size.cx, t.y + size.cy};
            EXPECT_TRUE(box.left >= map.left && box.right <= map.right && box.top >= map.top &&
                        box.bottom <= map.bottom)
                << name << ": \"" << t.text << "\" at " << t.x << ", " << t.y;
            for (const PixelRect& text : overlay)
                EXPECT_FALSE(Intersects(box, text)) << name << ": \"" << t.text << "\" under the overlay";
        }
        // A label placed twice shows at least once; a single one (a pole, the prime
        // meridian) may be left out under the overlay.
        for (int k = 0; k < grid.labelCount; ++k) {
            const std::string& text = grid.labels[k].text;
            if (std::count_if(grid.labels, grid.labels + grid.labelCount,
                              [&](const EarthReferenceLabel& l) { return l.text == text; }) == 2) {
                EXPECT_EQ(written.count(text), 1u) << name << ": \"" << text << "\"";
            }
        }
    }
}

// A resize moves the map and the globe into the middle of the new window and keeps their
// scale; "Zoom Full Screen" fits them to it.
TEST_F(EarthFrame, AResizeMovesTheViewAndKeepsItsScale)
{
    const auto& lit = doc->bodies->earthDisplay.lit;
    const PlanetViewParams& live = doc->bodies->liveEarthView;
    const PlanetViewParams& v = doc->bodies->renderEarthView;
    const double globeFit = 6371.0 / 540.0 * 2.0;  // 1000 x 620: the Earth across 600 - 60 pixels

    struct Case {
        int mode;
        double scaleBefore;
        PixelRect screenAfter;
        double scaleFitted;
    };
    const Case cases[] = {
        {5, 2.0 * kPi / 960.0, {220, 210, 1180, 690}, 2.0 * kPi / 1360.0},
        {6, globeFit, {430, 180, 970, 720}, 6371.0 / 820.0 * 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        doc->OnSize(1000, 620);
        Frame(c.mode, c.mode == 5 ? "map_before_resize" : "globe_before_resize");
        const double& scale = c.mode == 5 ? live.mapScale : live.globeScale;
        ASSERT_NEAR(scale, c.scaleBefore, 1e-12);

        doc->OnSize(1400, 900);
        const QImage image = CurrentFrame();
        image.save(c.mode == 5 ? "artifacts/earth_map_after_resize.png" : "artifacts/earth_globe_after_resize.png");
        EXPECT_EQ(g_renderViewState.projectionRect, (PixelRect{15, 15, 1385, 885}));
        EXPECT_NEAR(scale, c.scaleBefore, 1e-12);
        EXPECT_EQ(v.screenRect, c.screenAfter);
        // The land was drawn again at the new place, and the window around it is empty.
        EXPECT_EQ(c.mode == 5 ? MapColour(image, 23.0, 10.0) : GlobeColour(image, 23.0, 10.0), lit.land);
        EXPECT_EQ(FromQRgb(image.pixel(c.screenAfter.left - 5, 450)), RGB(0, 0, 0));
        EXPECT_EQ(FromQRgb(image.pixel(700, c.screenAfter.top - 5)), RGB(0, 0, 0));

        doc->ZoomFull(1);
        EXPECT_NEAR(scale, c.scaleFitted, 1e-12);
    }
}

}  // namespace

namespace {

// The shadow's track round 2024 April 8, 18:18 UT, rebuilt by the Earth frame's update:
// it covers the frame's time, the frame's own state is back afterwards, and it follows
// the published central line.
TEST_F(EarthFrame, EclipseTrackOfApril2024)
{
    double jd = 0.0;
    CalendarToJulianDay(4, 8, 2024, 18.3, 0.0, jd);
    g_renderClockState.currentTime.julianDay = jd;
    g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(jd);
    g_eclipseTrack.trackCount = 0;
    doc->bodies->Earth().UpdateEclipseTrack();

    EXPECT_EQ(g_renderClockState.currentTime.julianDay, jd);
    EXPECT_DOUBLE_EQ(g_renderClockState.siderealAngle, GreenwichMeanSiderealTime(jd));
    ASSERT_TRUE(g_eclipseState.shadowPointValid);
    EXPECT_TRUE(g_eclipseState.penumbraOnEarth);
    const EclipseTrack& t = g_eclipseTrack;
    ASSERT_GT(t.trackCount, 10);
    EXPECT_LT(t.trackMinJulianDay, jd);
    EXPECT_GT(t.trackMaxJulianDay, jd);
    // The shadow point at the frame's time lies on the track, over northern Mexico.
    EXPECT_NEAR(g_eclipseState.shadowLatitude / kDeg, 26.0, 4.0);
    EXPECT_NEAR(g_eclipseState.shadowLongitude / kDeg, -104.0, 5.0);

    auto distanceKm = [&](double latDeg, double lonDeg) {
        double best = 1e9;
        for (int n = 0; n + 1 < t.trackCount; ++n) {
            const AnglePair a = t.trackPoints[(t.trackHead + n) % EclipseTrack::kCapacity];
            const AnglePair b = t.trackPoints[(t.trackHead + n + 1) % EclipseTrack::kCapacity];
            for (int k = 0; k <= 50; ++k) {
                const double f = k / 50.0;
                const double lat = a.second + (b.second - a.second) * f;
                const double lon = a.first + (b.first - a.first) * f;
                best = std::min(best, 6371.0 * AngularSeparation(latDeg * kDeg, lonDeg * kDeg, lat, lon));
            }
        }
        return best;
    };
    EXPECT_LT(distanceKm(23.2494, -106.4111), 100.0);  // Mazatlán
    EXPECT_LT(distanceKm(32.7767, -96.7970), 100.0);   // Dallas
    EXPECT_LT(distanceKm(46.1262, -67.8403), 100.0);   // Houlton

    // Whole frames at that time with lines and labels: the shadow's marker on the map is
    // the total eclipse's red disc, and the path is drawn in the total track's colour.
    g_clockState.currentTime.julianDay = jd;
    g_clockState.siderealAngle = GreenwichMeanSiderealTime(jd);
    doc->SetEarthReferenceLevel(2);
    const QImage map = Frame(5, "map_eclipse_2024");
    const PixelPoint shadow = doc->bodies->earthDisplay.referenceLines.Project(g_eclipseState.shadowLatitude,
                                                                              g_eclipseState.shadowLongitude);
    EXPECT_EQ(FromQRgb(map.pixel(shadow.x, shadow.y)), RGB(255, 35, 35));
    const PixelPoint houlton = doc->bodies->earthDisplay.referenceLines.Project(46.1262 * kDeg, -67.8403 * kDeg);
    bool pathNearHoulton = false;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            pathNearHoulton |= FromQRgb(map.pixel(houlton.x + dx, houlton.y + dy)) == RGB(150, 150, 0);
    EXPECT_TRUE(pathNearHoulton);
    Frame(6, "globe_eclipse_2024");
    EXPECT_TRUE(g_eclipseState.shadowPointValid);

    // A time outside the stored range and back rebuilds it from scratch.
    jd = g_renderClockState.currentTime.julianDay;
    g_renderClockState.currentTime.julianDay = jd + 1.0;
    g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(jd + 1.0);
    doc->bodies->Earth().UpdateEclipseTrack();
    EXPECT_EQ(t.trackCount, 0);
    EXPECT_FALSE(g_eclipseState.shadowPointValid);
}

}  // namespace

namespace {

// The Moon's ring on the globe through whole frames: filled on the first frame, moved on
// with the clock, reset by a jump, kept while the Moon is switched off.
TEST_F(EarthFrame, MoonRingFollowsTheClock)
{
    const MoonTrackRing& ring = doc->bodies->earthDisplay.moonTrack;
    const double jd = g_clockState.currentTime.julianDay;
    Frame(6, "globe_moon");
    EXPECT_NEAR(ring.count, 395, 2);
    EXPECT_NEAR(ring.start, jd - 0.5 * MoonTrackRing::kMonth, MoonTrackRing::kStep);
    EXPECT_GT(ring.end, jd + 0.6 * MoonTrackRing::kMonth);
    const int firstCount = ring.count;

    // Three hours on: the points older than half a month go, as many come at the front.
    const double oldStart = ring.start;
    const double oldEnd = ring.end;
    g_clockState.currentTime.julianDay = jd + 3.0 / 24.0;
    Frame(6, "globe_moon_hours");
    EXPECT_EQ(ring.count, firstCount);
    EXPECT_GT(ring.start, oldStart);
    EXPECT_LT(ring.start - oldStart, 3.0 / 24.0 + 2.0 * MoonTrackRing::kStep);
    EXPECT_GT(ring.end, oldEnd);

    // Switched off, the ring keeps its points whatever the clock does.
    doc->earthDisplay->SetMoonDisplay(false);
    const double keptStart = ring.start;
    g_clockState.currentTime.julianDay = jd + 365.25;
    Frame(6, "globe_moon_off");
    EXPECT_EQ(ring.count, firstCount);
    EXPECT_EQ(ring.start, keptStart);

    // On again a year later: the window starts over round the new time.
    doc->earthDisplay->SetMoonDisplay(true);
    Frame(6, "globe_moon_year");
    EXPECT_NEAR(ring.count, 395, 2);
    EXPECT_NEAR(ring.start, jd + 365.25 - 0.5 * MoonTrackRing::kMonth, MoonTrackRing::kStep);
}

// Zoomed out to the widest preset the whole orbit is on screen, and the Moon's disc lies
// where the ring puts the Moon, in one of the two disc greys.
TEST_F(EarthFrame, GlobeShowsTheMoonDisc)
{
    doc->ShowEarthGlobe();
    doc->bodies->liveEarthView.globeScale = -3.0;
    doc->bodies->LayoutEarthDisplay();
    const QImage image = Frame(6, "globe_moon_disc");
    const MoonTrackRing& ring = doc->bodies->earthDisplay.moonTrack;
    const PixelPoint m = ring.moonScreen;
    ASSERT_TRUE(image.rect().contains(m.x, m.y));
    const COLORREF c = FromQRgb(image.pixel(m.x, m.y));
    EXPECT_TRUE(c == RGB(200, 200, 200) || c == RGB(100, 100, 100)) << std::hex << c;
}

}  // namespace
