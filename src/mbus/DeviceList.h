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

namespace mbus {

// One variable of a device, built from its template.
struct TVar_Dev
{
    bool Enable = true;     // no control changes it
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
    qint32 ID_Type = 0;     // 0 primary, 1 secondary address
    QString ID_MBus = QStringLiteral("1");
    bool Node_State = false;
    bool Ide_Number = false;
    QString MSB = QStringLiteral("0");
    QString SST = QStringLiteral("0");
    QString Third_Field = QStringLiteral("0");
    qint32 Device_Type = 0;
    QVector<TVar_Dev> Vars_List;
    QVector<ObjectNameParts> Status_Names; // the template's status rows
    QStringList Status_Descriptions;       // and their descriptions

    void Delete_Vars_List() { Vars_List.clear(); }
};

// Sets the device's type and replaces its variables by the template's, with
// object names composed from the device's MSB, SST and third field.
void applyTemplate(TDevice_DV &device, const DeviceTemplate &tpl);

// The names of the objects a device gives the bank, as the gateway compile
// builds them: its first status row with Node State, every later one with
// Identification Number, then its enabled variables.
QStringList deviceObjectNames(const TDevice_DV &device);
// The descriptions of those objects, in the same order.
QStringList deviceObjectDescriptions(const TDevice_DV &device);

// The device's fields from a Device element, without variables: texts as
// stored, ID_Type a whole number (default 0), the two switches true only for
// the text "1". A missing element reads as an empty text.
TDevice_DV readDevice(const core::XmlElement &element);

// Converter index of a list whose stored index is outside 0..4.
constexpr int No_Converter = -1;
constexpr int Converter_Count = 5;

// A device of the file whose template is missing or not well-formed, kept
// aside as read so that nothing is lost when the template returns.
struct ApartDevice
{
    int position = 0;           // its place among the file's devices
    core::XmlElement element;   // the Device element as read
    QString error;              // the template's parser message; empty when missing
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

// Reads the device list and rebuilds every device's variables from its
// template (the one rule of templatePath); a device without a usable
// template is kept apart. A converter index outside 0..4 reads as
// No_Converter. Missing: no file, nothing read (the caller keeps its
// converter). Failed: the file cannot be read; nothing is read.
DeviceListFile Load_Configuration(const QString &path, const QString &templateDir);

// The file: root Configuration_MBus_BACnet, the comment "SW_VERSION = 2.001",
// Type_Converter/Index and List_Devices with one Device per device, its
// Num_Variables and one List_Vars/Var/Enable "1" per variable. Kept apart
// devices (in the order Load_Configuration gives them) are written as read,
// each at its place among the devices.
core::XmlDocument deviceListDocument(int converterIndex, const QVector<TDevice_DV> &devices,
                                     const QVector<ApartDevice> &kept = {});
// Writes the file; false with a message naming the file on failure.
bool Save_Configuration(const QString &path, int converterIndex, const QVector<TDevice_DV> &devices,
                        const QVector<ApartDevice> &kept = {}, QString *error = nullptr);

// Object types whose values take 4 output bytes of the gateway: 2, 13 and 23.
bool takesOutputBytes(qint32 objectType);

// Output bytes the devices occupy: 4 for a Node State, 4 for an
// Identification Number, 4 per variable whose object type takes output bytes.
int Used_Bytes(const QVector<TDevice_DV> &devices);

} // namespace mbus
