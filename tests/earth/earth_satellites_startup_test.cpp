#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

namespace {

// $XDG_DATA_HOME (and so the satellite folder) in a fresh folder for the test.
struct SatelliteHome {
    TempFolder folder;
    SatelliteHome() { setenv("XDG_DATA_HOME", folder.Path().c_str(), 1); }
    ~SatelliteHome() { unsetenv("XDG_DATA_HOME"); }
    std::filesystem::path SatelliteFolder() const { return folder.Path() / "Varnholt Mfg" / "VarnholtQuenlith"; }
};

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Presses a button of a top-level dialog as soon as that dialog is on the screen.
void PressWhenShown(const char* dialog, const char* button)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == dialog && w->isVisible()) {
                if (auto* b = w->findChild<QPushButton*>(button)) {
                    timer->stop();
                    timer->deleteLater();
                    b->click();
                }
            }
        }
    });
    timer->start(5);
}

const char* kIss = "ISS (ZARYA)\r\n"
                   "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995\r\n"
                   "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365\r\n"
                   "NOAA 19\r\n"
                   "1 33591U 09005A   18020.54434198 +.00000061 +00000-0 +58254-4 0  9990\r\n"
                   "2 33591 099.1403 003.2468 0013789 209.4513 150.5871 14.12316812463232\r\n";

}  // namespace

using EarthSatellitesStartup = DocFixture;

TEST_F(EarthSatellitesStartup, NotRightNowLoadsTheElementSetsInTheSatelliteFolder)
{
    SatelliteHome home;
    Write(home.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", kIss);
    Write(home.SatelliteFolder() / "EarthSatelliteCatelog_CSV.txt",
          "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,APOGEE,"
          "PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
          "25544,PAY,+,ISS,11/20/1998,TYMSC,92.9,51.6,420,410,399,,EA,ORB,Space Station,ISS,\r\n");

    doc->EnableSatelliteDialogs(nullptr);
    PressWhenShown("Dialog173", "Button2");  // "Not Right Now"
    doc->StartUp(nullptr);

    CSatelliteManager* manager = doc->bodies->earthDisplay.SatelliteManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetSatelliteCount(), 2);
    EXPECT_EQ(manager->GetSatellite(0)->objectName, "ISS (ZARYA)");
    EXPECT_TRUE(manager->GetSatellite(0)->catalogEntry);
    EXPECT_FALSE(manager->GetSatellite(1)->catalogEntry);
    std::string owner;
    EXPECT_TRUE(manager->GetOwnerName(manager->GetSatellite(0)->owner, owner));
    EXPECT_EQ(owner, "International Space Stn");
}

TEST_F(EarthSatellitesStartup, WithoutAWindowNoSatellitesStart)
{
    SatelliteHome home;
    Write(home.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", kIss);
    doc->StartUp(nullptr);
    ASSERT_NE(doc->bodies->earthDisplay.SatelliteManager(), nullptr);
    EXPECT_EQ(doc->bodies->earthDisplay.SatelliteManager()->GetSatelliteCount(), 0);
}

// A reload after an update replaces the records: a selection made before it would name
// whatever record now has its index, also in the frame the render thread was already
// released for. The reload clears both copies of the selection.
TEST_F(EarthSatellitesStartup, ReloadClearsTheSelectionInBothCopies)
{
    SatelliteHome home;
    const std::string noaa19 = std::string(kIss).substr(std::string(kIss).find("NOAA 19"));
    const std::string iss = std::string(kIss).substr(0, std::string(kIss).find("NOAA 19"));
    Write(home.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", kIss);
    Write(home.SatelliteFolder() / "EarthSatelliteCatelog_CSV.txt",
          "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,APOGEE,"
          "PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
          "25544,PAY,+,ISS,11/20/1998,TYMSC,92.9,51.6,420,410,399,,EA,ORB,Space Station,ISS,\r\n"
          "33591,PAY,+,US,2/6/2009,AFWTR,102.1,99.1,870,850,1.9,,EA,ORB,Weather,NOAA,\r\n");
    doc->EnableSatelliteDialogs(nullptr);
    PressWhenShown("Dialog173", "Button2");  // "Not Right Now"
    doc->StartUp(nullptr);
    CSatelliteManager* manager = doc->bodies->earthDisplay.SatelliteManager();
    ASSERT_EQ(manager->GetSatelliteCount(), 2);

    g_viewState.clientRect = PixelRect{0, 0, 800, 500};
    doc->ShowEarthSurface();
    g_displayState.selectedSatellite = 1;  // NOAA 19
    doc->SnapshotForRender();
    ASSERT_EQ(g_renderDisplayState.selectedSatellite, 1);

    // The same two satellites in the other order: index 1 is now the ISS.
    Write(home.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", noaa19 + iss);
    {
        std::scoped_lock lock(g_shared.drawingLock);
        doc->bodies->ReloadSatelliteData();
    }
    ASSERT_EQ(manager->GetSatelliteCount(), 2);
    EXPECT_EQ(manager->GetSatellite(1)->objectName, "ISS (ZARYA)");
    EXPECT_EQ(g_displayState.selectedSatellite, -1);
    EXPECT_EQ(g_renderDisplayState.selectedSatellite, -1);

    // The frame drawn from the render copies taken before the reload describes nothing.
    doc->DrawEarthFrame([](QImage) {});
    EXPECT_FALSE(g_displayState.satelliteDescriptionShown.Load());
}
