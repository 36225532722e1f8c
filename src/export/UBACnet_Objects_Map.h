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
#include "mbus/MBusRecords.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace exports {

// An enabled M-Bus node with its enabled variables, and one such variable:
// the network reader's records as the compile paths take them too.
using TMBus_Nod = mbus::TMBus_Nodo;
using TMBus_Var = mbus::TMBus_Variabile;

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
// Unreadable or malformed: false, failed set and the message naming the file
// (content: whether that message may quote the file).
bool loadExportInput(const QString &path, core::XmlDocument &doc, bool *failed, QString *error,
                     core::XmlContent content = core::XmlContent::Plain);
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
