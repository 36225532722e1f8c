#include "compiler/CompileBanks.h"

#include "compiler/BacnetObjects.h"
#include "compiler/ByteImage.h"
#include "compiler/CompileError.h"
#include "compiler/ParamBlockA.h"
#include "core/ProjectPaths.h"
#include "core/XmlDocument.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <map>

namespace compiler {

namespace {

// Offsets of the plain layout: object table, an empty model table, block A.
constexpr int ModelTableOffset = 0x10800;
constexpr int ModelTableSize = 32768;
constexpr int BlockAOffset = 0x18800;
constexpr int PlainLength = 0x19000;

// What one compile works on; made afresh for every compile.
struct Compile
{
    Compile(int model, const QString &projectDir) : productType(model)
    {
        paths.Project_Dir = projectDir;
        paths.Set_Files(model);
    }

    int productType;
    core::ProjectPaths paths;
};

BankFile bankFile(const QString &name, const ByteImage &image)
{
    return BankFile{name, image.result()};
}

// Write_Layout_Plain: object table, 32,768 bytes of 0, block A.
void writeLayoutPlain(ByteImage &bank1, const BacnetObjectTable &objects, const ParamBlockA &block)
{
    bank1.setLength(0);
    const int next = objects.write(bank1, 0);
    bank1.fill(next, ModelTableSize, 0);
    block.writeInto(bank1, BlockAOffset);
    bank1.setLength(PlainLength);
}

// The compile paths whose image is the plain layout (models 6 and 12):
// block A, the object table, the model's parameter reader.
std::vector<BankFile> compilePlain(const Compile &c)
{
    ParamBlockA block(c.productType);
    const ReaderState state = readParGen(*blockAReader(c.productType), c.paths.File_ParGen, block);
    BacnetObjectTable objects(c.productType, state.longNames);
    objects.load(c.paths.File_BACnet_SetAccess);
    block.setObjectCounts(objects.counts());

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    writeLayoutPlain(bank1, objects, block);
    return {bankFile(QStringLiteral("bank1.bin"), bank1)};
}

using CompilePath = std::function<std::vector<BankFile>(const Compile &)>;

const std::map<int, CompilePath> &compilePaths()
{
    static const std::map<int, CompilePath> paths = {
        {6, compilePlain},    // PROFIBUS slave
        {12, compilePlain},   // EtherNet/IP
    };
    return paths;
}

} // namespace

bool hasNoCompilePath(int productType)
{
    switch (productType) {
    case 10: case 11: case 13: case 14: case 15:
        return true;
    default:
        return false;
    }
}

CompileResult Compile_Banks(int productType, const QString &projectDir)
{
    CompileResult result;
    if (hasNoCompilePath(productType))
        return result;
    const auto it = compilePaths().find(productType);
    if (it == compilePaths().end()) {
        result.error = QStringLiteral("This build has no bank compiler for model %1.").arg(productType);
        return result;
    }
    try {
        result.files = it->second(Compile(productType, projectDir));
    } catch (const CompileError &e) {
        result.files.clear();
        result.error = e.message();
    }
    return result;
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
    for (const BankFile &f : files) {
        QString error;
        if (!core::saveFileAtomically(binDir + QLatin1Char('/') + f.name, f.bytes, &error))
            failed << error;
    }
    return failed;
}

} // namespace compiler
