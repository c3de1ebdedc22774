// Storing, deleting and loading user-defined bodies through the dialog and the bodies
// model, with UserDefinedPlanets.txt in a temporary folder; the preview's highlight.

#include "BodiesFixture.h"

#include "platform/Utf16Text.h"
#include "solar/OrbitPlaneOverlay.h"
#include "solar/SolarOrbitDlg.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <iterator>

namespace {

namespace Id = SolarOrbitDlgId;

class UserPlanets : public BodiesFixture {
protected:
    void SetUp() override
    {
        file = folder.Path() / "UserDefinedPlanets.txt";
        Open(0);
    }
    void TearDown() override
    {
        model.reset();
    }

    // A model with `count` stored bodies, its dialog open.
    void Open(int count)
    {
        std::string text;
        for (int k = 0; k < count; ++k)
            text += "Body" + std::to_string(k) + ", 200, 100, 50, 1000000, 0.5, 1000, 10, 20, " +
                    std::to_string(1.0e11 * (k + 1)) + ", 0.1, 0.05, 0.3, 2451545\r\n";
        std::filesystem::remove(file);
        if (count > 0) {
            std::ofstream out(file, std::ios::binary);
            const std::string bytes = EncodeUtf16Le(text);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        {
            MessageSink::Capture quiet;
            model = std::make_unique<CBodiesModel>("", file);
        }
        ASSERT_EQ(model->userPlanetCount, count);
        ASSERT_TRUE(model->ShowUserPlanetsDialog(nullptr));
        dialog = model->editor.Dialog();
        ASSERT_NE(dialog, nullptr);
    }

    CSolarOrbitDlgRules& Rules() { return dialog->Rules(); }

    void Type(OrbitField field, const std::string& text)
    {
        Rules().OnTextEdited(field, text);
        Rules().OnKillFocus(field);
    }

    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> names;
        for (int k = 0; k < model->userPlanetCount; ++k)
            names.push_back(model->userPlanets[k].BodyData().name);
        return names;
    }

    std::string FileText()
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::u16string text;
        for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                                 static_cast<unsigned char>(bytes[k + 1]) << 8));
        return Utf16ToUtf8(text);
    }

    TempFolder folder;
    std::filesystem::path file;
    CSolarOrbitDlg* dialog = nullptr;
};

}  // namespace

TEST_F(UserPlanets, StoreNewAfterThreeSelectsSlotThree)
{
    Open(3);
    Type(OrbitField::Name, "Vesta");
    Rules().OnSave();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Body0", "Body1", "Body2", "Vesta"}));
    EXPECT_EQ(Rules().Selection(), 4);
    EXPECT_EQ(model->editor.GetEditedIndex(), 3);
    EXPECT_EQ(Rules().Text(OrbitField::Name), "Vesta");
    EXPECT_FALSE(Rules().IsModified());
    EXPECT_NE(FileText().find("Vesta, 200, 255, 200"), std::string::npos) << FileText();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);  // no temporary left
}

// Deleting moves the later bodies down and selects what is now at the index, the one
// before when the last went, the new object when none is left.
TEST_F(UserPlanets, DeleteAndSelection)
{
    Open(4);
    EXPECT_EQ(model->DeleteUserPlanet(1), 1);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Body0", "Body2", "Body3"}));
    EXPECT_EQ(Rules().Selection(), 2);  // list entry of body 1
    EXPECT_EQ(Rules().Text(OrbitField::Name), "Body2");
    model->DeleteUserPlanet(2);
    EXPECT_EQ(Rules().Selection(), 2);
    EXPECT_EQ(Rules().Text(OrbitField::Name), "Body2");
    model->DeleteUserPlanet(0);
    model->DeleteUserPlanet(0);
    EXPECT_EQ(model->userPlanetCount, 0);
    EXPECT_EQ(Rules().Selection(), 0);
    EXPECT_EQ(Rules().Text(OrbitField::Name), "New Object");
    EXPECT_EQ(FileText(), "");
    // Indexes outside the list change nothing.
    EXPECT_EQ(model->DeleteUserPlanet(0), 0);
    EXPECT_EQ(model->DeleteUserPlanet(-1), 0);
    EXPECT_EQ(model->LoadUserPlanetIntoDialog(5), 0);
}

// Ten bodies fill the model: an eleventh is refused and nothing is written past them.
TEST_F(UserPlanets, TheLimitOfTen)
{
    Open(10);
    const std::string before = FileText();
    SolarOrbitDlgData values;
    Rules().GetDialogValues(values);
    MessageSink::Capture capture;
    EXPECT_EQ(model->StoreUserPlanet(-1, &values), 0);
    EXPECT_EQ(model->StoreUserPlanet(10, &values), 0);
    EXPECT_EQ(model->userPlanetCount, 10);
    EXPECT_EQ(FileText(), before);
    EXPECT_FALSE(static_cast<QPushButton*>(dialog->Control(Id::kSave))->isEnabled());
}

// A write that fails leaves the stored file as it was.
TEST_F(UserPlanets, FailedWriteKeepsTheFile)
{
    Open(2);
    const std::string before = FileText();
    Type(OrbitField::Name, "Hygiea");
    MessageSink::Capture capture;
    {
        FileSizeLimit full(64);  // the disk fills up during the write
        Rules().OnSave();
    }
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Could not write User-Defined Planet Data file: " + file.string() + "\r\n"});
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(model->userPlanetCount, 3);  // the model keeps the change
}

// With no per-user folder there is no file to keep the bodies in: SAVE and DELETE say so
// every time, with the writer's own message, and the model keeps the change for the run.
TEST_F(UserPlanets, WithoutAUserFolderStoreAndDeleteSayTheFileCannotBeWritten)
{
    {
        MessageSink::Capture quiet;
        model = std::make_unique<CBodiesModel>("", "");
    }
    ASSERT_TRUE(model->ShowUserPlanetsDialog(nullptr));
    dialog = model->editor.Dialog();
    const std::vector<std::string> notWritten{"Could not open User-Defined Planet Data file for write: " +
                                              (std::filesystem::path("Varnholt Mfg") / "VarnholtQuenlith" /
                                               "UserDefinedPlanets.txt")
                                                  .string() +
                                              "\r\n"};
    MessageSink::Capture capture;
    Type(OrbitField::Name, "Vesta");
    Rules().OnSave();
    EXPECT_EQ(capture.Messages(), notWritten);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Vesta"});
    capture.Clear();
    EXPECT_EQ(model->DeleteUserPlanet(0), 1);
    EXPECT_EQ(capture.Messages(), notWritten);
    EXPECT_EQ(model->userPlanetCount, 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("Varnholt Mfg")));  // nothing beside the program
}

// The file is made from the bodies as they are under the drawing lock: frames rewrite
// their current elements all the time (ThreadSanitizer checks this run).
TEST_F(UserPlanets, FileIsWrittenFromRecordsThatNoFrameChangesMeanwhile)
{
    Open(3);
    const double jd = 2460400.5;
    AddPlanet(0, jd, RGB(40, 120, 255));
    g_renderClockState.currentTime.julianDay = jd;
    std::atomic<bool> stop{false};
    std::thread frames([&] {
        double day = jd;
        while (!stop) {
            std::scoped_lock lock(g_shared.drawingLock);
            day += 0.25;
            g_renderClockState.currentTime.julianDay = day;
            CPlanet& earth = model->Earth();
            earth.UpdatePosition(earth);
            for (int k = 0; k < model->userPlanetCount; ++k)
                model->userPlanets[k].UpdatePosition(earth);
        }
    });
    SolarOrbitDlgData values;
    Rules().GetDialogValues(values);
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(model->StoreUserPlanet(-1, &values), 1);
        EXPECT_EQ(model->DeleteUserPlanet(3), 1);
    }
    stop = true;
    frames.join();
    const std::string text = FileText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.rfind("Body0, 200, 100, 50", 0), 0u) << text;
}

// The preview highlights the element changed last: the periapsis lights plate A's wedge,
// the node plate B's.
TEST_F(UserPlanets, ChangeCodes)
{
    EXPECT_EQ(model->editor.ChangeCode(), kChangeNone);
    Type(OrbitField::Periapsis, "100");
    EXPECT_EQ(model->editor.ChangeCode(), kChangePeriapsis);
    Type(OrbitField::Node, "40");
    EXPECT_EQ(model->editor.ChangeCode(), kChangeNode);
    Rules().OnTextEdited(OrbitField::Name, "Both");
    Rules().OnTextEdited(OrbitField::SemiMajorAxis, "3");
    Rules().ValidateAllFields();
    model->OnSolarOrbitDlgChanged();
    EXPECT_EQ(model->editor.ChangeCode(), kChangeName);
    EXPECT_DOUBLE_EQ(model->editor.Preview(1).CurrentElements().i, 0.0);
    EXPECT_NEAR(model->editor.Preview(0).CurrentElements().i, 30.0 * 0.017453292519943295, 1e-12);
}

// With the clock stopped, storing an unchanged body again leaves it where it was.
TEST_F(UserPlanets, RestoringKeepsThePosition)
{
    Open(1);
    const double jd = 2460400.5;
    AddPlanet(0, jd, RGB(40, 120, 255));
    g_renderClockState.currentTime.julianDay = jd;
    g_clockState.currentTime.julianDay = jd;
    CPlanet& body = model->userPlanets[0];
    CPlanet& earth = model->Earth();
    earth.UpdatePosition(earth);
    body.UpdatePosition(earth);
    const HelioVector before = body.GetHelioPosition();
    ASSERT_EQ(model->LoadUserPlanetIntoDialog(0), 1);
    SolarOrbitDlgData values;
    Rules().GetDialogValues(values);
    EXPECT_EQ(model->StoreUserPlanet(0, &values), 1);
    body.UpdatePosition(earth);
    const HelioVector after = body.GetHelioPosition();
    // The dialog shows angles to a few decimals: the place moves by less than that.
    EXPECT_NEAR(after.x, before.x, 2e6);
    EXPECT_NEAR(after.y, before.y, 2e6);
    EXPECT_NEAR(after.z, before.z, 2e6);
}

// Closing the dialog ends the preview; a second opening gets a fresh dialog.
TEST_F(UserPlanets, CloseEndsThePreview)
{
    EXPECT_EQ(model->editor.GetEditedIndex(), -1);
    EXPECT_FALSE(model->ShowUserPlanetsDialog(nullptr));  // already open: focused only
    static_cast<QPushButton*>(dialog->Control(Id::kClose))->click();
    EXPECT_EQ(model->editor.GetEditedIndex(), -2);
    EXPECT_EQ(model->editor.Dialog(), nullptr);
    EXPECT_TRUE(model->ShowUserPlanetsDialog(nullptr));
}

// The preview builds both plates, the object's own split at its nodes and the ecliptic
// one whole, and fills the object's plate in its colours.
TEST_F(UserPlanets, PreviewBuildsBothPlates)
{
    g_renderViewState.projectionCentre = {600, 350};
    g_renderSolarViewParams.scale = 150.0 / 1.495978707e11;
    g_renderSolarViewParams.tilt = 0.5;
    g_renderSolarViewParams.spin = 0.2;
    Type(OrbitField::Periapsis, "120");  // lights the periapsis wedge
    CDeviceContext dc(1200, 700);
    COrbitPlaneOverlay object, ecliptic;
    model->editor.DrawPreview(dc, &object, &ecliptic);
    EXPECT_EQ(object.PlaneCount(), 2);
    EXPECT_EQ(ecliptic.PlaneCount(), 1);
    int plate = 0, wedge = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1200; ++x) {
            plate += dc.GetPixel(x, y) == RGB(14, 52, 47);
            wedge += dc.GetPixel(x, y) == RGB(140, 140, 0);
        }
    EXPECT_GT(plate, 1000);
    EXPECT_GT(wedge, 1000);
    dc.Image().save("artifacts/orrery_preview_plates.png");
}
