// The one view of ParGen.xml: numbers, ranged numbers, flags and texts, with
// and without a file.

#include "core/ParGenView.h"

#include <QtTest>

class TestParGenView : public QObject
{
    Q_OBJECT

private slots:
    void rangedNumber_data();
    void rangedNumber();
    void flagsAndTexts();
};

namespace {

// Wraps the children in a Par_Gen root. A fixture that does not parse ends the program, because
// QVERIFY returns without a value and cannot be used in a function that returns one.
core::XmlDocument parGen(const QString &children)
{
    const auto doc = core::XmlDocument::parse(QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(children).toUtf8());
    if (!doc)
        qFatal("fixture does not parse");
    return *doc;
}

} // namespace

void TestParGenView::rangedNumber_data()
{
    QTest::addColumn<QString>("text"); // null: key missing
    QTest::addColumn<int>("plain");    // number(key, 7)
    QTest::addColumn<int>("ranged");   // number(key, 7, 0, 244)

    QTest::newRow("missing") << QString() << 7 << 7;
    // The whole text must be a number; the leading digits of "12a" are not used.
    QTest::newRow("not a number") << QStringLiteral("12a") << 7 << 7;
    QTest::newRow("inside") << QStringLiteral(" 100") << 100 << 100;
    // 0xF4 is 15 * 16 + 4 = 244, so the upper limit itself is still inside the range.
    QTest::newRow("hexadecimal at the top") << QStringLiteral("0xF4") << 244 << 244;
    QTest::newRow("lowest") << QStringLiteral("0") << 0 << 0;
    // The ranged read gives the default 7 and does not clamp to 244.
    QTest::newRow("above the range counts as missing") << QStringLiteral("245") << 245 << 7;
    QTest::newRow("below the range counts as missing") << QStringLiteral("-1") << -1 << 7;
}

void TestParGenView::rangedNumber()
{
    QFETCH(QString, text);
    QFETCH(int, plain);
    QFETCH(int, ranged);

    // A null text leaves the root without a K element, which is the missing key.
    const core::XmlDocument doc = parGen(text.isNull() ? QString() : QStringLiteral("<K>%1</K>").arg(text));
    const core::ParGenView view(doc.root());
    QCOMPARE(view.number(QStringLiteral("K"), 7), plain);
    QCOMPARE(view.number(QStringLiteral("K"), 7, 0, 244), ranged);
    // Without a file every read is the caller's default.
    QCOMPARE(core::ParGenView().number(QStringLiteral("K"), 7, 0, 244), 7);
}

void TestParGenView::flagsAndTexts()
{
    // A occurs twice with different values to show which one counts. B has a leading blank, which
    // number() accepts in " 100" but flag() does not.
    const core::XmlDocument doc = parGen(QStringLiteral("<A>1</A><B> 1</B><C></C><A>0</A><M>AUTH PRIV</M>"));
    const core::ParGenView view(doc.root());
    QVERIFY(view.flag(QStringLiteral("A")));             // the first element of a name wins
    QVERIFY(!view.flag(QStringLiteral("B")));            // exact text only
    QVERIFY(!view.flag(QStringLiteral("missing")));
    QVERIFY(view.flag(QStringLiteral("M"), QStringLiteral("AUTH PRIV")));
    QCOMPARE(view.text(QStringLiteral("C"), QStringLiteral("d")), QString());  // present but empty
    QCOMPARE(view.text(QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    // An empty optional tells a missing key apart from one that is present but empty, such as C.
    QCOMPARE(view.find(QStringLiteral("missing")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestParGenView)
#include "tst_pargen_view.moc"
