#include "access/TableData.h"

#include "core/TextRules.h"

namespace access {

namespace {

// The text of a row number: the numbers of the rows a table usually holds
// are made once and shared by every table.
QString rowNumberText(int row)
{
    static const QVector<QString> numbers = [] {
        QVector<QString> texts(4096);
        for (int r = 1; r < texts.size(); ++r)
            texts[r] = QString::number(r);
        return texts;
    }();
    return row > 0 && row < numbers.size() ? numbers.at(row) : QString::number(row);
}

} // namespace

void TableData::reset(int rows, int columns)
{
    m_rows = qMax(0, rows);
    m_columns = qMax(1, columns);
    m_cells = QVector<QString>(m_rows * m_columns);
    for (int r = 1; r <= m_rows; ++r)
        m_cells[index(r, 0)] = rowNumberText(r);
}

void TableData::setRowCount(int rows)
{
    rows = qMax(0, rows);
    // Growing, the cells move to a larger block as a whole (QString is
    // relocatable), with room to spare for the next rows.
    m_cells.resize(qsizetype(rows) * m_columns);
    for (int r = m_rows + 1; r <= rows; ++r)
        m_cells[index(r, 0)] = rowNumberText(r);
    m_rows = rows;
}

QStringList TableData::rowTexts(int row) const
{
    QStringList texts;
    texts.reserve(m_columns - 1);
    for (int c = 1; c < m_columns; ++c)
        texts.append(cell(row, c));
    return texts;
}

void TableData::setRowTexts(int row, const QStringList &texts)
{
    for (int c = 1; c < m_columns; ++c)
        setCell(row, c, c - 1 < texts.size() ? texts.at(c - 1) : QString());
}

void TableData::clearRow(int row)
{
    for (int c = 1; c < m_columns; ++c)
        m_cells[index(row, c)].clear();
}

void TableData::insertRow(int row)
{
    if (row < 1 || row > m_rows)
        return;
    for (int r = m_rows - 1; r >= row; --r) {
        for (int c = 1; c < m_columns; ++c)
            m_cells[index(r + 1, c)] = m_cells[index(r, c)];
    }
    clearRow(row);
}

void TableData::deleteRow(int row)
{
    if (row < 1 || row > m_rows)
        return;
    for (int r = row; r <= m_rows - 1; ++r) {
        for (int c = 1; c < m_columns; ++c)
            m_cells[index(r, c)] = m_cells[index(r + 1, c)];
    }
    clearRow(m_rows);
}

bool TableData::keyEmpty(int row, int keyColumn) const
{
    return core::trimText(cell(row, keyColumn)).isEmpty();
}

int TableData::rowsToFirstEmptyKey(int keyColumn) const
{
    for (int r = 1; r <= m_rows; ++r) {
        if (keyEmpty(r, keyColumn))
            return r - 1;
    }
    return m_rows;
}

bool TableData::rowHoldsData(int row, const QVector<int> &passOver) const
{
    for (int c = 1; c < m_columns; ++c) {
        if (!passOver.contains(c) && !core::trimText(cell(row, c)).isEmpty())
            return true;
    }
    return false;
}

} // namespace access
