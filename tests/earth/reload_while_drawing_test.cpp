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
#include <QDateTime>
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

// The program as it runs: a view answering the render thread's frame requests, with the
// satellites of the test's folder loaded at start-up.
class ReloadWhileDrawing : public DocFixture {
protected:
    void StartProgram()
    {
        Write(satellites.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", kIss);
        Write(satellites.SatelliteFolder() / "EarthSatelliteCatelog_CSV.txt", kCatalog);
        doc->framePresenter = [this](QImage) { ++frames; };
        doc->EnableSatelliteDialogs(nullptr);
        PressWhenShown("Dialog173", "Button2");  // "Not Right Now"
        view = new CKestrineView(doc.get());
        view->resize(320, 240);
        AttachRenderThread(*doc);
        view->OnInitialUpdate();  // the first frame, then the satellites
        manager = doc->bodies->earthDisplay.SatelliteManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->GetSatelliteCount(), 2);
        ASSERT_TRUE(DrawMore(1));
        // Every mode draws continuously: the clock moves with the wall clock, fast.
        doc->tickSource = [] { return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()); };
        g_shared.lastClockTick = doc->tickSource();
        g_clockState.speedFactor = 100000.0;
    }

    void TearDown() override
    {
        delete view;  // shuts the document down and ends the thread
        QCoreApplication::processEvents();
        DocFixture::TearDown();
    }

    // Frames keep coming while the user-interface thread answers their requests.
    bool DrawMore(int count)
    {
        const int wanted = frames + count;
        QElapsedTimer waited;
        waited.start();
        while (frames < wanted && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return frames >= wanted;
    }

    void Spin(int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void ShowMode(int mode)
    {
        const std::function<void()> modes[] = {[&] { doc->ShowFullSky(); },      [&] { doc->ShowSkyDome(); },
                                               [&] { doc->ShowSolarView(); },    [&] { doc->ShowMilkyWay(); },
                                               [&] { doc->ShowEarthSurface(); }, [&] { doc->ShowEarthGlobe(); }};
        modes[mode - 1]();
    }

    SatelliteHome satellites;
    std::atomic<int> frames{0};
    CKestrineView* view = nullptr;
    CSatelliteManager* manager = nullptr;
};

TEST_F(ReloadWhileDrawing, SatelliteReloadsAndUserBodyChangesMeetRunningFrames)
{
    StartProgram();
    doc->OpenUserPlanetDialog(nullptr);
    CSolarOrbitDlg* dialog = doc->bodies->editor.Dialog();
    ASSERT_NE(dialog, nullptr);

    const int modes[] = {6, 5, 3, 1};
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ShowMode(modes[round % 4]);
        for (int i = 0; i < manager->GetSatelliteCount(); ++i)
            manager->SetSatelliteShown(i, true);
        ASSERT_TRUE(DrawMore(1));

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
        ASSERT_TRUE(DrawMore(2));
    }

    EXPECT_EQ(doc->bodies->userPlanetCount, 4);
    EXPECT_EQ(doc->bodies->userPlanets[3].BodyData().name, "Body " + std::to_string(kRounds - 1));

    doc->Shutdown();
    EXPECT_TRUE(doc->exitRequested);

    // What the dialog stored on the way reads back as the model held it.
    auto again = std::make_unique<CBodiesModel>("", CBodiesModel::DefaultUserPlanetsPath());
    ASSERT_EQ(again->userPlanetCount, 4);
    EXPECT_EQ(again->userPlanets[0].BodyData().name, "Body " + std::to_string(kRounds - 4));
}

// Clicks, picks, drags and the wheel in every view while frames are drawn: what the
// mouse changes and what the frames draw meet only through the snapshot and the locks.
TEST_F(ReloadWhileDrawing, InputInEveryViewMeetsRunningFrames)
{
    StartProgram();
    doc->SetConstellationLevel(2);
    doc->SetPlanetLevel(2);
    const unsigned left = CKestrineDoc::kMouseLeft;
    const unsigned shift = CKestrineDoc::kMouseShift;
    for (int round = 0; round < 3; ++round) {
        for (int mode = 1; mode <= 6; ++mode) {
            SCOPED_TRACE(mode);
            ShowMode(mode);
            ASSERT_TRUE(DrawMore(1));
            // A Shift-click picks a star (sky, Milky Way) or a satellite (Earth).
            doc->OnButtonDown(left | shift, 160, 120, 0);
            Spin(30);  // a held button may hold the clock: frames need not come
            doc->OnButtonUp(shift, 160, 120, 0);
            // A plain click: constellation labels, body buttons, the satellite panel.
            for (int x : {12, 160, 300}) {
                doc->OnButtonDown(left, x, 20, 0);
                doc->OnButtonUp(0, x, 20, 0);
            }
            // A drag turns or moves the view, the wheel zooms.
            doc->OnButtonDown(left, 100, 100, 0);
            for (int step = 1; step <= 5; ++step) {
                doc->OnMouseMove(left, 100 + 7 * step, 100 - 3 * step);
                ASSERT_TRUE(DrawMore(1));
            }
            doc->OnButtonUp(0, 135, 85, 0);
            doc->OnMouseWheel(0, 120, PixelPoint{160, 120});
            doc->OnMouseWheel(0, -120, PixelPoint{160, 120});
            ASSERT_TRUE(DrawMore(2));
        }
    }
    EXPECT_FALSE(g_shared.mouseButtonDown);
}
