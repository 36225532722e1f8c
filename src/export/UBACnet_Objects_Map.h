#pragma once
// The BACnet objects map: a semicolon-separated list of the BACnet objects
// the converter presents (name, instance, object type, engineering unit,
// direction). The objects are those the compile places in the image the map
// describes: the classic image of models 1 and 20 (BACnet/IP or MS/TP, as
// the project chooses), the combined image of model 21, the access models'
// object table.

#include "compiler/CompileBanks.h"
#include "compiler/CompiledObjects.h"
#include "core/AppContext.h"
#include "core/ParGenView.h"
#include "core/XmlDocument.h"
#include "export/CsvText.h"
#include "export/ExportRegistry.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace exports {

// One row of the M-Bus map.
struct TBACnet_Obj_311
{
    QString ID_Node;
    QString Name_Var_BACnet;
    QString Instance;
    QString Type_Var;
    QString Unit_Var;
    QString Read_Write;
};

// One row of the access-table map.
struct TBACnet_Obj_324
{
    QString Name_Var_BACnet;
    QString Instance;
    QString Type_Var;
    QString Unit_Var;
    QString Read_Write;
};

// ParGen.xml for an export, as the communication editor reads and checks it
// (parameters::readCheckedParGen): the view of what its OK would write, kept
// in doc. Nothing, with the check's message in the user's language, when
// the editor refuses the file.
std::optional<core::ParGenView> loadExportParGen(const core::AppContext &ctx, core::XmlDocument &doc,
                                                 QString *error);

enum class ObjectsMapVariant { None, MBus, Access, AccessSimple };
ObjectsMapVariant objectsMapVariant(int productType);

// Name of an engineering unit; "unknown (n)" for a number without one.
QString Unit_Text(int unit);

// "Primary ID Node - 5", "Secondary ID Node - 12345678", "Wireless ID Node -
// 1234ABCD"; empty for an object of no meter (the commands).
QString MBus_ID_Node(const compiler::ObjectOrigin &origin);

std::vector<TBACnet_Obj_311> Make_MBus_Objects(const std::vector<compiler::CompiledObject> &objects);
QByteArray Write_MBus_Objects_Map(const std::vector<TBACnet_Obj_311> &rows);

std::vector<TBACnet_Obj_324> Make_Access_Objects(const std::vector<compiler::CompiledObject> &objects);
QByteArray Write_Access_Objects_Map(const std::vector<TBACnet_Obj_324> &rows);

// The objects of the compile the map lists; none for a model without a map.
const std::vector<compiler::CompiledObject> &Objects_Map_Objects(const compiler::CompileResult &compiled,
                                                                 int productType);
std::size_t Objects_Map_Count(const compiler::CompileResult &compiled, int productType);

// Compiles the project as "Update Device" does and writes the map of the
// model, replacing the file whole. False with a message (the compile's own
// when it refuses the project) when an input cannot be read or the file
// cannot be written; the old file then stays whole. Writes nothing for a
// model without a map.
bool Build_Objects_Map(const core::AppContext &ctx, const QString &fileName, QString *error = nullptr);
bool Build_Objects_Map(const ExportJob &job, QString *error);
// The map's bytes (none for a model without a map), or nothing with the message above.
std::optional<QByteArray> Objects_Map_Content(const ExportJob &job, QString *error);

} // namespace exports
