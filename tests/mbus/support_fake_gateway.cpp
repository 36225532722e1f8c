#include "support_fake_gateway.h"

#include "decoder_fixtures.h"
#include "mbus/MBusFrames.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <netinet/in.h>
#include <sys/socket.h>

namespace fake {

QByteArray hex(QByteArray text)
{
    return QByteArray::fromHex(text.replace(' ', ""));
}

mbus::ScanOptions scanOptions(quint16 wiredGatewayPort)
{
    mbus::ScanOptions o;
    o.timings.stepMs = 1;
    o.timings.pauseMs = 1;
    o.timings.commandMs = 500;
    o.timings.shortNumerator = 0;
    o.timings.longNumerator = 0;
    o.timings.extraMs = 500;
    o.timings.moduleShortMs = 100;
    o.timings.moduleTinyMs = 100;
    o.ports.wiredLocal = 0;
    o.ports.wiredGateway = wiredGatewayPort;
    o.ports.wirelessLocal = 0;
    o.loopbackOnly = true;
    o.context = decoder_fixtures::pinnedContext;
    return o;
}

mbus::ScanOptions scanOptions(FakeGateway &gateway)
{
    mbus::ScanOptions o = scanOptions(gateway.port());
    o.clock = gateway.clock();
    return o;
}

QByteArray telegram(quint8 primary, quint32 idBcd, quint16 manufacturer, quint8 version, quint8 medium,
                    const QByteArray &records)
{
    QByteArray body;
    body.append(char(0x08)).append(char(primary)).append(char(0x72));
    for (int i = 0; i < 4; ++i)
        body.append(char(idBcd >> (8 * i)));
    body.append(char(manufacturer)).append(char(manufacturer >> 8)).append(char(version)).append(char(medium));
    body.append(char(0x2A)).append(char(0x00)).append(char(0x00)).append(char(0x00));
    body.append(records);
    quint8 cs = 0;
    for (char b : body)
        cs = quint8(cs + quint8(b));
    QByteArray f;
    f.append(char(0x68)).append(char(body.size())).append(char(body.size())).append(char(0x68));
    return f.append(body).append(char(cs)).append(char(0x16));
}

QByteArray telitDatagram(const QByteArray &telegram)
{
    return telegram + hex("00 50");
}

QByteArray radioCraftsDatagram(const QByteArray &telegram)
{
    QByteArray d = telegram + hex("00 A0");
    d[0] = char(quint8(d[0]) + 2);
    return d;
}

std::optional<QByteArray> FakeBus::toModule(const QByteArray &r)
{
    if (!stallOn.isEmpty() && r == stallOn)
        return std::nullopt;
    if (module == Module::Telit)
        return telitOk;
    if (r == "0")
        return QByteArray(dumpSize - 1, char(0x11)) + ">";
    if (r == "X")
        return std::nullopt;
    return QByteArray(">");
}

std::optional<QByteArray> FakeBus::answer(const QByteArray &r)
{
    using namespace mbus;
    if (r == Cmd_Enable_Configuration)
        return Gateway_Reply(configurationConfirmed ? Reply_Configuration_Enabled : "Configuration_Mode Failed!");
    if (r == Cmd_Type_Radio_Module) {
        if (!moduleName.isEmpty())
            return Gateway_Reply(moduleName.constData());
        return Gateway_Reply(module == Module::Telit ? Reply_Telit : Reply_RadioCrafts);
    }
    if (r == Cmd_Disable_Configuration)
        return gatewayAnswers ? std::optional(Gateway_Reply(Reply_Configuration_Disabled)) : std::nullopt;
    if (module != Module::None)
        return toModule(r);
    if (r == Cmd_Enable_Analyzer || r == Cmd_Disable_Analyzer) {
        if (!gatewayAnswers)
            return std::nullopt;
        if (r == Cmd_Enable_Analyzer)
            return enableReply.isEmpty() ? Gateway_Reply(Reply_Analyzer_Enabled) : enableReply;
        return Gateway_Reply(Reply_Analyzer_Disabled);
    }
    if (r.size() == 5 && quint8(r[0]) == 0x10)
        return toSlave(quint8(r[1]), quint8(r[2]));
    if (r.size() == 9 && quint8(r[0]) == 0x68 && quint8(r[6]) == 0x50)
        return toSlave(0x53, quint8(r[5]));
    if (r.size() == 17 && quint8(r[0]) == 0x68 && quint8(r[6]) == 0x52)
        return select(r);
    return std::nullopt;
}

std::optional<QByteArray> FakeBus::toSlave(quint8 c, quint8 address)
{
    const QByteArray e5(1, char(0xE5));
    const bool reset = c == 0x40 || c == 0x53 || c == 0x73;
    if (address == mbus::AddrBroadcast) {
        for (Slave &s : slaves)
            if (reset)
                s.next = 0, s.lastFcb = -1;
        return std::nullopt;
    }
    Slave *slave = nullptr;
    if (address == mbus::AddrSelected)
        slave = m_selected;
    for (Slave &s : slaves)
        if (address != mbus::AddrSelected && s.primary == address)
            slave = &s;
    if (!slave)
        return std::nullopt;
    if (reset) {
        slave->next = 0;
        slave->lastFcb = -1;
        return e5;
    }
    const int fcb = (c & 0x20) ? 1 : 0;
    if (slave->lastFcb >= 0 && fcb != slave->lastFcb && slave->next + 1 < slave->telegrams.size())
        ++slave->next;
    slave->lastFcb = fcb;
    return slave->telegrams.value(slave->next);
}

std::optional<QByteArray> FakeBus::select(const QByteArray &r)
{
    QList<Slave *> matches;
    for (Slave &s : slaves) {
        bool match = true;
        for (int i = 0; i < 4; ++i) {
            const quint8 want = quint8(r[7 + i]), have = quint8(s.idBcd >> (8 * i));
            for (int shift : {0, 4})
                if (((want >> shift) & 0xF) != 0xF && ((want >> shift) & 0xF) != ((have >> shift) & 0xF))
                    match = false;
        }
        if (match)
            matches << &s;
    }
    m_selected = matches.size() == 1 ? matches.first() : nullptr;
    if (selectAnswer == SelectAnswer::AlwaysE5 || (selectAnswer == SelectAnswer::Normal && matches.size() == 1))
        return QByteArray(1, char(0xE5));
    if (selectAnswer == SelectAnswer::AlwaysCollision || matches.size() > 1)
        return hex("E5 E5 17");
    return QByteArray("NO_SLAVE\n\r");
}

// Read by the worker's thread, written by the gateway's.
struct FakeGateway::Clock {
    QElapsedTimer elapsed;
    std::atomic<int> socket{-1};     // the gateway's descriptor; -1 once it is gone
    std::atomic<bool> answering{false};
    std::atomic<bool> hold{true};
    std::mutex lock;
    qint64 last = 0;
    // An answer held back until the time `due`, for the worker at `to`.
    struct Late {
        QByteArray reply;
        qint64 due = 0;
        sockaddr_in to{};
    };
    std::optional<Late> late;
    qint64 lateSentAt = -1;

    // A datagram waits in the gateway's socket. Asked before `answering`:
    // a datagram taken from the socket was taken while answering was set.
    bool datagramWaits() const
    {
        char byte;
        const int fd = socket;
        return fd >= 0 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
    }

    qint64 now()
    {
        const bool held = hold && (datagramWaits() || answering);
        std::lock_guard<std::mutex> locked(lock);
        if (!held)
            last = std::max(last, elapsed.elapsed());
        if (!late || last < late->due)
            return last;
        ::sendto(socket, late->reply.constData(), size_t(late->reply.size()), 0,
                 reinterpret_cast<const sockaddr *>(&late->to), sizeof late->to);
        late.reset();
        lateSentAt = last;
        return last++;
    }

    void holdBack(const QByteArray &reply, const QHostAddress &worker, quint16 port, int delayMs)
    {
        std::lock_guard<std::mutex> locked(lock);
        Late l{reply, last + delayMs, {}};
        l.to.sin_family = AF_INET;
        l.to.sin_port = htons(port);
        l.to.sin_addr.s_addr = htonl(worker.toIPv4Address());
        late = l;
    }
};

FakeGateway::FakeGateway()
    : m_clock(std::make_shared<Clock>()), m_socket(std::make_unique<QUdpSocket>()),
      m_otherAddress(std::make_unique<QUdpSocket>()), m_otherPort(std::make_unique<QUdpSocket>())
{
    if (!m_socket->bind(QHostAddress::LocalHost, 0) || !m_otherPort->bind(QHostAddress::LocalHost, 0)
        || !m_otherAddress->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        qFatal("fake gateway: cannot bind on loopback");
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &FakeGateway::readPending);
    m_clock->socket = int(m_socket->socketDescriptor());
    m_clock->elapsed.start();
}

FakeGateway::~FakeGateway()
{
    m_clock->socket = -1;
}

std::function<qint64()> FakeGateway::clock() const
{
    return [clock = m_clock] { return clock->now(); };
}

void FakeGateway::holdTime(bool hold)
{
    m_clock->hold = hold;
}

void FakeGateway::answerLate(const QByteArray &request, int delayMs)
{
    m_lateRequest = request;
    m_lateDelayMs = delayMs;
}

qint64 FakeGateway::lateAnswerSentAt() const
{
    std::lock_guard<std::mutex> locked(m_clock->lock);
    return m_clock->lateSentAt;
}

quint16 FakeGateway::port() const
{
    return m_socket->localPort();
}

void FakeGateway::sendTo(const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    QUdpSocket *from = replyFrom == ReplyFrom::OtherAddress ? m_otherAddress.get()
                       : replyFrom == ReplyFrom::OtherPort  ? m_otherPort.get()
                                                            : m_socket.get();
    // Never anything off the loopback network.
    QVERIFY((to.toIPv4Address() >> 24) == 127);
    from->writeDatagram(bytes, to, port);
}

void FakeGateway::sendToWorker(const QByteArray &bytes)
{
    if (m_workerPort == 0)
        return; // the worker has not spoken yet
    sendTo(bytes, m_worker, m_workerPort);
}

void FakeGateway::readPending()
{
    m_clock->answering = true;
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        received << d.data();
        const QHostAddress to(d.senderAddress().toIPv4Address());
        m_worker = to;
        m_workerPort = quint16(d.senderPort());
        if (!junkBefore.isEmpty() && (junkBeforeAnswerTo.isEmpty() || d.data() == junkBeforeAnswerTo))
            m_socket->writeDatagram(junkBefore, to, quint16(d.senderPort()));
        const auto a = bus.answer(d.data());
        if (a && !m_lateRequest.isEmpty() && d.data() == m_lateRequest) {
            // Never anything off the loopback network.
            QVERIFY((to.toIPv4Address() >> 24) == 127);
            m_clock->holdBack(*a, to, quint16(d.senderPort()), m_lateDelayMs);
            m_lateRequest.clear();
        } else if (a) {
            sendTo(*a, to, quint16(d.senderPort()));
        }
    }
    m_clock->answering = false;
}

} // namespace fake
