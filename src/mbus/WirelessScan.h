#pragma once
// The wireless listening: puts the gateway into its configuration mode, asks
// which radio module it carries, configures the module for the wireless mode
// (and, on a Telit module, the channel), then leaves it listening. While
// listening, a key entered for a meter is loaded into the module, which then
// decrypts that meter's telegrams; the program itself decrypts nothing.

#include "mbus/ScanMachine.h"
#include "mbus/ScanResults.h"

#include <array>

namespace mbus {

// Wireless mode codes, as the Telit module takes them.
constexpr int ModeS = 1, ModeT = 5, ModeN1 = 15, ModeN2 = 17, ModeC = 11;
// The RadioCrafts configuration value of a mode code (3 for an unknown code).
quint8 RadioCrafts_Mode_Value(int modeCode);

constexpr int RadioCraftsKeyPositions = 64;

// A datagram as the module delivers a telegram: its first byte (the L field)
// plus the module's trailer (Telit 3, RadioCrafts 1) gives its length.
bool isTelegramShape(const QByteArray &datagram, TRadioModule module);
using WirelessKey = std::array<quint8, 16>;

// What became of a key handed to the listening.
enum class KeyRefusal {
    None,         // taken: it is being loaded into the module
    ScanStopped,  // no listening runs (stopped, ending or ended): nothing was sent
    Busy,         // the module is not listening now (it loads the previous key)
    TableFull,    // no RadioCrafts key-table position is left
    NoMeter,      // the index is past List_Slave_wMBus
};

class Scan_Decode_Wireless : public ScanMachine {
public:
    Scan_Decode_Wireless(int wMBusMode, int wMBusRadioChannel, const ScanTimings &timings, ScanResults &results);
    ~Scan_Decode_Wireless() override;

    bool closing() const override { return m_state >= 500; }
    // Whether a datagram is taken as a telegram: every one while listening;
    // once the module has listened, also one shaped as a telegram while a
    // command waits for its reply (a meter may send at any time, and no
    // reply of the module or the gateway has that shape).
    bool takesAsTelegram(const QByteArray &datagram) const;
    TRadioModule radioModule() const { return m_module; }
    // The record decoder kept for the run's telegrams.
    KeptDecoder &decoder() { return m_decoder; }

    // Registers a key for the meter at `index` of List_Slave_wMBus and starts
    // loading it into the module; else why not. A refused key takes no
    // position and changes no meter.
    KeyRefusal insertKey(int index, const WirelessKey &key);

protected:
    void run(qint64 now) override;

private:
    void startStates(qint64 now);
    void telitStates(qint64 now);
    void telitKeyStates(qint64 now);
    void radioCraftsStates(qint64 now);
    void radioCraftsKeyStates(qint64 now);
    void endStates(qint64 now);

    // Waits for a reply: one that passes `ok` goes to `next`; another reply
    // or the time-out ends the run with Result 2.
    template <class Ok>
    void expect(qint64 now, Ok ok, int next);
    // Waits for any reply or the time-out, then goes to `next`.
    void proceed(qint64 now, int next);
    void fail();
    void forgetKey();
    int telitNextSend(int sendState) const;
    QByteArray telitText(int sendState) const;
    // The slave whose key is loaded; false (and a failed run) when it is gone.
    bool keySlave(TSlave_wMBus &out);

    int m_mode;
    int m_channel;
    ScanTimings m_t;
    ScanResults &m_results;
    TRadioModule m_module = rmTelit;
    KeptDecoder m_decoder;
    bool m_receive = false;
    bool m_listened = false; // the module has listened in this run
    WirelessKey m_key{};
    int m_keyIndex = -1;
    int m_keyByte = 0;
    int m_erasePosition = 0;
    int m_positionUsed = 1;
};

} // namespace mbus
