// The dates the satellite service gives are kept on the downloaded files and read back
// from them, over the whole range the service may give, without a network: a client
// that answers from memory stands in for the service.

#include "earth/SatFileDownload.h"

#include "SatelliteFixtures.h"
#include "satellites/SatDataClient.h"

#include <QIODevice>

#include <gtest/gtest.h>

namespace {

class AnsweringClient : public CSatDataClient {
public:
    AnsweringClient(std::string dates, std::string elements, std::string catalog)
        : dates_(std::move(dates)), elements_(std::move(elements)), catalog_(std::move(catalog))
    {
    }

protected:
    SatServiceReply Send(const QString& object, const QByteArray*, QIODevice* sink, std::int64_t) override
    {
        const std::string& body = object.endsWith(QLatin1String("DownloadElementsFile"))  ? elements_
                                  : object.endsWith(QLatin1String("DownloadCatelogFile")) ? catalog_
                                                                                          : dates_;
        SatServiceReply reply;
        reply.outcome = SatServiceReply::Outcome::Answered;
        reply.httpStatus = 200;
        reply.bodyBytes = static_cast<std::int64_t>(body.size());
        reply.expectedLength = reply.bodyBytes;
        reply.bodyComplete = true;
        if (sink)
            sink->write(body.data(), static_cast<qint64>(body.size()));
        else
            reply.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
        return reply;
    }

private:
    std::string dates_, elements_, catalog_;
};

}  // namespace

TEST(SatFileDates, ServerDatesPast2262AreKeptOnTheDownloadedFiles)
{
    // Beyond April 2262 a file time no longer fits in nanoseconds of 64 bits. (Common
    // file systems themselves end in 2446, so later dates are not tried.)
    for (const std::string date : {"2100:1:1:0:0:0", "2262:4:12:0:0:0", "2400:12:31:23:59:59"}) {
        SCOPED_TRACE(date);
        TempFolder folder;
        const std::string elements = CrLf({kElementsHeader, ElementsRow("ISS", 25544)});
        const std::string catalog = CrLf({kCatalogHeader, CatalogRow(25544, "Stations")});
        WriteBytes(folder.Path() / kSatElementsCsvFile, elements);
        WriteBytes(folder.Path() / kSatCatalogFile, catalog);
        const std::string dates = "{\"satCatelogDate\":\"" + date + "\",\"satElementsDate\":\"" + date +
                                  "\",\"satElementsFiletype\":\"csv_Filetype\"}";

        CSatFileDownloadRules rules;
        rules.folder = folder.Path();
        rules.makeClient = [&] { return std::make_unique<AnsweringClient>(dates, elements, catalog); };
        rules.OnInitDialog();
        ASSERT_TRUE(rules.downloadEnabled) << rules.statusText;
        ASSERT_TRUE(rules.OnDownloadNewFiles()) << rules.statusText;

        // The next showing reads the server's dates back from the files: up to date.
        const SatFileTime server = *ParseColonDateTime(date);
        rules.OnInitDialog();
        EXPECT_EQ(rules.localElementsTime, server);
        EXPECT_EQ(rules.localCatalogTime, server);
        EXPECT_EQ(rules.elementsAvailabilityText, "Satellite Orbits File is already up to date");
        EXPECT_EQ(rules.catalogAvailabilityText, "Satellite Catalog is already up to date");
        EXPECT_FALSE(rules.downloadEnabled);
    }
}
