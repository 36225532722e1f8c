/*
 * Exercises the row operations of the access grid on a small fixture table: insert, delete, copy,
 * paste, the walk with Enter and the sizing of columns. The tests call the Grid_ functions
 * directly or send key presses and header signals to the widget, then compare the table's texts,
 * the current cell or the column width. Table rows count from 1 and Qt model rows from 0, so table
 * row 2 is model row 1. Copied rows travel through Row_Clipboard in the project context, which
 * grids built on the same context share.
 */
#include <QtTest>

#include "access/ui/AccessGrid.h"
#include "access/ui/GridRows.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QComboBox>
#include <QHeaderView>

using namespace access;

namespace {

// Four rows; columns: number, check box, text, hidden text, list.
GridDesc fixtureGrid(int rows = 4)
{
    GridDesc g;
    g.objectName = QStringLiteral("ACG");
    g.rows = rows;
    ColumnDesc number;
    number.kind = CellKind::Number;
    ColumnDesc check;
    check.kind = CellKind::CheckBox;
    ColumnDesc text;
    text.kind = CellKind::Text;
    ColumnDesc hidden;
    hidden.hidden = true;
    ColumnDesc list;
    list.kind = CellKind::List;
    // The items are the numbers from 0 to 5999, so an item's index and its text agree;
    // enterKeyOnGrid picks index 7 and expects the text 7.
    list.numberItems = 6000;
    // This order fixes the column numbers used throughout the tests: 0 number, 1 check box, 2
    // text, 3 hidden, 4 list.
    g.columns = {number, check, text, hidden, list};
    return g;
}

// Gives each row texts that carry its number, so a moved row can be recognised. Row texts start at
// column 1, as column 0 is the row number: row 3 gets Y, t3, h3 and 30.
void fill(AccessGrid &grid)
{
    TableData &t = grid.tableModel()->table();
    for (int r = 1; r <= t.rowCount(); ++r)
        t.setRowTexts(r, {QStringLiteral("Y"), QStringLiteral("t%1").arg(r), QStringLiteral("h%1").arg(r),
                          QString::number(r * 10)});
}

// Joins a column from row 1 down with bars. An empty cell leaves nothing between them, so
// t1||t2|t3 means that row 2 is empty.
QString column(const AccessGrid &grid, int col)
{
    QStringList cells;
    for (int r = 1; r <= grid.table().rowCount(); ++r)
        cells << grid.table().cell(r, col);
    return cells.join(QLatin1Char('|'));
}

} // namespace

class tst_GridRows : public QObject
{
    Q_OBJECT
private slots:
    void insertAndDelete_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("hidden");
        // The table keeps its four rows. Inserting at 2 moves t2 and t3 down and drops t4;
        // deleting at 2 moves t3 and t4 up and leaves row 4 empty. At row 4 both operations
        // therefore have the same result.
        QTest::newRow("insert middle") << true << 2 << "t1||t2|t3" << "h1||h2|h3";
        QTest::newRow("insert first") << true << 1 << "|t1|t2|t3" << "|h1|h2|h3";
        QTest::newRow("insert last") << true << 4 << "t1|t2|t3|" << "h1|h2|h3|";
        QTest::newRow("delete middle") << false << 2 << "t1|t3|t4|" << "h1|h3|h4|";
        QTest::newRow("delete last") << false << 4 << "t1|t2|t3|" << "h1|h2|h3|";
        QTest::newRow("outside: nothing") << false << 5 << "t1|t2|t3|t4" << "h1|h2|h3|h4";
    }
    void insertAndDelete()
    {
        QFETCH(bool, insert);
        QFETCH(int, row);
        QFETCH(QString, texts);
        QFETCH(QString, hidden);
        tables_test::Project p(7);
        AccessGrid grid(p.ctx, fixtureGrid());
        fill(grid);
        if (insert)
            Grid_Insert_Row(row, grid);
        else
            Grid_Delete_Row(row, grid);
        QCOMPARE(column(grid, 2), texts);
        QCOMPARE(column(grid, 3), hidden); // the hidden column moves with its row
        // Column 0 follows the position and not the content, so it reads the same after rows have
        // moved.
        QCOMPARE(column(grid, 0), QStringLiteral("1|2|3|4"));
        // An emptied check box holds the empty text.
        const int emptied = texts.split(QLatin1Char('|')).indexOf(QString()) + 1;
        // The row is 0 when no text is empty, as for the row outside the table, and there is
        // nothing to check then. For t1||t2|t3 the empty text is at index 1, which makes it row 2.
        if (emptied > 0)
            QCOMPARE(grid.table().cell(emptied, 1), QString());
    }

    void checkBoxKeepsItsText()
    {
        tables_test::Project p(7);
        AccessGrid grid(p.ctx, fixtureGrid());
        TableModel *m = grid.tableModel();
        // Model index (0, 1) and table cell (1, 1) are the same check box.
        const QModelIndex cell = m->index(0, 1);
        QCOMPARE(m->data(cell, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(m->cell(1, 1), QString()); // untouched: stays empty
        QVERIFY(m->setData(cell, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m->cell(1, 1), QStringLiteral("Y"));
        QVERIFY(m->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
        // An unticked box can thus hold two texts: empty if it was never touched, N once it has
        // been cleared.
        QCOMPARE(m->cell(1, 1), QStringLiteral("N"));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable)); // row numbers
        QVERIFY(grid.isColumnHidden(3));
        QCOMPARE(grid.ColCount(), 5);
    }

    void paste_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QStringList>("clipboard");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<int>("answer"); // DialogService::Answer
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");
        const QStringList clip{"N", "copy", "hc", "7"};
        const QStringList empty{"", "", "", ""};
        // The copied flag is tested apart from the clipboard's content: this clipboard has the
        // right width and is still refused.
        QTest::newRow("not copied here")
                << false << clip << empty << 0 << empty << QStringList{"error:E1043"};
        // Two texts do not fit the four columns after the row number, so the target stays as it
        // was.
        QTest::newRow("other width")
                << true << QStringList{"a", "b"} << empty << 0 << empty << QStringList{"error:E1042"};
        QTest::newRow("empty row")
                << true << clip << empty << 0 << clip << QStringList();
        // A ticked box and a cell of spaces do not count as content, so the row is overwritten
        // without asking. The answer 0 stands in rows where no question is expected.
        QTest::newRow("only check box and blanks: no question")
                << true << clip << QStringList{"Y", "  ", "", ""} << 0 << clip << QStringList();
        QTest::newRow("in use, No")
                << true << clip << QStringList{"", "x", "", ""} << int(platform::DialogService::Answer::No)
                << QStringList{"", "x", "", ""} << QStringList{"confirm:E1041"};
        // Text in the hidden column counts as content although the user cannot see it, so the
        // question must come before it is lost.
        QTest::newRow("hidden cell in use, Yes")
                << true << clip << QStringList{"", "", "h", ""} << int(platform::DialogService::Answer::Yes)
                << clip << QStringList{"confirm:E1041"};
    }
    void paste()
    {
        QFETCH(bool, copied);
        QFETCH(QStringList, clipboard);
        QFETCH(QStringList, target);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        // Gives the three messages recognisable texts, so that a message can be compared as its
        // kind and number, such as confirm:E1041.
        tables_test::Project p(7, {{1041, "E1041"}, {1042, "E1042"}, {1043, "E1043"}});
        platform::ScriptedDialogs dialogs;
        dialogs.answers.push_back(platform::DialogService::Answer(answer));
        AccessGrid grid(p.ctx, fixtureGrid());
        grid.tableModel()->table().setRowTexts(2, target);
        p.ctx.Row_Clipboard = clipboard;
        Grid_Paste_Row(grid, 2, copied);
        QCOMPARE(grid.table().rowTexts(2), expected);
        QStringList seen;
        for (const auto &m : dialogs.messages)
            seen << m.kind + QLatin1Char(':') + m.text;
        // Compares the whole list, so an additional message fails the test just as an absent one
        // does.
        QCOMPARE(seen, messages);
        QCOMPARE(p.ctx.Row_Clipboard, clipboard); // pasting keeps the clipboard
    }

    // A row copied in one grid is pasted in another grid of the same width.
    void copyAcrossGrids()
    {
        // Both grids use one context, and with it one clipboard. Row 1 of the second grid is
        // empty, so the paste asks nothing and no scripted dialogs are needed.
        tables_test::Project p(7);
        AccessGrid a(p.ctx, fixtureGrid());
        AccessGrid b(p.ctx, fixtureGrid());
        fill(a);
        Grid_Copy_Row(a, 3);
        QCOMPARE(p.ctx.Row_Clipboard, (QStringList{"Y", "t3", "h3", "30"}));
        Grid_Paste_Row(b, 1, true);
        QCOMPARE(b.table().rowTexts(1), a.table().rowTexts(3));
    }

    void enterWalk_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<bool>("swallowed");
        QTest::newRow("next column") << true << 1 << 1 << 1 << 2 << true;
        // Column 3 is hidden, so the walk goes from 2 straight to 4. From column 4 it continues in
        // column 1 of the next row, as column 0 holds only the row number.
        QTest::newRow("over the hidden column") << true << 2 << 2 << 2 << 4 << true;
        QTest::newRow("last column: next row") << true << 2 << 4 << 3 << 1 << true;
        QTest::newRow("last cell: back to row 1") << true << 4 << 4 << 1 << 1 << true;
        QTest::newRow("column 0: swallowed only") << true << 3 << 0 << 3 << 0 << true;
        QTest::newRow("option off") << false << 1 << 1 << 1 << 1 << false;
    }
    void enterWalk()
    {
        QFETCH(bool, option);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        QFETCH(bool, swallowed);
        tables_test::Project p(7);
        p.ctx.settings.Enable_Jump_Field_Tables = option;
        AccessGrid grid(p.ctx, fixtureGrid());
        grid.setCurrentCell(row, col);
        // Character 13 is the carriage return of the Enter key. The function takes the character
        // by reference and sets it to null when it has used the key, which is how the caller
        // learns of it.
        QChar key(13);
        Grid_Enter_Next_Cell(grid, key);
        QCOMPARE(key.isNull(), swallowed);
        QCOMPARE(grid.currentRow(), toRow);
        QCOMPARE(grid.currentCol(), toCol);

        // Other keys are never touched.
        QChar other('a');
        Grid_Enter_Next_Cell(grid, other);
        QCOMPARE(other, QChar('a'));
    }

    // Enter pressed on the widget walks the same way.
    void enterKeyOnGrid()
    {
        tables_test::Project p(7);
        p.ctx.settings.Enable_Jump_Field_Tables = true;
        AccessGrid grid(p.ctx, fixtureGrid());
        // The grid is shown because this test sends real key presses and opens cell editors.
        grid.show();
        grid.setCurrentCell(1, 4);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(grid.currentCol(), 1);

        // Enter in an open cell editor commits the text and walks on as well.
        grid.setCurrentCell(2, 2);
        QTest::keyClick(&grid, Qt::Key_X);
        // indexWidget also returns the editor that is open on an item, here the one opened by
        // typing x.
        QWidget *editor = grid.indexWidget(grid.currentIndex());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits and closes from the event loop, then the walk follows.
        QTRY_COMPARE(grid.table().cell(2, 2), QStringLiteral("x"));
        // Polled like the text, as the walk runs from the event loop. It ends in column 4 because
        // column 3 is hidden.
        QTRY_COMPARE(grid.currentCol(), 4);

        // Enter in the last column's editor goes to column 1 of the next row,
        // one step only, and keeps the picked item.
        static_cast<QAbstractItemView &>(grid).edit(grid.currentIndex());
        // The current cell is (2, 4), where the previous walk ended. The cast gives null if the
        // editor is no combo box, and the check below then stops the test.
        auto *combo = qobject_cast<QComboBox *>(grid.indexWidget(grid.currentIndex()));
        QVERIFY(combo);
        combo->setCurrentIndex(7);
        QTest::keyClick(combo, Qt::Key_Return);
        // Waits until the editor of table cell (2, 4), model index (1, 4), is gone. Before that,
        // the text and the position could still be the old ones.
        QTRY_VERIFY(!grid.indexWidget(grid.model()->index(1, 4)));
        QCOMPARE(grid.table().cell(2, 4), QStringLiteral("7"));
        QCOMPARE(grid.currentRow(), 3);
        QCOMPARE(grid.currentCol(), 1);
    }

    void doubleClickSizing_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("sized");
        QTest::newRow("header, option on") << true << 0 << true;
        QTest::newRow("data cell, option on") << true << 2 << false;
        QTest::newRow("header, option off") << false << 0 << false;
    }
    void doubleClickSizing()
    {
        QFETCH(bool, option);
        QFETCH(int, row);
        QFETCH(bool, sized);
        tables_test::Project p(7);
        p.ctx.settings.Double_Click_Auto_Size = option;
        AccessGrid grid(p.ctx, fixtureGrid());
        // Sixty wide letters need far more than 100 pixels, so starting from a width of 20 the
        // limit of 100 clearly separates a sized column from an untouched one.
        grid.tableModel()->setCell(2, 2, QString(60, QLatin1Char('W')));
        grid.setColumnWidth(2, 20);
        grid.show();
        Grid_DblClick_AutoSize(grid, row, 2);
        QCOMPARE(grid.columnWidth(2) > 100, sized);
        // Row 0 is the header. The width is set back to 20 first, as otherwise the result of the
        // call above would satisfy the second comparison.
        if (row == 0) {
            // A double click on the header's divider follows the same option.
            grid.setColumnWidth(2, 20);
            emit grid.horizontalHeader()->sectionHandleDoubleClicked(2);
            QCOMPARE(grid.columnWidth(2) > 100, sized);
        }
    }

    // Position lists are made on demand and find only canonical numbers.
    void numberList()
    {
        // With 6000 items the last one is 5999. find looks for the exact text of an item, so 07
        // and 0x10 are not found although they can be read as numbers, and -1 is the result for no
        // match.
        NumberListModel list(6000);
        QCOMPARE(list.rowCount(), 6000);
        QCOMPARE(list.data(list.index(5999)).toString(), QStringLiteral("5999"));
        QCOMPARE(list.find(QStringLiteral("5999")), 5999);
        QCOMPARE(list.find(QStringLiteral("6000")), -1);
        QCOMPARE(list.find(QStringLiteral("0x10")), -1);
        QCOMPARE(list.find(QStringLiteral("07")), -1);
        QCOMPARE(list.find(QStringLiteral("-1")), -1);
    }

    // A column fitted to texts is as wide as its cells ask for them: no
    // text is cut or elided, whatever the rounding of its glyphs.
    void fittedColumnShowsTextsWhole()
    {
        tables_test::Project p(7);
        // One row is enough, and the column's size hint then depends on the single text under
        // test.
        AccessGrid grid(p.ctx, fixtureGrid(1));
        const QStringList texts{"Energy_Total_Consumption_01'02'003'2", "iiiiiiiiiiiiiiiiiiiiiiiiiiil",
                                "MMWWMMWWMMWW", "Flow Temperature (\u00b0C) 12.5", "x"};
        // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so it is
        // called through the base class; being virtual, it still runs the grid's version.
        const QAbstractItemView &view = grid;
        for (const QString &text : texts) {
            // Narrowed again for each text; otherwise the width left by a longer text would hide a
            // fit that is too small.
            grid.setColumnWidth(2, 10);
            // Fitted before the cell holds the text, so the width has to come from the list passed
            // in.
            grid.fitColumnToTexts(2, {text});
            grid.tableModel()->table().setCell(1, 2, text);
            // The text was written straight into the table data, so the model is told of the
            // change before the view is asked for its size hint.
            grid.tableModel()->tableChanged();
            QVERIFY2(grid.columnWidth(2) >= view.sizeHintForColumn(2), qPrintable(text));
        }
    }
};

// Defines main, as the other test does, so the two are built as separate programs. The moc include
// has to follow because a Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_GridRows)
#include "tst_GridRows.moc"
