/*
 * Turns the CANopen table files into rows of plain numbers. Both public readers go through
 * readGroups, which has the file loaded and checked against its editor's description, then hands
 * each table row to a small lambda as a RowCells. The lambda picks cells by attribute name, so
 * column positions stay in the editor description alone. Grid 0 fills the first group and grid 1
 * the second.
 */
#include "access/CANopenFiles.h"

#include "access/CANopenAccess.h"
#include "access/CheckedTables.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"

namespace access {

namespace {

// The cells of one row that the editor's check accepted, by attribute.
class RowCells
{
public:
    RowCells(const GridDesc &grid, const TableData &table, int row) : m_grid(grid), m_table(table), m_row(row) {}

    qint64 number(const char *attribute) const
    {
        // An attribute that the grid lacks gives 0 without an error, so the names used here must
        // match those in CANopenAccess.cpp exactly.
        const int col = column(attribute);
        return col < 0 ? 0 : core::parseInt(m_table.cell(m_row, col), 0);
    }
    bool ticked(const char *attribute) const
    {
        const int col = column(attribute);
        return col >= 0 && boxTicked(m_table.cell(m_row, col));
    }
    // Address_B1 .. Address_Bn, each only where the byte count uses it.
    void addresses(bool pdo, qint64 byteCount, qint64 *out, int n) const
    {
        // An unused address becomes 0 whatever its cell holds, because the check skips such cells
        // and their text may be out of range.
        for (int k = 1; k <= n; ++k) {
            const QByteArray attribute = "Address_B" + QByteArray::number(k);
            out[k - 1] = CANopen::addressUsed(pdo, k, byteCount) ? number(attribute.constData()) : 0;
        }
    }

private:
    int column(const char *attribute) const
    {
        // The search starts at 1 because column 0 is the row number and has no attribute.
        for (int c = 1; c < m_grid.columns.size(); ++c) {
            if (m_grid.columns.at(c).attribute == QLatin1String(attribute))
                return c;
        }
        return -1;
    }

    // Held by reference, so a RowCells must not outlive the tables that readGroups holds.
    const GridDesc &m_grid;
    const TableData &m_table;
    int m_row;
};

template <typename Row, typename ReadRow>
bool readGroups(CANopen::Table table, const core::ProjectPaths &paths, int productType,
                const core::LanguageTable &lang, CANopenGroups<Row> &out, QString *error, const TableReadings *readings,
                ReadRow readRow)
{
    // Cleared first, so a failed read leaves no rows of an earlier call.
    out = CANopenGroups<Row>();
    const EditorDesc &desc = CANopen_Desc(table);
    // The CANopen tables open at their own sizes: nothing from ParGen.xml.
    const std::optional<CheckedTables> file = readCheckedTables(desc, paths, core::ParGenView(), productType, lang, error, readings);
    if (!file)
        return false;
    for (int g = 0; g < 2; ++g) {
        QVector<Row> &rows = g == 0 ? out.first : out.second;
        const TableData &t = file->tables.at(g);
        // Rows count from 1. The tables already end at the last row the editor saves, so no blank
        // key is looked for here.
        for (int r = 1; r <= t.rowCount(); ++r)
            rows.append(readRow(RowCells(desc.grids.at(g), t, r), g == 1));
    }
    return true;
}

} // namespace

bool CANopen::addressUsed(bool pdo, int k, qint64 byteCount)
{
    // With 2 bytes an SDO row uses addresses 1 and 2, and with 4 all four; a PDO row of 3 bytes
    // uses 1 to 3. Address 1 counts as used even at a byte count of 0.
    if (pdo || k <= 2)
        return k <= byteCount || k == 1;
    return byteCount >= 4;
}

bool readSdoFile(const core::ProjectPaths &paths, int productType, bool client, const core::LanguageTable &lang,
                 CANopenGroups<SdoRow> &out, QString *error, const TableReadings *readings)
{
    const CANopen::Table table = client ? CANopen::Table::SdoClient : CANopen::Table::SdoServer;
    return readGroups(table, paths, productType, lang, out, error, readings, [client](const RowCells &r, bool write) {
        SdoRow row;
        row.index = r.number("Index");
        row.subIndex = r.number("SubIndex");
        if (client) {
            row.deviceId = r.number("Device_ID");
            row.pollTime = r.number("Poll_Time");
        }
        row.byteCount = r.number("NByte");
        // Needs row.byteCount set first, since it decides which addresses are read.
        r.addresses(false, row.byteCount, row.address, 4);
        row.onChange = client && write && r.ticked("On_Change");
        return row;
    });
}

bool readPdoFile(const core::ProjectPaths &paths, int productType, const core::LanguageTable &lang,
                 CANopenGroups<PdoRow> &out, QString *error, const TableReadings *readings)
{
    return readGroups(CANopen::Table::Pdo, paths, productType, lang, out, error, readings, [](const RowCells &r, bool transmit) {
        PdoRow row;
        row.cobId = r.number("COB-ID");
        // The two PDO grids name their time column differently, and the wrong name would read as
        // 0.
        row.time = r.number(transmit ? "Send_Time" : "TimeOut");
        row.byteCount = r.number("Dimension");
        r.addresses(true, row.byteCount, row.address, 8);
        row.onChange = transmit && r.ticked("On_Change");
        return row;
    });
}

} // namespace access
