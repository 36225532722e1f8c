#pragma once
// Decoder of wireless M-Bus telegrams as the gateway's radio module delivers
// them: identifies the meter, keeps one TSlave_wMBus per meter, records the
// signal level and time, decides whether the payload is encrypted and, when
// it is not, decodes its data records. It never decrypts: a key entered by
// the user goes into the radio module, which then delivers clear telegrams.
//
// Reentrant like the record decoder: the caller owns the list of meters (and
// serialises access to it) and gets the outcome back as a value.

#include "mbus/RecordDecoder.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

namespace mbus {

// The radio module found in the gateway.
enum TRadioModule { rmTelit, rmRadioCrafts };

// One meter heard.
struct TSlave_wMBus {
    quint8 Message_Type = 0;          // C field of the first telegram heard
    quint16 LLA_Manufacturer = 0;
    QString LLA_Manu_str;
    qint32 LLA_Address = 0;           // the four BCD bytes read little-endian
    quint8 LLA_Version = 0;
    quint8 LLA_DeviceType = 0;
    quint16 ALA_Manufacturer = 0;
    QString ALA_Manu_str;
    qint32 ALA_Address = 0;
    quint8 ALA_Version = 0;
    quint8 ALA_DeviceType = 0;
    qint8 RSSI = 0;                   // dBm, last telegram
    QDateTime DateTime;               // local time of the last telegram decoded
    bool Cripted = false;             // the last telegram's payload is encrypted
    bool Enable = true;
    bool Enable_Key = false;
    std::array<quint8, 16> Key{};
    qint32 RadioCrafts_Ind_Tab_Decript = -1; // key-table position 1..64; -1 none
    TVariableList List_Var;           // records of the last telegram decoded
    void *Node = nullptr;             // node in the scan window

    void Cancel_Var() { List_Var.clear(); }
};

using TSlaveWList = QList<TSlave_wMBus>;

// Index of the first meter with this application-layer identity, or -1.
int Find_wSlave(const TSlaveWList &list, quint16 manufacturer, qint32 address, quint8 version,
                quint8 deviceType);

// Signal level of a telegram from the module's signal byte (the datagram's last byte).
qint8 wMBus_RSSI(quint8 signalByte, TRadioModule module);

struct WirelessOutcome {
    int index = -1;         // the meter's index in the list; -1: datagram ignored
    bool isNew = false;     // the meter was added by this telegram
    bool refreshed = false; // its records, time and signal level were replaced
};

// Decodes one datagram (telegram plus the module's trailer, whose last byte is
// the signal byte). A new meter is appended to `list`; a known one is
// refreshed. The caller reports the outcome to the scan window whether the
// meter was refreshed or not. A datagram too short to hold a link-layer
// address and CI field is ignored (index -1).
WirelessOutcome Decode_wMBus_Telegram(TSlaveWList &list, QByteArrayView datagram,
                                      TRadioModule module, const DecodeContext &ctx);
// The same, decoding records with the caller's kept decoder.
WirelessOutcome Decode_wMBus_Telegram(TSlaveWList &list, QByteArrayView datagram,
                                      TRadioModule module, const DecodeContext &ctx, KeptDecoder &decoder);

// The CRC-16 of wireless M-Bus (polynomial 0x3D65, initial value 0, result
// inverted).
quint16 Crc16_EN13757(QByteArrayView bytes);

} // namespace mbus
