// The communication editor window: its controls follow the layout, folding,
// the "." key, texts and the split between user edits and program-set values.

#include "parameters/ParGenFile.h"
#include "parameters/ParGenLayout.h"
#include "parameters/ui/UParGen.h"
#include "pargen_fixtures.h"
#include "platform/ui/DialogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace parameters;

class TestParGenWindow : public QObject
{
    Q_OBJECT

private slots:
    void widgetsFollowTheLayout_data();
    void widgetsFollowTheLayout();
    void foldAndUnfold();
    void userChoiceRelaysOut();
    void programSetValuesRunTheirReactions();
    void dotKey();
    void texts();
    void englishTexts();
    void model20TypeFixed();
    void controlsMadeOnFirstNeed();
    void tallWindowFitsTheScreen();
    void failedCheckShowsItsField_data();
    void failedCheckShowsItsField();
};

void TestParGenWindow::widgetsFollowTheLayout_data()
{
    QTest::addColumn<int>("model");
    for (int model : {0, 1, 12, 17, 21, 1001, 1002, 1003})
        QTest::addRow("%d", model) << model;
}

void TestParGenWindow::widgetsFollowTheLayout()
{
    QFETCH(int, model);
    auto ctx = pargen_test::context(model);
    TFParGen w(*ctx);
    LayoutState s;
    s.model = model;
    s.bacnetType = 0;
    const Layout l = computeLayout(s);
    for (int b = 0; b < BoxCount; ++b) {
        QGroupBox *box = w.groupBox(Box(b));
        QCOMPARE(!box->isHidden(), l.boxes[b].visible);
        if (l.boxes[b].visible)
            QCOMPARE(box->geometry(), QRect(8, l.boxes[b].top, 296, l.boxes[b].height));
    }
    QCOMPARE(w.size(), QSize(312, l.clientHeight));
    QCOMPARE(w.control("Btn_OK")->geometry(), QRect(74, l.buttonsTop, 112, 28));
    QCOMPARE(w.control("Btn_Cancel")->geometry(), QRect(192, l.buttonsTop, 112, 28));
    const auto &table = controlTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].name.isEmpty())
            continue;
        QWidget *c = w.control(table[i].name);
        QVERIFY2(c, qPrintable(table[i].name));
        QCOMPARE(c->objectName(), table[i].name);
        QCOMPARE(!c->isHidden(), l.controls[i].visible);
        QCOMPARE(c->pos(), QPoint(l.controls[i].x, l.controls[i].y));
    }
}

void TestParGenWindow::foldAndUnfold()
{
    auto ctx = pargen_test::context(12);
    TFParGen w(*ctx);
    auto *collapse = qobject_cast<QPushButton *>(w.control("Btn_BACnet_Collapse"));
    auto *expand = qobject_cast<QPushButton *>(w.control("Btn_BACnet_Expande"));
    QVERIFY(collapse && expand);
    QVERIFY(!collapse->isHidden() && expand->isHidden());
    QCOMPARE(collapse->toolTip(), QString("#204"));

    collapse->click();
    QCOMPARE(w.groupBox(GB_BACnet)->height(), 26);
    QCOMPARE(w.groupBox(GB_EtherNetIP)->y(), 166);
    QVERIFY(collapse->isHidden() && !expand->isHidden());
    QVERIFY(w.control("L_BACnet_IP")->isHidden());
    QVERIFY(!w.GB_Visible[GB_BACnet]);

    // A folded box stays folded through a change of type.
    auto *type = qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"));
    type->setCurrentIndex(1);
    emit type->activated(1);
    type->setCurrentIndex(0);
    emit type->activated(0);
    QCOMPARE(w.groupBox(GB_BACnet)->height(), 26);

    expand->click();
    QCOMPARE(w.groupBox(GB_BACnet)->height(), 413);
    QCOMPARE(w.height(), 899);

    qobject_cast<QPushButton *>(w.control("Btn_BACnet_Type_Collapse"))->click();
    qobject_cast<QPushButton *>(w.control("Btn_BACnet_Type_Expande"))->click();
    QCOMPARE(w.groupBox(GB_BACnet_Type)->height(), 57);
}

void TestParGenWindow::userChoiceRelaysOut()
{
    auto ctx = pargen_test::context(0);
    TFParGen w(*ctx);
    QVERIFY(!w.Is_Change);
    auto *type = qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"));
    // A program-set selection changes nothing else.
    type->setCurrentIndex(1);
    QVERIFY(w.groupBox(GB_BACnet_Serial)->isHidden());
    QVERIFY(!w.Is_Change);
    emit type->activated(1);
    QVERIFY(w.Is_Change);
    QVERIFY(!w.groupBox(GB_BACnet_Serial)->isHidden());
    QCOMPARE(w.groupBox(GB_BACnet)->title(), QString("#127"));
    QCOMPARE(w.groupBox(GB_BACnet)->height(), 190);
    QCOMPARE(w.groupBox(GB_Modbus_Master)->y(), 686);

    auto ctx17 = pargen_test::context(17);
    TFParGen snmp(*ctx17);
    auto *v3 = qobject_cast<QCheckBox *>(snmp.control("CB_PROFI_SNMP_Ver3"));
    v3->click();
    QCOMPARE(snmp.groupBox(GB_SNMP)->height(), 250);
    auto *level = qobject_cast<QComboBox *>(snmp.control("CB_PROFI_SNMP_Secure_Lev"));
    level->setCurrentIndex(2);
    emit level->activated(2);
    QCOMPARE(snmp.groupBox(GB_SNMP)->height(), 386);
    v3->click();
    QCOMPARE(snmp.groupBox(GB_SNMP)->height(), 179);
}

void TestParGenWindow::programSetValuesRunTheirReactions()
{
    auto ctx = pargen_test::context(17);
    TFParGen w(*ctx);
    ParGenValues v = ParGenValues::defaults();
    v.set("SNMP_VERSION3", "1");
    v.set("BACnet_Type", "1");
    w.loadFieldValues(v, readKeys(17));
    QCOMPARE(w.groupBox(GB_SNMP)->height(), 250);          // the switch's click ran
    QVERIFY(!w.groupBox(GB_BACnet_Serial)->isHidden());     // the type's change ran
    // Setting a field alone runs nothing.
    w.setFieldValue("SNMP_VERSION3", "0");
    QCOMPARE(w.groupBox(GB_SNMP)->height(), 250);
    QCOMPARE(w.fieldValues().value("SNMP_VERSION3"), QString("0"));
    QCOMPARE(w.fieldValues().value("SNMP_VER3_SECURITY_LEVEL"), QString("NoAuth NoPriv"));
}

void TestParGenWindow::dotKey()
{
    // Closing the changed window asks; the script answers Yes.
    platform::ScriptedDialogs dialogs;
    auto ctx = pargen_test::context(12);
    TFParGen w(*ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *ip4 = qobject_cast<QLineEdit *>(w.control("E_IP4"));
    ip4->clear();
    ip4->setFocus();
    QTest::keyClicks(ip4, "12.");
    QCOMPARE(ip4->text(), QString("12"));
    QCOMPARE(QApplication::focusWidget(), w.control("E_SM1"));

    // Tab follows the boxes from top to bottom: the type list comes first.
    w.control("CB_BACnet_Type")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.control("E_IP1"));

    auto *gat4 = qobject_cast<QLineEdit *>(w.control("E_GAT4"));
    gat4->setFocus();
    QTest::keyClick(gat4, '.');
    QCOMPARE(gat4->text(), QString("1"));
    QCOMPARE(QApplication::focusWidget(), gat4);

    // The next field must be able to take the focus: a hidden box stops the chain.
    auto *eip4 = qobject_cast<QLineEdit *>(w.control("E_EtherNetIP_IP4"));
    eip4->setFocus();
    qobject_cast<QPushButton *>(w.control("Btn_EtherNetIP_Collapse"))->click();
    w.groupBox(GB_EtherNetIP)->hide();
    QTest::keyClick(eip4, '.');
    QCOMPARE(eip4->text(), QString("11"));
    w.close();
}

void TestParGenWindow::texts()
{
    auto ctx = pargen_test::context(17);
    TFParGen w(*ctx);
    QCOMPARE(w.windowTitle(), QString("#123"));
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_SW_Code"))->text(), ctx->Product_Code());
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_SW_Desc"))->text(), QString("#124"));
    QCOMPARE(qobject_cast<QPushButton *>(w.control("Btn_OK"))->text(), QString("#125"));
    QCOMPARE(w.groupBox(GB_SNMP)->title(), QString(" SNMP "));
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_SNMP_Contact"))->text(), QString("Contact"));
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_PROFI_SNMP_User"))->text(), QString("#1937"));
    QCOMPARE(qobject_cast<QCheckBox *>(w.control("CB_PROFI_SNMP_Ver3"))->text(), QString("#1936"));
    QCOMPARE(w.control("Btn_SNMP_Collapse")->toolTip(), QString());
    QCOMPARE(qobject_cast<QLineEdit *>(w.control("E_PROFI_SNMP_Auth_Pass"))->echoMode(), QLineEdit::Password);
    auto *wire = qobject_cast<QComboBox *>(w.control("CB_SD_Wire_Present_MBus"));
    QCOMPARE(wire->itemText(1), QString("#1227"));

    // A label shows "&&" as one "&"; a language change re-applies the texts.
    ctx->Language_Table.setText(1937, "User && Name");
    w.Set_Lang();
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_PROFI_SNMP_User"))->text(), QString("User & Name"));

    // A long stored text is not cut; typing stops at the limit.
    auto *station = qobject_cast<QLineEdit *>(w.control("E_SNMP_Name_of_Station"));
    w.setFieldValue("SNMP_Name_of_Station", QString(20, 'a'));
    QCOMPARE(station->text().size(), 20);
    station->clear();
    QTest::keyClicks(station, QString(18, 'b'));
    QCOMPARE(station->text().size(), 15);
}

void TestParGenWindow::englishTexts()
{
    core::AppContext ctx(12);
    ctx.Language_Table.Load_English_Texts();
    TFParGen w(ctx);
    QCOMPARE(w.windowTitle(), QString("Set Communication"));
    QCOMPARE(w.groupBox(GB_BACnet)->title(), QString(" BACnet "));
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_BACnet_Dev_Name"))->text(), QString("BACnet Device Name"));
    auto *type = qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"));
    type->setCurrentIndex(1);
    emit type->activated(1);
    QCOMPARE(w.groupBox(GB_EtherNetIP)->title(), QString(" EtherNet/IP "));
}

void TestParGenWindow::model20TypeFixed()
{
    auto ctx = pargen_test::context(20);
    TFParGen w(*ctx);
    auto *type = qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"));
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->currentIndex(), 0);
    QVERIFY(!type->isEnabled());
    auto ctx1 = pargen_test::context(1);
    TFParGen w1(*ctx1);
    QCOMPARE(qobject_cast<QComboBox *>(w1.control("CB_BACnet_Type"))->count(), 3);
    QCOMPARE(qobject_cast<QComboBox *>(w1.control("CB_BACnet_Ser_Baud"))->count(), 9);
}

// Creation makes no controls; a language change before they exist re-titles
// the window, and the controls come with the texts current when first needed.
void TestParGenWindow::controlsMadeOnFirstNeed()
{
    auto ctx = pargen_test::context(17);
    TFParGen w(*ctx);
    QVERIFY(w.findChildren<QWidget *>().isEmpty());
    ctx->Language_Table.setText(123, "Title");
    ctx->Language_Table.setText(1937, "User");
    ctx->Language_Table.setText(1227, "Wire");
    w.Set_Lang();
    QCOMPARE(w.windowTitle(), QString("Title"));
    QVERIFY(w.findChildren<QWidget *>().isEmpty());
    QVERIFY(!w.fieldValues().value("SNMP_VERSION3").isEmpty());
    QCOMPARE(qobject_cast<QLabel *>(w.control("L_PROFI_SNMP_User"))->text(), QString("User"));
    QCOMPARE(qobject_cast<QComboBox *>(w.control("CB_SD_Wire_Present_MBus"))->itemText(1), QString("Wire"));
    LayoutState s;
    s.model = 17;
    QCOMPARE(w.size(), QSize(312, computeLayout(s).clientHeight));
}

void TestParGenWindow::tallWindowFitsTheScreen()
{
    auto ctx = pargen_test::context(12);
    TFParGen w(*ctx);
    LayoutState s;
    s.model = 12;
    s.bacnetType = 0;
    const Layout l = computeLayout(s);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int room = w.screen()->availableGeometry().height();
    QVERIFY2(l.clientHeight > room, "the offscreen screen must be lower than the window");

    // The window fits; OK and Cancel lie inside it, below the scrolling page.
    QVERIFY(w.frameGeometry().height() <= room);
    auto *scroll = w.findChild<QScrollArea *>("SB_Page");
    QVERIFY(scroll);
    for (const char *name : {"Btn_OK", "Btn_Cancel"}) {
        QWidget *b = w.control(name);
        QVERIFY(w.rect().contains(b->geometry()));
        QVERIFY(b->y() >= scroll->geometry().bottom());
    }
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The page keeps the computed layout.
    QCOMPARE(w.groupBox(GB_BACnet)->geometry(), QRect(8, l.boxes[GB_BACnet].top, 296, l.boxes[GB_BACnet].height));
    QCOMPARE(scroll->widget()->height(), l.buttonsTop);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QWidget *last = w.groupBox(GB_EtherNetIP);
    QVERIFY(scroll->viewport()->rect().contains(last->mapTo(scroll->viewport(), QPoint(0, last->height() - 1))));
}

void TestParGenWindow::failedCheckShowsItsField_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("box");          // folded before OK
    QTest::addColumn<QStringList>("changes"); // "key=value" over the defaults
    QTest::addColumn<QString>("field");
    QTest::newRow("EtherNet/IP byte count") << 12 << int(GB_EtherNetIP) << QStringList{"EtherNetIP_NB_IN=600"}
                                            << "EtherNetIP_NB_IN";
    QTest::newRow("SNMPv3 user") << 17 << int(GB_SNMP) << QStringList{"SNMP_VERSION3=1", "SNMP_VER3_USER="}
                                 << "SNMP_VER3_USER";
}

void TestParGenWindow::failedCheckShowsItsField()
{
    QFETCH(int, model);
    QFETCH(int, box);
    QFETCH(QStringList, changes);
    QFETCH(QString, field);
    platform::ScriptedDialogs dialogs;
    auto ctx = pargen_test::context(model);
    TFParGen w(*ctx);
    ParGenValues values = editorDefaults(model);
    QStringList keys;
    for (const QString &change : changes) {
        values.set(change.section('=', 0, 0), change.section('=', 1));
        keys << change.section('=', 0, 0);
    }
    w.show(); // showing loads the (missing) file first
    w.loadFieldValues(values, keys);
    const BoxSpec &spec = boxTable()[box];
    qobject_cast<QPushButton *>(w.control(spec.collapseButton()))->click();
    QVERIFY(!w.GB_Visible[box]);

    qobject_cast<QPushButton *>(w.control("Btn_OK"))->click();
    QCOMPARE(dialogs.texts("error").size(), 1);
    QVERIFY(w.GB_Visible[box]);
    QWidget *target = w.control(controlTable()[controlForKey(field)].name);
    QVERIFY(target->isVisible());
    QCOMPARE(w.focusWidget(), target);
}

QTEST_MAIN(TestParGenWindow)
#include "tst_pargen_window.moc"
