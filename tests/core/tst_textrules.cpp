/*
 * Holds the text rules against tables of cases: reading integers, trimming and upper-casing,
 * comparing without case, judging and mapping names, and quoting values for messages. Each test
 * but parseInt64 has a twin ending in _data that fills its table. Qt runs the test once per row,
 * and QFETCH takes each column by its name and type, so the two functions must change together.
 * The rows share no state and may be reordered freely. Most rows sit at an edge of a rule, and a
 * new rule needs a row on both sides of its edge.
 */
#include "core/TextRules.h"

#include <QtTest>

using namespace core;

class TestTextRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint32>("value");

        QTest::newRow("decimal") << "8192" << true << 8192;
        // A leading zero does not choose octal, as base detection in the C manner would: that
        // would read 8 here.
        QTest::newRow("leading zero is decimal") << "010" << true << 10;
        QTest::newRow("leading blanks") << "   7" << true << 7;
        // Blanks are skipped before the number only; one after it refuses the whole text.
        QTest::newRow("trailing blank") << "7 " << false << 0;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("minus sign") << "-5" << true << -5;
        QTest::newRow("blank after sign") << "- 5" << false << 0;
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("x hex") << "x10" << true << 16;
        QTest::newRow("X hex") << "X10" << true << 16;
        QTest::newRow("0x hex") << "0x2000" << true << 8192;
        QTest::newRow("0X hex") << "0Xff" << true << 255;
        // The sign stands before the hex prefix and applies to the value read: $10 is 16, so the
        // result is -16.
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("hex prefix alone") << "0x" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("letter after digits") << "12a" << false << 0;
        QTest::newRow("hex digit in decimal") << "1f" << false << 0;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so negating that
        // literal would give a wider type than the column's.
        QTest::newRow("min") << "-2147483648" << true << qint32(-2147483647 - 1);
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("too small") << "-2147483649" << false << 0;
        // Hex is read as a magnitude, not as a bit pattern: 0x80000000 is 2147483648, one above
        // the largest qint32, and does not become -2147483648.
        QTest::newRow("hex too large") << "0x80000000" << false << 0;
        QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
        // Only blanks may lead a number. A tab refuses it, although trimText below removes tabs.
        QTest::newRow("leading tab") << "\t7" << false << 0;
        // QChar::isDigit is true for this digit and the fullwidth one below, so the parser has to
        // test for 0 to 9 itself.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF17") << false << 0;
    }

    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint32, value);
        const auto parsed = tryParseInt(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
        // The qualifier is needed: inside the class the test's own name hides the function that
        // the using directive brings in. No valid row has the value -1, so getting -1 shows that
        // the fallback was used.
        QCOMPARE(core::parseInt(text, -1), valid ? value : -1);
    }

    void parseInt64()
    {
        // 4294967295 is the largest unsigned 32-bit value and would not pass tryParseInt.
        QCOMPARE(tryParseInt64(QStringLiteral("4294967295")).value_or(-1), Q_INT64_C(4294967295));
        QCOMPARE(tryParseInt64(QStringLiteral("9223372036854775807")).value_or(-1),
                 std::numeric_limits<qint64>::max());
        QCOMPARE(tryParseInt64(QStringLiteral("-9223372036854775808")).value_or(0),
                 std::numeric_limits<qint64>::min());
        QVERIFY(!tryParseInt64(QStringLiteral("9223372036854775808")));
        // This is 2 to the power of 64. A 64-bit sum that wrapped unnoticed would arrive at 0 and
        // look valid.
        QVERIFY(!tryParseInt64(QStringLiteral("0x10000000000000000")));
        QVERIFY(!tryParseInt64(QStringLiteral("1 ")));
    }

    void trimAndUpper_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("upper");

        QTest::newRow("blanks") << "  a b  " << "a b" << "  A B  ";
        // Trimming takes control characters such as U+0001 as well as blanks, while upper-casing
        // leaves them where they are.
        QTest::newRow("control characters") << QString::fromUtf8("\x01\tx\r\n") << "x"
                                            << QString::fromUtf8("\x01\tX\r\n");
        // trimText leaves a no-break space in place, whereas nameKey strips it at both ends (see
        // nameKeys_data). The two are not interchangeable.
        QTest::newRow("no-break space kept") << QString::fromUtf8("\u00A0x\u00A0")
                                             << QString::fromUtf8("\u00A0x\u00A0")
                                             << QString::fromUtf8("\u00A0X\u00A0");
        // Unicode upper-casing turns U+017F into "S"; the ASCII rule changes a to z only.
        QTest::newRow("long s not upper-cased") << QString::fromUtf8("\u017Fha") << QString::fromUtf8("\u017Fha")
                                                << QString::fromUtf8("\u017FHA");
        QTest::newRow("accented letter kept") << QString::fromUtf8("\u00e9t\u00e9") << QString::fromUtf8("\u00e9t\u00e9")
                                              << QString::fromUtf8("\u00e9T\u00e9");
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("only blanks") << " \t " << "" << " \t ";
    }

    void trimAndUpper()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QFETCH(QString, upper);
        QCOMPARE(trimText(text), trimmed);
        QCOMPARE(upperAscii(text), upper);
        // The comparison without a copy follows the same rule.
        QVERIFY(equalUpperAscii(text, upper));
        QVERIFY(equalUpperAscii(upper, text));
    }

    void equalUpperAsciiOnlyAtoZ_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("mixed case") << "Analog Input" << "ANALOG input" << true;
        QTest::newRow("accented letter") << QString::fromUtf8("\u00e9") << QString::fromUtf8("\u00c9") << false;
        QTest::newRow("long s") << QString::fromUtf8("\u017F") << "S" << false;
        QTest::newRow("prefix") << "Binary" << "BINARY OUT" << false;
        // These four characters lie directly before A, after Z, before a and after z, where a
        // range test that is off by one would show.
        QTest::newRow("next to the letters") << "@[`{" << "@[`{" << true;
        // The two codes, 0x60 and 0x40, differ by 0x20 just as "a" and "A" do. A comparison that
        // merely ignored that bit would call them equal.
        QTest::newRow("not a letter pair") << "`" << "@" << false;
    }

    void equalUpperAsciiOnlyAtoZ()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(equalUpperAscii(a, b), equal);
        // The order of the arguments must not matter, so each row is also compared the other way
        // round.
        QCOMPARE(equalUpperAscii(b, a), equal);
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("simple") << "Plant A" << true;
        QTest::newRow("non-ascii") << QString::fromUtf8("Stra\u00dfe") << true;
        QTest::newRow("trailing blank") << "Plant " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent path") << "../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("control") << "a\nb" << false;
        // A dot is refused in first place only; "Plant.2" below passes.
        QTest::newRow("hidden") << ".plant" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("tab and blank") << "\t " << false;
        QTest::newRow("dot inside") << "Plant.2" << true;
        QTest::newRow("leading blank") << " Plant" << true;
    }

    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainName(name), plain);
    }

    // Names the device stores: printable ISO 8859-1 but ";"; the first other
    // code point, the refusal's detail and the scan writer's mapping.
    void storableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("refused");   // the first refused code point; -1: none
        QTest::addColumn<QString>("detail"); // after the name; empty: none
        QTest::addColumn<QString>("mapped"); // storableNameText

        QTest::newRow("blank to tilde") << " A~" << -1 << "" << " A~";
        QTest::newRow("no-break space to y diaeresis") << "\u00A0\u00B3\u00FF" << -1 << "" << "\u00A0\u00B3\u00FF";
        QTest::newRow("empty") << "" << -1 << "" << "";
        // The detail names the first refused character only, while the mapping replaces both
        // separators.
        QTest::newRow("separator") << "a;b;c" << int(';') << ": \";\" U+003B" << "a,b,c";
        QTest::newRow("tab") << "a\tb" << 9 << ": U+0009" << "a b";
        QTest::newRow("DEL") << "a\x7F" << 0x7F << ": U+007F" << "a ";
        QTest::newRow("C1 first and last") << QString(QChar(0x80)) + QChar(0x9F) << 0x80 << ": U+0080" << "  ";
        // The euro sign has a place in Windows-1252 but none in ISO 8859-1, so it is refused and
        // mapped to "?".
        QTest::newRow("Windows-1252 only") << "5 \u20AC" << 0x20AC << ": \"\u20AC\" U+20AC" << "5 ?";
        // The character takes two UTF-16 units but is reported as one code point and mapped to a
        // single "?".
        QTest::newRow("pair above the BMP") << "x\U0001F600" << 0x1F600 << ": \"\U0001F600\" U+1F600" << "x?";
        // Half a pair is no character that could be shown, so the detail gives its code point
        // without quoting it.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 0xD800 << ": U+D800" << "?";
    }

    void storableNames()
    {
        QFETCH(QString, name);
        QFETCH(int, refused);
        QFETCH(QString, detail);
        QFETCH(QString, mapped);
        const std::optional<char32_t> c = unstorableNameCharacter(name);
        QCOMPARE(c ? int(*c) : -1, refused);
        QCOMPARE(unstorableNameDetail(name).value_or(QString()), detail.isEmpty() ? QString() : quotedValue(name) + detail);
        QCOMPARE(storableNameText(name), mapped);
        // The mapping has to end in a name the check accepts, or a mapped name would be refused in
        // its turn.
        QVERIFY(!unstorableNameCharacter(mapped));
    }

    void nameKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "Energy" << "Energy";
        QTest::newRow("blank after") << "Energy " << "Energy";
        QTest::newRow("tab before") << "\tEnergy" << "Energy";
        QTest::newRow("no-break spaces around") << QStringLiteral("\u00A0Energy\u00A0") << "Energy";
        QTest::newRow("inner blanks kept") << " Total  energy " << "Total  energy";
        QTest::newRow("lone no-break space") << QStringLiteral("\u00A0") << "";
        QTest::newRow("blanks only") << "   " << "";
        // U+00A1 directly follows the no-break space, so this row fixes the upper end of what is
        // stripped.
        QTest::newRow("U+00A1 is a character") << QStringLiteral("\u00A1") << QStringLiteral("\u00A1");
    }

    void nameKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(nameKey(name), key);
        // A name counts as missing exactly when its key is empty, so a lone no-break space is no
        // name.
        QCOMPARE(namelessObject(name), key.isEmpty());
    }

    void quotedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        const QString forty(QuotedValueLength, QLatin1Char('x'));
        QTest::newRow("short") << "12a" << "\"12a\"";
        QTest::newRow("at the length") << forty << "\"" + forty + "\"";
        QTest::newRow("one more") << forty + "y" << "\"" + forty + "...\"";
        // The result is as long as for one character too many: the size of a message does not grow
        // with the value.
        QTest::newRow("1 MiB") << QString(1 << 20, QLatin1Char('x')) << "\"" + forty + "...\"";
        // The pair's first half is the last unit inside the length and its second half the first
        // one outside. The pair is dropped whole, so the quoted part is one unit shorter than
        // usual.
        const QString pairAtCut = forty.left(QuotedValueLength - 1) + QStringLiteral("\U0001F600z");
        QTest::newRow("pair at the cut") << pairAtCut << "\"" + forty.left(QuotedValueLength - 1) + "...\"";
    }

    void quotedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(quotedValue(value), quoted);
    }
};

QTEST_APPLESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
