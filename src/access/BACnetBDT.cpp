#include "access/BACnetBDT.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ProjectPaths.h"

namespace access {

namespace {

EditorDesc makeDesc()
{
    EditorDesc d;
    d.width = 824;
    d.captionEntry = 2100;
    d.descEntry = 2101;
    d.buttonEntries = {2102, 2103, 2104, 2105, 2106, 2107};
    d.buttonHintEntries = {2108, 2109, 2110, 2111, 2112, 2113};
    d.copyPaste = true;
    d.headerHints = true;
    d.deleteQuestionEntry = 2129;

    GridDesc g;
    g.objectName = QStringLiteral("ACG");
    g.rows = BDT::Rows;
    g.keyColumn = BDT::Col_IP_Address;
    ColumnDesc number;
    number.headerEntry = 2114;
    number.kind = CellKind::Number;
    ColumnDesc enable = columnOf(2115, CellKind::CheckBox, "Enable", 2120);
    enable.missingValue = QStringLiteral("Y");
    enable.openValue = QStringLiteral("Y");
    ColumnDesc ip = columnOf(2116, CellKind::Text, "IP_Address", 2121);
    ip.maxLength = 15;
    g.columns = {number, enable, ip, columnOf(2117, CellKind::Text, "SubNet_Mask", 2122),
                 columnOf(2118, CellKind::Text, "Port", 2123),
                 columnOf(2119, CellKind::Text, "Mnemonic", 2124)};
    d.grids = {g};

    d.root = QStringLiteral("BACnet_BDT");
    d.modelVersions = {0, 2, 7, 9, 1001};
    d.path = [](const core::ProjectPaths &p) { return p.File_BACnet_BDT; };
    d.check = Check_BACnet_BDT;
    return d;
}

} // namespace

const EditorDesc &BACnet_BDT_Desc()
{
    static const EditorDesc desc = makeDesc();
    return desc;
}

std::optional<CheckError> Check_BACnet_BDT(const CheckInput &input)
{
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    static const RowRules rules = {isIPv4(BDT::Col_IP_Address, 2126), isIPv4(BDT::Col_SubNet_Mask, 2127),
                                   wholeIn(BDT::Col_Port, 0, 65535, 2128)};
    // Every row with an address is checked, also after a row without one.
    for (int r : checkedRows(BACnet_BDT_Desc().grids.first(), t, WalkRule::EveryRowWithKey)) {
        if (!boxTicked(t.cell(r, BDT::Col_Enable)))
            continue;
        if (auto e = firstError(rules, t, r, 2125))
            return e;
    }
    return std::nullopt;
}

} // namespace access
