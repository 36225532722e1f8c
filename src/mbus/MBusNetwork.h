#pragma once
// The M-Bus network as the network editor keeps it: a list of nodes (meters),
// each owning its variables (data records read from the meter), and the file
// M_Bus.xml in which the editor stores it.

#include "access/BACnetObjects.h"
#include "core/XmlDocument.h"

#include <QFileDevice>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace core {
class LanguageTable;
}

namespace mbus {

// The longest VIF text a compiled variable record holds (its length is a byte).
constexpr int MaxVifAsciiLength = 255;

// One variable of a node. Fields hold positions in the value lists of
// mbus/MBusLists.h where the list gives them; a stored number outside its
// list (a decoder's code the editor does not list) is kept as it stands.
struct TVariabile
{
    bool Enable = false;
    QString Description;
    qint32 Type_Of_Data = 0;     // Type of Data list
    qint32 Function_Field = 0;   // Function Field list
    qint32 Dimension = 0;        // Dimension list
    qint32 Unita = 0;            // subunit of the data record; the editor lists 0..10
    quint32 Storage_Number = 0;
    qint32 Tariff = 0;           // 0..0xFFFFF
    quint8 VIFE = 0;             // VIFE list (decoder codes go on past it), 0 = none selected
    bool BCDtoINT = false;
    qint32 Length = 0;           // bytes of a variable-length value, 0..191
    QString VIF_ASCII;           // with Type of Data "VIF is in ASCII"
    quint8 Position = 0;         // 1..100, when the node selects by position
    quint16 BACnet_EngUnit = 0;
    quint8 BACnet_DataType = 0;  // BACnet Data Type list
    quint8 Post_Operation = 0;   // Post Operation list
};

// The Node_State and Ident_Num values that give a node an object: 129 an
// analog one, 1 an integer one; any other value gives none.
constexpr bool servesNodeObject(int value)
{
    return value == 1 || value == 129;
}

// A wireless node's key use stored as no number of 0..255 reads as this.
constexpr quint8 UnreadKeyUse = 255;

// Address texts of a node that are no number (each reads as 1), kept as they
// stand: the writer writes them back, the node page shows them and the
// network check refuses a wired node polled by one.
struct UnreadAddresses
{
    std::optional<QString> primary;   // ID_Primary
    std::optional<QString> secondary; // ID_Secondary
    std::optional<QString> oldId;     // an older file's ID, where the polled address's attribute is missing
};

// One node, a meter.
struct TNodo
{
    bool Enable = false;
    QString Description;
    qint32 Node_ID_Primary = 0;    // 0..255
    qint32 Node_ID_Secondary = 0;  // 0..99999999
    quint8 Send_SNK = 0;
    quint8 Reset_App = 0;
    std::vector<TVariabile> Var_List;
    quint8 Node_State = 0;
    quint8 Ident_Num = 0;
    quint8 BCDtoINT_IN = 0;
    qint32 Swap_Ident = 0;         // Swap list
    quint8 Node_ID_Type = 0;       // 0 primary, 1 secondary address (read: 1 or 0)
    quint8 Var_List_Type = 0;      // 0 "By Type", 1 "By Position"
    quint8 Cut_After = 0;          // Frames list: read at most Cut_After + 1 frames
    qint32 NS_VarType = 0;         // 0 "Positive Integer", 1 "Analog Input"
    qint32 IN_VarType = 0;         // always 0
    quint8 MBus_Type = 0;          // 0 wireless, 1 wired; always 1 except for model 21
    // Wireless node fields, model 21 only; texts as typed.
    QString wMBus_ManID;
    QString wMBus_Add;
    QString wMBus_Ver;
    QString wMBus_DevType;
    quint8 wMBus_En_Key = 0;           // key use: 1 on, 0 off; any other value is refused
    std::array<QString, 16> wMBus_Key; // key bytes 1..16 at 0..15
    UnreadAddresses Unread;
};

using MBusNetwork = std::vector<TNodo>;

// The file's root element, and the elements the writer puts under it (a
// node) and under a node (a variable).
inline const QString MBusNetworkRoot = QStringLiteral("M-Bus_Network");
inline const QString MBusNodeElement = QStringLiteral("Nodo");
inline const QString MBusVariableElement = QStringLiteral("Variabile");

// The version written in the file's "SW_VERSION = " comment.
QString mbusNetworkVersion(int productType);

// The document as the editor writes it. The wireless attributes are written
// for model 21 only.
core::XmlDocument mbusNetworkDocument(const MBusNetwork &nodes, int productType);
// Writes the whole file; a failure leaves the old file whole and returns
// false with a message. A file that holds wireless keys is the owner's alone.
bool writeMBusNetwork(const QString &path, const MBusNetwork &nodes, int productType,
                      QString *error = nullptr);
// M_Bus.xml may hold wireless keys: every reader of it, and of a network
// file to import, reads it as a secret file, so that no parse error quotes it.
inline constexpr core::XmlContent MBusNetworkContent = core::XmlContent::Secret;
// The permissions M_Bus.xml is written with: owner only for model 21 and
// whenever the document holds a wireless key, whichever model writes it.
std::optional<QFileDevice::Permissions> mbusFilePermissions(int productType, const core::XmlDocument &document);

// A node's address typed or stored as text: its number, or 1 with the text
// kept in unread (else cleared) when it is no number.
qint32 addressFromText(const QString &text, std::optional<QString> &unread);

// A wireless node's address as its 32 bits: the unsigned number the editor
// accepts, or the signed form older scans wrote; nothing for any other text.
std::optional<quint32> wMBusAddressValue(const QString &text);

// A record's object name within length characters that keeps what tells
// records apart: the quantity text is shortened first (and loses the blanks
// it then ends in), so that the "(U..S..T..)" part (subunit, storage number,
// tariff) and the meter mark ("#2": the second record giving the name) stay
// whole. Only a part and mark longer than the name itself are cut, keeping
// the mark. The scan results' writer names records through it.
QString fittedObjectName(const QString &quantity, const QString &part, const QString &mark, int length);

// An object name as a client that trims sees it in the device (the one key
// of every name check).
using access::objectNameKey;

// The "(U..S..T..)" part of a record's name: subunit, storage number, tariff.
QString recordNamePart(qint64 subunit, qint64 storageNumber, qint64 tariff);

// Names for records that no object of the device has yet, compared by
// objectNameKey: the quantity and its part fitted to the
// length (fittedObjectName), with the mark "#2", "#3"... where a name given
// or reserved has it. A name whose key is empty is no name: never given, and
// reserving it reserves nothing. Names only join, so the search for a
// quantity and part resumes after the last mark given for them, and many
// records of one kind are named in linear time. The network reader and the
// scan results' writer name records through it.
class RecordNamer
{
public:
    explicit RecordNamer(int nameLength);
    // A name taken in the namer's length.
    void reserve(const QString &name);
    // A name taken in either length a device stores names in (16 or 32): no
    // name given has its key in either. A name stored with leading blanks
    // keeps fewer of its characters in 16 than in 32, so its two keys differ.
    void reserveInEitherLength(const QString &name);
    QString give(const QString &quantity, const QString &part);
    // Whether an object already has the name, in any length a name was taken in.
    bool taken(const QString &name) const;

private:
    int m_length;
    QHash<int, QSet<QString>> m_keys; // per name length, the keys taken in it
    QHash<QString, int> m_nextMark; // per quantity and part, the first mark not yet tried
};

// Every object has a name: an enabled variable whose description is blank
// (core::namelessObject) is read with the name the scan results' writer
// gives a record: its Type of Data text and recordNamePart, given by a
// RecordNamer of 16 characters (so that it is one name with either name
// length) that holds every name of the network (a variable's, a node
// state's or identification number's, a command object's) in either length
// (reserveInEitherLength).
void nameUnnamedVariables(MBusNetwork &nodes);

// The entry refusing a network that holds wireless meters (MBus_Type 0 as
// model 21 reads it) when read for a model that reads every node as wired:
// each would become a poll of primary address 1.
constexpr int WirelessNodesOfWiredModelEntry = 1712;
// What the user can do about them, after their places (lang's words, else
// the built-in ones).
constexpr int WirelessNodesWayOnEntry = 1741;
QString wirelessNodesWayOn(const core::LanguageTable *lang = nullptr);

enum class MBusReadStatus { Read, Missing, Failed };

// The one reading of the elements of M_Bus.xml, as they come: the elements
// at depth 2 (under the root) are nodes, "Nodo", those at depth 3 variables
// of the node before them, "Variabile"; an element of another name there
// stops the reading, named with its place. A missing attribute takes its
// default, except a variable's Type, Fun_Field and Dim, which stop the
// reading. A number attribute whose text is no whole number of what its
// field holds (a record's byte, the subunit's ten DIFE bits, a 32-bit tariff,
// a frames list position) stops it too, naming node, variable and attribute:
// it is never read as its default. Address texts that are no number read as
// 1 and are kept (UnreadAddresses). Elements come from a document read whole or element by
// element (core::XmlDocument::scan), so a large file needs no tree.
// A model other than 21 reads every node as wired: a network holding a
// wireless meter is refused for it (WirelessNodesOfWiredModelEntry and
// wirelessNodesWayOn), after the faults above; a node whose MBus_Type
// model 21 would not read as its wired type 1 (0, another number, a text it
// refuses) is such a meter, named with that text unless it is 0.
class MBusNetworkReader
{
public:
    explicit MBusNetworkReader(int productType);
    // Reads the element at that depth (the root is 1); false when the
    // reading stops, at this element or one before.
    bool element(int depth, const QXmlStreamReader &reader);
    bool element(int depth, const core::XmlElement &element);
    // Every element of a document read whole, up to one that stops the reading.
    void elements(const core::XmlDocument &document);
    // The network read, its unnamed enabled variables named
    // (nameUnnamedVariables); false with the reason (the first node or
    // variable at fault) and an empty network when a variable stopped the reading.
    bool finish(MBusNetwork &nodes, QString *error = nullptr);
    // After finish: the places of the wireless meters that refused the
    // network ("node 2 (wM-Bus Node - Address ...)", joined by "; "), or
    // empty when none did.
    QString refusedWirelessNodes() const;

private:
    // place() names where the element is, for a refusal.
    template <typename List, typename Place>
    bool take(int depth, QStringView name, const List &attributes, const Place &place);
    template <typename List>
    void noteWirelessNode(const List &attributes);

    int m_productType;
    MBusNetwork m_nodes;
    int m_nodeNumber = 0; // elements counted as the file holds them, for the message
    int m_varNumber = 0;
    QString m_error;
    QStringList m_wirelessNodes; // places of wireless meters in a wired model's network
    bool m_wirelessRefused = false;
};

// Reads a network from a document read whole, through MBusNetworkReader. On
// failure the network is left empty and error says why. This is the one
// reader of the file: the exports (and the compilers) take projections of
// its records, so every reader sees the network the editor shows.
bool parseMBusNetwork(const core::XmlDocument &document, int productType, MBusNetwork &nodes,
                      QString *error = nullptr);
// Reads a file's bytes element by element, through MBusNetworkReader, as
// readMBusNetwork reads the file; false with the reason.
bool scanMBusNetwork(const QByteArray &bytes, const QString &path, int productType, MBusNetwork &nodes,
                     QString *error = nullptr);
// Reads the file element by element, through MBusNetworkReader; Missing
// leaves an empty network.
MBusReadStatus readMBusNetwork(const QString &path, int productType, MBusNetwork &nodes,
                               QString *error = nullptr);

} // namespace mbus
