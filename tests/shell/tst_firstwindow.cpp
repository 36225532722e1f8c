// What the main window makes for its first frame: labels sized as QLabel
// sizes them, and the step buttons its model shows, the others made when
// something asks for one.

#include "platform/ui/DialogService.h"
#include "shell/MainLayout.h"
#include "shell/ui/UMelvastrineFirmWare.h"
#include "shell/ui/Widgets.h"
#include "shell_fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

class TestFirstWindow : public QObject
{
    Q_OBJECT

private slots:
    void labelSizedAsQLabel_data();
    void labelSizedAsQLabel();
    void stepButtonsMadeAtNeed();
};

void TestFirstWindow::labelSizedAsQLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QFont bold;
    bold.setBold(true);
    QFont title = bold;
    title.setPixelSize(26);
    const std::pair<const char *, QFont> fonts[] = {{"normal", QFont()}, {"bold", bold}, {"26 px bold", title}};
    const std::pair<const char *, QString> texts[] = {
        {"word", QStringLiteral("Begin")},
        {"spaces at the ends", QStringLiteral("  None Configuration Opened ")},
        {"ampersands", QStringLiteral("Scan && Decode")},
        {"tab", QStringLiteral("Code\tValue")},
        {"two lines", QStringLiteral("first line\nsecond, longer line")},
        {"right to left", QString::fromUtf8("שלום עולם")},
        {"right to left first", QString::fromUtf8("שלום BACnet")},
        {"left to right first", QString::fromUtf8("BACnet שלום")},
        {"accents and Cyrillic", QString::fromUtf8("Configuración Привет")},
        {"outside the font", QString::fromUtf8("設定 x")},
    };
    for (const auto &[textName, text] : texts) {
        for (const auto &[fontName, font] : fonts)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(textName, fontName))) << text << font;
    }
}

void TestFirstWindow::labelSizedAsQLabel()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QWidget window;
    QLabel *label = shell::ui::makeLabel(&window, "L_Test", 16, 84);
    label->setFont(font);
    shell::ui::setLabel(label, QStringLiteral("a longer text set first"));
    shell::ui::setLabel(label, text);

    auto *byQt = new QLabel(&window);
    byQt->setTextFormat(Qt::PlainText);
    byQt->setFont(font);
    byQt->setText(label->text());
    byQt->adjustSize();
    QCOMPARE(label->geometry(), QRect(QPoint(16, 84), byQt->size()));
}

void TestFirstWindow::stepButtonsMadeAtNeed()
{
    platform::ScriptedDialogs dialogs;
    shell_fixtures::Program program(7);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    const shell::MainLayout layout = shell::mainLayout(7);

    // Made at start: the header's three and the model's step buttons, these
    // in the order of the step buttons, which is the focus chain's.
    QStringList made;
    for (QWidget *next = w.nextInFocusChain(); next != &w; next = next->nextInFocusChain()) {
        if (qobject_cast<QPushButton *>(next))
            made << next->objectName();
    }
    QStringList expected{"Btn_Info", "Btn_Opz", "Btn_Close"};
    for (const shell::StepButton &b : shell::stepButtons()) {
        if (shell::showsStepButton(layout, QLatin1String(b.name)))
            expected << QLatin1String(b.name);
    }
    QCOMPARE(made, expected);

    // Another model's button, asked for, is made once, hidden, with its caption.
    QPushButton *knx = w.button(QStringLiteral("Btn_KNX_Access"));
    QVERIFY(knx);
    QVERIFY(knx->isHidden());
    QCOMPARE(knx->text(), QStringLiteral("KNX Access"));
    QCOMPARE(w.button(QStringLiteral("Btn_KNX_Access")), knx);
    QVERIFY(!w.button(QStringLiteral("Btn_Unknown")));
    QVERIFY(dialogs.messages.empty());
}

QTEST_MAIN(TestFirstWindow)
#include "tst_firstwindow.moc"
