/*
 * Builds the text columns for a planet, the Sun and the Moon and draws them bottom up along the
 * lower edge of the view. The column functions take metres, radians and kilograms with a
 * PanelFormats and return their lines lowest first, title last. The two panel functions open a
 * CPanelScope first, because it selects the font in which line height and column widths are
 * measured, then place the columns with ColumnStart. The count handed to ColumnStart must equal
 * the number of lines the column builds, blank rows included, or its title leaves the common title
 * line.
 */
#include "solar/BodyInfoPanels.h"

#include "astro/Formatting.h"
#include "platform/Numbers.h"
#include "solar/Planet.h"
#include "state/State.h"

#include <cmath>

namespace {

// Units are mixed here: names ending in Km hold kilometres and can go to Distance as they are,
// while the other lengths are metres.
constexpr double kSunDiameter = 1391400000.0;  // m
constexpr double kMoonDiameterKm = 3476.2;
constexpr double kMoonInclination = 0.11672762037338076;  // 6.688 degrees to the ecliptic
constexpr double kMoonApogeeKm = 406000.0;
constexpr double kMoonPerigeeKm = 357000.0;
constexpr double kSunGravitation = 1.3271741784e20;                 // m^3/s^2
constexpr double kEarthGravitation = 3.986e14;                      // m^3/s^2
constexpr double kMoonInverseSemiMajorAxis = 2.599103828999761e-9;  // 1 / 384,748,000 m
constexpr double kParsec = 3.086e16;                                // m
constexpr double kSunAbsoluteMagnitude = 4.83;
// Modes handed to FormatAngle: declinations use the north-south one, azimuths, right ascensions
// and apparent sizes the wrapping one, elevations and inclinations none.
constexpr int kModeNone = 0;
constexpr int kModeNorthSouth = 2;
constexpr int kModeWrap = 4;
constexpr int kPanelMargin = 6;
constexpr int kPanelRows = 7;  // the titles stand this many lines above the bottom line

// Expects kilometres, so callers holding metres divide by 1000 first; speeds in km per hour pass
// through here too, which makes them follow the distance unit setting.
std::string Distance(double km, const PanelFormats& f)
{
    std::string text;
    return FormatDistance(text, km, f.distanceUnit, 0, true);
}

std::string Angle(double radians, const PanelFormats& f, int precision, int mode)
{
    return FormatAngle(radians, f.otherAngleFormat, precision, mode);
}

CViewDataText Line(std::initializer_list<std::pair<bool, std::string>> runs)
{
    CViewDataText line;
    for (const auto& [label, text] : runs)
        line.Add(label ? kPanelLabelColour : kPanelValueColour, text);
    return line;
}

CViewDataText Title(COLORREF colour, std::string text)
{
    CViewDataText line;
    line.Add(colour, std::move(text));
    return line;
}

// Azimuth and elevation, right ascension and declination: the first two lines of a
// column that tells where a body stands. The body columns end their values in a blank.
void AddSkyPosition(PanelColumn& column, double rightAscension, double declination, const PanelFormats& f,
                    const char* valueEnd)
{
    double azimuth = 0.0, elevation = 0.0;
    // Derived from the equatorial position for the observer frame in f, so the result holds only
    // for the moment that frame was built.
    EquatorialToHorizontal(rightAscension, declination, &azimuth, &elevation, f.observer);
    column.push_back(Line({{true, "Azimuth: "},
                           {false, Angle(azimuth, f, 2, kModeWrap) + valueEnd},
                           {true, "  Elev: "},
                           {false, Angle(elevation, f, 2, kModeNone) + valueEnd}}));
    column.push_back(Line({{true, "RA: "},
                           {false, FormatAngle(rightAscension, f.rightAscensionFormat, 3, kModeWrap) + valueEnd},
                           {true, "  DEC: "},
                           {false, Angle(declination, f, 3, kModeNorthSouth)}}));
}

// The Sun seen from a distance r (m): its size, magnitude and distance.
void AddSunSeenFrom(PanelColumn& column, double r, const PanelFormats& f)
{
    // The size is the arctangent of diameter over distance, both in metres: at 1.496e11 m the
    // ratio is 0.0093, which gives about 0.53 degrees.
    column.push_back(
        Line({{true, "Apparent Size: "}, {false, Angle(std::atan(kSunDiameter / r), f, 5, kModeWrap) + " "}}));
    // The distance modulus solved for apparent magnitude, with the distance in parsecs. At
    // 1.496e11 m that is 4.848e-6, its logarithm -5.314, and the result 4.83 - 26.57 - 5 = -26.74.
    // r must be above zero.
    column.push_back(Line({{true, "App. Magnitude: "},
                           {false, FormatC("%1.2f", kSunAbsoluteMagnitude + 5.0 * std::log10(r / kParsec) - 5.0)}}));
    column.push_back(Line({{true, "Distance: "}, {false, Distance(r / 1000.0, f)}}));
}

}  // namespace

// Builds the observer frame anew from the render view and clock at each call, so a result should
// not be kept beyond the frame; DrawMoonPanel shares one between its three columns.
PanelFormats RenderPanelFormats()
{
    PanelFormats f;
    f.distanceUnit = g_renderDisplayState.distanceUnit;
    f.rightAscensionFormat = g_renderDisplayState.rightAscensionFormat;
    f.otherAngleFormat = g_renderDisplayState.otherAngleFormat;
    f.observer = RenderObserverFrame(g_renderViewState, g_renderClockState);
    return f;
}

// For 5e15 kg the intermediate value is 5, below ten, so it is multiplied by 1e6 and shown as
// 5,000,000 million tons; 6e24 kg gives 6e9 and is shown as 6,000,000,000 trillion tons. Exactly
// ten already counts as trillions.
std::string MassText(double kilograms, bool padded)
{
    // Metric tons: kilograms / 1,000, shown in trillions.
    const double trillions = kilograms / 1000.0 / 1.0e12;
    std::string number;
    if (trillions < 10.0) {
        FormatWithThousands(trillions * 1.0e6, number);
        return number + (padded ? " million tons    " : " million tons");
    }
    FormatWithThousands(trillions, number);
    return number + (padded ? " trillion tons   " : " trillion tons");
}

PanelColumn SkyDataColumn(const CPlanet& body, const PanelFormats& f)
{
    const GeoPosRecord& geo = body.GeoPosition();
    const PlanetBodyData& data = body.BodyData();
    PanelColumn column;
    AddSkyPosition(column, geo.rightAscension, geo.declination, f, " ");
    column.push_back(Line(
        {{true, "Apparent Size: "}, {false, Angle(std::atan(data.diameter / geo.distance), f, 5, kModeWrap) + " "}}));
    column.push_back(Line({{true, "App. Mag (Brightness): "}, {false, FormatC(" %1.2f", body.ApparentMagnitude())}}));
    column.push_back(Line({{true, "Distance: "}, {false, Distance(geo.distance / 1000.0, f)}}));
    column.push_back(Title(kPanelTitleSky, data.name + " from Earth"));
    return column;
}

// Its seven lines fill kPanelRows exactly. An eighth would need a larger kPanelRows, since
// ColumnStart would otherwise put the lowest line's top only 6 pixels above the bottom edge.
PanelColumn OrbitDataColumn(const CPlanet& body, const PanelFormats& f)
{
    const PlanetBodyData& data = body.BodyData();
    const EphemerisRecord& el = body.CurrentElements();
    // The current distance from the Sun, not the mean one, so the speed below varies along the
    // orbit: at r = a = 1.496e11 m it comes to about 29.8 km/s, or 107,000 km per hour.
    const double r = body.HelioPosition().r;
    // Vis-viva speed in km per hour.
    const double speed = std::sqrt(kSunGravitation * (2.0 / r - 1.0 / el.a)) / 1000.0 * 3600.0;
    PanelColumn column;
    column.push_back(Line({{true, "Mass: "}, {false, MassText(data.mass, true)}}));
    column.push_back(Line({{true, "Diameter: "}, {false, Distance(data.diameter / 1000.0, f)}}));
    column.push_back(Line({{true, "Orbit Incline vs. Earth's:  "}, {false, Angle(el.i, f, 3, kModeNone)}}));
    column.push_back(
        Line({{true, "Aphelion (Farthest from Sun):  "}, {false, Distance((1.0 + el.e) * el.a / 1000.0, f)}}));
    column.push_back(
        Line({{true, "Perihelion (Closest to Sun):     "}, {false, Distance((1.0 - el.e) * el.a / 1000.0, f)}}));
    column.push_back(Line({{true, "Orbital Speed:  "}, {false, Distance(speed, f) + "/hr"}}));
    column.push_back(Title(kPanelTitleOrbit, data.name + " Orbit and Data"));
    return column;
}

PanelColumn SunFromBodyColumn(const CPlanet& body, const PanelFormats& f)
{
    PanelColumn column;
    AddSunSeenFrom(column, body.HelioPosition().r, f);
    column.push_back(Title(kPanelTitleSun, "Sun from " + body.BodyData().name));
    return column;
}

// Unlike AddSkyPosition, this writes azimuth and elevation in decimal degrees and right ascension
// through FormatRightAscension, whatever the format settings say; declination, size and distance
// do follow them. An azimuth of 1.5 radians reads 85.94 deg.
PanelColumn SunFromEarthColumn(const SunPosition& sun, const PanelFormats& f)
{
    double azimuth = 0.0, elevation = 0.0;
    EquatorialToHorizontal(sun.rightAscension, sun.declination, &azimuth, &elevation, f.observer);
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    std::string rightAscension;
    FormatRightAscension(sun.rightAscension, rightAscension);
    PanelColumn column;
    column.push_back(Line({{true, "Azimuth:"},
                           {false, FormatC(" %5.2f deg", azimuth * kDegrees)},
                           {true, "  Elev:"},
                           {false, FormatC(" %5.2f deg", elevation * kDegrees)}}));
    column.push_back(Line({{true, "RA: "},
                           {false, rightAscension},
                           {true, "  DEC: "},
                           {false, Angle(sun.declination, f, 3, kModeNorthSouth)}}));
    AddSunSeenFrom(column, sun.distance, f);
    column.push_back(Title(kPanelTitleSky, "Sun from Earth"));
    return column;
}

PanelColumn MoonFromEarthColumn(const MoonPosition& moon, double apparentMagnitude, const PanelFormats& f)
{
    PanelColumn column;
    AddSkyPosition(column, moon.rightAscension, moon.declination, f, " ");
    column.push_back(
        Line({{true, "Apparent Size: "},
              {false, Angle(std::atan(kMoonDiameterKm * 1000.0 / moon.distance), f, 5, kModeWrap) + " "}}));
    column.push_back(Line({{true, "App. Mag (Brightness): "}, {false, FormatC(" %1.2f", apparentMagnitude)}}));
    column.push_back(Line({{true, "Distance: "}, {false, Distance(moon.distance / 1000.0, f)}}));
    column.push_back(Title(kPanelTitleSky, "The Moon From Earth"));
    return column;
}

PanelColumn MoonFromViewColumn(const ViewPosition& view, const PanelFormats& f)
{
    PanelColumn column;
    AddSkyPosition(column, view.rightAscension, view.declination, f, "");
    // The blanks stand where MoonFromEarthColumn has size and magnitude, so the distance and the
    // title of the two neighbouring columns stay level.
    column.emplace_back();  // two rows left empty
    column.emplace_back();
    column.push_back(Line({{true, "Distance: "}, {false, Distance(view.distance / 1000.0, f)}}));
    column.push_back(Title(kPanelTitleOrbit, "Moon From Current View Position"));
    return column;
}

// Vis-viva speed at the Moon's present distance, while apogee and perigee are fixed round figures
// and so carry a tilde. At 384,748,000 m it gives about 1.018 km/s, or 3,660 km per hour.
PanelColumn MoonOrbitColumn(double moonMass, double moonDistance, const PanelFormats& f)
{
    const double speed =
        std::sqrt(kEarthGravitation * (2.0 / moonDistance - kMoonInverseSemiMajorAxis)) / 1000.0 * 3600.0;
    PanelColumn column;
    column.push_back(Line({{true, "Mass: "}, {false, MassText(moonMass, false)}}));
    column.push_back(Line({{true, "Diameter: "}, {false, Distance(kMoonDiameterKm, f)}}));
    column.push_back(Line({{true, "Orbit Incline vs. Earth's:  "}, {false, Angle(kMoonInclination, f, 3, kModeNone)}}));
    column.push_back(Line({{true, "Apogee (Farthest from Earth):  "}, {false, "~" + Distance(kMoonApogeeKm, f)}}));
    column.push_back(Line({{true, "Perigee (Closest to Earth):  "}, {false, "~" + Distance(kMoonPerigeeKm, f)}}));
    column.push_back(Line({{true, "Orbital Speed:  "}, {false, Distance(speed, f) + "/hr"}}));
    column.push_back(Title(kPanelTitleSun, " Moon Orbit and Data"));
    return column;
}

void DrawPanelColumn(CDeviceContext& dc, int x, int y, int lineHeight, const PanelColumn& column)
{
    for (const CViewDataText& line : column) {
        if (line.count > 0)
            DrawColoredTextRuns(dc, x, y, line);
        y -= lineHeight;
    }
}

// SelectFont hands back the font it replaces, which is held for the destructor. The line height is
// measured in the body, once the panel font is in the context.
CPanelScope::CPanelScope(CDeviceContext& dc, const PixelRect& client)
    : dc_(dc),
      client_(client),
      previousFont_(dc.SelectFont(DcFont::Point(10.0, "Segoe UI")))
{
    const DcRegion clip = DcRegion::Rect(client);
    dc.SelectClipRgn(&clip);
    lineHeight_ = dc.GetTextExtent(kPanelFirstColumnText).cy;
    dc.SetTextColor(kPanelTextColour);
    dc.SetBkColor(RGB(0, 0, 0));
}

// Later drawing on this context would otherwise stay in the panel font; null takes the clip region
// off entirely.
CPanelScope::~CPanelScope()
{
    dc_.SelectClipRgn(nullptr);
    dc_.SelectFont(previousFont_);
}

int CPanelScope::TextWidth(const char* text) const { return dc_.GetTextExtent(text).cx; }

// Leaves room below a short column so that titles align. With bottom 1000 and line height 16,
// seven lines start at 1000 - 16 - 6 = 978 and four at 1000 - 64 - 6 = 930; six and three lines
// further up, both titles stand at 882.
int CPanelScope::ColumnStart(int lines) const
{
    return client_.bottom - (kPanelRows + 1 - lines) * lineHeight_ - kPanelMargin;
}

void CPlanet::DrawSkyDataColumn(CDeviceContext& dc, int x, int y, int lineHeight) const
{
    DrawPanelColumn(dc, x, y, lineHeight, SkyDataColumn(*this, RenderPanelFormats()));
}

void CPlanet::DrawOrbitDataColumn(CDeviceContext& dc, int x, int y, int lineHeight) const
{
    DrawPanelColumn(dc, x, y, lineHeight, OrbitDataColumn(*this, RenderPanelFormats()));
}

void CPlanet::DrawSunFromEarthColumn(CDeviceContext& dc, int x, int y, int lineHeight) const
{
    DrawPanelColumn(dc, x, y, lineHeight, SunFromEarthColumn(g_sunPosition, RenderPanelFormats()));
}

void CPlanet::DrawSunFromBodyColumn(CDeviceContext& dc, int x, int y, int lineHeight) const
{
    DrawPanelColumn(dc, x, y, lineHeight, SunFromBodyColumn(*this, RenderPanelFormats()));
}

void CPlanet::DrawInfoPanel(CDeviceContext& dc, bool earthRecord) const
{
    if (!infoSelected_)
        return;
    CPanelScope panel(dc, g_renderViewState.clientRect.Load());
    const int h = panel.LineHeight();
    const bool earth = earthRecord;
    const int x1 = panel.TextWidth(kPanelFirstColumnText);
    const int x2 = x1 + panel.TextWidth(kPanelSecondColumnText);
    const int x3 = x2 + panel.TextWidth(kPanelThirdColumnText);
    // The Earth is not seen from itself, so its record shows the Sun in the first column and drops
    // the third, which would repeat that.
    if (earth)
        DrawSunFromEarthColumn(dc, x1, panel.ColumnStart(6), h);
    else
        DrawSkyDataColumn(dc, x1, panel.ColumnStart(6), h);
    DrawOrbitDataColumn(dc, x2, panel.ColumnStart(7), h);
    if (!earth)
        DrawSunFromBodyColumn(dc, x3, panel.ColumnStart(4), h);
}

void DrawMoonPanel(CDeviceContext& dc, double moonMagnitude, double moonMass)
{
    CPanelScope panel(dc, g_renderViewState.clientRect.Load());
    const int h = panel.LineHeight();
    const int x1 = panel.TextWidth(kPanelFirstColumnText);
    const int x2 = x1 + panel.TextWidth(kPanelSecondColumnText);
    const int x3 = x2 + panel.TextWidth(kMoonPanelThirdColumnText);
    const PanelFormats formats = RenderPanelFormats();
    DrawPanelColumn(dc, x1, panel.ColumnStart(6), h, MoonFromEarthColumn(g_moonPosition, moonMagnitude, formats));
    DrawPanelColumn(dc, x2, panel.ColumnStart(6), h, MoonFromViewColumn(g_viewPosition, formats));
    DrawPanelColumn(dc, x3, panel.ColumnStart(7), h, MoonOrbitColumn(moonMass, g_moonPosition.distance, formats));
}
