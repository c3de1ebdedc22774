#include "state/State.h"

// The process-wide state, in the order it is built: the render copies and the frame's
// Sun, Moon and eclipse, the wake event, the live sets, then the shared block. (The
// eclipse shadow and the star catalogue sit between the event and the live sets; they
// live beside their own code.)
ClockState g_renderClockState;
ViewState g_renderViewState;
DisplayState g_renderDisplayState;
SkyViewState g_renderSkyViewState;
SolarViewParams g_renderSolarViewParams;
EarthViewState g_renderEarthViewState;
MilkyWayViewState g_renderMilkyWayViewState;
SunPosition g_sunPosition;
MoonPosition g_moonPosition;
ViewPosition g_viewPosition;
EclipseState g_eclipseState;
EclipseTrack g_eclipseTrack;

// Made once and never destroyed: a process that exits while the render thread waits on
// it (exit() from anywhere) must not destroy it under the waiting thread.
AutoResetEvent& g_triggerDrawingEvent = *new AutoResetEvent;

ClockState g_clockState;
ViewState g_viewState;
DisplayState g_displayState;
SkyViewState g_skyViewState;
SolarViewParams g_solarViewParams;
EarthViewState g_earthViewState;
MilkyWayViewState g_milkyWayViewState;

SharedGlobals g_shared;
