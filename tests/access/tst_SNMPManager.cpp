#include <QtTest>

#include "access/SNMPManager.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/USNMPManagerAccess.h"
#include "compiler/CompileBanks.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>

using namespace access;
using namespace access::SnmpManager;

namespace {

const QStringList ValidV2 = {"Y", "10.0.0.7", "2", "public", "1.3.6.1.2.1.1.3.0", "Int", "Get", "N", "N", "Y",
                             "2000", "4", "4", "None", "", "", "", "", "", "", "m"};
const QStringList ValidV3 = {"Y", "10.0.0.8", "3", "ignored", "1.3.6.1", "String", "set", "Y", "N", "N",
                             "", "1439", "255", " float * 10 ", "user1", "authpass1", "privpass1", "Auth Priv",
                             "MD5", "AES", ""};

QStringList with(QStringList row, std::initializer_list<std::pair<int, const char *>> cells)
{
    for (const auto &c : cells)
        row[c.first - 1] = QString::fromUtf8(c.second);
    return row;
}

struct Fixture : tables_test::Project
{
    Fixture() : tables_test::Project(19, {{1043, "E1043"}, {1132, "Error row "}, {1121, "community hint"}}),
                editor(ctx) {}
    QString path() const { return ctx.paths.File_SNMP_Manager; }
    TableData &table() { return editor.ACG_SNMP()->tableModel()->table(); }
    void click(const char *name) { editor.findChild<QPushButton *>(QLatin1String(name))->click(); }

    platform::ScriptedDialogs dialogs;
    TFSNMPManagerAccess editor;
};

quint32 u32At(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

QByteArray textAt(const QByteArray &b, int at, int field)
{
    const QByteArray f = b.mid(at, field);
    const int end = f.indexOf('\0');
    return end < 0 ? f : f.left(end);
}

} // namespace

class tst_SNMPManager : public QObject
{
    Q_OBJECT
private slots:
    // Row 2 against a valid row 1; entry -1 passes.
    void check_data()
    {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("entry");
        QTest::newRow("version 2") << ValidV2 << -1;
        QTest::newRow("version 3") << ValidV3 << -1;
        QTest::newRow("disabled row untested") << with(ValidV2, {{C_Enable, "N"}, {C_IP_Address, "x"}}) << -1;
        QTest::newRow("y is enabled") << with(ValidV2, {{C_Enable, " y"}, {C_IP_Address, "x"}}) << 1133;
        QTest::newRow("empty OID") << with(ValidV2, {{C_OID, ""}}) << 1139;
        QTest::newRow("two dots in the OID") << with(ValidV2, {{C_OID, "1..3"}}) << 1138;
        QTest::newRow("empty version") << with(ValidV2, {{C_Version, ""}}) << 1501;
        QTest::newRow("version 4") << with(ValidV2, {{C_Version, "4"}}) << 1501;
        QTest::newRow("type Float") << with(ValidV2, {{C_Type, "Float"}}) << 1502;
        QTest::newRow("type with a blank") << with(ValidV2, {{C_Type, " Int"}}) << 1502;
        QTest::newRow("empty mode") << with(ValidV2, {{C_Mode, ""}}) << 1503;
        QTest::newRow("community of 16") << with(ValidV2, {{C_Community, "abcdefghijklmnop"}}) << 1505;
        QTest::newRow("community with U+00FF") << with(ValidV2, {{C_Community, "caf\u00ff"}}) << -1;
        QTest::newRow("community with U+0100") << with(ValidV2, {{C_Community, "caf\u0100"}}) << 1540;
        QTest::newRow("community with an emoji") << with(ValidV2, {{C_Community, "pub\U0001F600"}}) << 1540;
        QTest::newRow("v3 ignores the community") << with(ValidV3, {{C_Community, "caf\u0100"}}) << -1;
        QTest::newRow("on timer, time 0") << with(ValidV2, {{C_Time, "0"}}) << -1;
        QTest::newRow("on timer, time too long") << with(ValidV2, {{C_Time, "100000001"}}) << 1140;
        QTest::newRow("on timer, empty time") << with(ValidV2, {{C_Time, ""}}) << 1140;
        QTest::newRow("no timer, empty time") << with(ValidV2, {{C_On_Timer, "N"}, {C_Time, ""}}) << -1;
        QTest::newRow("no timer, negative time") << with(ValidV2, {{C_On_Timer, "N"}, {C_Time, "-1"}}) << 1140;
        QTest::newRow("255 bytes") << with(ValidV2, {{C_Num_Bytes, "255"}}) << -1;
        QTest::newRow("256 bytes") << with(ValidV2, {{C_Num_Bytes, "256"}}) << 1500;
        QTest::newRow("position 1440") << with(ValidV2, {{C_Position, "1440"}}) << 1504;
        QTest::newRow("no conversion") << with(ValidV2, {{C_Convertion, ""}}) << 1151;
        QTest::newRow("v3 empty user") << with(ValidV3, {{C_User, ""}}) << 1957;
        QTest::newRow("v3 empty level") << with(ValidV3, {{C_Security_Level, ""}}) << 1965;
        QTest::newRow("v3 auth priv without priv mode") << with(ValidV3, {{C_Priv_Mode, ""}}) << 1967;
        QTest::newRow("v3 auth nopriv without auth mode")
            << with(ValidV3, {{C_Security_Level, "Auth NoPriv"}, {C_Auth_Mode, ""}}) << 1966;
        QTest::newRow("v3 noauth nopriv without modes")
            << with(ValidV3, {{C_Security_Level, "NoAuth NoPriv"}, {C_Auth_Mode, ""}, {C_Priv_Mode, ""}}) << -1;
        QTest::newRow("v3 noauth nopriv, short pass phrase")
            << with(ValidV3, {{C_Security_Level, "NoAuth NoPriv"}, {C_Auth_Pass, "short"}}) << 1960;
        QTest::newRow("v1 with an invalid pass phrase") << with(ValidV2, {{C_Version, "1"}, {C_Auth_Pass, "x!"}}) << -1;
    }
    void check()
    {
        QFETCH(QStringList, row);
        QFETCH(int, entry);
        TableData t(Rows, ColumnCount);
        t.setRowTexts(1, ValidV2);
        t.setRowTexts(2, row);
        CheckInput input;
        input.tables = {&t};
        const std::optional<CheckError> error = Check_SNMP_Manager(input);
        if (entry < 0) {
            QVERIFY2(!error, qPrintable(error ? QString::number(error->ruleEntry) : QString()));
        } else {
            QVERIFY(error);
            QCOMPARE(*error, (CheckError{1132, 2, entry, QString()}));
        }
    }

    // A version 3 text that is too long is told its limit.
    void tooLongTextNamesTheLimit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("user") << int(C_User) << "Error row 2!! User string is too much length (at most 15 characters)";
        QTest::newRow("auth pass") << int(C_Auth_Pass)
                                   << "Error row 2!! Auth Pass string is too much length (8 to 15 characters)";
        QTest::newRow("priv pass") << int(C_Priv_Pass)
                                   << "Error row 2!! Priv Pass string is too much length (8 to 15 characters)";
    }
    void tooLongTextNamesTheLimit()
    {
        QFETCH(int, column);
        QFETCH(QString, message);
        core::LanguageTable texts;
        texts.Load_English_Texts();
        TableData t(Rows, ColumnCount);
        t.setRowTexts(1, ValidV3);
        t.setRowTexts(2, ValidV3);
        t.setCell(2, column, QString(16, QLatin1Char('a')));
        CheckInput input;
        input.tables = {&t};
        const std::optional<CheckError> error = Check_SNMP_Manager(input);
        QVERIFY(error);
        QCOMPARE(error->message(texts), message);
    }

    // Every accepted row, written as the editor writes it and compiled,
    // gives a record holding the values it shows.
    void acceptedRowsCompileToWhatTheyShow_data() { check_data(); }
    void acceptedRowsCompileToWhatTheyShow()
    {
        QFETCH(QStringList, row);
        QFETCH(int, entry);
        if (entry >= 0 || !boxTicked(row.first()))
            return;
        tables_test::Project p(19);
        TableData t(Rows, ColumnCount);
        t.setRowTexts(1, row);
        QVERIFY(writeTableFile(SNMP_Manager_Desc({}), 19, p.ctx.paths.File_SNMP_Manager, {&t}));
        const compiler::CompileResult result = compiler::Compile_Banks(19, p.dir.path(), QString());
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QByteArray r = result.files[0].bytes.mid(69632, 128);
        const auto cell = [&](int c) { return t.cell(1, c); };
        QCOMPARE(u32At(r, 0), cell(C_Time).isEmpty() ? 1000u : cell(C_Time).toUInt());
        QCOMPARE(u32At(r, 8) & 0x70, quint32(0x10 << (cell(C_Version).toInt() - 1)));
        QCOMPARE(u32At(r, 8) & 0x8, core::upperAscii(cell(C_Type)) == "INT" ? 8u : 0u);
        const bool v3 = cell(C_Version) == "3";
        QCOMPARE(textAt(r, 12, 16), (v3 ? cell(C_User) : cell(C_Community)).toLatin1());
        QCOMPARE(textAt(r, 28, 16), v3 ? cell(C_Auth_Pass).toLatin1() : QByteArray());
        QCOMPARE(int(quint8(r[60])) | int(quint8(r[61])) << 8, cell(C_Position).toInt());
        QCOMPARE(int(quint8(r[63])), QStringList({"GET", "SET", "TRAP"}).indexOf(core::upperAscii(cell(C_Mode))));
        QCOMPARE(int(quint8(r[64])), cell(C_Num_Bytes).toInt());
        QCOMPARE(textAt(r, 66, 62), cell(C_OID).toLatin1());
    }

    // Filled masked cells paint the placeholder, empty ones nothing; no data
    // cell has a tooltip; header hints; 1440 positions; a copy does not
    // survive reopening; OK writes owner-only.
    void windowAsUsed()
    {
        Fixture f;
        tables_test::Project::write(f.path(), "<SNMP_Agent_Access><row Enable=\" y\" IP_Address=\"10.0.0.1\" "
                                              "Community_String=\"secret\" Auth_Pass=\"pass1234\"/></SNMP_Agent_Access>");
        f.editor.FormShow();
        QCOMPARE(f.table().cell(1, C_Enable), QStringLiteral("Y"));
        QCOMPARE(f.table().cell(1, C_Convertion), QStringLiteral("None"));
        TableModel *model = f.editor.ACG_SNMP()->tableModel();
        for (int c : {int(C_Community), int(C_Auth_Pass)})
            QCOMPARE(model->data(model->index(0, c), Qt::DisplayRole).toString(), TableModel::MaskedPlaceholder);
        QVERIFY(!model->data(model->index(0, C_Priv_Pass), Qt::DisplayRole).isValid());
        for (int c = 1; c < model->colCount(); ++c)
            QVERIFY(!model->data(model->index(0, c), Qt::ToolTipRole).isValid());
        QCOMPARE(model->headerData(C_Community, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("community hint"));
        QCOMPARE(model->listModel(C_Position)->rowCount(), Positions);
        QCOMPARE(model->gridRowCount(), Rows);

        f.click("Btn_CopyRow");
        f.editor.FormShow();
        f.click("Btn_PasteRow");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList{"E1043"});

        f.table().setRowTexts(1, ValidV2);
        f.click("Btn_OK");
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(f.path()) & others, QFileDevice::Permissions());
    }
};

QTEST_MAIN(tst_SNMPManager)
#include "tst_SNMPManager.moc"
