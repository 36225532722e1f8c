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
    m_rows = 0;
    m_columns = qMax(1, columns);
    m_blocks.clear();
    setRowCount(rows);
}

void TableData::setRowCount(int rows)
{
    rows = qMax(0, rows);
    const int blocks = (rows + BlockRows - 1) / BlockRows;
    m_blocks.resize(blocks);
    // Blocks before the one holding the row after the shorter length are
    // full before and after: a table grown a row at a time touches one block.
    for (int b = qMin(m_rows, rows) / BlockRows; b < blocks; ++b) {
        QVector<QString> &block = m_blocks[b];
        const qsizetype cells = qsizetype(qMin(BlockRows, rows - b * BlockRows)) * m_columns;
        if (block.size() == cells)
            continue;
        // A table longer than one block fills each block it begins; the
        // first block grows with a short table.
        if (b > 0 && block.isEmpty())
            block.reserve(qsizetype(BlockRows) * m_columns);
        block.resize(cells);
    }
    for (int r = m_rows + 1; r <= rows; ++r)
        at(r, 0) = rowNumberText(r);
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
        at(row, c).clear();
}

void TableData::insertRow(int row)
{
    if (row < 1 || row > m_rows)
        return;
    for (int r = m_rows - 1; r >= row; --r) {
        for (int c = 1; c < m_columns; ++c)
            at(r + 1, c) = cell(r, c);
    }
    clearRow(row);
}

void TableData::deleteRow(int row)
{
    if (row < 1 || row > m_rows)
        return;
    for (int r = row; r <= m_rows - 1; ++r) {
        for (int c = 1; c < m_columns; ++c)
            at(r, c) = cell(r + 1, c);
    }
    clearRow(m_rows);
}

bool TableData::keyEmpty(int row, int keyColumn) const
{
    return core::trimText(QStringView(cell(row, keyColumn))).isEmpty();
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
