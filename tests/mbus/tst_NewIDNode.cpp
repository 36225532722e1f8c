// The new node identifier dialog: its modes, checks and kept texts.

#include "mbus/ui/UNewIDNode.h"
#include "cut_texts.h"
#include "mbus_editor_fixtures.h"
#include "platform/ui/DialogService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mbus;

// Each test sets up a TFNewIDNode through its fields and edits, presses a button or a key, and
// reads the outcome from result(), the window's visibility and the messages that ScriptedDialogs
// collected. okButton runs once for each row of okButton_data, while the tests after it reuse one
// dialog over several steps, so a step there starts from what the step before left. The metatype
// declaration lets a test data column carry a whole MBusNetwork.
Q_DECLARE_METATYPE(mbus::MBusNetwork)

class TestNewIDNode : public QObject
{
    Q_OBJECT

private slots:
    void okButton_data();
    void okButton();
    void cancelAfterErrorKeepsTexts();
    void keysActAsButtons();
    void textsShownWhole();
};

void TestNewIDNode::okButton_data()
{
    // A row streams its values in this column order and with these types. The last column is the
    // number that follows the # in the error text.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MBusNetwork>("nodes");
    QTest::addColumn<int>("expected"); // 0: closes with OK

    // Each network has 5 taken in one kind of address only, with 1 in the other. So a new primary
    // 5 passes beside secondary5 but collides with primary5 and gives 338.
    const MBusNetwork secondary5{mbus_test::wiredNode(1, 5, 1)};
    const MBusNetwork primary5{mbus_test::wiredNode(5, 1, 0)};
    QTest::newRow("primary 5 beside secondary 5") << 1 << false << "5" << secondary5 << 0;
    // The $ form must collide with the stored 5, so the comparison is by number and not by the
    // typed characters.
    QTest::newRow("primary 5 beside primary 5") << 1 << false << "$05" << primary5 << 338;
    QTest::newRow("secondary 5 beside secondary 5") << 1 << true << "5" << secondary5 << 338;
    // The limits are tried from both sides: 256 is refused as a primary address, 100000000 is the
    // first nine-digit secondary address, and 99999999 still passes.
    QTest::newRow("primary 256") << 1 << false << "256" << MBusNetwork{} << 284;
    QTest::newRow("secondary 100000000") << 1 << true << "100000000" << MBusNetwork{} << 285;
    QTest::newRow("secondary 99999999") << 1 << true << "99999999" << MBusNetwork{} << 0;
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit number can hold.
    QTest::newRow("wireless 4294967296") << 2 << false << "4294967296" << MBusNetwork{} << 1230;
    QTest::newRow("wireless 0") << 2 << false << "0" << primary5 << 0;
    QTest::newRow("wireless text") << 2 << false << "abc" << MBusNetwork{} << 1230;
    // The same text gives 1230 in mode 2, but mode 3 is expected to close with OK on it.
    QTest::newRow("mode 3") << 3 << false << "abc" << primary5 << 0;
}

void TestNewIDNode::okButton()
{
    QFETCH(int, mode);
    QFETCH(bool, secondary);
    QFETCH(QString, text);
    QFETCH(MBusNetwork, nodes);
    QFETCH(int, expected);
    QTemporaryDir dir;
    auto ctx = mbus_test::context(1, dir.path());
    platform::ScriptedDialogs dialogs;
    TFNewIDNode d(*ctx);
    d.Form_Type = mode;
    // The dialog gets a pointer, so the network must outlive its use. It is declared before the
    // dialog and therefore destroyed after it.
    d.Network = &nodes;
    d.setSecondaryChosen(secondary);
    // The edit not chosen holds 1, as a node carries an address it is not polled by.
    d.setTexts(secondary ? QStringLiteral("1") : text, secondary ? text : QStringLiteral("1"));
    d.setWirelessText(text);
    d.show();
    QCOMPARE(d.size(), QSize(265, 195));
    QCOMPARE(d.control("E_Primary")->isVisible(), mode == 1);
    QCOMPARE(d.control("E_wMBus_Add")->isVisible(), mode != 1);
    qobject_cast<QPushButton *>(d.control("Btn_OK"))->click();
    if (expected == 0) {
        QVERIFY(dialogs.messages.empty());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    } else {
        // A repeated meter is followed by the node that reads it.
        const QStringList errors = dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        // A message may carry details after a colon: "#338: node 1 (ID 5 - )" is cut to "#338",
        // while a text without a colon comes back whole.
        QCOMPARE(errors.front().section(QLatin1Char(':'), 0, 0), QStringLiteral("#") + QString::number(expected));
        QVERIFY(d.isVisible());
    }
}

void TestNewIDNode::cancelAfterErrorKeepsTexts()
{
    QTemporaryDir dir;
    auto ctx = mbus_test::context(1, dir.path());
    platform::ScriptedDialogs dialogs;
    TFNewIDNode d(*ctx);
    // A fresh dialog starts with 1 in all three edits, so the 300 found at the end can only be the
    // text typed below.
    QCOMPARE(d.primaryText(), QStringLiteral("1"));
    QCOMPARE(d.secondaryText(), QStringLiteral("1"));
    QCOMPARE(d.wirelessText(), QStringLiteral("1"));
    d.Form_Type = 1;
    d.show();
    qobject_cast<QLineEdit *>(d.control("E_Primary"))->setText(QStringLiteral("300"));
    qobject_cast<QPushButton *>(d.control("Btn_OK"))->click();
    QCOMPARE(dialogs.texts(), QStringList{"#284"});
    qobject_cast<QPushButton *>(d.control("Btn_Cancel"))->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // Showing the dialog again must not put the starting text back, even after a refusal and a
    // Cancel.
    d.show();
    QCOMPARE(d.primaryText(), QStringLiteral("300"));
}

// Enter in an address edit acts as OK, also for an address OK refuses;
// Escape as Cancel.
void TestNewIDNode::keysActAsButtons()
{
    QTemporaryDir dir;
    auto ctx = mbus_test::context(1, dir.path());
    platform::ScriptedDialogs dialogs;
    const MBusNetwork nodes{mbus_test::wiredNode(5, 1, 0)};
    TFNewIDNode d(*ctx);
    d.Form_Type = 1;
    d.Network = &nodes;
    d.show();
    // Key events are sent only once the window is up, so that the edit can hold the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *primary = qobject_cast<QLineEdit *>(d.control("E_Primary"));
    primary->setFocus();
    primary->setText(QStringLiteral("5"));
    QTest::keyClick(primary, Qt::Key_Return);
    // The list has exactly one entry, so one press of Enter must run the check once and not a
    // second time through the button.
    QCOMPARE(dialogs.texts(), QStringList{"#338: node 1 (ID 5 - )"});
    QVERIFY(d.isVisible());

    primary->setText(QStringLiteral("6"));
    // Key_Return above is the main key and Key_Enter the one on the keypad; both have to act as
    // OK.
    QTest::keyClick(primary, Qt::Key_Enter);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());

    // The accepted address closed the window, so it is opened again to receive Escape.
    d.show();
    QTest::keyClick(primary, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

// At its fixed size, in the English texts and the platform's font (DejaVu
// Sans offscreen), the dialog cuts no text, and an address edit shows the
// eight digits of a secondary address.
void TestNewIDNode::textsShownWhole()
{
    QTemporaryDir dir;
    auto ctx = mbus_test::context(1, dir.path());
    // Without this table the texts are short numbers such as #284, and measuring them would say
    // nothing about the real labels.
    ctx->Language_Table.Load_English_Texts();
    TFNewIDNode d(*ctx);
    // The two modes show different edits, so each is measured after its own show.
    for (const int mode : {1, 2}) {
        d.Form_Type = mode;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(mbus_test::cutTexts(d), QStringList());
        d.hide();
    }
    const auto *edit = qobject_cast<QLineEdit *>(d.control("E_Secondary"));
    QVERIFY(edit->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 12 <= edit->width());
}

// The generated main creates the application object that widgets need. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNewIDNode)
#include "tst_NewIDNode.moc"
