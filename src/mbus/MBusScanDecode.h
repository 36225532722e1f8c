#pragma once
// The scan worker: a QObject with an event loop on its own thread, running
// one scan machine at a time (the wired scan or the wireless listening) over
// the gateway channel. While listening, telegrams are decoded on the worker
// thread into List_Slave_wMBus. The
// scan window calls TMBusScanDecode on its own thread; each call runs on the
// worker thread as a blocking queued call. Progress comes back as queued
// signals carrying the run number of the start that caused them, so a window
// can drop reports of an earlier run.

#include "core/LanguageTable.h"
#include "mbus/GatewayChannel.h"
#include "mbus/ScanResults.h"
#include "mbus/WiredScan.h"
#include "mbus/WirelessScan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace mbus {

enum TSelectHard { shEthernet, shSerial };
enum TMBusType { mtWired, mtWireless };

// Local and gateway ports of the channel; the defaults are the real ones.
struct ChannelPorts {
    quint16 wiredLocal = 10000;
    quint16 wiredGateway = 10000;
    int wirelessLocal = -1; // -1: the listening port given at the start
};

struct ScanOptions {
    ScanTimings timings;
    ChannelPorts ports;
    bool loopbackOnly = false; // refuse every gateway outside 127.0.0.0/8 (tests)
    std::function<DecodeContext()> context; // locale and time for decoding; default: system, now
    // The machines' time in milliseconds, never going back; default: a
    // steady clock started with the worker.
    std::function<qint64()> clock;
    // Told on the worker thread of every step of a machine, with its time
    // and whether an answer came with it (tests follow the steps).
    std::function<void(qint64 time, bool answered)> stepped;
};

// Where the last run looked for the gateway and why it found none.
struct GatewayNotFound {
    enum class Reason { NoAnswer, Refused };
    QString address; // as given to the start
    quint16 port = 0;
    Reason reason = Reason::NoAnswer;
};
// "Device Analyzer not found", the address and port tried, and why.
QString notFoundMessage(const core::LanguageTable &lang, const GatewayNotFound &notFound);
// Why a key entered for a meter was not sent (any refusal but None).
QString keyRefusalMessage(const core::LanguageTable &lang, KeyRefusal why);

// What the window reads at any time without a call.
struct ScanState {
    std::atomic<bool> inScan{false};
    std::atomic<int> result{ResultNeverStarted};
    std::atomic<int> run{0};
};

// Lives on the worker thread; reached only through TMBusScanDecode.
class ScanWorker : public QObject {
    Q_OBJECT
public:
    ScanWorker(ScanResults &results, ScanState &state, const ScanOptions &options);
    ~ScanWorker() override;

    bool startWired(const WiredScanConfig &config, TSelectHard hard, const QString &address);
    bool startWireless(TSelectHard hard, const QString &address, quint16 port, int mode, int channel);
    KeyRefusal insertKey(int index, const WirelessKey &key);
    void stop();
    void abort();
    void setWindowOpen(bool open);
    void shutdown();
    QString lastError() const { return m_lastError; }
    // The local port that another program held when the last start was
    // refused for it; 0 otherwise.
    quint16 busyPort() const { return m_busyPort; }
    GatewayNotFound notFound() const { return m_notFound; }

signals:
    void wiredReport(int run, const mbus::WiredReport &report);
    void finished(int run, int result);
    void wirelessRow(int run, const mbus::WirelessRow &row);

private:
    enum class Prepared { Refused, Ended, Ready };
    Prepared prepareStart(TSelectHard hard, const QString &address, quint16 localPort, quint16 gatewayPort);
    void launch(std::unique_ptr<ScanMachine> machine);
    // A telegram of the listening is decoded, not stepped with.
    bool takenAsTelegram(const QByteArray &datagram);
    void onDatagram(const QByteArray &datagram);
    void onTimer();
    qint64 now() const;
    void doStep(qint64 now, const std::optional<QByteArray> &answer);
    void schedule(qint64 wakeAt);
    void endRun();
    void takeTelegram(const QByteArray &datagram);

    ScanResults &m_results;
    ScanState &m_state;
    ScanOptions m_options;
    GatewayChannel m_channel;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::unique_ptr<ScanMachine> m_machine;
    Scan_Decode *m_wired = nullptr;
    Scan_Decode_Wireless *m_wireless = nullptr;
    QString m_lastError;
    quint16 m_busyPort = 0;
    GatewayNotFound m_notFound;
    bool m_windowOpen = false;
    bool m_exiting = false;
};

class TMBusScanDecode : public QObject {
    Q_OBJECT
public:
    explicit TMBusScanDecode(ScanResults &results, const ScanOptions &options = {}, QObject *parent = nullptr);
    // Aborts a run, lets its closing states finish, then ends the thread.
    ~TMBusScanDecode() override;

    // False while a run is in progress, for a serial endpoint, or when the
    // channel cannot bind (Last_Error() says why).
    bool Start_Scan(TScanType ScanT, TSelectHard SelHard, const QString &IP_COM, int Baud, int Par,
                    bool AppReset, bool SNDNKE, int CutAfter, bool FixCField, quint8 FixCFieldValue);
    // Listens on the gateway's port `Port` (the channel binds the same local
    // port). wMBus_Mode is a mode code (ModeS...), the channel 0..8.
    bool Start_Scan_Wireless(TSelectHard SelHard, const QString &IP_COM, quint16 Port, int wMBus_Mode,
                             int wMBus_Radio_Channel);
    // Loads a meter's key into the radio module while listening; else why
    // not (no listening runs, the module loads a key, the key table is full,
    // the index is past List_Slave_wMBus).
    KeyRefusal Insert_Wireless_Key(int Index, const WirelessKey &Key);
    void Stop_Scan();
    void Abort_Scan();
    // The scan window shown (true) or closed (false). Steps run only while it
    // is open; closing it aborts the run, whose closing states run to the end.
    void Set_Window_Open(bool open);

    bool InScan() const { return m_state.inScan; }
    int Result() const { return m_state.result; }
    int Run() const { return m_state.run; } // number of the last start
    QString Last_Error() const;
    // The port that another program held when the last start was refused
    // for it; 0 when the refusal had another reason.
    quint16 Busy_Port() const;
    // Where the last run looked for the gateway, and why it found none when
    // its result is ResultNoGateway.
    GatewayNotFound Not_Found() const;

signals:
    void Update_Slave_List(int run, int Kind, quint32 ID, int Found, int ScanKind);
    void Scan_Finished(int run, int result);
    // For every telegram taken while listening.
    void Show_Wireless_Slave(int run, const mbus::WirelessRow &row);

private:
    template <class F>
    auto onWorker(F f);

    ScanState m_state;
    ScanOptions m_options;
    QThread m_thread;
    ScanWorker *m_worker;
};

} // namespace mbus
