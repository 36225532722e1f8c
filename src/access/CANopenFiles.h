#pragma once
// The one reader of the CANopen access files, used by the bank compiler and
// the EDS export: a file's two groups (a missing group holds no rows), each
// row's numbers read strictly within the ranges the caller gives. Which
// address attributes a row carries follows from its byte count, as in the
// editors' check.

#include <QString>
#include <QVector>
#include <optional>

namespace access {

namespace CANopen {
// True when address k (from 1) of a row with that byte count is in use: an SDO
// row uses byte 2 from 2 bytes and bytes 3 and 4 from 4 bytes on, a PDO row
// byte k from k bytes on.
bool addressUsed(bool pdo, int k, qint64 byteCount);
}

struct SdoRow
{
    qint64 index = 0, subIndex = 0, byteCount = 0;
    qint64 deviceId = 0, pollTime = 0; // client rows
    qint64 address[4] = {0, 0, 0, 0};  // 0 where the byte count uses none
    bool onChange = false;             // client write rows: On_Change ticked
};

struct PdoRow
{
    qint64 cobId = 0, byteCount = 0, time = 0;
    qint64 address[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool onChange = false; // transmit rows
};

// How a reader takes one attribute: not at all (read false, value 0), or a
// whole number in [min, max]; a fallback makes a missing or non-numeric value
// take it instead of stopping.
struct NumberRule
{
    bool read = false;
    qint64 min = 0, max = 0;
    std::optional<qint64> fallback;
};
NumberRule numberIn(qint64 min, qint64 max, std::optional<qint64> fallback = std::nullopt);

struct SdoRules
{
    NumberRule index, subIndex, byteCount, deviceId, pollTime, address;
    bool onChange = false;
};
struct PdoRules
{
    NumberRule cobId, byteCount, time, address;
    bool onChange = false;
};

// One file's two groups; both empty when the file does not exist.
template <typename Row>
struct CANopenGroups
{
    QVector<Row> first, second;
};

// Read the file; false with the message (file, group, row, attribute) at the
// first number that cannot be used, or when the file cannot be read.
// The second group of an SDO client file reads On_Change; so does the
// second group of the PDO file (its time attribute is Send_Time, the first
// group's TimeOut).
bool readSdoFile(const QString &path, bool client, const SdoRules &rules, CANopenGroups<SdoRow> &out,
                 QString *error);
bool readPdoFile(const QString &path, const PdoRules &rules, CANopenGroups<PdoRow> &out, QString *error);

} // namespace access
