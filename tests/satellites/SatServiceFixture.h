/*
 * Starts a local HTTPS server as a child process and steers it through files. TestCertificates
 * makes keys and certificates with the openssl tool, and Server hands one pair to the Python
 * script together with the paths of a scenario file and a request log. SetScenario rewrites the
 * first file, Requests reads the second, and the port comes back as a line on standard output.
 * Reply, FileReply and DatesReply build JSON entries for a scenario. Set-up failures show only in
 * Certificates::ok and Server::Running(), so both need a look before BaseUrl is used.
 */
#pragma once

// A stand-in satellite-data service on 127.0.0.1 for the update tests: sat_service.py
// speaks HTTPS with a certificate of a private authority made when the tests start, and
// answers each request from a scenario the test writes (and may rewrite between steps).

#include "support/TempFolder.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace satservice {

// An absolute path, so PATH plays no part here, while openssl is looked up through it.
inline const char* kPython = "/usr/bin/python3";

// True only for a program that started, ended by itself within 60 seconds and returned 0. The exit
// status is tested before the code, because a crashed process has no meaningful exit code.
inline bool Run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The private authority and two server certificates: one for 127.0.0.1 and one for another
// host name, both signed by it. Made once per test program.
struct Certificates {
    std::filesystem::path caPem, serverPem, serverKey, otherHostPem, otherHostKey;
    // The authority's certificate as Qt's TLS classes take it, for a client that is to trust the
    // server.
    QList<QSslCertificate> authority;
    bool ok = false;
};

// Both statics are set up on the first call and kept until the program ends; later calls return
// the same object, even one whose ok is false.
inline const Certificates& TestCertificates()
{
    static TempFolder folder;
    static const Certificates made = [] {
        Certificates c;
        const auto dir = folder.Path();
        auto p = [&](const char* name) { return QString::fromStdString((dir / name).string()); };
        // With -nodes the private keys are written unencrypted, so no step stops to ask for a
        // passphrase.
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // The root signs itself. CA:TRUE and keyCertSign are what let a verifier accept it as the
        // issuer of the two server certificates.
        bool ok = Run("openssl", QStringList{"req", "-x509"} + ec +
                                     QStringList{"-keyout", p("ca.key"), "-out", p("ca.pem"), "-days", "3",
                                                 "-subj", "/CN=Quenlith Test Authority", "-addext",
                                                 "basicConstraints=critical,CA:TRUE", "-addext",
                                                 "keyUsage=critical,keyCertSign,cRLSign"});
        // Key and request first, then the signature by the authority. Both certificates carry the
        // same CN, so altName alone decides which host they fit. The names go through an extension
        // file that the signing step reads; the temporary stream closes at the end of its
        // statement, so the file is complete by then.
        auto server = [&](const char* stem, const char* altName) {
            const QString ext = p((std::string(stem) + ".ext").c_str());
            std::ofstream(ext.toStdString()) << "subjectAltName=" << altName << "\n"
                                             << "extendedKeyUsage=serverAuth\n";
            const QString key = p((std::string(stem) + ".key").c_str());
            const QString csr = p((std::string(stem) + ".csr").c_str());
            const QString pem = p((std::string(stem) + ".pem").c_str());
            return Run("openssl", QStringList{"req"} + ec +
                                      QStringList{"-keyout", key, "-out", csr, "-subj", "/CN=satellite service"}) &&
                   Run("openssl", {"x509", "-req", "-in", csr, "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
                                   "-CAcreateserial", "-out", pem, "-days", "2", "-extfile", ext});
        };
        ok = ok && server("server", "IP:127.0.0.1") && server("other", "DNS:other.example");
        c.caPem = dir / "ca.pem";
        c.serverPem = dir / "server.pem";
        c.serverKey = dir / "server.key";
        c.otherHostPem = dir / "other.pem";
        c.otherHostKey = dir / "other.key";
        c.authority = QSslCertificate::fromPath(p("ca.pem"));
        // fromPath gives an empty list for a file it cannot read, so a missing root also clears
        // ok.
        c.ok = ok && !c.authority.isEmpty();
        return c;
    }();
    return made;
}

// Owns the child process: the constructor blocks until the port is known or the wait fails, and
// the destructor ends the process.
class Server {
public:
    // otherHost: present the certificate made out to another host name.
    explicit Server(const std::filesystem::path& workDir, bool otherHost = false)
        : scenario_(workDir / "scenario.json"), log_(workDir / "requests.log")
    {
        const Certificates& certs = TestCertificates();
        // Written before the start, so the script finds a valid, empty scenario from its first
        // read.
        SetScenario(QJsonObject{});
        // Keeps Python's error output out of the stream searched for the port line.
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(kPython,
                       {QString::fromStdString(std::string(QUENLITH_TESTS_DIR) + "/satellites/sat_service.py"),
                        QString::fromStdString((otherHost ? certs.otherHostPem : certs.serverPem).string()),
                        QString::fromStdString((otherHost ? certs.otherHostKey : certs.serverKey).string()),
                        QString::fromStdString(scenario_.string()), QString::fromStdString(log_.string())});
        if (!process_.waitForStarted(10000))
            return;
        // Output may arrive in pieces, so it is gathered up to the first line end. "PORT 40123\n"
        // gives 40123; a timeout, an early exit or other text leaves port_ at 0.
        QByteArray line;
        while (!line.contains('\n') && process_.waitForReadyRead(10000))
            line += process_.readAllStandardOutput();
        if (line.startsWith("PORT "))
            port_ = line.mid(5).trimmed().toInt();
    }
    ~Server()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Running() const { return port_ > 0; }
    // The final slash matters: a relative path resolved against this URL would otherwise replace
    // "api" instead of following it.
    QUrl BaseUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/api/").arg(port_)); }

    // Replaces the whole scenario, not single entries; the file is closed again on return.
    void SetScenario(const QJsonObject& scenario)
    {
        std::ofstream(scenario_) << QJsonDocument(scenario).toJson().toStdString();
    }

    // The requests so far, oldest first.
    std::vector<QJsonObject> Requests() const
    {
        // Reads the log from its start on each call, one JSON object per line. No log yet gives an
        // empty list; a line that does not parse still counts, as an empty object.
        std::vector<QJsonObject> requests;
        std::ifstream in(log_);
        std::string line;
        while (std::getline(in, line))
            requests.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        return requests;
    }

private:
    std::filesystem::path scenario_;
    std::filesystem::path log_;
    QProcess process_;
    int port_ = 0;
};

// Presses a button of a top-level dialog as soon as that dialog is on the screen, once,
// while the timer lives.
inline void PressWhenShown(QTimer& timer, const char* dialog, const char* button)
{
    // Polling from a timer works while a modal dialog blocks the caller, since the dialog's own
    // event loop fires it. The two names are kept as pointers and must outlive the timer, as
    // string literals do.
    QObject::connect(&timer, &QTimer::timeout, [&timer, dialog, button] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == dialog && w->isVisible())
                if (auto* b = w->findChild<QPushButton*>(button)) {
                    // Stopped before the click, which may itself run an event loop in which
                    // another tick would press again.
                    timer.stop();
                    b->click();
                }
    });
    timer.start(5);
}

// One reply of a scenario.
inline QJsonObject Reply(int status, const std::string& body = {})
{
    // Latin-1 turns each byte into the character of the same number, so byte 0xE9 becomes U+00E9,
    // and the explicit size keeps zero bytes.
    return QJsonObject{{"status", status}, {"body", QString::fromLatin1(body.data(), static_cast<int>(body.size()))}};
}

// Passes the path alone, so the file must still exist when the script opens it.
inline QJsonObject FileReply(const std::filesystem::path& file)
{
    return QJsonObject{{"status", 200}, {"body_file", QString::fromStdString(file.string())}};
}

// The values are pasted in unescaped; a quote or backslash in one would change the JSON.
inline QJsonObject DatesReply(const std::string& catalogDate, const std::string& elementsDate,
                              const std::string& fileType)
{
    return Reply(200, "{\"satCatelogDate\":\"" + catalogDate + "\",\"satElementsDate\":\"" + elementsDate +
                          "\",\"satElementsFiletype\":\"" + fileType + "\"}");
}

}  // namespace satservice
