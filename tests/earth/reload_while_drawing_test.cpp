// The satellite files read again and the user's bodies stored and deleted while the
// render thread draws frame after frame: the data changes under the drawing lock while
// the frame's layers stay as the document set them before the thread started.

#include "SatelliteHomeFixture.h"
#include "app/KestrineView.h"
#include "app/RenderThread.h"
#include "solar/BodiesModel.h"
#include "solar/SolarOrbitDlg.h"
#include "support/DocFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* kCatalog =
    "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,APOGEE,"
    "PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
    "25544,PAY,+,ISS,11/20/1998,TYMSC,92.9,51.6,420,410,399,,EA,ORB,Space Station,ISS,\r\n";

}  // namespace

using ReloadWhileDrawing = DocFixture;

TEST_F(ReloadWhileDrawing, SatelliteReloadsAndUserBodyChangesMeetRunningFrames)
{
    SatelliteHome satellites;
    Write(satellites.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", kIss);
    Write(satellites.SatelliteFolder() / "EarthSatelliteCatelog_CSV.txt", kCatalog);

    std::atomic<int> frames{0};
    doc->framePresenter = [&](QImage) { ++frames; };
    doc->EnableSatelliteDialogs(nullptr);
    PressWhenShown("Dialog173", "Button2");  // "Not Right Now"
    auto* view = new CKestrineView(doc.get());
    view->resize(320, 240);
    AttachRenderThread(*doc);
    view->OnInitialUpdate();  // loads the satellites, then starts the render thread

    CSatelliteManager* manager = doc->bodies->earthDisplay.SatelliteManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetSatelliteCount(), 2);
    doc->OpenUserPlanetDialog(nullptr);
    CSolarOrbitDlg* dialog = doc->bodies->editor.Dialog();
    ASSERT_NE(dialog, nullptr);

    // Frames keep coming while the user-interface thread answers their requests.
    auto drawMore = [&](int count) {
        const int wanted = frames + count;
        QElapsedTimer waited;
        waited.start();
        while (frames < wanted && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return frames >= wanted;
    };
    ASSERT_TRUE(drawMore(1));
    g_clockState.speedFactor = 100000.0;  // every mode draws continuously

    const std::vector<std::function<void()>> modes = {
        [&] { doc->ShowEarthGlobe(); }, [&] { doc->ShowEarthSurface(); },
        [&] { doc->ShowSolarView(); }, [&] { doc->ShowFullSky(); }};
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        modes[round % modes.size()]();
        for (int i = 0; i < manager->GetSatelliteCount(); ++i)
            manager->SetSatelliteShown(i, true);
        ASSERT_TRUE(drawMore(1));

        // As after "Update Satellite Data...": the records are read again.
        doc->ReloadSatelliteData();
        ASSERT_EQ(manager->GetSatelliteCount(), 2);

        // As the dialog's Save and Delete: a new body is stored, the oldest goes after four.
        dialog->Rules().OnSelChangeObject(0);  // "New Object"
        dialog->Rules().OnTextEdited(OrbitField::Name, "Body " + std::to_string(round));
        dialog->Rules().OnKillFocus(OrbitField::Name);
        dialog->Rules().OnSave();
        if (doc->bodies->userPlanetCount > 4)
            doc->bodies->DeleteUserPlanet(0);
        ASSERT_TRUE(drawMore(2));
    }

    EXPECT_EQ(doc->bodies->userPlanetCount, 4);
    EXPECT_EQ(doc->bodies->userPlanets[3].BodyData().name, "Body " + std::to_string(kRounds - 1));

    delete view;  // shuts the document down and ends the thread
    EXPECT_TRUE(doc->exitRequested);
    QCoreApplication::processEvents();

    // What the dialog stored on the way reads back as the model held it.
    auto again = std::make_unique<CBodiesModel>("", CBodiesModel::DefaultUserPlanetsPath());
    ASSERT_EQ(again->userPlanetCount, 4);
    EXPECT_EQ(again->userPlanets[0].BodyData().name, "Body " + std::to_string(kRounds - 4));
}
