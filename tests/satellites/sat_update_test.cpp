// The satellite-data update against a stand-in service on 127.0.0.1: date queries, the
// files it fetches, and everything that must leave the files in use untouched.

#include "satellites/SatDataClient.h"
#include "satellites/SatelliteManager.h"
#include "earth/SatFileDownload.h"
#include "satellites/SatServiceFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocation hooks (their allocator interface; GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
// Defined only in builds with one of these sanitizers. Without it LargestAllocation::Available()
// is false and the test that measures allocations is skipped.
#define QUENLITH_ALLOCATION_HOOKS 1
#endif

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace satservice;

namespace {

// The strings from here to kNewCatalog are built from one another, so each must stay below the
// ones it uses: globals of one source file are initialized in the order they are written.
const std::string kElementsHeader =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n";
// Holds one satellite, while kNewElements holds the same one and a second. The number of
// satellites loaded therefore tells whether the old or the new file is in use.
const std::string kOldElements =
    kElementsHeader +
    "ISS (ZARYA),1998-067A,2008-09-20T12:25:40.104192,15.72125391,.0006703,51.6416,247.4627,130.5360,"
    "325.0288,0,U,25544,292,56353,-.11606E-4,-.00002182,0\r\n";
const std::string kNewElements =
    kOldElements +
    "HST,1990-037B,2024-03-05T10:11:12.000000,15.09299865,.0002380,28.4694,149.4480,91.1427,"
    "269.0000,0,U,20580,999,67000,.38829E-4,.00001667,0\r\n";
const std::string kOldTle =
    "ISS (ZARYA)\r\n"
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\r\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n";
// Differs from kOldTle by a comment line only, so the bytes tell the files apart although both
// load one satellite.
const std::string kNewTle = "; fetched from the service\r\n" + kOldTle;
const std::string kCatalogHeader =
    "NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,PERIOD,INCLINATION,APOGEE,"
    "PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n";
const std::string kOldCatalog = kCatalogHeader + "25544,PAY,+,ISS,1998-11-20,TYMSC,92.9,51.64,423,418,,,EA,ORB,,,\r\n";
// The old catalogue with one row added, so that a replaced file can be told from a kept one.
const std::string kNewCatalog = kOldCatalog + "20580,PAY,+,US,1990-04-24,AFETR,95.4,28.47,537,533,,,EA,ORB,,,\r\n";

// Four days, two hours and some minutes before kServerDate, far more than the 60-second margin
// within which files count as up to date.
const std::string kLocalDate = "2024:3:1:12:0:0";
const std::string kServerDate = "2024:3:5:14:7:9";
const std::string kUpToDate = "Satellite Catalog is already up to date";

const QString kDates = "GET /api/SatelliteData/GetLatestSatFileDates";
const QString kElements = "POST /api/SatelliteData/DownloadElementsFile";
const QString kCatalog = "POST /api/SatelliteData/DownloadCatelogFile";

// The largest single block that any thread allocates while one of these lives, seen
// through the sanitizer's allocation hooks (the tests run under a sanitizer).
std::atomic<bool> g_watchAllocations{false};
// Atomic because the hook runs on whichever thread is allocating.
std::atomic<std::size_t> g_largestAllocation{0};

// Watches from construction to destruction. The record is global, so two of these must not
// overlap: the second would reset the first one's figure, and whichever ends first would stop the
// watching for both.
class LargestAllocation {
public:
    // Installs the hooks on the first call and remembers whether that worked; a static local is
    // initialized once, so later calls do not install them again. The hooks then stay in place for
    // the rest of the run and do nothing while the watch flag is off. Call this before relying on
    // Bytes(), which stays 0 without hooks.
    static bool Available()
    {
#ifdef QUENLITH_ALLOCATION_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(
                                          [](const volatile void*, std::size_t size) {
                                              // This code runs inside malloc, so it must not
                                              // allocate itself; it touches atomics and nothing
                                              // else.
                                              if (!g_watchAllocations.load(std::memory_order_relaxed))
                                                  return;
                                              std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
                                              // Raises the maximum without a lock. When another
                                              // thread changes it first, the exchange fails and
                                              // loads the new value into seen, and the size is
                                              // compared again. With seen 100 and size 300, a
                                              // rival's 200 leads to a second try that stores 300,
                                              // while a rival's 400 ends the loop.
                                              while (size > seen && !g_largestAllocation.compare_exchange_weak(
                                                                        seen, size, std::memory_order_relaxed)) {
                                              }
                                          },
                                          [](const volatile void*) {}) != 0;
        return installed;
#else
        return false;
#endif
    }
    LargestAllocation()
    {
        // Cleared before the watch is switched on, so that an allocation made in between cannot be
        // wiped out again.
        g_largestAllocation = 0;
        g_watchAllocations = true;
    }
    ~LargestAllocation() { g_watchAllocations = false; }
    std::size_t Bytes() const { return g_largestAllocation; }
};

// Throws when the text is not a valid date, so a mistyped date in a test fails there instead of
// passing as some other time.
SatFileTime Local(const std::string& colonDate)
{
    return ParseColonDateTime(colonDate).value();
}

// A file that does not exist reads as an empty string, so a comparison with the expected content
// fails for a missing file too.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Converts the file clock to the system clock and cuts to whole seconds since its epoch, the unit
// of SatFileTime, so the result can be compared directly with Local().
SatFileTime ModifiedAt(const fs::path& path)
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(fs::last_write_time(path)).time_since_epoch())
        .count();
}

class SatUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCertificates().ok) << "openssl could not make the test certificates";
        fs::create_directories(sat);
        server = std::make_unique<Server>(temp.Path());
        ASSERT_TRUE(server->Running()) << "the stand-in service did not start";
        rules.folder = sat;
        // Reads the fixture's fields each time it is called, not when it is set. A test can
        // therefore change the address, the trust, the timeout or even the server object between
        // two showings and have the next client follow.
        rules.makeClient = [this] {
            auto client = std::make_unique<CSatDataClient>(baseUrl ? *baseUrl : server->BaseUrl(),
                                                           trustAuthority ? TestCertificates().authority
                                                                          : QList<QSslCertificate>{});
            client->SetTimeouts(transferTimeoutMs, 30000);
            // At 0 the client keeps its own bound.
            if (maxBody > 0)
                client->SetMaxBodyBytes(maxBody);
            return client;
        };
    }

    // Writes the file and gives it a chosen modification time, since that time is what the rules
    // compare with the server's date. The stream is closed before the time is set; a write
    // finishing later would move it to the present.
    void WriteLocal(const char* name, const std::string& content, const std::string& colonDate = kLocalDate)
    {
        std::ofstream(sat / name, std::ios::binary) << content;
        fs::last_write_time(sat / name, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(
                                            std::chrono::seconds(Local(colonDate)))));
    }

    // The usual local files: CSV elements and the catalogue, both from kLocalDate.
    void WriteLocalFiles()
    {
        WriteLocal(kSatElementsCsvFile, kOldElements);
        WriteLocal(kSatCatalogFile, kOldCatalog);
    }

    // Sets the three replies at once. Unless a test gives its own, the downloads answer with the
    // files at newElements and newCatalog, which a test that fetches them writes first through
    // WriteServedFiles().
    void Serve(const QJsonObject& dates, const std::optional<QJsonObject>& elements = std::nullopt,
               const std::optional<QJsonObject>& catalog = std::nullopt)
    {
        // One reply per route is enough even for a test that opens the dialog twice after a single
        // Serve(), as the first download test does.
        server->SetScenario({{kDates, QJsonArray{dates}},
                             {kElements, QJsonArray{elements.value_or(FileReply(newElements))}},
                             {kCatalog, QJsonArray{catalog.value_or(FileReply(newCatalog))}}});
    }

    // The files in use are the ones written before the update and still read as their kind.
    void ExpectLocalFilesKept()
    {
        // Content, modification time and loading are checked separately: a file with the right
        // bytes but a new time would be taken for up to date at the next showing, and the server's
        // data would no longer be offered.
        EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile), kOldElements);
        EXPECT_EQ(ReadFile(sat / kSatCatalogFile), kOldCatalog);
        EXPECT_EQ(ModifiedAt(sat / kSatElementsCsvFile), Local(kLocalDate));
        ExpectLoads(1);
        ExpectNoTemporaries();
    }

    // Nothing but the satellite files and their "_bak" copies is left in the folder.
    void ExpectNoTemporaries()
    {
        for (const fs::directory_entry& e : fs::directory_iterator(sat)) {
            const std::string name = e.path().filename().string();
            // Backups match this pattern too, so a test that expects none has to check for them by
            // name.
            EXPECT_TRUE(name.starts_with("EarthSatellite") && name.ends_with(".txt")) << name;
        }
    }

    // The satellite folder loads as at start-up, without a message.
    void ExpectLoads(int satellites)
    {
        // A fresh manager each time, so that nothing from an earlier load can hide a damaged file.
        CSatelliteManager manager;
        std::vector<std::string> messages;
        // Set before loading, so that messages about bad lines are caught here.
        manager.SetReporter([&](const std::string& text) { messages.push_back(text); });
        int capacity = 0;
        EXPECT_TRUE(manager.LoadSatelliteFiles(capacity, sat));
        EXPECT_EQ(manager.GetSatelliteCount(), satellites);
        // The text after << is evaluated only when the expectation fails, which means that there
        // is a first message to show.
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    // Counts the logged requests for one route. The + binds tighter than ==, so the joined text is
    // compared as a whole and each match adds 1.
    int Requests(const QString& route) const
    {
        int n = 0;
        for (const QJsonObject& r : server->Requests())
            n += r["method"].toString() + " " + r["path"].toString() == route;
        return n;
    }

    // Declared first because the paths below are built from it. Members are destroyed in reverse
    // order, so the server has ended before the folder goes.
    TempFolder temp;
    fs::path sat = temp.Path() / "satellites";
    // The files to be served lie beside the satellite folder and not in it, so they are not
    // mistaken for leftovers by ExpectNoTemporaries().
    fs::path newElements = temp.Path() / "new_elements.txt";
    fs::path newTle = temp.Path() / "new_tle.txt";
    fs::path newCatalog = temp.Path() / "new_catalog.txt";
    std::unique_ptr<Server> server;
    CSatFileDownloadRules rules;
    std::optional<QUrl> baseUrl;
    bool trustAuthority = true;
    int transferTimeoutMs = 10000;
    std::int64_t maxBody = 0;

    // Puts the new files where Serve() points. Separate from SetUp because some tests never
    // download and one writes its own, much larger file.
    void WriteServedFiles()
    {
        std::ofstream(newElements, std::ios::binary) << kNewElements;
        std::ofstream(newTle, std::ios::binary) << kNewTle;
        std::ofstream(newCatalog, std::ios::binary) << kNewCatalog;
    }
};

}  // namespace

// Checks reading and formatting together with the limits of each part. Times are turned back into
// local time before they are compared, so the test does not depend on the machine's time zone.
TEST(SatFileDates, ColonDatesReadAsLocalTimeWithinCTimeRange)
{
    // The parts default to 0, so a row for a refused text needs only the text and false.
    struct Case { const char* text; bool valid; int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0; };
    const Case cases[] = {
        {"2024:3:5:14:7:9", true, 2024, 3, 5, 14, 7, 9},
        {" 2024: 03:05:14:07:09", true, 2024, 3, 5, 14, 7, 9},
        {"2024:12:31", true, 2024, 12, 31, 0, 0, 0},  // missing parts read as 0
        {"2024:3:5:14:7:9xyz", true, 2024, 3, 5, 14, 7, 9},
        {"1969:12:31:23:59:59", false},
        {"2024:13:1:0:0:0", false},
        {"2024:0:1:0:0:0", false},
        {"2024:1:32:0:0:0", false},
        {"2024:1:1:24:0:0", false},
        {"2024:1:1:0:60:0", false},
        {"not a date", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SatFileTime> t = ParseColonDateTime(c.text);
        // Stops the test on a mismatch, so an expected date that was not read is never
        // dereferenced below.
        ASSERT_EQ(t.has_value(), c.valid);
        if (!c.valid)
            continue;
        const std::time_t tt = static_cast<std::time_t>(*t);
        std::tm local{};
        localtime_r(&tt, &local);
        // The C library counts years from 1900 and months from 0: 2024 is held as 124 and March as
        // 2.
        EXPECT_EQ(local.tm_year + 1900, c.year);
        EXPECT_EQ(local.tm_mon + 1, c.month);
        EXPECT_EQ(local.tm_mday, c.day);
        EXPECT_EQ(local.tm_hour, c.hour);
        EXPECT_EQ(local.tm_min, c.minute);
        EXPECT_EQ(local.tm_sec, c.second);
    }
    // The clock runs from 1 to 12 and seconds are dropped: 14:07:09 becomes 02:07 PM, and five
    // past midnight becomes 12:05 AM.
    EXPECT_EQ(FormatSatFileTime(Local("2024:3:5:14:7:9")), "Tue, Mar 05, 2024 02:07 PM");
    EXPECT_EQ(FormatSatFileTime(Local("2023:12:31:0:5:0")), "Sun, Dec 31, 2023 12:05 AM");
    // The time assumed for a file that is missing; it is early enough that the server's file
    // counts as newer.
    EXPECT_EQ(FormatSatFileTime(DefaultSatFileTime()), "Mon, Jan 01, 1990 01:00 AM");
}

TEST_F(SatUpdateTest, NewerFilesAreFetchedBackedUpStampedAndThenUpToDate)
{
    WriteServedFiles();
    WriteLocalFiles();
    // A backup from an earlier update is already there. The new backup has to take its place
    // instead of failing because the name is in use.
    WriteLocal("EarthSatelliteElements_CSV_bak.txt", "an older generation");
    Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"));

    rules.OnInitDialog();
    EXPECT_EQ(rules.statusText, "Latest file dates received from the satellite data server.");
    EXPECT_EQ(rules.catalogAvailabilityText, "A newer Satellite Catalog is available from the server");
    EXPECT_EQ(rules.elementsAvailabilityText, "A newer Satellite Orbits File is available from the server");
    EXPECT_EQ(rules.serverCatalogDateText, "Tue, Mar 05, 2024 02:07 PM");
    EXPECT_EQ(rules.localElementsDateText, FormatSatFileTime(Local(kLocalDate)));
    EXPECT_TRUE(rules.downloadEnabled);

    ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
    EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile), kNewElements);
    EXPECT_EQ(ReadFile(sat / kSatCatalogFile), kNewCatalog);
    // The backup holds the file that was in use until now, and the older generation is gone.
    EXPECT_EQ(ReadFile(sat / "EarthSatelliteElements_CSV_bak.txt"), kOldElements);
    EXPECT_EQ(ReadFile(sat / "EarthSatelliteCatelog_CSV_bak.txt"), kOldCatalog);
    // The file carries the server's date and not the time of the download. The next showing
    // compares this time, so without the stamp it would be judged by when it was fetched.
    EXPECT_EQ(ModifiedAt(sat / kSatElementsCsvFile), Local(kServerDate));
    EXPECT_EQ(ModifiedAt(sat / kSatCatalogFile), Local(kServerDate));
    EXPECT_EQ(rules.elementsAvailabilityText, "Orbit Element File Updated");
    EXPECT_EQ(rules.catalogAvailabilityText, "Catalog File Updated");
    EXPECT_EQ(rules.localCatalogDateText, "Tue, Mar 05, 2024 02:07 PM");
    // Nothing is left to fetch, so the button goes off until the next date query.
    EXPECT_FALSE(rules.downloadEnabled);
    ExpectLoads(2);
    ExpectNoTemporaries();

    // Every request says it speaks JSON; the downloads name the file they want.
    const auto requests = server->Requests();
    // The date query, then the elements, then the catalogue. The count must be right before the
    // entries are used by position below.
    ASSERT_EQ(requests.size(), 3u);
    for (const QJsonObject& r : requests)
        EXPECT_EQ(r["headers"].toObject()["Content-Type"].toString(), "application/json");
    EXPECT_EQ(requests[1]["body"].toString(), R"({"file":"elements","filetype":"csv_Filetype"})");
    EXPECT_EQ(requests[2]["body"].toString(), R"({"file":"catalog","filetype":"csv_Filetype"})");

    // The next showing finds the stamped files up to date.
    rules.OnInitDialog();
    // Only the time kept on the files can tell the rules this, since the service still gives the
    // same dates as before.
    EXPECT_EQ(rules.catalogAvailabilityText, kUpToDate);
    EXPECT_EQ(rules.elementsAvailabilityText, "Satellite Orbits File is already up to date");
    EXPECT_FALSE(rules.downloadEnabled);
}

// While a new file arrives and is checked, the file in use stays whole in its place; a
// disk that fills up during the download leaves it byte for byte.
TEST_F(SatUpdateTest, TheFileInUseStaysWholeWhileTheNewOneIsWritten)
{
    WriteServedFiles();
    WriteLocalFiles();
    // The catalogue's date equals the local one, so the elements alone are downloaded and the
    // check below runs for one file.
    Serve(DatesReply(kLocalDate, kServerDate, "csv_Filetype"));
    rules.OnInitDialog();
    std::vector<std::string> seen;
    // The rules call this when the new file has arrived in full but is not yet in use, which is
    // the moment to look at both files side by side. Returning an empty string accepts the file.
    rules.fileCheck = [&](SatelliteFileType, const fs::path& arrived) {
        seen.push_back(ReadFile(sat / kSatElementsCsvFile));
        EXPECT_EQ(arrived.parent_path(), sat);  // renamed, never copied, into place
        EXPECT_EQ(ReadFile(arrived), kNewElements);
        return std::string();
    };
    ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
    // Exactly one entry: the check ran once and still found the old content in place.
    EXPECT_EQ(seen, std::vector<std::string>{kOldElements});
    EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile), kNewElements);
    ExpectNoTemporaries();

    // The same download on a disk that takes no more than a few hundred bytes.
    WriteLocalFiles();
    // Left over from the successful download above. It is removed so that its absence at the end
    // shows that the failed download made no backup.
    fs::remove(sat / "EarthSatelliteElements_CSV_bak.txt");
    Serve(DatesReply(kLocalDate, kServerDate, "csv_Filetype"));
    // Drops the probe, which expects to see a complete new file.
    rules.fileCheck = nullptr;
    rules.OnInitDialog();
    {
        // Half the size of the new file, so writing starts normally and fails on the way. The
        // limit is lifted at the end of the block, before the checks that follow.
        FileSizeLimit full(static_cast<rlim_t>(kNewElements.size() / 2));
        EXPECT_FALSE(rules.OnDownloadNewFiles());
    }
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the rest of the message varies. The same form is used in the tests below.
    EXPECT_EQ(rules.statusText.rfind("The new Orbital Elements file was not stored: it could not be written to ", 0), 0u)
        << rules.statusText;
    ExpectLocalFilesKept();
    EXPECT_FALSE(fs::exists(sat / "EarthSatelliteElements_CSV_bak.txt"));
}

TEST_F(SatUpdateTest, OnlyTheNewerFileIsFetched)
{
    WriteServedFiles();
    WriteLocalFiles();
    Serve(DatesReply(kLocalDate, kServerDate, "csv_Filetype"));
    rules.OnInitDialog();
    EXPECT_EQ(rules.catalogAvailabilityText, kUpToDate);
    ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
    EXPECT_EQ(Requests(kElements), 1);
    // The catalogue is as old as the server's, so it must not even be asked for.
    EXPECT_EQ(Requests(kCatalog), 0);
    EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile), kNewElements);
    EXPECT_EQ(ReadFile(sat / kSatCatalogFile), kOldCatalog);
    // A file that is not replaced gets no backup.
    EXPECT_FALSE(fs::exists(sat / "EarthSatelliteCatelog_CSV_bak.txt"));
}

// The service may change the kind of element file it offers. The new two-line file must then
// become the one that is read, so both the CSV file and an older two-line file make way and are
// kept as backups.
TEST_F(SatUpdateTest, ASwitchToTwoLineSetsRetiresBothElementFiles)
{
    WriteServedFiles();
    WriteLocalFiles();
    WriteLocal(kSatElementsTleFile, kOldTle);
    Serve(DatesReply(kLocalDate, kServerDate, "tle_Filetype"), FileReply(newTle));
    rules.OnInitDialog();
    ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
    EXPECT_FALSE(fs::exists(sat / kSatElementsCsvFile));  // else the loader would still read it
    EXPECT_EQ(ReadFile(sat / kSatElementsTleFile), kNewTle);
    EXPECT_EQ(ReadFile(sat / "EarthSatelliteElements_CSV_bak.txt"), kOldElements);
    EXPECT_EQ(ReadFile(sat / "EarthSatelliteElements_TLE_bak.txt"), kOldTle);
    // Entry 0 is the date query, so entry 1 is the elements download. It asks for the type named
    // in the date reply, not for the type of the local file.
    EXPECT_EQ(server->Requests()[1]["body"].toString(), R"({"file":"elements","filetype":"tle_Filetype"})");
    ExpectLoads(1);
}

// Every refused or broken download leaves the files in use as they were and the dialog open.
TEST_F(SatUpdateTest, RefusedOrBrokenDownloadsKeepTheFilesInUse)
{
    // The catalogue is also newer in each case, so the missing catalogue request proves that the
    // download stopped at the elements.
    WriteServedFiles();
    const std::string html = "<!DOCTYPE html><html><body>Service maintenance</body></html>";
    QJsonObject truncated = FileReply(newElements);
    // Breaks off after 200 bytes, before the file is complete.
    truncated["cut_after"] = 200;
    QJsonObject unannounced = truncated;
    // Here no length is announced and only the last 30 bytes are missing, so the received size
    // cannot be compared with a promised one and most of the file looks right.
    unannounced["content_length"] = QJsonValue::Null;
    unannounced["cut_after"] = static_cast<int>(kNewElements.size()) - 30;
    QJsonObject redirect = Reply(302);
    redirect["location"] = "/api/elsewhere";
    QJsonObject lying = FileReply(newElements);
    // The reverse case: the file arrives whole but 500 more bytes were announced, so the transfer
    // still counts as broken off.
    lying["content_length"] = static_cast<int>(kNewElements.size()) + 500;
    lying["cut_after"] = static_cast<int>(kNewElements.size());

    // One bad answer to the elements download, with the text the user must see and whether another
    // try is allowed.
    struct Case {
        const char* name;
        QJsonObject elements;
        std::string status;       // the start of the status text
        bool downloadStaysEnabled;
    };
    // Status 449 is the one answer that switches DOWNLOAD off; after the others the user may press
    // it again. Its text is shown as the message, but an empty text, or one starting with a zero
    // byte, falls back to the general message with the number. That string is built with its
    // length, 6, because otherwise it would end at the zero. The last two rows arrive intact with
    // status 200 and are refused for their content.
    const Case cases[] = {
        {"429", Reply(429, "slow down"), "Too many service requests in too short a time period. Try again later.", true},
        {"449", Reply(449, "This copy must be renewed before it can receive new satellite data."),
         "This copy must be renewed before it can receive new satellite data.", false},
        {"449 without a text", Reply(449), "The server returned an error while downloading Orbital Elements file: 449",
         false},
        {"449 whose text starts with a zero byte", Reply(449, std::string("\0renew", 6)),
         "The server returned an error while downloading Orbital Elements file: 449", false},
        {"500", Reply(500), "The server returned an error while downloading Orbital Elements file: 500", true},
        {"redirect not followed", redirect,
         "The server returned an error while downloading Orbital Elements file: 302", true},
        {"cut short", truncated, "The new Orbital Elements file was not stored: the transfer broke off", true},
        {"cut short, no length given", unannounced, "The new Orbital Elements file was not stored: the transfer broke off", true},
        {"shorter than announced", lying, "The new Orbital Elements file was not stored: the transfer broke off", true},
        {"HTML page", Reply(200, html), "The new Orbital Elements file was not stored: Too few fields in Satellite Elements file on line 1", true},
        {"empty body", Reply(200), "The new Orbital Elements file was not stored: it holds no satellite records", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, so every case starts from the same content and times
        // whatever the one before did.
        WriteLocalFiles();
        Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"), c.elements);
        // Asks for the dates again, which also brings the button back after a 449 in the round
        // before.
        rules.OnInitDialog();
        ASSERT_TRUE(rules.downloadEnabled);
        EXPECT_FALSE(rules.OnDownloadNewFiles());
        EXPECT_EQ(rules.statusText.rfind(c.status, 0), 0u) << rules.statusText;
        EXPECT_EQ(rules.downloadEnabled, c.downloadStaysEnabled);
        ExpectLocalFilesKept();
        EXPECT_FALSE(fs::exists(sat / "EarthSatelliteElements_CSV_bak.txt"));
        EXPECT_EQ(Requests(kCatalog), 0);  // the catalogue is not tried after a failed elements file
    }
    EXPECT_EQ(Requests("GET /api/elsewhere"), 0);
}

TEST_F(SatUpdateTest, ACatalogueRefusalKeepsTheElementsAlreadyFetched)
{
    WriteServedFiles();
    WriteLocalFiles();
    // The elements succeed and the catalogue fails. The two files are independent, so the first is
    // not taken back when the second fails.
    Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"), FileReply(newElements), Reply(500));
    rules.OnInitDialog();
    EXPECT_FALSE(rules.OnDownloadNewFiles());
    EXPECT_EQ(rules.statusText, "The server returned an error while downloading Catalog file: 500");
    EXPECT_EQ(rules.catalogAvailabilityText, "Catalog File NOT Updated");
    EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile), kNewElements);
    // The shown date follows the file that was stored, even though the download as a whole reports
    // failure.
    EXPECT_EQ(rules.localElementsDateText, "Tue, Mar 05, 2024 02:07 PM");
    EXPECT_EQ(ReadFile(sat / kSatCatalogFile), kOldCatalog);
    EXPECT_FALSE(fs::exists(sat / "EarthSatelliteCatelog_CSV_bak.txt"));
}

TEST_F(SatUpdateTest, ABodyBeyondTheBoundIsRefused)
{
    WriteServedFiles();
    WriteLocalFiles();
    // Smaller than the new elements file but large enough for the short date reply, so the bound
    // stops the download and not the query before it. It must be set before the rules make their
    // client.
    maxBody = 300;
    Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"));
    rules.OnInitDialog();
    EXPECT_FALSE(rules.OnDownloadNewFiles());
    EXPECT_EQ(rules.statusText.rfind("The new Orbital Elements file was not stored: it is larger than 300 bytes", 0), 0u)
        << rules.statusText;
    ExpectLocalFilesKept();
}

TEST_F(SatUpdateTest, AnUnknownFileTypeIsShownAndNotLearntFromAnEarlierShowing)
{
    WriteServedFiles();
    WriteLocalFiles();
    // The first showing learns a valid type, two-line sets. Without it the test could not tell a
    // type that was reset from one that was never set.
    Serve(DatesReply(kLocalDate, kLocalDate, "tle_Filetype"));
    rules.OnInitDialog();
    EXPECT_EQ(rules.serverElementsFileType, 1);

    Serve(DatesReply(kServerDate, kServerDate, "xml_Filetype"));
    rules.OnInitDialog();
    EXPECT_EQ(rules.statusText, "The server reported an unrecognized Orbital Elements Filetype: xml_Filetype");
    // Back to -1. Had the earlier 1 been kept, DOWNLOAD would ask for two-line sets that the
    // service did not offer.
    EXPECT_EQ(rules.serverElementsFileType, -1);
    EXPECT_TRUE(rules.downloadEnabled);  // both dates were read
    EXPECT_FALSE(rules.OnDownloadNewFiles());
    EXPECT_EQ(rules.statusText, "The server reported an unrecognized Orbital Elements Filetype: -1");
    // The unknown type is noticed before anything is sent.
    EXPECT_EQ(Requests(kElements), 0);
    ExpectLocalFilesKept();
    EXPECT_FALSE(fs::exists(sat / kSatElementsTleFile));
}

TEST_F(SatUpdateTest, AvailabilityHasAMarginButTheDownloadDoesNot)
{
    WriteServedFiles();
    // How many seconds each local file is older than the server's, whether DOWNLOAD is offered,
    // and which files it then fetches.
    struct Case { int catalogSecondsOlder, elementsSecondsOlder; bool offered; bool catalogFetched, elementsFetched; };
    const Case cases[] = {
        {30, 30, false, false, false},
        {61, 0, true, true, false},
        {0, 61, true, false, true},
        {61, 30, true, true, true},  // once DOWNLOAD is pressed, 30 s older is enough
    };
    const SatFileTime server = Local(kServerDate);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.catalogSecondsOlder) + "/" + std::to_string(c.elementsSecondsOlder));
        WriteLocalFiles();
        // Removes the backups made in an earlier round, so that each case starts with the same
        // folder.
        fs::remove(sat / "EarthSatelliteElements_CSV_bak.txt");
        fs::remove(sat / "EarthSatelliteCatelog_CSV_bak.txt");
        // Replaces the time that WriteLocalFiles has just set, so it has to run after it.
        auto stamp = [&](const char* name, int older) {
            fs::last_write_time(sat / name, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(
                                                std::chrono::seconds(server - older))));
        };
        stamp(kSatCatalogFile, c.catalogSecondsOlder);
        stamp(kSatElementsCsvFile, c.elementsSecondsOlder);
        Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"));
        rules.OnInitDialog();
        EXPECT_EQ(rules.downloadEnabled, c.offered);
        // Follows the catalogue's own age: at 30 seconds it counts as up to date and at 61 it does
        // not, whatever the elements file says.
        EXPECT_EQ(rules.catalogAvailabilityText == kUpToDate, c.catalogSecondsOlder <= 60);
        if (!c.offered)
            continue;
        ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
        // In the last case the catalogue, 61 seconds older, enables the button. The elements, 30
        // seconds older, would not have done so alone but are fetched with it.
        EXPECT_EQ(ReadFile(sat / kSatCatalogFile) == kNewCatalog, c.catalogFetched);
        EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile) == kNewElements, c.elementsFetched);
    }
}

TEST_F(SatUpdateTest, MissingLocalFilesAreOfferedWhenTheServiceAnswers)
{
    WriteServedFiles();
    Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"));
    rules.OnInitDialog();
    EXPECT_EQ(rules.localCatalogDateText, "No Catalog File Found");
    // A missing catalogue takes the default time, so the ordinary comparison with the server's
    // date finds the server's file newer.
    EXPECT_EQ(rules.localCatalogTime, DefaultSatFileTime());
    EXPECT_EQ(rules.localElementsDateText, "");  // not looked at without a catalogue
    EXPECT_TRUE(rules.downloadEnabled);
    // There is nothing to back up on a first download, and that must not stop it.
    ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
    EXPECT_EQ(ReadFile(sat / kSatElementsCsvFile), kNewElements);
    EXPECT_EQ(ReadFile(sat / kSatCatalogFile), kNewCatalog);
}

// A date query that fails says so, offers nothing, and touches no file.
TEST_F(SatUpdateTest, FailedDateQueriesAreShownNotTakenForUpToDate)
{
    const QUrl closedPort(QStringLiteral("https://127.0.0.1:1/api/"));
    QJsonObject slow = DatesReply(kServerDate, kServerDate, "csv_Filetype");
    // Far longer than the 500 ms that this case allows for the transfer.
    slow["delay"] = 3;
    struct Case {
        const char* name;
        QJsonObject dates;
        std::string status;
        // The reply is read pair by pair, the catalogue date first. A reply that goes wrong at the
        // second or third pair has already given that date, so the catalogue is still reported as
        // newer and DOWNLOAD is enabled.
        bool catalogDateRead = false;
        std::optional<QUrl> base = std::nullopt;
        bool trust = true;
        int timeoutMs = 10000;
    };
    // The number in brackets is the pair at which reading failed. A month of 13 spoils the first
    // pair, so it gives (1). A zero byte after the first pair gives (2): the catalogue date was
    // read, but the rest is not what was expected. The order of the pairs is fixed, so the right
    // names in the wrong places fail at (1) as well.
    const Case cases[] = {
        {"connection refused", {}, "The computer could not connect to the internet.\r\nHTTP Connection Error Type: 1",
         false, closedPort},
        {"unknown authority", DatesReply(kServerDate, kServerDate, "csv_Filetype"),
         "The computer could not connect to the internet.\r\nHTTP Connection Error Type: 6", false, std::nullopt,
         false},
        {"no answer in time", slow, "The computer could not connect to the internet.\r\nHTTP Connection Error Type: 5",
         false, std::nullopt, true, 500},
        {"not an https address", {}, "The computer could not connect to the internet.\r\nHTTP Connection Error Type: 301",
         false, QUrl(QStringLiteral("http://127.0.0.1:1/api/"))},
        {"status 404", Reply(404, "gone"), "Failure receiving information from the server.\r\nResponse Error Type: 404"},
        {"status 301", Reply(301, ""), "Failure receiving information from the server.\r\nResponse Error Type: 301"},
        {"pairs swapped",
         Reply(200, R"({"satElementsDate":"2024:3:5:14:7:9","satCatelogDate":"2024:3:5:14:7:9","satElementsFiletype":"csv_Filetype"})"),
         "Data received from the satellite data server was not properly formated(1)."},
        {"second pair misnamed",
         Reply(200, R"({"satCatelogDate":"2024:3:5:14:7:9","satElementDate":"2024:3:5:14:7:9","satElementsFiletype":"csv_Filetype"})"),
         "Data received from the satellite data server was not properly formated(2).", true},
        {"third pair missing", Reply(200, R"({"satCatelogDate":"2024:3:5:14:7:9","satElementsDate":"2024:3:5:14:7:9"})"),
         "Data received from the satellite data server was not properly formated(3).", true},
        {"date out of range",
         Reply(200, R"({"satCatelogDate":"2024:13:5:14:7:9","satElementsDate":"2024:3:5:14:7:9","satElementsFiletype":"csv_Filetype"})"),
         "Data received from the satellite data server was not properly formated(1)."},
        {"HTML page", Reply(200, "<html><body>Sign in to continue</body></html>"),
         "Data received from the satellite data server was not properly formated(1)."},
        {"zero byte inside", Reply(200, std::string("{\"satCatelogDate\":\"2024:3:5:14:7:9\"") + '\0' + ",\"x\":\"y\"}"),
         "Data received from the satellite data server was not properly formated(2).", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLocalFiles();
        // The three client fields are set in every round, so the settings of one case do not carry
        // over into the next; they have to be in place before OnInitDialog makes the client.
        baseUrl = c.base;
        trustAuthority = c.trust;
        transferTimeoutMs = c.timeoutMs;
        Serve(c.dates);
        rules.OnInitDialog();
        EXPECT_EQ(rules.statusText, c.status);
        EXPECT_NE(rules.elementsAvailabilityText, "Satellite Orbits File is already up to date");
        // Compares two truths: the text must say that a newer catalogue exists exactly when its
        // date was read.
        EXPECT_EQ(rules.catalogAvailabilityText == "A newer Satellite Catalog is available from the server",
                  c.catalogDateRead);
        EXPECT_EQ(rules.downloadEnabled, c.catalogDateRead);
        if (!c.catalogDateRead) {
            EXPECT_EQ(rules.serverElementsDateText, "No Server Element File Found");
        }
        ExpectLocalFilesKept();
    }
}

TEST_F(SatUpdateTest, ACertificateForAnotherHostIsRefused)
{
    // Takes the place of the server from SetUp. The client still trusts the same authority and
    // finds the new address through the pointer, so the host name is the one thing wrong with the
    // certificate.
    server = std::make_unique<Server>(temp.Path(), /*otherHost=*/true);
    ASSERT_TRUE(server->Running());
    WriteLocalFiles();
    Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"));
    rules.OnInitDialog();
    EXPECT_EQ(rules.statusText, "The computer could not connect to the internet.\r\nHTTP Connection Error Type: 6");
    EXPECT_FALSE(rules.downloadEnabled);
    // The connection was given up before a request was sent, so the service saw nothing of it.
    EXPECT_TRUE(server->Requests().empty());
}

// A download reaches its file in pieces and is checked from there: no block the size of the
// file is ever allocated, however large the file (here about 10 MB, nearly all comment
// lines, so that the satellites themselves take little room).
TEST_F(SatUpdateTest, DownloadsAreStreamedToTheFileAndCheckedFromIt)
{
    // The test skips itself in a build without the hooks, where the recorded maximum would stay 0
    // and the comparison would pass without measuring anything.
    if (!LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    WriteServedFiles();
    WriteLocalFiles();
    // One comment line of 82 bytes: two, then 78 dashes, then the line end. Seventeen doublings
    // make 10,747,904 bytes, the first size past 10 MiB, and still whole lines.
    std::string big = "; " + std::string(78, '-') + "\r\n";
    while (big.size() < 10u * 1024 * 1024)
        big += big;
    {
        std::ofstream out(newTle, std::ios::binary);
        out << big << kOldTle;
    }
    Serve(DatesReply(kLocalDate, kServerDate, "tle_Filetype"), FileReply(newTle));
    rules.OnInitDialog();
    // Begins after the large string and the served file have been made, so the test's own big
    // allocations are not counted.
    LargestAllocation largest;
    ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;
    // The bound is a tenth of the comment text, about 1 MB: room for ordinary buffers, but far too
    // small for a copy of the file.
    EXPECT_LT(largest.Bytes(), big.size() / 10) << "the largest block allocated during the download";
    // Proves that the whole file arrived, comment lines included, so a small maximum cannot come
    // from a short transfer.
    EXPECT_EQ(fs::file_size(sat / kSatElementsTleFile), big.size() + kOldTle.size());
}

// A server that sends a byte now and then is given up on as one that sends nothing: the
// request ends one transfer window after the last real progress, not when the last byte
// has trickled in.
TEST_F(SatUpdateTest, ATricklingServerIsGivenUp)
{
    WriteServedFiles();
    // A short window keeps the test quick; it must be set before the rules make their client.
    transferTimeoutMs = 1000;
    QJsonObject tricklingFile = FileReply(newElements);
    tricklingFile["trickle"] = 0.2;
    // A slow date reply is prepared as well, because the query reads its answer into memory while
    // the download writes to a file, and both must give up.
    QJsonObject tricklingDates = DatesReply(kServerDate, kServerDate, "csv_Filetype");
    tricklingDates["trickle"] = 0.2;

    // The download: the files in use stay.
    WriteLocalFiles();
    Serve(DatesReply(kServerDate, kServerDate, "csv_Filetype"), tricklingFile);
    rules.OnInitDialog();
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(rules.OnDownloadNewFiles());
    // Ten times the window, so a busy machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // What follows "after" depends on how far the transfer came, so only the start of the message
    // is compared.
    EXPECT_EQ(rules.statusText.rfind("The new Orbital Elements file was not stored: the transfer stalled after ", 0),
              0u)
        << rules.statusText;
    ExpectLocalFilesKept();

    // The date query.
    Serve(tricklingDates);
    started = std::chrono::steady_clock::now();
    rules.OnInitDialog();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(rules.statusText.rfind("Failure receiving information from the server.\r\nThe reply stalled after ", 0), 0u)
        << rules.statusText;
    // No date was learnt, so there is nothing to offer.
    EXPECT_FALSE(rules.downloadEnabled);

    // Out of the box a stalled transfer ends within a minute: at most one window for the
    // reply to begin and one for the body to make progress.
    EXPECT_LE(2 * CSatDataClient::kDefaultTransferTimeoutMs, 60000);
}
