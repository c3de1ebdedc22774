// The update dialog's window: what it shows once on the screen and how its buttons end it.

#include "earth/SatelliteDialogHost.h"
#include "satellites/SatDataClient.h"
#include "earth/SatFileDownloadDlg.h"
#include "satellites/SatServiceFixture.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace satservice;

namespace {

// Finds the label by its object name, "control" followed by the id. A label that does not exist
// gives "<missing>", so the comparison fails with a readable text instead of a null pointer being
// used.
QString Control(QDialog& dialog, int id)
{
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("control%1").arg(id));
    return label ? label->text() : QStringLiteral("<missing>");
}

// Returns null when the dialog has no button of that name; the tests use the result directly, so
// the name must match the object name exactly.
QPushButton* Button(QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A dialog may exist without being on the screen, so visibility is checked as well as the name.
// The result is null when no such window is open, which the tests also use as proof that it has
// closed.
QWidget* ShownDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

// The element file the stand-in service hands out: one two-line set.
fs::path WriteServedElements(const fs::path& folder)
{
    // Binary mode keeps the line ends as written, and the unnamed stream closes at the end of its
    // statement, so the file is complete before the path is handed to the service.
    const fs::path served = folder / "served.txt";
    std::ofstream(served, std::ios::binary)
        << "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\r\n"
           "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n";
    return served;
}

}  // namespace

TEST(SatFileDownloadWindow, AnUnreachableServiceIsShownAndCloseEndsWithCancel)
{
    TempFolder temp;
    CSatFileDownloadDlg dlg;
    dlg.rules.folder = temp.Path();
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // at once and no outside network is needed.
    dlg.rules.makeClient = [] {
        return std::make_unique<CSatDataClient>(QUrl(QStringLiteral("https://127.0.0.1:1/")));
    };
    // The expectations stand inside the callback. This flag proves that it ran, as a callback that
    // is skipped would check nothing.
    bool shown = false;
    dlg.onShown = [&](QDialog& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), "Update the Satellite Catelog and Orbital Information");
        // The window text has a plain "\n" here, while the rules' own statusText separates the
        // same two lines with "\r\n".
        EXPECT_EQ(Control(window, CSatFileDownloadRules::IDC_STATUS),
                  "The computer could not connect to the internet.\nHTTP Connection Error Type: 1");
        EXPECT_EQ(Control(window, CSatFileDownloadRules::IDC_LOCAL_CATALOG_DATE), "No Catalog File Found");
        EXPECT_EQ(Control(window, CSatFileDownloadRules::IDC_SERVER_CATALOG_DATE), "No Server Catelog File Found");
        EXPECT_EQ(Control(window, CSatFileDownloadRules::IDC_SERVER_ELEMENTS_DATE), "No Server Element File Found");
        EXPECT_EQ(Control(window, CSatFileDownloadRules::IDC_CATALOG_AVAILABILITY),
                  "Could not learn whether a newer Satellite Catalog is available");
        EXPECT_FALSE(Button(window, "IDOK")->isEnabled());
        EXPECT_EQ(Button(window, "IDOK")->text(), "DOWNLOAD New Files");
        EXPECT_TRUE(Button(window, "IDCANCEL")->isEnabled());
        // DoModal does not return until the window ends, so the callback has to press a button as
        // its last step.
        Button(window, "IDCANCEL")->click();
    };
    EXPECT_EQ(dlg.DoModal(nullptr), CSatFileDownloadDlg::IDCANCEL);
    EXPECT_TRUE(shown);
}

TEST(SatFileDownloadWindow, DownloadEndsWithOkOnceTheFilesAreStored)
{
    ASSERT_TRUE(TestCertificates().ok);
    TempFolder temp;
    Server server(temp.Path());
    ASSERT_TRUE(server.Running());
    const fs::path served = WriteServedElements(temp.Path());
    // The first date is the catalogue's and the second the elements'. With 1990 against a
    // catalogue file written just now, only the elements are newer, so no reply for a catalogue
    // download is needed.
    server.SetScenario({{"GET /api/SatelliteData/GetLatestSatFileDates",
                         QJsonArray{DatesReply("1990:1:1:0:0:0", "2024:3:5:14:7:9", "tle_Filetype")}},
                        {"POST /api/SatelliteData/DownloadElementsFile", QJsonArray{FileReply(served)}}});

    CSatFileDownloadDlg dlg;
    dlg.rules.folder = temp.Path() / "satellites";
    fs::create_directories(dlg.rules.folder);
    // Only the file's presence and its fresh modification time matter here; the text is not a
    // catalogue.
    std::ofstream(dlg.rules.folder / kSatCatalogFile) << "kept";
    dlg.rules.makeClient = [&] { return std::make_unique<CSatDataClient>(server.BaseUrl(), TestCertificates().authority); };
    dlg.onShown = [&](QDialog& window) {
        EXPECT_EQ(Control(window, CSatFileDownloadRules::IDC_ELEMENTS_AVAILABILITY),
                  "A newer Satellite Orbits File is available from the server");
        // An ASSERT would leave the callback with the window still open and DoModal waiting. The
        // window is therefore rejected by hand, and the test fails instead of hanging.
        if (!Button(window, "IDOK")->isEnabled()) {
            ADD_FAILURE() << "DOWNLOAD is disabled";
            window.reject();
            return;
        }
        Button(window, "IDOK")->click();
    };
    EXPECT_EQ(dlg.DoModal(nullptr), CSatFileDownloadDlg::IDOK);
    EXPECT_TRUE(fs::exists(dlg.rules.folder / kSatElementsTleFile));
}

TEST(SatFileDownloadWindow, CheckForNewFilesAtStartUpOpensTheSameDialog)
{
    TempFolder temp;
    CSatelliteDialogHost host;
    host.updateDialog.rules.folder = temp.Path();
    host.updateDialog.rules.makeClient = [] {
        return std::make_unique<CSatDataClient>(QUrl(QStringLiteral("https://127.0.0.1:1/")));
    };
    QString status;
    host.updateDialog.onShown = [&](QDialog& window) {
        status = Control(window, CSatFileDownloadRules::IDC_STATUS);
        Button(window, "IDCANCEL")->click();
    };
    CSatelliteManager manager;
    // The host must be set before Initialize, which opens the start-up question and, from it, the
    // update dialog.
    manager.SetDialogs(&host);
    QTimer check;
    // Armed before Initialize, because that call does not return until its dialogs have been
    // answered; the press has to come from a timer running meanwhile.
    PressWhenShown(check, "Dialog173", "Button1255");  // "Check for New Files"
    manager.Initialize(nullptr, nullptr);
    // The text was copied while the window was up. If the dialog never opened, the string is still
    // empty and this fails.
    EXPECT_EQ(status, "The computer could not connect to the internet.\nHTTP Connection Error Type: 1");
}

// The window takes input while the service is asked: Escape (or the close box, or CLOSE)
// ends a query or download that is under way, and the dialog with it, at start-up as from
// the menu.
TEST(SatFileDownloadWindow, ARequestUnderWayCanBeCancelled)
{
    ASSERT_TRUE(TestCertificates().ok);
    TempFolder temp;
    Server server(temp.Path());
    ASSERT_TRUE(server.Running());
    const fs::path served = WriteServedElements(temp.Path());
    QJsonObject slowDates = DatesReply("1990:1:1:0:0:0", "2024:3:5:14:7:9", "tle_Filetype");
    slowDates["delay"] = 20;  // within the transfer window: only the user can end it early
    QJsonObject slowFile = FileReply(served);
    slowFile["delay"] = 20;

    CSatelliteDialogHost host;
    CSatFileDownloadDlg& dlg = host.updateDialog;
    dlg.rules.folder = temp.Path() / "satellites";
    fs::create_directories(dlg.rules.folder);
    dlg.rules.makeClient = [&] { return std::make_unique<CSatDataClient>(server.BaseUrl(), TestCertificates().authority); };

    // The start-up check: Escape as the user would type it, while the dates are asked for.
    server.SetScenario({{"GET /api/SatelliteData/GetLatestSatFileDates", QJsonArray{slowDates}}});
    CSatelliteManager manager;
    manager.SetDialogs(&host);
    QTimer check;
    PressWhenShown(check, "Dialog173", "Button1255");  // "Check for New Files"
    QTimer escape;
    // Looks for the update window at each tick, since it appears only after the first dialog has
    // been answered.
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (QWidget* w = ShownDialog("Dialog172")) {
            // Stopped before the key is posted, so that a later tick cannot send a second Escape.
            escape.stop();
            // Posted events are handled by the event loop that runs while the request waits, as
            // real typing would be. Qt takes ownership of a posted event and deletes it, so it
            // must be made with new and not freed here.
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
    });
    escape.start(300);
    auto started = std::chrono::steady_clock::now();
    manager.Initialize(nullptr, nullptr);
    // The reply is held back for 20, so returning within 10 seconds shows that Escape ended the
    // wait and not the service.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(dlg.rules.statusText, CSatFileDownloadRules::kCancelledText);
    EXPECT_EQ(ShownDialog("Dialog172"), nullptr);

    // From the menu: DOWNLOAD, then CLOSE while the file is on its way.
    server.SetScenario({{"GET /api/SatelliteData/GetLatestSatFileDates",
                         QJsonArray{DatesReply("1990:1:1:0:0:0", "2024:3:5:14:7:9", "tle_Filetype")}},
                        {"POST /api/SatelliteData/DownloadElementsFile", QJsonArray{slowFile}}});
    QTimer close;
    // Set only now, so the start-up check above ran without it. The dates are answered without
    // delay this time, which lets the callback reach an enabled DOWNLOAD button.
    dlg.onShown = [&](QDialog& window) {
        ASSERT_TRUE(Button(window, "IDOK")->isEnabled());
        // Connected and started before DOWNLOAD is clicked, since it has to fire while that
        // download is still running.
        QObject::connect(&close, &QTimer::timeout, [&] {
            close.stop();
            EXPECT_FALSE(Button(window, "IDOK")->isEnabled());  // no second request
            Button(window, "IDCANCEL")->click();
        });
        close.start(500);
        Button(window, "IDOK")->click();
    };
    started = std::chrono::steady_clock::now();
    EXPECT_EQ(dlg.DoModal(nullptr), CSatFileDownloadDlg::IDCANCEL);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(dlg.rules.statusText, CSatFileDownloadRules::kCancelledText);
    EXPECT_FALSE(fs::exists(dlg.rules.folder / kSatElementsTleFile));
    // No element or catalogue file was ever put into this folder, so it must be empty: a partly
    // written download left after the cancel is reported by its path.
    for (const fs::directory_entry& e : fs::directory_iterator(dlg.rules.folder))
        ADD_FAILURE() << "left behind: " << e.path();
}
