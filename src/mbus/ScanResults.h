#pragma once
// The scan results: the wired slaves found and the wireless meters heard.
// The main window owns one ScanResults for the whole run; the scan worker
// adds to the lists under `Lock` on its own thread, and every reader copies
// what it needs under the same lock.

#include "mbus/RecordDecoder.h"
#include "mbus/WirelessDecoder.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

namespace mbus {

// One wired slave that answered the scan.
struct TSlave_MBus {
    quint16 Primary_Addresss = 0;
    QString Secondary_Addresss;  // identification number, upper-case hex, no leading zeros
    qint32 Manufacture = 0;
    qint32 Version = 0;
    qint32 Medium = 0;
    qint32 Status = 0;
    QString descManufacture;
    QString descmedium;
    QString description;
    TVariableList List_Var;      // the records of every telegram read from the slave
    bool Enable = true;          // ticked in the scan window's tree
    void *Node = nullptr;        // the slave's node in the scan window's tree
};

using TSlaveList = QList<TSlave_MBus>;

// The values of a wireless meter's row in the scan window, without its key
// or records: what the worker hands to the window for every telegram taken.
struct WirelessRow {
    int Index = -1; // position in List_Slave_wMBus
    QDateTime DateTime;
    quint8 Message_Type = 0;
    QString LLA_Manu_str;
    quint16 LLA_Manufacturer = 0;
    qint32 LLA_Address = 0;
    quint8 LLA_Version = 0;
    quint8 LLA_DeviceType = 0;
    QString ALA_Manu_str;
    quint16 ALA_Manufacturer = 0;
    qint32 ALA_Address = 0;
    quint8 ALA_Version = 0;
    quint8 ALA_DeviceType = 0;
    qint8 RSSI = 0;
    bool Cripted = false;
};

inline WirelessRow Wireless_Row(int index, const TSlave_wMBus &s)
{
    return {index,         s.DateTime,         s.Message_Type, s.LLA_Manu_str,     s.LLA_Manufacturer,
            s.LLA_Address, s.LLA_Version,      s.LLA_DeviceType, s.ALA_Manu_str,   s.ALA_Manufacturer,
            s.ALA_Address, s.ALA_Version,      s.ALA_DeviceType, s.RSSI,           s.Cripted};
}

struct ScanResults {
    QMutex Lock;
    TSlaveList List_Slave_MBus;
    TSlaveWList List_Slave_wMBus;

    TSlaveList wiredCopy()
    {
        QMutexLocker locker(&Lock);
        return List_Slave_MBus;
    }
    TSlaveWList wirelessCopy()
    {
        QMutexLocker locker(&Lock);
        return List_Slave_wMBus;
    }
};

} // namespace mbus
