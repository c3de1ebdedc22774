// The text layer of every frame: usage hints, the notice and the "Display View Data"
// panel. Runs on the render thread and reads only the render copies of the state.

#include "app/KestrineDoc.h"

#include "app/TimeZones.h"
#include "app/UiResources.h"
#include "astro/Constants.h"
#include "astro/Eclipse.h"
#include "astro/Formatting.h"
#include "astro/TimeScales.h"
#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using astro::kPi;

// The ruler whose height is the line height and whose width places the hints.
constexpr const char* kRuler = "0XXXXXXXXX1XXXXXXXXX2XXXXXXXXX3XXXXXXXXX4XXXXXXXXX5X";
// Right-aligned to the window's edge; the closing blank keeps its last letter off the
// frame, as "West " does.
constexpr const char* kNotice = "Varnholt Quenlith - the sky, the Solar System and the Earth ";

constexpr COLORREF kHintOrange = RGB(255, 153, 0);
constexpr COLORREF kHintPeach = RGB(255, 153, 75);
constexpr COLORREF kNoticeGrey = RGB(180, 180, 180);
constexpr COLORREF kInvalidRed = RGB(255, 75, 75);

COLORREF Ui(int index)
{
    return g_uiColors[index];
}

void ReadPair(const ValuePair& source, double& first, double& second)
{
    first = 0.0;
    second = 0.0;
    if (source)
        source(first, second);
}

std::string Distance(double km, int unit)
{
    std::string text;
    return FormatDistance(text, km, unit, 0, true);
}

// The eclipse values of the panel.
struct EclipseLine {
    bool solar = false;
    bool annular = false;
    bool innerRadiusValid = false;
    double elongation = 0.0;
    double penumbraLimit = 0.0;
    double umbraLimit = 0.0;
    double innerRadius = 0.0;  // metres
};

int RunsWidth(const CDeviceContext& dc, const CViewDataText& line)
{
    int width = 0;
    for (int i = 0; i < std::clamp(line.count, 0, CViewDataText::kMaxRuns); ++i)
        width += dc.GetTextExtent(line.text[i]).cx;
    return width;
}

EclipseLine CurrentEclipse()
{
    EclipseLine e;
    e.solar = g_eclipseState.solarGeometry;
    e.annular = g_eclipseState.annularAtPoint;
    e.innerRadiusValid = g_eclipseState.shadowPointValid;
    e.elongation = g_eclipseState.elongation;
    e.penumbraLimit = g_eclipseState.penumbraLimit;
    e.umbraLimit = g_eclipseState.umbraLimit;
    e.innerRadius = g_eclipseState.umbraRadiusAtPoint;
    return e;
}

}  // namespace

void CKestrineDoc::DrawOverlay(CDeviceContext& dc)
{
    const ViewState& view = g_renderViewState;
    const DisplayState& display = g_renderDisplayState;
    const ClockState& clock = g_renderClockState;
    const PixelRect client = view.clientRect.Load();
    const int mode = view.displayMode.Load();
    const int other = display.otherAngleFormat;
    const int raFormat = display.rightAscensionFormat;
    const int unit = display.distanceUnit;

    const DcFont previousFont = dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    dc.SetBkMode(BkMode::Opaque);
    const DcRegion clip = DcRegion::Rect(client);
    dc.SelectClipRgn(&clip);  // all text stays inside the client area
    const PixelSize ruler = dc.GetTextExtent(kRuler);
    const int h = ruler.cy;

    const int space = dc.GetTextExtent(" ").cx;
    // Where text stands already, so that nothing is written over it.
    std::vector<PixelRect> placed;

    // The panel's first line shares the hints' second line, so it is built first: the
    // hints start after it when it reaches under them.
    const int x = 10;
    CViewDataText line;
    line.Add(Ui(10), "Display: ");
    switch (mode) {
    case 1: line.Add(Ui(13), "Full Sky Projection"); break;
    case 2: line.Add(Ui(13), "Dome Projection - As Seen From Selected Location"); break;
    case 3: line.Add(Ui(13), "Solar System"); break;
    case 4:
        if (frameLayers.addMilkyWayTitle)
            frameLayers.addMilkyWayTitle(line);
        break;
    case 5: line.Add(Ui(13), "Full Planet View - Equirectangular Projection"); break;
    case 6: line.Add(Ui(13), "Planet Hemisphere View - Orthographic Projection"); break;
    default: line.Add(kInvalidRed, "No Valid Display Mode Value"); break;
    }
    const int displayLineEnd = x + RunsWidth(dc, line);

    // Hints.
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetBkColor(Ui(5));
    struct Hint {
        COLORREF colour;
        const char* text;
    };
    std::vector<Hint> hints;
    if (mode == 1 || mode == 2) {
        const PixelRect projection = view.projectionRect;
        const int middle = (client.top + client.bottom) / 2;
        dc.SetTextColor(Ui(15));
        const int eastWidth = dc.GetTextExtent("East").cx;
        const int eastX = std::max(projection.left - eastWidth, client.left);
        dc.TextOut(eastX, middle, "East");
        placed.push_back({eastX, middle, eastX + eastWidth, middle + h});
        int westX = projection.right;
        const int westWidth = dc.GetTextExtent("West ").cx;
        if (westX + westWidth > client.right)
            westX = client.right - westWidth;
        dc.TextOut(westX, middle, "West");
        placed.push_back({westX, middle, westX + westWidth, middle + h});
        if (g_renderSkyViewState.constellationLevel != 0) {
            hints.push_back({kHintOrange, g_renderSkyViewState.selectedConstellation < 0
                                              ? "Click on constellation to display its name."
                                              : "Click in the blue border area to unselect constellation"});
        }
    }
    if (mode == 1 || mode == 2 || mode == 4) {
        hints.push_back({kHintPeach, display.selectedStar < 0 ? "Shift-Click on star to display its info."
                                                              : "Shift-Click in the blue border to unselect star"});
    }
    if (mode == 5 || mode == 6) {
        hints.push_back({kHintPeach, "Click-Drag to reorient the view. Shift-Click-Drag to recenter the view."});
        hints.push_back({kHintPeach, display.selectedSatellite < 0
                                         ? "Shift-Click on satellite to display its info."
                                         : "Shift-Click in the blue border to unselect satellite"});
    }
    // The hints start one ruler's width in; in a narrow window they move left so that
    // they stay whole, but never under the panel's first line.
    int widestHint = 0;
    for (const Hint& hint : hints)
        widestHint = std::max(widestHint, dc.GetTextExtent(hint.text).cx);
    int hintX = client.left + ruler.cx;
    if (hintX + widestHint > client.right)
        hintX = std::max(client.left, client.right - widestHint);
    const bool hintBesideDisplayLine = client.top + static_cast<int>(hints.size()) * h > h;
    if (hintBesideDisplayLine && hintX < displayLineEnd + space)
        hintX = displayLineEnd + space;
    int hintY = client.top;
    for (const Hint& hint : hints) {
        dc.SetTextColor(hint.colour);
        dc.TextOut(hintX, hintY, hint.text);
        placed.push_back({hintX, hintY, hintX + dc.GetTextExtent(hint.text).cx, hintY + h});
        hintY += h;
    }

    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetTextColor(Ui(15));
    dc.SetBkColor(Ui(5));

    // Panel. A run placed at a fixed column starts after the run before it on the same
    // line when that one reaches further; the gap between them keeps the background.
    int y = h;
    int rowY = 0;
    int rowEnd = -1;
    auto draw = [&](int atX) {
        int at = atX;
        if (rowEnd >= 0 && rowY == y) {
            if (at < rowEnd)
                at = rowEnd + space;
            if (at > rowEnd)
                dc.FillSolidRect({rowEnd, y, at, y + h}, dc.BkColor());
        }
        const int width = RunsWidth(dc, line);
        DrawColoredTextRuns(dc, at, y, line);
        placed.push_back({at, y, at + width, y + h});
        rowY = y;
        rowEnd = at + width;
        line.Reset();
    };

    if (mode == 6) {
        draw(x);
        y += h + 5;
        if (g_renderEarthViewState.globeLocked) {
            line.Add(Ui(10), "Locked View: ");
            line.Add(Ui(13), "Inertial Ref. Frame - Constant View Direction Into Space");
        } else {
            line.Add(Ui(10), "Normal Mode: ");
            line.Add(Ui(13), "Geostationary Ref. Frame - Constant View Position Above Earth");
        }
    }
    draw(x);
    y += h + 10;

    if (!display.viewDataOn) {
        line.Add(Ui(10), "View Data Display: ");
        line.Add(Ui(12), "OFF");
        draw(x);
    } else {
        // Position.
        if (mode == 5 || mode == 6) {
            double longitude, latitude, offsetX, offsetY;
            ReadPair(frameLayers.earthViewCentre, longitude, latitude);
            ReadPair(frameLayers.earthViewOffset, offsetX, offsetY);
            line.Add(Ui(10), "Viewed From Above: ");
            line.Add(Ui(9), "  LAT: ");
            line.Add(Ui(12), FormatAngle(latitude, other, 2, 2));
            line.Add(Ui(9), "  LON: ");
            line.Add(Ui(12), FormatAngle(longitude, other, 2, 1));
            draw(x);
            y += h;
            if (mode == 5) {
                line.Add(Ui(10), "  Shifted: ");
                if (offsetX == 0.0 || offsetY == 0.0) {
                    line.Add(Ui(12), " Centered in View");
                } else {
                    line.Add(Ui(12), FormatAngle(offsetY, other, 2, 2));
                    line.Add(Ui(10), "  and  ");
                    line.Add(Ui(12), FormatAngle(offsetX, other, 2, 1));
                }
                draw(x);
                y += h;
            } else {
                double rightAscension, declination;
                ReadPair(frameLayers.earthSkyCentre, rightAscension, declination);
                line.Add(Ui(10), "Viewed Toward: ");
                line.Add(Ui(9), "  Right Ascention: ");
                line.Add(Ui(12), FormatAngle(rightAscension, raFormat, 2, 4) + " ");
                line.Add(Ui(9), " Declination: ");
                line.Add(Ui(12), FormatAngle(declination, other, 2, 2));
                draw(x);
                y += h;
                // As on the map: centred when either offset is 0, else both offsets
                // with their units and directions.
                line.Add(Ui(10), "  Shifted: ");
                if (offsetX == 0.0 || offsetY == 0.0) {
                    line.Add(Ui(12), " Centered in View");
                } else {
                    line.Add(Ui(12), Distance(std::fabs(offsetY), unit) + (offsetY > 0.0 ? " Northward" : " Southward"));
                    line.Add(Ui(10), "  and  ");
                    line.Add(Ui(12), Distance(std::fabs(offsetX), unit) + (offsetX > 0.0 ? " Eastward" : " Westward"));
                }
                draw(x);
                y += h;
            }
        } else if (mode >= 1 && mode <= 4) {
            CLocationRecord& location = g_renderViewState.currentLocation;
            if (view.viewLocked) {
                line.Add(Ui(10), "View from: ");
                line.Add(Ui(11), "Beneath View Direction");
                if (view.savedLocationValid) {
                    line.Add(Ui(9), "  (View ");
                    line.Add(Ui(11), view.savedLocation.name);
                    line.Add(Ui(14), " Preserved");
                    line.Add(Ui(9), ")");
                }
            } else {
                line.Add(Ui(10), "Viewing from: ");
                line.Add(Ui(11), view.locationIndex == -1 ? std::string("Unsaved Position") : location.name);
            }
            draw(x);
            y += h;

            FormatLocationTexts(location);
            line.Add(Ui(9), "  LAT: ");
            line.Add(Ui(12), FormatAngle(location.latitudeRad, other, 2, 2));
            line.Add(Ui(9), "  LON: ");
            line.Add(Ui(12), FormatAngle(location.longitudeRad, other, 2, 1));
            draw(x);
            y += h;

            line.Add(Ui(10), "Looking: ");
            if (view.viewLocked) {
                line.Add(Ui(11), "Toward the ");
                line.Add(Ui(14), "LOCKED ");
                line.Add(Ui(11), "point...");
            } else {
                line.Add(Ui(11), "Straight Up From View Position toward...");
            }
            draw(x);
            y += h;

            line.Add(Ui(9), "  Right Ascension: ");
            line.Add(Ui(12), FormatAngle(view.zenithRightAscension, raFormat, 3, 4));
            line.Add(Ui(9), "  Declination: ");
            line.Add(Ui(12), FormatAngle(location.latitudeRad, other, 3, 2));
            draw(x);
            y += h + 10;
        }

        // Time.
        const CTimeRecord& now = clock.currentTime;
        std::string date, time24, time12;
        int month = 0, day = 0, year = 0;
        double utHours = 0.0;
        JulianDayToCalendar(now.julianDay, now.utcOffset, date, month, day, year, time24, time12, utHours);
        line.Add(Ui(9), "Date: ");
        line.Add(Ui(12), date);
        draw(x);
        const double zoneHours = std::trunc(now.utcOffset);
        const double zoneMinutes = std::fabs(now.utcOffset - zoneHours) * 60.0;
        line.Add(Ui(9), "  Time: ");
        line.Add(Ui(12), FormatC("%s  GMT%+03.0f:%02.0f", time24.c_str(), zoneHours, zoneMinutes));
        draw(170);
        y += h;

        line.Add(Ui(9), "TimeZone: ");
        line.Add(Ui(12), now.zoneShortName + (now.daylightSaving ? " Daylight Time" : " Standard Time"));
        draw(x);
        y += h;

        line.Add(Ui(9), "Sim Speed: ");
        line.Add(Ui(12), FormatC("% .0f X Real Time", clock.speedFactor));
        line.Add(Ui(9), "  Julian Day: ");
        line.Add(Ui(12), FormatC("%5.5f", now.julianDay));
        draw(x);
        y += h;

        line.Add(Ui(9), "DrawTime: ");
        line.Add(Ui(12), FormatC("%02.0f msec", meanDrawTime));
        draw(x);
        line.Add(Ui(9), "   FPS: ");
        line.Add(Ui(12), FormatC("%03.1f", framesPerSecond));
        draw(140);
        y += h;

        // Eclipse.
        const EclipseLine eclipse = CurrentEclipse();
        double a = eclipse.elongation;
        const char* state;
        if (eclipse.solar) {
            state = "Solar - No Current Eclipse";
            if (eclipse.penumbraLimit >= a) {
                state = "Solar - Partial";
                if (eclipse.umbraLimit >= a)
                    state = eclipse.annular ? "Solar - Annular  " : "Solar - Total  ";
            }
        } else {
            a = kPi - a;
            state = "Lunar - No Current Eclipse";
            if (eclipse.penumbraLimit >= a)
                state = "Lunar - Penumbral";
            if (eclipse.umbraLimit >= a)
                state = "Lunar - Umbral";
        }
        line.Add(Ui(9), "Eclipse State: ");
        line.Add(Ui(12), state);
        if (eclipse.innerRadiusValid) {
            line.Add(Ui(9), "Inner Radius: ");
            line.Add(Ui(12), FormatC("%03.1f km", eclipse.innerRadius / 1000.0));
        }
        draw(x);
        y += h;

        line.Add(Ui(9), "  Alignment Angle (Sun-Earth-Moon): ");
        line.Add(Ui(12), FormatAngle(a, other, 3, 4));
        draw(x);
        y += h;

        line.Add(Ui(9), "  Penumbral Onset: ");
        line.Add(Ui(12), FormatAngle(eclipse.penumbraLimit, other, 3, 4));
        line.Add(Ui(9), "  Umbral Onset: ");
        line.Add(Ui(12), FormatAngle(eclipse.umbraLimit, other, 3, 4));
        draw(x);
    }

    // The notice stands at the top right, or on the first line below where nothing is
    // written under it.
    const int noticeWidth = dc.GetTextExtent(kNotice).cx;
    PixelRect notice{client.right - noticeWidth, client.top, client.right, client.top + h};
    auto blocked = [&] {
        return std::any_of(placed.begin(), placed.end(), [&](const PixelRect& r) { return Intersects(r, notice); });
    };
    while (blocked() && notice.bottom + h <= client.bottom) {
        notice.top += h;
        notice.bottom += h;
    }
    dc.SetTextAlign(TextAlign::Right | TextAlign::Top);
    dc.SetTextColor(kNoticeGrey);
    dc.SetBkColor(Ui(5));
    dc.TextOut(client.right, notice.top, kNotice);
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);

    dc.SelectClipRgn(nullptr);
    dc.SelectFont(previousFont);
}
