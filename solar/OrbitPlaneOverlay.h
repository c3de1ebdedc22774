#pragma once

// One orbit drawn as a plate in the Solar System view: the part of the orbit's plane north
// of the ecliptic and the part south of it as two filled regions, the wedge of the
// longitude of the ascending node and the wedge of the argument of periapsis, with their
// reference lines and labels. Besides drawing itself, a plate answers for every other
// orbit segment, axis or body of the frame whether it lies behind the plate, so the
// orrery can hide or defer what the plate covers.
//
// A plate lives for one frame on the render thread. One that was never built draws
// nothing and hides nothing.

#include "astro/StarDotTable.h"
#include "platform/Color.h"
#include "platform/DeviceContext.h"
#include "platform/Geometry.h"

struct OrbitPoint;

// A projected orrery point: screen x and y, and the depth (larger is nearer the viewer).
struct OrreryPoint {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
};

class COrbitPlaneOverlay : public CStarDotTable {
public:
    // The orbit polyline and the Sun.
    static constexpr int kMaxPolygonPoints = 451;

    COrbitPlaneOverlay();

    // Builds the plate of an orbit polyline (whose markers flag the ascending node at
    // point 0, the descending node, the periapsis and zero ecliptic longitude) around the
    // Sun's screen point, filled in the given colour. An inclination of 0 lays the whole
    // orbit into one plane region.
    void Build(double inclination, const OrbitPoint* points, int count, double sunX, double sunY,
               double sunDepth, COLORREF colour);

    // part 1 draws plane region 1 with what lies on it, part 2 plane region 2. angle
    // (radians) is written into the label of the shown wedge.
    void Draw(CDeviceContext& dc, int part, bool showNodeWedge, bool showPeriapsisWedge,
              COLORREF wedgeColour, bool showLines, double angle) const;

    // Behind: farther from the viewer than the plate's fitted plane at the same screen
    // point. Hidden: behind it and inside the plate's area.
    bool IsBehindPlane(const OrreryPoint& p) const;
    bool IsHiddenByPlane(const OrreryPoint& p) const;

    // Cuts the plate out of the context's clip region.
    void ExcludeFromClip(CDeviceContext& dc) const;

    // Classifies the segment p1 -> p2 against the plate. end receives p2; when the
    // segment is split (it crosses from in front into the plate's hidden area, or back)
    // p2 becomes the midpoint, so the first part runs p1 -> p2 and the second p2 -> end.
    // visible* tell whether each part is drawn at all, clip* whether it must wait for the
    // plate to be cut out of the clip. Returns whether the segment was split.
    bool ClassifySegment(const OrreryPoint& p1, OrreryPoint& p2, OrreryPoint& end, bool& clipFirst,
                         bool& clipSecond, bool& visibleFirst, bool& visibleSecond) const;

    static OrreryPoint Midpoint(const OrreryPoint& a, const OrreryPoint& b);
    // The point e pixels beyond (x2, y2) on the ray from (x1, y1); (x2, y2) itself when
    // the two lie closer than 2 pixels. rightAligned tells whether the ray runs leftward.
    static PixelPoint ExtendLine(int x1, int y1, int x2, int y2, double e, bool* rightAligned = nullptr);

    int PlaneCount() const { return planeCount_; }
    bool IsEdgeOn() const { return edgeOn_; }
    int NodeWedgeState() const { return nodeWedgeState_; }
    int PeriapsisWedgeState() const { return periapsisWedgeState_; }
    const DcRegion& PlaneRegion(int part) const { return part == 2 ? planeRegion2_ : planeRegion1_; }
    const DcRegion& NodeWedgeRegion() const { return nodeWedgeRegion_; }
    const DcRegion& PeriapsisWedgeRegion() const { return periapsisWedgeRegion_; }
    // The fitted plane: depth = z0 + A (x - x0) + B (y - y0).
    double DepthOfPlaneAt(double x, double y) const;

private:
    void BuildNodeWedge(const OrbitPoint* points, int count, double sunX, double sunY, int v, int s);
    void BuildPeriapsisWedge(const OrbitPoint* points, double sunX, double sunY, int p, int s);
    void FitDepthPlane(const OrbitPoint* points, int count);
    DcRegion WedgePolygon(int from, int to, PixelPoint sun) const;

    DcRegion planeRegion1_;
    DcRegion planeRegion2_;
    DcRegion nodeWedgeRegion_;
    int nodeWedgeState_ = 0;  // 0 none, 1 vernal equinox to the end of the orbit, 2 to the descending node
    PixelPoint vernalEquinoxPoint_;
    PixelPoint nodePoint_;
    PixelPoint sunPoint_;
    PixelPoint nodeLabelPoint_;
    DcRegion periapsisWedgeRegion_;
    int periapsisWedgeState_ = 0;  // 0 none, 1 ascending node to periapsis, 2 descending node to periapsis
    PixelPoint periapsisPoint_;
    PixelPoint periapsisLabelPoint_;
    int planeCount_ = 0;
    bool edgeOn_ = false;
    double x0_ = 0.0, y0_ = 0.0, z0_ = 0.0;
    double slopeA_ = 0.0, slopeB_ = 0.0;
    COLORREF colour_ = 0;

    // The orbit's screen points, rounded, for the polygons.
    PixelPoint polygon_[kMaxPolygonPoints];
    int polygonCount_ = 0;
};
