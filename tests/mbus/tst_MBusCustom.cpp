// The custom device form: never opened by a step command, and its import
// parser over a short text.

#include "core/ModelTable.h"
#include "mbus/MBusCustom.h"
#include "mbus/ui/UMBus_Custom.h"
#include "shell/MainLayout.h"
#include "shell/StepCommands.h"

#include <QtTest>

// Exercises the custom device code through entry points that need no open form: the step command
// lookup, the template import parser and the column width rule. The first test walks the whole
// model table, the next two hand the parser lines held in memory, and the last runs the width rule
// once for each row of its data function. The tests share no state, so their order does not
// matter.
class TestMBusCustom : public QObject
{
    Q_OBJECT

private slots:
    void noStepOpensTheForm();
    void importParser();
    void longLineReadOnce();
    void columnRule_data();
    void columnRule();
};

void TestMBusCustom::noStepOpensTheForm()
{
    // The two scan and M-Bus buttons are put in front for each model, so they are looked up even
    // where the main layout does not place them. A name that then appears twice is just looked up
    // twice.
    for (const core::ModelInfo &m : core::modelTable()) {
        QStringList buttons{QStringLiteral("Btn_ScanDecode"), QStringLiteral("Btn_MBus")};
        for (const shell::ButtonPlace &b : shell::mainLayout(m.productType).buttons)
            buttons.append(b.name);
        for (const QString &b : buttons)
            QVERIFY2(shell::stepCommand(b, m.productType).target != QLatin1String("TFMBus_Custom"), qPrintable(b));
    }
}

void TestMBusCustom::importParser()
{
    // The text before the first template belongs to no device and is dropped. The key is matched
    // in either case and with blanks around it, and the name ends at the first semicolon. "Empty"
    // gets no variable line and yields no device, so three templates give two.
    const QStringList lines{
        "header line outside a device",
        "  nome template = Heat meter ; kind 1 ",
        "x1;2;4;0;1;1;68 0B;2;7;2;3;Flow;Flow temperature;62;1",
        "xHeader; 9;; 12;0;0;68;5",
        ";;; end",
        "NOME TEMPLATE = Empty",
        "NOME TEMPLATE = Water;x",
        "x3;5",
    };
    const QVector<mbus::TDevice_MBus> devices = mbus::Import_Devices_Template(lines);
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(0).Description, QStringLiteral("Heat meter"));
    QCOMPARE(devices.at(1).Description, QStringLiteral("Water"));

    QCOMPARE(devices.at(0).MBusVars.size(), 2);
    const mbus::TMBusVariable &full = devices.at(0).MBusVars.at(0);
    QCOMPARE(full.Header_Frame, false);
    QCOMPARE(full.Frame, 1);
    QCOMPARE(full.Position, 2);
    QCOMPARE(full.Dimension, 4);
    QCOMPARE(full.Position_Data, 0);
    QCOMPARE(full.Customer_Spec, true);
    QCOMPARE(full.ReadWrite, true);
    QCOMPARE(full.Frame_Write, QStringLiteral("68 0B"));
    QCOMPARE(full.FrameW_Len, 2);
    QCOMPARE(full.Dev_Instance, 7);
    QCOMPARE(full.Object_Type, 2);
    QCOMPARE(full.Object_Inst, 3);
    QCOMPARE(full.Object_Name, QStringLiteral("Flow"));
    QCOMPARE(full.Description, QStringLiteral("Flow temperature"));
    QCOMPARE(full.Units, 62);
    QCOMPARE(full.Post_Ope, 1);

    // A header frame: no frame or position, its data position read, an
    // empty dimension at its default, no write frame without ReadWrite.
    const mbus::TMBusVariable &header = devices.at(0).MBusVars.at(1);
    QCOMPARE(header.Header_Frame, true);
    QCOMPARE(header.Frame, 0);
    // The line does carry a 9 in this place, and 68 and 5 as write frame and length; for this
    // header they are dropped, not stored.
    QCOMPARE(header.Position, 0);
    QCOMPARE(header.Dimension, 1);
    QCOMPARE(header.Position_Data, 12);
    QCOMPARE(header.ReadWrite, false);
    QCOMPARE(header.Frame_Write, QString());
    QCOMPARE(header.FrameW_Len, 0);

    // A short line leaves the later fields at their initial values.
    const mbus::TMBusVariable &shortLine = devices.at(1).MBusVars.at(0);
    QCOMPARE(devices.at(1).MBusVars.size(), 1);
    QCOMPARE(shortLine.Frame, 3);
    QCOMPARE(shortLine.Position, 5);
    // 0 here against 1 for the header: a dimension field that is present but empty takes the
    // default, while one the line does not reach stays untouched.
    QCOMPARE(shortLine.Dimension, 0);
}

void TestMBusCustom::longLineReadOnce()
{
    // A line of 256 KiB of separators and blanks keeps its first fields.
    QString line = QStringLiteral("x7;9");
    // 65,536 rounds of four characters add 262,144 characters, which hold no further value.
    for (int i = 0; i < 64 * 1024; ++i)
        line += QStringLiteral("; ;;");
    const QVector<mbus::TDevice_MBus> devices =
            mbus::Import_Devices_Template({QStringLiteral("NOME TEMPLATE = Long"), line});
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.at(0).MBusVars.size(), 1);
    QCOMPARE(devices.at(0).MBusVars.at(0).Frame, 7);
    QCOMPARE(devices.at(0).MBusVars.at(0).Position, 9);
}

void TestMBusCustom::columnRule_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("expected");   // -1: left as it is
    // The expected widths fit half of what three columns and 4 more pixels leave: (600 - 300 - 4)
    // / 2 = 148, and 601 rounds down to the same. 465 leaves 161, so 80; 464 leaves exactly 160
    // and is already too little.
    QTest::newRow("room") << 600 << 148;
    QTest::newRow("odd room") << 601 << 148;
    QTest::newRow("just too little") << 464 << -1;
    QTest::newRow("just enough") << 465 << 80;
}

void TestMBusCustom::columnRule()
{
    QFETCH(int, clientWidth);
    QFETCH(int, expected);
    // Three columns of 100 pixels.
    const auto width = mbus::TFMBus_Custom::descriptionColumnWidth(100, 100, 100, clientWidth);
    // An empty result becomes -1, which cannot be mistaken for a width.
    QCOMPARE(width.value_or(-1), expected);
}

QTEST_MAIN(TestMBusCustom)
#include "tst_MBusCustom.moc"
