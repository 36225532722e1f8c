/*
 * Checks the conversion between QString and Windows-1252 bytes: encode_data() supplies pairs of
 * text and bytes, encode() compares each pair, and lines() covers joining a list into lines that
 * each end in CRLF.
 */
#include "core/Cp1252.h"

#include <QtTest>

class tst_cp1252 : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void lines();
};

void tst_cp1252::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("a;b") << QByteArray("a;b");
    QTest::newRow("latin") << QString::fromUtf8("\u00e9\u00b0\u00ff") << QByteArray("\xe9\xb0\xff");
    QTest::newRow("high range") << QString::fromUtf8("\u20ac\u2122\u0178") << QByteArray("\x80\x99\x9f");
    QTest::newRow("not held") << QString::fromUtf8("\u4e2d\u0100") << QByteArray("??");
    // U+1F600 takes two QChars, a surrogate pair, yet must give one question mark, not two.
    QTest::newRow("outside the plane is one character") << QString::fromUtf8("\U0001F600x") << QByteArray("?x");
}

void tst_cp1252::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(core::toCp1252(text), bytes);
    // A question mark replaces a lost character, so those rows cannot be turned back.
    if (!bytes.contains('?'))
        QCOMPARE(core::fromCp1252(bytes), text);
}

void tst_cp1252::lines()
{
    QCOMPARE(core::cp1252Lines({QStringLiteral("a"), QString(), QString::fromUtf8("\u00e9")}),
             QByteArray("a\r\n\r\n\xe9\r\n"));
    QCOMPARE(core::cp1252Lines({}), QByteArray());
}

QTEST_GUILESS_MAIN(tst_cp1252)
#include "tst_cp1252.moc"
