#pragma once
// The new-version check: one HTTP/1.0 GET to the maker's version server,
// sent from a small client on a TCP socket so that the request carries
// exactly our request line and headers. The query never blocks the window:
// it runs on the event loop and ends with a callback, after the answer, an
// error or a time-out.

#include "shell/ProductPage.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace shell {

// "d.ddd" -> the integer of its four digits, read from the part after the
// first blank (the whole text without a blank), trimmed: its first, third,
// fourth and fifth characters; -1 when that part is shorter than five
// characters or the four characters are no whole number.
int Conv_Version(const QString &text);

// What the query sends and compares for a model: its software code and the
// version of the build; both empty for a model the server does not know.
struct VersionQuery
{
    QString code;
    QString comparedVersion;
};
VersionQuery versionQueryFor(int productType);

// True when the server's reply names a version newer than the compared one.
// "VER. 0.000" (in any case) and an empty reply mean that no version is known.
bool isNewerVersion(const QString &reply, const QString &comparedVersion);

// Host of the version server (a build setting); the download page is on
// the maker's web host (makerWebHost).
QString versionQueryHost();

// The address of the maker's download page for a model on a host, anchored
// at the model's entry.
QString downloadPageUrl(int productType, const QString &host = makerWebHost());

// Markup of a link label: the address and the text are escaped, so neither
// a language text nor an address can add markup or change what a click opens.
QString linkMarkup(const QString &address, const QString &text);

// The version server and the limits of one query.
struct VersionServer
{
    QString host = versionQueryHost();
    quint16 port = 80;
    int connectTimeoutMs = 10000;  // name resolution and connection
    int totalTimeoutMs = 20000;    // the whole exchange
};

// The request bytes of the query for a software code.
QByteArray versionRequest(const QString &host, quint16 port, const QString &code);

// The body of a complete HTTP reply; nothing unless the status is 2xx. A
// reply whose Content-Length the received bytes do not reach gives nothing.
std::optional<QByteArray> httpReplyBody(const QByteArray &reply);

// One GET of the version page. finished() comes exactly once per start(),
// always from the event loop, with the reply's body or an empty text on any
// failure (no connection, an error or redirect status, a time-out, a reply
// beyond the size limit).
class VersionQueryClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int Max_Reply_Size = 64 * 1024;

    explicit VersionQueryClient(QObject *parent = nullptr);
    ~VersionQueryClient() override;

    void start(const VersionServer &server, const QString &code);
    // Drops a running query without a signal.
    void abort();
    bool isRunning() const { return m_running; }

signals:
    void finished(const QString &body);

private:
    void onReadyRead();
    void complete(bool closedByPeer);
    void fail();
    void finish(const QString &body);
    void dropSocket();
    bool replyComplete() const;

    QTcpSocket *m_socket = nullptr;
    bool m_running = false;
    quint64 m_generation = 0;  // a started or dropped query; older reports are ignored
    QByteArray m_request;
    QByteArray m_reply;
    QTimer m_connectTimer;
    QTimer m_totalTimer;
};

// Check_Version: asks the server whether a version newer than the model's
// exists and hands the answer to a callback. Every failure counts as "no
// newer version"; nothing is shown.
class VersionCheck : public QObject
{
    Q_OBJECT
public:
    explicit VersionCheck(QObject *parent = nullptr);

    void setServer(const VersionServer &server) { m_server = server; }
    const VersionServer &server() const { return m_server; }

    // Starts the check; done(newer) runs later, once. A check already
    // running is dropped without its callback.
    void Check_Version(int productType, std::function<void(bool newer)> done);
    bool isRunning() const { return m_client.isRunning(); }
    // Drops a running check; its callback does not run.
    void abort();

private:
    VersionServer m_server;
    VersionQueryClient m_client;
    QString m_comparedVersion;
    std::function<void(bool)> m_done;
};

} // namespace shell
