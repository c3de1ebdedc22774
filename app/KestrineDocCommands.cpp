// The document's side of the view commands: display modes and their defaults, overlay
// levels, zoom and the options dialog.

#include "app/KestrineDoc.h"

#include "app/KestrineView.h"
#include "app/ViewLayout.h"
#include "earth/EarthDisplay.h"
#include "solar/BodiesModel.h"

#include <QCoreApplication>

#include <mutex>
#include <numbers>

namespace {
constexpr double kDefaultSolarTilt = 0.5235987755982988;   // 30 degrees
constexpr double kDefaultSolarSpin = 0.17453292519943295;  // 10 degrees
// ZoomIn multiplies the solar scale by this and ZoomOut by 0.8, its reciprocal, so one step in and
// one step out cancel: 1.25 * 0.8 = 1.
constexpr double kSolarZoomStep = 1.25;
}  // namespace

// The flag is set even when no view window exists yet, so the request is kept. With a window, the
// widget is also marked for repainting and a frame is scheduled.
void CKestrineDoc::InvalidateView()
{
    g_shared.redrawNeeded = true;
    if (g_viewWnd) {
        g_viewWnd->update();
        g_viewWnd->ScheduleFrame();
    }
}

void CKestrineDoc::LoadMilkyWayPictures()
{
    // Tens of megabytes of pixels that no other view needs: decoded in the background
    // when the view is first chosen. The frames drawn meanwhile show the view without
    // them; the decode's end asks for the frame that shows them: the next clock tick
    // finds the flag and hands the frame to the render thread.
    milkyWay.StartLoadingPictures([] { g_shared.redrawNeeded = true; });
}

// The mode is stored first because ApplyModeDefaults switches on it. The change flags follow the
// defaults, and the redraw is asked for last, when the new mode's state is complete.
void CKestrineDoc::ShowDisplayMode(int mode)
{
    g_viewState.displayMode = mode;
    ApplyModeDefaults();
    if (mode == 4) {
        for (bool& changed : g_milkyWayViewState.changeFlags)
            changed = true;
    } else if (mode == 5 || mode == 6) {
        // Both Earth modes raise the layout flag and the Earth view's pan, rotation and level
        // flags together, since ResetView has just run and nothing from the previous mode may be
        // reused.
        g_viewState.layoutChanged = true;
        g_earthViewState.panChanged = true;
        g_earthViewState.rotationChanged = true;
        g_earthViewState.referenceLevelChanged = true;
    }
    InvalidateView();
}

void CKestrineDoc::ShowFullSky() { ShowDisplayMode(1); }
void CKestrineDoc::ShowSkyDome() { ShowDisplayMode(2); }
void CKestrineDoc::ShowSolarView() { ShowDisplayMode(3); }
void CKestrineDoc::ShowMilkyWay() { ShowDisplayMode(4); }
void CKestrineDoc::ShowEarthSurface() { ShowDisplayMode(5); }
void CKestrineDoc::ShowEarthGlobe() { ShowDisplayMode(6); }

// Modes 1 and 2 have no defaults and keep their state. The solar defaults apply only while its
// scale is 0, whereas the Milky Way is refitted and the Earth view reset on each entry.
void CKestrineDoc::ApplyModeDefaults()
{
    switch (g_viewState.displayMode) {
    case 3: ApplySolarDefaults(); break;
    case 4:
        milkyWay.FitToWindow();
        LoadMilkyWayPictures();
        break;
    case 5:
    case 6: earthDisplay->ResetView(); break;
    default: break;
    }
}

void CKestrineDoc::ApplySolarDefaults()
{
    // A scale of 0 means "not yet set". Any other value is the user's zoom, so coming back to the
    // solar view keeps scale, tilt and spin. ZoomFull writes 0 to get past this test.
    if (g_solarViewParams.scale != 0.0)
        return;
    // The scale follows the window's width: 1000 pixels give 1000 / 1e13 = 1e-10. A width of 0
    // leaves the scale at 0, so the defaults are worked out again at the next call.
    g_solarViewParams.scale = g_viewState.clientRect.Load().Width() / 1e13;
    g_solarViewParams.tilt = kDefaultSolarTilt;
    g_solarViewParams.spin = kDefaultSolarSpin;
}

void CKestrineDoc::SetReferenceLevel(int level)
{
    switch (g_viewState.displayMode) {
    case 1:
    case 2: g_skyViewState.equatorialLevel = level; break;
    case 3: g_solarViewParams.directionLevel = level; break;
    case 5:
    // SetEarthReferenceLevel asks for the redraw itself, so this case returns instead of breaking.
    // Modes without a reference level, such as the Milky Way, return without any redraw.
    case 6: SetEarthReferenceLevel(level); return;
    default: return;
    }
    InvalidateView();
}

void CKestrineDoc::SetMoonDisplay(bool on)
{
    earthDisplay->SetMoonDisplay(on);
    InvalidateView();
}

void CKestrineDoc::SetEarthReferenceLevel(int level)
{
    bodies->SetEarthReferenceLevel(level);
    InvalidateView();
}

void CKestrineDoc::SetGalacticLevel(int level)
{
    g_skyViewState.galacticLevel = level;
    InvalidateView();
}

void CKestrineDoc::SetCompassLevel(int level)
{
    g_displayState.compassLevel = level;
    InvalidateView();
}

void CKestrineDoc::SetConstellationLevel(int level)
{
    g_skyViewState.constellationLevel = level;
    // -1 stands for no selection. A constellation picked under the former level is dropped
    // whatever the new level is.
    g_skyViewState.selectedConstellation = -1;
    InvalidateView();
}

void CKestrineDoc::SetPlanetLevel(int level)
{
    {
        // The render thread reads the flags while it draws.
        std::scoped_lock lock(g_shared.drawingLock);
        // The levels are cumulative: 0 hides both, 1 shows the locators alone, and 2 or more shows
        // locators and names. Both flags change under one lock, so a frame cannot see one without
        // the other.
        bodies->ShowAllPlanetLocators(level >= 1);
        bodies->ShowAllPlanetNames(level >= 2);
    }
    InvalidateView();
}

void CKestrineDoc::OpenUserPlanetDialog(QWidget* parent)
{
    bodies->ShowUserPlanetsDialog(parent);
    InvalidateView();
}

void CKestrineDoc::SetMilkyWayStarMode(int mode)
{
    milkyWay.SetStarMode(mode);
    g_milkyWayViewState.changeFlags[1] = true;
    InvalidateView();
}

void CKestrineDoc::SetStackedLayout()
{
    milkyWay.SetStackedLayout(true);
    // Both layout commands raise flag 2, while the star mode raises flag 1. The index must match
    // the kind of change.
    g_milkyWayViewState.changeFlags[2] = true;
    InvalidateView();
}

void CKestrineDoc::SetLateralLayout()
{
    milkyWay.SetStackedLayout(false);
    g_milkyWayViewState.changeFlags[2] = true;
    InvalidateView();
}

void CKestrineDoc::SetViewDataOn(bool on)
{
    g_displayState.viewDataOn = on;
    InvalidateView();
}

void CKestrineDoc::SetAtmosphericLighting(bool on)
{
    g_skyViewState.atmosphericLighting = on;
    InvalidateView();
}

void CKestrineDoc::ZoomIn()
{
    switch (g_viewState.displayMode) {
    case 3: g_solarViewParams.scale *= kSolarZoomStep; break;
    case 4: milkyWay.Zoom(+1); break;
    case 5:
    case 6: earthDisplay->Zoom(+1, 0); break;
    default: return;  // the sky views do not zoom
    }
    InvalidateView();
}

void CKestrineDoc::ZoomOut()
{
    switch (g_viewState.displayMode) {
    case 3: g_solarViewParams.scale *= 0.8; break;
    case 4: milkyWay.Zoom(-1); break;
    case 5:
    case 6: earthDisplay->Zoom(-1, 0); break;
    default: return;
    }
    InvalidateView();
}

// Only the globe, mode 6, uses step; the other modes ignore it. In the solar view this restores
// tilt and spin as well as scale, because ApplySolarDefaults sets all three.
void CKestrineDoc::ZoomFull(int step)
{
    switch (g_viewState.displayMode) {
    case 3:
        g_solarViewParams.scale = 0.0;
        ApplySolarDefaults();
        break;
    case 4: milkyWay.Zoom(0); break;
    case 5: earthDisplay->Zoom(0, 0); break;
    case 6: earthDisplay->Zoom(0, step); break;
    default: return;
    }
    InvalidateView();
}

bool CKestrineDoc::OpenOptionsDialog(QWidget* parent)
{
    bool accepted = false;
    {
        // The hold lives in its own block so that it ends as soon as the dialog closes, before the
        // redraw is requested. A cancelled dialog causes no redraw.
        CDialogClockHold hold(*this);
        accepted = optionsDialog.DoModal(parent);
    }
    if (accepted)
        InvalidateView();
    return accepted;
}

int CKestrineDoc::OnUpdateSatelliteData(QWidget* parent)
{
    // The clock is not held: the sky goes on moving while the service is asked.
    const int result = satFileDownloadDlg.DoModal(parent);
    // The records are reloaded only after the dialog ends with IDOK. Any other result goes back to
    // the caller with the present records untouched.
    if (result == CSatFileDownloadDlg::IDOK)
        ReloadSatelliteData();
    return result;
}

void CKestrineDoc::ReloadSatelliteData()
{
    {
        // The records are replaced while no frame is drawn: the render thread waits at
        // its next frame until they are in.
        std::scoped_lock globalDrawingProcess(g_shared.drawingLock);
        earthDisplay->ReloadSatelliteData();
    }
    InvalidateView();
}

void CKestrineDoc::ComputeViewLayout()
{
    // The leading :: selects the free function. Without it the name would find this member, which
    // takes no arguments. The mouse code tests its points against the two values stored here.
    const ProjectionLayout layout = ::ComputeViewLayout(g_viewState.displayMode, g_viewState.clientRect.Load());
    g_viewState.projectionRect = layout.projection;
    g_viewState.projectionCentre = layout.centre;
}

// The result may be null, so callers test it before use. They ask again for each command and keep
// no copy.
CSatelliteManager* CKestrineDoc::Satellites() const { return earthDisplay->SatelliteManager(); }

void CKestrineDoc::EnableSatelliteDialogs(QWidget* parent)
{
    // Given before the start-up, the dialogs reach the Earth display when the start-up
    // chooses (see StartUp).
    satelliteParent_ = parent;
    if (startedUp_)
        earthDisplay->EnableSatelliteDialogs(parent);
}

void CKestrineDoc::EditDefaultSatelliteOptions()
{
    if (CSatelliteManager* satellites = Satellites())
        satellites->EditDefaultDisplayOptions();
    InvalidateView();
}

void CKestrineDoc::ShowAllSatellites()
{
    if (CSatelliteManager* satellites = Satellites())
        satellites->ShowAllSatellites();
    InvalidateView();
}

void CKestrineDoc::ChooseSatellites()
{
    {
        CDialogClockHold hold(*this);
        // This goes through the Earth display and not through Satellites(), so there is no manager
        // to test here.
        earthDisplay->ChooseSatellites();
    }
    InvalidateView();
}

void CKestrineDoc::HideAllSatellites()
{
    if (CSatelliteManager* satellites = Satellites())
        satellites->HideAllSatellites();
    InvalidateView();
}

void CKestrineDoc::ShowPredefinedSatellites(int index)
{
    if (CSatelliteManager* satellites = Satellites())
        satellites->ShowPredefinedDisplay(index);
    InvalidateView();
}

// Besides being a command, this is what OnButtonUp calls after a click on the satellite panel. The
// clock hold covers the dialog only, and the redraw is requested even when there is no manager.
void CKestrineDoc::EditSelectedSatelliteOptions()
{
    {
        CDialogClockHold hold(*this);
        if (CSatelliteManager* satellites = Satellites())
            satellites->EditSelectedSatelliteOptions();
    }
    InvalidateView();
}
