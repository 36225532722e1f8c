/*
 * Drives one scan machine at a time from a single-shot timer and the gateway's datagrams. A start
 * opens the channel, counts a new run and arms the timer; each step then sends what the machine
 * asks, emits its reports and either arms the next wake-up or ends the run. Telegrams heard while
 * listening bypass the machine and go to the decoder, which writes the shared slave list under its
 * lock. The outer class forwards calls to the worker thread and waits for them, while the scan
 * state is atomic and can be read directly.
 */
#include "mbus/MBusScanDecode.h"

#include <QMetaObject>

#include <algorithm>

namespace mbus {

namespace {

bool isLoopback(const QHostAddress &a)
{
    return (a.toIPv4Address() >> 24) == 127;
}

} // namespace

// The timer is a child of the worker, so moveToThread takes it along; without a parent it would
// stay in the creating thread.
ScanWorker::ScanWorker(ScanResults &results, ScanState &state, const ScanOptions &options)
    : m_results(results), m_state(state), m_options(options), m_channel(this), m_timer(this)
{
    if (!m_options.context)
        m_options.context = systemDecodeContext;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScanWorker::onTimer);
    connect(&m_channel, &GatewayChannel::received, this, &ScanWorker::onDatagram);
    m_clock.start();
}

ScanWorker::~ScanWorker() = default;

// Refused leaves the run number alone and the start returns false. Ended counts a run that is
// already over, and Ready leaves the channel open for the machine about to be launched.
ScanWorker::Prepared ScanWorker::prepareStart(TSelectHard hard, const QString &address, quint16 localPort,
                                              quint16 gatewayPort)
{
    m_lastError.clear();
    m_busyPort = 0;
    if (m_state.inScan) {
        m_lastError = QStringLiteral("A scan is already running.");
        return Prepared::Refused;
    }
    if (hard != shEthernet) {
        m_lastError = QStringLiteral("Only the Ethernet gateway is supported.");
        return Prepared::Refused;
    }
    // Set only after the refusals above, so a start refused during a scan does not overwrite where
    // the running one looked.
    m_notFound = {address, gatewayPort, GatewayNotFound::Reason::NoAnswer};
    const QHostAddress gateway = Parse_Gateway_Address(address);
    const bool usable = !gateway.isNull() && (!m_options.loopbackOnly || isLoopback(gateway));
    bool inUse = false;
    if (usable && !m_channel.open(localPort, &m_lastError, &inUse)) {
        m_busyPort = inUse ? localPort : 0;
        return Prepared::Refused;
    }
    // Raised before any signal of this run is emitted, since receivers tell runs apart by this
    // number.
    ++m_state.run;
    if (!usable) {
        // Nothing is sent: the run ends at once, as with a gateway that never answers.
        m_state.result = ResultNoGateway;
        emit finished(m_state.run, ResultNoGateway);
        return Prepared::Ended;
    }
    m_channel.setPeer(gateway, gatewayPort);
    return Prepared::Ready;
}

bool ScanWorker::startWired(const WiredScanConfig &config, TSelectHard hard, const QString &address)
{
    const auto &p = m_options.ports;
    const Prepared prepared = prepareStart(hard, address, p.wiredLocal, p.wiredGateway);
    // An ended run still counts as started: the caller gets true and learns the outcome from the
    // finished signal.
    if (prepared != Prepared::Ready)
        return prepared == Prepared::Ended;
    auto machine = std::make_unique<Scan_Decode>(config, m_options.timings, m_results, m_options.context);
    // A borrowed pointer to the concrete type; m_machine owns the object, and endRun clears both
    // together.
    m_wired = machine.get();
    launch(std::move(machine));
    return true;
}

bool ScanWorker::startWireless(TSelectHard hard, const QString &address, quint16 port, int mode, int channel)
{
    const int local = m_options.ports.wirelessLocal;
    const Prepared prepared = prepareStart(hard, address, local < 0 ? port : quint16(local), port);
    if (prepared != Prepared::Ready)
        return prepared == Prepared::Ended;
    auto machine = std::make_unique<Scan_Decode_Wireless>(mode, channel, m_options.timings, m_results);
    m_wireless = machine.get();
    launch(std::move(machine));
    return true;
}

KeyRefusal ScanWorker::insertKey(int index, const WirelessKey &key)
{
    // Null both without a run and during a wired scan, so either case answers ScanStopped.
    if (!m_wireless)
        return KeyRefusal::ScanStopped;
    const KeyRefusal refused = m_wireless->insertKey(index, key);
    // Brings the next step forward to one stepMs from now, in place of a wake-up that may be much
    // later.
    if (refused == KeyRefusal::None)
        schedule(-1);
    return refused;
}

// While the window is closed, schedule arms nothing here, so the run counts as in progress but its
// timer waits for setWindowOpen(true).
void ScanWorker::launch(std::unique_ptr<ScanMachine> machine)
{
    m_machine = std::move(machine);
    m_state.result = ResultOk;
    m_state.inScan = true;
    schedule(-1);
}

// Only leaves a request with the machine for a later step; unlike abort it does not bring that
// step forward.
void ScanWorker::stop()
{
    if (m_machine)
        m_machine->requestStop();
}

void ScanWorker::abort()
{
    if (!m_machine)
        return;
    m_machine->requestAbort();
    schedule(-1);
}

void ScanWorker::setWindowOpen(bool open)
{
    // Stored before abort is called, so the schedule inside it arms the timer only if the machine
    // is closing or the worker is exiting.
    m_windowOpen = open;
    if (!open)
        abort();
    else if (m_machine)
        schedule(-1);
}

void ScanWorker::shutdown()
{
    // Must be set before abort: it lets the closing steps run with the window closed and makes
    // endRun quit the thread.
    m_exiting = true;
    if (m_machine)
        abort();
    else
        thread()->quit();
}

// True means the datagram is used up, even if takeTelegram then drops it for its shape; it must
// not reach the machine as an answer.
bool ScanWorker::takenAsTelegram(const QByteArray &datagram)
{
    if (!m_wireless || !m_wireless->takesAsTelegram(datagram))
        return false;
    takeTelegram(datagram);
    return true;
}

void ScanWorker::onDatagram(const QByteArray &datagram)
{
    if (!takenAsTelegram(datagram))
        doStep(now(), datagram);
}

void ScanWorker::onTimer()
{
    // An answer that came before its time-out ran out (the program stood
    // still meanwhile, say) waits in the socket beside the due timer: this
    // wake-up's one step takes it, at the time read before it, not timed
    // out. Datagrams after it wake the worker again.
    const qint64 stepTime = now();
    std::optional<QByteArray> answer = m_channel.takeArrived();
    // Decodes waiting telegrams until another kind of datagram or an empty socket is met, so the
    // step gets one answer at most.
    while (answer && takenAsTelegram(*answer))
        answer = m_channel.takeArrived();
    doStep(stepTime, answer);
}

qint64 ScanWorker::now() const
{
    return m_options.clock ? m_options.clock() : m_clock.elapsed();
}

void ScanWorker::takeTelegram(const QByteArray &datagram)
{
    const TRadioModule module = m_wireless->radioModule();
    if (!isTelegramShape(datagram, module))
        return;
    WirelessRow row;
    {
        // The row is copied while the lock is held, because the list may change afterwards. The
        // signal goes out after the lock is released, so receivers do not run under it.
        QMutexLocker locker(&m_results.Lock);
        const WirelessOutcome out =
                Decode_wMBus_Telegram(m_results.List_Slave_wMBus, datagram, module, m_options.context(),
                                      m_wireless->decoder());
        if (out.index < 0)
            return;
        row = Wireless_Row(out.index, m_results.List_Slave_wMBus.at(out.index));
    }
    emit wirelessRow(m_state.run, row);
}

void ScanWorker::doStep(qint64 now, const std::optional<QByteArray> &answer)
{
    // A datagram can still be delivered when no run exists; it is dropped here.
    if (!m_machine)
        return;
    const StepOutput out = m_machine->step(now, answer);
    if (m_options.stepped)
        m_options.stepped(now, answer.has_value());
    m_state.result = m_machine->result();
    if (!out.send.isEmpty())
        m_channel.send(out.send);
    // Emitted before endRun, so the last reports reach the window ahead of the finished signal.
    if (m_wired) {
        for (const WiredReport &r : m_wired->takeReports())
            emit wiredReport(m_state.run, r);
    }
    if (out.finished)
        endRun();
    else
        schedule(out.wakeAt);
}

// Takes an absolute time on the machine's clock, or a negative value for one stepMs from now. At
// time 5000, a wakeAt of 5300 gives a delay of 300 ms, and 4800 gives 0. Starting the timer again
// replaces the pending wake-up.
void ScanWorker::schedule(qint64 wakeAt)
{
    if (!m_machine || (!m_windowOpen && !m_exiting && !m_machine->closing()))
        return;
    const qint64 delay = wakeAt < 0 ? m_options.timings.stepMs : std::max<qint64>(wakeAt - now(), 0);
    // The cap of one day, 86,400,000 ms, keeps the delay within int; a longer wait just gets an
    // early step, which sets the next wake-up.
    m_timer.start(int(std::min<qint64>(delay, 24 * 3600 * 1000)));
}

void ScanWorker::endRun()
{
    m_timer.stop();
    if (m_channel.refused())
        m_notFound.reason = GatewayNotFound::Reason::Refused;
    m_channel.close();
    m_machine.reset();
    m_wired = nullptr;
    m_wireless = nullptr;
    // Cleared before finished is emitted, so a receiver can start the next scan at once.
    m_state.inScan = false;
    emit finished(m_state.run, m_state.result);
    if (m_exiting)
        thread()->quit();
}

// Blocks the caller until f has run on the worker thread. The result is default-constructed first
// and passed by pointer, so f must return a value; callers with nothing to report return true.
template <class F>
auto TMBusScanDecode::onWorker(F f)
{
    using R = decltype(f());
    R r{};
    // A blocking queued call to the own thread would wait for itself forever, so f runs directly.
    if (QThread::currentThread() == &m_thread)
        return f();
    QMetaObject::invokeMethod(m_worker, std::move(f), Qt::BlockingQueuedConnection, &r);
    return r;
}

// The worker gets no parent because Qt does not move an object that has one to another thread; it
// is deleted when the thread finishes instead. The connections are made before the thread starts.
TMBusScanDecode::TMBusScanDecode(ScanResults &results, const ScanOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_worker(new ScanWorker(results, m_state, options))
{
    // Queued signals copy their arguments, which needs these types registered.
    qRegisterMetaType<mbus::WiredReport>();
    qRegisterMetaType<mbus::WirelessRow>();
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ScanWorker::wiredReport, this, [this](int run, const WiredReport &r) {
        emit Update_Slave_List(run, r.Kind, r.ID, r.Found, r.ScanKind);
    });
    connect(m_worker, &ScanWorker::finished, this, &TMBusScanDecode::Scan_Finished);
    connect(m_worker, &ScanWorker::wirelessRow, this, &TMBusScanDecode::Show_Wireless_Slave);
    m_thread.start();
}

TMBusScanDecode::~TMBusScanDecode()
{
    // Returns once the shutdown is requested; the closing steps go on afterwards in the worker's
    // event loop, hence the wait below.
    onWorker([this] {
        m_worker->shutdown();
        return true;
    });
    // The closing states take at most three command time-outs.
    const auto &t = m_options.timings;
    // With commandMs 1000 and stepMs 50, for example, this waits up to 3 * 1100 + 2000 = 5300 ms;
    // after that the event loop is told to quit even if the run has not ended.
    if (!m_thread.wait(QDeadlineTimer(3 * (t.commandMs + 2 * t.stepMs) + 2000))) {
        m_thread.quit();
        m_thread.wait();
    }
}

bool TMBusScanDecode::Start_Scan(TScanType ScanT, TSelectHard SelHard, const QString &IP_COM, int Baud,
                                 int /*Par: the gateway keeps its own M-Bus settings*/, bool AppReset,
                                 bool SNDNKE, int CutAfter, bool FixCField, quint8 FixCFieldValue)
{
    const WiredScanConfig c{ScanT, Baud, AppReset, SNDNKE, CutAfter, FixCField, FixCFieldValue};
    return onWorker([=] { return m_worker->startWired(c, SelHard, IP_COM); });
}

bool TMBusScanDecode::Start_Scan_Wireless(TSelectHard SelHard, const QString &IP_COM, quint16 Port, int wMBus_Mode,
                                          int wMBus_Radio_Channel)
{
    return onWorker([=] { return m_worker->startWireless(SelHard, IP_COM, Port, wMBus_Mode, wMBus_Radio_Channel); });
}

KeyRefusal TMBusScanDecode::Insert_Wireless_Key(int Index, const WirelessKey &Key)
{
    // Capturing the key by reference works because the caller stays blocked until insertKey has
    // returned.
    return onWorker([this, Index, &Key] { return m_worker->insertKey(Index, Key); });
}

void TMBusScanDecode::Stop_Scan()
{
    onWorker([this] {
        m_worker->stop();
        return true;
    });
}

void TMBusScanDecode::Abort_Scan()
{
    onWorker([this] {
        m_worker->abort();
        return true;
    });
}

void TMBusScanDecode::Set_Window_Open(bool open)
{
    onWorker([=] {
        m_worker->setWindowOpen(open);
        return true;
    });
}

QString TMBusScanDecode::Last_Error() const
{
    // onWorker is not const, hence the cast. The text is a plain member that the worker thread
    // writes, so it is read there, unlike the atomic state.
    auto *self = const_cast<TMBusScanDecode *>(this);
    return self->onWorker([self] { return self->m_worker->lastError(); });
}

quint16 TMBusScanDecode::Busy_Port() const
{
    auto *self = const_cast<TMBusScanDecode *>(this);
    return self->onWorker([self] { return self->m_worker->busyPort(); });
}

GatewayNotFound TMBusScanDecode::Not_Found() const
{
    auto *self = const_cast<TMBusScanDecode *>(this);
    return self->onWorker([self] { return self->m_worker->notFound(); });
}

QString notFoundMessage(const core::LanguageTable &lang, const GatewayNotFound &notFound)
{
    const QString why = notFound.reason == GatewayNotFound::Reason::Refused
            ? lang.textOr(1654, QStringLiteral("the connection was refused: nothing receives at this port"))
            : lang.textOr(1655, QStringLiteral("no Device Analyzer answered"));
    // Reads as the general text, a line break, then address:port: and the reason.
    return lang.text(1329) + QLatin1Char('\n') + notFound.address + QLatin1Char(':')
            + QString::number(notFound.port) + QStringLiteral(": ") + why;
}

QString keyRefusalMessage(const core::LanguageTable &lang, KeyRefusal why)
{
    if (why == KeyRefusal::ScanStopped)
        return lang.textOr(1750, QStringLiteral("Error! The key was not sent: the scan is stopped. A key is loaded "
                                                "into the radio module while the scan listens: start the scan again, "
                                                "then enter the key."));
    // The other refusals share this one text.
    return lang.text(1521);
}

} // namespace mbus
