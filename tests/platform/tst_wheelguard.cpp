// The mouse wheel over lists and number boxes, in windows made after the
// program's start (which installs the one guard for all of them): over a
// list the user did not choose, the window or grid scrolls and the value
// stays; a list chosen with a click or a key takes the wheel.

#include "../parameters/pargen_fixtures.h"
#include "../shell/shell_fixtures.h"
#include "access/BACnetObjects.h"
#include "../access/grid_fixtures.h"
#include "parameters/ui/UParGen.h"
#include "window_fixtures.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using window_fixtures::wheelOver;

class TestWheelGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void communicationWindowScrolls();
    void gridListEditorKeepsItsItem();
    void numberBoxTakesWheelOnlyWhenChosen();

private:
    std::unique_ptr<shell_fixtures::Program> m_program;
};

void TestWheelGuard::initTestCase()
{
    m_program = std::make_unique<shell_fixtures::Program>(0);
    m_program->start();
}

void TestWheelGuard::cleanupTestCase()
{
    m_program.reset();
}

// Model 0's communication window on a screen lower than the window: its
// page scrolls under the pointer.
void TestWheelGuard::communicationWindowScrolls()
{
    auto ctx = pargen_test::context(0);
    parameters::TFParGen w(*ctx);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *scroll = w.findChild<QScrollArea *>("SB_Page");
    QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
    auto *serial = qobject_cast<QComboBox *>(w.control("CB_Serial_Modbus_Master"));
    QVERIFY(serial && serial->isVisible());
    QCOMPARE(serial->currentText(), QStringLiteral("RS232"));
    scroll->ensureWidgetVisible(serial);
    QScrollBar *bar = scroll->verticalScrollBar();
    const int notches = bar->value() < bar->maximum() ? -1 : 1;

    // Not chosen, and then focused by the program only: the page scrolls.
    for (bool programFocus : {false, true}) {
        if (programFocus)
            serial->setFocus();
        scroll->ensureWidgetVisible(serial);
        const int before = bar->value();
        QVERIFY(wheelOver(serial, notches));
        QCOMPARE(serial->currentText(), QStringLiteral("RS232"));
        QVERIFY2(bar->value() != before, programFocus ? "focused by the program" : "unfocused");
        QCOMPARE(serial->hasFocus(), programFocus); // the wheel gives no focus
    }

    // Chosen with a key (Tab, then back): the list turns.
    scroll->ensureWidgetVisible(serial);
    QTest::keyClick(&w, Qt::Key_Tab);
    QTest::keyClick(&w, Qt::Key_Backtab);
    QVERIFY(serial->hasFocus());
    const int before = bar->value();
    serial->setCurrentIndex(notches < 0 ? 0 : 1);
    QVERIFY(wheelOver(serial, notches));
    QCOMPARE(serial->currentIndex(), notches < 0 ? 1 : 0);
    QCOMPARE(bar->value(), before);
}

// A list cell's editor opened by a double click: the wheel scrolls the grid
// and the cell keeps its item.
void TestWheelGuard::gridListEditorKeepsItsItem()
{
    const access::GridDesc desc = access::BACnet_SetAccess_ModSlave_Desc(12).grids.first();
    const int col = tables_test::columnWithItem(desc, QStringLiteral("Analog Value"));
    QVERIFY(col >= 0);
    tables_test::ShownGrid shown(desc, 60);
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    access::AccessGrid *grid = shown.grid;
    grid->tableModel()->setCell(2, col, QStringLiteral("Analog Value"));
    grid->setFocus();
    grid->setCurrentCell(2, col);
    const QModelIndex cell = grid->currentIndex();
    grid->edit(cell); // as a double click opens it
    auto *editor = grid->viewport()->findChild<QComboBox *>();
    QVERIFY(editor && editor->isVisible());
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->currentText(), QStringLiteral("Analog Value"));

    QScrollBar *bar = grid->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QVERIFY(wheelOver(editor, -1));
    QCOMPARE(editor->currentText(), QStringLiteral("Analog Value"));
    QCOMPARE(grid->tableModel()->cell(2, col), QStringLiteral("Analog Value"));
    QVERIFY(bar->value() > 0);
}

// Number boxes in a scrolled page: the one that got the focus with the
// window does not take the wheel; the one chosen with Tab does.
void TestWheelGuard::numberBoxTakesWheelOnlyWhenChosen()
{
    QScrollArea scroll;
    auto *page = new QWidget;
    page->resize(200, 2000);
    auto *first = new QSpinBox(page);
    auto *second = new QSpinBox(page);
    first->move(10, 10);
    second->move(10, 60);
    scroll.setWidget(page);
    scroll.resize(240, 200);
    scroll.show();
    scroll.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&scroll));
    QScrollBar *bar = scroll.verticalScrollBar();
    first->setFocus();
    QVERIFY(first->hasFocus());

    QVERIFY(wheelOver(first, 1));
    QCOMPARE(first->value(), 0);
    QTest::keyClick(&scroll, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QVERIFY(wheelOver(second, 1));
    QCOMPARE(second->value(), 1);
    QCOMPARE(bar->value(), 0);
    QVERIFY(wheelOver(first, -1));
    QCOMPARE(first->value(), 0);
    QVERIFY(bar->value() > 0);
}

QTEST_MAIN(TestWheelGuard)
#include "tst_wheelguard.moc"
