#pragma once
// What an enabled variable of an M-Bus network gives the device: the kind of
// its BACnet object and the bytes of exchange memory its value takes. The
// compile builds objects and positions by this rule, and the checks refuse
// by it an enabled variable that the device would poll without serving it,
// so that no point is missing from the device, the EDE or the objects map
// without a word.

#include "core/LanguageTable.h"
#include "mbus/MBusNetwork.h"

#include <optional>

namespace mbus {

enum class PointObject { None, Analog, DateTime, Integer, Text };

// The images an M-Bus compile builds: the classic one (the BACnet/IP and
// MS/TP banks of models 1 and 20) and the combined wired and wireless one
// (every model). They differ only in the decoder's VIFE codes beyond the
// editor's list (126..146), which the combined image alone serves.
enum class PointImage { Classic, Combined };

struct PointValue
{
    PointObject object = PointObject::None;
    int bytes = 0; // a text takes its Length, 0 included
};

// A variable's value in an image, by the first rule that applies: Dimension
// "Variable Length" a text of length bytes; in a node that lists by position
// (selectsByPosition) its BACnet data type; else its Type of Data, and with
// Type 19 its VIFE. Only an object of PointObject::None takes no memory.
PointValue pointValue(int typeOfData, int vife, int dimension, int length, int dataType, bool byPosition,
                      PointImage image);

// The value gives an object in every image the model's compile builds
// (model 21 the combined one, models 1 and 20 the classic one too).
bool givesObject(int productType, int typeOfData, int vife, int dimension, int length, int dataType,
                 bool byPosition);

// An enabled variable of a node listing by varListType that gives no object
// in an image of the model: the fault naming the attribute that decides
// (Type, VIFE or BACnet_DataType) and its value; nothing for one that gives
// an object in each, and for a cleared one.
std::optional<int> variableWithoutObject(int productType, const TVariabile &var, int varListType);
bool isNoObjectFault(int code);
// The refusal's text: what is wrong and what to do (entry 1740), the
// attribute and its value.
constexpr int NoObjectEntry = 1740;
QString noObjectText(const core::LanguageTable &lang, int code);

} // namespace mbus
