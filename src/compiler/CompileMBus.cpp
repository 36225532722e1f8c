#include "compiler/CompileMBus.h"

#include "compiler/CompileError.h"
#include "compiler/ParamBlockA.h"
#include "compiler/ParamBlockD.h"
#include "core/ParGenKeyNames.h"
#include "core/RowValues.h"
#include "mbus/MBusNetwork.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace compiler {

namespace {

namespace key = core::pargen;

// Object types (indices of the type order) that the M-Bus paths produce.
constexpr int Analog = 0;
constexpr int DateTime = 5;
constexpr int Integer = 6;
constexpr int Text = 7;
constexpr int Reset = 11;
constexpr int NoObject = -1;
constexpr int ResetObjects = 4;
constexpr quint16 NoUnits = 95;

constexpr int ClassicBlockOffset = 2048;
constexpr int MergedObjectBank = 0xF800;
constexpr quint32 ObjectBankAddress = 0x60000;
constexpr quint32 MstpBankAddress = 0x124000;
constexpr int MstpRecords = 12;

const QString kMBusFile = QStringLiteral("M_Bus.xml");
// The notice of wired nodes that a model 21 without wired meters leaves out.
constexpr int WiredNodesLeftOut = 1550;

// The combined image: offsets in the file, table blocks and their limits.
constexpr quint32 CombinedLoadBase = 0x4F800;
constexpr int WirelessBlockOffset = 0x10800;
constexpr int WirelessBlockSize = 0x7C00;
constexpr int DeviceTableOffset = 0x18400;
constexpr int BlockDOffset = 0x18800;
constexpr int WiredBlockOffset = 0x19000;
constexpr int WiredBlockLimit = 0xF800;
constexpr quint32 WiredAddressBase = 0x8800;  // the wired block lies 0x8800 above the wireless one
constexpr int CombinedHeader = 13;

// The object type (an index of the type order) of a variable in the reader's image.
int objectType(const TMBus_Variabile &v, quint8 varType, MBusReaderKind kind)
{
    switch (imageValue(v, varType, kind).object) {
    case mbus::PointObject::Analog: return Analog;
    case mbus::PointObject::DateTime: return DateTime;
    case mbus::PointObject::Integer: return Integer;
    case mbus::PointObject::Text: return Text;
    case mbus::PointObject::None: break;
    }
    return NoObject;
}

// Calls f(node, positions) for every node of the lists in order.
template <typename F>
void forEachNode(const std::vector<const MBusNodeList *> &lists, F f)
{
    for (const MBusNodeList *list : lists) {
        for (std::size_t i = 0; i < list->nodes.size(); ++i)
            f(list->nodes[i], list->adds[i]);
    }
}

// How the description files name the meter of a node's objects: a
// wireless node by its wireless address, a wired one by the address it is
// polled by.
CompiledObject listedFrom(const TMBus_Nodo &node, ObjectRole role)
{
    CompiledObject listed;
    listed.role = role;
    if (node.MBus_Type != 1)
        listed.origin = {ObjectOrigin::Kind::Wireless, node.wMBus_Add};
    else
        listed.origin = {node.ID_Type != 0 ? ObjectOrigin::Kind::Secondary : ObjectOrigin::Kind::Primary, node.ID};
    return listed;
}

// Objects of the nodes' node state and identification number whose value is `state`
// (129: served as analog, 1: as integer).
void addNodeObjects(BacnetObjectTable &objects, const TMBus_Nodo &node, const TMBus_Add_Nodo &add, quint8 state,
                    int type)
{
    if (node.Node_State == state)
        objects.add(type, BacnetObject{add.Add_NS, NoUnits, 4, 0, 0, 0, 0}, QStringLiteral("NS_") + node.Desc, kMBusFile,
                    listedFrom(node, ObjectRole::NodeState));
    if (node.Ident_Num == state)
        objects.add(type, BacnetObject{add.Add_IN, NoUnits, 4, 0, 0, 0, 0}, QStringLiteral("IN_") + node.Desc, kMBusFile,
                    listedFrom(node, ObjectRole::IdentNumber));
}

void addVariableObject(BacnetObjectTable &objects, const TMBus_Nodo &node, const TMBus_Add_Nodo &add, std::size_t k,
                       int type)
{
    const TMBus_Variabile &v = node.Vars[k];
    const quint8 length = type == Text ? v.Length : type == DateTime ? 8 : 4;
    objects.add(type, BacnetObject{add.Add_Var[k], v.BACnet_EngUnit, length, 0, 0, 0, 0}, v.Desc, kMBusFile,
                listedFrom(node, ObjectRole::Point));
}

// The project files of an M-Bus compile, each read once for both builds.
// M_Bus.xml goes element by element straight into the network reader, with
// no document between: the network is all the compile takes from it. A file
// that cannot be read stops the compile at once; a variable the reader
// refuses stops it at the first build that reads the network.
struct MBusSources
{
    explicit MBusSources(const CompileJob &job)
        : productType(job.productType), parGen(job.parGen())
    {
        mbus::MBusNetworkReader reader(productType);
        QString error;
        networkPresent = core::scanRowFile(
                job.paths.File_M_Bus,
                [&reader](int depth, const QXmlStreamReader &xml) { return reader.element(depth, xml); },
                &error, mbus::MBusNetworkContent);
        if (!error.isEmpty())
            throw CompileError(error);
        if (networkPresent)
            reader.finish(network, &networkError);
    }
    ProjectValues values() const { return ProjectValues(parGen.root()); }
    MBusNetworkTables read(MBusReaderKind kind, bool wiredPresent = true) const
    {
        if (!networkPresent)
            return MBusNetworkTables();
        if (!networkError.isEmpty())
            throw CompileError(networkError);
        MBusNetworkTables tables;
        try {
            tables = readMBusNodes(network, kMBusFile, kind, wiredPresent);
        } catch (const FieldBeyondError &) {
            requireEditorRules(); // a value the editor refuses is told in its words
            throw;
        }
        requireEditorRules();
        return tables;
    }
    // The enabled wired nodes with an enabled variable: those a compile reads.
    int wiredNodes() const
    {
        int count = 0;
        for (const mbus::TNodo &n : network)
            count += int(n.MBus_Type == 1 && mbus::MBus_Node_Of(n).has_value());
        return count;
    }
    // The editor's OK rules, once per compile, after the reader's own stops.
    void requireEditorRules() const
    {
        if (rulesChecked)
            return;
        requireNetworkRules(network, kMBusFile, productType, access::objectNameLength(values()));
        rulesChecked = true;
    }

    int productType;
    const core::XmlDocument &parGen; // the compile's reading, owned by the job
    bool networkPresent = false;
    mbus::MBusNetwork network; // as the network reader reads M_Bus.xml
    QString networkError;
    mutable bool rulesChecked = false;
};

// Stops the compile when an image needs more bytes than its bank carries.
void requireBytes(int length, int limit, const QString &what)
{
    if (length > limit)
        throw CompileError(QStringLiteral("%1 needs %2 bytes; the bank carries at most %3.").arg(what).arg(length).arg(limit));
}

// The registry's readers of models 1, 20 and 21 (mbusReaders), in this order.
enum MBusReader : std::size_t { BlockDReader, TrailerReader, ClassicReader };

// The 66 bytes of line parameters at the end of the MS/TP bank.
constexpr int LineParametersSize = 66;

int writeLineParameters(ByteImage &bank, int at, const ParamReader &reader, const ProjectValues &values, int nodes,
                        const ObjectCounts &counts)
{
    ParamBlock line(QStringLiteral("MS/TP line parameters"));
    readParGen(reader, values, line);
    line.u8(8, quint32(nodes));
    for (int type = 0; type <= Text; ++type)
        line.u32(10 + 4 * type, counts[std::size_t(type)]);
    line.u32(62, counts[Analog] + counts[DateTime] + counts[Integer] + counts[Text]);
    bank.put(at, line.bytes().left(LineParametersSize));
    return at + LineParametersSize;
}

// Compile_MBus_MSTP: node tables from offset 12, the object records at the
// next multiple of 4, the name pool, the line parameters.
QByteArray compileMstp(const CompileJob &job, const MBusSources &sources, const ProjectValues &values)
{
    const MBusNetworkTables tables = sources.read(MBusReaderKind::Mstp);
    const std::vector<const MBusNodeList *> lists{&tables.wired};
    const bool longNames = values.flag(QLatin1String(key::BACnet_Desc_Chars_Limit));
    const int objectCount = Count_MBus_Objects(lists, MBusReaderKind::Mstp);
    requireCapacity(objectCount, mbusObjectLimit(longNames), QStringLiteral("BACnet objects"), kMBusFile);

    const int textsEnd = MstpRecords + recordsLength(tables.wired);
    const int objectsAt = (textsEnd + 3) & ~3;
    requireBytes(objectsAt + objectCount * BacnetObject::Size + BacnetObjectTable::PoolSize + LineParametersSize,
                 Bank1Capacity,
                 QStringLiteral("The MS/TP bank"));

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    bank1.reserve(objectsAt + objectCount * BacnetObject::Size + BacnetObjectTable::PoolSize
                  + (values.exists() ? LineParametersSize : 0));
    bank1.u32(0, MstpRecords);
    writeNodeRecords(bank1, MstpRecords, 0, tables.wired);
    bank1.fill(textsEnd, objectsAt - textsEnd, 0);
    bank1.u32(4, quint32(objectsAt));

    // The bank carries no reset objects; the table keeps them only for their names.
    BacnetObjectTable objects(objectCount + ResetObjects, longNames ? 32 : 16,
                              MstpBankAddress + quint32(objectsAt + BacnetObject::Size * objectCount));
    Build_MBus_Objects(objects, lists, MBusReaderKind::Mstp);
    const std::vector<CompiledObject> &listed = objects.objects();
    job.describe(ObjectImage::Classic, std::vector<CompiledObject>(listed.begin(), listed.begin() + objectCount));
    int end = objects.writeRecordsAndPool(bank1, objectsAt, objectCount);
    bank1.u32(8, quint32(end));
    if (values.exists())
        end = writeLineParameters(bank1, end, job.reader(ClassicReader), values, int(tables.wired.nodes.size()),
                                  objects.counts());
    bank1.setLength(end);
    return bank1.result();
}

} // namespace

int Count_MBus_Objects(const std::vector<const MBusNodeList *> &lists, MBusReaderKind kind)
{
    int count = 0;
    forEachNode(lists, [&](const TMBus_Nodo &node, const TMBus_Add_Nodo &) {
        count += int(mbus::servesNodeObject(node.Node_State)) + int(mbus::servesNodeObject(node.Ident_Num));
        for (const TMBus_Variabile &v : node.Vars)
            count += int(objectType(v, node.Var_Type, kind) != NoObject);
    });
    return count;
}

void Build_MBus_Objects(BacnetObjectTable &objects, const std::vector<const MBusNodeList *> &lists,
                        MBusReaderKind kind)
{
    const int total = Count_MBus_Objects(lists, kind) + ResetObjects;
    requireCapacity(total, objects.imageRecords(), QStringLiteral("BACnet objects"), kMBusFile);
    objects.reserve(objects.count() + total);
    // One walk finds each variable's slot in the type order; then each type
    // takes its objects in node order, a node's own objects before its
    // variables. The types follow in the order of the table.
    constexpr std::array<int, 4> order = {Analog, DateTime, Integer, Text};
    const auto slot = [&order](int type) { return int(std::find(order.begin(), order.end(), type) - order.begin()); };
    std::vector<quint8> typeSlots;
    forEachNode(lists, [&](const TMBus_Nodo &node, const TMBus_Add_Nodo &) {
        for (const TMBus_Variabile &v : node.Vars)
            typeSlots.push_back(quint8(slot(objectType(v, node.Var_Type, kind))));
    });
    for (std::size_t s = 0; s < order.size(); ++s) {
        const int type = order[s];
        std::size_t next = 0;
        forEachNode(lists, [&](const TMBus_Nodo &node, const TMBus_Add_Nodo &add) {
            if (type == Analog || type == Integer)
                addNodeObjects(objects, node, add, type == Analog ? 129 : 1, type);
            for (std::size_t k = 0; k < node.Vars.size(); ++k) {
                if (typeSlots[next++] == s)
                    addVariableObject(objects, node, add, k, type);
            }
        });
    }
    CompiledObject command;
    command.role = ObjectRole::Command;
    for (const char *name : mbus::CommandObjectNames)
        objects.add(Reset, BacnetObject{0, NoUnits, 4, 1, 0, 0, 0}, QLatin1String(name), kMBusFile, command);
}

QByteArray Merge_Banks_20(const QByteArray &bank1, const QByteArray &objectBank)
{
    requireBytes(int(bank1.size()), MergedObjectBank, QStringLiteral("Bank 1 before the merged object bank"));
    QByteArray merged = bank1;
    merged.append(QByteArray(MergedObjectBank - bank1.size(), '\0'));
    merged.append(objectBank);
    return merged;
}

namespace {

std::vector<BankFile> compileClassic(const CompileJob &job, const MBusSources &sources)
{
    const ProjectValues values = sources.values();
    const int bacnetType = values.number(QLatin1String(key::BACnet_Type), 0);
    if (bacnetType != 0)
        return {BankFile{QStringLiteral("bank1.bin"), compileMstp(job, sources, values)}};

    ParamBlockA block(job.productType);
    const ReaderState state = readParGen(job.reader(ClassicReader), values, block);
    const MBusNetworkTables tables = sources.read(MBusReaderKind::Classic);
    const std::vector<const MBusNodeList *> lists{&tables.wired};

    const int records = mbusObjectLimit(state.longNames);
    BacnetObjectTable objects(records, state.longNames ? 32 : 16,
                              ObjectBankAddress + quint32(records * BacnetObject::Size));
    Build_MBus_Objects(objects, lists, MBusReaderKind::Classic);
    job.describe(ObjectImage::Classic, objects.takeObjects());
    ByteImage bank2(Bank2Capacity, QStringLiteral("bank2.bin"));
    bank2.reserve(records * BacnetObject::Size + BacnetObjectTable::PoolSize);
    bank2.setLength(objects.writeRecordsAndPool(bank2, 0, records));

    block.setObjectCounts(objects.counts());
    const int blockEnd = ClassicBlockOffset + 9 + recordsLength(tables.wired) + (values.exists() ? WiredTrailerSize : 0);
    requireBytes(blockEnd, Bank1Capacity, QStringLiteral("Bank 1"));
    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    bank1.reserve(blockEnd);
    block.writeInto(bank1, 0);
    bank1.setLength(writeWiredBlock(bank1, ClassicBlockOffset, 0, false, tables.wired, values, job.reader(TrailerReader)));

    std::vector<BankFile> files{bankFile(QStringLiteral("bank1.bin"), bank1), bankFile(QStringLiteral("bank2.bin"), bank2)};
    if (job.productType == 20)
        files.push_back({QStringLiteral("bank3.bin"), Merge_Banks_20(files[0].bytes, files[1].bytes)});
    return files;
}

CombinedImage compileCombined(const CompileJob &job, const MBusSources &sources)
{
    const ProjectValues values = sources.values();
    ParamBlockD block;
    const ReaderState state = readParGen(job.reader(BlockDReader), values, block);
    const bool wiredPresent =
        job.productType != 21 || values.number(QLatin1String(key::Sel_Dev_MBus_Present), 0) == 1;
    const MBusNetworkTables tables = sources.read(MBusReaderKind::Combined, wiredPresent);
    if (const int leftOut = wiredPresent ? 0 : sources.wiredNodes())
        job.notice(WiredNodesLeftOut, QString::number(leftOut));

    // A table cut at its block's end would end inside a record: stop instead.
    const int wirelessLength = recordsLength(tables.wireless);
    const int wiredLength = CombinedHeader + recordsLength(tables.wired) + (values.exists() ? WiredTrailerSize : 0);
    if (wirelessLength > WirelessBlockSize)
        throw CompileError(QStringLiteral("Error!!! Too many varaibles selected for wM-Bus"));
    if (wiredLength > WiredBlockLimit)
        throw CompileError(QStringLiteral("Error!!! Too many varaibles selected for M-Bus"));

    ByteImage wireless(WirelessBlockSize, QStringLiteral("wireless table"));
    wireless.setLength(writeNodeRecords(wireless, 0, 0, tables.wireless));
    ByteImage wired(WiredBlockLimit, QStringLiteral("wired table"));
    wired.setLength(writeWiredBlock(wired, 0, WiredAddressBase, true, tables.wired, values, job.reader(TrailerReader)));

    const int records = mbusObjectLimit(state.longNames);
    BacnetObjectTable objects(records, state.longNames ? 32 : 16,
                              CombinedLoadBase + quint32(records * BacnetObject::Size));
    Build_MBus_Objects(objects, {&tables.wired, &tables.wireless}, MBusReaderKind::Combined);
    job.describe(ObjectImage::Combined, objects.takeObjects());
    block.setObjectCounts(objects.counts());
    block.u8(blockD::WirelessDevices, quint32(tables.devices.count()));

    ByteImage image(Bank3Capacity, QStringLiteral("combined image"));
    image.reserve(WiredBlockOffset + wired.length());
    objects.write(image, 0);
    image.put(WirelessBlockOffset, wireless.result());
    image.fill(WirelessBlockOffset + wireless.length(), WirelessBlockSize - wireless.length(), 0);
    tables.devices.write(image, DeviceTableOffset);
    block.writeInto(image, BlockDOffset);
    image.put(WiredBlockOffset, wired.result());
    image.setLength(WiredBlockOffset + wired.length());
    return CombinedImage{image.result(), wireless.result()};
}

} // namespace

const ParamReader &mstpLineReader()
{
    using namespace rule;
    static const ParamReader reader{
        {},
        {setFor(Type2, 0, 1, 1), number(AnyType, key::BACnet_Ser_Baudrate, 1, 1, 3),
         number(AnyType, key::BACnet_Ser_Parity, 2, 1, 0), number(AnyType, key::BACnet_Ser_ID, 3, 1, 0),
         number(AnyType, key::Meter_Baud, 4, 1, 0), number(AnyType, key::Meter_Par, 5, 1, 2),
         number(AnyType, key::Meter_Req_Delay, 6, 2, 100), number(AnyType, key::Meter_NS_Error_Code, 9, 1, 255),
         text(AnyType, key::BACnet_Ser_NAME_STA, 42, QStringLiteral("devicename1")),
         number(AnyType, key::BACnet_Ser_ID, 58, 4, 1)}};
    return reader;
}

std::vector<const ParamReader *> mbusReaders(int productType, int bacnetType)
{
    std::vector<const ParamReader *> readers{&blockDReader(productType), &wiredTrailerReader()};
    if (productType != 21)
        readers.push_back(bacnetType == 0 ? blockAReader(productType) : &mstpLineReader());
    return readers;
}

std::vector<BankFile> Compile_MBus_Classic(const CompileJob &job) { return compileClassic(job, MBusSources(job)); }

CombinedImage Compile_wMBus(const CompileJob &job) { return compileCombined(job, MBusSources(job)); }

std::vector<BankFile> Compile_MBus(const CompileJob &job)
{
    const MBusSources sources(job);
    const CombinedImage combined = compileCombined(job, sources);
    std::vector<BankFile> files = compileClassic(job, sources);
    const auto has = [&files](const char *name) {
        return std::any_of(files.begin(), files.end(), [name](const BankFile &f) { return f.name == QLatin1String(name); });
    };
    // Model 20 on MS/TP sends the wireless table as bank 2.
    if (job.productType == 20 && !has("bank2.bin"))
        files.push_back({QStringLiteral("bank2.bin"), combined.wirelessBlock});
    if (!has("bank3.bin"))
        files.push_back({QStringLiteral("bank3.bin"), combined.image, true});
    return files;
}

std::vector<BankFile> Compile_wMBus_Banks(const CompileJob &job)
{
    // bank_T.bin is written as the converter's tools expect it, though no
    // update operation sends it.
    return {{QStringLiteral("bank1.bin"), Compile_wMBus(job).image, true},
            {QStringLiteral("bank_T.bin"), QByteArray::fromHex("01000000")}};
}

} // namespace compiler
