#pragma once
// The 19 BACnet object types of the access tables, in their fixed order:
// the order of the compilers' object records and counts, the "Data_Type"
// text (compared after upper-casing) and the standard type number that the
// exports write. Editors, compilers and exports all take them from here.

#include <QString>
#include <array>

namespace core {

struct BACnetObjectType
{
    const char *dataType;  // upper-case "Data_Type" text
    int code;              // BACnet standard object type number
};

inline constexpr int BACnetObjectTypeCount = 19;

// The types in table order (index 0 "ANALOG INPUT" .. 18 "OCTET STRING").
const std::array<BACnetObjectType, BACnetObjectTypeCount> &bacnetObjectTypes();

// Index of an upper-cased "Data_Type" text, -1 when it is none of them.
int bacnetObjectTypeIndex(const QString &upperText);

// True for the models whose BACnet object table has a Swap column; only
// their compilers set the swap flag.
bool hasSwapColumn(int productType);

} // namespace core
