#pragma once
// The one item model of every table grid: a TableData of texts shown as
// model rows 0..N-1 for grid rows 1..N (the one place where the grid's row
// numbering meets the model's), columns as designed, column 0 the row number.
// The header row is the horizontal header; header hints are its tool tips.

#include "access/TableData.h"
#include "access/EditorDesc.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QStringListModel>
#include <memory>

namespace access {

// The list of the leading words (such as "None") followed by "0", "1", ...
// "count-1", the numbers made on demand: position lists reach 6000 items and
// are never held as strings.
class NumberListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit NumberListModel(int count = 0, const QStringList &leading = {}, QObject *parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Row of a text in the list, -1 when it is not an item.
    int find(const QString &text) const;

private:
    int m_count = 0;
    QStringList m_leading;
};

// The item that text typed into a list cell picks among the rows of its
// list, or -1 when the text names none. An item equal to the text (letters in
// any case) first; else, searching on from the current row (after it when
// the search is fresh or repeats one key), the first item that starts with
// the text, where a typed whole number never picks an item that is another
// number: 655 is no item for a typed 65535.
int typedListItem(const QAbstractItemModel &items, const QString &typed, int current, bool fresh);

class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableModel(const GridDesc &desc, QObject *parent = nullptr);

    // What a filled masked cell paints: the same for every secret, so that
    // neither its text nor its length shows (an empty cell paints nothing).
    static const QString MaskedPlaceholder;

    // Grid row r (1..N) is model row r-1.
    static int modelRow(int gridRow) { return gridRow - 1; }
    static int gridRow(int modelRow) { return modelRow + 1; }

    const GridDesc &desc() const { return m_desc; }
    const TableData &table() const { return m_table; }
    TableData &table() { return m_table; }
    int gridRowCount() const { return m_table.rowCount(); }
    int colCount() const { return m_table.colCount(); }
    CellKind kind(int col) const;

    QString cell(int row, int col) const { return m_table.cell(row, col); }
    void setCell(int row, int col, const QString &text);

    // Opening: N numbered rows, every column at its opening value.
    void resetRows(int rows);
    // Announces a change made directly on table().
    void tableChanged();
    void rowsChanged(int firstRow, int lastRow);

    void setHeaderText(int col, const QString &text);
    void setHint(int col, const QString &text);
    QString hint(int col) const { return m_hints.value(col); }
    void setColumnReadOnly(int col, bool readOnly);
    bool columnReadOnly(int col) const;

    // Items of a List or Combo column; a NumberListModel for number lists.
    QAbstractItemModel *listModel(int col) const;
    void setNumberItems(int col, int count);
    void setItems(int col, const QStringList &items);
    // Row of a text in the column's list, -1 when it is not an item.
    int findItem(int col, const QString &text) const;

    // Columns shown as check boxes.
    const QVector<int> &checkBoxColumns() const { return m_checkBoxColumns; }
    // True when a cell of the row other than a check box holds text after trimming.
    bool rowInUse(int row) const { return m_table.rowHoldsData(row, m_checkBoxColumns); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The user changed one cell through the grid (grid numbering).
    void cellEdited(int row, int col);

private:
    GridDesc m_desc;
    TableData m_table;
    QStringList m_headers;
    QStringList m_hints;
    QVector<bool> m_readOnly;
    QVector<int> m_checkBoxColumns;
    std::vector<std::unique_ptr<QAbstractItemModel>> m_lists; // per column, may be null
};

} // namespace access
