// The CSV element file of the satellite folder, loaded with a small catalogue as the
// program loads it. The load and the check a download goes through must agree, what was
// stored must be usable numbers and text, and the position update must cope with it.

#include "fuzz/SatelliteFuzz.h"

namespace {

constexpr std::string_view kCatalog =
    "OBJECT_NAME,OBJECT_ID,NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,DECAY_DATE,"
    "PERIOD,INCLINATION,APOGEE,PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
    "ISS (ZARYA),1998-067A,25544,PAY,+,ISS,11/20/1998,TYMSC,,92.9,51.6,420,410,399.05,,EA,ORB,Crewed,Stations,\r\n"
    "VANGUARD 1,1958-002B,5,PAY,-,US,3/17/1958,AFETR,,132.7,34.2,3834,650,0.1,,EA,ORB,Science,Old,\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = fuzz::AsText(data, size);
    const auto folder = fuzz::FreshSatelliteFolder();
    fuzz::WriteFile(folder / CSatelliteManager::kElementsCsvFile, bytes);
    fuzz::WriteFile(folder / CSatelliteManager::kCatalogFile, kCatalog);

    fuzz::LoadedSatellites load(folder);
    fuzz::CheckLoadedRecords(load.manager);
    fuzz::CheckAgreesWithLoad(SatelliteFileType::ElementsCsv, bytes, load);
    fuzz::PropagateShownSatellites(load.manager);
    return 0;
}
