#include "SatelliteHomeFixture.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <gtest/gtest.h>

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
    doc->ReloadSatelliteData();
    ASSERT_EQ(manager->GetSatelliteCount(), 2);
    EXPECT_EQ(manager->GetSatellite(1)->objectName, "ISS (ZARYA)");
    EXPECT_EQ(g_displayState.selectedSatellite, -1);
    EXPECT_EQ(g_renderDisplayState.selectedSatellite, -1);

    // The frame drawn from the render copies taken before the reload describes nothing.
    doc->DrawEarthFrame([](QImage) {});
    EXPECT_FALSE(g_displayState.satelliteDescriptionShown.Load());
}
