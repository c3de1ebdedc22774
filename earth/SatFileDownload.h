#pragma once

// The rules of the satellite-data update dialog: compare the local satellite files' dates
// with the service's, say which files are newer, and fetch them. A downloaded file
// replaces the one in use only after it arrived whole and reads as its kind; the file it
// replaces stays beside it as the "_bak" copy. The window (CSatFileDownloadDlg) shows
// these fields and calls these steps; tests drive them without a window.

#include "satellites/SatelliteFileCheck.h"

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CSatDataClient;

// Seconds since 1970 UTC: the file and server dates.
using SatFileTime = std::int64_t;

// "year:month:day:hour:minute:second" read as a local time; nothing when a part is out of
// range (year before 1970 or after 3000, month 1-12, day 1-31, hour 0-23, minute and
// second 0-59). Missing or non-numeric parts read as 0.
std::optional<SatFileTime> ParseColonDateTime(const std::string& text);
// 1990 January 1, 01:00:00 local standard time: the date of a missing file or of a date
// the service did not give.
SatFileTime DefaultSatFileTime();
// "%a, %b %d, %Y %I:%M %p" in local time, with English names.
std::string FormatSatFileTime(SatFileTime time);

inline constexpr const char* kSatCatalogFile = "EarthSatelliteCatelog_CSV.txt";
inline constexpr const char* kSatElementsCsvFile = "EarthSatelliteElements_CSV.txt";
inline constexpr const char* kSatElementsTleFile = "EarthSatelliteElements_TLE.txt";
// The "_bak" name of a satellite file.
std::filesystem::path SatBackupPath(const std::filesystem::path& file);

class CSatFileDownloadRules {
public:
    // Controls of the dialog.
    enum {
        IDD = 172,
        IDC_STATUS = 1149,
        IDC_CATALOG_AVAILABILITY = 1150,
        IDC_ELEMENTS_AVAILABILITY = 1151,
        IDC_LOCAL_CATALOG_DATE = 1249,
        IDC_LOCAL_ELEMENTS_DATE = 1147,
        IDC_SERVER_CATALOG_DATE = 1250,
        IDC_SERVER_ELEMENTS_DATE = 1148,
    };
    static constexpr SatFileTime kTimeHysteresis = 60;
    // The date reply must fit one read of this size, and a refusal's text is read up to
    // the second size.
    static constexpr std::int64_t kDatesReplyLimit = 4990;
    static constexpr std::int64_t kErrorTextLimit = 3000;

    CSatFileDownloadRules();
    ~CSatFileDownloadRules();

    // Where the files live (the satellite folder unless set) and how each query or download
    // reaches the service: a new client per exchange, by default one aimed at the
    // service's address.
    std::filesystem::path folder;
    std::function<std::unique_ptr<CSatDataClient>()> makeClient;
    // Judges each download before it replaces a file: empty when the file reads as its
    // type, else the reason. The satellite file readers unless set.
    std::function<std::string(SatelliteFileType, const std::filesystem::path&)> fileCheck;

    // One showing: dates, texts and buttons.
    void OnInitDialog();
    bool GetLocalFileDates();
    bool GetServerFileDates();
    void UpdateDownloadButton();
    // DOWNLOAD: true when every newer file was stored and the dialog ends with OK.
    bool OnDownloadNewFiles();
    bool DownloadElementsFile(CSatDataClient& client, const QByteArray& requestBody);
    bool DownloadCatalogFile(CSatDataClient& client, const QByteArray& requestBody);

    // Ends the query or download under way (called from the window while one runs); the
    // step in progress fails with kCancelledText and no later step of it starts.
    void CancelRequest();
    bool RequestRunning() const { return activeClient_ != nullptr; }
    static constexpr const char* kCancelledText = "The request to the satellite data server was cancelled.";

    // What the dialog shows (UTF-8).
    std::string statusText;                // 1149
    std::string catalogAvailabilityText;   // 1150
    std::string elementsAvailabilityText;  // 1151
    std::string localCatalogDateText;      // 1249
    std::string localElementsDateText;     // 1147
    std::string serverCatalogDateText;     // 1250
    std::string serverElementsDateText;    // 1148
    bool downloadEnabled = false;
    bool closeEnabled = true;

    SatFileTime serverCatalogTime = 0;
    SatFileTime serverElementsTime = 0;
    SatFileTime localCatalogTime = 0;
    SatFileTime localElementsTime = 0;
    int serverElementsFileType = -1;  // -1 unknown, 0 CSV, 1 TLE
    // The service gave these dates in this showing.
    bool serverCatalogDateKnown = false;
    bool serverElementsDateKnown = false;

private:
    enum class Kind { Elements, Catalog };
    // The client of the request under way, for CancelRequest.
    CSatDataClient* activeClient_ = nullptr;
    bool cancelRequested_ = false;
    class ActiveRequest;
    bool DownloadFile(CSatDataClient& client, const QByteArray& requestBody, Kind kind);
    std::filesystem::path Folder() const;
    std::unique_ptr<CSatDataClient> NewClient() const;
};

// The JSON bodies of the two download requests.
QByteArray SatElementsRequestBody(int fileType);
QByteArray SatCatalogRequestBody();
