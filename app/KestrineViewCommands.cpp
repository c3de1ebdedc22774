// The view's command handlers and input: each keeps the view's own check and enable
// flags and hands the action to the document.

#include "app/KestrineView.h"

#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/HelpCommands.h"
#include "app/KestrineDoc.h"
#include "app/UiResources.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <iterator>

namespace {

// The result is the kind that the document's button calls expect. The -1 for other buttons makes
// the press and release handlers pass the event to QWidget, so a middle click neither reaches the
// document nor grabs the mouse.
int ButtonKind(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 2;
    default: return -1;
    }
}

// Folds Qt's two state sets into the document's one bit mask: a left press with Shift held gives
// kMouseLeft | kMouseShift. Qt leaves the button just released out of buttons(), so on a release
// the mask lacks it and only the separate kind argument names it.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= CKestrineDoc::kMouseLeft;
    if (buttons & Qt::RightButton) flags |= CKestrineDoc::kMouseRight;
    if (modifiers & Qt::ShiftModifier) flags |= CKestrineDoc::kMouseShift;
    if (modifiers & Qt::ControlModifier) flags |= CKestrineDoc::kMouseControl;
    return flags;
}

}  // namespace

// The location index takes part in the answer, so the same command can be in another state after a
// change of location. Without a document, -1 stands in for the index.
CommandUi CKestrineView::QueryCommand(int id) const
{
    return commandState.Query(id, document_ ? document_->GetLocationIndex() : -1);
}

// The bars keep lambdas that capture this view, and the view keeps a pointer to the bars, so
// neither may be used after the other is gone. The document handlers use document_ without a null
// check: it must be set before a command can run.
void CKestrineView::RegisterCommands(CommandBars& bars)
{
    bars_ = &bars;
    bars.SetUiQuery([this](int id) { return QueryCommand(id); });
    // Runs after a command, whichever handler it had, so the handlers need not ask for a frame
    // themselves. Until the first frame is done nothing is requested. The redraw flag is raised
    // before the frame is scheduled, so that the frame finds it set.
    bars.SetAfterCommand([this] {
        if (document_ && document_->IsFirstFrameDone()) {
            g_shared.redrawNeeded = true;
            ScheduleFrame();
        }
    });
    // Adapts a handler without arguments to the int argument that SetHandler passes; the value is
    // ignored. The handler is moved into the wrapper, which outlives this function.
    auto on = [&bars](int id, std::function<void()> handler) {
        bars.SetHandler(id, [handler = std::move(handler)](int) { handler(); });
    };

    // Display modes, from the menus and the toolbar.
    for (int id : {Cmd::MenuFullSky, Cmd::ToolbarFullSky, Cmd::MenuSkyDome, Cmd::ToolbarSkyDome,
                   Cmd::MenuSolarSystem, Cmd::ToolbarSolarSystem, Cmd::MenuMilkyWay, Cmd::ToolbarMilkyWay,
                   Cmd::MenuEarthSurface, Cmd::ToolbarEarthSurface, Cmd::MenuEarthGlobe,
                   Cmd::ToolbarEarthGlobe})
        on(id, [this, id] { SetDisplayModeByNumber(ModeOfCommand(id)); });

    // Run and speed.
    on(Cmd::RunForward, [this] { OnRunForward(); });
    on(Cmd::RunReverse, [this] {
        commandState.OnRunReverse();
        document_->RunReverse();
        if (bars_)
            bars_->UpdateCommandUi();  // the toolbar shows the new state at once
    });
    on(Cmd::Pause, [this] {
        commandState.OnPause();
        document_->TogglePause();
    });
    on(Cmd::RealTime, [this] { OnSetToRealTime(); });
    on(Cmd::SpeedUp, [this] { document_->SpeedUp(); });
    on(Cmd::SpeedUpALot, [this] { document_->SpeedUpALot(); });
    on(Cmd::SlowDown, [this] { document_->SlowDown(); });
    on(Cmd::SlowDownALot, [this] { document_->SlowDownALot(); });
    // The sync has to follow the document call, because it copies the lock flags which that call
    // may have changed. The same holds for the outer planets.
    on(Cmd::InnerPlanetSpeed, [this] {
        document_->SetInnerPlanetSpeed();
        SyncLockChecks();
    });
    on(Cmd::OuterPlanetSpeed, [this] {
        document_->SetOuterPlanetSpeed();
        SyncLockChecks();
    });

    // Overlay levels.
    using Step = int (*)(int);
    enum Overlay { Galactic, Compass, Constellations, Planets };
    struct LevelCommand { int id; Overlay overlay; Step step; };
    // Each overlay has three commands that share one level and differ only in the step function,
    // which turns the current level into the next. A new overlay command needs a row here, and a
    // new overlay also a case in the switch below.
    const LevelCommand levelCommands[] = {
        {Cmd::GalacticLines, Galactic, LinesLevel},
        {Cmd::GalacticLabels, Galactic, LabelsLevel},
        {Cmd::CycleGalactic, Galactic, CycleLevel},
        {Cmd::CompassLines, Compass, LinesLevel},
        {Cmd::CompassLabels, Compass, LabelsLevel},
        {Cmd::CycleCompass, Compass, CycleLevel},
        {Cmd::ConstellationLines, Constellations, LinesLevel},
        {Cmd::ConstellationNames, Constellations, LabelsLevel},
        {Cmd::CycleConstellations, Constellations, CycleLevel},
        {Cmd::PlanetLocators, Planets, LinesLevel},
        {Cmd::PlanetNames, Planets, LabelsLevel},
        {Cmd::CyclePlanets, Planets, CycleLevel},
    };
    for (const auto& c : levelCommands) {
        // The row is captured by value: the table is local to this function and is gone by the
        // time a command runs. The new level is stored first and then sent, so the check marks and
        // the document work from the same number.
        on(c.id, [this, c] {
            switch (c.overlay) {
            case Galactic:
                commandState.galacticLevel = c.step(commandState.galacticLevel);
                document_->SetGalacticLevel(commandState.galacticLevel);
                break;
            case Compass:
                commandState.compassLevel = c.step(commandState.compassLevel);
                document_->SetCompassLevel(commandState.compassLevel);
                break;
            case Constellations:
                commandState.constellationLevel = c.step(commandState.constellationLevel);
                document_->SetConstellationLevel(commandState.constellationLevel);
                break;
            case Planets:
                commandState.planetLevel = c.step(commandState.planetLevel);
                document_->SetPlanetLevel(commandState.planetLevel);
                break;
            }
        });
    }
    const std::pair<int, Step> referenceCommands[] = {
        {Cmd::SkyReferenceLines, LinesLevel},     {Cmd::SkyReferenceLabels, LabelsLevel},
        {Cmd::SolarReferenceLines, LinesLevel},   {Cmd::SolarReferenceLabels, LabelsLevel},
        {Cmd::EarthReferenceLines, LinesLevel},   {Cmd::EarthReferenceLabels, LabelsLevel},
        {Cmd::CycleReference, CycleLevel}};
    for (auto [id, step] : referenceCommands) {
        // The init capture copies the step out of the structured binding, which C++17 does not let
        // a lambda capture by name.
        on(id, [this, step = step] {
            // The current mode, not the command id, selects the level. The sky, solar and Earth
            // commands with the same step therefore do the same thing, and a null pointer means
            // the mode has no reference level to change.
            if (int* field = commandState.ReferenceLevelOfMode()) {
                *field = step(*field);
                document_->SetReferenceLevel(*field);
            }
        });
    }

    on(Cmd::MoonDisplay, [this] {
        commandState.moonChecked = !commandState.moonChecked;
        document_->SetMoonDisplay(commandState.moonChecked);
    });

    // Milky Way.
    const std::pair<int, int> starModes[] = {{Cmd::StarModeSelected, 1}, {Cmd::StarModeConstellation, 2},
                                             {Cmd::StarModeConstellationVertex, 3}, {Cmd::StarModeNakedEye, 4},
                                             {Cmd::StarModeAll, 5}};
    for (auto [id, mode] : starModes) {
        // Choosing a star mode directly stores it as well, so a later CycleStarMode goes on from
        // the chosen mode and not from the last cycled one.
        on(id, [this, mode = mode] {
            commandState.milkyWayStarMode = mode;
            document_->SetMilkyWayStarMode(mode);
        });
    }
    on(Cmd::CycleStarMode, [this] {
        commandState.milkyWayStarMode = NextStarMode(commandState.milkyWayStarMode);
        document_->SetMilkyWayStarMode(commandState.milkyWayStarMode);
    });
    // The two layouts exclude each other: each handler sets its own flag and clears the other, so
    // the menu never shows both as checked after a choice.
    on(Cmd::StackedLayout, [this] {
        commandState.stackedChecked = true;
        commandState.lateralChecked = false;
        document_->SetStackedLayout();
    });
    on(Cmd::LateralLayout, [this] {
        commandState.lateralChecked = true;
        commandState.stackedChecked = false;
        document_->SetLateralLayout();
    });

    // Panels, lighting and the view lock.
    on(Cmd::ViewData, [this] {
        commandState.viewDataChecked = !commandState.viewDataChecked;
        commandState.viewDataEnabled = true;
        document_->SetViewDataOn(commandState.viewDataChecked);
    });
    on(Cmd::AtmosphericLighting, [this] {
        commandState.lightingChecked = !commandState.lightingChecked;
        commandState.lightingEnabled = true;
        document_->SetAtmosphericLighting(commandState.lightingChecked);
        // For a visible widget, repaint() runs paintEvent before it returns, where update() would
        // only queue it.
        repaint();
    });
    // The three lock commands share one handler, which picks the sky or the globe lock by the
    // current mode and not by the item used.
    for (int id : {Cmd::SkyLock, Cmd::GlobeLock, Cmd::ToolbarLock})
        on(id, [this] { OnViewLock(); });

    // Zoom.
    on(Cmd::ZoomIn, [this] { document_->ZoomIn(); });
    on(Cmd::ZoomOut, [this] { document_->ZoomOut(); });
    // Only the globe, mode 6, steps through several fits: the step is advanced first, then passed
    // on, so each use of the command gives the next fit. The other modes pass 0 and leave the
    // globe's step as it was.
    on(Cmd::ZoomFull, [this] {
        if (commandState.viewModeCopy == 6) {
            commandState.globeFitStep = NextGlobeFit(commandState.globeFitStep);
            document_->ZoomFull(commandState.globeFitStep);
        } else {
            document_->ZoomFull(0);
        }
    });

    // Dialogs and the rest.
    on(Cmd::Options, [this] { document_->OpenOptionsDialog(this); });
    on(Cmd::UserPlanets, [this] { document_->OpenUserPlanetDialog(this); });
    on(Cmd::UpdateSatelliteData, [this] { document_->OnUpdateSatelliteData(this); });
    on(Cmd::DefaultSatelliteOptions, [this] { document_->EditDefaultSatelliteOptions(); });
    on(Cmd::ShowAllSatellites, [this] { document_->ShowAllSatellites(); });
    on(Cmd::ChooseSatellites, [this] { document_->ChooseSatellites(); });
    on(Cmd::HideAllSatellites, [this] { document_->HideAllSatellites(); });
    // The ready-made selections, in the order of the menu.
    const int predefined[] = {Cmd::ShowIss,      Cmd::ShowTiangong, Cmd::ShowGps,
                              Cmd::ShowGlonass,  Cmd::ShowGalileo,  Cmd::ShowBeidou,
                              Cmd::ShowStarlink, Cmd::ShowSpaceBee, Cmd::ShowOneWeb,
                              Cmd::ShowDebris,   Cmd::ShowChineseAsatDebris, Cmd::ShowRussianAsatDebris,
                              Cmd::ShowGoes,     Cmd::ShowDirecTV,  Cmd::ShowTdrs,
                              Cmd::ShowMeridian, Cmd::ShowIridium};
    // The position in the array is the number the document receives: ShowIss sends 0, ShowGps 2
    // and ShowIridium 16. Moving or inserting an entry shifts the later numbers, so the order has
    // to stay in step with ShowPredefinedSatellites.
    for (int index = 0; index < static_cast<int>(std::size(predefined)); ++index)
        on(predefined[index], [this, index] { document_->ShowPredefinedSatellites(index); });
    on(Cmd::UserGuide, [] { OpenUserGuide(Folders::DataFolder()); });
    on(Cmd::ReleaseNotes, [] { OpenReleaseNotes(Folders::DataFolder()); });
    on(Cmd::PrivacyPolicy, [] { OpenVendorPage("documents/privacypolicy"); });
    on(Cmd::Acknowledgements, [] { OpenVendorPage("documents/acknowledgements"); });
    on(Cmd::Support, [] { OpenVendorPage("home/contact"); });
    // Closes the top-level window instead of quitting the application, so that the exit takes the
    // same path through the close event as the window's own close button.
    on(Cmd::Exit, [this] {
        if (QWidget* frame = window())
            frame->close();
    });
}

// Commands and other callers change the mode through here, so the flags, the document and the bars
// change together. Numbers outside 2 to 6 become 1 before anything is stored: 0 and 7 both select
// the full sky, and SelectMode never sees them.
void CKestrineView::SetDisplayModeByNumber(int n)
{
    if (n < 2 || n > 6)
        n = 1;
    commandState.SelectMode(n);
    switch (n) {
    case 1: document_->ShowFullSky(); break;
    case 2: document_->ShowSkyDome(); break;
    case 3: document_->ShowSolarView(); break;
    case 4: document_->ShowMilkyWay(); break;
    case 5: document_->ShowEarthSurface(); break;
    case 6: document_->ShowEarthGlobe(); break;
    }
    // The bars are null until RegisterCommands has run, and a mode may be set before that.
    if (bars_)
        bars_->UpdateCommandUi();
}

void CKestrineView::OnRunForward()
{
    commandState.OnRunForward();
    document_->RunForward();
}

void CKestrineView::SyncLockChecks()
{
    // The preset speeds lock the view; the lock items must show it, or the next Lock
    // command would lock again and overwrite the remembered location.
    commandState.skyLockChecked = g_viewState.viewLocked;
    commandState.globeLockChecked = g_earthViewState.globeLocked;
}

// Modes 1 and 2 share the sky lock, modes 5 and 6 the globe lock; modes 3 and 4 have none and the
// command does nothing. The flag is flipped and the new value sent: in mode 5 with the globe
// unlocked, globeLockChecked becomes true and SetViewLock(true) follows.
void CKestrineView::OnViewLock()
{
    const int mode = commandState.viewModeCopy;
    if (mode == 1 || mode == 2) {
        commandState.skyLockChecked = !commandState.skyLockChecked;
        document_->SetViewLock(commandState.skyLockChecked);
    } else if (mode == 5 || mode == 6) {
        commandState.globeLockChecked = !commandState.globeLockChecked;
        document_->SetViewLock(commandState.globeLockChecked);
    }
}

// Only level 0 is raised, to 1; a higher level chosen by the user stays. The Earth level is set by
// its own call rather than SetReferenceLevel, so it does not go through the lookup by current
// mode.
void CKestrineView::AfterEclipseChosen()
{
    if (commandState.earthReferenceLevel == 0) {
        commandState.earthReferenceLevel = 1;
        document_->SetEarthReferenceLevel(1);
    }
}

// An index outside the cursor table leaves the present cursor in place, so callers can pass on the
// document's answer unchecked.
void CKestrineView::ApplyCursor(int index)
{
    if (index >= 0 && index < static_cast<int>(g_cursors.size()))
        setCursor(g_cursors[index]);
}

void CKestrineView::mousePressEvent(QMouseEvent* event)
{
    const int kind = ButtonKind(event->button());
    if (!document_ || kind < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    document_->OnButtonDown(MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y(), kind);
    // Keep the mouse while the button is down, so a release outside the window still
    // ends the drag and the clock hold.
    grabMouse();
}

// Qt sends the second press of a double click as this event and not as a press. Passing it on
// gives the document a button down for the release that follows, so two quick clicks count as two
// full clicks.
void CKestrineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mousePressEvent(event);
    else
        QWidget::mouseDoubleClickEvent(event);
}

// With both buttons held, releasing one keeps the grab, since the other is still in buttons(); the
// grab ends with the last of them. The document is told of each release either way.
void CKestrineView::mouseReleaseEvent(QMouseEvent* event)
{
    const int kind = ButtonKind(event->button());
    if (!document_ || kind < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    // Let go of the mouse first: the release may open a modal window (the satellite
    // panel's options), which gets no clicks while this view holds the mouse.
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton)))
        releaseMouse();
    document_->OnButtonUp(MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y(), kind);
}

void CKestrineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!document_)
        return;
    const QPoint p = event->position().toPoint();
    const bool buttonDown = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    if (document_->dragging && !buttonDown) {
        // The release went somewhere else: end the drag here.
        releaseMouse();
        // A move event names no button, so the kind comes from dragButton, which the document kept
        // for the drag. The move itself is still handled afterwards.
        document_->OnButtonUp(MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y(), document_->dragButton);
    }
    document_->OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), p.x(), p.y());
    // The cursor stays fixed during a drag. The flag is read again here because the calls above
    // may have ended the drag.
    if (!document_->dragging)
        ApplyCursor(document_->GetCursorAt(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier));
}

// The wheel position goes out in screen coordinates, unlike the button and move handlers, which
// send view coordinates. The delta is Qt's angle in eighths of a degree: one notch of a common
// wheel is 15 degrees, so 120.
void CKestrineView::wheelEvent(QWheelEvent* event)
{
    if (!document_)
        return;
    const QPoint global = event->globalPosition().toPoint();
    document_->OnMouseWheel(MouseFlags(event->buttons(), event->modifiers()), event->angleDelta().y(),
                            PixelPoint{global.x(), global.y()});
    // An accepted wheel event is not offered to the parent widget.
    event->accept();
}

// Auto-repeat is skipped, so a held key reaches the document once. The base class still gets every
// press.
void CKestrineView::keyPressEvent(QKeyEvent* event)
{
    if (document_ && !event->isAutoRepeat()) {
        // The press of Shift itself is recognised by its key code, because the modifiers may not
        // include it yet; any other key counts as shifted through the modifiers.
        const bool shift = event->key() == Qt::Key_Shift || (event->modifiers() & Qt::ShiftModifier);
        // A key event carries no mouse position, so the pointer is looked up and mapped into the
        // view; it may lie outside the view's bounds.
        const QPoint p = mapFromGlobal(QCursor::pos());
        ApplyCursor(document_->OnKeyDown(shift, PixelPoint{p.x(), p.y()}));
    }
    QWidget::keyPressEvent(event);
}

// The argument is true only when the released key is Shift itself, not when another key is
// released while Shift is held.
void CKestrineView::keyReleaseEvent(QKeyEvent* event)
{
    if (document_ && !event->isAutoRepeat())
        ApplyCursor(document_->OnKeyUp(event->key() == Qt::Key_Shift));
    QWidget::keyReleaseEvent(event);
}

void CKestrineView::resizeEvent(QResizeEvent* event)
{
    if (document_)
        document_->OnSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CKestrineView::focusOutEvent(QFocusEvent* event)
{
    // A drag interrupted by another window (a dialog, a window switch) never sees its
    // release: end it so the clock does not stay held.
    if (document_ && document_->dragging) {
        // A focus event has neither position nor button to report, so the drag is cancelled
        // instead of being finished through OnButtonUp. The mouse grab of the press has to go with
        // it, or other windows would get no clicks.
        document_->CancelDrag();
        releaseMouse();
    }
    QWidget::focusOutEvent(event);
}
