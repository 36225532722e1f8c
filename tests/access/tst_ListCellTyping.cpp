// Typing into the list cells of the program's grids, key by key through the
// window as the user's keyboard does: an item's whole name, spaces included,
// picks that item; text that names no item is refused with a word and the
// cell keeps what it held.

#include "access/BACnetBDT.h"
#include "access/BACnetObjects.h"
#include "access/CANFrames.h"
#include "access/CANopenAccess.h"
#include "access/DMXDefVal.h"
#include "access/DNet.h"
#include "access/KNXAccess.h"
#include "access/ModbusRequests.h"
#include "access/PGNTables.h"
#include "access/SNMPManager.h"
#include "access/SNMPTrap.h"
#include "access/ui/AccessGrid.h"
#include "mbus/TemplateTables.h"
#include "grid_fixtures.h"

#include <QComboBox>
#include <QStyleHints>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(access::GridDesc)

using namespace access;

namespace {

struct NamedGrid
{
    QString name;
    GridDesc grid;
};

// Every grid whose description the program builds from a table, with the
// model that shows it.
QVector<NamedGrid> grids()
{
    QVector<NamedGrid> all;
    const auto add = [&all](const QString &editor, const EditorDesc &desc) {
        for (const GridDesc &g : desc.grids)
            all.append({editor + QLatin1Char(' ') + g.objectName, g});
    };
    add(QStringLiteral("Modbus"), SetAccess_Desc());
    add(QStringLiteral("Modbus TCP"), SetAccessTCP_Desc());
    add(QStringLiteral("BACnet model 12"), BACnet_SetAccess_ModSlave_Desc(12));
    add(QStringLiteral("BACnet model 16"), BACnet_SetAccess_ModSlave_Desc(16));
    add(QStringLiteral("BACnet Modbus master"), BACnet_SetAccess_ModbusM_Desc());
    add(QStringLiteral("BDT"), BACnet_BDT_Desc());
    add(QStringLiteral("CAN receive"), CAN_Frames_Desc(CanDirection::Receive));
    add(QStringLiteral("CAN send"), CAN_Frames_Desc(CanDirection::Send));
    add(QStringLiteral("CANopen SDO server"), CANopen_Desc(CANopen::Table::SdoServer));
    add(QStringLiteral("CANopen SDO client"), CANopen_Desc(CANopen::Table::SdoClient));
    add(QStringLiteral("CANopen PDO"), CANopen_Desc(CANopen::Table::Pdo));
    add(QStringLiteral("DMX"), DMX_DefVal_Desc());
    add(QStringLiteral("DNet"), DNet_Desc());
    add(QStringLiteral("KNX"), KNX_Access_Desc());
    add(QStringLiteral("J1939 receive"), PGN_Desc(PgnTable::ReceiveJ1939));
    add(QStringLiteral("J1939 transmit"), PGN_Desc(PgnTable::TransmitJ1939));
    add(QStringLiteral("NMEA receive"), PGN_Desc(PgnTable::ReceiveNMEA));
    add(QStringLiteral("NMEA transmit"), PGN_Desc(PgnTable::TransmitNMEA));
    add(QStringLiteral("SNMP manager"), SNMP_Manager_Desc({QStringLiteral("public")}));
    add(QStringLiteral("SNMP trap"), SNMP_Trap_Desc({QStringLiteral("public")}));
    all.append({QStringLiteral("M-Bus template objects"), mbus::objectsGridDesc()});
    all.append({QStringLiteral("M-Bus template requests"), mbus::requestsGridDesc()});
    return all;
}

// A shown grid (rows 3) and the user's keys to it.
struct ShownGrid : tables_test::ShownGrid
{
    using tables_test::ShownGrid::ShownGrid;

    // Each character as one key press to the window that has the keyboard
    // (the open list's, once a list is open).
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            QWindow *target = QGuiApplication::focusWindow();
            QTest::keyClick(target, c.toLatin1());
        }
    }
    static void press(Qt::Key key) { QTest::keyClick(QGuiApplication::focusWindow(), key); }

    // Opens the cell by typing into it and ends with Return.
    QString typedInto(int col, const QString &text)
    {
        grid->tableModel()->setCell(1, col, QString());
        grid->setFocus();
        grid->setCurrentCell(1, col);
        type(text);
        press(Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid->tableModel()->cell(1, col);
    }
};

} // namespace

class TestListCellTyping : public QObject
{
    Q_OBJECT
private slots:
    // Keys here come one after another; a stall of the test between two of
    // them (a loaded machine) must not end the typed name.
    void initTestCase() { QApplication::setKeyboardInputInterval(60000); }

    // One row per list column of every grid: each item typed whole.
    void wholeNamePicksItem_data()
    {
        QTest::addColumn<GridDesc>("desc");
        QTest::addColumn<int>("col");
        for (const NamedGrid &g : grids()) {
            for (int c = 0; c < g.grid.columns.size(); ++c) {
                const ColumnDesc &column = g.grid.columns.at(c);
                if (column.kind == CellKind::List && !column.hidden && !column.items.isEmpty())
                    QTest::addRow("%s column %d", qPrintable(g.name), c) << g.grid << c;
            }
        }
    }
    void wholeNamePicksItem()
    {
        QFETCH(GridDesc, desc);
        QFETCH(int, col);
        ShownGrid shown(desc);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        for (const QString &item : desc.columns.at(col).items)
            QCOMPARE(shown.typedInto(col, item), item);
    }

    // Text that names no item: the cell keeps what it held, and a word says
    // why beside the cell.
    void textNamingNoItemIsRefusedWithAWord()
    {
        GridDesc desc = SetAccess_Desc().grids.first();
        const int col = tables_test::columnWithItem(desc, QStringLiteral("Holding Register"));
        QVERIFY(col > 0);
        ShownGrid shown(desc);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QCOMPARE(shown.typedInto(col, QStringLiteral("Holding Regiter")), QString());
        auto *notice = shown.grid->findChild<QLabel *>(QStringLiteral("cellNotice"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("No item of this list begins with: Holding Regiter"));

        // A whole name then picks its item and the notice goes.
        QCOMPARE(shown.typedInto(col, QStringLiteral("Input Register")), QStringLiteral("Input Register"));
        QVERIFY(!notice->isVisible());
    }

    // A click on the cell that already has the keyboard, then typing at
    // once (before the click's own delayed opening of the cell): the typed
    // name still picks the item in that cell, and no other row opens.
    void typingRightAfterClickOnCurrentCell()
    {
        const GridDesc desc = BACnet_SetAccess_ModSlave_Desc(12).grids.first();
        const int col = tables_test::columnWithItem(desc, QStringLiteral("Analog Value"));
        QVERIFY(col >= 0);
        ShownGrid shown(desc, 8);
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        AccessGrid *grid = shown.grid;
        grid->tableModel()->setCell(2, col, QStringLiteral("Analog Value"));
        grid->setFocus();
        grid->setCurrentCell(7, col);
        const QRect cell = grid->visualRect(grid->currentIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ShownGrid::type(QStringLiteral("Binary Input"));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
        ShownGrid::press(Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(grid->tableModel()->cell(7, col), QStringLiteral("Binary Input"));
        QCOMPARE(grid->tableModel()->cell(2, col), QStringLiteral("Analog Value"));
    }
};


QTEST_MAIN(TestListCellTyping)
#include "tst_ListCellTyping.moc"
