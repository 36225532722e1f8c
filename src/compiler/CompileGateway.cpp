#include "compiler/CompileGateway.h"

#include "access/BACnetObjects.h"
#include "access/CheckedTables.h"
#include "compiler/BroadcastTable.h"
#include "compiler/CompileError.h"
#include "compiler/GeneralBlockDV.h"
#include "compiler/ProjectValues.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "core/UComon.h"
#include "mbus/DeviceList.h"
#include "mbus/GatewayConfiguration.h"
#include "mbus/GatewayDevices.h"
#include "mbus/MBusEditorChecks.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <limits>

namespace compiler {

namespace {

// Device address of the node table: the general block's own address 0x50800
// plus its 2048 bytes.
constexpr quint32 TablesBase = 0x51000;
// Address of the first name in the second memory.
constexpr quint32 NamesBase = 0x400;
constexpr int NameField = mbus::GatewayNameLength;
constexpr int WriteFrameBytes = 10;
constexpr int RequestFrameBytes = 26;

// A value read for a record field; one that does not fit stops the compile.
quint32 field(qint64 value, qint64 max, const QString &place, const char *what)
{
    if (value < 0 || value > max)
        throw CompileError(QStringLiteral("%1: %2 %3 does not fit its field (0 to %4).")
                               .arg(place, QLatin1String(what)).arg(value).arg(max));
    return quint32(value);
}
quint32 byteField(qint64 value, const QString &place, const char *what) { return field(value, 255, place, what); }

QByteArray frameBytes(const QVector<qint32> &values, int size, const QString &place)
{
    QByteArray bytes(size, '\0');
    // The template check holds a write frame to its length: bytes past it
    // are the record's padding, never sent.
    for (int i = 0; i < size && i < values.size(); ++i)
        bytes[i] = char(byteField(values[i], place, "Byte_Frame"));
    return bytes;
}

struct MBusVarRecord
{
    static constexpr int Size = 10;
    quint8 FrameNum = 0, Pos_Frame = 0, Dimension = 0, MoreVars = 0;
    quint32 Pos_Array = 0;
    quint8 ObjType = 0, PostOpe = 0;

    void write(ByteImage &image, int at) const
    {
        image.u8(at, FrameNum);
        image.u8(at + 1, Pos_Frame);
        image.u8(at + 2, Dimension);
        image.u8(at + 3, MoreVars);
        image.u32(at + 4, Pos_Array);
        image.u8(at + 8, ObjType);
        image.u8(at + 9, PostOpe);
    }
};

struct WriteVarRecord
{
    static constexpr int Size = 24;
    quint8 FrameNum = 0, Pos_Frame = 0, LenFrame = 0, ObjType = 0;
    QByteArray Frame;
    quint32 ObjInstance = 0, Pos_Array = 0;
    quint8 PostOpe = 0, Dimension = 0;

    void write(ByteImage &image, int at) const
    {
        image.u8(at, FrameNum);
        image.u8(at + 1, Pos_Frame);
        image.u8(at + 2, LenFrame);
        image.u8(at + 3, ObjType);
        image.put(at + 4, Frame);
        image.u32(at + 14, ObjInstance);
        image.u32(at + 18, Pos_Array);
        image.u8(at + 22, PostOpe);
        image.u8(at + 23, Dimension);
    }
};

struct RequestRecord
{
    static constexpr int Size = 33;
    quint8 Step = 0, FrameNum = 0, LenFrame = 0;
    QByteArray Frame;
    quint8 ByteToChange = 0, Reply = 0, NextStep = 0, VarForFrame = 0;

    void write(ByteImage &image, int at) const
    {
        image.u8(at, Step);
        image.u8(at + 1, FrameNum);
        image.u8(at + 2, LenFrame);
        image.put(at + 3, Frame);
        image.u8(at + 29, ByteToChange);
        image.u8(at + 30, Reply);
        image.u8(at + 31, NextStep);
        image.u8(at + 32, VarForFrame);
    }
};

struct NodeRecord
{
    static constexpr int Size = 34;
    quint16 Dev_Type = 0;
    quint8 ID_Type = 0;
    quint32 ID_MBus = 0;
    quint32 Add_Vars = 0, Add_W_Vars = 0, Add_Reqs = 0;
    quint8 Num_Reqs = 0;
    quint8 Node_State = 0, Ide_Number = 0;
    quint32 Add_NS = 0, Add_IN = 0;
    int script = 0;                     // index into the scripts
    mbus::DeviceMeter meter;            // the meter it reads
    QString place;                      // the device, for messages
    std::vector<MBusVarRecord> vars;
    std::vector<WriteVarRecord> writeVars;

    void write(ByteImage &image, int at) const
    {
        image.u16(at, Dev_Type);
        image.u8(at + 2, ID_Type);
        image.u32(at + 3, ID_MBus);
        image.u16(at + 7, quint32(vars.size()));
        image.u32(at + 9, Add_Vars);
        image.u16(at + 13, quint32(writeVars.size()));
        image.u32(at + 15, Add_W_Vars);
        image.u8(at + 19, Num_Reqs);
        image.u32(at + 20, Add_Reqs);
        image.u8(at + 24, Node_State);
        image.u32(at + 25, Add_NS);
        image.u8(at + 29, Ide_Number);
        image.u32(at + 30, Add_IN);
    }
};

struct ObjectRecord
{
    static constexpr int Size = 24;
    quint8 FrameNum = 0, Pos_Frame = 0;
    quint32 Pos_Array = 0;
    quint16 Units = 0;
    quint8 Dimension = 0, Option = 0;
    quint32 PointerObjName = 0, PointerDesc = 0;
    int type = 0;
    QString ObjectName, Description;
    QString place;   // the template row and device it comes from, for messages
    ObjectRole role = ObjectRole::Point;
    ObjectOrigin origin;   // the device's meter

    void write(ByteImage &image, int at) const
    {
        image.u8(at, FrameNum);
        image.u8(at + 1, Pos_Frame);
        image.u32(at + 4, Pos_Array);
        image.u16(at + 8, Units);
        image.u8(at + 10, Dimension);
        image.u8(at + 11, Option);
        image.u32(at + 12, PointerObjName);
        image.u32(at + 16, PointerDesc);
    }
};

struct Script
{
    QString name;
    std::vector<RequestRecord> steps;
};

// Dimension of an object in the data array: with BACnet 1 byte for binary
// types, 4 for the rest; without, every value (status objects included)
// takes its output value's bytes.
quint8 dimensionOf(int type, bool bacnet)
{
    if (!bacnet)
        return mbus::OutputValueBytes;
    return (type == 3 || type == 4 || type == 5) ? 1 : 4;
}

// What the compile builds from the devices.
class GatewayBuild
{
public:
    GatewayBuild(int productType, quint32 deviceInstance)
        : m_productType(productType), m_bacnet(productType != 1002 && productType != 1003)
    {
        m_counters.Clear_Object_Counters();
        ObjectRecord reset;
        reset.Units = 95;
        reset.Dimension = 1;
        reset.Option = 3;
        reset.type = 5;
        reset.ObjectName = QStringLiteral("Device_%1_KVL_Reset_Converter").arg(deviceInstance);
        reset.Description = QStringLiteral("KVL_Reset_Converter");
        reset.place = QStringLiteral("the converter's reset object");
        reset.role = ObjectRole::Command;
        addObject(reset);
        // The reset object shares array position 0 with the first device object.
    }

    void addDevice(const mbus::GatewayDevice &d, const QString &file);

    const core::Object_Type_Counters &counters() const { return m_counters; }
    std::vector<NodeRecord> nodes;
    std::vector<ObjectRecord> objects;
    std::vector<Script> scripts;

private:
    void addObject(const ObjectRecord &o)
    {
        m_counters.Count_Object_Type(o.type);
        objects.push_back(o);
    }
    ObjectRecord object(const NodeRecord &node, const mbus::GatewayDevice &d, const mbus::GatewayVar &v, quint8 frame,
                        const QString &place, ObjectRole role);
    void addDataRow(NodeRecord &node, const mbus::GatewayDevice &d, const mbus::GatewayVar &v, const QString &place);
    int scriptOf(const mbus::GatewayTemplate &tpl, const QString &place);

    int m_productType;
    bool m_bacnet;
    core::Object_Type_Counters m_counters;
    quint32 m_position = 0;   // next place in the data array
};

ObjectRecord GatewayBuild::object(const NodeRecord &node, const mbus::GatewayDevice &d, const mbus::GatewayVar &v,
                                  quint8 frame, const QString &place, ObjectRole role)
{
    ObjectRecord o;
    o.role = role;
    o.origin = {node.ID_Type == 0 ? ObjectOrigin::Kind::Primary : ObjectOrigin::Kind::Secondary, node.ID_MBus};
    o.FrameNum = frame;
    o.Pos_Frame = quint8(byteField(v.PositionInFrame, place, "PositionInFrame"));
    o.Units = quint16(field(v.Units, 65535, place, "Units"));
    o.type = int(byteField(v.ObjectType, place, "ObjectType"));
    o.Pos_Array = m_position;
    o.Dimension = dimensionOf(o.type, m_bacnet);
    m_position += o.Dimension;
    o.Option = quint8(byteField(v.Options, place, "Options"));
    o.ObjectName = d.objectName(v);
    o.Description = v.Description;
    o.place = place;
    return o;
}

void GatewayBuild::addDataRow(NodeRecord &node, const mbus::GatewayDevice &d, const mbus::GatewayVar &v,
                              const QString &place)
{
    const quint8 frame = quint8(byteField(v.FrameNumber, place, "FrameNumber"));
    const quint8 position = quint8(byteField(v.PositionInFrame, place, "PositionInFrame"));
    const quint8 type = quint8(byteField(v.ObjectType, place, "ObjectType"));
    m_counters.Count_Object_Type(type);
    // The reading refuses a row that repeats an earlier row's frame and
    // position, so each object has a variable of its own.
    MBusVarRecord var;
    var.FrameNum = frame;
    var.Pos_Frame = position;
    var.Dimension = quint8(byteField(v.Dimension, place, "Dimension"));
    var.MoreVars = quint8(byteField(v.UsedInMoreVars, place, "UsedInMoreVars"));
    var.ObjType = type;
    var.PostOpe = quint8(byteField(v.PostOperation, place, "PostOperation"));
    var.Pos_Array = m_position;
    if (v.LengthWriteFrame > 0) {
        WriteVarRecord w;
        w.FrameNum = frame;
        w.Pos_Frame = position;
        w.ObjType = type;
        w.PostOpe = var.PostOpe;
        w.Dimension = var.Dimension;
        w.Pos_Array = var.Pos_Array;
        w.LenFrame = quint8(field(v.LengthWriteFrame, WriteFrameBytes, place, "LengthWriteFrame"));
        w.Frame = frameBytes(v.Frame, WriteFrameBytes, place);
        // The rank of its object among the objects of its type.
        const int count = m_counters.Get_Object_Type_Count(type);
        w.ObjInstance = count >= 1 ? quint32(count - 1) : 0;
        node.writeVars.push_back(w);
    }
    node.vars.push_back(var);
    objects.push_back(object(node, d, v, frame, place, ObjectRole::Point));
}

int GatewayBuild::scriptOf(const mbus::GatewayTemplate &tpl, const QString &place)
{
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        if (scripts[i].name == tpl.name)
            return int(i);
    }
    if (tpl.Requests.size() > 255)
        throw CompileError(QStringLiteral("%1: the request script has %2 steps; a device takes at most 255.")
                               .arg(place).arg(tpl.Requests.size()));
    Script s;
    s.name = tpl.name;
    for (const mbus::GatewayRequest &r : tpl.Requests) {
        const QString at = QStringLiteral("%1, request %2").arg(place).arg(r.row);
        RequestRecord step;
        step.Step = quint8(byteField(r.Step, at, "Step"));
        step.FrameNum = quint8(byteField(r.FrameNumber, at, "FrameNumber"));
        step.LenFrame = quint8(field(r.FrameLength, RequestFrameBytes, at, "FrameLength"));
        step.Frame = frameBytes(r.Frame, RequestFrameBytes, at);
        step.ByteToChange = quint8(byteField(r.ByteToChange, at, "ByteToChange"));
        step.Reply = quint8(byteField(r.Reply, at, "Reply"));
        step.NextStep = quint8(byteField(r.NextStep, at, "NextStep"));
        step.VarForFrame = quint8(byteField(r.VariablesForFrame, at, "VariablesForFrame"));
        s.steps.push_back(step);
    }
    scripts.push_back(s);
    return int(scripts.size() - 1);
}

void GatewayBuild::addDevice(const mbus::GatewayDevice &d, const QString &file)
{
    const QString place = QStringLiteral("%1, %2").arg(file, mbus::devicePlace(d));
    const mbus::GatewayTemplate &tpl = d.tpl();
    NodeRecord node;
    node.Dev_Type = quint16(field(tpl.Device_Type, 65535, place, "Device_Type"));
    node.ID_Type = quint8(byteField(d.fields.ID_Type, place, "ID_Type"));
    node.ID_MBus = field(core::parseInt64(d.fields.ID_MBus, 0), std::numeric_limits<quint32>::max(), place, "ID_MBus");
    node.meter = d.meter();
    node.place = mbus::devicePlace(d);

    // The node's flags are set where their objects are built, and only there.
    const mbus::StatusObjects status = d.status();
    node.Node_State = quint8(status.nodeState);
    node.Ide_Number = quint8(status.identNumber);

    const QString rowPlace = QStringLiteral("%1 (%2)").arg(tpl.name, mbus::devicePlace(d));
    int dataRow = 0;
    int statusRow = 0;
    for (const mbus::GatewayVar &v : tpl.Variables) {
        const QString at = QStringLiteral("%1, Var %2").arg(rowPlace).arg(v.row);
        if (!v.statusRow) {
            if (d.Enabled.at(dataRow++) && mbus::buildsDataPoint(m_productType, v.ObjectType))
                addDataRow(node, d, v, at);
            continue;
        }
        const int k = statusRow++;
        if (!mbus::servesStatusRow(status, k))
            continue;
        (k == 0 ? node.Add_NS : node.Add_IN) = m_position;
        addObject(object(node, d, v, 0, at, k == 0 ? ObjectRole::NodeState : ObjectRole::IdentNumber));
    }
    node.script = scriptOf(tpl, rowPlace);
    nodes.push_back(std::move(node));
}

// The configuration window's message text, in English.
// Two devices that read one meter (mbus::deviceMeter) stop the compile naming
// both, as the configuration window refuses them.
void requireOneDevicePerMeter(const std::vector<NodeRecord> &nodes, const QString &file)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            if (nodes[i].meter == nodes[j].meter)
                throw CompileError(QStringLiteral("%1: %2%3; %4")
                                       .arg(file, access::builtInTexts().text(mbus::SameDeviceEntry), nodes[i].place, nodes[j].place));
        }
    }
}

// Names and descriptions hold only characters that bank4.bin stores as typed
// and the description files carry unchanged, as the template editor and the
// configuration window require; another stops the compile naming the object.
void requireStorableNames(const std::vector<ObjectRecord> &objects, const QString &file)
{
    for (const ObjectRecord &o : objects) {
        for (const auto &[text, entry] : {std::pair(&o.ObjectName, core::ObjectNameEntry),
                                          std::pair(&o.Description, core::ObjectDescriptionEntry)}) {
            if (const auto detail = core::unstorableNameDetail(*text))
                throw CompileError(QStringLiteral("%1: %2: %3%4").arg(file, o.place, access::builtInTexts().text(entry), *detail));
        }
    }
}

// Object names are unique within the BACnet device, compared as the
// configuration window compares them (mbus::gatewayNameKey); a repeated one
// stops the compile naming both objects.
void requireUniqueNames(const std::vector<ObjectRecord> &objects, const QString &file)
{
    QHash<QString, const ObjectRecord *> seen;
    for (const ObjectRecord &o : objects) {
        const QString key = mbus::gatewayNameKey(o.ObjectName);
        if (key.isEmpty())
            continue;
        if (const ObjectRecord *first = seen.value(key)) {
            throw CompileError(QStringLiteral("%1: %2%3: %4; %5")
                                   .arg(file, access::builtInTexts().text(mbus::SameObjectNameEntry),
                                        core::quotedValue(key), first->place, o.place));
        }
        seen.insert(key, &o);
    }
}

// The devices left out because their template file is missing, named as the
// configuration window names them.
void noticeLeftOut(const CompileJob &job, const mbus::GatewayDeviceList &list)
{
    QStringList names;
    for (const mbus::ApartDevice &apart : list.apart)
        names << mbus::deviceName(mbus::readDevice(apart.element));
    if (!names.isEmpty())
        job.notice(mbus::DevicesLeftOutEntry, names.join(QStringLiteral("; ")), mbus::devicesLeftOutText());
}

// A table's records one after the other; returns the offset after them.
template <typename Record>
int writeRecords(ByteImage &image, int at, const std::vector<Record> &records)
{
    for (const Record &r : records) {
        r.write(image, at);
        at += Record::Size;
    }
    return at;
}

void requireCapacity(qint64 bytes, int capacity, const QString &bank)
{
    if (bytes > capacity)
        throw CompileError(QStringLiteral("%1 would take %2 bytes; the bank holds at most %3.")
                               .arg(bank).arg(bytes).arg(capacity));
}

// The device addresses of the tables; returns the object table's address.
quint32 assignAddresses(GatewayBuild &build)
{
    qint64 at = TablesBase + qint64(NodeRecord::Size) * qint64(build.nodes.size());
    for (NodeRecord &n : build.nodes) {
        n.Add_Vars = quint32(at);
        at += MBusVarRecord::Size * qint64(n.vars.size());
    }
    for (NodeRecord &n : build.nodes) {
        n.Add_W_Vars = quint32(at);
        at += WriteVarRecord::Size * qint64(n.writeVars.size());
    }
    std::vector<quint32> scriptAddress;
    for (const Script &s : build.scripts) {
        scriptAddress.push_back(quint32(at));
        at += RequestRecord::Size * qint64(s.steps.size());
    }
    for (NodeRecord &n : build.nodes) {
        n.Add_Reqs = scriptAddress[std::size_t(n.script)];
        n.Num_Reqs = quint8(build.scripts[std::size_t(n.script)].steps.size());
    }
    for (std::size_t h = 0; h < build.objects.size(); ++h) {
        build.objects[h].PointerObjName = quint32(NamesBase + 2 * NameField * h);
        build.objects[h].PointerDesc = quint32(NamesBase + 2 * NameField * h + NameField);
    }
    return quint32(at);
}

// The object table groups the counted types, each in list order; other
// types have no record but keep their names' slots in bank4.bin.
std::vector<ObjectRecord> objectTable(const std::vector<ObjectRecord> &objects)
{
    std::vector<ObjectRecord> table;
    for (int type : GatewayObjectTypes) {
        for (const ObjectRecord &o : objects) {
            if (o.type == type)
                table.push_back(o);
        }
    }
    return table;
}

// The objects as the description files list them: with an object table
// (BACnet), its records in table order, names and descriptions as bank4.bin
// stores them; without one, every object in the order built. An instance is
// the object's rank among those of its type.
std::vector<CompiledObject> describedObjects(const std::vector<ObjectRecord> &objects, bool stored)
{
    std::vector<CompiledObject> listed;
    QHash<int, quint32> ranks;
    for (const ObjectRecord &o : objects) {
        CompiledObject c;
        c.type = o.type;
        c.instance = ranks[o.type]++;
        c.name = stored ? QString::fromLatin1(access::storedObjectName(o.ObjectName, NameField)) : o.ObjectName;
        c.fullName = o.ObjectName;
        c.description = stored ? QString::fromLatin1(access::storedObjectName(o.Description, NameField))
                               : o.Description;
        c.unit = o.Units;
        c.written = o.Option != 0;
        c.option = o.Option;
        c.position = o.Pos_Array;
        c.role = o.role;
        c.origin = o.origin;
        listed.push_back(std::move(c));
    }
    return listed;
}

// Node, M-Bus variable, write variable and request tables from offset.
int writeTables(ByteImage &bank3, int offset, const GatewayBuild &build)
{
    int pos = writeRecords(bank3, offset, build.nodes);
    for (const NodeRecord &n : build.nodes)
        pos = writeRecords(bank3, pos, n.vars);
    for (const NodeRecord &n : build.nodes)
        pos = writeRecords(bank3, pos, n.writeVars);
    for (const Script &s : build.scripts)
        pos = writeRecords(bank3, pos, s.steps);
    return pos;
}

ByteImage namesImage(const std::vector<ObjectRecord> &objects, int length)
{
    ByteImage bank4(length, QStringLiteral("bank4.bin"));
    int at = 0;
    for (const ObjectRecord &o : objects) {
        bank4.text(at, NameField, o.ObjectName);
        bank4.text(at + NameField, NameField, o.Description);
        at += 2 * NameField;
    }
    return bank4;
}

} // namespace

std::vector<const ParamReader *> gatewayReaders(int productType, int)
{
    return {&generalBlockReader(productType)};
}

std::vector<BankFile> Compile_Banks_DV(const CompileJob &job)
{
    const bool bacnet = job.productType != 1002 && job.productType != 1003;
    GeneralBlockDV block;
    // ParGen.xml as the compile read it once, through its editor's check.
    const core::XmlDocument &parGen = job.parGen();
    readParGen(job.reader(0), ProjectValues(parGen.root()), block);

    mbus::GatewayDeviceList list;
    QString error;
    if (!mbus::readGatewayDevices(job.paths.File_M_Bus_Custom_DV, job.paths.Template_Dir, list, &error))
        throw CompileError(error);
    const QString file = QFileInfo(job.paths.File_M_Bus_Custom_DV).fileName();
    // The configuration window's check at OK: the converter's limits (every
    // device of the list counted) and the byte budget.
    const auto refuse = [&file](const access::CheckError &refusal) {
        throw CompileError(QStringLiteral("%1: %2").arg(file, refusal.message(access::builtInTexts())));
    };
    // Each stored device through the window's entry check, as OK runs it.
    for (const mbus::GatewayDevice &d : std::as_const(list.devices)) {
        if (const auto refusal = mbus::storedDeviceError(d.fields))
            refuse(*refusal);
    }
    const auto heating = std::count_if(list.devices.begin(), list.devices.end(), [](const mbus::GatewayDevice &d) {
        return mbus::isHeatingController(d.tpl().Device_Type);
    });
    if (const auto refusal = mbus::converterLimitError(list.converterIndex, list.listed, heating))
        refuse(*refusal);
    noticeLeftOut(job, list);
    GatewayBuild build(job.productType, block.readU32(generalDV::DeviceInstance));
    for (const mbus::GatewayDevice &d : std::as_const(list.devices))
        build.addDevice(d, file);
    if (job.productType == 1002) {
        // With the automatic count the area is what the devices fill.
        const mbus::ByteBudget budget = mbus::byteBudget(core::ParGenView(parGen.root()));
        const int used = mbus::usedBytes(list.devices);
        if (const auto refusal = mbus::budgetError(budget, used))
            refuse(*refusal);
        if (budget.Auto_Calc_Byte) {
            block.u32(generalDV::ProfinetLength, quint32(used));
            block.u32(generalDV::ProfinetInLength, quint32(used));
        }
        const qint32 length = qint32(block.readU32(generalDV::ProfinetLength));
        job.dataAreas({length, length});
    }
    // The edition reads the table whatever the BBMD flag; the banks of the
    // models without BACnet carry none, so their file is not read.
    const BroadcastTable bdt = BroadcastTable::read(job.paths, job.productType, bacnet);
    job.holds(ProjectTable::GatewayDevices, int(build.nodes.size()));
    job.holds(ProjectTable::BroadcastTable, int(bdt.entries().size()));

    const quint32 objectsAt = assignAddresses(build);
    const std::vector<ObjectRecord> table = objectTable(build.objects);
    // The broadcast table follows the object records written.
    const qint64 bdtAt = objectsAt + qint64(ObjectRecord::Size) * qint64(table.size());
    const qint64 tablesEnd = bacnet ? bdtAt + BroadcastTable::Size : qint64(objectsAt);
    const qint64 bank3Length = ParamBlock::Size + tablesEnd - qint64(TablesBase);
    const qint64 bank4Length = 2 * NameField * qint64(build.objects.size());
    requireCapacity(bank3Length, GatewayBank3Capacity, QStringLiteral("bank3.bin"));
    if (bacnet)
        requireCapacity(bank4Length, GatewayBank4Capacity, QStringLiteral("bank4.bin"));
    requireOneDevicePerMeter(build.nodes, file);
    if (bacnet) {
        requireStorableNames(build.objects, file);
        requireUniqueNames(build.objects, file);
    }

    block.setObjectCounts(build.counters());
    block.u32(generalDV::NodeTableAddress, TablesBase);
    block.u32(generalDV::ObjectTableAddress, objectsAt);
    block.u32(generalDV::NodeCount, quint32(build.nodes.size()));
    block.u32(generalDV::BdtAddress, quint32(bdtAt));

    job.describe(ObjectImage::Main, describedObjects(bacnet ? table : build.objects, bacnet));

    ByteImage bank3(int(bank3Length), QStringLiteral("bank3.bin"));
    block.writeInto(bank3, 0);
    const int requestsEnd = writeTables(bank3, ParamBlock::Size, build);
    if (!bacnet)
        return {bankFile(QStringLiteral("bank3.bin"), bank3)};
    bdt.write(bank3, writeRecords(bank3, requestsEnd, table));
    return {bankFile(QStringLiteral("bank3.bin"), bank3),
            bankFile(QStringLiteral("bank4.bin"), namesImage(build.objects, int(bank4Length)))};
}

} // namespace compiler
