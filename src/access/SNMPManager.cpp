#include "access/SNMPManager.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "core/UComon.h"

namespace access {

using namespace SnmpManager;

namespace {

constexpr qint64 MaxTime = 100000000;
constexpr int CommunityByteEntry = 1540; // a character above U+00FF

QString upper(const TableData &t, int r, int c) { return core::upperAscii(t.cell(r, c)); }
QString word(const TableData &t, int r, int c) { return core::upperAscii(core::trimText(t.cell(r, c))); }

ColumnDesc column(int header, CellKind kind, const char *attribute, int hint, const QStringList &items = {})
{
    ColumnDesc c = columnOf(header, kind, attribute, hint);
    c.items = items;
    return c;
}

RowRule rule(int entry, int column, std::function<bool(const TableData &, int)> passes)
{
    return {std::move(passes), entry, QString(), column};
}

int version(const TableData &t, int r) { return cellNumber(t, r, C_Version, 0); }

// The first failing result of Check_OID as its entry (1134, 1135..1139).
RowRules oidRules()
{
    RowRules rules;
    for (int result = 1; result <= 6; ++result)
        rules.append(rule(1133 + result, C_OID, [result](const TableData &t, int r) {
            return core::Check_OID(t.cell(r, C_OID)) != result;
        }));
    // A text that is too long is told the limit.
    rules.first().suffix = QStringLiteral(" (Max %1 characters)").arg(core::OID_Max_Length);
    return rules;
}

// Check_SNMPv3_String's results 1..3 as three entries from first.
RowRules v3StringRules(int col, bool isUser, int first)
{
    RowRules rules;
    for (int result = 1; result <= 3; ++result)
        rules.append(rule(first + result - 1, col, [=](const TableData &t, int r) {
            return version(t, r) != 3 || core::Check_SNMPv3_String(t.cell(r, col), isUser) != result;
        }));
    // A text that is too long is told the limit.
    rules.first().limitEntry = core::SNMPv3_Limit_Entry(isUser);
    return rules;
}

const RowRules &requestRules()
{
    static const RowRules rules = [] {
        RowRules r{isIPv4(C_IP_Address, 1133)};
        r += oidRules();
        r += {wholeIn(C_Version, 1, 3, 1501),
              rule(1502, C_Type, [](const TableData &t, int row) {
                  return QStringList{"INT", "STRING"}.contains(upper(t, row, C_Type));
              }),
              rule(1503, C_Mode, [](const TableData &t, int row) {
                  return QStringList{"GET", "SET", "TRAP"}.contains(upper(t, row, C_Mode));
              }),
              // The request record holds the community in TextField bytes, one per character.
              rule(1505, C_Community, [](const TableData &t, int row) {
                  return version(t, row) == 3 || core::characterCount(t.cell(row, C_Community)) <= TextField;
              }),
              rule(CommunityByteEntry, C_Community, [](const TableData &t, int row) {
                  return version(t, row) == 3 || core::isOneByteText(t.cell(row, C_Community));
              }),
              rule(1140, C_Time, [](const TableData &t, int row) {
                  const qint32 n = cellNumber(t, row, C_Time);
                  // Without On Timer the empty text stands for the default.
                  const bool timer = boxTicked(t.cell(row, C_On_Timer));
                  return (!timer && t.cell(row, C_Time).isEmpty()) || (n >= 0 && n <= MaxTime);
              }),
              wholeIn(C_Num_Bytes, 0, 255, 1500), wholeIn(C_Position, 0, Positions - 1, 1504),
              rule(1151, C_Convertion, [](const TableData &t, int row) {
                  return QStringList{"NONE", "FLOAT", "FLOAT * 10", "FLOAT * 100"}.contains(word(t, row, C_Convertion));
              })};
        r += v3StringRules(C_User, true, 1956);
        r += v3StringRules(C_Auth_Pass, false, 1959);
        r += v3StringRules(C_Priv_Pass, false, 1962);
        r += {rule(1965, C_Security_Level, [](const TableData &t, int row) {
                  return version(t, row) != 3
                      || QStringList{"NOAUTH NOPRIV", "AUTH NOPRIV", "AUTH PRIV"}.contains(word(t, row, C_Security_Level));
              }),
              rule(1966, C_Auth_Mode, [](const TableData &t, int row) {
                  const int bits = core::Str_To_SNMP_Security_Bits(t.cell(row, C_Security_Level));
                  return version(t, row) != 3 || !(bits > 0 && (bits & 1))
                      || core::Str_To_SNMP_Auth(t.cell(row, C_Auth_Mode)) != 0;
              }),
              rule(1967, C_Priv_Mode, [](const TableData &t, int row) {
                  const int bits = core::Str_To_SNMP_Security_Bits(t.cell(row, C_Security_Level));
                  return version(t, row) != 3 || !(bits > 0 && (bits & 2))
                      || core::Str_To_SNMP_Priv(t.cell(row, C_Priv_Mode)) != 0;
              })};
        return r;
    }();
    return rules;
}

} // namespace

EditorDesc SNMP_Manager_Desc(const QStringList &communityWords)
{
    EditorDesc d;
    d.width = 1190;
    d.captionEntry = 1095;
    d.descEntry = 1096;
    d.buttonEntries = {1097, 1098, 1099, 1100, 1101, 1102};
    d.buttonHintEntries = {1143, 1144, 1145, 1146, 1147, 1148};
    d.copyPaste = true;
    d.headerHints = true;
    d.deleteQuestionEntry = 1142;

    GridDesc g;
    g.objectName = QStringLiteral("ACG_SNMP");
    g.rows = Rows;
    g.keyColumn = C_IP_Address;
    g.gridOptions = false;
    ColumnDesc number;
    number.headerEntry = 1103;
    number.kind = CellKind::Number;
    ColumnDesc enable = column(1104, CellKind::CheckBox, "Enable", 1118);
    enable.missingValue = enable.openValue = QStringLiteral("Y");
    // Community names and pass phrases are secrets: masked cells.
    ColumnDesc community = column(1107, CellKind::Masked, "Community_String", 1121, communityWords);
    ColumnDesc position = column(1115, CellKind::List, "Position", 1129);
    position.numberItems = Positions;
    g.columns = {number, enable, column(1105, CellKind::Text, "IP_Address", 1119),
                 column(1106, CellKind::List, "Version", 1120, {"1", "2", "3"}), community,
                 column(1108, CellKind::Text, "OID", 1122),
                 column(1109, CellKind::List, "Type", 1123, {"String", "Int"}),
                 column(1110, CellKind::List, "Mode", 1124, {"Get", "Set", "Trap"})};
    const int triggers[][3] = {{1111, 1125, 0}, {1112, 1126, 1}, {1113, 1127, 2}};
    const char *triggerNames[] = {"On_Change", "On_Command", "On_Timer"};
    for (const auto &t : triggers) {
        ColumnDesc c = column(t[0], CellKind::CheckBox, triggerNames[t[2]], t[1]);
        c.missingValue = QStringLiteral("N");
        g.columns.append(c);
    }
    ColumnDesc conversion = column(1149, CellKind::List, "ConvertFrom", 1150,
                                   {"None", "Float", "Float * 10", "Float * 100"});
    conversion.missingValue = QStringLiteral("None");
    g.columns += {column(1114, CellKind::Text, "Time", 1128), position,
                  column(1116, CellKind::Text, "Number_Bytes", 1130), conversion,
                  column(1944, CellKind::Text, "User", 1950), column(1945, CellKind::Masked, "Auth_Pass", 1951),
                  column(1946, CellKind::Masked, "Priv_Pass", 1952),
                  column(1947, CellKind::List, "Security_Level", 1953, {"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"}),
                  column(1948, CellKind::List, "Auth_Mode", 1954, {"MD5", "SHA"}),
                  column(1949, CellKind::List, "Priv_Mode", 1955, {"DES", "AES"}),
                  column(1117, CellKind::Text, "Mnemonic", 1131)};
    d.grids = {g};

    d.root = QStringLiteral("SNMP_Agent_Access");
    d.versions = {{19, QStringLiteral("1.200")}};
    d.ownerOnly = true;
    d.path = [](const core::ProjectPaths &p) { return p.File_SNMP_Manager; };
    d.check = Check_SNMP_Manager;
    return d;
}


std::optional<CheckError> Check_SNMP_Manager(const CheckInput &input)
{
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    static const EditorDesc desc = SNMP_Manager_Desc({});
    for (int r : checkedRows(desc.grids.first(), t, WalkRule::UpToTableEnd)) {
        if (!boxTicked(t.cell(r, C_Enable)))
            continue;
        if (auto e = firstError(requestRules(), t, r, 1132))
            return e;
    }
    return std::nullopt;
}

} // namespace access
