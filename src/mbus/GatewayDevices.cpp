#include "mbus/GatewayDevices.h"

#include "access/CheckedTables.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

#include <QFileInfo>
#include <map>

namespace mbus {

namespace {

// Stops the reading; caught by readGatewayDevices.
struct ReadStop
{
    QString message;
};

// The elements of a Device that the compile reads once its template is there.
const char *const DeviceElements[] = {"ID_Type", "ID_MBus", "Node_State", "Identification_Number",
                                      "MSB", "SST", "Third_Field", "List_Vars"};

void requireChild(const core::XmlElement &element, const QString &name, const QString &place)
{
    if (!element.child(name))
        throw ReadStop{QStringLiteral("%1: the element %2 is missing.").arg(place, name)};
}

// A template read once for every device that names it.
struct TemplateReading
{
    std::shared_ptr<const GatewayTemplate> tpl;
    std::optional<access::CheckError> fault;
};

// Each data row's Enable from the device's List_Vars: the k-th entry for the
// k-th data row. Beyond the stored entries the compile stops and the window
// takes the row as on.
QVector<bool> storedEnables(const core::XmlElement &element, const GatewayTemplate &tpl, const QString &place,
                            bool strict)
{
    static const std::vector<core::XmlElement> none;
    const core::XmlElement *list = element.child(QStringLiteral("List_Vars"));
    const std::vector<core::XmlElement> &vars = list ? list->children() : none;
    QVector<bool> enabled;
    std::size_t k = 0;
    for (const GatewayVar &v : tpl.Variables) {
        if (v.statusRow)
            continue;
        if (k >= vars.size()) {
            if (strict)
                throw ReadStop{QStringLiteral("%1: List_Vars holds %2 entries; the template has more data rows.")
                                   .arg(place).arg(vars.size())};
            enabled.append(true);
            continue;
        }
        if (strict)
            requireChild(vars[k], QStringLiteral("Enable"), QStringLiteral("%1, List_Vars entry %2").arg(place).arg(k + 1));
        enabled.append(storedSwitch(vars[k].childText(QStringLiteral("Enable"))));
        ++k;
    }
    return enabled;
}

// The devices of List_Devices, each with its template read once per name.
void readDevices(const core::XmlElement &devices, const QString &file, const QString &templateDir,
                 GatewayDeviceList &list, bool strict)
{
    std::map<QString, TemplateReading> templates;
    int position = 0;
    for (const core::XmlElement &element : devices.children()) {
        GatewayDevice d;
        d.position = ++position;
        list.listed = position;
        d.fields = readDevice(element);
        const QString place = QStringLiteral("%1, %2").arg(file, deviceName(d.fields));
        if (strict)
            requireChild(element, QStringLiteral("Template"), place);
        const QString &name = d.fields.Template_File;
        auto [entry, added] = templates.try_emplace(name);
        TemplateReading &reading = entry->second;
        if (added)
            reading.tpl = loadDeviceTemplate(templateDir, name, &reading.fault);
        if (!reading.tpl) {
            if (strict && reading.fault)
                throw ReadStop{QStringLiteral("%1 (%2): %3")
                                   .arg(core::quotedValue(name), deviceName(d.fields),
                                        reading.fault->message(access::builtInTexts()))};
            list.apart.append({position - 1, element, reading.fault});
            continue;
        }
        if (strict) {
            for (const char *child : DeviceElements)
                requireChild(element, QLatin1String(child), place);
        }
        d.fields.tpl = reading.tpl;
        d.fields.Device_Type = reading.tpl->Device_Type;
        d.Enabled = storedEnables(element, *reading.tpl, place, strict);
        list.devices.append(std::move(d));
    }
}

} // namespace

GatewayDevice gatewayDevice(const TDevice_DV &device)
{
    GatewayDevice d;
    d.fields = device;
    d.fields.Delete_Vars_List();
    for (const TVar_Dev &v : device.Vars_List)
        d.Enabled.append(v.Enable);
    return d;
}

QString devicePlace(const GatewayDevice &device)
{
    return deviceName(device.fields);
}

bool readGatewayDevices(const QString &customPath, const QString &templateDir, GatewayDeviceList &list,
                        QString *error, DeviceReading reading)
{
    list = GatewayDeviceList();
    const QString file = QFileInfo(customPath).fileName();
    const bool strict = reading == DeviceReading::Compile;
    core::XmlDocument document;
    core::XmlError xmlError;
    switch (core::XmlDocument::load(customPath, document, &xmlError)) {
    case core::XmlDocument::LoadStatus::Ok:
        break;
    case core::XmlDocument::LoadStatus::Missing:
        return true;
    default:
        if (error)
            *error = file + QStringLiteral(": ")
                    + (xmlError.message.isEmpty() ? QStringLiteral("the file cannot be read") : xmlError.describe());
        return false;
    }
    list.found = true;
    list.converterIndex = storedConverter(document.root()).index;
    try {
        const core::XmlElement *devices = document.root().child(QStringLiteral("List_Devices"));
        if (strict)
            requireChild(document.root(), QStringLiteral("List_Devices"), file);
        if (devices)
            readDevices(*devices, file, templateDir, list, strict);
    } catch (const ReadStop &stop) {
        list = GatewayDeviceList();
        if (error)
            *error = stop.message;
        return false;
    }
    return true;
}

int usedBytes(const QVector<GatewayDevice> &devices)
{
    int bytes = 0;
    for (const GatewayDevice &d : devices) {
        QVector<qint32> enabledTypes;
        qsizetype dataRow = 0;
        for (const GatewayVar &v : d.tpl().Variables) {
            if (v.statusRow)
                continue;
            if (d.Enabled.value(dataRow++, false))
                enabledTypes.append(v.ObjectType);
        }
        bytes += deviceOutputBytes(d.status(), enabledTypes);
    }
    return bytes;
}

} // namespace mbus
