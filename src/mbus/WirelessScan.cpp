/*
 * Drives the gateway and its radio module as a state machine: run() gets the current time and
 * passes m_state to the handler for its range. As a rule an even state sends a command and the odd
 * state after it waits for the reply through expect() or proceed(). The start states learn which
 * module answers; the Telit states (from 100) or RadioCrafts states (from 300) configure it and
 * end in listening. insertKey() stores a key while listening and jumps to 200 or 400, from where
 * it is loaded and listening resumes. Failure, stop and abort lead to 500, which closes the
 * gateway.
 */
#include "mbus/WirelessScan.h"

#include "mbus/MBusFrames.h"

namespace mbus {

namespace {

// run() picks a handler by comparing m_state with these bounds, so they must stay in ascending
// order and the states of one handler must not reach into the next range.
constexpr int TelitListen = 134;
constexpr int TelitKey = 200;
constexpr int RadioCraftsListen = 320;
constexpr int RadioCraftsKey = 400;
constexpr int EndState = 500;

const QByteArray TelitOk("OK\r");
const QByteArray Prompt(">");

bool isPrompt(const QByteArray &a)
{
    return a == Prompt;
}

bool startsWithPrompt(const QByteArray &a)
{
    return a.startsWith('>');
}

bool isN(int mode)
{
    return mode == ModeN1 || mode == ModeN2;
}

// Taking int lets 0xFF or a computed position stand in the list without a narrowing error; char(v)
// then keeps the low 8 bits.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace

quint8 RadioCrafts_Mode_Value(int modeCode)
{
    // ModeS has no case of its own and gets 3 through the default, as an unknown code does.
    switch (modeCode) {
    case ModeT: return 1;
    case ModeN1: return 17;
    case ModeN2: return 16;
    case ModeC: return 10;
    default: return 3;
    }
}

bool isTelegramShape(const QByteArray &datagram, TRadioModule module)
{
    // The cast to quint8 keeps a first byte of 0x80 or more from turning negative where char is
    // signed. With a first byte of 46, a Telit telegram has 49 bytes and a RadioCrafts one 47.
    const int trailer = module == rmTelit ? 3 : 1;
    return !datagram.isEmpty() && datagram.size() == quint8(datagram[0]) + trailer;
}

Scan_Decode_Wireless::Scan_Decode_Wireless(int wMBusMode, int wMBusRadioChannel, const ScanTimings &timings,
                                           ScanResults &results)
    : m_mode(wMBusMode), m_channel(wMBusRadioChannel), m_t(timings), m_results(results)
{
}

Scan_Decode_Wireless::~Scan_Decode_Wireless()
{
    forgetKey();
}

bool Scan_Decode_Wireless::takesAsTelegram(const QByteArray &datagram) const
{
    return m_receive || (m_listened && isTelegramShape(datagram, m_module));
}

void Scan_Decode_Wireless::forgetKey()
{
    // volatile so that the zeroing of a dead copy is not optimised away
    volatile quint8 *p = m_key.data();
    for (size_t i = 0; i < m_key.size(); ++i)
        p[i] = 0;
}

void Scan_Decode_Wireless::fail()
{
    // The failure does not close anything itself: the next call of run() finds EndState and starts
    // the closing.
    m_result = ResultNoGateway;
    m_state = EndState;
}

template <class Ok>
void Scan_Decode_Wireless::expect(qint64 now, Ok ok, int next)
{
    // The answer is looked at before the clock, so one that is already there counts even when the
    // time has run out.
    if (auto a = takeAnswer()) {
        if (ok(*a))
            m_state = next;
        else
            fail();
    } else if (expired(now)) {
        fail();
    } else {
        wait();
    }
}

void Scan_Decode_Wireless::proceed(qint64 now, int next)
{
    // Unlike in expect(), the content of the answer does not matter and silence is no failure; the
    // time-out merely sets how long the step may last.
    if (takeAnswer() || expired(now))
        m_state = next;
    else
        wait();
}

void Scan_Decode_Wireless::run(qint64 now)
{
    // States from EndState on are left alone, otherwise a stop or abort would start the closing
    // again at each call.
    if ((m_abort || m_stop) && m_state < EndState)
        m_state = EndState;
    if (m_state < 100)
        startStates(now);
    else if (m_state < TelitKey)
        telitStates(now);
    else if (m_state < 300)
        telitKeyStates(now);
    else if (m_state < RadioCraftsKey)
        radioCraftsStates(now);
    else if (m_state < EndState)
        radioCraftsKeyStates(now);
    else
        endStates(now);
}

void Scan_Decode_Wireless::startStates(qint64 now)
{
    switch (m_state) {
    case 0:
        m_receive = false;
        m_result = ResultOk;
        send(Cmd_Enable_Configuration, now, m_t.commandMs);
        m_state = 1;
        return;
    case 1:
        expect(now, [](const QByteArray &a) { return a == Gateway_Reply(Reply_Configuration_Enabled); }, 2);
        return;
    case 2:
        m_result = ResultOk;
        send(Cmd_Type_Radio_Module, now, m_t.commandMs);
        m_state = 3;
        return;
    case 3:
        if (auto a = takeAnswer()) {
            if (*a == Gateway_Reply(Reply_Telit)) {
                m_module = rmTelit;
                m_state = 100;
            } else if (*a == Gateway_Reply(Reply_RadioCrafts)) {
                m_module = rmRadioCrafts;
                m_state = 300;
            } else {
                fail();
            }
        } else if (expired(now)) {
            fail();
        } else {
            wait();
        }
        return;
    default:
        fail();
    }
}

int Scan_Decode_Wireless::telitNextSend(int s) const
{
    // The N modes leave out the commands of states 112, 124 and 130: after 110 comes 114, after
    // 122 comes 126 and after 128 comes 132. Other modes go on by 2.
    if (isN(m_mode) && (s == 110 || s == 122 || s == 128))
        return s + 4;
    return s + 2;
}

QByteArray Scan_Decode_Wireless::telitText(int s) const
{
    switch (s) {
    case 100: return "+++";
    case 102: return "ATR\r";
    case 104: return "ATS400=" + QByteArray::number(m_mode) + "\r";
    case 106: return "ATS401=0\r";
    case 108: return "ATS402=191\r";
    case 110: return "ATS420=" + QByteArray::number(m_channel) + "\r";
    case 112: return "ATS421=0\r";
    case 114: return "ATS422=3\r";
    case 116: return "ATS430=5\r";
    case 118: return "ATS431=5\r";
    case 120: return "ATS440=0\r";
    case 122: return "ATS441=0\r";
    case 124: return "ATS442=0\r";
    case 126: return "ATS452=0\r";
    case 128: return "ATS453=0\r";
    case 130: return "ATS454=0\r";
    default: return "ATO\r";
    }
}

void Scan_Decode_Wireless::telitStates(qint64 now)
{
    const auto ok = [](const QByteArray &a) { return a == TelitOk; };
    // Listening has nothing to send or await. It must return before the parity test below, because
    // 134 is even and would send a command.
    if (m_state == TelitListen)
        return;
    if (m_state == 133) {
        // expect() may stay at 133, reach listening or fail, so the new state is read back to
        // decide whether telegrams are received. m_listened stays set once listening was reached.
        expect(now, ok, TelitListen);
        m_receive = m_state == TelitListen;
        m_listened = m_listened || m_receive;
    } else if (m_state % 2 == 0) {
        send(telitText(m_state), now, m_t.commandMs);
        ++m_state;
    } else {
        expect(now, ok, m_state == 131 ? 132 : telitNextSend(m_state - 1));
    }
}

bool Scan_Decode_Wireless::keySlave(TSlave_wMBus &out)
{
    // The lock covers the index check and the copying of the few fields needed, so the list is not
    // held while a command is sent. It is released before fail().
    QMutexLocker locker(&m_results.Lock);
    if (m_keyIndex < 0 || m_keyIndex >= m_results.List_Slave_wMBus.size()) {
        locker.unlock();
        fail();
        return false;
    }
    const TSlave_wMBus &s = m_results.List_Slave_wMBus.at(m_keyIndex);
    out.ALA_Manufacturer = s.ALA_Manufacturer;
    out.ALA_Address = s.ALA_Address;
    out.ALA_Version = s.ALA_Version;
    out.ALA_DeviceType = s.ALA_DeviceType;
    out.RadioCrafts_Ind_Tab_Decript = s.RadioCrafts_Ind_Tab_Decript;
    return true;
}

void Scan_Decode_Wireless::telitKeyStates(qint64 now)
{
    const auto ok = [](const QByteArray &a) { return a == TelitOk; };
    if (m_state == TelitKey) {
        // While m_receive is set, takesAsTelegram() claims every datagram, which would include the
        // replies to the commands that follow.
        m_receive = false;
        send("+++", now, m_t.commandMs);
        m_state = 201;
    } else if (m_state >= 202 && m_state <= 216 && m_state % 2 == 0) {
        TSlave_wMBus s;
        if (!keySlave(s))
            return;
        // Manufacturer and address go out low byte first, one per register from ATS461 to ATS468.
        // For the address 0x12345678, state 206 gives n = 2 and sends ATS463=120 (0x78), and state
        // 212 sends ATS466=18 (0x12).
        const quint32 address = quint32(s.ALA_Address);
        const int values[8] = {s.ALA_Manufacturer & 0xFF, s.ALA_Manufacturer >> 8, int(address & 0xFF),
                               int((address >> 8) & 0xFF), int((address >> 16) & 0xFF), int(address >> 24),
                               s.ALA_Version, s.ALA_DeviceType};
        const int n = (m_state - 202) / 2;
        send("ATS" + QByteArray::number(461 + n) + "=" + QByteArray::number(values[n]) + "\r", now, m_t.commandMs);
        ++m_state;
    } else if (m_state <= 217) {
        // The odd states 201 to 217 step on by one. Reaching 218 starts the key bytes, so their
        // counter is reset exactly there and not while waiting.
        expect(now, ok, m_state + 1);
        if (m_state == 218)
            m_keyByte = 0;
    } else if (m_state == 218) {
        send("ATS" + QByteArray::number(470 + m_keyByte) + "=" + QByteArray::number(m_key[size_t(m_keyByte)]) + "\r",
             now, m_t.commandMs);
        m_state = 219;
    } else if (m_state == 219) {
        expect(now, ok, 218);
        // The states 218 and 219 loop once per key byte, ATS470 to ATS485. The counter moves on
        // only after an accepted reply, and after the sixteenth byte the key is wiped.
        if (m_state == 218 && ++m_keyByte == 16) {
            forgetKey();
            m_state = 220;
        }
    } else if (m_state == 220) {
        send("ATS460=5\r", now, m_t.commandMs);
        m_state = 221;
    } else {
        // 132 sends "ATO\r" again, so the way back to listening is the same as after the first
        // configuration.
        expect(now, ok, 132);
        m_keyByte = 0;
    }
}

void Scan_Decode_Wireless::radioCraftsStates(qint64 now)
{
    switch (m_state) {
    case 300:
        // The key-table positions count from 1 for the whole run (the machine
        // is made anew for each run); the configuration erases all of them.
        send(bytes({0x00}), now, m_t.commandMs);
        m_state = 301;
        return;
    case 301: expect(now, isPrompt, 302); return;
    case 302: send("0", now, m_t.commandMs); m_state = 303; return;
    case 303:
        // The reply must be complete: one of another length, or without the prompt at its end,
        // fails the run.
        expect(now, [](const QByteArray &a) { return a.size() == 257 && a.endsWith('>'); }, 304);
        return;
    case 304: send("M", now, m_t.commandMs); m_state = 305; return;
    case 305: expect(now, isPrompt, 306); return;
    case 306:
        send(bytes({0x03, RadioCrafts_Mode_Value(m_mode), 0x04, 0x00, 0x05, 0x01, 0x12, 0x01, 0x16, 0x17, 0x3A, 0x01,
                    0x3D, 0x02, 0x37, 0x01}),
             now, m_t.moduleShortMs);
        m_state = 307;
        return;
    case 307: proceed(now, 308); return;
    case 308: send(bytes({0xFF}), now, m_t.commandMs); m_state = 309; return;
    case 309: expect(now, isPrompt, 310); return;
    case 310: send("B", now, m_t.commandMs); m_state = 311; return;
    case 311: expect(now, isPrompt, 312); return;
    case 312: m_erasePosition = 0; m_state = 313; return;
    case 313:
        // Each pass erases one position, counted up before it is sent. From 0 the counter goes to
        // 1 for the first pass; at 64 it exceeds 63 and the loop ends, so positions 1 to 64 are
        // covered.
        m_state = m_erasePosition > RadioCraftsKeyPositions - 1 ? 318 : 314;
        if (m_state == 314)
            ++m_erasePosition;
        return;
    case 314: send(bytes({m_erasePosition}), now, m_t.moduleTinyMs); m_state = 315; return;
    case 315: proceed(now, 316); return;
    case 316: send(QByteArray(8, '\0'), now, m_t.commandMs); m_state = 317; return;
    // Here bytes after the prompt are tolerated, whereas isPrompt() wants the prompt alone.
    case 317: expect(now, startsWithPrompt, 313); return;
    case 318:
        // The module leaves its configuration without a word: what comes
        // after "X" is a telegram, also before the next step.
        send("X", now, m_t.commandMs);
        m_receive = true;
        m_listened = true;
        m_state = 319;
        return;
    case 319:
        m_state = RadioCraftsListen;
        return;
    default:
        return; // 320: listening
    }
}

void Scan_Decode_Wireless::radioCraftsKeyStates(qint64 now)
{
    TSlave_wMBus s;
    // Only the sending states need the meter, and each reads it afresh. In the waiting states s
    // stays unfilled, and neither p nor address is used there.
    if (m_state % 2 == 0 && !keySlave(s))
        return;
    const quint8 p = quint8(s.RadioCrafts_Ind_Tab_Decript);
    const quint32 address = quint32(s.ALA_Address);
    switch (m_state) {
    case 400:
        m_receive = false;
        send(bytes({0x00}), now, m_t.commandMs);
        break;
    case 402: send("B", now, m_t.commandMs); break;
    case 404:
    case 410:
    case 416: send(bytes({p}), now, m_t.moduleTinyMs); break;
    case 406:
        send(bytes({int(address & 0xFF), int((address >> 8) & 0xFF), int((address >> 16) & 0xFF), int(address >> 24),
                    s.ALA_Manufacturer & 0xFF, s.ALA_Manufacturer >> 8, s.ALA_Version, s.ALA_DeviceType}),
             now, m_t.commandMs);
        break;
    case 408: send("K", now, m_t.commandMs); break;
    case 412:
        send(QByteArray(reinterpret_cast<const char *>(m_key.data()), int(m_key.size())), now, m_t.commandMs);
        // The key has been passed to send() and no later state needs it, so it is wiped at once.
        forgetKey();
        break;
    case 414: send("A", now, m_t.commandMs); break;
    case 418: send(bytes({0x00, 0x40}), now, m_t.commandMs); break;
    case 405:
    case 411:
    case 417: proceed(now, m_state + 1); return;
    case 407:
    case 413: expect(now, startsWithPrompt, m_state + 1); return;
    // Going to 318 sends "X" again and turns m_receive back on, without repeating the
    // configuration or the erasing.
    case 419: expect(now, isPrompt, 318); return;
    default: expect(now, isPrompt, m_state + 1); return; // 401, 403, 409, 415
    }
    ++m_state;
}

KeyRefusal Scan_Decode_Wireless::insertKey(int index, const WirelessKey &key)
{
    // A run told to stop ends at its next step: a key taken now would never be sent.
    if (m_stop || m_abort || closing())
        return KeyRefusal::ScanStopped;
    // Held until return, so that the index check, the position and the changes to the meter form
    // one step for other users of the list.
    QMutexLocker locker(&m_results.Lock);
    auto &list = m_results.List_Slave_wMBus;
    if (index < 0 || index >= list.size())
        return KeyRefusal::NoMeter;
    // A key refused (the module not listening, still loading the previous
    // key) takes no key-table position: only a key that is loaded does.
    if (m_state != TelitListen && m_state != RadioCraftsListen)
        return KeyRefusal::Busy;
    TSlave_wMBus &slave = list[index];
    // A position below 1 means none was given yet; a meter that gets a new key keeps its position.
    // m_positionUsed starts at 1, so 64 meters get 1 to 64 and at 65 the table is full.
    if (m_module == rmRadioCrafts && slave.RadioCrafts_Ind_Tab_Decript < 1) {
        if (m_positionUsed > RadioCraftsKeyPositions)
            return KeyRefusal::TableFull;
        slave.RadioCrafts_Ind_Tab_Decript = m_positionUsed++;
    }
    m_key = key;
    m_keyIndex = index;
    slave.Enable_Key = true;
    slave.Key = key;
    m_state = m_state == TelitListen ? TelitKey : RadioCraftsKey;
    return KeyRefusal::None;
}

void Scan_Decode_Wireless::endStates(qint64 now)
{
    // Done in state 500 itself, on entry to the closing: reception ends and a key that was not yet
    // sent is wiped.
    if (m_state == EndState) {
        m_stop = false;
        m_receive = false;
        forgetKey();
    }
    closeGateway(now, EndState, Cmd_Disable_Configuration, Gateway_Reply(Reply_Configuration_Disabled),
                 m_t.commandMs);
}

} // namespace mbus
