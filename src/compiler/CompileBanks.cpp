#include "compiler/CompileBanks.h"

#include "compiler/CompileBlockA.h"
#include "compiler/CompileCANopen.h"
#include "compiler/CompileKnxDmx.h"
#include "compiler/CompileSNMP.h"
#include "compiler/CompileMBus.h"
#include "compiler/CompileError.h"
#include "compiler/CompileGateway.h"
#include "compiler/KeptMemory.h"
#include "compiler/ReadFiles.h"
#include "core/SaveFile.h"

#include <QDir>
#include <QFileInfo>

namespace compiler {

namespace {

// The one list of compile paths: every model with a bank compiler, and the
// models whose "Update Device" writes no bank file (a null path). A model
// missing here has no compiler in this build.
struct RegistryRow
{
    int productType;
    CompilePath path;
};

const RegistryRow Registry[] = {
    {0, Compile_ModbusM},
    {1, Compile_MBus},
    {2, Compile_ModbusS},
    {3, Compile_ModbusTCPM},
    {4, Compile_ModbusTCPS},
    {6, Compile_PROFIBUSs},
    {7, Compile_CAN},
    {8, Compile_CANopen},
    {9, Compile_PROFINET},
    {10, nullptr},  // DeviceNet master
    {11, nullptr},  // DeviceNet slave
    {12, Compile_EtherNetIP},
    {17, Compile_SNMP},
    {19, Compile_SNMP_Manager},
    {13, nullptr},  // J1939
    {14, nullptr},  // NMEA 2000
    {15, nullptr},  // Ethernet
    {16, Compile_KNX},
    {18, Compile_DMX},
    {2016, Compile_KNX},
    {1001, Compile_Banks_DV},
    {1002, Compile_Banks_DV},
    {1003, Compile_Banks_DV},
    {20, Compile_MBus},
    {21, Compile_wMBus_Banks},
};

const RegistryRow *findRow(int productType)
{
    for (const RegistryRow &row : Registry) {
        if (row.productType == productType)
            return &row;
    }
    return nullptr;
}

} // namespace

bool hasNoCompilePath(int productType)
{
    const RegistryRow *row = findRow(productType);
    return row && !row->path;
}

CompileResult Compile_Banks(int productType, const QString &projectDir, const QString &templateDir)
{
    return compileWithReadFiles(productType, projectDir, templateDir, ReadFiles());
}

CompileResult compileWithReadFiles(int productType, const QString &projectDir, const QString &templateDir,
                                   const ReadFiles &read)
{
    CompileResult result;
    const RegistryRow *row = findRow(productType);
    if (row && !row->path)
        return result;
    if (!row) {
        result.error = QStringLiteral("This build has no bank compiler for model %1.").arg(productType);
        return result;
    }
    try {
        CompileReport report;
        CompileJob job(productType, projectDir, templateDir);
        job.report = &report;
        job.read = &read;
        result.files = row->path(job);
        result.objects = std::move(report.images);
        result.notices = std::move(report.notices);
        result.areas = report.areas;
        result.parGen = job.parGen();
    } catch (const CompileError &e) {
        result.files.clear();
        result.error = e.message();
    }
    return result;
}

ImageObjects::~ImageObjects() { keepObjectList(std::move(objects)); }

const std::vector<CompiledObject> *CompileResult::objectsOf(ObjectImage image) const
{
    for (const ImageObjects &i : objects) {
        if (i.image == image)
            return &i.objects;
    }
    return objects.empty() ? nullptr : &objects.front().objects;
}

QStringList Save_Banks(const QString &projectDir, const std::vector<BankFile> &files)
{
    QStringList failed;
    if (files.empty())
        return failed;
    const QString binDir = projectDir + QStringLiteral("/bin");
    // Only "bin" is made: a project directory that has gone is not made again.
    if (!QFileInfo(binDir).isDir() && !(QFileInfo(projectDir).isDir() && QDir(projectDir).mkdir(QStringLiteral("bin")))) {
        failed << QStringLiteral("%1: the directory cannot be created").arg(binDir);
        return failed;
    }
    // The set is replaced whole: the firmware must never get new banks beside old ones.
    std::vector<core::FileToSave> set;
    set.reserve(files.size());
    for (const BankFile &f : files) {
        std::optional<QFileDevice::Permissions> mode;
        if (f.ownerOnly)
            mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        set.push_back({binDir + QLatin1Char('/') + f.name, f.bytes, mode});
    }
    QString error;
    if (!core::saveFilesTogether(set, &error))
        failed << error;
    return failed;
}

} // namespace compiler
