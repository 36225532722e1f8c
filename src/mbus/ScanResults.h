#pragma once
// The scan results: the wired slaves found and the wireless meters heard.
// The main window owns one ScanResults for the whole run; the scan worker
// adds to the lists under `Lock` on its own thread, and every reader copies
// what it needs under the same lock.

#include "mbus/RecordDecoder.h"
#include "mbus/WirelessDecoder.h"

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
    void *Node = nullptr;        // the slave's node in the scan window's tree
};

using TSlaveList = QList<TSlave_MBus>;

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
