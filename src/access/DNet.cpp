/*
 * Describes the DeviceNet network table for the editor frame and reads its file for the windows
 * that follow the network. One rule set serves both routes: the check walks the rows up to the
 * table's end, while the reader tests every row the file holds. Description and rules are each
 * built on first use and then shared by reference.
 */
#include "access/DNet.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "core/LanguageTable.h"
#include "core/ProjectPaths.h"

namespace access {

namespace {

using namespace DNet;

EditorDesc makeDesc()
{
    EditorDesc d;
    d.width = 609;
    d.captionEntry = 815;
    d.descEntry = 816;
    d.buttonEntries = {817, 818, 819, 820};
    d.deleteQuestionEntry = 830;

    GridDesc g;
    g.objectName = QStringLiteral("ASG");
    g.rows = Rows;
    g.keyColumn = Col_ID;
    g.keyRule = KeyRule::Raw;
    ColumnDesc number;
    number.headerEntry = 821;
    number.kind = CellKind::Number;
    // Cells are addressed by position, so this order has to match the Column enum that the rules
    // and the key column use. Column 0 has no attribute and is therefore not stored.
    g.columns = {number, columnOf(822, CellKind::Text, "ID"), columnOf(823, CellKind::Text, "NB_IN"),
                 columnOf(824, CellKind::Text, "NB_OUT"), columnOf(825, CellKind::Text, "Mnemonic")};
    d.grids = {g};

    d.root = QStringLiteral("DNET_Net");
    d.versions = {{10, QStringLiteral("1.000")}};
    d.path = [](const core::ProjectPaths &p) { return p.File_DNETM_Net; };
    d.check = Check_DNet;
    return d;
}

constexpr int ErrorInRow = 826;

const RowRules &rowRules()
{
    static const RowRules rules = {wholeIn(Col_ID, 0, 63, 827), wholeIn(Col_NB_IN, 0, 65535, 828),
                                   wholeIn(Col_NB_OUT, 0, 65535, 829)};
    return rules;
}

} // namespace

const EditorDesc &DNet_Desc()
{
    static const EditorDesc desc = makeDesc();
    return desc;
}

std::optional<CheckError> Check_DNet(const CheckInput &input)
{
    // Without a first table there is nothing to test, which counts as no error.
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    for (int r : checkedRows(DNet_Desc().grids.first(), t, WalkRule::UpToTableEnd)) {
        if (auto e = firstError(rowRules(), t, r, ErrorInRow))
            return e;
    }
    return std::nullopt;
}

DNetNetwork readDNetNetwork(const QString &path, const core::LanguageTable &lang)
{
    DNetNetwork result;
    const EditorDesc &desc = DNet_Desc();
    TableData table(Rows, int(desc.grids.first().columns.size()));
    const TableReadResult read = readTableFile(desc, path, {&table});
    // Both fields stay empty here, so an absent file reads as a network without slaves, not as a
    // failure.
    if (read.status == core::XmlDocument::LoadStatus::Missing)
        return result;
    if (read.status != core::XmlDocument::LoadStatus::Ok) {
        result.failure = frameText(lang, FrameText::FileUnreadable).arg(path, read.error);
        return result;
    }
    const QString fault = path + QLatin1Char('\n');
    // A file of 66 rows leaves 2 over and is refused as a whole.
    if (read.rowsNotLoaded.value(0) > 0) {
        result.failure = fault + frameText(lang, FrameText::RowsNotLoaded).arg(read.rowsNotLoaded.value(0)).arg(Rows);
        return result;
    }
    // Every row of the file, also one with an empty ID, which the check refuses.
    for (int r = 1; r <= read.rowsInFile.value(0); ++r) {
        if (auto e = firstError(rowRules(), table, r, ErrorInRow)) {
            result.failure = fault + e->message(lang);
            // Rows before the faulty one were already collected; clearing them keeps a failure
            // from coming with half a network.
            result.rows.clear();
            return result;
        }
        result.rows.append(table.rowTexts(r));
    }
    return result;
}

} // namespace access
