/*
 * Drives the view and its document through commands and input, then checks the global clock, view,
 * sky, Earth and display states. Run issues a command and Ui reads back its check and enable
 * state, so a test can compare the effect with what the menus show. Mouse and focus input is sent
 * as Qt events where the view's own handling matters, and goes straight to the document elsewhere.
 * Tests that use pixel positions first give the document a size and have the layout computed,
 * because the expected coordinates follow from it.
 */
#include "app/CommandIds.h"
#include "app/UiResources.h"
#include "solar/BodiesModel.h"
#include "support/ViewFixture.h"
#include "sky/StarCatalog.h"

#include <QAction>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <numbers>

namespace {
// Angles in the view states are kept in radians; this factor lets the expected values be written
// in degrees.
constexpr double kDegrees = std::numbers::pi / 180.0;
}

using ViewCommands = ViewFixture;

TEST_F(ViewCommands, SpeedAndRunCommandsFromTheMenu)
{
    // The speed commands are disabled until the clock has started, so this has to come before the
    // steps.
    view->OnSetToRealTime();  // what the first frame does
    EXPECT_TRUE(g_clockState.running);

    struct Step { int command; double speed; bool forward, paused; CommandUi forwardUi, pauseUi, fasterUi; };
    // Each step starts from the speed the one before it left: 11, then 22, then 22 / 1.15 = 19.13,
    // then back to 1. Changing direction or pausing keeps the speed, and a preset speed keeps the
    // direction, so OuterPlanetSpeed goes on running in reverse. RealTime resets the speed and
    // leaves the clock running forward.
    const Step steps[] = {
        {Cmd::SpeedUp, 11.0, true, false, {true, true}, {false, true}, {false, true}},
        {Cmd::SpeedUpALot, 22.0, true, false, {true, true}, {false, true}, {false, true}},
        {Cmd::SlowDown, 22.0 / 1.15, true, false, {true, true}, {false, true}, {false, true}},
        {Cmd::SlowDownALot, 1.0, true, false, {true, true}, {false, true}, {false, true}},
        {Cmd::RunReverse, 1.0, false, false, {false, true}, {false, true}, {false, true}},
        {Cmd::Pause, 1.0, false, true, {false, true}, {true, true}, {false, true}},
        {Cmd::Pause, 1.0, false, false, {false, true}, {false, true}, {false, true}},
        {Cmd::OuterPlanetSpeed, 1e7, false, false, {false, true}, {false, true}, {false, true}},
        {Cmd::RunForward, 1e7, true, false, {true, true}, {false, true}, {false, true}},
        {Cmd::InnerPlanetSpeed, 1.5e6, true, false, {true, true}, {false, true}, {false, true}},
        {Cmd::RealTime, 1.0, true, false, {true, true}, {false, true}, {false, true}},
    };
    for (const auto& s : steps) {
        Run(s.command);
        EXPECT_DOUBLE_EQ(g_clockState.speedFactor, s.speed) << s.command;
        EXPECT_EQ(g_clockState.forward, s.forward) << s.command;
        EXPECT_EQ(g_clockState.paused, s.paused) << s.command;
        EXPECT_EQ(Ui(Cmd::RunForward), s.forwardUi) << s.command;
        EXPECT_EQ(Ui(Cmd::Pause), s.pauseUi) << s.command;
        EXPECT_EQ(Ui(Cmd::SpeedUp), s.fasterUi) << s.command;
        // The menu items show the same state as the rule.
        for (QAction* a : Bars().Actions(Cmd::RunForward))
            EXPECT_EQ(a->isChecked(), s.forwardUi.checked) << s.command;
    }
}

TEST_F(ViewCommands, ModeCommandsSetTheModeItsDefaultsAndTheChecks)
{
    EXPECT_EQ(g_viewState.displayMode, 1);  // no Options.txt: Full Sky
    struct Case { int command; int mode; std::function<void()> check; };
    // Every case enters a mode other than the current one, so its defaults and change flags come
    // from a real switch. The orrery has no scale of its own yet at the first case and gets 1000 /
    // 1e13 = 1e-10, hence the very small tolerance.
    const Case cases[] = {
        {Cmd::MenuSolarSystem, 3, [] {
             EXPECT_NEAR(g_solarViewParams.scale, 1000 / 1e13, 1e-22);
             EXPECT_DOUBLE_EQ(g_solarViewParams.tilt, 30 * kDegrees);
             EXPECT_DOUBLE_EQ(g_solarViewParams.spin, 10 * kDegrees);
         }},
        {Cmd::ToolbarMilkyWay, 4, [] {
             for (bool changed : g_milkyWayViewState.changeFlags)
                 EXPECT_TRUE(changed);
         }},
        {Cmd::MenuEarthGlobe, 6, [] {
             EXPECT_TRUE(g_viewState.layoutChanged);
             EXPECT_TRUE(g_earthViewState.panChanged && g_earthViewState.rotationChanged &&
                         g_earthViewState.referenceLevelChanged);
         }},
        {Cmd::ToolbarSkyDome, 2, [] {}},
        {Cmd::MenuEarthSurface, 5, [] {}},
        {Cmd::ToolbarFullSky, 1, [] {}},
    };
    for (const auto& c : cases) {
        Run(c.command);
        EXPECT_EQ(g_viewState.displayMode, c.mode) << c.command;
        EXPECT_EQ(view->commandState.viewModeCopy, c.mode);
        c.check();
        // Slot 0 is a filler, so that the modes 1 to 6 can index the array directly.
        const int menuIds[] = {0, Cmd::MenuFullSky, Cmd::MenuSkyDome, Cmd::MenuSolarSystem,
                               Cmd::MenuMilkyWay, Cmd::MenuEarthSurface, Cmd::MenuEarthGlobe};
        for (int m = 1; m <= 6; ++m)
            EXPECT_EQ(Ui(menuIds[m]), (CommandUi{m == c.mode, m != c.mode})) << c.mode << " " << m;
    }
    // The orrery keeps a scale it already has.
    g_solarViewParams.scale = 5.0;
    // The loop ended in mode 1, so this is a true change of mode and would bring back the default
    // scale if an existing one were not kept.
    Run(Cmd::MenuSolarSystem);
    EXPECT_EQ(g_solarViewParams.scale, 5.0);
}

TEST_F(ViewCommands, LevelCommandsReachTheDocumentOfTheCurrentMode)
{
    Run(Cmd::MenuSolarSystem);
    Run(Cmd::SolarReferenceLabels);  // level 1 -> 2
    EXPECT_EQ(g_solarViewParams.directionLevel, 2);
    Run(Cmd::SolarReferenceLabels);  // 2 -> 0
    EXPECT_EQ(g_solarViewParams.directionLevel, 0);
    EXPECT_EQ(g_skyViewState.equatorialLevel, 1);  // the sky's level is untouched

    Run(Cmd::MenuSkyDome);
    // A selection is made first to show that cycling the constellations drops it, with -1 meaning
    // none.
    g_skyViewState.selectedConstellation = 7;
    Run(Cmd::CycleConstellations);
    EXPECT_EQ(g_skyViewState.constellationLevel, 1);
    EXPECT_EQ(g_skyViewState.selectedConstellation, -1);
    // The shared reference command acts on the level of the current mode, here the sky's, which
    // goes from 1 to 2.
    Run(Cmd::CycleReference);
    EXPECT_EQ(g_skyViewState.equatorialLevel, 2);
    Run(Cmd::GalacticLabels);
    Run(Cmd::CompassLines);
    EXPECT_EQ(g_skyViewState.galacticLevel, 2);
    EXPECT_EQ(g_displayState.compassLevel, 1);
    Run(Cmd::ViewData);
    EXPECT_FALSE(g_displayState.viewDataOn);
    Run(Cmd::AtmosphericLighting);
    EXPECT_TRUE(g_skyViewState.atmosphericLighting);

    // Milky Way star modes and layouts.
    Run(Cmd::ToolbarMilkyWay);
    Run(Cmd::StarModeNakedEye);
    EXPECT_EQ(g_milkyWayViewState.starMode, 4);
    // Two cycles are needed to see the wrap: 4 goes to 5, and 5 goes to 1.
    Run(Cmd::CycleStarMode);
    Run(Cmd::CycleStarMode);
    EXPECT_EQ(g_milkyWayViewState.starMode, 1);
    Run(Cmd::LateralLayout);
    EXPECT_FALSE(g_milkyWayViewState.stacked);
    EXPECT_EQ(Ui(Cmd::LateralLayout), (CommandUi{true, true}));
    EXPECT_EQ(Ui(Cmd::StackedLayout), (CommandUi{false, true}));
}

TEST_F(ViewCommands, PresetSpeedLockShowsAndUnlocksToTheSavedPlace)
{
    view->OnSetToRealTime();
    Run(Cmd::MenuSkyDome);
    // The place in force when the lock is set is the one that unlocking brings back, so a known
    // latitude goes in before the preset speed. It is 10 degrees here, and it returns although the
    // place has moved to 20 by then.
    g_viewState.currentLocation.latitudeRad = 10 * kDegrees;
    Run(Cmd::InnerPlanetSpeed);
    EXPECT_TRUE(g_viewState.viewLocked);
    EXPECT_EQ(Ui(Cmd::SkyLock), (CommandUi{true, true}));
    EXPECT_EQ(Ui(Cmd::ToolbarLock), (CommandUi{true, true}));

    // The place moves while locked; the next Lock command unlocks and goes back.
    g_viewState.currentLocation.latitudeRad = 20 * kDegrees;
    Run(Cmd::SkyLock);
    EXPECT_FALSE(g_viewState.viewLocked);
    EXPECT_DOUBLE_EQ(g_viewState.currentLocation.latitudeRad, 10 * kDegrees);
}

TEST_F(ViewCommands, EarthGlobeDisablesBodyCommandsAndEnablesItsOwn)
{
    Run(Cmd::MenuEarthGlobe);
    // A command can be used when it is both enabled and has a handler. Lacking either one is
    // enough to pass here, while the next loop asks for both.
    for (int id : {Cmd::UserPlanets,
                   Cmd::PlanetLocators, Cmd::CyclePlanets, Cmd::ToolbarUnused})
        EXPECT_FALSE(Ui(id).enabled && Bars().HasHandler(id)) << id;
    // The Earth views' own commands work.
    for (int id : {Cmd::ZoomIn, Cmd::ZoomOut, Cmd::ZoomFull, Cmd::GlobeLock, Cmd::EarthReferenceLines,
                   Cmd::MoonDisplay, Cmd::DefaultSatelliteOptions, Cmd::ShowAllSatellites,
                   Cmd::ChooseSatellites, Cmd::UpdateSatelliteData,
                   Cmd::ShowIss, Cmd::ShowIridium, Cmd::HideAllSatellites})
        EXPECT_TRUE(Ui(id).enabled && Bars().HasHandler(id)) << id;
    EXPECT_TRUE(Bars().HasHandler(Cmd::Options));
    EXPECT_TRUE(Bars().HasHandler(Cmd::UserGuide));
}

// The Earth views' zoom, fit and lock commands act on the Earth display's live block.
TEST_F(ViewCommands, EarthZoomFitAndLockCommands)
{
    view->resize(1020, 720);
    doc->OnSize(1020, 720);
    Run(Cmd::MenuEarthGlobe);
    // This is a reference to the live block and not a copy, so each check below reads what the
    // latest command left there.
    const PlanetViewParams& live = doc->bodies->liveEarthView;
    EXPECT_EQ(g_viewState.projectionRect, (PixelRect{10, 10, 1010, 710}));
    // The scale is distance per pixel, so a larger number shows more. The rectangle is 1000 by
    // 700, and the divisors 640 and 940 are 60 less than its height and its width: the Earth is
    // fitted to the height and gives about 19.9, the two wider fits use the width.
    EXPECT_NEAR(live.globeScale, 6371.0 / 640.0 * 2.0, 1e-9);
    // Zooming in divides the scale by 1.15, here from about 19.9 to 17.3, and zooming out
    // multiplies by the same factor.
    Run(Cmd::ZoomIn);
    EXPECT_NEAR(live.globeScale, 6371.0 / 640.0 * 2.0 / 1.15, 1e-9);
    // The fit cycles through the Earth, the geostationary ring and the Moon's orbit.
    const double fits[] = {42000.0 / 940.0 * 2.0, 400000.0 / 940.0 * 2.0, 6371.0 / 640.0 * 2.0};
    // The globe already has the first fit, so ZoomFull moves on to the second one even after a
    // zoom, and the third call comes round to the Earth again. Each fit sets the scale afresh and
    // drops the earlier zoom step.
    for (double fit : fits) {
        Run(Cmd::ZoomFull);
        EXPECT_NEAR(live.globeScale, fit, 1e-9);
    }
    Run(Cmd::GlobeLock);
    EXPECT_TRUE(g_earthViewState.globeLocked);
    EXPECT_TRUE(Ui(Cmd::GlobeLock).checked);
    Run(Cmd::GlobeLock);
    EXPECT_FALSE(g_earthViewState.globeLocked);

    Run(Cmd::MenuEarthSurface);
    // The map spreads a full turn of 2 pi over 980 pixels, 20 less than the width of the
    // rectangle.
    EXPECT_NEAR(live.mapScale, 2.0 * std::numbers::pi / 980.0, 1e-12);
    Run(Cmd::ZoomOut);
    EXPECT_NEAR(live.mapScale, 2.0 * std::numbers::pi / 980.0 * 1.15, 1e-12);
    // On the map ZoomFull returns to the starting scale at once, instead of stepping through
    // several fits as on the globe.
    Run(Cmd::ZoomFull);
    EXPECT_NEAR(live.mapScale, 2.0 * std::numbers::pi / 980.0, 1e-12);
    Run(Cmd::EarthReferenceLabels);
    EXPECT_EQ(live.referenceLevel, 2);

    // The Moon on the globe: on from the start, the command turns it off and on.
    Run(Cmd::MenuEarthGlobe);
    EXPECT_TRUE(doc->bodies->earthDisplay.MoonDisplayOn());
    EXPECT_EQ(Ui(Cmd::MoonDisplay), (CommandUi{true, true}));
    Run(Cmd::MoonDisplay);
    EXPECT_FALSE(doc->bodies->earthDisplay.MoonDisplayOn());
    EXPECT_EQ(Ui(Cmd::MoonDisplay), (CommandUi{false, true}));
    Run(Cmd::MoonDisplay);
    EXPECT_TRUE(doc->bodies->earthDisplay.MoonDisplayOn());
}

TEST_F(ViewCommands, DragTurnsTheSkyAndHoldsTheClockUntilRelease)
{
    view->OnSetToRealTime();
    Run(Cmd::MenuSkyDome);
    view->resize(700, 600);
    doc->OnSize(700, 600);
    doc->ComputeViewLayout();
    // The dome gets a square. The height of 600 less 10 at either edge leaves 580, and the square
    // lies against the right margin, from 690 - 580 = 110 to 690.
    EXPECT_EQ(g_viewState.projectionRect, (PixelRect{110, 10, 690, 590}));
    // Kept before the press, because the drag changes the current location itself.
    const double latitude = g_viewState.currentLocation.latitudeRad;
    const double longitude = g_viewState.currentLocation.longitudeRad;

    // As in Qt, button is the one that caused the event and buttons are those held afterwards. A
    // move therefore has no causing button, and a release no longer lists the one let go.
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, buttons, mods);
        QApplication::sendEvent(view, &e);
    };
    send(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(doc->dragging);
    EXPECT_TRUE(g_clockState.held);
    // Ten pixels turn the view by three degrees here, or 0.3 degrees a pixel, on both axes.
    send(QEvent::MouseMove, {390, 290}, Qt::NoButton, Qt::LeftButton);
    // Up and to the left by ten pixels: three degrees south and west.
    EXPECT_NEAR(g_viewState.currentLocation.latitudeRad, latitude - 3 * kDegrees, 1e-12);
    EXPECT_NEAR(g_viewState.currentLocation.longitudeRad, longitude - 3 * kDegrees, 1e-12);
    // Released far outside the window: the grab still delivers the release.
    send(QEvent::MouseButtonRelease, {-500, 2000}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(doc->dragging);
    EXPECT_FALSE(g_clockState.held);

    // A release that never arrives: the next plain move ends the drag.
    send(QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(g_clockState.held);
    // With no button in the held set, this move tells the view that the release was missed, so the
    // clock is not left held.
    send(QEvent::MouseMove, {420, 300}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(doc->dragging);
    EXPECT_FALSE(g_clockState.held);

    // Losing the focus mid-drag ends it too.
    send(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(view, &focusOut);
    EXPECT_FALSE(doc->dragging);
    EXPECT_FALSE(g_clockState.held);
    EXPECT_FALSE(g_shared.mouseButtonDown);
}

TEST_F(ViewCommands, ShiftPicksAndCursors)
{
    Run(Cmd::MenuSkyDome);
    doc->OnSize(700, 600);
    doc->ComputeViewLayout();
    // A star is selected first so that the clearing can be seen. The square from (110, 10) to
    // (690, 590) has its centre at (400, 300) and a radius of 290; the point (115, 15) is 285 away
    // on both axes, about 403 in a straight line, and so lies outside the circle.
    g_displayState.selectedStar = 12;
    // Inside the dome's square but outside its circle: the selection is cleared.
    doc->OnButtonDown(CKestrineDoc::kMouseShift, 115, 15, 0);
    EXPECT_FALSE(g_shared.starPickPending);
    EXPECT_EQ(g_displayState.selectedStar, -1);
    // Each press is paired with a release, so the next one does not begin in the middle of a drag.
    doc->OnButtonUp(0, 115, 15, 0);
    // Inside the circle: a pick waits for the release; any movement cancels it.
    doc->OnButtonDown(CKestrineDoc::kMouseShift, 400, 300, 0);
    EXPECT_TRUE(g_shared.starPickPending);
    // One pixel is enough to cancel the pick, as there is no tolerance for a shaky click.
    doc->OnMouseMove(CKestrineDoc::kMouseShift, 401, 300);
    EXPECT_FALSE(g_shared.starPickPending);
    doc->OnButtonUp(0, 401, 300, 0);
    // The right button never picks.
    doc->OnButtonDown(CKestrineDoc::kMouseShift, 400, 300, 2);
    EXPECT_FALSE(g_shared.starPickPending);
    doc->OnButtonUp(0, 400, 300, 2);

    // The pick cursor needs both Shift and a sky mode: at the same point the orrery gives the
    // arrow even with Shift down.
    EXPECT_EQ(doc->GetCursorAt(400, 300, true), kPickCursor);
    EXPECT_EQ(doc->GetCursorAt(400, 300, false), kArrowCursor);
    EXPECT_EQ(doc->OnKeyUp(true), kArrowCursor);
    Run(Cmd::MenuSolarSystem);
    EXPECT_EQ(doc->GetCursorAt(400, 300, true), kArrowCursor);
    EXPECT_EQ(doc->OnKeyDown(true, {400, 300}), -1);

    // The wheel zooms the orrery by 1.2 a notch.
    const double scale = g_solarViewParams.scale;
    // A wheel notch counts 120, so 240 is two notches and the factor is 1.2 * 1.2 = 1.44.
    doc->OnMouseWheel(0, 240, {0, 0});
    EXPECT_DOUBLE_EQ(g_solarViewParams.scale, scale * 1.44);
}

// A Shift-click on a star of the last drawn frame selects it when the button comes up;
// a plain click with constellations shown selects the nearest name.
TEST_F(ViewCommands, SkyPicksResolveOnRelease)
{
    Run(Cmd::MenuFullSky);
    doc->OnSize(900, 600);
    doc->ComputeViewLayout();
    // No frame is drawn in this test, so the view state is handed to the render side and the stars
    // are projected by hand. This has to follow the layout, since the screen positions depend on
    // it.
    g_renderViewState = g_viewState;
    g_starCatalog.ProjectToScreen();
    int sirius = -1;
    for (int i = 0; i < g_starCatalog.GetStarCount() && sirius < 0; ++i)
        if (g_starCatalog.GetStar(i)->properName == "Sirius")
            sirius = i;
    // Stop here if the name was not found, since -1 must not be used as a star index.
    ASSERT_GE(sirius, 0);
    const CStarRecord* star = g_starCatalog.GetStar(sirius);
    // Mouse positions are whole pixels, so the click may be up to half a pixel off the star on
    // each axis and still has to find it.
    const int x = static_cast<int>(std::lround(star->screenX));
    const int y = static_cast<int>(std::lround(star->screenY));
    g_displayState.selectedStar = -1;
    doc->OnButtonDown(CKestrineDoc::kMouseShift, x, y, 0);
    EXPECT_EQ(g_displayState.selectedStar, -1);
    doc->OnButtonUp(0, x, y, 0);
    EXPECT_EQ(g_displayState.selectedStar, sirius);
    EXPECT_FALSE(g_shared.starPickPending);

    g_skyViewState.constellationLevel = 1;
    g_skyViewState.selectedConstellation = -1;
    // Clicking right at the projected position of a name makes it the nearest one, so the expected
    // index is simply the 0 asked for here.
    const CConstellationRecord* label = g_starCatalog.GetConstellation(0);
    const int lx = static_cast<int>(std::lround(label->screenX));
    const int ly = static_cast<int>(std::lround(label->screenY));
    doc->OnButtonDown(0, lx, ly, 0);
    doc->OnButtonUp(0, lx, ly, 0);
    EXPECT_EQ(g_skyViewState.selectedConstellation, 0);
    EXPECT_FALSE(g_shared.constellationPickPending);
}

TEST_F(ViewCommands, OptionsAreWrittenAtShutdownAndChooseTheFirstMode)
{
    g_displayState.rightAscensionFormat = 1;
    Run(Cmd::MenuSolarSystem);
    doc->Shutdown();
    // A new run reads them back and opens in the same mode.
    g_displayState = DisplayState{};
    // The display state was put back to its defaults just before, so the format of 1 can come only
    // from the file. The mode is read into the dialog's own member and is checked there, not in
    // the view state.
    CDisplayOptionDlg reader;
    ASSERT_TRUE(reader.ReadOptionsFile());
    EXPECT_EQ(reader.displayMode, 3);
    EXPECT_EQ(g_displayState.rightAscensionFormat, 1);
}
