#pragma once
// The cells of one table grid as plain texts. Rows are numbered 1..N as in
// the grid (row 0 is the header and holds no cells here); column 0 holds the
// row number, columns 1..colCount()-1 the entries, hidden columns included.
// The cells are held in blocks of a fixed number of rows: a table takes
// memory for the rows it holds, adding a row never moves the rows before
// it, and no block grows with the table (a long table is many small blocks,
// not one that is reallocated as it doubles).

#include <QString>
#include <QStringList>
#include <QVector>

namespace access {

class TableData
{
public:
    TableData() = default;
    TableData(int rows, int columns) { reset(rows, columns); }

    // N rows, every cell empty except column 0, which holds the row number.
    void reset(int rows, int columns);
    // Keeps rows 1 .. rows (cutting the rest); a row added is as reset makes it.
    // Growing a row at a time copies no row already held.
    void setRowCount(int rows);

    int rowCount() const { return m_rows; }
    int colCount() const { return m_columns; }
    bool isCell(int row, int col) const
    {
        return row >= 1 && row <= m_rows && col >= 0 && col < m_columns;
    }
    const QString &cell(int row, int col) const
    {
        return m_blocks.at((row - 1) / BlockRows).at(((row - 1) % BlockRows) * m_columns + col);
    }
    void setCell(int row, int col, const QString &text) { at(row, col) = text; }
    void setCell(int row, int col, QString &&text) { at(row, col) = std::move(text); }

    // Texts of columns 1..colCount()-1 of a row, in column order.
    QStringList rowTexts(int row) const;
    // Sets columns 1.. of a row from texts (entry 0 is column 1).
    void setRowTexts(int row, const QStringList &texts);
    void clearRow(int row);

    // Moves rows Row..N-1 one down (the last row's texts are lost) and empties Row.
    void insertRow(int row);
    // Moves rows Row+1..N one up and empties the last row.
    void deleteRow(int row);

    // True when the key cell of a row is empty after trimming.
    bool keyEmpty(int row, int keyColumn) const;
    // Number of rows before the first row whose key is empty (all rows when none).
    int rowsToFirstEmptyKey(int keyColumn) const;
    // True when a cell of the row outside the given columns holds text after trimming.
    bool rowHoldsData(int row, const QVector<int> &passOver = {}) const;

    bool operator==(const TableData &other) const
    {
        return m_rows == other.m_rows && m_columns == other.m_columns && m_blocks == other.m_blocks;
    }
    bool operator!=(const TableData &other) const { return !(*this == other); }

private:
    // Rows per block: a few kilobytes for a table of a few columns.
    static constexpr int BlockRows = 64;

    QString &at(int row, int col)
    {
        return m_blocks[(row - 1) / BlockRows][((row - 1) % BlockRows) * m_columns + col];
    }

    int m_rows = 0;
    int m_columns = 0;
    // Block b holds rows b * BlockRows + 1 .. , row by row; only the last
    // block holds fewer than BlockRows rows, and exactly the rows there are.
    QVector<QVector<QString>> m_blocks;
};

} // namespace access
