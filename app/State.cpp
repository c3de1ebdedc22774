/*
 * Defines the global state objects once for the whole program: seven types have a plain and a
 * g_render object, g_shared stands alone.
 */
#include "app/State.h"

ClockState g_clockState, g_renderClockState;
ViewState g_viewState, g_renderViewState;
DisplayState g_displayState, g_renderDisplayState;
SkyViewState g_skyViewState, g_renderSkyViewState;
SolarViewParams g_solarViewParams, g_renderSolarViewParams;
EarthViewState g_earthViewState, g_renderEarthViewState;
MilkyWayViewState g_milkyWayViewState, g_renderMilkyWayViewState;

SharedGlobals g_shared;
