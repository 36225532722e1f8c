#pragma once
// The records of a custom M-Bus device list and its text import. The form
// that holds them is created with the other windows and never shown, and
// nothing calls the import.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

namespace mbus {

// One variable of a custom device.
struct TMBusVariable
{
    bool Header_Frame = false;
    qint32 Frame = 0;
    qint32 Position = 0;
    qint32 Dimension = 0;
    qint32 Position_Data = 0;
    bool Customer_Spec = false;
    bool ReadWrite = false;
    QString Frame_Write;
    qint32 FrameW_Len = 0;
    qint32 Dev_Instance = 0;
    qint32 Object_Type = 0;
    qint32 Object_Inst = 0;
    QString Object_Name;
    QString Description;
    qint32 Units = 0;
    qint32 Post_Ope = 0;
};

// One custom device.
struct TDevice_MBus
{
    qint32 ID_Dev_MBus = 0;
    bool ID_Type_Primary = false;
    QString Description;
    QVector<TMBusVariable> MBusVars;
};

// The devices of a custom device list given as text lines: a line beginning
// with "NOME TEMPLATE =" (any case) opens a device named by the text after
// it up to the first ";"; a line beginning with ";;;" or the next such line
// closes it; every other line inside a device is one variable, its fields
// separated by ";" after a first character that is dropped. Devices without
// variables are not kept.
QVector<TDevice_MBus> Import_Devices_Template(const QStringList &lines);

} // namespace mbus
