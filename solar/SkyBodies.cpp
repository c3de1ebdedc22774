// The Sun, the Moon, the Earth's shadow and the planets in the Full Sky and Sky Dome
// views. The Sun and the Moon are drawn eight times their true size so that they stay
// visible on a chart of the whole sky; during a lunar eclipse the Earth's shadow is drawn
// on the Moon's face at the same scale.

#include "solar/BodiesModel.h"

#include "astro/Eclipse.h"
#include "astro/Formatting.h"
#include "astro/Moon.h"
#include "platform/DeviceContext.h"
#include "solar/OrreryDrawing.h"
#include "state/State.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr COLORREF kSunColour = RGB(252, 231, 74);
constexpr COLORREF kBrightMoon = RGB(245, 245, 245);
constexpr COLORREF kDarkMoon = RGB(75, 75, 75);
constexpr COLORREF kPenumbraOnMoon = RGB(198, 198, 198);
constexpr COLORREF kUmbra = RGB(50, 35, 35);
constexpr COLORREF kLabelColour = RGB(220, 220, 220);
constexpr COLORREF kLabelBackground = RGB(5, 0, 0);
constexpr double kMoonRadius = 1738100.0;    // m
constexpr double kSmallestDiscRadius = 4.0;  // pixels

// int(x) of a pixel coordinate, with NaN and far-off values kept in int's range.
int Truncate(double x)
{
    if (std::isnan(x))
        return 0;
    return static_cast<int>(std::clamp(x, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// The view's projection area: the chart's rectangle or the dome's disc.
DcRegion SkyRegion()
{
    const PixelRect r = g_renderViewState.projectionRect;
    if (g_renderViewState.displayMode.Load() == 2)
        return DcRegion::Ellipse(r.left, r.top, r.right, r.bottom);
    return DcRegion::Rect(r);
}

double ProjectionHeight() { return static_cast<double>(g_renderViewState.projectionRect.Height()); }

// Whether any part of a body of angular size `size` at view coordinate `first` shows:
// always on the chart, above the horizon on the dome.
bool AboveHorizon(double first, double size)
{
    return g_renderViewState.displayMode.Load() == 1 || first - size / 2.0 < astro::kHalfPi;
}

void DrawLabel(CDeviceContext& dc, int x, int y, const char* text)
{
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetTextColor(kLabelColour);
    dc.SetBkColor(kLabelBackground);
    dc.TextOut(x, y, text);
}

struct Disc {
    int left, top, right, bottom;
};

Disc DiscAround(double x, double y, double radius)
{
    return {RoundToInt(x - radius), RoundToInt(y - radius), RoundToInt(x + radius), RoundToInt(y + radius)};
}

void FillDisc(CDeviceContext& dc, const Disc& d, COLORREF colour)
{
    dc.SelectPen(DcPen::Solid(0, colour));
    dc.SelectBrush(DcBrush::Solid(colour));
    dc.Ellipse(d.left, d.top, d.right, d.bottom);
}

}  // namespace

void CPlanet::DrawSkyMarker(CDeviceContext& dc, CPlanet& earth, bool update)
{
    if (update)
        UpdatePosition(earth);
    // The Earth record by identity: a user body may be called "Earth" too.
    if (this == &earth)
        return;

    const DcBrush oldBrush = dc.SelectBrush(DcBrush::Null());
    const DcPen oldPen = dc.SelectPen(DcPen::DcColour());
    if (AboveHorizon(skyCoords_[0], geoPosition_.angularDiameter)) {
        const int x = RoundToInt(screenX_);
        const int y = RoundToInt(screenY_);
        double limit = 6.0;
        if (g_renderViewState.displayMode.Load() == 2 && !g_renderViewState.viewLocked &&
            g_renderSkyViewState.atmosphericLighting)
            limit = 7.5 - 11.5 * g_shared.skyBrightness;
        if (limit > apparentMagnitude_)
            DrawStarByMagnitude(dc, x, y, apparentMagnitude_);
        if (locatorShown_) {
            dc.SetDCPenColor(bodyData_.colour);
            dc.Ellipse(x - 7, y - 7, x + 7, y + 7);
        }
        if (nameShown_) {
            dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
            dc.SetTextColor(kLabelColour);
            dc.SetBkMode(BkMode::Transparent);
            dc.TextOut(x + 8, y - 19, bodyData_.name);
        }
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void CBodiesModel::DrawSkyBodies(CDeviceContext& dc)
{
    // Without the Earth's record nothing has a place in the sky.
    if (!HasEarth())
        return;
    const DcRegion sky = SkyRegion();
    dc.SelectClipRgn(&sky);

    CPlanet& earth = Earth();
    for (int k = 1; k < planetCount; ++k)
        planets[k].DrawSkyMarker(dc, earth, false);
    for (int k = 0; k < userPlanetCount; ++k)
        userPlanets[k].DrawSkyMarker(dc, earth, false);

    DrawSunDisc(dc);
    DrawMoon(dc);
}

void CBodiesModel::DrawSunDisc(CDeviceContext& dc)
{
    // The orrery's centre is the Sun.
    if (g_renderViewState.displayMode.Load() == 3) {
        DrawOrrerySun(dc, g_renderViewState.projectionCentre);
        return;
    }
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(0, kSunColour));
    const DcBrush oldBrush = dc.SelectBrush(DcBrush::Solid(kSunColour));
    if (AboveHorizon(g_bodies.sunSkyCoords[0], g_sunPosition.angularDiameter)) {
        const DcRegion sky = SkyRegion();
        dc.SelectClipRgn(&sky);
        const double H = ProjectionHeight();
        const int r = std::max(
            4, Truncate(std::floor(H / 2.0) * g_sunPosition.angularDiameter / astro::kPi * discMagnification + 0.5));
        const int x = RoundToInt(g_bodies.sunScreenX);
        const int y = RoundToInt(g_bodies.sunScreenY);
        dc.Ellipse(x - r, y - r, x + r, y + r);
        dc.SelectClipRgn(nullptr);
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void CBodiesModel::DrawMoon(CDeviceContext& dc)
{
    const DcPen oldPen = dc.SelectPen(DcPen::Solid(0, kBrightMoon));
    const DcBrush oldBrush = dc.SelectBrush(DcBrush::Solid(kBrightMoon));
    const DcRegion sky = SkyRegion();

    const double H = ProjectionHeight();
    const double moonDistance = g_moonPosition.distance;
    const double moonX = g_bodies.moonScreenX;
    const double moonY = g_bodies.moonScreenY;
    const bool lunarEclipse = g_eclipseState.moonInPenumbra;

    // During a lunar eclipse the shadow is enlarged with the Moon and keeps its place on
    // the enlarged face.
    double s = 1.0;
    if (lunarEclipse) {
        s = discMagnification;
        shadow.screenX = moonX + s * (shadow.screenX - moonX);
        shadow.screenY = moonY + s * (shadow.screenY - moonY);
    }
    const double rp =
        std::max(kSmallestDiscRadius, H * std::atan(shadow.penumbraRadius / moonDistance) / astro::kPi * s);
    const double ru = std::max(kSmallestDiscRadius, H * std::atan(shadow.umbraRadius / moonDistance) / astro::kPi * s);
    const Disc penumbra = DiscAround(shadow.screenX, shadow.screenY, rp);
    const Disc umbra = DiscAround(shadow.screenX, shadow.screenY, ru);

    dc.SelectClipRgn(&sky);
    const CPlanet& earth = planets[0];
    if (!lunarEclipse && earth.IsLocatorShown()) {
        FillDisc(dc, penumbra, kDarkMoon);
        FillDisc(dc, umbra, kUmbra);
    }
    if (earth.IsNameShown())
        DrawLabel(dc, penumbra.right + 1, penumbra.top - 12, "Earth Shadow");

    if (moonLocatorShown && std::isfinite(moonX) && std::isfinite(moonY)) {
        const double rM = std::max(kSmallestDiscRadius, H * std::atan(kMoonRadius / moonDistance) / astro::kPi * 8.0);
        const Disc moon = DiscAround(moonX + 0.5, moonY + 0.5, rM);

        DcRegion moonRegion;
        moonRegion.Combine(DcRegion::Ellipse(moon.left, moon.top, moon.right + 1, moon.bottom + 1), sky, RegionOp::And);
        const int c = (moon.left + moon.right) / 2;
        const DcRegion half = g_bodies.moonWaning ? DcRegion::Rect(moon.left, moon.top, c + 1, moon.bottom + 1)
                                                  : DcRegion::Rect(c, moon.top, moon.right, moon.bottom + 1);
        DcRegion halfMoon;
        halfMoon.Combine(half, moonRegion, RegionOp::And);

        FillDisc(dc, moon, kDarkMoon);
        dc.SelectClipRgn(&halfMoon);
        FillDisc(dc, moon, kBrightMoon);

        // The terminator: a half-ellipse across the disc, dark for a crescent, lit for a
        // gibbous Moon.
        dc.SelectClipRgn(&moonRegion);
        const double p = g_bodies.moonPhaseTerm;
        if (p < 0.0)
            FillDisc(dc, {Truncate(moonX + rM * p + 0.5), moon.top, Truncate(moonX - rM * p + 0.5), moon.bottom},
                     kDarkMoon);
        else
            FillDisc(dc, {Truncate(moonX - rM * p + 0.5), moon.top, Truncate(moonX + rM * p + 0.5), moon.bottom},
                     kBrightMoon);

        if (lunarEclipse) {
            FillDisc(dc, penumbra, kPenumbraOnMoon);
            FillDisc(dc, umbra, kUmbra);
        }
        if (moonNameShown) {
            dc.SelectClipRgn(&sky);
            DrawLabel(dc, moon.right + 1, moon.top - 12, "Moon");
        }
    }

    dc.SelectClipRgn(nullptr);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}
