#pragma once

// The information panels of the Sun, the Moon and the planets: up to three columns of
// coloured lines along the bottom of the view, telling where the body stands in the sky,
// its physical and orbital data, and how the Sun looks from it. The columns are built as
// plain lines first, so their texts can be checked without drawing.

#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "astro/Transforms.h"
#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"
#include "platform/Geometry.h"

#include <string>
#include <vector>

class CPlanet;

inline constexpr COLORREF kPanelTextColour = RGB(220, 220, 220);
inline constexpr COLORREF kPanelLabelColour = RGB(193, 255, 193);
inline constexpr COLORREF kPanelValueColour = RGB(255, 255, 190);
inline constexpr COLORREF kPanelTitleSky = RGB(255, 170, 0);
inline constexpr COLORREF kPanelTitleOrbit = RGB(255, 135, 0);
inline constexpr COLORREF kPanelTitleSun = RGB(255, 100, 0);

// The texts whose widths place the columns, measured in the panel font.
inline constexpr const char* kPanelFirstColumnText = "1XXXXXXXXX2XXXX";
inline constexpr const char* kPanelSecondColumnText = "0XXXXXXXXX1XXXXXXXXX2XXXXXXXXX3XXXXX";
inline constexpr const char* kPanelThirdColumnText = "0XXXXXXXXX1XXXXXXXXX2XXXXXXXXX3XXXXXXXXX4";
inline constexpr const char* kMoonPanelThirdColumnText = "0XXXXXXXXX1XXXXXXXXX2XXXXXXXXX3XXX";

// The settings the panels format with and the place the sky positions are seen from.
struct PanelFormats {
    int distanceUnit = 0;          // 0 kilometres, 1 miles
    int rightAscensionFormat = 2;  // FormatAngle formats
    int otherAngleFormat = 0;
    ObserverFrame observer;
};

// The render copies of the settings and the render frame's observer.
PanelFormats RenderPanelFormats();

// A column's lines from the bottom up; the last is the title. A line without runs leaves
// its row empty.
using PanelColumn = std::vector<CViewDataText>;

PanelColumn SkyDataColumn(const CPlanet& body, const PanelFormats& formats);
PanelColumn OrbitDataColumn(const CPlanet& body, const PanelFormats& formats);
PanelColumn SunFromBodyColumn(const CPlanet& body, const PanelFormats& formats);
PanelColumn SunFromEarthColumn(const SunPosition& sun, const PanelFormats& formats);
PanelColumn MoonFromEarthColumn(const MoonPosition& moon, double apparentMagnitude, const PanelFormats& formats);
PanelColumn MoonFromViewColumn(const ViewPosition& view, const PanelFormats& formats);
PanelColumn MoonOrbitColumn(double moonMass, double moonDistance, const PanelFormats& formats);

// A mass in kilograms in metric tons: millions below ten trillion tons, else trillions.
// The body panels pad the text with blanks, the Moon's does not.
std::string MassText(double kilograms, bool padded);

// Draws the column with its lowest line's top at y, each further line one line higher.
void DrawPanelColumn(CDeviceContext& dc, int x, int y, int lineHeight, const PanelColumn& column);

// What every panel sets up while it draws: the panel font, the client rectangle as the
// clip, the text colours; put back when it ends.
class CPanelScope {
public:
    CPanelScope(CDeviceContext& dc, const PixelRect& client);
    ~CPanelScope();
    CPanelScope(const CPanelScope&) = delete;
    CPanelScope& operator=(const CPanelScope&) = delete;

    int LineHeight() const { return lineHeight_; }
    int TextWidth(const char* text) const;
    // The top of the lowest line of a column of `lines` lines whose title stands on the
    // panels' common title line.
    int ColumnStart(int lines) const;

private:
    CDeviceContext& dc_;
    PixelRect client_;
    int lineHeight_ = 0;
    DcFont previousFont_;
};

// The Moon's panel, with the Moon's magnitude and mass of the bodies model.
void DrawMoonPanel(CDeviceContext& dc, double moonMagnitude, double moonMass);
