// Start-up, layout and navigation of the Earth views (user-interface thread).

#include "earth/EarthDisplay.h"

#include "astro/Transforms.h"
#include "platform/Folders.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using astro::kPi;
constexpr double kZoomStep = 1.15;
constexpr double kWheelBase = 1.02;
constexpr int kWheelNotch = 120;
// Bounds the power taken in OnMouseWheel. At 7 notches the globe's exponent is 7^5 = 16807, and
// 1.02 raised to that is about 1e144, which a double still holds.
constexpr double kMaxWheelNotches = 7.0;
// Turning the globe: radians per pixel per km-per-pixel, capped.
constexpr double kGlobeTurnRate = 0.00008657932509893131;
// The cap takes over at about 81 km per pixel; beyond that, zooming out no longer makes a drag
// turn the globe faster.
constexpr double kGlobeTurnCap = 0.007;
constexpr double kRightButtonTurn = 0.25;
constexpr unsigned kShiftFlag = 4;
// Insets of the projection rectangle after a fit and after a resize.
constexpr int kFitInset = 10;
constexpr int kResizeInset = 15;
// Globe fits: the radius that spans the window, km.
constexpr double kGeostationaryFitKm = 42000.0;
constexpr double kMoonOrbitFitKm = 400000.0;

// Screen coordinates from layout values; far-off values are held where int arithmetic
// of the drawing stays safe.
int ToPixel(double value)
{
    // Converting a non-finite or too large double to int is undefined, hence the zero and the
    // clamp. At this limit even the difference of two opposite coordinates, 2.0e8, fits an int.
    // The cast cuts off the fraction, so callers add 0.5 to round.
    constexpr double kLimit = 1.0e8;
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// A rectangle narrower than twice the inset comes out with a negative width: 15 pixels less 10 on
// each side gives -5. ResetView has to cope with that.
PixelRect Deflated(const PixelRect& r, int inset)
{
    return {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}

int Mode()
{
    return g_viewState.displayMode;
}

}  // namespace

// Must run before the other methods can do anything, since they return while live is null. A
// negative scale means "not fitted yet": the window size is not used here, so ResetView works out
// the real scale later.
int CEarthDisplay::Setup(PlanetViewParams* liveBlock, PlanetViewParams* renderBlock, double radiusKm)
{
    live = liveBlock;
    render = renderBlock;
    earthRadiusKm = radiusKm;

    live->earthFixedCentreLongitude = 0.0;
    live->earthFixedCentreLatitude = 0.0;
    // NormalizeGlobeOrientation recognises an unset sky centre by a latitude below -pi, which no
    // real latitude reaches, and fills it in from the earth-fixed centre.
    live->skyFixedCentreLongitude = PlanetViewParams::kNotSet;
    live->skyFixedCentreLatitude = PlanetViewParams::kNotSet;
    live->mapCentralLongitude = 0.0;
    live->mapCentralLatitude = 0.0;
    live->mapScale = -1.0;
    live->globeScale = -1.0;
    live->globeOffsetX = live->globeOffsetY = 0.0;
    live->mapOffsetX = live->mapOffsetY = 0.0;
    live->referenceLevel = 0;
    referenceLines.Init(render, nullptr, earthRadiusKm);

    StartSatellites();
    return 0;
}

void CEarthDisplay::SetSubPoints(double sunRightAscension, double sunDeclination, double moonRightAscension,
                                 double moonDeclination, double siderealAngle)
{
    if (!live)
        return;  // not set up yet
    live->subSolarLatitude = sunDeclination;
    // The ground longitude under a body is its right ascension less the sidereal angle: 1.0 rad at
    // a sidereal angle of 1.5 gives -0.5. The declination serves as the latitude unchanged.
    live->subSolarLongitude = WrapAngle(sunRightAscension - siderealAngle);
    live->subLunarLatitude = moonDeclination;
    live->subLunarLongitude = WrapAngle(moonRightAscension - siderealAngle);
}

// Refreshes the projection rectangle, then fits the view only if its scale is negative. A positive
// scale is the user's zoom and stays, with its offsets; to force a new fit, set the scale negative
// first, as Zoom does.
void CEarthDisplay::ResetView()
{
    const int mode = Mode();
    if (!live || (mode != 5 && mode != 6))
        return;
    g_viewState.projectionRect = Deflated(g_viewState.clientRect.Load(), kFitInset);
    const PixelRect& p = g_viewState.projectionRect;
    const int w = p.Width();
    const int h = p.Height();

    if (mode == 5) {
        if (live->mapScale < 0.0) {
            // The map is twice as wide as high, so the tighter side decides. In 1600 by 600 the
            // height does: 2 * 580 = 1160 pixels for the full 2 pi, about 0.0054 rad per pixel.
            const int usable = w > 2 * h ? static_cast<int>(std::lround(2.0 * (h - 20))) : w - 20;
            // A window too small to hold a map keeps the widest view instead.
            live->mapScale = usable > 0 ? 2.0 * kPi / usable : kMaxMapScale;
            live->mapOffsetX = live->mapOffsetY = 0.0;
            // A fit obeys the zoom limits too, or the next zoom step would jump back
            // past the fit.
            ApplyZoomLimits();
        }
        return;
    }
    if (live->globeScale < 0.0) {
        live->globeOffsetX = live->globeOffsetY = 0.0;
        // The whole globe is fitted to the shorter side, the two orbit fits to the longer one.
        // With a radius of 6378 km and a shorter side of 1000 pixels, 6378 / 940 * 2 is about 13.6
        // km per pixel, so the globe is 940 pixels across.
        const double m = std::min(w, h) - 60;
        const double M = std::max(w, h) - 60;
        double scale = live->globeScale;
        if (live->globeScale == -3.0)
            scale = kMoonOrbitFitKm / M * 2.0;
        else if (live->globeScale == -2.0)
            scale = kGeostationaryFitKm / M * 2.0;
        else if (live->globeScale == -1.0)
            scale = earthRadiusKm / m * 2.0;
        else
            return;  // not a preset: left unresolved
        // A window too small for the fit gets the widest view.
        if (!(scale > 0.0 && std::isfinite(scale)))
            scale = kMaxGlobeScale;
        live->globeScale = scale;
        // The Moon's orbit needs more than the widest scale in a window under about
        // 900 pixels: it fits as far as the limits allow, so "Zoom Out" never zooms in.
        ApplyZoomLimits();
    }
}

void CEarthDisplay::OnSize()
{
    const int mode = Mode();
    if (mode != 5 && mode != 6)
        return;
    // Scale and offsets stay. The offsets are in radians or km, not pixels, so the same place
    // keeps its distance from the window's centre at the same zoom.
    g_viewState.projectionRect = Deflated(g_viewState.clientRect.Load(), kResizeInset);
}

// The scale is map radians or kilometres per pixel, so step -1 zooms out by raising it and step 1
// zooms in. Step 0 fits the view: for the globe, presets 1, 2 and 3 become the scales -1, -2 and
// -3 that ResetView resolves; the map ignores the preset.
void CEarthDisplay::Zoom(int step, int preset)
{
    const int mode = Mode();
    if (!live || (mode != 5 && mode != 6))
        return;
    double& scale = mode == 5 ? live->mapScale : live->globeScale;
    if (step == -1) {
        scale *= kZoomStep;
        ApplyZoomLimits();
    } else if (step == 1) {
        scale /= kZoomStep;
        ApplyZoomLimits();
    } else if (step == 0) {
        if (mode == 5)
            live->mapScale = -1.0;
        else
            live->globeScale = -static_cast<double>(preset);
        ResetView();
    }
    g_earthViewState.panChanged = true;
}

// The upper limit is the widest view and the lower one the closest. Callers must have checked
// live, which is used here untested.
void CEarthDisplay::ApplyZoomLimits()
{
    const int mode = Mode();
    if (mode == 5) {
        if (live->mapScale > kMaxMapScale)
            live->mapScale = kMaxMapScale;
        else if (live->mapScale < kMinMapScale)
            live->mapScale = kMinMapScale;
    } else if (mode == 6) {
        if (live->globeScale > kMaxGlobeScale)
            live->globeScale = kMaxGlobeScale;
        else if (live->globeScale < kMinGlobeScale)
            live->globeScale = kMinGlobeScale;
    }
}

void CEarthDisplay::OnMouseWheel(int delta)
{
    const int mode = Mode();
    if (!live || (mode != 5 && mode != 6))
        return;
    g_earthViewState.panChanged = true;
    // The delta is read as a signed 16-bit value, and the division is between integers: 240 gives
    // 2 notches, -120 gives -1.
    const double n = std::clamp(static_cast<double>(static_cast<std::int16_t>(delta) / kWheelNotch),
                                -kMaxWheelNotches, kMaxWheelNotches);
    const PixelRect& p = g_viewState.projectionRect;
    // This must be the same centre that Layout uses, or the point under the cursor would drift.
    const double cx = p.left + p.Width() / 2;
    const double cy = p.top + p.Height() / 2;
    const double dx = cx - g_shared.mousePoint.x;
    const double dy = cy - g_shared.mousePoint.y;

    // The offset follows the zoom that was applied, not the one asked for, so the point
    // under the cursor stays put even where the limits stop the zoom.
    const double exponent = mode == 5 ? std::pow(std::fabs(n), 3.0) * n : std::pow(std::fabs(n), 4.0) * n;
    double& scale = mode == 5 ? live->mapScale : live->globeScale;
    double& offsetX = mode == 5 ? live->mapOffsetX : live->globeOffsetX;
    double& offsetY = mode == 5 ? live->mapOffsetY : live->globeOffsetY;
    const double before = scale;
    // One notch changes the scale by 2 percent, but a fast spin much more: two notches give
    // 1.02^16, about 1.37, on the map and 1.02^32, about 1.88, on the globe. A positive delta
    // zooms in.
    scale /= std::pow(kWheelBase, exponent);
    ApplyZoomLimits();
    // With the cursor 100 pixels right of the centre, dx is -100. Going from 20 to 10 km per pixel
    // gives k = 2 and adds -1000 km, which Layout turns into -100 pixels: just what the doubled
    // distance needs. A scale not fitted yet gives k = 1 and leaves the offsets alone.
    const double k = before > 0.0 && scale > 0.0 ? before / scale : 1.0;
    offsetX += (dx * k - dx) * scale;
    offsetY += (dy * k - dy) * scale;
}

// Stores the view as it was at the start of the drag; OnMouseMove works from these values each
// time, so rounding does not add up. For the globe the origin is taken in the frame globeLocked
// selects, and it fits only as long as that flag keeps its value during the drag. The result tells
// whether the drag pans or turns.
bool CEarthDisplay::BeginDrag(unsigned flags)
{
    const int mode = Mode();
    if (!live)
        return false;
    if (mode == 5) {
        dragOriginLongitude = live->mapCentralLongitude;
        dragOriginOffsetX = live->mapOffsetX;
        dragOriginOffsetY = live->mapOffsetY;
    } else if (mode == 6) {
        if (g_earthViewState.globeLocked) {
            dragOriginLongitude = live->skyFixedCentreLongitude;
            dragOriginLatitude = live->skyFixedCentreLatitude;
        } else {
            dragOriginLongitude = live->earthFixedCentreLongitude;
            dragOriginLatitude = live->earthFixedCentreLatitude;
        }
        dragOriginOffsetX = live->globeOffsetX;
        dragOriginOffsetY = live->globeOffsetY;
    }
    dragStarted = true;
    panDrag = (flags & kShiftFlag) != 0;
    return panDrag;
}

// dx and dy are totals since BeginDrag, not steps since the last call, because they are applied to
// the stored origin.
void CEarthDisplay::OnMouseMove(int dx, int dy, int button)
{
    const int mode = Mode();
    if (!live || !dragStarted || (dx == 0 && dy == 0))
        return;
    if (mode == 5) {
        if (panDrag) {
            g_earthViewState.panChanged = true;
            // A positive dx moves the map left: 30 pixels at 0.01 rad per pixel lower the offset
            // by 0.3, which Layout turns back into 30 pixels.
            live->mapOffsetX = dragOriginOffsetX - dx * live->mapScale;
            live->mapOffsetY = dragOriginOffsetY - dy * live->mapScale;
        } else {
            g_earthViewState.rotationChanged = true;
            const int width = live->screenRect.Width();
            // The width can be zero before the first layout. Otherwise dragging across the full
            // map width is one full turn, so 240 pixels on a 960-pixel map turn it by a quarter.
            if (width > 0) {
                const double turn = std::remainder(2.0 * kPi * dx / width, 2.0 * kPi);
                live->mapCentralLongitude = WrapAngle(dragOriginLongitude + turn);
            }
        }
        return;
    }
    if (mode != 6)
        return;
    if (panDrag) {
        g_earthViewState.panChanged = true;
        live->globeOffsetX = dragOriginOffsetX - dx * live->globeScale;
        live->globeOffsetY = dragOriginOffsetY - dy * live->globeScale;
        return;
    }
    g_earthViewState.rotationChanged = true;
    // Scaling with the zoom makes close views turn more slowly. At 40 km per pixel f is about
    // 0.0035, and times pi that is some 0.6 degrees per pixel.
    double f = std::min(live->globeScale * kGlobeTurnRate, kGlobeTurnCap);
    if (button == 2)
        f *= kRightButtonTurn;
    // The latitude stops at the poles, so the globe cannot tip over, while the longitude runs
    // round.
    const double latitude = std::clamp(dragOriginLatitude - kPi * dy * f, -kPi / 2.0, kPi / 2.0);
    const double longitude = WrapAngle(dragOriginLongitude + kPi * dx * f);
    const double sidereal = g_clockState.siderealAngle;
    // The dragged frame is the one BeginDrag stored; the other is derived through the sidereal
    // angle, so both centres describe the same view.
    if (!g_earthViewState.globeLocked) {
        live->earthFixedCentreLatitude = latitude;
        live->earthFixedCentreLongitude = longitude;
        const AnglePair sky = AngleSumWrapped({longitude, latitude}, sidereal);
        live->skyFixedCentreLongitude = sky.first;
        live->skyFixedCentreLatitude = sky.second;
    } else {
        live->skyFixedCentreLatitude = latitude;
        live->skyFixedCentreLongitude = longitude;
        const AnglePair earth = AngleDifferenceWrapped({longitude, latitude}, sidereal);
        live->earthFixedCentreLongitude = earth.first;
        live->earthFixedCentreLatitude = earth.second;
    }
}

void CEarthDisplay::Layout()
{
    const int mode = Mode();
    if (!live)
        return;
    // An offset divided by the scale is a distance in pixels. A scale not yet resolved is negative
    // and leaves the old rectangle in place.
    const PixelRect& p = g_viewState.projectionRect;
    const double cx = p.left + p.Width() / 2;
    const double cy = p.top + p.Height() / 2;
    if (mode == 5 && live->mapScale > 0.0) {
        const double s = live->mapScale;
        const double x0 = ToPixel(cx + live->mapOffsetX / s + 0.5);
        const double y0 = ToPixel(cy + live->mapOffsetY / s + 0.5);
        // Half the map is pi wide and pi/2 high in radians: at 0.0054 rad per pixel, about 580 by
        // 290 pixels.
        live->screenRect = {ToPixel(x0 - kPi / s + 0.5), ToPixel(y0 - (kPi / 2.0) / s + 0.5),
                            ToPixel(x0 + kPi / s + 0.5), ToPixel(y0 + (kPi / 2.0) / s + 0.5)};
    } else if (mode == 6 && live->globeScale > 0.0) {
        const double s = live->globeScale;
        // The centre keeps its fraction for projecting points; the square around the globe is
        // rounded to pixels.
        live->globeCentreX = cx + live->globeOffsetX / s;
        live->globeCentreY = cy + live->globeOffsetY / s;
        const double r = earthRadiusKm / s;
        live->screenRect = {ToPixel(live->globeCentreX - r + 0.5), ToPixel(live->globeCentreY - r + 0.5),
                            ToPixel(live->globeCentreX + r + 0.5), ToPixel(live->globeCentreY + r + 0.5)};
    }
    NormalizeGlobeOrientation();
}

void CEarthDisplay::NormalizeGlobeOrientation()
{
    if (Mode() != 6 || !live)
        return;
    const double s = g_clockState.siderealAngle;
    if (live->skyFixedCentreLatitude < -kPi) {
        const AnglePair sky = AngleSumWrapped({live->earthFixedCentreLongitude, live->earthFixedCentreLatitude}, s);
        live->skyFixedCentreLongitude = sky.first;
        live->skyFixedCentreLatitude = sky.second;
    }
    if (g_earthViewState.globeLocked) {
        // With the sky centre held, the earth centre moves as the sidereal angle advances. The
        // change has to be noted here, before the old value is overwritten.
        if (live->earthFixedCentreLongitude != live->skyFixedCentreLongitude - s)
            g_earthViewState.rotationChanged = true;
        const AnglePair earth = AngleDifferenceWrapped({live->skyFixedCentreLongitude, live->skyFixedCentreLatitude}, s);
        live->earthFixedCentreLongitude = earth.first;
        live->earthFixedCentreLatitude = earth.second;
    } else {
        // Here the earth centre is the one held, so the sky centre follows the clock and no
        // rotation needs to be flagged.
        const AnglePair sky = AngleSumWrapped({live->earthFixedCentreLongitude, live->earthFixedCentreLatitude}, s);
        live->skyFixedCentreLongitude = sky.first;
        live->skyFixedCentreLatitude = sky.second;
    }
}

bool CEarthDisplay::LoadOutlineSet(const std::filesystem::path& base)
{
    // Each file on its own: the views draw only the standard sets, so a broken
    // high-detail file must not keep the lakes from loading.
    const std::string stem = base.filename().string();
    // The base is a path without the extension: "maps/world" leads to world.shp, world_HD.shp,
    // worldLakes.shp and worldLakes_HD.shp in maps. Using filename() for the name keeps a dot
    // within it.
    const std::filesystem::path folder = base.parent_path();
    bool all = true;
    // The &= operator does not short-circuit, so the later files are read even after one has
    // failed; the result is true only if all four loaded.
    all &= LoadShapeFile(folder / (stem + ".shp"), outlines[kLand], kShapeLand, kShapeWater);
    all &= LoadShapeFile(folder / (stem + "_HD.shp"), outlines[kLandHD], kShapeLand, kShapeWater);
    // The two kinds change places for lakes, with water first and land second.
    all &= LoadShapeFile(folder / (stem + "Lakes.shp"), outlines[kLakes], kShapeWater, kShapeLand);
    all &= LoadShapeFile(folder / (stem + "Lakes_HD.shp"), outlines[kLakesHD], kShapeWater, kShapeLand);
    return all;
}

bool CEarthDisplay::LoadShapeFile(const std::filesystem::path& path, CShapePolygonSet& set, int kind0, int kind1)
{
    CShapeFileReader reader;
    const bool ok = reader.LoadShapeFile(path, set, kind0, kind1);
    // The generation goes up after a failed load as well, so a change in it does not prove that
    // the outlines loaded.
    ++outlineGeneration_;
    // A later success leaves this text in place, and a later failure replaces it; the return
    // value, not the text, tells whether this file loaded.
    if (!ok)
        lastOutlineError_ = reader.LastError();
    return ok;
}
