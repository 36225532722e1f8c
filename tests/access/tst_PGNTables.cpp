/*
 * Tests the J1939 and NMEA 2000 message tables, each in a receive and a transmit form, with the
 * same test bodies for all of them. Rows are written as text with "|" between the cells, and fill
 * puts them into a table. The check test hands a bare table to Check_PGN and compares the English
 * message. The window tests build a Fixture, open the editor with FormShow, fill its table and
 * click OK, then look at the dialogs, the result and the file. Opening must come before filling,
 * because it loads the table from the project.
 */
#include <QtTest>

#include "access/PGNTables.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UReceiveJ1939.h"
#include "access/ui/UReceiveNMEA.h"
#include "access/ui/UTransmitJ1939.h"
#include "access/ui/UTransmitNMEA.h"
#include "core/LanguageTable.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>
#include <memory>

using namespace access;

// Lets a PgnTable travel through QTest's data columns and QFETCH. The macro has to stand outside
// any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(access::PgnTable)

namespace {

// The first letter tells receive from transmit and the second J1939 from NMEA 2000; the data rows
// are named with the same pair in lower case.
constexpr PgnTable RJ = PgnTable::ReceiveJ1939;
constexpr PgnTable TJ = PgnTable::TransmitJ1939;
constexpr PgnTable RN = PgnTable::ReceiveNMEA;
constexpr PgnTable TN = PgnTable::TransmitNMEA;

// Plain rows (one frame of 8 bytes), cells of columns 1.. separated by "|".
// Receive J1939: DP|PGN|SA|TP|Start|NByte|Delete|Mnemonic
const QString RJRow = QStringLiteral("0|0xFEF1|0|N|||N|m");
// Transmit J1939: Priority|DP|PGN|SA|TP|NByte|Type|Timer|Mnemonic
const QString TJRow = QStringLiteral("6|0|0xFEF1|0|N||On Data Change||m");
// Receive NMEA 2000: PGN|SA|TP|FP|Start|NByte|Delete|Mnemonic
const QString RNRow = QStringLiteral("0x1F801|0|N|N|||N|m");
// Transmit NMEA 2000: Priority|PGN|SA|TP|FP|NByte|Type|Timer|Mnemonic
const QString TNRow = QStringLiteral("6|0x1F801|0|N|N||On Data Change||m");

// Gives n equal rows, used to run up the byte total: 62 plain rows of 8 bytes make 496, still
// within 512.
QStringList times(int n, const QString &row) { return QStringList(n, row); }

// Taken from the table's own description because the layouts differ: a receive row has 8 cells and
// a transmit row has 9.
int columnCount(PgnTable w) { return int(PGN_Desc(w).grids.first().columns.size()); }

// Table rows count from 1 and list entries from 0. Rows beyond the list are left as they were, so
// a second call with fewer rows does not clear the old ones.
void fill(TableData &t, const QStringList &rows)
{
    // split keeps empty parts, so each cell stays in its column: in "0|0xFEF1|0|N|||N|m" the fifth
    // and sixth cells are empty and the N after them is still the seventh.
    for (int r = 0; r < rows.size(); ++r)
        t.setRowTexts(r + 1, rows.at(r).split(QLatin1Char('|')));
}

// Loaded on the first call and shared by all rows of the check test, which needs it only to turn
// an error into its message.
const core::LanguageTable &english()
{
    static const core::LanguageTable table = [] {
        core::LanguageTable t;
        t.Load_English_Texts();
        return t;
    }();
    return table;
}

// The byte budget belongs to the whole table, so unlike the messages built here, TooManyBytes
// names no row.
QString rowError(int row, const char *rule) { return QStringLiteral("Error in row %1!! %2").arg(row).arg(rule); }
const QString TooManyBytes = QStringLiteral("Error!! Too many bytes of data, the max number is 512");

// A project with the editor of one table, held through the common base class so that the tests
// need not know which window they drive. dialogs is declared before editor and therefore outlives
// it.
struct Fixture : tables_test::Project
{
    // J1939 tables belong to model 13 and NMEA 2000 tables to model 14. The written file ends with
    // a version comment only when the model fits the table, so okWritesFile depends on this
    // choice.
    explicit Fixture(PgnTable w) : tables_test::Project(w == RJ || w == TJ ? 13 : 14)
    {
        ctx.Language_Table.Load_English_Texts();
        // A marker in place of the real text, so that a test can recognise the question asked
        // before saving without knowing its wording.
        ctx.Language_Table.setText(23, QStringLiteral("E23"));
        switch (w) {
        case RJ: editor = std::make_unique<TFReceiveJ1939>(ctx); break;
        case TJ: editor = std::make_unique<TFTransmitJ1939>(ctx); break;
        case RN: editor = std::make_unique<TFReceiveNMEA>(ctx); break;
        case TN: editor = std::make_unique<TFTransmitNMEA>(ctx); break;
        }
    }
    QString path() const { return editor->filePath(); }
    // The live table behind the first grid: what a test sets here is what OK checks and writes.
    TableData &table() { return editor->grid(0)->tableModel()->table(); }
    // Finds the button by object name and uses it unchecked, so the name must be that of an
    // existing child of the window.
    void click(const char *name) { editor->findChild<QPushButton *>(QLatin1String(name))->click(); }

    platform::ScriptedDialogs dialogs;
    std::unique_ptr<TableEditor> editor;
};

} // namespace

// The check is tested on bare tables, and the other tests cover what the windows and the document
// builder add: defaults on loading, the saved file, the version comment and the end of the
// transmit tables.
class tst_PGNTables : public QObject
{
    Q_OBJECT
private slots:
    // The table's rows from row 1; an empty message passes.
    void check_data()
    {
        QTest::addColumn<PgnTable>("window");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        // A null string, which compares equal to the one check() supplies when there is no error.
        const QString pass;
        // The receive table of J1939 takes a 16-bit PGN. The other three go up to 0x1FFFF, the
        // transmit table of J1939 included, although it has a data page column too.
        const char *pgn16 = "PGN must be between 0x0000 and 0xFFFF";
        const char *pgn17 = "PGN must be between 0x00000 and 0x1FFFF";
        const char *sa = "Source Address must be between 0 and 239";

        QTest::newRow("rj: plain row") << RJ << QStringList{RJRow} << pass;
        // $EF is hexadecimal for 239, the highest source address allowed; 240 is refused two rows
        // further down.
        QTest::newRow("rj: PGN 65535, SA $EF, data page 7") << RJ << QStringList{"7|65535|$EF|N|||N|"} << pass;
        QTest::newRow("rj: PGN 65536") << RJ << QStringList{RJRow, "0|65536|0|N|||N|"} << rowError(2, pgn16);
        // A blank is not an empty cell: it does not end the table but is refused as a PGN.
        QTest::newRow("rj: PGN of blanks") << RJ << QStringList{"0| |0|N|||N|"} << rowError(1, pgn16);
        QTest::newRow("rj: SA 240") << RJ << QStringList{"0|1|240|N|||N|"} << rowError(1, sa);
        QTest::newRow("rj: empty data page") << RJ << QStringList{"|1|0|N|||N|"}
                                             << rowError(1, "Data Page must be 0 or 1");
        // Start and count are tested one after the other. 1785 + 0 just fits, 1786 fails on the
        // start alone, and 1780 + 6 = 1786 fails only on the sum.
        QTest::newRow("rj: TP 1785 + 0") << RJ << QStringList{"0|1|0|Y|1785|0|N|"} << pass;
        QTest::newRow("rj: TP 1786") << RJ << QStringList{"0|1|0|Y|1786|0|N|"}
                                     << rowError(1, "Start Byte must be between 0 and 1785");
        QTest::newRow("rj: TP 1780 + 6") << RJ << QStringList{"0|1|0|Y|1780|6|N|"}
                                         << rowError(1, "Start Byte plus Number Bytes must be between 0 and 1785");
        // A negative count is refused with the message for the sum, even though 0 - 1 does not
        // exceed the upper limit.
        QTest::newRow("rj: TP count -1") << RJ << QStringList{"0|1|0|Y|0|-1|N|"}
                                         << rowError(1, "Start Byte plus Number Bytes must be between 0 and 1785");
        // Without TP the row is a single frame, so its start and count cells are not read: neither
        // the text x nor 9999 bytes matters.
        QTest::newRow("rj: no TP, bytes untested") << RJ << QStringList{"0|1|0|N|x|9999|N|"} << pass;
        QTest::newRow("rj: 62 plain rows") << RJ << times(62, RJRow) << pass;
        // 500 + 8 + 8 = 516 bytes, over the 512 allowed, though each row is valid by itself.
        QTest::newRow("rj: TP 500 + two plain rows")
            << RJ << QStringList{"0|1|0|Y|0|500|N|", RJRow, RJRow} << TooManyBytes;
        // The third row would be refused if it were reached. In receive tables the first empty PGN
        // ends the table, whatever the row's other cells hold.
        QTest::newRow("rj: empty PGN ends the table") << RJ << QStringList{RJRow, "0||0|N|||N|", "|x|||||"} << pass;

        QTest::newRow("tj: plain row, empty timer") << TJ << QStringList{TJRow} << pass;
        QTest::newRow("tj: priority 7, PGN 0x1FFFF") << TJ << QStringList{"7|1|0x1FFFF|239|N||On Timer|65535|"} << pass;
        QTest::newRow("tj: priority 8") << TJ << QStringList{"8|1|1|0|N||On Data Change||"}
                                        << rowError(1, "Priority must be between 0 and 7");
        QTest::newRow("tj: empty data page") << TJ << QStringList{"0||1|0|N||On Data Change||"}
                                             << rowError(1, "Data Page must be 0 or 1");
        QTest::newRow("tj: PGN 0x20000") << TJ << QStringList{"0|0|0x20000|0|N||On Data Change||"} << rowError(1, pgn17);
        QTest::newRow("tj: SA 240") << TJ << QStringList{"0|0|1|240|N||On Data Change||"} << rowError(1, sa);
        // A transmit table ends at an empty priority, not at an empty PGN, so this row still
        // counts and its missing PGN is an error.
        QTest::newRow("tj: priority with empty PGN")
            << TJ << QStringList{TJRow, "6|0||0|N||On Data Change||"} << rowError(2, pgn17);
        // The priority 9 in row 3 lies past the end and is not seen.
        QTest::newRow("tj: empty priority ends the table") << TJ << QStringList{TJRow, "|0|1|0|||||", "9||||||||"} << pass;
        QTest::newRow("tj: TP 512") << TJ << QStringList{"0|0|1|0|Y|512|On Data Change||"} << pass;
        QTest::newRow("tj: TP 513") << TJ << QStringList{"0|0|1|0|Y|513|On Data Change||"}
                                    << rowError(1, "Num Byte must be between 0 and 512");
        // The second row has two faults: it brings the total to 512 + 8 = 520 and it has no type.
        // The expected message fixes the order, with the budget tested first.
        QTest::newRow("tj: TP 512 + a row, budget before type")
            << TJ << QStringList{"0|0|1|0|Y|512|On Data Change||", "0|0|1|0|N||||"} << TooManyBytes;
        // Blanks and case are ignored in the type. Otherwise the message would be about the type
        // and not about the timer.
        QTest::newRow("tj: on timer 0") << TJ << QStringList{"0|0|1|0|N|| on timer |0|"}
                                        << rowError(1, "Send Timer must be between 1 and 65535 ms");
        QTest::newRow("tj: empty type") << TJ << QStringList{"0|0|1|0|N||||"}
                                        << rowError(1, "Transmition Type must be \"On Data Change\" or \"On Timer\"");

        QTest::newRow("rn: PGN 0x1FFFF") << RN << QStringList{"0x1FFFF|239|N|N|||N|"} << pass;
        QTest::newRow("rn: PGN 0x20000") << RN << QStringList{"0x20000|0|N|N|||N|"} << rowError(1, pgn17);
        QTest::newRow("rn: SA 240") << RN << QStringList{"1|240|N|N|||N|"} << rowError(1, sa);
        // A fast packet ends at 223: 200 + 23 just reaches it and 200 + 24 does not fit.
        QTest::newRow("rn: FP 200 + 23") << RN << QStringList{"1|0|N|Y|200|23|N|"} << pass;
        QTest::newRow("rn: FP 200 + 24") << RN << QStringList{"1|0|N|Y|200|24|N|"}
                                         << rowError(1, "Start Byte plus Number Bytes must be between 0 and 223");
        QTest::newRow("rn: FP start 224") << RN << QStringList{"1|0|N|Y|224|0|N|"}
                                          << rowError(1, "Start Byte must be between 0 and 223");
        // With both flags set, the limits of TP apply. By those of FP, a start of 1000 would be
        // far too high.
        QTest::newRow("rn: both flags, 1000 + 500") << RN << QStringList{"1|0|Y|Y|1000|500|N|"} << pass;
        QTest::newRow("rn: TP 1780 + 6") << RN << QStringList{"1|0|Y|N|1780|6|N|"}
                                         << rowError(1, "Start Byte plus Number Bytes must be between 0 and 1785");
        QTest::newRow("rn: TP 500 + two plain rows")
            << RN << QStringList{"1|0|Y|N|0|500|N|", RNRow, RNRow} << TooManyBytes;
        // 223 + 223 + 67 = 513, one byte over the budget.
        QTest::newRow("rn: fast packets over the budget")
            << RN << QStringList{"1|0|N|Y|0|223|N|", "1|0|N|Y|0|223|N|", "1|0|N|Y|0|67|N|"} << TooManyBytes;
        QTest::newRow("rn: 62 plain rows") << RN << times(62, RNRow) << pass;

        QTest::newRow("tn: plain row") << TN << QStringList{TNRow} << pass;
        QTest::newRow("tn: PGN 0x20000") << TN << QStringList{"0|0x20000|0|N|N||On Data Change||"} << rowError(1, pgn17);
        QTest::newRow("tn: priority with empty PGN")
            << TN << QStringList{TNRow, "6||0|N|N||On Data Change||"} << rowError(2, pgn17);
        QTest::newRow("tn: FP 223") << TN << QStringList{"0|1|0|N|Y|223|On Data Change||"} << pass;
        QTest::newRow("tn: FP 224") << TN << QStringList{"0|1|0|N|Y|224|On Data Change||"}
                                    << rowError(1, "Num Byte must be between 0 and 223");
        // TP wins over FP here too: 300 is more than the 223 of a fast packet, yet it passes.
        QTest::newRow("tn: both flags, 300") << TN << QStringList{"0|1|0|Y|Y|300|On Data Change||"} << pass;
        QTest::newRow("tn: TP 513") << TN << QStringList{"0|1|0|Y|N|513|On Data Change||"}
                                    << rowError(1, "Num Byte must be between 0 and 512");
        // The third row also lacks a type and has a timer of 0, so this again shows the budget
        // being tested first: 223 + 223 + 67 = 513.
        QTest::newRow("tn: fast packets over the budget")
            << TN << QStringList{"0|1|0|N|Y|223|On Timer|1|", "0|1|0|N|Y|223|On Timer|1|", "0|1|0|N|Y|67||0|"}
            << TooManyBytes;
        QTest::newRow("tn: on timer 0") << TN << QStringList{"0|1|0|N|N||On Timer|0|"}
                                        << rowError(1, "Send Timer must be between 1 and 65535 ms");
    }
    void check()
    {
        QFETCH(PgnTable, window);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        // The rows that fill does not reach stay empty, and the first of them ends the table.
        TableData t(Pgn::Rows, columnCount(window));
        fill(t, rows);
        CheckInput input;
        input.tables = {&t};
        // Both directions get the same budget, so one body serves the receive and the transmit
        // tables.
        input.limits.NByte_IN = Pgn::ByteBudget;
        input.limits.NByte_OUT = Pgn::ByteBudget;
        const std::optional<CheckError> error = Check_PGN(window, input);
        QCOMPARE(error ? error->message(english()) : QString(), message);
    }

    // A row of the file with only its PGN: missing flags read as "N", other cells stay empty.
    void missingAttributes_data()
    {
        QTest::addColumn<PgnTable>("window");
        QTest::addColumn<QStringList>("cells");
        // The 1 sits where each table has its PGN: second here, third in the J1939 transmit table,
        // which starts with priority and data page. Only the flags get a default; a missing type
        // stays empty, and the check would refuse it.
        QTest::newRow("rj") << RJ << QStringList{"", "1", "", "N", "", "", "N", ""};
        QTest::newRow("tj") << TJ << QStringList{"", "", "1", "", "N", "", "", "", ""};
        QTest::newRow("rn") << RN << QStringList{"1", "", "N", "N", "", "", "N", ""};
        QTest::newRow("tn") << TN << QStringList{"", "1", "", "N", "N", "", "", "", ""};
    }
    void missingAttributes()
    {
        QFETCH(PgnTable, window);
        QFETCH(QStringList, cells);
        Fixture f(window);
        // The root's name is deliberately none of those the editors write: loading goes by the
        // rows and must not depend on it.
        tables_test::Project::write(f.path(), "<Any><row PGN=\"1\"/></Any>");
        f.editor->FormShow();
        QCOMPARE(f.table().rowTexts(1), cells);
        // Loading one row must not shrink the table; the rest stay as empty rows to type into.
        QCOMPARE(f.table().rowCount(), Pgn::Rows);
    }

    // OK writes the rows up to the table's end, attributes in column order,
    // under the receive table's root, with the comment of the window's model.
    void okWritesFile_data()
    {
        QTest::addColumn<PgnTable>("window");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("file");
        // The third row is filled except for its PGN, so nothing of it may be written. Numbers are
        // stored as typed: 0xFEF1 is not turned into decimal.
        QTest::newRow("rj") << RJ << QStringList{RJRow, "1|2|3|Y|4|5|Y|", "1||3|Y|4|5|Y|"}
                            << QByteArray("<Receive_J1939>\n"
                                          "  <row DP=\"0\" PGN=\"0xFEF1\" SA=\"0\" TP=\"N\" TP_Start=\"\" TP_NByte=\"\" "
                                          "Delete=\"N\" Mnemonic=\"m\"/>\n"
                                          "  <row DP=\"1\" PGN=\"2\" SA=\"3\" TP=\"Y\" TP_Start=\"4\" TP_NByte=\"5\" "
                                          "Delete=\"Y\" Mnemonic=\"\"/>\n"
                                          "</Receive_J1939>\n<!--SW_VERSION = 1.000-->\n");
        // The root is Receive_J1939 for the transmit table too, and the transmit table of NMEA
        // 2000 likewise uses the receive name.
        QTest::newRow("tj") << TJ << QStringList{TJRow}
                            << QByteArray("<Receive_J1939>\n"
                                          "  <row Priority=\"6\" DP=\"0\" PGN=\"0xFEF1\" SA=\"0\" TP=\"N\" TP_NByte=\"\" "
                                          "T_Type=\"On Data Change\" SendTimer=\"\" Mnemonic=\"m\"/>\n"
                                          "</Receive_J1939>\n<!--SW_VERSION = 1.000-->\n");
        QTest::newRow("rn") << RN << QStringList{RNRow}
                            << QByteArray("<Receive_NMEA_2000>\n"
                                          "  <row PGN=\"0x1F801\" SA=\"0\" TP=\"N\" FP=\"N\" TP_Start=\"\" TP_NByte=\"\" "
                                          "Delete=\"N\" Mnemonic=\"m\"/>\n"
                                          "</Receive_NMEA_2000>\n<!--SW_VERSION = 1.000-->\n");
        QTest::newRow("tn") << TN << QStringList{TNRow}
                            << QByteArray("<Receive_NMEA_2000>\n"
                                          "  <row Priority=\"6\" PGN=\"0x1F801\" SA=\"0\" TP=\"N\" FP=\"N\" TP_NByte=\"\" "
                                          "T_Type=\"On Data Change\" SendTimer=\"\" Mnemonic=\"m\"/>\n"
                                          "</Receive_NMEA_2000>\n<!--SW_VERSION = 1.000-->\n");
    }
    void okWritesFile()
    {
        QFETCH(PgnTable, window);
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, file);
        Fixture f(window);
        f.editor->FormShow();
        fill(f.table(), rows);
        f.click("Btn_OK");
        QCOMPARE(f.editor->result(), int(QDialog::Accepted));
        // Compared byte for byte, so indentation, attribute order, empty attributes and the
        // closing comment all count.
        QCOMPARE(tables_test::Project::read(f.path()), file);
    }

    // The comment belongs to the model of the pair only.
    void versionComment()
    {
        for (PgnTable w : {RJ, TJ, RN, TN}) {
            const int own = (w == RJ || w == TJ) ? 13 : 14;
            // An empty table is enough, since the comment depends on the table's kind and the
            // model, not on the rows.
            TableData t(Pgn::Rows, columnCount(w));
            for (int model : {12, 13, 14}) {
                const core::XmlDocument doc = buildTableDocument(PGN_Desc(w), model, {&t});
                // Model 12 owns none of these tables and gets no comment at all; 13 and 14 each
                // get one for their own pair and none for the other.
                QCOMPARE(doc.trailingComment().has_value(), model == own);
            }
        }
    }

    // Transmit tables: OK tests the budget set at opening, refuses a row with
    // a Priority and no PGN, and writes up to the first empty Priority.
    void transmitStopsAtEmptyPriority_data()
    {
        QTest::addColumn<PgnTable>("window");
        QTest::addColumn<QString>("tp513");
        QTest::addColumn<QString>("noPgn");
        QTest::newRow("tj") << TJ << "6|0|1|0|Y|513|On Data Change||" << "6|0||0|N||On Data Change||";
        QTest::newRow("tn") << TN << "6|1|0|Y|N|513|On Data Change||" << "6||0|N|N||On Data Change||";
    }
    void transmitStopsAtEmptyPriority()
    {
        QFETCH(PgnTable, window);
        QFETCH(QString, tp513);
        QFETCH(QString, noPgn);
        Fixture f(window);
        f.editor->FormShow();
        fill(f.table(), {tp513});
        f.click("Btn_OK");
        // Row 1 is overwritten with a valid row, so the second click gets past it and stops at row
        // 2, which has a priority but no PGN.
        fill(f.table(), {window == TJ ? TJRow : TNRow, noPgn});
        f.click("Btn_OK");
        // The dialogs keep every text shown so far, so both refusals are expected, in the order of
        // the clicks.
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 (QStringList{rowError(1, "Num Byte must be between 0 and 512"),
                              rowError(2, "PGN must be between 0x00000 and 0x1FFFF")}));
        // A refused table must leave the disk untouched. This has to be tested before the click
        // below, which does write the file.
        QVERIFY(!QFile::exists(f.path()));

        // Only the priority is cleared. The row's other cells remain, yet the table now ends
        // before it, so the check passes.
        f.table().setCell(2, Pgn::column(window, Pgn::Priority), QString());
        f.click("Btn_OK");
        // The question appears once over three clicks: it is asked only after the check has
        // passed, not for the two refused tables.
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), QStringList{"E23"});
        QCOMPARE(f.editor->result(), int(QDialog::Accepted));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        // Row 2 is past the end, so only row 1 reaches the file.
        QCOMPARE(int(doc.root().children().size()), 1);
    }
};

QTEST_MAIN(tst_PGNTables)
#include "tst_PGNTables.moc"
