// The bodies model's side of the user-defined bodies: the dialog's store, delete and load,
// and the preview it refreshes. Records that the render thread draws change under the
// drawing lock; files are written and dialogs refreshed outside it.

#include "solar/BodiesModel.h"

#include "platform/MessageSink.h"
#include "solar/SolarOrbitDlg.h"
#include "state/State.h"

#include <mutex>

std::vector<std::string> CBodiesModel::BuildUserPlanetNameList()
{
    std::vector<std::string> names;
    userPlanetNameCount = 0;
    const int count = std::clamp(userPlanetCount, 0, kMaxUser);
    for (int k = 0; k < count && k < kMaxUserNames; ++k) {
        userPlanetNames[k] = userPlanets[k].BodyData().name;
        names.push_back(userPlanetNames[k]);
        ++userPlanetNameCount;
    }
    return names;
}

bool CBodiesModel::ShowUserPlanetsDialog(QWidget* owner)
{
    return editor.OpenDialog(owner, this, BuildUserPlanetNameList());
}

int CBodiesModel::StoreUserPlanet(int index, SolarOrbitDlgData* values)
{
    if (!editor.ApplyDialogValues() || !values)
        return 0;
    SolarOrbitDlgData record = *values;
    CUserPlanetEditor::ToModelUnits(record);
    int slot = index;
    {
        std::scoped_lock lock(g_shared.drawingLock);
        if (index == -1) {
            if (userPlanetCount >= kMaxUser)
                slot = -1;  // no room for an eleventh
            else
                slot = userPlanetCount;
        } else if (index < 0 || index >= userPlanetCount) {
            slot = -1;
        }
        if (slot >= 0) {
            CPlanet& body = userPlanets[slot];
            body.SetUserValues(record);
            if (slot == userPlanetCount) {
                // A new body is shown as one read from the file would be.
                body.SetLocatorShown(true);
                body.SetNameShown(false);
                body.SetInfoSelected(false);
                ++userPlanetCount;
            }
        }
    }
    if (slot < 0) {
        MessageSink::Show("There is room for ten User Defined Objects only.");
        return 0;
    }
    g_shared.redrawNeeded = true;
    SaveUserPlanets();
    return editor.RefreshDialogList(slot, BuildUserPlanetNameList()) ? 1 : 0;
}

int CBodiesModel::DeleteUserPlanet(int index)
{
    int selection = -1;
    {
        std::scoped_lock lock(g_shared.drawingLock);
        if (index < 0 || index >= userPlanetCount || userPlanetCount > kMaxUser)
            return 0;
        // Later bodies move down; display flags stay with their slots.
        for (int i = index; i < userPlanetCount - 1; ++i) {
            SolarOrbitDlgData record;
            userPlanets[i + 1].GetUserRecord(record);
            userPlanets[i].SetUserValues(record);
        }
        --userPlanetCount;
        selection = index < userPlanetCount ? index : userPlanetCount - 1;
    }
    g_shared.redrawNeeded = true;
    SaveUserPlanets();
    return editor.RefreshDialogList(selection, BuildUserPlanetNameList()) ? 1 : 0;
}

bool CBodiesModel::SaveUserPlanets()
{
    if (userPlanetsPath_.empty()) {
        // No per-user folder could be found or made: the change stays for this run only,
        // and the user is told so at once rather than finding the bodies gone next time.
        MessageSink::Show("Could not open User-Defined Planet Data file for write: " +
                          (std::filesystem::path("Varnholt Mfg") / "VarnholtQuenlith" / kUserPlanetsFileName).string() +
                          "\r\n");
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(userPlanetsPath_.parent_path(), ignored);
    return WriteUserPlanetsFile(userPlanetsPath_);
}

int CBodiesModel::LoadUserPlanetIntoDialog(int index)
{
    SolarOrbitDlgData record;
    {
        std::scoped_lock lock(g_shared.drawingLock);
        if (index < 0 || index >= userPlanetCount)
            return 0;
        userPlanets[index].GetUserRecord(record);
    }
    return editor.LoadIntoDialog(record, index);
}

int CBodiesModel::OnSolarOrbitDlgChanged()
{
    const bool open = editor.ApplyDialogValues();
    g_shared.redrawNeeded = true;
    return open ? 1 : 0;
}

int CBodiesModel::OnSolarOrbitDlgClosed()
{
    g_shared.redrawNeeded = true;
    return editor.OnDialogClosed();
}
