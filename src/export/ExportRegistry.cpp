#include "export/ExportRegistry.h"

#include "export/UBACnet_EDE_File.h"
#include "export/UBACnet_Objects_Map.h"
#include "export/UEds.h"
#include "export/UPROFINET_Map_File_339.h"
#include "export/UProfibus_GSD.h"
#include "export/UProfinetXML.h"
#include "export/USNMP_MIB.h"

namespace exports {

namespace {

// One row per kind, in the order of ExportKind.
const std::vector<ExportEntry> kExports = {
    {ExportKind::Objects_Map, "BACnet_Objects_Map", Build_Objects_Map, Objects_Map_Count},
    {ExportKind::EDE_File, "BACnet_EDE_File", Build_EDE_File, EDE_Object_Count},
    {ExportKind::Register_Map, "PROFINET_Map_339", Write_Register_Map, Register_Map_Count},
    {ExportKind::EDS_File, "Build_EDS_File", Write_EDS_File, nullptr},
    {ExportKind::GSD_File, "Build_GSD_File", Build_GSD_File, nullptr},
    {ExportKind::GSDML_File, "PROFINET_XML", Write_GSDML_File, nullptr},
    {ExportKind::MIB_File, "Build_MIB_File", Build_MIB_File, nullptr},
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

FileWriter registeredWriter(ExportKind kind)
{
    const auto write = exportEntry(kind).write;
    return write ? FileWriter(write) : FileWriter();
}

} // namespace exports
