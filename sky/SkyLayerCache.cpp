// The sky layer drawn with what earlier frames of the same view left: the same steps as
// DrawSky's plain sequence, each skipped in favour of its recorded pixel runs when the
// inputs that decide its pixels are unchanged.

#include "sky/SkyLayerCache.h"

#include "astro/Formatting.h"
#include "astro/Transforms.h"

#include <algorithm>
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

bool Matches(const std::optional<SkyLayerKey>& kept, const SkyLayerKey& key)
{
    return kept && *kept == key;
}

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
    const double theirs[] = {other.latitude,      other.longitude,      other.siderealAngle,
                             other.zenithRightAscension, other.sunDeclination, other.sunRightAscension};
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

// The steps and their order are those of DrawSky.
void CSkyReference::DrawSkyReusing(CDeviceContext& dc)
{
    if (!layers_)
        layers_ = std::make_unique<SkyLayerCache>();
    SkyLayerCache& cache = *layers_;

    DrawBackgroundReusing(dc);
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
        cache.clip = frame.FullSky() ? DcRegion::Rect(rect)
                                     : DcRegion::Ellipse(rect.left, rect.top, rect.right, rect.bottom);
        cache.clipKey = clipKey;
    }
    dc.SelectClipRgn(&cache.clip);

    if (!frame.FullSky() && !frame.viewLocked)
        FillSkyColour(dc);
    else
        FillTwilightReusing(dc);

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
void CSkyReference::DrawBackgroundReusing(CDeviceContext& dc)
{
    if (dc.HasClip()) {  // cut to a clip it does not know: drawn as it comes
        DrawBackground(dc);
        return;
    }
    SkyLayerCache::Runs& kept = layers_->background;
    const SkyLayerKey key = BackgroundKey(frame, dc);
    if (!Matches(kept.key, key)) {
        kept.key.reset();
        kept.runs.clear();
        CDeviceContext scratch(dc.Width(), dc.Height());
        scratch.FillSolidRect(scratch.Bounds(), FromQRgb(kUnsetPixel));
        DrawBackground(scratch);
        const QImage& picture = scratch.Image();
        for (int y = 0; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width();) {
                const QRgb p = line[x];
                int end = x;
                while (end + 1 < picture.width() && line[end + 1] == p)
                    ++end;
                if (p != kUnsetPixel)
                    kept.runs.push_back({y, x, end, p});
                x = end + 1;
            }
        }
        kept.key = key;
    }
    dc.FillRuns(kept.runs.data(), kept.runs.size());
    // What DrawBackground leaves set in the context.
    dc.SetDCPenColor(RGB(0, 0, 0));
    dc.SetDCBrushColor(RGB(0, 0, 0));
}

void CSkyReference::FillTwilightReusing(CDeviceContext& dc)
{
    SkyLayerCache& cache = *layers_;
    SkyLayerCache::Runs& kept = cache.twilight;
    const SkyLayerKey key = TwilightKey(frame, dc);
    if (!cache.bandsMatch || !Matches(kept.key, key)) {
        kept.key.reset();
        kept.runs.clear();
        ComputeTwilightBands();
        TraceTwilightBands();
        ProjectTwilightBands();
        if (frame.FullSky())
            BuildChartBandPolygons();
        else
            BuildDomeBandPolygons();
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
    dc.FillRuns(kept.runs.data(), kept.runs.size());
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
