#include "mbus/TemplateTables.h"

#include "access/BACnetObjects.h"
#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/LanguageTable.h"
#include "core/TextFile.h"
#include "core/TextRules.h"
#include "core/UComon.h"
#include "core/XmlDocument.h"
#include "mbus/DeviceList.h"

#include <QHash>
#include <limits>

namespace mbus {

namespace {

constexpr qint64 Max_Int = std::numeric_limits<qint32>::max();
constexpr int Objects_Error_Row = 1461;
constexpr int Requests_Error_Row = 1479;
// The gateway compile keeps frame numbers, object types, steps and next steps
// in bytes.
constexpr qint64 Max_Byte = 255;
constexpr int Byte_Field_Error = 1522;
constexpr int Too_Many_Requests = 1523;
constexpr int Repeated_Name = 1511;
// An object type the compile has no table for would reach no BACnet client.
constexpr int Untabled_Type = 1552;
// A data row that repeats the frame and position of an earlier one would give
// an object that no variable fills.
constexpr int Repeated_Place = 1582;
// A write frame sends as many bytes as its length says: the bytes the row holds.
constexpr int Write_Frame_Length = 1668;
constexpr int After_Empty_Key = 1547;
constexpr int Beyond_Table = 1548;

using access::RowRule;
using access::RowRules;
using access::TableData;
using access::cellNumber;
using access::wholeIn;

// Column 0 the row number with its header and hint, then the columns of
// consecutive header and hint entries.
access::GridDesc gridDesc(const char *name, const char *tab, int tabEntry, int numberHeader, int numberHint,
                          int firstHeader, int firstHint, int columns, access::CellKind kind)
{
    access::GridDesc g;
    g.objectName = QLatin1String(name);
    g.tabName = QLatin1String(tab);
    g.tabEntry = tabEntry;
    g.rows = Template_Rows;
    access::ColumnDesc number;
    number.headerEntry = numberHeader;
    number.kind = access::CellKind::Number;
    number.hintEntry = numberHint;
    g.columns = {number};
    for (int c = 1; c < columns; ++c)
        g.columns.append(access::columnOf(firstHeader + c - 1, kind, "", firstHint + c - 1));
    return g;
}

QString trimmedCell(const TableData &t, int r, int c)
{
    return core::trimText(t.cell(r, c));
}

bool emptyCell(const TableData &t, int r, int c)
{
    return t.keyEmpty(r, c);
}

RowRule rule(int entry, std::function<bool(const TableData &, int)> passes)
{
    return {std::move(passes), entry, QString()};
}

RowRule hexFrame(int col, int entry)
{
    return rule(entry, [col](const TableData &t, int r) { return parseHexFrame(t.cell(r, col)).has_value(); });
}

RowRule nameMarker(NameMarker marker, int entry)
{
    return rule(entry, [marker](const TableData &t, int r) {
        return splitObjectName(t.cell(r, ObjCol::ObjectName)).missing != marker;
    });
}

const RowRules &objectRules()
{
    using namespace ObjCol;
    static const RowRules rules = {
        wholeIn(Frame, 0, Max_Int, 1462),
        wholeIn(Frame, 0, Max_Byte, Byte_Field_Error),
        rule(1463, [](const TableData &t, int r) { return r > 2 || cellNumber(t, r, Frame) == 0; }),
        rule(1464, [](const TableData &t, int r) {
            return r == 1 || cellNumber(t, r, Frame) >= cellNumber(t, r - 1, Frame);
        }),
        wholeIn(Position, 0, 100, 1465),
        rule(1466, [](const TableData &t, int r) {
            return r == 1 || cellNumber(t, r, Frame) != cellNumber(t, r - 1, Frame)
                    || cellNumber(t, r, Position) >= cellNumber(t, r - 1, Position);
        }),
        wholeIn(Dimension, 0, 192, 1467),
        wholeIn(UsedInMoreVars, 0, 0, 1468),
        wholeIn(ObjectType, 0, Max_Byte, Byte_Field_Error),
        rule(Untabled_Type, [](const TableData &t, int r) {
            return core::Object_Type_Counters::counted(cellNumber(t, r, ObjectType));
        }),
        wholeIn(PostOperation, 0, 12, 1470),
        wholeIn(LengthWrite, 0, 10, 1471),
        rule(1472, [](const TableData &t, int r) {
            return !emptyCell(t, r, WriteFrame) || cellNumber(t, r, LengthWrite) < 1;
        }),
        hexFrame(WriteFrame, 1473),
        rule(Write_Frame_Length, [](const TableData &t, int r) {
            const qint32 length = cellNumber(t, r, LengthWrite);
            return length < 1 || parseHexFrame(t.cell(r, WriteFrame)).value_or(QByteArray()).size() == length;
        }),
        rule(1474, [](const TableData &t, int r) {
            const qint32 unit = cellNumber(t, r, Unit);
            return emptyCell(t, r, Unit) || (unit >= 0 && unit <= 65535);
        }),
        rule(1475, [](const TableData &t, int r) {
            const qint32 options = cellNumber(t, r, Options);
            return options == 0 || options == 3;
        }),
        nameMarker(NameMarker::Xx, 1478),
        nameMarker(NameMarker::Yy, 1477),
        nameMarker(NameMarker::Zzz, 1476),
        // The bank stores the trimmed pattern's names and descriptions as typed.
        access::storableName(ObjectName, core::RowNameEntry, true),
        access::storableName(Description, core::RowDescriptionEntry, true),
    };
    return rules;
}

const RowRules &requestRules()
{
    using namespace ReqCol;
    static const RowRules rules = {
        wholeIn(FrameNum, 0, Max_Int, 1480),
        wholeIn(FrameNum, 0, Max_Byte, Byte_Field_Error),
        wholeIn(FrameLength, 1, 26, 1481),
        rule(1482, [](const TableData &t, int r) { return !emptyCell(t, r, Frame); }),
        hexFrame(Frame, 1483),
        wholeIn(ChangeByte, 1, 26, 1484),
        rule(1485, [](const TableData &t, int r) {
            const qint32 reply = cellNumber(t, r, Reply);
            return reply == 229 || reply == 255;
        }),
        wholeIn(NextStep, 0, Max_Byte, 1486),
        wholeIn(VarsFrame, 0, 100, 1487),
        // The row number is the step.
        rule(Too_Many_Requests, [](const TableData &, int r) { return r <= Max_Byte; }),
    };
    return rules;
}

TStruct_BACnet objectRow(const TableData &t, int r)
{
    using namespace ObjCol;
    TStruct_BACnet o;
    o.FrameNumber = cellNumber(t, r, Frame);
    o.PositionInFrame = cellNumber(t, r, Position);
    o.Dimension = cellNumber(t, r, Dimension);
    o.UsedInMoreVars = 0;
    o.ObjectType = cellNumber(t, r, ObjectType);
    o.PostOperation = cellNumber(t, r, PostOperation);
    o.LengthWriteFrame = cellNumber(t, r, LengthWrite);
    o.WriteFrame = parseHexFrame(t.cell(r, WriteFrame)).value_or(QByteArray());
    o.Units = emptyCell(t, r, Unit) ? Empty_Unit : cellNumber(t, r, Unit);
    o.Options = cellNumber(t, r, Options);
    o.ObjectName = trimmedCell(t, r, ObjectName);
    o.Split = splitObjectName(o.ObjectName).parts;
    o.Description = trimmedCell(t, r, Description);
    return o;
}

TStruct_MBus requestRow(const TableData &t, int r)
{
    using namespace ReqCol;
    TStruct_MBus q;
    q.Step = r;
    q.FrameNumber = cellNumber(t, r, FrameNum);
    q.FrameLength = cellNumber(t, r, FrameLength);
    q.Frame = parseHexFrame(t.cell(r, Frame)).value_or(QByteArray());
    q.ByteToChange = cellNumber(t, r, ChangeByte);
    q.Reply = cellNumber(t, r, Reply);
    q.NextStep = cellNumber(t, r, NextStep);
    q.VariablesForFrame = cellNumber(t, r, VarsFrame);
    return q;
}

// Checks rows 1.. of a table while its key cell holds text; each valid row
// is appended through make.
template <class Row, class Make>
std::optional<access::CheckError> checkRows(const TableData &t, const RowRules &rules, int errorRow,
                                            QVector<Row> &rows, Make make)
{
    for (int r = 1; r <= t.rowCount() && !emptyCell(t, r, 1); ++r) {
        if (auto error = access::firstError(rules, t, r, errorRow))
            return error;
        rows.append(make(t, r));
    }
    return std::nullopt;
}

// Two rows whose name patterns give a device one name (gatewayNameKey,
// composed with the shortest fields, so the longest part of the patterns is
// compared): the later row is refused, naming the earlier one.
std::optional<access::CheckError> repeatedNamePattern(const QVector<TStruct_BACnet> &objects)
{
    QHash<QString, int> rows;
    for (int i = 0; i < objects.size(); ++i) {
        const QString key = gatewayNameKey(composeObjectName(objects.at(i).Split, QString(), QString(), QString()));
        if (const int first = rows.value(key); first > 0)
            return access::CheckError{Objects_Error_Row, i + 1, Repeated_Name, QStringLiteral("row %1").arg(first)};
        rows.insert(key, i + 1);
    }
    return std::nullopt;
}

// A data row (Frame not 0) with the frame and position of an earlier row: the
// later row is refused, naming the earlier one. Frames and positions ascend,
// so the earlier row is the one before.
std::optional<access::CheckError> repeatedFramePosition(const QVector<TStruct_BACnet> &objects)
{
    for (int i = 1; i < objects.size(); ++i) {
        const TStruct_BACnet &o = objects.at(i);
        const TStruct_BACnet &before = objects.at(i - 1);
        if (o.FrameNumber != 0 && o.FrameNumber == before.FrameNumber && o.PositionInFrame == before.PositionInFrame)
            return access::CheckError{Objects_Error_Row, i + 1, Repeated_Place, QStringLiteral("row %1").arg(i)};
    }
    return std::nullopt;
}

// A Frame element's bytes as the editor's hexadecimal cell; a value that is
// no byte gives a cell the check refuses.
QString hexCell(const core::XmlElement *frame)
{
    QString text;
    if (!frame)
        return text;
    for (const core::XmlElement &b : frame->children()) {
        const std::optional<qint32> value = core::tryParseInt(b.text());
        if (!value || *value < 0 || *value > 255)
            return QStringLiteral("?");
        text += QString::number(*value, 16).rightJustified(2, QLatin1Char('0'));
    }
    return text;
}

// One table from a list element's children: each child a row, each column
// the text of its element (a frame column its bytes in hexadecimal). An
// error when a row would follow an empty key or lie beyond the table.
std::optional<access::CheckError> fillTable(TableData &table, const core::XmlElement *list,
                                            const QVector<std::pair<int, const char *>> &columns, int frameColumn,
                                            int columnCount,
                                            const std::function<QString(const core::XmlElement &)> &pattern = {})
{
    const qsizetype rows = list ? qsizetype(list->children().size()) : 0;
    if (rows > Template_Rows)
        return access::CheckError{-1, 0, Beyond_Table, QString::number(Template_Rows)};
    table.reset(int(rows) + 1, columnCount);
    for (int r = 1; r <= rows; ++r) {
        const core::XmlElement &row = list->children().at(std::size_t(r - 1));
        for (const auto &[col, name] : columns)
            table.setCell(r, col, row.childText(QLatin1String(name)));
        table.setCell(r, frameColumn, hexCell(row.child(QStringLiteral("Frame"))));
        if (pattern)
            table.setCell(r, ObjCol::ObjectName, pattern(row));
    }
    const int kept = table.rowsToFirstEmptyKey(1);
    if (kept < rows)
        return access::CheckError{-1, kept + 1, After_Empty_Key, QString::number(kept + 1)};
    return std::nullopt;
}

// The elements every row holds, as the template writer writes them (the
// stored ObjectName is not read: the parts make the names).
const QStringList &varElements()
{
    static const QStringList names = {
        QStringLiteral("FrameNumber"), QStringLiteral("PositionInFrame"), QStringLiteral("Dimension"),
        QStringLiteral("UsedInMoreVars"), QStringLiteral("ObjectType"), QStringLiteral("PostOperation"),
        QStringLiteral("LengthWriteFrame"), QStringLiteral("Frame"), QStringLiteral("Units"),
        QStringLiteral("Options"), QStringLiteral("ON_Split1"), QStringLiteral("ON_Split2"),
        QStringLiteral("ON_Split3"), QStringLiteral("ON_Split4"), QStringLiteral("Description")};
    return names;
}

const QStringList &requestElements()
{
    static const QStringList names = {
        QStringLiteral("Step"), QStringLiteral("FrameNumber"), QStringLiteral("FrameLength"), QStringLiteral("Frame"),
        QStringLiteral("ByteToChange"), QStringLiteral("Reply"), QStringLiteral("NextStep"),
        QStringLiteral("VariablesForFrame")};
    return names;
}

access::CheckError layoutError(int errorRow, int row, const QString &text)
{
    return access::CheckError{errorRow, row, -1, text};
}

// A row as the writer lays it out: an element of the row's name holding
// every element of its kind, its Frame only Byte_Frame elements; a request's
// Step is its row number, as the editor shows it.
std::optional<access::CheckError> rowLayoutError(const core::XmlElement &row, int r, const QLatin1String &rowName,
                                                 const QStringList &elements, int errorRow)
{
    if (row.name() != rowName)
        return layoutError(errorRow, r, QStringLiteral("!! The row is a %1 element, not a %2")
                                                .arg(core::quotedValue(row.name()), rowName));
    for (const QString &name : elements) {
        if (!row.child(name))
            return layoutError(errorRow, r, QStringLiteral("!! The element %1 is missing").arg(name));
    }
    for (const core::XmlElement &byte : row.child(QStringLiteral("Frame"))->children()) {
        if (byte.name() != QLatin1String("Byte_Frame"))
            return layoutError(errorRow, r, QStringLiteral("!! Frame holds a %1 element, not a Byte_Frame")
                                                    .arg(core::quotedValue(byte.name())));
    }
    // Rows 1 and 2 are the status rows, and every reader takes a row for one
    // by the text "0" exactly: any other text of 0 ("00", " 0") there would
    // pass as one and be read as a data row of frame 0.
    const QString frame = row.childText(QStringLiteral("FrameNumber"));
    if (rowName == QLatin1String("Var") && r <= 2 && frame != QLatin1String("0") && core::tryParseInt(frame) == 0)
        return layoutError(errorRow, r, QStringLiteral("!! FrameNumber %1 is not \"0\": every reader takes it for a data row")
                                                .arg(core::quotedValue(frame)));
    if (rowName == QLatin1String("Request") && core::tryParseInt(row.childText(QStringLiteral("Step"))) != r)
        return layoutError(errorRow, r, QStringLiteral("!! Step must be the row's number"));
    return std::nullopt;
}

// The template's layout as its writer makes it: List_Variables of Var rows,
// List_Requests of Request rows, each row with every element of its kind,
// and Device_Type/Type a whole number that the node record's two bytes hold.
std::optional<access::CheckError> templateLayoutError(const core::XmlElement &root)
{
    for (const char *name : {"Device_Type", "List_Variables", "List_Requests"}) {
        if (!root.child(QLatin1String(name)))
            return layoutError(-1, 0, QStringLiteral("The template has no %1 element").arg(QLatin1String(name)));
    }
    const core::XmlElement *type = root.child(QStringLiteral("Device_Type"))->child(QStringLiteral("Type"));
    const std::optional<qint32> typeValue = type ? core::tryParseInt(type->text()) : std::nullopt;
    if (!typeValue || *typeValue < 0 || *typeValue > 65535)
        return layoutError(-1, 0, QStringLiteral("The device type (Device_Type/Type) must be a whole number "
                                                 "from 0 to 65535: %1")
                                          .arg(core::quotedValue(type ? type->text() : QString())));
    int r = 0;
    for (const core::XmlElement &row : root.child(QStringLiteral("List_Variables"))->children()) {
        if (auto error = rowLayoutError(row, ++r, QLatin1String("Var"), varElements(), Objects_Error_Row))
            return error;
    }
    r = 0;
    for (const core::XmlElement &row : root.child(QStringLiteral("List_Requests"))->children()) {
        if (auto error = rowLayoutError(row, ++r, QLatin1String("Request"), requestElements(), Requests_Error_Row))
            return error;
    }
    return std::nullopt;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Cuts a trimmed rest at its first ";": the trimmed field and the trimmed
// rest, a view into the same line, so that a line is walked once.
QStringView nextField(QStringView &rest)
{
    const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
    if (semicolon < 0)
        return std::exchange(rest, QStringView());
    const QStringView field = core::trimText(rest.first(semicolon));
    rest = core::trimText(rest.sliced(semicolon + 1));
    return field;
}

} // namespace

access::GridDesc objectsGridDesc()
{
    return gridDesc("ACG_BACnet", "TS_BACnet_Objects", 1402, 1420, -1, 1421, 1441, ObjCol::Count,
                    access::CellKind::Text);
}

access::GridDesc requestsGridDesc()
{
    return gridDesc("ACG_MBus", "TS_MBus_Requests", 1403, 1433, 1453, 1434, 1454, ReqCol::Count,
                    access::CellKind::ReadOnly);
}

std::optional<QByteArray> parseHexFrame(const QString &cell)
{
    QString text = core::trimText(cell);
    if (text.size() % 2 != 0)
        text.prepend(QLatin1Char('0'));
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text.at(i));
        const int low = hexDigit(text.at(i + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

TemplateCheck Controllo_dati(const access::TableData &objects, const access::TableData &requests)
{
    TemplateCheck result;
    result.error = checkRows(objects, objectRules(), Objects_Error_Row, result.objects, objectRow);
    if (!result.error)
        result.error = repeatedFramePosition(result.objects);
    if (!result.error)
        result.error = repeatedNamePattern(result.objects);
    if (!result.error)
        result.error = checkRows(requests, requestRules(), Requests_Error_Row, result.requests, requestRow);
    if (result.error) {
        result.objects.clear();
        result.requests.clear();
    }
    return result;
}

core::LayoutGuard templateGuard()
{
    // Rows are known by their place (the check names one of another name)
    // and what they hold is the check's; the row past the table's size ends
    // the reading in the words the check gives it.
    const core::ElementLayout row{QString(), Template_Rows, {}, true,
                                  core::LanguageTable::builtInTextOr(Beyond_Table, QString())
                                          + QString::number(Template_Rows)};
    return core::LayoutGuard({QString(), 1, {{QStringLiteral("List_Variables"), 1, {row}},
                                             {QStringLiteral("List_Requests"), 1, {row}},
                                             {QStringLiteral("Device_Type"), 1, {{QStringLiteral("Type"), 1, {}}}}}});
}

TemplateCheck checkTemplateFile(const core::XmlElement &root)
{
    using namespace ObjCol;
    if (auto error = templateLayoutError(root)) {
        TemplateCheck refused;
        refused.error = error;
        return refused;
    }
    TableData objects;
    TableData requests;
    // The stored parts put back around their markers: the pattern the
    // editor splits into the parts the compile composes names from.
    const auto pattern = [](const core::XmlElement &var) {
        return objectNamePattern({var.childText(QStringLiteral("ON_Split1")), var.childText(QStringLiteral("ON_Split2")),
                                  var.childText(QStringLiteral("ON_Split3")), var.childText(QStringLiteral("ON_Split4"))});
    };
    std::optional<access::CheckError> error = fillTable(
            objects, root.child(QStringLiteral("List_Variables")),
            {{Frame, "FrameNumber"}, {Position, "PositionInFrame"}, {Dimension, "Dimension"},
             {UsedInMoreVars, "UsedInMoreVars"}, {ObjectType, "ObjectType"}, {PostOperation, "PostOperation"},
             {LengthWrite, "LengthWriteFrame"}, {Unit, "Units"}, {Options, "Options"}, {Description, "Description"}},
            WriteFrame, ObjCol::Count, pattern);
    if (!error) {
        error = fillTable(requests, root.child(QStringLiteral("List_Requests")),
                          {{ReqCol::FrameNum, "FrameNumber"}, {ReqCol::FrameLength, "FrameLength"},
                           {ReqCol::ChangeByte, "ByteToChange"}, {ReqCol::Reply, "Reply"},
                           {ReqCol::NextStep, "NextStep"}, {ReqCol::VarsFrame, "VariablesForFrame"}},
                          ReqCol::Frame, ReqCol::Count);
    }
    if (error) {
        TemplateCheck refused;
        refused.error = error;
        return refused;
    }
    return Controllo_dati(objects, requests);
}

bool rowsAfterEmptyRow(const access::TableData &table)
{
    for (int r = table.rowsToFirstEmptyKey(1) + 1; r <= table.rowCount(); ++r) {
        if (table.rowHoldsData(r))
            return true;
    }
    return false;
}

QString CsvImport::message(const core::LanguageTable &lang) const
{
    if (errorEntry == 1492)
        return lang.textOr(1492, QStringLiteral("Error! Too many fields in line ")) + QString::number(errorLine);
    return lang.textOr(1493, QStringLiteral("Error! The file has more lines than the table has rows"))
           + lang.textOr(1684, QStringLiteral(": lines after the header ")) + QString::number(dataLines)
           + lang.textOr(1685, QStringLiteral(", rows of the table ")) + QString::number(tableRows);
}

CsvImport importCsv(const QByteArray &bytes, int firstColumn, int columnCount, int rows)
{
    CsvImport result;
    const QStringList lines = core::splitLines(core::decodeTextFile(bytes));
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const int fileLine = int(k) + 1;
        QStringView rest = core::trimText(QStringView(lines.at(k)));
        if (k > rows) {
            if (rest.isEmpty())
                continue;
            qsizetype last = lines.size() - 1;
            while (core::trimText(QStringView(lines.at(last))).isEmpty())
                --last;
            result = CsvImport{{}, 1493, fileLine, int(last), rows};
            return result;
        }
        QStringList texts;
        for (int col = firstColumn; !rest.isEmpty(); ++col) {
            const QStringView field = nextField(rest);
            if (col >= columnCount) {
                if (field.isEmpty())
                    continue;
                result = CsvImport{{}, 1492, fileLine};
                return result;
            }
            if (col >= 1)
                texts.append(field.toString());
        }
        result.rows.append(texts);
    }
    // Blank lines at the end (the file's last line end) fill no row.
    while (!result.rows.isEmpty() && result.rows.last().isEmpty())
        result.rows.removeLast();
    return result;
}

QVector<int> frameZeroRows(const QVector<TStruct_BACnet> &objects)
{
    constexpr int StatusRows = 2;
    QVector<int> rows;
    for (int i = StatusRows; i < objects.size(); ++i) {
        if (objects.at(i).FrameNumber == 0)
            rows << i + 1;
    }
    return rows;
}

QVector<int> rowsWithoutValue(const QVector<TStruct_BACnet> &objects, int productType)
{
    QVector<int> rows;
    for (int i = 0; i < objects.size(); ++i) {
        if (objects.at(i).FrameNumber != 0 && !buildsDataPoint(productType, objects.at(i).ObjectType))
            rows << i + 1;
    }
    return rows;
}

} // namespace mbus
