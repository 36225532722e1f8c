#pragma once
// The BACnet EDE file: seven header lines, then one line per BACnet object of
// the converter (key name, device instance, object name, type, instance,
// description, unit code). The objects are those the compile places in the
// image the file describes: the combined image of the M-Bus models, the
// gateway edition's object table, the access models' object table.

#include "compiler/CompileBanks.h"
#include "compiler/CompiledObjects.h"
#include "core/AppContext.h"
#include "export/ExportRegistry.h"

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

// The refusal of a converter whose blocks store no device instance.
constexpr int NoBACnetDeviceEntry = 1765;
EdeVariant edeVariant(int productType);

// The device parameters each line carries.
struct EdeParameters
{
    QString deviceInstance;   // copied into every line: the instance the bank stores
};

// The hardware code in the first line; empty for the gateway editions and 2016.
QString Hardware_Code(int productType);
// "hh:mm:ss dd/mm/yyyy" of the given local time.
QString EDE_Timestamp(const QDateTime &now);
// "W-" and the wireless address in eight hexadecimal digits, "S-" and the
// secondary or "P-" and the primary address; empty for an object of no meter.
QString EDE_Node_Key(const compiler::ObjectOrigin &origin);

// The objects of the compile the file lists, in the image's order.
const std::vector<compiler::CompiledObject> &EDE_Objects(const compiler::CompileResult &compiled, int productType);
std::size_t EDE_Object_Count(const compiler::CompileResult &compiled, int productType);

// The lines of the compile's objects, in the image's order.
std::vector<TBACnet_EDE_Obj> Make_EDE_Objects(const std::vector<compiler::CompiledObject> &objects,
                                              const EdeParameters &params, EdeVariant variant);

QByteArray Write_EDE_File(int productType, const QString &projectName, const QDateTime &now,
                          const std::vector<TBACnet_EDE_Obj> &rows);

// Compiles the project as "Update Device" does and writes the EDE file of
// the image it describes, replacing the file whole. Every line names the
// device instance the banks store (compiler::storedDeviceInstance). False
// with a message and nothing written when an input cannot be read, the
// compile refuses the project (its own message), no block stores a device
// instance (the converter is no BACnet device: NoBACnetDeviceEntry), or the
// file cannot be written.
bool Build_EDE_File(const ExportJob &job, QString *error);
// The file's bytes, or nothing with the message above.
std::optional<QByteArray> EDE_File_Content(const ExportJob &job, QString *error);

} // namespace exports
