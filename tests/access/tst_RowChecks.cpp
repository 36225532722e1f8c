// The check kit: each rule over one cell, and the first failing rule of a
// row giving the frame's error.

#include "access/RowChecks.h"
#include "access/TableData.h"

#include <QtTest>

using namespace access;

class TestRowChecks : public QObject
{
    Q_OBJECT
private slots:
    void rules_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("passes");
        // 0: wholeIn 0..7, 1: wholeIn -1..5 (a non-number counts as -1),
        // 2: notBlank, 3: notEmpty, 4: isIPv4, 5: oneOf {"A", "B"}
        QTest::newRow("in range") << 0 << "7" << true;
        QTest::newRow("above") << 0 << "8" << false;
        QTest::newRow("below") << 0 << "-1" << false;
        QTest::newRow("not a number") << 0 << "3a" << false;
        QTest::newRow("empty") << 0 << "" << false;
        QTest::newRow("beyond 32 bits") << 0 << "4294967299" << false;
        QTest::newRow("non-number is the fallback") << 1 << "x" << true;
        QTest::newRow("blank only") << 2 << "  " << false;
        QTest::newRow("text") << 2 << " a" << true;
        QTest::newRow("raw blank is text") << 3 << " " << true;
        QTest::newRow("raw empty") << 3 << "" << false;
        QTest::newRow("address") << 4 << "127.0.0.1" << true;
        QTest::newRow("byte over 255") << 4 << "127.0.0.256" << false;
        QTest::newRow("three parts") << 4 << "127.0.1" << false;
        QTest::newRow("listed") << 5 << "B" << true;
        QTest::newRow("case differs") << 5 << "b" << false;
    }
    void rules()
    {
        QFETCH(int, rule);
        QFETCH(QString, cell);
        QFETCH(bool, passes);
        const RowRule all[] = {wholeIn(1, 0, 7, 10), wholeIn(1, -1, 5, 10),
                               notBlank(1, 10), notEmpty(1, 10), isIPv4(1, 10), oneOf(1, {"A", "B"}, 10)};
        TableData t(1, 2);
        t.setCell(1, 1, cell);
        QCOMPARE(all[rule].passes(t, 1), passes);
    }

    void firstFailingRuleWins()
    {
        TableData t(3, 3);
        t.setRowTexts(1, {"127.0.0.1", "80"});
        t.setRowTexts(2, {"127.0.0.1", "70000"});
        t.setRowTexts(3, {"x", "70000"});
        const RowRules rules = {isIPv4(1, 11), wholeIn(2, 0, 65535, 12, QStringLiteral("65535"))};
        QVERIFY(!firstError(rules, t, 1, 5));
        QCOMPARE(*firstError(rules, t, 2, 5), (CheckError{5, 2, 12, QStringLiteral("65535")}));
        QCOMPARE(*firstError(rules, t, 3, 5), (CheckError{5, 3, 11, QString()}));
    }

    // Row 2's key is blank: the table ends there, but a check that visits
    // every row with a key goes on to row 3.
    void checkedRowsFollowTheKeyRule()
    {
        GridDesc grid;
        grid.keyColumn = 1;
        TableData t(4, 2);
        t.setCell(1, 1, QStringLiteral("a"));
        t.setCell(2, 1, QStringLiteral(" "));
        t.setCell(3, 1, QStringLiteral("c"));
        QCOMPARE(checkedRows(grid, t, WalkRule::UpToTableEnd), QVector<int>{1});
        QCOMPARE(checkedRows(grid, t, WalkRule::EveryRowWithKey), (QVector<int>{1, 3}));
        grid.keyRule = KeyRule::Raw;
        QCOMPARE(checkedRows(grid, t, WalkRule::UpToTableEnd), (QVector<int>{1, 2, 3}));
        grid.keyRule = KeyRule::None;
        QCOMPARE(checkedRows(grid, t, WalkRule::EveryRowWithKey), (QVector<int>{1, 2, 3, 4}));
    }

    // A word in another case takes the listed item's spelling (the last
    // that matches); repeated and differing words alike, others stay.
    void itemsTakeTheirListedCase()
    {
        const QStringList items = {"Analog Value", "Binary Input", "BINARY INPUT"};
        const QStringList words = {"analog value", "analog value", "ANALOG VALUE", "binary input", "Unknown",
                                   "", "analog value", "Analog  Value"};
        const QStringList matched = {"Analog Value", "Analog Value", "Analog Value", "BINARY INPUT", "Unknown",
                                     "", "Analog Value", "Analog  Value"};
        TableData t(int(words.size()), 2);
        for (int r = 1; r <= words.size(); ++r)
            t.setCell(r, 1, words.at(r - 1));
        matchItemCase(t, 1, items);
        for (int r = 1; r <= words.size(); ++r)
            QCOMPARE(t.cell(r, 1), matched.at(r - 1));
    }

    // A column of more distinct words than the walk keeps in mind, met
    // again in another order: each row still takes its own word's item.
    void manyWordsTakeTheirOwnItems()
    {
        QStringList items;
        for (int i = 0; i < 40; ++i)
            items << QStringLiteral("Type %1").arg(i);
        TableData t(120, 2);
        for (int r = 1; r <= t.rowCount(); ++r) {
            const int i = (r * 7) % 40; // every word three times, far apart
            t.setCell(r, 1, i % 3 == 0 ? QStringLiteral("other %1").arg(i) : QStringLiteral("TYPE %1").arg(i));
        }
        matchItemCase(t, 1, items);
        for (int r = 1; r <= t.rowCount(); ++r) {
            const int i = (r * 7) % 40;
            QCOMPARE(t.cell(r, 1), i % 3 == 0 ? QStringLiteral("other %1").arg(i) : items.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestRowChecks)
#include "tst_RowChecks.moc"
