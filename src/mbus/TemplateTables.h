#pragma once
// The two tables of the template editor as data: their grids, the check that
// turns their texts into a template's validated rows, the hexadecimal frame
// cells and the CSV import.

#include "access/EditorDesc.h"
#include "core/RowLayout.h"
#include "mbus/DeviceTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace core { class LanguageTable; class XmlElement; }
namespace access { class TableData; }

namespace mbus {

// Data rows of each table.
constexpr int Template_Rows = 2000;

// Objects table: column 0 the row number, then these.
namespace ObjCol {
enum { Frame = 1, Position, Dimension, UsedInMoreVars, ObjectType, PostOperation, LengthWrite, WriteFrame,
       Unit, Options, ObjectName, Description, Count };
}
// Requests table: column 0 the step (the row number), then these.
namespace ReqCol {
enum { FrameNum = 1, FrameLength, Frame, ChangeByte, Reply, NextStep, VarsFrame, Count };
}

access::GridDesc objectsGridDesc();
access::GridDesc requestsGridDesc();

// A frame cell: trimmed, a "0" in front of an odd length, then pairs of
// hexadecimal digits in either case. Nothing when a pair is no byte; an
// empty cell gives no bytes.
std::optional<QByteArray> parseHexFrame(const QString &cell);

struct TemplateCheck
{
    std::optional<access::CheckError> error; // the first failing rule
    QVector<TStruct_BACnet> objects;         // the validated rows when no error
    QVector<TStruct_MBus> requests;
};

// Checks the objects table, then the requests table, each from row 1 while
// the Frame (Frame Num) cell is not empty; a row that writes (Length Write
// Frame 1 or more) holds exactly that many Write Frame bytes (1668); numbers by the whole-number rule,
// an empty or invalid text counting as -1 (an empty Unit as 95). An object
// name pattern or description with a character the device does not store as
// typed is refused naming it (core::RowNameEntry, RowDescriptionEntry). Two object
// rows whose name patterns give a device one object name are refused (1511,
// naming the earlier row).
TemplateCheck Controllo_dati(const access::TableData &objects, const access::TableData &requests);

// The template editor's reading of a template file, checked as the editor
// checks typed rows. First its layout as the template writer makes it: the
// root holds List_Variables, List_Requests and Device_Type/Type (a whole
// number 0..65535), every row is a Var (a Request) holding every element of
// its kind, a Frame only Byte_Frame elements, the FrameNumber of Var rows 1
// and 2 (the status rows) the text "0" exactly where it reads as 0 (as every
// reader tells a status row) and a
// request's Step its row number; else the error names the row and the element (English text, no
// rule entry). Then List_Variables' and List_Requests' rows in the editor's
// tables (each element's text in its column, a Frame's bytes in hexadecimal,
// the name pattern as its stored parts compose it), then Controllo_dati. A
// row after a row without Frame (Frame Num), or beyond the tables' rows, is
// refused (1547, 1548) since the editor would not keep it. The error names
// row and rule as the editor shows them.
TemplateCheck checkTemplateFile(const core::XmlElement &root);
// The layout a template file is read through, so that its reading stops at
// the first element beside List_Variables, List_Requests and Device_Type
// (each once, Device_Type holding its Type), and at the row beyond the
// tables' rows (1548), before the rest is read.
core::LayoutGuard templateGuard();

// True when the first row whose key cell (column 1) is empty, or a row after
// it, holds data: the check and the writer stop before that row.
bool rowsAfterEmptyRow(const access::TableData &table);

// The rows (numbered from 1) after the two status rows whose Frame is 0: the
// template keeps them, and the compile builds nothing from them (a device
// has one Node State and one Identification Number).
QVector<int> frameZeroRows(const QVector<TStruct_BACnet> &objects);

// The data rows (Frame not 0, numbered from 1) that give the model no object:
// on models 1002 and 1003 those of a type that takes no output bytes
// (buildsDataPoint). None on other models.
QVector<int> rowsWithoutValue(const QVector<TStruct_BACnet> &objects, int productType);

// A CSV file for one table: the first line is a header and skipped; each
// further line is trimmed and split at ";", every field trimmed, the fields
// going to the table's columns from firstColumn on (a field for column 0 is
// read and dropped). Lines end with CR LF, LF or CR; the text is decoded as
// language files are.
struct CsvImport
{
    // Per data row, the texts of columns 1 to the last (fewer when the line
    // had fewer fields; none for a blank line).
    QVector<QStringList> rows;
    int errorEntry = -1;   // 1492 too many fields, 1493 too many lines; -1: none
    int errorLine = 0;     // the file's line (the header is line 1)
    int dataLines = 0;     // 1493: the lines after the header, to the last that holds text
    int tableRows = 0;     // 1493: the rows of the table

    bool failed() const { return errorEntry >= 0; }
    // The refusal as shown: the entry (English while it is blank) and the
    // line, or the file's data lines and the table's rows.
    QString message(const core::LanguageTable &lang) const;
};

// Refuses the whole file when a line holds text in a field past the table's
// last column, or when a non-blank line would go past the last row.
CsvImport importCsv(const QByteArray &bytes, int firstColumn, int columnCount, int rows = Template_Rows);

} // namespace mbus
