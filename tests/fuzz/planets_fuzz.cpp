// AllPlanets.txt as the bodies model reads it, then a sky frame's positions of every
// body it accepted at times inside, between and outside the element rows, and the
// orbit polylines of the Solar System view.

#include "fuzz/PlanetsFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBodiesModel& model = fuzz::Model();
    const auto path = fuzz::WriteScratchFile("AllPlanets.txt", fuzz::AsText(data, size));
    model.ReadPlanetsFile(path);
    FUZZ_REQUIRE(model.planetCount >= 0 && model.planetCount <= CBodiesModel::kMaxBuiltIn);
    for (int k = 0; k < model.planetCount; ++k)
        FUZZ_REQUIRE(model.planets[k].ElementRowCount() <= CPlanet::kMaxElementRows);

    std::vector<double> times = {2451545.0};
    if (model.HasEarth()) {
        const CPlanet& earth = model.Earth();
        const ElementRow* rows = earth.ElementRows();
        const int last = earth.ElementRowCount() - 1;
        times = {rows[0].julianDay, rows[last].julianDay, (rows[0].julianDay + rows[last].julianDay) / 2,
                 rows[0].julianDay - 1000.0, rows[last].julianDay + 1000.0};
    }
    fuzz::DrawFrames(model, times);
    return 0;
}
