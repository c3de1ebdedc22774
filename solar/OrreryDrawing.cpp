/*
 * Paints the Solar System view: orbits shaded by depth, body discs with names, the reference axes
 * and the Sun. A body's position and polyline are recomputed first if asked, then the projected
 * points get their greys, and each orbit segment is cut against two plates into pieces that are
 * drawn, hidden or handed to g_orbitLineList. Segments continue from the current pen position, so
 * they must be drawn in order. Names avoid each other through a list of boxes that the caller
 * passes from body to body.
 */
#include "solar/OrreryDrawing.h"

#include "astro/Formatting.h"
#include "platform/DeviceContext.h"
#include "solar/OrbitLineList.h"
#include "solar/Planet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kOrbitBaseColour = RGB(70, 70, 70);
constexpr COLORREF kNameColour = RGB(220, 220, 220);
constexpr COLORREF kNameBackground = RGB(5, 0, 0);
constexpr COLORREF kAxisLabelColour = RGB(220, 220, 220);
constexpr COLORREF kSunColour = RGB(252, 231, 74);
constexpr int kSunRadius = 5;
constexpr int kBodyRadius = 2;
constexpr int kNameOffsetX = 3;
// Negative is upward: names are placed by their top edge, and y grows downward.
constexpr int kNameOffsetY = -14;
constexpr int kAxisSteps = 10;

OrreryPoint ScreenPoint(const OrbitPoint& p) { return {p.screenX, p.screenY, p.depth}; }

// A body's name stands just above and right of its disc. Zoomed out, the inner planets
// crowd around the Sun and their names would be written over each other: a name that
// would cover one already drawn goes below it instead.
PixelPoint NamePosition(const CDeviceContext& dc, int x, int y, const std::string& name,
                        std::vector<PixelRect>* placedNames)
{
    // For a body at (200, 100) the name's top left corner starts at (203, 86).
    PixelPoint at{x + kNameOffsetX, y + kNameOffsetY};
    if (!placedNames)
        return at;
    const PixelSize size = dc.GetTextExtent(name);
    // The whole box is tested, so the extent must be measured in the font that later draws the
    // text. The box is stored as moved, so later names avoid the place where this one really
    // stands.
    const PixelRect box = MoveBelowPlaced({at.x, at.y, at.x + size.cx, at.y + size.cy}, *placedNames);
    placedNames->push_back(box);
    return {box.left, box.top};
}

}  // namespace

void ComputeOrbitGreys(const OrbitPoint* points, int count, int* greys)
{
    // Also guards the read of points[0] below; greys is left untouched.
    if (count <= 0)
        return;
    double minX = points[0].screenX, maxX = minX;
    double minY = points[0].screenY, maxY = minY;
    double minZ = points[0].depth, maxZ = minZ;
    for (int k = 1; k < count; ++k) {
        minX = std::min(minX, points[k].screenX);
        maxX = std::max(maxX, points[k].screenX);
        minY = std::min(minY, points[k].screenY);
        maxY = std::max(maxY, points[k].screenY);
        minZ = std::min(minZ, points[k].depth);
        maxZ = std::max(maxZ, points[k].depth);
    }
    const double dx = maxX - minX;
    const double dy = maxY - minY;
    const double dz = maxZ - minZ;
    // No depth range (or no finite one): every point in the middle grey rather than 0/0.
    if (!(dz > 0.0) || !std::isfinite(dz)) {
        std::fill(greys, greys + count, kOrbitGreyMiddle);
        return;
    }
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    constexpr int kSpan = kOrbitGreyNear - kOrbitGreyFar;
    // The spread of greys follows the share of depth in the polyline's diagonal. With dx = 3, dy =
    // 0 and dz = 4, d is 5 and span is 85 * 4 / 5 = 68. Since d is at least dz, which is positive
    // here, the division is defined.
    const int span = RoundToInt(kSpan * dz / d);
    // Centres the spread on the middle grey: span 68 gives 34 + 83 - 68 = 49, so the farthest
    // point gets 49 and the nearest 117. The full span of 85 gives 40 to 125.
    const int offset = span / 2 + kOrbitGreyMiddle - span;
    for (int k = 0; k < count; ++k)
        greys[k] =
            std::clamp(RoundToInt(span * ((points[k].depth - minZ) / dz)) + offset, kOrbitGreyFar, kOrbitGreyNear);
}

void CPlanet::DrawInOrrery(CDeviceContext& dc, CPlanet& earth, const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b,
                           bool update, std::vector<PixelRect>* placedNames)
{
    // The order matters: UpdatePosition leaves the sky view's point in screenX_ and screenY_, and
    // PrepareOrreryOrbit replaces it with the orrery's. Without update, the values of the last
    // projection are drawn as they stand.
    if (update) {
        UpdatePosition(earth);
        PrepareOrreryOrbit();
    }
    const DcPen previousPen = dc.SelectPen(DcPen::DcColour());
    const DcBrush previousBrush = dc.SelectBrush(DcBrush::DcColour());
    dc.SetDCPenColor(kOrbitBaseColour);
    dc.SetDCBrushColor(kOrbitBaseColour);

    // Keeps the loops inside the fixed greys array below.
    const int count = std::clamp(orbitPointCount_, 0, kMaxOrbitPoints);
    if (count > 0) {
        int greys[kMaxOrbitPoints];
        ComputeOrbitGreys(orbitPoints_, count, greys);
        // DrawOrbitSegment draws from the current pen position, so the pen has to stand on the
        // first vertex before the loop.
        dc.MoveTo(RoundToInt(orbitPoints_[0].screenX), RoundToInt(orbitPoints_[0].screenY));
        if (locatorShown_) {
            for (int k = 1; k < count; ++k) {
                // A segment has a single grey, that of its end point.
                const int g = greys[k] & 0xFF;
                dc.SetDCPenColor(RGB(g, g, g));
                DrawOrbitSegment(dc, ScreenPoint(orbitPoints_[k - 1]), ScreenPoint(orbitPoints_[k]), a, b, g);
            }
        }
    }

    const OrreryPoint position{screenX_, screenY_, depth_};
    // One plate is enough to hide the disc, and the name goes with it. A null plate hides nothing.
    const bool hidden = (b && b->IsHiddenByPlane(position)) || (a && a->IsHiddenByPlane(position));
    if (!hidden) {
        const int x = RoundToInt(screenX_);
        const int y = RoundToInt(screenY_);
        dc.SetDCPenColor(bodyData_.colour);
        dc.SetDCBrushColor(bodyData_.colour);
        dc.Ellipse(x - kBodyRadius, y - kBodyRadius, x + kBodyRadius, y + kBodyRadius);
        if (nameShown_) {
            dc.SetTextColor(kNameColour);
            dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
            dc.SetBkColor(kNameBackground);
            const PixelPoint at = NamePosition(dc, x, y, bodyData_.name, placedNames);
            dc.TextOut(at.x, at.y, bodyData_.name);
        }
    }
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

// Cuts the segment with plate a, then cuts each resulting part with plate b. The pieces run in
// order from p1 to p2, so each starts where the one before left the pen. The caller has already
// set the pen colour; grey is only passed on with deferred pieces.
void CPlanet::DrawOrbitSegment(CDeviceContext& dc, const OrreryPoint& p1, const OrreryPoint& p2,
                               const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b, int grey)
{
    // The verdict of one plate on one part; without the plate the part is plainly visible.
    struct Verdict {
        OrreryPoint firstEnd;
        OrreryPoint secondEnd;
        bool split = false;
        bool clipFirst = false, clipSecond = false;
        bool visibleFirst = true, visibleSecond = false;
    };
    auto classify = [](const COrbitPlaneOverlay* plate, const OrreryPoint& from, const OrreryPoint& to) {
        Verdict v;
        // Both ends begin at the far end, so without a plate the first part is the whole segment.
        v.firstEnd = to;
        v.secondEnd = to;
        if (plate)
            v.split = plate->ClassifySegment(from, v.firstEnd, v.secondEnd, v.clipFirst, v.clipSecond, v.visibleFirst,
                                             v.visibleSecond);
        return v;
    };
    struct Piece {
        OrreryPoint start, end;
        bool visible;
        bool behindA, behindB;
    };
    // Two parts from plate a, each split at most once by plate b, make at most four pieces.
    Piece pieces[4];
    int pieceCount = 0;
    auto addPieces = [&](const OrreryPoint& start, const Verdict& partA, bool first) {
        const OrreryPoint& partEnd = first ? partA.firstEnd : partA.secondEnd;
        const bool partVisible = first ? partA.visibleFirst : partA.visibleSecond;
        const bool partClip = first ? partA.clipFirst : partA.clipSecond;
        const Verdict sectionB = classify(b, start, partEnd);
        // A piece is visible only if both plates leave it visible, while the two behind flags stay
        // separate so that the line list receives one for each plate.
        pieces[pieceCount++] = {start, sectionB.firstEnd, partVisible && sectionB.visibleFirst, partClip,
                                sectionB.clipFirst};
        if (sectionB.split)
            pieces[pieceCount++] = {sectionB.firstEnd, sectionB.secondEnd, partVisible && sectionB.visibleSecond,
                                    partClip, sectionB.clipSecond};
    };

    const Verdict partA = classify(a, p1, p2);
    addPieces(p1, partA, true);
    // The second part starts at the first cut. If a cuts at q and b cuts the rest at r, the pieces
    // are p1 to q, q to r and r to p2.
    if (partA.split)
        addPieces(partA.firstEnd, partA, false);

    for (int k = 0; k < pieceCount; ++k) {
        const Piece& piece = pieces[k];
        const int x = RoundToInt(piece.end.x);
        const int y = RoundToInt(piece.end.y);
        if (!piece.visible) {
            // A hidden piece still moves the pen; otherwise the next visible one would be drawn
            // from too far back.
            dc.MoveTo(x, y);
        } else if (piece.behindA || piece.behindB) {
            g_orbitLineList.AddSegment(piece.start, piece.end, piece.behindA, piece.behindB, grey);
            dc.MoveTo(x, y);
        } else {
            dc.LineTo(x, y);
        }
    }
}

void DrawOrreryAxisLines(CDeviceContext& dc, const OrreryPoint (&axes)[kOrreryAxisCount], int level,
                         const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b)
{
    if (level != 1 && level != 2)
        return;
    const OrreryPoint& o = axes[kAxisOrigin];
    const OrreryPoint& ve = axes[kAxisVernalEquinox];
    // The projected length of the vernal equinox axis, depth included, is the depth scale for the
    // shading of all the axes.
    const double length = std::sqrt((ve.x - o.x) * (ve.x - o.x) + (ve.y - o.y) * (ve.y - o.y) +
                                    (ve.depth - o.depth) * (ve.depth - o.depth));

    dc.SetTextAlign(TextAlign::Center | TextAlign::Baseline);
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetTextColor(kAxisLabelColour);
    dc.SetBkMode(BkMode::Transparent);
    const DcPen previousPen = dc.SelectPen(DcPen::DcColour());

    struct AxisEnd {
        OrreryAxis axis;
        int r, g, b;
        const char* label;
    };
    static constexpr AxisEnd kEnds[] = {
        {kAxisNorth, 255, 20, 20, "North"},
        {kAxisSouth, 128, 128, 255, nullptr},
        {kAxisVernalEquinox, 255, 20, 20, "Vernal Equinox"},
        {kAxisAutumnalEquinox, 128, 128, 255, "Autumnal Equinox"},
        {kAxisSummerSolstice, 128, 128, 255, "Summer Solstice"},
        {kAxisWinterSolstice, 128, 128, 255, "Winter Solstice"},
    };
    for (const AxisEnd& end : kEnds) {
        const OrreryPoint& e = axes[end.axis];
        // The exclusion has to come before the drawing, and it cuts the axis line and its label
        // alike.
        if (b && b->IsBehindPlane(e))
            b->ExcludeFromClip(dc);
        // Only the pole axis leaves the ecliptic, so only it can pass behind the ecliptic plate.
        const bool pole = end.axis == kAxisNorth || end.axis == kAxisSouth;
        if (pole && a && a->IsBehindPlane(e))
            a->ExcludeFromClip(dc);

        dc.MoveTo(RoundToInt(o.x), RoundToInt(o.y));
        for (int k = 1; k <= kAxisSteps; ++k) {
            const double depth = o.depth - k * (o.depth - e.depth) / kAxisSteps;
            // The shade is 0.6 at the origin, 1.0 at a point nearer by the full length and 0.2 at
            // one farther by it. A component of 255 is thus 153 at the origin and runs toward 255
            // or 51. A zero length keeps 0.6 instead of dividing by zero.
            const double f = length > 0.0 ? 0.6 + 0.4 * (depth - o.depth) / length : 0.6;
            dc.SetDCPenColor(
                RGB(RoundToInt(f * end.r) & 0xFF, RoundToInt(f * end.g) & 0xFF, RoundToInt(f * end.b) & 0xFF));
            dc.LineTo(RoundToInt(o.x - k * (o.x - e.x) / kAxisSteps), RoundToInt(o.y - k * (o.y - e.y) / kAxisSteps));
        }
        if (level == 2 && end.label)
            dc.TextOut(RoundToInt(e.x), RoundToInt(e.y), end.label);
        // Drops this axis's exclusions, which the next axis would otherwise inherit. It removes
        // the whole clip region, including one selected before the call.
        dc.SelectClipRgn(nullptr);
    }
    dc.SelectPen(previousPen);
}

void DrawOrrerySun(CDeviceContext& dc, PixelPoint centre)
{
    const DcPen previousPen = dc.SelectPen(DcPen::Solid(1, kSunColour));
    const DcBrush previousBrush = dc.SelectBrush(DcBrush::Solid(kSunColour));
    // Drawing from the reported box keeps the disc and the pixels it is said to cover in step.
    const PixelRect disc = OrrerySunBox(centre);
    dc.Ellipse(disc.left, disc.top, disc.right, disc.bottom);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

PixelRect OrrerySunBox(PixelPoint centre)
{
    // A centre of (100, 100) gives a box from 95 to 105 in both directions.
    return {centre.x - kSunRadius, centre.y - kSunRadius, centre.x + kSunRadius, centre.y + kSunRadius};
}
