/*
 * Keeps the local satellite files up to date with a data service and holds the state its dialog
 * shows. OnInitDialog reads the local dates, then the server's, and turns the comparison into
 * texts and button states; OnDownloadNewFiles relies on the times, known flags and file type left
 * by that step. Both kinds of download run through DownloadFile, which stages the body in a
 * temporary, checks it, backs up the files in use and then renames it into place. Failures return
 * false and leave their reason in statusText. A request registers its client while it runs, so
 * that CancelRequest can reach it.
 */
#include "earth/SatFileDownload.h"

#include "astro/Formatting.h"
#include "platform/Windows1252.h"
#include "platform/Folders.h"
#include "platform/Numbers.h"
#include "platform/ReplaceFile.h"
#include "satellites/SatDataClient.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatesObject = "SatelliteData/GetLatestSatFileDates";
constexpr const char* kElementsObject = "SatelliteData/DownloadElementsFile";
// The spelling is part of the name sent to the service, so correcting it here would ask for a
// different object.
constexpr const char* kCatalogObject = "SatelliteData/DownloadCatelogFile";

// File times in whole seconds through Qt: std::filesystem keeps them in nanoseconds,
// which end in April 2262, and the service's dates run to the year 3000.
std::optional<SatFileTime> ModificationTime(const fs::path& path)
{
    const QFileInfo info(QString::fromStdString(path.string()));
    // A directory of that name counts as no file, just like a missing path.
    if (!info.isFile())
        return std::nullopt;
    const QDateTime stamp = info.lastModified();
    if (!stamp.isValid())
        return std::nullopt;
    return stamp.toSecsSinceEpoch();
}

bool SetModificationTime(const fs::path& path, SatFileTime time)
{
    QFile file(QString::fromStdString(path.string()));
    // Qt sets a file time only on an open file. ReadWrite keeps the contents, where WriteOnly
    // alone would truncate the file just downloaded.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(QDateTime::fromSecsSinceEpoch(time, Qt::UTC), QFileDevice::FileModificationTime);
}

std::string SizeText(std::int64_t bytes)
{
    constexpr std::int64_t kMegabyte = 1024 * 1024;
    // Only whole megabytes are shortened, so no digits are lost: 5242880 gives "5 MB", 1048577
    // gives "1048577 bytes" and 0 gives "0 bytes".
    return bytes >= kMegabyte && bytes % kMegabyte == 0 ? std::to_string(bytes / kMegabyte) + " MB"
                                                        : std::to_string(bytes) + " bytes";
}

std::string Describe(const fs::path& path)
{
    return path.string();
}

// Makes backup a second name of the file in use, or a copy where the file system has no
// such names; the file in use stays in place throughout.
bool KeepAsBackup(const fs::path& current, const fs::path& backup)
{
    // The link is first made under a ".new" name because a hard link cannot be created over an
    // existing file. Renaming it then replaces an older backup in one step, so the older backup
    // stays until the new one is ready. Both names share the same contents, which works as a
    // backup only because the update is renamed over the current name and never written into it.
    fs::path link = backup;
    link += ".new";
    std::error_code ec;
    // A ".new" name left by an interrupted run would make the link fail. An error here is ignored,
    // since the next call sets ec again.
    fs::remove(link, ec);
    fs::create_hard_link(current, link, ec);
    if (!ec) {
        fs::rename(link, backup, ec);
        if (!ec)
            return true;
        // The link was made but could not take the backup's name, so it is removed before falling
        // back to a copy.
        fs::remove(link, ec);
    }
    return CopyFileReplacing(current, backup);
}

// Without an announced length a body ends when the connection does, so a cut connection
// looks like a whole file; the satellite files end with a line end, a cut one rarely does.
bool EndsWithLineEnd(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char last = 0;
    // Seeking one byte back from the end fails on an empty file, so an empty or unreadable file
    // counts as not ending with a line end. Files with "\r\n" endings pass, as their last byte is
    // '\n'.
    return in.seekg(-1, std::ios::end) && in.get(last) && last == '\n';
}

// Why the satellite file readers would not take the file, or nothing when they would.
std::string ReadAsSatelliteFile(SatelliteFileType type, const fs::path& file)
{
    const SatelliteFileCheck check = CheckSatelliteFileAt(type, file);
    if (check.ok)
        return {};
    // A failed check without any message still needs a reason, because an empty string means the
    // file is accepted.
    if (check.messages.empty())
        return "it holds no satellite records";
    std::string reason = check.messages.front();
    // The caller puts the reason in the middle of a sentence and adds its own full stop and line
    // break, so trailing line ends and spaces are cut off.
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

}  // namespace

std::optional<SatFileTime> ParseColonDateTime(const std::string& text)
{
    std::string rest = text;
    int parts[6] = {};
    // Five splits take the year to the minute off the front, and what remains is the second.
    // "2024:3:9:14:5:0" gives 2024, 3, 9, 14, 5 and 0.
    for (int i = 0; i < 5; ++i) {
        std::string head;
        SplitFirst(":", rest, head);
        parts[i] = ParseInt(head);
    }
    parts[5] = ParseInt(rest);
    const auto [year, month, day, hour, minute, second] = parts;
    // A month or day that reads as 0 is refused, while 0 is valid for hour, minute and second.
    // Month lengths are not looked at here: mktime carries 31 April over to 1 May.
    if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // the system decides whether daylight saving applies
    const std::time_t t = std::mktime(&local);
    // mktime reports failure as -1, which is also the second before 1970 UTC, so a local time that
    // falls exactly there gives nothing too.
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<SatFileTime>(t);
}

SatFileTime DefaultSatFileTime()
{
    // The month stays 0, which is January. A date this old makes a current server date count as
    // newer than a missing local file, so the file is offered for download.
    std::tm local{};
    local.tm_year = 90;
    local.tm_mday = 1;
    local.tm_hour = 1;
    local.tm_isdst = 0;
    return static_cast<SatFileTime>(std::mktime(&local));
}

std::string FormatSatFileTime(SatFileTime time)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // A time whose year does not fit std::tm gives an empty text.
    if (!localtime_r(&t, &local))
        return {};
    // Hours 0 and 12 are both shown as 12, and 13 to 23 as 1 to 11. A local time of 14:05 on 9
    // March 2024 comes out as "Sat, Mar 09, 2024 02:05 PM".
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return FormatC("%s, %s %02d, %d %02d:%02d %s", kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                   local.tm_mday, local.tm_year + 1900, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
}

fs::path SatBackupPath(const fs::path& file)
{
    // "EarthSatelliteElements_CSV.txt" becomes "EarthSatelliteElements_CSV_bak.txt". The backup
    // stays in the same folder, where KeepAsBackup can link and rename, and the CSV and TLE files
    // get separate backups.
    fs::path backup = file;
    backup.replace_filename(file.stem().string() + "_bak" + file.extension().string());
    return backup;
}

QByteArray SatElementsRequestBody(int fileType)
{
    // Any type other than 1 asks for CSV, even the unknown -1. Such a body is not sent, because
    // DownloadFile refuses a type that is neither 0 nor 1 before it posts.
    return fileType == 1 ? QByteArrayLiteral(R"({"file":"elements","filetype":"tle_Filetype"})")
                         : QByteArrayLiteral(R"({"file":"elements","filetype":"csv_Filetype"})");
}

QByteArray SatCatalogRequestBody()
{
    return QByteArrayLiteral(R"({"file":"catalog","filetype":"csv_Filetype"})");
}

// Marks client as the one under way for as long as it lives.
class CSatFileDownloadRules::ActiveRequest {
public:
    ActiveRequest(CSatFileDownloadRules& rules, CSatDataClient& client) : rules_(rules)
    {
        rules_.activeClient_ = &client;
        // A cancel that came while no client was registered only set the flag, so it is passed on
        // to the client here.
        if (rules_.cancelRequested_)
            client.Cancel();
    }
    // Clears the pointer so that CancelRequest and RequestRunning do not see a finished client.
    // The guard must therefore end before its client does; both callers declare the client first.
    ~ActiveRequest() { rules_.activeClient_ = nullptr; }
    // A copy would clear the pointer at its own end while the request was still under way.
    ActiveRequest(const ActiveRequest&) = delete;
    ActiveRequest& operator=(const ActiveRequest&) = delete;

private:
    CSatFileDownloadRules& rules_;
};

CSatFileDownloadRules::CSatFileDownloadRules() = default;
CSatFileDownloadRules::~CSatFileDownloadRules() = default;

fs::path CSatFileDownloadRules::Folder() const
{
    return folder.empty() ? Folders::SatelliteFolder() : folder;
}

std::unique_ptr<CSatDataClient> CSatFileDownloadRules::NewClient() const
{
    return makeClient ? makeClient() : std::make_unique<CSatDataClient>();
}

void CSatFileDownloadRules::CancelRequest()
{
    // The flag is set even when no client is registered, so that the next ActiveRequest picks it
    // up. It holds until OnInitDialog or OnDownloadNewFiles clears it at its start.
    cancelRequested_ = true;
    if (activeClient_)
        activeClient_->Cancel();
}

void CSatFileDownloadRules::OnInitDialog()
{
    // A cancel from an earlier showing would otherwise stop this showing's date request at once.
    cancelRequested_ = false;
    // The file type is learnt afresh in every showing: a type left from an earlier answer
    // must not decide where a new download goes.
    serverElementsFileType = -1;
    downloadEnabled = false;
    closeEnabled = true;
    statusText.clear();
    // The results of both calls are ignored: the times, texts and known flags they leave are what
    // the comparisons below work on, so both must run first.
    GetLocalFileDates();
    GetServerFileDates();

    // The known flag is tested before the times, because without a server date the time is only
    // the 1990 default and the file would wrongly be called up to date. With a margin of 60
    // seconds, a server file 60 seconds newer still counts as up to date and one 61 seconds newer
    // does not.
    if (!serverCatalogDateKnown)
        catalogAvailabilityText = "Could not learn whether a newer Satellite Catalog is available";
    else if (serverCatalogTime > localCatalogTime + kTimeHysteresis)
        catalogAvailabilityText = "A newer Satellite Catalog is available from the server";
    else
        catalogAvailabilityText = "Satellite Catalog is already up to date";

    if (!serverElementsDateKnown)
        elementsAvailabilityText = "Could not learn whether a newer Satellite Orbits File is available";
    else if (serverElementsTime > localElementsTime + kTimeHysteresis)
        elementsAvailabilityText = "A newer Satellite Orbits File is available from the server";
    else
        elementsAvailabilityText = "Satellite Orbits File is already up to date";
    UpdateDownloadButton();
}

bool CSatFileDownloadRules::GetLocalFileDates()
{
    const fs::path dir = Folder();
    if (const auto t = ModificationTime(dir / kSatCatalogFile)) {
        localCatalogTime = *t;
        localCatalogDateText = FormatSatFileTime(*t);
    } else {
        localCatalogTime = DefaultSatFileTime();
        localCatalogDateText = "No Catalog File Found";
        return false;
    }
    // The CSV file's date is used when that file exists; the TLE file is looked at only without
    // it.
    auto t = ModificationTime(dir / kSatElementsCsvFile);
    if (!t)
        t = ModificationTime(dir / kSatElementsTleFile);
    if (!t) {
        localElementsTime = DefaultSatFileTime();
        localElementsDateText = "No Element File Found";
        return false;
    }
    localElementsTime = *t;
    localElementsDateText = FormatSatFileTime(*t);
    return true;
}

bool CSatFileDownloadRules::GetServerFileDates()
{
    // Everything goes back to "not given" before the request, so a failure at any later point
    // leaves no date from an earlier query behind. After that each date is stored as soon as its
    // pair is accepted: if the second pair is bad, the catalog date stays known and the catalog
    // can still be offered.
    serverCatalogTime = DefaultSatFileTime();
    serverElementsTime = DefaultSatFileTime();
    serverCatalogDateText = "No Server Catelog File Found";
    serverElementsDateText = "No Server Element File Found";
    serverCatalogDateKnown = false;
    serverElementsDateKnown = false;

    const std::unique_ptr<CSatDataClient> client = NewClient();
    SatServiceReply reply;
    {
        // The inner block ends the registration as soon as the reply is in, so RequestRunning is
        // false again while the reply is read.
        const ActiveRequest active(*this, *client);
        reply = client->Get(QString::fromLatin1(kDatesObject), kDatesReplyLimit);
    }
    // Tested before the outcome, so that a cancelled request is reported as cancelled and not as a
    // connection error.
    if (reply.cancelled) {
        statusText = kCancelledText;
        return false;
    }
    switch (reply.outcome) {
    case SatServiceReply::Outcome::ConnectFailed:
        statusText = FormatC("The computer could not connect to the internet.\r\nHTTP Connection Error Type: %d",
                             reply.errorCode);
        return false;
    case SatServiceReply::Outcome::SendFailed:
        statusText = FormatC("Failure sending information request to the server.\r\nSendRequest Error Type: %d",
                             reply.errorCode);
        return false;
    case SatServiceReply::Outcome::Answered:
        break;
    }
    if (reply.httpStatus != 200) {
        statusText =
            FormatC("Failure receiving information from the server.\r\nResponse Error Type: %d", reply.httpStatus);
        return false;
    }
    if (reply.stalled) {
        statusText = "Failure receiving information from the server.\r\nThe reply stalled after " +
                     std::to_string(reply.bodyBytes) + " bytes.";
        return false;
    }

    // The reply is one read, ended at its first zero byte.
    std::string text(reply.body.constData(), static_cast<size_t>(reply.body.size()));
    // Without a zero byte find returns npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));

    std::string name, value;
    // The pairs are read in a fixed order: catalog date, elements date, elements file type. Each
    // call continues from the position the last one returned, and a negative position means that
    // no pair was read.
    int position = ReadNextJsonPair(text, name, value, 0);
    std::optional<SatFileTime> date;
    // The date is assigned inside the condition, so the value is parsed only when the name
    // matches, and a value that is no date fails the same way as a wrong name.
    if (position < 0 || name != "satCatelogDate" || !(date = ParseColonDateTime(value))) {
        statusText = "Data received from the satellite data server was not properly formated(1).";
        return false;
    }
    serverCatalogTime = *date;
    serverCatalogDateText = FormatSatFileTime(*date);
    serverCatalogDateKnown = true;

    position = ReadNextJsonPair(text, name, value, position);
    if (position < 0 || name != "satElementsDate" || !(date = ParseColonDateTime(value))) {
        statusText = "Data received from the satellite data server was not properly formated(2).";
        return false;
    }
    serverElementsTime = *date;
    serverElementsDateText = FormatSatFileTime(*date);
    serverElementsDateKnown = true;

    position = ReadNextJsonPair(text, name, value, position);
    if (position < 0 || name != "satElementsFiletype") {
        statusText = "Data received from the satellite data server was not properly formated(3).";
        return false;
    }
    // An unrecognized type leaves -1 here while both dates stay known; DownloadFile then refuses
    // the elements, having no file name or reader to choose.
    serverElementsFileType = -1;
    if (value == "csv_Filetype") {
        serverElementsFileType = 0;
    } else if (value == "tle_Filetype") {
        serverElementsFileType = 1;
    } else {
        statusText = "The server reported an unrecognized Orbital Elements Filetype: " + value;
        return false;
    }
    statusText = "Latest file dates received from the satellite data server.";
    return true;
}

void CSatFileDownloadRules::UpdateDownloadButton()
{
    // CLOSE is available whatever the dates say. DOWNLOAD uses the same 60-second margin as the
    // texts of OnInitDialog, so the button and the texts agree.
    closeEnabled = true;
    // Only dates the service actually gave can make a file worth fetching.
    downloadEnabled =
        (serverCatalogDateKnown && serverCatalogTime > localCatalogTime + kTimeHysteresis) ||
        (serverElementsDateKnown && serverElementsTime > localElementsTime + kTimeHysteresis);
}

bool CSatFileDownloadRules::OnDownloadNewFiles()
{
    // Each attempt opens its own connection; once DOWNLOAD was pressed every newer file is
    // fetched, without the margin of the availability test.
    cancelRequested_ = false;
    const std::unique_ptr<CSatDataClient> client = NewClient();
    // One registration covers both downloads, as they share the client. It is declared after the
    // client and so is gone before the client is destroyed.
    const ActiveRequest active(*this, *client);
    // The elements come first, and a failure ends the attempt before the catalog is asked for. A
    // file already stored has its local time set to the server's, so a second attempt skips it.
    if (serverElementsDateKnown && serverElementsTime > localElementsTime &&
        !DownloadElementsFile(*client, SatElementsRequestBody(serverElementsFileType)))
        return false;
    if (serverCatalogDateKnown && serverCatalogTime > localCatalogTime &&
        !DownloadCatalogFile(*client, SatCatalogRequestBody()))
        return false;
    // Reached only when nothing failed. Each known server time is now no later than the local one,
    // so this turns DOWNLOAD off.
    UpdateDownloadButton();
    return true;
}

bool CSatFileDownloadRules::DownloadElementsFile(CSatDataClient& client, const QByteArray& requestBody)
{
    return DownloadFile(client, requestBody, Kind::Elements);
}

bool CSatFileDownloadRules::DownloadCatalogFile(CSatDataClient& client, const QByteArray& requestBody)
{
    return DownloadFile(client, requestBody, Kind::Catalog);
}

// Works in stages: choose the target, fetch into a temporary, check it, back up the files in use,
// commit, then remove the elements of the other kind. The order matters, because a failure before
// the commit leaves the file in use where it was. It uses the server time and type that
// GetServerFileDates stored.
bool CSatFileDownloadRules::DownloadFile(CSatDataClient& client, const QByteArray& requestBody, Kind kind)
{
    const bool elements = kind == Kind::Elements;
    const char* what = elements ? "Orbital Elements" : "Catalog";
    const fs::path dir = Folder();

    // Where the file goes and which files of its kind it replaces.
    fs::path target;
    SatelliteFileType fileType = SatelliteFileType::Catalog;
    std::vector<fs::path> replaced;
    if (elements) {
        // The type decides both the file name and the reader that checks the file, so an unknown
        // one ends here, before anything is opened or sent.
        if (serverElementsFileType != 0 && serverElementsFileType != 1) {
            statusText = FormatC("The server reported an unrecognized Orbital Elements Filetype: %i",
                                 serverElementsFileType);
            return false;
        }
        const bool tle = serverElementsFileType == 1;
        target = dir / (tle ? kSatElementsTleFile : kSatElementsCsvFile);
        fileType = tle ? SatelliteFileType::ElementsTle : SatelliteFileType::ElementsCsv;
        // Both kinds are listed because the service may change from one to the other. If it now
        // sends TLE, an existing CSV file must be backed up and removed as well.
        replaced = {dir / kSatElementsCsvFile, dir / kSatElementsTleFile};
    } else {
        target = dir / kSatCatalogFile;
        replaced = {target};
    }

    // The body goes into a temporary beside the target until it has been checked; only a
    // checked file is renamed into place.
    CReplacingFile staged(target);
    QFile download;
    // The QFile writes through the handle that staged owns. DontCloseHandle leaves closing it to
    // staged, which would otherwise be left with a closed handle.
    if (!staged.Open() || !download.open(staged.Handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        statusText = std::string(elements ? "Could not open the new Orbital Elements file to store the update: "
                                          : "Could not open a new Satellite Catalog File to store the update: ") +
                     Describe(target) + "\r\n";
        return false;
    }
    const fs::path partial = staged.TemporaryPath();
    auto discard = [&] {
        // The QFile is closed first because it may still hold buffered bytes to write through
        // staged's handle.
        download.close();
        staged.Discard();
    };

    // The downloaded file goes into the sink; the reply's own body is used below only for the text
    // of a refusal.
    const SatServiceReply reply = client.Post(QString::fromLatin1(elements ? kElementsObject : kCatalogObject),
                                              requestBody, &download, kErrorTextLimit);
    if (reply.cancelled) {
        discard();
        statusText = kCancelledText;
        return false;
    }
    if (reply.outcome != SatServiceReply::Outcome::Answered) {
        discard();
        statusText = FormatC(elements ? "New Orbital Elements File Download Request Failed to Send: %d"
                                      : "New Catalog File Download Request Failed to Send: %d",
                             reply.errorCode);
        return false;
    }
    switch (reply.httpStatus) {
    case 200:
        break;
    case 429:
        discard();
        statusText = "Too many service requests in too short a time period. Try again later.";
        return false;
    case 449: {
        discard();
        const std::string body(reply.body.constData(), static_cast<size_t>(reply.body.size()));
        // The service's text is read as Windows-1252 up to its first zero byte and converted,
        // because the dialog's texts are UTF-8.
        statusText = Windows1252ToUtf8(body.substr(0, body.find('\0')));
        // The service's text explains the refusal; without one the status still says what
        // failed.
        if (statusText.find_first_not_of(" \t\r\n") == std::string::npos)
            statusText = FormatC(elements ? "The server returned an error while downloading Orbital Elements file: %i"
                                          : "The server returned an error while downloading Catalog file: %i",
                                 reply.httpStatus);
        // After this refusal DOWNLOAD stays off until the dates are compared again. The other
        // failures leave the button as it was, so the user can try again.
        downloadEnabled = false;
        return false;
    }
    default:
        discard();
        statusText = FormatC(elements ? "The server returned an error while downloading Orbital Elements file: %i"
                                      : "The server returned an error while downloading Catalog file: %i",
                             reply.httpStatus);
        if (!elements)
            catalogAvailabilityText = "Catalog File NOT Updated";
        return false;
    }

    // Nothing replaces the file in use unless it arrived whole and reads as its kind.
    const bool flushed = download.flush();
    download.close();
    // The first matching cause is reported, and the content check comes last because it makes
    // sense only for a whole file. An expected length below 0 means none was announced, and then
    // the final line end has to show that the body is complete. With 400 of 1000 announced bytes
    // the reason reads "the transfer broke off after 400 of 1000 bytes".
    std::string fault;
    if (reply.tooLarge)
        fault = "it is larger than " + SizeText(client.MaxBodyBytes());
    else if (reply.sinkFailed || !flushed)
        fault = "it could not be written to " + Describe(partial);
    else if (reply.stalled)
        fault = "the transfer stalled after " + std::to_string(reply.bodyBytes) + " bytes";
    else if (!reply.bodyComplete || (reply.expectedLength < 0 && !EndsWithLineEnd(partial)))
        fault = reply.expectedLength >= 0
                    ? "the transfer broke off after " + std::to_string(reply.bodyBytes) + " of " +
                          std::to_string(reply.expectedLength) + " bytes"
                    : "the transfer broke off";
    else
        fault = fileCheck ? fileCheck(fileType, partial) : ReadAsSatelliteFile(fileType, partial);
    if (!fault.empty()) {
        // The QFile is already closed here, so staged can be discarded directly.
        staged.Discard();
        statusText = std::string("The new ") + what + " file was not stored: " + fault +
                     ".\r\nThe current file stays in use.";
        return false;
    }

    // Keep the files in use as the "_bak" copies while they are still in place, so that at
    // every moment the folder holds a whole file of each kind.
    std::vector<fs::path> retired;
    for (const fs::path& current : replaced) {
        std::error_code ec;
        // On a first download there may be no file to keep, and then no backup is made.
        if (!fs::exists(current, ec))
            continue;
        const fs::path backup = SatBackupPath(current);
        if (!KeepAsBackup(current, backup)) {
            staged.Discard();
            statusText = std::string("Could not keep the current ") + what + " file as " + Describe(backup) +
                         "; nothing was changed.\r\n";
            return false;
        }
        // The target itself is not retired, since the commit replaces it. Only an elements file of
        // the other kind gets onto this list.
        if (current != target)
            retired.push_back(current);
    }
    // The file carries the service's date from the moment it appears.
    const SatFileTime serverTime = elements ? serverElementsTime : serverCatalogTime;
    // Set after the download was closed, since later writes would change the time again; a rename
    // keeps it. In the next showing the local date then equals the server's and the file counts as
    // up to date. A failure here does not stop the update.
    SetModificationTime(partial, serverTime);
    if (!staged.Commit()) {
        statusText = std::string(elements ? "Could not open the new Orbital Elements file to store the update: "
                                          : "Could not open a new Satellite Catalog File to store the update: ") +
                     Describe(target) + "\r\n";
        return false;
    }
    // The elements of the other kind go only now: the loader would still read them.
    for (const fs::path& old : retired) {
        std::error_code ec;
        fs::remove(old, ec);
    }

    // The local fields are brought in line with the stored file without reading the disk again;
    // UpdateDownloadButton and a repeated attempt compare against them.
    if (elements) {
        localElementsTime = serverTime;
        localElementsDateText = FormatSatFileTime(serverTime);
        elementsAvailabilityText = "Orbit Element File Updated";
    } else {
        localCatalogTime = serverTime;
        localCatalogDateText = FormatSatFileTime(serverTime);
        catalogAvailabilityText = "Catalog File Updated";
    }
    return true;
}
