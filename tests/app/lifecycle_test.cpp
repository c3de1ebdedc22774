#include "app/KestrineView.h"
#include "app/MainFrame.h"
#include "app/UiResources.h"
#include "astro/TimeScales.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "platform/PostedEvents.h"
#include "support/DocFixture.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

using DocumentLifeCycle = DocFixture;

TEST_F(DocumentLifeCycle, ConstructionSetsTheStartingState)
{
    EXPECT_EQ(g_clockState.currentTime.julianDay, 2456658.5);
    EXPECT_EQ(g_clockState.siderealAngle, GreenwichMeanSiderealTime(2456658.5));
    EXPECT_EQ(g_clockState.speedFactor, 1369.0);
    EXPECT_FALSE(g_clockState.running);
    EXPECT_TRUE(g_clockState.forward);
    EXPECT_FALSE(g_clockState.paused);
    EXPECT_FALSE(g_clockState.held);
    EXPECT_FALSE(doc->IsFirstFrameDone());
    EXPECT_FALSE(g_shared.redrawNeeded);

    EXPECT_EQ(g_monthNames[0], "January");
    EXPECT_EQ(g_monthNames[11], "December");
    EXPECT_EQ(g_shared.timeZones.count, 32);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Greenwich Mean");
    // With no files of the user's own, the shipped lists give the place and the zone.
    EXPECT_EQ(g_viewState.currentLocation.name, doc->positions.Position(0).name);
    EXPECT_EQ(g_viewState.currentLocation.latitudeDeg, doc->positions.Position(0).latitudeDeg);
    EXPECT_DOUBLE_EQ(g_viewState.zenithRightAscension, g_viewState.currentLocation.longitudeRad);

    EXPECT_EQ(g_skyViewState.equatorialLevel, 1);
    EXPECT_EQ(g_solarViewParams.directionLevel, 1);
    EXPECT_EQ(g_skyViewState.constellationLevel, 0);
    EXPECT_EQ(g_skyViewState.galacticLevel, 0);
    EXPECT_EQ(g_displayState.compassLevel, 0);
    EXPECT_TRUE(g_displayState.viewDataOn);
    EXPECT_FALSE(g_skyViewState.atmosphericLighting);
    EXPECT_EQ(g_displayState.selectedStar, -1);
    EXPECT_EQ(g_displayState.selectedSatellite, -1);
    EXPECT_EQ(g_solarViewParams.scale, 0.0);
    for (bool changed : g_milkyWayViewState.changeFlags)
        EXPECT_TRUE(changed);

    EXPECT_EQ(g_uiColors[5], 0x000000u);
    EXPECT_EQ(g_uiColors[16], 252u | (231u << 8) | (74u << 16));
    EXPECT_EQ(g_uiColors[22], 75u | (75u << 8) | (175u << 16));
    ASSERT_EQ(g_cursors.size(), 4u);
    EXPECT_EQ(g_cursors[kArrowCursor].shape(), Qt::ArrowCursor);
    for (int i : {kSplitterStackedCursor, kSplitterSideBySideCursor, kPickCursor}) {
        EXPECT_EQ(g_cursors[i].shape(), Qt::BitmapCursor);
        EXPECT_FALSE(g_cursors[i].pixmap().isNull());
    }

    EXPECT_DOUBLE_EQ(doc->documentFont.pointSizeF(), 10.0);
}

TEST_F(DocumentLifeCycle, StartUpOnceAndShutdownTwice)
{
    std::vector<std::string> steps;
    doc->startRenderThread = [&] { steps.push_back("start"); };
    doc->stopRenderThread = [&] {
        // The render thread is told to end before it is waited for.
        EXPECT_TRUE(doc->exitRequested);
        EXPECT_TRUE(g_triggerDrawingEvent.WaitFor(std::chrono::milliseconds(0)));
        steps.push_back("stop");
    };

    EXPECT_EQ(doc->StartUp(nullptr), 1);
    EXPECT_EQ(doc->StartUp(nullptr), 1);  // a second request starts nothing again
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));

    doc->Shutdown();
    doc->Shutdown();
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "stop"}));
    doc.reset();  // the destructor's pass finds the thread ended as well
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(DocumentLifeCycle, ShutdownWritesTheUserFilesOnce)
{
    const std::filesystem::path folder = Folders::UserFolder();
    doc->Shutdown();
    const char* files[] = {"Locations_V2.txt", "Options.txt", "Times.txt"};
    for (const char* name : files) {
        ASSERT_TRUE(std::filesystem::exists(folder / name)) << name;
        std::filesystem::remove(folder / name);
    }
    doc->Shutdown();  // the view's destruction after its close
    doc.reset();      // and the document's destructor
    for (const char* name : files)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

TEST_F(DocumentLifeCycle, ShutdownBeforeStartUpDoesNotWait)
{
    bool stopped = false;
    doc->stopRenderThread = [&] { stopped = true; };
    doc->Shutdown();
    EXPECT_TRUE(doc->exitRequested);
    EXPECT_FALSE(stopped);
}

TEST_F(DocumentLifeCycle, FrameShowsTitleToolbarAndFourStatusPanes)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.PreCreateWindow());
    ASSERT_EQ(frame.OnCreate(), 0);
    EXPECT_EQ(frame.windowTitle(), "Varnholt Quenlith");
    ASSERT_NE(frame.ToolBar(), nullptr);
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar()), Qt::TopToolBarArea);
    ASSERT_NE(frame.statusBar(), nullptr);
    const QString names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(frame.IndicatorPane(i), nullptr);
        EXPECT_EQ(frame.IndicatorPane(i)->text(), names[i]);
    }
}

// The first timer tick, frame request or paint, whichever comes first, sets the clock to
// the computer's time at speed 1, running forward.
TEST_F(DocumentLifeCycle, FirstFrameRequestSetsRealTime)
{
    using namespace std::chrono;
    utc = sys_days{year{2024} / March / 20} + hours{3} + minutes{6};
    double expected = 0;
    CalendarToJulianDay(3, 20, 2024, 3.1, 0.0, expected);

    for (int trigger = 0; trigger < 3; ++trigger) {
        SetUp();
        CMainFrame frame;
        frame.PreCreateWindow();
        frame.OnCreate();
        auto* view = new CKestrineView(doc.get(), &frame);
        frame.SetView(view);
        view->OnInitialUpdate();
        EXPECT_NE(g_timerId, 0);
        EXPECT_EQ(g_viewWnd, view);

        if (trigger == 0) {
            PostMessageTo(view, PostedMessage::FrameRequest);
            QCoreApplication::sendPostedEvents(view);
        } else if (trigger == 1) {
            QTimerEvent tickEvent(g_timerId);
            QCoreApplication::sendEvent(view, &tickEvent);
        } else {
            view->resize(200, 150);
            const QImage shot = view->grab().toImage();  // paints the view
            EXPECT_EQ(shot.pixelColor(10, 10), QColor(0, 0, 0));  // no frame yet: black
        }
        // Only a clock step marks the first frame done; the timer and the paint just set
        // the time.
        EXPECT_EQ(doc->IsFirstFrameDone(), trigger == 0) << trigger;
        EXPECT_NEAR(JulianDay(), expected, 1e-9) << trigger;
        EXPECT_EQ(g_clockState.speedFactor, 1.0) << trigger;
        EXPECT_TRUE(g_clockState.running) << trigger;
        EXPECT_TRUE(g_clockState.forward) << trigger;
        frame.close();
    }
    doc.reset();
    EXPECT_EQ(g_viewWnd, nullptr);
}

// The main window as the program shows it, saved for a person to look at.
TEST_F(DocumentLifeCycle, MainWindowPicture)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.PreCreateWindow());
    ASSERT_EQ(frame.OnCreate(), 0);
    auto* view = new CKestrineView(doc.get(), &frame);
    frame.SetView(view);
    frame.resize(640, 400);
    frame.show();
    view->OnInitialUpdate();

    // A finished frame handed over from another thread is what the view paints.
    QImage rendered(view->size(), QImage::Format_RGB32);
    rendered.fill(QColor(7, 7, 75));
    std::thread([&] { view->PresentFrame(rendered); }).join();
    QCoreApplication::processEvents();

    const QImage shot = frame.grab().toImage();
    const QPoint middle = view->geometry().center();
    EXPECT_EQ(shot.pixelColor(middle), QColor(7, 7, 75));
    EXPECT_GT(view->geometry().top(), 0);  // the toolbar sits above the view
    EXPECT_LT(view->geometry().bottom(), frame.statusBar()->geometry().top());

    std::filesystem::create_directories("artefacts");
    EXPECT_TRUE(shot.save("artefacts/main_window.png"));
    frame.close();
}

// A write cut off by kill -9 leaves its temporary beside the file it was replacing. The
// next start removes such leftovers of the program's own files, in the per-user and the
// satellite folder; a young one may be another running copy's write in progress, and
// files of other names are not the program's to touch.
TEST(DocumentStart, RemovesTemporariesThatCutOffWritesLeft)
{
    TempFolder home(true);
    const std::filesystem::path user = Folders::UserFolder();
    const std::filesystem::path satellites = Folders::SatelliteFolder();
    ASSERT_FALSE(user.empty());
    ASSERT_FALSE(satellites.empty());
    const auto make = [](const std::filesystem::path& path, std::chrono::minutes age) {
        std::ofstream(path, std::ios::binary) << "partial";
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    };
    const std::filesystem::path stale[] = {user / ".Options.txt.1a2b3c4d.tmp", user / ".Times.txt.0000ffff.tmp",
                                           user / ".UserDefinedPlanets.txt.deadbeef.tmp",
                                           satellites / ".EarthSatelliteElements_TLE.txt.12345678.tmp"};
    const std::filesystem::path kept[] = {user / ".Locations_V2.txt.87654321.tmp", user / ".notes.tmp",
                                          user / "Options.txt.12345678.tmp", user / ".Times.txt.xyz12345.tmp"};
    for (const auto& path : stale)
        make(path, std::chrono::minutes(30));
    make(kept[0], std::chrono::minutes(0));  // a write going on now
    for (int k = 1; k < 4; ++k)
        make(kept[k], std::chrono::minutes(30));

    MessageSink::Capture quiet;
    auto doc = std::make_unique<CKestrineDoc>();
    for (const auto& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}
