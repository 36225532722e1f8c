#include "shell/VersionCheck.h"

#include "core/ModelTable.h"
#include "core/TextRules.h"
#include "shell/ProductPage.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUrl>

#include "BuildSettings.h"

namespace shell {

namespace {

const char Version_Path[] = "/home/download/GetversionSW.asp";
const char Download_Path[] = "/Home/download/download.asp";
const char Accept_Header[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char User_Agent_Header[] = "Mozilla/3.0 (compatible; Indy Library)";

bool isDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Position and length of the blank line that ends the header block.
std::optional<std::pair<int, int>> headerEnd(const QByteArray &reply)
{
    const int crlf = reply.indexOf("\r\n\r\n");
    const int lf = reply.indexOf("\n\n");
    if (crlf < 0 && lf < 0)
        return std::nullopt;
    if (lf < 0 || (crlf >= 0 && crlf < lf))
        return std::make_pair(crlf, 4);
    return std::make_pair(lf, 2);
}

// The Content-Length of a header block: nullopt when absent, -1 when unusable.
std::optional<qint64> contentLength(const QByteArray &headers)
{
    const QList<QByteArray> lines = headers.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isDigits(value) || value.size() > 12)
            return -1;
        return value.toLongLong();
    }
    return std::nullopt;
}

QByteArray hostHeader(const QString &host, quint16 port)
{
    QByteArray name;
    const QHostAddress address(host);
    if (address.isNull())
        name = QUrl::toAce(host);
    else if (address.protocol() == QAbstractSocket::IPv6Protocol)
        name = '[' + address.toString().toLatin1() + ']';
    else
        name = address.toString().toLatin1();
    if (port != 80)
        name += ':' + QByteArray::number(port);
    return name;
}

} // namespace

int Conv_Version(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString part = core::trimText(blank < 0 ? text : text.mid(blank + 1));
    if (part.size() < 5)
        return -1;
    const QString digits = QString(part.at(0)) + part.at(2) + part.at(3) + part.at(4);
    return core::parseInt(digits, -1);
}

VersionQuery versionQueryFor(int productType)
{
    // Model 2016 is unknown to the server: it is asked with an empty code
    // and nothing is compared.
    const core::ModelInfo *info = core::findModel(productType);
    if (!info || productType == 2016)
        return {};
    return {info->softwareCode, info->comparedVersion};
}

bool isNewerVersion(const QString &reply, const QString &comparedVersion)
{
    const QString trimmed = core::trimText(reply);
    const QString upper = core::upperAscii(trimmed);
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int current = Conv_Version(comparedVersion);
    const int offered = Conv_Version(trimmed);
    return current != -1 && offered != -1 && offered > current;
}

QString versionQueryHost() { return QStringLiteral(MELVASTRIN_VERSION_QUERY_HOST); }


QString downloadPageUrl(int productType, const QString &host)
{
    const core::ModelInfo *info = core::findModel(productType);
    const QString anchor = info ? info->anchor : QStringLiteral("QH52322");
    return QStringLiteral("http://") + host + QLatin1String(Download_Path)
           + QLatin1Char('#') + anchor;
}

QString linkMarkup(const QString &address, const QString &text)
{
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">")
           + text.toHtmlEscaped() + QStringLiteral("</a>");
}

QByteArray versionRequest(const QString &host, quint16 port, const QString &code)
{
    QByteArray request;
    request += "GET ";
    request += Version_Path;
    request += "?nomesw=";
    request += QUrl::toPercentEncoding(code);
    request += " HTTP/1.0\r\n";
    request += "Host: " + hostHeader(host, port) + "\r\n";
    request += QByteArray("Accept: ") + Accept_Header + "\r\n";
    request += QByteArray("User-Agent: ") + User_Agent_Header + "\r\n";
    request += "\r\n";
    return request;
}

std::optional<QByteArray> httpReplyBody(const QByteArray &reply)
{
    const auto end = headerEnd(reply);
    if (!end)
        return std::nullopt;
    const QByteArray headers = reply.left(end->first);
    const int lineEnd = headers.indexOf('\n');
    const QList<QByteArray> status = (lineEnd < 0 ? headers : headers.left(lineEnd)).trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/") || status.at(1).size() != 3
        || !isDigits(status.at(1)) || status.at(1).at(0) != '2')
        return std::nullopt;

    QByteArray body = reply.mid(end->first + end->second);
    if (const auto length = contentLength(headers)) {
        if (*length < 0 || *length > body.size())
            return std::nullopt;
        body.truncate(int(*length));
    }
    return body;
}

VersionQueryClient::VersionQueryClient(QObject *parent) : QObject(parent)
{
    m_connectTimer.setSingleShot(true);
    m_totalTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &VersionQueryClient::fail);
    connect(&m_totalTimer, &QTimer::timeout, this, &VersionQueryClient::fail);
}

VersionQueryClient::~VersionQueryClient() { dropSocket(); }

void VersionQueryClient::start(const VersionServer &server, const QString &code)
{
    abort();
    m_running = true;
    m_request = versionRequest(server.host, server.port, code);
    m_reply.clear();
    m_socket = new QTcpSocket(this);
    // The query goes straight to the server, never through a proxy of the
    // environment.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer.stop();
        m_socket->write(m_request);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &VersionQueryClient::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { complete(true); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            complete(true);
        else
            fail();
    });
    m_connectTimer.start(server.connectTimeoutMs);
    m_totalTimer.start(server.totalTimeoutMs);
    m_socket->connectToHost(server.host, server.port);
}

void VersionQueryClient::abort()
{
    ++m_generation;
    m_running = false;
    m_connectTimer.stop();
    m_totalTimer.stop();
    dropSocket();
}

void VersionQueryClient::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void VersionQueryClient::onReadyRead()
{
    if (!m_socket)
        return;
    const qint64 room = Max_Reply_Size - m_reply.size();
    m_reply += m_socket->read(room + 1);
    if (m_reply.size() > Max_Reply_Size) {
        fail();
        return;
    }
    if (replyComplete())
        complete(false);
}

bool VersionQueryClient::replyComplete() const
{
    // A reply with a Content-Length ends with its body, even when the server
    // keeps the connection open; any other ends when the server closes it.
    const auto end = headerEnd(m_reply);
    if (!end)
        return false;
    const auto length = contentLength(m_reply.left(end->first));
    return length && *length >= 0 && m_reply.size() - (end->first + end->second) >= *length;
}

void VersionQueryClient::complete(bool closedByPeer)
{
    if (!m_socket)
        return;
    if (closedByPeer)
        m_reply += m_socket->read(Max_Reply_Size + 1 - m_reply.size());
    if (m_reply.size() > Max_Reply_Size) {
        fail();
        return;
    }
    const auto body = httpReplyBody(m_reply);
    finish(body ? QString::fromUtf8(*body) : QString());
}

void VersionQueryClient::fail()
{
    if (m_socket)
        finish(QString());
}

void VersionQueryClient::finish(const QString &body)
{
    m_connectTimer.stop();
    m_totalTimer.stop();
    dropSocket();
    m_reply.clear();
    // Reported from the event loop, also when the socket failed at once
    // inside start(), so that callers never see the answer before start()
    // has returned.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(this, [this, generation, body] {
        if (generation != m_generation || !m_running)
            return;
        m_running = false;
        emit finished(body);
    }, Qt::QueuedConnection);
}

VersionCheck::VersionCheck(QObject *parent) : QObject(parent)
{
    connect(&m_client, &VersionQueryClient::finished, this, [this](const QString &body) {
        auto done = std::move(m_done);
        m_done = nullptr;
        if (done)
            done(isNewerVersion(body, m_comparedVersion));
    });
}

void VersionCheck::Check_Version(int productType, std::function<void(bool)> done)
{
    abort();
    const VersionQuery query = versionQueryFor(productType);
    m_comparedVersion = query.comparedVersion;
    m_done = std::move(done);
    m_client.start(m_server, query.code);
}

void VersionCheck::abort()
{
    m_done = nullptr;
    m_client.abort();
}

} // namespace shell
