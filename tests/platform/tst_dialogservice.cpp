// Where the real dialog service opens its message boxes: over the caller's
// window, never at the top-left corner of the screen.

#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestDialogService : public QObject
{
    Q_OBJECT

private slots:
    void boxOpensOverItsWindow_data();
    void boxOpensOverItsWindow();
};

void TestDialogService::boxOpensOverItsWindow_data()
{
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("fromChild"); // the caller passes a control, not its window
    QTest::newRow("shown window") << true << false;
    QTest::newRow("control of a shown window") << true << true;
    QTest::newRow("window not shown yet") << false << false;
}

void TestDialogService::boxOpensOverItsWindow()
{
    QFETCH(bool, windowShown);
    QFETCH(bool, fromChild);
    QWidget window;
    window.setGeometry(420, 300, 300, 200);
    auto *field = new QLineEdit(&window);
    if (windowShown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Records where the box opened, then answers it.
    QRect box;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box = shown->frameGeometry();
            shown->accept();
        }
    });
    poll.start(10);
    platform::WidgetDialogService service;
    service.error(fromChild ? static_cast<QWidget *>(field) : &window, QStringLiteral("Error"));
    QVERIFY(box.isValid());

    const QPoint centre = box.center();
    if (windowShown) {
        QVERIFY2(window.frameGeometry().contains(centre), qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    } else {
        // In the middle of the screen, where the main window will open.
        const QPoint screenCentre = window.screen()->availableGeometry().center();
        QVERIFY2((centre - screenCentre).manhattanLength() <= 4,
                 qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    }
}

QTEST_MAIN(TestDialogService)
#include "tst_dialogservice.moc"
