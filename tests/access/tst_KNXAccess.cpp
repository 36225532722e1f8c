// The KNX telegram table editor: its check as one table, loading, the file
// it writes, the window's own behaviour, and the round trip through the
// bank compiler (every row the check accepts compiles to what it shows).

#include <QtTest>

#include "access/KNXAccess.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UKNXAccess.h"
#include "compiler/CompileBanks.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>

using namespace access;
using namespace access::KNX;

namespace {

// Column 0 is the row number, which no row text covers, so a row has Columns - 1 texts: sixteen,
// from Enable to Mnemonic.
constexpr int Columns = Col_Mnemonic + 1;
using Cells = QMap<int, QString>;

// A valid enabled row in byte mode; cells override columns.
QStringList rowTexts(const Cells &cells)
{
    // The order is that of the table's columns and must stay so, because the tests reach these
    // texts by position. The five N entries are Extended, ReTest, On_Command, On_Change and
    // On_Timer; the empty one after them is the poll time, which may stay empty while the timer is
    // off.
    QStringList texts = {"Y", "1.1.1", "1/2/3", "Write", "Low", "None", "N", "N", "N", "N", "N", "",
                         "0", "No", "1", "m"};
    // Keys are table columns counted from 1 and the list counts from 0, hence the shift:
    // Col_Enable overrides texts[0]. A key of 0 or one past Col_Mnemonic would index outside the
    // list.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        texts[it.key() - 1] = it.value();
    return texts;
}

// One change to the valid row and the outcome expected from the check. An accepted case serves the
// round trip as well, so its cells must also be something the compiler can turn into a record.
struct Case
{
    const char *name;
    Cells cells;
    int rule;       // -1: accepted
    // Text expected after the rule's message, here the limit that was exceeded; empty for rules
    // that carry no limit.
    QString suffix;
};

// Both tests name a case by its index in this list, so the list is built once and never changes
// afterwards.
const QVector<Case> &cases()
{
    // The first cases sit on either side of the area's end, 1439 bytes. In bit mode the same end
    // is counted in bits: 1438 * 8 + 7 = 11511, so one bit ends at 11512 = 1439 * 8 and is
    // accepted, while two bits pass the end. The length limits differ by mode too: 14 bytes or 112
    // bits for a plain row, but 255 of either unit for an extended one.
    static const QVector<Case> list = {
        {"byte mode, 1438 + 1", {{Col_Position, "1438"}}, -1, {}},
        {"byte mode, 1438 + 2", {{Col_Position, "1438"}, {Col_Length, "2"}}, 999, "1439"},
        {"bit mode, start bit 7, 1438 + 1 bit", {{Col_Position, "1438"}, {Col_BitMode, "7"}}, -1, {}},
        {"bit mode, start bit 7, 1438 + 2 bits", {{Col_Position, "1438"}, {Col_BitMode, "7"}, {Col_Length, "2"}}, 999, "1439"},
        {"byte length 14", {{Col_Length, "14"}}, -1, {}},
        {"byte length 15", {{Col_Length, "15"}}, 998, "14"},
        {"extended byte length 255", {{Col_Length, "255"}, {Col_Extended, "Y"}}, -1, {}},
        {"extended byte length 256", {{Col_Length, "256"}, {Col_Extended, "Y"}}, 998, "255"},
        {"bit length 112", {{Col_Length, "112"}, {Col_BitMode, "0"}}, -1, {}},
        {"bit length 113", {{Col_Length, "113"}, {Col_BitMode, "0"}}, 998, "112"},
        {"extended bit length 255", {{Col_Length, "255"}, {Col_BitMode, "2"}, {Col_Extended, "y"}}, -1, {}},
        {"extended bit length 256, not 2040", {{Col_Length, "256"}, {Col_BitMode, "2"}, {Col_Extended, "Y"}}, 998, "255"},
        {"length 0", {{Col_Length, "0"}}, 998, "14"},
        {"APCI read", {{Col_APCI, "read"}}, -1, {}},
        {"APCI 1023", {{Col_APCI, "1023"}}, -1, {}},
        {"APCI 1024", {{Col_APCI, "1024"}}, 993, {}},
        {"APCI with a leading blank", {{Col_APCI, " READ"}}, 993, {}},
        {"priority normal typed", {{Col_Priority, "normal"}}, 994, {}},
        {"priority System", {{Col_Priority, "System"}}, -1, {}},
        {"group destination 31/7/255", {{Col_Dest, "31/7/255"}}, -1, {}},
        {"group destination 32/0/0", {{Col_Dest, "32/0/0"}}, 1002, {}},
        {"two-part group destination", {{Col_Dest, "3/2047"}}, -1, {}},
        {"individual destination 1.2.3", {{Col_Dest, "1.2.3"}}, -1, {}},
        {"individual destination 1.2.300", {{Col_Dest, "1.2.300"}}, 992, {}},
        {"0.0.0 as source and destination", {{Col_Source, "0.0.0"}, {Col_Dest, "0.0.0"}}, -1, {}},
        {"source 15.15.255", {{Col_Source, " 15.15.255 "}}, -1, {}},
        {"source as group address", {{Col_Source, "1/2/3"}}, 991, {}},
        {"poll time without timer", {{Col_PollTime, "x"}}, -1, {}},
        {"timer without poll time", {{Col_OnTimer, "Y"}}, 995, {}},
        {"timer in lower case, poll time 0", {{Col_OnTimer, "y"}, {Col_PollTime, "0"}}, 995, {}},
        {"timer, poll time 100000000", {{Col_OnTimer, "Y"}, {Col_PollTime, "100000000"}}, -1, {}},
        {"format swap16", {{Col_Format, "swap16"}}, -1, {}},
        {"format Foo", {{Col_Format, "Foo"}}, 1047, {}},
        {"format with a leading blank", {{Col_Format, " None"}}, 1047, {}},
        {"position 1439", {{Col_Position, "1439"}}, 996, "1438"},
        {"bit mode 8", {{Col_BitMode, "8"}}, 997, {}},
        {"all options", {{Col_ReTest, "Y"}, {Col_OnCMD, "Y"}, {Col_OnChange, "Y"}, {Col_Format, "Float16 to Int * 10"}}, -1, {}},
        {"disabled row with a bad source", {{Col_Enable, "N"}, {Col_Source, "bad"}}, -1, {}},
        {"a y row is checked", {{Col_Enable, " y"}, {Col_Source, "bad"}}, 991, {}},
        // A read row (APCI Read, or 0, what Read stores) is told with the read texts.
        {"read row, source as group address", {{Col_APCI, "Read"}, {Col_Source, "1/2/3"}}, 981, {}},
        {"read row, individual destination 1.2.300", {{Col_APCI, "read"}, {Col_Dest, "1.2.300"}}, 982, {}},
        {"read row, group destination 32/0/0", {{Col_APCI, "READ"}, {Col_Dest, "32/0/0"}}, 1001, {}},
        {"read row, priority typed", {{Col_APCI, "Read"}, {Col_Priority, "low"}}, 984, {}},
        {"read row, format Foo", {{Col_APCI, "Read"}, {Col_Format, "Foo"}}, 1046, {}},
        {"read row, timer without poll time", {{Col_APCI, "Read"}, {Col_OnTimer, "Y"}}, 985, {}},
        {"read row by code 0, position 1439", {{Col_APCI, "0"}, {Col_Position, "1439"}}, 987, "1438"},
        {"read row, bit mode 8", {{Col_APCI, "Read"}, {Col_BitMode, "8"}}, 988, {}},
        {"read row, byte length 15", {{Col_APCI, "Read"}, {Col_Length, "15"}}, 989, "14"},
        {"read row, 1438 + 2", {{Col_APCI, "Read"}, {Col_Position, "1438"}, {Col_Length, "2"}}, 990, "1439"},
        {"code 128 is a write row", {{Col_APCI, "128"}, {Col_Length, "15"}}, 998, "14"},
    };
    return list;
}

// The expected 16-bit value of an address text the check accepted.
quint16 addressValue(const QString &text)
{
    // The check accepts blanks around an address, as in the source " 15.15.255 ", so they are
    // dropped before splitting.
    const QString t = text.trimmed();
    if (t.contains(QLatin1Char('.'))) {
        // An individual address packs as 4, 4 and 8 bits: 1.1.1 gives 4096 + 256 + 1 = 4353, and
        // 15.15.255 fills all 16 bits with 65535.
        const QStringList p = t.split(QLatin1Char('.'));
        return quint16(p[0].toInt() * 4096 + p[1].toInt() * 256 + p[2].toInt());
    }
    // A group address has 5 bits for the first part. The other 11 are one number in the two-part
    // form, so 3/2047 gives 6144 + 2047 = 8191, or split 3 and 8 in the three-part form, so 1/2/3
    // gives 2048 + 512 + 3 = 2563.
    const QStringList p = t.split(QLatin1Char('/'));
    return quint16(p.size() == 2 ? p[0].toInt() * 2048 + p[1].toInt()
                                 : p[0].toInt() * 2048 + p[1].toInt() * 256 + p[2].toInt());
}

// Reads width bytes, at most 4, as a little-endian number, starting from the highest byte: 80 00
// in hex gives 128. The caller must keep at + width within the array.
quint32 le(const QByteArray &b, int at, int width)
{
    quint32 v = 0;
    // The cast to quint8 matters where char is signed: a byte such as 0x80 would otherwise widen
    // to a negative value and set all the higher bits of v.
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Entries for the project's language table. loadingNormalises compares a whole message built from
// 980 and 994, so rewording either one means changing that test as well.
const std::initializer_list<std::pair<int, const char *>> Texts = {
    {980, "Error row "}, {994, "!! [KNX in Write] Priority must be System or Urgent or Normal or Low"},
    {1000, "Delete row "}, {946, "Delete Row"}};

// A project with the KNX editor on top of it. The base is built first, so ctx exists when the
// editor receives it; dialogs is declared before editor, so it is there before the editor and
// outlives it.
struct Fixture : tables_test::Project
{
    explicit Fixture(int model = 16) : tables_test::Project(model, Texts), editor(ctx) {}
    QString path() const { return ctx.paths.File_KNX_SetAccess; }
    // A reference to the grid model's own table, so a test changes what OK will check and write
    // without typing into cells. The tests take it only after FormShow, which loads the table.
    TableData &table() { return editor.ACG_KNX_in_Write()->tableModel()->table(); }
    // Looks the button up by object name. findChild gives null for an unknown name and the callers
    // use the result at once, so the window must have been built before.
    QPushButton *button(const char *name) { return editor.findChild<QPushButton *>(QLatin1String(name)); }

    platform::ScriptedDialogs dialogs;
    TFKNXAccess editor;
};

} // namespace

// One list of cases drives both check and roundTrip, so a new accepted case is also compiled and
// compared byte by byte. The remaining tests cover loading, the written file and the window, each
// with a fixture of its own.
class tst_KNXAccess : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        // Only the index travels through the test data; the test reads the case itself back from
        // cases().
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    // Row 1 is valid; the case is row 2; row 3 lies after the table's end.
    void check()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        TableData t(Rows, Columns);
        t.setRowTexts(1, rowTexts({}));
        t.setRowTexts(2, rowTexts(c.cells));
        // Row 3 stays empty, and its empty source ends the table. A check that ran on past it
        // would report the bad source of row 4 and fail every accepted case.
        t.setRowTexts(4, rowTexts({{Col_Source, "bad"}}));
        CheckInput input;
        input.tables = {&t};
        const std::optional<CheckError> error = Check_KNX_Access(input);
        // A refused case must match in every part: the leading entry 980, row 2, the rule and its
        // suffix. value_or lets a missing error show up as an ordinary mismatch instead of reading
        // an empty optional.
        if (c.rule < 0)
            QVERIFY2(!error, error ? qPrintable(QString::number(error->ruleEntry)) : "");
        else
            QCOMPARE(error.value_or(CheckError{}), (CheckError{980, 2, c.rule, c.suffix}));
    }

    void roundTrip_data() { check_data(); }
    // An accepted enabled row, written by the editor and compiled, gives a
    // record holding the values it shows.
    void roundTrip()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        const QStringList texts = rowTexts(c.cells);
        // Refused rows never reach the file, and a disabled row has no values to compare here, so
        // both end at once and count as passed.
        if (c.rule >= 0 || texts[Col_Enable - 1] != QLatin1String("Y"))
            return;
        Fixture f;
        // FormShow loads the table from the project, so the row has to be set after it and before
        // OK, which checks the table and writes the file that the compiler reads.
        f.editor.FormShow();
        f.table().setRowTexts(1, texts);
        f.editor.Btn_OKClick();
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        // The model must be the one the fixture was made with, 16 by default.
        const compiler::CompileResult result = compiler::Compile_Banks(16, f.dir.path(), QString());
        QVERIFY2(result.ok(), qPrintable(result.error));
        // The row under test is the first of the table, so its record is the 20 bytes at this
        // place in the first compiled file.
        const QByteArray record = result.files.at(0).bytes.mid(0x10800, 20);
        const auto cell = [&](int col) { return texts[col - 1]; };
        const bool bitMode = cell(Col_BitMode) != QLatin1String("No");
        // The record counts the position in bits when bit mode is on: byte 1438 with start bit 7
        // becomes 11511. In byte mode it stays 1438.
        const int position = cell(Col_Position).toInt() * (bitMode ? 8 : 1) + (bitMode ? cell(Col_BitMode).toInt() : 0);
        const QString apci = cell(Col_APCI).toUpper();
        // The poll time counts only while the timer is on. That is why the case with the text x
        // and no timer is accepted, and its record holds 0.
        QCOMPARE(le(record, 0, 4), cell(Col_OnTimer).toUpper() == "Y" ? cell(Col_PollTime).toUInt() : 0u);
        // The list is in the order of the stored codes, System 0, Normal 1, Urgent 2 and Low 3,
        // which is not the order in which the error message names them.
        QCOMPARE(int(quint8(record[8])), QStringList({"SYSTEM", "NORMAL", "URGENT", "LOW"}).indexOf(cell(Col_Priority).toUpper()));
        // The length has a single byte in the record, so 255 is the most it can hold, in bits as
        // well as in bytes.
        QCOMPARE(int(quint8(record[9])), cell(Col_Length).toInt());
        // The low bits are switches, tested one by one below, and the top four bits hold the
        // format's place in the list: "Float16 to Int * 10" is item 8, so flags >> 12 must be 8.
        const quint32 flags = le(record, 10, 2);
        QCOMPARE(bool(flags & 0x40), bitMode);
        QCOMPARE(bool(flags & 0x10), cell(Col_Extended).toUpper() == "Y");
        // A dot marks an individual address, so the bit is set for 1/2/3 and clear for 1.2.3.
        QCOMPARE(bool(flags & 0x20), !cell(Col_Dest).contains(QLatin1Char('.')));
        QCOMPARE(int(flags >> 12), QStringList({"NONE", "SWAP16", "SWAP32", "SWAP ALL", "INT TO FLOAT", "FLOAT TO INT",
                                                "FLOAT16 TO FLOAT32", "FLOAT16 TO INT", "FLOAT16 TO INT * 10",
                                                "FLOAT16 TO INT * 100"}).indexOf(cell(Col_Format).toUpper()));
        // The names stand for fixed codes, Write for 128 and Read for 0; any other accepted text
        // is the decimal code itself, up to 1023.
        QCOMPARE(int(le(record, 12, 2)), apci == "WRITE" ? 128 : apci == "READ" ? 0 : apci.toInt());
        QCOMPARE(le(record, 14, 2), quint32(addressValue(cell(Col_Source))));
        QCOMPARE(le(record, 16, 2), quint32(addressValue(cell(Col_Dest))));
        QCOMPARE(int(le(record, 18, 2)), position);
    }

    // Loading: a priority that differs only in case becomes the item, any
    // other text stays for the check to refuse; ticks the compiler counts read "Y".
    void loadingNormalises()
    {
        Fixture f;
        // The row under KNX_in_Read must not appear in the table: row 1 below has to be 1.1.1, not
        // 9.9.9. The other rows leave attributes out to show what loading puts in their place.
        tables_test::Project::write(
            f.path(),
            "<BACnet_to_KNX><KNX_in_Read><row Source_Address=\"9.9.9\"/></KNX_in_Read><KNX_in_Write>"
            "<row Enable=\" y\" Source_Address=\"1.1.1\" Destination_Address=\"1/1/1\" APCI=\"Read\" Priority=\"low\" "
            "Format=\"None\" Extended=\"y\" ReTest=\"n\" On_Change=\"Y\" Poll_Time=\"\" Position=\"0\" Bit_Mode=\"No\" "
            "Length=\"1\" Mnemonic=\"a\"/>"
            "<row Source_Address=\"1.1.2\" Priority=\"LOW\"/>"
            "<row Source_Address=\"1.1.3\"/>"
            "<row Source_Address=\"1.1.4\" Priority=\"Hi\"/>"
            "</KNX_in_Write></BACnet_to_KNX>\n");
        f.editor.FormShow();
        const TableData &t = f.table();
        // " y" and "y" become "Y", while the lower-case "n" stays as written. On_Command and
        // On_Timer are missing from the row and read as "N".
        QCOMPARE(t.rowTexts(1), rowTexts({{Col_APCI, "Read"}, {Col_Dest, "1/1/1"}, {Col_Extended, "Y"},
                                          {Col_ReTest, "n"}, {Col_OnChange, "Y"}, {Col_Mnemonic, "a"}}));
        QCOMPARE(t.cell(2, Col_Priority), QStringLiteral("Low"));
        // A missing priority becomes Normal and a missing Enable counts as enabled, unlike the
        // option ticks, which default to "N".
        QCOMPARE(t.cell(3, Col_Priority), QStringLiteral("Normal"));
        QCOMPARE(t.cell(3, Col_Enable), QStringLiteral("Y"));
        QCOMPARE(t.cell(3, Col_OnCMD), QStringLiteral("N"));
        QCOMPARE(t.cell(4, Col_Priority), QStringLiteral("Hi"));
        QCOMPARE(t.cell(5, Col_Source), QString());

        // Rows 2 to 4 were loaded without a destination and other cells, so they are filled in
        // here. Only the priority of row 4 is then left to refuse, and the message must name that
        // row.
        f.table().setRowTexts(2, rowTexts({{Col_Source, "1.1.2"}}));
        f.table().setRowTexts(3, rowTexts({{Col_Source, "1.1.3"}, {Col_Priority, "Normal"}}));
        f.table().setRowTexts(4, rowTexts({{Col_Source, "1.1.4"}, {Col_Priority, "Hi"}}));
        f.editor.Btn_OKClick();
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error row 4!! [KNX in Write] Priority must be System or Urgent or Normal or Low"});
    }

    // The file: the empty read group, then the rows up to the first empty
    // source, every column in order, the same comment for every model.
    void fileLayout()
    {
        // A model other than the default 16, to show that the comment at the file's end does not
        // depend on it.
        Fixture f(2016);
        f.editor.FormShow();
        // A disabled row is not checked, yet its source is not empty, so it neither stops OK nor
        // ends the table: both rows must be written.
        f.table().setRowTexts(1, rowTexts({{Col_Enable, "N"}, {Col_Source, "bad"}}));
        f.table().setRowTexts(2, rowTexts({{Col_Priority, "Urgent"}}));
        f.editor.Btn_OKClick();
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(doc.root().name(), QStringLiteral("BACnet_to_KNX"));
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = 1.009"));
        const auto &groups = doc.root().children();
        QCOMPARE(int(groups.size()), 2);
        QCOMPARE(groups[0].name(), QStringLiteral("KNX_in_Read"));
        QVERIFY(groups[0].children().empty());
        QCOMPARE(groups[1].name(), QStringLiteral("KNX_in_Write"));
        QCOMPARE(int(groups[1].children().size()), 2);
        QStringList names, values;
        for (const auto &a : groups[1].children()[0].attributes()) {
            names << a.first;
            values << a.second;
        }
        // Attribute order follows the column order, which lets the values be compared directly
        // with rowTexts below.
        QCOMPARE(names, (QStringList{"Enable", "Source_Address", "Destination_Address", "APCI", "Priority", "Format",
                                     "Extended", "ReTest", "On_Command", "On_Change", "On_Timer", "Poll_Time",
                                     "Position", "Bit_Mode", "Length", "Mnemonic"}));
        // The disabled row is stored just as it was typed, bad source included.
        QCOMPARE(values, rowTexts({{Col_Enable, "N"}, {Col_Source, "bad"}}));
    }

    // Fixed captions in every language; the copy flag outlives a reopening;
    // a click on the row number selects the row.
    void windowBehaviour()
    {
        Fixture f;
        f.editor.ensureBuilt();
        f.editor.Set_Lang();
        QCOMPARE(f.button("Btn_CopyRow")->text(), QStringLiteral("Copy Row"));
        QCOMPARE(f.button("Btn_PasteRow")->text(), QStringLiteral("Paste Row"));
        QCOMPARE(f.button("Btn_DelRow")->text(), QStringLiteral("Delete Row"));

        f.editor.FormShow();
        AccessGrid *grid = f.editor.ACG_KNX_in_Write();
        QCOMPARE(grid->tableModel()->gridRowCount(), Rows);
        // With no file in the project, a row opens with Enable ticked and its other 15 texts
        // empty, down to the last one.
        QCOMPARE(f.table().rowTexts(Rows), (QStringList{"Y"} + QStringList(Columns - 2, QString())));
        QVERIFY(!grid->Do_Copy);
        f.button("Btn_CopyRow")->click();
        f.editor.FormShow();
        QVERIFY(grid->Do_Copy);

        const QModelIndex number = grid->model()->index(4, Col_N);
        // The signal is emitted directly, so the test needs neither a shown window nor a mouse
        // position.
        emit grid->clicked(number);
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        // The selection includes the row number cell itself, so it has Columns cells and not one
        // per text.
        QCOMPARE(selected.size(), Columns);
        for (const QModelIndex &i : selected)
            QCOMPARE(i.row(), 4);
    }
};

QTEST_MAIN(tst_KNXAccess)
#include "tst_KNXAccess.moc"
