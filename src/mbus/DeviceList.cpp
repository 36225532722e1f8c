/*
 * Converts configured devices between their XML form and memory, and derives from them the objects
 * and output bytes they give. On loading, readGatewayDevices supplies the stored fields,
 * applyTemplate rebuilds the variables and the stored Enable values are laid over them by
 * position. On saving, deviceListDocument writes the devices and puts the kept elements back among
 * them. The name, description and byte counts rest on the same few rules for status rows and
 * object types, so a change to one of those rules reaches all of them.
 */
#include "mbus/DeviceList.h"

#include "core/TextRules.h"
#include "mbus/GatewayDevices.h"

#include <QFileInfo>

namespace mbus {

namespace {

const QString Device_List_Version = QStringLiteral("2.001");

// The counterpart of storedSwitch: what is written here reads back as the same value.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Of each variable only Enable is written, so its place in Vars_List is the sole link to its
// template row at the next load. Num_Variables is taken from the list itself and cannot differ
// from the number of Var elements.
core::XmlElement deviceElement(const TDevice_DV &d)
{
    core::XmlElement device(QStringLiteral("Device"));
    device.addTextChild(QStringLiteral("Template"), d.Template_File);
    device.addTextChild(QStringLiteral("Description"), d.Description);
    device.addTextChild(QStringLiteral("ID_Type"), QString::number(d.ID_Type));
    device.addTextChild(QStringLiteral("ID_MBus"), d.ID_MBus);
    device.addTextChild(QStringLiteral("Node_State"), flag(d.Node_State));
    device.addTextChild(QStringLiteral("Identification_Number"), flag(d.Ide_Number));
    device.addTextChild(QStringLiteral("MSB"), d.MSB);
    device.addTextChild(QStringLiteral("SST"), d.SST);
    device.addTextChild(QStringLiteral("Third_Field"), d.Third_Field);
    device.addTextChild(QStringLiteral("Num_Variables"), QString::number(d.Vars_List.size()));
    core::XmlElement vars(QStringLiteral("List_Vars"));
    for (const TVar_Dev &v : d.Vars_List)
        vars.addChild(QStringLiteral("Var")).addTextChild(QStringLiteral("Enable"), flag(v.Enable));
    device.children().push_back(std::move(vars));
    return device;
}

} // namespace

StoredConverter storedConverter(const core::XmlElement &root)
{
    StoredConverter converter;
    if (const core::XmlElement *type = root.child(QStringLiteral("Type_Converter")))
        converter.text = type->childText(QStringLiteral("Index"));
    const int index = core::parseInt(converter.text, 0);
    // A stored "4" is kept and "5" or "-1" becomes No_Converter; the original text stays in
    // converter.text either way.
    converter.index = index >= 0 && index < Converter_Count ? index : No_Converter;
    return converter;
}

bool storedSwitch(const QString &text)
{
    return text == QLatin1String("1");
}

// ID types 1, 2 and -1 all count as secondary, so devices that differ only in those types compare
// as the same meter.
DeviceMeter deviceMeter(qint32 idType, const QString &idMBus)
{
    return {idType != 0, core::parseInt64(idMBus, 0)};
}

// The template must not be null. Set MSB, SST and Third_Field before the call: the object names
// are composed here once and do not follow a later change of those fields.
void applyTemplate(TDevice_DV &device, std::shared_ptr<const GatewayTemplate> tpl)
{
    device.Device_Type = tpl->Device_Type;
    device.Delete_Vars_List();
    for (const GatewayVar &t : tpl->Variables) {
        // Status rows get no entry, so an index into Vars_List counts data rows only. With two
        // status rows followed by A and B, A has index 0, not 2.
        if (t.statusRow)
            continue;
        TVar_Dev v;
        v.Frame_Num = t.FrameNumber;
        v.Position = t.PositionInFrame;
        v.Object_Type = t.ObjectType;
        v.Post_Ope = t.PostOperation;
        v.Frame = frameText(t.Frame);
        v.Units = t.Units;
        v.ObjectName = composeObjectName(t.Name, device.MSB, device.SST, device.Third_Field);
        v.Description = t.Description;
        device.Vars_List.append(v);
    }
    // Moved last, because the loop above still reads the template through tpl.
    device.tpl = std::move(tpl);
}

QString deviceName(const TDevice_DV &device)
{
    // The negative case covers the -1 that readDevice stores for an unreadable type; a type such
    // as 2 is shown with its number.
    const QString type = device.ID_Type == 0 ? QStringLiteral("Primary")
                       : device.ID_Type == 1 ? QStringLiteral("Secondary")
                       : device.ID_Type < 0  ? QStringLiteral("ID Type not a number")
                                             : QStringLiteral("ID Type %1").arg(device.ID_Type);
    // The three values go in with a single arg call, so a "%1" inside a stored file name is left
    // as text and not replaced.
    return QStringLiteral("M-Bus ID %1 (%2, %3)")
        .arg(core::quotedValue(device.ID_MBus), type, core::quotedValue(device.Template_File));
}

StatusObjects deviceStatus(const TDevice_DV &device)
{
    return statusObjects(device.tpl ? device.tpl->statusRows() : 0, device.Node_State, device.Ide_Number);
}

namespace {

// The status rows of the device's template that give it an object, in order.
template <class Take>
void forServedStatusRows(const TDevice_DV &device, Take take)
{
    if (!device.tpl)
        return;
    const StatusObjects status = deviceStatus(device);
    qsizetype k = 0;
    for (const GatewayVar &v : device.tpl->Variables) {
        // The counter advances only when statusRow holds, since && stops before k++ on a data row.
        // For the rows status, data, status the two status rows are numbered 0 and 1, wherever
        // they stand in the template.
        if (v.statusRow && servesStatusRow(status, k++))
            take(v);
    }
}

} // namespace

// Status names are composed at each call, while a variable's name is the one applyTemplate stored.
QStringList deviceObjectNames(const TDevice_DV &device)
{
    QStringList names;
    forServedStatusRows(device, [&](const GatewayVar &v) {
        names << composeObjectName(v.Name, device.MSB, device.SST, device.Third_Field);
    });
    for (const TVar_Dev &v : device.Vars_List) {
        if (v.Enable)
            names << v.ObjectName;
    }
    return names;
}

// Walks the same rows under the same conditions as deviceObjectNames; a filter changed in one must
// change in the other, or names and descriptions no longer pair up by index.
QStringList deviceObjectDescriptions(const TDevice_DV &device)
{
    QStringList descriptions;
    forServedStatusRows(device, [&](const GatewayVar &v) { descriptions << v.Description; });
    for (const TVar_Dev &v : device.Vars_List) {
        if (v.Enable)
            descriptions << v.Description;
    }
    return descriptions;
}

TDevice_DV readDevice(const core::XmlElement &element)
{
    TDevice_DV d;
    d.Template_File = element.childText(QStringLiteral("Template"));
    d.Description = element.childText(QStringLiteral("Description"));
    d.ID_Type = core::tryParseInt(element.childText(QStringLiteral("ID_Type"))).value_or(-1);
    d.ID_MBus = element.childText(QStringLiteral("ID_MBus"));
    d.Node_State = storedSwitch(element.childText(QStringLiteral("Node_State")));
    d.Ide_Number = storedSwitch(element.childText(QStringLiteral("Identification_Number")));
    // The node record holds each switch in a byte as 0 or 1; another text
    // would be written as off while the file says otherwise.
    for (const char *name : {"Node_State", "Identification_Number"}) {
        const QString text = element.childText(QLatin1String(name));
        // Only the first fault is kept. A missing element gives an empty text, which is neither
        // "0" nor "1" and so counts as a fault too.
        if (d.Switch_Fault.isEmpty() && text != QLatin1String("0") && !storedSwitch(text))
            d.Switch_Fault = QLatin1String(name) + QLatin1Char(' ') + core::quotedValue(text);
    }
    d.MSB = element.childText(QStringLiteral("MSB"));
    d.SST = element.childText(QStringLiteral("SST"));
    d.Third_Field = element.childText(QStringLiteral("Third_Field"));
    return d;
}

DeviceListFile Load_Configuration(const QString &path, const QString &templateDir)
{
    DeviceListFile result;
    GatewayDeviceList list;
    if (!readGatewayDevices(path, templateDir, list, &result.error, DeviceReading::Window)) {
        result.status = DeviceListStatus::Failed;
        return result;
    }
    // The status is still its initial Missing here.
    if (!list.found)
        return result;
    result.status = DeviceListStatus::Read;
    result.converterIndex = list.converterIndex;
    for (const GatewayDevice &d : std::as_const(list.devices)) {
        TDevice_DV device = d.fields;
        // Must come before the Enable loop, as it replaces the variables with new ones that are
        // all enabled. Enabled needs an entry for each data row, because at(k) does not extend the
        // list.
        applyTemplate(device, d.fields.tpl);
        for (qsizetype k = 0; k < device.Vars_List.size(); ++k)
            device.Vars_List[k].Enable = d.Enabled.at(k);
        result.devices.append(device);
    }
    result.apart = list.apart;
    return result;
}

core::XmlDocument deviceListDocument(int converterIndex, const QVector<TDevice_DV> &devices,
                                     const QVector<ApartDevice> &kept)
{
    core::XmlDocument document(QStringLiteral("Configuration_MBus_BACnet"));
    document.setVersionComment(Device_List_Version);
    core::XmlElement &root = document.root();
    root.addChild(QStringLiteral("Type_Converter"))
            .addTextChild(QStringLiteral("Index"), QString::number(converterIndex));

    core::XmlElement list(QStringLiteral("List_Devices"));
    // A kept device goes back to its place while the devices before it are
    // the same; the rest follow the last device.
    qsizetype next = 0;
    // Positions are compared with the number of elements already written, so kept must be in
    // ascending order: the loop stops at the first one that does not fit yet. With kept positions
    // 1 and 3 and devices A and B, the result is A, kept 1, B, kept 3. If A is removed, B comes
    // first and both kept ones follow it.
    auto addKept = [&](bool all) {
        while (next < kept.size() && (all || kept.at(next).position <= qsizetype(list.children().size())))
            list.children().push_back(kept.at(next++).element);
    };
    for (const TDevice_DV &device : devices) {
        addKept(false);
        list.children().push_back(deviceElement(device));
    }
    addKept(true);
    root.children().push_back(std::move(list));
    return document;
}

bool Save_Configuration(const QString &path, int converterIndex, const QVector<TDevice_DV> &devices,
                        const QVector<ApartDevice> &kept, QString *error)
{
    return deviceListDocument(converterIndex, devices, kept).save(path, error);
}

// Shared by buildsDataPoint and deviceOutputBytes, so the rows that give a point and the bytes
// counted for them stay in step.
bool takesOutputBytes(qint32 objectType)
{
    return objectType == 2 || objectType == 13 || objectType == 23;
}

StatusObjects statusObjects(qsizetype statusRows, bool nodeStateTicked, bool identNumberTicked)
{
    // With one status row and both boxes ticked, only nodeState is set.
    return {nodeStateTicked && statusRows >= 1, identNumberTicked && statusRows >= 2};
}

bool servesStatusRow(const StatusObjects &status, qsizetype row)
{
    return row == 0 ? status.nodeState : row == 1 && status.identNumber;
}

bool buildsDataPoint(int productType, qint32 objectType)
{
    return (productType != 1002 && productType != 1003) || takesOutputBytes(objectType);
}

// The types must already be limited to enabled rows; nothing here filters them. Both status
// objects and the types 2, 3 and 13 make 2 + 2 = 4 values, hence 16 bytes.
int deviceOutputBytes(const StatusObjects &status, const QVector<qint32> &enabledTypes)
{
    int values = int(status.nodeState) + int(status.identNumber);
    for (qint32 type : enabledTypes)
        values += int(takesOutputBytes(type));
    return values * OutputValueBytes;
}

} // namespace mbus
