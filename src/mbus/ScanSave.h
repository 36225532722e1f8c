#pragma once
// The scan results written as the project's M_Bus.xml: the wired slaves or
// the wireless meters, each with its data records, as a new file or added
// to the nodes of an existing one. The writers take copies of the results,
// whose Enable flags the scan window's check boxes have set.

#include "mbus/MBusNetwork.h"
#include "mbus/ScanResults.h"
#include "core/XmlDocument.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace mbus {

// M_Bus.xml read once for a save that may add to it: the document the
// writer adds to and the network its nodes give (the question's node count,
// the slaves left out).
struct NetworkFile {
    std::optional<core::XmlDocument> document; // nothing: the file cannot be read
    std::optional<MBusNetwork> network;        // nothing: its nodes cannot be read
    QString error;                             // why either is missing
};
NetworkFile readNetworkFile(const QString &path, int productType);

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
    int Name_Length = 16;     // characters of an object name in the device
    int Product_Type = 0;     // the model reading the file, for its check; 0: the dialect's
    const NetworkFile *Read = nullptr; // File_Name as read already, for Append; null: the writer reads it
};

// The frame counts the scan window's Cut After takes.
constexpr int MinCutAfter = 1;
constexpr int MaxCutAfter = 250;

// A slave's identification number as a secondary address: the number its
// upper-case text gives when it is decimal (0..99999999); nothing when it
// holds a hexadecimal digit, since no secondary address can select it.
std::optional<qint32> secondaryAddressOf(const TSlave_MBus &slave);

// The node a slave becomes, as far as it identifies the meter: its two
// addresses, and the address type asked for unless the slave has no
// secondary address (it is then polled by its primary one); a wireless
// meter's whole address. Every other field is what a node element without
// its attribute reads (declaredNode).
TNodo scannedNode(const TSlave_MBus &slave, int nodeIdType);
TNodo scannedNode(const TSlave_wMBus &meter);

// Slaves (positions) that a scan by secondary address cannot store by it:
// the wired writer stores them by their primary address.
QVector<int> slavesWithoutSecondaryAddress(const TSlaveList &slaves, int nodeIdType);

// A slave as the save's messages name it: "5 - 12345678" (primary and
// identification number), a wireless meter "ELS 12345678".
QString slaveName(const TSlave_MBus &slave);
QString slaveName(const TSlave_wMBus &meter);

// The records that the network file cannot hold as the converter selects
// them (a storage number above 32 bits; a subunit above MaxSubunit, nine or
// more DIFEs), as "5 - 12345678: record 3" texts; skip holds the slaves left
// out. The writers refuse such a save.
QStringList recordsBeyondStorage(const TSlaveList &slaves, const QVector<int> &skip = {});
QStringList recordsBeyondStorage(const TSlaveWList &meters, const QVector<int> &skip = {});
QStringList recordsBeyondSubunit(const TSlaveList &slaves, const QVector<int> &skip = {});
QStringList recordsBeyondSubunit(const TSlaveWList &meters, const QVector<int> &skip = {});

// The slaves (positions in the list) whose meter a node of the network
// already reads, by the editor's one rule (sameMeter) over the node each
// slave becomes (scannedNode).
QVector<int> slavesInNetwork(const TSlaveList &slaves, int nodeIdType, const MBusNetwork &network,
                             int productType);
QVector<int> slavesInNetwork(const TSlaveWList &slaves, const MBusNetwork &network);

// Entries (positions) of a listen that a later entry, not skipped, shows
// to be the same meter (its whole address, by sameMeter): the
// wireless writer keeps the later telegram's entry only. An entry the
// user left enabled is not left out for a later one he cleared.
QVector<int> repeatedMeters(const TSlaveWList &slaves, const QVector<int> &skip = {});

// Each writes File_Name and returns true; false when its list is empty or
// every slave is skipped (nothing touched, error left empty) or when the
// file to add to cannot be read, a record cannot be stored
// (recordsBeyondStorage, recordsBeyondSubunit), the network file would hold
// what the network editor's OK refuses (Check_Network: a node or variable,
// two enabled nodes of one meter, a name twice) or the save fails (nothing
// written, error says why). A file of the wireless dialect 12 holds the
// meters' keys and is the owner's alone.
//
// What the network reader would refuse is written as the record's byte
// holds it: a Type of Data beyond it (the decoder's 65535, no type) as 255, a
// Position beyond it as 0 (no position), a VIFE beyond the decoder's codes
// (-1, "reserved") as 0 (none). A record of no data
// (Dimension NoDataDimension) is written cleared, and so, in a file of this
// program's models, is one that would give the model no object (givesObject:
// no type, a VIFE it does not serve). With each node at its own start
// (StartModnode), the Modbus dialects write the register counter into
// Node_State and Ident_Num, but a file of this program's models (dialect 0)
// the boxes ticked (En_NodeState, En_IdeNum), as its node page reads them;
// a node whose boxes would name an object as another is named ("NS_" or
// "IN_" plus its description) ends its description in the meter mark.
// Each variable's name
// (Desc, the quantity and "(U<subunit>S<storage>T<tariff>)") is unique
// among the objects of the device, the file's own nodes included, compared
// as stored in Name_Length characters: a name that repeats one ends in the
// meter mark "#2", "#3" and so on, and a name too long for Name_Length loses
// characters of its quantity first, so that subunit, storage number, tariff
// and mark survive in the device and the description files.
bool Save_XML_Conf_Wired(const TSlaveList &slaves, const TSaveConfXML &DataIn, QString *error = nullptr);
bool Save_XML_Conf_Wireless(const TSlaveWList &slaves, const TSaveConfXML &DataIn, QString *error = nullptr);

} // namespace mbus
