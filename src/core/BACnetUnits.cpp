#include "core/BACnetUnits.h"

namespace core {

int Found_BACnet_EngUnits(int typeOfData, int vifeItem)
{
    switch (typeOfData) {
    case 0: return 18;
    case 1: return 16;
    case 2: return 80;
    case 3: return 39;
    case 6: return 47;
    case 8: return 135;
    case 9: return 165;
    case 10: return 85;
    case 11: return 44;
    case 12:
    case 13:
    case 15: return 62;
    case 14: return 63;
    case 16: return 55;
    case 19:
        switch (vifeItem) {
        case 38: return 5;
        case 39: return 3;
        case 51: return 146;
        case 57: return 83;
        case 59: return 89;
        case 60: return 192;
        case 61: return 49;
        case 63:
        case 64:
        case 65:
        case 66:
        case 67: return 64;
        case 68: return 62;
        case 69: return 47;
        case 70: return 101;
        case 71: return 100;
        default: return 95;
        }
    default: return 95;
    }
}

} // namespace core
