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
#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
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

// What each text of the overlay is, as an entry of the user-interface colour table.
enum class Ink {
    Background = 5,  // behind every text
    Caption = 9,     // the name before a value ("Date: ", "  LAT: ")
    Heading = 10,    // a line's heading ("Display: ", "Viewing from: ")
    Place = 11,      // places and directions
    Value = 12,      // numbers, dates and states
    Title = 13,      // the display mode's and the globe mode's names
    Alert = 14,      // "LOCKED", " Preserved"
    Plain = 15,      // the compass words and the text colour left for later layers
};

COLORREF Colour(Ink ink) { return g_uiColors[static_cast<int>(ink)]; }

struct Run {
    Ink ink;
    std::string text;
};

// One line of the panel: its runs, the column it starts at and how far the next line
// goes down after it (0: the next line shares its row).
struct PanelLine {
    CViewDataText runs;
    int x = 0;
    int advance = 0;
};

class Panel {
public:
    explicit Panel(int lineHeight) : h_(lineHeight) {}

    // A line of runs at column x, the next line advance pixels further down.
    void Add(std::initializer_list<Run> runs, int advance, int x = kLeft)
    {
        PanelLine& line = lines_.emplace_back();
        line.x = x;
        line.advance = advance;
        for (const Run& run : runs)
            line.runs.Add(Colour(run.ink), run.text);
    }
    // The usual line: at the left edge, the next one right under it.
    void Add(std::initializer_list<Run> runs) { Add(runs, h_); }
    PanelLine& AddEmpty(int advance)
    {
        PanelLine& line = lines_.emplace_back();
        line.x = kLeft;
        line.advance = advance;
        return line;
    }
    std::vector<PanelLine>& Lines() { return lines_; }
    int LineHeight() const { return h_; }

    static constexpr int kLeft = 10;

private:
    int h_;
    std::vector<PanelLine> lines_;
};

// The titles of the display modes 1 to 6; the Milky Way's comes from its view.
constexpr const char* kModeTitles[] = {
    nullptr,
    "Full Sky Projection",
    "Dome Projection - As Seen From Selected Location",
    "Solar System",
    nullptr,
    "Full Planet View - Equirectangular Projection",
    "Planet Hemisphere View - Orthographic Projection",
};

// The eclipse state's name from the angle between the Moon and the Sun (solar) or the
// point opposite the Sun (lunar).
const char* EclipseStateName(const EclipseLine& eclipse, double a)
{
    if (eclipse.solar) {
        if (eclipse.umbraLimit >= a && eclipse.penumbraLimit >= a)
            return eclipse.annular ? "Solar - Annular  " : "Solar - Total  ";
        return eclipse.penumbraLimit >= a ? "Solar - Partial" : "Solar - No Current Eclipse";
    }
    if (eclipse.umbraLimit >= a)
        return "Lunar - Umbral";
    return eclipse.penumbraLimit >= a ? "Lunar - Penumbral" : "Lunar - No Current Eclipse";
}

// "  Shifted: " and the two offsets, or " Centered in View" when either is 0.
void AddShiftedLine(Panel& panel, double offsetX, double offsetY, const std::string& north, const std::string& east)
{
    if (offsetX == 0.0 || offsetY == 0.0)
        panel.Add({{Ink::Heading, "  Shifted: "}, {Ink::Value, " Centered in View"}});
    else
        panel.Add({{Ink::Heading, "  Shifted: "}, {Ink::Value, north}, {Ink::Heading, "  and  "}, {Ink::Value, east}});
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

    // The panel's lines, top down. Its first line shares the hints' second line, so it
    // is measured before the hints are placed: they start after it when it reaches
    // under them.
    Panel panel(h);
    PanelLine& displayLine = panel.AddEmpty(mode == 6 ? h + 5 : h + 10);
    displayLine.runs.Add(Colour(Ink::Heading), "Display: ");
    if (mode == 4) {
        if (frameLayers.addMilkyWayTitle)
            frameLayers.addMilkyWayTitle(displayLine.runs);
    } else if (mode >= 1 && mode <= 6) {
        displayLine.runs.Add(Colour(Ink::Title), kModeTitles[mode]);
    } else {
        displayLine.runs.Add(kInvalidRed, "No Valid Display Mode Value");
    }
    const int displayLineEnd = Panel::kLeft + RunsWidth(dc, displayLine.runs);
    if (mode == 6) {
        if (g_renderEarthViewState.globeLocked)
            panel.Add({{Ink::Heading, "Locked View: "},
                       {Ink::Title, "Inertial Ref. Frame - Constant View Direction Into Space"}},
                      h + 10);
        else
            panel.Add({{Ink::Heading, "Normal Mode: "},
                       {Ink::Title, "Geostationary Ref. Frame - Constant View Position Above Earth"}},
                      h + 10);
    }

    // Hints.
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetBkColor(Colour(Ink::Background));
    struct Hint {
        COLORREF colour;
        const char* text;
    };
    std::vector<Hint> hints;
    if (mode == 1 || mode == 2) {
        const PixelRect projection = view.projectionRect;
        const int middle = (client.top + client.bottom) / 2;
        dc.SetTextColor(Colour(Ink::Plain));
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

    if (!display.viewDataOn) {
        panel.Add({{Ink::Heading, "View Data Display: "}, {Ink::Value, "OFF"}});
    } else {
        // Position.
        if (mode == 5 || mode == 6) {
            double longitude, latitude, offsetX, offsetY;
            ReadPair(frameLayers.earthViewCentre, longitude, latitude);
            ReadPair(frameLayers.earthViewOffset, offsetX, offsetY);
            panel.Add({{Ink::Heading, "Viewed From Above: "},
                       {Ink::Caption, "  LAT: "},
                       {Ink::Value, FormatAngle(latitude, other, 2, 2)},
                       {Ink::Caption, "  LON: "},
                       {Ink::Value, FormatAngle(longitude, other, 2, 1)}});
            if (mode == 5) {
                AddShiftedLine(panel, offsetX, offsetY, FormatAngle(offsetY, other, 2, 2),
                               FormatAngle(offsetX, other, 2, 1));
            } else {
                double rightAscension, declination;
                ReadPair(frameLayers.earthSkyCentre, rightAscension, declination);
                panel.Add({{Ink::Heading, "Viewed Toward: "},
                           {Ink::Caption, "  Right Ascention: "},
                           {Ink::Value, FormatAngle(rightAscension, raFormat, 2, 4) + " "},
                           {Ink::Caption, " Declination: "},
                           {Ink::Value, FormatAngle(declination, other, 2, 2)}});
                // As on the map: centred when either offset is 0, else both offsets
                // with their units and directions.
                AddShiftedLine(panel, offsetX, offsetY,
                               Distance(std::fabs(offsetY), unit) + (offsetY > 0.0 ? " Northward" : " Southward"),
                               Distance(std::fabs(offsetX), unit) + (offsetX > 0.0 ? " Eastward" : " Westward"));
            }
        } else if (mode >= 1 && mode <= 4) {
            CLocationRecord& location = g_renderViewState.currentLocation;
            if (view.viewLocked && view.savedLocationValid)
                panel.Add({{Ink::Heading, "View from: "},
                           {Ink::Place, "Beneath View Direction"},
                           {Ink::Caption, "  (View "},
                           {Ink::Place, view.savedLocation.name},
                           {Ink::Alert, " Preserved"},
                           {Ink::Caption, ")"}});
            else if (view.viewLocked)
                panel.Add({{Ink::Heading, "View from: "}, {Ink::Place, "Beneath View Direction"}});
            else
                panel.Add({{Ink::Heading, "Viewing from: "},
                           {Ink::Place, view.locationIndex == -1 ? std::string("Unsaved Position") : location.name}});

            FormatLocationTexts(location);
            panel.Add({{Ink::Caption, "  LAT: "},
                       {Ink::Value, FormatAngle(location.latitudeRad, other, 2, 2)},
                       {Ink::Caption, "  LON: "},
                       {Ink::Value, FormatAngle(location.longitudeRad, other, 2, 1)}});
            if (view.viewLocked)
                panel.Add({{Ink::Heading, "Looking: "},
                           {Ink::Place, "Toward the "},
                           {Ink::Alert, "LOCKED "},
                           {Ink::Place, "point..."}});
            else
                panel.Add({{Ink::Heading, "Looking: "}, {Ink::Place, "Straight Up From View Position toward..."}});
            panel.Add({{Ink::Caption, "  Right Ascension: "},
                       {Ink::Value, FormatAngle(view.zenithRightAscension, raFormat, 3, 4)},
                       {Ink::Caption, "  Declination: "},
                       {Ink::Value, FormatAngle(location.latitudeRad, other, 3, 2)}},
                      h + 10);
        }

        // Time.
        const CTimeRecord& now = clock.currentTime;
        std::string date, time24, time12;
        int month = 0, day = 0, year = 0;
        double utHours = 0.0;
        JulianDayToCalendar(now.julianDay, now.utcOffset, date, month, day, year, time24, time12, utHours);
        const double zoneHours = std::trunc(now.utcOffset);
        const double zoneMinutes = std::fabs(now.utcOffset - zoneHours) * 60.0;
        panel.Add({{Ink::Caption, "Date: "}, {Ink::Value, date}}, 0);
        panel.Add({{Ink::Caption, "  Time: "},
                   {Ink::Value, FormatC("%s  GMT%+03.0f:%02.0f", time24.c_str(), zoneHours, zoneMinutes)}},
                  h, 170);
        panel.Add({{Ink::Caption, "TimeZone: "},
                   {Ink::Value, now.zoneShortName + (now.daylightSaving ? " Daylight Time" : " Standard Time")}});
        panel.Add({{Ink::Caption, "Sim Speed: "},
                   {Ink::Value, FormatC("% .0f X Real Time", clock.speedFactor)},
                   {Ink::Caption, "  Julian Day: "},
                   {Ink::Value, FormatC("%5.5f", now.julianDay)}});
        panel.Add({{Ink::Caption, "DrawTime: "}, {Ink::Value, FormatC("%02.0f msec", meanDrawTime)}}, 0);
        panel.Add({{Ink::Caption, "   FPS: "}, {Ink::Value, FormatC("%03.1f", framesPerSecond)}}, h, 140);

        // Eclipse.
        const EclipseLine eclipse = CurrentEclipse();
        const double a = eclipse.solar ? eclipse.elongation : kPi - eclipse.elongation;
        PanelLine& state = panel.AddEmpty(h);
        state.runs.Add(Colour(Ink::Caption), "Eclipse State: ");
        state.runs.Add(Colour(Ink::Value), EclipseStateName(eclipse, a));
        if (eclipse.innerRadiusValid) {
            state.runs.Add(Colour(Ink::Caption), "Inner Radius: ");
            state.runs.Add(Colour(Ink::Value), FormatC("%03.1f km", eclipse.innerRadius / 1000.0));
        }
        panel.Add({{Ink::Caption, "  Alignment Angle (Sun-Earth-Moon): "}, {Ink::Value, FormatAngle(a, other, 3, 4)}});
        panel.Add({{Ink::Caption, "  Penumbral Onset: "},
                   {Ink::Value, FormatAngle(eclipse.penumbraLimit, other, 3, 4)},
                   {Ink::Caption, "  Umbral Onset: "},
                   {Ink::Value, FormatAngle(eclipse.umbraLimit, other, 3, 4)}});
    }

    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetTextColor(Colour(Ink::Plain));
    dc.SetBkColor(Colour(Ink::Background));

    // Panel. A run placed at a fixed column starts after the run before it on the same
    // line when that one reaches further; the gap between them keeps the background.
    int y = h;
    int rowY = 0;
    int rowEnd = -1;
    for (const PanelLine& line : panel.Lines()) {
        int at = line.x;
        if (rowEnd >= 0 && rowY == y) {
            if (at < rowEnd)
                at = rowEnd + space;
            if (at > rowEnd) {
                dc.FillSolidRect({rowEnd, y, at, y + h}, dc.BkColor());
                placed.push_back({rowEnd, y, at, y + h});
            }
        }
        const int width = RunsWidth(dc, line.runs);
        DrawColoredTextRuns(dc, at, y, line.runs);
        placed.push_back({at, y, at + width, y + h});
        rowY = y;
        rowEnd = at + width;
        y += line.advance;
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
    dc.SetBkColor(Colour(Ink::Background));
    dc.TextOut(client.right, notice.top, kNotice);
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    placed.push_back(notice);
    overlayTextBoxes = std::move(placed);

    dc.SelectClipRgn(nullptr);
    dc.SelectFont(previousFont);
}

std::vector<PixelRect> CKestrineDoc::MeasureOverlay()
{
    // The texts are measured in the overlay's font; a picture of one pixel keeps the
    // drawing itself from costing anything.
    CDeviceContext scratch(1, 1);
    DrawOverlay(scratch);
    return overlayTextBoxes;
}
