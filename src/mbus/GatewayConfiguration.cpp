/*
 * Keeps the gateway's list of devices as rows: builds them from the stored list, edits and checks
 * them, and writes them back. The vector of DeviceRow is the one state the functions hand around;
 * a row with asRead set carries the XML element it came from and is saved as that element, not
 * from its device fields. Adding or modifying runs the field check, then the template, the status
 * rows and the comparison with the other rows, and changes the vector only when all pass.
 * Check_Configuration judges the whole list, adding the converter's limits and the byte budget.
 * Checks stop at the first error; an empty optional means none.
 */
#include "mbus/GatewayConfiguration.h"

#include "access/BACnetObjects.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace mbus {

namespace {

struct Variant
{
    // Last part of the converter's name; it repeats the two numbers held in limits, so both must
    // be changed together.
    const char *size;
    ConverterLimits limits;
};

// Name suffix and limits of the five variants, by position.
const Variant Variants[Converter_Count] = {
    {"1-10", {1, 10}}, {"3-25", {3, 25}}, {"15-50", {15, 50}}, {"30-75", {30, 75}}, {"50-100", {50, 100}},
};

// The suffix carries the detail of this case, such as a name or a limit; english is a rule text
// given here in full, left empty where the entry number is enough.
access::CheckError entryError(int entry, const QString &suffix = QString(), const QString &english = QString())
{
    access::CheckError e;
    e.ruleEntry = entry;
    e.suffix = suffix;
    e.ruleText = english;
    return e;
}

// A ticked status box whose row the template lacks gives the device nothing.
std::optional<access::CheckError> statusRowError(const TDevice_DV &device)
{
    // Node State is tested first, so a device with both boxes ticked and neither row present is
    // told of Node State only.
    const StatusObjects status = deviceStatus(device);
    if (device.Node_State && !status.nodeState)
        return entryError(NoNodeStateRowEntry, QString(),
                          QStringLiteral("Error!! The template has no Node State row (its first row, Frame 0): "
                                         "Node State would give this device nothing"));
    if (device.Ide_Number && !status.identNumber)
        return entryError(NoIdentNumberRowEntry, QString(),
                          QStringLiteral("Error!! The template has no Identification Number row (its second row, "
                                         "Frame 0): Identification Number would give this device nothing"));
    return std::nullopt;
}

// A typed number by the program's one rule; -1 when it is none.
qint64 typedNumber(const QString &text)
{
    // The -1 lets callers use one test, n >= 0, for text that is no number and for negative
    // numbers alike.
    return core::tryParseInt(text).value_or(-1);
}

bool inRange(const QString &text, qint64 max)
{
    const qint64 n = typedNumber(text);
    return n >= 0 && n <= max;
}

bool sameMeter(const TDevice_DV &a, const TDevice_DV &b)
{
    // Compares what deviceMeter makes of type and ID rather than the typed texts, so the rule for
    // when two IDs mean one meter stays in that function.
    return deviceMeter(a.ID_Type, a.ID_MBus) == deviceMeter(b.ID_Type, b.ID_MBus);
}

// A template that is there but gives no device (loadDeviceTemplate's fault),
// led by the template's name.
access::CheckError templateRefusal(access::CheckError fault, const QString &name)
{
    // The fault from the loader does not name the template, so the name is put in front here;
    // fault is a copy, and the caller's stays as it was.
    fault.lead = core::quotedValue(name) + QStringLiteral(": ");
    return fault;
}

// A name the device's own objects repeat (its template, read as it stands,
// may give two of them one name).
std::optional<QString> repeatedOwnName(const TDevice_DV &device)
{
    // Keys are compared, but the name is returned as the device gives it, for the message. An
    // empty key never counts as a repeat, so several unnamed objects pass.
    QSet<QString> seen;
    for (const QString &name : deviceObjectNames(device)) {
        const QString key = gatewayNameKey(name);
        if (!key.isEmpty() && seen.contains(key))
            return name;
        seen.insert(key);
    }
    return std::nullopt;
}

// A name or description that the device's objects take from its template
// (read as it stands) with a character the device does not store as typed:
// the entry and the detail naming it.
std::optional<access::CheckError> unstorableName(const TDevice_DV &device)
{
    // All names are looked at before any description, so a bad name is reported even when a
    // description is bad too.
    for (const QString &name : deviceObjectNames(device)) {
        if (const auto detail = core::unstorableNameDetail(name))
            return entryError(core::ObjectNameEntry, *detail);
    }
    for (const QString &description : deviceObjectDescriptions(device)) {
        if (const auto detail = core::unstorableNameDetail(description))
            return entryError(core::ObjectDescriptionEntry, *detail);
    }
    return std::nullopt;
}

// A device that reads the meter of another row (340, naming that row), or whose objects take a
// name the device does not store as typed (unstorableName), or gives an object name
// that another row's objects already have (1517 followed by the name) or
// that its own objects repeat (1561 followed by the name): a BACnet device
// may hold an object name once. skip is the row being modified.
std::optional<access::CheckError> checkAgainstOtherRows(const QVector<DeviceRow> &rows, int skip,
                                                        const TDevice_DV &device)
{
    // With skip -1, as Add_Device passes it, no index matches and every row is compared.
    // Modify_Device passes its own index, or the row would clash with its own old meter and names.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i != skip && sameMeter(rows.at(i).device, device))
            return entryError(340, QStringLiteral("- ") + rowPlace(rows, i));
    }
    if (auto error = unstorableName(device))
        return error;
    if (const auto name = repeatedOwnName(device))
        return entryError(SameObjectNameEntry, core::quotedValue(*name));
    // The names of all other rows are gathered once as keys, so each name of the new device needs
    // a single lookup.
    QSet<QString> others;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (const QString &name : deviceObjectNames(rows.at(i).device)) {
            if (i != skip)
                others.insert(gatewayNameKey(name));
        }
    }
    for (const QString &name : deviceObjectNames(device)) {
        const QString key = gatewayNameKey(name);
        if (!key.isEmpty() && others.contains(key))
            return entryError(1517, core::shortValue(name));
    }
    return std::nullopt;
}

// ParGen.xml with PROFINET_NB_OUT set to the count; nothing, with missing
// set, when the file is missing, or with a message when it cannot be read.
std::optional<core::FileToSave> numByteParGenFile(const QString &parGenPath, int usedBytes, bool *missing,
                                                  QString *error)
{
    core::XmlDocument document;
    core::XmlError xmlError;
    // Three outcomes reach the caller: a document to save, nothing with missing set and no
    // message, or nothing with a message. saveDeviceRows goes on in the second case and stops in
    // the third.
    switch (core::XmlDocument::load(parGenPath, document, &xmlError, core::ParGenContent)) {
    case core::XmlDocument::LoadStatus::Ok:
        break;
    case core::XmlDocument::LoadStatus::Missing:
        *missing = true;
        return std::nullopt;
    default:
        if (error)
            *error = QFileInfo(parGenPath).fileName() + QStringLiteral(": ") + xmlError.describe();
        return std::nullopt;
    }
    document.root().setChildText(QLatin1String(core::pargen::PROFINET_NB_OUT), QString::number(usedBytes));
    return core::parGenFileToSave(document, parGenPath, error);
}

// The window's rows as the file gave them: the first two rows of one meter
// (1567) or the first object name given twice (1561, the name), each
// followed by the devices, as the compile names them.
std::optional<access::CheckError> repeatedInRows(const QVector<DeviceRow> &rows)
{
    // Both rows are named, since with stored rows neither one is the newcomer.
    const auto both = [&](qsizetype i, qsizetype j) {
        return rowPlace(rows, i) + QStringLiteral("; ") + rowPlace(rows, j);
    };
    // j starts after i, so a row is never compared with itself and each pair is met once, the
    // earlier row named first.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            if (sameMeter(rows.at(i).device, rows.at(j).device))
                return entryError(SameDeviceEntry, both(i, j));
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (auto error = unstorableName(rows.at(i).device)) {
            error->suffix += QStringLiteral("; ") + rowPlace(rows, i);
            return error;
        }
    }
    // Maps each key to the row that gave it first. One map serves all rows, so a name repeated
    // inside one device is found too; that row is then named twice in the message.
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (const QString &name : deviceObjectNames(rows.at(i).device)) {
            const QString key = gatewayNameKey(name);
            if (key.isEmpty())
                continue;
            if (const auto first = seen.constFind(key); first != seen.constEnd())
                return entryError(SameObjectNameEntry, core::quotedValue(name) + QStringLiteral(": ") + both(*first, i));
            seen.insert(key, i);
        }
    }
    return std::nullopt;
}

} // namespace

// The order follows Variants, so a position in this list is the converterIndex the other functions
// take. For product type 1002, position 1 gives "QH52339-IP-B2-3-25"; types other than 1002 and
// 1003 share the last prefix.
QStringList converterNames(int productType)
{
    const char *prefix = productType == 1002 ? "QH52339" : productType == 1003 ? "QH52338" : "QH52337";
    QStringList names;
    for (const Variant &v : Variants)
        names.append(QLatin1String(prefix) + QStringLiteral("-IP-B2-") + QLatin1String(v.size));
    return names;
}

// An index outside the table gets the limits of the first variant, so callers need not check it
// first.
ConverterLimits converterLimits(int converterIndex)
{
    return converterIndex >= 0 && converterIndex < Converter_Count ? Variants[converterIndex].limits
                                                                    : Variants[0].limits;
}

// True for 1 and for 6 upwards; 0, which Add_Device sets before a template is applied, and 2 to 5
// are not counted.
bool isHeatingController(qint32 deviceType)
{
    return deviceType == 1 || deviceType > 5;
}

QStringList Load_Template(const QString &templateDir)
{
    QStringList names;
    // An empty path must stop here: QDir would take it as the current directory and list the files
    // there.
    if (templateDir.isEmpty())
        return names;
    // QDir::System brings in links that lead nowhere, which Files alone leaves out; templatePath
    // then decides whether the name counts as a template.
    const QStringList entries = QDir(templateDir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries) {
        if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && !templatePath(templateDir, name).isEmpty())
            names.append(name);
    }
    // Case is ignored first and decides only between names otherwise equal, so "a.xml" and "A.xml"
    // have a fixed order whatever order the directory gave.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QVector<DeviceRow> deviceRows(const DeviceListFile &file)
{
    QVector<DeviceRow> rows;
    qsizetype device = 0;
    qsizetype apart = 0;
    while (device < file.devices.size() || apart < file.apart.size()) {
        // Merges both lists by the place each apart element had among all rows. With devices A and
        // B and an element X at position 1: A is row 0, then 1 <= 1 puts X in, then B follows.
        // Once the devices run out, the remaining elements are appended, so a position beyond the
        // end loses nothing.
        if (apart < file.apart.size() && (file.apart.at(apart).position <= rows.size() || device >= file.devices.size())) {
            const core::XmlElement &element = file.apart.at(apart++).element;
            rows.append({readDevice(element), element});
        } else {
            rows.append({file.devices.at(device++), std::nullopt});
        }
    }
    return rows;
}

// No check of the rows is made here; a caller that wants them checked runs Check_Configuration
// first.
bool saveDeviceRows(const QString &path, int converterIndex, const QVector<DeviceRow> &rows,
                    const QString &parGenPath, QString *error)
{
    QVector<TDevice_DV> devices;
    QVector<ApartDevice> kept;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The index among all rows is stored as the position, which is what deviceRows needs to
        // put the element back in the same place.
        if (rows.at(i).asRead)
            kept.append({int(i), *rows.at(i).asRead, std::nullopt});
        else
            devices.append(rows.at(i).device);
    }
    std::vector<core::FileToSave> files;
    const auto add = [&](std::optional<core::FileToSave> file) {
        if (file)
            files.push_back(std::move(*file));
        // Still right after the move above: moving out of the contained value does not empty the
        // optional.
        return file.has_value();
    };
    // Nothing is written yet; the documents are only collected, so a failure with the second file
    // leaves the device list on disk as it was.
    if (!add(deviceListDocument(converterIndex, devices, kept).fileToSave(path, error)))
        return false;
    if (!parGenPath.isEmpty()) {
        bool missing = false;
        // A missing ParGen.xml is no failure: the device list is then saved alone. Any other
        // reason for getting no file ends the save, with the message in error.
        if (!add(numByteParGenFile(parGenPath, usedBytes(devicesWithTemplate(rows)), &missing, error)) && !missing)
            return false;
    }
    return core::saveFilesTogether(files, error);
}

QVector<GatewayDevice> devicesWithTemplate(const QVector<DeviceRow> &rows)
{
    QVector<GatewayDevice> devices;
    for (const DeviceRow &row : rows) {
        // Rows kept as read are passed over even if they carry a template, so they add nothing to
        // the byte count.
        if (!row.asRead && row.device.tpl)
            devices.append(gatewayDevice(row.device));
    }
    return devices;
}

QString devicesLeftOutText()
{
    return QStringLiteral("These devices were left out of the converter, since their template file is missing "
                          "from the template folder: ");
}

TDevice_DV newDeviceEntry(const QString &firstTemplate)
{
    TDevice_DV d;
    d.Template_File = firstTemplate;
    // All four number fields start at "1", which passes the ranges of Controllo_dati for either ID
    // type.
    d.ID_MBus = d.MSB = d.SST = d.Third_Field = QStringLiteral("1");
    return d;
}

std::optional<access::CheckError> Controllo_dati(const TDevice_DV &e)
{
    // Only a blank name is refused here; whether the template exists is found out later, when it
    // is loaded.
    if (core::trimText(e.Template_File).isEmpty())
        return entryError(1215);
    if (e.ID_Type != 0 && e.ID_Type != 1)
        return entryError(IdTypeEntry, QString(),
                          QStringLiteral("Error!! M-Bus ID Type must be 0 (Primary) or 1 (Secondary)"));
    if (!e.Switch_Fault.isEmpty())
        return entryError(SwitchEntry, e.Switch_Fault,
                          QStringLiteral("Error!! Node State and Identification Number must be 0 or 1: "));
    // A primary ID runs from 0 to 255, a secondary one from 0 to 99999999: "256" is refused with
    // 1216 for type 0 but accepted for type 1.
    if (e.ID_Type != 0 ? !inRange(e.ID_MBus, 99999999) : !inRange(e.ID_MBus, 255))
        return entryError(e.ID_Type != 0 ? 1217 : 1216);
    if (!inRange(e.MSB, 99))
        return entryError(1218);
    if (!inRange(e.SST, 99))
        return entryError(1219);
    if (!inRange(e.Third_Field, 999))
        return entryError(1220);
    return std::nullopt;
}

std::optional<access::CheckError> storedDeviceError(const TDevice_DV &device)
{
    auto error = Controllo_dati(device);
    // Added after any suffix the check set itself, so the value at fault comes before the device's
    // name.
    if (error)
        error->suffix += QStringLiteral(": ") + deviceName(device);
    return error;
}

std::optional<access::CheckError> Add_Device(QVector<DeviceRow> &rows, const TDevice_DV &entry,
                                             const QString &templateDir)
{
    if (auto error = Controllo_dati(entry))
        return error;
    TDevice_DV device = entry;
    // What the entry brought along is cleared first, so type and variables come from the template
    // alone.
    device.Device_Type = 0;
    device.Delete_Vars_List();
    std::optional<access::CheckError> fault;
    // A null template has two meanings: with a fault the file is there but refused, and the entry
    // is turned down; without one nothing is there under the name, and the checks go on with type
    // 0.
    if (auto tpl = loadDeviceTemplate(templateDir, device.Template_File, &fault))
        applyTemplate(device, std::move(tpl));
    else if (fault)
        return templateRefusal(*fault, device.Template_File);
    if (auto error = statusRowError(device))
        return error;
    if (auto error = checkAgainstOtherRows(rows, -1, device))
        return error;
    rows.append({device, std::nullopt});
    return std::nullopt;
}

std::optional<access::CheckError> Modify_Device(QVector<DeviceRow> &rows, int index, const TDevice_DV &entry,
                                                const QString &templateDir)
{
    // An index outside the rows changes nothing and returns the same empty result as a successful
    // edit.
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    if (auto error = Controllo_dati(entry))
        return error;
    DeviceRow &row = rows[index];
    TDevice_DV modified = entry;
    // The row's type, variables and template are carried over first, so they remain when no file
    // is found under the template name.
    modified.Device_Type = row.device.Device_Type;
    modified.Vars_List = row.device.Vars_List;
    modified.tpl = row.device.tpl;
    std::optional<access::CheckError> fault;
    if (auto tpl = loadDeviceTemplate(templateDir, modified.Template_File, &fault)) {
        // The template is applied to a second copy, because modified must still hold the old
        // variables for the Enable values below. They are matched by position; variables beyond
        // the shorter list keep what applyTemplate gave them.
        TDevice_DV fresh = modified;
        applyTemplate(fresh, std::move(tpl));
        // The variables the device had keep their Enable.
        for (qsizetype k = 0; k < fresh.Vars_List.size() && k < modified.Vars_List.size(); ++k)
            fresh.Vars_List[k].Enable = modified.Vars_List.at(k).Enable;
        modified = fresh;
    } else if (fault) {
        return templateRefusal(*fault, modified.Template_File);
    }
    if (auto error = statusRowError(modified))
        return error;
    if (auto error = checkAgainstOtherRows(rows, index, modified))
        return error;
    // Clearing asRead turns an element kept as read into an ordinary device, so the next save
    // writes the edited fields instead of the old element.
    row = {modified, std::nullopt};
    return std::nullopt;
}

bool Delete_Device(QVector<DeviceRow> &rows, int index)
{
    if (index < 0 || index >= rows.size())
        return false;
    // The rows after it move up by one, so an index kept from before the call may mean another
    // device.
    rows.removeAt(index);
    return true;
}

std::optional<access::CheckError> Check_Configuration(const QVector<DeviceRow> &rows, int converterIndex,
                                                      int productType, const ByteBudget &budget)
{
    const auto heating = std::count_if(rows.begin(), rows.end(),
                                       [](const DeviceRow &r) { return isHeatingController(r.device.Device_Type); });
    // A stored row never went through the entry check.
    for (const DeviceRow &row : rows) {
        // Rows kept as read skip the field check but still count towards the limits below and are
        // compared in repeatedInRows.
        if (auto error = row.asRead ? std::nullopt : storedDeviceError(row.device))
            return error;
    }
    if (auto error = converterLimitError(converterIndex, rows.size(), heating))
        return error;
    // Only this product type is held to the byte budget; for the others the budget passed in has
    // no effect.
    if (productType == 1002) {
        if (auto error = budgetError(budget, usedBytes(devicesWithTemplate(rows))))
            return error;
    }
    return repeatedInRows(rows);
}

std::optional<access::CheckError> converterLimitError(int converterIndex, qsizetype devices,
                                                      qsizetype heatingControllers)
{
    const ConverterLimits limits = converterLimits(converterIndex);
    // Each count is told the converter's limit.
    const auto limit = [](int n) { return QStringLiteral(" (Max %1)").arg(n); };
    // Heating controllers are tested first, so a list that breaks both limits gets 1280. A count
    // equal to its limit passes.
    if (heatingControllers > limits.heatingControllers)
        return entryError(1280, limit(limits.heatingControllers));
    if (devices > limits.devices)
        return entryError(1281, limit(limits.devices));
    return std::nullopt;
}

QString rowPlace(const QVector<DeviceRow> &rows, qsizetype index)
{
    // The index must lie within rows, as at() does not allow any other.
    return deviceName(rows.at(index).device);
}

QVector<qsizetype> devicesWithoutValue(const QVector<DeviceRow> &rows, int productType)
{
    QVector<qsizetype> without;
    if (productType != 1002 && productType != 1003)
        return without;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Each row is counted alone, in a list of one, since a sum over all rows would not show
        // which device gives no bytes. A row without a template goes in as an empty list.
        if (!rows.at(i).asRead && usedBytes(devicesWithTemplate({rows.at(i)})) == 0)
            without.append(i);
    }
    return without;
}

ByteBudget byteBudget(const core::ParGenView &view)
{
    ByteBudget budget;
    budget.Auto_Calc_Byte = view.flag(QLatin1String(core::pargen::PROFINET_AUTO_CALC_BYTE_USED));
    // The stored maximum is read only when automatic counting is off; budgetError ignores
    // Num_Byte_Max otherwise.
    if (!budget.Auto_Calc_Byte)
        budget.Num_Byte_Max = view.number(QLatin1String(core::pargen::PROFINET_NB_OUT), Default_Byte_Max);
    return budget;
}

std::optional<access::CheckError> budgetError(const ByteBudget &budget, int used)
{
    // Automatic counting still has a ceiling, Default_Byte_Max. Using exactly the area passes:
    // with a set maximum of 64, 64 bytes are accepted and 65 give 1927 with "64".
    const qint32 area = budget.Auto_Calc_Byte ? Default_Byte_Max : budget.Num_Byte_Max;
    if (used > area)
        return entryError(1927, QString::number(area));
    return std::nullopt;
}

} // namespace mbus
