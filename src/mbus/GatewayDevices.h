#pragma once
// The one reader of the gateway edition's configured devices:
// M_Bus_Custom_DV.xml with each device's template (loadDeviceTemplate), for
// its bank compiler (and through it every export), the communication
// editor's byte count and the configuration window, and the one count of the
// data area the devices fill.
//
// The compile's reading requires every element it uses: a missing element,
// a List_Vars shorter than the template's data rows or a file that is not
// well-formed stops it with one message naming the file, the device and the
// element; a template that the template editor's check refuses stops it
// with the check's message, naming the template, the row and the rule. A
// device whose template file is missing is left out and named.
//
// The window's reading takes the same devices and templates and keeps apart
// what the compile would leave out or refuse over a template, so that
// nothing is lost when the file is written back; a missing element of a
// device reads as an empty text (its entry check names the value) and a
// variable beyond the stored List_Vars is on.

#include "mbus/DeviceList.h"
#include "mbus/DeviceTemplate.h"

#include <QString>
#include <QVector>
#include <memory>

namespace mbus {

// One device with its template.
struct GatewayDevice
{
    int position = 0;           // place among List_Devices' children, from 1
    TDevice_DV fields;          // the stored texts and switches, its template
                                // (fields.tpl, never null); no variables
    // Per data row of the template (FrameNumber not "0"), its List_Vars
    // entry's Enable (storedSwitch).
    QVector<bool> Enabled;

    const GatewayTemplate &tpl() const { return *fields.tpl; }
    // The object name of a template row for this device.
    QString objectName(const GatewayVar &var) const
    {
        return composeObjectName(var.Name, fields.MSB, fields.SST, fields.Third_Field);
    }
    // The meter it reads (deviceMeter).
    DeviceMeter meter() const { return deviceMeter(fields.ID_Type, fields.ID_MBus); }
    // Its status objects (deviceStatus).
    StatusObjects status() const { return deviceStatus(fields); }
};

// A window row's device as the compile reads it: its fields, its template and
// its variables' Enable. Only for a device with a template.
GatewayDevice gatewayDevice(const TDevice_DV &device);

// The place of a device in messages: deviceName (M-Bus ID "7" (Primary,
// "meter.xml")).
QString devicePlace(const GatewayDevice &device);

struct GatewayDeviceList
{
    bool found = false;         // the list file was there and read
    int converterIndex = 0;     // storedConverter's index: 0..4 or No_Converter
    int listed = 0;             // the devices the list names, those kept apart
                                // among them
    QVector<GatewayDevice> devices;
    // The devices without a usable template, in file order (their position
    // from 0): the compile's reading keeps only those whose template file is
    // missing (no fault), since another fault stops it.
    QVector<ApartDevice> apart;
};

enum class DeviceReading { Compile, Window };

// Reads the devices; a missing file gives none. False with the message when
// the reading stops (the window's only when the list file cannot be read);
// the list is then empty.
bool readGatewayDevices(const QString &customPath, const QString &templateDir, GatewayDeviceList &list,
                        QString *error, DeviceReading reading = DeviceReading::Compile);

// The data area the devices fill on models 1002 and 1003: deviceOutputBytes
// over each device's status objects and enabled data rows. The one count:
// the compile's, the communication editor's and the configuration window's.
int usedBytes(const QVector<GatewayDevice> &devices);

} // namespace mbus
