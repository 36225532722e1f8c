#pragma once
// The BACnet objects map: a semicolon-separated list of the BACnet objects
// the converter presents (name, instance, object type, engineering unit,
// direction), built from the M-Bus network or from the model's BACnet
// access file. The M-Bus node records serve the EDE file as well.

#include "core/AppContext.h"
#include "core/ParGenView.h"
#include "core/XmlDocument.h"
#include "export/CsvText.h"
#include "export/ExportRegistry.h"
#include "mbus/MBusNetwork.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace exports {

// One enabled variable of an M-Bus node.
struct TMBus_Var
{
    quint8 Type_Of_Data = 0;
    quint8 Function_Field = 0;
    quint8 Dimension = 0;
    quint8 Unita = 0;
    quint32 Storage_Num = 0;
    quint32 Tarif = 0;
    quint8 VIFE = 0;
    quint8 BCDtoINT = 0;
    quint8 Length = 0;
    quint8 Len_VIF_ASCII = 0;
    quint32 Address_VIF_ASCII = 0;
    QString VIF_ASCII;
    quint8 Position = 0;
    quint16 BACnet_EngUnit = 0;
    quint16 BACnet_DataType = 0;
    QString Desc;
};

// One enabled M-Bus node with at least one enabled variable.
struct TMBus_Nod
{
    quint32 ID = 0;            // primary or secondary address, after ID_Type
    quint8 SND_NKE = 0;
    quint8 Reset_App = 0;
    quint32 Add = 0;
    quint8 Node_State = 0;     // 1 or 129 (analog input) ask for a node-state object
    quint8 Ident_Num = 0;      // 1 or 129 ask for an identification-number object
    quint8 BCDtoINT_IN = 0;
    quint8 Swap_IN = 0;
    quint8 ID_Type = 0;        // 0 primary address, other secondary
    quint8 Var_Type = 0;       // 0 by M-Bus type of data, other by BACnet data type
    quint8 Cut_After = 0;
    quint8 MBus_Type = 1;      // 1 wired, 0 wireless node
    quint32 wMBus_Add = 0;     // wireless address
    std::vector<TMBus_Var> Vars;
    QString Desc;
};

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

// Loads an input file of an export. Missing: false, failed untouched.
// Unreadable or malformed: false, failed set and the message naming the file.
bool loadExportInput(const QString &path, core::XmlDocument &doc, bool *failed, QString *error);
// ParGen.xml for an export: its view into doc (a view without keys when the
// file is missing), or nothing with the message when it cannot be read.
std::optional<core::ParGenView> loadExportParGen(const QString &path, core::XmlDocument &doc, QString *error);

// The kind of BACnet object an M-Bus variable gives; None: no object.
enum class MBusObjectKind { None, AnalogInput, PositiveInteger, DateTime, CharacterString };
// The kind of a variable of data type 19, by its VIFE; each export has its table.
using VifeKinds = MBusObjectKind (*)(int vife);
MBusObjectKind objectsMapVifeKind(int vife);
// The kind of a variable: by its dimension, its BACnet data type (nodes that
// list by BACnet type) or its M-Bus type of data.
MBusObjectKind mbusVariableKind(const TMBus_Nod &node, const TMBus_Var &v, VifeKinds byVife);

enum class ObjectsMapVariant { None, MBus, Access, AccessSimple };
ObjectsMapVariant objectsMapVariant(int productType);

// Name of an engineering unit; "unknown (n)" for a number without one.
QString Unit_Text(int unit);

// The export's view of a network node: an enabled node with its enabled
// variables, the minimum/maximum codes exchanged as the device counts them.
// Nothing when the node or all its variables are disabled.
std::optional<TMBus_Nod> MBus_Node_Of(const mbus::TNodo &node);

// Reads M_Bus.xml through the network reader and keeps the enabled nodes with
// at least one enabled variable; a missing file gives no nodes. False with
// the reader's message when the file cannot be read.
bool Read_MBus_Nodes(const QString &path, int productType, std::vector<TMBus_Nod> &nodes,
                     QString *error = nullptr);
std::vector<TBACnet_Obj_311> Make_MBus_Objects(const std::vector<TMBus_Nod> &nodes);
QByteArray Write_MBus_Objects_Map(const std::vector<TBACnet_Obj_311> &rows);

// Rows of the model's BACnet access file; models 2 and 4 read no options.
bool Read_Access_Objects(const core::AppContext &ctx, std::vector<TBACnet_Obj_324> &rows,
                         QString *error = nullptr);
bool Read_Access_Objects_Simple(const core::AppContext &ctx, std::vector<TBACnet_Obj_324> &rows,
                                QString *error = nullptr);
QByteArray Write_Access_Objects_Map(const std::vector<TBACnet_Obj_324> &rows);

// Builds the map of the model and replaces the file whole. False with a
// message when an input cannot be read or the file cannot be written (the old
// file then stays whole). Writes nothing for a model without a map.
bool Build_Objects_Map(const core::AppContext &ctx, const QString &fileName, QString *error = nullptr);
bool Build_Objects_Map(const ExportJob &job, QString *error);

} // namespace exports
