/*
 * Runs the document's start-up over satellite files written beforehand and checks what the
 * satellite manager then holds. The files and the button press must be in place before StartUp,
 * which reads the folder and meets the dialog. Without EnableSatelliteDialogs the manager still
 * exists but stays empty, even with an element file there.
 */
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
    // The catalogue has one row, number 25544, so the second element set loads without a catalogue
    // entry.
    EXPECT_FALSE(manager->GetSatellite(1)->catalogEntry);
    std::string owner;
    // The catalogue stores the short owner code "ISS"; the manager turns it into the full name.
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
