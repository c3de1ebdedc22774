#include "sky/SkyStars.h"

#include "state/State.h"
#include "astro/Formatting.h"
#include "astro/Projections.h"
#include "astro/SkyPointArrays.h"
#include "platform/DeviceContext.h"
#include "sky/StarCatalog.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

using astro::kHalfPi;

StarLayerPlan PlanStarLayer(int displayMode, bool viewLocked, bool atmosphericLighting, double brightness,
                            int constellationLevel, int selectedConstellation)
{
    StarLayerPlan plan;
    // Only the unlocked dome with atmospheric lighting shows a daylight sky that hides
    // the faint stars and the drawn aids.
    const bool brightDome = displayMode == 2 && !viewLocked && atmosphericLighting;
    const bool aidsHidden = brightDome && brightness > 0.33;
    const bool selected = selectedConstellation >= 0;

    plan.lines = constellationLevel != 0 && !aidsHidden;
    plan.names = constellationLevel != 0 && !aidsHidden && (selected || constellationLevel == 2);
    plan.onlySelectedName = selected;
    plan.marker = !(brightDome && brightness > 0.7);
    plan.magnitudeLimit = brightDome ? 7.5 - 11.5 * brightness : 20.0;
    return plan;
}

namespace {

StarLayerPlan RenderPlan()
{
    return PlanStarLayer(g_renderViewState.displayMode, g_renderViewState.viewLocked,
                         g_renderSkyViewState.atmosphericLighting, g_shared.skyBrightness,
                         g_renderSkyViewState.constellationLevel, g_renderSkyViewState.selectedConstellation);
}

bool FullSky() { return g_renderViewState.displayMode == 1; }

// Screen coordinates come from the projections; a NaN or a far-off value must not
// reach the integer conversion.
int ScreenInt(double v)
{
    if (!(std::fabs(v) < 1.0e9))
        return v > 0 ? 1000000000 : -1000000000;
    return RoundToInt(v);
}

}  // namespace

void CStarCatalog::DrawConstellations(CDeviceContext& dc)
{
    const PixelRect rect = g_renderViewState.projectionRect;
    const DcRegion clip =
        FullSky() ? DcRegion::Rect(rect) : DcRegion::Ellipse(rect.left, rect.top, rect.right, rect.bottom);
    dc.SelectClipRgn(&clip);

    ProjectToScreen();
    const int level = g_renderSkyViewState.constellationLevel;
    if (level != 0)
        DrawConstellationLines(dc);
    DrawStars(dc);
    if (level != 0)
        DrawConstellationNames(dc);
    DrawSelectedStarMarker(dc);

    dc.SelectClipRgn(nullptr);
}

void CStarCatalog::ProjectToScreen()
{
    const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
    if (plainProjection_ || (view.displayMode != 1 && view.displayMode != 2)) {
        std::lock_guard<std::mutex> lock(g_shared.starLock);
        ProjectStarsPlain(view, 0, starCount_);
    } else {
        ProjectStarsFast(view);
    }
    // The label points are read by the constellation pick on the other thread.
    std::lock_guard<std::mutex> lock(g_shared.starLock);
    for (int i = 0; i < constellationCount_; ++i) {
        CConstellationRecord& c = constellations_[i];
        SkyCoordsForViewMode(c.labelDeclination, c.labelRightAscension, &c.viewX, &c.viewY, view);
        SkyViewToScreen(c.viewX, c.viewY, view.displayMode == 1, view.projectionRect, &c.screenX, &c.screenY);
    }
}

// Every star of [first, last) by its own place: the projection that the fast one keeps
// the pixels of. The caller holds the star lock.
void CStarCatalog::ProjectStarsPlain(const SkyProjection& view, int first, int last)
{
    const bool fullSky = view.displayMode == 1;
    for (int i = first; i < last; ++i) {
        CStarRecord& s = stars_[i];
        SkyCoordsForViewMode(s.declination, s.rightAscension, &s.viewX, &s.viewY, view);
        SkyViewToScreen(s.viewX, s.viewY, fullSky, view.projectionRect, &s.screenX, &s.screenY);
    }
}

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

// The stars in their compact arrays. The dome turns every unit vector by one rotation
// (the frame of the date and the horizon together); the chart shifts the stars' places of
// the date, which are made again only when the date's frame has moved. The few stars that
// lie too near a pixel's edge (or the horizon, or the names' limit) for the difference
// from the plain projection to be sure not to show are projected the plain way. The stars
// go in blocks, so that each record is read and written while it is still in the cache.
void CStarCatalog::ProjectStarsFast(const SkyProjection& view)
{
    StarPoints& p = *points_;
    const int n = starCount_;
    const bool chart = view.displayMode == 1;
    // A thousandth of an arcsecond in any element of the rotation.
    constexpr double kFrameTolerance = 5e-9;
    bool remakePlaces = false;
    if (chart && (!datePlacesValid_ || !dateFrame_.CloseTo(view.observer.toDate, kFrameTolerance))) {
        dateFrame_ = view.observer.toDate;
        remakePlaces = true;
    }
    SkyVectorView vectors;
    SkyPointLimits limits;
    if (!chart) {
        vectors = PrepareSkyVectorView(view);
        limits.values[limits.count++] = kHalfPi;           // stars and figures above the horizon
        limits.values[limits.count++] = kNameZenithLimit;  // the cross-hair
    }
    const int known = p.count;  // the stars after these have no vector yet
    constexpr int kBlock = 512;

    std::lock_guard<std::mutex> lock(g_shared.starLock);
    for (int begin = 0; begin < n; begin += kBlock) {
        const int end = std::min(n, begin + kBlock);
        for (int i = begin; i < end; ++i) {
            const CStarRecord& s = stars_[i];
            if (i < known && SameBits(p.rightAscension[i], s.rightAscension) &&
                SameBits(p.declination[i], s.declination))
                continue;
            // The same products as the plain projection's turn to the date.
            const double cosDec = std::cos(s.declination);
            p.rightAscension[i] = s.rightAscension;
            p.declination[i] = s.declination;
            p.x[i] = cosDec * std::cos(s.rightAscension);
            p.y[i] = cosDec * std::sin(s.rightAscension);
            p.z[i] = std::sin(s.declination);
            if (!chart)
                datePlacesValid_ = false;  // this star's place of the date is not made here
            else if (!remakePlaces)
                UnitVectorsToPlaces(dateFrame_, 1, &p.x[i], &p.y[i], &p.z[i], &p.rightAscensionOfDate[i],
                                    &p.declinationOfDate[i], &p.poleFactor[i]);
        }

        const int count = end - begin;
        const SkyPointResults out{p.first + begin, p.second + begin, p.screenX + begin, p.screenY + begin,
                                  p.unsure + begin};
        if (chart) {
            if (remakePlaces)
                UnitVectorsToPlaces(dateFrame_, count, p.x + begin, p.y + begin, p.z + begin,
                                    p.rightAscensionOfDate + begin, p.declinationOfDate + begin, p.poleFactor + begin);
            // Elements apart by the tolerance turn a direction by at most three times it.
            PlaceDatePointsOnChart(view, count, p.rightAscensionOfDate + begin, p.declinationOfDate + begin,
                                   p.poleFactor + begin, 3.0 * kFrameTolerance, out);
        } else {
            ProjectUnitVectorsToDome(vectors, view.projectionRect, count, p.x + begin, p.y + begin, p.z + begin, limits,
                                     out);
        }

        for (int i = begin; i < end; ++i) {
            if (p.unsure[i]) {
                ProjectStarsPlain(view, i, i + 1);
                continue;
            }
            CStarRecord& s = stars_[i];
            s.viewX = p.first[i];
            s.viewY = p.second[i];
            s.screenX = p.screenX[i];
            s.screenY = p.screenY[i];
        }
    }
    p.count = n;
    if (chart)
        datePlacesValid_ = true;
}

void CStarCatalog::DrawConstellationLines(CDeviceContext& dc)
{
    if (!RenderPlan().lines)
        return;
    const bool fullSky = FullSky();
    const DcPen previous = dc.SelectPen(DcPen::DcColour());
    for (int i = 0; i < starCount_; ++i) {
        const CStarRecord& from = stars_[i];
        const int targets[2] = {from.next1Index, from.next2Index};
        const int widths[2] = {from.lineWidth1, from.lineWidth2};
        for (int k = 0; k < 2; ++k) {
            const int j = targets[k];
            if (j < 0 || j >= starCount_)
                continue;
            const CStarRecord& to = stars_[j];
            if (!fullSky && !(to.viewX <= kHalfPi) && !(from.viewX <= kHalfPi))
                continue;
            dc.SetDCPenColor(widths[k] == 1 ? kThinConstellationLineColour : kConstellationLineColour);
            DrawWrappedSegment(dc, ScreenInt(from.screenX), ScreenInt(from.screenY), ScreenInt(to.screenX),
                               ScreenInt(to.screenY));
        }
    }
    dc.SelectPen(previous);
}

void CStarCatalog::DrawWrappedSegment(CDeviceContext& dc, int x1, int y1, int x2, int y2)
{
    if (FullSky()) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // Quarters of the chart itself, so a chart that does not start at the window's
        // left edge wraps the same segments.
        const PixelRect rect = g_renderViewState.projectionRect;
        const long long width = static_cast<long long>(rect.right) - rect.left;
        if (x1 < rect.left + width / 4 && x2 > rect.right - width / 4) {
            const long long w = width;
            dc.MoveTo(x1, y1);
            dc.LineTo(static_cast<int>(x2 - w), y2);
            dc.MoveTo(x2, y2);
            dc.LineTo(static_cast<int>(x1 + w), y1);
            return;
        }
    }
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void CStarCatalog::DrawStars(CDeviceContext& dc)
{
    const double limit = RenderPlan().magnitudeLimit;
    const bool fullSky = FullSky();
    const DcPen previous = dc.SelectPen(DcPen::DcColour());
    for (int p = 0; p < starCount_; ++p) {
        const int index = displayOrder_[p].starIndex;
        if (index < 0 || index >= starCount_)
            continue;
        const CStarRecord& s = stars_[index];
        if (!(s.visualMagnitude < limit))
            continue;
        if (!fullSky && !(s.viewX < kHalfPi))
            continue;
        DrawStarDot(dc, ScreenInt(s.screenX), ScreenInt(s.screenY), s.dotRow, s.greyLevel);
    }
    dc.SelectPen(previous);
}

void CStarCatalog::DrawConstellationNames(CDeviceContext& dc)
{
    const StarLayerPlan plan = RenderPlan();
    if (!plan.names)
        return;
    const bool fullSky = FullSky();
    const int selected = g_renderSkyViewState.selectedConstellation;
    if (plan.onlySelectedName && selected >= constellationCount_)
        return;
    const int first = plan.onlySelectedName ? selected : 0;
    const int last = plan.onlySelectedName ? selected + 1 : constellationCount_;
    for (int i = first; i < last; ++i) {
        const CConstellationRecord& c = constellations_[i];
        if (!fullSky && !(c.viewX <= kNameZenithLimit))
            continue;
        dc.SetTextColor(kConstellationNameColour);
        dc.SetTextAlign(TextAlign::Center | TextAlign::Top);
        dc.SetBkColor(kConstellationNameBackground);
        dc.TextOut(ScreenInt(c.screenX), ScreenInt(c.screenY), c.name);
    }
}

void CStarCatalog::DrawSelectedStarMarker(CDeviceContext& dc)
{
    if (!RenderPlan().marker)
        return;
    const int selected = g_renderDisplayState.selectedStar;
    if (selected < 0 || selected >= starCount_)
        return;
    const CStarRecord& s = stars_[selected];
    if (!FullSky() && !(s.viewX <= kNameZenithLimit))
        return;
    if (!std::isfinite(s.screenX) || !std::isfinite(s.screenY))
        return;

    const DcPen previous = dc.SelectPen(DcPen::Solid(1, kConstellationNameColour));
    const double x = s.screenX;
    const double y = s.screenY;
    const auto bar = [&dc](double ax, double ay, double bx, double by) {
        dc.MoveTo(ScreenInt(ax), ScreenInt(ay));
        dc.LineTo(ScreenInt(bx), ScreenInt(by));
    };
    bar(x - 20, y - 1, x - 8, y - 1);
    bar(x + 20, y - 1, x + 8, y - 1);
    bar(x - 1, y - 20, x - 1, y - 8);
    bar(x - 1, y + 20, x - 1, y + 8);
    dc.SelectPen(previous);
}

namespace {

// The record whose screen point lies nearest (x, y), written to selection; equal
// distances keep the lower index and nothing farther than about 22,360 pixels counts.
template <typename Record>
void SelectNearest(const Record* records, int count, int x, int y, int& selection)
{
    double best = 5e8;  // squared pixels
    for (int i = 0; i < count; ++i) {
        const double dx = records[i].screenX - x;
        const double dy = records[i].screenY - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            selection = i;
            best = d;
        }
    }
}

}  // namespace

void CStarCatalog::FindNearestStar(int x, int y)
{
    std::lock_guard<std::mutex> lock(g_shared.starLock);
    SelectNearest(stars_, starCount_, x, y, g_displayState.selectedStar);
}

void CStarCatalog::FindNearestConstellationLabel(int x, int y)
{
    std::lock_guard<std::mutex> lock(g_shared.starLock);
    SelectNearest(constellations_, constellationCount_, x, y, g_skyViewState.selectedConstellation);
}
