#pragma once
// The BACnet EDE file: seven header lines, then one line per BACnet object of
// the converter (key name, device instance, object name, type, instance,
// description, unit code), built from the M-Bus network (models 1 and 21),
// from the gateway edition's device list and templates (model 1001) or from
// the model's BACnet access file (every other model).

#include "core/AppContext.h"
#include "export/ExportRegistry.h"
#include "export/UBACnet_Objects_Map.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace exports {

// One object line.
struct TBACnet_EDE_Obj
{
    QString Keyname;
    QString DevObjInstance;
    QString ObjectName;
    QString ObjectType;
    QString ObjectInstance;
    QString Description;
    QString UnitCode;
};

enum class EdeVariant { MBus, Edition, Access };
EdeVariant edeVariant(int productType);

// The device parameters read anew by each export from ParGen.xml.
struct EdeParameters
{
    QString deviceInstance;   // copied into every line: the instance the compile writes
    bool longNames = false;   // object names cut at 32 characters instead of 16
};

// The hardware code in the first line; empty for the gateway editions and 2016.
QString Hardware_Code(int productType);
// "hh:mm:ss dd/mm/yyyy" of the given local time.
QString EDE_Timestamp(const QDateTime &now);
// The BACnet type number of an access row's Data_Type (trimmed, upper-cased);
// 0 for a name outside the table.
int BACnet_Type_Number(const QString &dataType);
// "W-" and the wireless address in eight hexadecimal digits, "S-" and the
// secondary or "P-" and the primary address.
QString EDE_Node_Key(const TMBus_Nod &node);
// The type of a variable of data type 19, by its VIFE.
MBusObjectKind edeVifeKind(int vife);

// Reads the device instance as the compile writes it (BACnet_Ser_DEV_IDE on
// MS/TP, else BACnet_DEV_IDE) and the name limit. A missing ParGen.xml gives
// the defaults; false with a message when it cannot be read.
bool Read_EDE_Parameters(const QString &parGenPath, EdeParameters &params, QString *error = nullptr);

// Wired nodes first, then wireless ones, then the four command lines.
std::vector<TBACnet_EDE_Obj> Make_EDE_MBus_Objects(const std::vector<TMBus_Nod> &nodes, const EdeParameters &params);
// The reset line, then each device's lines from its template. False with a
// message naming file and element when an element it reads is missing.
bool Make_EDE_Edition_Objects(const core::AppContext &ctx, std::vector<TBACnet_EDE_Obj> &rows,
                              QString *error = nullptr);
// The rows of the read group, then of the write group.
bool Make_EDE_Access_Objects(const core::AppContext &ctx, const EdeParameters &params,
                             std::vector<TBACnet_EDE_Obj> &rows, QString *error = nullptr);

QByteArray Write_EDE_File(int productType, const QString &projectName, const QDateTime &now,
                          const std::vector<TBACnet_EDE_Obj> &rows);

// Builds the model's EDE file and replaces the file whole; false with a
// message when an input cannot be read or the file cannot be written.
bool Build_EDE_File(const ExportJob &job, QString *error);

} // namespace exports
