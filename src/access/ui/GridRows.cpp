#include "access/ui/GridRows.h"

#include "access/ui/AccessGrid.h"
#include "core/AppContext.h"
#include "core/TextRules.h"
#include "platform/ui/DialogService.h"

#include <QHeaderView>

namespace access {

namespace {

bool dataRow(const AccessGrid &Grid, int Row)
{
    return Row >= 1 && Row <= Grid.tableModel()->gridRowCount();
}

} // namespace

void Grid_Insert_Row(int Row, AccessGrid &Grid)
{
    if (!dataRow(Grid, Row))
        return;
    TableModel *model = Grid.tableModel();
    model->table().insertRow(Row);
    model->rowsChanged(Row, model->gridRowCount());
}

void Grid_Delete_Row(int Row, AccessGrid &Grid)
{
    if (!dataRow(Grid, Row))
        return;
    TableModel *model = Grid.tableModel();
    model->table().deleteRow(Row);
    model->rowsChanged(Row, model->gridRowCount());
}

void Grid_Copy_Row(AccessGrid &Grid, int Row)
{
    if (!dataRow(Grid, Row))
        return;
    Grid.ctx().Row_Clipboard = Grid.table().rowTexts(Row);
}

void Grid_Paste_Row(AccessGrid &Grid, int Row, bool Copied)
{
    core::AppContext &ctx = Grid.ctx();
    platform::DialogService &dialogs = platform::DialogService::instance();
    if (!Copied) {
        dialogs.error(&Grid, ctx.lang(1043));
        return;
    }
    if (Grid.ColCount() != ctx.Row_Clipboard.size() + 1) {
        dialogs.error(&Grid, ctx.lang(1042));
        return;
    }
    if (!dataRow(Grid, Row))
        return;
    TableModel *model = Grid.tableModel();
    if (model->rowInUse(Row) && !dialogs.confirmDrop(&Grid, ctx.lang(1041)))
        return;
    model->table().setRowTexts(Row, ctx.Row_Clipboard);
    model->rowsChanged(Row, Row);
}

void Grid_DblClick_AutoSize(AccessGrid &Grid, int ARow, int ACol)
{
    if (Grid.tableModel()->desc().gridOptions && Grid.ctx().settings.Double_Click_Auto_Size && ARow == 0
        && ACol >= 0 && ACol < Grid.ColCount())
        Grid.resizeColumnToContents(ACol);
}

void Grid_Enter_Next_Cell(AccessGrid &Grid, QChar &Key)
{
    if (!Grid.tableModel()->desc().gridOptions || !Grid.ctx().settings.Enable_Jump_Field_Tables
        || Key != QChar(13))
        return;
    const QModelIndex current = Grid.currentIndex();
    if (current.isValid() && current.column() > 0) {
        const int row = TableModel::gridRow(current.row());
        const int last = Grid.tableModel()->gridRowCount();
        // Hidden columns keep their cells but are never walked into.
        int col = current.column() + 1;
        while (col < Grid.ColCount() && Grid.isColumnHidden(col))
            ++col;
        if (col < Grid.ColCount())
            Grid.setCurrentCell(row, col);
        else
            Grid.setCurrentCell(row < last ? row + 1 : 1, 1);
    }
    Key = QChar(0);
}

void normaliseCheckBoxes(AccessGrid &Grid)
{
    TableModel *model = Grid.tableModel();
    TableData &table = model->table();
    for (int c = 1; c < model->colCount(); ++c) {
        if (model->kind(c) != CellKind::CheckBox)
            continue;
        for (int r = 1; r <= table.rowCount(); ++r) {
            if (boxTicked(table.cell(r, c)))
                table.setCell(r, c, QStringLiteral("Y"));
        }
    }
    model->tableChanged();
}

} // namespace access
