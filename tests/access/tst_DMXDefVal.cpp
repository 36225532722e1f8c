// The DMX channel defaults editor: the channel count from ParGen.xml, the
// check over every channel, and the file (counted by xmllint).

#include <QtTest>

#include "access/CheckedTables.h"
#include "access/DMXDefVal.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UDMXDefVal.h"
#include "compiler/CompileBanks.h"
#include "core/ParGenView.h"
#include "core/XmlDocument.h"
#include "parameters/ParGenFile.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"
#include "../mbus/xmllint_check.h"

#include <QPushButton>

using namespace access;

namespace {

// Follows the DMX channel count from ParGen.xml into the height of the editor's grid, the
// compiler's check of the defaults file and the number of rows written. Fixture joins a model 18
// project, scripted dialogs and the editor; input files have to be in place before FormShow, which
// loads them. dmxFile writes rows whose contents show their position, and rowCount counts the
// saved rows with xmllint rather than the program's own XML reader. These texts give the editor
// the entries its messages are joined from.
const std::initializer_list<std::pair<int, const char *>> Texts = {
    {1069, "Error row "}, {1070, "!! Default Value must be between 0 and 255"}, {23, "E23"}};

// The base is built first, so ctx exists when the editor receives it, and dialogs stands before
// editor to be ready earlier and destroyed later.
struct Fixture : tables_test::Project
{
    Fixture() : tables_test::Project(18, Texts), editor(ctx) {}
    QString path() const { return ctx.paths.File_DMX_Default_Values; }
    // Replaces the whole of ParGen.xml with this one key; a test that skips the call has no such
    // file and gets 512 channels.
    void channels(const QByteArray &count) const
    {
        write(ctx.paths.File_ParGen, "<Par_Gen><DMX_Num_Channels>" + count + "</DMX_Num_Channels></Par_Gen>\n");
    }
    TableData &table() { return editor.ACG_DMX_Def_Val()->tableModel()->table(); }

    platform::ScriptedDialogs dialogs;
    TFDMXDefVal editor;
};

QByteArray dmxFile(int rows)
{
    // The value is i % 256 to stay within a byte: row 24 holds 24, row 256 holds 0 and row 257
    // holds 1. The mnemonic keeps the full number.
    QByteArray text = "<DMX_Default_Values>";
    for (int i = 1; i <= rows; ++i)
        text += "<Row Default_Value=\"" + QByteArray::number(i % 256) + "\" Mnemonic=\"c" + QByteArray::number(i) + "\"/>";
    return text + "</DMX_Default_Values>\n";
}

QString rowCount(const QString &path)
{
    // When xmllint fails, its error text is returned in place of the count, so the failed
    // comparison prints the cause.
    QString error;
    const QString count = mbus_test::xmllintXPath(path, QStringLiteral("count(/DMX_Default_Values/Row)"), &error);
    return error.isEmpty() ? count : error;
}

} // namespace

class tst_DMXDefVal : public QObject
{
    Q_OBJECT
private slots:
    // The editor opens with the channel count of ParGen.xml as the
    // communication editor shows it; the compile checks the defaults file
    // against the same count, or stops with the communication editor's own
    // message where that editor refuses the file.
    void channelCount_data()
    {
        QTest::addColumn<QByteArray>("parGen"); // null: no ParGen.xml
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");      // by the communication editor's check
        // A missing file and a missing key both mean 512 channels and are no error.
        QTest::newRow("no ParGen.xml") << QByteArray() << 512 << false;
        QTest::newRow("24") << QByteArray("<DMX_Num_Channels>24</DMX_Num_Channels>") << 24 << false;
        QTest::newRow("100") << QByteArray("<DMX_Num_Channels>100</DMX_Num_Channels>") << 100 << false;
        // A refused count differs from a missing one: the editor still opens with 512 rows, but
        // the compile has to stop.
        QTest::newRow("10") << QByteArray("<DMX_Num_Channels>10</DMX_Num_Channels>") << 512 << true;
        QTest::newRow("10000000") << QByteArray("<DMX_Num_Channels>10000000</DMX_Num_Channels>") << 512 << true;
        QTest::newRow("no number") << QByteArray("<DMX_Num_Channels>x</DMX_Num_Channels>") << 512 << true;
        QTest::newRow("key missing") << QByteArray("<BACnet_Type>0</BACnet_Type>") << 512 << false;
    }
    void channelCount()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, count);
        QFETCH(bool, refused);
        tables_test::Project p(18);
        // A null array leaves the file out altogether, which is a different case from a file
        // without the key.
        if (!parGen.isNull())
            tables_test::Project::write(p.ctx.paths.File_ParGen, "<Par_Gen>" + parGen + "</Par_Gen>\n");
        const core::XmlDocument shown = parameters::shownParGen(p.ctx.paths.File_ParGen, 18);
        // The count is taken once from the shown document and once, below, from the grid itself,
        // so both ways must agree.
        QCOMPARE(DMX_Channel_Count(core::ParGenView(shown.root())), count);
        platform::ScriptedDialogs dialogs;
        TFDMXDefVal editor(p.ctx);
        editor.FormShow();
        QCOMPARE(editor.ACG_DMX_Def_Val()->tableModel()->gridRowCount(), count);

        QString editorMessage;
        // The result is empty when the communication editor's check refuses the file, and
        // editorMessage then holds the reason for the comparison below.
        QCOMPARE(!parameters::readCheckedParGen(p.ctx.paths.File_ParGen, 18, builtInTexts(), &editorMessage),
                 refused);
        // Writes a defaults file of the given length and returns the compile's error text, which
        // is empty on success.
        const auto compileWith = [&](int rows) {
            tables_test::Project::write(p.ctx.paths.File_DMX_Default_Values, dmxFile(rows));
            return compiler::Compile_Banks(18, p.ctx.paths.Project_Dir, QString()).error;
        };
        if (refused) {
            QVERIFY(editorMessage.contains(QLatin1String("DMX_Num_Channels")));
            // The defaults file has the number of rows shown, so the message can come from nothing
            // but ParGen.xml.
            QCOMPARE(compileWith(count), editorMessage);
            return;
        }
        QCOMPARE(compileWith(count), QString());
        // One row too many, such as 25 rows for 24 channels, must be refused with a message that
        // opens with the file's name.
        QVERIFY(compileWith(count + 1).startsWith(QLatin1String("DMX_Default_Values.xml")));
    }

    void check_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("255") << "255" << true;
        QTest::newRow("256") << "256" << false;
        QTest::newRow("-1") << "-1" << false;
        // An empty default is refused and not taken as 0.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text") << "abc" << false;
    }
    // Every channel is checked, the last one too.
    void check()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        Fixture f;
        // Thirty channels make row 30 the last, the row a loop ending one short would miss.
        f.channels("30");
        f.editor.FormShow();
        f.table().setCell(30, DMX::Col_Default, value);
        f.editor.Btn_OKClick();
        if (accepted) {
            QCOMPARE(f.editor.result(), int(QDialog::Accepted));
            return;
        }
        // Joined from entry 1069, the row number and entry 1070 of Texts.
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error row 30!! Default Value must be between 0 and 255"});
        QVERIFY(!QFile::exists(f.path()));
    }

    // 24 channels and a file of 512 rows: 24 shown, the frame's note and
    // question, then 24 rows written.
    void fewerChannelsThanRows()
    {
        Fixture f;
        f.channels("24");
        // The file holds 488 rows more than the grid can show, which is why opening gives a note
        // and OK asks before it drops them.
        tables_test::Project::write(f.path(), dmxFile(512));
        f.editor.FormShow();
        QCOMPARE(f.table().rowCount(), 24);
        QCOMPARE(f.table().rowTexts(24), (QStringList{"24", "c24"}));
        QCOMPARE(f.table().cell(24, DMX::Col_Channel), QStringLiteral("24"));
        QCOMPARE(f.dialogs.texts(QStringLiteral("information")).size(), 1);
        f.editor.Btn_OKClick();
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
        // No answer was scripted for the question, and the save goes ahead.
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        QCOMPARE(rowCount(f.path()), QStringLiteral("24"));
    }

    // 512 channels and a file of 24 rows: the others open as 0 and empty;
    // all 512 are written, with the comment of model 18.
    void moreChannelsThanRows()
    {
        Fixture f;
        // Without ParGen.xml the count is 512, so rows 25 to 512 have no stored value.
        tables_test::Project::write(f.path(), dmxFile(24));
        f.editor.FormShow();
        QCOMPARE(f.table().rowCount(), 512);
        QCOMPARE(f.table().rowTexts(24), (QStringList{"24", "c24"}));
        QCOMPARE(f.table().rowTexts(25), (QStringList{"0", ""}));
        QCOMPARE(f.table().rowTexts(512), (QStringList{"0", ""}));
        f.editor.Btn_OKClick();
        // Nothing stored is lost when the table grows, so neither opening nor OK shows a message.
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(rowCount(f.path()), QStringLiteral("512"));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = 1.003"));
        // The 0 filled in for a missing channel is written out as a value, not left as an empty
        // attribute.
        QCOMPARE(doc.root().children().back().attribute(QStringLiteral("Default_Value")), QStringLiteral("0"));
    }

    void commentOnlyForModel18()
    {
        TableData t(24, 3);
        // The same table for model 16 has no comment, so it depends on the model number passed in
        // and not on the contents.
        QVERIFY(!buildTableDocument(DMX_DefVal_Desc(), 16, {&t}).trailingComment());
        QCOMPARE(buildTableDocument(DMX_DefVal_Desc(), 18, {&t}).trailingComment().value_or(QString()),
                 QStringLiteral("SW_VERSION = 1.003"));
    }

    void onlyOkAndCancel()
    {
        Fixture f;
        // Creates the controls without loading any file.
        f.editor.ensureBuilt();
        QStringList names;
        for (QPushButton *b : f.editor.findChildren<QPushButton *>())
            names << b->objectName();
        // Sorted so that the comparison does not depend on the order in which the buttons were
        // created.
        names.sort();
        QCOMPARE(names, (QStringList{"Btn_Cancel", "Btn_OK"}));
    }
};

QTEST_MAIN(tst_DMXDefVal)
#include "tst_DMXDefVal.moc"
