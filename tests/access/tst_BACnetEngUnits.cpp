/*
 * Checks that the unit names and the picker's categories cover the same numbers, 0 to 236. The
 * name lookup is tried at both ends and outside its range, then walked in full for gaps and
 * repeats. The categories are counted against the same total, so a unit added to one side alone
 * fails here.
 */
#include <QtTest>

#include "access/BACnetEngUnits.h"

class tst_BACnetEngUnits : public QObject
{
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "square-meters";
        QTest::newRow("celsius") << 62 << "degrees-Celsius";
        QTest::newRow("no units") << 95 << "no-units";
        QTest::newRow("ohm-meters") << 172 << "ohm-meters";
        QTest::newRow("per mille") << 207 << "per-mille";
        QTest::newRow("last") << 236 << "minutes-per-degree-kelvin";
        // -1 and 237 lie just outside the range 0 to 236. An unknown number must give "unknown",
        // not an empty text.
        QTest::newRow("negative") << -1 << "unknown";
        QTest::newRow("past the end") << 237 << "unknown";
        QTest::newRow("large") << 65535 << "unknown";
        QTest::newRow("min int") << std::numeric_limits<int>::min() << "unknown";
    }
    void names()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(access::Desc_Unit(number), name);
    }

    // Every known number has its own, non-empty name.
    void tableIsComplete()
    {
        QCOMPARE(access::Unit_Count(), 237);
        QSet<QString> seen;
        for (int n = 0; n < access::Unit_Count(); ++n) {
            const QString name = access::Desc_Unit(n);
            QVERIFY2(!name.isEmpty() && name != QLatin1String("unknown"), qPrintable(QString::number(n)));
            seen.insert(name);
        }
        QCOMPARE(seen.size(), 237);
    }

    // The picker's 23 categories offer every number exactly once.
    void categoriesCoverEveryUnitOnce()
    {
        QCOMPARE(access::Unit_Categories().size(), 23);
        // One counter per unit number, starting at 0.
        QVector<int> count(access::Unit_Count(), 0);
        for (const access::UnitCategory &c : access::Unit_Categories()) {
            for (int unit : c.units) {
                // The range is checked before the number is used as an index into count.
                QVERIFY(unit >= 0 && unit < access::Unit_Count());
                ++count[unit];
            }
        }
        // Comparing the whole vector finds both kinds of error: a forgotten unit leaves a 0, a
        // unit listed twice gives a 2.
        QCOMPARE(count, QVector<int>(access::Unit_Count(), 1));
        // The picker's text may differ from the unit's name: 172 is "ohm-meters" by name but
        // "ohms-meters" in the list, while 95 reads the same in both.
        QCOMPARE(access::Unit_Item_Text(172), QStringLiteral("ohms-meters"));
        QCOMPARE(access::Unit_Item_Text(139), QStringLiteral("megajoules-per-square-meter"));
        QCOMPARE(access::Unit_Item_Text(95), access::Desc_Unit(95));
    }
};

QTEST_GUILESS_MAIN(tst_BACnetEngUnits)
#include "tst_BACnetEngUnits.moc"
