// The document's side of mouse, keyboard and resize: picks, drags with the clock hold,
// the wheel, cursors and the view's client area.

#include "app/KestrineDoc.h"

#include "app/KestrineView.h"
#include "app/UiResources.h"
#include "app/ViewLayout.h"
#include "earth/EarthDisplay.h"
#include "sky/StarCatalog.h"
#include "solar/BodiesModel.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace {

constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

// Edges included, as a drag may start on the projection's last row or column.
bool PointInRect(const PixelRect& r, int x, int y)
{
    // With right = 100 and bottom = 50, the point (100, 50) counts as inside.
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The dome's radius is the distance from its centre to the projection's right edge, and the rim
// itself is outside. With the centre at x = 300 and the edge at 500 the radius is 200, so a point
// 120 across and 160 down, exactly 200 away, is rejected.
bool InsideDome(int x, int y)
{
    const PixelRect& p = g_viewState.projectionRect;
    const PixelPoint& c = g_viewState.projectionCentre;
    const double dx = x - c.x;
    const double dy = y - c.y;
    return PointInRect(p, x, y) && std::sqrt(dx * dx + dy * dy) < p.right - c.x;
}

// OnButtonDown sets these flags and OnButtonUp acts on them. Clearing them in between is how a
// click is called off, as a moving drag and CancelDrag do.
void ClearPendingPicks()
{
    g_shared.constellationPickPending = false;
    g_shared.starPickPending = false;
    g_shared.satellitePickPending = false;
    g_shared.satellitePanelClickPending = false;
}

// Translates the Milky Way view's own cursor numbers into indexes of g_cursors. An unknown number
// gives the arrow, so the result can be used as an index.
int MilkyWayCursorIndex(int resource)
{
    switch (resource) {
    case CMilkyWayDisplay::kPickCursor: return kPickCursor;
    case CMilkyWayDisplay::kStackedSplitterCursor: return kSplitterStackedCursor;
    case CMilkyWayDisplay::kLateralSplitterCursor: return kSplitterSideBySideCursor;
    default: return kArrowCursor;
    }
}

}  // namespace

// A press only prepares: it arms at most one pick and may start a drag as well. Movement then
// decides between them, since OnMouseMove clears the pick and OnButtonUp carries out one that is
// left. Buttons with a kind other than 0 skip the picks and can only drag.
void CKestrineDoc::OnButtonDown(unsigned flags, int x, int y, int kind)
{
    g_shared.mouseButtonDown = true;
    const int mode = g_viewState.displayMode;
    const PixelRect& projection = g_viewState.projectionRect;

    if (kind == 0) {
        // Flags left from an earlier press must not be acted on at this one's release.
        ClearPendingPicks();
        if (flags & kMouseShift) {
            switch (mode) {
            case 1:
                // Inside the projection the search waits for the release. Outside it the selection
                // is dropped at once, with -1 meaning none.
                if (PointInRect(projection, x, y))
                    g_shared.starPickPending = true;
                else
                    g_displayState.selectedStar = -1;
                break;
            case 2:
                if (InsideDome(x, y))
                    g_shared.starPickPending = true;
                else
                    g_displayState.selectedStar = -1;
                break;
            case 4:
                if (milkyWay.HitTestPane(x, y) != 0)
                    g_shared.starPickPending = true;
                else
                    g_displayState.selectedStar = -1;
                break;
            case 5: case 6:
                if (PointInRect(projection, x, y))
                    g_shared.satellitePickPending = true;
                else
                    g_displayState.selectedSatellite = -1;
                break;
            default:
                break;
            }
        } else {
            // The body buttons take their clicks before any pick or drag.
            bool buttonHit = false;
            {
                // The render thread reads the flags the buttons change.
                std::scoped_lock lock(g_shared.drawingLock);
                buttonHit = bodies->HitTestBodyButtons(x, y);
            }
            if (buttonHit) {
                InvalidateView();
                // Returning here keeps a click on a body button from also starting a drag or
                // holding the clock. mouseButtonDown stays set until the release.
                return;
            }
            // With the constellation level at 0 a plain click neither picks nor unselects a
            // constellation; it can only begin a drag.
            const bool constellationsShown = g_skyViewState.constellationLevel > 0;
            if (mode == 1 && constellationsShown) {
                if (PointInRect(projection, x, y))
                    g_shared.constellationPickPending = true;
                else
                    g_skyViewState.selectedConstellation = -1;
            } else if (mode == 2 && constellationsShown) {
                if (InsideDome(x, y))
                    g_shared.constellationPickPending = true;
                else
                    g_skyViewState.selectedConstellation = -1;
            } else if ((mode == 5 || mode == 6) && g_renderDisplayState.satelliteDescriptionShown) {
                if (PointInRect(g_shared.satellitePanelRect, x, y)) {
                    g_shared.satellitePanelClickPending = true;
                    InvalidateView();  // the button is drawn held down
                }
            }
        }
    }

    // This test comes after the pick handling because clicks outside the projection still count
    // there, to unselect or to press the satellite panel. They just do not start a drag.
    if (!PointInRect(projection, x, y)) {
        dragging = false;
        return;
    }
    dragging = true;
    dragButton = kind;
    // Only a clock that is really advancing is held. The release clears the hold without testing,
    // which does no harm when none was set.
    if (g_clockState.running && !g_clockState.paused)
        g_clockState.held = true;
    dragAnchor = {x, y};

    switch (mode) {
    case 1: case 2:
        dragStartLatitude = g_viewState.currentLocation.latitudeRad;
        // In a locked view a sideways drag moves the zenith's right ascension instead of the
        // longitude. The start value must come from the same quantity that OnMouseMove will write.
        dragStartLongitude = g_viewState.viewLocked ? g_viewState.zenithRightAscension
                                                    : g_viewState.currentLocation.longitudeRad;
        break;
    case 3:
        dragStartTilt = g_solarViewParams.tilt;
        dragStartSpin = g_solarViewParams.spin;
        break;
    case 4:
        milkyWay.BeginDrag();
        break;
    case 5: case 6:
        earthDisplay->BeginDrag(flags);
        break;
    default:
        break;
    }
}

void CKestrineDoc::OnMouseMove(unsigned flags, int x, int y)
{
    (void)flags;
    // The pointer's place is recorded even without a drag, so this stays ahead of the early
    // return.
    g_shared.mousePoint = {x, y};
    if (!dragging)
        return;

    // A move event that reports the press position itself leaves the pick armed. Once the pointer
    // has left that point the pick is gone, even if it comes back before the release.
    if (x != dragAnchor.x || y != dragAnchor.y) {
        ClearPendingPicks();  // a drag is not a click
        if (g_viewWnd)
            g_viewWnd->setCursor(g_cursors[kArrowCursor]);
    }
    // Every move is measured from the press; the anchor stays where it was.
    const int dx = dragAnchor.x - x;
    // Both differences are anchor minus pointer, so they are positive for a move left or up: a
    // press at y = 300 dragged to 280 gives dy = 20.
    const int dy = dragAnchor.y - y;

    switch (g_viewState.displayMode) {
    case 1: case 2: {
        CLocationRecord& location = g_viewState.currentLocation;
        g_viewState.savedLocationValid = false;
        // The angle is worked out from the value saved at the press and not from the current one.
        // As dy is the whole distance so far, using the current value would add earlier movement
        // again.
        location.latitudeRad = DragLatitude(dragStartLatitude, dy, dragButton);
        location.latitudeDeg = location.latitudeRad * kRadiansToDegrees;
        if (g_viewState.viewLocked) {
            g_viewState.zenithRightAscension = DragLongitude(dragStartLongitude, dx, dragButton);
        } else {
            location.longitudeRad = DragLongitude(dragStartLongitude, dx, dragButton);
            SyncLockedView();
            location.longitudeDeg = location.longitudeRad * kRadiansToDegrees;
        }
        // A click without movement keeps the stored location's name. After a real move the place
        // no longer matches the list entry, so the index becomes -1, which the overlay shows as an
        // unsaved position.
        if (g_viewState.locationIndex != -1 && (dx != 0 || dy != 0)) {
            g_viewState.locationIndex = -1;
            location.name = "An Unsaved Location";
        }
        break;
    }
    case 3:
        g_solarViewParams.tilt = DragLatitude(dragStartTilt, dy, dragButton);
        g_solarViewParams.spin = DragLongitude(dragStartSpin, dx, dragButton);
        break;
    case 4:
        milkyWay.OnMouseDrag(dx, dy);
        break;
    case 5: case 6:
        earthDisplay->OnMouseMove(dx, dy, dragButton);
        break;
    default:
        break;
    }
    InvalidateView();
    // The index of the stored position equal to the current location is refreshed here.
}

// Completes what the press armed. The pick flags are cleared before the search runs, so each press
// gives at most one search.
void CKestrineDoc::OnButtonUp(unsigned flags, int x, int y, int kind)
{
    (void)flags;
    (void)kind;
    g_shared.mouseButtonDown = false;
    g_clockState.held = false;
    bool panelClicked = false;

    switch (g_viewState.displayMode) {
    case 1: case 2:
        if (g_shared.starPickPending) {
            g_shared.starPickPending = false;
            g_starCatalog.FindNearestStar(x, y);
        }
        if (g_shared.constellationPickPending) {
            g_shared.constellationPickPending = false;
            g_starCatalog.FindNearestConstellationLabel(x, y);
        }
        break;
    case 4:
        if (g_shared.starPickPending) {
            g_shared.starPickPending = false;
            milkyWay.PickStar(x, y);
        }
        break;
    case 5: case 6:
        if (g_shared.satellitePickPending) {
            g_shared.satellitePickPending = false;
            // The satellites' screen points belong to the frame being drawn.
            std::scoped_lock lock(g_shared.drawingLock);
            if (CSatelliteManager* satellites = Satellites())
                satellites->FindNearestSatellite(x, y);
        }
        if (g_shared.satellitePanelClickPending) {
            g_shared.satellitePanelClickPending = false;
            // The description may have been hidden since the press, so the click counts only if it
            // is still shown.
            panelClicked = g_renderDisplayState.satelliteDescriptionShown;
        }
        break;
    default:
        ClearPendingPicks();
        break;
    }
    // The drag ends and the redraw is requested before the options dialog can open, so no drag is
    // still active while that dialog runs.
    dragging = false;
    InvalidateView();
    // The options window is modal: it opens once the release is done with.
    if (panelClicked)
        EditSelectedSatelliteOptions();
}

void CKestrineDoc::CancelDrag()
{
    // The button state is tested too, because a press on a body button or outside the projection
    // leaves it set without a drag. With neither set there is nothing to undo and no redraw.
    if (!dragging && !g_shared.mouseButtonDown)
        return;
    g_shared.mouseButtonDown = false;
    g_clockState.held = false;
    // Armed picks are dropped without being carried out. What the drag has already changed in the
    // view stays.
    ClearPendingPicks();
    dragging = false;
    InvalidateView();
}

void CKestrineDoc::OnMouseWheel(unsigned flags, int delta, PixelPoint point)
{
    (void)flags;
    (void)point;
    switch (g_viewState.displayMode) {
    case 3:
        // The wheel scales by a factor, so its effect is proportional at every zoom level, and a
        // scale of 0 would stay 0.
        g_solarViewParams.scale *= WheelScaleFactor(delta);
        break;
    case 4:
        milkyWay.OnMouseWheel(delta);
        break;
    case 5: case 6:
        earthDisplay->OnMouseWheel(delta);
        break;
    default:
        break;  // the sky views do not zoom
    }
    InvalidateView();
}

// Returns an index into g_cursors. The solar view has nothing to pick and keeps the arrow, and the
// Milky Way view chooses for itself because it also has splitters.
int CKestrineDoc::GetCursorAt(int x, int y, bool shiftHeld)
{
    switch (g_viewState.displayMode) {
    case 3:
        return kArrowCursor;
    case 4:
        return MilkyWayCursorIndex(milkyWay.GetCursor(x, y, shiftHeld));
    default:
        // Shift announces a pick only while no drag is going on.
        return shiftHeld && !dragging ? kPickCursor : kArrowCursor;
    }
}

int CKestrineDoc::OnKeyDown(bool shiftHeld, PixelPoint cursor)
{
    const int mode = g_viewState.displayMode;
    // -1 is not a cursor index: the solar view and a running drag have no cursor change to offer
    // on a key press.
    if (mode == 3 || dragging)
        return -1;
    if (mode == 4)
        return MilkyWayCursorIndex(milkyWay.GetCursor(cursor.x, cursor.y, shiftHeld));
    return shiftHeld ? kPickCursor : kArrowCursor;
}

int CKestrineDoc::OnKeyUp(bool isShift)
{
    // Releasing any key other than Shift gives -1, so it does not disturb the cursor.
    return isShift ? kArrowCursor : -1;
}

void CKestrineDoc::OnSize(int cx, int cy)
{
    g_viewState.layoutChanged = true;
    // The new rectangle is stored before the displays are told, so that whatever reads the client
    // area during their OnSize finds the new size. Modes 1 to 3 have no such call and depend on
    // layoutChanged and the redraw.
    g_viewState.clientRect = PixelRect{0, 0, cx, cy};
    if (g_viewState.displayMode == 4)
        milkyWay.OnSize();
    else if (g_viewState.displayMode == 5 || g_viewState.displayMode == 6)
        earthDisplay->OnSize();
    InvalidateView();
}
