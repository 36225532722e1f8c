// The scan window's three small dialogs: the wireless key, the start
// register and the per-slave start addresses, each checked at OK.
#include "core/AppContext.h"
#include "core/TextRules.h"
#include "mbus/ui/UInsertKeyWireless.h"
#include "mbus/ui/UModbusStartAdd_SD.h"
#include "mbus/ui/UScanModbusStart.h"
#include "platform/ui/DialogService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace mbus;

// Feeds values into three dialogs and compares the error texts they raise, their result and the
// values they hand out. The tests share m_ctx, whose language table initTestCase fills before any
// of them runs; expected texts are mostly fetched from that same table. The key dialog passes its
// value to a callback, and the callback's answer helps decide whether it closes. The other two
// leave their accepted values to be read afterwards, in StartModAdd and startAddresses().
class TestScanDialogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first data slot, which matters because key_data already
    // reads texts through lang().
    void initTestCase() { m_ctx.Language_Table.Load_English_Texts(); }
    void key_data();
    void key();
    void startRegister_data();
    void startRegister();
    void startRegisterByEnter();
    void startAddresses();

private:
    core::AppContext m_ctx{20};
};

void TestScanDialogs::key_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty: accepted
    // The answer counts only for a key that passes the dialog's own checks. It travels as an int
    // and is cast back to KeyRefusal in the callback.
    QTest::addColumn<int>("scanAnswer"); // what the scan answers to the key, a KeyRefusal
    const QString key = QStringLiteral("0102030405060708090A0B0C0D0E0F11");
    const int taken = int(KeyRefusal::None);
    // One character short of the 32 that make up 16 bytes.
    QTest::newRow("31 characters") << QString(31, u'0') << m_ctx.lang(1704) << taken;
    // The length is right here, so the error can only come from the last character, which is no
    // hexadecimal digit.
    QTest::newRow("a G") << QStringLiteral("0123456789ABCDEF0123456789ABCDEG") << m_ctx.lang(1703) << taken;
    QTest::newRow("typed in lower case") << QStringLiteral("0102030405060708090a0b0c0d0e0f11") << QString() << taken;
    // The extra 0 must be dropped while typing, leaving the 32 characters of the key, which are
    // then accepted.
    QTest::newRow("33 characters are not taken") << key + QStringLiteral("0") << QString() << taken;
    QTest::newRow("a key still loading") << key << m_ctx.lang(1521) << int(KeyRefusal::Busy);
    // This row spells out its text instead of asking lang(), so it also fixes the English wording.
    QTest::newRow("the scan stopped")
            << key
            << QStringLiteral("Error! The key was not sent: the scan is stopped. A key is loaded into the radio module "
                              "while the scan listens: start the scan again, then enter the key.")
            << int(KeyRefusal::ScanStopped);
}

void TestScanDialogs::key()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(int, scanAnswer);
    platform::ScriptedDialogs dialogs;
    TFInsertKeyWireless dialog(m_ctx);
    dialog.show();
    auto *edit = dialog.findChild<QLineEdit *>("E_Key");
    QVERIFY(edit);
    // The text is typed key by key, so the edit's own limit on length takes part in the test.
    QTest::keyClicks(edit, typed);
    std::optional<WirelessKey> got;
    dialog.OnKey = [&](const WirelessKey &k) {
        got = k;
        return KeyRefusal(scanAnswer);
    };
    dialog.findChild<QPushButton *>("Btn_OK")->click();

    if (!error.isEmpty()) {
        QCOMPARE(dialogs.texts("error"), QStringList{error});
        // With Busy or ScanStopped the callback did receive the key and turned it down. A key of
        // wrong length or with a wrong digit must never reach it.
        QCOMPARE(bool(got), scanAnswer != int(KeyRefusal::None));
        QVERIFY(dialog.isVisible());
        // Closes the refused dialog too, so that the check at the end covers both ways out.
        dialog.reject();
    } else {
        QVERIFY(dialogs.messages.empty());
        QVERIFY(got);
        // Each pair of digits becomes one byte in the order typed: "01" gives 1 and the final "11"
        // gives 0x11, which is 17.
        const WirelessKey expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x11};
        QVERIFY(*got == expected);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The dialog keeps no key once it is closed.
    QVERIFY(edit->text().isEmpty());
}

void TestScanDialogs::startRegister_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The accepted range runs from 1 to 65535, the largest 16-bit number; 0 and 65536 lie just
    // outside it.
    QTest::newRow("0") << "0" << false;
    QTest::newRow("65535") << "65535" << true;
    QTest::newRow("65536") << "65536" << false;
    QTest::newRow("hexadecimal") << "$10" << true;
    QTest::newRow("empty") << "" << false;
}

void TestScanDialogs::startRegister()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    platform::ScriptedDialogs dialogs;
    TFScanModbusStart dialog(m_ctx);
    // The dialog is not shown in this test, so its widgets are built here before the edit is
    // looked up.
    dialog.ensureBuilt();
    dialog.findChild<QLineEdit *>("E_StartModAdd")->setText(text);
    dialog.Btn_OKClick();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // The stored register must equal the parsed text, so "$10" is kept as 16. The fallback of -1
    // could not pass for an accepted register.
    if (accepted)
        QCOMPARE(dialog.StartModAdd, core::parseInt(text, -1));
    else
        QCOMPARE(dialogs.texts("error"), QStringList{m_ctx.lang(1806)});
}

// Enter in the edit acts as OK, also for a register OK refuses.
void TestScanDialogs::startRegisterByEnter()
{
    platform::ScriptedDialogs dialogs;
    TFScanModbusStart dialog(m_ctx);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>("E_StartModAdd");
    edit->setFocus();
    edit->setText(QStringLiteral("0"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialogs.texts("error"), QStringList{m_ctx.lang(1806)});
    QVERIFY(dialog.isVisible());
    // The refusal left the dialog open, so the second try goes into the same edit.
    edit->setText(QStringLiteral("40"));
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.StartModAdd, 40);
}

void TestScanDialogs::startAddresses()
{
    platform::ScriptedDialogs dialogs;
    TFModbusStartAdd_SD dialog(m_ctx);
    // Each slave gets a row with its name in column 0 and a start address in column 1, which
    // begins as 1.
    dialog.setSlaves({"1 - 11", "2 - 22", "3 - 33"});
    auto *grid = dialog.findChild<QTableWidget *>("sga");
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2 - 22"));
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("1"));

    grid->item(1, 1)->setText("200");
    // 60000 is one above the highest address allowed. The message counts rows from 1, so grid row
    // 2 is reported as row 3.
    grid->item(2, 1)->setText("60000");
    dialog.Check_Data();
    QCOMPARE(dialogs.texts("error"),
             QStringList{"Error row 3!! Modbus Start Address must be between 1 and 59999"});
    // Row 3 still holds 60000, yet row 1 is now the one reported: the check goes from the top and
    // stops at the first bad row.
    grid->item(0, 1)->setText("");
    dialog.Check_Data();
    QCOMPARE(dialogs.texts("error").last(), QStringLiteral("Error row 1!! Modbus Start Address cannot be empty"));
    QVERIFY(dialog.result() != QDialog::Accepted);

    grid->item(0, 1)->setText("x");
    grid->item(2, 1)->setText("59999");
    // This third refusal is not compared by text; it is covered by the error count at the end.
    dialog.Check_Data(); // row 1 is no number
    grid->item(0, 1)->setText("7");
    dialog.Check_Data();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The addresses come back in row order, including the 200 entered before the refusals.
    QCOMPARE(dialog.startAddresses(), (QVector<qint32>{7, 200, 59999}));

    // With no slave there is no row to check.
    dialog.setSlaves({});
    dialog.Check_Data();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The three refused checks gave one error each; the accepted check and the one on an empty
    // grid added none.
    QCOMPARE(dialogs.texts("error").size(), 3);
}

QTEST_MAIN(TestScanDialogs)
#include "tst_ScanDialogs.moc"
