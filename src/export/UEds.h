#pragma once
// The CANopen converter's electronic data sheet (EDS 4.0): its fixed
// communication objects, the receive and transmit PDOs of PDO_CANopen.xml
// with the variables they map, and the application variables of the SDO
// server table (SDO_Server_CANopen.xml).

#include "access/CheckedTables.h"
#include "export/ExportRegistry.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace exports {

// One sub-index of an application object.
struct SDO_Sub_Type
{
    int Sub = 0;
    int Quantity = 0;     // bytes
    bool Readonly = true; // false when a write row names it
};

struct SDO_Index
{
    int Index = 0;
    QVector<SDO_Sub_Type> Sub_Indexs; // sorted by Sub
};

struct EdsPdo
{
    quint32 cobId = 0;
    int dimension = 0;
};

struct EdsContent
{
    QVector<EdsPdo> receive, transmit;
    QVector<SDO_Index> sdo; // in order of first appearance
};

// Time and date as the file writes them: "hh:mmAM" / "hh:mmPM" on the
// twelve-hour clock, "MM-DD-YYYY".
QString edsTime(const QTime &time);
QString edsDate(const QDate &date);

// Reads the PDO and SDO server files as their editors save them; false with
// a message naming file, group, row and attribute (the editor's check, in
// lang) or count and limit when the file cannot be written from them. A
// file that readings holds is not read again.
bool readEdsContent(const core::ProjectPaths &paths, int productType, const core::LanguageTable &lang,
                    EdsContent &content, QString *error, const access::TableReadings *readings = nullptr);

// The file's lines.
QStringList edsLines(const EdsContent &content, const QDateTime &now);

// Reads the project's tables and writes the file (Windows-1252, CR LF).
bool Write_EDS_File(const ExportJob &job, QString *error);
// The file's bytes, or nothing with the message of the tables or the compile.
std::optional<QByteArray> EDS_File_Content(const ExportJob &job, QString *error);

} // namespace exports
