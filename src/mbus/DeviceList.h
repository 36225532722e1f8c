#pragma once
// The device list of the M-Bus gateway edition and its file
// M_Bus_Custom_DV.xml: the chosen converter and the configured devices, each
// built on a device template. Variables are never stored in the file; they
// are rebuilt from the templates at every load.

#include "core/XmlDocument.h"
#include "mbus/DeviceTemplate.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace mbus {

// One variable of a device, built from its template.
struct TVar_Dev
{
    bool Enable = true;     // as the file stores it; no control changes it
    qint32 Frame_Num = 0;
    qint32 Position = 0;
    qint32 Object_Type = 0;
    qint32 Post_Ope = 0;
    QString Frame;          // write frame as display text
    qint32 Units = 0;
    QString ObjectName;     // composed for this device
    QString Description;
};

// One configured device. Texts are kept as typed.
struct TDevice_DV
{
    QString Template_File;  // template file name with its extension
    QString Description;
    qint32 ID_Type = 0;     // 0 primary, 1 secondary address; read from the
                            // file, a text that is no whole number is -1
    QString ID_MBus = QStringLiteral("1");
    bool Node_State = false;
    bool Ide_Number = false;
    // The first switch element (Node_State, Identification_Number) whose
    // stored text is neither "0" nor "1", with that text quoted
    // (Node_State "2"): the entry check refuses it. Empty for a device typed
    // in the window.
    QString Switch_Fault;
    QString MSB = QStringLiteral("0");
    QString SST = QStringLiteral("0");
    QString Third_Field = QStringLiteral("0");
    qint32 Device_Type = 0;
    QVector<TVar_Dev> Vars_List;    // one per data row of the template
    // The template as its one reader gave it (loadDeviceTemplate); null for a
    // device whose template file is missing.
    std::shared_ptr<const GatewayTemplate> tpl;

    void Delete_Vars_List() { Vars_List.clear(); }
};

// Sets the device's template and type and replaces its variables by the
// template's data rows (all enabled), with object names composed from the
// device's MSB, SST and third field.
void applyTemplate(TDevice_DV &device, std::shared_ptr<const GatewayTemplate> tpl);

// A device by its M-Bus address and template, the one way every question,
// notice and message names it: M-Bus ID "7" (Primary, "meter.xml"); the
// address and the template as stored, each quoted and cut (quotedValue).
QString deviceName(const TDevice_DV &device);

// The names of the objects a device gives the bank, as the gateway compile
// builds them: its status objects (statusObjects), then its enabled
// variables.
QStringList deviceObjectNames(const TDevice_DV &device);
// The descriptions of those objects, in the same order.
QStringList deviceObjectDescriptions(const TDevice_DV &device);

// A switch of the file (Node_State, Identification_Number, a variable's
// Enable) is on only for the text "1".
bool storedSwitch(const QString &text);

// The device's fields from a Device element, without variables: texts as
// stored, ID_Type a whole number (-1 for a text that is none, which the entry
// check refuses), the two switches by storedSwitch, a switch's text other
// than "0" or "1" kept in Switch_Fault. A missing element reads as an empty
// text.
TDevice_DV readDevice(const core::XmlElement &element);

// The meter a gateway device reads, its identity wherever it is asked (the
// window's Add, Modify and OK, the compile): the kind of its address (ID_Type
// 0 primary, any other secondary) and the address by value as the node
// record gets it (a text that is no whole number is 0). The gateway reads
// wired meters only, each by the one address its device gives.
struct DeviceMeter
{
    bool secondary = false;
    qint64 address = 0;

    bool operator==(const DeviceMeter &o) const { return secondary == o.secondary && address == o.address; }
};
DeviceMeter deviceMeter(qint32 idType, const QString &idMBus);

// Converter index of a list whose stored index is outside 0..4.
constexpr int No_Converter = -1;
constexpr int Converter_Count = 5;

// The converter a device list's root stores (Type_Converter/Index): the text
// as stored and its index, 0 for a missing element or a text that is no
// number, No_Converter when the number is outside 0..4.
struct StoredConverter
{
    int index = 0;
    QString text;
};
StoredConverter storedConverter(const core::XmlElement &root);

// A device of the file whose template is missing or unusable (not
// well-formed, or refused by the template editor's check), kept aside as read
// so that nothing is lost when the template returns.
struct ApartDevice
{
    int position = 0;           // its place among the file's devices
    core::XmlElement element;   // the Device element as read
    std::optional<access::CheckError> fault; // loadDeviceTemplate's; none when missing
};

enum class DeviceListStatus { Read, Missing, Failed };

struct DeviceListFile
{
    DeviceListStatus status = DeviceListStatus::Missing;
    QString error;              // Failed: the message, naming the file
    int converterIndex = 0;     // 0..4, or No_Converter
    QVector<TDevice_DV> devices;
    QVector<ApartDevice> apart;
};

// The configuration window's reading of the device list: the compile's one
// reader (readGatewayDevices) in its window form, every device's variables
// rebuilt from its template; a device without a usable template is kept
// apart. The k-th variable takes its Enable from the k-th Var of the
// device's List_Vars (storedSwitch), as the compile does; a variable beyond
// them is enabled. A converter index outside 0..4 reads as No_Converter.
// Missing: no file, nothing read (the caller keeps its converter). Failed:
// the file cannot be read; nothing is read.
DeviceListFile Load_Configuration(const QString &path, const QString &templateDir);

// The file: root Configuration_MBus_BACnet, the comment "SW_VERSION = 2.001",
// Type_Converter/Index and List_Devices with one Device per device, its
// Num_Variables and one List_Vars/Var/Enable per variable ("1" or "0"). Kept apart
// devices (in the order Load_Configuration gives them) are written as read,
// each at its place among the devices.
core::XmlDocument deviceListDocument(int converterIndex, const QVector<TDevice_DV> &devices,
                                     const QVector<ApartDevice> &kept = {});
// Writes the file; false with a message naming the file on failure.
bool Save_Configuration(const QString &path, int converterIndex, const QVector<TDevice_DV> &devices,
                        const QVector<ApartDevice> &kept = {}, QString *error = nullptr);

// Object types whose values take 4 output bytes of the gateway: 2, 13 and 23.
bool takesOutputBytes(qint32 objectType);

// The status objects a device gets, as the gateway compile builds them and
// fills its node's flags: the Node State from the template's first status
// row, the Identification Number from its second. A box ticked for a row the
// template lacks gives no object and leaves the node's flag off; further
// status rows give nothing (the node holds one place for each).
struct StatusObjects
{
    bool nodeState = false;
    bool identNumber = false;
};
StatusObjects statusObjects(qsizetype statusRows, bool nodeStateTicked, bool identNumberTicked);
// Whether the template's status row (from 0) gives the device an object:
// row 0 with the Node State, row 1 with the Identification Number.
bool servesStatusRow(const StatusObjects &status, qsizetype row);
// The status objects a device gets (statusObjects over its template's
// status rows; none without a template).
StatusObjects deviceStatus(const TDevice_DV &device);

// Whether a data row gives an object on the model: every row on model 1001
// (BACnet); on models 1002 and 1003 only the rows whose type takes output
// bytes, the values their field bus carries.
bool buildsDataPoint(int productType, qint32 objectType);

// Bytes one value takes in the data area of models 1002 and 1003.
constexpr int OutputValueBytes = 4;

// The data area one device fills on models 1002 and 1003: a value for each
// status object and for each enabled data row of a type that takes output
// bytes, in the compile's order (mbus::usedBytes sums it over the devices).
int deviceOutputBytes(const StatusObjects &status, const QVector<qint32> &enabledTypes);

} // namespace mbus
