// The description of the selected satellite at the bottom right of the Earth views, with
// its "Display Options" button, and what the button opens. The panel is drawn on the
// render thread at the end of every Earth frame; the button's rectangle and the
// panel-shown flag are how the mouse handlers of the user-interface thread find it.

#include "satellites/SatelliteManager.h"

#include "astro/Constants.h"
#include "astro/Formatting.h"
#include "platform/Numbers.h"
#include "state/State.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kPanelEarthRadius = astro::kEarthRadiusKm;  // for altitudes

// The panel is as wide as this ruler in the frame's font.
constexpr const char* kRuler = "0XXXXXXXXX1XXXXXXXXX2XXXXXXXXX3XXXXXXXXX4XXXXXXXXX5XXXXXXXXX6XXXX";
constexpr const char* kTitle = "Selected Satellite Description:";
// The button stands this far right of the title's start.
constexpr const char* kTitleWithGap = "Selected Satellite Description:                      ";
constexpr const char* kButtonText = "Display Options";

constexpr COLORREF kPanelBackground = RGB(0, 0, 0);
constexpr COLORREF kTitleColour = RGB(193, 255, 193);
constexpr COLORREF kLabelColour = RGB(205, 231, 255);
constexpr COLORREF kValueColour = RGB(255, 255, 190);
constexpr COLORREF kButtonFill = RGB(10, 10, 10);
constexpr COLORREF kButtonOutline = RGB(100, 100, 100);
constexpr COLORREF kButtonPressedOutline = RGB(220, 220, 220);
constexpr COLORREF kButtonTextColour = RGB(150, 150, 240);
constexpr COLORREF kButtonPressedText = RGB(200, 200, 240);

std::string Distance(double km, int unit, bool suffix)
{
    std::string text;
    return FormatDistance(text, km, unit, 0, suffix);
}

}  // namespace

std::string CSatelliteManager::FormatOrbitalPeriod(double minutes)
{
    if (minutes > 120.0) {
        const double hours = minutes / 60.0;
        if (hours > 72.0)
            return FormatC("%1.2f days", hours / 24.0);
        return FormatC("%1.2f hrs", hours);
    }
    return FormatC("%1.1f min", minutes);
}

int CSatelliteManager::BuildSatelliteDescription(int satellite, int distanceUnit, int angleFormat,
                                                 std::string_view decimalPoint,
                                                 CViewDataText (&lines)[kDescriptionMaxLines]) const
{
    if (satellite < 0 || satellite >= count_)
        return 0;
    const CSatelliteRecord& r = records_[satellite];
    // Catalogue names by index; a satellite without a catalogue entry shows them empty.
    const auto name = [](bool found, const std::string& text) { return found ? text : std::string(); };
    std::string owner, site, function, group, status, orbitType;
    owner = name(GetOwnerName(r.owner, owner), owner);
    site = name(GetLaunchSiteName(r.launchSite, site), site);
    function = name(GetFunctionName(r.function, function), function);
    group = name(GetGroupName(r.group, group), group);
    status = name(GetOpsStatusName(r.opsStatus, status), status);
    orbitType = name(GetOrbitTypeName(r.orbitType, orbitType), orbitType);
    // Numbers in the user's notation; names and codes as they are.
    const auto number = [&](const std::string& text) { return WithDecimalPoint(text, decimalPoint); };

    const double speed = std::sqrt(r.velocity[0] * r.velocity[0] + r.velocity[1] * r.velocity[1] +
                                   r.velocity[2] * r.velocity[2]) * 3600.0;
    const double altitude = r.distance * kPanelEarthRadius - kPanelEarthRadius;

    int count = 0;
    const auto line = [&](std::initializer_list<std::string> runs) {
        CViewDataText& l = lines[count++];
        l.Reset();
        bool label = true;
        for (const std::string& run : runs) {
            l.Add(label ? kLabelColour : kValueColour, run);
            label = !label;
        }
    };
    lines[count].Reset();
    lines[count++].Add(kTitleColour, kTitle);
    line({"Name/ID:", r.objectName + "/" + r.objectId, "  Owner/Origin: ", owner});
    line({"NORAD ID: ", FormatC("%i", r.catalogNumber), "  Launched: ", r.launchDateText, "  From: ", site});
    line({"Function: ", function, "  Group: ", group, "  Status: ", status});
    line({"Speed: ", number(Distance(speed, distanceUnit, true)) + "/hr", "  Altitude: ",
          number(Distance(altitude, distanceUnit, true))});
    line({"Orbit Type: ", orbitType + " ", " Perigee/Apogee Alt.: ",
          number(Distance(r.perigeeRadius - kPanelEarthRadius, distanceUnit, false)) + "/" +
              number(Distance(r.apogeeRadius - kPanelEarthRadius, distanceUnit, true))});
    line({"Period: ", number(FormatOrbitalPeriod(r.period)), "  Inclination: ",
          number(FormatAngle(r.inclination * kDegToRad, angleFormat, 2, 0)), "  Radar X-Sect.: ",
          r.radarCrossSection > 0.0 ? number(FormatC("%1.1f m2", r.radarCrossSection)) : std::string("No Data")});
    line({"Arg. of Periapsis: ", number(FormatAngle(r.argOfPericentre * kDegToRad, angleFormat, 2, 4)),
          "  Long. of Ascend. Node: ", number(FormatAngle(r.ascendingNode * kDegToRad, angleFormat, 2, 4))});
    if (!r.notes.empty())
        line({"Notes: ", r.notes});
    return count;
}

void CSatelliteManager::DrawSelectedSatelliteDescription(CDeviceContext& dc, const DcFont& documentFont)
{
    const int selected = g_renderDisplayState.selectedSatellite;
    // A selection that this frame does not draw (not launched yet at the clock's time,
    // implausible, hidden) has no panel while it stays so; it comes back with the
    // satellite.
    if (!IsDrawnThisFrame(selected)) {
        // No button any more: a click where it stood does nothing.
        g_displayState.satelliteDescriptionShown = false;
        g_shared.satellitePanelRect = PixelRect{};
        return;
    }
    g_displayState.satelliteDescriptionShown = true;

    CViewDataText lines[kDescriptionMaxLines];
    // The numbers take the user's decimal separator from a locale object of their own;
    // the process's locale, which the files rely on, is never switched.
    const int count = BuildSatelliteDescription(selected, g_renderDisplayState.distanceUnit,
                                                g_renderDisplayState.otherAngleFormat, decimalPoint_, lines);

    const PixelRect client = g_renderViewState.clientRect.Load();
    const DcRegion clip = DcRegion::Rect(client);
    dc.SelectClipRgn(&clip);
    const DcFont previousFont = dc.SelectFont(documentFont);
    const PixelSize ruler = dc.GetTextExtent(kRuler);
    const int x = client.right - ruler.cx - 10;
    int y = client.bottom - 8 * ruler.cy - 6;
    if (count > 8)
        y -= ruler.cy;  // the notes line

    DrawDisplayOptionsButton(x + dc.GetTextExtent(kTitleWithGap).cx, y - 3, dc);

    dc.SelectFont(DcFont::Point(10, "Segoe UI"));
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(kPanelBackground);
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    for (int i = 0; i < count; ++i) {
        DrawColoredTextRuns(dc, x, y, lines[i]);
        y += ruler.cy;
    }
    dc.SelectFont(previousFont);
    dc.SelectClipRgn(nullptr);
}

void CSatelliteManager::DrawDisplayOptionsButton(int x, int y, CDeviceContext& dc)
{
    const DcFont previousFont = dc.SelectFont(DcFont::Point(8, "Segoe UI"));
    const PixelSize text = dc.GetTextExtent(kButtonText);
    const PixelRect rect{x, y, x + text.cx + 10, y + text.cy + 4};
    g_shared.satellitePanelRect = rect;
    // Lit while the button is held down.
    const bool pressed = g_shared.satellitePanelClickPending;
    const DcBrush previousBrush = dc.SelectBrush(DcBrush::Solid(kButtonFill));
    const DcPen previousPen = dc.SelectPen(DcPen::Solid(1, pressed ? kButtonPressedOutline : kButtonOutline));
    dc.RoundRect(rect.left, rect.top, rect.right, rect.bottom, 5, 5);
    dc.SetTextColor(pressed ? kButtonPressedText : kButtonTextColour);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.TextOut(rect.left + 5, rect.top + 2, kButtonText);
    dc.SelectPen(previousPen);
    dc.SelectBrush(previousBrush);
    dc.SelectFont(previousFont);
}

bool CSatelliteManager::EditSelectedSatelliteOptions()
{
    // The panel is drawn only for a valid selection, but the selection may have been
    // cleared (Hide All, a reload) since the frame that showed it.
    const int selected = g_displayState.selectedSatellite;
    if (!dialogs_ || selected < 0 || selected >= count_)
        return false;
    CSatelliteDisplaySettings settings;
    {
        std::scoped_lock lock(satDispLock);
        settings = records_[selected].settings;
    }
    if (!dialogs_->EditDisplayOptions(1, settings))
        return false;
    ApplyDisplaySettings(selected, settings, true);
    return true;
}
