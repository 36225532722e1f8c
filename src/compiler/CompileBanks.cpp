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
#include "core/ParGenKeyNames.h"
#include "core/FileReach.h"
#include "core/SaveFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace compiler {

namespace {

// The one list of compile paths: every model with a bank compiler, and the
// models whose "Update Device" writes no bank file (a null path). A model
// missing here has no compiler in this build.
struct RegistryRow
{
    int productType;
    CompilePath path;
    ParGenReaders readers; // what the path reads from ParGen.xml
};

const RegistryRow Registry[] = {
    {0, Compile_ModbusM, blockAReaders},
    {1, Compile_MBus, mbusReaders},
    {2, Compile_ModbusS, blockAReaders},
    {3, Compile_ModbusTCPM, blockAReaders},
    {4, Compile_ModbusTCPS, blockAReaders},
    {6, Compile_PROFIBUSs, blockAReaders},
    {7, Compile_CAN, blockAReaders},
    {8, Compile_CANopen, blockAReaders},
    {9, Compile_PROFINET, blockAReaders},
    {10, nullptr, nullptr},  // DeviceNet master
    {11, nullptr, nullptr},  // DeviceNet slave
    {12, Compile_EtherNetIP, blockAReaders},
    {17, Compile_SNMP, snmpAgentReaders},
    {19, Compile_SNMP_Manager, snmpManagerReaders},
    {13, nullptr, nullptr},  // J1939
    {14, nullptr, nullptr},  // NMEA 2000
    {15, nullptr, nullptr},  // Ethernet
    {16, Compile_KNX, knxReaders},
    {18, Compile_DMX, dmxReaders},
    {2016, Compile_KNX, knxReaders},
    {1001, Compile_Banks_DV, gatewayReaders},
    {1002, Compile_Banks_DV, gatewayReaders},
    {1003, Compile_Banks_DV, gatewayReaders},
    {20, Compile_MBus, mbusReaders},
    {21, Compile_wMBus_Banks, mbusReaders},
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

std::vector<const ParamReader *> parGenReaders(int productType, int bacnetType)
{
    const RegistryRow *row = findRow(productType);
    return row && row->readers ? row->readers(productType, bacnetType) : std::vector<const ParamReader *>();
}

const ParamReader &CompileJob::reader(std::size_t i) const
{
    const std::vector<const ParamReader *> readers =
            parGenReaders(productType, parGenValues().number(QLatin1String(core::pargen::BACnet_Type), 0));
    if (i >= readers.size())
        throw CompileError(QStringLiteral("model %1 has no parameter reader %2").arg(productType).arg(i));
    return *readers[i];
}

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
        result.tables = std::move(report.tables);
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

bool CompileResult::holdsNoObjects() const
{
    // The converter's own command objects (its reset) come with every
    // configuration of the models that have them.
    const auto commandOnly = [](const ImageObjects &i) {
        return std::all_of(i.objects.begin(), i.objects.end(),
                           [](const CompiledObject &o) { return o.role == ObjectRole::Command; });
    };
    return !objects.empty() && std::all_of(objects.begin(), objects.end(), commandOnly);
}

namespace {

// Why the bin directory cannot hold the banks; empty when it can. Only "bin"
// is made, where nothing is: a project directory that has gone is not made
// again, and a link that leads nowhere is not followed to a new folder.
QString binDirectoryFailure(const QString &binDir)
{
    const core::FileReach reach = core::reachFolder(binDir);
    if (reach.status == core::FileReach::Folder)
        return QString();
    if (reach.status == core::FileReach::Unreadable)
        return reach.reason;
    if (::mkdir(QFile::encodeName(binDir).constData(), 0777) == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QStringList Save_Banks(const QString &projectDir, const std::vector<BankFile> &files)
{
    QStringList failed;
    if (files.empty())
        return failed;
    const QString binDir = projectDir + QStringLiteral("/bin");
    const QString reason = binDirectoryFailure(binDir);
    if (!reason.isEmpty()) {
        failed << QStringLiteral("%1: the directory cannot be created: %2").arg(binDir, reason);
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
