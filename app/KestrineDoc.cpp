#include "app/KestrineDoc.h"

#include "app/KestrineView.h"
#include "app/TimeZones.h"
#include "app/UiResources.h"
#include "astro/Constants.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/Folders.h"
#include "platform/ReplaceFile.h"
#include "platform/Ticks.h"
#include "astro/ViewDataText.h"
#include "sky/SkyReference.h"
#include "solar/BodiesModel.h"
#include "sky/StarCatalog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>

CKestrineView* g_viewWnd = nullptr;

namespace {

using astro::kPi;
constexpr double kMaxSpeed = 50000000.0;
constexpr double kMinSpeed = 1.0;
constexpr double kInnerPlanetSpeed = 1500000.0;
constexpr double kOuterPlanetSpeed = 10000000.0;
constexpr double kMillisecondsPerDay = 86400000.0;
// Steps this small wait for more wall time unless something else asks for a frame.
constexpr double kMinimumStepMs = 200.0;

// A temporary this old belongs to no write still going on (the slowest, a satellite
// download, ends within a minute once it stalls).
constexpr std::chrono::seconds kStaleTemporaryAge{600};

constexpr double kStartJulianDay = 2456658.5;
constexpr double kStartSpeed = 1369.0;

}  // namespace

CKestrineDoc::CKestrineDoc()
    : tickSource(TickCount32),
      utcSource(UtcNow),
      documentFont(QStringLiteral("Bahnschrift SemiBold"))
{
    documentFont.setPointSizeF(10.0);

    // The time-zone table and the stored viewing positions (the current location is the
    // first of them, or the default place), then the eclipse list and the saved times
    // (the clock's zone is the first of them).
    const std::filesystem::path userFolder = Folders::UserFolder();
    // A write cut off (the process killed) leaves its temporary beside the file it was
    // replacing; nothing else would ever remove it.
    RemoveStaleTemporaries(userFolder, kStaleTemporaryAge);
    RemoveStaleTemporaries(Folders::SatelliteFolder(), kStaleTemporaryAge);
    positions.Load(Folders::DataFolder(), userFolder);
    FormatLocationTexts(g_viewState.currentLocation);
    savedTimes.Load(Folders::DataFolder(), userFolder);

    InitMonthNames();

    g_shared.redrawNeeded = false;
    firstFrameDone = false;
    renderIdle = false;
    exitRequested = false;

    LoadCursors();
    g_shared.mouseButtonDown = false;

    LoadUiColors();
    dragging = false;

    SetLiveDefaults();

    bodies = std::make_unique<CBodiesModel>();
    earthDisplay = &bodies->earthDisplay;
    frameLayers.updateSkyBodies = [this] { bodies->UpdateSkyPositions(); };
    frameLayers.updateEclipseState = [this] { bodies->UpdateEclipseState(); };
    frameLayers.drawSkyBodies = [this](CDeviceContext& dc) { bodies->DrawSkyBodies(dc); };
    frameLayers.drawOrrery = [this](CDeviceContext& dc) { bodies->DrawOrrery(dc); };
    frameLayers.drawInfoButtons = [this](CDeviceContext& dc) { bodies->DrawInfoButtons(dc); };
    frameLayers.drawInfoPanels = [this](CDeviceContext& dc) { bodies->DrawInfoPanels(dc); };

    skyReference = std::make_unique<CSkyReference>();
    frameLayers.drawSky = [this](CDeviceContext& dc) { skyReference->DrawSky(dc); };

    frameLayers.drawConstellations = [](CDeviceContext& dc) { g_starCatalog.DrawConstellations(dc); };
    frameLayers.drawStarInfoPanel = [](CDeviceContext& dc) { g_starCatalog.DrawStarInfoPanel(dc); };
    frameLayers.drawMilkyWay = [this](CDeviceContext& dc) { milkyWay.Draw(dc); };
    frameLayers.addMilkyWayTitle = [this](CViewDataText& line) { milkyWay.AddModeTitleLines(line); };
    milkyWay.drawStarInfoPanel = [this](CDeviceContext& dc) {
        if (frameLayers.drawStarInfoPanel)
            frameLayers.drawStarInfoPanel(dc);
    };

    frameLayers.drawEarthDisplay = [this](CDeviceContext& dc) { bodies->DrawEarthDisplay(dc); };
    frameLayers.keepEarthLabelsClearOf = [this](const std::vector<PixelRect>& texts) {
        bodies->earthDisplay.referenceLines.keepClear = texts;
    };
    frameLayers.earthViewCentre = [this](double& first, double& second) { bodies->GetEarthViewCentre(first, second); };
    frameLayers.earthSkyCentre = [this](double& first, double& second) { bodies->GetEarthSkyCentre(first, second); };
    frameLayers.earthViewOffset = [this](double& first, double& second) { bodies->GetEarthViewOffset(first, second); };
}

CKestrineDoc::~CKestrineDoc()
{
    Shutdown();
    g_viewWnd = nullptr;
}

void CKestrineDoc::SetLiveDefaults()
{
    for (bool& changed : g_milkyWayViewState.changeFlags)
        changed = true;
    g_viewState.zenithRightAscension = g_viewState.currentLocation.longitudeRad;
    g_solarViewParams.scale = 0.0;
    g_skyViewState.constellationLevel = 0;
    g_skyViewState.equatorialLevel = 1;
    g_solarViewParams.directionLevel = 1;
    g_skyViewState.galacticLevel = 0;
    g_displayState.compassLevel = 0;
    g_displayState.viewDataOn = true;
    g_skyViewState.atmosphericLighting = false;
    g_displayState.selectedStar = -1;
    g_displayState.selectedSatellite = -1;

    ClockState& clock = g_clockState;
    clock.currentTime.julianDay = kStartJulianDay;
    clock.siderealAngle = GreenwichMeanSiderealTime(kStartJulianDay);
    g_viewState.viewLocked = false;
    g_earthViewState.globeLocked = false;
    clock.speedFactor = kStartSpeed;
    clock.running = false;
    clock.forward = true;
    clock.paused = false;
    clock.held = false;
    firstFrameDone = false;
}

std::uint32_t CKestrineDoc::Now() const { return tickSource ? tickSource() : TickCount32(); }

int CKestrineDoc::StartUp(CKestrineView* view)
{
    // A second new-document request must not start anything twice.
    if (startedUp_)
        return startUpDisplayMode_;
    startedUp_ = true;

    g_viewWnd = view;

    RebuildPositionMenu();
    // Options.txt chooses the first display mode, the Full Sky view when it names none.
    optionsDialog.ReadOptionsFile();
    const int displayMode = optionsDialog.displayMode;

    BuildEclipseMenu();
    BuildSavedTimesMenu();

    if (view) {
        const QRect r = view->rect();
        g_viewState.clientRect = PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }

    // With a window and its render thread, the window shows its first frame before the
    // satellites' start-up check and loading dialog come up over it; the satellites are
    // then started as they are at a reload, and the frames drawn after them show them.
    const bool satellitesAfterFirstFrame = view && startRenderThread && satelliteParent_;
    if (satelliteParent_ && !satellitesAfterFirstFrame)
        earthDisplay->EnableSatelliteDialogs(*satelliteParent_);

    // The Earth display and the satellite data, then the defaults of the current display
    // mode. Started after the first frame, the satellites come before the Earth outlines
    // as they do here, unless the first frame is an Earth view's.
    const bool earthFirst = displayMode == 5 || displayMode == 6;
    if (satellitesAfterFirstFrame) {
        bodies->SetUpEarthDisplay();
        if (earthFirst)
            bodies->LoadEarthOutlines();
    } else {
        bodies->InitEarthDisplay();
    }
    ApplyModeDefaults();

    if (startRenderThread) {
        startRenderThread();
        renderThreadRunning_ = true;
    }
    startUpDisplayMode_ = displayMode;
    satellitesAfterFirstFrame_ = satellitesAfterFirstFrame;
    earthOutlinesLoaded_ = !satellitesAfterFirstFrame || earthFirst;
    return displayMode;
}

void CKestrineDoc::CompleteStartUp(CKestrineView* view)
{
    if (!satellitesAfterFirstFrame_)
        return;
    satellitesAfterFirstFrame_ = false;
    WaitForFirstFrame(view);
    // No frame is drawn while the satellites start: the render thread waits for its
    // next frame rather than for the drawing lock, so a close during the dialogs still
    // ends it.
    framesHeld_ = true;
    {
        std::scoped_lock lock(g_shared.drawingLock);
    }  // the first frame has ended
    earthDisplay->EnableSatelliteDialogs(*satelliteParent_);
    if (!shutdownDone_)
        bodies->StartSatellites();
    if (!earthOutlinesLoaded_) {
        bodies->LoadEarthOutlines();
        earthOutlinesLoaded_ = true;
        // An Earth view chosen meanwhile lays its outlines out anew.
        g_viewState.layoutChanged = true;
        g_earthViewState.panChanged = true;
    }
    framesHeld_ = false;
    InvalidateView();
}

void CKestrineDoc::WaitForFirstFrame(CKestrineView* view)
{
    // A shown window waits until it has painted the frame; a window that is not shown
    // (or a frame that cannot be drawn, the window being minimised) waits at most a
    // moment.
    constexpr int kLongestWaitMs = 2000;
    constexpr int kPollMs = 5;
    const QPointer<CKestrineView> window(view);
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const bool shown = window && window->isVisible();
        const bool done = shown ? window->FramePainted() : framesPresented.load() > 0;
        if (done || exitRequested || !window || waited.elapsed() > kLongestWaitMs)
            loop.quit();
    });
    poll.start(kPollMs);
    loop.exec();
}

void CKestrineDoc::Shutdown()
{
    // The frame's close, the view's destruction and the document's destructor all ask
    // for it; the files are written and the thread ended by the first request only.
    if (shutdownDone_)
        return;
    shutdownDone_ = true;

    // The per-user files are written before the render thread is told to end; it reads
    // none of them.
    const std::filesystem::path userFolder = Folders::UserFolder();
    positions.WriteLocationsFile(userFolder);
    optionsDialog.WriteOptionsFile();
    savedTimes.WriteTimesFile(userFolder);

    exitRequested = true;
    if (!renderThreadRunning_)
        return;
    g_triggerDrawingEvent.Set();
    if (stopRenderThread)
        stopRenderThread();
    renderThreadRunning_ = false;
}

void CKestrineDoc::AdvanceClock()
{
    if (!firstFrameDone) {
        firstFrameDone = true;
        SyncLockedView();
        g_shared.redrawNeeded = true;
        return;
    }
    ClockState& clock = g_clockState;
    if (!clock.running || clock.held)
        return;

    const std::uint32_t now = Now();
    const std::uint32_t elapsed = now - g_shared.lastClockTick;  // right across the wrap
    const double step = static_cast<double>(elapsed) * clock.speedFactor;

    if (step <= kMinimumStepMs && !g_shared.redrawNeeded) {
        SyncLockedView();
        return;  // let the time accumulate
    }

    g_shared.lastClockTick = now;
    if (!clock.paused) {
        const double days = step / kMillisecondsPerDay;
        clock.currentTime.julianDay += clock.forward ? days : -days;
        g_shared.redrawNeeded = true;
    }
    clock.siderealAngle = GreenwichMeanSiderealTime(clock.currentTime.julianDay);
    // The zenith (or, locked, the observer) follows the sky of the time just reached,
    // not that of the previous step: at high speeds one step is hours.
    SyncLockedView();
}

void CKestrineDoc::SyncLockedView()
{
    ViewState& view = g_viewState;
    CLocationRecord& location = view.currentLocation;
    const double sidereal = g_clockState.siderealAngle;
    if (!view.viewLocked) {
        view.zenithRightAscension = WrapAngle(location.longitudeRad + sidereal);
    } else {
        location.longitudeRad = WrapAngle(view.zenithRightAscension - sidereal);
        location.longitudeDeg = location.longitudeRad * 180.0 / kPi;
    }
}

int CKestrineDoc::RequestFrame()
{
    AdvanceClock();
    if (g_shared.redrawNeeded && !framesHeld_) {
        renderIdle = false;
        g_shared.redrawNeeded = false;
        SnapshotForRender();
        pacer.FrameReleased(CFramePacer::Clock::now());
        g_triggerDrawingEvent.Set();
    } else {
        renderIdle = true;
    }
    return 0;
}

void CKestrineDoc::OnTimerTick()
{
    // The tick asks for no frame of its own: the clock step asks for one when the time
    // has moved enough to show (at 1x every fifth of a second, which keeps the clock
    // text's seconds; faster, at every refresh of the screen), and whatever else changes
    // the picture (a command, the mouse, a dialog, a resize) asks for its own.
    if (!firstFrameDone)
        g_shared.redrawNeeded = true;
    if (renderIdle)
        RequestFrame();
}

void CKestrineDoc::SnapshotForRender()
{
    // A frame is of one instant: the sidereal angle, the zenith and the observer's
    // longitude are those of the Julian Day copied with them, however the time or the
    // place last changed (a clock step, a chosen time or position, a drag while held).
    ClockState& clock = g_clockState;
    clock.siderealAngle = GreenwichMeanSiderealTime(clock.currentTime.julianDay);
    SyncLockedView();

    switch (g_viewState.displayMode.Load()) {
    case 1:
    case 2:
        ComputeViewLayout();
        g_renderViewState = g_viewState;
        g_renderClockState = g_clockState;
        g_renderSkyViewState = g_skyViewState;
        g_renderDisplayState = g_displayState;
        break;
    case 3:
        ComputeViewLayout();
        g_renderViewState = g_viewState;
        g_renderClockState = g_clockState;
        g_renderSolarViewParams = g_solarViewParams;
        g_renderDisplayState = g_displayState;
        break;
    case 4:
        milkyWay.LayoutPanes();
        g_renderViewState = g_viewState;
        g_renderClockState = g_clockState;
        g_renderMilkyWayViewState = g_milkyWayViewState;
        g_renderDisplayState = g_displayState;
        for (bool& changed : g_milkyWayViewState.changeFlags)
            changed = false;
        break;
    case 5:
    case 6:
        bodies->LayoutEarthDisplay();
        if (g_viewState.layoutChanged)
            g_earthViewState.panChanged = true;
        bodies->CopyViewStateForRender();
        g_renderViewState = g_viewState;
        g_renderClockState = g_clockState;
        g_renderDisplayState = g_displayState;
        g_renderEarthViewState = g_earthViewState;
        bodies->CopyViewStateForRender();
        g_earthViewState.panChanged = false;
        g_earthViewState.rotationChanged = false;
        g_earthViewState.referenceLevelChanged = false;
        break;
    default: break;
    }
    positions.FindCurrentPositionIndex();
    g_viewState.layoutChanged = false;
}

void CKestrineDoc::SetToRealTime(QWidget* view)
{
    ClockState& clock = g_clockState;
    g_shared.redrawNeeded = true;
    clock.speedFactor = 1.0;
    g_viewState.viewLocked = false;

    using namespace std::chrono;
    const auto now = floor<seconds>(utcSource ? utcSource() : UtcNow());
    const auto today = floor<days>(now);
    const year_month_day date{today};
    const hh_mm_ss<seconds> time{now - today};
    const double hours = time.hours().count() + time.minutes().count() / 60.0 + time.seconds().count() / 3600.0;
    double julianDay = clock.currentTime.julianDay;
    CalendarToJulianDay(static_cast<int>(static_cast<unsigned>(date.month())),
                        static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(date.year()), hours, 0.0,
                        julianDay);
    clock.currentTime.julianDay = julianDay;
    clock.siderealAngle = GreenwichMeanSiderealTime(julianDay);

    if (g_viewState.savedLocationValid) {
        g_viewState.currentLocation = g_viewState.savedLocation;
        g_viewState.savedLocationValid = false;
    }
    if (!clock.running)
        RunForward();
    if (view)
        view->update();
    g_shared.redrawNeeded = true;
}

void CKestrineDoc::RunForward() { Run(true); }

void CKestrineDoc::RunReverse() { Run(false); }

void CKestrineDoc::Run(bool forward)
{
    ClockState& clock = g_clockState;
    // Starting measures from now, so a stopped clock makes no jump.
    if (!clock.running) {
        g_shared.lastClockTick = Now();
        clock.running = true;
    }
    clock.forward = forward;
    clock.paused = false;
}

void CKestrineDoc::StopClock()
{
    g_clockState.running = false;
    g_clockState.paused = false;
}

void CKestrineDoc::TogglePause() { g_clockState.paused = !g_clockState.paused; }

void CKestrineDoc::SpeedUp()
{
    double& speed = g_clockState.speedFactor;
    speed = speed < 10.0 ? speed + 10.0 : std::min(speed * 1.15, kMaxSpeed);
}

void CKestrineDoc::SpeedUpALot()
{
    double& speed = g_clockState.speedFactor;
    speed = speed < 10.0 ? speed + 40.0 : std::min(speed * 2.0, kMaxSpeed);
}

void CKestrineDoc::SlowDown()
{
    double& speed = g_clockState.speedFactor;
    speed = std::max(speed < 20.0 ? speed - 10.0 : speed / 1.15, kMinSpeed);
}

void CKestrineDoc::SlowDownALot()
{
    double& speed = g_clockState.speedFactor;
    speed = std::max(speed < 40.0 ? speed - 20.0 : speed / 2.0, kMinSpeed);
}

void CKestrineDoc::SetInnerPlanetSpeed()
{
    g_clockState.speedFactor = kInnerPlanetSpeed;
    if (!g_viewState.viewLocked)
        SetViewLock(true);
}

void CKestrineDoc::SetOuterPlanetSpeed()
{
    g_clockState.speedFactor = kOuterPlanetSpeed;
    if (!g_viewState.viewLocked)
        SetViewLock(true);
}

void CKestrineDoc::SetViewLock(bool on)
{
    ViewState& view = g_viewState;
    switch (view.displayMode.Load()) {
    case 1:
    case 2:
        view.viewLocked = on;
        if (on) {
            view.savedLocationValid = true;
            view.savedLocation = view.currentLocation;
        } else {
            if (view.savedLocationValid)
                view.currentLocation = view.savedLocation;
            view.savedLocationValid = false;
        }
        break;
    case 6: g_earthViewState.globeLocked = on; break;
    default: break;
    }
}

CKestrineDoc::ClockHold CKestrineDoc::BeginDialogHold()
{
    ClockHold hold;
    ClockState& clock = g_clockState;
    // A hold already in force (an outer dialog) stays with its owner.
    if (clock.running && !clock.held) {
        hold.active = true;
        hold.wasPaused = clock.paused;
        clock.held = true;
    }
    return hold;
}

void CKestrineDoc::EndDialogHold(const ClockHold& hold)
{
    ClockState& clock = g_clockState;
    if (!hold.active || !clock.held)
        return;
    clock.held = false;
    clock.paused = hold.wasPaused;
    // The time the dialog was open is not simulated: measure the next step from now.
    g_shared.lastClockTick = Now();
}
