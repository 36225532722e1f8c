#include "compiler/CompileBlockA.h"

#include "compiler/BacnetObjects.h"
#include "compiler/BroadcastTable.h"
#include "compiler/CanFrameTable.h"
#include "compiler/ModbusRequestTable.h"
#include "compiler/ParamBlockA.h"

#include <optional>

namespace compiler {

namespace {

// Offsets of the layout: object table, the model's table, block A, and the
// broadcast distribution table where the model carries one.
constexpr int ModelTableOffset = 0x10800;
constexpr int BlockAOffset = 0x18800;
constexpr int BlockAEnd = 0x19000;

// What goes into an image of this family besides objects and block A.
struct FamilyParts
{
    // The Modbus requests that the model table holds; none: the table stays 0.
    std::optional<ProjectTable> requests;
    bool broadcastTable = false;
    bool canFrames = false; // the model table holds the CAN frames
};

// Write_Layout_Plain, Write_Layout_Modbus (the plain layout's model table is
// an empty request table) and Write_Layout_CAN, then Write_BDT where the
// model has the table.
template <typename ModelTable>
void writeLayout(ByteImage &bank1, const BacnetObjectTable &objects, const ModelTable &table,
                 const ParamBlockA &block, const BroadcastTable *bdt)
{
    bank1.setLength(0);
    objects.write(bank1, 0);
    table.write(bank1, ModelTableOffset);
    block.writeInto(bank1, BlockAOffset);
    bank1.setLength(BlockAEnd);
    if (bdt)
        bank1.setLength(bdt->write(bank1, BlockAEnd));
}

} // namespace

std::vector<const ParamReader *> blockAReaders(int productType, int)
{
    return {blockAReader(productType)};
}

BlockAStart readBlockAStart(const CompileJob &job)
{
    ParamBlockA block(job.productType);
    const ReaderState state = readParGen(job.reader(0), job.parGenValues(), block);
    BlockAStart start{std::move(block), BacnetObjectTable(job.productType, state.longNames)};
    start.objects.load(job.paths, job.parGenValues());
    job.describe(ObjectImage::Main, start.objects.takeObjects());
    start.block.setObjectCounts(start.objects.counts());
    return start;
}

namespace {

// The paths of the family: block A from the model's parameter reader, the
// object table, the model's requests, the broadcast distribution table.
std::vector<BankFile> compileFamily(const CompileJob &job, const FamilyParts &parts)
{
    auto [block, objects] = readBlockAStart(job);
    if (const std::optional<DataAreas> areas = dataAreasOf(job.productType, block))
        job.dataAreas(*areas);

    ModbusRequestTable requests;
    if (parts.requests) {
        requests.load(job.paths, job.productType);
        block.u32(blockA::ModbusRequests, quint32(requests.count()));
        job.holds(*parts.requests, requests.count());
    }
    CanFrameTable frames;
    if (parts.canFrames) {
        frames.load(job.paths, job.productType);
        block.u32(blockA::CanFrames, quint32(frames.count()));
        job.holds(ProjectTable::CanReceivedFrames, frames.received());
        job.holds(ProjectTable::CanSentFrames, frames.count() - frames.received());
    }
    BroadcastTable bdt;
    if (parts.broadcastTable) {
        bdt = BroadcastTable::read(job.paths, job.productType, bbmdEnabled(block));
        block.u32(blockA::BdtAddress, BroadcastTable::DeviceAddress);
        job.holds(ProjectTable::BroadcastTable, int(bdt.entries().size()));
    }

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    bank1.reserve(BlockAEnd + (parts.broadcastTable ? BroadcastTable::Size : 0));
    const BroadcastTable *bdtIfAny = parts.broadcastTable ? &bdt : nullptr;
    if (parts.canFrames)
        writeLayout(bank1, objects, frames, block, bdtIfAny);
    else
        writeLayout(bank1, objects, requests, block, bdtIfAny);
    return {bankFile(QStringLiteral("bank1.bin"), bank1)};
}

} // namespace

std::vector<BankFile> Compile_ModbusM(const CompileJob &job)
{
    return compileFamily(job, {ProjectTable::ModbusRequests, true});
}
std::vector<BankFile> Compile_ModbusS(const CompileJob &job) { return compileFamily(job, {std::nullopt, true}); }
std::vector<BankFile> Compile_ModbusTCPM(const CompileJob &job)
{
    return compileFamily(job, {ProjectTable::ModbusTcpRequests, false});
}
std::vector<BankFile> Compile_ModbusTCPS(const CompileJob &job) { return compileFamily(job, {}); }
std::vector<BankFile> Compile_CAN(const CompileJob &job)
{
    return compileFamily(job, {std::nullopt, true, true});
}
std::vector<BankFile> Compile_PROFIBUSs(const CompileJob &job) { return compileFamily(job, {}); }
std::vector<BankFile> Compile_PROFINET(const CompileJob &job) { return compileFamily(job, {std::nullopt, true}); }
std::vector<BankFile> Compile_EtherNetIP(const CompileJob &job) { return compileFamily(job, {}); }

} // namespace compiler
