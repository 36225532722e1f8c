#include "mbus/WiredScan.h"

#include "mbus/MBusFrames.h"

namespace mbus {

namespace {
constexpr int LastPrimary = 250;
constexpr int FirstLevelState = 108;
constexpr int ReadState = 124;
constexpr int EndState = 200;
constexpr int FirstRecordByte = 19;
constexpr int TelegramAddressByte = 5;
} // namespace

Scan_Decode::Scan_Decode(const WiredScanConfig &config, const ScanTimings &timings, ScanResults &results,
                         std::function<DecodeContext()> context)
    : m_cfg(config), m_t(timings), m_results(results), m_context(std::move(context))
{
    if (m_cfg.Baudrate <= 0)
        m_cfg.Baudrate = 2400;
    m_digits.fill(-1);
}

int Scan_Decode::shortTimeout() const
{
    return m_t.shortNumerator / m_cfg.Baudrate + m_t.extraMs;
}

int Scan_Decode::longTimeout() const
{
    return m_t.longNumerator / m_cfg.Baudrate + m_t.extraMs;
}

QList<WiredReport> Scan_Decode::takeReports()
{
    QList<WiredReport> r;
    r.swap(m_reports);
    return r;
}

void Scan_Decode::report(int kind, quint32 id, int found, int scanKind)
{
    m_reports.append({kind, id, found, scanKind});
}

quint8 Scan_Decode::resetC() const
{
    return m_cfg.Fix_C_Field && m_cfg.Fix_C_Field_Value == 0 ? 0x53 : 0x73;
}

quint8 Scan_Decode::reqC() const
{
    if (m_cfg.Fix_C_Field)
        return m_cfg.Fix_C_Field_Value == 0 ? 0x5B : 0x7B;
    return m_numFrameRead % 2 == 0 ? 0x7B : 0x5B;
}

void Scan_Decode::run(qint64 now)
{
    if (m_abort && m_state < EndState)
        m_state = EndState;
    if (m_state < 2)
        startStates(now);
    else if (m_state < 100)
        primaryStates(now);
    else if (m_state < EndState)
        secondaryStates(now);
    else
        endStates(now);
}

void Scan_Decode::startStates(qint64 now)
{
    if (m_state == 0) {
        m_sendInLastStep = false;
        m_result = ResultOk;
        send(Cmd_Enable_Analyzer, now, m_t.commandMs);
        m_state = 1;
        return;
    }
    // An answer decides; the time-out counts only while none has come.
    if (auto a = takeAnswer()) {
        if (*a == Gateway_Reply(Reply_Analyzer_Enabled)) {
            m_idPrimary = -1;
            m_state = m_cfg.ScanType == saSecondaryAddress ? 100 : 2;
        } else {
            m_result = ResultNoGateway;
            m_state = EndState;
        }
    } else if (expired(now)) {
        m_result = ResultNoGateway;
        m_state = EndState;
    } else {
        wait();
    }
}

void Scan_Decode::primaryStates(qint64 now)
{
    const int id = m_idPrimary;
    switch (m_state) {
    case 2:
        m_idPrimary = -1;
        report(1, 0, 0, 1);
        send(Frame_SND_NKE(AddrBroadcast), now, shortTimeout());
        m_state = 3;
        return;
    case 3:
        if (takeAnswer() || expired(now))
            m_state = 4;
        else
            wait();
        return;
    case 4:
        m_numFrameRead = 0;
        ++m_idPrimary;
        if (m_idPrimary > LastPrimary || m_stop) {
            m_typeInLastStep = 1;
            m_sendInLastStep = true;
            m_result = ResultOk;
            m_state = EndState;
        } else {
            m_state = m_cfg.App_Reset ? 5 : m_cfg.SND_NKE ? 7 : 9;
        }
        return;
    case 5:
    case 7:
        if (paused(now, m_t.pauseMs))
            return;
        send(m_state == 5 ? Frame_App_Reset(resetC(), quint8(id)) : Frame_SND_NKE(quint8(id)), now,
             shortTimeout());
        ++m_state;
        return;
    case 6:
    case 8: {
        // Anything but a single character is ignored: the time-out then decides.
        const auto a = takeAnswer();
        if ((a && Is_Single_Char(*a)) || expired(now))
            m_state = (m_state == 6 && m_cfg.SND_NKE) ? 7 : 9;
        else
            wait();
        return;
    }
    case 9:
        if (paused(now, m_t.pauseMs))
            return;
        send(Frame_REQ_UD2(reqC(), quint8(id)), now, longTimeout());
        m_state = 10;
        return;
    case 10:
        if (auto a = answerFrom(quint8(id))) {
            const bool valid = Is_Valid_Telegram(*a);
            if (valid)
                addTelegram(*a);
            if (valid && !slaveDone()) {
                m_state = 9;
            } else {
                report(2, quint32(id), valid ? 1 : 0, 1);
                m_state = 4;
            }
        } else if (expired(now)) {
            report(2, quint32(id), 0, 1);
            m_state = 4;
        } else {
            wait();
        }
        return;
    default:
        m_state = EndState;
    }
}

std::optional<QByteArray> Scan_Decode::answerFrom(quint8 address)
{
    auto a = takeAnswer();
    // A telegram from another address answers an earlier request after its
    // time-out: it is dropped, and the wait for this address goes on.
    if (a && Is_Valid_Telegram(*a) && quint8(a->at(TelegramAddressByte)) != address)
        a.reset();
    return a;
}

bool Scan_Decode::slaveDone() const
{
    return !m_moreFollow || m_numFrameRead >= m_cfg.Cut_After;
}

void Scan_Decode::secondaryStates(qint64 now)
{
    if (m_state >= FirstLevelState && m_state < ReadState) {
        const int level = (m_state - FirstLevelState) / 2;
        if ((m_state - FirstLevelState) % 2 == 0)
            levelFirst(now, level);
        else
            levelSecond(now, level);
        return;
    }
    if (m_state >= ReadState) {
        readSelected(now);
        return;
    }
    const auto afterNke = [this] { return m_cfg.App_Reset ? 103 : 105; };
    switch (m_state) {
    case 100:
        report(1, 0, 0, 2);
        m_state = m_cfg.SND_NKE ? 101 : afterNke();
        return;
    case 101:
        send(Frame_SND_NKE(AddrSelected), now, shortTimeout());
        m_state = 102;
        return;
    case 103:
        send(Frame_App_Reset(resetC(), AddrBroadcast), now, shortTimeout());
        m_state = 104;
        return;
    case 105:
        send(Frame_SND_NKE(AddrBroadcast), now, shortTimeout());
        m_state = 106;
        return;
    case 102:
    case 104:
    case 106: {
        const auto a = takeAnswer();
        if ((a && Is_Single_Char(*a)) || expired(now))
            m_state = m_state == 102 ? afterNke() : m_state == 104 ? 105 : 107;
        else
            wait();
        return;
    }
    case 107:
        m_digits.fill(-1);
        m_state = FirstLevelState;
        return;
    default:
        m_state = EndState;
    }
}

void Scan_Decode::levelFirst(qint64 now, int level)
{
    if (m_stop) {
        m_state = EndState;
        return;
    }
    ++m_digits[size_t(level)];
    for (size_t deeper = size_t(level) + 1; deeper < m_digits.size(); ++deeper)
        m_digits[deeper] = -1;
    if (m_digits[size_t(level)] > 9) {
        if (level == 0) {
            m_typeInLastStep = 2;
            m_sendInLastStep = true;
            m_state = EndState;
        } else {
            m_state -= 2;
        }
        return;
    }
    send(Frame_Select(resetC(), m_digits), now, shortTimeout());
    m_state += 1;
}

void Scan_Decode::levelSecond(qint64 now, int level)
{
    const auto a = takeAnswer();
    if (!a) {
        if (expired(now))
            m_state -= 1;
        else
            wait();
        return;
    }
    if (Is_Single_Char(*a)) {
        m_numFrameRead = 0;
        m_secNextStep = m_state - 1;
        m_state = ReadState;
    } else if (Is_No_Slave(*a)) {
        m_state -= 1;
    } else {
        // Several slaves answered at once: search one digit deeper.
        m_state = level == 7 ? m_state - 1 : m_state + 1;
    }
}

void Scan_Decode::readSelected(qint64 now)
{
    if (m_state == ReadState) {
        send(Frame_REQ_UD2(reqC(), AddrSelected), now, longTimeout());
        m_state = ReadState + 1;
        return;
    }
    const auto a = takeAnswer();
    if (!a) {
        if (expired(now))
            m_state = m_secNextStep;
        else
            wait();
        return;
    }
    if (Is_Valid_Telegram(*a)) {
        addTelegram(*a);
        if (!slaveDone()) {
            m_state = ReadState;
            return;
        }
        report(2, lastSecondaryId(), 1, 2);
    }
    m_state = m_secNextStep;
}

quint32 Scan_Decode::lastSecondaryId()
{
    QMutexLocker locker(&m_results.Lock);
    if (m_results.List_Slave_MBus.isEmpty())
        return 0;
    bool ok = false;
    const quint32 id = m_results.List_Slave_MBus.constLast().Secondary_Addresss.toUInt(&ok, 16);
    return ok ? id : 0;
}

void Scan_Decode::addTelegram(const QByteArray &t)
{
    const auto byte = [&](int i) { return quint8(t[i]); };
    TVariableList records;
    const QByteArrayView block = QByteArrayView(t).sliced(FirstRecordByte, t.size() - 2 - FirstRecordByte);
    m_moreFollow = !m_decoder(m_context()).decode(records, int(block.size()) - 1, block, Fillers::Skip);

    QMutexLocker locker(&m_results.Lock);
    auto &list = m_results.List_Slave_MBus;
    if (m_numFrameRead == 0 || m_indexDevice < 0 || m_indexDevice >= list.size()) {
        TSlave_MBus s;
        s.Primary_Addresss = byte(TelegramAddressByte);
        const quint32 id = quint32(byte(7)) | quint32(byte(8)) << 8 | quint32(byte(9)) << 16
                           | quint32(byte(10)) << 24;
        s.Secondary_Addresss = QString::number(id, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        s.Manufacture = byte(11) | byte(12) << 8;
        s.Version = byte(13);
        s.Medium = byte(14);
        s.Status = byte(16);
        s.descManufacture = Trova_Man(quint16(s.Manufacture));
        s.descmedium = Medium_Text(s.Medium);
        list.append(s);
        m_indexDevice = int(list.size()) - 1;
    }
    list[m_indexDevice].List_Var.append(records);
    ++m_numFrameRead;
}

void Scan_Decode::endStates(qint64 now)
{
    if (closeGateway(now, EndState, Cmd_Disable_Analyzer, Gateway_Reply(Reply_Analyzer_Disabled), m_t.commandMs)
        && m_sendInLastStep) {
        report(3, 0, 0, m_typeInLastStep);
        m_sendInLastStep = false;
    }
}

} // namespace mbus
