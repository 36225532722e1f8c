#include "core/BACnetObjectTypes.h"

namespace core {

const std::array<BACnetObjectType, BACnetObjectTypeCount> &bacnetObjectTypes()
{
    static const std::array<BACnetObjectType, BACnetObjectTypeCount> types = {{
        {"ANALOG INPUT", 0},
        {"ANALOG OUT", 1},
        {"BINARY INPUT", 3},
        {"BINARY OUT", 4},
        {"LARGE ANALOG VALUE", 46},
        {"DATETIME VALUE", 44},
        {"POSITIVE INTEGER VALUE", 48},
        {"CHARACTERSTRING VALUE", 40},
        {"INTEGER VALUE", 45},
        {"MULTI STATE INPUT", 13},
        {"MULTI STATE OUTPUT", 14},
        {"MULTI STATE VALUE", 19},
        {"ANALOG VALUE", 2},
        {"BINARY VALUE", 5},
        {"LIFE SAFETY POINT", 21},
        {"LIFE SAFETY ZONE", 22},
        {"ACCESS DOOR", 30},
        {"ACCUMULATOR", 23},
        {"OCTET STRING", 47},
    }};
    return types;
}

int bacnetObjectTypeIndex(const QString &upperText)
{
    const auto &types = bacnetObjectTypes();
    for (int i = 0; i < BACnetObjectTypeCount; ++i) {
        if (upperText == QLatin1String(types[std::size_t(i)].dataType))
            return i;
    }
    return -1;
}

bool hasSwapColumn(int productType)
{
    return productType == 6 || productType == 9 || productType == 16 || productType == 18;
}

} // namespace core
