// The sky layer drawn with what earlier frames of the same view left: the same steps as
// DrawSky's plain sequence, each skipped in favour of its recorded pixel runs when the
// inputs that decide its pixels are unchanged.

#include "sky/SkyLayerCache.h"

#include "astro/Formatting.h"
#include "astro/Transforms.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace astro;

namespace {

// Never a colour the background sets, so the picture shows which pixels it set.
constexpr QRgb kUnsetPixel = 0xff010203u;

bool SameRect(const PixelRect& a, const PixelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The picture, the view and its clip: what every part is cut to.
SkyLayerKey RasterKey(const SkyFrame& frame, const CDeviceContext& dc)
{
    SkyLayerKey key;
    key.displayMode = frame.view.displayMode;
    key.width = dc.Width();
    key.height = dc.Height();
    key.projectionRect = frame.view.projectionRect;
    return key;
}

// What each overlay's screen points are computed from. The equatorial grid is of the
// date and turns only with the view's centre (and, in the dome, the observer's
// latitude); the galactic grid is of J2000 and follows the frame of the date too; the
// horizon grid lies still in the dome, while on the chart it moves with the observer's
// place and the sidereal angle.
SkyLayerKey OverlayKey(SkyOverlay overlay, const SkyFrame& frame, const CDeviceContext& dc)
{
    SkyLayerKey key = RasterKey(frame, dc);
    const bool dome = !frame.FullSky();
    const ObserverFrame& observer = frame.view.observer;
    switch (overlay) {
    case SkyOverlay::Galactic:
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                key.toDate[r][c] = observer.toDate.m[r][c];
        [[fallthrough]];
    case SkyOverlay::Equatorial:
        key.zenithRightAscension = frame.view.zenithRightAscension;
        if (dome)
            key.latitude = observer.latitude;
        break;
    case SkyOverlay::Horizon:
        if (!dome) {
            key.zenithRightAscension = frame.view.zenithRightAscension;
            key.latitude = observer.latitude;
            key.longitude = observer.longitude;
            key.siderealAngle = observer.siderealAngle;
        }
        break;
    }
    return key;
}

SkyLayerKey TwilightKey(const SkyFrame& frame, const CDeviceContext& dc)
{
    SkyLayerKey key = RasterKey(frame, dc);
    key.lighting = frame.atmosphericLighting;
    key.latitude = frame.view.observer.latitude;
    key.longitude = frame.view.observer.longitude;
    key.zenithRightAscension = frame.view.zenithRightAscension;
    key.sunDeclination = frame.sunDeclination;
    key.sunRightAscension = frame.sunRightAscension;
    return key;
}

SkyLayerKey BackgroundKey(const SkyFrame& frame, const CDeviceContext& dc)
{
    SkyLayerKey key = RasterKey(frame, dc);
    key.clientRect = frame.clientRect;
    return key;
}

bool Matches(const std::optional<SkyLayerKey>& kept, const SkyLayerKey& key) { return kept && *kept == key; }

// One line's pen moves, split from the others by the change of pen that starts it.
class PathRecorder : public SkyPathSink {
public:
    explicit PathRecorder(std::vector<SkyLayerCache::Path>& paths) : paths_(paths) { paths_.clear(); }
    void SelectKind(int kind) override { paths_.push_back({kind}); }
    void MoveTo(int x, int y) override { Add(0, x, y); }
    void LineTo(int x, int y) override { Add(1, x, y); }

private:
    void Add(int op, int x, int y)
    {
        if (paths_.empty())
            paths_.push_back({0});
        paths_.back().insert(paths_.back().end(), {op, x, y});
    }
    std::vector<SkyLayerCache::Path>& paths_;
};

// One line's pixels: all of one colour, so only the set matters, kept as few runs as
// cover it, row by row.
void MergeRuns(std::vector<DcRun>& runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const DcRun& a, const DcRun& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    size_t out = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (out > 0 && runs[out - 1].y == runs[i].y && runs[i].x0 <= runs[out - 1].x1 + 1)
            runs[out - 1].x1 = std::max(runs[out - 1].x1, runs[i].x1);
        else
            runs[out++] = runs[i];
    }
    runs.resize(out);
}

}  // namespace

bool SkyLayerKey::operator==(const SkyLayerKey& other) const
{
    if (displayMode != other.displayMode || width != other.width || height != other.height ||
        !SameRect(projectionRect, other.projectionRect) || !SameRect(clientRect, other.clientRect) ||
        lighting != other.lighting)
        return false;
    const double mine[] = {latitude, longitude, siderealAngle, zenithRightAscension, sunDeclination, sunRightAscension};
    const double theirs[] = {other.latitude,       other.longitude,
                             other.siderealAngle,  other.zenithRightAscension,
                             other.sunDeclination, other.sunRightAscension};
    for (size_t i = 0; i < std::size(mine); ++i)
        if (!(mine[i] == theirs[i]))
            return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(toDate[r][c] == other.toDate[r][c]))
                return false;
    return true;
}

CSkyReference::~CSkyReference() = default;

void CSkyReference::ForgetProjection(SkyOverlay overlay)
{
    if (layers_)
        layers_->overlays[static_cast<size_t>(overlay)].projected.reset();
}

void CSkyReference::ForgetBands()
{
    if (layers_)
        layers_->bandsMatch = false;
}

namespace {

// Lays `top` (runs that do not overlap, in rows from top to bottom) over `base` (the
// same, and sorted along each row) into `out`: every pixel once, with the colour of the
// top run where there is one.
void LayRunsOver(const std::vector<DcRun>& base, std::vector<DcRun>& top, std::vector<DcRun>& out)
{
    const auto before = [](const DcRun& a, const DcRun& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    if (!std::is_sorted(top.begin(), top.end(), before))
        std::sort(top.begin(), top.end(), before);
    out.clear();
    out.reserve(base.size() + 2 * top.size());
    size_t t = 0;
    for (size_t b = 0; b < base.size();) {
        const int y = base[b].y;
        while (t < top.size() && top[t].y < y)
            out.push_back(top[t++]);
        const size_t rowTop = t;
        while (t < top.size() && top[t].y == y)
            ++t;
        // Along the row: the base's runs cut around the top's, in order of x. A top run
        // may reach over several base runs; coveredTo is where the last one ended.
        size_t k = rowTop;
        long long coveredTo = LLONG_MIN;
        for (; b < base.size() && base[b].y == y; ++b) {
            DcRun piece = base[b];
            while (k < t && top[k].x1 < piece.x0) {
                coveredTo = std::max<long long>(coveredTo, top[k].x1);
                out.push_back(top[k++]);
            }
            long long from = std::max<long long>(piece.x0, coveredTo + 1);
            while (from <= piece.x1) {
                if (k < t && top[k].x0 <= piece.x1) {
                    if (top[k].x0 > from)
                        out.push_back({y, int(from), top[k].x0 - 1, piece.colour});
                    coveredTo = std::max<long long>(coveredTo, top[k].x1);
                    from = std::max(from, coveredTo + 1);
                    out.push_back(top[k++]);
                    continue;
                }
                out.push_back({y, int(from), piece.x1, piece.colour});
                break;
            }
        }
        while (k < t)
            out.push_back(top[k++]);
    }
    while (t < top.size())
        out.push_back(top[t++]);
}

}  // namespace

// The steps and their order are those of DrawSky. The background and the sky's colour or
// bands over it are set in one pass, each pixel once.
void CSkyReference::DrawSkyReusing(CDeviceContext& dc)
{
    if (!layers_)
        layers_ = std::make_unique<SkyLayerCache>();
    SkyLayerCache& cache = *layers_;

    const bool backgroundRuns = BackgroundRuns(dc);
    const int levels[] = {frame.equatorialLevel, frame.galacticLevel, frame.compassLevel};
    for (int o = 0; o < 3; ++o) {
        if (levels[o] == 0)
            continue;
        const auto overlay = static_cast<SkyOverlay>(o);
        const SkyLayerKey key = OverlayKey(overlay, frame, dc);
        SkyLayerCache::Overlay& kept = cache.overlays[static_cast<size_t>(o)];
        if (Matches(kept.projected, key))
            continue;  // the labels and lines stand where this view puts them
        if (overlay == SkyOverlay::Equatorial)
            ProjectEquatorialOverlay();
        else if (overlay == SkyOverlay::Galactic)
            ProjectGalacticOverlay();
        else
            ProjectHorizonOverlay();
        kept.projected = key;
    }

    const SkyLayerKey clipKey = RasterKey(frame, dc);
    if (!Matches(cache.clipKey, clipKey)) {
        const PixelRect& rect = frame.view.projectionRect;
        cache.clip =
            frame.FullSky() ? DcRegion::Rect(rect) : DcRegion::Ellipse(rect.left, rect.top, rect.right, rect.bottom);
        cache.clipKey = clipKey;
    }
    dc.SelectClipRgn(&cache.clip);

    std::vector<DcRun>* sky = nullptr;
    if (!frame.FullSky() && !frame.viewLocked) {
        SkyColour colour;
        cache.skyColour.clear();
        if (LitSkyColour(colour)) {
            // FillSkyColour's rectangle under the clip, as the painter fills it.
            const QRect rect = QRect(QPoint(frame.view.projectionRect.left, frame.view.projectionRect.top),
                                     QPoint(frame.view.projectionRect.right - 1, frame.view.projectionRect.bottom - 1))
                                   .intersected(QRect(0, 0, dc.Width(), dc.Height()));
            const QRgb pixel = ToQRgb(colour.colour);
            for (const QRect& r : cache.clip.Region().intersected(rect))
                for (int y = r.top(); y <= r.bottom(); ++y)
                    cache.skyColour.push_back({y, r.left(), r.right(), pixel});
        }
        sky = &cache.skyColour;
    } else {
        TwilightRuns(dc);
        sky = &cache.twilight.runs;
    }
    if (backgroundRuns) {
        LayRunsOver(cache.background.runs, *sky, cache.sky);
        dc.FillRuns(cache.sky.data(), cache.sky.size());
    } else {
        dc.FillRuns(sky->data(), sky->size());
    }

    for (int o = 0; o < 3; ++o) {
        if (levels[o] == 0)
            continue;
        const auto overlay = static_cast<SkyOverlay>(o);
        DrawOverlayLinesReusing(dc, overlay);
        if (levels[o] == 2)
            DrawOverlayLabels(dc, overlay);
    }

    dc.SelectClipRgn(nullptr);
}

// The background is two fills, the client area and the black sky over it. Drawn once
// into an empty picture, the pixels it set become runs that one pass sets again.
bool CSkyReference::BackgroundRuns(CDeviceContext& dc)
{
    if (dc.HasClip()) {
        DrawBackground(dc);
        return false;
    }
    SkyLayerCache::Runs& kept = layers_->background;
    const SkyLayerKey key = BackgroundKey(frame, dc);
    if (!Matches(kept.key, key)) {
        kept.key.reset();
        kept.runs.clear();
        CDeviceContext scratch(dc.Width(), dc.Height());
        scratch.FillSolidRect(scratch.Bounds(), FromQRgb(kUnsetPixel));
        DrawBackground(scratch);
        ForEachPixelRun(scratch.Image(), [&](int y, int x0, int x1, QRgb p) {
            if (p != kUnsetPixel)
                kept.runs.push_back({y, x0, x1, p});
        });
        kept.key = key;
    }
    // What DrawBackground leaves set in the context.
    dc.SetDCPenColor(RGB(0, 0, 0));
    dc.SetDCBrushColor(RGB(0, 0, 0));
    return true;
}

void CSkyReference::TwilightRuns(CDeviceContext& dc)
{
    SkyLayerCache& cache = *layers_;
    SkyLayerCache::Runs& kept = cache.twilight;
    const SkyLayerKey key = TwilightKey(frame, dc);
    if (cache.bandsMatch && Matches(kept.key, key))
        return;
    kept.key.reset();
    kept.runs.clear();
    PrepareTwilightBands();
    if (frame.atmosphericLighting) {
        // The bands of FillTwilightBands, darkest first, filled in one pass.
        std::vector<PixelPoint> points;
        points.reserve(static_cast<size_t>(kBandCount) * TwilightBand::kCapacity);
        DcPolygonFill fills[kBandCount];
        int fillCount = 0;
        for (int i = 0; i < kBandCount; ++i) {
            const TwilightBand& band = bands[i];
            if (band.hourAngle == TwilightBand::kNeverThatHigh)
                continue;
            const int n = std::min(band.polygonCount, TwilightBand::kCapacity);
            if (n < 3)
                continue;
            const size_t first = points.size();
            for (int k = 0; k < n; ++k)
                points.push_back({RoundToInt(band.polygon[k].x), RoundToInt(band.polygon[k].y)});
            fills[fillCount++] = {points.data() + first, n, brushes[i]};
        }
        dc.CaptureRuns(&kept.runs);
        dc.FillPolygons(fills, fillCount, FillMode::Alternate);
        dc.CaptureRuns(nullptr);
    }
    kept.key = key;
    cache.bandsMatch = true;
}

// The lines are traced from the screen points when those changed, and each line whose
// pen moves came out different (or whose picture, view or clip did) is drawn again into
// runs; then every line's runs are set in the order the lines are drawn.
void CSkyReference::DrawOverlayLinesReusing(CDeviceContext& dc, SkyOverlay overlay)
{
    SkyLayerCache::Overlay& kept = layers_->overlays[static_cast<size_t>(overlay)];
    const SkyLayerKey key = OverlayKey(overlay, frame, dc);
    if (!Matches(kept.key, key) || !Matches(kept.projected, key)) {
        kept.key.reset();
        const SkyLayerKey raster = RasterKey(frame, dc);
        const bool sameRaster = Matches(kept.raster, raster);
        std::vector<SkyLayerCache::Path> paths;
        PathRecorder recorder(paths);
        TraceOverlayLines(overlay, recorder);
        kept.runs.resize(paths.size());
        for (size_t l = 0; l < paths.size(); ++l) {
            if (sameRaster && l < kept.paths.size() && kept.paths[l] == paths[l])
                continue;
            const SkyLayerCache::Path& path = paths[l];
            std::vector<DcRun>& runs = kept.runs[l];
            runs.clear();
            dc.CaptureRuns(&runs);
            const DcPen oldPen = dc.SelectPen(SkyOverlayPen(overlay, path[0]));
            for (size_t i = 1; i + 2 < path.size(); i += 3) {
                if (path[i] == 0)
                    dc.MoveTo(path[i + 1], path[i + 2]);
                else
                    dc.LineTo(path[i + 1], path[i + 2]);
            }
            dc.SelectPen(oldPen);
            dc.CaptureRuns(nullptr);
            MergeRuns(runs);
        }
        kept.paths = std::move(paths);
        kept.ends = false;
        for (auto it = kept.paths.rbegin(); it != kept.paths.rend() && !kept.ends; ++it)
            if (it->size() >= 4) {
                kept.ends = true;
                kept.end = {(*it)[it->size() - 2], (*it)[it->size() - 1]};
            }
        kept.raster = raster;
        kept.key = key;
    }
    for (const std::vector<DcRun>& runs : kept.runs)
        dc.FillRuns(runs.data(), runs.size());
    if (kept.ends)
        dc.MoveTo(kept.end.x, kept.end.y);
}
