/*
 * Turns one star record into captioned, two-colour text lines and paints them in the bottom right
 * corner of the client area. The drawing method looks up the star of the render selection, has the
 * line builder fill a local array, and then paints as many lines as the builder returned. The
 * builder takes the star, angle formats and observer as arguments and touches no drawing state, so
 * the text can be produced without a device context.
 */
#include "sky/StarInfoPanel.h"

#include "state/State.h"
#include "astro/Formatting.h"
#include "platform/DeviceContext.h"
#include "sky/StarCatalog.h"

#include <cstdio>

namespace {

constexpr COLORREF kCaption = kStarPanelCaptionColour;
constexpr COLORREF kValue = kStarPanelValueColour;

// Notes this long or longer would run off the panel and are left out.
constexpr std::size_t kMaxNoteLength = 49;

// Characters, not bytes, of a UTF-8 text.
std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such
    // as C3 A9 counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// Picks one designation by precedence: the Bayer fields, then HD, then HIP. With "B" as "Alp" and
// a Bayer name of "Alp1" the value reads "Alp (Alp1)". The constellation follows in every case.
void AddCatalogueName(const CStarRecord& star, CViewDataText& line)
{
    const std::string& bayer = star.bayerName;
    const std::string& b = star.b;
    if (!bayer.empty() && !b.empty() && bayer != b) {
        line.Add(kCaption, "Bayer Name: ");
        line.Add(kValue, b + " (" + bayer + ")");
    } else if (bayer.empty() && !b.empty()) {
        line.Add(kCaption, "Bayer Name: ");
        line.Add(kValue, b);
    } else if (!bayer.empty()) {
        // Both the same (a Bayer name with an empty "B" falls here too).
        line.Add(kCaption, "Bayer Name: ");
        line.Add(kValue, bayer);
    } else if (!star.hd.empty()) {
        line.Add(kCaption, "Draper Cat: ");
        line.Add(kValue, star.hd);
    } else if (!star.hip.empty()) {
        line.Add(kCaption, "Hipparcos Cat.: ");
        line.Add(kValue, star.hip);
    } else {
        line.Add(kValue, "No Catelogue Name");
    }
    line.Add(kCaption, " in Const: ");
    line.Add(kValue, star.constellation);
}

}  // namespace

int BuildStarInfoLines(const CStarRecord& star, int rightAscensionFormat, int otherAngleFormat,
                       const ObserverFrame& observer, CViewDataText (&lines)[kStarPanelMaxLines])
{
    for (CViewDataText& line : lines)
        line.Reset();

    lines[0].Add(kCaption, "Proper Star Name: ");
    lines[0].Add(kValue, star.properName);

    AddCatalogueName(star, lines[1]);

    std::string magnitude = "None";
    // The marker is compared exactly and must be caught before formatting, or the panel would show
    // 9999999.00. A real value is padded to seven characters: -1.46 gets two leading spaces.
    if (star.visualMagnitude != CStarCatalog::kNoMagnitude) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%7.2f", star.visualMagnitude);
        magnitude = buffer;
    }
    lines[2].Add(kCaption, "Brightness (Magnitude) Visible: ");
    lines[2].Add(kValue, magnitude);
    lines[2].Add(kCaption, "  Absolute: ");
    lines[2].Add(kValue, star.absoluteMagnitude);

    lines[3].Add(kCaption, "Distance from Earth: ");
    lines[3].Add(kValue, star.distanceText + " lightyears");

    lines[4].Add(kCaption, "Class.: ");
    lines[4].Add(kValue, star.stellarClass);
    lines[4].Add(kCaption, "  Color: ");
    lines[4].Add(kValue, star.colour);
    lines[4].Add(kCaption, "  Type: ");
    lines[4].Add(kValue, star.luminosityClass);

    lines[5].Add(kCaption, "RA: ");
    lines[5].Add(kValue, FormatAngle(star.rightAscension, rightAscensionFormat, 3, 4));
    lines[5].Add(kCaption, "  DEC: ");
    lines[5].Add(kValue, FormatAngle(star.declination, otherAngleFormat, 3, 2));

    double azimuth = 0.0;
    double elevation = 0.0;
    // Azimuth and elevation depend on the observer's frame, so they are worked out on each call
    // and not kept in the record.
    EquatorialToHorizontal(star.rightAscension, star.declination, &azimuth, &elevation, observer);
    lines[6].Add(kCaption, "Azimuth: ");
    lines[6].Add(kValue, FormatAngle(azimuth, otherAngleFormat, 2, 4));
    lines[6].Add(kCaption, "  Elevation: ");
    lines[6].Add(kValue, FormatAngle(elevation, otherAngleFormat, 2, 0));

    // A note of 49 characters still gets its line; one of 50 does not.
    if (star.notes.empty() || CharacterCount(star.notes) > kMaxNoteLength)
        return 7;
    lines[7].Add(kCaption, "Comment: ");
    lines[7].Add(kValue, star.notes);
    return 8;
}

void CStarCatalog::DrawStarInfoPanel(CDeviceContext& dc)
{
    const int selected = g_renderDisplayState.selectedStar;
    // The index is checked on each draw because a negative value means no selection and stars_ is
    // filled only up to starCount_.
    if (selected < 0 || selected >= starCount_)
        return;
    const CStarRecord& star = stars_[selected];

    CViewDataText lines[kStarPanelMaxLines];
    const int count =
        BuildStarInfoLines(star, g_renderDisplayState.rightAscensionFormat, g_renderDisplayState.otherAngleFormat,
                           RenderObserverFrame(g_renderViewState, g_renderClockState), lines);

    const DcFont previousFont = dc.SelectFont(DcFont::Point(10, "Segoe UI"));
    const PixelRect client = g_renderViewState.clientRect.Load();
    const DcRegion clip = DcRegion::Rect(client);
    dc.SelectClipRgn(&clip);
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(RGB(0, 0, 0));
    // The constellation names leave the alignment centred; the runs are laid out from
    // their left edge.
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);

    // Measured after the font is selected, since the extent depends on it. The fixed text keeps
    // the left edge in place whichever star is shown.
    const PixelSize size = dc.GetTextExtent(kStarPanelMeasureText);
    const int x = client.right - size.cx;
    // With a line height of 16 and a client bottom of 600, seven lines start at 482 and eight at
    // 466; both end at 594, leaving 6 pixels below.
    int y = client.bottom - (7 * size.cy + 6);
    if (count == 8)
        y -= size.cy;
    for (int i = 0; i < count; ++i) {
        DrawColoredTextRuns(dc, x, y, lines[i]);
        y += size.cy;
    }

    // Later layers get their font back and drawing without a clip region; background mode,
    // background colour and alignment stay as set here.
    dc.SelectFont(previousFont);
    dc.SelectClipRgn(nullptr);
}
