#pragma once
// The M-Bus node tables of the compile paths of models 1, 20 and 21: the
// compile records read from M_Bus.xml, the exchange-memory positions of their
// values and the binary node tables. One reader serves the three paths; its
// kind says where they differ.

#include "compiler/ByteImage.h"
#include "compiler/RecordTable.h"
#include "compiler/ProjectValues.h"

#include <QString>
#include <array>
#include <vector>

namespace compiler {

// Classic: the BACnet/IP image of models 1 and 20; Mstp: their MS/TP bank;
// Combined: the wired and wireless image.
enum class MBusReaderKind { Classic, Mstp, Combined };

struct TMBus_Variabile
{
    quint8 Type_Of_Data = 0;
    quint8 Function_Field = 0;
    quint8 Dimension = 0;
    quint8 Unita = 0;
    quint32 Storage_Num = 0;
    quint32 Tarif = 0;
    quint8 VIFE = 0;
    quint8 BCDtoINT = 0;
    quint8 Length = 0;
    quint8 Len_VIF_ASCII = 0;
    quint32 Address_VIF_ASCII = 0;
    QString VIF_ASCII;
    quint8 Position = 1;
    quint16 BACnet_EngUnit = 95;
    quint16 BACnet_DataType = 0;
    quint8 Post_Ope = 0;
    QString Desc;
};

struct TMBus_Nodo
{
    quint32 ID = 0;
    quint8 SND_NKE = 0;
    quint8 Reset_App = 0;
    quint32 Add = 0;
    quint8 Node_State = 0;
    quint8 Ident_Num = 0;
    quint8 BCDtoINT_IN = 0;
    quint8 Swap_IN = 0;
    quint8 ID_Type = 0;
    quint8 Var_Type = 0;
    quint8 Cut_After = 0;
    std::vector<TMBus_Variabile> Vars;
    QString Desc;
};

// Exchange-memory positions of one node's values; Add_Var holds each
// variable's own position.
struct TMBus_Add_Nodo
{
    quint32 Add_NS = 0;
    quint32 Add_IN = 0;
    quint32 Add_Start_Var = 0;
    std::vector<quint32> Add_Var;
};

// One record of the wireless device table. It carries the meter's key
// because the converter needs it; the key never enters a message.
struct TwMBus_Device
{
    static constexpr int Size = 32;

    quint16 ManID = 0;
    quint32 Add = 0;
    quint8 Ver = 0;
    quint8 DevType = 0;
    std::array<quint8, 16> Key{};
    quint8 En_Key = 0;

    void write(ByteImage &image, int offset) const;
};

// Nodes of one table with their positions, in table order.
struct MBusNodeList
{
    std::vector<TMBus_Nodo> nodes;
    std::vector<TMBus_Add_Nodo> adds;
};

struct MBusNetworkTables
{
    static constexpr int MaxDevices = 32;
    static constexpr int MaxWiredNodes = 255;  // the trailer counts them in a byte

    MBusNodeList wired;
    MBusNodeList wireless;  // only the combined reader fills it
    RecordTable<TwMBus_Device> devices{MaxDevices, QStringLiteral("wireless devices")};
};

// Bytes of exchange memory a variable's value takes.
int valueSize(const TMBus_Variabile &v, quint8 varType, MBusReaderKind kind);

// Reads M_Bus.xml (a missing file: no nodes) and assigns the positions; the
// combined reader counts on from the wired into the wireless nodes and reads
// wired nodes only when wiredPresent. Stops the compile for more than 255
// wired nodes, more than 32 wireless devices or a position beyond the 16 bits
// of the records.
MBusNetworkTables readMBusNodes(const QString &path, MBusReaderKind kind, bool wiredPresent = true);
// The same on a network file already loaded (nothing: the file is missing).
MBusNetworkTables readMBusNodes(const std::optional<core::XmlDocument> &document, const QString &fileName,
                                MBusReaderKind kind, bool wiredPresent = true);

// Bytes of the node records, variable records and texts of a list.
int recordsLength(const MBusNodeList &list);

// Writes node records, variable records and texts from offset; every stored
// address is addressBase + its offset in the image. Returns the end.
int writeNodeRecords(ByteImage &image, int offset, quint32 addressBase, const MBusNodeList &list);

// The trailer of the wired block, read from ParGen.xml.
constexpr int WiredTrailerSize = 6;

// The wired table block from offset: header (9 bytes, 13 when combined),
// records, then the trailer when ParGen.xml exists. Returns the end.
int writeWiredBlock(ByteImage &image, int offset, quint32 addressBase, bool combined, const MBusNodeList &list,
                    const ProjectValues &parGen);

} // namespace compiler
