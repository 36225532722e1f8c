/*
 * Describes the editor for the DMX default values, a single grid of channel number, value and
 * mnemonic, and checks its values. The description carries the check and a prepare step that sizes
 * the grid from the ParGen settings, so the row count follows the configured channels and not a
 * blank key.
 */
#include "access/DMXDefVal.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/ProjectPaths.h"

namespace access {

namespace {

using namespace DMX;

EditorDesc makeDesc()
{
    EditorDesc d;
    d.width = 475;
    d.captionEntry = 1062;
    d.descEntry = 1063;
    d.buttonEntries = {1064, 1065};
    d.rowButtons = false;

    GridDesc g;
    g.objectName = QStringLiteral("ACG_DMX_Def_Val");
    g.rows = MaxChannels;
    g.keyRule = KeyRule::None;
    ColumnDesc channel;
    channel.headerEntry = 1066;
    channel.kind = CellKind::Number;
    ColumnDesc value = columnOf(1067, CellKind::Text, "Default_Value");
    // A missing value reads as 0, which lies inside the range the check accepts.
    value.missingValue = QStringLiteral("0");
    value.openValue = QStringLiteral("0");
    g.columns = {channel, value, columnOf(1068, CellKind::Text, "Mnemonic")};
    d.grids = {g};

    d.root = QStringLiteral("DMX_Default_Values");
    d.rowName = QStringLiteral("Row");
    d.versions = {{18, QStringLiteral("1.003")}};
    d.path = [](const core::ProjectPaths &p) { return p.File_DMX_Default_Values; };
    d.prepare = [](const core::ParGenView &parGen, int, OpenSetup &setup) {
        // Takes the place of g.rows, which serves only when the setup gives no size for the grid.
        setup.rows[0] = DMX_Channel_Count(parGen);
    };
    d.check = Check_DMX_DefVal;
    return d;
}

} // namespace

const EditorDesc &DMX_DefVal_Desc()
{
    static const EditorDesc desc = makeDesc();
    return desc;
}

int DMX_Channel_Count(const core::ParGenView &parGen)
{
    return parGen.number(QLatin1String(core::pargen::DMX_Num_Channels), MaxChannels, 24, MaxChannels);
}

std::optional<CheckError> Check_DMX_DefVal(const CheckInput &input)
{
    // No table means nothing to refuse, so this passes.
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    // Whole numbers from 0 to 255 pass; 256 is refused with text 1070.
    static const RowRules rules = {wholeIn(Col_Default, 0, 255, 1070)};
    for (int r = 1; r <= t.rowCount(); ++r) {
        if (auto e = firstError(rules, t, r, 1069))
            return e;
    }
    return std::nullopt;
}

} // namespace access
