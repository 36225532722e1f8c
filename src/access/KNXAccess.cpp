#include "access/KNXAccess.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "core/UComon.h"

namespace access {

namespace {

using namespace KNX;

const QStringList kPriorities = {QStringLiteral("System"), QStringLiteral("Urgent"), QStringLiteral("Normal"),
                                 QStringLiteral("Low")};
const QStringList kFormats = {QStringLiteral("None"), QStringLiteral("Swap16"), QStringLiteral("Swap32"),
                              QStringLiteral("Swap All"), QStringLiteral("Int to Float"),
                              QStringLiteral("Float to Int"), QStringLiteral("Float16 to Float32"),
                              QStringLiteral("Float16 to Int"), QStringLiteral("Float16 to Int * 10"),
                              QStringLiteral("Float16 to Int * 100")};
const QString kSpanEnd = QString::number(LastPosition + 1);


ColumnDesc listColumn(int header, const char *attribute, const QStringList &items, const char *missing)
{
    ColumnDesc c = columnOf(header, CellKind::List, attribute);
    c.items = items;
    c.missingValue = QLatin1String(missing);
    return c;
}

EditorDesc makeDesc()
{
    EditorDesc d;
    d.width = 1141;
    d.captionEntry = 942;
    d.descEntry = 943;
    // Copy Row and Paste Row keep fixed English captions (set by the window).
    d.buttonEntries = {944, 945, 946, 947};
    d.copyPaste = true;
    d.keepCopyFlags = true;
    d.deleteQuestionEntry = 1000;

    GridDesc g;
    g.objectName = QStringLiteral("ACG_KNX_in_Write");
    g.group = QStringLiteral("KNX_in_Write");
    g.rows = Rows;
    g.keyColumn = Col_Source;
    ColumnDesc number;
    number.headerEntry = 965;
    number.kind = CellKind::Number;
    ColumnDesc enable = columnOf(1040, CellKind::CheckBox, "Enable");
    enable.missingValue = QStringLiteral("Y");
    enable.openValue = QStringLiteral("Y");
    ColumnDesc apci = columnOf(968, CellKind::Combo, "APCI");
    apci.items = QStringList{QStringLiteral("Read"), QStringLiteral("Write")};
    ColumnDesc onCommand = columnOf(1048, CellKind::CheckBox, "On_Command");
    onCommand.missingValue = QStringLiteral("N");
    ColumnDesc onTimer = columnOf(1038, CellKind::CheckBox, "On_Timer");
    onTimer.missingValue = QStringLiteral("N");
    ColumnDesc position = columnOf(976, CellKind::List, "Position");
    position.numberItems = LastPosition + 1;
    ColumnDesc bitMode = listColumn(977, "Bit_Mode", {QStringLiteral("No")}, "");
    for (int bit = 0; bit <= 7; ++bit)
        bitMode.items << QString::number(bit);
    g.columns = {number,
                 enable,
                 columnOf(966, CellKind::Text, "Source_Address"),
                 columnOf(967, CellKind::Text, "Destination_Address"),
                 apci,
                 listColumn(969, "Priority", kPriorities, "Normal"),
                 listColumn(970, "Format", kFormats, "None"),
                 columnOf(971, CellKind::CheckBox, "Extended"),
                 columnOf(973, CellKind::CheckBox, "ReTest"),
                 onCommand,
                 columnOf(975, CellKind::CheckBox, "On_Change"),
                 onTimer,
                 columnOf(974, CellKind::Text, "Poll_Time"),
                 position,
                 bitMode,
                 columnOf(978, CellKind::Text, "Length"),
                 columnOf(979, CellKind::Text, "Mnemonic")};
    g.afterRead = normaliseKnxRows;
    d.grids = {g};

    d.root = QStringLiteral("BACnet_to_KNX");
    d.emptyGroups = {QStringLiteral("KNX_in_Read")};
    d.otherVersion = QStringLiteral("1.009");
    d.path = [](const core::ProjectPaths &p) { return p.File_KNX_SetAccess; };
    d.check = Check_KNX_Access;
    return d;
}

// A destination is checked as the kind of address its text shows.
RowRule destinationRule(bool group)
{
    return {[group](const TableData &t, int r) {
                const QString text = core::trimText(t.cell(r, Col_Dest));
                return core::Is_KNX_Group_Address(text) != group || core::Check_KNX_Address(text, group, true) == 0;
            },
            group ? 1002 : 992, QString(), Col_Dest};
}

const RowRules &fixedRules()
{
    static const RowRules rules = {
        {[](const TableData &t, int r) { return core::Check_KNX_Address(core::trimText(t.cell(r, Col_Source)), false, true) == 0; },
         991, QString(), Col_Source},
        destinationRule(true),
        destinationRule(false),
        {[](const TableData &t, int r) {
             const QString word = core::upperAscii(t.cell(r, Col_APCI));
             if (word == QLatin1String("READ") || word == QLatin1String("WRITE"))
                 return true;
             const qint32 n = cellNumber(t, r, Col_APCI);
             return n >= 0 && n <= 1023;
         },
         993, QString(), Col_APCI},
        oneOf(Col_Priority, kPriorities, 994),
        // The compiler reads the format upper-cased, untrimmed.
        {[](const TableData &t, int r) {
             const QString word = core::upperAscii(t.cell(r, Col_Format));
             for (const QString &f : kFormats) {
                 if (core::upperAscii(f) == word)
                     return true;
             }
             return false;
         },
         1047, QString(), Col_Format},
        {[](const TableData &t, int r) {
             const qint32 n = cellNumber(t, r, Col_PollTime);
             return !boxTicked(t.cell(r, Col_OnTimer)) || (n >= 1 && n <= 100000000);
         },
         995, QString(), Col_PollTime},
        wholeIn(Col_Position, 0, LastPosition, 996, QString::number(LastPosition)),
        {[](const TableData &t, int r) {
             const qint32 n = cellNumber(t, r, Col_BitMode);
             return core::upperAscii(t.cell(r, Col_BitMode)) == QLatin1String("NO") || (n >= 0 && n <= 7);
         },
         997, QString(), Col_BitMode},
    };
    return rules;
}

// Length and span: the length is bytes in byte mode and bits in bit mode;
// the record holds it in one byte, so an extended length ends at 255.
std::optional<CheckError> spanError(const TableData &t, int r)
{
    const bool bitMode = core::upperAscii(t.cell(r, Col_BitMode)) != QLatin1String("NO");
    const bool extended = boxTicked(t.cell(r, Col_Extended));
    const int most = extended ? 255 : bitMode ? 112 : 14;
    const qint32 length = cellNumber(t, r, Col_Length);
    if (length < 1 || length > most)
        return CheckError{980, r, 998, QString::number(most), Col_Length};
    const qint32 span = bitMode ? (cellNumber(t, r, Col_BitMode) + length + 7) / 8 : length;
    if (cellNumber(t, r, Col_Position) + span > LastPosition + 1)
        return CheckError{980, r, 999, kSpanEnd, Col_Position};
    return std::nullopt;
}

// A row whose APCI is Read (or 0, the code Read stores) sends a read
// telegram: its errors are told with the "[KNX in Read]" texts.
bool isReadRow(const TableData &t, int r)
{
    const QString apci = t.cell(r, Col_APCI);
    return core::upperAscii(apci) == QLatin1String("READ") || core::parseInt(apci, -1) == 0;
}

int readRowEntry(int writeEntry)
{
    static const std::pair<int, int> entries[] = {{991, 981}, {992, 982}, {993, 983}, {994, 984}, {995, 985},
                                                  {996, 987}, {997, 988}, {998, 989}, {999, 990}, {1002, 1001},
                                                  {1047, 1046}};
    for (const auto &[write, read] : entries) {
        if (write == writeEntry)
            return read;
    }
    return writeEntry;
}

} // namespace

const EditorDesc &KNX_Access_Desc()
{
    static const EditorDesc desc = makeDesc();
    return desc;
}

std::optional<CheckError> Check_KNX_Access(const CheckInput &input)
{
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    for (int r : checkedRows(KNX_Access_Desc().grids.first(), t, WalkRule::UpToTableEnd)) {
        if (!boxTicked(t.cell(r, Col_Enable)))
            continue;
        std::optional<CheckError> e = firstError(fixedRules(), t, r, 980);
        if (!e)
            e = spanError(t, r);
        if (e && isReadRow(t, r))
            e->ruleEntry = readRowEntry(e->ruleEntry);
        if (e)
            return e;
    }
    return std::nullopt;
}

void normaliseKnxRows(TableData &table)
{
    for (int r = 1; r <= table.rowCount(); ++r) {
        const QString priority = core::upperAscii(table.cell(r, Col_Priority));
        for (const QString &item : kPriorities) {
            if (core::upperAscii(item) == priority)
                table.setCell(r, Col_Priority, item);
        }
        for (int c : {Col_Enable, Col_Extended, Col_ReTest, Col_OnCMD, Col_OnChange, Col_OnTimer}) {
            if (boxTicked(table.cell(r, c)))
                table.setCell(r, c, QStringLiteral("Y"));
        }
    }
}

} // namespace access
