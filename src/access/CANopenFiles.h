#pragma once
// The one reader of the CANopen access files, used by the bank compiler and
// the EDS export: each file read as its editor opens it, the rows its editor
// saves, checked by its editor's check (access/CheckedTables.h), then taken
// as numbers. Which address attributes a row carries follows from its byte
// count, as in the editors' check.

#include <QString>
#include <QVector>
#include <map>

namespace core {
class LanguageTable;
struct ProjectPaths;
}

namespace access {

struct CheckedTables;
using TableReadings = std::map<QString, CheckedTables>;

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

// One file's two groups; both empty when the file does not exist.
template <typename Row>
struct CANopenGroups
{
    QVector<Row> first, second;
};

// Reads the SDO server (or client) file, or the PDO file, of the project;
// false with the message (file, group, row, attribute and the check's text
// in lang) when the file cannot be read or its editor would not save it as
// it stands. The second group of an SDO client file reads On_Change; so does
// the second group of the PDO file (its time attribute is Send_Time, the
// first group's TimeOut). A file that readings holds is not read again.
bool readSdoFile(const core::ProjectPaths &paths, int productType, bool client, const core::LanguageTable &lang,
                 CANopenGroups<SdoRow> &out, QString *error, const TableReadings *readings = nullptr);
bool readPdoFile(const core::ProjectPaths &paths, int productType, const core::LanguageTable &lang,
                 CANopenGroups<PdoRow> &out, QString *error, const TableReadings *readings = nullptr);

} // namespace access
