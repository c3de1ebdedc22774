// One frame of the Earth views (render thread): the window, the ocean, land and lakes in
// day and night colours divided by the terminator of the Sun.

#include "earth/EarthDisplay.h"

#include "astro/Projections.h"
#include "astro/Transforms.h"
#include "platform/DeviceContext.h"
#include "platform/WorkerPool.h"
#include "state/State.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

using astro::kPi;
constexpr double kDegToRad = kPi / 180.0;
constexpr COLORREF kWindowColour = RGB(0, 26, 100);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Near the equinoxes the map's terminator is kept off the equator, so the night side
// stays a proper polygon.
constexpr double kEquinoxNudge = 0.001;
// Beyond 90.2 degrees from the map's centre the terminator has run off a side edge.
constexpr double kMapEdgeCrossing = 1.5742869852988852;
// Between these separations of the Sun from the globe centre the terminator runs close
// to the limb and is closed along the globe's square instead.
constexpr double kEdgeLow = 86.0 * kDegToRad;
constexpr double kEdgeHigh = 94.0 * kDegToRad;
// A large ring reaching this far round is closed along the limb.
constexpr double kLimbCloseSeparation = 1.6580627893946132;  // 95 degrees
// How far a ring's pixels may reach beyond the rows of its points: the round ends of the
// two-pixel outlines, and the rounding of a ring cut at the picture's edge.
constexpr int kRowReach = 3;
// Rings projected a chunk at a time on the pool, the longest first.
constexpr std::size_t kPartGrain = 4;

// Bands for the pool: several a thread, so a thread held up by the machine's other work
// holds up only a small part of the picture.
int BandCount(const CWorkerPool& pool) { return static_cast<int>(pool.Size()) * 3; }

// Bands of about equal rows: band i of count covers rows [top, bottom).
void BandRows(int height, int count, int i, int& top, int& bottom)
{
    top = static_cast<int>(static_cast<long long>(height) * i / count);
    bottom = static_cast<int>(static_cast<long long>(height) * (i + 1) / count);
}

}  // namespace

CEarthDisplay::CEarthDisplay()
{
    lit = {RGB(50, 50, 200), RGB(119, 79, 39), RGB(40, 140, 255), RGB(200, 200, 200), RGB(0, 68, 160)};
    dark = {RGB(5, 5, 75), RGB(81, 54, 27), RGB(15, 40, 120), RGB(100, 100, 100), RGB(0, 40, 120)};
    nightSide.polygon.reserve(NightSideRecord::kMaxPolygon);
    limbWork_.runs.reserve(kMaxLimbRuns);
}

CEarthDisplay::~CEarthDisplay() = default;

namespace {

// A layer drawn over again starts from a new context's pen, brush and fill mode.
void StartAsNew(CDeviceContext& layer)
{
    layer.SelectPen(DcPen::Solid(0, RGB(0, 0, 0)));
    layer.SelectBrush(DcBrush::Solid(RGB(255, 255, 255)));
    layer.SetPolyFillMode(FillMode::Alternate);
}

}  // namespace

CWorkerPool* CEarthDisplay::FramePool()
{
    if (!useOwnPool_)
        return pool_;
    if (satelliteManager_ && satelliteManager_->FramePool())
        return satelliteManager_->FramePool();
    if (!ownPool_)
        ownPool_ = std::make_unique<CWorkerPool>();
    return ownPool_.get();
}

COLORREF CEarthDisplay::KindColour(int kind, int pass) const
{
    const KindColours& c = pass == 0 ? lit : dark;
    switch (kind) {
    case kShapeLand: return c.land;
    case kShapeWater: return c.water;
    case kShapePolarLand: return c.polar;
    case kShapeOutline: return c.outline;
    default: return c.ocean;
    }
}

PixelPoint CEarthDisplay::GlobePoint(double separation, double bearing) const
{
    PixelPoint point;
    float depth = 0.0f;
    ProjectToGlobe(false, 1.0, separation, bearing, render->globeCentreX, render->globeCentreY, earthRadiusKm,
                   render->globeScale, &point, &depth);
    return point;
}

void CEarthDisplay::Draw(CDeviceContext& dc)
{
    if (!render)
        return;
    // The frame's many short jobs follow each other on the pool's awake workers.
    const CWorkerPool::Burst burst(plainDrawing_ ? nullptr : FramePool());
    const int mode = g_renderViewState.displayMode;
    const PixelRect client = g_renderViewState.clientRect.Load();
    const DcFont documentFont = dc.Font();  // the frame's font, which lays out the panel
    const DcRegion clientRegion = DcRegion::Rect(client);
    // Nothing to place until a fit has resolved the scale.
    const bool ready = mode == 5 ? render->mapScale > 0.0 : render->globeScale > 0.0;
    // The window colour round the projection area, which is black; pixels that are
    // covered anyway are not filled first: the projection area under the window colour,
    // and on the map the map under the black, all of which the land layers cover.
    const PixelRect& projectionRect = g_renderViewState.projectionRect;
    DcRegion windowPart = clientRegion;
    DcRegion blackPart = clientRegion;
    if (!plainDrawing_) {
        windowPart.Combine(clientRegion, DcRegion::Rect(projectionRect), RegionOp::Diff);
        if (ready && mode == 5)
            blackPart.Combine(clientRegion, DcRegion::Rect(render->screenRect), RegionOp::Diff);
    }
    dc.SelectClipRgn(&windowPart);
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(1, kWindowColour));
    const DcBrush oldBrush = dc.SelectBrush(DcBrush::Solid(kWindowColour));
    dc.Rectangle(client);
    dc.SelectClipRgn(&blackPart);
    dc.SelectPen(DcPen::Solid(1, kBlack));
    dc.SelectBrush(DcBrush::Solid(kBlack));
    dc.Rectangle(projectionRect);
    dc.SelectClipRgn(&clientRegion);
    if (ready && (mode == 5 || mode == 6)) {
        ComputeTerminator();
        // The shown satellites at the render time, their tracks and circles placed for
        // this view, then drawn: on the globe what lies behind it first, covered by it.
        CSatelliteManager* satellites = satelliteManager_.get();
        if (satellites)
            satellites->UpdateShownSatellites(mode == 6);
        if (mode == 5) {
            DrawFlatMap(dc);
            if (satellites) {
                // Markers and names near the edge stay on the map.
                const DcRegion projection = DcRegion::Rect(g_renderViewState.projectionRect);
                dc.SelectClipRgn(&projection);
                satellites->DrawSatellitesOnMap(dc);
                dc.SelectClipRgn(&clientRegion);
            }
        } else {
            BuildTerminatorPolygon();
            UpdateMoonTrack();
            const DcRegion projection = DcRegion::Rect(g_renderViewState.projectionRect);
            // Far to near: the Moon behind the Earth, the satellites behind it, the globe,
            // then the Moon and the satellites in front.
            dc.SelectClipRgn(&projection);
            DrawMoonOnGlobe(dc, false, projection);
            // The globe's disc is drawn over every pixel of the planet that lies behind it.
            const DcRegion planet = GlobeRegion();
            if (satellites)
                satellites->DrawSatellitesOnGlobe(dc, false, &planet);
            DrawGlobe(dc, planet);
            dc.SelectClipRgn(&projection);
            DrawMoonOnGlobe(dc, true, projection);
            if (satellites)
                satellites->DrawSatellitesOnGlobe(dc, true);
        }
    }
    // Over everything else, in both views.
    if (satelliteManager_)
        satelliteManager_->DrawSelectedSatelliteDescription(dc, documentFont);
    dc.SelectClipRgn(nullptr);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

AnglePair CEarthDisplay::TerminatorPoint(double azimuth) const
{
    const double delta = render->subSolarLatitude;
    const double latitude = SafeAsin(std::cos(delta) * std::cos(azimuth));
    const double longitude = render->subSolarLongitude +
                             std::atan2(std::sin(azimuth) * std::cos(delta), -std::sin(delta) * std::sin(latitude));
    return {WrapAngle(longitude), latitude};
}

void CEarthDisplay::ComputeTerminator()
{
    const int mode = g_renderViewState.displayMode;
    const double centreLat = render->earthFixedCentreLatitude;
    const double centreLon = render->earthFixedCentreLongitude;
    NightSideRecord& n = nightSide;
    if (mode == 6) {
        double s = 0.0, b = 0.0;
        AngularSeparationAndBearing(centreLat, centreLon, render->subSolarLatitude, render->subSolarLongitude, &s, &b);
        n.sunFlag = s <= kPi / 2.0;
        n.sunEastFlag = std::fabs(b) <= kPi / 2.0;
    } else {
        double& delta = render->subSolarLatitude;
        if (delta > 0.0 && delta < kEquinoxNudge)
            delta = kEquinoxNudge;
        else if (delta < 0.0 && delta > -kEquinoxNudge)
            delta = -kEquinoxNudge;
        n.sunFlag = delta < 0.0;
    }

    const double step = 2.0 * kPi / NightSideRecord::kPointCount;
    double azimuth = 0.0;
    n.count = NightSideRecord::kPointCount;
    int firstVisible = -1;
    int lastInvisible = -1;
    for (int i = 0; i < n.count; ++i, azimuth += step) {
        n.points[i] = TerminatorPoint(azimuth);
        AngularSeparationAndBearing(centreLat, centreLon, n.points[i].second, n.points[i].first, &n.separations[i],
                                    &n.bearings[i]);
        const bool visible = n.separations[i] <= kPi / 2.0;
        if (visible && firstVisible < 0)
            firstVisible = i;
        if (!visible)
            lastInvisible = i;
    }
    // The visible run may wrap through point 0.
    if (firstVisible == 0 && lastInvisible >= 0 && lastInvisible != n.count - 1)
        firstVisible = lastInvisible + 1;
    int lastVisible = n.count - 1;
    for (int i = 0; i + 1 < n.count; ++i) {
        if (n.separations[i] <= kPi / 2.0 && n.separations[i + 1] > kPi / 2.0) {
            lastVisible = i;
            break;
        }
    }
    n.firstVisible = firstVisible;
    n.lastVisible = lastVisible;
    n.beforeFirstVisible = firstVisible > 0 ? firstVisible - 1 : n.count - 1;
    n.afterLastVisible = lastVisible + 1 != n.count ? lastVisible + 1 : 0;
}

void CEarthDisplay::BuildTerminatorPolygon()
{
    NightSideRecord& n = nightSide;
    n.polygon.clear();
    if (g_renderViewState.displayMode == 5) {
        const PixelRect& map = render->screenRect;
        const double c = render->mapCentralLongitude;
        const AnglePair centre{c, 0.0};
        const AnglePair* prev = &n.points[n.count - 1];
        double dPrev = WrapAngle(prev->first - c);
        for (int i = 0; i < n.count; ++i) {
            const AnglePair& p = n.points[i];
            const double d = WrapAngle(p.first - c);
            if (std::fabs(d) > kMapEdgeCrossing && std::fabs(dPrev) > kMapEdgeCrossing && d * dPrev < 0.0) {
                // The curve leaves one side edge and comes in at the other: close the
                // polygon round the bottom of the map.
                const double f =
                    d < 0.0 ? (kPi - dPrev) / (d + 2.0 * kPi - dPrev) : (dPrev + kPi) / (dPrev + 2.0 * kPi - d);
                const double lat = prev->second + (p.second - prev->second) * f;
                const int y = ProjectToFlatMap(lat, d < 0.0 ? c - kPi : c + kPi, centre, map).y;
                if (d < 0.0)
                    n.polygon.insert(n.polygon.end(),
                                     {{map.right, y}, {map.right, map.bottom}, {map.left, map.bottom}, {map.left, y}});
                else
                    n.polygon.insert(n.polygon.end(),
                                     {{map.left, y}, {map.left, map.bottom}, {map.right, map.bottom}, {map.right, y}});
            }
            n.polygon.push_back(ProjectToFlatMap(p.second, p.first, centre, map));
            prev = &p;
            dPrev = d;
        }
        return;
    }

    const double sunSeparation = AngularSeparation(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude,
                                                   render->subSolarLatitude, render->subSolarLongitude);
    if (sunSeparation > kEdgeLow && sunSeparation < kEdgeHigh && n.firstVisible >= 0) {
        BuildTerminatorEdge();
        return;
    }
    for (int i = 0; i < n.count; ++i)
        n.polygon.push_back(GlobePoint(n.separations[i], n.bearings[i]));
}

void CEarthDisplay::BuildTerminatorEdge()
{
    NightSideRecord& n = nightSide;
    const PixelRect& square = render->screenRect;
    int i = n.beforeFirstVisible;
    const double b0 = n.bearings[i];
    for (int guard = 0; guard < n.count; ++guard) {
        n.polygon.push_back(GlobePoint(n.separations[i], n.bearings[i]));
        i = (i + 1) % n.count;
        if (i == n.afterLastVisible)
            break;
    }
    const int yA = b0 >= 0.0 ? square.bottom : square.top;
    const int yB = b0 >= 0.0 ? square.top : square.bottom;
    const int xS = n.sunFlag == n.sunEastFlag ? square.right : square.left;
    const PixelPoint first = n.polygon.front();
    const PixelPoint last = n.polygon.back();
    n.polygon.insert(n.polygon.end(), {{last.x, yA}, {xS, yA}, {xS, yB}, {first.x, yB}});
}

void CEarthDisplay::DrawLitAndDark(CDeviceContext& dc, const DcRegion& planet, const PixelRect& oceanRect)
{
    const NightSideRecord& n = nightSide;
    // Only the part over the planet counts: cut to its box, a terminator far outside the
    // window (deep zoom) costs the window's rows.
    const DcRegion terminator =
        plainDrawing_ ? DcRegion::Polygon(n.polygon.data(), static_cast<int>(n.polygon.size()), FillMode::Alternate)
                      : DcRegion::Polygon(n.polygon.data(), static_cast<int>(n.polygon.size()), FillMode::Alternate,
                                          planet.Bounds());
    DcRegion litRegion;
    DcRegion darkRegion;
    if (n.sunFlag) {
        litRegion.Combine(planet, terminator, RegionOp::And);
        darkRegion.Combine(planet, terminator, RegionOp::Diff);
    } else {
        litRegion.Combine(planet, terminator, RegionOp::Diff);
        darkRegion.Combine(planet, terminator, RegionOp::And);
    }

    // Drawn in bands on the pool when there is one (and the frame can be).
    CWorkerPool* bandPool = plainDrawing_ || !dc.CanDrawInBands() ? nullptr : FramePool();
    if (bandPool && bandPool->Size() < 2)
        bandPool = nullptr;
    if (g_renderEarthViewState.panChanged || g_renderEarthViewState.rotationChanged) {
        const bool map = g_renderViewState.displayMode == 5;
        bool byRotation = true;
        for (int set : {kLand, kLakes})
            byRotation &= !outlines[set].loaded || outlines[set].units.size() == outlines[set].points.size();
        if (bandPool && (map || byRotation)) {
            // Each ring projected and made ready for the bands at once.
            PlanLandPolygons(dc.Width(), dc.Height(), *bandPool, true);
        } else {
            for (int set : {kLand, kLakes}) {
                if (map)
                    ProjectSetToMap(outlines[set]);
                else
                    ProjectSetToGlobe(outlines[set]);
            }
            ++outlineGeneration_;
        }
        // The redraw flag is left alone: the request that led here was taken with the
        // snapshot, and one that came since (a finished download, a reload, a dialog's
        // change while the clock stands still) must still get its frame.
    }

    // The whole planet by day and by night, each on its layer, redrawn only when the
    // outlines, the planet's shape or the colours changed; the ocean fills the planet, so
    // nothing under a layer shows through it.
    const LandLayerKey key{planet.Region(), oceanRect,         lit, dark, g_renderViewState.displayMode, dc.Width(),
                           dc.Height(),     outlineGeneration_};
    if (bandPool) {
        DrawLitAndDarkInBands(dc, planet, oceanRect, key, litRegion, darkRegion, *bandPool);
        return;
    }
    if (!landLayerKey_ || !(*landLayerKey_ == key) || !dayLayer_ || !darkLayer_) {
        landLayerKey_.reset();
        for (auto* layer : {&dayLayer_, &darkLayer_}) {
            // A layer of the frame's size is drawn over again: the ocean covers all of the
            // planet, and nothing outside it is copied. It starts from a new context's
            // drawing state, as a new one would.
            if (plainDrawing_ || !*layer || (*layer)->Width() != dc.Width() || (*layer)->Height() != dc.Height()) {
                *layer = std::make_unique<CDeviceContext>(dc.Width(), dc.Height());
            } else {
                StartAsNew(**layer);
            }
        }
        nightRecoloured_ = false;
        std::vector<std::pair<COLORREF, COLORREF>> table;
        for (int pass = 0; pass < 2; ++pass) {
            CDeviceContext& target = pass == 0 ? *dayLayer_ : *darkLayer_;
            target.SelectClipRgn(&planet);
            if (pass == 1 && !plainDrawing_ && NightColourTable(table)) {
                // Recoloured below, as far as the frames show the night.
                SetNightLayerState(table);
                nightRecoloured_ = true;
                nightMade_ = DcRegion();
                break;
            }
            DrawLandLayer(target, planet, oceanRect, pass);
        }
        landLayerKey_ = key;
    }
    if (nightRecoloured_ && !darkRegion.IsEmpty() && !RecolourNightLayer(darkRegion)) {
        // A colour that the table lacks: the night layer drawn after all, from a new
        // context's drawing state.
        nightRecoloured_ = false;
        StartAsNew(*darkLayer_);
        darkLayer_->SelectClipRgn(&planet);
        DrawLandLayer(*darkLayer_, planet, oceanRect, 1);
    }
    // The frame goes on with the pen, brush and fill mode the outlines of the last pass
    // left selected.
    auto copyIn = [&](const DcRegion& region, const CDeviceContext& layer) {
        dc.SelectClipRgn(&region);
        dc.BitBlt(0, 0, dc.Width(), dc.Height(), layer, 0, 0);
        dc.SelectPen(layer.Pen());
        dc.SelectBrush(layer.Brush());
        dc.SetPolyFillMode(layer.GetPolyFillMode());
    };
    if (!litRegion.IsEmpty())
        copyIn(litRegion, *dayLayer_);
    if (!darkRegion.IsEmpty())
        copyIn(darkRegion, *darkLayer_);
    dc.SelectClipRgn(&planet);
    referenceLines.Draw(dc);
    dc.SelectClipRgn(nullptr);
}

// The same frame drawn in bands of rows side by side on the pool. Every step after the
// projection keeps to its rows: a band draws the layers that are to be drawn again, makes
// the night layer from the day layer where the frame shows it, and copies both into the
// frame, all on its own rows; so one pass over the bands does it all.
void CEarthDisplay::DrawLitAndDarkInBands(CDeviceContext& dc, const DcRegion& planet, const PixelRect& oceanRect,
                                          const LandLayerKey& key, const DcRegion& litRegion,
                                          const DcRegion& darkRegion, CWorkerPool& pool)
{
    std::vector<std::pair<COLORREF, COLORREF>> table;
    bool drawDay = false;
    bool drawDark = false;
    if (!landLayerKey_ || !(*landLayerKey_ == key) || !dayLayer_ || !darkLayer_) {
        for (auto* layer : {&dayLayer_, &darkLayer_}) {
            if (!*layer || (*layer)->Width() != dc.Width() || (*layer)->Height() != dc.Height()) {
                *layer = std::make_unique<CDeviceContext>(dc.Width(), dc.Height());
            } else {
                StartAsNew(**layer);
            }
        }
        drawDay = true;
        nightRecoloured_ = NightColourTable(table);
        drawDark = !nightRecoloured_;
        nightMade_ = DcRegion();
        landLayerKey_ = key;
    }
    // The night still to be made from the day.
    DcRegion missing;
    std::atomic<bool> recoloured{true};
    if (nightRecoloured_ && !darkRegion.IsEmpty() && missing.Combine(darkRegion, nightMade_, RegionOp::Diff) &&
        !NightColourTable(table))
        recoloured = false;
    if (drawDay || drawDark)
        PlanLandPolygons(dc.Width(), dc.Height(), pool);

    struct LayerState {
        DcPen pen;
        DcBrush brush;
        FillMode fill = FillMode::Alternate;
    };
    LayerState dayState, darkState;
    const int bands = BandCount(pool);
    const bool anyLit = !litRegion.IsEmpty();
    const bool anyDark = !darkRegion.IsEmpty();
    pool.ParallelFor(static_cast<std::size_t>(bands), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            int top = 0, bottom = 0;
            BandRows(dc.Height(), bands, static_cast<int>(i), top, bottom);
            for (int pass = 0; pass < 2; ++pass) {
                if (!(pass == 0 ? drawDay : drawDark))
                    continue;
                CDeviceContext band(pass == 0 ? *dayLayer_ : *darkLayer_, top, bottom);
                band.SelectClipRgn(&planet);
                band.FillSolidRect(oceanRect, pass == 0 ? lit.ocean : dark.ocean);
                DrawPolygonSetInBand(band, outlines[kLand], landPlans_[0], pass, top, bottom);
                DrawPolygonSetInBand(band, outlines[kLakes], landPlans_[1], pass, top, bottom);
                if (i == 0)
                    (pass == 0 ? dayState : darkState) = {band.Pen(), band.Brush(), band.GetPolyFillMode()};
            }
            if (!missing.IsEmpty() && recoloured) {
                DcRegion rows;
                if (rows.Combine(missing, DcRegion::Rect(0, top, dc.Width(), bottom), RegionOp::And) &&
                    !darkLayer_->CopyRecoloured(*dayLayer_, rows, table))
                    recoloured = false;
            }
            CDeviceContext band(dc, top, bottom);
            if (anyLit) {
                band.SelectClipRgn(&litRegion);
                band.BitBlt(0, top, dc.Width(), bottom - top, *dayLayer_, 0, top);
            }
            if (anyDark) {
                band.SelectClipRgn(&darkRegion);
                band.BitBlt(0, top, dc.Width(), bottom - top, *darkLayer_, 0, top);
            }
        }
    });
    // The layers end with the drawing state their last rings left, as on one thread.
    auto finish = [&](CDeviceContext& layer, const LayerState& state) {
        layer.SelectClipRgn(&planet);
        layer.SelectPen(state.pen);
        layer.SelectBrush(state.brush);
        layer.SetPolyFillMode(state.fill);
    };
    if (drawDay)
        finish(*dayLayer_, dayState);
    if (drawDark)
        finish(*darkLayer_, darkState);
    if (drawDay && nightRecoloured_) {
        darkLayer_->SelectClipRgn(&planet);
        SetNightLayerState(table);
    }
    if (!missing.IsEmpty()) {
        if (recoloured) {
            nightMade_.Combine(nightMade_, missing, RegionOp::Or);
        } else {
            // A colour that the table lacks: the night layer drawn after all, from a new
            // context's drawing state, and copied in again.
            nightRecoloured_ = false;
            StartAsNew(*darkLayer_);
            darkLayer_->SelectClipRgn(&planet);
            DrawLandLayer(*darkLayer_, planet, oceanRect, 1);
            dc.SelectClipRgn(&darkRegion);
            dc.BitBlt(0, 0, dc.Width(), dc.Height(), *darkLayer_, 0, 0);
        }
    }
    // The frame goes on with the pen, brush and fill mode the outlines of the last pass
    // left selected.
    for (const CDeviceContext* layer : {anyLit ? dayLayer_.get() : nullptr, anyDark ? darkLayer_.get() : nullptr}) {
        if (!layer)
            continue;
        dc.SelectPen(layer->Pen());
        dc.SelectBrush(layer->Brush());
        dc.SetPolyFillMode(layer->GetPolyFillMode());
    }
    dc.SelectClipRgn(&planet);
    referenceLines.Draw(dc);
    dc.SelectClipRgn(nullptr);
}

void CEarthDisplay::DrawLandLayer(CDeviceContext& layer, const DcRegion& planet, const PixelRect& oceanRect, int pass)
{
    const COLORREF ocean = pass == 0 ? lit.ocean : dark.ocean;
    CWorkerPool* pool = plainDrawing_ || !layer.CanDrawInBands() ? nullptr : FramePool();
    if (!pool || pool->Size() < 2) {
        layer.SelectClipRgn(&planet);
        layer.FillSolidRect(oceanRect, ocean);
        DrawPolygonSet(layer, outlines[kLand], pass);
        DrawPolygonSet(layer, outlines[kLakes], pass);
        return;
    }
    // In bands of rows side by side, each drawing the rings that reach it in the same
    // order: a polygon drawn band by band leaves the pixels it leaves drawn whole. Every
    // band selects the same pens and brushes in turn; the layer ends with those the last
    // ring left, as on one thread.
    const int bands = BandCount(*pool);
    PlanLandPolygons(layer.Width(), layer.Height(), *pool);
    DcPen pen = layer.Pen();
    DcBrush brush = layer.Brush();
    FillMode fill = layer.GetPolyFillMode();
    pool->ParallelFor(static_cast<std::size_t>(bands), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            int top = 0, bottom = 0;
            BandRows(layer.Height(), bands, static_cast<int>(i), top, bottom);
            CDeviceContext band(layer, top, bottom);
            band.SelectClipRgn(&planet);
            band.FillSolidRect(oceanRect, ocean);
            DrawPolygonSetInBand(band, outlines[kLand], landPlans_[0], pass, top, bottom);
            DrawPolygonSetInBand(band, outlines[kLakes], landPlans_[1], pass, top, bottom);
            if (i == 0) {
                pen = band.Pen();
                brush = band.Brush();
                fill = band.GetPolyFillMode();
            }
        }
    });
    layer.SelectClipRgn(&planet);
    layer.SelectPen(pen);
    layer.SelectBrush(brush);
    layer.SetPolyFillMode(fill);
}

// The night picture is the day picture in the night colours: both draw the same shapes
// with the same pens, kind by kind, and only the colours differ. So while each kind has a
// day colour of its own, the night layer is the day layer recoloured, pixel for pixel,
// with the pen and brush the night drawing would have left. False when a colour cannot
// be told apart; the night layer is then drawn.
bool CEarthDisplay::NightColourTable(std::vector<std::pair<COLORREF, COLORREF>>& table) const
{
    const COLORREF day[] = {lit.ocean, lit.land, lit.water, lit.polar, lit.outline};
    const COLORREF night[] = {dark.ocean, dark.land, dark.water, dark.polar, dark.outline};
    table.clear();
    for (int k = 0; k < 5; ++k) {
        for (const auto& pair : table)
            if (pair.first == day[k])
                return false;
        table.emplace_back(day[k], night[k]);
    }
    return true;
}

void CEarthDisplay::SetNightLayerState(const std::vector<std::pair<COLORREF, COLORREF>>& table)
{
    auto recolour = [&](COLORREF c) {
        for (const auto& [from, to] : table)
            if (from == c)
                return to;
        return c;
    };
    DcPen pen = dayLayer_->Pen();
    if (pen.style != PenStyle::Null)
        pen.colour = recolour(pen.colour);
    DcBrush brush = dayLayer_->Brush();
    if (brush.kind == DcBrush::Kind::Solid)
        brush.colour = recolour(brush.colour);
    darkLayer_->SelectPen(pen);
    darkLayer_->SelectBrush(brush);
    darkLayer_->SetPolyFillMode(dayLayer_->GetPolyFillMode());
}

// Makes the recoloured night layer over the night region of this frame, where it is not
// made yet. A turning view shows each recoloured layer once, the night half of it; a
// view that stands keeps its layers while the terminator creeps on.
bool CEarthDisplay::RecolourNightLayer(const DcRegion& dark)
{
    DcRegion missing;
    missing.Combine(dark, nightMade_, RegionOp::Diff);
    if (missing.IsEmpty())
        return true;
    std::vector<std::pair<COLORREF, COLORREF>> table;
    if (!NightColourTable(table))
        return false;
    CWorkerPool* pool = plainDrawing_ ? nullptr : FramePool();
    if (pool && pool->Size() > 1) {
        // Rows apart on the threads; a colour missing anywhere fails the whole.
        const int bands = BandCount(*pool);
        std::atomic<bool> copied{true};
        pool->ParallelFor(static_cast<std::size_t>(bands), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                int top = 0, bottom = 0;
                BandRows(darkLayer_->Height(), bands, static_cast<int>(i), top, bottom);
                DcRegion rows;
                if (rows.Combine(missing, DcRegion::Rect(0, top, darkLayer_->Width(), bottom), RegionOp::And) &&
                    !darkLayer_->CopyRecoloured(*dayLayer_, rows, table))
                    copied = false;
            }
        });
        if (!copied)
            return false;
    } else if (!darkLayer_->CopyRecoloured(*dayLayer_, missing, table)) {
        return false;
    }
    nightMade_.Combine(nightMade_, missing, RegionOp::Or);
    return true;
}

void CEarthDisplay::DrawFlatMap(CDeviceContext& dc)
{
    BuildTerminatorPolygon();
    const PixelRect& map = render->screenRect;
    DcRegion planet;
    planet.Combine(DcRegion::Rect(map), DcRegion::Rect(g_renderViewState.projectionRect), RegionOp::And);
    DrawLitAndDark(dc, planet, map);
}

DcRegion CEarthDisplay::GlobeRegion() const
{
    const PixelRect& square = render->screenRect;
    const PixelRect& projection = g_renderViewState.projectionRect;
    DcRegion planet;
    if (plainDrawing_)
        planet.Combine(DcRegion::Ellipse(square.left, square.top, square.right, square.bottom),
                       DcRegion::Rect(projection), RegionOp::And);
    else
        planet = DcRegion::Ellipse(square.left, square.top, square.right, square.bottom, projection);
    return planet;
}

void CEarthDisplay::DrawGlobe(CDeviceContext& dc, const DcRegion& planet)
{
    DrawLitAndDark(dc, planet, render->screenRect);
}

void CEarthDisplay::DrawPolygonSet(CDeviceContext& dc, CShapePolygonSet& set, int pass)
{
    if (!set.loaded)
        return;
    const bool map = g_renderViewState.displayMode == 5;
    for (int windingClass = 0; windingClass < 2; ++windingClass) {
        for (const ShapePart& part : set.parts) {
            if (part.windingClass != windingClass)
                continue;
            if (map)
                DrawPartOnMap(dc, set, part, pass);
            else
                DrawPartOnGlobe(dc, set, part, pass);
        }
    }
}

void CEarthDisplay::DrawPolygonSetInBand(CDeviceContext& band, CShapePolygonSet& set, const SetPlans& plans, int pass,
                                         int top, int bottom)
{
    if (!set.loaded)
        return;
    const bool map = g_renderViewState.displayMode == 5;
    const bool rows = set.screenRowsValid;
    const bool planned = plans.parts.size() == set.parts.size();
    for (int windingClass = 0; windingClass < 2; ++windingClass) {
        for (size_t i = 0; i < set.parts.size(); ++i) {
            const ShapePart& part = set.parts[i];
            if (part.windingClass != windingClass)
                continue;
            const bool reaches = !rows || (part.screenBottom + static_cast<long long>(kRowReach) >= top &&
                                           part.screenTop - static_cast<long long>(kRowReach) < bottom);
            const DcPolygonPlan* plan = planned ? plans.parts[i].data() : nullptr;
            if (map)
                DrawPartOnMap(band, set, part, pass, reaches, plan);
            else
                DrawPartOnGlobe(band, set, part, pass, reaches, plan);
        }
    }
}

void CEarthDisplay::PlanLandPolygons(int width, int height, CWorkerPool& pool, bool projection)
{
    if (!projection && plansGeneration_ == outlineGeneration_ && plansWidth_ == width && plansHeight_ == height)
        return;
    const bool map = g_renderViewState.displayMode == 5;
    CShapePolygonSet* sets[2] = {&outlines[kLand], &outlines[kLakes]};
    std::optional<GlobeRotation> rotation;
    if (projection && !map)
        rotation.emplace(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude, render->globeCentreX,
                         render->globeCentreY, earthRadiusKm, render->globeScale);
    // The rings of both sets as one list, the longest first.
    std::size_t count[2] = {};
    for (int s = 0; s < 2; ++s) {
        CShapePolygonSet& set = *sets[s];
        if (projection)
            set.screenRowsValid = false;
        landPlans_[s].parts.resize(set.loaded ? set.parts.size() : 0);
        count[s] = landPlans_[s].parts.size();
        if (set.loaded)
            set.BySize();
    }
    pool.ParallelFor(count[0] + count[1], kPartGrain, [&](std::size_t begin, std::size_t end) {
        thread_local std::vector<std::uint8_t> near;
        thread_local LimbWork work;
        for (std::size_t k = begin; k < end; ++k) {
            const int s = k < count[0] ? 0 : 1;
            CShapePolygonSet& set = *sets[s];
            const std::size_t i = static_cast<std::size_t>(set.bySize[s == 0 ? k : k - count[0]]);
            if (projection) {
                if (map)
                    ProjectPartToMap(set, set.parts[i]);
                else
                    ProjectPartByRotation(set, set.parts[i], *rotation, near, work);
            }
            PlanPart(set, i, width, height);
        }
    });
    for (int s = 0; s < 2; ++s)
        if (projection && sets[s]->loaded)
            sets[s]->screenRowsValid = true;
    if (projection)
        ++outlineGeneration_;
    plansGeneration_ = outlineGeneration_;
    plansWidth_ = width;
    plansHeight_ = height;
}

void CEarthDisplay::PlanPart(CShapePolygonSet& set, std::size_t i, int width, int height)
{
    const ShapePart& part = set.parts[i];
    std::vector<DcPolygonPlan>& plans = landPlans_[&set == &outlines[kLand] ? 0 : 1].parts[i];
    std::size_t used = 0;
    auto next = [&]() -> DcPolygonPlan& {
        if (plans.size() <= used)
            plans.resize(used + 1);
        return plans[used++];
    };
    if (g_renderViewState.displayMode == 5) {
        const int count = part.pointCount + (part.crossesAntimeridian ? 2 : 0);
        const PixelPoint* points = set.screen.data() + part.firstPoint;
        CDeviceContext::PlanPolygon(width, height, points, count, next());
        const int mapWidth = render->screenRect.Width();
        for (const int shift : {mapWidth, 1 - mapWidth}) {
            if (!(shift == mapWidth ? part.mapCopyRight : part.mapCopyLeft))
                continue;
            thread_local std::vector<PixelPoint> shifted;
            shifted.assign(points, points + count);
            for (PixelPoint& p : shifted)
                p.x += shift;
            CDeviceContext::PlanPolygon(width, height, shifted.data(), count, next());
        }
    } else if (part.visibleOnGlobe && part.limbClosed) {
        const LargePolygonEntry& entry = set.large[static_cast<size_t>(part.largeIndex)];
        int start = 0;
        for (int k = 0; k < entry.subPolygonCount; ++k) {
            const int count = entry.subPolygonPoints[k];
            if (count >= 3)
                CDeviceContext::PlanPolygon(width, height, entry.screen.data() + start, count, next());
            start += count;
        }
    } else if (part.visibleOnGlobe) {
        CDeviceContext::PlanPolygon(width, height, set.screen.data() + part.firstPoint, part.pointCount, next());
    }
    // Kept for the next frames (their polygons are made again in place).
    if (plans.size() > used + 4)
        plans.resize(used);
}

void CEarthDisplay::DrawPartOnMap(CDeviceContext& dc, CShapePolygonSet& set, const ShapePart& part, int pass,
                                  bool shapes, const DcPolygonPlan* plans)
{
    const COLORREF colour = KindColour(part.kind, pass);
    if (part.kind == kShapeOutline) {
        dc.SelectPen(DcPen::Solid(2, colour));
        dc.SelectBrush(DcBrush::Null());
    } else {
        dc.SelectPen(DcPen::Solid(1, colour));
        dc.SelectBrush(DcBrush::Solid(colour));
    }
    dc.SetPolyFillMode(FillMode::Alternate);
    if (!shapes)
        return;
    if (plans) {
        dc.Polygon(*plans++);
        if (part.mapCopyRight)
            dc.Polygon(*plans++);
        if (part.mapCopyLeft)
            dc.Polygon(*plans);
        return;
    }
    const int count = part.pointCount + (part.crossesAntimeridian ? 2 : 0);
    const PixelPoint* points = set.screen.data() + part.firstPoint;
    dc.Polygon(points, count);
    if (part.mapCopyRight || part.mapCopyLeft) {
        const int width = render->screenRect.Width();
        std::vector<PixelPoint> shifted(points, points + count);
        auto drawShifted = [&](int shift) {
            for (int k = 0; k < count; ++k)
                shifted[k].x = points[k].x + shift;
            dc.Polygon(shifted.data(), count);
        };
        if (part.mapCopyRight)
            drawShifted(width);
        if (part.mapCopyLeft)
            drawShifted(1 - width);
    }
}

void CEarthDisplay::DrawPartOnGlobe(CDeviceContext& dc, CShapePolygonSet& set, const ShapePart& part, int pass,
                                    bool shapes, const DcPolygonPlan* plans)
{
    if (!part.visibleOnGlobe)
        return;
    const COLORREF colour = KindColour(part.kind, pass);
    dc.SetPolyFillMode(FillMode::Alternate);
    if (part.kind == kShapeOutline) {
        dc.SelectPen(DcPen::Solid(2, colour));
        dc.SelectBrush(DcBrush::Null());
    } else {
        dc.SelectPen(part.limbClosed ? DcPen::Solid(1, colour) : DcPen::Null());
        dc.SelectBrush(DcBrush::Solid(colour));
    }
    if (!shapes)
        return;
    if (part.limbClosed) {
        const LargePolygonEntry& entry = set.large[static_cast<size_t>(part.largeIndex)];
        int start = 0;
        for (int k = 0; k < entry.subPolygonCount; ++k) {
            const int count = entry.subPolygonPoints[k];
            if (count >= 3) {
                if (plans)
                    dc.Polygon(*plans++);
                else
                    dc.Polygon(entry.screen.data() + start, count);
            }
            start += count;
        }
        return;
    }
    if (plans)
        dc.Polygon(*plans);
    else
        dc.Polygon(set.screen.data() + part.firstPoint, part.pointCount);
}

void CEarthDisplay::ProjectSetToMap(CShapePolygonSet& set)
{
    if (!set.loaded)
        return;
    // Each ring on its own: on the pool, the rings a chunk at a time.
    CWorkerPool* pool = plainDrawing_ ? nullptr : FramePool();
    if (pool) {
        const std::vector<int>& order = set.BySize();
        pool->ParallelFor(set.parts.size(), kPartGrain, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ProjectPartToMap(set, set.parts[static_cast<std::size_t>(order[i])]);
        });
    } else {
        for (ShapePart& part : set.parts)
            ProjectPartToMap(set, part);
    }
    set.screenRowsValid = true;
}

void CEarthDisplay::ProjectPartToMap(CShapePolygonSet& set, ShapePart& part)
{
    const PixelRect& map = render->screenRect;
    const AnglePair centre{render->mapCentralLongitude, 0.0};
    const int width = map.Width();
    const int quarter = width / 4;
    part.mapCopyRight = part.mapCopyLeft = false;
    int counter = 0;
    bool prevLeft = false;
    bool prevRight = false;
    for (int k = 0; k < part.pointCount; ++k) {
        const ShapePoint& p = set.points[static_cast<size_t>(part.firstPoint + k)];
        PixelPoint s = ProjectToFlatMap(p.latitude * kDegToRad, p.longitude * kDegToRad, centre, map);
        const bool left = s.x < map.left + quarter;
        const bool right = s.x > map.right - quarter;
        if (k > 0) {
            // A ring that runs off one side comes back in at the other: keep it whole
            // by carrying on past the edge, and draw a copy shifted by the map's width.
            if (left && prevRight)
                ++counter;
            else if (right && prevLeft)
                --counter;
            s.x += width * counter;
            if (counter < 0)
                part.mapCopyRight = true;
            else if (counter > 0)
                part.mapCopyLeft = true;
        }
        prevLeft = left;
        prevRight = right;
        set.screen[static_cast<size_t>(part.firstPoint + k)] = s;
    }
    if (part.crossesAntimeridian) {
        // Closed along the bottom of the map, round the South Pole.
        PixelPoint* s = set.screen.data() + part.firstPoint;
        const int n = part.pointCount;
        s[n - 1].x += 1;
        s[n] = {s[n - 1].x, map.bottom};
        s[n + 1] = {s[0].x, map.bottom};
        s[n + 2] = s[0];
    }
    FindScreenRows(set, part);
}

void CEarthDisplay::FindScreenRows(CShapePolygonSet& set, ShapePart& part)
{
    const PixelPoint* points = nullptr;
    std::size_t count = 0;
    if (g_renderViewState.displayMode == 5) {
        points = set.screen.data() + part.firstPoint;
        count = static_cast<std::size_t>(part.pointCount + (part.crossesAntimeridian ? 2 : 0));
    } else if (!part.visibleOnGlobe) {
        part.screenTop = part.screenBottom = std::numeric_limits<int>::min() / 2;
        return;
    } else if (part.limbClosed) {
        const LargePolygonEntry& entry = set.large[static_cast<std::size_t>(part.largeIndex)];
        points = entry.screen.data();
        count = entry.screen.size();
    } else {
        points = set.screen.data() + part.firstPoint;
        count = static_cast<std::size_t>(part.pointCount);
    }
    int top = std::numeric_limits<int>::max() / 2;
    int bottom = std::numeric_limits<int>::min() / 2;
    for (std::size_t k = 0; k < count; ++k) {
        top = std::min(top, points[k].y);
        bottom = std::max(bottom, points[k].y);
    }
    part.screenTop = top;
    part.screenBottom = bottom;
}

void CEarthDisplay::ProjectSetToGlobe(CShapePolygonSet& set)
{
    if (!set.loaded)
        return;
    set.screenRowsValid = false;
    if (!plainDrawing_ && set.units.size() == set.points.size()) {
        ProjectSetToGlobeByRotation(set);
        return;
    }
    const double centreLat = render->earthFixedCentreLatitude;
    const double centreLon = render->earthFixedCentreLongitude;
    for (ShapePart& part : set.parts) {
        part.visibleOnGlobe = false;
        part.limbClosed = false;
        bool beyond = false;
        for (int k = 0; k < part.pointCount; ++k) {
            const size_t i = static_cast<size_t>(part.firstPoint + k);
            AngularSeparationAndBearing(centreLat, centreLon, set.points[i].latitude * kDegToRad,
                                        set.points[i].longitude * kDegToRad, &set.separations[i], &set.bearings[i]);
            if (set.separations[i] <= kPi / 2.0)
                part.visibleOnGlobe = true;
            if (set.separations[i] > kLimbCloseSeparation)
                beyond = true;
        }
        part.limbClosed = part.large && beyond && part.visibleOnGlobe;
        if (!part.visibleOnGlobe)
            continue;
        if (part.limbClosed) {
            ProjectLargePartToGlobe(set, part);
            continue;
        }
        for (int k = 0; k < part.pointCount; ++k) {
            const size_t i = static_cast<size_t>(part.firstPoint + k);
            set.screen[i] = GlobePoint(set.separations[i], set.bearings[i]);
        }
    }
}

// The same projection with the frame's rotation: the same rings visible, limb-closed and
// on the same pixels, ring by ring on the pool.
void CEarthDisplay::ProjectSetToGlobeByRotation(CShapePolygonSet& set)
{
    const GlobeRotation rotation(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude,
                                 render->globeCentreX, render->globeCentreY, earthRadiusKm, render->globeScale);
    CWorkerPool* pool = FramePool();
    if (pool) {
        const std::vector<int>& order = set.BySize();
        pool->ParallelFor(set.parts.size(), kPartGrain, [&](std::size_t begin, std::size_t end) {
            thread_local std::vector<std::uint8_t> near;
            thread_local LimbWork work;
            for (std::size_t i = begin; i < end; ++i)
                ProjectPartByRotation(set, set.parts[static_cast<std::size_t>(order[i])], rotation, near, work);
        });
    } else {
        std::vector<std::uint8_t> near;
        for (ShapePart& part : set.parts)
            ProjectPartByRotation(set, part, rotation, near, limbWork_);
    }
    set.screenRowsValid = true;
}

void CEarthDisplay::ProjectPartByRotation(CShapePolygonSet& set, ShapePart& part, const GlobeRotation& rotation,
                                          std::vector<std::uint8_t>& near, LimbWork& work)
{
    const double centreLat = render->earthFixedCentreLatitude;
    const double centreLon = render->earthFixedCentreLongitude;
    static const double cosLimbClose = std::cos(kLimbCloseSeparation);
    auto exact = [&](size_t i) {
        AngularSeparationAndBearing(centreLat, centreLon, set.points[i].latitude * kDegToRad,
                                    set.points[i].longitude * kDegToRad, &set.separations[i], &set.bearings[i]);
        return set.separations[i];
    };
    part.visibleOnGlobe = false;
    part.limbClosed = false;
    bool beyond = false;
    const size_t first = static_cast<size_t>(part.firstPoint);
    const size_t end = first + static_cast<size_t>(part.pointCount);
    near.assign(static_cast<size_t>(part.pointCount), 0);
    for (size_t i = first; i < end; ++i) {
        const GlobeRotation::Local v = rotation.Rotate(set.units[i]);
        GlobeRotation::Side side = GlobeRotation::WithinAngle(v, 0.0);
        GlobeRotation::Side far = GlobeRotation::WithinAngle(v, cosLimbClose);
        if (side == GlobeRotation::Side::Unsure || far == GlobeRotation::Side::Unsure) {
            const double s = exact(i);
            side = s <= kPi / 2.0 ? GlobeRotation::Side::Within : GlobeRotation::Side::Beyond;
            far = s > kLimbCloseSeparation ? GlobeRotation::Side::Beyond : GlobeRotation::Side::Within;
        }
        if (side == GlobeRotation::Side::Within) {
            part.visibleOnGlobe = true;
            near[i - first] = 1;
        }
        if (far == GlobeRotation::Side::Beyond)
            beyond = true;
    }
    part.limbClosed = part.large && beyond && part.visibleOnGlobe;
    if (part.limbClosed) {
        // The limb runs read which points lie beyond the limb, and the separations and
        // bearings of the points at their ends and next to them; the rotation places
        // the rest.
        const size_t n = static_cast<size_t>(part.pointCount);
        for (size_t k = 0; k < n; ++k) {
            if (near[k] != near[(k + n - 1) % n] || near[k] != near[(k + 1) % n]) {
                exact(first + k);
            } else {
                set.separations[first + k] = near[k] ? 0.0 : kPi;
                set.bearings[first + k] = 0.0;
            }
        }
        ProjectLargePartToGlobe(set, part, work, &rotation);
    } else if (part.visibleOnGlobe) {
        for (size_t i = first; i < end; ++i) {
            if (!rotation.ScreenPoint(rotation.Rotate(set.units[i]), &set.screen[i])) {
                exact(i);
                set.screen[i] = GlobePoint(set.separations[i], set.bearings[i]);
            }
        }
    }
    FindScreenRows(set, part);
}
