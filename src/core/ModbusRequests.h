#pragma once
// The Modbus request vocabulary that the request editors offer and the bank
// compiler reads: request types, byte orders and value conversions. Texts are
// compared in ASCII upper case and untrimmed, as the compiler compares them.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace core::modbus {

// The TCP master's converter knows only the first nine conversions.
constexpr int AllOperations = 15;
constexpr int TcpOperations = 9;
// Records in the converter's request table, read and write together.
constexpr int MaxRequests = 1024;

const QStringList &readTypes();     // "Coil Status", "Input Status", "Holding Register", "Input Register"
const QStringList &writeTypes();    // "Coil Status", "Holding Register"
const QStringList &endians();       // "Little", "Big"
// "None", ": 10" ... "x 0.008"; the first count of them.
QStringList operations(int count);

// The item that text names (same letters in any case), or nothing.
std::optional<int> itemIndex(const QStringList &items, const QString &text);

// A read type is a bit type when it is a coil or an input status.
bool isBitType(const QString &type, bool writeRow);

// Function code of a read row (1..4) or of a write row (5, 15, 6, 16); 0 for
// a text that is no type. forceMultiple writes one point as a multiple write.
quint8 readFunction(const QString &type);
quint8 writeFunction(const QString &type, int points, bool forceMultiple);

// Bytes a read answer carries: a bit per point for coils and inputs, else
// two per point. The answer's byte count is one byte, so more than 255 is
// no request the converter can make.
int answerBytes(quint8 function, quint16 points);
constexpr int MaxAnswerBytes = 255;

// Conversion code of an operation text among the first count items; 0 for
// any other text.
quint8 operationCode(const QString &text, int count);

} // namespace core::modbus
