#include "export/ExportRegistry.h"

#include "core/ParGenView.h"
#include "core/SaveFile.h"
#include "access/CheckedTables.h"
#include "access/SNMPTrap.h"
#include "export/UBACnet_EDE_File.h"
#include "export/UBACnet_Objects_Map.h"
#include "export/UEds.h"
#include "export/UPROFINET_Map_File_339.h"
#include "export/UProfibus_GSD.h"
#include "export/UProfinetXML.h"
#include "export/USNMP_MIB.h"

namespace exports {

namespace {

// The writers' own inputs: ParGen.xml, the CANopen tables, the SNMP agent's
// tables, each read as its writer reads it (in the user's language).
bool edeInputs(const core::AppContext &ctx, QString *error)
{
    EdeParameters params;
    return Read_EDE_Parameters(ctx, params, error);
}

bool parGenInputs(const core::AppContext &ctx, QString *error)
{
    core::XmlDocument doc;
    return loadExportParGen(ctx, doc, error).has_value();
}

bool gsdmlInputs(const core::AppContext &ctx, QString *error)
{
    core::XmlDocument doc;
    const std::optional<core::ParGenView> view = loadExportParGen(ctx, doc, error);
    return view && readGsdmlParameters(*view, ctx.Product_Type, error);
}

bool edsInputs(const core::AppContext &ctx, QString *error)
{
    EdsContent content;
    return readEdsContent(ctx.paths, ctx.Product_Type, ctx.Language_Table, content, error);
}

bool mibInputs(const core::AppContext &ctx, QString *error)
{
    return access::readCheckedTables(access::SNMP_Trap_Desc({}), ctx.paths, core::ParGenView(), ctx.Product_Type,
                                     ctx.Language_Table, error)
            .has_value();
}

// One row per kind, in the order of ExportKind.
const std::vector<ExportEntry> kExports = {
    {ExportKind::Objects_Map, "BACnet_Objects_Map", Build_Objects_Map, Objects_Map_Content, Objects_Map_Count, nullptr},
    {ExportKind::EDE_File, "BACnet_EDE_File", Build_EDE_File, EDE_File_Content, EDE_Object_Count, edeInputs},
    {ExportKind::Register_Map, "PROFINET_Map_339", Write_Register_Map, Register_Map_Content, Register_Map_Count,
     nullptr},
    {ExportKind::EDS_File, "Build_EDS_File", Write_EDS_File, EDS_File_Content, nullptr, edsInputs},
    {ExportKind::GSD_File, "Build_GSD_File", Build_GSD_File, GSD_File_Content, nullptr, parGenInputs},
    {ExportKind::GSDML_File, "PROFINET_XML", Write_GSDML_File, GSDML_File_Content, nullptr, gsdmlInputs},
    {ExportKind::MIB_File, "Build_MIB_File", Build_MIB_File, MIB_File_Content, nullptr, mibInputs},
};

} // namespace

QDateTime localTime()
{
    return QDateTime::currentDateTime();
}

const std::vector<ExportEntry> &exportEntries()
{
    return kExports;
}

const ExportEntry &exportEntry(ExportKind kind)
{
    return kExports[size_t(kind)];
}

bool writeExport(const ExportJob &job, ContentMaker make, QString *error)
{
    if (job.content)
        return core::saveFileAtomically(job.fileName, *job.content, error);
    const std::optional<QByteArray> bytes = make(job, error);
    return bytes && core::saveFileAtomically(job.fileName, *bytes, error);
}

FileWriter registeredWriter(ExportKind kind)
{
    const auto write = exportEntry(kind).write;
    return write ? FileWriter(write) : FileWriter();
}

} // namespace exports
