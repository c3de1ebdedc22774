/*
 * Builds the fixed data behind the sky's reference overlays: lines and labels of the equatorial,
 * galactic and horizon grids, and the brushes of the twilight bands. The constructor fills it all
 * once, through small helpers that append to tables of limited capacity. Angles are stored in
 * radians, as declination and right ascension for the first two grids and as elevation and azimuth
 * for the third. Projection later adds screen points to the same records, and drawing reaches them
 * through Lines and Labels. The kind given to each line here selects its pen there.
 */
#include "sky/SkyReference.h"
#include "sky/SkyLayerCache.h"

#include "astro/Transforms.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Declared ahead of Rad, which turns the tables' whole degrees into the radians they store.
constexpr double kPiLiteral = 3.141592653589793;

// Grid values are whole degrees.
double Rad(double degrees) { return degrees * kPiLiteral / 180.0; }

// 90 degrees minus the obliquity (23.4392911 degrees).
constexpr double kEclipticK = 1.1617035227948966;

// Equals atan(tan(obliquity) * sin(right ascension)), because the constant is the complement of
// the obliquity and so swaps sine and cosine. At right ascension 0 it gives 0, at 90 degrees the
// full 23.44. The second argument is positive, so the result stays between -90 and 90 degrees.
double EclipticDeclination(double rightAscension)
{
    return std::atan2(std::cos(kEclipticK) * std::sin(rightAscension), std::sin(kEclipticK));
}

// Returns null when the table is full. AddPoint accepts that null, so the sampling loops need no
// check and a line too many is simply left out.
SkyLine* AddLine(SkyLineTable& table, int kind)
{
    if (table.count >= SkyLineTable::kCapacity)
        return nullptr;
    SkyLine& line = table.lines[table.count++];
    line.kind = kind;
    line.pointCount = 0;
    return &line;
}

void AddPoint(SkyLine* line, double first, double second)
{
    // Points past the line's capacity are dropped, which leaves the line cut short; a finer
    // sampling step needs a larger capacity.
    if (!line || line->pointCount >= SkyLine::kCapacity)
        return;
    line->first[line->pointCount] = first;
    line->second[line->pointCount] = second;
    ++line->pointCount;
}

void AddLabel(SkyLabelTable& table, const std::string& text, int kind, double first, double second, COLORREF colour = 0)
{
    // A full table drops the label without a sign to the caller, so the labels added last are the
    // first to be lost.
    if (table.count >= SkyLabelTable::kCapacity)
        return;
    SkyLabel& label = table.labels[table.count++];
    label.text = text;
    label.kind = kind;
    label.colour = colour;
    label.first = first;
    label.second = second;
}

// A galactic point stored as declination and right ascension.
void AddGalacticPoint(SkyLine* line, double l, double b)
{
    // Converting here, once, lets the galactic grid go through the same projection code as the
    // equatorial one.
    double ra = 0.0, dec = 0.0;
    GalacticToEquatorial(l, b, &ra, &dec);
    AddPoint(line, dec, ra);
}

void AddGalacticLabel(SkyLabelTable& table, const std::string& text, double lDeg, double bDeg)
{
    // Takes degrees, unlike AddGalacticPoint, which expects radians.
    double ra = 0.0, dec = 0.0;
    GalacticToEquatorial(Rad(lDeg), Rad(bDeg), &ra, &dec);
    AddLabel(table, text, SkyLabel::kStoredText, dec, ra);
}

// "30 N", "60 S" and the text for zero.
std::string NorthSouth(int degrees, const std::string& zero)
{
    if (degrees > 0)
        return std::to_string(degrees) + " N";
    if (degrees < 0)
        return std::to_string(-degrees) + " S";
    return zero;
}

std::string Degrees(int degrees) { return std::to_string(degrees) + " deg"; }

}  // namespace

CSkyReference::CSkyReference()
{
    for (DcBrush& brush : brushes)
        brush = DcBrush::Null();
    // The builders append to whatever the tables hold and do not reset the counts, so each is to
    // run once per object; a second run would add every line and label again until the tables are
    // full.
    BuildEquatorialTables();
    BuildGalacticTables();
    BuildHorizonTables();
    CreateBandBrushes();
}

// The sampling loops add the step to a running value and stop once it passes the end,
// which gives 145 points for a full circle and 73 for a half circle.
void CSkyReference::BuildEquatorialTables()
{
    const double step = kStep;
    for (int d = -60; d <= 60; d += 30) {
        SkyLine* line = AddLine(equatorialLines, d == 0 ? 2 : 1);
        for (double ra = Rad(-180); ra <= Rad(180); ra += step)
            AddPoint(line, Rad(d), ra);
    }
    // Stops at 150 because 180 would repeat the meridian at -180. With the five parallels and the
    // ecliptic this makes 18 lines.
    for (int r = -180; r <= 150; r += 30) {
        SkyLine* line = AddLine(equatorialLines, r == 0 ? 2 : 1);
        for (double dec = Rad(-90); dec <= Rad(90); dec += step)
            AddPoint(line, dec, Rad(r));
    }
    SkyLine* ecliptic = AddLine(equatorialLines, 3);
    for (double t = Rad(-180); t <= Rad(180); t += step)
        AddPoint(ecliptic, EclipticDeclination(t), t);

    SkyLabelTable& labels = equatorialLabels;
    for (int d = -60; d <= 60; d += 30) {
        const std::string text = NorthSouth(d, "0");
        // Right ascensions 75 and -105 degrees are half a circle apart, so each parallel is
        // labelled on both sides of the sky.
        AddLabel(labels, text, SkyLabel::kStoredText, Rad(d), Rad(75));
        AddLabel(labels, text, SkyLabel::kStoredText, Rad(d), Rad(-105));
    }
    for (int r = -180; r <= 150; r += 30) {
        // Fifteen degrees make an hour, and negative values are moved up a day: -30 gives -2 + 24
        // = 22, and -180 gives 12.
        const std::string text = std::to_string(r / 15 + (r < 0 ? 24 : 0)) + " h";
        AddLabel(labels, text, SkyLabel::kRightAscension, Rad(45), Rad(r));
        AddLabel(labels, text, SkyLabel::kRightAscension, Rad(-45), Rad(r));
    }
    AddLabel(labels, "Ecliptic Plane", SkyLabel::kStoredText, EclipticDeclination(Rad(-135)), Rad(-135));
    AddLabel(labels, "Ecliptic Plane", SkyLabel::kStoredText, EclipticDeclination(Rad(45)), Rad(45));
    // The offsets are in radians: 0.07 lifts this label about 4 degrees above the ecliptic, and
    // 0.03 the next about 1.7.
    AddLabel(labels, "Winter Solstice", SkyLabel::kStoredText, EclipticDeclination(Rad(-90)) + 0.07, Rad(-90));
    AddLabel(labels, "Summer Solstice", SkyLabel::kStoredText, EclipticDeclination(Rad(90)) + 0.03, Rad(90));
    AddLabel(labels, "Celestial Equator", SkyLabel::kStoredText, 0.0, Rad(75));
    AddLabel(labels, "Celestial Equator", SkyLabel::kStoredText, 0.0, Rad(-105));
    AddLabel(labels, "Spring Equinox", SkyLabel::kStoredText, Rad(2), 0.0);
    AddLabel(labels, "Fall Equinox", SkyLabel::kStoredText, Rad(2), Rad(180));
    // At a pole every right ascension is the same point, so 0 serves as well as another.
    AddLabel(labels, "Celestial North Pole", SkyLabel::kStoredText, Rad(90), 0.0);
    AddLabel(labels, "Celestial South Pole", SkyLabel::kStoredText, Rad(-90), 0.0);
}

void CSkyReference::BuildGalacticTables()
{
    const double step = kStep;
    // Here the half circles run from pole to pole at fixed longitude, and the next loop adds the
    // parallels of latitude. Kind 2 sets off longitude 0 and the galactic equator from the rest.
    for (int l = -180; l <= 150; l += 30) {
        SkyLine* line = AddLine(galacticLines, l == 0 ? 2 : 4);
        for (double b = Rad(-90); b <= Rad(90); b += step)
            AddGalacticPoint(line, Rad(l), b);
    }
    for (int b = -60; b <= 60; b += 30) {
        SkyLine* line = AddLine(galacticLines, b == 0 ? 2 : 4);
        for (double l = Rad(-180); l <= Rad(180); l += step)
            AddGalacticPoint(line, l, Rad(b));
    }

    SkyLabelTable& labels = galacticLabels;
    for (int l = -180; l <= 150; l += 30) {
        // Longitudes are drawn from -180 to 150 but labelled from 0 up: -30 reads "330 deg".
        int shown = l;
        while (shown < 0)
            shown += 360;
        while (shown > 360)
            shown -= 360;
        AddGalacticLabel(labels, Degrees(shown), l, 45);
        AddGalacticLabel(labels, Degrees(shown), l, -45);
    }
    for (int b = -60; b <= 60; b += 30) {
        const std::string text = NorthSouth(b, "0 NS");
        AddGalacticLabel(labels, text, 75, b);
        AddGalacticLabel(labels, text, -105, b);
    }
    AddGalacticLabel(labels, "Galactic Equator", 75, 0);
    AddGalacticLabel(labels, "Galactic Equator", -105, 0);
    AddGalacticLabel(labels, "Galactic Center", 0, 0);
    // The northern one sits higher so that it clears the 45 degree longitude labels.
    AddGalacticLabel(labels, "Galactic Long. Ref.", 0, 52);
    AddGalacticLabel(labels, "Galactic Long. Ref.", 0, -45);
    AddGalacticLabel(labels, "Galactic North Pole", 0, 90);
    AddGalacticLabel(labels, "Galactic South Pole", 0, -90);
}

void CSkyReference::BuildHorizonTables()
{
    const double step = kStep;
    for (int a = 0; a <= 345; a += 15) {
        // North gets kind 2, east, south and west kind 5, and the lines between them kind 4.
        const int kind = a == 0 ? 2 : (a % 90 == 0 ? 5 : 4);
        SkyLine* line = AddLine(horizonLines, kind);
        // Runs down from the zenith and stops at the horizon, so azimuth lines have no part below
        // it, whereas the circles of the next loop also cover negative elevations.
        for (double e = Rad(90); e >= 0.0; e -= step)
            AddPoint(line, e, Rad(a));
    }
    for (int e = -90; e <= 75; e += 15) {
        SkyLine* line = AddLine(horizonLines, e == 0 ? 3 : 1);
        for (double a = 0.0; a <= Rad(360); a += step)
            AddPoint(line, Rad(e), a);
    }

    SkyLabelTable& labels = horizonLabels;
    const COLORREF azimuthColour = RGB(200, 200, 255);
    for (int a = 0; a <= 330; a += 30) {
        std::string name = Degrees(a);
        if (a == 0)
            name = "North";
        else if (a == 90)
            name = "East";
        else if (a == 180)
            name = "South";
        else if (a == 270)
            name = "West";
        // At elevation 25 the four main directions show their names, while at 65 every azimuth
        // shows its number: 90 reads "East" below and "90 deg" above.
        AddLabel(labels, name, SkyLabel::kStoredText, Rad(25), Rad(a), azimuthColour);
        AddLabel(labels, Degrees(a), SkyLabel::kStoredText, Rad(65), Rad(a), azimuthColour);
    }
    const COLORREF elevationColour = RGB(200, 255, 200);
    for (int e : {-75, -45, -15, 0, 15, 45, 75}) {
        const std::string text = e == 0 ? "Horizon" : Degrees(e);
        // Azimuths 248 and 68 are opposite each other, so one of the two labels lies on either
        // side of the sky.
        AddLabel(labels, text, SkyLabel::kStoredText, Rad(e), Rad(248), elevationColour);
        AddLabel(labels, text, SkyLabel::kStoredText, Rad(e), Rad(68), elevationColour);
    }
    // Last, so they are drawn over the "Horizon" labels at the same places.
    AddLabel(labels, "Current Horizon", SkyLabel::kStoredText, 0.0, Rad(248), RGB(150, 255, 150));
    AddLabel(labels, "Current Horizon", SkyLabel::kStoredText, 0.0, Rad(68), RGB(150, 255, 150));
}

// From black, each band one step brighter: green +5, blue +10 until it reaches 255,
// and what blue can no longer take goes to red.
void CSkyReference::CreateBandBrushes()
{
    // Blue reaches 250 at the 25th band; the 26th gives it the last 5 and red the other 5, and
    // from then on red takes all 10. Red and green are not capped: both arrive at 255 with the
    // 51st band, so kBandCount must not exceed that. brushes[i] goes with bands[i], which is why
    // the order runs from dark to bright.
    int red = 0, green = 0, blue = 0;
    int blueStep = 10;
    for (int i = 0; i < kBandCount; ++i) {
        green += 5;
        blueStep = std::min(blueStep, 255 - blue);
        blue += blueStep;
        red += 10 - blueStep;
        brushes[i] = DcBrush::Solid(RGB(red, green, blue));
    }
}

const SkyLineTable& CSkyReference::Lines(SkyOverlay overlay) const
{
    switch (overlay) {
    case SkyOverlay::Equatorial: return equatorialLines;
    case SkyOverlay::Galactic: return galacticLines;
    case SkyOverlay::Horizon: break;
    }
    // Horizon leaves the switch to end here, so a value without a case of its own also yields the
    // horizon table; Labels works the same way, which keeps lines and labels of one overlay
    // paired.
    return horizonLines;
}

const SkyLabelTable& CSkyReference::Labels(SkyOverlay overlay) const
{
    switch (overlay) {
    case SkyOverlay::Equatorial: return equatorialLabels;
    case SkyOverlay::Galactic: return galacticLabels;
    case SkyOverlay::Horizon: break;
    }
    return horizonLabels;
}
