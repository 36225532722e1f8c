/*
 * Defines the receive and send frame tables, checks their rows and reads them from file. makeDesc
 * builds one description per direction and CAN_Frames_Desc keeps both for the rest of the run; the
 * check and readCanFrames work from that same description, so its column order has to stay in step
 * with the Col_ constants. A row's Type text is turned into a kind first, because the kind sets
 * the range of the Cob-ID and is part of the identity by which repeated frames are found.
 */
#include "access/CANFrames.h"

#include "access/RowChecks.h"
#include "access/TableFile.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

#include <QHash>

namespace access {

const QString CAN::Type11 = QStringLiteral("2.0A (11 bits)");
const QString CAN::Type29 = QStringLiteral("2.0B (29 bits)");
const QString CAN::OnDataChange = QStringLiteral("On Data Change");
const QString CAN::OnTimer = QStringLiteral("On Timer");

namespace {

using namespace CAN;

// The language entries of one window: caption, description, first button,
// first header, "Error row " (the rules follow it), delete question.
struct Texts
{
    // Buttons, headers and rules are addressed by offset from these first entries, so the language
    // table must keep each run unbroken. In the receive window the buttons take 538 to 541, the
    // headers 542 to 547 and the row rules 549 to 553, directly before the delete question at 554.
    int caption, desc, firstButton, firstHeader, errorRow, deleteQuestion;
};
constexpr Texts ReceiveTexts = {536, 537, 538, 542, 548, 554};
constexpr Texts SendTexts = {555, 556, 557, 561, 568, 574};
constexpr int SendTypeEntry = 1510; // "!! Send Frame Type must be On Data Change or On Timer"
constexpr int RepeatedIdEntry = 1546; // "!! The same Cob-Id and Type are already used in row "
constexpr int ZeroIdEndsEntry = 1612; // "!! A Cob-Id of 0 ends the table of frames ..."

const Texts &textsOf(CanDirection direction)
{
    return direction == CanDirection::Send ? SendTexts : ReceiveTexts;
}

ColumnDesc list(int header, const char *attribute, const QStringList &items)
{
    ColumnDesc c = columnOf(header, CellKind::List, attribute);
    c.items = items;
    return c;
}

EditorDesc makeDesc(CanDirection direction)
{
    const bool send = direction == CanDirection::Send;
    const Texts &t = textsOf(direction);
    EditorDesc d;
    d.width = 759;
    d.height = 337;
    d.captionEntry = t.caption;
    d.descEntry = t.desc;
    d.buttonEntries = {t.firstButton, t.firstButton + 1, t.firstButton + 2, t.firstButton + 3};
    d.deleteQuestionEntry = t.deleteQuestion;

    GridDesc g;
    g.objectName = QStringLiteral("sga");
    g.group = send ? QStringLiteral("Send_Frames") : QStringLiteral("Receive_Frames");
    g.rows = Rows;
    g.keyColumn = Col_Cob_Id;
    g.keyRule = KeyRule::Raw;
    int h = t.firstHeader;
    ColumnDesc number;
    number.headerEntry = h++;
    number.kind = CellKind::Number;
    g.columns = {number, columnOf(h, CellKind::Text, "Cob_Id"), list(h + 1, "Type", {Type11, Type29}),
                 columnOf(h + 2, CellKind::Text, "Dimension")};
    h += 3;
    // Column 4 is Send_Type or TimeOut by direction, so Mnemonic lands in column 6 of the send
    // table and column 5 of the receive table; h ends on 567 or 547 for its header.
    if (send) {
        g.columns << list(h, "Send_Type", {OnDataChange, OnTimer}) << columnOf(h + 1, CellKind::Text, "Timer_Send");
        h += 2;
    } else {
        g.columns << columnOf(h++, CellKind::Text, "TimeOut");
    }
    g.columns << columnOf(h, CellKind::Text, "Mnemonic");
    d.grids = {g};

    d.root = send ? QStringLiteral("PROFINET_to_Send_CAN") : QStringLiteral("PROFINET_to_Receive_CAN");
    d.modelVersions = {7};
    if (send)
        d.path = [](const core::ProjectPaths &p) { return p.File_CAN_Send_Frames; };
    else
        d.path = [](const core::ProjectPaths &p) { return p.File_CAN_Rec_Frames; };
    // The direction is captured by value because the callback outlives this call. The check itself
    // calls CAN_Frames_Desc, so it may run only after the static descriptions are built, not from
    // inside makeDesc.
    d.check = [direction](const CheckInput &input) { return Check_CAN_Frames(direction, input); };
    return d;
}

// The Cob-ID lies in the range of the row's kind (a Type that is neither
// kind has been refused before).
RowRule cobIdRule(CanIdKind kind, int errorRow)
{
    const bool extended = kind == CanIdKind::Extended;
    // With the 11-bit Type a Cob-ID of 2048 exceeds 2047 and gives entry errorRow + 2; with the
    // 29-bit Type the same number is in range.
    return wholeIn(Col_Cob_Id, 0, canIdMax(extended ? kind : CanIdKind::Standard),
                   extended ? errorRow + 3 : errorRow + 2);
}

} // namespace

CanIdKind canIdKind(const QString &type)
{
    if (type == Type29)
        return CanIdKind::Extended;
    // Only the 11-bit text is taken loosely: "2.0a (11 BITS)" is Standard, while "2.0b (29 bits)"
    // fails both tests and is Invalid.
    if (core::upperAscii(core::trimText(type)) == core::upperAscii(Type11))
        return CanIdKind::Standard;
    return CanIdKind::Invalid;
}

qint64 canIdMax(CanIdKind kind)
{
    switch (kind) {
    case CanIdKind::Standard:
        return 0x7FF;
    case CanIdKind::Extended:
        return 0x1FFFFFFF;
    case CanIdKind::Invalid:
        break;
    }
    return -1;
}

CanSendKind canSendKind(const QString &sendType)
{
    // The text is not trimmed here, unlike the 11-bit Type: "ON TIMER" is accepted, but the same
    // words with a leading blank are Invalid.
    const QString word = core::upperAscii(sendType);
    if (word == core::upperAscii(OnDataChange))
        return CanSendKind::OnDataChange;
    if (word == core::upperAscii(OnTimer))
        return CanSendKind::OnTimer;
    return CanSendKind::Invalid;
}

const EditorDesc &CAN_Frames_Desc(CanDirection direction)
{
    static const EditorDesc receive = makeDesc(CanDirection::Receive);
    static const EditorDesc send = makeDesc(CanDirection::Send);
    return direction == CanDirection::Send ? send : receive;
}

std::optional<CheckError> Check_CAN_Frames(CanDirection direction, const CheckInput &input)
{
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    const int e = textsOf(direction).errorRow;
    const bool send = direction == CanDirection::Send;
    const int timeColumn = send ? Col_Timer_Send : Col_TimeOut;
    const RowRule sendType = {[](const TableData &table, int r) {
                                  return canSendKind(table.cell(r, Col_Send_Type)) != CanSendKind::Invalid;
                              },
                              SendTypeEntry, {}, Col_Send_Type};
    const GridDesc &grid = CAN_Frames_Desc(direction).grids.first();
    // Per identifier and kind, the row that has it: a frame is known by both.
    QHash<QPair<int, qint32>, int> identifiers;
    const QVector<int> rows = checkedRows(grid, t, WalkRule::UpToTableEnd);
    for (int r : rows) {
        const CanIdKind kind = canIdKind(t.cell(r, Col_Type));
        // The rules are built anew for each row because the Cob-ID range depends on that row's
        // kind. Their order decides which error is shown when a row breaks several, and the reads
        // of the Cob-ID below rely on its rule having passed.
        RowRules rules = {{[kind](const TableData &, int) { return kind != CanIdKind::Invalid; }, e + 1, {}, Col_Type},
                          cobIdRule(kind, e), wholeIn(Col_Dimension, 1, MaxDimension, e + 4)};
        if (send)
            rules << sendType;
        rules << wholeIn(timeColumn, 0, MaxTime, e + 5);
        if (auto error = firstError(rules, t, r, e))
            return error;
        // A frame of identifier 0 ends the table where the frames are
        // listed and sent, so no frame may follow it.
        if (cellNumber(t, r, Col_Cob_Id) == 0 && r != rows.last())
            return CheckError{e, r, ZeroIdEndsEntry, QString(), Col_Cob_Id};
        // The kind is part of the key, so Cob-ID 100 with 11 bits and Cob-ID 100 with 29 bits are
        // two different frames.
        const auto identifier = qMakePair(int(kind), cellNumber(t, r, Col_Cob_Id));
        // Grid rows count from 1, so the 0 that value() gives for an absent key means the
        // identifier is new. If rows 2 and 5 hold the same frame, the error is placed on row 5 and
        // names row 2.
        if (const int first = identifiers.value(identifier); first > 0)
            return CheckError{e, r, RepeatedIdEntry, QString::number(first), Col_Cob_Id};
        identifiers.insert(identifier, r);
    }
    return std::nullopt;
}

TableData readCanFrames(const QString &path, CanDirection direction, TableReadResult *read)
{
    const EditorDesc &desc = CAN_Frames_Desc(direction);
    TableData table(Rows, int(desc.grids.first().columns.size()));
    TableReadResult result = readTableFile(desc, path, {&table});
    // The table starts at full size and is cut to what the file holds: 12 rows in the file leave
    // 12, 620 leave 500, and no count at all leaves 0. This has to come before result is moved out
    // to the caller.
    table.setRowCount(qMin(result.rowsInFile.value(0), Rows));
    if (read)
        *read = std::move(result);
    return table;
}

} // namespace access
