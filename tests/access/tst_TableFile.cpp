// The one reader of the access-table files: read element by element from the
// file or from a document already read, it fills the grids alike.

#include "access/EditorDesc.h"
#include "access/TableData.h"
#include "access/TableFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace access;

namespace {

// Two grids of two stored columns and one column the file does not hold,
// which opens as "Y"; a missing Val reads as "dflt". afterRead counts its
// runs per grid.
struct Fixture
{
    QVector<int> afterReads = QVector<int>(2, 0);
    EditorDesc desc;

    Fixture()
    {
        for (int g = 0; g < 2; ++g) {
            GridDesc grid;
            grid.group = g == 0 ? QStringLiteral("G1") : QStringLiteral("G2");
            grid.rows = 3;
            ColumnDesc number;
            number.kind = CellKind::Number;
            ColumnDesc value = columnOf(-1, CellKind::Text, "Val");
            value.missingValue = QStringLiteral("dflt");
            ColumnDesc unstored;
            unstored.openValue = QStringLiteral("Y");
            grid.columns = {number, columnOf(-1, CellKind::Text, "Key"), value, unstored};
            grid.afterRead = [this, g](TableData &) { ++afterReads[g]; };
            desc.grids.append(grid);
        }
        desc.root = QStringLiteral("Root");
    }
};

const QByteArray kFile = "<Root>\n"
                         "  <G1>\n"
                         "    <row Val=\"b\" Key=\"a\"><inner Key=\"x\"/></row>\n"
                         "    <row Key=\"c\"/>\n"
                         "    <other Key=\"e\" Val=\"f\"/>\n"
                         "    <row Key=\"g\" Val=\"h\"/>\n"
                         "  </G1>\n"
                         "  <G1><row Key=\"second group\"/></G1>\n"
                         "</Root>\n";

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QStringList cells(const TableData &t)
{
    QStringList out;
    for (int r = 1; r <= t.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t.colCount(); ++c)
            row << t.cell(r, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestTableFile : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfTheirGroupsAreRead()
    {
        // The first group of its name holds the rows, whatever their element
        // name and attribute order; a missing attribute reads as its
        // column's missingValue; rows beyond the table are counted, not read;
        // afterRead runs only where the file holds the grid's group.
        Fixture f;
        QVector<TableData> tables = {openTable(f.desc.grids.at(0), 3), openTable(f.desc.grids.at(1), 3)};
        QTemporaryDir dir;
        const TableReadResult result = readTableFile(f.desc, writeFile(dir, kFile), {&tables[0], &tables[1]});
        QCOMPARE(result.status, core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(cells(tables[0]), (QStringList{"1|a|b|Y", "2|c|dflt|Y", "3|e|f|Y"}));
        QCOMPARE(cells(tables[1]), (QStringList{"1|||Y", "2|||Y", "3|||Y"}));
        QCOMPARE(result.rowsNotLoaded, (QVector<int>{1, 0}));
        QCOMPARE(result.rowsInFile, (QVector<int>{4, 0}));
        QCOMPARE(f.afterReads, (QVector<int>{1, 0}));
    }

    // Under the root the file holds its groups: another element there stops
    // the reading, naming it, and no table changes.
    void elementBesideTheGroupsStops()
    {
        Fixture f;
        QVector<TableData> tables = {openTable(f.desc.grids.at(0), 3), openTable(f.desc.grids.at(1), 3)};
        const QStringList before = cells(tables[0]);
        QTemporaryDir dir;
        const QByteArray bytes = "<Root>\n<G1><row Key=\"a\"/></G1>\n<G3><row Key=\"b\"/></G3>\n</Root>\n";
        const TableReadResult result = readTableFile(f.desc, writeFile(dir, bytes), {&tables[0], &tables[1]});
        QCOMPARE(result.status, core::XmlDocument::LoadStatus::Malformed);
        QCOMPARE(result.error,
                 QStringLiteral("the element <G3> does not belong in <Root>, which holds <G1>, <G2> (line 3, column 4)"));
        QCOMPARE(cells(tables[0]), before);
        QCOMPARE(f.afterReads, (QVector<int>{0, 0}));
    }

    void addedRowsOpenAsTheEditorOpensThem()
    {
        Fixture f;
        QVector<TableData> tables = {openTable(f.desc.grids.at(0), 0), openTable(f.desc.grids.at(1), 1)};
        QTemporaryDir dir;
        const TableReadResult result =
            readTableFile(f.desc, writeFile(dir, kFile), {&tables[0], &tables[1]}, ExtraRows::Added);
        QCOMPARE(result.status, core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(result.rowsNotLoaded, (QVector<int>{0, 0}));
        QCOMPARE(cells(tables[0]), (QStringList{"1|a|b|Y", "2|c|dflt|Y", "3|e|f|Y", "4|g|h|Y"}));
        QCOMPARE(cells(tables[1]), QStringList{"1|||Y"});
    }

    void longTableKeepsItsRowsAcrossBlocks()
    {
        // A table of more rows than one block of its storage holds: moving,
        // cutting and adding rows, and a copy changed apart from it, keep
        // every cell where a plain list of rows has it.
        constexpr int Rows = 150;
        constexpr int Columns = 3;
        TableData table(Rows, Columns);
        QList<QStringList> expected;
        for (int r = 1; r <= Rows; ++r) {
            QStringList row = {QString::number(r)};
            for (int c = 1; c < Columns; ++c) {
                row << QStringLiteral("%1:%2").arg(r).arg(c);
                table.setCell(r, c, row.last());
            }
            expected << row;
        }
        const auto rowsOf = [](const QList<QStringList> &rows) {
            QStringList out;
            for (const QStringList &row : rows)
                out << row.join(QLatin1Char('|'));
            return out;
        };
        const auto moveTexts = [&expected](int from, int to) {
            for (int c = 1; c < Columns; ++c)
                expected[to - 1][c] = expected[from - 1][c];
        };
        const auto clearTexts = [&expected](int row) {
            for (int c = 1; c < Columns; ++c)
                expected[row - 1][c].clear();
        };
        const TableData before = table;

        table.insertRow(60); // rows 60..149 move one down, over a block's end
        for (int r = Rows - 1; r >= 60; --r)
            moveTexts(r, r + 1);
        clearTexts(60);
        table.deleteRow(10); // rows 11..150 move one up
        for (int r = 10; r < Rows; ++r)
            moveTexts(r + 1, r);
        clearTexts(Rows);
        QCOMPARE(cells(table), rowsOf(expected));

        table.setRowCount(70); // cut inside the second block, then grown again
        expected = expected.mid(0, 70);
        table.setRowCount(140);
        for (int r = 71; r <= 140; ++r)
            expected << QStringList{QString::number(r), QString(), QString()};
        QCOMPARE(cells(table), rowsOf(expected));
        QCOMPARE(table.rowsToFirstEmptyKey(1), 58); // row 60 emptied, then moved up one

        // Cut at a block's end, then grown a row at a time over the next ones.
        table.setRowCount(128);
        expected = expected.mid(0, 128);
        for (int r = 129; r <= 200; ++r) {
            table.setRowCount(r);
            table.setCell(r, 1, QStringLiteral("k%1").arg(r));
            expected << QStringList{QString::number(r), QStringLiteral("k%1").arg(r), QString()};
        }
        QCOMPARE(cells(table), rowsOf(expected));
        table.setRowCount(140);
        expected = expected.mid(0, 140);
        QCOMPARE(cells(table), rowsOf(expected));

        // The copy taken before is as it was, and equal to a table of its cells.
        QCOMPARE(before.rowCount(), Rows);
        QCOMPARE(before.cell(Rows, 2), QStringLiteral("150:2"));
        QVERIFY(before != table);
        TableData again(Rows, Columns);
        for (int r = 1; r <= Rows; ++r) {
            for (int c = 1; c < Columns; ++c)
                again.setCell(r, c, before.cell(r, c));
        }
        QVERIFY(again == before);
    }

    void aFileNotReadWholeChangesNoTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << kFile.left(kFile.indexOf("<row Key=\"g\""));
        QTest::newRow("not well-formed") << QByteArray(kFile).replace("<row Key=\"c\"/>", "<row Key=\"c\">");
    }

    void aFileNotReadWholeChangesNoTable()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        QVector<TableData> tables = {openTable(f.desc.grids.at(0), 3), openTable(f.desc.grids.at(1), 3)};
        const QStringList before = cells(tables[0]);
        QTemporaryDir dir;
        const TableReadResult result =
            readTableFile(f.desc, writeFile(dir, bytes), {&tables[0], &tables[1]}, ExtraRows::Added);
        QCOMPARE(result.status, core::XmlDocument::LoadStatus::Malformed);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(cells(tables[0]), before);
        QCOMPARE(f.afterReads, (QVector<int>{0, 0}));
    }

    void writtenRowByRowAsItsDocument_data()
    {
        QTest::addColumn<bool>("rowsInRoot");
        QTest::addColumn<QString>("key"); // of the first row
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("sharedName"); // a later column stored under the key's name
        QTest::newRow("groups, escaped text, version") << false << QStringLiteral("a <&> \"b\"") << true << false;
        QTest::newRow("empty group first, rows in the root") << true << QStringLiteral("x") << true << false;
        QTest::newRow("a character XML cannot hold") << false << QStringLiteral("bad\x01") << false << false;
        QTest::newRow("two columns, one name") << false << QStringLiteral("k") << true << true;
    }

    void writtenRowByRowAsItsDocument()
    {
        // The save writes its rows one by one without building the document;
        // the bytes are those of the document, and both refuse alike.
        QFETCH(bool, rowsInRoot);
        QFETCH(QString, key);
        QFETCH(bool, whole);
        QFETCH(bool, sharedName);
        Fixture f;
        f.desc.otherVersion = QStringLiteral("1.5");
        if (sharedName)
            f.desc.grids[0].columns[3].attribute = QStringLiteral("Key");
        if (rowsInRoot) {
            f.desc.emptyGroups = {QStringLiteral("Empty")};
            f.desc.grids[0].group.clear();
        }
        QVector<TableData> tables = {openTable(f.desc.grids.at(0), 3), openTable(f.desc.grids.at(1), 3)};
        tables[0].setCell(1, 1, key);
        tables[0].setCell(1, 2, QStringLiteral("v"));
        tables[0].setCell(2, 1, QStringLiteral("second"));
        const QVector<const TableData *> all = {&tables[0], &tables[1]};
        bool documentWhole = !whole, streamWhole = !whole;
        const QByteArray expected = buildTableDocument(f.desc, 0, all).toBytes(&documentWhole);
        QCOMPARE(tableFileBytes(f.desc, 0, all, &streamWhole), expected);
        // One Key per row; a shared name holds the later column's value.
        QCOMPARE(expected.count("Key="), 2);
        QCOMPARE(expected.contains("Key=\"Y\""), sharedName);
        QCOMPARE(documentWhole, whole);
        QCOMPARE(streamWhole, whole);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.xml"));
        QString error;
        QCOMPARE(writeTableFile(f.desc, 0, path, all, &error), whole);
        QCOMPARE(QFile::exists(path), whole);
        QCOMPARE(error.isEmpty(), whole);
    }
};

QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_TableFile.moc"
