#pragma once
// The M-Bus node tables of the compile paths of models 1, 20 and 21: the
// compile records read from M_Bus.xml, the exchange-memory positions of their
// values and the binary node tables. One reader serves the three paths; its
// kind says where they differ.

#include "compiler/ParamRules.h"
#include "compiler/ByteImage.h"
#include "compiler/RecordTable.h"
#include "compiler/ProjectValues.h"
#include "mbus/MBusRecords.h"
#include "mbus/VariableObjects.h"

#include <QString>
#include <array>
#include <vector>

namespace compiler {

// Classic: the BACnet/IP image of models 1 and 20; Mstp: their MS/TP bank;
// Combined: the wired and wireless image.
enum class MBusReaderKind { Classic, Mstp, Combined };

// The compile records are the network reader's projections.
using TMBus_Variabile = mbus::TMBus_Variabile;
using TMBus_Nodo = mbus::TMBus_Nodo;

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

// A variable's object and the bytes of exchange memory its value takes in
// the reader's image (mbus::pointValue, the rule the network check refuses by).
mbus::PointValue imageValue(const TMBus_Variabile &v, quint8 varType, MBusReaderKind kind);

// A record field whose projected value its bytes cannot hold. The compile
// tells it only when the network editor's OK accepts the network: a value
// the editor refuses is told in the editor's words.
class FieldBeyondError : public CompileError
{
public:
    using CompileError::CompileError;
};

// Reads M_Bus.xml through the network reader, as the editor reads it for the
// model (a missing file: no nodes), and assigns the positions; the combined
// reader counts on from the wired into the wireless nodes and reads wired
// nodes only when wiredPresent. Stops the compile for a file the editor
// cannot read, more than 255 wired nodes, more than 32 wireless devices, a
// record field beyond its bytes (FieldBeyondError), a VIF text beyond its
// field or a position beyond the 16 bits of the records.
MBusNetworkTables readMBusNodes(const QString &path, int productType, MBusReaderKind kind,
                                bool wiredPresent = true);
// The same on a network file already loaded (nothing: the file is missing).
MBusNetworkTables readMBusNodes(const std::optional<core::XmlDocument> &document, const QString &fileName,
                                int productType, MBusReaderKind kind, bool wiredPresent = true);
// The same on a network the network reader has read from that file.
MBusNetworkTables readMBusNodes(const mbus::MBusNetwork &network, const QString &fileName, MBusReaderKind kind,
                                bool wiredPresent = true);

// The network editor's OK over the network read (mbus::Check_Network): two enabled
// nodes reading one meter, or two objects of one name as stored in
// nameLength characters, stop the compile with the editor's message naming
// the file and both places.
void requireNetworkRules(const mbus::MBusNetwork &network, const QString &fileName, int productType, int nameLength);

// Bytes of the node records, variable records and texts of a list.
int recordsLength(const MBusNodeList &list);

// Writes node records, variable records and texts from offset; every stored
// address is addressBase + its offset in the image. Returns the end.
int writeNodeRecords(ByteImage &image, int offset, quint32 addressBase, const MBusNodeList &list);

// The trailer of the wired block, read from ParGen.xml.
constexpr int WiredTrailerSize = 6;
// The trailer's ParGen.xml values as rules (the node count follows them at 5).
const ParamReader &wiredTrailerReader();

// The wired table block from offset: header (9 bytes, 13 when combined),
// records, then the trailer when ParGen.xml exists. Returns the end.
int writeWiredBlock(ByteImage &image, int offset, quint32 addressBase, bool combined, const MBusNodeList &list,
                    const ProjectValues &parGen, const ParamReader &trailerReader);

} // namespace compiler
