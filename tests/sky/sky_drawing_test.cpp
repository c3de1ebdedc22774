#include "sky/SkyReference.h"

#include "state/State.h"
#include "app/ViewLayout.h"
#include "astro/Formatting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

// The object is megabytes of fixed tables: keep it off the stack.
std::unique_ptr<CSkyReference> NewSky()
{
    return std::make_unique<CSkyReference>();
}

struct Scene {
    int mode = 1;
    int width = 1920, height = 1080;
    double latitudeDeg = 0.0;
    double zenithRaDeg = 0.0;
    double sunDecDeg = 0.0;
    double sunRaDeg = 0.0;
    bool lighting = true;
    bool locked = false;
    int equatorial = 0, galactic = 0, compass = 0;
};

SkyFrame FrameOf(const Scene& s)
{
    SkyFrame f;
    f.view.displayMode = s.mode;
    f.view.observer.latitude = s.latitudeDeg * kDeg;
    f.view.zenithRightAscension = s.zenithRaDeg * kDeg;
    // The sidereal angle that puts the zenith at that right ascension, longitude 0.
    f.view.observer.siderealAngle = s.zenithRaDeg * kDeg;
    f.clientRect = {0, 0, s.width, s.height};
    f.view.projectionRect = ComputeViewLayout(s.mode, f.clientRect).projection;
    f.viewLocked = s.locked;
    f.atmosphericLighting = s.lighting;
    f.equatorialLevel = s.equatorial;
    f.galacticLevel = s.galactic;
    f.compassLevel = s.compass;
    f.sunDeclination = s.sunDecDeg * kDeg;
    f.sunRightAscension = s.sunRaDeg * kDeg;
    return f;
}

QImage Render(CSkyReference& sky, const Scene& s)
{
    CDeviceContext dc(s.width, s.height);
    sky.DrawSky(dc, FrameOf(s));
    return dc.TakeImage();
}

void Save(const QImage& image, const std::string& name)
{
    QDir().mkpath("artifacts");
    image.save(QString::fromStdString("artifacts/sky_" + name + ".png"));
}

COLORREF At(const QImage& image, int x, int y)
{
    return FromQRgb(image.pixel(x, y));
}

// Screen position of a sky direction in the scene's view.
void Screen(const SkyFrame& f, double decDeg, double raDeg, double& x, double& y)
{
    double first = 0.0, second = 0.0;
    SkyCoordsForViewMode(decDeg * kDeg, raDeg * kDeg, &first, &second, f.view);
    SkyViewToScreen(first, second, f.view.displayMode == 1, f.view.projectionRect, &x, &y);
}

// The brightest band colour (by green) inside the rectangle.
int BrightestGreen(const QImage& image, const PixelRect& r)
{
    int best = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
            best = std::max(best, qGreen(image.pixel(x, y)));
    return best;
}

int GreenNear(const QImage& image, double cx, double cy, int radius)
{
    int best = 0;
    for (int y = int(cy) - radius; y <= int(cy) + radius; ++y)
        for (int x = int(cx) - radius; x <= int(cx) + radius; ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                best = std::max(best, qGreen(image.pixel(x, y)));
    return best;
}

// ------------------------------------------------------------------ sky colour

TEST(SkyColour, FollowsTheSunsDepression)
{
    struct Case {
        double altitudeDeg;
        COLORREF colour;
        double brightness;
    } cases[] = {
        {10.0, RGB(120, 187, 255), 1.0},
        {-12.0, RGB(0, 62, 124), 1.0 / 3.0},
        {-18.01, RGB(0, 0, 0), 0.0},
        {-40.0, RGB(0, 0, 0), 0.0},
        {-90.0, RGB(0, 0, 0), 0.0},
    };
    for (const Case& c : cases) {
        const auto sky = CSkyReference::SkyColourForSunAltitude(std::sin(c.altitudeDeg * kDeg));
        EXPECT_NEAR(GetRValue(sky.colour), GetRValue(c.colour), 1) << c.altitudeDeg;
        EXPECT_NEAR(GetGValue(sky.colour), GetGValue(c.colour), 1) << c.altitudeDeg;
        EXPECT_NEAR(GetBValue(sky.colour), GetBValue(c.colour), 1) << c.altitudeDeg;
        EXPECT_NEAR(sky.brightness, c.brightness, 1e-9) << c.altitudeDeg;
    }
    // Just after sunset the sky is nearly the daylight colour, red included.
    const auto dusk = CSkyReference::SkyColourForSunAltitude(std::sin(-0.1 * kDeg));
    EXPECT_EQ(GetBValue(dusk.colour), 255);
    EXPECT_GT(GetRValue(dusk.colour), 100);
    EXPECT_NEAR(GetGValue(dusk.colour), 186, 1);
    // Rounding past -1 and a broken Sun both give night.
    EXPECT_EQ(CSkyReference::SkyColourForSunAltitude(-1.0000001).colour, RGB(0, 0, 0));
    EXPECT_EQ(CSkyReference::SkyColourForSunAltitude(std::numeric_limits<double>::quiet_NaN()).brightness, 0.0);
}

// The unlocked dome takes one colour; without lighting it stays black and the factor
// keeps its last value.
TEST(SkyColour, FillsTheUnlockedDome)
{
    auto sky = NewSky();
    // Sun 12 degrees below the horizon: at latitude 0, declination -78, lower culmination.
    Scene s{.mode = 2, .latitudeDeg = 0.0, .zenithRaDeg = 0.0, .sunDecDeg = -78.0, .sunRaDeg = 180.0};
    const QImage lit = Render(*sky, s);
    Save(lit, "dome_unlocked_twilight");
    const PixelRect r = FrameOf(s).view.projectionRect;
    const COLORREF centre = At(lit, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_NEAR(GetGValue(centre), 62, 1);
    EXPECT_NEAR(GetBValue(centre), 124, 1);
    EXPECT_NEAR(g_shared.skyBrightness, 1.0 / 3.0, 1e-9);
    EXPECT_EQ(At(lit, r.left + 2, r.top + 2), RGB(7, 7, 75));  // corner outside the disc
    EXPECT_EQ(At(lit, 2, 2), RGB(7, 7, 75));

    s.lighting = false;
    g_shared.skyBrightness = 0.5;
    const QImage dark = Render(*sky, s);
    EXPECT_EQ(At(dark, (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0, 0, 0));
    EXPECT_EQ(g_shared.skyBrightness, 0.5);
}

// ------------------------------------------------------------------ twilight bands

TEST(TwilightBands, HourAnglesCoverTwilightAndThePolarCases)
{
    auto sky = NewSky();
    struct Case {
        const char* name;
        double latitudeDeg, sunDecDeg;
        int neverThatHigh, neverThatLow;  // bands with hour angle -1 and -2
    } cases[] = {
        {"mid-latitude equinox", 50.0, 0.0, 0, 0},
        {"polar day", 75.0, 23.44, 0, 40},
        {"polar night, deep", 85.0, -23.44, 40, 0},
        // Highest Sun 8.44 degrees down: the bands between that and the horizon never come.
        {"polar night, twilight at noon", 75.0, -23.44, 19, 0},
    };
    for (const Case& c : cases) {
        sky->frame = FrameOf({.latitudeDeg = c.latitudeDeg, .sunDecDeg = c.sunDecDeg});
        for (TwilightBand& band : sky->bands)
            band.zenithDistance = -1.0;
        sky->ComputeTwilightBands();
        int high = 0, low = 0;
        for (const TwilightBand& band : sky->bands) {
            high += band.hourAngle == TwilightBand::kNeverThatHigh;
            low += band.hourAngle == TwilightBand::kNeverThatLow;
            EXPECT_GE(band.zenithDistance, 90 * kDeg - 1e-9) << c.name;  // each band worked out
            if (band.hourAngle >= 0.0) {
                EXPECT_LE(band.hourAngle, kPi) << c.name;
            }
        }
        EXPECT_EQ(high, c.neverThatHigh) << c.name;
        EXPECT_EQ(low, c.neverThatLow) << c.name;
        EXPECT_NEAR(sky->bands[0].zenithDistance, 108 * kDeg, 1e-12);
        EXPECT_NEAR(sky->bands[39].zenithDistance, 90 * kDeg, 1e-9);
    }
    // At the equinox on the equator, band 0 (Sun 18 degrees down) is 108 degrees of hour angle.
    sky->frame = FrameOf({.latitudeDeg = 0.0, .sunDecDeg = 0.0});
    sky->ComputeTwilightBands();
    EXPECT_NEAR(sky->bands[0].hourAngle, 108 * kDeg, 1e-9);
}

// Every tracing case stays within its arrays, whatever the latitude, season and Sun's
// right ascension (also one given in 0..2 pi rather than -pi..pi).
TEST(TwilightBands, OutlinesStayWithinTheirRecords)
{
    auto sky = NewSky();
    int maxTrace = 0, maxChart = 0, maxDome = 0;
    for (double lat : {-90.0, -89.9, -60.0, -45.0, -44.9, -10.0, -1e-7, 0.0, 1e-7, 0.3, 30.0, 45.0, 45.1, 66.0, 89.99, 90.0})
        for (double dec : {-23.44, -5.0, 0.0, 12.0, 23.44})
            for (double ra : {-179.9, -30.0, 0.0, 100.0, 179.99, 315.0}) {
                Scene s{.latitudeDeg = lat, .zenithRaDeg = ra + 60, .sunDecDeg = dec, .sunRaDeg = ra};
                for (int mode : {1, 2}) {
                    s.mode = mode;
                    s.locked = true;
                    sky->frame = FrameOf(s);
                    sky->ComputeTwilightBands();
                    sky->TraceTwilightBands();
                    sky->ProjectTwilightBands();
                    if (mode == 1)
                        sky->BuildChartBandPolygons();
                    else
                        sky->BuildDomeBandPolygons();
                    for (const TwilightBand& band : sky->bands) {
                        maxTrace = std::max(maxTrace, band.traceCount);
                        (mode == 1 ? maxChart : maxDome) = std::max(mode == 1 ? maxChart : maxDome, band.polygonCount);
                        ASSERT_LE(band.traceCount, 148) << lat << " " << dec << " " << ra;
                        ASSERT_LE(band.polygonCount, TwilightBand::kCapacity);
                    }
                }
            }
    EXPECT_GT(maxTrace, 140);
    EXPECT_GT(maxChart, maxTrace);
    EXPECT_GT(maxDome, 100);
}

TEST(TwilightBands, EquatorOutlineIsTwoMeridiansAroundTheSun)
{
    auto sky = NewSky();
    sky->frame = FrameOf({.latitudeDeg = 0.0, .sunDecDeg = 0.0, .sunRaDeg = 40.0});
    sky->ComputeTwilightBands();
    sky->TraceTwilightBands();
    const TwilightBand& band = sky->bands[0];  // hour angle 108 degrees
    ASSERT_EQ(band.traceCount, 147);            // two meridians of 73 points and the closing point
    EXPECT_NEAR(band.rightAscension[0] / kDeg, 40 + 18, 1e-9);
    EXPECT_NEAR(band.rightAscension[100] / kDeg, 40 - 18, 1e-9);
    EXPECT_EQ(band.declination[146], band.declination[0]);
    EXPECT_EQ(band.rightAscension[146], band.rightAscension[0]);
}

// The rendered chart: the brightest band lies toward the Sun (on it, unless the Sun never
// rises), and the far side of the sky is dark.
TEST(TwilightBands, ChartIsBrightestTowardTheSun)
{
    struct Case {
        const char* name;
        double latitudeDeg, sunDecDeg, sunRaDeg;
        bool sunRises, polarDay;
    } cases[] = {
        {"mid_north_equinox", 30.0, 0.0, 0.0, true, false},
        {"equator", 0.0, 10.0, 120.0, true, false},
        {"equator_equinox", 0.0, 0.0, -60.0, true, false},
        {"south_summer", -35.0, -23.0, -90.0, true, false},
        {"high_north_winter", 55.0, -20.0, 170.0, true, false},
        {"polar_night", 75.0, -23.44, 270.0, false, false},
        {"polar_day", 75.0, 23.44, 90.0, true, true},
        {"south_polar_day", -80.0, -20.0, 10.0, true, true},
    };
    auto sky = NewSky();
    for (const Case& c : cases) {
        // The Sun well off the chart's centre so that the bands cross its edges.
        Scene s{.latitudeDeg = c.latitudeDeg, .zenithRaDeg = c.sunRaDeg + 150, .sunDecDeg = c.sunDecDeg,
                .sunRaDeg = c.sunRaDeg};
        const QImage image = Render(*sky, s);
        Save(image, std::string("chart_") + c.name);
        const SkyFrame f = FrameOf(s);
        const PixelRect& r = f.view.projectionRect;
        double x = 0, y = 0;
        Screen(f, c.sunDecDeg, c.sunRaDeg, x, y);
        const int brightest = BrightestGreen(image, r);
        EXPECT_GT(brightest, 0) << c.name;
        if (c.sunRises) {
            EXPECT_EQ(GreenNear(image, x, y, 2), brightest) << c.name;
        } else {
            // The brightest band hangs above the Sun, on its meridian.
            bool onMeridian = false;
            for (int row = r.top; row < r.bottom && !onMeridian; ++row)
                onMeridian = GreenNear(image, x, row, 1) == brightest;
            EXPECT_TRUE(onMeridian) << c.name;
        }
        if (!c.polarDay) {
            Screen(f, -c.sunDecDeg, c.sunRaDeg + 180, x, y);
            EXPECT_EQ(GreenNear(image, x, y, 2), 0) << c.name << ": the anti-Sun side should be dark";
        }
    }
}

// On the equator the bands are those of a latitude a hair away from it: a column around
// the Sun, not the rest of the sky.
TEST(TwilightBands, EquatorMatchesItsNeighbours)
{
    auto sky = NewSky();
    Scene s{.latitudeDeg = 0.0, .zenithRaDeg = 200, .sunDecDeg = 15.0, .sunRaDeg = 60};
    const QImage equator = Render(*sky, s);
    Save(equator, "chart_equator_neighbours_reference");
    for (double nearby : {1e-4, -1e-4}) {
        s.latitudeDeg = nearby;
        const QImage near = Render(*sky, s);
        Save(near, nearby > 0 ? "chart_equator_north_neighbour" : "chart_equator_south_neighbour");
        long differing = 0;
        for (int y = 0; y < near.height(); ++y)
            for (int x = 0; x < near.width(); ++x)
                differing += near.pixel(x, y) != equator.pixel(x, y);
        // Off the equator the bands also fan out along the never-rising cap's edge, a
        // sliver at the top or bottom that shrinks to nothing at latitude 0.
        EXPECT_LT(differing, near.width() * near.height() / 100) << nearby;
    }
}

// Locked dome in twilight: lit toward the Sun, dark opposite; deep night is dark.
TEST(TwilightBands, LockedDomeGlowsTowardTheSun)
{
    auto sky = NewSky();
    // Latitude 40, Sun on the equator, the zenith 100 degrees of right ascension east of the
    // Sun: the Sun is in the west, about 10 degrees down.
    Scene s{.mode = 2, .latitudeDeg = 40.0, .zenithRaDeg = 100.0, .sunDecDeg = 0.0, .sunRaDeg = 0.0, .locked = true};
    const SkyFrame f = FrameOf(s);
    const QImage dusk = Render(*sky, s);
    Save(dusk, "dome_locked_dusk");
    const PixelRect r = f.view.projectionRect;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, radius = r.Width() / 2.0;
    // West is on the right of the dome, east on the left.
    const int west = GreenNear(dusk, cx + radius - 6, cy, 2);
    const int east = GreenNear(dusk, cx - radius + 6, cy, 2);
    EXPECT_GT(west, 0);
    EXPECT_GT(west, east);

    s.zenithRaDeg = 180.0;  // midnight
    const QImage night = Render(*sky, s);
    Save(night, "dome_locked_midnight");
    long lit = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < radius - 2)
                lit += At(night, x, y) != RGB(0, 0, 0);
    EXPECT_EQ(lit, 0);
}

// ------------------------------------------------------------------ overlays

struct Segment {
    int kind, x0, y0, x1, y1;
};

class RecordingSink : public SkyPathSink {
public:
    void SelectKind(int kind) override { kind_ = kind; }
    void MoveTo(int x, int y) override { x_ = x, y_ = y; }
    void LineTo(int x, int y) override
    {
        segments.push_back({kind_, x_, y_, x, y});
        x_ = x, y_ = y;
    }
    std::vector<Segment> segments;

private:
    int kind_ = 0, x_ = 0, y_ = 0;
};

// However wide or tall the window, no drawn piece of a line crosses more than half the
// chart.
TEST(SkyOverlays, ChartSegmentsNeverCrossTheChart)
{
    auto sky = NewSky();
    const struct {
        int width, height;
    } windows[] = {{900, 1400}, {1920, 1080}, {4000, 900}};
    for (const auto& w : windows)
        for (double lat : {-60.0, 0.0, 35.0, 89.5})
            for (double zenith : {0.0, 97.0, 250.0}) {
                Scene s{.width = w.width, .height = w.height, .latitudeDeg = lat, .zenithRaDeg = zenith};
                sky->frame = FrameOf(s);
                sky->ProjectEquatorialOverlay();
                sky->ProjectGalacticOverlay();
                sky->ProjectHorizonOverlay();
                const int half = sky->frame.view.projectionRect.Width() / 2;
                for (SkyOverlay overlay : {SkyOverlay::Equatorial, SkyOverlay::Galactic, SkyOverlay::Horizon}) {
                    RecordingSink sink;
                    sky->TraceOverlayLines(overlay, sink);
                    ASSERT_FALSE(sink.segments.empty());
                    for (const Segment& seg : sink.segments)
                        ASSERT_LE(std::abs(seg.x1 - seg.x0), half)
                            << w.width << "x" << w.height << " lat " << lat << " zenith " << zenith << " overlay "
                            << int(overlay) << " kind " << seg.kind << " from " << seg.x0 << "," << seg.y0
                            << " to " << seg.x1 << "," << seg.y1;
                }
            }
}

// The azimuth line toward the elevated pole (north in the north, south in the south)
// passes over it and is mirrored at that edge of the chart, also when the chart sits low
// in a tall window.
TEST(SkyOverlays, PoleCrossingIsMirroredAtTheNearEdge)
{
    auto sky = NewSky();
    for (double lat : {50.0, -50.0})
        for (int height : {1080, 1600}) {
            Scene s{.width = 1000, .height = height, .latitudeDeg = lat, .zenithRaDeg = 30.0};
            sky->frame = FrameOf(s);
            sky->ProjectHorizonOverlay();
            RecordingSink sink;
            sky->TraceOverlayLines(SkyOverlay::Horizon, sink);
            const PixelRect r = sky->frame.view.projectionRect;
            int above = 0, below = 0;
            for (const Segment& seg : sink.segments) {
                if (seg.kind != (lat > 0 ? 2 : 5))  // north; south, east and west
                    continue;
                above += seg.y1 < r.top - 1;
                below += seg.y1 > r.bottom + 1;
            }
            if (lat > 0) {
                EXPECT_GT(above, 0) << height;
                EXPECT_EQ(below, 0) << height;
            } else {
                EXPECT_EQ(above, 0) << height;
                EXPECT_GT(below, 0) << height;
            }
        }
}

// Level 1 draws lines only; level 2 adds labels, the meridians' in the chosen format.
TEST(SkyOverlays, LabelsFollowTheLevelAndFormats)
{
    auto sky = NewSky();
    auto countLabelPixels = [](const QImage& image) {
        long n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += FromQRgb(image.pixel(x, y)) == RGB(220, 220, 220);
        return n;
    };
    Scene s{.width = 1200, .height = 700, .latitudeDeg = 40.0, .lighting = false, .equatorial = 1};
    const QImage lines = Render(*sky, s);
    EXPECT_EQ(countLabelPixels(lines), 0);
    EXPECT_GT(BrightestGreen(lines, FrameOf(s).view.projectionRect), 0);  // the grid is there
    s.equatorial = 2;
    s.galactic = 2;
    s.compass = 2;
    const QImage labelled = Render(*sky, s);
    Save(labelled, "chart_all_overlays_no_lighting");
    EXPECT_GT(countLabelPixels(labelled), 50);

    // Meridian of right ascension -180 degrees: stored "12 h", shown formatted.
    const SkyLabel& twelve = sky->equatorialLabels.labels[10];
    sky->frame.rightAscensionFormat = 2;
    const std::string hours = sky->LabelText(SkyOverlay::Equatorial, twelve);
    EXPECT_EQ(hours.rfind("12", 0), 0u) << hours;
    EXPECT_NE(hours, "12 h");
    sky->frame.rightAscensionFormat = 0;
    const std::string degrees = sky->LabelText(SkyOverlay::Equatorial, twelve);
    EXPECT_EQ(degrees.rfind("180", 0), 0u) << degrees;
    // Stored texts elsewhere.
    EXPECT_EQ(sky->LabelText(SkyOverlay::Galactic, sky->galacticLabels.labels[28]), "0 NS");
    EXPECT_EQ(sky->LabelText(SkyOverlay::Horizon, sky->horizonLabels.labels[0]), "North");
}

// With everything on, nothing reaches outside the dome's disc.
TEST(SkyOverlays, DomeDrawsNothingOutsideItsDisc)
{
    auto sky = NewSky();
    for (bool locked : {true, false})
        for (const auto& size : {std::pair{1920, 1080}, std::pair{900, 1300}}) {
            Scene s{.mode = 2, .width = size.first, .height = size.second, .latitudeDeg = 52.0, .zenithRaDeg = 95.0,
                    .sunDecDeg = 5.0, .sunRaDeg = 0.0, .locked = locked, .equatorial = 2, .galactic = 2, .compass = 2};
            const QImage image = Render(*sky, s);
            Save(image, std::string("dome_all_overlays_") + (locked ? "locked_" : "unlocked_") +
                            std::to_string(size.first) + "x" + std::to_string(size.second));
            const PixelRect r = FrameOf(s).view.projectionRect;
            const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, radius = r.Width() / 2.0;
            long outside = 0, drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // The clip's disc is rasterised a hair wider than the circle.
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    if (d > radius + 1.5) {
                        outside += At(image, x, y) != RGB(7, 7, 75);
                    } else if (d < radius - 1.0) {
                        drawn += At(image, x, y) != RGB(0, 0, 0);
                    }
                }
            EXPECT_EQ(outside, 0) << size.first << "x" << size.second;
            EXPECT_GT(drawn, 1000);
        }
}

// Full Sky with every layer: nothing outside the chart, and the overlays over the bands.
TEST(SkyOverlays, ChartStaysInsideItsRectangle)
{
    auto sky = NewSky();
    Scene s{.width = 4000, .height = 900, .latitudeDeg = 47.0, .zenithRaDeg = 300.0, .sunDecDeg = -10.0,
            .sunRaDeg = 200.0, .equatorial = 2, .galactic = 2, .compass = 2};
    const QImage image = Render(*sky, s);
    Save(image, "chart_all_overlays_wide");
    const PixelRect r = FrameOf(s).view.projectionRect;
    long outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!r.Contains(x, y))
                outside += At(image, x, y) != RGB(7, 7, 75);
    EXPECT_EQ(outside, 0);
}

// A broken observer or Sun draws something or nothing, and never crashes.
TEST(SkyOverlays, BrokenInputsDoNotCrash)
{
    auto sky = NewSky();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf, 1e300})
        for (int mode : {1, 2}) {
            Scene s{.mode = mode, .width = 400, .height = 300, .locked = true, .equatorial = 2, .galactic = 2,
                    .compass = 2};
            SkyFrame f = FrameOf(s);
            f.view.observer.latitude = bad;
            CDeviceContext dc(400, 300);
            sky->DrawSky(dc, f);
            f = FrameOf(s);
            f.sunDeclination = bad;
            f.sunRightAscension = bad;
            f.view.zenithRightAscension = bad;
            sky->DrawSky(dc, f);
            for (const TwilightBand& band : sky->bands)
                EXPECT_LE(band.polygonCount, TwilightBand::kCapacity);
        }
}

}  // namespace
