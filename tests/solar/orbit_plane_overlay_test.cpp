// The orbit plates of the Solar System view: what lies behind them, how segments are
// classified against them, the depth plane they fit and the wedges they build.

#include "solar/OrbitPlaneOverlay.h"

#include "astro/Projections.h"
#include "solar/Planet.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kAU = 1.495978707e11;

// A ring of screen points around (cx, cy) with the given depth at every point; point 0
// is the ascending node.
std::vector<OrbitPoint> FlatRing(double cx, double cy, double radius, double depth, int n = 72)
{
    std::vector<OrbitPoint> ring(n + 1);
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        ring[k].screenX = cx + radius * std::cos(a);
        ring[k].screenY = cy + radius * std::sin(a);
        ring[k].depth = depth;
    }
    ring[0].start = true;
    return ring;
}

// A body's orbit polyline, projected into the orrery of the render state.
std::vector<OrbitPoint> ProjectedOrbit(double inclinationDeg, double nodeDeg, double periapsisDeg,
                                       double e = 0.1, double tiltDeg = 30.0, double spinDeg = 10.0)
{
    g_renderSolarViewParams = SolarViewParams{};
    g_renderSolarViewParams.scale = 200.0 / kAU;
    g_renderSolarViewParams.tilt = tiltDeg * kDeg;
    g_renderSolarViewParams.spin = spinDeg * kDeg;
    g_renderViewState.projectionCentre = {400, 300};

    SolarOrbitDlgData d;
    d.name = "Probe";
    d.semiMajorAxis = kAU;
    d.eccentricity = e;
    d.inclination = inclinationDeg * kDeg;
    d.ascendingNode = nodeDeg * kDeg;
    d.argumentOfPeriapsis = periapsisDeg * kDeg;
    CPlanet body;
    body.SetUserValues(d);
    body.BuildOrbitPoints();
    body.ProjectOrbitForOrrery();
    int count = 0;
    const OrbitPoint* points = body.GetOrbitPoints(count);
    return {points, points + count};
}

// A plate whose plane is depth 0, over a disc of radius 100 around (200, 200).
COrbitPlaneOverlay FlatPlate()
{
    const std::vector<OrbitPoint> ring = FlatRing(200, 200, 100, 0.0);
    COrbitPlaneOverlay plate;
    plate.Build(0.3, ring.data(), static_cast<int>(ring.size()), 200, 200, 0.0, RGB(0, 0, 90));
    return plate;
}

}  // namespace

// Every row of the classification table, against a plate at depth 0 over a disc: "behind"
// is a negative depth, "hidden" also inside the disc.
TEST(OrbitPlaneOverlay, ClassifySegmentTable)
{
    const COrbitPlaneOverlay plate = FlatPlate();
    ASSERT_FALSE(plate.IsEdgeOn());
    const OrreryPoint inBehind{190, 200, -5}, inFront{210, 200, 5};
    const OrreryPoint outBehind{400, 400, -5}, outFront{420, 400, 5};
    const OrreryPoint inBehind2{215, 195, -5};

    struct Row {
        const char* what;
        OrreryPoint p1, p2;
        bool split, clipFirst, clipSecond, visibleFirst, visibleSecond;
    };
    const Row rows[] = {
        {"behind, both hidden", inBehind, inBehind2, false, false, false, false, false},
        {"behind, one hidden", inBehind, outBehind, false, true, false, true, false},
        {"behind, neither hidden", outBehind, OrreryPoint{410, 390, -2}, false, false, false, true, false},
        {"behind not hidden to front", outBehind, inFront, false, false, false, true, false},
        {"behind hidden to front", inBehind, inFront, true, false, false, false, true},
        {"front to front", inFront, outFront, false, false, false, true, false},
        {"front to behind not hidden", inFront, outBehind, false, false, false, true, false},
        {"front to behind hidden", outFront, inBehind, true, false, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        OrreryPoint p2 = r.p2, end{};
        bool clipFirst = true, clipSecond = true, visibleFirst = true, visibleSecond = true;
        EXPECT_EQ(plate.ClassifySegment(r.p1, p2, end, clipFirst, clipSecond, visibleFirst, visibleSecond), r.split);
        EXPECT_EQ(clipFirst, r.clipFirst);
        EXPECT_EQ(clipSecond, r.clipSecond);
        EXPECT_EQ(visibleFirst, r.visibleFirst);
        EXPECT_EQ(visibleSecond, r.visibleSecond);
        EXPECT_EQ(end.x, r.p2.x);
        EXPECT_EQ(end.depth, r.p2.depth);
        // A split segment ends its first part at the midpoint, depth included.
        const OrreryPoint expectedP2 = r.split ? COrbitPlaneOverlay::Midpoint(r.p1, r.p2) : r.p2;
        EXPECT_DOUBLE_EQ(p2.x, expectedP2.x);
        EXPECT_DOUBLE_EQ(p2.y, expectedP2.y);
        EXPECT_DOUBLE_EQ(p2.depth, expectedP2.depth);
    }
}

// The fitted plane passes through every point of a projected inclined orbit, whatever
// the view, so "behind" means behind the orbit's own plane.
TEST(OrbitPlaneOverlay, FittedPlaneHoldsTheWholeOrbit)
{
    const double views[][2] = {{30, 10}, {-45, 120}, {75, -60}, {5, 200}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "tilt " << v[0] << " spin " << v[1]);
        const std::vector<OrbitPoint> orbit = ProjectedOrbit(25, 80, 40, 0.3, v[0], v[1]);
        COrbitPlaneOverlay plate;
        plate.Build(25 * kDeg, orbit.data(), static_cast<int>(orbit.size()), 400, 300, 0.0, RGB(0, 0, 90));
        ASSERT_FALSE(plate.IsEdgeOn());
        for (const OrbitPoint& p : orbit)
            EXPECT_NEAR(plate.DepthOfPlaneAt(p.screenX, p.screenY), p.depth, 1e-6 * (1.0 + std::fabs(p.depth)));
        // The Sun lies in every orbit's plane.
        EXPECT_NEAR(plate.DepthOfPlaneAt(400, 300), 0.0, 1e-6);
        const OrbitPoint& q = orbit[orbit.size() / 3];
        EXPECT_TRUE(plate.IsBehindPlane({q.screenX, q.screenY, q.depth - 1.0}));
        EXPECT_FALSE(plate.IsBehindPlane({q.screenX, q.screenY, q.depth + 1.0}));
    }
}

// A plate seen edge-on, one whose extremes share a coordinate, and one never built hide
// nothing, and the last leaves the clip alone.
TEST(OrbitPlaneOverlay, EdgeOnAndEmptyPlatesHideNothing)
{
    // An orbit seen exactly edge-on lies on one screen row; one whose extremes share an
    // x value on one column.
    std::vector<OrbitPoint> row = FlatRing(400, 300, 100, 0.0);
    std::vector<OrbitPoint> column = FlatRing(100, 100, 50, 0.0);
    for (size_t k = 0; k < row.size(); ++k) {
        row[k].screenY = 300;
        row[k].depth = 40.0 * std::sin(0.1 * k);
        column[k].screenX = 100;
        column[k].depth = 40.0 * std::cos(0.1 * k);
    }
    COrbitPlaneOverlay edgeOn;
    edgeOn.Build(0.2, row.data(), static_cast<int>(row.size()), 400, 300, 0.0, RGB(0, 0, 90));
    EXPECT_TRUE(edgeOn.IsEdgeOn());
    COrbitPlaneOverlay sharedExtremes;
    sharedExtremes.Build(0.2, column.data(), static_cast<int>(column.size()), 100, 100, 0.0, RGB(0, 0, 90));
    EXPECT_TRUE(sharedExtremes.IsEdgeOn());

    const COrbitPlaneOverlay never;
    EXPECT_EQ(never.PlaneCount(), 0);
    const COrbitPlaneOverlay* plates[] = {&edgeOn, &sharedExtremes, &never};
    for (const COrbitPlaneOverlay* plate : plates) {
        for (const OrreryPoint p : {OrreryPoint{400, 300, -1e9}, OrreryPoint{100, 100, -1e9}}) {
            EXPECT_FALSE(plate->IsBehindPlane(p));
            EXPECT_FALSE(plate->IsHiddenByPlane(p));
        }
    }
    CDeviceContext dc(50, 50);
    never.ExcludeFromClip(dc);
    EXPECT_FALSE(dc.HasClip());
    never.Draw(dc, 1, true, true, RGB(255, 0, 0), true, 1.0);
    EXPECT_EQ(dc.GetPixel(25, 25), RGB(0, 0, 0));
}

// Which wedge each orbit gets, from where the vernal-equinox direction and the periapsis
// fall relative to the descending node.
TEST(OrbitPlaneOverlay, WedgeStates)
{
    struct Row {
        double i, node, w;
        int planes, nodeState, periapsisState;
    };
    const Row rows[] = {
        {0, 40, 30, 1, 1, 1},     // in the ecliptic: one region, plain wedges
        {20, 0, 0, 2, 0, 0},      // equinox and periapsis on the ascending node: no wedges
        {20, 300, 60, 2, 2, 1},   // equinox and periapsis both before the descending node
        {20, 100, 250, 2, 1, 2},  // both past the descending node
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "i " << r.i << " node " << r.node << " w " << r.w);
        const std::vector<OrbitPoint> orbit = ProjectedOrbit(r.i, r.node, r.w);
        COrbitPlaneOverlay plate;
        plate.Build(r.i * kDeg, orbit.data(), static_cast<int>(orbit.size()), 400, 300, 0.0, RGB(0, 0, 90));
        EXPECT_EQ(plate.PlaneCount(), r.planes);
        EXPECT_EQ(plate.NodeWedgeState(), r.nodeState);
        EXPECT_EQ(plate.PeriapsisWedgeState(), r.periapsisState);
        EXPECT_EQ(plate.NodeWedgeRegion().IsEmpty(), r.nodeState == 0);
        EXPECT_EQ(plate.PeriapsisWedgeRegion().IsEmpty(), r.periapsisState == 0);
    }
}

// The plate cut out of the clip: a line drawn across it shows only outside the plate.
TEST(OrbitPlaneOverlay, ExcludeFromClipCutsThePlateOut)
{
    const COrbitPlaneOverlay plate = FlatPlate();
    CDeviceContext dc(400, 400);
    plate.ExcludeFromClip(dc);
    dc.SelectPen(DcPen::Solid(1, RGB(255, 255, 255)));
    dc.MoveTo(50, 200);
    dc.LineTo(350, 200);
    EXPECT_EQ(dc.GetPixel(60, 200), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(200, 200), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(340, 200), RGB(255, 255, 255));
}

TEST(OrbitPlaneOverlay, ExtendLine)
{
    bool right = false;
    EXPECT_EQ(COrbitPlaneOverlay::ExtendLine(0, 0, 30, 40, 10, &right), (PixelPoint{36, 48}));
    EXPECT_FALSE(right);
    EXPECT_EQ(COrbitPlaneOverlay::ExtendLine(100, 0, 70, 40, 10, &right), (PixelPoint{64, 48}));
    EXPECT_TRUE(right);
    // Closer than 2 pixels: the point itself.
    EXPECT_EQ(COrbitPlaneOverlay::ExtendLine(10, 10, 11, 11, 20), (PixelPoint{11, 11}));
}

// The plate drawn with its node wedge and labels, saved for a person to look at.
TEST(OrbitPlaneOverlay, DrawsRegionsWedgeAndLabels)
{
    const std::vector<OrbitPoint> orbit = ProjectedOrbit(25, 300, 60, 0.2, 60, 10);
    COrbitPlaneOverlay plate;
    plate.Build(25 * kDeg, orbit.data(), static_cast<int>(orbit.size()), 400, 300, 0.0, RGB(0, 0, 90));
    ASSERT_EQ(plate.NodeWedgeState(), 2);
    CDeviceContext dc(800, 600);
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    plate.Draw(dc, 1, true, false, RGB(90, 0, 0), true, 300 * kDeg);
    plate.Draw(dc, 2, true, false, RGB(90, 0, 0), true, 300 * kDeg);
    std::vector<std::string> labels;
    for (const DcTextRecord& t : texts)
        labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Vernal Equinox", "Ascending Node", "OM =   300.0deg",
                                                "Vernal Equinox", "Ascending Node", "OM =   300.0deg"}));
    // Plane region 2 lies wholly in the node's wedge here: filled in the wedge colour.
    int wedge = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (plate.PlaneRegion(2).Contains(x, y) && dc.GetPixel(x, y) == RGB(90, 0, 0))
                ++wedge;
    EXPECT_GT(wedge, 100);
    dc.Image().save("artifacts/orbit_plate.png");
}
