// The sky layer of the Full Sky and Sky Dome frames: the background, the sky's colour or
// its twilight bands, and the reference overlays over them.

#include "sky/SkyReference.h"

#include "state/State.h"
#include "astro/Formatting.h"
#include "astro/Orbits.h"
#include "astro/SkyPointArrays.h"
#include "astro/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace astro;

namespace {

constexpr COLORREF kOutsideSkyColour = RGB(7, 7, 75);
constexpr COLORREF kDaylightColour = RGB(120, 187, 255);

// Twilight ends with the Sun 18 degrees down.
constexpr double kTwilightDepth = 0.3141592653589793;
// The first band stands for a zenith distance of 108 degrees.
constexpr double kDeepestBand = 1.8849555921538759;
// 135 degrees from the zenith: a circle outside the dome on which band outlines close.
constexpr double kOuterCircle = 2.356194490192345;

bool AddTrace(TwilightBand& band, double declination, double rightAscension)
{
    if (band.traceCount >= TwilightBand::kCapacity)
        return false;
    band.declination[band.traceCount] = declination;
    band.rightAscension[band.traceCount] = rightAscension;
    ++band.traceCount;
    return true;
}

// Closes a traced outline with a copy of its first point.
void CloseTrace(TwilightBand& band)
{
    if (band.traceCount > 0)
        AddTrace(band, band.declination[0], band.rightAscension[0]);
}

bool AddPolygonPoint(TwilightBand& band, double x, double y)
{
    if (band.polygonCount >= TwilightBand::kCapacity)
        return false;
    band.polygon[band.polygonCount++] = {x, y};
    return true;
}

bool HasRoom(const TwilightBand& band, int points) { return band.polygonCount + points <= TwilightBand::kCapacity; }

// The Sun's right ascension and the sidereal angles at which it has hour angle +h (ra)
// and -h (rm), all in [-pi, pi].
struct BandMoments {
    double sunRa, ra, rm;
};

BandMoments MomentsOf(double sunRightAscension, double h)
{
    const double sunRa = WrapAngle(sunRightAscension);
    return {sunRa, WrapAngle(sunRa + h), WrapAngle(sunRa - h)};
}

double HorizonCosine(double tanLatitude, double declination)
{
    return std::clamp(-tanLatitude * std::tan(declination), -1.0, 1.0);
}

}  // namespace

SkyFrame RenderSkyFrame()
{
    SkyFrame sky;
    sky.view = RenderSkyProjection(g_renderViewState, g_renderClockState);
    sky.clientRect = g_renderViewState.clientRect;
    sky.viewLocked = g_renderViewState.viewLocked;
    sky.atmosphericLighting = g_renderSkyViewState.atmosphericLighting;
    sky.equatorialLevel = g_renderSkyViewState.equatorialLevel;
    sky.galacticLevel = g_renderSkyViewState.galacticLevel;
    sky.compassLevel = g_renderDisplayState.compassLevel;
    sky.rightAscensionFormat = g_renderDisplayState.rightAscensionFormat;
    sky.otherAngleFormat = g_renderDisplayState.otherAngleFormat;
    sky.view.observer.toDate.Apply(g_sunPosition.rightAscension, g_sunPosition.declination, &sky.sunRightAscension,
                                   &sky.sunDeclination);
    return sky;
}

void CSkyReference::DrawSky(CDeviceContext& dc) { DrawSky(dc, RenderSkyFrame()); }

void CSkyReference::DrawSky(CDeviceContext& dc, const SkyFrame& sky)
{
    frame = sky;
    const int mode = frame.view.displayMode;
    if (mode != 1 && mode != 2)
        return;
    if (reuse_) {
        DrawSkyReusing(dc);
        return;
    }

    DrawBackground(dc);
    if (frame.equatorialLevel != 0)
        ProjectEquatorialOverlay();
    if (frame.galacticLevel != 0)
        ProjectGalacticOverlay();
    if (frame.compassLevel != 0)
        ProjectHorizonOverlay();

    const PixelRect& rect = frame.view.projectionRect;
    const DcRegion DrawingRgn =
        frame.FullSky() ? DcRegion::Rect(rect) : DcRegion::Ellipse(rect.left, rect.top, rect.right, rect.bottom);
    dc.SelectClipRgn(&DrawingRgn);

    if (!frame.FullSky() && !frame.viewLocked) {
        FillSkyColour(dc);
    } else {
        PrepareTwilightBands();
        FillTwilightBands(dc);
    }

    if (frame.equatorialLevel != 0) {
        DrawEquatorialLines(dc);
        if (frame.equatorialLevel == 2)
            DrawEquatorialLabels(dc);
    }
    if (frame.galacticLevel != 0) {
        DrawGalacticLines(dc);
        if (frame.galacticLevel == 2)
            DrawGalacticLabels(dc);
    }
    if (frame.compassLevel != 0) {
        DrawHorizonLines(dc);
        if (frame.compassLevel == 2)
            DrawHorizonLabels(dc);
    }

    dc.SelectClipRgn(nullptr);
}

void CSkyReference::DrawBackground(CDeviceContext& dc)
{
    dc.FillSolidRect(frame.clientRect, kOutsideSkyColour);
    const DcPen oldPen = dc.SelectPen(DcPen::DcColour());
    const DcBrush oldBrush = dc.SelectBrush(DcBrush::DcColour());
    dc.SetDCPenColor(RGB(0, 0, 0));
    dc.SetDCBrushColor(RGB(0, 0, 0));
    const PixelRect& rect = frame.view.projectionRect;
    if (frame.FullSky())
        dc.Rectangle(rect);
    else
        dc.Ellipse(rect.left, rect.top, rect.right, rect.bottom);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

CSkyReference::SkyColour CSkyReference::SkyColourForSunAltitude(double sinAltitude)
{
    if (sinAltitude > 0.0)
        return {kDaylightColour, 1.0};
    // Below -1 only by rounding; NaN (a broken Sun position) counts as night too.
    if (!(sinAltitude >= -1.0))
        return {RGB(0, 0, 0), 0.0};
    const double depression = std::acos(sinAltitude) - kHalfPi;
    if (depression > kTwilightDepth)
        return {RGB(0, 0, 0), 0.0};
    const double e = kTwilightDepth - depression;
    int blue = static_cast<int>(e * 1190.478974327377);
    const int green = blue / 2;
    int red = static_cast<int>(blue * 1.1765 - 322.4);
    blue = std::min(blue, 255);
    red = std::max(red, 0);
    return {RGB(red, green, blue), e / kTwilightDepth};
}

bool CSkyReference::LitSkyColour(SkyColour& sky)
{
    if (!frame.atmosphericLighting)
        return false;
    const double latitude = frame.view.observer.latitude;
    const double s = std::sin(latitude) * std::sin(frame.sunDeclination) +
                     std::cos(latitude) * std::cos(frame.sunDeclination) *
                         std::cos(frame.view.zenithRightAscension - frame.sunRightAscension);
    sky = SkyColourForSunAltitude(s);
    g_shared.skyBrightness = sky.brightness;
    return true;
}

void CSkyReference::FillSkyColour(CDeviceContext& dc)
{
    SkyColour sky;
    if (!LitSkyColour(sky))
        return;
    // The dome's elliptic clip keeps the colour to the disc.
    dc.FillSolidRect(frame.view.projectionRect, sky.colour);
}

// The Sun's hour angle at each band's zenith distance, from 108 degrees (band 0, the end of
// twilight) up to about 90.46 degrees (band 39).
void CSkyReference::PrepareTwilightBands()
{
    ComputeTwilightBands();
    TraceTwilightBands();
    ProjectTwilightBands();
    if (frame.FullSky())
        BuildChartBandPolygons();
    else
        BuildDomeBandPolygons();
}

void CSkyReference::ComputeTwilightBands()
{
    ForgetBands();
    const double latitude = frame.view.observer.latitude;
    const double a = std::sin(latitude) * std::sin(frame.sunDeclination);
    const double b = std::cos(latitude) * std::cos(frame.sunDeclination);
    double z = kDeepestBand;
    const double step = (kDeepestBand - kHalfPi) / 39.0;
    for (TwilightBand& band : bands) {
        band.zenithDistance = z;
        const double c = (std::cos(z) - a) / b;
        if (std::fabs(c) <= 1.0)
            band.hourAngle = std::fabs(std::acos(c));
        else
            band.hourAngle = c > 0.0 ? TwilightBand::kNeverThatHigh : TwilightBand::kNeverThatLow;
        z -= step;
    }
}

void CSkyReference::TraceTwilightBands()
{
    const double latitude = frame.view.observer.latitude;
    for (int i = 0; i < kBandCount; ++i) {
        bands[i].traceCount = 0;
        if (bands[i].hourAngle < 0.0)
            continue;
        if (latitude == 0.0)
            TraceBandAtEquator(i);
        else if (std::fabs(latitude) <= kPi / 4.0)
            TraceBandByDeclination(i);
        else
            TraceBandByRightAscension(i);
    }
}

// On the equator the horizon runs through both poles, so each of the two horizons is a
// meridian: the western horizon when the Sun has hour angle +h, the eastern one when it
// has -h. The band lies between them, around the Sun, as it does at any small latitude.
// A band at the horizon itself has no width (h is a right angle, give or take rounding).
void CSkyReference::TraceBandAtEquator(int index)
{
    TwilightBand& band = bands[index];
    const double sunRa = WrapAngle(frame.sunRightAscension);
    const double halfWidth = std::max(band.hourAngle - kHalfPi, 0.0);
    const double western = WrapAngle(sunRa + halfWidth);
    const double eastern = WrapAngle(sunRa - halfWidth);
    band.traceCount = 0;
    for (double dec = -1.5717963267948964; dec <= kHalfPi; dec += kStep)
        if (!AddTrace(band, dec, western))
            break;
    for (double dec = kHalfPi; dec > -kHalfPi; dec -= kStep)
        if (!AddTrace(band, dec, eastern))
            break;
    CloseTrace(band);
}

// Up to 45 degrees from the equator the two horizons are traced by declination: from the
// horizon's extreme declination d2 to where it crosses the Sun's meridian (d1) and back.
void CSkyReference::TraceBandByDeclination(int index)
{
    TwilightBand& band = bands[index];
    const double latitude = frame.view.observer.latitude;
    const double t = std::tan(latitude);
    const double h = band.hourAngle;
    const BandMoments m = MomentsOf(frame.sunRightAscension, h);
    const double ra = m.ra, rm = m.rm;
    const double d1 = -std::atan(std::cos(h) / t);
    const double d2 = -std::atan(1.0 / t);
    auto firstBranch = [&](double dec) { return WrapAngle(ra - std::acos(HorizonCosine(t, dec))); };
    auto secondBranch = [&](double dec) { return WrapAngle(rm + std::acos(HorizonCosine(t, dec))); };

    band.traceCount = 0;
    if (latitude > 0.0) {
        AddTrace(band, d2, ra);
        for (double dec = d2 + kStep; dec < d1; dec += kStep)
            if (!AddTrace(band, dec, firstBranch(dec)))
                break;
        for (double dec = d1; dec > d2; dec -= kStep)
            if (!AddTrace(band, dec, secondBranch(dec)))
                break;
    } else {
        for (double dec = d2; dec > d1; dec -= kStep)
            if (!AddTrace(band, dec, firstBranch(dec)))
                break;
        for (double dec = d1; dec < d2; dec += kStep)
            if (!AddTrace(band, dec, secondBranch(dec)))
                break;
    }
    AddTrace(band, d2, rm);
    CloseTrace(band);
}

// Nearer the poles the horizons are steep in declination, so they are traced by right
// ascension. The stepped right ascensions are kept as they are (within two turns).
void CSkyReference::TraceBandByRightAscension(int index)
{
    TwilightBand& band = bands[index];
    const double t = std::tan(frame.view.observer.latitude);
    const BandMoments m = MomentsOf(frame.sunRightAscension, band.hourAngle);
    const double sunRa = m.sunRa, ra = m.ra, rm = m.rm;
    auto horizon = [&](double sidereal, double x) { return -std::atan(std::cos(sidereal - x) / t); };

    band.traceCount = 0;
    const double firstEnd = sunRa > ra ? sunRa - kTwoPi : sunRa;
    for (double x = ra; x > firstEnd; x -= kStep)
        if (!AddTrace(band, horizon(ra, x), x))
            break;
    const double secondStart = rm > sunRa ? sunRa + kTwoPi : sunRa;
    for (double x = secondStart; x > rm; x -= kStep)
        if (!AddTrace(band, horizon(rm, x), x))
            break;
    AddTrace(band, -std::atan(1.0 / t), rm);
    CloseTrace(band);
}

// In the dome the outlines' points are turned to the horizon as vectors, each band in one
// batch. A point that lies too near a pixel's edge or the horizon for the difference from
// the plain projection to be sure not to show, and every point where an outline crosses the
// horizon (the outlines are closed from those points' own angles), is projected the plain
// way, so the polygons come out as the plain projection's to the pixel.
void CSkyReference::ProjectTwilightBands()
{
    const bool batch = frame.view.displayMode == 2 && !plainProjection_;
    SkyPointLimits horizon;
    horizon.values[horizon.count++] = kHalfPi;
    double screenX[TwilightBand::kCapacity], screenY[TwilightBand::kCapacity];
    std::uint8_t unsure[TwilightBand::kCapacity];
    for (TwilightBand& band : bands) {
        const int n = std::min(band.traceCount, TwilightBand::kCapacity);
        auto plain = [&](int i) {
            SkyCoordsOfDateForViewMode(band.declination[i], band.rightAscension[i], &band.viewFirst[i],
                                       &band.viewSecond[i], frame.view);
        };
        if (!batch || n <= 0) {
            for (int i = 0; i < n; ++i)
                plain(i);
            continue;
        }
        ProjectDatePlacesToDome(frame.view, n, band.rightAscension, band.declination, horizon,
                                {band.viewFirst, band.viewSecond, screenX, screenY, unsure});
        for (int i = 0; i < n; ++i)
            if (unsure[i])
                plain(i);
        auto above = [&](int i) { return band.viewFirst[i] <= kHalfPi; };
        bool crossing[TwilightBand::kCapacity] = {};
        crossing[0] = true;
        for (int i = 0; i + 1 < n; ++i)
            if (above(i) != above(i + 1))
                crossing[i] = crossing[i + 1] = true;
        for (int i = 0; i < n; ++i)
            if (crossing[i] && !unsure[i])
                plain(i);
    }
}

void CSkyReference::BuildChartBandPolygons()
{
    if (!frame.atmosphericLighting)
        return;
    const PixelRect& rect = frame.view.projectionRect;
    const double width = rect.right - rect.left;
    const double latitude = frame.view.observer.latitude;
    for (TwilightBand& band : bands) {
        band.polygonCount = 0;
        if (band.hourAngle == TwilightBand::kNeverThatLow) {
            // The Sun never sinks this far: the band covers all of the sky that ever rises.
            double x = 0.0, y0 = 0.0;
            if (latitude <= 0.0) {
                SkyViewToScreen(latitude + kHalfPi, frame.view.observer.longitude, true, rect, &x, &y0);
                AddPolygonPoint(band, rect.left, y0);
                AddPolygonPoint(band, rect.left, rect.bottom);
                AddPolygonPoint(band, rect.right, rect.bottom);
                AddPolygonPoint(band, rect.right, y0);
            } else {
                SkyViewToScreen(latitude - kHalfPi, frame.view.observer.longitude, true, rect, &x, &y0);
                AddPolygonPoint(band, rect.left, rect.top);
                AddPolygonPoint(band, rect.left, y0);
                AddPolygonPoint(band, rect.right, y0);
                AddPolygonPoint(band, rect.right, rect.top);
            }
            continue;
        }
        if (band.hourAngle < 0.0 || band.traceCount == 0)
            continue;

        const int n = std::min(band.traceCount, TwilightBand::kCapacity);
        double x = 0.0, y = 0.0;
        SkyViewToScreen(band.viewFirst[0], band.viewSecond[0], true, rect, &x, &y);
        AddPolygonPoint(band, x, y);
        for (int i = 1; i < n; ++i) {
            SkyViewToScreen(band.viewFirst[i], band.viewSecond[i], true, rect, &x, &y);
            if (band.viewSecond[i] < band.viewSecond[i - 1]) {
                // Over the chart's right edge: run out past it to the level of the first
                // point, across beyond the left edge, and back in.
                if (!HasRoom(band, 5))
                    break;
                const SkyScreenPoint q = band.polygon[band.polygonCount - 1];
                const double y0 = band.polygon[0].y;
                AddPolygonPoint(band, x + width, y);
                AddPolygonPoint(band, x + width, y0);
                AddPolygonPoint(band, q.x - width, y0);
                AddPolygonPoint(band, q.x - width, q.y);
                AddPolygonPoint(band, x, y);
            } else if (!AddPolygonPoint(band, x, y)) {
                break;
            }
        }
    }
}

void CSkyReference::BuildDomeBandPolygons()
{
    if (!frame.atmosphericLighting)
        return;
    const PixelRect& rect = frame.view.projectionRect;
    // Northern observers close the outline one way round the outer circle, the others
    // (the equator among them) the other way.
    const double turn = frame.view.observer.latitude > 0.0 ? kPi / 4.0 : -kPi / 4.0;
    auto addScreen = [&](TwilightBand& band, double first, double second) {
        double x = 0.0, y = 0.0;
        SkyViewToScreen(first, second, false, rect, &x, &y);
        return AddPolygonPoint(band, x, y);
    };

    for (TwilightBand& band : bands) {
        band.polygonCount = 0;
        if (band.hourAngle == TwilightBand::kNeverThatLow) {
            AddPolygonPoint(band, rect.left, rect.top);
            AddPolygonPoint(band, rect.right, rect.top);
            AddPolygonPoint(band, rect.right, rect.bottom);
            AddPolygonPoint(band, rect.left, rect.bottom);
            continue;
        }
        if (band.hourAngle < 0.0)
            continue;

        const int n = std::min(band.traceCount, TwilightBand::kCapacity);
        auto above = [&](int i) { return band.viewFirst[i] <= kHalfPi; };
        int FirstPointIndex = -1;
        for (int i = 0; i < n && FirstPointIndex < 0; ++i)
            if (above(i) || (i + 1 < n && above(i + 1)))
                FirstPointIndex = i;
        if (FirstPointIndex < 0)
            continue;

        addScreen(band, band.viewFirst[FirstPointIndex], band.viewSecond[FirstPointIndex]);
        for (int j = FirstPointIndex + 1; j < n; ++j) {
            if (above(j)) {
                if (!addScreen(band, band.viewFirst[j], band.viewSecond[j]))
                    break;
                continue;
            }
            // Below the horizon: close the outline round a circle outside the dome, which
            // the clip hides. Nine points cover a full turn and the closing pair.
            if (!HasRoom(band, 13))
                break;
            addScreen(band, band.viewFirst[j], band.viewSecond[j]);
            addScreen(band, kOuterCircle, band.viewSecond[j]);
            const double target = band.viewSecond[FirstPointIndex];
            double angle = band.viewSecond[j];
            for (int k = 0; k < 9 && std::fabs(WrapAngle(angle - target)) > kPi / 4.0; ++k) {
                angle = WrapAngle(angle + turn);
                addScreen(band, kOuterCircle, angle);
            }
            const SkyScreenPoint start = band.polygon[0];
            auto differs = [&](const SkyScreenPoint& p) { return p.x != start.x || p.y != start.y; };
            if (differs(band.polygon[band.polygonCount - 1])) {
                addScreen(band, kOuterCircle, target);
                if (differs(band.polygon[band.polygonCount - 1]))
                    AddPolygonPoint(band, start.x, start.y);
            }
            break;
        }
    }
}

void CSkyReference::FillTwilightBands(CDeviceContext& dc)
{
    if (!frame.atmosphericLighting)
        return;
    const DcBrush oldBrush = dc.SelectBrush(brushes[0]);
    PixelPoint points[TwilightBand::kCapacity];
    // Darkest first: each brighter band is painted over the ones before it.
    for (int i = 0; i < kBandCount; ++i) {
        const TwilightBand& band = bands[i];
        if (band.hourAngle == TwilightBand::kNeverThatHigh)
            continue;
        const int n = std::min(band.polygonCount, TwilightBand::kCapacity);
        if (n < 3)
            continue;
        for (int k = 0; k < n; ++k)
            points[k] = {RoundToInt(band.polygon[k].x), RoundToInt(band.polygon[k].y)};
        // Filled straight under the clip; a band wholly outside the view costs nothing.
        dc.FillPolygon(points, n, FillMode::Alternate, brushes[i]);
    }
    dc.SelectBrush(oldBrush);
}
