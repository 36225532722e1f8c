// The About box and the link to the maker's product page.

#include "platform/ui/DialogService.h"
#include "shell/ProductPage.h"
#include "shell/ui/UAbout.h"
#include "shell/ui/Widgets.h"
#include "shell_fixtures.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The picture shows something, and nothing touches its left or right edge:
// a name wider than the picture would be cut at both.
bool inkFitsWidth(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    bool ink = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            if (x == 0 || x == image.width() - 1)
                return false;
            ink = true;
        }
    }
    return ink;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { shell::ui::setUrlOpener(nullptr); }
    void aboutBox_data();
    void aboutBox();
    void productPage();
};

void TestAbout::aboutBox_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("texts");   // description, code, version, manual
    QTest::newRow("12") << 12
                        << QStringList{"BACnet / EtherNet/IP - Converter", "QS52332", "1.004", "QM52332"};
    QTest::newRow("20") << 20 << QStringList{"M-Bus / BACnet - Converter", "QSXDV001", "2.001", "QMXDV001"};
    QTest::newRow("2016") << 2016
                          << QStringList{"Gateway BACnet IP/MS TP server - KNX TP", "RV-PL-DN4-KM", "1.009",
                                         "MRPLDN4KM"};
}

void TestAbout::aboutBox()
{
    QFETCH(int, model);
    QFETCH(QStringList, texts);
    platform::ScriptedDialogs dialogs;
    QList<QUrl> opened;
    shell::ui::setUrlOpener([&](const QUrl &url) { opened.append(url); });
    shell_fixtures::Program program(model);
    shell::ui::TFMelvastrineFirmWare &w = program.start();

    QDialog *shown = nullptr;
    dialogs.onExec = [&](QDialog *d) -> int {
        shown = d;
        static_cast<shell::ui::TFAbout *>(d)->FormShow();
        return QDialog::Accepted;
    };
    w.button("Btn_Info")->click();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), QStringLiteral("FAbout"));
    QCOMPARE(shown->size(), QSize(406, 148));
    QCOMPARE(shown->windowTitle(), QStringLiteral("About..."));
    QStringList actual;
    for (const char *name : {"Label2", "Label9", "Label10", "Label12"})
        actual.append(shown->findChild<QLabel *>(name)->text());
    QCOMPARE(actual, texts);

    const bool oem = model == 2016;
    QCOMPARE(shown->findChild<QLabel *>("I_Pralvo")->isHidden(), !oem);
    QCOMPARE(shown->findChild<QLabel *>("Image2")->isHidden(), oem);
    QCOMPARE(shown->findChild<QLabel *>("Label4")->isHidden(), oem);
    if (oem) {
        // The stand-in logo fits its box, in the About box and the main window.
        QVERIFY(inkFitsWidth(shown->findChild<QLabel *>("I_Pralvo")->pixmap()));
        QVERIFY(inkFitsWidth(w.findChild<QLabel *>("I_Pralvo")->pixmap()));
    }
    // The web address is shown whole, inside the box.
    QVERIFY(shown->rect().contains(shown->findChild<QLabel *>("Label4")->geometry()));

    // A click on the logo, the address or the main window's address.
    QTest::mouseClick(shown->findChild<QLabel *>(oem ? "I_Pralvo" : "Label4"), Qt::LeftButton);
    w.L_KavrelClick();
    if (oem) {
        QVERIFY(opened.isEmpty());
    } else {
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0), opened.at(1));
        QCOMPARE(QUrlQuery(opened.at(0)).queryItemValue("frompg"), texts.at(1));
    }
}

void TestAbout::productPage()
{
    const QUrl url = shell::productPageUrl(12, "www.example.invalid");
    QCOMPARE(url.host(), QStringLiteral("www.example.invalid"));
    QCOMPARE(url.path(), QStringLiteral("/HOME/default.asp"));
    QCOMPARE(url.query(), QStringLiteral("frompg=QS52332"));
    QVERIFY(shell::productPageUrl(2016).isEmpty());
    QVERIFY(shell::productPageUrl(5).isEmpty());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
