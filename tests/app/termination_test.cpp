// The program started as a user starts it and ended by a signal: at any point, and in
// particular while a start-up dialog is still open, it closes cleanly instead of crashing.

#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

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

}  // namespace

TEST(Termination, SignalDuringTheStartUpQuestionClosesCleanly)
{
    TempFolder home;
    const std::filesystem::path config = home.Path() / "config";
    const std::filesystem::path userFolder = config / "Varnholt Mfg" / "VarnholtQuenlith";
    WriteSatelliteFile(home.Path());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.Path().string()));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(QUENLITH_PROGRAM), {});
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
