#pragma once
// The rules of the gateway edition's configuration window (models 1001 to
// 1003), without a window: the converter variants and their limits, the
// template list, the entry check, Add, Modify and Delete over the device
// list, the check at OK, and the PROFINET byte budget kept in ParGen.xml.

#include "access/BACnetObjects.h"
#include "access/EditorDesc.h"
#include "core/ParGenView.h"
#include "core/XmlDocument.h"
#include "mbus/DeviceList.h"
#include "mbus/GatewayDevices.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace mbus {

// The five converter variants of a model, in the order of the list whose
// position the device list stores.
QStringList converterNames(int productType);

struct ConverterLimits
{
    int heatingControllers = 1;
    int devices = 10;
};
// The limits of a position; a position outside 0..4 has those of the first.
ConverterLimits converterLimits(int converterIndex);

// A device of type 1 or above 5 is a heating controller.
bool isHeatingController(qint32 deviceType);

// The template names in a directory: what templatePath accepts (regular
// files with a plain name) ending in ".xml" in any case, sorted without
// regard to case.
QStringList Load_Template(const QString &templateDir);

// One row of the window's list: a device, or a device kept as read because
// its template is missing or unusable (written back unchanged, no variables).
struct DeviceRow
{
    TDevice_DV device;
    std::optional<core::XmlElement> asRead;
};

// The rows of a read device list, the kept devices at their places.
QVector<DeviceRow> deviceRows(const DeviceListFile &file);
// Writes the rows, kept devices as they were read. With a ParGen.xml path
// (model 1002 with the automatic count) its PROFINET_NB_OUT (added as the
// root's last child when missing) is set to the output bytes the rows use,
// every other element and the comment unchanged, owner-only; a missing
// ParGen.xml is left alone. Both files are replaced or neither is; false
// with a message naming the file when one cannot be read or written.
bool saveDeviceRows(const QString &path, int converterIndex, const QVector<DeviceRow> &rows,
                    const QString &parGenPath = QString(), QString *error = nullptr);
// The devices counted in the output bytes, as the compile reads them
// (gatewayDevice): those with a template.
QVector<GatewayDevice> devicesWithTemplate(const QVector<DeviceRow> &rows);

// The language entries of this window's newer texts; their English text is
// in the code while the entry is blank.
constexpr int IdTypeEntry = 1646;       // a stored ID type other than 0 or 1
constexpr int SwitchEntry = 1713;       // a stored switch other than 0 or 1
constexpr int NoNodeStateRowEntry = 1647;
constexpr int NoIdentNumberRowEntry = 1648;
constexpr int DevicesLeftOutEntry = 1649; // the compile's notice
QString devicesLeftOutText();             // its English text

// The entry fields of a new device: the first template, ID type primary,
// M-Bus ID, MSB, SST and third field "1", both switches off. The entry
// fields are a TDevice_DV without type and variables.
TDevice_DV newDeviceEntry(const QString &firstTemplate);

// The entry check, first failing rule: no template (1215), an ID type other
// than 0 or 1 (IdTypeEntry; only a stored one can be), a Node_State or
// Identification_Number stored as a text other than "0" or "1" (SwitchEntry
// followed by the element and its text; only a stored one can be), the
// M-Bus ID outside
// 0..255 as primary (1216) or 0..99999999 as secondary (1217), MSB (1218),
// SST (1219) or third field (1220) outside its range. Numbers follow the
// program's one rule; a text that is none counts as -1. Texts are not
// changed. Add and Modify run it on the typed fields, OK and the compile on
// every stored device with a template, naming it (storedDeviceError).
std::optional<access::CheckError> Controllo_dati(const TDevice_DV &entry);
// The entry check of a stored device, followed by ": " and its name.
std::optional<access::CheckError> storedDeviceError(const TDevice_DV &device);

// Add: after the check, a device from the fields with its template's type
// and variables (all enabled); without a template file, none and type 0.
// A ticked Node State (Identification Number) whose template has no first
// (second) status row is refused (NoNodeStateRowEntry,
// NoIdentNumberRowEntry): it would give the device nothing.
// Add and Modify refuse a template that the compile refuses
// (loadDeviceTemplate's fault, led by the template's name, quoted and cut),
// a device that reads the meter of another row (deviceMeter: 340 followed
// by - M-Bus ID "7" (Primary, "Meter.xml"), the row in conflict), whose objects take a name or
// description from the template with a character the device does not store
// as typed (core::ObjectNameEntry, ObjectDescriptionEntry, followed by the
// name and the character), or whose object names repeat
// another row's (1517 followed by the name) or one another (1561 followed
// by the name).
std::optional<access::CheckError> Add_Device(QVector<DeviceRow> &rows, const TDevice_DV &entry,
                                             const QString &templateDir);

// Modify the row at index (0-based; nothing outside the list), after the
// check: the fields are copied; with a template the type is set, the
// first n variables are refreshed keeping their Enable, further ones are
// appended enabled and surplus ones dropped. A modified row is a device.
std::optional<access::CheckError> Modify_Device(QVector<DeviceRow> &rows, int index, const TDevice_DV &entry,
                                                const QString &templateDir);

// Removes the row at index; false (nothing changed) outside the list.
bool Delete_Device(QVector<DeviceRow> &rows, int index);

// The PROFINET output budget of model 1002: at most the converter's area.
constexpr qint32 Default_Byte_Max = access::BACnetObj::Profinet_Area;
struct ByteBudget
{
    qint32 Num_Byte_Max = Default_Byte_Max;
    bool Auto_Calc_Byte = false;
};

// The check at OK, which the compile runs too: every row with a template
// through the entry check (storedDeviceError), the converter's limits
// (converterLimitError), every row counted as a device; model 1002: the
// output bytes within the budget (budgetError); then no two rows of one
// meter (1567), no name or description the device does not store as typed
// (as Add, followed by the device) and no object name twice (1561 and the
// name), each followed by both devices: a list read from the file was never
// checked by Add.
std::optional<access::CheckError> Check_Configuration(const QVector<DeviceRow> &rows, int converterIndex,
                                                      int productType, const ByteBudget &budget);

// The converter's limits, at OK and in the compile: more heating controllers
// (1280) or more devices (1281) than the converter at the index serves (the
// first converter's limits outside 0..4), followed by " (Max n)".
std::optional<access::CheckError> converterLimitError(int converterIndex, qsizetype devices,
                                                      qsizetype heatingControllers);

// The place of a row in messages, as the grid shows it and the compile
// names a device: deviceName (M-Bus ID "7" (Primary, "meter.xml")).
QString rowPlace(const QVector<DeviceRow> &rows, qsizetype index);

// The rows (by index) of devices that put no value on the field bus of
// models 1002 and 1003: devices with a template whose objects fill no output
// bytes (deviceOutputBytes 0). None on other models.
QVector<qsizetype> devicesWithoutValue(const QVector<DeviceRow> &rows, int productType);

// PROFINET_NB_OUT and the automatic count PROFINET_AUTO_CALC_BYTE_USED "1"
// of ParGen.xml as its one reader gives it (the compile's checked reading,
// the window's shown one: a missing file or key is the editor's default);
// with the automatic count, or a value that is no number, the budget is 1439.
ByteBudget byteBudget(const core::ParGenView &view);

// The one budget check of model 1002, at OK and in the compile: the devices'
// values (used bytes) must fit the data area, Num_Byte_Max bytes (with the
// automatic count the largest area, Default_Byte_Max, since the count
// becomes the area); more is refused with 1927 followed by the budget. A
// value takes its bytes from position 0 on, so an area of n bytes holds n.
std::optional<access::CheckError> budgetError(const ByteBudget &budget, int used);

} // namespace mbus
