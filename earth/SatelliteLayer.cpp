// The satellite layer of the Earth views: markers, name labels, ground tracks,
// visibility circles and, on the globe, orbit tracks and ground crosses, drawn from what
// the position update placed for this frame. Render thread only.

#include "satellites/SatelliteManager.h"

#include "astro/Transforms.h"
#include "platform/RectCoverage.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using astro::kPi;
using astro::kTwoPi;

// Ground-track colours by illumination class (entry 0 without visibility colouring).
constexpr COLORREF kTrackPalette[5] = {RGB(105, 90, 90), RGB(50, 170, 170), RGB(70, 200, 200), RGB(90, 240, 240),
                                       RGB(110, 255, 255)};
constexpr COLORREF kFootprintColour = RGB(220, 220, 220);
constexpr COLORREF kHighlightColour = RGB(220, 220, 220);

COLORREF MarkerColour(const CSatelliteRecord& r, const CSatelliteDisplaySettings& s)
{
    int red = ArgbRed(s.markerColor), green = ArgbGreen(s.markerColor), blue = ArgbBlue(s.markerColor);
    if (r.inShadow) {
        red /= 2;
        green /= 2;
        blue /= 2;
    }
    return RGB(red, green, blue);
}

int MarkerInflation(int markerSize, bool front)
{
    static constexpr int kFront[4] = {1, 2, 4, 6};
    static constexpr int kBack[4] = {1, 2, 3, 5};
    const int size = std::clamp(markerSize, 0, 3);
    return front ? kFront[size] : kBack[size];
}

// Every pixel a marker of this inflation at p, or a ground cross drawn to that
// distance, may write, with a pixel to spare for the pen.
PixelRect MarkerReachOf(PixelPoint p, int inflation)
{
    return {p.x - inflation - 2, p.y - inflation - 2, p.x + inflation + 3, p.y + inflation + 3};
}

void DrawMarkerEllipse(CDeviceContext& dc, PixelPoint p, int inflation, COLORREF colour)
{
    dc.SelectPen(DcPen::Solid(1, colour));
    dc.SelectBrush(DcBrush::Solid(colour));
    dc.Ellipse(p.x - inflation, p.y - inflation, p.x + 1 + inflation, p.y + 1 + inflation);
}

double WrapToPi(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a > kPi)
        a -= kTwoPi;
    if (a <= -kPi)
        a += kTwoPi;
    return a;
}

// A line of one pen width handed to the device context as polylines: the points are
// gathered while the pen's colour stays and the line stays joined, and each such run is
// drawn with one call, with the pen it was gathered under.
class TrackLine {
public:
    // cutOffPicture: segments wholly off the picture are left out (see LineTo).
    TrackLine(CDeviceContext& dc, int width, bool cutOffPicture)
        : dc_(dc), width_(width), cutOffPicture_(cutOffPicture), points_(Points())
    {
        points_.clear();
    }
    TrackLine(const TrackLine&) = delete;
    TrackLine& operator=(const TrackLine&) = delete;

    void Pen(COLORREF colour)
    {
        if (hasPen_ && colour == colour_)
            return;
        Flush();
        hasPen_ = true;
        colour_ = colour;
        dc_.SelectPen(DcPen::Solid(width_, colour));
    }
    void MoveTo(PixelPoint p)
    {
        Flush();
        points_.assign(1, p);
    }
    // A segment that lies wholly beyond one edge of the picture, farther than the pen
    // reaches, sets no pixel: the line breaks there instead. (The breaks' caps, being just
    // as far out, set none either.)
    void LineTo(PixelPoint p)
    {
        if (cutOffPicture_ && !points_.empty() && OutOfPicture(points_.back(), p)) {
            MoveTo(p);
            return;
        }
        points_.push_back(p);
    }
    // Draws what is gathered; the context's position ends at the line's last point, as
    // when the line is drawn segment by segment.
    void Finish()
    {
        Flush();
        if (!points_.empty())
            dc_.MoveTo(points_.back().x, points_.back().y);
    }

private:
    static std::vector<PixelPoint>& Points()
    {
        thread_local std::vector<PixelPoint> points;  // kept, so a frame allocates nothing
        return points;
    }
    void Flush()
    {
        if (points_.size() >= 2)
            dc_.Polyline(points_.data(), static_cast<int>(points_.size()));
        if (!points_.empty())
            points_.erase(points_.begin(), points_.end() - 1);
    }

    bool OutOfPicture(PixelPoint a, PixelPoint b) const
    {
        const long long reach = width_ + 2;
        const long long right = dc_.Width() - 1 + reach, bottom = dc_.Height() - 1 + reach;
        return (a.x < -reach && b.x < -reach) || (a.y < -reach && b.y < -reach) || (a.x > right && b.x > right) ||
               (a.y > bottom && b.y > bottom);
    }

    CDeviceContext& dc_;
    int width_;
    bool cutOffPicture_;
    std::vector<PixelPoint>& points_;
    bool hasPen_ = false;
    COLORREF colour_ = 0;
};

// A map segment from a to b whose longitudes less the central one (da, db, wrapped to
// -pi..pi by WrapToPi) lie on opposite far sides crosses the map's side edge: drawn off
// the edge on one side and in from the other, never as a line across the whole map.
void MapSegment(TrackLine& line, PixelPoint a, double da, PixelPoint b, double db, int width)
{
    if (da * db < 0.0 && std::fabs(da) > kPi / 2 && std::fabs(db) > kPi / 2) {
        const int shift = da > 0.0 ? width : -width;
        line.LineTo({b.x + shift, b.y});
        line.MoveTo({a.x - shift, a.y});
    }
    line.LineTo(b);
}

// A polyline on the globe of which only the segments with an end on the near side are
// drawn; consecutive drawn segments stay joined.
class NearSidePolyline {
public:
    explicit NearSidePolyline(TrackLine& line) : line_(line) {}
    void Segment(float depthA, float depthB, PixelPoint a, PixelPoint b)
    {
        if (depthA < 0.0f && depthB < 0.0f) {
            drawing_ = false;
            return;
        }
        if (!drawing_)
            line_.MoveTo(a);
        line_.LineTo(b);
        drawing_ = true;
    }

private:
    TrackLine& line_;
    bool drawing_ = false;
};

}  // namespace

void CSatelliteManager::DrawPasses(CDeviceContext& dc, const PassClip& clip, const MarkerReach& reach,
                                   const SatelliteDraw& draw, bool firstOfFrame, const DcRegion* coveredAfter)
{
    const double jd = g_renderClockState.currentTime.julianDay;
    if (firstOfFrame) {
        // The satellites drawn and a copy of their settings, taken in one section for
        // the whole frame, so that a dialog changing many at once is seen before or
        // after, whole.
        // Only satellites the frame's update found shown have a position of this frame;
        // they are read in parts on the pool, each part's in index order.
        const std::vector<int>& shown = ShownIndices();
        CWorkerPool* scanPool = FramePool();
        const std::size_t parts = std::min<std::size_t>(4 * std::size_t{scanPool ? scanPool->Size() : 1},
                                                        std::max<std::size_t>(shown.size(), 1));
        drawnParts_.resize(std::max(drawnParts_.size(), parts));
        const auto scan = [&](std::size_t first, std::size_t end) {
            for (std::size_t part = first; part < end; ++part) {
                std::vector<DrawnSatellite>& found = drawnParts_[part];
                found.clear();
                const std::size_t from = shown.size() * part / parts;
                const std::size_t to = shown.size() * (part + 1) / parts;
                for (std::size_t j = from; j < to; ++j) {
                    const int i = shown[j];
                    if (i < 0 || i >= count_)
                        continue;
                    const CSatelliteRecord& r = records_[i];
                    if (r.shown && HasDrawnPosition(r, jd))
                        found.push_back({i, r.settings});
                }
            }
        };
        {
            std::scoped_lock lock(satDispLock);
            if (scanPool)
                scanPool->ParallelFor(parts, 1, scan);
            else
                scan(0, parts);
        }
        // The parts one after the other, each copied on the pool to its place.
        partStarts_.assign(parts + 1, 0);
        for (std::size_t part = 0; part < parts; ++part)
            partStarts_[part + 1] = partStarts_[part] + drawnParts_[part].size();
        drawnThisFrame_.resize(partStarts_[parts]);
        const auto place = [&](std::size_t first, std::size_t end) {
            for (std::size_t part = first; part < end; ++part)
                std::copy(drawnParts_[part].begin(), drawnParts_[part].end(),
                          drawnThisFrame_.begin() + static_cast<std::ptrdiff_t>(partStarts_[part]));
        };
        if (scanPool)
            scanPool->ParallelFor(parts, 1, place);
        else
            place(0, parts);
        withTracks_.clear();
        for (std::size_t k = 0; k < drawnThisFrame_.size(); ++k) {
            const CSatelliteDisplaySettings& s = drawnThisFrame_[k].settings;
            if (s.showGroundTrack != 0 || s.showOrbitTrack != 0 || s.showVisibilityCircle == 1)
                withTracks_.push_back(static_cast<int>(k));
        }
    }
    const DcFont oldFont = dc.SelectFont(labelFont_);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetBkMode(BkMode::Opaque);

    // Tracks and circles of all first, so that every marker lies above every track. In
    // bands, the tracks' and circles' lines are worked out once on the pool and caught,
    // and each band draws them before its markers.
    constexpr std::size_t kBandedFrom = 32;  // fewer satellites are drawn on this thread
    CWorkerPool* pool = FramePool();
    const bool banded = pool && pool->Size() >= 2 && dc.CanDrawInBands() && drawnThisFrame_.size() >= kBandedFrom;
    clip(dc, 0);
    {
        std::scoped_lock orbitLock(satOrbitLock);  // the tracks' slots stay as they are
        if (!banded) {
            for (const int k : withTracks_) {
                const DrawnSatellite& d = drawnThisFrame_[static_cast<std::size_t>(k)];
                draw(dc, records_[d.index], d.settings, 0);
            }
        } else {
            // Each satellite's lines caught on the pool; the bands draw them in order.
            const std::size_t tracked = withTracks_.size();
            if (trackParts_.size() < tracked)
                trackParts_.resize(tracked);
            pool->ParallelFor(
                tracked, tracked / (2 * std::size_t{pool->Size()}) + 1, [&](std::size_t first, std::size_t end) {
                    CDeviceContext catcher(dc, 0, dc.Height());
                    for (std::size_t t = first; t < end; ++t) {
                        const DrawnSatellite& d = drawnThisFrame_[static_cast<std::size_t>(withTracks_[t])];
                        trackParts_[t].Clear();
                        catcher.CatchLines(&trackParts_[t]);
                        draw(catcher, records_[d.index], d.settings, 0);
                    }
                    catcher.CatchLines(nullptr);
                });
        }
    }
    if (!banded) {
        clip(dc, 1);
        for (const DrawnSatellite& d : drawnThisFrame_)
            draw(dc, records_[d.index], d.settings, 1);
    } else {
        if (firstOfFrame)
            FindNearPicture(dc, *pool);
        // Where each marker draws; each band then picks out the markers that reach its rows.
        markerExtents_.resize(drawnThisFrame_.size());
        dc.TextHeight();  // the font's metrics made on this thread, before the others read them
        const auto extent = [&](std::size_t j) {
            const auto k = static_cast<std::size_t>(nearPicture_[j]);
            markerExtents_[k] = reach(dc, records_[drawnThisFrame_[k].index], drawnThisFrame_[k].settings);
        };
        if (firstOfFrame) {
            // The names are made here, on this thread, once a frame; the bands only copy
            // them. Each extent is worked out as soon as its name is ready.
            dc.PrepareLabels(
                nearPicture_.size(),
                [this](std::size_t j) {
                    const DrawnSatellite& d = drawnThisFrame_[static_cast<std::size_t>(nearPicture_[j])];
                    CSatelliteRecord& r = records_[d.index];
                    if (d.settings.showNameLabel == 0)
                        return CDeviceContext::LabelText{};
                    return CDeviceContext::LabelText{&r.objectName, &r.nameLabel};
                },
                labelStore_, *pool, extent);
        } else {
            pool->ParallelFor(nearPicture_.size(), 256, [&](std::size_t first, std::size_t end) {
                for (std::size_t j = first; j < end; ++j)
                    extent(j);
            });
        }
        const int height = dc.Height();
        const std::size_t bands =
            std::min<std::size_t>(2 * std::size_t{pool->Size()}, static_cast<std::size_t>(height));
        const int bandRows = static_cast<int>((static_cast<std::size_t>(height) + bands - 1) / bands);
        bandMarkers_.resize(bands);
        bandHidden_.assign(bands, 0);
        pool->ParallelFor(bands, 1, [&](std::size_t first, std::size_t end) {
            thread_local CRectCoverage covered;
            thread_local std::vector<char> hidden;
            for (std::size_t b = first; b < end; ++b) {
                const int top = static_cast<int>(b) * bandRows;
                const int bottom = std::min(height, top + bandRows);
                // The markers that reach the band's rows, in the frame's order.
                std::vector<int>& list = bandMarkers_[b];
                list.clear();
                for (const int k : nearPicture_) {
                    const PixelRect& at = markerExtents_[static_cast<std::size_t>(k)].reach;
                    if (at.top < bottom && at.bottom > top && at.top < at.bottom)
                        list.push_back(k);
                }
                CDeviceContext band(dc, top, bottom);
                for (std::size_t t = 0; t < withTracks_.size(); ++t)
                    band.DrawLines(trackParts_[t]);  // under the tracks' clip
                clip(band, 1);
                // From the last marker back: one whose every pixel here a later name's
                // box writes over is passed over, as its pixels would not last.
                covered.Reset(dc.Width(), top, bottom);
                if (coveredAfter)
                    for (const QRect& r : coveredAfter->Region())
                        if (r.bottom() >= top && r.top() < bottom)
                            covered.Add({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
                hidden.assign(list.size(), 0);
                for (std::size_t j = list.size(); j-- > 0;) {
                    const MarkerExtent& e = markerExtents_[static_cast<std::size_t>(list[j])];
                    hidden[j] = covered.Covers(e.reach);
                    covered.Add(e.box);
                }
                for (std::size_t j = 0; j < list.size(); ++j) {
                    if (hidden[j]) {
                        ++bandHidden_[b];
                        continue;
                    }
                    const DrawnSatellite& d = drawnThisFrame_[static_cast<std::size_t>(list[j])];
                    draw(band, records_[d.index], d.settings, 1);
                }
            }
        });
        for (const int n : bandHidden_)
            hiddenMarkers_ += n;
        clip(dc, 1);
    }
    lastSatelliteFrameTime = jd;
    dc.SelectFont(oldFont);
}

void CSatelliteManager::FindNearPicture(const CDeviceContext& dc, CWorkerPool& pool)
{
    // A marker, its ground cross and line lie within a few pixels of the satellite's
    // points on the map and the globe; its name starts to the right of the marker and
    // keeps within two text heights and eight pixels of its row, however long it is.
    constexpr long long kMargin = 16;
    const long long nameRows = 2LL * dc.TextHeight() + 8 + kMargin;
    const long long width = dc.Width(), height = dc.Height();
    // In the parts of the scan, each on the pool, then one after the other.
    const std::size_t parts = partStarts_.size() - 1;
    nearParts_.resize(std::max(nearParts_.size(), parts));
    pool.ParallelFor(parts, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            std::vector<int>& near = nearParts_[part];
            near.clear();
            for (std::size_t k = partStarts_[part]; k < partStarts_[part + 1]; ++k) {
                const CSatelliteRecord& r = records_[drawnThisFrame_[k].index];
                const bool named = drawnThisFrame_[k].settings.showNameLabel != 0;
                const PixelPoint a = r.markerPoint, b = r.globePoint;
                const long long left = std::min<long long>(a.x, b.x) - kMargin;
                const long long right = std::max<long long>(a.x, b.x) + kMargin;
                const long long top = std::min<long long>(a.y, b.y) - (named ? nameRows : kMargin);
                const long long bottom = std::max<long long>(a.y, b.y) + (named ? nameRows : kMargin);
                if ((named || right >= 0) && left < width && bottom >= 0 && top < height)
                    near.push_back(static_cast<int>(k));
            }
        }
    });
    nearPicture_.clear();
    for (std::size_t part = 0; part < parts; ++part)
        nearPicture_.insert(nearPicture_.end(), nearParts_[part].begin(), nearParts_[part].end());
}

void CSatelliteManager::AddNameExtent(const CDeviceContext& dc, const CSatelliteRecord& r, int x, int y, int anchor,
                                      MarkerExtent& extent) const
{
    PixelRect box;
    switch (dc.LabelBox(x, y, r.objectName, labelStore_, r.nameLabel, box)) {
    case CDeviceContext::LabelDrawing::Nothing: break;
    case CDeviceContext::LabelDrawing::Box:
        extent.box = box;
        extent.reach = Union(extent.reach, box);
        break;
    case CDeviceContext::LabelDrawing::Text: {
        // Its glyphs may reach out of the text's box, but never farther from the
        // marker's row than two text heights and eight pixels.
        const int reach = 2 * dc.TextHeight() + 8;
        extent.reach = Union(extent.reach, {0, anchor - reach, dc.Width(), anchor + reach + 1});
        break;
    }
    }
}

bool CSatelliteManager::HasDrawnPosition(const CSatelliteRecord& r, double julianDay)
{
    return !r.implausible && r.positionValid && r.launchTime < julianDay;
}

bool CSatelliteManager::IsDrawnThisFrame(int satellite)
{
    if (satellite < 0 || satellite >= count_)
        return false;
    const CSatelliteRecord& r = records_[satellite];
    {
        std::scoped_lock lock(satDispLock);
        if (!r.shown)
            return false;
    }
    return HasDrawnPosition(r, g_renderClockState.currentTime.julianDay);
}

void CSatelliteManager::DrawSatellitesOnMap(CDeviceContext& dc)
{
    // A track or circle that crosses the map's side edge runs off the edge before it comes
    // in from the other side: those pieces end at the map, not in the margin round it.
    // Markers and names keep the clip of the projection rectangle.
    labelStore_.NewFrame();
    hiddenMarkers_ = 0;
    const PixelRect projectionRect = g_renderViewState.projectionRect;
    const DcRegion projection = DcRegion::Rect(projectionRect);
    DcRegion tracks;
    if (viewParams_)
        tracks.Combine(projection, DcRegion::Rect(viewParams_->screenRect), RegionOp::And);
    DrawPasses(
        dc, [&](CDeviceContext& into, int pass) { into.SelectClipRgn(pass == 0 ? &tracks : &projection); },
        [this](const CDeviceContext& into, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s) {
            MarkerExtent e;
            e.reach = MarkerReachOf(r.markerPoint, MarkerInflation(s.markerSize, true));
            if (s.showNameLabel != 0)
                AddNameExtent(into, r, r.markerPoint.x + 7, r.markerPoint.y, r.markerPoint.y, e);
            return e;
        },
        [this](CDeviceContext& into, CSatelliteRecord& r, const CSatelliteDisplaySettings& s, int pass) {
            if (pass == 0) {
                DrawGroundTrackOnMap(into, r, s);
                DrawFootprintOnMap(into, r, s);
            } else {
                DrawMarkerOnMap(into, r, s);
            }
        },
        true);
    dc.SelectClipRgn(&projection);
    DrawSelectionHighlight(dc, true);
}

void CSatelliteManager::DrawSatellitesOnGlobe(CDeviceContext& dc, bool front, const DcRegion* coveredAfter)
{
    if (!front) {  // the back pass comes first in a globe frame
        labelStore_.NewFrame();
        hiddenMarkers_ = 0;
    }
    const DcRegion projection = DcRegion::Rect(g_renderViewState.projectionRect);
    dc.SelectClipRgn(&projection);
    DrawPasses(
        dc, [](CDeviceContext&, int) {},
        [this, front](const CDeviceContext& into, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s) {
            MarkerExtent e;
            if ((r.globeDepth >= 0.0f) != front)
                return e;  // drawn in the other pass
            const PixelPoint ground = r.markerPoint, at = r.globePoint;
            e.reach = MarkerReachOf(at, MarkerInflation(s.markerSize, front));
            if (front && s.showGroundPosition != 0)
                e.reach = Union(e.reach, MarkerReachOf(ground, 7));
            if (s.showGroundLine != 0)
                e.reach = Union(e.reach, {std::min(ground.x, at.x) - 2, std::min(ground.y, at.y) - 2,
                                          std::max(ground.x, at.x) + 3, std::max(ground.y, at.y) + 3});
            if (s.showNameLabel != 0)
                AddNameExtent(into, r, at.x + 8, at.y, at.y, e);
            return e;
        },
        [this, front](CDeviceContext& into, CSatelliteRecord& r, const CSatelliteDisplaySettings& s, int pass) {
            if (pass == 0) {
                if (front) {
                    DrawGroundTrackOnGlobe(into, r, s);
                    DrawFootprintOnGlobe(into, r, s);
                }
                DrawOrbitTrackOnGlobe(into, r, s, front);
            } else {
                DrawMarkerOnGlobe(into, r, s, front);
            }
        },
        !front, coveredAfter);
    DrawSelectionHighlight(dc, front);
    const DcRegion client = DcRegion::Rect(g_renderViewState.clientRect.Load());
    dc.SelectClipRgn(&client);
}

void CSatelliteManager::DrawGroundTrackOnMap(CDeviceContext& dc, const CSatelliteRecord& r,
                                             const CSatelliteDisplaySettings& s)
{
    if (s.showGroundTrack == 0 || !viewParams_)
        return;
    CSatelliteTrack* held = HeldSlot(r, 2);
    if (!held)
        return;
    CSatelliteTrack& slot = *held;
    const CSatelliteTrackPoint* points = slot.Points();
    const int width = viewParams_->screenRect.Width();
    const CSatelliteTrackPoint* a = &points[slot.RingIndex(0)];
    const double central = viewParams_->mapCentralLongitude;
    TrackLine line(dc, 2, !plainProjection_);
    line.MoveTo(a->groundPoint);
    double da = WrapToPi(a->longitude - central);
    for (int i = 1; i < slot.count; ++i) {
        const CSatelliteTrackPoint* b = &points[slot.RingIndex(i)];
        const double db = WrapToPi(b->longitude - central);
        line.Pen(kTrackPalette[s.visibilityColoring != 0 ? std::clamp(a->illumination, 0, 4) : 0]);
        MapSegment(line, a->groundPoint, da, b->groundPoint, db, width);
        a = b;
        da = db;
    }
    line.Finish();
}

void CSatelliteManager::DrawFootprintOnMap(CDeviceContext& dc, const CSatelliteRecord& r,
                                           const CSatelliteDisplaySettings& s)
{
    if (s.showVisibilityCircle != 1 || !r.footprint || !viewParams_)
        return;
    const CSatelliteFootprint& f = *r.footprint;
    const int width = viewParams_->screenRect.Width();
    TrackLine line(dc, 1, !plainProjection_);
    line.Pen(kFootprintColour);
    line.MoveTo(f.screen[0]);
    const double central = viewParams_->mapCentralLongitude;
    double da = WrapToPi(f.longitude[0] - central);
    for (int j = 1; j < CSatelliteFootprint::kPoints; ++j) {
        const double db = WrapToPi(f.longitude[j] - central);
        MapSegment(line, f.screen[j - 1], da, f.screen[j], db, width);
        da = db;
    }
    line.Finish();
}

void CSatelliteManager::DrawMarkerOnMap(CDeviceContext& dc, const CSatelliteRecord& r,
                                        const CSatelliteDisplaySettings& s)
{
    DrawMarkerEllipse(dc, r.markerPoint, MarkerInflation(s.markerSize, true), MarkerColour(r, s));
    if (s.showNameLabel != 0)
        dc.TextOut(r.markerPoint.x + 7, r.markerPoint.y, r.objectName, labelStore_, r.nameLabel);
}

void CSatelliteManager::DrawGroundTrackOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r,
                                               const CSatelliteDisplaySettings& s)
{
    if (s.showGroundTrack == 0)
        return;
    CSatelliteTrack* held = HeldSlot(r, 2);
    if (!held)
        return;
    CSatelliteTrack& slot = *held;
    const CSatelliteTrackPoint* points = slot.Points();
    const CSatelliteTrackPoint* a = &points[slot.RingIndex(0)];
    TrackLine line(dc, 2, !plainProjection_);
    NearSidePolyline near(line);
    for (int i = 1; i < slot.count; ++i) {
        const CSatelliteTrackPoint* b = &points[slot.RingIndex(i)];
        if (a->groundDepth >= 0.0f || b->groundDepth >= 0.0f)
            line.Pen(kTrackPalette[s.visibilityColoring != 0 ? std::clamp(a->illumination, 0, 4) : 0]);
        near.Segment(a->groundDepth, b->groundDepth, a->groundPoint, b->groundPoint);
        a = b;
    }
    line.Finish();
}

void CSatelliteManager::DrawFootprintOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r,
                                             const CSatelliteDisplaySettings& s)
{
    if (s.showVisibilityCircle != 1 || !r.footprint)
        return;
    const CSatelliteFootprint& f = *r.footprint;
    TrackLine line(dc, 1, !plainProjection_);
    line.Pen(kFootprintColour);
    NearSidePolyline near(line);
    for (int j = 1; j < CSatelliteFootprint::kPoints; ++j)
        near.Segment(f.depth[j - 1], f.depth[j], f.screen[j - 1], f.screen[j]);
    line.Finish();
}

void CSatelliteManager::DrawOrbitTrackOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r,
                                              const CSatelliteDisplaySettings& s, bool front)
{
    if (s.showOrbitTrack == 0)
        return;
    CSatelliteTrack* held = HeldSlot(r, 2);
    if (!held)
        return;
    CSatelliteTrack& slot = *held;
    const CSatelliteTrackPoint* points = slot.Points();
    float dMax = 0.0f, dMin = 0.0f;
    for (int i = 0; i < slot.count; ++i) {
        const float d = points[slot.RingIndex(i)].orbitDepth;
        dMax = std::max(dMax, d);
        dMin = std::min(dMin, d);
    }
    const double range = dMax - dMin;
    // Segment by segment in its own shade, gathered into polylines while the shade stays.
    TrackLine line(dc, 1, !plainProjection_);
    bool joined = false;
    for (int i = 0; i + 1 < slot.count; ++i) {
        const CSatelliteTrackPoint& a = points[slot.RingIndex(i)];
        const CSatelliteTrackPoint& b = points[slot.RingIndex(i + 1)];
        const bool draw =
            front ? (a.orbitDepth >= 0.0f || b.orbitDepth >= 0.0f) : (a.orbitDepth < 0.0f || b.orbitDepth < 0.0f);
        if (!draw) {
            joined = false;
            continue;
        }
        // The far side of the orbit darker, down to a third of the colour.
        const double shade = range > 0.0 ? 0.33 + 0.67 * (b.orbitDepth - dMin) / range : 1.0;
        line.Pen(RGB(static_cast<int>(ArgbRed(s.trackColor) * shade), static_cast<int>(ArgbGreen(s.trackColor) * shade),
                     static_cast<int>(ArgbBlue(s.trackColor) * shade)));
        if (!joined)
            line.MoveTo(a.orbitPoint);
        line.LineTo(b.orbitPoint);
        joined = true;
    }
    line.Finish();
}

void CSatelliteManager::DrawMarkerOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r,
                                          const CSatelliteDisplaySettings& s, bool front)
{
    if ((r.globeDepth >= 0.0f) != front)
        return;
    const COLORREF colour = MarkerColour(r, s);
    const PixelPoint ground = r.markerPoint;
    const PixelPoint at = r.globePoint;
    if (front && s.showGroundPosition != 0) {
        dc.SelectPen(DcPen::Solid(1, colour));
        dc.MoveTo(static_cast<int>(ground.x - 6.25), static_cast<int>(ground.y - 6.25));
        dc.LineTo(static_cast<int>(ground.x + 6.25), static_cast<int>(ground.y + 6.25));
        dc.MoveTo(static_cast<int>(ground.x + 6.25), static_cast<int>(ground.y - 6.25));
        dc.LineTo(static_cast<int>(ground.x - 6.25), static_cast<int>(ground.y + 6.25));
    }
    DrawMarkerEllipse(dc, at, MarkerInflation(s.markerSize, front), colour);
    if (s.showGroundLine != 0) {
        dc.SelectPen(DcPen::Solid(1, colour));
        dc.MoveTo(ground.x, ground.y);
        dc.LineTo(at.x, at.y);
    }
    if (s.showNameLabel != 0)
        dc.TextOut(at.x + 8, at.y, r.objectName, labelStore_, r.nameLabel);
}

void CSatelliteManager::DrawSelectionHighlight(CDeviceContext& dc, bool front)
{
    const int selected = g_renderDisplayState.selectedSatellite;
    if (!IsDrawnThisFrame(selected))
        return;
    const CSatelliteRecord& r = records_[selected];
    const bool map = g_renderViewState.displayMode == 5;
    if (!map && (r.globeDepth >= 0.0f) != front)
        return;
    const PixelPoint p = map ? r.markerPoint : r.globePoint;
    dc.SelectPen(DcPen::Solid(2, kHighlightColour));
    const int x = p.x, y = p.y;
    dc.MoveTo(x - 20, y - 1);
    dc.LineTo(x - 8, y - 1);
    dc.MoveTo(x + 20, y - 1);
    dc.LineTo(x + 8, y - 1);
    dc.MoveTo(x - 1, y - 20);
    dc.LineTo(x - 1, y - 8);
    dc.MoveTo(x - 1, y + 20);
    dc.LineTo(x - 1, y + 8);
}
