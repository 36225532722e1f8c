#include "core/ModbusRequests.h"

#include "core/TextRules.h"

namespace core::modbus {

namespace {
const QString kCoilStatus = QStringLiteral("COIL STATUS");
const QString kInputStatus = QStringLiteral("INPUT STATUS");
const QString kHoldingRegister = QStringLiteral("HOLDING REGISTER");
} // namespace

const QStringList &readTypes()
{
    static const QStringList items = {"Coil Status", "Input Status", "Holding Register", "Input Register"};
    return items;
}

const QStringList &writeTypes()
{
    static const QStringList items = {"Coil Status", "Holding Register"};
    return items;
}

const QStringList &endians()
{
    static const QStringList items = {"Little", "Big"};
    return items;
}

QStringList operations(int count)
{
    static const QStringList items = {"None",   ": 10",  ": 100",  ": 1000", ": 10000",
                                      "x 10",   "x 100", "x 1000", "x 10000", ": 256",
                                      "x 256",  ": 0.08", "x 0.08", ": 0.008", "x 0.008"};
    return items.mid(0, count);
}

std::optional<int> itemIndex(const QStringList &items, const QString &text)
{
    const QString upper = upperAscii(text);
    for (int i = 0; i < items.size(); ++i) {
        if (upperAscii(items[i]) == upper)
            return i;
    }
    return std::nullopt;
}

bool isBitType(const QString &type, bool writeRow)
{
    const QString upper = upperAscii(trimText(type));
    return upper == kCoilStatus || (!writeRow && upper == kInputStatus);
}

quint8 readFunction(const QString &type)
{
    const std::optional<int> i = itemIndex(readTypes(), type);
    return i ? quint8(*i + 1) : 0;
}

quint8 writeFunction(const QString &type, int points, bool forceMultiple)
{
    const QString upper = upperAscii(type);
    const bool single = points == 1 && !forceMultiple;
    if (upper == kCoilStatus)
        return single ? 5 : 15;
    if (upper == kHoldingRegister)
        return single ? 6 : 16;
    return 0;
}

int answerBytes(quint8 function, quint16 points)
{
    if (function == 1 || function == 2)
        return (points + 7) / 8;
    return 2 * points;
}

quint8 operationCode(const QString &text, int count)
{
    const std::optional<int> i = itemIndex(operations(count), text);
    return i ? quint8(*i) : 0;
}

} // namespace core::modbus
