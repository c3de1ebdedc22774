#include "SatelliteFixtures.h"

#include "earth/SatelliteDialogHost.h"
#include "earth/SatelliteStartupDialogs.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Points $XDG_DATA_HOME at a fresh folder for the test's lifetime.
struct DataHome {
    TempFolder folder;
    std::string old;
    bool hadOld = false;
    DataHome()
    {
        if (const char* v = std::getenv("XDG_DATA_HOME")) {
            old = v;
            hadOld = true;
        }
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        std::filesystem::create_directories(SatelliteFolder());
    }
    ~DataHome()
    {
        if (hadOld)
            setenv("XDG_DATA_HOME", old.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::path SatelliteFolder() const { return folder.Path() / "Varnholt Mfg" / "VarnholtQuenlith"; }
};

const std::string kIss = CrLf({"ISS (ZARYA)", "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995",
                               "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365"});

void ClickWhenShown(const char* dialogName, const char* buttonName)
{
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == dialogName && w->isVisible()) {
                if (auto* b = w->findChild<QPushButton*>(buttonName))
                    b->click();
            }
        }
    });
}

}  // namespace

TEST(SatelliteStartupDialogs, LoadingDialogIsOnTheScreenWhileTheFilesAreRead)
{
    DataHome home;
    // One broken set, so that the load raises a message while it runs.
    std::string broken = kIss;
    broken.replace(broken.find("15.54231506"), 11, "15.5x231506");
    WriteBytes(home.SatelliteFolder() / CSatelliteManager::kElementsTleFile, broken + kIss);
    WriteBytes(home.SatelliteFolder() / CSatelliteManager::kCatalogFile, CrLf({kCatalogHeader}));

    CSatelliteManager manager;
    CSatelliteFilesLoadingDlg dialog;
    bool visibleDuringLoad = false;
    manager.SetReporter([&](const std::string&) { visibleDuringLoad = dialog.isVisible(); });
    dialog.SetSatelliteManager(&manager);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(visibleDuringLoad);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(manager.GetSatelliteCount(), 1);

    // The same dialog serves again for a reload; without files it ends rejected.
    std::filesystem::remove(home.SatelliteFolder() / CSatelliteManager::kElementsTleFile);
    std::vector<std::string> messages;
    manager.SetReporter([&](const std::string& text) { messages.push_back(text); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Could not open Satellite Elements Data File: ", 0), 0u);
    EXPECT_EQ(manager.GetSatelliteCount(), 0);
}

TEST(SatelliteStartupDialogs, LoadingDialogCannotBeClosedByTheUser)
{
    DataHome home;
    WriteBytes(home.SatelliteFolder() / CSatelliteManager::kElementsTleFile, kIss);
    WriteBytes(home.SatelliteFolder() / CSatelliteManager::kCatalogFile, CrLf({kCatalogHeader}));
    CSatelliteManager manager;
    CSatelliteFilesLoadingDlg dialog;
    dialog.SetSatelliteManager(&manager);
    QTimer::singleShot(0, [&dialog] { dialog.reject(); });  // as Escape would
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

// A stop signal while the start-up question is open ends it, and the program ends without
// reading the satellite files first (with a large file that read takes seconds).
TEST(SatelliteStartupDialogs, StopSignalDuringTheStartupCheckLoadsNothing)
{
    DataHome home;
    WriteBytes(home.SatelliteFolder() / CSatelliteManager::kElementsTleFile, kIss);
    WriteBytes(home.SatelliteFolder() / CSatelliteManager::kCatalogFile, CrLf({kCatalogHeader}));
    CSatelliteDialogHost host;
    int updates = 0;
    host.startupUpdate = [&updates](QWidget*) { ++updates; };
    CSatelliteManager manager;
    manager.SetDialogs(&host);
    {
        // As the application does: the signal closes whatever modal dialog is open.
        TerminationSignals stopSignals([] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        ASSERT_TRUE(stopSignals.IsInstalled());
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        manager.Initialize(nullptr, nullptr);
        EXPECT_EQ(updates, 0);
        EXPECT_TRUE(TerminationSignals::StopRequested());

        CSatelliteFilesLoadingDlg loading;
        loading.SetSatelliteManager(&manager);
        EXPECT_EQ(loading.exec(), QDialog::Rejected);
        EXPECT_EQ(manager.GetSatelliteCount(), 0);

        // Once the signal has come the question is not asked again.
        ClickWhenShown("Dialog173", "Button1255");
        manager.Initialize(nullptr, nullptr);
        EXPECT_EQ(updates, 0);
    }
    // Without the signal handling the files load as before.
    EXPECT_FALSE(TerminationSignals::StopRequested());
    CSatelliteFilesLoadingDlg loading;
    loading.SetSatelliteManager(&manager);
    EXPECT_EQ(loading.exec(), QDialog::Accepted);
    EXPECT_EQ(manager.GetSatelliteCount(), 1);
}

TEST(SatelliteStartupDialogs, StartupCheckOffersTheUpdate)
{
    CSatelliteDialogHost host;
    int updates = 0;
    host.startupUpdate = [&updates](QWidget*) { ++updates; };
    CSatelliteManager manager;
    manager.SetDialogs(&host);

    ClickWhenShown("Dialog173", "Button2");  // "Not Right Now"
    manager.Initialize(nullptr, nullptr);
    EXPECT_EQ(updates, 0);

    ClickWhenShown("Dialog173", "Button1255");  // "Check for New Files"
    manager.Initialize(nullptr, nullptr);
    EXPECT_EQ(updates, 1);
}
