/*
 * Presents one table's texts to Qt item views and supplies the choice lists of its list and combo
 * columns. Grid rows count from 1, so an index passes through gridRow on its way to the table, and
 * a row passes through modelRow on its way into a signal. An edit from a view enters by setData,
 * which stores the text and emits both dataChanged and cellEdited, while setCell emits dataChanged
 * alone. A list holds either counted numbers or plain strings, and findItem and the list setters
 * tell the two apart by dynamic_cast.
 */
#include "access/TableModel.h"

#include <algorithm>

namespace access {

NumberListModel::NumberListModel(int count, const QStringList &leading, QObject *parent)
    : QAbstractListModel(parent), m_count(qMax(0, count)), m_leading(leading)
{
}

void NumberListModel::setCount(int count)
{
    // Clamped before the comparison, so -3 on a list with no numbers counts as no change and
    // spares the views a reset, which would drop their selection.
    count = qMax(0, count);
    if (count == m_count)
        return;
    beginResetModel();
    m_count = count;
    endResetModel();
}

int NumberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_leading.size()) + m_count;
}

QVariant NumberListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int lead = int(m_leading.size());
    // The numbers start at 0 after the leading items: with two of those, row 2 reads "0" and row 5
    // reads "3".
    return index.row() < lead ? m_leading.at(index.row()) : QString::number(index.row() - lead);
}

int NumberListModel::find(const QString &text) const
{
    // Leading items are searched first, so a leading "0" is found at its own row and not at the
    // row of the number 0.
    const int lead = int(m_leading.indexOf(text));
    if (lead >= 0)
        return lead;
    // Only the canonical decimal text is an item ("007" and "0x10" are not).
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // The round trip through QString::number also turns away "+5". With one leading item and a
    // count of 8, "7" gives row 8 and "8" gives -1.
    if (!ok || value < 0 || value >= m_count || QString::number(value) != text)
        return -1;
    return int(m_leading.size()) + value;
}

const QString TableModel::MaskedPlaceholder = QStringLiteral("********");

TableModel::TableModel(const GridDesc &desc, QObject *parent)
    : QAbstractTableModel(parent), m_desc(desc)
{
    const int columns = int(desc.columns.size());
    m_headers = QVector<QString>(columns).toList();
    m_hints = QVector<QString>(columns).toList();
    m_readOnly = QVector<bool>(columns, false);
    m_lists.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        const ColumnDesc &col = desc.columns.at(c);
        m_headers[c] = col.fixedHeader;
        if (col.kind == CellKind::CheckBox)
            m_checkBoxColumns.append(c);
        if (col.kind == CellKind::List || col.kind == CellKind::Combo) {
            // Zero still makes a number list, one with just the leading items; a negative
            // numberItems selects the column's own texts. Columns of other kinds keep a null
            // entry, which listModel hands out as it is.
            if (col.numberItems >= 0)
                m_lists[size_t(c)] = std::make_unique<NumberListModel>(col.numberItems, col.leadingItems);
            else
                m_lists[size_t(c)] = std::make_unique<QStringListModel>(col.items);
        }
    }
    resetRows(desc.rows);
}

CellKind TableModel::kind(int col) const
{
    return col >= 0 && col < m_desc.columns.size() ? m_desc.columns.at(col).kind : CellKind::ReadOnly;
}

void TableModel::setCell(int row, int col, const QString &text)
{
    if (!m_table.isCell(row, col))
        return;
    m_table.setCell(row, col, text);
    const QModelIndex i = index(modelRow(row), col);
    emit dataChanged(i, i);
}

void TableModel::resetRows(int rows)
{
    beginResetModel();
    // The row count may change here, so the swap must stay between the two reset calls: views then
    // discard the indexes they hold.
    m_table = openTable(m_desc, rows);
    endResetModel();
}

// Announces new texts in rows the views already know. dataChanged says nothing of rows added or
// removed; a new row count needs a model reset.
void TableModel::tableChanged()
{
    if (m_table.rowCount() > 0)
        rowsChanged(1, m_table.rowCount());
}

void TableModel::rowsChanged(int firstRow, int lastRow)
{
    firstRow = qMax(1, firstRow);
    // In a table of 10 rows, 8 to 20 becomes 8 to 10, while 12 to 20 leaves the first row past the
    // last and emits nothing.
    lastRow = qMin(m_table.rowCount(), lastRow);
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(modelRow(firstRow), 0), index(modelRow(lastRow), colCount() - 1));
}

void TableModel::setHeaderText(int col, const QString &text)
{
    if (col < 0 || col >= m_headers.size())
        return;
    m_headers[col] = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void TableModel::setHint(int col, const QString &text)
{
    if (col >= 0 && col < m_hints.size())
        m_hints[col] = text;
}

void TableModel::setColumnReadOnly(int col, bool readOnly)
{
    if (col >= 0 && col < m_readOnly.size())
        m_readOnly[col] = readOnly;
}

bool TableModel::columnReadOnly(int col) const
{
    // The column's kind outweighs the flag, so clearing the flag does not open a Number column. A
    // column out of range is read-only too, through the fallback in kind.
    return kind(col) == CellKind::Number || kind(col) == CellKind::ReadOnly
            || (col >= 0 && col < m_readOnly.size() && m_readOnly.at(col));
}

QAbstractItemModel *TableModel::listModel(int col) const
{
    return col >= 0 && size_t(col) < m_lists.size() ? m_lists[size_t(col)].get() : nullptr;
}

void TableModel::setNumberItems(int col, int count)
{
    if (col < 0 || size_t(col) >= m_lists.size())
        return;
    // The cast gives null for an empty entry as well as for a string list, and both then get a new
    // number list. That replacement destroys the old model, so a pointer taken from listModel
    // before must be fetched again.
    if (auto *numbers = dynamic_cast<NumberListModel *>(m_lists[size_t(col)].get()))
        numbers->setCount(count);
    else
        m_lists[size_t(col)] = std::make_unique<NumberListModel>(count, m_desc.columns.value(col).leadingItems);
}

void TableModel::setItems(int col, const QStringList &items)
{
    if (col < 0 || size_t(col) >= m_lists.size())
        return;
    if (auto *strings = dynamic_cast<QStringListModel *>(m_lists[size_t(col)].get()))
        strings->setStringList(items);
    else
        m_lists[size_t(col)] = std::make_unique<QStringListModel>(items);
}

namespace {

bool isDigits(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

// Finds the row for typed text in two passes: an item equal to it apart from case wins wherever it
// stands, then the first item it begins, searched from the current row and wrapping round. Gives
// -1 when neither exists.
int typedListItem(const QAbstractItemModel &items, const QString &typed, int current, bool fresh)
{
    const int count = items.rowCount();
    const auto item = [&items](int row) { return items.index(row, 0).data().toString(); };
    for (int row = 0; row < count; ++row) {
        if (item(row).compare(typed, Qt::CaseInsensitive) == 0)
            return row;
    }
    // One key typed again steps through the items it starts.
    const bool sameKey = typed.size() > 1 && typed.count(typed.front()) == typed.size();
    const QString prefix = sameKey ? typed.left(1) : typed;
    const bool number = isDigits(typed);
    // From row 2, a fresh "s" starts at row 3 and so moves on, while "st" continuing it starts at
    // row 2 and may stay there. A current row of -1 starts at 0.
    const int start = fresh || sameKey ? current + 1 : qMax(current, 0);
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        const QString text = item(row);
        // A typed number does not settle on a longer one: "1" passes over "10" but accepts "1 h".
        // The equal number was already tried in the first pass.
        if (text.startsWith(prefix, Qt::CaseInsensitive) && !(number && isDigits(text)))
            return row;
    }
    return -1;
}

int TableModel::findItem(int col, const QString &text) const
{
    QAbstractItemModel *list = listModel(col);
    if (auto *numbers = dynamic_cast<NumberListModel *>(list))
        return numbers->find(text);
    if (auto *strings = dynamic_cast<QStringListModel *>(list))
        return strings->stringList().indexOf(text);
    return -1;
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.colCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = gridRow(index.row());
    const int col = index.column();
    if (!m_table.isCell(row, col))
        return QVariant();
    const QString &text = m_table.cell(row, col);
    if (kind(col) == CellKind::CheckBox) {
        if (role == Qt::CheckStateRole)
            return boxTicked(text) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return text;
        return QVariant();
    }
    if (kind(col) == CellKind::Masked) {
        // Editors receive the real text; the display gets a placeholder of one fixed length, so it
        // does not show how long the text is. An empty cell stays blank.
        if (role == Qt::EditRole)
            return text;
        if (role == Qt::DisplayRole && !text.isEmpty())
            return MaskedPlaceholder;
        return QVariant();
    }
    if (role == Qt::EditRole || role == Qt::DisplayRole)
        return text;
    return QVariant();
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int row = gridRow(index.row());
    const int col = index.column();
    if (!m_table.isCell(row, col) || col == 0)
        return false;
    QString text;
    // Any state other than Checked, a partial one included, is stored as "N".
    if (role == Qt::CheckStateRole && kind(col) == CellKind::CheckBox)
        text = value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    else if (role == Qt::EditRole)
        text = value.toString();
    else
        return false;
    m_table.setCell(row, col, text);
    emit dataChanged(index, index);
    emit cellEdited(row, col);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    // Tested before the kind, so a read-only check box column can be selected but not ticked.
    if (columnReadOnly(col))
        return f;
    if (kind(col) == CellKind::CheckBox)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers fall to Qt's default, which numbers the sections from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::ToolTipRole && !m_hints.at(section).isEmpty())
        return m_hints.at(section);
    return QVariant();
}

} // namespace access
