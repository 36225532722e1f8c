// The DeviceNet network table: its check over the rows up to the first empty
// ID, and the file it writes.

#include <QtTest>

#include "access/DNet.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UDNet.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

using namespace access;

namespace {

// Tests the DeviceNet network table at two levels: Check_DNet over a bare table, and the editor
// from its grid to the bytes of the file. An empty ID ends the table for the check and for the
// writer alike, while an ID of blanks counts as a wrong value. Fixture joins the project, the
// scripted dialogs and the editor; cells are set after FormShow, which loads the file. The short
// texts here stand for the entries the messages are joined from.
const std::initializer_list<std::pair<int, const char *>> Texts = {
    {826, "Error in row "}, {827, "!! ID must be 0 or 63"}, {828, "!! Number Byte IN must be 0 or 65535"},
    {829, "!! Number Byte OUT must be 0 or 65535"}, {23, "E23"}};

struct Fixture : tables_test::Project
{
    explicit Fixture(int model = 10) : tables_test::Project(model, Texts), editor(ctx)
    {
        // Set after the editor was built from ctx, which works because the editor takes the path
        // from there when it loads or saves.
        ctx.paths.File_DNETM_Net = file(QStringLiteral("DNETM_Net.xml"));
    }
    QString path() const { return ctx.paths.File_DNETM_Net; }
    TableData &table() { return editor.ASG()->tableModel()->table(); }

    platform::ScriptedDialogs dialogs;
    TFDNet editor;
};

} // namespace

class tst_DNet : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QStringList>("row"); // ID, N BYTE IN, N BYTE OUT, Mnemonic
        QTest::addColumn<int>("rule");        // -1: passes
        // The highest values accepted. The ID 63 also stands in row 63 of the filled table, so the
        // case shows that equal IDs pass the check.
        QTest::newRow("limits") << QStringList{"63", "65535", "65535", "m"} << -1;
        QTest::newRow("zeros") << QStringList{"0", "0", "0", ""} << -1;
        QTest::newRow("ID 64") << QStringList{"64", "1", "1", ""} << 827;
        QTest::newRow("ID negative") << QStringList{"-1", "1", "1", ""} << 827;
        // Blanks are not an empty ID: they do not end the table but break the ID rule.
        QTest::newRow("ID of blanks") << QStringList{"  ", "1", "1", ""} << 827;
        QTest::newRow("IN 65536") << QStringList{"1", "65536", "1", ""} << 828;
        QTest::newRow("IN no number") << QStringList{"1", "x", "1", ""} << 828;
        QTest::newRow("OUT 65536") << QStringList{"1", "1", "65536", ""} << 829;
        QTest::newRow("OUT empty") << QStringList{"1", "1", "", ""} << 829;
        // Three cells are wrong and the ID is reported, which fixes the order of the checks within
        // a row.
        QTest::newRow("ID checked before counts") << QStringList{"64", "65536", "65536", ""} << 827;
    }
    // Row 64 is checked like the others.
    void check()
    {
        QFETCH(QStringList, row);
        QFETCH(int, rule);
        // Five columns: the row number and the four cells of a case.
        TableData t(DNet::Rows, 5);
        // The rows before the last need a filled ID, or the table would end early and the row of
        // the case would not be reached.
        for (int r = 1; r < DNet::Rows; ++r)
            t.setRowTexts(r, {QString::number(r % 64), "1", "1", ""});
        t.setRowTexts(DNet::Rows, row);
        CheckInput input;
        input.tables = {&t};
        const std::optional<CheckError> error = Check_DNet(input);
        if (rule < 0) {
            QVERIFY(!error);
            return;
        }
        // Ends the test when there is no error, so the dereference below does not read an empty
        // optional.
        QVERIFY(error);
        QCOMPARE(*error, (CheckError{826, DNet::Rows, rule, QString()}));
    }

    // Rows after the first empty ID are neither checked nor written; two
    // equal IDs are both written, the ID of blanks stops OK.
    void okWritesUpToEmptyId()
    {
        Fixture f;
        f.editor.FormShow();
        f.table().setRowTexts(1, {"5", "2", "3", "first"});
        // The ID repeats row 1 and the count is in hexadecimal; both must reach the file exactly
        // as typed.
        f.table().setRowTexts(2, {"5", "0x10", "0", ""});
        // Row 3 stays empty and ends the table, so these wrong cells must neither stop OK nor
        // appear in the file.
        f.table().setRowTexts(4, {"99", "x", "x", "after"});
        f.editor.Btn_OKClick();
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), QStringList{"E23"});
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        // Compared byte for byte, which covers indentation, attribute order and the version
        // comment of model 10.
        QCOMPARE(tables_test::Project::read(f.path()),
                 QByteArray("<DNET_Net>\n  <row ID=\"5\" NB_IN=\"2\" NB_OUT=\"3\" Mnemonic=\"first\"/>\n"
                            "  <row ID=\"5\" NB_IN=\"0x10\" NB_OUT=\"0\" Mnemonic=\"\"/>\n</DNET_Net>\n"
                            "<!--SW_VERSION = 1.000-->\n"));

        // A second project, so that the missing file at the end proves the refusal and is not
        // affected by the save above.
        Fixture g;
        g.editor.FormShow();
        g.table().setRowTexts(1, {" ", "1", "1", ""});
        g.editor.Btn_OKClick();
        QCOMPARE(g.dialogs.texts(QStringLiteral("error")), QStringList{"Error in row 1!! ID must be 0 or 63"});
        QVERIFY(!QFile::exists(g.path()));
    }

    // The file reads back into the table; only model 10 writes the comment.
    void roundTripAndComment()
    {
        Fixture f;
        // The blanks around the mnemonic must survive loading.
        tables_test::Project::write(f.path(), "<DNET_Net>\n  <row ID=\"7\" NB_IN=\"65535\" NB_OUT=\"1\" "
                                              "Mnemonic=\" m \"/>\n</DNET_Net>\n");
        f.editor.FormShow();
        QCOMPARE(f.table().rowTexts(1), (QStringList{"7", "65535", "1", " m "}));
        // Rows the file does not hold open as empty cells, so the next OK ends the table after row
        // 1.
        QCOMPARE(f.table().rowTexts(2), (QStringList{"", "", "", ""}));
        TableData t(DNet::Rows, 5);
        t.setRowTexts(1, {"1", "1", "1", ""});
        QVERIFY(!buildTableDocument(DNet_Desc(), 12, {&t}).trailingComment());
        QCOMPARE(buildTableDocument(DNet_Desc(), 10, {&t}).trailingComment().value_or(QString()),
                 QStringLiteral("SW_VERSION = 1.000"));
    }
};

QTEST_MAIN(tst_DNet)
#include "tst_DNet.moc"
