// UserDefinedPlanets.txt as the bodies model reads it, the positions and orbits of the
// bodies it accepted, and the round trip: what was read, written by the model's writer
// (after frames were drawn) and read again gives the same bodies, within the eight
// decimals the writer keeps.

#include "fuzz/PlanetsFuzzSupport.h"

namespace {

struct UserBody {
    PlanetBodyData body;
    EphemerisRecord elements;
};

std::vector<UserBody> Bodies(const CBodiesModel& model)
{
    std::vector<UserBody> bodies;
    for (int k = 0; k < model.userPlanetCount; ++k)
        bodies.push_back({model.userPlanets[k].BodyData(), model.userPlanets[k].CurrentElements()});
    return bodies;
}

void RequireSame(const UserBody& x, const UserBody& y)
{
    FUZZ_REQUIRE(x.body.name == y.body.name && x.body.red == y.body.red && x.body.green == y.body.green &&
                  x.body.blue == y.body.blue);
    const double a[] = {x.body.diameter, x.body.reflectivity, x.body.mass, x.elements.node, x.elements.w,
                        x.elements.a, x.elements.e, x.elements.i, x.elements.epochMeanAnomaly,
                        x.elements.epochJulianDay};
    const double b[] = {y.body.diameter, y.body.reflectivity, y.body.mass, y.elements.node, y.elements.w,
                        y.elements.a, y.elements.e, y.elements.i, y.elements.epochMeanAnomaly,
                        y.elements.epochJulianDay};
    for (std::size_t k = 0; k < std::size(a); ++k)
        FUZZ_REQUIRE(fuzz::SameToDecimals(a[k], b[k], 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBodiesModel& model = fuzz::Model();
    static const bool earth = model.ReadPlanetsFile(std::filesystem::path(QUENLITH_SOURCE_DIR) /
                                                    "tests/fuzz/seeds/planets/three_bodies.txt");
    FUZZ_REQUIRE(earth && model.HasEarth());

    const auto path = fuzz::WriteScratchFile("UserDefinedPlanets.txt", fuzz::AsText(data, size));
    model.ReadUserPlanetsFile(path);
    FUZZ_REQUIRE(model.userPlanetCount >= 0 && model.userPlanetCount <= CBodiesModel::kMaxUser);
    const std::vector<UserBody> read = Bodies(model);

    std::vector<double> times = {2451545.0};
    for (const UserBody& body : read)
        times.push_back(body.elements.epochJulianDay);
    fuzz::DrawFrames(model, times);

    if (!model.UserPlanetsWritable())
        return 0;  // a file with a bad line is kept as it is
    const auto written = fuzz::ScratchFolder() / "UserDefinedPlanets written.txt";
    FUZZ_REQUIRE(model.WriteUserPlanetsFile(written));
    FUZZ_REQUIRE(model.ReadUserPlanetsFile(written));
    const std::vector<UserBody> again = Bodies(model);
    FUZZ_REQUIRE(again.size() == read.size());
    for (std::size_t k = 0; k < read.size(); ++k)
        RequireSame(read[k], again[k]);
    return 0;
}
