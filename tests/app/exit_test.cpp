// The process ending through exit() while the render thread runs: Qt calls exit(1) when
// the connection to the display breaks, and any other code may call it. The render
// thread is ended and the per-user files are written before the process-wide objects go,
// and the process is gone within seconds, never hanging on what the thread waits for.
// Each case runs in a process of its own: this test program started again on the child
// test below.

#include "app/KestrineDoc.h"
#include "app/RenderThread.h"
#include "state/State.h"
#include "support/TempFolder.h"

#include "e2e/ChildProcess.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kScenario = "QUENLITH_EXIT_SCENARIO";

long long SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct ExitRun {
    bool exited = false;        // the child reached its exit() call
    long long exitTookMs = -1;  // from the exit() call until the process was gone
    ChildResult child;
};

// A child started with fork and exec rather than QProcess, so that ThreadSanitizer keeps
// track of this process's threads and locks afterwards.
ExitRun RunExitingChild(const char* scenario, const std::filesystem::path& home)
{
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ExitRun run;
    run.child = RunChild(QCoreApplication::applicationFilePath().toStdString(),
                         {"--gtest_filter=RenderThreadAtExit.Child"},
                         {{kScenario, scenario},
                          {"QT_QPA_PLATFORM", "offscreen"},
                          {"XDG_CONFIG_HOME", home.string()},
                          {"XDG_DATA_HOME", home.string()},
                          // The child leaves its document to exit() on purpose.
                          {"ASAN_OPTIONS", asan + ":detect_leaks=0"}},
                         std::chrono::seconds(120));
    const long long gone = SteadyMilliseconds();
    const std::string& output = run.child.output;
    const std::size_t p = output.find("exit-at ");
    if (p != std::string::npos) {
        run.exited = true;
        run.exitTookMs = gone - std::atoll(output.c_str() + p + 8);
    }
    return run;
}

void ExpectUserFilesWritten(const std::filesystem::path& home)
{
    const std::filesystem::path folder = home / "Varnholt Mfg" / "VarnholtQuenlith";
    for (const char* name : {"Options.txt", "Times.txt", "Locations_V2.txt"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

}  // namespace

// The child: a document whose render thread runs, then exit() from the thread that
// started it, as Qt's does from the user-interface thread.
TEST(RenderThreadAtExit, Child)
{
    const char* scenario = std::getenv(kScenario);
    if (!scenario)
        GTEST_SKIP() << "run in a process of its own by the tests below";
    auto* doc = new CKestrineDoc;  // exit() does not unwind: nothing owns it
    doc->framePresenter = [](QImage) {};
    AttachRenderThread(*doc);
    doc->StartUp(nullptr);
    std::this_thread::sleep_for(300ms);  // the loop now waits for its first frame
    if (std::string(scenario) == "frame-waits-for-lock") {
        // The exiting thread holds the drawing lock (a satellite reload's dialog) while the
        // released frame waits for it: the loop cannot end.
        g_shared.drawingLock.lock();
        g_triggerDrawingEvent.Set();
        std::this_thread::sleep_for(300ms);
    }
    std::printf("exit-at %lld\n", SteadyMilliseconds());
    std::fflush(stdout);
    std::exit(3);
}

TEST(RenderThreadAtExit, ExitWhileTheLoopWaitsEndsItAndSavesTheFiles)
{
    if (std::getenv(kScenario))
        GTEST_SKIP();
    TempFolder home;
    const ExitRun run = RunExitingChild("loop-waits", home.Path());
    ASSERT_TRUE(run.exited) << run.child.output;
    ASSERT_FALSE(run.child.timedOut) << "the process hangs after exit()\n" << run.child.output;
    EXPECT_LT(run.exitTookMs, 10000) << run.child.output;
    ASSERT_TRUE(run.child.exited) << "signal " << run.child.signal << "\n" << run.child.output;
    EXPECT_EQ(run.child.exitCode, 3) << run.child.output;  // the loop ended, exit() went on as asked
    ExpectUserFilesWritten(home.Path());
}

TEST(RenderThreadAtExit, ExitWhileAFrameWaitsForALockTheExitHoldsStillEnds)
{
    if (std::getenv(kScenario))
        GTEST_SKIP();
    TempFolder home;
    const ExitRun run = RunExitingChild("frame-waits-for-lock", home.Path());
    ASSERT_TRUE(run.exited) << run.child.output;
    ASSERT_FALSE(run.child.timedOut) << "the process hangs after exit()\n" << run.child.output;
    EXPECT_LT(run.exitTookMs, 10000) << run.child.output;
    ASSERT_TRUE(run.child.exited) << "signal " << run.child.signal << "\n" << run.child.output;
    EXPECT_EQ(run.child.exitCode, EXIT_FAILURE) << run.child.output;  // ended at once when the wait ran out
    ExpectUserFilesWritten(home.Path());
}
