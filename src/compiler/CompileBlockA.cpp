#include "compiler/CompileBlockA.h"

#include "compiler/BacnetObjects.h"
#include "compiler/ParamBlockA.h"

namespace compiler {

namespace {

// Offsets of the plain layout: object table, an empty model table, block A.
constexpr int ModelTableSize = 32768;
constexpr int BlockAOffset = 0x18800;
constexpr int PlainLength = 0x19000;

// Write_Layout_Plain: object table, 32,768 bytes of 0, block A.
void writeLayoutPlain(ByteImage &bank1, const BacnetObjectTable &objects, const ParamBlockA &block)
{
    bank1.setLength(0);
    const int next = objects.write(bank1, 0);
    bank1.fill(next, ModelTableSize, 0);
    block.writeInto(bank1, BlockAOffset);
    bank1.setLength(PlainLength);
}

// The paths whose image is the plain layout: block A, the object table, the
// model's parameter reader.
std::vector<BankFile> compilePlain(const CompileJob &job)
{
    ParamBlockA block(job.productType);
    const ReaderState state = readParGen(*blockAReader(job.productType), job.paths.File_ParGen, block);
    BacnetObjectTable objects(job.productType, state.longNames);
    objects.load(job.paths.File_BACnet_SetAccess);
    block.setObjectCounts(objects.counts());

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    writeLayoutPlain(bank1, objects, block);
    return {bankFile(QStringLiteral("bank1.bin"), bank1)};
}

} // namespace

std::vector<BankFile> Compile_PROFIBUSs(const CompileJob &job) { return compilePlain(job); }
std::vector<BankFile> Compile_EtherNetIP(const CompileJob &job) { return compilePlain(job); }

} // namespace compiler
