#pragma once

// The projections from sky, solar-system and Earth coordinates to pixels: the Full Sky
// chart, the Sky Dome disc, the orrery, the Earth flat map and the Earth globe with its
// far side unfolded into a ring around the limb.
//
// The sky and orrery projections depend on the view: they take a parameter block, which
// the drawing code builds from the render copies of the state sets (RenderSkyProjection,
// RenderOrreryProjection) and tests build as they want. The Earth projections take all they
// need as arguments.

#include "astro/Transforms.h"
#include "platform/Geometry.h"

// What the sky projections read of the view.
struct SkyProjection {
    int displayMode = 1;  // 1 Full Sky, 2 Sky Dome; others project nothing
    ObserverFrame observer;
    double zenithRightAscension = 0.0;  // the right ascension of the date at the centre of the view
    PixelRect projectionRect;
};

struct SolarViewParams;

// The sky view of a view state and a clock; the drawing code passes the render copies.
SkyProjection RenderSkyProjection(const ViewState& viewState, const ClockState& clock);

// What the orrery projection reads of the view.
struct OrreryProjection {
    double scale = 0.0;                                  // pixels per metre
    double tilt = 0.0;                                   // radians
    double spin = 0.0;                                   // radians
    double centreX = 0.0, centreY = 0.0, centreZ = 0.0;  // metres
    PixelPoint projectionCentre;
};

// The orrery view of the solar view parameters and a view state; the drawing code passes
// the render copies.
OrreryProjection RenderOrreryProjection(const SolarViewParams& params, const ViewState& viewState);

// Screen coordinates beyond this are pulled in so the drawing calls can clip them.
inline constexpr double kOrreryCoordinateLimit = 50000.0;

// Globe points farther than this from the globe centre, in pixels, are pulled in along
// their direction from the centre (the Moon at the closest zoom lies millions of pixels
// out). Nothing that can be on screen is that far.
inline constexpr double kGlobeCoordinateLimit = 1.0e6;

// View coordinates of a J2000 direction, turned to the date by the view's observer frame.
// Both views are of the date: the Full Sky chart's right ascensions and declinations and
// the zenith right ascension are of the date. Full Sky: {declination, offset from the
// chart's left edge in [0, 2 pi]}. Sky Dome: {distance from the zenith, pi - azimuth in
// [-pi, pi]}; a first value above pi/2 lies below the horizon. In other modes nothing is
// written.
void SkyCoordsForViewMode(double declination, double rightAscension, double* first, double* second,
                          const SkyProjection& view);

// The same for a direction already of the date (the equatorial grid, the twilight bands).
void SkyCoordsOfDateForViewMode(double declination, double rightAscension, double* first, double* second,
                                const SkyProjection& view);

// Many J2000 directions in one view: the rotation from J2000 into the view is prepared
// once, then each direction, given as a unit vector, costs one rotation.
struct SkyVectorView {
    int displayMode = 0;
    double zenithRightAscension = 0.0;
    FrameRotation toView;  // Full Sky: to the equator of the date; Sky Dome: to north, east, zenith
};
SkyVectorView PrepareSkyVectorView(const SkyProjection& view);

// The view coordinates of SkyCoordsForViewMode for the unit vector of a J2000 direction
// (to rounding). In other modes nothing is written.
void SkyCoordsOfUnitVector(const SkyVectorView& view, double x, double y, double z, double* first, double* second);

// Screen position, not rounded, of the view coordinates in the chart (fullSky) or the
// dome.
void SkyViewToScreen(double first, double second, bool fullSky, PixelRect rect, double* x, double* y);

// Screen position of a horizontal direction in the sky views; false, and (-1, -1), in
// the other modes.
bool HorizontalToScreen(double azimuth, double elevation, double* x, double* y, const SkyProjection& view);

// Screen position and depth (larger is nearer) of a heliocentric ecliptic point in metres.
void ProjectOrreryPoint(double x, double y, double z, double* screenX, double* screenY, double* depth,
                        const OrreryProjection& view);

// Equirectangular map: centre is {longitude, latitude}; the map is always centred on the
// equator vertically.
PixelPoint ProjectToFlatMap(double latitude, double longitude, AnglePair centre, PixelRect rect);

// One point on the globe. k is the distance from the Earth's centre in Earth radii (1 on
// the surface); d and bearing come from AngularSeparationAndBearing between the globe
// centre and the point. Unless forced, points beyond the limb land on a ring from the
// limb out to twice its radius.
struct GlobeProjection {
    PixelPoint point;
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;       // > 0 in front of the plane through the Earth's centre
    bool obstructed = false;  // behind the Earth and inside its disc
};

GlobeProjection ProjectToGlobeCore(bool force, double k, double d, double bearing, double centreX, double centreY,
                                   double radiusKm, double kmPerPixel);
void ProjectToGlobe(bool force, double k, double d, double bearing, double centreX, double centreY, double radiusKm,
                    double kmPerPixel, PixelPoint* point, float* depth);
// The sines and cosines of one direction from the globe's centre, for several points
// along it (a satellite and the point below it): the projection below gives
// ProjectToGlobeCore's results to the bit.
struct GlobeDirection {
    double d = 0.0;
    double sinD = 0.0, cosD = 1.0;
    double sinBearing = 0.0, cosBearing = 1.0;
    static GlobeDirection Of(double d, double bearing);
};
GlobeProjection ProjectToGlobeCore(bool force, double k, const GlobeDirection& direction, double centreX,
                                   double centreY, double radiusKm, double kmPerPixel);
void ProjectToGlobeObstructed(bool force, double k, double d, double bearing, double centreX, double centreY,
                              double radiusKm, double kmPerPixel, PixelPoint* point, float* depth, bool* obstructed);
