// Earth frames through the document with the 979 satellites of the gpredict element sets
// on 2018 January 21, shown by "Show All Satellites..." and the space-station display:
// the ISS is looked for where the test's own propagation puts it, then picked with the
// mouse, described in the panel, and its options opened from the panel's button. The
// frames are saved under artifacts/ for a person to look at.

#include "astro/Formatting.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/DeviceContext.h"
#include "platform/WorkerPool.h"
#include "satellites/SatelliteFixtures.h"
#include "satellites/Sgp4.h"
#include "satellites/Sgp4Time.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr COLORREF kIssRed = RGB(255, 0, 0);
constexpr COLORREF kIssRedInShadow = RGB(127, 0, 0);
constexpr COLORREF kPanelTitle = RGB(193, 255, 193);

// A catalogue row for every element set of a three-line file, with its own name: the
// ISS in "Space Stations", the rest in "Other".
std::string CatalogOf(const std::filesystem::path& tle)
{
    std::ifstream in(tle, std::ios::binary);
    std::vector<std::string> rows{kCatalogHeader};
    std::string name, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("0 ", 0) == 0) {
            name = line.substr(2);
        } else if (line.rfind("1 ", 0) == 0 && line.size() > 7) {
            const int number = std::stoi(line.substr(2, 5));
            rows.push_back(name + ",2000-001A," + std::to_string(number) +
                           ",PAY,+,US,1/1/2000,AFETR,,95.0,51.6,420,"
                           "410,1.5,,EA,ORB,Communications," +
                           (number == 25544 ? "Space Stations" : "Other") + ",");
        }
    }
    return CrLf(rows);
}

// The ISS's sub-satellite point at a Julian Day, propagated here from its element set
// ("1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992",
//  "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614").
AnglePair IssGroundPoint(double jd)
{
    constexpr double kTwoPi = 2.0 * kPi;
    const double epochJd = 2458119.5 + 20.89808844 - 1.0;  // 2018 day 20.898...
    const double revPerDayToRadPerMin = kTwoPi / 1440.0;
    sgp4rec rec;
    EXPECT_TRUE(sgp4init(GravityModel::Wgs84, 'i', "25544", epochJd - 2433281.5, 0.38550e-4,
                         0.00002078 * revPerDayToRadPerMin / 1440.0, 0.0, 0.0003646, 28.7227 * kDeg, 51.6424 * kDeg,
                         39.5332 * kDeg, 15.54190080 * revPerDayToRadPerMin, 32.9776 * kDeg, rec));
    double r[3], v[3];
    EXPECT_TRUE(sgp4(rec, (jd - epochJd) * 1440.0, r, v));
    double longitude = std::atan2(r[1], r[0]) - gstime(jd);
    longitude = std::remainder(longitude, kTwoPi);
    return {longitude, std::atan2(r[2], std::hypot(r[0], r[1]))};
}

class SatelliteFrames : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        CalendarToJulianDay(1, 21, 2018, 3.0, 0.0, jd);
        g_clockState.currentTime.julianDay = jd;
        g_clockState.siderealAngle = GreenwichMeanSiderealTime(jd);
        g_viewState.clientRect = PixelRect{0, 0, 1280, 720};
        doc->bodies->InitEarthDisplay();
        manager = doc->bodies->earthDisplay.SatelliteManager();
        ASSERT_NE(manager, nullptr);
        const std::filesystem::path tle = SatelliteTestData() / "gpredict_satellites.3le";
        std::filesystem::copy_file(tle, files.Path() / CSatelliteManager::kElementsTleFile);
        WriteBytes(files.Path() / CSatelliteManager::kCatalogFile, CatalogOf(tle));
        manager->SetReporter([](const std::string& text) { ADD_FAILURE() << text; });
        int capacity = 0;
        ASSERT_TRUE(manager->LoadSatelliteFiles(capacity, files.Path()));
        ASSERT_EQ(manager->GetSatelliteCount(), 979);
        // The windows the Earth display would install, answered here.
        manager->SetDialogs(&answers);
        manager->Initialize(&doc->bodies->renderEarthView, nullptr);
        for (int i = 0; i < manager->GetSatelliteCount(); ++i)
            if (manager->GetSatellite(i)->catalogNumber == 25544)
                iss = i;
        ASSERT_GE(iss, 0);
    }

    // A whole frame as the window gets it, saved; texts receives what the Earth layers
    // wrote (the overlay left out).
    QImage Frame(int mode, const std::string& name, std::vector<DcTextRecord>* texts = nullptr)
    {
        if (mode != g_viewState.displayMode) {
            if (mode == 5)
                doc->ShowEarthSurface();
            else
                doc->ShowEarthGlobe();
        }
        doc->SnapshotForRender();
        QImage whole;
        doc->DrawEarthFrame([&](QImage frame) { whole = std::move(frame); });
        QDir().mkpath("artifacts");
        whole.save(QString::fromStdString("artifacts/earth_satellites_" + name + ".png"));
        if (texts) {
            const PixelRect client = g_renderViewState.clientRect.Load();
            CDeviceContext dc(client.Width(), client.Height());
            dc.SelectFont(DcFont::FromQFont(doc->documentFont));  // as the frame has it
            dc.RecordTexts(texts);
            doc->frameLayers.drawEarthDisplay(dc);
        }
        return whole;
    }

    COLORREF At(const QImage& image, PixelPoint p) const { return FromQRgb(image.pixel(p.x, p.y)); }
    COLORREF IssColour() const { return manager->GetSatellite(iss)->inShadow ? kIssRedInShadow : kIssRed; }

    static bool Wrote(const std::vector<DcTextRecord>& texts, const std::string& text, PixelPoint at = {-1, -1})
    {
        for (const DcTextRecord& t : texts)
            if (t.text == text && (at.x < 0 || (t.x == at.x && t.y == at.y)))
                return true;
        return false;
    }

    void ShowAllAndTheIss()
    {
        answers.choice = 0;  // "Show All Satellites...": with the default options
        doc->ShowAllSatellites();
        doc->ShowPredefinedSatellites(0);  // "International Space Station"
    }

    TempFolder files;
    AnswerDialogs answers;
    CSatelliteManager* manager = nullptr;
    int iss = -1;
    double jd = 0.0;
};

}  // namespace

TEST_F(SatelliteFrames, MapAndGlobeShowEverySatelliteAndTheIssWhereItsElementsPutIt)
{
    ShowAllAndTheIss();
    const AnglePair ground = IssGroundPoint(jd);

    std::vector<DcTextRecord> texts;
    const QImage map = Frame(5, "map", &texts);
    const CSatelliteRecord& r = *manager->GetSatellite(iss);
    ASSERT_TRUE(r.positionValid);
    EXPECT_NEAR(r.longitude, ground.first, 1e-4);
    EXPECT_NEAR(r.latitude, ground.second, 1e-4);
    const PlanetViewParams& v = doc->bodies->renderEarthView;
    const PixelPoint issOnMap =
        ProjectToFlatMap(ground.second, ground.first, {v.mapCentralLongitude, 0.0}, v.screenRect);
    EXPECT_EQ(At(map, issOnMap), IssColour());
    EXPECT_TRUE(Wrote(texts, "ISS (ZARYA)", {issOnMap.x + 7, issOnMap.y}));

    // Every satellite of the catalogue has its default marker where it was placed,
    // unless another satellite's label or marker lies over it.
    int placed = 0, seen = 0;
    for (int i = 0; i < manager->GetSatelliteCount(); ++i) {
        const CSatelliteRecord& s = *manager->GetSatellite(i);
        if (i == iss || !s.positionValid || s.implausible)
            continue;
        ++placed;
        const COLORREF c = At(map, s.markerPoint);
        seen += c == RGB(255, 25, 25) || c == RGB(127, 12, 12);
    }
    EXPECT_GT(placed, 950);
    EXPECT_GT(seen, placed * 9 / 10);

    // The globe turned to look straight down on the ISS: it stands at the centre, over
    // its ground cross.
    doc->ShowEarthGlobe();
    doc->bodies->liveEarthView.earthFixedCentreLongitude = ground.first;
    doc->bodies->liveEarthView.earthFixedCentreLatitude = ground.second;
    texts.clear();
    const QImage globe = Frame(6, "globe", &texts);
    const PixelPoint centre{RoundToInt(v.globeCentreX), RoundToInt(v.globeCentreY)};
    EXPECT_NEAR(r.globePoint.x, centre.x, 1);
    EXPECT_NEAR(r.globePoint.y, centre.y, 1);
    EXPECT_EQ(At(globe, r.globePoint), IssColour());
    EXPECT_EQ(At(globe, {r.markerPoint.x - 5, r.markerPoint.y - 5}), IssColour());  // an arm of the cross
    EXPECT_TRUE(Wrote(texts, "ISS (ZARYA)", {r.globePoint.x + 8, r.globePoint.y}));
}

TEST_F(SatelliteFrames, ClickedIssIsDescribedAndItsButtonOpensItsOptions)
{
    ShowAllAndTheIss();
    Frame(5, "before_click");
    const PixelPoint at = manager->GetSatellite(iss)->markerPoint;

    // A Shift-click beside the marker picks the nearest satellite.
    doc->OnButtonDown(CKestrineDoc::kMouseLeft | CKestrineDoc::kMouseShift, at.x + 1, at.y, 0);
    doc->OnButtonUp(0, at.x + 1, at.y, 0);
    ASSERT_EQ(g_displayState.selectedSatellite, iss);

    std::vector<DcTextRecord> texts;
    const QImage described = Frame(5, "map_iss_described", &texts);
    EXPECT_TRUE(g_displayState.satelliteDescriptionShown.Load());
    EXPECT_TRUE(Wrote(texts, "ISS (ZARYA)/2000-001A"));
    EXPECT_TRUE(Wrote(texts, "Display Options"));
    const PixelRect button = g_shared.satellitePanelRect.Load();
    ASSERT_FALSE(button.IsEmpty());
    EXPECT_LE(button.right, 1280);
    EXPECT_GE(std::count_if(texts.begin(), texts.end(), [](const DcTextRecord& t) { return t.colour == kPanelTitle; }),
              1);

    // The panel's button: the options of the ISS alone, starting from its own.
    const CSatelliteDisplaySettings issSettings = manager->GetSatellite(iss)->settings;
    answers.ok = true;
    answers.result = CSatelliteDisplaySettings(2, 0, 0, 1, 0, 10, MakeArgb(255, 0, 255, 0),
                                               MakeArgb(255, 250, 250, 250), 0, 1, 0, 0);
    Frame(5, "map_iss_described");  // the render copy learns that the panel is shown
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    doc->OnButtonDown(CKestrineDoc::kMouseLeft, cx, cy, 0);
    EXPECT_TRUE(g_shared.satellitePanelClickPending.Load());
    doc->OnButtonUp(0, cx, cy, 0);
    EXPECT_EQ(answers.opened, 1);
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(answers.seen, issSettings);
    EXPECT_EQ(manager->GetSatellite(iss)->settings, answers.result);
    EXPECT_TRUE(manager->GetSatellite(iss)->customSettings);
    const QImage green = Frame(5, "map_iss_new_options");
    EXPECT_EQ(At(green, manager->GetSatellite(iss)->markerPoint),
              manager->GetSatellite(iss)->inShadow ? RGB(0, 127, 0) : RGB(0, 255, 0));

    // Hide All clears the selection: the panel goes, and a click where the button stood
    // opens nothing.
    doc->HideAllSatellites();
    const QImage hidden = Frame(5, "map_hidden");
    EXPECT_FALSE(g_displayState.satelliteDescriptionShown.Load());
    Frame(5, "map_hidden");
    doc->OnButtonDown(CKestrineDoc::kMouseLeft, cx, cy, 0);
    doc->OnButtonUp(0, cx, cy, 0);
    EXPECT_EQ(answers.opened, 1);
    EXPECT_NE(At(hidden, {cx, button.top}), RGB(100, 100, 100));
}

// The globe with a selection: the panel is drawn over it the same way.
TEST_F(SatelliteFrames, GlobePickAndPanel)
{
    ShowAllAndTheIss();
    const AnglePair ground = IssGroundPoint(jd);
    doc->ShowEarthGlobe();
    doc->bodies->liveEarthView.earthFixedCentreLongitude = ground.first + 20.0 * kDeg;
    doc->bodies->liveEarthView.earthFixedCentreLatitude = ground.second;
    Frame(6, "globe_before_click");
    const PixelPoint at = manager->GetSatellite(iss)->globePoint;
    doc->OnButtonDown(CKestrineDoc::kMouseLeft | CKestrineDoc::kMouseShift, at.x, at.y, 0);
    doc->OnButtonUp(0, at.x, at.y, 0);
    ASSERT_EQ(g_displayState.selectedSatellite, iss);
    std::vector<DcTextRecord> texts;
    Frame(6, "globe_iss_described", &texts);
    EXPECT_TRUE(g_displayState.satelliteDescriptionShown.Load());
    EXPECT_TRUE(Wrote(texts, "ISS (ZARYA)/2000-001A"));
}

// A ground track or visibility circle that crosses the map's side edge runs off that edge
// before it comes in from the other: the pieces beyond the edge end at the map and never
// show in the margin beside it, in a window whose map leaves wide margins as in one whose
// margins are thin. The track still reaches the edge on both sides.
TEST_F(SatelliteFrames, TracksAndCirclesEndAtTheMapsEdge)
{
    // The ISS as its display shows it (ground track of three orbits, visibility circle),
    // without its name, whose glyphs' edges may take the circle's grey.
    manager->ApplyDisplaySettings(iss,
                                  CSatelliteDisplaySettings(3, 1, 1, 0, 1, 10, MakeArgb(255, 255, 0, 0),
                                                            MakeArgb(255, 250, 250, 250), 1, 3, 1, 1),
                                  true);
    const AnglePair ground = IssGroundPoint(jd);
    const COLORREF trackColours[] = {RGB(105, 90, 90),  RGB(50, 170, 170),  RGB(70, 200, 200),
                                     RGB(90, 240, 240), RGB(110, 255, 255), RGB(220, 220, 220)};
    const auto isTrack = [&](COLORREF c) {
        return std::find(std::begin(trackColours), std::end(trackColours), c) != std::end(trackColours);
    };
    const struct {
        int width, height;
    } windows[] = {{1600, 600}, {1000, 620}};
    for (const auto& w : windows) {
        const std::string name = "map_edge_" + std::to_string(w.width) + "x" + std::to_string(w.height);
        g_viewState.clientRect = PixelRect{0, 0, w.width, w.height};
        g_viewState.displayMode = 0;  // the mode command fits the map to the window
        doc->bodies->liveEarthView.mapScale = -1.0;
        // The ISS on the map's side edge: its circle and its track cross it.
        doc->bodies->liveEarthView.mapCentralLongitude = std::remainder(ground.first + kPi, 2.0 * kPi);
        Frame(5, name);
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        dc.SelectFont(DcFont::FromQFont(doc->documentFont));
        doc->frameLayers.drawEarthDisplay(dc);
        const QImage image = dc.TakeImage();
        image.save(QString::fromStdString("artifacts/earth_satellites_" + name + "_layer.png"));

        const PixelRect map = doc->bodies->renderEarthView.screenRect;
        int outside = 0, leftEdge = 0, rightEdge = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!isTrack(FromQRgb(image.pixel(x, y))))
                    continue;
                if (x < map.left || x >= map.right || y < map.top || y >= map.bottom)
                    ++outside;
                leftEdge += x >= map.left && x < map.left + 3;
                rightEdge += x < map.right && x >= map.right - 3;
            }
        }
        EXPECT_EQ(outside, 0) << name;
        EXPECT_GT(leftEdge, 0) << name;
        EXPECT_GT(rightEdge, 0) << name;
    }
}

// The satellite layer drawn in bands on the manager's worker pool gives the frames of
// the layer drawn on one thread the plain way, byte for byte: whole frames with every
// satellite named, the ISS's tracks, circle and panel, at the fit, turned, and at the
// deepest zoom, where most of the tracks lie off the picture.
TEST_F(SatelliteFrames, LayerDrawnInBandsGivesTheOneThreadFrames)
{
    ShowAllAndTheIss();
    for (int i = 0; i < manager->GetSatelliteCount(); ++i) {
        CSatelliteDisplaySettings s = manager->GetSatellite(i)->settings;
        s.showNameLabel = 1;
        s.markerSize = i % 4;
        s.showGroundPosition = i % 3 == 0;
        s.showGroundLine = i % 5 == 0;
        // Tracks on both sides of the globe: both of its passes draw lines in the bands.
        if (i % 9 == 0) {
            s.showOrbitTrack = 1;
            s.showGroundTrack = 1;
            s.showVisibilityCircle = i % 18 == 0;
        }
        manager->ApplyDisplaySettings(i, s, true);
    }
    g_displayState.selectedSatellite = iss;
    CWorkerPool pool(4);
    PlanetViewParams& live = doc->bodies->liveEarthView;
    const struct {
        int mode;
        double turn;  // degrees of longitude
        bool deepest;
    } views[] = {{5, 0.0, false}, {5, 130.0, false}, {5, 0.0, true},
                 {6, 0.0, false}, {6, -75.0, false}, {6, 0.0, true}};
    for (const auto& view : views) {
        const std::string name = std::string(view.mode == 5 ? "map" : "globe") + "_bands_" +
                                 std::to_string(static_cast<int>(view.turn)) + (view.deepest ? "_deepest" : "");
        SCOPED_TRACE(name);
        Frame(view.mode, name);  // the mode chosen
        live.mapScale = -1.0;    // both views at the fit of the window
        live.globeScale = -1.0;
        doc->bodies->earthDisplay.ResetView();
        const AnglePair ground = IssGroundPoint(jd);
        live.mapCentralLongitude = ground.first + view.turn * kDeg;
        live.earthFixedCentreLongitude = ground.first + view.turn * kDeg;
        live.earthFixedCentreLatitude = ground.second;
        if (view.deepest) {
            live.mapScale = CEarthDisplay::kMinMapScale;
            live.globeScale = CEarthDisplay::kMinGlobeScale;
        }
        manager->SetWorkerPool(&pool);
        const QImage banded = Frame(view.mode, name);
        // On one thread, the plain way: every segment of the tracks drawn.
        manager->SetWorkerPool(nullptr);
        manager->SetPlainProjection(true);
        const QImage plain = Frame(view.mode, name + "_plain");
        manager->SetPlainProjection(false);
        EXPECT_TRUE(banded == plain);
        // Markers whose every pixel names drawn later cover were passed over in the bands
        // (the names crowd at the fit of both views).
        if (!view.deepest) {
            manager->SetWorkerPool(&pool);
            Frame(view.mode, name);
            EXPECT_GT(manager->HiddenMarkers(), 10);
            manager->SetWorkerPool(nullptr);
        }
        // On the globe every satellite behind it and well inside its disc is passed over
        // too: the disc is drawn over them.
        if (view.mode == 6 && !view.deepest) {
            const PlanetViewParams& v = doc->bodies->renderEarthView;
            const double radius = v.screenRect.Width() / 2.0;
            int behind = 0;
            for (int i = 0; i < manager->GetSatelliteCount(); ++i) {
                const CSatelliteRecord& r = *manager->GetSatellite(i);
                if (r.positionValid && !r.implausible && r.globeDepth < 0.0f &&
                    std::hypot(r.globePoint.x - v.globeCentreX, r.globePoint.y - v.globeCentreY) < 0.7 * radius)
                    ++behind;
            }
            EXPECT_GT(behind, 20);
            manager->SetWorkerPool(&pool);
            Frame(view.mode, name);
            EXPECT_GE(manager->HiddenMarkers(), behind);
            manager->SetWorkerPool(nullptr);
        }
        // Names on the frame (a label's white ink on its black box): many at the fit, the
        // ISS's on the globe looking down on it from close by.
        int ink = 0;
        for (int y = 0; y < plain.height(); y += 2)
            for (int x = 0; x < plain.width(); ++x)
                ink += FromQRgb(plain.pixel(x, y)) == RGB(255, 255, 255);
        if (!view.deepest || view.mode == 6) {
            EXPECT_GT(ink, view.deepest ? 10 : 2000);
        }
    }
}

// A name whose marker stands just beside the picture still reaches into it when the
// layer is drawn in bands: the globe turned towards the ISS and moved so that the ISS
// stands a little left of the window's edge.
TEST_F(SatelliteFrames, NamesOfMarkersBesideThePictureReachIntoItInBands)
{
    ShowAllAndTheIss();
    CWorkerPool pool(4);
    PlanetViewParams& live = doc->bodies->liveEarthView;
    const AnglePair ground = IssGroundPoint(jd);
    Frame(6, "globe_beside");
    live.earthFixedCentreLongitude = ground.first;
    live.earthFixedCentreLatitude = ground.second;
    const PixelRect client = g_viewState.clientRect.Load();
    live.globeScale = 20.0;  // km a pixel
    live.globeOffsetX = (-20.0 - client.Width() / 2.0) * live.globeScale;
    manager->SetWorkerPool(&pool);
    const QImage banded = Frame(6, "globe_beside");
    manager->SetWorkerPool(nullptr);
    const QImage plain = Frame(6, "globe_beside_plain");
    EXPECT_TRUE(banded == plain);
    const CSatelliteRecord& r = *manager->GetSatellite(iss);
    ASSERT_LT(r.globePoint.x, 0);
    ASSERT_GT(r.globePoint.x, -40);
    // The name's white ink at the left edge, on the ISS's row.
    int ink = 0;
    for (int y = std::max(0, r.globePoint.y - 12); y < std::min(plain.height(), r.globePoint.y + 12); ++y)
        for (int x = 0; x < 80; ++x)
            ink += FromQRgb(banded.pixel(x, y)) == RGB(255, 255, 255);
    EXPECT_GT(ink, 10);
}
