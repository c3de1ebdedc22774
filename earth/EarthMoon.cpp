// The Moon on the globe (render thread, but for the flag): its orbit from half a month
// back to 0.6 of a month ahead, shaded by depth and split into the parts behind and in
// front of the globe, and its disc at true size and distance with the Earth's phase.

#include "earth/EarthDisplay.h"

#include "astro/Moon.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/DeviceContext.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>

namespace {

// Both windows are in days, as they are added to a Julian day. Together they span 1.1 months:
// TrimMoonTrack cuts points beyond them and ExtendMoonTrack fills up to them.
constexpr double kPastWindow = 0.5 * MoonTrackRing::kMonth;
constexpr double kFutureWindow = 0.6 * MoonTrackRing::kMonth;
constexpr double kMoonToEarthRadius = 0.2728143148642285;
// Half of kMoonToEarthRadius, because it is multiplied by the globe's full width, which is two
// radii. A globe 1000 pixels wide gives a Moon radius of 136.
constexpr double kMoonDiscPerGlobeWidth = 0.13640715743211426;

// The remainder of a negative number is negative in C++, so the capacity is added and the
// remainder taken again: -1 becomes kCapacity - 1. ExtendMoonTrack needs this when it steps back
// from slot 0.
int Wrap(int index)
{
    return ((index % MoonTrackRing::kCapacity) + MoonTrackRing::kCapacity) % MoonTrackRing::kCapacity;
}

}  // namespace

void CEarthDisplay::SetMoonDisplay(bool on)
{
    std::lock_guard<std::mutex> lock(moonDisplayLock_);
    moonDisplayOn_ = on;
}

bool CEarthDisplay::MoonDisplayOn() const
{
    std::lock_guard<std::mutex> lock(moonDisplayLock_);
    return moonDisplayOn_;
}

// The order matters: trimming settles where the ring starts and ends, extending continues from
// there, and projecting needs the finished ring. The arrays are allocated on first use and must
// exist before ExtendMoonTrack, which dereferences them. While the display is off the ring is left
// as it stands.
void CEarthDisplay::UpdateMoonTrack()
{
    if (!MoonDisplayOn())
        return;
    if (!moonTrack.positions)
        moonTrack.positions = std::make_unique<MoonTrackArrays>();
    TrimMoonTrack();
    ExtendMoonTrack();
    ProjectMoonTrack();
}

void CEarthDisplay::TrimMoonTrack()
{
    MoonTrackRing& m = moonTrack;
    if (!MoonDisplayOn()) {
        m.count = 0;
        return;
    }
    const double t = g_renderClockState.currentTime.julianDay;
    const bool forward = g_renderClockState.forward;
    // Start and end fall together on the edge from which ExtendMoonTrack will fill: the past edge
    // when time runs forward, the future edge when it runs backward. The first point then lies one
    // step inside that edge.
    auto reset = [&] {
        m.start = m.end = forward ? t - kPastWindow : t + kFutureWindow;
        m.head = 0;
        m.count = 0;
    };
    // A time outside the stored span means the clock has jumped, so the old points are dropped
    // rather than bridged.
    if (m.count < 1 || t < m.start || t > m.end) {
        reset();
        return;
    }
    if (forward) {
        // Points run from the oldest at head to the newest at head + count - 1, whichever way time
        // runs. When the last one goes, start is read from a slot no longer in use; the reset
        // below replaces it.
        while (m.count > 0 && m.times[m.head] < t - kPastWindow) {
            --m.count;
            m.head = Wrap(m.head + 1);
            m.start = m.times[m.head];
        }
    } else {
        while (m.count > 0 && m.times[Wrap(m.head + m.count - 1)] > t + kFutureWindow) {
            --m.count;
            m.end = m.times[Wrap(m.head + m.count - 1)];
        }
    }
    if (m.count == 0)
        reset();
}

void CEarthDisplay::ExtendMoonTrack()
{
    MoonTrackRing& m = moonTrack;
    if (m.count > MoonTrackRing::kFullCount)
        m.count = MoonTrackRing::kFullCount;
    const double t = g_renderClockState.currentTime.julianDay;
    if (g_renderClockState.forward) {
        int slot = Wrap(m.head + m.count);
        // The extra step in the limit lets the last point reach or pass the window's edge, by less
        // than one step, so the orbit does not end short of it. The count limit stops the filling
        // first if the ring is full.
        for (double time = m.end + MoonTrackRing::kStep;
             time < t + kFutureWindow + MoonTrackRing::kStep && m.count < MoonTrackRing::kFullCount;
             time += MoonTrackRing::kStep) {
            m.times[slot] = time;
            m.end = time;
            ComputeMoonPosition(*m.positions, slot, time);
            slot = Wrap(slot + 1);
            ++m.count;
        }
    } else {
        // Running backward, new points go in before head, and head moves with each one, so the
        // times still rise from head onward.
        int slot = Wrap(m.head - 1);
        for (double time = m.start - MoonTrackRing::kStep;
             time > t - kPastWindow - MoonTrackRing::kStep && m.count < MoonTrackRing::kFullCount;
             time -= MoonTrackRing::kStep) {
            m.times[slot] = time;
            m.start = time;
            ComputeMoonPosition(*m.positions, slot, time);
            m.head = slot;
            slot = Wrap(slot - 1);
            ++m.count;
        }
    }
}

void CEarthDisplay::ProjectMoonTrack()
{
    if (!MoonDisplayOn())
        return;
    MoonTrackRing& m = moonTrack;
    const double julianDay = g_renderClockState.currentTime.julianDay;
    // One sidereal angle and one rotation, those of the present moment, serve every point. The
    // track therefore shows as an orbit around the globe as it stands now, not as a trace over
    // turning ground.
    const double s = GreenwichMeanSiderealTime(julianDay);
    const FrameRotation toDate = FrameOfDate(julianDay);
    auto project = [&](double ra, double dec, double radii, PixelPoint* point, float* depth) {
        const AnglePair ground = GroundPointOfDirection(ra, dec, toDate, s);
        double separation = 0.0, bearing = 0.0;
        AngularSeparationAndBearing(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude, ground.second,
                                    ground.first, &separation, &bearing);
        ProjectToGlobe(true, radii, separation, bearing, render->globeCentreX, render->globeCentreY, earthRadiusKm,
                       render->globeScale, point, depth);
    };
    // The disc takes the current position instead of a stored one, so it can stand between two
    // points of the orbit.
    project(g_moonPosition.rightAscension, g_moonPosition.declination, g_moonPosition.earthRadii, &m.moonScreen,
            &m.moonDepth);
    for (int n = 0; n < m.count; ++n) {
        const int i = Wrap(m.head + n);
        project(m.positions->coordinates[i].first, m.positions->coordinates[i].second, m.positions->earthRadii[i],
                &m.screen[i], &m.depths[i]);
    }
}

void CEarthDisplay::DrawMoonOnGlobe(CDeviceContext& dc, bool front, const DcRegion& restoreClip)
{
    // The orbit comes first, so that the disc covers the line passing through it.
    DrawMoonOrbit(dc, front);
    DrawMoonDisc(dc, front, restoreClip);
}

void CEarthDisplay::DrawMoonOrbit(CDeviceContext& dc, bool front)
{
    const MoonTrackRing& m = moonTrack;
    if (!MoonDisplayOn() || m.count < 2)
        return;
    // Starting both at zero keeps the centre plane inside the range even if every point lies on
    // one side of it.
    float dMax = 0.0f, dMin = 0.0f;
    for (int n = 0; n < m.count; ++n) {
        dMax = std::max(dMax, m.depths[Wrap(m.head + n)]);
        dMin = std::min(dMin, m.depths[Wrap(m.head + n)]);
    }
    // All points on the centre plane: one grey for all, no division by a zero range.
    const double range = dMax - dMin;
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(1, RGB(84, 84, 84)));
    bool gap = true;
    for (int n = 0; n + 1 < m.count; ++n) {
        const int a = Wrap(m.head + n);
        const int b = Wrap(a + 1);
        // A segment that crosses the centre plane belongs to both passes, so no hole appears where
        // the orbit goes behind.
        const bool inPass =
            front ? (m.depths[a] >= 0.0f || m.depths[b] >= 0.0f) : (m.depths[a] < 0.0f || m.depths[b] < 0.0f);
        if (!inPass) {
            gap = true;
            continue;
        }
        // With depths from -10 to 10, a segment ending at -10 gets grey 84 and one ending at 0
        // gets 169; nearer is brighter.
        const double share = range > 0.0 ? (m.depths[b] - dMin) / range : 1.0;
        const int g = std::clamp(static_cast<int>(255.0 * (0.33 + 0.67 * share)), 0, 255);
        dc.SelectPen(DcPen::Solid(1, RGB(g, g, g)));
        // After a drawn segment the pen already stands at point a; a move is needed only at the
        // start or after a skipped segment.
        if (gap)
            dc.MoveTo(m.screen[a].x, m.screen[a].y);
        dc.LineTo(m.screen[b].x, m.screen[b].y);
        gap = false;
    }
    dc.SelectPen(oldPen);
}

// Shrinks the globe's night polygon about the globe's centre and moves it to the Moon. A point 100
// pixels right of the centre lands about 27 pixels right of the Moon's. The polygon and screenRect
// must belong to the same layout.
void CEarthDisplay::BuildMoonPhasePolygon()
{
    const PixelRect& square = render->screenRect;
    const double cx = (square.left + square.right) / 2.0;
    const double cy = (square.top + square.bottom) / 2.0;
    moonPhasePolygon.clear();
    for (const PixelPoint& p : nightSide.polygon) {
        moonPhasePolygon.push_back({static_cast<int>(moonTrack.moonScreen.x + (p.x - cx) * kMoonToEarthRadius + 0.5),
                                    static_cast<int>(moonTrack.moonScreen.y + (p.y - cy) * kMoonToEarthRadius + 0.5)});
    }
}

void CEarthDisplay::DrawMoonDisc(CDeviceContext& dc, bool front, const DcRegion& restoreClip)
{
    if (!MoonDisplayOn() || !moonTrack.positions)
        return;
    // The disc is drawn whole in a single pass; depth zero counts as front.
    if (front != (moonTrack.moonDepth >= 0.0f))
        return;
    BuildMoonPhasePolygon();
    const PixelRect& square = render->screenRect;
    const int r = static_cast<int>((square.right - square.left) * kMoonDiscPerGlobeWidth + 0.5);
    const PixelPoint c = moonTrack.moonScreen;
    // Only the part inside the clip counts: cut to its box, a disc zoomed far past the
    // window costs the window's rows.
    const DcRegion disc = plainDrawing_ ? DcRegion::Ellipse(c.x - r, c.y - r, c.x + r, c.y + r)
                                        : DcRegion::Ellipse(c.x - r, c.y - r, c.x + r, c.y + r, restoreClip.Bounds());
    DcRegion clip;
    // Clipping to the disc keeps the phase polygon's rounded corners from showing outside its
    // edge, and the old clip still holds.
    clip.Combine(disc, restoreClip, RegionOp::And);
    dc.SelectClipRgn(&clip);
    const COLORREF light = RGB(200, 200, 200);
    const COLORREF shade = RGB(100, 100, 100);
    // The flag tells which part the polygon covers: when set, it is the light part on a dark disc,
    // otherwise the dark part on a light one.
    const COLORREF discColour = nightSide.sunFlag ? shade : light;
    const COLORREF phaseColour = nightSide.sunFlag ? light : shade;
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(1, discColour));
    const DcBrush oldBrush = dc.SelectBrush(DcBrush::Solid(discColour));
    dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
    if (moonPhasePolygon.size() >= 3)
        dc.FillPolygon(moonPhasePolygon.data(), static_cast<int>(moonPhasePolygon.size()), FillMode::Alternate,
                       DcBrush::Solid(phaseColour));
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    // Back to the clip that was in force before the disc.
    dc.SelectClipRgn(&restoreClip);
}
