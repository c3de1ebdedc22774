// The ground track of a solar eclipse's shadow for the Earth views (render thread).

#include "solar/Planet.h"

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/TimeScales.h"
#include "solar/BodiesModel.h"
#include "state/State.h"

namespace {

constexpr double kTrackStepDays = 3.472222222222222e-05;  // 3 seconds
// A shadow never stays on the Earth this long; the walk stops here whatever happens.
constexpr int kMaxTrackSteps = 20000;

}  // namespace

void CPlanet::UpdateEclipseTrack()
{
    auto computeAtRenderTime = [this] {
        UpdatePosition(*this);
        const HelioVector home = GetHelioPosition();
        ComputeMoonPositionTopocentric(g_renderClockState.currentTime.julianDay, home.x, home.y, home.z,
                                       RenderObserverFrame(g_renderViewState, g_renderClockState), g_moonPosition,
                                       g_viewPosition);
        g_eclipseShadow.Update(g_renderClockState.currentTime.julianDay, g_renderClockState.siderealAngle,
                               g_sunPosition, g_moonPosition, g_eclipseState);
    };
    auto setRenderTime = [](double jd) {
        g_renderClockState.currentTime.julianDay = jd;
        g_renderClockState.siderealAngle = GreenwichMeanSiderealTime(jd);
    };

    computeAtRenderTime();
    EclipseTrack& track = g_eclipseTrack;
    if (!g_eclipseState.shadowPointValid) {
        track.trackCount = 0;
        return;
    }
    const ClockState frameClock = g_renderClockState;
    const double jd0 = frameClock.currentTime.julianDay;
    if (jd0 < track.trackMinJulianDay || jd0 > track.trackMaxJulianDay)
        track.trackCount = 0;
    if (track.trackCount > 0)
        return;

    for (int n = 0; n < kMaxTrackSteps; ++n) {
        if (n > 0)
            computeAtRenderTime();
        if (!g_eclipseShadow.AddTrackPoint(g_eclipseState, true, g_renderClockState.currentTime.julianDay, track))
            break;
        setRenderTime(jd0 - (n + 1) * kTrackStepDays);
    }
    for (int n = 0; n < kMaxTrackSteps; ++n) {
        setRenderTime(jd0 + (n + 1) * kTrackStepDays);
        computeAtRenderTime();
        if (!g_eclipseShadow.AddTrackPoint(g_eclipseState, false, g_renderClockState.currentTime.julianDay, track))
            break;
    }
    // Back to the frame's own time: the clock as it was, and the Sun, the Moon and the
    // eclipse state computed for it again, not left at the end of the walk.
    g_renderClockState = frameClock;
    computeAtRenderTime();
}
