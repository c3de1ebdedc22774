// The satellite-data service's replies, answered by a stand-in client instead of the
// network, through the update dialog's rules: the date query, then the downloads of the
// element file and the catalogue with their statuses, lengths and bodies. Whatever the
// service says, the texts shown are UTF-8, a file in use is replaced only by the very
// bytes the service sent and only when they read cleanly, nothing half-written is left
// in the folder, and the folder still loads afterwards.
//
// An input is three replies separated by "\n--\n": the date query's, the element
// file's and the catalogue's. Each reply starts with a line "status length flags"
// (length -1: none announced; status 0: no answer at all) followed by the body. Flags:
// 1 the transfer broke off, 2 the request could not be sent (status 0), 4 a body bound
// of 64 bytes; the bits above are the error number.

#include "fuzz/SatelliteFuzz.h"
#include "platform/Numbers.h"
#include "satellites/SatDataClient.h"
#include "earth/SatFileDownload.h"

#include <QIODevice>
#include <QNetworkReply>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLocalElements =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n"
    "ISS (ZARYA),1998-067A,2024-03-05T14:07:09.500,15.5,0.0005,51.6,120.5,90,30.25,0,U,25544,999,12345,.34E-4,.00012,0\r\n";
constexpr std::string_view kLocalCatalog =
    "OBJECT_NAME,OBJECT_ID,NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,DECAY_DATE,"
    "PERIOD,INCLINATION,APOGEE,PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES\r\n"
    "ISS (ZARYA),1998-067A,25544,PAY,+,ISS,11/20/1998,TYMSC,,92.9,51.6,420,410,399.05,,EA,ORB,Crewed,Stations,\r\n";

struct ScriptedReply {
    int status = 200;
    long long length = -1;
    int flags = 0;
    std::string body;
};

ScriptedReply ReadReply(std::string_view part)
{
    ScriptedReply reply;
    const size_t end = part.find('\n');
    std::string line(part.substr(0, end));
    reply.body = end == std::string_view::npos ? std::string() : std::string(part.substr(end + 1));
    reply.status = ParseInt(line);
    const size_t second = line.find(' ');
    if (second != std::string::npos) {
        reply.length = std::max(-1, ParseInt(line.substr(second + 1)));
        const size_t third = line.find(' ', second + 1);
        if (third != std::string::npos)
            reply.flags = ParseInt(line.substr(third + 1));
    }
    return reply;
}

struct Script {
    ScriptedReply dates, elements, catalog;
    std::string elementsSent, catalogSent;  // the bodies handed to the dialog's file
    int elementsRequests = 0, catalogRequests = 0;
};

// Answers as the real client does with what the network gave it: a status with the
// body streamed into the sink for 200 and kept in memory up to the limit otherwise, the
// announced length and the size bound checked, a broken transfer marked incomplete.
class ScriptedClient : public CSatDataClient {
public:
    explicit ScriptedClient(Script& script) : script_(script) {}

protected:
    SatServiceReply Send(const QString& object, const QByteArray*, QIODevice* sink, std::int64_t memoryLimit) override
    {
        const ScriptedReply* scripted = &script_.dates;
        std::string* sent = nullptr;
        if (object.endsWith(QLatin1String("DownloadElementsFile"))) {
            scripted = &script_.elements;
            sent = &script_.elementsSent;
            ++script_.elementsRequests;
        } else if (object.endsWith(QLatin1String("DownloadCatelogFile"))) {
            scripted = &script_.catalog;
            sent = &script_.catalogSent;
            ++script_.catalogRequests;
        }
        if (scripted->flags & 4)
            SetMaxBodyBytes(64);

        SatServiceReply reply;
        if (scripted->status <= 0) {
            reply.outcome = scripted->flags & 2 ? SatServiceReply::Outcome::SendFailed
                                                : SatServiceReply::Outcome::ConnectFailed;
            reply.errorCode = scripted->flags >> 3 ? scripted->flags >> 3 : QNetworkReply::UnknownNetworkError;
            return reply;
        }
        reply.outcome = SatServiceReply::Outcome::Answered;
        reply.httpStatus = scripted->status;
        reply.expectedLength = scripted->length;
        if (scripted->length > MaxBodyBytes()) {
            reply.tooLarge = true;
            return reply;
        }
        std::string_view body = scripted->body;
        if (static_cast<std::int64_t>(body.size()) > MaxBodyBytes()) {
            body = body.substr(0, static_cast<size_t>(MaxBodyBytes()));
            reply.tooLarge = true;
        }
        reply.bodyBytes = static_cast<std::int64_t>(body.size());
        if (scripted->status == 200 && sink) {
            if (sink->write(body.data(), static_cast<qint64>(body.size())) != static_cast<qint64>(body.size()))
                reply.sinkFailed = true;
            if (sent)
                sent->assign(body);
        } else {
            reply.body = QByteArray(body.data(),
                                    static_cast<qsizetype>(std::min<std::int64_t>(memoryLimit, reply.bodyBytes)));
        }
        if (scripted->flags & 1)
            reply.errorCode = QNetworkReply::RemoteHostClosedError;
        reply.bodyComplete = !reply.tooLarge && !reply.sinkFailed && !(scripted->flags & 1) &&
                             (reply.expectedLength < 0 || reply.bodyBytes == reply.expectedLength);
        return reply;
    }

private:
    Script& script_;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SetOld(const fs::path& path)
{
    const auto stamp = std::chrono::system_clock::time_point(std::chrono::seconds(946684800));  // 2000-01-01
    fs::last_write_time(path, std::chrono::file_clock::from_sys(stamp));
}

void CheckTexts(const CSatFileDownloadRules& rules)
{
    for (const std::string* text :
         {&rules.statusText, &rules.catalogAvailabilityText, &rules.elementsAvailabilityText,
          &rules.localCatalogDateText, &rules.localElementsDateText, &rules.serverCatalogDateText,
          &rules.serverElementsDateText})
        fuzz::Check(fuzz::IsUtf8(*text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Parts parts(fuzz::AsText(data, size));
    Script script;
    script.dates = ReadReply(parts.Next());
    script.elements = ReadReply(parts.Next());
    script.catalog = ReadReply(parts.Next());

    const fs::path folder = fuzz::FreshSatelliteFolder();
    const fs::path csv = folder / kSatElementsCsvFile;
    const fs::path tle = folder / kSatElementsTleFile;
    const fs::path catalog = folder / kSatCatalogFile;
    fuzz::WriteFile(csv, kLocalElements);
    fuzz::WriteFile(catalog, kLocalCatalog);
    SetOld(csv);
    SetOld(catalog);

    CSatFileDownloadRules rules;
    rules.folder = folder;
    rules.makeClient = [&script] { return std::make_unique<ScriptedClient>(script); };
    rules.OnInitDialog();
    CheckTexts(rules);
    if (rules.downloadEnabled) {
        rules.OnDownloadNewFiles();
        CheckTexts(rules);
    }

    // The element file: the service's bytes when the dialog says it was updated, else
    // the file in use, untouched.
    const bool elementsUpdated = rules.elementsAvailabilityText == "Orbit Element File Updated";
    if (elementsUpdated) {
        const bool toTle = rules.serverElementsFileType == 1;
        fuzz::Check(script.elementsRequests > 0);
        fuzz::Check(ReadAll(toTle ? tle : csv) == script.elementsSent);
        fuzz::Check(!fs::exists(toTle ? csv : tle));
        const SatelliteFileCheck check =
            CheckSatelliteFile(toTle ? SatelliteFileType::ElementsTle : SatelliteFileType::ElementsCsv,
                               script.elementsSent);
        fuzz::Check(check.ok);
    } else {
        fuzz::Check(ReadAll(csv) == kLocalElements && !fs::exists(tle));
    }
    const bool catalogUpdated = rules.catalogAvailabilityText == "Catalog File Updated";
    if (catalogUpdated) {
        fuzz::Check(script.catalogRequests > 0 && ReadAll(catalog) == script.catalogSent);
        fuzz::Check(CheckSatelliteFile(SatelliteFileType::Catalog, script.catalogSent).ok);
    } else {
        fuzz::Check(ReadAll(catalog) == kLocalCatalog);
    }

    // Only the satellite files and their backups are left behind.
    const std::set<std::string> known = {kSatElementsCsvFile, kSatElementsTleFile, kSatCatalogFile,
                                         SatBackupPath(csv).filename().string(),
                                         SatBackupPath(tle).filename().string(),
                                         SatBackupPath(catalog).filename().string()};
    for (const auto& entry : fs::directory_iterator(folder))
        fuzz::Check(known.count(entry.path().filename().string()) == 1);

    // And the folder loads as the reload after the dialog will load it.
    fuzz::LoadedSatellites load(folder);
    fuzz::Check(load.loaded && load.messages.empty());
    if (elementsUpdated)
        fuzz::CheckLoadedRecords(load.manager);
    return 0;
}
