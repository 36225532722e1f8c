#pragma once
// The scan results written as the project's M_Bus.xml: the wired slaves or
// the wireless meters, each with its data records, as a new file or added
// to the nodes of an existing one. The writers take copies of the results,
// whose Enable flags the scan window's check boxes have set.

#include "mbus/MBusNetwork.h"
#include "mbus/ScanResults.h"

#include <QString>
#include <QVector>

namespace mbus {

struct TSaveConfXML {
    qint32 Append = 0;        // 1: add to the file's nodes; else a new file
    qint32 XML_Code_Dev = 0;  // dialect of the file
    qint32 Mod_Start = 1;     // first register of the register counter
    qint32 Index_Baud = 0;    // written in the "Group" element (dialects 4 and 7)
    qint32 Index_Par = 0;
    qint32 Node_ID_Type = 0;  // written in every wired node
    qint32 SND_NKE = 0;
    qint32 Reset_App = 0;
    qint32 Cut_After = 3;     // frames read from each wired slave, as the scan window shows it
    qint32 StartModnode = 0;  // 1: each node's registers start at its own SMN_Array entry
    QVector<qint32> SMN_Array;
    bool En_NodeState = false;
    bool En_IdeNum = false;
    QString File_Name;
    QVector<int> Skip;        // positions of slaves left out (their meter is already in the file)
};

// The slaves (positions in the list) whose meter a node of the network
// already reads: a wired slave whose address, as nodeIdType picks it (0
// primary, 1 secondary), a wired node is identified by; a wireless meter
// whose manufacturer and address a wireless node of model 21 holds.
QVector<int> slavesInNetwork(const TSlaveList &slaves, int nodeIdType, const MBusNetwork &network,
                             int productType);
QVector<int> slavesInNetwork(const TSlaveWList &slaves, const MBusNetwork &network);

// Each writes File_Name and returns true; false when its list is empty or
// every slave is skipped (nothing touched, error left empty) or when the file to add to cannot be
// read or the save fails (nothing written, error says why). A file of the
// wireless dialect 12 holds the meters' keys and is the owner's alone.
bool Save_XML_Conf_Wired(const TSlaveList &slaves, const TSaveConfXML &DataIn, QString *error = nullptr);
bool Save_XML_Conf_Wireless(const TSlaveWList &slaves, const TSaveConfXML &DataIn, QString *error = nullptr);

} // namespace mbus
