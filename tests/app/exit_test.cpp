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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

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
    bool finished = false;      // and was gone within 10 s of it
    long long exitTookMs = -1;  // from the exit() call until the process was gone
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    std::string output;
};

ExitRun RunChild(const char* scenario, const std::filesystem::path& home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kScenario, scenario);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.string()));
    // The child leaves its document to exit() on purpose.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RenderThreadAtExit.Child")});
    ExitRun run;
    if (!child.waitForStarted(10000))
        return run;

    // Start-up takes its time under the sanitizers; the bound counts from the exit() call.
    QByteArray output;
    long long exitAt = -1;
    QElapsedTimer waited;
    waited.start();
    while (exitAt < 0 && waited.elapsed() < 120000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += child.readAll();
        const qsizetype p = output.indexOf("exit-at ");
        const qsizetype end = p < 0 ? -1 : output.indexOf('\n', p);
        if (end > 0)
            exitAt = output.mid(p + 8, end - p - 8).trimmed().toLongLong();
    }
    run.exited = exitAt >= 0;
    if (run.exited) {
        const long long remaining = 10000 - (SteadyMilliseconds() - exitAt);
        run.finished = remaining > 0 && child.waitForFinished(static_cast<int>(remaining));
        if (run.finished)
            run.exitTookMs = SteadyMilliseconds() - exitAt;
    }
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
    } else {
        run.status = child.exitStatus();
        run.code = child.exitCode();
    }
    output += child.readAll();
    run.output = output.toStdString();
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
    const ExitRun run = RunChild("loop-waits", home.Path());
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_TRUE(run.finished) << "the process hangs after exit()\n" << run.output;
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.output;
    EXPECT_EQ(run.code, 3) << run.output;  // the loop ended, exit() went on as asked
    ExpectUserFilesWritten(home.Path());
}

TEST(RenderThreadAtExit, ExitWhileAFrameWaitsForALockTheExitHoldsStillEnds)
{
    if (std::getenv(kScenario))
        GTEST_SKIP();
    TempFolder home;
    const ExitRun run = RunChild("frame-waits-for-lock", home.Path());
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_TRUE(run.finished) << "the process hangs after exit()\n" << run.output;
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.output;
    EXPECT_EQ(run.code, EXIT_FAILURE) << run.output;  // ended at once once the wait ran out
    ExpectUserFilesWritten(home.Path());
}
