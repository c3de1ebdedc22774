// "Update Satellite Data...": the satellites are read again, under the drawing lock, only
// when the update dialog ends with OK.

#include "satellites/SatDataClient.h"
#include "satellites/SatServiceFixture.h"
#include "support/DocFixture.h"

#include <QDialog>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <future>

namespace fs = std::filesystem;
using namespace satservice;

namespace {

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

}  // namespace

class UpdateSatelliteDataTest : public DocFixture {};

TEST_F(UpdateSatelliteDataTest, ReloadsUnderTheDrawingLockOnlyAfterOk)
{
    ASSERT_TRUE(TestCertificates().ok);
    TempFolder temp;
    Server server(temp.Path());
    ASSERT_TRUE(server.Running());
    const fs::path served = temp.Path() / "served.txt";
    std::ofstream(served, std::ios::binary)
        << "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\r\n"
           "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n";
    server.SetScenario({{"GET /api/SatelliteData/GetLatestSatFileDates",
                         QJsonArray{DatesReply("1990:1:1:0:0:0", "2024:3:5:14:7:9", "tle_Filetype")}},
                        {"POST /api/SatelliteData/DownloadElementsFile", QJsonArray{FileReply(served)}}});

    CSatFileDownloadRules& rules = doc->satFileDownloadDlg.rules;
    rules.folder = temp.Path() / "satellites";
    fs::create_directories(rules.folder);
    std::ofstream(rules.folder / "EarthSatelliteCatelog_CSV.txt") << "kept";
    rules.makeClient = [&] { return std::make_unique<CSatDataClient>(server.BaseUrl(), TestCertificates().authority); };

    int reloads = 0;
    bool lockHeld = false;
    doc->reloadSatelliteData = [&] {
        ++reloads;
        lockHeld = !DrawingLockFree();
    };

    const char* button = "IDCANCEL";
    doc->satFileDownloadDlg.onShown = [&](QDialog& window) {
        window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
    EXPECT_EQ(doc->OnUpdateSatelliteData(nullptr), CSatFileDownloadDlg::IDCANCEL);
    EXPECT_EQ(reloads, 0);

    button = "IDOK";
    EXPECT_EQ(doc->OnUpdateSatelliteData(nullptr), CSatFileDownloadDlg::IDOK);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(lockHeld);
    EXPECT_TRUE(DrawingLockFree());  // released again
}
