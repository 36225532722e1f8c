#include "access/ui/UKNXAccess.h"

#include "access/KNXAccess.h"
#include "access/ui/AccessGrid.h"

#include <QItemSelectionModel>
#include <QPushButton>

namespace access {

TFKNXAccess::TFKNXAccess(core::AppContext &ctx, QWidget *parent) : TableEditor(ctx, KNX_Access_Desc(), parent)
{
    setObjectName(QStringLiteral("FKNXAccess"));
}

void TFKNXAccess::afterBuild()
{
    setRowButtonTexts();
    // A click on the row number selects the whole row.
    AccessGrid *grid = ACG_KNX_in_Write();
    connect(grid, &QAbstractItemView::clicked, this, [grid](const QModelIndex &index) {
        if (index.column() != KNX::Col_N)
            return;
        const QAbstractItemModel *model = grid->model();
        const QItemSelection row(model->index(index.row(), 0), model->index(index.row(), model->columnCount() - 1));
        grid->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    });
}

void TFKNXAccess::Set_Lang()
{
    TableEditor::Set_Lang();
    if (isBuilt())
        setRowButtonTexts();
}

void TFKNXAccess::setRowButtonTexts()
{
    findChild<QPushButton *>(QStringLiteral("Btn_CopyRow"))->setText(QStringLiteral("Copy Row"));
    findChild<QPushButton *>(QStringLiteral("Btn_PasteRow"))->setText(QStringLiteral("Paste Row"));
}

} // namespace access
