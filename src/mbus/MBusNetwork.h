#pragma once
// The M-Bus network as the network editor keeps it: a list of nodes (meters),
// each owning its variables (data records read from the meter), and the file
// M_Bus.xml in which the editor stores it.

#include "core/XmlDocument.h"

#include <QFileDevice>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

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
};

using MBusNetwork = std::vector<TNodo>;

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

// Every object has a name: an enabled variable whose description is blank
// (core::namelessObject) is read with the name the scan results' writer
// gives a record: its Type of Data text and "(U..S..T..)", fitted to 16
// characters (so that it is one name with either name length), with a mark
// ("#2") where a name of the network (a variable's, a node state's or
// identification number's, a command object's) already has it.
void nameUnnamedVariables(MBusNetwork &nodes);

enum class MBusReadStatus { Read, Missing, Failed };

// The one reading of the elements of M_Bus.xml, as they come: every element
// at depth 2 (under the root, whatever their names) is a node, every one at
// depth 3 a variable of the node before it. A missing or unusable attribute
// takes its default, except a variable's Type, Fun_Field and Dim, which stop
// the reading. Elements come from a document read whole or element by
// element (core::XmlDocument::scan), so a large file needs no tree.
class MBusNetworkReader
{
public:
    explicit MBusNetworkReader(int productType);
    void element(int depth, const QXmlStreamAttributes &attributes);
    void element(int depth, const core::XmlElement &element);
    // The network read, its unnamed enabled variables named
    // (nameUnnamedVariables); false with the reason (the first variable at
    // fault) and an empty network when a variable stopped the reading.
    bool finish(MBusNetwork &nodes, QString *error = nullptr);

private:
    template <typename List>
    void take(int depth, const List &attributes);

    int m_productType;
    MBusNetwork m_nodes;
    int m_nodeNumber = 0; // elements counted as the file holds them, for the message
    int m_varNumber = 0;
    QString m_error;
};

// Reads a network from a document read whole, through MBusNetworkReader. On
// failure the network is left empty and error says why. This is the one
// reader of the file: the exports (and the compilers) take projections of
// its records, so every reader sees the network the editor shows.
bool parseMBusNetwork(const core::XmlDocument &document, int productType, MBusNetwork &nodes,
                      QString *error = nullptr);
// Reads the file element by element, through MBusNetworkReader; Missing
// leaves an empty network.
MBusReadStatus readMBusNetwork(const QString &path, int productType, MBusNetwork &nodes,
                               QString *error = nullptr);

} // namespace mbus
