// The three CANopen access tables: their checks as one table of cases, and
// through each window the file they write.

#include <QtTest>

#include "access/CANopenAccess.h"
#include "access/TableData.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/USet_PDO_Access.h"
#include "access/ui/USet_SDO_Client_Access.h"
#include "access/ui/USet_SDO_Server_Access.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>
#include <QTabWidget>
#include <memory>

using namespace access;
using CANopen::Table;

// Runs the server, client and PDO tables down two routes: straight into Check_CANopen over bare
// TableData, and through the real editor windows to the XML file. Both routes start from validRow,
// a row that passes, so a case changes just the cells it is about and an error must come from
// those cells. Tables owns the two grids of the direct route and lends them to the check by
// pointer. Grid 0 is the read or receive side and grid 1 the write or transmit side. The macro
// lets Table travel through the QtTest data columns.
Q_DECLARE_METATYPE(access::CANopen::Table)

using Cells = QMap<int, QString>; // column -> text

namespace {

// A valid row of each grid, columns 1 onwards.
QStringList validRow(Table table, int grid)
{
    // Entry i of the list lands in column i + 1, because column 0 holds the row number. The second
    // grid of the client has On_Change in column 6, which moves its addresses from columns 6-9 to
    // 7-10; in the PDO grids the addresses stay in 3-10 and On_Change follows the time.
    switch (table) {
    case Table::SdoServer:
        // The byte count is 2, so Byte1 and Byte2 carry addresses while Byte3 and Byte4 may stay
        // blank. A case that raises the count must fill these too.
        return {"0x2000", "1", "2", "10", "11", "", "", "m"};
    case Table::SdoClient:
        return grid == 0 ? QStringList{"5", "0x1000", "0", "4", "1000", "0", "1", "2", "3", "m"}
                         : QStringList{"5", "0x1000", "0", "4", "1000", "Y", "0", "1", "2", "3", "m"};
    case Table::Pdo:
        return grid == 0 ? QStringList{"0x181", "2", "0", "1", "", "", "", "", "", "", "100", "m"}
                         : QStringList{"0x201", "2", "0", "1", "", "", "", "", "", "", "100", "N", "m"};
    }
    return {};
}

// Must outlive the CheckInput that input() returns, since that holds plain pointers into data.
struct Tables
{
    explicit Tables(Table table)
    {
        // Row and column counts come from the editor's own description, so a column added there
        // reaches these tests without a change here.
        const EditorDesc &d = CANopen_Desc(table);
        for (int g = 0; g < 2; ++g)
            data.push_back(std::make_unique<TableData>(d.grids[g].rows, d.grids[g].columns.size()));
    }
    CheckInput input() const
    {
        CheckInput in;
        // The order is the grid number: the check reports the rules of grid 0 for the first table
        // and those of grid 1 for the second.
        in.tables = {data[0].get(), data[1].get()};
        // Inputs and outputs get the same address area. The cases below expect 6000 to be refused
        // and 5999 to be named as the highest address.
        in.limits.NByte_IN = in.limits.NByte_OUT = CANopen::ByteArea;
        return in;
    }
    std::vector<std::unique_ptr<TableData>> data;
};

QByteArray file(const QByteArray &groups)
{
    // Root element that the three windows share; windows() checks the same name in the file
    // written.
    return "<EtherNetIP_to_SDO_CANopen>" + groups + "</EtherNetIP_to_SDO_CANopen>\n";
}

QStringList attributeValues(const core::XmlElement &e)
{
    // Keeps the attributes as a list in document order, so a comparison also fails when two
    // attributes change places, which a map would hide.
    QStringList values;
    for (const auto &a : e.attributes())
        values << a.first + QLatin1Char('=') + a.second;
    return values;
}

} // namespace

// QtTest calls the _data slot first and then the slot of the same name once for each newRow, so a
// new case is one more line in the data slot. The values streamed into a row must follow the
// addColumn calls in order and type.
class tst_CANopenAccess : public QObject
{
    Q_OBJECT
private slots:
    // Row 2 of a grid gets the changed cells; rows 1 of both grids are valid.
    void check_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<int>("grid");
        // Keys are grid columns with column 0 as the row number, so 1 is the first cell of
        // validRow.
        QTest::addColumn<Cells>("cells"); // row 2
        QTest::addColumn<int>("rule");                 // -1: accepted
        // Text the message ends with, such as the highest address; empty for rules whose text is
        // complete.
        QTest::addColumn<QString>("suffix");

        using M = Cells;
        const Table S = Table::SdoServer, C = Table::SdoClient, P = Table::Pdo;
        // With 0x1FFF and 0x6000 refused below, and 0x2000 in the valid row, this pins the server
        // index to 0x2000-0x5FFF.
        QTest::newRow("server index 0x5FFF") << S << 0 << M{{1, "0x5FFF"}} << -1 << "";
        QTest::newRow("server index $5FFF") << S << 0 << M{{1, "$5FFF"}} << -1 << "";
        // 24575 is 0x5FFF in decimal; the leading blank does not spoil the number.
        QTest::newRow("server index  24575") << S << 0 << M{{1, " 24575"}} << -1 << "";
        QTest::newRow("server index 0x6000") << S << 0 << M{{1, "0x6000"}} << 767 << "";
        QTest::newRow("server index 0x1FFF") << S << 0 << M{{1, "0x1FFF"}} << 767 << "";
        // Text that is no number breaks the same rule as a number out of range; there is no
        // separate message for it.
        QTest::newRow("server index abc") << S << 0 << M{{1, "abc"}} << 767 << "";
        // The write grid has its own rule entries, seven above those of the read grid: 767 becomes
        // 774 for the index, 773 becomes 780 for Byte4.
        QTest::newRow("server write index 0x6000") << S << 1 << M{{1, "0x6000"}} << 774 << "";
        QTest::newRow("server subindex 256") << S << 0 << M{{2, "256"}} << 768 << "";
        // The valid counts are 1, 2 and 4, so 3 is refused although it lies between them.
        QTest::newRow("server N Byte 3") << S << 0 << M{{3, "3"}} << 769 << "";
        // With a count of 1 just Byte1 is ruled; 9999 in Byte2, far past the area, passes unread.
        QTest::newRow("server N Byte 1, Byte2 9999 unruled") << S << 0 << M{{3, "1"}, {5, "9999"}} << -1 << "";
        QTest::newRow("server N Byte 2, Byte2 6000") << S << 0 << M{{5, "6000"}} << 771 << "5999";
        // Column 6 is Byte3. The count is still 2, so even a text that is no number is accepted
        // there.
        QTest::newRow("server N Byte 2, Byte3 blank") << S << 0 << M{{6, "x"}} << -1 << "";
        // A count of 4 brings Byte3 and Byte4 under the rule. Byte3 gets 1, so the blank in column
        // 7 is the first fault, and a blank counts as out of range.
        QTest::newRow("server N Byte 4, Byte4 blank") << S << 1 << M{{3, "4"}, {6, "1"}} << 780 << "5999";
        QTest::newRow("server Byte1 -1") << S << 1 << M{{4, "-1"}} << 777 << "5999";
        // Device IDs run from 1 to 127; 0 and 128 are the first values outside on either side.
        QTest::newRow("client ID 0") << C << 0 << M{{1, "0"}} << 721 << "";
        QTest::newRow("client ID 128") << C << 0 << M{{1, "128"}} << 721 << "";
        QTest::newRow("client ID 1 and 127") << C << 0 << M{{1, "127"}} << -1 << "";
        // One below the lowest index, 0x1000, which the valid row uses. Together with the next two
        // cases this fixes the range 0x1000-0xFFFF.
        QTest::newRow("client index 0x0FFF") << C << 0 << M{{2, "0x0FFF"}} << 722 << "";
        QTest::newRow("client index 0x10000") << C << 0 << M{{2, "0x10000"}} << 722 << "";
        QTest::newRow("client index $FFFF") << C << 0 << M{{2, "$FFFF"}} << -1 << "";
        QTest::newRow("client poll 0") << C << 0 << M{{5, "0"}} << 725 << "";
        // On Change does not excuse a poll time of 0. The client's write rules lie nine above its
        // read rules, hence 734 for 725.
        QTest::newRow("client write poll 0 with On Change") << C << 1 << M{{5, "0"}, {6, "Y"}} << 734 << "";
        QTest::newRow("client write Byte4 6000") << C << 1 << M{{10, "6000"}} << 738 << "5999";
        // An On Change cell left empty breaks no rule.
        QTest::newRow("client write unclicked On Change") << C << 1 << M{{6, ""}} << -1 << "";
        // 0x7FF is the largest 11-bit CAN identifier, so 0x800 in the next case is the first
        // refused.
        QTest::newRow("PDO COB-ID 0x7FF") << P << 0 << M{{1, "0x7FF"}} << -1 << "";
        QTest::newRow("PDO COB-ID 0x800") << P << 0 << M{{1, "0x800"}} << 666 << "";
        QTest::newRow("PDO transmit COB-ID 0x800") << P << 1 << M{{1, "0x800"}} << 677 << "";
        // Dimension counts the mapped bytes of a PDO and runs from 1 to 8.
        QTest::newRow("PDO dimension 0") << P << 0 << M{{2, "0"}} << 667 << "";
        QTest::newRow("PDO dimension 9") << P << 0 << M{{2, "9"}} << 667 << "";
        // Rule 667 is the dimension and 667 + n is byte n, so the blank B3 in column 5 gives 670.
        QTest::newRow("PDO dimension 3, B3 blank") << P << 0 << M{{2, "3"}} << 670 << "5999";
        // B3 is filled and B4 lies beyond the dimension, so its blank is not looked at.
        QTest::newRow("PDO dimension 3, B4 blank") << P << 0 << M{{2, "3"}, {5, "2"}} << -1 << "";
        // B1 and B2 come from the valid row and columns 5 to 9 fill B3 to B7, which leaves B8 in
        // column 10 as the one fault: 667 + 8 = 675.
        QTest::newRow("PDO dimension 8, B8 6000")
            << P << 0 << M{{2, "8"}, {5, "1"}, {6, "1"}, {7, "1"}, {8, "1"}, {9, "1"}, {10, "6000"}} << 675 << "5999";
        // A receive TimeOut may be 0 and ends at 65535. The transmit Send Time in the same column
        // must not be 0 but may go far beyond 65535.
        QTest::newRow("PDO TimeOut 0") << P << 0 << M{{11, "0"}} << -1 << "";
        QTest::newRow("PDO TimeOut 65536") << P << 0 << M{{11, "65536"}} << 676 << "";
        QTest::newRow("PDO Send Time 0") << P << 1 << M{{11, "0"}} << 687 << "";
        QTest::newRow("PDO Send Time 100000000") << P << 1 << M{{11, "100000000"}} << -1 << "";
    }
    void check()
    {
        QFETCH(Table, table);
        QFETCH(int, grid);
        QFETCH(Cells, cells);
        QFETCH(int, rule);
        QFETCH(QString, suffix);
        Tables t(table);
        for (int g = 0; g < 2; ++g) {
            // Row 1 is valid in both grids, so the error has to name row 2; a check that stopped
            // after the first row would show up here.
            t.data[g]->setRowTexts(1, validRow(table, g));
            t.data[g]->setRowTexts(2, validRow(table, g));
            // Each server row its own object.
            if (table == Table::SdoServer) {
                // Two rows with the same Index and SubIndex would be refused as one object used
                // twice, so row 2 takes SubIndex 2.
                t.data[g]->setCell(2, 2, QStringLiteral("2"));
                if (g == 1) {
                    // The write grid moves to another Index, so a changed byte count cannot clash
                    // with the same object in the other grid. Without it the case with N Byte 1
                    // would hold object 0x2000/2 with count 1 in one table and 2 in the other.
                    t.data[g]->setCell(1, 1, QStringLiteral("0x3000"));
                    t.data[g]->setCell(2, 1, QStringLiteral("0x3000"));
                }
            }
        }
        // Laid over the valid row last, so that the values of the case win over the separate
        // indexes set above.
        for (auto it = cells.begin(); it != cells.end(); ++it)
            t.data[grid]->setCell(2, it.key(), it.value());
        // A blank key ends the table: the rows after it are not checked.
        t.data[grid]->setRowTexts(4, QStringList{"x"});
        // Row 3 is blank in both grids and ends them, so the x in row 4 must not change any
        // result.
        const std::optional<CheckError> error = Check_CANopen(table, t.input());
        // Each table has its own text entry for the opening part of the message that carries the
        // row number.
        const int errorRow = table == Table::SdoServer ? 766 : table == Table::SdoClient ? 720 : 665;
        // Where an error is expected, value_or turns a missing one into an ordinary failed
        // comparison instead of reading an empty optional.
        if (rule < 0)
            QVERIFY2(!error, error ? qPrintable(QString::number(error->ruleEntry)) : "");
        else
            QCOMPARE(error.value_or(CheckError{}), (CheckError{errorRow, 2, rule, suffix}));
    }

    // One (Index, SubIndex) is one object: twice in a table, or in both
    // tables with different byte counts, it is refused at the later row,
    // which names the earlier one.
    void sdoServerEntries_data()
    {
        QTest::addColumn<QStringList>("read");  // rows, "Index SubIndex NByte"
        QTest::addColumn<QStringList>("write");
        QTest::addColumn<int>("grid");          // of the refused row; -1: accepted
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("suffix");
        // Row 3 repeats row 1, so the error stands at row 3 and the suffix names row 1. The
        // different object between them shows that the search is not limited to neighbours.
        QTest::newRow("twice in the read table") << QStringList{"0x2000 1 2", "0x2001 1 2", "0x2000 1 2"} << QStringList{}
                                                 << 0 << 3 << 1610 << "1";
        // 8192 is 0x2000 and $1 is 1: objects are compared by value, not by the text typed.
        QTest::newRow("twice, spelled apart") << QStringList{"0x2000 1 2", "8192 $1 2"} << QStringList{} << 0 << 2
                                              << 1610 << "1";
        QTest::newRow("twice in the write table") << QStringList{} << QStringList{"0x3000 4 4", "0x3000 4 4"} << 1 << 2
                                                  << 1610 << "1";
        QTest::newRow("other sub-index") << QStringList{"0x2000 1 2", "0x2000 2 2"} << QStringList{} << -1 << 0 << 0 << "";
        // Reading and writing one object is allowed as long as both tables give it the same byte
        // count.
        QTest::newRow("both tables, one count") << QStringList{"0x2000 1 2"} << QStringList{"0x2000 1 2"} << -1 << 0
                                                << 0 << "";
        // The object is in read row 2 with count 2 and in write row 1 with count 4. The write row
        // is refused, and the suffix 2 is the read row it disagrees with.
        QTest::newRow("both tables, other count") << QStringList{"0x2001 1 4", "0x2000 1 2"}
                                                  << QStringList{"0x2000 1 4"} << 1 << 1 << 1611 << "2";
    }
    void sdoServerEntries()
    {
        QFETCH(QStringList, read);
        QFETCH(QStringList, write);
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(int, rule);
        QFETCH(QString, suffix);
        Tables t(Table::SdoServer);
        // Indexed by grid number, so rows[0] fills the read grid and rows[1] the write grid.
        const QStringList *rows[] = {&read, &write};
        for (int g = 0; g < 2; ++g) {
            for (int r = 0; r < rows[g]->size(); ++r) {
                QStringList cells = validRow(Table::SdoServer, g);
                const QStringList entry = rows[g]->at(r).split(QLatin1Char(' '));
                // List entries 0 to 2 are Index, SubIndex and NByte, the three parts of the entry
                // text in the same order.
                for (int c = 0; c < 3; ++c)
                    cells[c] = entry[c];
                // A count of 4 needs addresses for Byte3 and Byte4, list entries 5 and 6. Left
                // blank they would break the address rule, and the case would no longer test the
                // object rule.
                const bool four = entry[2] == QLatin1String("4");
                cells[5] = four ? QStringLiteral("12") : QString();
                cells[6] = four ? QStringLiteral("13") : QString();
                t.data[g]->setRowTexts(r + 1, cells);
            }
        }
        const std::optional<CheckError> error = Check_CANopen(Table::SdoServer, t.input());
        if (grid < 0) {
            QVERIFY2(!error, error ? qPrintable(QString::number(error->ruleEntry)) : "");
            return;
        }
        QCOMPARE(error.value_or(CheckError{}), (CheckError{766, row, rule, suffix}));
    }

    // The write grid is checked only after the whole read grid passed.
    void readGridFirst()
    {
        Tables t(Table::SdoServer);
        t.data[0]->setRowTexts(1, validRow(Table::SdoServer, 0));
        // Row 2 is still blank, so the bad count 3 in row 3 lies past the end of the read grid and
        // the write grid's 774 is what comes out.
        t.data[0]->setRowTexts(3, {"0x2000", "1", "3"});
        t.data[1]->setRowTexts(1, {"0x6000"});
        QCOMPARE(Check_CANopen(Table::SdoServer, t.input()).value_or(CheckError{}), (CheckError{766, 1, 774, {}}));
        // Filling row 2 brings a read error into reach, and it now wins over the write error that
        // is still there. The row also repeats the object of row 1, but the count rule 769 is
        // reported first.
        t.data[0]->setRowTexts(2, {"0x2000", "1", "3"});
        QCOMPARE(Check_CANopen(Table::SdoServer, t.input()).value_or(CheckError{}), (CheckError{766, 2, 769, {}}));
    }

    // Through each window: the grids, the refused entry's message, and the
    // file written on OK (cells as typed, unruled cells kept, attribute order).
    void windows_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QStringList>("names"); // grids and tabs
        QTest::addColumn<int>("rows");
        // These are the cells of validRow for grid 1 with the attribute names in front; cells left
        // blank are written as empty attributes.
        QTest::addColumn<QStringList>("written"); // the second group's row
        QTest::newRow("SDO server") << Table::SdoServer << QStringList{"sga", "sgb", "TS_SDO_Read", "TS_SDO_Write"} << 500
                                    << QStringList{"Index=0x2000", "SubIndex=1", "NByte=2", "Address_B1=10", "Address_B2=11",
                                                   "Address_B3=", "Address_B4=", "Mnemonic=m"};
        QTest::newRow("SDO client") << Table::SdoClient << QStringList{"sga", "sgb", "TS_SDO_Read", "TS_SDO_Write"} << 256
                                    << QStringList{"Device_ID=5", "Index=0x1000", "SubIndex=0", "NByte=4", "Poll_Time=1000",
                                                   "On_Change=Y", "Address_B1=0", "Address_B2=1", "Address_B3=2",
                                                   "Address_B4=3", "Mnemonic=m"};
        QTest::newRow("PDO") << Table::Pdo << QStringList{"sga", "sgb", "TS_Receive_PDO", "TS_Transmit_PDO"} << 30
                             << QStringList{"COB-ID=0x201", "Dimension=2", "Address_B1=0", "Address_B2=1", "Address_B3=",
                                            "Address_B4=", "Address_B5=", "Address_B6=", "Address_B7=", "Address_B8=",
                                            "Send_Time=100", "On_Change=N", "Mnemonic=m"};
    }
    void windows()
    {
        QFETCH(Table, table);
        QFETCH(QStringList, names);
        QFETCH(int, rows);
        QFETCH(QStringList, written);
        tables_test::Project project(8);
        // Records the messages the window would show and supplies the answers, so no modal box
        // halts the run. Being declared before the editor, it is destroyed after it.
        platform::ScriptedDialogs dialogs;
        // Held by the common base, so everything after the construction is the same for the three
        // windows.
        std::unique_ptr<TableEditor> editor;
        if (table == Table::SdoServer)
            editor = std::make_unique<TFSet_SDO_Server_Access>(project.ctx);
        else if (table == Table::SdoClient)
            editor = std::make_unique<TFSet_SDO_Client_Access>(project.ctx);
        else
            editor = std::make_unique<TFSet_PDO_Access>(project.ctx);
        editor->FormShow();
        for (const QString &name : names)
            QVERIFY2(editor->findChild<QWidget *>(name), qPrintable(name));
        QCOMPARE(editor->pageControl()->currentIndex(), 0);
        TableData &read = editor->grid(0)->tableModel()->table();
        TableData &write = editor->grid(1)->tableModel()->table();
        QCOMPARE(read.rowCount(), rows);
        // Column 0 numbers the rows from 1, so the cell in the last row equals the row count.
        QCOMPARE(write.cell(rows, 0), QString::number(rows));

        write.setRowTexts(1, validRow(table, 1));
        read.setRowTexts(1, validRow(table, 0));
        // Column 1 is the Index, the device ID or the COB-ID depending on the table; zz is no
        // number for any of them.
        read.setCell(1, 1, QStringLiteral("zz"));
        editor->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        // A refused OK shows one message and writes nothing, so the file must still be missing
        // before the second click.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(!QFile::exists(editor->filePath()));

        // Mending the cell in the same open window shows that a refusal does not block a later OK.
        read.setRowTexts(1, validRow(table, 0));
        editor->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(editor->filePath(), doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(doc.root().name(), QStringLiteral("EtherNetIP_to_SDO_CANopen"));
        // For model 8 the file ends with the root element, without a version comment.
        QVERIFY(!doc.trailingComment());
        QCOMPARE(int(doc.root().children().size()), 2);
        QCOMPARE(doc.root().children().at(0).name(), CANopen_Desc(table).grids[0].group);
        // Just row 1 of the write grid is filled, and the hundreds or dozens of blank rows behind
        // it leave no element.
        QCOMPARE(int(doc.root().children().at(1).children().size()), 1);
        QCOMPARE(attributeValues(doc.root().children().at(1).children().at(0)), written);
    }

    void messageJoinsRowTextAndLimit()
    {
        tables_test::Project project(8);
        // The real English texts are needed because the message is compared word for word.
        project.ctx.Language_Table.Load_English_Texts();
        platform::ScriptedDialogs dialogs;
        TFSet_SDO_Server_Access editor(project.ctx);
        // Written before FormShow, which loads it. The file has no SDO_Write group, and Address_B2
        // is one past the highest address.
        tables_test::Project::write(project.ctx.paths.File_SDO_Server,
                                    file("<SDO_Read><row Index=\"$2000\" SubIndex=\"0\" NByte=\"2\" Address_B1=\"0\" "
                                         "Address_B2=\"6000\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/></SDO_Read>"));
        editor.FormShow();
        // Loading keeps the spelling $2000 and does not turn it into another notation.
        QCOMPARE(editor.sga()->tableModel()->table().cell(1, 1), QStringLiteral("$2000"));
        editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        // Built from the row entry, the row number 1, the text of the rule and the suffix 5999, in
        // that order.
        QCOMPARE(dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error row 1!! [SDO in Read] Address Byte2 must be between 0 and 5999"});
    }
};

// Supplies main with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_CANopenAccess)
#include "tst_CANopenAccess.moc"
