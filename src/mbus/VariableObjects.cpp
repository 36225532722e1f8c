#include "mbus/VariableObjects.h"

#include "mbus/MBusLists.h"
#include "mbus/MBusRecordFields.h"

#include <QLatin1String>

namespace mbus {

namespace {

bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// The value of Type of Data 19, by its VIFE.
PointValue vifeValue(int vife, PointImage image)
{
    const bool combined = image == PointImage::Combined;
    if (vife == 50)
        return {PointObject::DateTime, 8};
    if (vife == 38 || vife == 39 || inRange(vife, 51, 69) || (combined && (vife == 131 || inRange(vife, 137, 146))))
        return {PointObject::Analog, 4};
    if (inRange(vife, 1, 125) || (combined && inRange(vife, 126, 136)))
        return {PointObject::Integer, 4};
    return {};
}

// A no-object fault's number: above every language entry and below the
// field faults (MBusRecordFields), the attribute's key and its value (a
// byte) in its bits.
constexpr int NoObjectBase = 1 << 20;

} // namespace

PointValue pointValue(int typeOfData, int vife, int dimension, int length, int dataType, bool byPosition,
                      PointImage image)
{
    if (dimension == 7)
        return {PointObject::Text, length};
    if (byPosition) {
        switch (dataType) {
        case 0: return {PointObject::Analog, 4};
        case 1: return {PointObject::DateTime, 8};
        case 2: return {PointObject::Integer, 4};
        default: return {};
        }
    }
    if (inRange(typeOfData, 0, 18))
        return {PointObject::Analog, 4};
    if (typeOfData == TypeOfData_In_VIFE)
        return vifeValue(vife, image);
    if (typeOfData == TypeOfData_Time_Point)
        return {PointObject::DateTime, 8};
    if (inRange(typeOfData, 21, TypeOfDataCount - 1))
        return {PointObject::Integer, 4};
    return {};
}

bool givesObject(int productType, int typeOfData, int vife, int dimension, int length, int dataType,
                 bool byPosition)
{
    const auto gives = [&](PointImage image) {
        return pointValue(typeOfData, vife, dimension, length, dataType, byPosition, image).object
               != PointObject::None;
    };
    return gives(PointImage::Combined) && (productType == 21 || gives(PointImage::Classic));
}

std::optional<int> variableWithoutObject(int productType, const TVariabile &var, int varListType)
{
    const bool byPosition = selectsByPosition(varListType);
    if (!var.Enable
        || givesObject(productType, var.Type_Of_Data, var.VIFE, var.Dimension, var.Length, var.BACnet_DataType,
                       byPosition))
        return std::nullopt;
    // Dimension "Variable Length" always gives a text: the type decides.
    const VariableKey key = byPosition                                  ? BACnet_DataType
                            : var.Type_Of_Data == TypeOfData_In_VIFE ? VIFE
                                                                        : Type;
    const qint64 value = variableFields()[key].stored(var);
    return NoObjectBase | int(key << 8) | int(value & 0xFF);
}

bool isNoObjectFault(int code)
{
    return code >= NoObjectBase && code < 2 * NoObjectBase;
}

QString noObjectText(const core::LanguageTable &lang, int code)
{
    const auto &field = variableFields().at(std::size_t((code >> 8) & 0xFF));
    return lang.textOr(NoObjectEntry, QStringLiteral("Error!! This variable would be read and give the converter "
                                                     "no object: choose a type that gives one, or clear Enable"))
                   .trimmed()
           + QStringLiteral(" (\"%1\" holds %2)").arg(QLatin1String(field.attribute)).arg(code & 0xFF);
}

} // namespace mbus
