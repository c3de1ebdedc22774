// The Earth outline shapefiles, read by the Earth display's loader and then projected
// onto the map and the globe as each frame does. A file either loads into a set whose
// parts, points and large entries hang together, or fails with a message and leaves the
// set empty; the projections of a loaded set must not fault on any coordinate.

#include "earth/EarthDisplay.h"
#include "fuzz/FuzzSupport.h"
#include "state/PlanetViewParams.h"

#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckSet(const CShapePolygonSet& set)
{
    const auto points = static_cast<long long>(set.points.size());
    Check(set.bearings.size() == set.points.size() && set.separations.size() == set.points.size() &&
          set.screen.size() == set.points.size());
    for (const ShapePart& part : set.parts) {
        Check(part.record >= 0 && part.record < static_cast<int>(set.records.size()));
        Check(part.pointCount >= 1 && part.firstPoint >= 0);
        const long long end = static_cast<long long>(part.firstPoint) + part.pointCount + (part.crossesAntimeridian ? 3 : 0);
        Check(end <= points);
        Check(part.kind >= kShapeLand && part.kind <= kShapePolarLand);
        if (part.large)
            Check(part.largeIndex >= 0 && part.largeIndex < static_cast<int>(set.large.size()) &&
                  set.large[static_cast<size_t>(part.largeIndex)].capacity >= part.pointCount);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto path = fuzz::WriteScratchFile("Earth.shp", fuzz::AsText(data, size));
    // The file code is never read, so its last byte picks the land or the lakes kinds.
    const bool lakes = size > 3 && (data[3] & 1);

    CEarthDisplay earth;
    const int slot = lakes ? CEarthDisplay::kLakes : CEarthDisplay::kLand;
    CShapePolygonSet& set = earth.outlines[slot];
    const bool loaded = lakes ? earth.LoadShapeFile(path, set, kShapeWater, kShapeLand)
                              : earth.LoadShapeFile(path, set, kShapeLand, kShapeWater);
    Check(loaded == set.loaded);
    if (!loaded) {
        Check(set.records.empty() && set.parts.empty() && set.points.empty() && set.large.empty());
        return 0;
    }
    CheckSet(set);

    PlanetViewParams view;
    view.screenRect = PixelRect{0, 0, 800, 400};
    view.globeCentreX = 400;
    view.globeCentreY = 200;
    view.globeScale = 40.0;
    earth.render = &view;
    for (const auto& [longitude, latitude] : {std::pair{0.0, 0.0}, std::pair{2.8, 1.2}, std::pair{-1.0, -1.5}}) {
        view.mapCentralLongitude = longitude;
        view.earthFixedCentreLongitude = longitude;
        view.earthFixedCentreLatitude = latitude;
        earth.ProjectSetToMap(set);
        earth.ProjectSetToGlobe(set);
    }
    earth.render = nullptr;
    return 0;
}
