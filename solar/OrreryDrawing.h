#pragma once

// The pieces of the Solar System view that do not belong to one body: the depth greys of
// an orbit, the reference axes toward the ecliptic pole, the equinoxes and the solstices,
// and the Sun at the centre.

#include "solar/OrbitPlaneOverlay.h"

#include "platform/Geometry.h"

class CDeviceContext;
struct OrbitPoint;

// Orbit greys: nearer parts brighter, all within these bounds; an orbit without depth
// range takes the middle grey.
inline constexpr int kOrbitGreyFar = 40;
inline constexpr int kOrbitGreyNear = 125;
inline constexpr int kOrbitGreyMiddle = 83;

// The grey of each point of a projected orbit polyline, from the polyline's depth range
// weighed against its extent on screen: an orbit seen flat keeps close to the middle.
void ComputeOrbitGreys(const OrbitPoint* points, int count, int* greys);

// The projected origin and the ends of the six axes, in this order.
enum OrreryAxis { kAxisOrigin, kAxisNorth, kAxisSouth, kAxisVernalEquinox, kAxisAutumnalEquinox,
                  kAxisSummerSolstice, kAxisWinterSolstice, kOrreryAxisCount };

// Level 1 draws the axes, level 2 also their labels; 0 nothing. Each axis brightens
// toward the viewer. Parts behind a plate are cut out by the plate.
void DrawOrreryAxisLines(CDeviceContext& dc, const OrreryPoint (&axes)[kOrreryAxisCount], int level,
                         const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b);

// The Sun's disc at the projection centre, and the pixels it covers.
void DrawOrrerySun(CDeviceContext& dc, PixelPoint centre);
PixelRect OrrerySunBox(PixelPoint centre);
