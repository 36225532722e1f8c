#include "access/SNMPTrap.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

#include <QRegularExpression>
#include <QSet>

namespace access {

using namespace SnmpTrap;

namespace {

constexpr qint64 MaxTime = 1000000000;
constexpr int RepeatedDescriptionEntry = 1609; // after "Error row " and the row; the description follows

ColumnDesc checkBox(int header, const char *attribute, int hint, const char *missing)
{
    ColumnDesc c = columnOf(header, CellKind::CheckBox, attribute, hint);
    c.missingValue = QLatin1String(missing);
    return c;
}

ColumnDesc textOf(int header, const char *attribute, int hint, int maxLength = 0)
{
    ColumnDesc c = columnOf(header, CellKind::Text, attribute, hint);
    c.maxLength = maxLength;
    return c;
}

ColumnDesc listOf(int header, const char *attribute, int hint, const QStringList &items, int numbers = -1)
{
    ColumnDesc c = columnOf(header, CellKind::List, attribute, hint);
    c.items = items;
    c.numberItems = numbers;
    return c;
}

// The common head of both grids: N, Enable, Community Name, Type.
QVector<ColumnDesc> head(int firstHeader, int firstHint, const QStringList &communityWords)
{
    ColumnDesc number;
    number.headerEntry = firstHeader;
    number.kind = CellKind::Number;
    ColumnDesc enable = checkBox(firstHeader + 1, "Enable", firstHint, "Y");
    enable.openValue = QStringLiteral("Y");
    // Community names are secrets: masked, listed words offered.
    ColumnDesc community = columnOf(firstHeader + 2, CellKind::Masked, "Community_Name", firstHint + 1);
    community.items = communityWords;
    community.maxLength = TypedLength;
    return {number, enable, community,
            listOf(firstHeader + 3, "Type", firstHint + 2, {QStringLiteral("Int"), QStringLiteral("String")})};
}

// Position, Start Bit, Num Bits/Bytes and Description from their first entries.
QVector<ColumnDesc> placeAndName(int firstHeader, int firstHint)
{
    QStringList bits;
    for (int b = 0; b < 8; ++b)
        bits << QString::number(b);
    return {listOf(firstHeader, "Position", firstHint, {}, 1024),
            listOf(firstHeader + 1, "Bit", firstHint + 1, bits),
            textOf(firstHeader + 2, "NumBits", firstHint + 2),
            textOf(firstHeader + 3, "Description", firstHint + 3, TypedLength)};
}

GridDesc gridOf(const char *name, const char *tab, int tabEntry, const char *group)
{
    GridDesc g;
    g.objectName = QLatin1String(name);
    g.tabName = QLatin1String(tab);
    g.tabEntry = tabEntry;
    g.group = QLatin1String(group);
    g.rows = Rows;
    g.keyColumn = R_Community;
    return g;
}

RowRule rule(int entry, int column, std::function<bool(const TableData &, int)> passes)
{
    return {std::move(passes), entry, QString(), column};
}

bool isIntRow(const TableData &t, int r, int typeCol)
{
    return core::upperAscii(t.cell(r, typeCol)) == QLatin1String("INT");
}

struct GroupEntries
{
    int community, communityLength, type, position, bit, stringBit, intBits, stringBits;
};

// The rules that both tables share, with the table's own entries and columns.
RowRules sharedHead(const GroupEntries &e, int lengthEntry)
{
    return {rule(e.community, 2, [](const TableData &t, int r) { return !Check_Error_CommName_Desc(t.cell(r, 2), 0); }),
            rule(lengthEntry, 2, [](const TableData &t, int r) { return core::characterCount(t.cell(r, 2)) <= TextField; }),
            rule(e.type, 3, [](const TableData &t, int r) {
                const QString type = core::upperAscii(t.cell(r, 3));
                return type == QLatin1String("INT") || type == QLatin1String("STRING");
            })};
}

RowRules placeRules(const GroupEntries &e, int position, int bit, int numBits, int typeCol)
{
    return {wholeIn(position, 0, 1023, e.position), wholeIn(bit, 0, 7, e.bit),
            rule(e.stringBit, bit, [=](const TableData &t, int r) { return isIntRow(t, r, typeCol) || cellNumber(t, r, bit) == 0; }),
            rule(e.intBits, numBits, [=](const TableData &t, int r) {
                const qint32 n = cellNumber(t, r, numBits);
                return !isIntRow(t, r, typeCol) || (n >= 1 && n <= 32);
            }),
            rule(e.stringBits, numBits, [=](const TableData &t, int r) {
                const qint32 n = cellNumber(t, r, numBits);
                return isIntRow(t, r, typeCol) || (n >= 1 && n <= 16);
            })};
}

RowRule descriptionRule(int col, int entry, Group group)
{
    return rule(entry, col, [=](const TableData &t, int r) { return descriptionFault(t.cell(r, col), group) != entry; });
}

RowRules descriptionRules(int col, Group group, const QVector<int> &entries)
{
    RowRules rules;
    for (int entry : entries)
        rules.append(descriptionRule(col, entry, group));
    return rules;
}

const RowRules &readRules()
{
    static const GroupEntries e{2076, 1496, 2061, 2063, 2064, 2065, 2066, 2067};
    static const RowRules rules = [] {
        RowRules r = sharedHead(e, 1496);
        r.append(rule(2062, R_Time, [](const TableData &t, int row) {
            // With On Timer a period is needed; without, the empty text stands for 0.
            if (boxTicked(t.cell(row, R_On_Timer)))
                return cellNumber(t, row, R_Time) >= 1 && cellNumber(t, row, R_Time) <= MaxTime;
            const qint32 n = cellNumber(t, row, R_Time);
            return t.cell(row, R_Time).isEmpty() || (n >= 0 && n <= MaxTime);
        }));
        r += placeRules(e, R_Position, R_Bit, R_NumBits, R_Type);
        r += descriptionRules(R_Description, Read, {2077, 1496, 1498});
        r.append(isIPv4(R_IP_Address, 2068));
        return r;
    }();
    return rules;
}

const RowRules &writeRules()
{
    static const GroupEntries e{2078, 1497, 2069, 2070, 2071, 2072, 2073, 2074};
    static const RowRules rules = [] {
        RowRules r = sharedHead(e, 1497);
        r += placeRules(e, W_Position, W_Bit, W_NumBits, W_Type);
        r += descriptionRules(W_Description, Write, {2079, 1497, 1499});
        return r;
    }();
    return rules;
}

} // namespace

EditorDesc SNMP_Trap_Desc(const QStringList &communityWords)
{
    EditorDesc d;
    d.width = 1178;
    d.captionEntry = 2000;
    d.descEntry = 2001;
    d.buttonEntries = {2002, 2003, 2004, 2005, 2006, 2007};
    d.buttonHintEntries = {2010, 2011, 2012, 2013, 2014, 2015};
    d.copyPaste = true;
    d.headerHints = true;
    d.deleteQuestionEntry = 2075;

    GridDesc read = gridOf("ACG_SNMP_Read", "TS_SNMP_Read", 2008, "SNMP_Trap_Read");
    read.columns = head(2016, 2039, communityWords);
    read.columns += {checkBox(2020, "On_Change", 2042, "N"), checkBox(2021, "On_Command", 2043, "N"),
                     checkBox(2022, "On_Timer", 2044, "N"), textOf(2023, "Time", 2045)};
    read.columns += placeAndName(2024, 2046);
    read.columns += {textOf(2028, "IP_Address", 2050), textOf(2029, "Mnemonic", 2051)};

    GridDesc write = gridOf("ACG_SNMP_Write", "TS_SNMP_Write", 2009, "SNMP_Trap_Write");
    write.columns = head(2030, 2052, communityWords);
    write.columns += placeAndName(2034, 2055);
    write.columns += textOf(2038, "Mnemonic", 2059);
    d.grids = {read, write};

    d.root = QStringLiteral("SNMP_Trap");
    d.versions = {{17, QStringLiteral("1.301")}};
    d.ownerOnly = true;
    d.path = [](const core::ProjectPaths &p) { return p.File_SNMP_Trap; };
    d.check = Check_SNMP_Trap;
    return d;
}

bool Check_Error_CommName_Desc(const QString &str, int checkType)
{
    for (int i = 0; i < str.size(); ++i) {
        const QChar c = str.at(i);
        const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('z');
        const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool ok = (checkType == 1 && i == 0) ? lower : (lower || upper || digit);
        if (!ok)
            return true;
    }
    return false;
}

bool isMibName(const QString &name)
{
    static const QStringList fixed = {
        QStringLiteral("identity"), QStringLiteral("kavrel"), QStringLiteral("gateway"),
        QStringLiteral("application"), QStringLiteral("data"), QStringLiteral("hellostring"),
        QStringLiteral("countin"), QStringLiteral("countout"), QStringLiteral("bufferin"),
        QStringLiteral("bufferinval"), QStringLiteral("bufferout"), QStringLiteral("bufferoutval"),
        QStringLiteral("traps"), QStringLiteral("trapsval"), QStringLiteral("enterprises")};
    static const QRegularExpression numbered(
        QStringLiteral("^(bufferinblk|bufferoutblk|bufferinval|bufferoutval|trapval)[0-9]+$"));
    return fixed.contains(name) || numbered.match(name).hasMatch();
}

int descriptionFault(const QString &description, Group group)
{
    const bool read = group == Read;
    if (Check_Error_CommName_Desc(description, 1))
        return read ? 2077 : 2079;
    if (core::characterCount(description) > TextField)
        return read ? 1496 : 1497;
    if (isMibName(description))
        return read ? 1498 : 1499;
    return 0;
}

void Index_Row_Build(TableData &table)
{
    int counter = 1;
    for (int r = 1; r <= table.rowCount(); ++r)
        table.setCell(r, 0, boxTicked(table.cell(r, 1)) ? QString::number(counter++) : QString());
}

std::optional<CheckError> Check_SNMP_Trap(const CheckInput &input)
{
    const EditorDesc desc = SNMP_Trap_Desc({});
    // Every enabled row's description names one object of the MIB: a repeated
    // one is refused at its later row, naming it.
    QSet<QString> descriptions;
    const RowRules *rules[] = {&readRules(), &writeRules()};
    const int descriptionCol[] = {R_Description, W_Description};
    for (int g = 0; g < 2 && g < input.tables.size(); ++g) {
        const TableData &t = *input.tables.at(g);
        for (int r : checkedRows(desc.grids.at(g), t, WalkRule::UpToTableEnd)) {
            if (!boxTicked(t.cell(r, 1)))
                continue;
            if (auto e = firstError(*rules[g], t, r, 2060))
                return e;
            const QString description = t.cell(r, descriptionCol[g]);
            if (descriptions.contains(description))
                return CheckError{2060, r, RepeatedDescriptionEntry, core::quotedValue(description), descriptionCol[g]};
            descriptions.insert(description);
        }
    }
    return std::nullopt;
}

QString trapGroupName(Group group)
{
    return group == Read ? QStringLiteral("SNMP_Trap_Read") : QStringLiteral("SNMP_Trap_Write");
}

std::vector<TakenRow> takenTrapRows(const core::XmlDocument &doc, Group group)
{
    std::vector<TakenRow> rows;
    if (!doc.hasRoot())
        return rows;
    static const EditorDesc desc = SNMP_Trap_Desc({});
    const ColumnDesc &enable = desc.grids.at(group).columns.at(R_Enable);
    if (const core::XmlElement *g = doc.root().child(trapGroupName(group))) {
        int n = 0;
        for (const core::XmlElement &row : g->children()) {
            ++n;
            if (boxTicked(columnValue(enable, row)))
                rows.push_back({n, &row});
        }
    }
    return rows;
}

} // namespace access
