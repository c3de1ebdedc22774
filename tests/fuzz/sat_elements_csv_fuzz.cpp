// The CSV element file of the satellite folder, loaded with a small catalogue as the
// program loads it. The load and the check a download goes through must agree, what was
// stored must be usable numbers and text, and the position update must cope with it.

#include "fuzz/SatelliteFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto load = fuzz::LoadElementFile(SatelliteFileType::ElementsCsv, fuzz::AsText(data, size));
    fuzz::PropagateShownSatellites(load->manager);
    return 0;
}
