#include "export/ExportRegistry.h"

#include "core/ParGenView.h"
#include "core/SaveFile.h"
#include "access/CANopenAccess.h"
#include "access/CheckedTables.h"
#include "compiler/CompileBanks.h"
#include "compiler/ReadFiles.h"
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
// tables, each read and checked as its writer reads it (in the user's
// language) and kept for the compile and the writer.
bool parGenInputs(const core::AppContext &ctx, compiler::ReadFiles &inputs, QString *error)
{
    core::XmlDocument doc;
    if (!loadExportParGen(ctx, doc, error))
        return false;
    inputs.parGen = std::move(doc);
    return true;
}

bool gsdmlInputs(const core::AppContext &ctx, compiler::ReadFiles &inputs, QString *error)
{
    return parGenInputs(ctx, inputs, error)
           && readGsdmlParameters(core::ParGenView(inputs.parGen->root()), ctx.Product_Type, error);
}

// An access file whose opening takes nothing from ParGen.xml, kept by its path.
bool keepTables(const access::EditorDesc &desc, const core::AppContext &ctx, compiler::ReadFiles &inputs,
                QString *error)
{
    std::optional<access::CheckedTables> read = access::readCheckedTables(
            desc, ctx.paths, core::ParGenView(), ctx.Product_Type, ctx.Language_Table, error, &inputs.tables);
    if (!read)
        return false;
    if (const QString path = desc.path ? desc.path(ctx.paths) : QString(); !path.isEmpty())
        inputs.tables[path] = std::move(*read);
    return true;
}

bool edsInputs(const core::AppContext &ctx, compiler::ReadFiles &inputs, QString *error)
{
    EdsContent content;
    return keepTables(access::CANopen_Desc(access::CANopen::Table::Pdo), ctx, inputs, error)
           && keepTables(access::CANopen_Desc(access::CANopen::Table::SdoServer), ctx, inputs, error)
           && readEdsContent(ctx.paths, ctx.Product_Type, ctx.Language_Table, content, error, &inputs.tables);
}

bool mibInputs(const core::AppContext &ctx, compiler::ReadFiles &inputs, QString *error)
{
    return keepTables(access::SNMP_Trap_Desc({}), ctx, inputs, error);
}

// One row per kind, in the order of ExportKind.
const std::vector<ExportEntry> kExports = {
    {ExportKind::Objects_Map, "BACnet_Objects_Map", Build_Objects_Map, Objects_Map_Content, Objects_Map_Count, nullptr},
    {ExportKind::EDE_File, "BACnet_EDE_File", Build_EDE_File, EDE_File_Content, EDE_Object_Count, parGenInputs},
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

const compiler::ReadFiles *jobInputs(const ExportJob &job, ExportKind kind, compiler::ReadFiles &own,
                                     QString *error)
{
    if (job.inputs)
        return job.inputs;
    const auto read = exportEntry(kind).readsInputs;
    own = compiler::ReadFiles();
    return !read || read(job.ctx, own, error) ? &own : nullptr;
}

FileWriter registeredWriter(ExportKind kind)
{
    const auto write = exportEntry(kind).write;
    return write ? FileWriter(write) : FileWriter();
}

} // namespace exports
