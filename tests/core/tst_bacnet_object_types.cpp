// The BACnet object types: table order (records and counts), "Data_Type"
// texts, standard type numbers, and the models with a Swap column.

#include "core/BACnetObjectTypes.h"

#include <QtTest>

class TestBACnetObjectTypes : public QObject
{
    Q_OBJECT

private slots:
    void orderTextsAndCodes_data();
    void orderTextsAndCodes();
    void swapColumnModels();
};

void TestBACnetObjectTypes::orderTextsAndCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index"); // -1: no type
    QTest::addColumn<int>("code");

    QTest::newRow("first") << QStringLiteral("ANALOG INPUT") << 0 << 0;
    QTest::newRow("analog out") << QStringLiteral("ANALOG OUT") << 1 << 1;
    QTest::newRow("binary input") << QStringLiteral("BINARY INPUT") << 2 << 3;
    QTest::newRow("large analog") << QStringLiteral("LARGE ANALOG VALUE") << 4 << 46;
    QTest::newRow("character string") << QStringLiteral("CHARACTERSTRING VALUE") << 7 << 40;
    QTest::newRow("multi-state value") << QStringLiteral("MULTI STATE VALUE") << 11 << 19;
    QTest::newRow("analog value after the multi-state types") << QStringLiteral("ANALOG VALUE") << 12 << 2;
    QTest::newRow("access door") << QStringLiteral("ACCESS DOOR") << 16 << 30;
    QTest::newRow("octet string last") << QStringLiteral("OCTET STRING") << 18 << 47;
    QTest::newRow("the caller upper-cases") << QStringLiteral("Analog Input") << -1 << 0;
    QTest::newRow("unknown") << QStringLiteral("FOO") << -1 << 0;
}

void TestBACnetObjectTypes::orderTextsAndCodes()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, code);
    QCOMPARE(core::bacnetObjectTypeIndex(text), index);
    if (index >= 0)
        QCOMPARE(core::bacnetObjectTypes()[std::size_t(index)].code, code);
}

void TestBACnetObjectTypes::swapColumnModels()
{
    QList<int> swap;
    for (int model : {0, 1, 2, 3, 4, 6, 7, 8, 9, 12, 16, 17, 18, 19, 20, 21, 2016}) {
        if (core::hasSwapColumn(model))
            swap << model;
    }
    QCOMPARE(swap, (QList<int>{6, 9, 16, 18}));
}

QTEST_GUILESS_MAIN(TestBACnetObjectTypes)
#include "tst_bacnet_object_types.moc"
