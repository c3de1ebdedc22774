// The program started as a user starts it and ended by a signal: at any point, and in
// particular while a start-up dialog is still open, it closes cleanly instead of crashing.

#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One ISS element set in the satellite folder, so that start-up asks whether to look for
// newer files and waits for an answer.
void WriteSatelliteFile(const std::filesystem::path& home)
{
    const std::filesystem::path folder = home / "Varnholt Mfg" / "VarnholtQuenlith";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "EarthSatelliteElements_TLE.txt", std::ios::binary)
        << "ISS (ZARYA)\r\n"
           "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995\r\n"
           "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365\r\n";
}

// Starts the program with its own per-user and satellite folders on the given display
// platform, its output merged into one channel.
void StartProgram(QProcess& program, const std::filesystem::path& config, const std::filesystem::path& data,
                  const QString& platform, const QString& display = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(QUENLITH_PROGRAM), {});
}

}  // namespace

TEST(Termination, SignalDuringTheStartUpQuestionClosesCleanly)
{
    TempFolder home;
    const std::filesystem::path config = home.Path() / "config";
    const std::filesystem::path userFolder = config / "Varnholt Mfg" / "VarnholtQuenlith";
    WriteSatelliteFile(home.Path());
    QProcess program;
    StartProgram(program, config, home.Path(), QStringLiteral("offscreen"));
    ASSERT_TRUE(program.waitForStarted(10000));

    // The document makes the per-user folder just before the window and its signal
    // handling exist; the question follows, and the program waits in it.
    QElapsedTimer waited;
    waited.start();
    while (!std::filesystem::exists(userFolder) && waited.elapsed() < 60000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    QThread::msleep(2000);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);

    const bool finished = program.waitForFinished(30000);
    const std::string output = program.readAll().toStdString();
    if (!finished)
        program.kill();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    // It closed as from its close button: the options were written.
    EXPECT_TRUE(std::filesystem::exists(userFolder / "Options.txt"));
}

namespace {

// An X server of the test's own on a free display number; empty when Xvfb is missing.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        for (int number = 140 + static_cast<int>(::getpid() % 300); number < 1000; number += 17) {
            const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::filesystem::path lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
                continue;
            server_.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server_.waitForStarted(5000))
                return;
            QElapsedTimer waited;
            waited.start();
            while (!std::filesystem::exists(socket) && waited.elapsed() < 10000 &&
                   server_.state() == QProcess::Running)
                QThread::msleep(50);
            if (std::filesystem::exists(socket)) {
                name_ = QStringLiteral(":%1").arg(number);
                return;
            }
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
    ~VirtualDisplay() { Kill(); }
    const QString& Name() const { return name_; }
    void Kill()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }

private:
    QProcess server_;
    QString name_;
};

// Runs xdotool on the display; its exit code (0 when a searched window exists).
int RunOnDisplay(const VirtualDisplay& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.Name());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

}  // namespace

// The display server goes away under the running program (Qt then calls exit(1)): the
// program is gone within 10 s every time, with its per-user files written. In the first
// round the start-up question is still open; then the program runs the Full Sky view,
// whose frames follow one another, so the render thread is drawing or waiting at any
// moment; several rounds catch either.
TEST(Termination, LosingTheDisplayEndsTheProgramWithinTenSeconds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool (scripts/setup --bench installs it with Xvfb)";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        VirtualDisplay display;
        if (display.Name().isEmpty())
            GTEST_SKIP() << "no Xvfb (scripts/setup --bench installs it)";
        TempFolder home;
        const std::filesystem::path config = home.Path() / "config";
        const std::filesystem::path userFolder = config / "Varnholt Mfg" / "VarnholtQuenlith";
        QProcess program;
        StartProgram(program, config, home.Path(), QStringLiteral("xcb"), display.Name());
        ASSERT_TRUE(program.waitForStarted(10000));

        // The per-user folder is made as the document is built; the window and the render
        // thread follow, and the frames run.
        QElapsedTimer waited;
        waited.start();
        while (!std::filesystem::exists(userFolder) && waited.elapsed() < 60000 &&
               program.state() == QProcess::Running)
            QThread::msleep(50);
        // Past the start-up question ("Not Right Now", as Escape gives), so that the main
        // window runs its frames; the first rounds lose the display while the question is up.
        if (round > 0) {
            QElapsedTimer asked;
            asked.start();
            while (asked.elapsed() < 60000 && program.state() == QProcess::Running &&
                   RunOnDisplay(display, {"search", "--name", "Check for Newer Satellite Data Online"}) != 0)
                QThread::msleep(200);
            while (asked.elapsed() < 60000 && program.state() == QProcess::Running &&
                   RunOnDisplay(display, {"search", "--name", "Check for Newer Satellite Data Online"}) == 0) {
                RunOnDisplay(display, {"search", "--name", "Check for Newer Satellite Data Online", "windowfocus",
                                       "key", "Escape"});
                QThread::msleep(500);
            }
            ASSERT_NE(RunOnDisplay(display, {"search", "--name", "Check for Newer Satellite Data Online"}), 0)
                << "the start-up question stayed open";
        }
        QThread::msleep(2000 + 700 * round);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
        ASSERT_FALSE(std::filesystem::exists(userFolder / "Options.txt"));

        display.Kill();
        const bool finished = program.waitForFinished(10000);
        const std::string output = program.readAll().toStdString();
        if (!finished) {
            program.kill();
            program.waitForFinished(5000);
        }
        ASSERT_TRUE(finished) << "still running 10 s after the display went away\n" << output;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
        for (const char* name : {"Options.txt", "Times.txt", "Locations_V2.txt"})
            EXPECT_TRUE(std::filesystem::exists(userFolder / name)) << name << "\n" << output;
    }
}
