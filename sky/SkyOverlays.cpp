// The reference overlays of the sky views: each frame the tables' points become screen
// points, and the lines and labels are drawn inside the view's clip.

#include "sky/SkyReference.h"

#include "sky/SkyLayerCache.h"

#include "astro/Formatting.h"
#include "astro/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace astro;

namespace {

// Used for the equatorial and galactic labels, whose tables leave the colour field at 0; horizon
// labels carry a colour of their own.
constexpr COLORREF kLabelColour = RGB(220, 220, 220);

// Label positions are truncated toward zero; a broken coordinate goes far off screen.
int TruncatedPixel(double value)
{
    // Well inside the range of a 32-bit int, so the casts below stay defined even for an infinite
    // coordinate.
    constexpr double kLimit = 1.0e9;
    // The negated comparison also catches NaN, which would slip past a plain value < -kLimit. An
    // ordinary -12.7 passes on and becomes -12.
    if (!(value >= -kLimit))
        return static_cast<int>(-kLimit);
    return static_cast<int>(std::min(value, kLimit));
}

// Pens by line kind: index 0 is unused, a kind outside 1-5 takes pen 1.
struct OverlayPens {
    DcPen pen[6];
    const DcPen& ForKind(int kind) const { return (kind >= 1 && kind <= 5) ? pen[kind] : pen[1]; }
};

// Kinds are numbered per overlay: 2 marks both zero lines of the equatorial and galactic grids but
// only the north azimuth line of the horizon grid, and 3 is the ecliptic in the first and the
// horizon itself in the last. The numbers are given out where the tables are built, so a change
// there must be matched here.
OverlayPens PensFor(SkyOverlay overlay)
{
    OverlayPens p;
    switch (overlay) {
    case SkyOverlay::Equatorial:
        p.pen[1] = DcPen::Solid(2, RGB(50, 50, 50));
        p.pen[2] = DcPen::Solid(2, RGB(100, 20, 20));
        p.pen[3] = DcPen::Solid(2, RGB(65, 65, 131));
        p.pen[4] = DcPen::Solid(4, RGB(60, 60, 60));
        p.pen[5] = p.pen[1];  // the equatorial grid has four pens
        break;
    case SkyOverlay::Galactic:
        p.pen[1] = DcPen::Solid(2, RGB(50, 50, 50));
        p.pen[2] = DcPen::Solid(2, RGB(60, 80, 60));
        p.pen[3] = DcPen::Solid(2, RGB(80, 40, 40));
        p.pen[4] = DcPen::Solid(2, RGB(60, 60, 80));
        p.pen[5] = DcPen::Solid(2, RGB(80, 50, 50));
        break;
    case SkyOverlay::Horizon:
        p.pen[1] = DcPen::Solid(1, RGB(75, 95, 75));
        p.pen[2] = DcPen::Solid(2, RGB(130, 70, 70));
        p.pen[3] = DcPen::Solid(1, RGB(30, 120, 30));
        p.pen[4] = DcPen::Solid(1, RGB(70, 70, 100));
        p.pen[5] = DcPen::Solid(1, RGB(120, 120, 30));
        break;
    }
    return p;
}

}  // namespace

// Lets the cached path redraw a single changed line with the same pen DrawOverlayLines would give
// it. The whole set of pens is built on each call.
DcPen SkyOverlayPen(SkyOverlay overlay, int kind) { return PensFor(overlay).ForKind(kind); }

namespace {

// Passes traced pen moves straight to a device context. The pens are held by reference, so the
// OverlayPens object must outlive the sink, and the last pen selected stays selected until the
// caller puts the old one back.
class DeviceContextSink : public SkyPathSink {
public:
    DeviceContextSink(CDeviceContext& dc, const OverlayPens& pens) : dc_(dc), pens_(pens) {}
    void SelectKind(int kind) override { dc_.SelectPen(pens_.ForKind(kind)); }
    void MoveTo(int x, int y) override { dc_.MoveTo(x, y); }
    void LineTo(int x, int y) override { dc_.LineTo(x, y); }

private:
    CDeviceContext& dc_;
    const OverlayPens& pens_;
};

}  // namespace

void CSkyReference::ProjectSkyTable(SkyLineTable& lines, SkyLabelTable& labels, bool ofDate)
{
    // Both functions take the same arguments, so the choice between them is made once for lines
    // and labels alike. Either way first is a declination and second a right ascension, in
    // radians.
    const auto project = ofDate ? SkyCoordsOfDateForViewMode : SkyCoordsForViewMode;
    const bool fullSky = frame.FullSky();
    const PixelRect& rect = frame.view.projectionRect;
    // Counts are clamped to the arrays' capacity before they bound a loop, here and in the other
    // walks over the tables.
    const int lineCount = std::clamp(lines.count, 0, SkyLineTable::kCapacity);
    for (int l = 0; l < lineCount; ++l) {
        SkyLine& line = lines.lines[l];
        const int n = std::clamp(line.pointCount, 0, SkyLine::kCapacity);
        for (int i = 0; i < n; ++i) {
            // The view coordinates are stored beside the screen point because TraceOverlayLines
            // later reads viewFirst to decide what lies below the dome's horizon.
            project(line.first[i], line.second[i], &line.viewFirst[i], &line.viewSecond[i], frame.view);
            SkyViewToScreen(line.viewFirst[i], line.viewSecond[i], fullSky, rect, &line.screen[i].x, &line.screen[i].y);
        }
    }
    const int labelCount = std::clamp(labels.count, 0, SkyLabelTable::kCapacity);
    for (int i = 0; i < labelCount; ++i) {
        SkyLabel& label = labels.labels[i];
        project(label.first, label.second, &label.viewFirst, &label.viewSecond, frame.view);
        SkyViewToScreen(label.viewFirst, label.viewSecond, fullSky, rect, &label.screen.x, &label.screen.y);
    }
}

void CSkyReference::ProjectEquatorialOverlay()
{
    // The screen points are about to be overwritten, so the cache key that vouches for them is
    // dropped first. DrawSkyReusing records the new key once the projection returns; after a
    // direct call it stays empty and the next cached frame projects again.
    ForgetProjection(SkyOverlay::Equatorial);
    ProjectSkyTable(equatorialLines, equatorialLabels, true);
}

void CSkyReference::ProjectGalacticOverlay()
{
    ForgetProjection(SkyOverlay::Galactic);
    // The galactic points were turned into declination and right ascension when the table was
    // built, but not into those of the date, hence false.
    ProjectSkyTable(galacticLines, galacticLabels, false);
}

void CSkyReference::ProjectHorizonOverlay()
{
    ForgetProjection(SkyOverlay::Horizon);
    const int lineCount = std::clamp(horizonLines.count, 0, SkyLineTable::kCapacity);
    for (int l = 0; l < lineCount; ++l) {
        // These rows hold elevation in first and azimuth in second, and are passed on azimuth
        // first. Only the screen point is written: viewFirst and viewSecond of horizon lines are
        // not set here, so nothing may rely on them.
        SkyLine& line = horizonLines.lines[l];
        const int n = std::clamp(line.pointCount, 0, SkyLine::kCapacity);
        for (int i = 0; i < n; ++i)
            HorizontalToScreen(line.second[i], line.first[i], &line.screen[i].x, &line.screen[i].y, frame.view);
    }
    const int labelCount = std::clamp(horizonLabels.count, 0, SkyLabelTable::kCapacity);
    for (int i = 0; i < labelCount; ++i) {
        SkyLabel& label = horizonLabels.labels[i];
        HorizontalToScreen(label.second, label.first, &label.screen.x, &label.screen.y, frame.view);
    }
}

// In the dome, grid segments with both ends below the horizon are skipped. On the chart a
// segment that leaves one side comes back in on the other: it is drawn out to the edge
// from both ends. Horizon lines that pass over a celestial pole continue half a chart
// away, mirrored at the top or bottom edge. Both tests are measured from the chart's
// own rectangle, wherever the chart sits in the window.
void CSkyReference::TraceOverlayLines(SkyOverlay overlay, SkyPathSink& sink) const
{
    const SkyLineTable& table = Lines(overlay);
    const PixelRect& rect = frame.view.projectionRect;
    const bool fullSky = frame.FullSky();
    const bool horizon = overlay == SkyOverlay::Horizon;
    const int width = rect.right - rect.left;
    const int halfWidth = width / 2;
    // A jump between the outer quarters counts as a wrap round the edge. For a chart from 0 to 800
    // the limits are 200 and 600.
    const int leftQuarter = rect.left + width / 4;
    const int rightQuarter = rect.right - width / 4;
    const int centreY = (rect.top + rect.bottom) / 2;

    const int lineCount = std::clamp(table.count, 0, SkyLineTable::kCapacity);
    for (int l = 0; l < lineCount; ++l) {
        const SkyLine& line = table.lines[l];
        const int n = std::clamp(line.pointCount, 0, SkyLine::kCapacity);
        // Without points screen[0] holds nothing to start from; skipping before SelectKind also
        // keeps the recorder from opening an empty path.
        if (n == 0)
            continue;
        sink.SelectKind(line.kind);
        int px = RoundToInt(line.screen[0].x);
        int py = RoundToInt(line.screen[0].y);
        sink.MoveTo(px, py);
        for (int i = 1; i < n; ++i) {
            const int x = RoundToInt(line.screen[i].x);
            const int y = RoundToInt(line.screen[i].y);
            if (!fullSky) {
                // The horizon overlay has to be tested first, since its viewFirst is not filled
                // in. For the other grids one end above the horizon is enough to draw the segment,
                // and the view's clip cuts the rest.
                if (horizon || line.viewFirst[i] < kHalfPi || line.viewFirst[i - 1] < kHalfPi)
                    sink.LineTo(x, y);
                else
                    sink.MoveTo(x, y);
            } else if (x < leftQuarter && px > rightQuarter) {
                // On a chart from 0 to 800, going from 790 to 10 draws 790 to 810, then -10 to 10.
                // The parts beyond the edges fall to the clip, and the pen ends at the true point,
                // as the next segment expects.
                sink.LineTo(x + width, y);
                sink.MoveTo(px - width, py);
                sink.LineTo(x, y);
            } else if (x > rightQuarter && px < leftQuarter) {
                sink.LineTo(x - width, y);
                sink.MoveTo(px + width, py);
                sink.LineTo(x, y);
            } else if (horizon && std::abs(std::abs(x - px) - halfWidth) < width / 4 &&
                       (y >= centreY) == (py >= centreY)) {
                // Twice the edge minus y reflects y in that edge: with the top at 0, y = 10
                // becomes -10, just outside the chart.
                const int mirror = y >= centreY ? 2 * rect.bottom : 2 * rect.top;
                // The half-chart shift brings the far end back near the near one. On a chart 800
                // wide, from 100 to 500 near the top, reflectedX is 900, which is 800 away from
                // 100, so it drops to 100; reflectedPx is 500 and stays. The line leaves over the
                // top at 100 and returns at 500.
                int reflectedX = x + halfWidth;
                if (reflectedX - px > halfWidth)
                    reflectedX -= width;
                int reflectedPx = px + halfWidth;
                if (reflectedPx - x > halfWidth)
                    reflectedPx -= width;
                sink.LineTo(reflectedX, mirror - y);
                sink.MoveTo(reflectedPx, mirror - py);
                sink.LineTo(x, y);
            } else {
                sink.LineTo(x, y);
            }
            // The unwrapped, rounded position is carried on, so the next segment is judged by
            // where its start really lies on the chart.
            px = x;
            py = y;
        }
    }
}

void CSkyReference::DrawOverlayLines(CDeviceContext& dc, SkyOverlay overlay)
{
    const OverlayPens pens = PensFor(overlay);
    // Pen 1 is selected only to get hold of the caller's pen; each line then picks its own through
    // the sink.
    const DcPen oldPen = dc.SelectPen(pens.pen[1]);
    DeviceContextSink sink(dc, pens);
    TraceOverlayLines(overlay, sink);
    dc.SelectPen(oldPen);
}

std::string CSkyReference::LabelText(SkyOverlay overlay, const SkyLabel& label) const
{
    if (overlay == SkyOverlay::Equatorial) {
        // Right ascensions are stored from -180 to 150 degrees, so they are wrapped before
        // formatting: -30 becomes 330 degrees, which is 22 hours. Formatting at draw time lets a
        // changed format show without rebuilding the table.
        if (label.kind == SkyLabel::kRightAscension)
            return FormatAngle(WrapAngleTwoPi(label.second), frame.rightAscensionFormat, 1, 4);
        if (label.kind == SkyLabel::kDeclination)
            return FormatAngle(label.first, frame.otherAngleFormat, 1, 2);
    }
    return label.text;
}

void CSkyReference::DrawOverlayLabels(CDeviceContext& dc, SkyOverlay overlay)
{
    const SkyLabelTable& labels = Labels(overlay);
    // Alignment, background and text colour are left set in the context afterwards. Labels go out
    // in table order, so where two share a place the later one lies on top.
    dc.SetTextAlign(TextAlign::Baseline | TextAlign::Center);
    dc.SetBkColor(RGB(0, 0, 0));
    const int count = std::clamp(labels.count, 0, SkyLabelTable::kCapacity);
    for (int i = 0; i < count; ++i) {
        const SkyLabel& label = labels.labels[i];
        dc.SetTextColor(overlay == SkyOverlay::Horizon ? label.colour : kLabelColour);
        dc.TextOut(TruncatedPixel(label.screen.x), TruncatedPixel(label.screen.y), LabelText(overlay, label));
    }
}

void CSkyReference::DrawEquatorialLines(CDeviceContext& dc) { DrawOverlayLines(dc, SkyOverlay::Equatorial); }

void CSkyReference::DrawGalacticLines(CDeviceContext& dc) { DrawOverlayLines(dc, SkyOverlay::Galactic); }

void CSkyReference::DrawHorizonLines(CDeviceContext& dc) { DrawOverlayLines(dc, SkyOverlay::Horizon); }

void CSkyReference::DrawEquatorialLabels(CDeviceContext& dc) { DrawOverlayLabels(dc, SkyOverlay::Equatorial); }

void CSkyReference::DrawGalacticLabels(CDeviceContext& dc) { DrawOverlayLabels(dc, SkyOverlay::Galactic); }

void CSkyReference::DrawHorizonLabels(CDeviceContext& dc) { DrawOverlayLabels(dc, SkyOverlay::Horizon); }
