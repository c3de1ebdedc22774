// The selection window from end to end: satellites loaded at start-up from three-line
// element sets and a catalogue, the window opened as the Earth menu command opens it,
// filters narrowed, the match shown, hidden and given custom options, and the result
// looked for in the Earth map frame that the document draws. Frames are saved under
// artifacts/ to look at.

#include "app/CommandIds.h"
#include "astro/Projections.h"
#include "earth/SatelliteOptionsDialogs.h"
#include "earth/SatelliteSelectionDlg.h"
#include "platform/DeviceContext.h"
#include "satellites/SatelliteFixtures.h"
#include "solar/BodiesModel.h"
#include "support/DialogInput.h"
#include "support/DocFixture.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// 2018-01-21 00:00 UT, a few hours after the epochs of the element sets.
constexpr double kFrameJulianDay = 2458139.5;

// Sub-satellite points (geocentric latitude, longitude in degrees) at that time, worked
// out apart from this program: SGP4 (WGS-84, improved mode) of the element sets in
// gpredict_satellites.3le and the IAU 1982 sidereal time.
struct GroundPoint {
    double latitude, longitude;
};
constexpr GroundPoint kNoaa19{47.9683, -134.3306};
constexpr GroundPoint kNoaa18{14.3124, 115.3733};

constexpr COLORREF kDefaultMarker = RGB(255, 25, 25);
constexpr COLORREF kDefaultMarkerInShadow = RGB(127, 12, 12);

// A catalogue of five of the element sets: both NOAA satellites are weather satellites
// of one group, and NOAA 18 alone is out of service.
std::string Catalogue()
{
    return CrLf({kCatalogHeader, CatalogRow(33591, "NOAA", "Weather", "+", "US", "PAY", "AFWTR", "2/6/2009"),
                 CatalogRow(28654, "NOAA", "Weather", "-", "US", "PAY", "AFWTR", "5/20/2005"),
                 CatalogRow(25544, "Space Stations", "Space Station", "+", "ISS", "PAY", "TYMSC", "11/20/1998"),
                 CatalogRow(20580, "Science", "Science", "+", "US", "PAY", "AFETR", "4/24/1990"),
                 CatalogRow(25994, "Earth Resources", "Earth Observation", "+", "US", "PAY", "AFWTR", "12/18/1999")});
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CSatelliteSelectionDlg& Selection(QWidget& window) { return dynamic_cast<CSatelliteSelectionDlg&>(window); }

class SelectionToFrame : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        const std::filesystem::path folder = home.Path() / "Varnholt Mfg" / "VarnholtQuenlith";
        std::filesystem::create_directories(folder);
        WriteBytes(folder / CSatelliteManager::kElementsTleFile,
                   ReadAll(SatelliteTestData() / "gpredict_satellites.3le"));
        WriteBytes(folder / CSatelliteManager::kCatalogFile, Catalogue());

        // Start-up as the program does it, answering "Not Right Now" to the check for
        // newer files.
        doc->EnableSatelliteDialogs(nullptr);
        WhenWindowShown("Dialog173", [](QWidget& w) { ClickButton(w.findChild<QPushButton*>("Button2")); });
        doc->StartUp(nullptr);
        manager = doc->bodies->earthDisplay.SatelliteManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_GT(manager->GetSatelliteCount(), 900);

        g_viewState.clientRect = PixelRect{0, 0, 1000, 620};
        doc->ShowEarthSurface();
        g_clockState.currentTime.julianDay = kFrameJulianDay;
    }

    int SatelliteNumbered(int catalogNumber) const
    {
        for (int i = 0; i < manager->GetSatelliteCount(); ++i)
            if (manager->GetSatellite(i)->catalogNumber == catalogNumber)
                return i;
        return -1;
    }

    // Runs the Earth menu's "Choose Satellites to Show/Hide..." with steps that act in the
    // window while it is open.
    void ChooseSatellites(std::function<void(CSatelliteSelectionDlg&)> steps)
    {
        bool opened = false;
        WhenWindowShown("Dialog170", [&](QWidget& w) {
            opened = true;
            steps(Selection(w));
        });
        doc->ChooseSatellites();
        EXPECT_TRUE(opened);
    }

    // The Earth layer of a whole frame drawn through the document (the overlay's texts
    // left out); the whole frame is saved.
    QImage Frame(const std::string& name)
    {
        g_renderClockState = g_clockState;
        doc->SnapshotForRender();
        QImage whole;
        doc->DrawEarthFrame([&](QImage frame) { whole = std::move(frame); });
        QDir().mkpath("artifacts");
        whole.save(QString::fromStdString("artifacts/satellite_selection_" + name + ".png"));
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        doc->frameLayers.drawEarthDisplay(dc);
        return dc.TakeImage();
    }

    PixelPoint OnMap(GroundPoint p) const
    {
        const PlanetViewParams& v = doc->bodies->renderEarthView;
        return ProjectToFlatMap(p.latitude * kDeg, p.longitude * kDeg, {v.mapCentralLongitude, 0.0}, v.screenRect);
    }

    static bool IsMarker(const QImage& image, PixelPoint p)
    {
        const COLORREF c = FromQRgb(image.pixel(p.x, p.y));
        return c == kDefaultMarker || c == kDefaultMarkerInShadow;
    }

    CSatelliteManager* manager = nullptr;
};

}  // namespace

TEST_F(SelectionToFrame, FilteredMatchIsShownWithDefaultOptionsThenCustomOnesThenHidden)
{
    const int noaa19 = SatelliteNumbered(33591);
    const int noaa18 = SatelliteNumbered(28654);
    ASSERT_GE(noaa19, 0);
    ASSERT_GE(noaa18, 0);
    const QImage before = Frame("before");
    EXPECT_FALSE(IsMarker(before, OnMap(kNoaa19)));

    // Out-of-service satellites filtered out, then "noaa" typed and applied: only NOAA 19
    // is left of the five catalogued ones; it is chosen and shown with the default options.
    ChooseSatellites([&](CSatelliteSelectionDlg& dlg) {
        auto label = [&](int id) { return static_cast<QLabel*>(dlg.Control(id))->text(); };
        EXPECT_EQ(label(1241), "5");
        QTreeWidgetItem* status = dlg.TreeItem(CSatelliteSelectionRules::kOpsStatus);
        ASSERT_NE(status, nullptr);
        QTreeWidgetItem* nonOperational = nullptr;
        for (int c = 0; c < status->childCount(); ++c)
            if (status->child(c)->text(0) == "Non-Operational")
                nonOperational = status->child(c);
        ASSERT_NE(nonOperational, nullptr);
        nonOperational->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(label(1241), "4");
        EXPECT_EQ(status->checkState(0), Qt::PartiallyChecked);

        TypeInto(dlg.Control(1209), "noaa");
        ClickButton(dlg.Control(1234));
        EXPECT_EQ(label(1241), "1");
        EXPECT_EQ(label(1244), "1 of 1");
        ASSERT_EQ(dlg.MatchingModel()->RowCount(), 1);
        EXPECT_EQ(dlg.MatchingModel()->SatelliteAt(0), noaa19);

        ClickButton(dlg.Control(1214));  // CHOOSE All
        EXPECT_EQ(label(1240), "1");
        ClickButton(dlg.Control(4));  // SHOW Chosen (Default Options)
    });
    EXPECT_TRUE(g_shared.redrawNeeded);
    EXPECT_TRUE(manager->GetSatellite(noaa19)->shown);
    EXPECT_FALSE(manager->GetSatellite(noaa18)->shown);

    const QImage shown = Frame("shown_default");
    const PixelPoint at = OnMap(kNoaa19);
    EXPECT_EQ(manager->GetSatellite(noaa19)->markerPoint.x, at.x);
    EXPECT_NEAR(manager->GetSatellite(noaa19)->markerPoint.y, at.y, 1);
    EXPECT_TRUE(IsMarker(shown, at));
    EXPECT_FALSE(IsMarker(shown, {at.x + 5, at.y}));  // the default marker is small
    EXPECT_FALSE(IsMarker(shown, OnMap(kNoaa18)));   // filtered out, so never shown

    // Reopened, the window keeps the filters and the chosen satellite; custom options
    // through the options window give it a large marker.
    ChooseSatellites([&](CSatelliteSelectionDlg& dlg) {
        EXPECT_EQ(static_cast<QLabel*>(dlg.Control(1241))->text(), "1");
        EXPECT_EQ(static_cast<QLabel*>(dlg.Control(1240))->text(), "1");
        bool optionsShown = false;
        WhenWindowShown("Dialog171", [&](QWidget& w) {
            optionsShown = true;
            auto& options = dynamic_cast<CSatelliteDisplayOptionsDlg&>(w);
            EXPECT_EQ(static_cast<QLabel*>(options.Control(1168))->text(), "SET OPTIONS FOR 1 SATELLITES");
            auto* size = static_cast<QComboBox*>(options.Control(1174));
            size->setCurrentIndex(3);  // LARGE
            emit size->activated(3);
            ClickButton(options.Control(1));  // SET New Options
        });
        ClickButton(dlg.Control(1242));
        EXPECT_TRUE(optionsShown);
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(manager->GetSatellite(noaa19)->settings.markerSize, 3);
    const QImage large = Frame("shown_custom");
    EXPECT_TRUE(IsMarker(large, at));
    EXPECT_TRUE(IsMarker(large, {at.x + 5, at.y}));

    // HIDE takes it off the map.
    ChooseSatellites([&](CSatelliteSelectionDlg& dlg) {
        ASSERT_TRUE(dlg.Control(3)->isEnabled());
        ClickButton(dlg.Control(3));
    });
    EXPECT_FALSE(manager->GetSatellite(noaa19)->shown);
    const QImage hidden = Frame("hidden");
    EXPECT_FALSE(IsMarker(hidden, at));
    EXPECT_FALSE(IsMarker(hidden, {at.x + 5, at.y}));
}
