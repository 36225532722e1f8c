#include "compiler/StoredParGen.h"

#include "compiler/CompilePath.h"

namespace compiler {

std::vector<StoredField> storedParGenFields(int productType, int bacnetType)
{
    std::vector<StoredField> fields;
    for (const ParamReader *reader : parGenReaders(productType, bacnetType)) {
        const std::vector<StoredField> more = storedFields(*reader, bacnetType);
        fields.insert(fields.end(), more.begin(), more.end());
    }
    return fields;
}

} // namespace compiler
