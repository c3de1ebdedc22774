// The satellite catalogue, merged into a small set of satellites as the program loads
// it: the load and the check a download goes through must agree, and every merged
// satellite must name entries of the sorted lists with UTF-8 texts.

#include "fuzz/SatelliteFuzz.h"

namespace {

// Satellites whose numbers the seed catalogues use, in several orbit classes.
constexpr std::string_view kElements =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n"
    "ISS (ZARYA),1998-067A,2024-03-05T14:07:09.500,15.5,0.0005,51.6,120.5,90,30.25,0,U,25544,999,12345,.34E-4,.00012,0\r\n"
    "VANGUARD 1,1958-002B,2024-03-05T00:00:00,10.85,0.1845,34.25,120.5,90,30.25,0,U,5,999,12345,.28E-4,0,0\r\n"
    "MOLNIYA 1-91,2004-005A,2024-03-05T00:00:00,2.0057,0.72,63.4,120.5,270,30.25,0,U,28163,999,12345,0,0,0\r\n"
    "INTELSAT 1,1965-028A,2024-03-05T00:00:00,1.0027,0.0002,1.5,120.5,90,30.25,0,U,1317,999,12345,0,0,0\r\n"
    "GPS BIIR-2,1997-035A,2024-03-05T00:00:00,2.0056,0.01,55.0,120.5,90,30.25,0,U,24876,999,12345,0,0,0\r\n"
    "NOAA 15,1998-030A,2024-03-05T00:00:00,14.26,0.001,98.6,120.5,90,30.25,0,U,25338,999,12345,0,0,0\r\n"
    "ISS (ZARYA),1998-067A,2024-03-06T00:00:00,15.5,0.0005,51.6,120.5,90,30.25,0,U,25544,1000,12346,0,0,0\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = fuzz::AsText(data, size);
    const auto folder = fuzz::FreshSatelliteFolder();
    fuzz::WriteFile(folder / CSatelliteManager::kElementsCsvFile, kElements);
    fuzz::WriteFile(folder / CSatelliteManager::kCatalogFile, bytes);

    fuzz::LoadedSatellites load(folder);
    fuzz::Check(load.manager.GetSatelliteCount() == 7);
    fuzz::CheckLoadedRecords(load.manager);

    // The check reads every row, matched or not, so it reports at least what the load
    // did; a catalogue it passes loads.
    const SatelliteFileCheck check = CheckSatelliteFile(SatelliteFileType::Catalog, bytes);
    if (check.ok)
        fuzz::Check(load.loaded && load.messages.empty());
    if (!load.messages.empty())
        fuzz::Check(!check.messages.empty());
    return 0;
}
