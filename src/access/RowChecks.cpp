#include "access/RowChecks.h"

#include "access/TableData.h"
#include "core/SeenTexts.h"
#include "core/TextRules.h"
#include "core/UComon.h"

namespace access {

QVector<int> checkedRows(const GridDesc &grid, const TableData &table, WalkRule walk)
{
    QVector<int> rows;
    const int end = walk == WalkRule::UpToTableEnd ? tableRows(grid, table) : table.rowCount();
    for (int r = 1; r <= end; ++r) {
        if (walk == WalkRule::UpToTableEnd || !keyEnds(grid, table, r))
            rows.append(r);
    }
    return rows;
}

qint32 cellNumber(const TableData &table, int row, int col, qint32 fallback)
{
    return core::parseInt(table.cell(row, col), fallback);
}

RowRule wholeIn(int col, qint64 min, qint64 max, int entry, const QString &suffix, qint32 fallback)
{
    return {[=](const TableData &t, int r) {
                const qint64 value = cellNumber(t, r, col, fallback);
                return value >= min && value <= max;
            },
            entry, suffix, col};
}

RowRule notBlank(int col, int entry)
{
    return {[col](const TableData &t, int r) { return !t.keyEmpty(r, col); }, entry, QString(), col};
}

RowRule notEmpty(int col, int entry)
{
    return {[col](const TableData &t, int r) { return !t.cell(r, col).isEmpty(); }, entry, QString(), col};
}

RowRule isIPv4(int col, int entry)
{
    return {[col](const TableData &t, int r) {
                quint8 b[4] = {0, 0, 0, 0};
                // Split_IP_Address answers true when the text is no address.
                return !core::Split_IP_Address(t.cell(r, col), b[0], b[1], b[2], b[3]);
            },
            entry, QString(), col};
}

RowRule storableName(int col, int entry, bool trimmed)
{
    const auto name = [col, trimmed](const TableData &t, int r) {
        const QStringView cell = t.cell(r, col);
        return trimmed ? core::trimText(cell) : cell;
    };
    RowRule rule{[name](const TableData &t, int r) { return !core::unstorableNameCharacter(name(t, r)); }, entry,
                 QString(), col};
    rule.detail = [name](const TableData &t, int r) {
        return core::unstorableNameDetail(name(t, r).toString()).value_or(QString());
    };
    return rule;
}

RowRule oneOf(int col, const QStringList &items, int entry)
{
    return {[col, items](const TableData &t, int r) { return items.contains(t.cell(r, col)); }, entry,
            QString(), col};
}

namespace {

// The item a word stands for: the last that equals it but for ASCII case,
// as the list is walked; null when none does.
const QString *caseMatch(const QStringList &items, const QString &word)
{
    const QString *match = nullptr;
    for (const QString &item : items) {
        if (item.size() == word.size() && core::equalUpperAscii(item, word))
            match = &item;
    }
    return match;
}

} // namespace

void matchItemCase(TableData &table, int col, const QStringList &items)
{
    // Rows repeat their words: each word walks the list once. A word spelt
    // as its item stays as it is.
    const auto respelt = [&items](const QString &word) {
        const QString *match = caseMatch(items, word);
        return match && *match != word ? match : nullptr;
    };
    core::SeenTexts<const QString *> spellings;
    for (int r = 1; r <= table.rowCount(); ++r) {
        if (const QString *spelt = spellings.value(table.cell(r, col), respelt))
            table.setCell(r, col, *spelt);
    }
}

std::optional<CheckError> firstError(const RowRules &rules, const TableData &table, int row,
                                     int errorRowEntry)
{
    for (const RowRule &rule : rules) {
        if (!rule.passes(table, row))
            return CheckError{errorRowEntry, row, rule.entry, rule.detail ? rule.detail(table, row) : rule.suffix,
                              rule.column, rule.limitEntry, {}, rule.text};
    }
    return std::nullopt;
}

} // namespace access
