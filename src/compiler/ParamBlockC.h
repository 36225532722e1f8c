#pragma once
// Parameter block C: the general, BACnet and SNMP parameters of the SNMP
// agent (model 17) and SNMP manager (model 19) images, in place of block A.

#include "compiler/ParamBlock.h"
#include "compiler/ParamRules.h"

namespace compiler {

namespace blockC {
constexpr int AnsweringAddress = 40; // address, mask and gateway of the interface the converter answers at
constexpr int LoadAddress = 248;
constexpr int ManagerRequests = 364;
constexpr int ManagerTable = 368;
constexpr int ReadTraps = 416;
constexpr int WriteTraps = 420;
constexpr int ReadTrapTable = 424;
constexpr int WriteTrapTable = 428;
constexpr int AgentFlags = 0x1B0;
} // namespace blockC

class ParamBlockC : public ParamBlock
{
public:
    // Init_Param_Block_C: every field at its initial value.
    ParamBlockC();

    void setObjectCounts(const ObjectCounts &counts) { ParamBlock::setObjectCounts(BlockCCounts, counts); }
};

// Read_ParGen_SNMP (model 17) and Read_ParGen_SNMP_Manager (model 19).
const ParamReader &snmpAgentReader();
const ParamReader &snmpManagerReader();

} // namespace compiler
