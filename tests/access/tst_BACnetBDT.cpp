#include <QtTest>

#include "access/BACnetBDT.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UBACnet_BDT.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>

using namespace access;
using Answer = platform::DialogService::Answer;

namespace {

const std::initializer_list<std::pair<int, const char *>> Texts = {
    {2125, "Error row "},
    {2126, "!! IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
    {2127, "!! SubNet Mask must be a valid Mask (Ex. 255.255.255.0)"},
    {2128, "!! Port must be between 0 and 65535"},
    {2129, "Are you sure to delete the Row number "},
    {23, "E23"},
};

// Model 7 writes the comment "SW_VERSION = 1.200".
struct Fixture : tables_test::Project
{
    Fixture() : tables_test::Project(7, Texts), editor(ctx) {}
    QString path() const { return ctx.paths.File_BACnet_BDT; }
    TableData &table() { return editor.ACG()->tableModel()->table(); }
    void click(const char *name) { editor.findChild<QPushButton *>(QLatin1String(name))->click(); }

    platform::ScriptedDialogs dialogs;
    TFBACnet_BDT editor;
};

QByteArray bdtFile(const QByteArray &rows)
{
    return "<BACnet_BDT>" + rows + "</BACnet_BDT>\n<!--SW_VERSION = 1.200-->\n";
}

} // namespace

class tst_BACnetBDT : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QStringList>("row3"); // Enable, IP, mask, port
        QTest::addColumn<int>("rule");         // -1: passes
        QTest::newRow("valid") << QStringList{"Y", "10.0.0.1", "255.255.255.0", "47808"} << -1;
        QTest::newRow("disabled row not tested") << QStringList{"N", "999.1.1.1", "", ""} << -1;
        QTest::newRow("empty Enable not tested") << QStringList{"", "999.1.1.1", "", ""} << -1;
        QTest::newRow("enable in lower case") << QStringList{"y", "192.168.1", "255.0.0.0", "1"} << 2126;
        QTest::newRow("three numbers") << QStringList{"Y", "192.168.1", "255.0.0.0", "1"} << 2126;
        QTest::newRow("mask three numbers") << QStringList{"Y", "1.2.3.4", "255.255.255", "1"} << 2127;
        QTest::newRow("mask not contiguous passes") << QStringList{"Y", "1.2.3.4", "255.0.255.0", "1"} << -1;
        QTest::newRow("empty port") << QStringList{"Y", "1.2.3.4", "255.0.0.0", ""} << 2128;
        QTest::newRow("port too large") << QStringList{"Y", "1.2.3.4", "255.0.0.0", "65536"} << 2128;
        QTest::newRow("port trailing blank") << QStringList{"Y", "1.2.3.4", "255.0.0.0", "80 "} << 2128;
        QTest::newRow("port hexadecimal") << QStringList{"Y", "1.2.3.4", "255.0.0.0", "0xBAC0"} << -1;
    }
    void check()
    {
        QFETCH(QStringList, row3);
        QFETCH(int, rule);
        TableData t(BDT::Rows, 6);
        t.setRowTexts(1, {"Y", "10.0.0.1", "255.0.0.0", "1"});
        t.setRowTexts(3, row3 << "m"); // row 2 has no address: row 3 is checked all the same
        CheckInput input;
        input.tables = {&t};
        const std::optional<CheckError> error = Check_BACnet_BDT(input);
        if (rule < 0) {
            QVERIFY(!error);
        } else {
            QVERIFY(error);
            QCOMPARE(*error, (CheckError{2125, 3, rule, QString()}));
        }
    }

    void versionRule_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("comment");
        QTest::newRow("0") << 0 << "SW_VERSION = 1.701";
        QTest::newRow("2") << 2 << "SW_VERSION = 1.301";
        QTest::newRow("7") << 7 << "SW_VERSION = 1.200";
        QTest::newRow("9") << 9 << "SW_VERSION = 1.301";
        QTest::newRow("1001") << 1001 << "SW_VERSION = 1.101";
        QTest::newRow("12: none") << 12 << QString();
    }
    void versionRule()
    {
        QFETCH(int, model);
        QFETCH(QString, comment);
        TableData t(BDT::Rows, 6);
        const core::XmlDocument doc = buildTableDocument(BACnet_BDT_Desc(), model, {&t});
        QCOMPARE(doc.trailingComment().value_or(QString()), comment);
        QVERIFY(doc.toBytes().trimmed().startsWith("<BACnet_BDT"));
    }

    void newProjectGivesNumberedRowsAndOkWrites()
    {
        Fixture f;
        QVERIFY(!QFile::exists(f.path()));
        f.editor.FormShow();
        const TableData &t = f.table();
        QCOMPARE(t.rowCount(), 10);
        for (int r = 1; r <= 10; ++r)
            QCOMPARE(t.rowTexts(r), (QStringList{"Y", "", "", "", ""}));
        QCOMPARE(t.cell(10, 0), QStringLiteral("10"));
        f.click("Btn_OK");
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(doc.root().name(), QStringLiteral("BACnet_BDT"));
        QVERIFY(doc.root().children().empty());
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = 1.200"));
        QVERIFY(f.dialogs.messages.empty());
    }

    // Values come back exactly as they were; a row without Enable opens enabled.
    void valuesRoundTripVerbatim()
    {
        Fixture f;
        const QByteArray rows =
                "<row Enable=\"N\" IP_Address=\" a \" SubNet_Mask=\"0x2000\" Port=\"&amp;&lt;&gt;&quot;\" Mnemonic=\"m\"/>"
                "<row IP_Address=\"10.0.0.2\" SubNet_Mask=\"255.0.0.0\" Port=\"47808\"/>";
        tables_test::Project::write(f.path(), bdtFile(rows));
        f.editor.FormShow();
        QCOMPARE(f.table().rowTexts(1), (QStringList{"N", " a ", "0x2000", "&<>\"", "m"}));
        QCOMPARE(f.table().rowTexts(2), (QStringList{"Y", "10.0.0.2", "255.0.0.0", "47808", ""}));
        f.click("Btn_OK");
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(int(doc.root().children().size()), 2);
        const core::XmlElement &first = doc.root().children().front();
        QCOMPARE(first.name(), QStringLiteral("row"));
        QStringList names, values;
        for (const auto &a : first.attributes()) {
            names << a.first;
            values << a.second;
        }
        QCOMPARE(names, (QStringList{"Enable", "IP_Address", "SubNet_Mask", "Port", "Mnemonic"}));
        QCOMPARE(values, (QStringList{"N", " a ", "0x2000", "&<>\"", "m"}));
        QCOMPARE(doc.root().children().back().attribute(QStringLiteral("Enable")), QStringLiteral("Y"));
    }

    void failingRuleShowsJoinedMessageAndWritesNothing()
    {
        Fixture f;
        f.editor.FormShow();
        f.table().setRowTexts(7, {"Y", "1.2.3.4", "255.255.255", "1", ""});
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error row 7!! SubNet Mask must be a valid Mask (Ex. 255.255.255.0)"});
        QVERIFY(!QFile::exists(f.path()));
        QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        QCOMPARE(f.table().cell(7, BDT::Col_SubNet_Mask), QStringLiteral("255.255.255")); // entries kept
    }

    // Rows 1 and 3 filled, row 2 without address: the question is asked once;
    // No keeps the window open, Yes writes row 1 only.
    void rowsAfterEmptyKeyAsk_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(Answer::No);
        QTest::newRow("Yes") << int(Answer::Yes);
    }
    void rowsAfterEmptyKeyAsk()
    {
        QFETCH(int, answer);
        Fixture f;
        f.editor.FormShow();
        f.table().setRowTexts(1, {"Y", "1.2.3.4", "255.0.0.0", "1", "one"});
        f.table().setRowTexts(3, {"Y", "999.1.1.1", "255.0.0.0", "1", "three"});
        f.dialogs.answers.push_back(Answer(answer));
        f.click("Btn_OK");
        // The check visits row 3 although it will not be saved.
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error row 3!! IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"});
        QVERIFY(f.dialogs.texts(QStringLiteral("confirm")).isEmpty());

        f.table().setCell(3, BDT::Col_IP_Address, QStringLiteral("1.1.1.1"));
        f.dialogs.messages.clear();
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), QStringList{"E23"});
        if (Answer(answer) == Answer::No) {
            QVERIFY(!QFile::exists(f.path()));
            QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        } else {
            core::XmlDocument doc;
            QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
            QCOMPARE(int(doc.root().children().size()), 1);
            QCOMPARE(doc.root().children().front().attribute(QStringLiteral("Mnemonic")), QStringLiteral("one"));
        }
    }

    // With the built-in English texts: the joined message.
    void builtInTexts()
    {
        core::LanguageTable lang;
        lang.Load_English_Texts();
        QCOMPARE((CheckError{2125, 7, 2127, QString()}).message(lang),
                 QStringLiteral("Error row 7!! SubNet Mask must be a valid Mask (Ex. 255.255.255.0)"));
        QCOMPARE(lang.text(2100), QStringLiteral("Broadcast Distribution Table Access"));
    }

    void windowShape()
    {
        Fixture f;
        f.editor.ensureBuilt();
        QCOMPARE(f.editor.size(), QSize(824, 337));
        QCOMPARE(f.editor.windowTitle(), f.ctx.lang(2100));
        const auto buttons = f.editor.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 6);
        for (QPushButton *b : buttons) {
            QVERIFY(!b->autoDefault());
            QCOMPARE(b->size(), QSize(110, 28));
        }
        QVERIFY(f.editor.findChild<AccessGrid *>(QStringLiteral("ACG")));
        QVERIFY(!f.editor.pageControl());
    }

    // With the built-in English texts: headers and their hints by column
    // (data cells have no hint), button captions and hints in button order.
    void windowTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("hint");
        QTest::newRow("0") << 0 << "N" << "";
        QTest::newRow("1") << 1 << "Enable" << "Enable/Disable the Row with the Broadcast Distribution Rule";
        QTest::newRow("2") << 2 << "IP Address" << "Insert the IP Address of BBMD ";
        QTest::newRow("3") << 3 << "SubNet Mask" << "Insert the SubNet Mask of BBMD";
        QTest::newRow("4") << 4 << "Port" << "Insert the Port of BBMD";
        QTest::newRow("5") << 5 << "Mnemonic" << "Insert a Description of Broadcast Distribution Rule";
    }
    void windowTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, header);
        QFETCH(QString, hint);
        tables_test::Project p(7);
        p.ctx.Language_Table.Load_English_Texts();
        TFBACnet_BDT editor(p.ctx);
        const TableModel *model = editor.ACG()->tableModel();
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), header);
        QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), hint);
        QVERIFY(model->data(model->index(0, column), Qt::ToolTipRole).isNull());
    }

    void buttonTexts()
    {
        tables_test::Project p(7);
        p.ctx.Language_Table.Load_English_Texts();
        TFBACnet_BDT editor(p.ctx);
        editor.ensureBuilt();
        const QStringList captions{"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"};
        const QStringList hints{"Confirm and save the Broadcast Distribution Table",
                                "Exit without save the Broadcast Distribution Table",
                                "Delete the selected Row in the table", "Insert a Row in the Table",
                                "Copy all Fields of the Selected Row", "Paste the Copied Fields in the Selected Row"};
        const char *const names[] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
        for (int i = 0; i < 6; ++i) {
            const QPushButton *b = editor.findChild<QPushButton *>(QLatin1String(names[i]));
            QVERIFY2(b, names[i]);
            QCOMPARE(b->text(), captions.at(i));
            QCOMPARE(b->toolTip(), hints.at(i));
        }
        QCOMPARE(editor.windowTitle(), QStringLiteral("Broadcast Distribution Table Access"));
    }
};

QTEST_MAIN(tst_BACnetBDT)
#include "tst_BACnetBDT.moc"
