#include "solar/UserPlanetEditor.h"

#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "platform/DeviceContext.h"
#include "solar/OrbitPlaneOverlay.h"
#include "solar/SolarOrbitDlg.h"
#include "state/State.h"

#include <mutex>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kAU = 1.495978707e11;
constexpr COLORREF kObjectPlate = RGB(14, 52, 47);
constexpr COLORREF kReferencePlate = RGB(50, 50, 50);
constexpr COLORREF kObjectWedge = RGB(18, 75, 65);
constexpr COLORREF kReferenceWedge = RGB(70, 70, 70);
constexpr COLORREF kHighlight = RGB(140, 140, 0);

}  // namespace

CUserPlanetEditor::CUserPlanetEditor()
{
    // The preview shows its orbit and its name.
    preview_[0].SetLocatorShown(true);
    preview_[0].SetNameShown(true);
}

CUserPlanetEditor::~CUserPlanetEditor()
{
    if (dialog_) {
        dialog_->DetachOwner();
        delete dialog_;
    }
}

void CUserPlanetEditor::ToModelUnits(SolarOrbitDlgData& v)
{
    v.argumentOfPeriapsis *= kDegreesToRadians;
    v.inclination *= kDegreesToRadians;
    v.ascendingNode *= kDegreesToRadians;
    v.meanAnomaly *= kDegreesToRadians;
    v.semiMajorAxis *= kAU;
    v.diameter *= 1000.0;
    v.epochMeanAnomaly = v.meanAnomaly;
    v.epochJulianDay = UniversalToDynamicalTime(g_clockState.currentTime.julianDay);
}

bool CUserPlanetEditor::OpenDialog(QWidget* owner, ISolarOrbitOwner* model, const std::vector<std::string>& names)
{
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return false;
    }
    editedIndex_ = -1;
    dialog_ = new CSolarOrbitDlg(model, owner);
    open_ = true;
    dialog_->Rules().SetObjectList(-1, names);
    dialog_->Refresh();
    dialog_->show();
    ApplyDialogValues();
    changeCode_ = kChangeNone;
    return true;
}

int CUserPlanetEditor::OnDialogClosed()
{
    std::scoped_lock lock(g_shared.drawingLock);
    open_ = false;
    dialog_ = nullptr;
    return 0;
}

bool CUserPlanetEditor::ApplyDialogValues()
{
    if (!dialog_ || !open_)
        return false;
    SolarOrbitDlgData values;
    dialog_->Rules().GetDialogValues(values);
    ToModelUnits(values);
    std::scoped_lock lock(g_shared.drawingLock);
    DetectChange(values);
    preview_[0].SetUserValues(values);
    values.inclination = 0.0;
    preview_[1].SetUserValues(values);
    return true;
}

void CUserPlanetEditor::DetectChange(const SolarOrbitDlgData& v)
{
    SolarOrbitDlgData p;
    preview_[0].GetUserRecord(p);
    const struct {
        bool differs;
        UserPlanetChange code;
    } checks[] = {
        {v.semiMajorAxis != p.semiMajorAxis, kChangeSemiMajorAxis},
        {v.red != p.red, kChangeRed},
        {v.green != p.green, kChangeGreen},
        {v.blue != p.blue, kChangeBlue},
        {v.diameter != p.diameter, kChangeDiameter},
        {v.eccentricity != p.eccentricity, kChangeEccentricity},
        {v.inclination != p.inclination, kChangeInclination},
        {v.meanAnomaly != p.meanAnomaly, kChangeMeanAnomaly},
        {v.mass != p.mass, kChangeMass},
        {v.name != p.name, kChangeName},
        {v.ascendingNode != p.ascendingNode, kChangeNode},
        {v.reflectivity != p.reflectivity, kChangeReflectivity},
        {v.argumentOfPeriapsis != p.argumentOfPeriapsis, kChangePeriapsis},
    };
    for (const auto& c : checks)
        if (c.differs)
            changeCode_ = c.code;
}

int CUserPlanetEditor::LoadIntoDialog(const SolarOrbitDlgData& values, int index)
{
    editedIndex_ = index;
    if (!dialog_)
        return 0;
    dialog_->Rules().FillFields(values);
    dialog_->Refresh();
    return 1;
}

bool CUserPlanetEditor::RefreshDialogList(int index, const std::vector<std::string>& names)
{
    editedIndex_ = index;
    if (!dialog_)
        return false;
    const bool result = dialog_->Rules().SetObjectList(index, names);
    dialog_->Refresh();
    return result;
}

int CUserPlanetEditor::GetEditedIndex() const
{
    return open_ ? editedIndex_.load() : -2;
}

void CUserPlanetEditor::DrawPreview(CDeviceContext& dc, COrbitPlaneOverlay* a, COrbitPlaneOverlay* b,
                                    std::vector<PixelRect>* placedNames)
{
    if (!open_ || !a || !b)
        return;
    OrreryPoint sun;
    ProjectOrreryPoint(0.0, 0.0, 0.0, &sun.x, &sun.y, &sun.depth,
                       RenderOrreryProjection(g_renderSolarViewParams, g_renderViewState));
    CPlanet& object = preview_[0];
    CPlanet& flat = preview_[1];
    object.PrepareOrreryOrbit();
    flat.PrepareOrreryOrbit();
    const double inclination = object.CurrentElements().i;
    int objectCount = 0;
    int flatCount = 0;
    const OrbitPoint* objectPoints = object.GetOrbitPoints(objectCount);
    const OrbitPoint* flatPoints = flat.GetOrbitPoints(flatCount);
    a->Build(inclination, objectPoints, objectCount, sun.x, sun.y, sun.depth, kObjectPlate);
    b->Build(flat.CurrentElements().i, flatPoints, flatCount, sun.x, sun.y, sun.depth, kReferencePlate);

    const int code = changeCode_;
    const bool highlightB = code == kChangeNode;
    const bool highlightA = code == kChangePeriapsis;
    const COLORREF wedgeB = highlightB ? kHighlight : kReferenceWedge;
    const COLORREF wedgeA = highlightA ? kHighlight : kObjectWedge;
    const double periapsis = object.CurrentElements().w;
    const double node = object.CurrentElements().node;
    auto drawA = [&](int part) { a->Draw(dc, part, false, true, wedgeA, highlightA, periapsis); };
    auto drawB = [&](int part) { b->Draw(dc, part, true, false, wedgeB, highlightB, node); };

    // The half of the plate that faces the viewer goes on top of the ecliptic's plate.
    const double tilt = g_renderSolarViewParams.tilt;
    if ((tilt >= 0.0 && inclination >= 0.0) || (tilt < 0.0 && inclination < 0.0)) {
        drawA(2);
        drawB(1);
        drawA(1);
    } else {
        drawA(1);
        drawB(1);
        drawA(2);
    }
    object.DrawInOrrery(dc, object, nullptr, b, false, placedNames);
}
