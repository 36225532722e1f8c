#include <QtTest>

#include "access/SNMPTrap.h"
#include "access/TableData.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/USNMP_Trap_Access.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QPushButton>
#include <QTabWidget>

using namespace access;
using namespace access::SnmpTrap;

namespace {

const QStringList ValidRead = {"Y", "public1", "Int", "N", "N", "N", "", "10", "0", "16", "base", "10.0.0.1", "m"};
const QStringList ValidWrite = {"Y", "private", "String", "4", "0", "2", "wbase", "m"};

QStringList with(QStringList row, int col, const QString &text)
{
    row[col - 1] = text;
    return row;
}

struct Fixture : tables_test::Project
{
    Fixture()
        : tables_test::Project(17, {{1043, "E1043"}, {2060, "Error row "}, {2040, "community hint"}}), editor(ctx)
    {
    }
    QString path() const { return ctx.paths.File_SNMP_Trap; }
    TableData &table(int g) { return editor.grid(g)->tableModel()->table(); }
    void click(const char *name) { editor.findChild<QPushButton *>(QLatin1String(name))->click(); }

    platform::ScriptedDialogs dialogs;
    TFSNMP_Trap_Access editor;
};

} // namespace

class tst_SNMPTrap : public QObject
{
    Q_OBJECT
private slots:
    // One row (row 2 of its table) against valid first rows; entry -1 passes,
    // errorRow -1 is a message without a row.
    void check_data()
    {
        QTest::addColumn<QStringList>("read2");  // empty: row 2 of Read left empty
        QTest::addColumn<QStringList>("write2");
        QTest::addColumn<int>("errorRow");
        QTest::addColumn<int>("entry");
        const QString s17 = QStringLiteral("a234567890123456x");
        QTest::newRow("valid") << with(ValidRead, R_Description, "temp1") << QStringList() << 2060 << -1;
        QTest::newRow("disabled row untested") << with(ValidRead, R_Enable, "N") << QStringList() << 2060 << -1;
        QTest::newRow("y is enabled") << with(with(ValidRead, R_Enable, "y"), R_Community, "a b") << QStringList() << 2060 << 2076;
        QTest::newRow("community with a blank") << with(ValidRead, R_Community, "pub lic") << QStringList() << 2060 << 2076;
        QTest::newRow("community of 17") << with(ValidRead, R_Community, s17) << QStringList() << 2060 << 1496;
        QTest::newRow("type empty") << with(ValidRead, R_Type, "") << QStringList() << 2060 << 2061;
        QTest::newRow("type unknown") << with(ValidRead, R_Type, "Float") << QStringList() << 2060 << 2061;
        QTest::newRow("type lower case") << with(with(ValidRead, R_Type, "int"), R_Description, "t2") << QStringList() << 2060 << -1;
        QTest::newRow("on timer, time 0") << with(with(ValidRead, R_On_Timer, "Y"), R_Time, "0") << QStringList() << 2060 << 2062;
        QTest::newRow("on timer, time too long")
            << with(with(ValidRead, R_On_Timer, "Y"), R_Time, "1000000001") << QStringList() << 2060 << 2062;
        QTest::newRow("no timer, time not a number") << with(ValidRead, R_Time, "abc") << QStringList() << 2060 << 2062;
        QTest::newRow("no timer, negative time") << with(ValidRead, R_Time, "-1") << QStringList() << 2060 << 2062;
        QTest::newRow("no timer, time 0") << with(with(ValidRead, R_Time, "0"), R_Description, "t3") << QStringList() << 2060 << -1;
        QTest::newRow("position 1024") << with(ValidRead, R_Position, "1024") << QStringList() << 2060 << 2063;
        QTest::newRow("position empty") << with(ValidRead, R_Position, "") << QStringList() << 2060 << 2063;
        QTest::newRow("bit 8") << with(ValidRead, R_Bit, "8") << QStringList() << 2060 << 2064;
        QTest::newRow("string from bit 1") << with(with(ValidRead, R_Type, "String"), R_Bit, "1") << QStringList() << 2060 << 2065;
        QTest::newRow("33 bits") << with(ValidRead, R_NumBits, "33") << QStringList() << 2060 << 2066;
        QTest::newRow("string of 17 bytes") << with(with(ValidRead, R_Type, "String"), R_NumBits, "17") << QStringList() << 2060 << 2067;
        QTest::newRow("description upper-case start") << with(ValidRead, R_Description, "Temp1") << QStringList() << 2060 << 2077;
        QTest::newRow("description of 17") << with(ValidRead, R_Description, s17) << QStringList() << 2060 << 1496;
        QTest::newRow("description data") << with(ValidRead, R_Description, "data") << QStringList() << 2060 << 1498;
        QTest::newRow("description trapval3") << with(ValidRead, R_Description, "trapval3") << QStringList() << 2060 << 1498;
        QTest::newRow("description bufferinblk9") << with(ValidRead, R_Description, "bufferinblk9") << QStringList() << 2060 << 1498;
        QTest::newRow("description trapval") << with(ValidRead, R_Description, "trapval") << QStringList() << 2060 << -1;
        QTest::newRow("empty IP address") << with(with(ValidRead, R_IP_Address, ""), R_Description, "t4") << QStringList() << 2060 << 2068;
        QTest::newRow("write: valid") << QStringList() << with(ValidWrite, W_Description, "w2") << 2060 << -1;
        QTest::newRow("write: type empty") << QStringList() << with(ValidWrite, W_Type, "") << 2060 << 2069;
        QTest::newRow("write: community of 17") << QStringList() << with(ValidWrite, W_Community, s17) << 2060 << 1497;
        QTest::newRow("write: description traps") << QStringList() << with(ValidWrite, W_Description, "traps") << 2060 << 1499;
        QTest::newRow("write: bad description") << QStringList() << with(ValidWrite, W_Description, "2x") << 2060 << 2079;
        // Refused at the later row, which the message names with the description.
        QTest::newRow("same description in both tables") << QStringList() << with(ValidWrite, W_Description, "base") << 2060 << 1609;
        QTest::newRow("two empty descriptions")
            << with(with(ValidRead, R_Description, ""), R_Enable, "Y") << QStringList() << -1 << -1;
    }
    void check()
    {
        QFETCH(QStringList, read2);
        QFETCH(QStringList, write2);
        QFETCH(int, errorRow);
        QFETCH(int, entry);
        TableData read(Rows, 14), write(Rows, 9);
        read.setRowTexts(1, ValidRead);
        write.setRowTexts(1, ValidWrite);
        if (!read2.isEmpty())
            read.setRowTexts(2, read2);
        if (!write2.isEmpty())
            write.setRowTexts(2, write2);
        CheckInput input;
        input.tables = {&read, &write};
        const std::optional<CheckError> error = Check_SNMP_Trap(input);
        if (entry < 0) {
            QVERIFY2(!error, qPrintable(error ? QString::number(error->ruleEntry) : QString()));
        } else {
            QVERIFY(error);
            const QString suffix = entry == 1609 ? QStringLiteral("\"base\"") : QString();
            QCOMPARE(*error, (CheckError{errorRow, errorRow < 0 ? 0 : 2, entry, suffix}));
        }
    }

    // Enabled rows numbered 1, "", 2, 3; "y" loads as "Y"; a click on Enable
    // renumbers; a filled community cell paints the placeholder and no data
    // cell has a tooltip.
    void numberingAndMaskedCells()
    {
        Fixture f;
        const QByteArray row = "<row Enable=\"%1\" Community_Name=\"secret1\" Type=\"Int\" Description=\"d%2\"/>";
        QByteArray rows;
        const char *enables[] = {"Y", "N", "y", "Y"};
        for (int i = 0; i < 4; ++i)
            rows += QByteArray(row).replace("%1", enables[i]).replace("%2", QByteArray::number(i));
        tables_test::Project::write(f.path(), "<SNMP_Trap><SNMP_Trap_Read>" + rows
                                                  + "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>");
        f.editor.FormShow();
        TableData &t = f.table(Read);
        QCOMPARE((QStringList{t.cell(1, 0), t.cell(2, 0), t.cell(3, 0), t.cell(4, 0), t.cell(5, 0)}),
                 (QStringList{"1", "", "2", "3", "4"}));
        QCOMPARE(t.cell(3, R_Enable), QStringLiteral("Y"));
        QCOMPARE(f.table(Write).cell(256, 0), QStringLiteral("256"));

        TableModel *model = f.editor.grid(Read)->tableModel();
        const QModelIndex community = model->index(TableModel::modelRow(1), R_Community);
        QCOMPARE(model->data(community, Qt::DisplayRole).toString(), TableModel::MaskedPlaceholder);
        for (int c = 1; c < model->colCount(); ++c)
            QVERIFY(!model->data(model->index(0, c), Qt::ToolTipRole).isValid());
        QCOMPARE(model->headerData(R_Community, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("community hint"));

        model->setData(model->index(TableModel::modelRow(2), R_Enable), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE((QStringList{t.cell(2, 0), t.cell(4, 0)}), (QStringList{"2", "4"}));
    }

    // OK writes the file owner-only; a row copied in Read cannot be pasted in Write.
    void ownerOnlyFileAndCopyPerGrid()
    {
        Fixture f;
        f.editor.FormShow();
        f.table(Read).setRowTexts(1, ValidRead);
        f.editor.grid(Read)->setCurrentCell(1, 1);
        f.click("Btn_CopyRow");
        f.editor.pageControl()->setCurrentIndex(Write);
        f.click("Btn_PasteRow");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList{"E1043"});
        f.click("Btn_OK");
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(f.path()) & others, QFileDevice::Permissions());
    }
};

QTEST_MAIN(tst_SNMPTrap)
#include "tst_SNMPTrap.moc"
