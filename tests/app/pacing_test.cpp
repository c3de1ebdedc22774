#include "app/FramePacer.h"
#include "app/KestrineDoc.h"
#include "app/KestrineView.h"
#include "app/RenderThread.h"
#include "support/DocFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = CFramePacer::Clock;

TEST(FramePacer, WaitsForTheNextRefreshOfTheScreen)
{
    const struct {
        double hertz;      // as the screen reports it
        double usedHertz;  // what the pacer takes
    } rates[] = {{60.0, 60.0}, {144.0, 144.0}, {30.0, 30.0},
                 {0.0, 60.0},  {-1.0, 60.0},   {std::numeric_limits<double>::quiet_NaN(), 60.0},
                 {1e9, 60.0}};
    for (const auto& r : rates) {
        CFramePacer pacer;
        pacer.SetRefreshRate(r.hertz);
        EXPECT_EQ(pacer.RefreshRate(), r.usedHertz) << r.hertz;
        const Clock::time_point t0{};
        EXPECT_EQ(pacer.DelayMs(t0), 0) << "the first frame goes at once";
        pacer.FrameReleased(t0);
        const double period = 1000.0 / r.usedHertz;
        EXPECT_EQ(pacer.DelayMs(t0), static_cast<int>(std::ceil(period))) << r.hertz;
        const auto part =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(period / 2));
        EXPECT_EQ(pacer.DelayMs(t0 + part), static_cast<int>(std::ceil(period - period / 2))) << r.hertz;
        const auto whole =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(period));
        EXPECT_EQ(pacer.DelayMs(t0 + whole), 0) << r.hertz;
        EXPECT_EQ(pacer.DelayMs(t0 + 10s), 0) << r.hertz;
    }
}

// The program as it runs: the view, the document and its render thread, with the
// frames counted as they are handed to the window.
class PacedLoop : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        g_shared.milkyWayAvailable = false;
        doc->framePresenter = [this](QImage) { ++frames; };
        view = new CKestrineView(doc.get());
        view->resize(240, 160);
        AttachRenderThread(*doc);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        delete view;
        QCoreApplication::processEvents();
        DocFixture::TearDown();
    }

    // Runs the user-interface thread's event loop for a while.
    static void Run(std::chrono::milliseconds time)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < time.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Runs it until the count of frames reaches count (a loaded machine may take long).
    bool RunUntil(int count, std::chrono::milliseconds limit = 60s)
    {
        QElapsedTimer timer;
        timer.start();
        while (frames < count && timer.elapsed() < limit.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return frames >= count;
    }
    // Runs it until no frame has come for the given time.
    void RunUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit = 10s)
    {
        QElapsedTimer timer;
        timer.start();
        int seen = frames;
        QElapsedTimer still;
        still.start();
        while (still.elapsed() < quiet.count() && timer.elapsed() < limit.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (frames != seen) {
                seen = frames;
                still.restart();
            }
        }
    }

    std::atomic<int> frames{0};
    CKestrineView* view = nullptr;
};

TEST_F(PacedLoop, RunsAtTheRefreshRateAndStopsDrawingWhilePaused)
{
    doc->tickSource = [] { return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()); };
    ASSERT_TRUE(RunUntil(3));
    ASSERT_TRUE(g_clockState.running);

    // Running: frames keep coming, never more than one per refresh.
    QElapsedTimer timer;
    timer.start();
    const int before = frames;
    Run(500ms);
    const int running = frames - before;
    EXPECT_GT(running, 0);
    EXPECT_LE(running, static_cast<int>(timer.elapsed() * 60 / 1000) + 2);

    // Paused: once the pause itself is shown, nothing more.
    doc->TogglePause();
    doc->InvalidateView();
    RunUntilQuiet(1000ms);
    const int paused = frames;
    Run(600ms);
    EXPECT_EQ(frames.load(), paused);

    // A command while paused gives exactly one frame.
    doc->InvalidateView();
    EXPECT_TRUE(RunUntil(paused + 1));
    Run(300ms);
    EXPECT_EQ(frames.load(), paused + 1);

    // So does a key pressed in the view (or in any window of the program).
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(view, &key);
    EXPECT_TRUE(RunUntil(paused + 2));
    Run(300ms);
    EXPECT_EQ(frames.load(), paused + 2);

    // Stopped is the same as paused.
    doc->TogglePause();
    doc->StopClock();
    doc->InvalidateView();
    RunUntilQuiet(1000ms);
    const int stopped = frames;
    Run(400ms);
    EXPECT_EQ(frames.load(), stopped);
}

// At low speeds the picture moves less than a pixel between two refreshes of the screen:
// a frame comes with each clock step of more than a fifth of a simulated second, which
// still shows every second of the clock text. Faster, frames follow the screen again.
TEST_F(PacedLoop, AtRealTimeFramesComeWithTheClockStepsNotWithEveryRefresh)
{
    doc->tickSource = [] { return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()); };
    ASSERT_TRUE(RunUntil(3));
    ASSERT_EQ(g_clockState.speedFactor, 1.0);

    QElapsedTimer timer;
    timer.start();
    int before = frames;
    double beforeDay = g_clockState.currentTime.julianDay;
    Run(2000ms);
    const int realTime = frames - before;
    const double seconds = timer.elapsed() / 1000.0;
    // Each frame is a step of more than 200 ms of simulated time.
    EXPECT_LE(realTime, static_cast<int>(seconds * 5) + 1);
    EXPECT_GE(realTime, static_cast<int>(seconds));
    EXPECT_GT(g_clockState.currentTime.julianDay, beforeDay);

    g_clockState.speedFactor = 1000.0;
    timer.restart();
    before = frames;
    Run(2000ms);
    EXPECT_GT(frames - before, realTime);
}

}  // namespace
