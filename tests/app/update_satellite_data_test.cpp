// "Update Satellite Data...": the satellites are read again, behind the loading dialog and
// under the drawing lock, only when the update dialog ends with OK.

#include "satellites/SatDataClient.h"
#include "satellites/SatServiceFixture.h"
#include "solar/BodiesModel.h"
#include "support/DocFixture.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

namespace fs = std::filesystem;
using namespace satservice;

namespace {

// $XDG_DATA_HOME (and so the satellite folder) in a fresh folder for the test.
struct SatelliteHome {
    TempFolder folder;
    SatelliteHome() { setenv("XDG_DATA_HOME", folder.Path().c_str(), 1); }
    ~SatelliteHome() { unsetenv("XDG_DATA_HOME"); }
    fs::path SatelliteFolder() const { return folder.Path() / "Varnholt Mfg" / "VarnholtQuenlith"; }
};

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether another thread could take the drawing lock now (the render thread's view of it).
bool DrawingLockFree()
{
    return std::async(std::launch::async, [] {
               if (!g_shared.drawingLock.try_lock())
                   return false;
               g_shared.drawingLock.unlock();
               return true;
           }).get();
}

// Calls back for every widget that is shown.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void(QObject*)> onShow) : onShow_(std::move(onShow)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            onShow_(watched);
        return false;
    }

private:
    std::function<void(QObject*)> onShow_;
};

const char* kIssLines = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\r\n"
                        "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n";
const char* kNoaaLines = "1 33591U 09005A   18020.54434198 +.00000061 +00000-0 +58254-4 0  9990\r\n"
                         "2 33591 099.1403 003.2468 0013789 209.4513 150.5871 14.12316812463232\r\n";
const char* kCatalog = "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,"
                       "APOGEE,PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
                       "25544,PAY,+,ISS,11/20/1998,TYMSC,92.9,51.6,420,410,399,,EA,ORB,Space Station,ISS,\r\n";

}  // namespace

using UpdateSatelliteDataTest = DocFixture;

TEST_F(UpdateSatelliteDataTest, ReloadsUnderTheDrawingLockOnlyAfterOk)
{
    ASSERT_TRUE(TestCertificates().ok);
    SatelliteHome home;
    Write(home.SatelliteFolder() / "EarthSatelliteElements_TLE.txt", kIssLines);
    Write(home.SatelliteFolder() / "EarthSatelliteCatelog_CSV.txt", kCatalog);
    fs::last_write_time(home.SatelliteFolder() / "EarthSatelliteElements_TLE.txt",
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::sys_days(std::chrono::year(2020) / 1 / 1))));

    Server server(home.folder.Path());
    ASSERT_TRUE(server.Running());
    const fs::path served = home.folder.Path() / "served.txt";
    Write(served, std::string(kIssLines) + kNoaaLines);
    server.SetScenario({{"GET /api/SatelliteData/GetLatestSatFileDates",
                         QJsonArray{DatesReply("1990:1:1:0:0:0", "2024:3:5:14:7:9", "tle_Filetype")}},
                        {"POST /api/SatelliteData/DownloadElementsFile", QJsonArray{FileReply(served)}}});
    doc->satFileDownloadDlg.rules.makeClient = [&] {
        return std::make_unique<CSatDataClient>(server.BaseUrl(), TestCertificates().authority);
    };

    // Start-up without the check: the old element set is loaded.
    doc->EnableSatelliteDialogs(nullptr);
    QTimer notRightNow;
    PressWhenShown(notRightNow, "Dialog173", "Button2");  // "Not Right Now"
    doc->StartUp(nullptr);
    CSatelliteManager* manager = doc->bodies->earthDisplay.SatelliteManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetSatelliteCount(), 1);

    // Watch for the loading dialog and the drawing lock when it comes up.
    int loadingShown = 0;
    int loadingUnlocked = 0;
    ShowWatcher watch([&](QObject* shown) {
        if (shown->objectName() == "Dialog175") {
            ++loadingShown;
            loadingUnlocked += DrawingLockFree();
        }
    });
    qApp->installEventFilter(&watch);

    const char* button = "IDCANCEL";
    doc->satFileDownloadDlg.onShown = [&](QDialog& window) {
        QPushButton* b = window.findChild<QPushButton*>(QString::fromLatin1(button));
        if (b->isEnabled())
            b->click();
        else
            window.reject();  // fail rather than wait for ever
    };
    EXPECT_EQ(doc->OnUpdateSatelliteData(nullptr), CSatFileDownloadDlg::IDCANCEL);
    EXPECT_EQ(loadingShown, 0);
    EXPECT_EQ(manager->GetSatelliteCount(), 1);

    button = "IDOK";
    EXPECT_EQ(doc->OnUpdateSatelliteData(nullptr), CSatFileDownloadDlg::IDOK);
    EXPECT_EQ(manager->GetSatelliteCount(), 2);
    EXPECT_GT(loadingShown, 0);
    EXPECT_EQ(loadingUnlocked, 0);
    EXPECT_TRUE(DrawingLockFree());  // released again
}
