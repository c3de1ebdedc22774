#pragma once

// The client of the vendor's satellite-data service: one HTTPS request at a time, run to
// its end on the calling (user-interface) thread while a local event loop keeps the
// windows painted. Certificates and host names are always checked, the system's proxy
// settings apply, redirects are not followed and nothing is cached. The base address is
// an argument so that tests can aim the client at a server on 127.0.0.1 that presents a
// certificate of their own authority.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <cstdint>

class QIODevice;
class QNetworkReply;

// The service's base address; every object name is resolved against it.
inline constexpr const char* kSatelliteDataServiceBase = "https://www.varnholt-mfg.example/";

struct SatServiceReply {
    enum class Outcome {
        Answered,       // an HTTP status came back; see httpStatus
        ConnectFailed,  // no connection: refused, unknown host, certificate, time-out, proxy
        SendFailed,     // connected, but the exchange broke before a status came back
    };
    Outcome outcome = Outcome::ConnectFailed;
    int errorCode = 0;  // the network error number when there is no status, or the body broke off
    QString errorText;
    int httpStatus = 0;

    // The body: kept in memory unless it went to the caller's sink (status 200 with a
    // sink). At most the request's memory limit is kept; the rest is counted only.
    QByteArray body;
    std::int64_t bodyBytes = 0;        // received, whether kept or not
    std::int64_t expectedLength = -1;  // the announced Content-Length, -1 when none
    bool bodyComplete = false;         // ended without a transfer error and, when a length
                                       // was announced, with exactly that many bytes
    bool tooLarge = false;             // the body went beyond the size bound and was cut off
    bool sinkFailed = false;           // writing into the sink failed
    bool stalled = false;              // ended because too little arrived in a transfer window
    bool cancelled = false;            // ended by Cancel
};

class CSatDataClient {
public:
    // baseUrl must be an https address; extraCertificateAuthorities are trusted besides
    // the system's.
    explicit CSatDataClient(QUrl baseUrl = QUrl(QString::fromLatin1(kSatelliteDataServiceBase)),
                            QList<QSslCertificate> extraCertificateAuthorities = {});
    virtual ~CSatDataClient() = default;

    // A GET without a body; at most memoryLimit bytes of the reply are kept.
    SatServiceReply Get(const QString& object, std::int64_t memoryLimit);
    // A POST with a JSON body. A 200 reply's body is written into sink when one is given;
    // any other reply's body is kept in memory up to memoryLimit bytes.
    SatServiceReply Post(const QString& object, const QByteArray& jsonBody, QIODevice* sink,
                         std::int64_t memoryLimit);

    // A request ends when its reply has not begun within transferTimeoutMs, or when less
    // than kMinimumProgressBytes of the body arrive within any transferTimeoutMs after
    // that (a server that trickles a byte now and then holds nobody up), or when it runs
    // longer than totalTimeoutMs in all.
    void SetTimeouts(int transferTimeoutMs, int totalTimeoutMs);
    static constexpr std::int64_t kMinimumProgressBytes = 1024;
    static constexpr int kDefaultTransferTimeoutMs = 30000;

    // Ends the request under way (the window's input goes on while it runs, so a button
    // can call this), and any later one before it starts. Call on the requesting thread.
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // Bodies larger than this are refused.
    void SetMaxBodyBytes(std::int64_t bytes) { maxBodyBytes_ = bytes; }
    std::int64_t MaxBodyBytes() const { return maxBodyBytes_; }

    static constexpr std::int64_t kDefaultMaxBodyBytes = 200LL * 1024 * 1024;

    const QUrl& BaseUrl() const { return baseUrl_; }

protected:
    // A POST when body is given, else a GET. The one place the network is spoken to; a
    // stand-in service for the replies derives from the client and answers here.
    virtual SatServiceReply Send(const QString& object, const QByteArray* body,
                                 QIODevice* sink, std::int64_t memoryLimit);

private:
    QUrl baseUrl_;
    QList<QSslCertificate> extraCas_;
    int transferTimeoutMs_ = kDefaultTransferTimeoutMs;
    int totalTimeoutMs_ = 600000;
    std::int64_t maxBodyBytes_ = kDefaultMaxBodyBytes;
    QNetworkReply* active_ = nullptr;  // the reply Send waits for
    bool cancelled_ = false;
};
