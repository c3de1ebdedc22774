// The bodies model's side of the Earth views: it holds the Earth display and hands it
// the Earth-view commands, and supplies the Sun and the Moon of each frame.

#include "solar/BodiesModel.h"

#include "astro/Moon.h"
#include "astro/Orbits.h"
#include "platform/Folders.h"
#include "state/State.h"

void CBodiesModel::InitEarthDisplay()
{
    // The globe is sized by the Earth record's radius, the usual one without it.
    const double radiusKm = HasEarth() && Earth().GetBodyData()->radius > 0.0 ? Earth().GetBodyData()->radius
                                                                              : CEarthDisplay::kEarthRadiusKm;
    earthDisplay.Setup(&liveEarthView, &renderEarthView, radiusKm);
    // The satellites' track points take the Sun's place from the Earth's orbit.
    if (HasEarth() && earthDisplay.SatelliteManager())
        earthDisplay.SatelliteManager()->SetEarthPlanet(&Earth());
    LoadEarthOutlines();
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

bool CBodiesModel::BeginEarthDrag(unsigned flags) { return earthDisplay.BeginDrag(flags); }
void CBodiesModel::OnMouseMove(int dx, int dy, int button) { earthDisplay.OnMouseMove(dx, dy, button); }
void CBodiesModel::OnMouseWheel(int delta) { earthDisplay.OnMouseWheel(delta); }
void CBodiesModel::OnSize() { earthDisplay.OnSize(); }
void CBodiesModel::ZoomEarthDisplay(int step, int preset) { earthDisplay.Zoom(step, preset); }
void CBodiesModel::ResetEarthView() { earthDisplay.ResetView(); }
void CBodiesModel::EnableSatelliteDialogs(QWidget* parent) { earthDisplay.EnableSatelliteDialogs(parent); }
void CBodiesModel::EditDefaultDisplayOptions() { earthDisplay.EditDefaultDisplayOptions(); }
void CBodiesModel::ShowAllSatellites() { earthDisplay.ShowAllSatellites(); }
void CBodiesModel::ChooseSatellites() { earthDisplay.ChooseSatellites(); }
void CBodiesModel::HideAllSatellites() { earthDisplay.HideAllSatellites(); }
void CBodiesModel::ShowPredefinedSatellites(int index) { earthDisplay.ShowPredefinedSatellites(index); }
void CBodiesModel::ReloadSatelliteData() { earthDisplay.ReloadSatelliteData(); }
void CBodiesModel::SelectSatelliteAt(int x, int y) { earthDisplay.SelectSatelliteAt(x, y); }
void CBodiesModel::EditSelectedSatelliteOptions() { earthDisplay.EditSelectedSatelliteOptions(); }

void CBodiesModel::DrawEarthDisplay(CDeviceContext& dc)
{
    UpdateEarthViewPositions();
    earthDisplay.Draw(dc);
}
