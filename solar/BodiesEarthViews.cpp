// The bodies model's side of the Earth views: it holds the Earth display, starts it and
// lays it out, and supplies the Sun and the Moon of each frame. The Earth-view commands
// go from the document to the Earth display directly.

#include "solar/BodiesModel.h"

#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "platform/Folders.h"
#include "state/State.h"

void CBodiesModel::InitEarthDisplay()
{
    SetUpEarthDisplay();
    LoadEarthOutlines();
}

void CBodiesModel::SetUpEarthDisplay()
{
    // The globe is sized by the Earth record's radius, the usual one without it.
    const double radiusKm = HasEarth() && Earth().GetBodyData()->radius > 0.0 ? Earth().GetBodyData()->radius
                                                                              : CEarthDisplay::kEarthRadiusKm;
    earthDisplay.Setup(&liveEarthView, &renderEarthView, radiusKm);
    UseEarthForSatellites();
}

void CBodiesModel::StartSatellites()
{
    earthDisplay.StartSatellites();
    UseEarthForSatellites();
}

void CBodiesModel::UseEarthForSatellites()
{
    // The satellites' track points take the Sun's place from the Earth's orbit.
    if (HasEarth() && earthDisplay.SatelliteManager())
        earthDisplay.SatelliteManager()->SetEarthPlanet(&Earth());
}

void CBodiesModel::LoadEarthOutlines()
{
    // A missing or broken file leaves its set empty; the views draw the rest.
    earthDisplay.LoadOutlineSet(Folders::DataFolder() / "Earth");
}

void CBodiesModel::LayoutEarthDisplay()
{
    // The Sun and the Moon where the last frame put them, with that frame's clock; their
    // J2000 places turned to the date that the sidereal angle turns.
    const FrameRotation toDate = RenderObserverFrame(g_renderViewState, g_renderClockState).toDate;
    double sunRa = 0.0, sunDec = 0.0, moonRa = 0.0, moonDec = 0.0;
    toDate.Apply(g_sunPosition.rightAscension, g_sunPosition.declination, &sunRa, &sunDec);
    toDate.Apply(g_moonPosition.rightAscension, g_moonPosition.declination, &moonRa, &moonDec);
    earthDisplay.SetSubPoints(sunRa, sunDec, moonRa, moonDec, g_renderClockState.siderealAngle);
    earthDisplay.Layout();
}

void CBodiesModel::DrawEarthDisplay(CDeviceContext& dc)
{
    UpdateEarthViewPositions();
    earthDisplay.Draw(dc);
}
