// The start-up as the program runs it: the window, the document and its render thread,
// with the satellites' start-up check answered as a person would.

#include "app/KestrineDoc.h"
#include "app/KestrineView.h"
#include "app/RenderThread.h"
#include "earth/EarthDisplay.h"
#include "satellites/SatelliteManager.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* kTwoSatellites =
    "ISS (ZARYA)\r\n"
    "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995\r\n"
    "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365\r\n"
    "NOAA 19\r\n"
    "1 33591U 09005A   18020.54434198 +.00000061 +00000-0 +58254-4 0  9990\r\n"
    "2 33591 099.1403 003.2468 0013789 209.4513 150.5871 14.12316812463232\r\n";

class StartUpOrder : public DocFixture {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", satelliteHome.Path().c_str(), 1);
        const auto folder = satelliteHome.Path() / "Varnholt Mfg" / "VarnholtQuenlith";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "EarthSatelliteElements_TLE.txt", std::ios::binary) << kTwoSatellites;
        std::ofstream(folder / "EarthSatelliteCatelog_CSV.txt", std::ios::binary)
            << "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,APOGEE,"
               "PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
               "25544,PAY,+,ISS,11/20/1998,TYMSC,92.9,51.6,420,410,399,,EA,ORB,Space Station,ISS,\r\n";
        DocFixture::SetUp();
        g_shared.milkyWayAvailable = false;
        doc->framePresenter = [this](QImage frame) {
            ++frames;
            view->PresentFrame(frame);
        };
        view = new CKestrineView(doc.get());
        view->resize(320, 200);
        AttachRenderThread(*doc);
    }
    void TearDown() override
    {
        delete view;
        QCoreApplication::processEvents();
        DocFixture::TearDown();
        unsetenv("XDG_DATA_HOME");
    }

    // Answers the start-up check with "Not Right Now" once it is on the screen, noting
    // what the window showed at that moment.
    void AnswerTheCheckWhenShown()
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "Dialog173" || !w->isVisible())
                    continue;
                if (auto* button = w->findChild<QPushButton*>("Button2")) {
                    timer->stop();
                    timer->deleteLater();
                    dialogShown = true;
                    paintedWhenShown = view->FramePainted();
                    framesWhenShown = frames;
                    button->click();
                }
            }
        });
        timer->start(5);
    }

    bool RunUntil(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (frames < count && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return frames >= count;
    }

    TempFolder satelliteHome;
    CKestrineView* view = nullptr;
    std::atomic<int> frames{0};
    bool dialogShown = false;
    bool paintedWhenShown = false;
    int framesWhenShown = -1;
};

// The window paints its first frame before the start-up check comes up over it; the
// satellites are loaded behind the dialogs as before, and the frames go on after them.
TEST_F(StartUpOrder, TheFirstFrameIsPaintedBeforeTheStartUpCheckShows)
{
    view->show();
    doc->EnableSatelliteDialogs(view);
    AnswerTheCheckWhenShown();
    view->OnInitialUpdate();

    ASSERT_TRUE(dialogShown);
    EXPECT_TRUE(paintedWhenShown);
    EXPECT_EQ(framesWhenShown, 1);
    CSatelliteManager* satellites = doc->Satellites();
    ASSERT_NE(satellites, nullptr);
    EXPECT_EQ(satellites->GetSatelliteCount(), 2);
    EXPECT_TRUE(RunUntil(framesWhenShown + 1));
}

// A window that is not shown never paints: the start-up goes on once the first frame
// was handed to it.
TEST_F(StartUpOrder, AHiddenWindowWaitsOnlyForTheFirstFrameToBeDrawn)
{
    doc->EnableSatelliteDialogs(view);
    AnswerTheCheckWhenShown();
    view->OnInitialUpdate();

    ASSERT_TRUE(dialogShown);
    EXPECT_FALSE(paintedWhenShown);
    EXPECT_EQ(framesWhenShown, 1);
    ASSERT_NE(doc->Satellites(), nullptr);
    EXPECT_EQ(doc->Satellites()->GetSatelliteCount(), 2);
}

}  // namespace
