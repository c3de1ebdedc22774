#include "satellites/SatDataClient.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr std::size_t kPieceBytes = 64 * 1024;

// The desktop's proxy settings, asked afresh for every request.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

// Errors that mean no connection to the service came about.
bool IsConnectionFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
    }
}

// Errors that Qt raises for an HTTP status of 400 and above: the body itself arrived whole.
bool IsStatusError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Takes the reply's signals for the request running in Send. Everything is connected by
// name, so the connections hold no slot object of ours: Qt's network thread may end a reply's
// connections as it goes away, which the thread sanitizer cannot follow into Qt.
class ReplyWatcher : public QObject {
    Q_OBJECT
public:
    std::function<void()> onMetaData;
    std::function<void()> onData;
    std::function<void()> onTick;

public slots:
    void MetaDataChanged() { onMetaData(); }
    void ReadyRead() { onData(); }
    void Tick() { onTick(); }
};

}  // namespace

CSatDataClient::CSatDataClient(QUrl baseUrl, QList<QSslCertificate> extraCertificateAuthorities)
    : baseUrl_(std::move(baseUrl)), extraCas_(std::move(extraCertificateAuthorities))
{
}

void CSatDataClient::SetTimeouts(int transferTimeoutMs, int totalTimeoutMs)
{
    transferTimeoutMs_ = std::max(1, transferTimeoutMs);
    totalTimeoutMs_ = std::max(1, totalTimeoutMs);
}

void CSatDataClient::Cancel()
{
    cancelled_ = true;
    if (active_)
        active_->abort();
}

SatServiceReply CSatDataClient::Get(const QString& object, std::int64_t memoryLimit)
{
    return Send(object, nullptr, nullptr, memoryLimit);
}

SatServiceReply CSatDataClient::Post(const QString& object, const QByteArray& jsonBody, QIODevice* sink,
                                     std::int64_t memoryLimit)
{
    return Send(object, &jsonBody, sink, memoryLimit);
}

SatServiceReply CSatDataClient::Send(const QString& object, const QByteArray* body,
                                     QIODevice* sink, std::int64_t memoryLimit)
{
    SatServiceReply result;
    // Only the secure scheme is spoken; anything else never leaves the machine.
    if (!baseUrl_.isValid() || baseUrl_.scheme() != QLatin1String("https")) {
        result.errorCode = QNetworkReply::ProtocolUnknownError;
        result.errorText = QStringLiteral("The service address is not an https address.");
        return result;
    }
    if (cancelled_) {
        result.cancelled = true;
        result.errorCode = QNetworkReply::OperationCanceledError;
        return result;
    }

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory);  // the manager owns it
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager.setStrictTransportSecurityEnabled(false);

    QNetworkRequest request(baseUrl_.resolved(QUrl(object)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(transferTimeoutMs_);

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCas_.isEmpty())
        ssl.addCaCertificates(extraCas_);
    request.setSslConfiguration(ssl);

    QNetworkReply* reply = body ? manager.post(request, *body) : manager.get(request);
    // Qt holds at most this much of the body for us; the rest waits in the connection until
    // it has been written on, so a large file never gathers in memory.
    reply->setReadBufferSize(kReadBufferBytes);

    // The body is taken in pieces of a fixed size, never as one block of whatever has
    // gathered.
    std::vector<char> piece(kPieceBytes);
    int status = 0;
    auto drain = [&] {
        if (status == 0)
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!reply->isOpen())
            return;
        for (;;) {
            const qint64 got = reply->read(piece.data(), static_cast<qint64>(piece.size()));
            if (got <= 0)
                return;
            result.bodyBytes += got;
            if (result.bodyBytes > maxBodyBytes_) {
                result.tooLarge = true;
                reply->abort();
                return;
            }
            if (status == 200 && sink) {
                if (sink->write(piece.data(), got) != got) {
                    result.sinkFailed = true;
                    reply->abort();
                    return;
                }
                continue;
            }
            const std::int64_t room = std::max<std::int64_t>(0, memoryLimit - result.body.size());
            result.body.append(piece.data(), static_cast<qsizetype>(std::min<std::int64_t>(room, got)));
        }
    };

    // The transfer window: the reply must begin within one, and after that each window
    // must bring some body; a trickle ends the request as a silence would.
    QTimer window;
    bool headersSeen = false;
    std::int64_t bytesAtWindowStart = 0;

    ReplyWatcher watcher;
    watcher.onMetaData = [&] {
        if (!headersSeen) {
            headersSeen = true;
            bytesAtWindowStart = result.bodyBytes;
            window.start();  // the body's first window starts with the reply
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            result.expectedLength = length.toLongLong();
            if (result.expectedLength > maxBodyBytes_) {
                result.tooLarge = true;
                reply->abort();
            }
        }
    };
    watcher.onData = drain;
    watcher.onTick = [&] {
        if (reply->isFinished())
            return;
        // Count what Qt holds but has not handed on yet as well.
        const std::int64_t arrived = result.bodyBytes + reply->bytesAvailable();
        if (!headersSeen || arrived - bytesAtWindowStart < kMinimumProgressBytes) {
            result.stalled = true;
            reply->abort();
            return;
        }
        bytesAtWindowStart = arrived;
    };
    QEventLoop loop;
    QObject::connect(reply, SIGNAL(metaDataChanged()), &watcher, SLOT(MetaDataChanged()));
    QObject::connect(reply, SIGNAL(readyRead()), &watcher, SLOT(ReadyRead()));
    QObject::connect(reply, SIGNAL(finished()), &loop, SLOT(quit()));
    QObject::connect(&window, SIGNAL(timeout()), &watcher, SLOT(Tick()));
    window.setInterval(transferTimeoutMs_);
    window.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, SIGNAL(timeout()), reply, SLOT(abort()));
    deadline.start(totalTimeoutMs_);

    // The window's input goes on while the request runs, so the user can cancel it (the
    // dialog disables what would start a second request).
    active_ = reply;
    if (!reply->isFinished())
        loop.exec();
    active_ = nullptr;
    window.stop();
    deadline.stop();
    result.cancelled = cancelled_;
    if (!result.tooLarge && !result.sinkFailed && !result.cancelled)
        drain();

    const QNetworkReply::NetworkError error = reply->error();
    if (status == 0)
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.httpStatus = status;
    if (error != QNetworkReply::NoError) {
        result.errorCode = error;
        result.errorText = reply->errorString();
    }
    if (status != 0) {
        result.outcome = SatServiceReply::Outcome::Answered;
        result.bodyComplete = !result.tooLarge && !result.sinkFailed && IsStatusError(error) &&
                              (result.expectedLength < 0 || result.bodyBytes == result.expectedLength);
    } else {
        result.outcome = IsConnectionFailure(error) ? SatServiceReply::Outcome::ConnectFailed
                                                    : SatServiceReply::Outcome::SendFailed;
        if (result.errorCode == 0)
            result.errorCode = QNetworkReply::UnknownNetworkError;
    }
    delete reply;
    return result;
}

#include "SatDataClient.moc"
