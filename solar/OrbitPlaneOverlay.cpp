/*
 * Turns an orbit polyline into filled screen regions and a plane of depth over screen position,
 * then uses both to draw the orbit as a plate and to tell what lies behind it. Build comes before
 * the other methods: it rounds the points into polygon_ and splits them at the descending node
 * before making the wedges, which read polygon_ and planeCount_. The queries compare a point's
 * depth with the fitted plane and, for hiding, also test the filled regions. A plate seen edge-on
 * hides nothing.
 */
#include "solar/OrbitPlaneOverlay.h"

#include "astro/Formatting.h"
#include "platform/Numbers.h"
#include "solar/Planet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr COLORREF kLineColour = RGB(23, 231, 122);
constexpr COLORREF kLabelBackground = RGB(0, 0, 0);
constexpr double kLabelDistance = 20.0;  // pixels beyond the point a label is aimed at
constexpr double kLineOvershoot = 10.0;  // pixels a reference line runs beyond its point

}  // namespace

COrbitPlaneOverlay::COrbitPlaneOverlay() = default;

// Takes the points from..to inclusive and closes the outline at the Sun. The buffer is one longer
// than kMaxPolygonPoints so that the Sun still fits after a full run of points.
DcRegion COrbitPlaneOverlay::WedgePolygon(int from, int to, PixelPoint sun) const
{
    PixelPoint buffer[kMaxPolygonPoints + 1];
    int n = 0;
    for (int k = from; k <= to && k < polygonCount_ && n < kMaxPolygonPoints; ++k)
        buffer[n++] = polygon_[k];
    buffer[n++] = sun;
    return DcRegion::Polygon(buffer, n, FillMode::Alternate);
}

void COrbitPlaneOverlay::Build(double inclination, const OrbitPoint* points, int count, double sunX,
                               double sunY, double sunDepth, COLORREF colour)
{
    (void)sunDepth;
    colour_ = colour;
    planeCount_ = 0;
    nodeWedgeState_ = 0;
    periapsisWedgeState_ = 0;
    edgeOn_ = false;
    planeRegion1_ = planeRegion2_ = nodeWedgeRegion_ = periapsisWedgeRegion_ = DcRegion();
    // polygon_ is filled for every k below count, so kMaxPolygonPoints must not be less than
    // CPlanet::kMaxOrbitPoints. A null or empty polyline returns with planeCount_ at 0, which
    // turns off drawing, hiding and clipping alike.
    count = std::clamp(count, 0, CPlanet::kMaxOrbitPoints);
    polygonCount_ = count;
    if (points == nullptr || count == 0)
        return;

    // With no descending node, or an inclination of 0, split stays at the last point and one
    // region takes the whole orbit. With 360 points and the node at 180, region 1 takes points 0
    // to 180 and region 2 takes 180 to 359, sharing point 180 so that they meet.
    int split = count - 1;
    int periapsis = 0;
    int vernalEquinox = 0;
    for (int k = 0; k < count; ++k) {
        const OrbitPoint& p = points[k];
        if (p.descendingNode && inclination != 0.0)
            split = k;
        if (p.periapsis)
            periapsis = k;
        if (p.zeroTrueLongitude)
            vernalEquinox = k;
        polygon_[k] = {RoundToInt(p.screenX), RoundToInt(p.screenY)};
    }

    planeRegion1_ = DcRegion::Polygon(polygon_, split + 1, FillMode::Alternate);
    planeCount_ = 1;
    if (split < count - 1) {
        planeRegion2_ = DcRegion::Polygon(polygon_ + split, count - split, FillMode::Alternate);
        planeCount_ = 2;
    }

    BuildNodeWedge(points, count, sunX, sunY, vernalEquinox, split);
    BuildPeriapsisWedge(points, sunX, sunY, periapsis, split);
    FitDepthPlane(points, count);
}

// The wedge runs from the vernal equinox to the end of the polyline, back at the ascending node.
// With 360 points and s = 180, v = 270 gives state 1 and points 270 to 359; v = 90 gives state 2
// and points 90 to 180, and Draw colours all of region 2 as well. The label index (count + v) / 2
// is the middle of that arc, 315 or 225.
void COrbitPlaneOverlay::BuildNodeWedge(const OrbitPoint* points, int count, double sunX, double sunY,
                                        int v, int s)
{
    (void)points;
    sunPoint_ = {RoundToInt(sunX), RoundToInt(sunY)};
    vernalEquinoxPoint_ = polygon_[v];
    nodePoint_ = polygon_[0];
    nodeLabelPoint_ = v == 0 ? polygon_[0] : polygon_[(count + v) / 2];
    if (v == 0) {
        nodeWedgeState_ = 0;
    } else if (planeCount_ == 1 || v >= s) {
        nodeWedgeState_ = 1;
        nodeWedgeRegion_ = WedgePolygon(v, count - 1, sunPoint_);
    } else {
        // The rest of the node's longitude is the whole of plane region 2.
        nodeWedgeState_ = 2;
        nodeWedgeRegion_ = WedgePolygon(v, s, sunPoint_);
    }
}

// Runs from the ascending node at point 0 up to the periapsis. With two regions and s = 180, p =
// 90 gives state 1 and points 0 to 90; p = 270 gives state 2 and points 180 to 270, with Draw
// colouring all of region 1 for the rest.
void COrbitPlaneOverlay::BuildPeriapsisWedge(const OrbitPoint* points, double sunX, double sunY, int p, int s)
{
    (void)points;
    sunPoint_ = {RoundToInt(sunX), RoundToInt(sunY)};
    nodePoint_ = polygon_[0];
    periapsisPoint_ = polygon_[p];
    periapsisLabelPoint_ = polygon_[p / 2];
    if (p == 0) {
        periapsisWedgeState_ = 0;
    } else if (planeCount_ == 1 || s >= p) {
        periapsisWedgeState_ = 1;
        periapsisWedgeRegion_ = WedgePolygon(0, p, sunPoint_);
    } else {
        // The rest of the angle is the whole of plane region 1.
        periapsisWedgeState_ = 2;
        periapsisWedgeRegion_ = WedgePolygon(s, p, sunPoint_);
    }
}

// Depth as a linear function of the screen position, through the points of largest and
// smallest x and of largest and smallest y.
void COrbitPlaneOverlay::FitDepthPlane(const OrbitPoint* points, int count)
{
    x0_ = points[0].screenX;
    y0_ = points[0].screenY;
    z0_ = points[0].depth;
    int maxX = 0, minX = 0, maxY = 0, minY = 0;
    for (int k = 1; k < count; ++k) {
        if (points[k].screenX > points[maxX].screenX) maxX = k;
        if (points[k].screenX < points[minX].screenX) minX = k;
        if (points[k].screenY > points[maxY].screenY) maxY = k;
        if (points[k].screenY < points[minY].screenY) minY = k;
    }
    const OrbitPoint& xHigh = points[maxX];
    const OrbitPoint& xLow = points[minX];
    const OrbitPoint& yHigh = points[maxY];
    const OrbitPoint& yLow = points[minY];
    // Dx or dy would be zero here, and both are divisors below. The slopes are left unset for this
    // orbit, so edgeOn_ has to be tested before DepthOfPlaneAt means anything.
    if (xHigh.screenX == xLow.screenX || yHigh.screenY == yLow.screenY) {
        edgeOn_ = true;
        return;
    }
    // Solves A Dx + B Dy = Dz and A dx + B dy = dz for the two slopes. With (10, 5, 10) and (5,
    // 10, 8), B = (0.8 - 0.5) / (1 - 0.25) = 0.4 and A = 1 - 0.2 = 0.8.
    const double Dx = xHigh.screenX - xLow.screenX;
    const double Dy = xHigh.screenY - xLow.screenY;
    const double Dz = xHigh.depth - xLow.depth;
    const double dx = yHigh.screenX - yLow.screenX;
    const double dy = yHigh.screenY - yLow.screenY;
    const double dz = yHigh.depth - yLow.depth;
    slopeB_ = (dz / dy - dx * Dz / (Dx * dy)) / (1.0 - dx * Dy / (Dx * dy));
    slopeA_ = Dz / Dx - Dy * slopeB_ / Dx;
    // The four extremes on one line through the plate: seen edge-on after all.
    edgeOn_ = !std::isfinite(slopeA_) || !std::isfinite(slopeB_);
}

double COrbitPlaneOverlay::DepthOfPlaneAt(double x, double y) const
{
    return z0_ + slopeA_ * (x - x0_) + slopeB_ * (y - y0_);
}

bool COrbitPlaneOverlay::IsBehindPlane(const OrreryPoint& p) const
{
    return planeCount_ != 0 && !edgeOn_ && p.depth < DepthOfPlaneAt(p.x, p.y);
}

bool COrbitPlaneOverlay::IsHiddenByPlane(const OrreryPoint& p) const
{
    if (planeCount_ == 0 || edgeOn_)
        return false;
    // Rounded like the polygon corners, so the test runs on the same pixel grid as the regions.
    const int x = RoundToInt(p.x);
    const int y = RoundToInt(p.y);
    const bool inside = planeRegion1_.Contains(x, y) || (planeCount_ == 2 && planeRegion2_.Contains(x, y));
    return inside && IsBehindPlane(p);
}

// Each Diff narrows the clip already in the context, so the cuts of several plates add up until
// the caller resets the clip.
void COrbitPlaneOverlay::ExcludeFromClip(CDeviceContext& dc) const
{
    if (planeCount_ > 0)
        dc.ExtSelectClipRgn(planeRegion1_, RegionOp::Diff);
    if (planeCount_ == 2)
        dc.ExtSelectClipRgn(planeRegion2_, RegionOp::Diff);
}

OrreryPoint COrbitPlaneOverlay::Midpoint(const OrreryPoint& a, const OrreryPoint& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.depth + b.depth) / 2.0};
}

bool COrbitPlaneOverlay::ClassifySegment(const OrreryPoint& p1, OrreryPoint& p2, OrreryPoint& end,
                                         bool& clipFirst, bool& clipSecond, bool& visibleFirst,
                                         bool& visibleSecond) const
{
    clipFirst = clipSecond = visibleFirst = visibleSecond = false;
    end = p2;
    const bool behind1 = IsBehindPlane(p1);
    const bool behind2 = IsBehindPlane(p2);
    const bool hidden1 = behind1 && IsHiddenByPlane(p1);
    const bool hidden2 = behind2 && IsHiddenByPlane(p2);

    if (behind1 && behind2) {
        if (hidden1 && hidden2)
            return false;  // wholly under the plate
        visibleFirst = true;
        // One end under the plate: drawn once the plate is cut out of the clip.
        clipFirst = hidden1 != hidden2;
        return false;
    }
    // The segment passes through the plane. If its rear end is hidden, the half up to the midpoint
    // is left out and the front half is drawn; the midpoint stands in for the true crossing.
    if (behind1) {
        if (!hidden1) {
            visibleFirst = true;
            return false;
        }
        p2 = Midpoint(p1, p2);
        visibleSecond = true;
        return true;
    }
    if (!behind2 || !hidden2) {
        visibleFirst = true;
        return false;
    }
    p2 = Midpoint(p1, p2);
    visibleFirst = true;
    clipSecond = true;
    return true;
}

// For (0, 0) to (30, 40) with e = 10 the length is 50 and k is 1.2, giving (36, 48). rightAligned
// is set before the short-length return, so it is valid either way.
PixelPoint COrbitPlaneOverlay::ExtendLine(int x1, int y1, int x2, int y2, double e, bool* rightAligned)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    if (rightAligned)
        *rightAligned = dx < 0.0;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 2.0)
        return {x2, y2};
    const double k = (length + e) / length;
    return {RoundToInt(x1 + dx * k), RoundToInt(y1 + dy * k)};
}

void COrbitPlaneOverlay::Draw(CDeviceContext& dc, int part, bool showNodeWedge, bool showPeriapsisWedge,
                              COLORREF wedgeColour, bool showLines, double angle) const
{
    const DcBrush orbitBrush = DcBrush::Solid(colour_);
    const DcBrush highlightBrush = DcBrush::Solid(wedgeColour);

    // The plain fill comes first because the wedges are painted over it. A part other than 1 or 2
    // fills both regions in one call.
    if (planeCount_ != 0 && part != 2) {
        dc.FillRegion(planeRegion1_, orbitBrush);
        if (showNodeWedge && nodeWedgeState_ >= 1)
            dc.FillRegion(nodeWedgeRegion_, highlightBrush);
        if (showPeriapsisWedge && periapsisWedgeState_ == 1)
            dc.FillRegion(periapsisWedgeRegion_, highlightBrush);
        else if (showPeriapsisWedge && periapsisWedgeState_ == 2)
            dc.FillRegion(planeRegion1_, highlightBrush);
    }
    if (planeCount_ == 2 && part != 1) {
        dc.FillRegion(planeRegion2_, orbitBrush);
        if (showNodeWedge && nodeWedgeState_ == 1)
            dc.FillRegion(nodeWedgeRegion_, highlightBrush);
        else if (showNodeWedge && nodeWedgeState_ == 2)
            dc.FillRegion(planeRegion2_, highlightBrush);
        if (showPeriapsisWedge && periapsisWedgeState_ == 2)
            dc.FillRegion(periapsisWedgeRegion_, highlightBrush);
    }
    if (!showLines || planeCount_ == 0)
        return;

    dc.SetTextColor(kLineColour);
    dc.SetBkColor(kLabelBackground);
    const DcPen previousPen = dc.SelectPen(DcPen::Solid(2, kLineColour));
    const unsigned previousAlign = dc.GetTextAlign();
    // Drops the horizontal alignment bits and keeps the rest, so a label changes only between left
    // and right.
    const unsigned vertical = previousAlign & ~TextAlign::Center;

    auto line = [&](PixelPoint target) {
        const PixelPoint tip = ExtendLine(sunPoint_.x, sunPoint_.y, target.x, target.y, kLineOvershoot);
        dc.MoveTo(sunPoint_.x, sunPoint_.y);
        dc.LineTo(tip.x, tip.y);
    };
    // A label left of the Sun is right-aligned, so its text grows away from the Sun instead of
    // back across the line.
    auto label = [&](PixelPoint target, const std::string& text) {
        bool rightAligned = false;
        const PixelPoint at =
            ExtendLine(sunPoint_.x, sunPoint_.y, target.x, target.y, kLabelDistance, &rightAligned);
        dc.SetTextAlign((rightAligned ? TextAlign::Right : TextAlign::Left) | vertical);
        dc.TextOut(at.x, at.y, text);
    };
    const double degrees = angle * 180.0 / std::numbers::pi;

    if (showNodeWedge) {
        line(vernalEquinoxPoint_);
        line(nodePoint_);
        label(vernalEquinoxPoint_, "Vernal Equinox");
        label(nodePoint_, "Ascending Node");
        label(nodeLabelPoint_, FormatC("OM = %7.1fdeg", degrees));
    }
    if (showPeriapsisWedge) {
        // The periapsis line belongs to the region that holds the periapsis.
        const bool periapsisOnThisPart = periapsisWedgeState_ == 0 ||
                                         (periapsisWedgeState_ == 1 && part != 2) ||
                                         (periapsisWedgeState_ == 2 && part == 2);
        line(nodePoint_);
        if (periapsisOnThisPart)
            line(periapsisPoint_);
        label(nodePoint_, "Ascending Node");
        if (periapsisOnThisPart)
            label(periapsisPoint_, "Periapsis");
        // Left out for part 2, so drawing the plate in two parts does not write the angle twice.
        if (part != 2)
            label(periapsisLabelPoint_, FormatC("w = %7.1fdeg", degrees));
    }
    dc.SetTextAlign(previousAlign);
    dc.SelectPen(previousPen);
}
