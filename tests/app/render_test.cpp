#include "app/KestrineDoc.h"
#include "app/KestrineView.h"
#include "app/RenderThread.h"
#include "state/State.h"
#include "app/UiResources.h"
#include "astro/TimeScales.h"
#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"
#include "support/DocFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Collects the frames the render code hands over, from whichever thread.
struct FrameRecorder {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<QImage> frames;

    FramePresenter Presenter()
    {
        return [this](QImage frame) {
            std::scoped_lock lock(mutex);
            frames.push_back(std::move(frame));
            arrived.notify_all();
        };
    }
    bool WaitFor(size_t count, std::chrono::milliseconds timeout = 60s)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, timeout, [&] { return frames.size() >= count; });
    }
    size_t Count()
    {
        std::scoped_lock lock(mutex);
        return frames.size();
    }
};

class RenderTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        g_shared.milkyWayAvailable = false;
        SetRenderState(3, {0, 0, 160, 120});
    }

    // The render copies as a snapshot leaves them.
    void SetRenderState(int mode, PixelRect client)
    {
        ViewState& view = g_renderViewState;
        view.displayMode = mode;
        view.clientRect = client;
        view.projectionRect = {client.left + 40, client.top, client.right - 40, client.bottom};
        view.currentLocation.name = "Greenwich";
        view.currentLocation.latitudeRad = 0.8986;
        view.currentLocation.longitudeRad = 0.0;
        view.locationIndex = 2;
        view.zenithRightAscension = 1.2;
        CTimeRecord& time = g_renderClockState.currentTime;
        time.julianDay = 2460000.5;
        time.utcOffset = 5.5;
        time.zoneShortName = "IST";
        time.daylightSaving = false;
        g_renderClockState.speedFactor = 1.0;
        g_renderClockState.running = true;
        g_renderDisplayState.viewDataOn = true;
    }

    // The panel's lines: the texts drawn at one height, joined in drawing order.
    std::vector<std::string> OverlayLines()
    {
        const PixelRect client = g_renderViewState.clientRect.Load();
        CDeviceContext dc(client.Width(), client.Height());
        std::vector<DcTextRecord> texts;
        dc.RecordTexts(&texts);
        doc->DrawOverlay(dc);
        std::map<int, std::string> byHeight;
        // The panel's runs, not the hints or the notice, which have colours of their own.
        const COLORREF hintColours[] = {g_uiColors[15], RGB(255, 153, 0), RGB(255, 153, 75), RGB(180, 180, 180)};
        for (const DcTextRecord& t : texts)
            if (std::find(std::begin(hintColours), std::end(hintColours), t.colour) == std::end(hintColours))
                byHeight[t.y] += t.text;
        std::vector<std::string> lines;
        for (auto& [y, text] : byHeight)
            lines.push_back(text);
        return lines;
    }

    bool HasLine(const std::string& text)
    {
        const std::vector<std::string> lines = OverlayLines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    FrameRecorder recorder;
};

TEST_F(RenderTest, StatisticsStayZeroUntilTheTwelfthFrame)
{
    doc->framePresenter = recorder.Presenter();
    std::thread loop([this] { doc->RenderLoop(); });
    for (size_t frame = 1; frame <= 12; ++frame) {
        std::this_thread::sleep_for(3ms);  // frame periods of whole milliseconds
        g_triggerDrawingEvent.Set();
        ASSERT_TRUE(recorder.WaitFor(frame));
        std::scoped_lock lock(g_shared.drawingLock);  // the loop has finished the frame's sums
        if (frame < 12) {
            EXPECT_EQ(doc->framesPerSecond, 0.0) << frame;
            EXPECT_EQ(doc->meanDrawTime, 0.0) << frame;
            EXPECT_EQ(doc->frameCounter, static_cast<int>(frame) - 1) << frame;
        } else {
            EXPECT_GT(doc->framesPerSecond, 0.0);
            EXPECT_LT(doc->framesPerSecond, 1000.0 / 3.0);
            EXPECT_GE(doc->meanDrawTime, 0.0);
            EXPECT_EQ(doc->frameCounter, 0);  // the next count starts at 0, not -1
            EXPECT_EQ(doc->drawTimeSum, 0.0);
            EXPECT_EQ(doc->framePeriodSum, 0.0);
        }
    }
    doc->exitRequested = true;
    g_triggerDrawingEvent.Set();
    loop.join();
    // Shutdown's wake-up draws no further frame.
    EXPECT_EQ(recorder.Count(), 12u);
}

TEST_F(RenderTest, ShutdownEndsTheThreadWithinASecondWhileFramesRun)
{
    SetRenderState(1, {0, 0, 640, 480});
    doc->framePresenter = recorder.Presenter();
    AttachRenderThread(*doc);
    doc->StartUp(nullptr);

    // The user-interface side: a wake-up whenever the thread may want one.
    std::atomic<bool> driving{true};
    std::thread driver([&] {
        while (driving) {
            g_triggerDrawingEvent.Set();
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(recorder.WaitFor(5));

    const auto start = std::chrono::steady_clock::now();
    doc->Shutdown();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 1s);
    const size_t drawn = recorder.Count();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(recorder.Count(), drawn);  // nothing draws after shutdown
    driving = false;
    driver.join();

    // Without a driver the thread waits on the event; shutdown's own wake releases it.
    TearDown();
    SetUp();
    doc->framePresenter = recorder.Presenter();
    AttachRenderThread(*doc);
    doc->StartUp(nullptr);
    std::this_thread::sleep_for(10ms);
    const auto again = std::chrono::steady_clock::now();
    doc->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - again, 1s);
}

TEST_F(RenderTest, AWakeAfterShutdownWasAskedDrawsNothing)
{
    doc->framePresenter = recorder.Presenter();
    std::thread loop([this] { doc->RenderLoop(); });
    g_triggerDrawingEvent.Set();
    ASSERT_TRUE(recorder.WaitFor(1));
    doc->exitRequested = true;
    g_triggerDrawingEvent.Set();
    loop.join();
    EXPECT_EQ(recorder.Count(), 1u);
}

// Asked from a frame's own code, the thread cannot wait for itself: the call says so,
// the loop ends after that frame, and the owner's join then returns at once.
TEST_F(RenderTest, TheRenderThreadNeverJoinsItself)
{
    doc->framePresenter = recorder.Presenter();
    CRenderThread thread(*doc);
    std::atomic<int> joinedFromInside{-1};
    doc->frameLayers.drawOrrery = [&](CDeviceContext&) {
        doc->exitRequested = true;
        joinedFromInside = thread.Join() ? 1 : 0;
    };
    thread.Start();
    g_triggerDrawingEvent.Set();
    ASSERT_TRUE(recorder.WaitFor(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread.Join());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(joinedFromInside.load(), 0);
    EXPECT_FALSE(thread.Running());
    EXPECT_EQ(recorder.Count(), 1u);
}

// Attaching a render thread again, even while it runs, keeps the first: it goes on
// drawing, no second thread starts, and shutdown ends it at once.
TEST_F(RenderTest, ASecondAttachKeepsTheRunningThread)
{
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    doc->frameLayers.drawOrrery = [&](CDeviceContext&) {
        const int now = ++inside;
        most = std::max(most.load(), now);
        std::this_thread::sleep_for(1ms);
        --inside;
    };
    doc->framePresenter = recorder.Presenter();
    AttachRenderThread(*doc);
    doc->StartUp(nullptr);
    g_triggerDrawingEvent.Set();
    ASSERT_TRUE(recorder.WaitFor(1));

    const auto attach = std::chrono::steady_clock::now();
    AttachRenderThread(*doc);
    EXPECT_LT(std::chrono::steady_clock::now() - attach, 1s);
    doc->startRenderThread();  // a second start does nothing either
    for (size_t frame = 2; frame <= 5; ++frame) {
        g_triggerDrawingEvent.Set();
        ASSERT_TRUE(recorder.WaitFor(frame));
    }
    const auto start = std::chrono::steady_clock::now();
    doc->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(most.load(), 1);
}

TEST_F(RenderTest, TheViewShowsFramesAndItsCloseEndsTheThread)
{
    auto* view = new CKestrineView(doc.get());
    view->resize(320, 200);
    AttachRenderThread(*doc);
    view->OnInitialUpdate();  // starts the clock timer, the document and the thread

    QElapsedTimer waited;
    waited.start();
    while (view->LastFrame().isNull() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage frame = view->LastFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(320, 200));
    for (int i = 0; i < 10; ++i)  // let a few more frames run
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const auto start = std::chrono::steady_clock::now();
    delete view;  // the view's end shuts the document down
    // The thread ends at once (a frame in progress is finished, not waited for at length);
    // the bound leaves room for a sanitizer build on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(doc->exitRequested);
    QCoreApplication::processEvents();  // requests posted to the gone view are dropped
}

TEST_F(RenderTest, FramesFollowTheSnapshotNotTheLiveMode)
{
    std::vector<std::string> layers;
    doc->frameLayers.drawOrrery = [&](CDeviceContext&) {
        layers.push_back("orrery");
        // The user switches mode and shrinks the window while the frame is drawn.
        g_viewState.displayMode = 5;
        g_viewState.clientRect = PixelRect{};
    };
    doc->frameLayers.drawEarthDisplay = [&](CDeviceContext&) { layers.push_back("earth"); };
    g_viewState.displayMode = 5;
    g_viewState.clientRect = PixelRect{};

    doc->DrawFrame(recorder.Presenter());
    EXPECT_EQ(layers, (std::vector<std::string>{"orrery"}));
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.frames[0].size(), QSize(160, 120));

    // Until the next snapshot: then the new mode and size apply.
    SetRenderState(5, {0, 0, 90, 70});
    doc->DrawFrame(recorder.Presenter());
    EXPECT_EQ(layers, (std::vector<std::string>{"orrery", "earth"}));
    EXPECT_EQ(recorder.frames[1].size(), QSize(90, 70));

    // An empty or impossible rectangle and an unknown mode draw and hand over nothing.
    for (PixelRect bad : {PixelRect{}, PixelRect{0, 0, -5, 10}, PixelRect{0, 0, 100000, 100000}}) {
        SetRenderState(3, bad);
        doc->DrawFrame(recorder.Presenter());
    }
    for (int mode : {0, 7, -1}) {
        SetRenderState(mode, {0, 0, 50, 50});
        doc->DrawFrame(recorder.Presenter());
    }
    EXPECT_EQ(recorder.Count(), 2u);
    EXPECT_EQ(layers.size(), 2u);
}

TEST_F(RenderTest, LayersAreDrawnInTheirOrder)
{
    std::vector<std::string> order;
    auto layer = [&](const char* name) { return [&order, name](CDeviceContext&) { order.push_back(name); }; };
    FrameLayers& l = doc->frameLayers;
    l.drawSky = layer("sky");
    l.drawConstellations = layer("constellations");
    l.drawSkyBodies = layer("bodies");
    l.drawStarInfoPanel = layer("star panel");
    l.drawInfoButtons = layer("buttons");
    l.drawInfoPanels = layer("panels");
    l.drawOrrery = layer("orrery");
    l.drawMilkyWay = layer("milky way");
    l.drawEarthDisplay = layer("earth");
    // The overlay's place shows through its Milky Way title.
    l.addMilkyWayTitle = [&](CViewDataText&) { order.push_back("overlay"); };

    const struct {
        int mode;
        bool milkyWay;
        std::vector<std::string> expected;
        bool redraw;
    } cases[] = {
        {1, false, {"sky", "constellations", "bodies", "star panel", "buttons", "panels"}, false},
        {2, false, {"sky", "constellations", "bodies", "star panel", "buttons", "panels"}, false},
        {3, false, {"orrery", "buttons", "panels"}, false},
        {4, true, {"milky way", "overlay"}, false},
        {4, false, {"overlay"}, false},
        {5, false, {"earth"}, false},
        {6, false, {"earth"}, false},
    };
    for (const auto& c : cases) {
        order.clear();
        g_shared.redrawNeeded = false;
        g_shared.milkyWayAvailable = c.milkyWay;
        SetRenderState(c.mode, {0, 0, 200, 150});
        doc->DrawFrame(recorder.Presenter());
        EXPECT_EQ(order, c.expected) << c.mode;
        EXPECT_EQ(g_shared.redrawNeeded.load(), c.redraw) << c.mode;
    }
}

// No frame asks for the next one itself, not even a sky frame while the time moves: the
// clock step asks when the time has moved far enough to show (AdvanceClock).
TEST_F(RenderTest, NoFrameAsksForTheNextItself)
{
    const struct {
        bool running, paused, held;
    } cases[] = {
        {true, false, false},
        {true, true, false},
        {false, false, false},
        {true, false, true},
    };
    for (int mode : {1, 2, 3, 5, 6}) {
        for (const auto& c : cases) {
            SetRenderState(mode, {0, 0, 120, 90});
            g_renderClockState.running = c.running;
            g_renderClockState.paused = c.paused;
            g_renderClockState.held = c.held;
            g_shared.redrawNeeded = false;
            doc->DrawFrame(recorder.Presenter());
            EXPECT_FALSE(g_shared.redrawNeeded.load())
                << mode << " running " << c.running << " paused " << c.paused << " held " << c.held;
        }
    }
}

// Frames are drawn into the same two pictures in turn; a picture the window still
// holds is never drawn over.
TEST_F(RenderTest, FramePicturesAreReusedWithoutTouchingAShownFrame)
{
    SetRenderState(3, {0, 0, 64, 48});
    g_renderDisplayState.viewDataOn = false;
    int shade = 0;
    // The last layer of the frame, so that nothing covers its marks.
    doc->frameLayers.drawInfoPanels = [&](CDeviceContext& dc) {
        dc.FillSolidRect({20, 20, 30, 30}, RGB(shade, 0, 0));
        if (shade == 10)
            dc.FillSolidRect({40, 30, 50, 40}, RGB(0, 0, 255));  // only in the first frame
    };
    QImage shown;
    std::vector<const uchar*> buffers;
    for (shade = 10; shade <= 60; shade += 10) {
        doc->DrawFrame([&](QImage frame) {
            shown = frame;  // the window keeps only the newest frame
            buffers.push_back(frame.constBits());
        });
        EXPECT_EQ(shown.pixel(25, 25), qRgb(shade, 0, 0));
        if (shade > 10) {
            EXPECT_NE(shown.pixel(45, 35), qRgb(0, 0, 255));  // cleared, not the frame before
        }
    }
    // Two buffers, used in turn, once the window has let go of the older one.
    EXPECT_EQ(buffers[2], buffers[4]);
    EXPECT_EQ(buffers[3], buffers[5]);
    EXPECT_NE(buffers[4], buffers[5]);

    // A frame that somebody still holds stays as it was.
    shade = 60;
    doc->DrawFrame(recorder.Presenter());
    doc->DrawFrame(recorder.Presenter());
    shade = 200;
    doc->DrawFrame(recorder.Presenter());
    ASSERT_EQ(recorder.Count(), 3u);
    EXPECT_EQ(recorder.frames[0].pixel(25, 25), qRgb(60, 0, 0));
    EXPECT_EQ(recorder.frames[2].pixel(25, 25), qRgb(200, 0, 0));

    // A new size gets a new picture.
    SetRenderState(3, {0, 0, 30, 20});
    doc->DrawFrame(recorder.Presenter());
    EXPECT_EQ(recorder.frames.back().size(), QSize(30, 20));
}

TEST_F(RenderTest, MissingGalaxyPicturesShowACentredMessage)
{
    for (PixelRect client : {PixelRect{0, 0, 600, 300}, PixelRect{0, 0, 900, 501}}) {
        SetRenderState(4, client);
        g_renderDisplayState.viewDataOn = false;
        doc->DrawFrame(recorder.Presenter());
        EXPECT_EQ(doc->frameMessage, "Galaxy View is not available: Files did not load at startup.");
        const QImage frame = recorder.frames.back();
        // The orange text: centred across, its top at the vertical middle.
        int left = INT_MAX, right = -1, top = INT_MAX;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 110 && c.green() < 180 && c.blue() < 40) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
            }
        ASSERT_LE(left, right);
        EXPECT_NEAR((left + right) / 2.0, client.Width() / 2, 4.0);
        EXPECT_GE(top, client.Height() / 2);
        EXPECT_LE(top, client.Height() / 2 + 6);
    }
}

TEST_F(RenderTest, OverlayPanelTexts)
{
    SetRenderState(1, {0, 0, 1200, 700});
    const std::vector<std::string> lines = OverlayLines();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Display: Full Sky Projection");
    EXPECT_EQ(lines[1], "Viewing from: Greenwich");
    EXPECT_EQ(lines[2], "  LAT: 51.49 deg N  LON: 0.00 deg E");
    EXPECT_EQ(lines[3], "Looking: Straight Up From View Position toward...");
    EXPECT_EQ(lines[4], "  Right Ascension: 4h 35m 01s  Declination: 51.486 deg N");
    EXPECT_EQ(lines[5], "Date: February 25, 2023    Time: 05:30:00  GMT+05:30");
    EXPECT_EQ(lines[6], "TimeZone: IST Standard Time");
    EXPECT_EQ(lines[7], "Sim Speed:  1 X Real Time  Julian Day: 2460000.50000");
    EXPECT_EQ(lines[8], "DrawTime: 00 msec   FPS: 0.0");
    EXPECT_EQ(lines[9].rfind("Eclipse State: ", 0), 0u);
}

TEST_F(RenderTest, OverlayCases)
{
    // Zone offsets after the time.
    const struct {
        double offset;
        const char* zone;
    } zones[] = {{5.5, "GMT+05:30"}, {-3.5, "GMT-03:30"}, {0.0, "GMT+00:00"}, {-10.0, "GMT-10:00"}};
    for (const auto& z : zones) {
        g_renderClockState.currentTime.utcOffset = z.offset;
        const std::vector<std::string> lines = OverlayLines();
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.find(z.zone) != std::string::npos;
        EXPECT_TRUE(found) << z.zone;
    }

    // Locking the sky view.
    SetRenderState(2, {0, 0, 1200, 700});
    g_renderViewState.viewLocked = true;
    g_renderViewState.savedLocationValid = true;
    g_renderViewState.savedLocation.name = "Home";
    EXPECT_TRUE(HasLine("View from: Beneath View Direction  (View Home Preserved)"));
    EXPECT_TRUE(HasLine("Looking: Toward the LOCKED point..."));
    g_renderViewState.viewLocked = false;
    g_renderViewState.locationIndex = -1;
    EXPECT_TRUE(HasLine("Viewing from: Unsaved Position"));

    // View data off: the display line and the switch only.
    g_renderDisplayState.viewDataOn = false;
    EXPECT_EQ(OverlayLines(), (std::vector<std::string>{"Display: Dome Projection - As Seen From Selected Location",
                                                        "View Data Display: OFF"}));
    SetRenderState(6, {0, 0, 1200, 700});
    g_renderDisplayState.viewDataOn = false;
    EXPECT_EQ(OverlayLines(),
              (std::vector<std::string>{"Display: Planet Hemisphere View - Orthographic Projection",
                                        "Normal Mode: Geostationary Ref. Frame - Constant View Position Above Earth",
                                        "View Data Display: OFF"}));

    // Unknown modes in red.
    SetRenderState(9, {0, 0, 1200, 700});
    std::vector<DcTextRecord> texts;
    CDeviceContext dc(1200, 700);
    dc.RecordTexts(&texts);
    doc->DrawOverlay(dc);
    const auto invalid = std::find_if(texts.begin(), texts.end(),
                                      [](const DcTextRecord& t) { return t.text == "No Valid Display Mode Value"; });
    ASSERT_NE(invalid, texts.end());
    EXPECT_EQ(invalid->colour, RGB(255, 75, 75));

    // The map: one offset of 0 still reads as centred.
    SetRenderState(5, {0, 0, 1200, 700});
    double offsetX = 0.0, offsetY = 0.2;
    doc->frameLayers.earthViewOffset = [&](double& x, double& y) { x = offsetX, y = offsetY; };
    EXPECT_TRUE(HasLine("  Shifted:  Centered in View"));
    offsetX = -0.1;
    EXPECT_TRUE(HasLine("  Shifted: 11.46 deg N  and  5.73 deg W"));

    // The globe in miles.
    SetRenderState(6, {0, 0, 1200, 700});
    g_renderDisplayState.distanceUnit = 1;
    offsetX = 100.0;
    offsetY = -50.0;
    EXPECT_TRUE(HasLine("  Shifted: 31 miles Southward  and  62 miles Eastward"));
    // Centred on the globe: one text, not the two distances run together.
    offsetY = 0.0;
    EXPECT_TRUE(HasLine("  Shifted:  Centered in View"));
}

TEST_F(RenderTest, OneFramePerModeIsSavedForInspection)
{
    QDir().mkpath("frames");
    for (int mode = 1; mode <= 6; ++mode) {
        SetRenderState(mode, {0, 0, 1280, 800});
        doc->meanDrawTime = 4.0;
        doc->framesPerSecond = 19.6;
        doc->DrawFrame(recorder.Presenter());
        ASSERT_EQ(recorder.Count(), static_cast<size_t>(mode));
        const QImage& frame = recorder.frames.back();
        EXPECT_EQ(frame.size(), QSize(1280, 800));
        EXPECT_TRUE(frame.save(QString("frames/mode-%1.png").arg(mode))) << mode;
        // The panel is there: some text in its colours near the top left.
        bool text = false;
        for (int y = 0; y < 200 && !text; ++y)
            for (int x = 10; x < 300 && !text; ++x)
                text = frame.pixelColor(x, y) != QColor(0, 0, 0);
        EXPECT_TRUE(text) << mode;
    }
}

}  // namespace

namespace {

// Where each recorded text stands, measured with the overlay's font.
struct PlacedRun {
    PixelRect rect;
    std::string text;
};

std::vector<PlacedRun> MeasureRuns(const std::vector<DcTextRecord>& texts)
{
    CDeviceContext measure(10, 10);
    measure.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    const int h = measure.GetTextExtent("0X").cy;
    std::vector<PlacedRun> runs;
    for (const DcTextRecord& t : texts) {
        const int width = measure.GetTextExtent(t.text).cx;
        const int left = (t.align & TextAlign::Right) ? t.x - width : t.x;
        runs.push_back({{left, t.y, left + width, t.y + h}, t.text});
    }
    return runs;
}

TEST_F(RenderTest, TheOverlayFontIsOneWhoseWidthsFitTheColumns)
{
    EXPECT_EQ(DcFont::SubstituteFace("Segoe UI"), "Liberation Sans");
    EXPECT_EQ(QFontInfo(DcFont::Point(10.0, "Segoe UI").Font()).family(), "Liberation Sans");
}

TEST_F(RenderTest, OverlayRunsNeverOverlapAtAnyWidthOrMode)
{
    const PixelRect clients[] = {{0, 0, 800, 600}, {0, 0, 1280, 720}, {0, 0, 1920, 1080}};
    for (const PixelRect& client : clients) {
        for (int mode = 1; mode <= 6; ++mode) {
            for (int angleFormat : {0, 1}) {
                SetRenderState(mode, client);
                // The longest date, a three-digit draw time, the longer hints and values.
                CTimeRecord& time = g_renderClockState.currentTime;
                time.utcOffset = -3.5;
                ASSERT_TRUE(CalendarToJulianDay(9, 30, 2026, 23.9997, -3.5, time.julianDay));
                g_renderClockState.speedFactor = 49999999.0;
                doc->meanDrawTime = 123.0;
                doc->framesPerSecond = 8.1;
                g_renderSkyViewState.constellationLevel = 2;
                g_renderSkyViewState.selectedConstellation = 3;
                g_renderDisplayState.selectedStar = 5;
                g_renderDisplayState.selectedSatellite = 7;
                g_renderDisplayState.otherAngleFormat = angleFormat;
                g_renderDisplayState.rightAscensionFormat = angleFormat == 0 ? 2 : 1;
                g_renderViewState.viewLocked = true;
                g_renderViewState.savedLocationValid = true;
                g_renderViewState.savedLocation.name = "Mount Wilson Observatory";
                doc->frameLayers.earthViewCentre = [](double& lon, double& lat) { lon = -2.1, lat = -0.6; };
                doc->frameLayers.earthSkyCentre = [](double& ra, double& dec) { ra = 5.9, dec = -0.6; };
                doc->frameLayers.earthViewOffset = [](double& x, double& y) { x = -0.3, y = -0.2; };

                std::vector<DcTextRecord> texts;
                CDeviceContext dc(client.Width(), client.Height());
                dc.RecordTexts(&texts);
                doc->DrawOverlay(dc);
                const std::vector<PlacedRun> runs = MeasureRuns(texts);
                const std::string where = "width " + std::to_string(client.Width()) + ", mode " + std::to_string(mode) +
                                          ", angle format " + std::to_string(angleFormat);

                bool noticeSeen = false;
                for (size_t i = 0; i < runs.size(); ++i) {
                    const PixelRect& a = runs[i].rect;
                    EXPECT_GE(a.left, client.left) << where << ": " << runs[i].text;
                    EXPECT_LE(a.right, client.right) << where << ": " << runs[i].text;
                    noticeSeen = noticeSeen || (texts[i].align & TextAlign::Right);
                    for (size_t j = i + 1; j < runs.size(); ++j) {
                        const PixelRect& b = runs[j].rect;
                        const bool overlap =
                            a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                        EXPECT_FALSE(overlap) << where << ": \"" << runs[i].text << "\" and \"" << runs[j].text << "\"";
                    }
                }
                EXPECT_TRUE(noticeSeen) << where;
            }
        }
    }
}

// The notice at the top right is aligned to the window's right edge, but its last letter
// keeps a few pixels of background from the frame, whatever the width and the mode.
TEST_F(RenderTest, TheNoticeKeepsClearOfTheRightEdge)
{
    constexpr int kClearance = 3;
    for (const PixelRect& client : {PixelRect{0, 0, 800, 600}, PixelRect{0, 0, 1280, 720}}) {
        for (int mode : {1, 3, 5}) {
            SetRenderState(mode, client);
            CDeviceContext dc(client.Width(), client.Height());
            std::vector<DcTextRecord> texts;
            dc.RecordTexts(&texts);
            doc->DrawOverlay(dc);
            const auto notice = std::find_if(texts.begin(), texts.end(),
                                             [](const DcTextRecord& t) { return (t.align & TextAlign::Right) != 0; });
            ASSERT_NE(notice, texts.end());
            ASSERT_EQ(notice->x, client.right);
            const std::vector<PlacedRun> runs = MeasureRuns({*notice});
            const PixelRect& box = runs[0].rect;
            int rightmostLit = -1;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    if (dc.GetPixel(x, y) != g_uiColors[5])
                        rightmostLit = std::max(rightmostLit, x);
            EXPECT_GE(rightmostLit, box.left) << "width " << client.Width() << ", mode " << mode;
            EXPECT_LT(rightmostLit, client.right - kClearance) << "width " << client.Width() << ", mode " << mode;
        }
    }
}

TEST_F(RenderTest, APanelLineKeepsItsBackgroundBetweenColumns)
{
    // A short date leaves room before the time's column; the chart must not show there.
    SetRenderState(3, {0, 0, 1280, 720});
    CTimeRecord& time = g_renderClockState.currentTime;
    time.utcOffset = 0.0;
    ASSERT_TRUE(CalendarToJulianDay(5, 1, 2026, 12.0, 0.0, time.julianDay));
    CDeviceContext dc(1280, 720);
    dc.FillSolidRect({0, 0, 1280, 720}, RGB(255, 255, 255));
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    doc->DrawOverlay(dc);
    const std::vector<PlacedRun> runs = MeasureRuns(texts);
    const auto date =
        std::find_if(runs.begin(), runs.end(), [](const PlacedRun& r) { return r.text == "May 1, 2026  "; });
    const auto timeRun =
        std::find_if(runs.begin(), runs.end(), [](const PlacedRun& r) { return r.text == "  Time: "; });
    ASSERT_NE(date, runs.end());
    ASSERT_NE(timeRun, runs.end());
    ASSERT_LT(date->rect.right, timeRun->rect.left);
    for (int x = date->rect.right; x < timeRun->rect.left; ++x)
        for (int y = date->rect.top; y < date->rect.bottom; ++y)
            ASSERT_EQ(dc.GetPixel(x, y), g_uiColors[5]) << x << "," << y;
}

}  // namespace
