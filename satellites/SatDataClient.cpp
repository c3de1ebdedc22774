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

namespace {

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

public slots:
    void MetaDataChanged() { onMetaData(); }
    void ReadyRead() { onData(); }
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

    int status = 0;
    auto drain = [&] {
        if (status == 0)
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        result.bodyBytes += chunk.size();
        if (result.bodyBytes > maxBodyBytes_) {
            result.tooLarge = true;
            reply->abort();
            return;
        }
        if (status == 200 && sink) {
            if (!result.sinkFailed && sink->write(chunk) != chunk.size()) {
                result.sinkFailed = true;
                reply->abort();
            }
            return;
        }
        const std::int64_t room = std::max<std::int64_t>(0, memoryLimit - result.body.size());
        result.body.append(chunk.constData(), static_cast<qsizetype>(std::min<std::int64_t>(room, chunk.size())));
    };

    ReplyWatcher watcher;
    watcher.onMetaData = [&] {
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
    QEventLoop loop;
    QObject::connect(reply, SIGNAL(metaDataChanged()), &watcher, SLOT(MetaDataChanged()));
    QObject::connect(reply, SIGNAL(readyRead()), &watcher, SLOT(ReadyRead()));
    QObject::connect(reply, SIGNAL(finished()), &loop, SLOT(quit()));
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, SIGNAL(timeout()), reply, SLOT(abort()));
    deadline.start(totalTimeoutMs_);

    // Input waits while the request runs, so the dialog cannot start a second one; painting
    // and timers go on.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    if (!result.tooLarge && !result.sinkFailed)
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
