/*
 * Draws the column of body buttons and applies clicks to it. Drawing writes each row's two
 * rectangles into the caller's arrays, and the hit test later reads them back, so a frame must be
 * drawn before clicks can land. Both sides take their row counts from BuiltInRows and UserRows,
 * which keeps a slot index tied to the same body and inside the arrays. A click changes only flags
 * on the bodies or the Moon, and the next drawing shows them.
 */
#include "solar/BodyButtons.h"

#include "platform/DeviceContext.h"
#include "solar/Planet.h"

#include <algorithm>

namespace {

constexpr COLORREF kButtonFill = RGB(40, 40, 40);
constexpr COLORREF kInfoOutlineSelected = RGB(220, 220, 220);
constexpr COLORREF kInfoOutline = RGB(100, 100, 100);
constexpr COLORREF kInfoTextSelected = RGB(200, 200, 240);
constexpr COLORREF kInfoText = RGB(100, 100, 120);
constexpr COLORREF kNameOutlineOff = RGB(50, 50, 50);
constexpr COLORREF kMoonOutline = RGB(200, 200, 200);
constexpr COLORREF kNameTextShown = RGB(250, 250, 240);
constexpr COLORREF kNameText = RGB(130, 130, 130);
constexpr int kLeft = 5;
constexpr int kRowGap = 5;
constexpr int kBottomMargin = 60;

// The "i" button at (x, y): an ellipse around the letter.
PixelRect DrawInfoButton(CDeviceContext& dc, int x, int y, bool selected)
{
    const PixelSize letter = dc.GetTextExtent("i");
    // The padding is twice the text's inset (10 against 5, 4 against 2), which centres the letter.
    // A letter of 4 by 17 pixels gives a box of 14 by 21.
    const PixelRect rect{x, y, x + letter.cx + 10, y + letter.cy + 4};
    dc.SetDCPenColor(selected ? kInfoOutlineSelected : kInfoOutline);
    dc.Ellipse(rect.left, rect.top, rect.right, rect.bottom);
    dc.SetTextColor(selected ? kInfoTextSelected : kInfoText);
    dc.TextOut(rect.left + 5, rect.top + 2, "i");
    return rect;
}

// Outline and text carry separate states: the outline's colour tells whether the locator is on,
// the text's brightness whether the name is shown. The caller must have selected the DC-colour
// pen, or the outline colour has no effect.
void DrawNameButton(CDeviceContext& dc, const PixelRect& rect, const std::string& name, COLORREF outline,
                    bool nameShown)
{
    dc.SetDCPenColor(outline);
    dc.Rectangle(rect);
    dc.SetTextColor(nameShown ? kNameTextShown : kNameText);
    dc.TextOut(rect.left + 4, rect.top, name);
}

// Keeps at most one panel selected by clearing all of them before setting one. A null body stands
// for the Moon, which has no CPlanet record.
void SelectOnlyPanel(const BodyButtonTargets& t, CPlanet* body)
{
    *t.moonPanelSelected = false;
    // Runs over the full counts, not just the rows with buttons, so that a body without a
    // rectangle slot cannot keep its panel selected.
    for (int k = 0; k < t.builtInCount; ++k)
        t.builtIn[k].SetInfoSelected(false);
    for (int k = 0; k < t.userCount; ++k)
        t.user[k].SetInfoSelected(false);
    if (body)
        body->SetInfoSelected(true);
    else
        *t.moonPanelSelected = true;
}

// A body's two buttons: the name cycles the display, the "i" toggles the panel.
bool HitBody(const BodyButtonTargets& t, CPlanet& body, int index, int x, int y)
{
    if (t.nameRects[index].Contains(x, y)) {
        // The cycle works on references, so the body's flags go through local copies and are
        // written back by the setters.
        bool locator = body.IsLocatorShown();
        bool name = body.IsNameShown();
        CycleBodyDisplay(locator, name);
        body.SetLocatorShown(locator);
        body.SetNameShown(name);
        return true;
    }
    if (t.infoRects[index].Contains(x, y)) {
        // A second click on the same button closes the panel and leaves none selected; otherwise
        // the click moves the selection to this body.
        if (body.IsInfoSelected())
            body.SetInfoSelected(false);
        else
            SelectOnlyPanel(t, &body);
        return true;
    }
    return false;
}

// Only the rows that have both a record and a rectangle slot take part.
int BuiltInRows(const BodyButtonTargets& t) { return std::max(0, std::min(t.builtInCount, t.rectCapacity - 1)); }

// Built-in rows are served first and one slot is held back for the Moon. With 12 slots, 9 built-in
// and 10 user bodies, 12 - 1 - 9 leaves 2 user rows.
int UserRows(const BodyButtonTargets& t)
{
    return std::max(0, std::min(t.userCount, t.rectCapacity - 1 - BuiltInRows(t)));
}

}  // namespace

void CycleBodyDisplay(bool& shown, bool& nameShown)
{
    // Clears the name flag as well, so a body that was off with its name flag still set comes back
    // without its name.
    if (!shown) {
        shown = true;
        nameShown = false;
    } else if (!nameShown) {
        nameShown = true;
    } else {
        shown = false;
        nameShown = false;
    }
}

// Measures text in whatever font the caller has selected, and hands the two rectangles back for
// the hit test. It restores pen and brush itself but leaves the background mode opaque.
void CPlanet::DrawInfoButtons(CDeviceContext& dc, int x, int y, int height, PixelRect& nameRect,
                              PixelRect& infoRect) const
{
    const DcBrush previousBrush = dc.SelectBrush(DcBrush::Solid(kButtonFill));
    const DcPen previousPen = dc.SelectPen(DcPen::DcColour());
    dc.SetBkMode(BkMode::Transparent);
    infoRect = DrawInfoButton(dc, x, y, infoSelected_);
    const int nameWidth = dc.GetTextExtent(bodyData_.name).cx;
    // The name box starts where the "i" box ended, so that one is drawn first. With its right edge
    // at 19 and a name 30 wide, the box runs from 24 to 62: the text plus 4 pixels on each side.
    nameRect = {infoRect.right + 5, y, infoRect.right + nameWidth + 13, y + height};
    DrawNameButton(dc, nameRect, bodyData_.name, locatorShown_ ? bodyData_.colour : kNameOutlineOff, nameShown_);
    dc.SetBkMode(BkMode::Opaque);
    dc.SelectPen(previousPen);
    dc.SelectBrush(previousBrush);
}

void DrawBodyButtonColumn(CDeviceContext& dc, int bottom, const BodyButtonTargets& t)
{
    // One slot is the least that works, since the Moon's row is drawn even with no other bodies.
    if (t.rectCapacity < 1 || !t.nameRects || !t.infoRects)
        return;
    const DcFont previousFont = dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetBkColor(kButtonFill);
    const DcBrush previousBrush = dc.SelectBrush(DcBrush::Solid(kButtonFill));
    const DcPen previousPen = dc.Pen();

    // Measured after the font is selected and shared by all rows. With text 17 high the row is 19
    // and the step 24, so a bottom of 800 puts the row tops at 740, 716, 692 and so on upward.
    const int rowHeight = dc.GetTextExtent("VERY LONG NAME").cy + 2;
    int y = bottom - kBottomMargin;
    const int builtIns = BuiltInRows(t);
    for (int k = 0; k < builtIns; ++k) {
        t.builtIn[k].DrawInfoButtons(dc, kLeft, y, rowHeight, t.nameRects[k], t.infoRects[k]);
        y -= rowHeight + kRowGap;
    }

    // The Moon's row, from the model's flags.
    dc.SetBkMode(BkMode::Transparent);
    // Each planet's row puts the earlier pen back, so the Moon's row has to select the DC-colour
    // pen for itself.
    dc.SelectPen(DcPen::DcColour());
    const PixelRect info = DrawInfoButton(dc, kLeft, y, *t.moonPanelSelected);
    const int moonWidth = dc.GetTextExtent("Moon").cx;
    const PixelRect name{info.right + 11, y, info.right + moonWidth + 19, y + rowHeight};
    DrawNameButton(dc, name, "Moon", *t.moonShown ? kMoonOutline : kNameOutlineOff, *t.moonNameShown);
    // The Moon takes the slot just after the last built-in row, and user rows start one further
    // on.
    t.infoRects[builtIns] = info;
    t.nameRects[builtIns] = name;
    y -= rowHeight + kRowGap;

    const int users = UserRows(t);
    for (int j = 0; j < users; ++j) {
        const int index = builtIns + 1 + j;
        t.user[j].DrawInfoButtons(dc, kLeft, y, rowHeight, t.nameRects[index], t.infoRects[index]);
        y -= rowHeight + kRowGap;
    }

    dc.SetBkMode(BkMode::Opaque);
    dc.SelectPen(previousPen);
    dc.SelectBrush(previousBrush);
    dc.SelectFont(previousFont);
}

bool HitTestBodyButtonColumn(const BodyButtonTargets& t, int x, int y)
{
    // The same guard as in drawing; it also makes the Moon's slot, read below without a further
    // check, valid.
    if (t.rectCapacity < 1 || !t.nameRects || !t.infoRects)
        return false;
    const int builtIns = BuiltInRows(t);
    for (int k = 0; k < builtIns; ++k)
        if (HitBody(t, t.builtIn[k], k, x, y))
            return true;
    // The Moon's flags are reached by pointer, so the cycle changes them in place.
    if (t.nameRects[builtIns].Contains(x, y)) {
        CycleBodyDisplay(*t.moonShown, *t.moonNameShown);
        return true;
    }
    if (t.infoRects[builtIns].Contains(x, y)) {
        if (*t.moonPanelSelected)
            *t.moonPanelSelected = false;
        else
            SelectOnlyPanel(t, nullptr);
        return true;
    }
    const int users = UserRows(t);
    for (int j = 0; j < users; ++j)
        if (HitBody(t, t.user[j], builtIns + 1 + j, x, y))
            return true;
    return false;
}
