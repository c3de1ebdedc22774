/*
 * Draws an Earth reference grid, its labels, an eclipse track and position markers over either a
 * flat map or a globe. The constructor lays out the grid and label positions once, in radians, and
 * Init then supplies the view block that every projection reads. Draw is the entry for a frame: it
 * refreshes the stored screen points of lines and labels only after a view change, then paints
 * from them, while track and markers are projected anew whenever they are drawn. On the globe a
 * point goes through its angular separation and bearing from the globe's centre, and the
 * separation also tells the near half from the far half.
 */
#include "earth/EarthReferenceLines.h"

#include "astro/Projections.h"
#include "astro/Transforms.h"
#include "astro/ViewDataText.h"
#include "platform/Geometry.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using astro::kPi;
constexpr double kDeg = kPi / 180.0;
// Tied to the loop bounds in AddCircle and AddMeridian: 360 / 2.5 = 144 steps and 180 / 2.5 = 72.
// A finer step needs new bounds there, and the points must still fit in kMaxPoints.
constexpr double kStepDeg = 2.5;
// Separation of the limb from the globe's centre: a point at this angle or more lies on the far
// half.
constexpr double kQuarterTurn = kPi / 2.0;

DcPen LinePen(int kind)
{
    switch (kind) {
    case 2: return DcPen::Solid(2, RGB(100, 20, 20));
    case 4: return DcPen::Dotted(1, RGB(130, 130, 130));
    default: return DcPen::Solid(2, RGB(70, 70, 70));
    }
}

// A track segment takes the first pen when both its ends are flagged total, the second when
// neither is, and the third when the two differ.
const DcPen kTotalTrackPen = DcPen::Solid(2, RGB(150, 150, 0));
const DcPen kAnnularTrackPen = DcPen::Solid(2, RGB(75, 75, 0));
const DcPen kTransitionTrackPen = DcPen::Solid(2, RGB(110, 110, 0));

// Zero counts as positive, so longitude 0 reads "0 E", while -180 reads "180 W".
std::string DegreesText(int value, const char* positive, const char* negative)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i %s", std::abs(value), value >= 0 ? positive : negative);
    return text;
}

}  // namespace

CEarthReferenceLines::CEarthReferenceLines()
{
    for (int lat : {-60, -30, 0, 30, 60}) {
        AddCircle(lat, lat == 0 ? 2 : 1);
        const std::string text = lat == 0 ? std::string("Equator") : DegreesText(lat, "N", "S");
        // The two copies stand 180 degrees of longitude apart. On the equator they are antipodes,
        // so turning one out of sight on the globe brings the other into view.
        AddLabel(text, lat, 75.0);
        AddLabel(text, lat, -105.0);
    }
    struct Circle {
        double latitude;
        const char* text;
        double lon1, lon2;
    };
    // A longitude may exceed 180 here: 195 is the same meridian as -165, and AddLabel wraps it.
    const Circle circles[] = {
        {66.56, "Arctic Circle : 66.56 N", 75.0, -105.0},
        {23.44, "Northern Tropic (Cancer) : 23.44 N", 155.0, -35.0},
        {-23.44, "Southern Tropic (Capricorn) : 23.44 S", 195.0, -15.0},
        {-66.56, "Antarctic Circle : 66.56 S", 195.0, -15.0},
    };
    for (const Circle& c : circles) {
        AddCircle(c.latitude, 4);
        AddLabel(c.text, c.latitude, c.lon1);
        AddLabel(c.text, c.latitude, c.lon2);
    }
    // Stops at 150 because 180 would draw the -180 meridian a second time. That makes 12
    // meridians, which with the 9 circles fill 21 of the kLineCapacity slots.
    for (int lon = -180; lon <= 150; lon += 30) {
        AddMeridian(lon, lon == 0 ? 2 : 1);
        const std::string text = DegreesText(lon, "E", "W");
        AddLabel(text, 45.0, lon);
        AddLabel(text, -45.0, lon);
    }
    AddLabel("Prime Meridian", -5.0, 0.0);
    AddLabel("North Pole", 90.0, 0.0);
    // The label count ends at 45: 10 for the grid circles, 8 for the tropics and polar circles, 24
    // for the meridians and these last 3. Additions must keep it within kLabelCapacity.
    AddLabel("South Pole", -90.0, 0.0);
}

void CEarthReferenceLines::AddCircle(double latitudeDeg, int kind)
{
    EarthReferenceLine& line = lines[lineCount++];
    line.kind = kind;
    line.pointCount = 0;
    // The bound is inclusive: 145 points run from -180 to +180, so the last repeats the first
    // place and closes the circle on the globe.
    for (int i = 0; i <= 144; ++i) {
        line.latitudes[line.pointCount] = latitudeDeg * kDeg;
        line.longitudes[line.pointCount] = (-180.0 + i * kStepDeg) * kDeg;
        ++line.pointCount;
    }
}

void CEarthReferenceLines::AddMeridian(double longitudeDeg, int kind)
{
    EarthReferenceLine& line = lines[lineCount++];
    line.kind = kind;
    line.pointCount = 0;
    // 73 points from pole to pole, with i = 36 falling on the equator.
    for (int i = 0; i <= 72; ++i) {
        line.latitudes[line.pointCount] = (-90.0 + i * kStepDeg) * kDeg;
        line.longitudes[line.pointCount] = longitudeDeg * kDeg;
        ++line.pointCount;
    }
}

void CEarthReferenceLines::AddLabel(const std::string& text, double latitudeDeg, double longitudeDeg)
{
    EarthReferenceLabel& label = labels[labelCount++];
    label.text = text;
    label.latitude = latitudeDeg * kDeg;
    label.longitude = WrapAngle(longitudeDeg * kDeg);
}

// Keeps the pointers, not copies, so both records must outlive this object. Later changes to the
// block's centre, scale or rectangle take effect at the next projection.
void CEarthReferenceLines::Init(PlanetViewParams* renderBlock, PlanetBodyData* earthRecord, double radiusKm)
{
    render = renderBlock;
    earth = earthRecord;
    earthRadiusKm_ = radiusKm;
    labelFont = DcFont::Point(10.5, "Bahnschrift SemiBold");
}

bool CEarthReferenceLines::Globe() const
{
    // Every mode other than 6 is handled as a flat map. The mode is read afresh on each call, so
    // it must hold still during a frame, or points projected for one view would be drawn by the
    // rules of the other.
    return g_renderViewState.displayMode == 6;
}

// On the globe the distance is the separation in radians, to be compared with kQuarterTurn. A
// point of the far half still gets a screen point, so callers that want it hidden must test the
// distance themselves.
PixelPoint CEarthReferenceLines::Project(double latitude, double longitude, double* distance) const
{
    if (Globe()) {
        double d = 0.0, bearing = 0.0;
        AngularSeparationAndBearing(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude, latitude,
                                    longitude, &d, &bearing);
        if (distance)
            *distance = d;
        PixelPoint point;
        float depth = 0.0f;
        ProjectToGlobe(false, 1.0, d, bearing, render->globeCentreX, render->globeCentreY, earthRadiusKm_,
                       render->globeScale, &point, &depth);
        return point;
    }
    // The map has no far half; zero makes each point count as visible.
    if (distance)
        *distance = 0.0;
    return ProjectToFlatMap(latitude, longitude, {render->mapCentralLongitude, 0.0}, render->screenRect);
}

// Later steps paint over earlier ones: grid, eclipse track, markers, then the texts. Level 0 draws
// nothing, and only level 2 adds the texts. At level 2 a view 60 pixels wide shows track and
// markers alone, one of 200 adds the grid, and one of 320 the labels.
void CEarthReferenceLines::Draw(CDeviceContext& dc)
{
    if (!render)
        return;
    const DcFont oldFont = dc.SelectFont(labelFont);
    const COLORREF oldText = dc.SetTextColor(RGB(255, 255, 255));
    const COLORREF oldBk = dc.SetBkColor(RGB(0, 0, 0));
    const BkMode oldMode = dc.SetBkMode(BkMode::Transparent);

    const int width = render->screenRect.right - render->screenRect.left;
    const int level = render->referenceLevel;
    // A switch between the map and the globe is a change too, whatever the flags say.
    const int mode = g_renderViewState.displayMode;
    const bool changed = g_renderEarthViewState.panChanged || g_renderEarthViewState.rotationChanged ||
                         g_renderEarthViewState.referenceLevelChanged || mode != projectedMode_;
    // Labels remember their own mode because they can be skipped while lines are drawn, at level 1
    // or in a narrow view. The lines would then have taken note of the new mode already, and the
    // labels would later appear at points of the old view.
    const bool labelsChanged = changed || mode != labelsProjectedMode_;
    if (level != 0 && width >= kMinLinesWidth) {
        if (changed) {
            ProjectLines();
            projectedMode_ = mode;
        }
        DrawLines(dc);
    }
    if (level != 0 && width >= kMinMarkersWidth) {
        DrawEclipsePath(dc);
        DrawMarkers(dc);
    }
    if (level == 2 && width >= kMinLabelsWidth) {
        if (labelsChanged) {
            ProjectLabels();
            labelsProjectedMode_ = mode;
        }
        DrawLabels(dc);
        DrawPositionLabels(dc);
    }

    // The caller gets its device context back with the settings it had.
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBk);
    dc.SetTextColor(oldText);
    dc.SelectFont(oldFont);
}

// Must run before the globe projection, which reads these separations and bearings; DrawLines uses
// the separations again to hide the far half.
void CEarthReferenceLines::PrepareLinesForGlobe()
{
    for (int k = 0; k < lineCount; ++k) {
        EarthReferenceLine& line = lines[k];
        for (int i = 0; i < line.pointCount; ++i)
            AngularSeparationAndBearing(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude,
                                        line.latitudes[i], line.longitudes[i], &line.distances[i], &line.bearings[i]);
    }
}

void CEarthReferenceLines::ProjectLines()
{
    if (Globe()) {
        PrepareLinesForGlobe();
        for (int k = 0; k < lineCount; ++k) {
            EarthReferenceLine& line = lines[k];
            for (int i = 0; i < line.pointCount; ++i) {
                float depth = 0.0f;
                ProjectToGlobe(false, 1.0, line.distances[i], line.bearings[i], render->globeCentreX,
                               render->globeCentreY, earthRadiusKm_, render->globeScale, &line.screen[i], &depth);
            }
        }
        return;
    }
    for (int k = 0; k < lineCount; ++k) {
        EarthReferenceLine& line = lines[k];
        for (int i = 0; i < line.pointCount; ++i) {
            line.distances[i] = 0.0;
            line.screen[i] = Project(line.latitudes[i], line.longitudes[i]);
        }
    }
}

// Expects the pen at the previous point and leaves it at the current one, so calls can be chained.
void CEarthReferenceLines::SegmentTo(CDeviceContext& dc, PixelPoint previous, PixelPoint current) const
{
    const PixelRect& r = render->screenRect;
    const int w = r.right - r.left;
    const int q1 = static_cast<int>(r.left + w * 0.25 + 0.5);
    const int q3 = static_cast<int>(r.left + w * 0.75 + 0.5);
    // A jump between the outer quarters is taken as a wrap, since neighbouring points lie close
    // together. With left 0 and width 800 the limits are 200 and 600: going from x = 790 to x = 10
    // draws to 810, restarts at -10 and ends at 10.
    if (current.x < q1 && previous.x > q3) {
        dc.LineTo(current.x + w, current.y);
        dc.MoveTo(previous.x - w, previous.y);
    } else if (current.x > q3 && previous.x < q1) {
        dc.LineTo(current.x - w, current.y);
        dc.MoveTo(previous.x + w, previous.y);
    }
    dc.LineTo(current.x, current.y);
}

void CEarthReferenceLines::DrawLines(CDeviceContext& dc)
{
    const bool globe = Globe();
    // Selected mainly to obtain the caller's pen for the restore below; each line then chooses its
    // own.
    const DcPen oldPen = dc.SelectPen(LinePen(1));
    for (int k = 0; k < lineCount; ++k) {
        const EarthReferenceLine& line = lines[k];
        if (line.pointCount <= 0)
            continue;
        dc.SelectPen(LinePen(line.kind));
        dc.MoveTo(line.screen[0].x, line.screen[0].y);
        for (int i = 1; i < line.pointCount; ++i) {
            const PixelPoint p = line.screen[i];
            if (globe) {
                // Only a segment with both ends on the far half is skipped, and the pen still
                // moves so that the next visible one starts in the right place. A segment crossing
                // the limb is drawn whole; otherwise lines would stop short of the globe's edge.
                if (line.distances[i] >= kQuarterTurn && line.distances[i - 1] >= kQuarterTurn)
                    dc.MoveTo(p.x, p.y);
                else
                    dc.LineTo(p.x, p.y);
            } else {
                SegmentTo(dc, line.screen[i - 1], p);
            }
        }
    }
    dc.SelectPen(oldPen);
}

void CEarthReferenceLines::PrepareLabelsForGlobe()
{
    for (int k = 0; k < labelCount; ++k) {
        EarthReferenceLabel& label = labels[k];
        AngularSeparationAndBearing(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude,
                                    label.latitude, label.longitude, &label.distance, &label.bearing);
    }
}

// The separations and bearings must be refreshed first, as the globe branch projects from them and
// not from latitude and longitude.
void CEarthReferenceLines::ProjectLabels()
{
    if (Globe())
        PrepareLabelsForGlobe();
    for (int k = 0; k < labelCount; ++k) {
        EarthReferenceLabel& label = labels[k];
        if (Globe()) {
            float depth = 0.0f;
            ProjectToGlobe(false, 1.0, label.distance, label.bearing, render->globeCentreX, render->globeCentreY,
                           earthRadiusKm_, render->globeScale, &label.screen, &depth);
        } else {
            label.screen = Project(label.latitude, label.longitude);
        }
    }
}

PixelRect CEarthReferenceLines::LabelBox(const EarthReferenceLabel& label, PixelSize size) const
{
    PixelRect box{label.screen.x - size.cx / 2, label.screen.y - size.cy, 0, 0};
    if (!Globe()) {
        // The labels of the edge meridian, of the North Pole and those placed near the
        // side edges would be cut by the map's edge: they stand whole inside it instead.
        const PixelRect& map = render->screenRect;
        // The left and top limits are applied last, so a text wider than the map starts at its
        // left edge. On a map from 0 to 800, a label 100 wide at x = 790 would start at 740 and is
        // moved to 700.
        box.left = std::max(std::min(box.left, map.right - size.cx), map.left);
        box.top = std::max(std::min(box.top, map.bottom - size.cy), map.top);
    }
    // Taken from the moved corner, so the box keeps the full text size.
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    return box;
}

void CEarthReferenceLines::DrawLabels(CDeviceContext& dc)
{
    const bool map = !Globe();
    for (int k = 0; k < labelCount; ++k) {
        const EarthReferenceLabel& label = labels[k];
        // The extent depends on the selected font, so labelFont must already be in the context, as
        // Draw arranges.
        const PixelRect box = LabelBox(label, dc.GetTextExtent(label.text));
        // Only map labels give way to the kept-clear areas; on the globe all of them are written.
        if (map && std::any_of(keepClear.begin(), keepClear.end(),
                               [&](const PixelRect& text) { return Intersects(text, box); }))
            continue;
        dc.TextOut(box.left, box.top, label.text);
    }
}

void CEarthReferenceLines::ProjectEclipseTrack()
{
    const EclipseTrack& track = g_eclipseTrack;
    if (track.trackCount <= 0 || !g_eclipseState.shadowPointValid)
        return;
    int index = track.trackHead;
    for (int n = 0; n < track.trackCount && n < EclipseTrack::kCapacity; ++n) {
        // Brings any head into the ring, even a negative one: -1 % cap is -1, adding cap gives cap
        // - 1, and the last remainder leaves that unchanged.
        index = ((index % EclipseTrack::kCapacity) + EclipseTrack::kCapacity) % EclipseTrack::kCapacity;
        // Track points hold longitude first and latitude second, the reverse of Project's order.
        // Results go under the track's own index, so they line up with its total flags.
        trackScreen[index] = Project(track.trackPoints[index].second, track.trackPoints[index].first,
                                     &trackDistances[index]);
        index = (index + 1) % EclipseTrack::kCapacity;
    }
}

// Its conditions include those of ProjectEclipseTrack, so whenever drawing goes ahead the screen
// points have just been refreshed.
void CEarthReferenceLines::DrawEclipsePath(CDeviceContext& dc)
{
    const EclipseTrack& track = g_eclipseTrack;
    if (!g_eclipseState.penumbraOnEarth || !g_eclipseState.shadowPointValid || track.trackCount <= 0)
        return;
    ProjectEclipseTrack();
    const bool globe = Globe();
    const int cap = EclipseTrack::kCapacity;
    int previous = ((track.trackHead % cap) + cap) % cap;
    const DcPen oldPen = dc.SelectPen(kTotalTrackPen);
    dc.MoveTo(trackScreen[previous].x, trackScreen[previous].y);
    const int count = std::min(track.trackCount, cap);
    // Joins each point to the one before it, so count points give count - 1 segments and a single
    // point draws no line.
    for (int n = 1; n < count; ++n) {
        const int i = (previous + 1) % cap;
        if (!globe || trackDistances[i] < kQuarterTurn || trackDistances[previous] < kQuarterTurn) {
            if (track.trackTotalFlags[i] != track.trackTotalFlags[previous])
                dc.SelectPen(kTransitionTrackPen);
            else if (track.trackTotalFlags[previous])
                dc.SelectPen(kTotalTrackPen);
            else
                dc.SelectPen(kAnnularTrackPen);
            if (globe)
                dc.LineTo(trackScreen[i].x, trackScreen[i].y);
            else
                SegmentTo(dc, trackScreen[previous], trackScreen[i]);
        } else {
            dc.MoveTo(trackScreen[i].x, trackScreen[i].y);
        }
        previous = i;
    }
    dc.SelectPen(oldPen);
}

// Discs of equal radius are painted Sun first, then Moon, so where the two coincide the Moon
// covers the Sun. No distance is asked for: a marker on the far half is drawn too, wherever the
// projection puts it.
void CEarthReferenceLines::DrawMarkers(CDeviceContext& dc)
{
    const int r = kMarkerRadius;
    const PixelPoint sun = Project(render->subSolarLatitude, render->subSolarLongitude);
    const PixelPoint moon = Project(render->subLunarLatitude, render->subLunarLongitude);
    const CLocationRecord& here = g_renderViewState.currentLocation;
    const PixelPoint view = Project(here.latitudeRad, here.longitudeRad);
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(1, RGB(50, 50, 50)));
    const DcBrush oldBrush = dc.SelectBrush(DcBrush::Solid(RGB(255, 35, 35)));
    if (g_eclipseState.penumbraOnEarth && g_eclipseState.shadowPointValid) {
        const PixelPoint shadow = Project(g_eclipseState.shadowLatitude, g_eclipseState.shadowLongitude);
        dc.Ellipse(shadow.x - r, shadow.y - r, shadow.x + r, shadow.y + r);
        // The dark disc of radius 4 inside the red one of radius 6 leaves a red ring about 2
        // pixels wide.
        if (g_eclipseState.annularAtPoint) {
            dc.SelectBrush(DcBrush::Solid(RGB(25, 25, 25)));
            dc.Ellipse(shadow.x - 4, shadow.y - 4, shadow.x + 4, shadow.y + 4);
        }
    }
    DrawCrossHair(dc, 8, view.x, view.y);
    dc.SelectPen(DcPen::Solid(1, RGB(125, 50, 50)));
    dc.SelectBrush(DcBrush::Solid(RGB(255, 255, 0)));
    dc.Ellipse(sun.x - r, sun.y - r, sun.x + r, sun.y + r);
    dc.SelectPen(DcPen::Solid(1, RGB(200, 180, 180)));
    dc.SelectBrush(DcBrush::Solid(RGB(70, 70, 70)));
    dc.Ellipse(moon.x - r, moon.y - r, moon.x + r, moon.y + r);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void CEarthReferenceLines::DrawPositionLabels(CDeviceContext& dc)
{
    const PixelPoint sun = Project(render->subSolarLatitude, render->subSolarLongitude);
    const PixelPoint moon = Project(render->subLunarLatitude, render->subLunarLongitude);
    const CLocationRecord& here = g_renderViewState.currentLocation;
    const PixelPoint view = Project(here.latitudeRad, here.longitudeRad);

    // Each label starts just right of its point; one that would cover a label already
    // drawn (the Sun and the Moon stand on one spot during a solar eclipse) moves down
    // below it, so both stay readable.
    std::vector<PixelRect> placed;
    // The 12-pixel offset clears the marker's radius of 6. The box is stored after any move, so
    // later labels avoid where the text really stands.
    const auto label = [&](PixelPoint at, const char* text) {
        const PixelSize size = dc.GetTextExtent(text);
        const PixelRect box = MoveBelowPlaced({at.x + 12, at.y, at.x + 12 + size.cx, at.y + size.cy}, placed);
        placed.push_back(box);
        dc.TextOut(box.left, box.top, text);
    };
    // The order sets priority: the Sun's label keeps its place, and each later one yields to those
    // before it.
    label(sun, "Sun Pos.");
    label(moon, "Moon Pos.");
    label(view, "SkyView Pos.");
    if (g_eclipseState.penumbraOnEarth && g_eclipseState.shadowPointValid)
        label(Project(g_eclipseState.shadowLatitude, g_eclipseState.shadowLongitude), "Eclipse Pos.");
}
