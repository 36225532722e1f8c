#include "mbus/WirelessDecoder.h"

namespace mbus {

namespace {

constexpr quint8 CI_Short = 0x7A;
constexpr quint8 CI_Long = 0x72;
constexpr quint8 CI_NoHeader = 0x78;
constexpr quint8 CI_ShortELL = 0x8C;
constexpr quint8 CI_LongELL = 0x8D;
constexpr quint8 CI_ELL_8F = 0x8F;
constexpr quint8 Filler = 0x2F;

// Encryption mode of a transport-layer header: bits 12..8 of its
// configuration word (the second byte's low five bits).
constexpr quint8 ConfigModeMask = 0x1F;
constexpr int ModeNone = 0;
constexpr int ModeAesCbc = 5;
// Encryption of a long extended link layer: bits 31..29 of its session
// number (the top three bits of its last byte); 0 is none. The payload CRC
// (low byte first) covers everything from the inner CI to the telegram's end
// and is encrypted with it, so it verifies only over clear bytes: a radio
// module that decrypted the payload keeps the session number as it was.
constexpr int SessionLastByte = 16;
constexpr quint8 SessionEncMask = 0xE0;
constexpr int PayloadCrcAt = 17;
constexpr int PayloadAt = 19;

struct Address {
    quint16 manufacturer = 0;
    qint32 id = 0;
    quint8 version = 0;
    quint8 deviceType = 0;
};

// The part of the datagram that holds the telegram: bytes 0 .. last. The
// module's trailer follows; its last byte is the signal level.
struct Telegram {
    const quint8 *d;
    int last;
    bool has(int i) const { return i >= 0 && i <= last; }
    quint8 at(int i) const { return d[i]; }
    qint32 id(int at) const
    {
        return qint32(quint32(d[at]) | quint32(d[at + 1]) << 8 | quint32(d[at + 2]) << 16
                      | quint32(d[at + 3]) << 24);
    }
    quint16 word(int at) const { return quint16(d[at] | d[at + 1] << 8); }
};

// The application header that follows the CI field, where the telegram has one.
struct Layout {
    bool known = false;      // a CI whose layout is known
    int configHigh = -1;     // second byte of the configuration word; -1 none (no encryption field)
    int dataStart = -1;
    int longHeader = -1;     // start of a long header (identification, manufacturer, version, type)
    bool linkEncrypted = false; // the extended link layer encrypts all that follows its session number
};

bool payloadCrcVerifies(const Telegram &t)
{
    if (!t.has(PayloadCrcAt + 1))
        return false;
    const QByteArrayView payload(t.d + PayloadAt, qMax(t.last - PayloadAt + 1, 0));
    return Crc16_EN13757(payload) == t.word(PayloadCrcAt);
}

Layout layoutOf(const Telegram &t)
{
    Layout l;
    const quint8 ci = t.at(10);
    auto inner = [&](int ciAt) {
        if (!t.has(ciAt))
            return;
        switch (t.at(ciAt)) {
        case CI_NoHeader:
            l = {true, -1, ciAt + 1, -1};
            break;
        case CI_Short: // access number, status, configuration word
            l = {true, ciAt + 4, ciAt + 5, -1};
            break;
        case CI_Long: // long header, access number, status, configuration word
            l = {true, ciAt + 12, ciAt + 13, ciAt + 1};
            break;
        default:
            break;
        }
    };
    switch (ci) {
    case CI_Short:
        l = {true, 14, 15, -1};
        break;
    case CI_Long:
        l = {true, 22, 23, 11};
        break;
    case CI_ShortELL: // communication control, access number, inner CI
        inner(13);
        break;
    case CI_NoHeader: // no transport-layer header, so nothing is encrypted
        l = {true, -1, 11, -1};
        break;
    case CI_LongELL: // communication control, access number, session number, payload CRC, inner CI
        if (!t.has(SessionLastByte))
            break;
        if ((t.at(SessionLastByte) & SessionEncMask) && !payloadCrcVerifies(t))
            l.linkEncrypted = true; // the inner CI is ciphertext
        else
            inner(PayloadAt);
        break;
    default:
        break;
    }
    return l;
}

} // namespace

quint16 Crc16_EN13757(QByteArrayView bytes)
{
    quint16 crc = 0;
    for (const char c : bytes) {
        crc ^= quint16(quint8(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x3D65) : quint16(crc << 1);
    }
    return quint16(crc ^ 0xFFFF);
}

int Find_wSlave(const TSlaveWList &list, quint16 manufacturer, qint32 address, quint8 version,
                quint8 deviceType)
{
    for (int i = 0; i < list.size(); ++i) {
        const TSlave_wMBus &s = list.at(i);
        if (s.ALA_Manufacturer == manufacturer && s.ALA_Address == address && s.ALA_Version == version
            && s.ALA_DeviceType == deviceType)
            return i;
    }
    return -1;
}

qint8 wMBus_RSSI(quint8 signalByte, TRadioModule module)
{
    if (module == rmTelit)
        return qint8(quint8(256 - ((signalByte + 2) % 256)));
    const int r = qint8(signalByte);
    return qint8(r / 2 + 1); // division rounds toward zero
}

WirelessOutcome Decode_wMBus_Telegram(TSlaveWList &list, QByteArrayView datagram, TRadioModule module,
                                      const DecodeContext &ctx)
{
    KeptDecoder decoder;
    return Decode_wMBus_Telegram(list, datagram, module, ctx, decoder);
}

WirelessOutcome Decode_wMBus_Telegram(TSlaveWList &list, QByteArrayView datagram, TRadioModule module,
                                      const DecodeContext &ctx, KeptDecoder &decoder)
{
    WirelessOutcome out;
    const int n = int(qMin<qsizetype>(datagram.size(), 1 << 20));
    // The telegram ends at the datagram's third-last byte; it must reach the CI field.
    const Telegram t{reinterpret_cast<const quint8 *>(datagram.data()), n - 3};
    if (!t.has(10))
        return out;

    const Address link{t.word(2), t.id(4), t.at(8), t.at(9)};
    const quint8 ci = t.at(10);
    const Layout layout = layoutOf(t);

    // The application address comes from a long header when there is one and
    // it lies within the telegram, else it is the link-layer address.
    Address app = link;
    if (layout.longHeader >= 0 && t.has(layout.longHeader + 7)) {
        const int h = layout.longHeader;
        app = {t.word(h + 4), t.id(h), t.at(h + 6), t.at(h + 7)};
    }

    const qint8 rssi = wMBus_RSSI(quint8(datagram.at(n - 1)), module);

    int index = Find_wSlave(list, app.manufacturer, app.id, app.version, app.deviceType);
    bool refresh = true;
    if (index < 0) {
        TSlave_wMBus s;
        s.Message_Type = t.at(1);
        s.LLA_Manufacturer = link.manufacturer;
        s.LLA_Manu_str = Trova_Man(link.manufacturer);
        s.LLA_Address = link.id;
        s.LLA_Version = link.version;
        s.LLA_DeviceType = link.deviceType;
        s.ALA_Manufacturer = app.manufacturer;
        s.ALA_Manu_str = Trova_Man(app.manufacturer);
        s.ALA_Address = app.id;
        s.ALA_Version = app.version;
        s.ALA_DeviceType = app.deviceType;
        s.RSSI = rssi;
        s.RadioCrafts_Ind_Tab_Decript = -1;
        list.append(s);
        index = int(list.size()) - 1;
        out.isNew = true;
    } else if (ci == CI_LongELL || ci == CI_ELL_8F) {
        const quint8 innerCi = t.has(19) ? t.at(19) : 0;
        refresh = layout.linkEncrypted || innerCi == CI_Long || innerCi == CI_NoHeader || innerCi == CI_Short;
    }
    out.index = index;
    out.refreshed = refresh;
    if (!refresh)
        return out;

    TSlave_wMBus &slave = list[index];
    slave.Cancel_Var();
    slave.DateTime = ctx.now;
    slave.RSSI = rssi;

    // Clear or encrypted, as the telegram's own headers say. A header that
    // does not fit in the telegram, or a layout not known, counts as
    // encrypted: nothing unknown is decoded as clear.
    bool clear = false;
    if (layout.known && !layout.linkEncrypted && t.has(layout.dataStart - 1)) {
        if (layout.configHigh < 0) {
            clear = true; // no transport-layer header: nothing is encrypted
        } else {
            const int mode = t.at(layout.configHigh) & ConfigModeMask;
            // A mode-5 payload that begins with two idle fillers was
            // decrypted by the radio module.
            const bool fillers = t.has(layout.dataStart + 1) && t.at(layout.dataStart) == Filler
                    && t.at(layout.dataStart + 1) == Filler;
            clear = mode == ModeNone || (mode == ModeAesCbc && fillers);
        }
    }
    slave.Cripted = !clear;
    if (clear) {
        const int start = layout.dataStart;
        decoder(ctx).decode(slave.List_Var, t.last - start, datagram.sliced(start), Fillers::AsRecords);
    }
    return out;
}

} // namespace mbus
