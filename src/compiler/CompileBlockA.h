#pragma once
// Compile paths of the models whose bank carries the BACnet object table, a
// 32,768-byte model table (the Modbus masters' requests, the CAN frames,
// else 0) and parameter block A.

#include "compiler/BacnetObjects.h"
#include "compiler/CompilePath.h"
#include "compiler/ParamBlockA.h"

namespace compiler {

// Block A as the model's parameter reader fills it, with the BACnet object
// table whose counts it carries: how every path that writes block A begins.
struct BlockAStart
{
    ParamBlockA block;
    BacnetObjectTable objects;
};
BlockAStart readBlockAStart(const CompileJob &job);

// The reader of the block A models (CANopen's included): the model's block A reader.
std::vector<const ParamReader *> blockAReaders(int productType, int bacnetType);

std::vector<BankFile> Compile_ModbusM(const CompileJob &job);     // model 0
std::vector<BankFile> Compile_ModbusS(const CompileJob &job);     // model 2
std::vector<BankFile> Compile_ModbusTCPM(const CompileJob &job);  // model 3
std::vector<BankFile> Compile_ModbusTCPS(const CompileJob &job);  // model 4
std::vector<BankFile> Compile_CAN(const CompileJob &job);         // model 7
std::vector<BankFile> Compile_PROFIBUSs(const CompileJob &job);   // model 6
std::vector<BankFile> Compile_PROFINET(const CompileJob &job);    // model 9
std::vector<BankFile> Compile_EtherNetIP(const CompileJob &job);  // model 12

} // namespace compiler
