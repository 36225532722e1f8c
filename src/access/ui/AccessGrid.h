#pragma once
// The one table grid of the program: a QTableView over a TableModel with the
// cell delegate that edits each column by its kind. Column 0 shows the row
// number, the horizontal header is the grid's row 0 with its hints.

#include "access/TableModel.h"

#include <QStyledItemDelegate>
#include <QTableView>

class QLabel;
class QTimer;

namespace core {
struct AppContext;
}

namespace access {

class AccessGrid;

class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CellDelegate(AccessGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    AccessGrid *m_grid;
};

class AccessGrid : public QTableView
{
    Q_OBJECT
public:
    AccessGrid(core::AppContext &ctx, const GridDesc &desc, QWidget *parent = nullptr);

    core::AppContext &ctx() const { return m_ctx; }
    TableModel *tableModel() const { return m_model; }
    const TableData &table() const { return m_model->table(); }
    int RowCount() const { return m_model->gridRowCount() + 1; } // header row included
    int ColCount() const { return m_model->colCount(); }         // hidden columns included

    // The current cell in grid numbering (row 1..N); row 1, column 1 when none.
    int currentRow() const;
    int currentCol() const;
    void setCurrentCell(int row, int col);

    // Applies the columns' hidden flags and shows the row numbers.
    void applyColumns();
    // Widens every shown column to its header text and, where the grid asks
    // for it, its longest list item, so neither is cut (never narrows a
    // column the user widened).
    void fitHeaders();
    // Widens a column so that each of the texts shows whole in its cells.
    void fitColumnToTexts(int col, const QStringList &texts);

    // This grid has copied a row since its editor was opened.
    bool Do_Copy = false;

    // Shows a short notice under a cell (a typed text the cell refused) until
    // the current cell changes, an item is picked or a few seconds passed.
    void showNotice(const QModelIndex &cell, const QString &text);

    // Called by the delegate when the user picks an item in a list cell.
    void notifyComboChange(int row, int col, const QString &text);

    using QTableView::edit;

signals:
    // A double click on a data cell (grid numbering).
    void cellDoubleClicked(int row, int col);
    // The user picked an item of a List or Combo cell; the cell holds it already.
    void comboChanged(int row, int col, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    core::AppContext &m_ctx;
    TableModel *m_model;
    bool m_enterInEditor = false; // Enter was pressed in the open cell editor
    static constexpr int NoticeMs = 6000;
    QLabel *m_notice = nullptr;
    QTimer *m_noticeTimer = nullptr;
};

} // namespace access
