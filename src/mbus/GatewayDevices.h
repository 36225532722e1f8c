#pragma once
// The gateway edition's configured devices as its bank compiler (and through
// it every export) and the communication editor's byte count read them:
// M_Bus_Custom_DV.xml with each device's template,
// every element they use required. A device whose template file is missing
// is left out; a missing element, a List_Vars shorter than the template's
// data rows or a file that is not well-formed stops the reading with one
// message naming the file, the device and the element; a template that the
// template editor's check refuses (checkTemplateFile) stops it with the
// editor's message, naming the template, the row and the rule.

#include "mbus/DeviceList.h"
#include "mbus/DeviceTemplate.h"

#include <QString>
#include <QVector>
#include <memory>

namespace mbus {

// One Var row of a template's List_Variables. Numbers that are empty or no
// number take the default given here.
struct GatewayVar
{
    int row = 0;                // place in List_Variables, from 1
    bool statusRow = false;     // FrameNumber is exactly "0"
    qint32 FrameNumber = 1;
    qint32 PositionInFrame = 0;
    qint32 Dimension = 1;
    qint32 UsedInMoreVars = 0;
    qint32 ObjectType = 0;
    qint32 PostOperation = 0;
    qint32 LengthWriteFrame = 0;
    QVector<qint32> Frame;      // one value per child of Frame, default 0
    qint32 Units = Empty_Unit;
    qint32 Options = 0;
    QString OptionsText;
    ObjectNameParts Name;
    QString Description;
};

// One step of a template's request script.
struct GatewayRequest
{
    int row = 0;                // place in List_Requests, from 1
    qint32 Step = 1;
    qint32 FrameNumber = 0;
    qint32 FrameLength = 0;
    QVector<qint32> Frame;
    qint32 ByteToChange = 0;
    qint32 Reply = 0;
    qint32 NextStep = 0;
    qint32 VariablesForFrame = 0;
};

struct GatewayTemplate
{
    QString name;               // the file name as the devices store it
    qint32 Device_Type = 0;
    QVector<GatewayVar> Variables;
    QVector<GatewayRequest> Requests;
};

// One device with a template, the texts kept as stored.
struct GatewayDevice
{
    int position = 0;           // place among List_Devices' children, from 1
    QString Template;
    qint32 ID_Type = 0;
    QString ID_MBus;
    // The switches (storedSwitch), as the configuration window reads them.
    bool Node_State = false;
    bool Identification_Number = false;
    QString MSB;
    QString SST;
    QString Third_Field;
    // Per data row of the template (FrameNumber not "0"), its List_Vars
    // entry's Enable (storedSwitch).
    QVector<bool> Enabled;
    std::shared_ptr<const GatewayTemplate> tpl;

    // The object name of a template row for this device.
    QString objectName(const GatewayVar &var) const { return composeObjectName(var.Name, MSB, SST, Third_Field); }
    // The meter it reads (deviceMeter).
    DeviceMeter meter() const { return deviceMeter(ID_Type, ID_MBus); }
    // Its status objects (statusObjects over its template's status rows).
    StatusObjects status() const;
};

// The place of a device in messages: "device 2 (meter.xml)".
QString devicePlace(const GatewayDevice &device);

struct GatewayDeviceList
{
    int converterIndex = 0;     // storedConverter's index: 0..4 or No_Converter
    int listed = 0;             // the devices the list names, those whose
                                // template is missing among them
    QVector<GatewayDevice> devices;
};

// Reads the devices; a missing file gives none. False with the message when
// the reading stops; the list is then empty.
bool readGatewayDevices(const QString &customPath, const QString &templateDir, GatewayDeviceList &list,
                        QString *error);

// The data area the devices fill on models 1002 and 1003: deviceOutputBytes
// over each device's status objects and enabled data rows. The compile's
// count, and through readGatewayDevices the communication editor's.
int usedBytes(const QVector<GatewayDevice> &devices);

} // namespace mbus
