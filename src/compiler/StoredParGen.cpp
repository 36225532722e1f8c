#include "compiler/StoredParGen.h"

#include "compiler/CompileMBus.h"
#include "compiler/GeneralBlockDV.h"
#include "compiler/ParamBlockA.h"
#include "compiler/ParamBlockB.h"
#include "compiler/ParamBlockC.h"
#include "compiler/ParamBlockD.h"

namespace compiler {

std::vector<StoredField> storedParGenFields(int productType, int bacnetType)
{
    std::vector<StoredField> fields;
    const auto add = [&](const ParamReader &reader) {
        const std::vector<StoredField> more = storedFields(reader, bacnetType);
        fields.insert(fields.end(), more.begin(), more.end());
    };
    switch (productType) {
    case 1: case 20: {
        // The combined image with its wired block always; the classic image
        // on BACnet/IP, the MS/TP bank's line parameters otherwise.
        add(blockDReader(productType));
        const std::vector<StoredField> more = bacnetType == 0 ? storedFields(*blockAReader(productType), 0)
                                                              : mstpLineFields();
        fields.insert(fields.end(), more.begin(), more.end());
        const std::vector<StoredField> trailer = wiredTrailerFields();
        fields.insert(fields.end(), trailer.begin(), trailer.end());
        break;
    }
    case 21: {
        add(blockDReader(productType));
        const std::vector<StoredField> trailer = wiredTrailerFields();
        fields.insert(fields.end(), trailer.begin(), trailer.end());
        break;
    }
    case 16: case 2016: add(knxBlockBReader()); break;
    case 18: add(dmxBlockBReader()); break;
    case 17: add(snmpAgentReader()); break;
    case 19: add(snmpManagerReader()); break;
    case 1001: case 1002: case 1003: add(generalBlockReader(productType)); break;
    default:
        if (const BlockAReader *reader = blockAReader(productType))
            add(*reader);
        break;
    }
    return fields;
}

} // namespace compiler
