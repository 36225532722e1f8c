/*
 * Tests the XML layer from both ends: what it writes must read back the same, and what it cannot
 * read or store must be refused with an exact reason and place. Most malformed input goes through
 * several ways of reading (parse from bytes, load into a tree, scan element by element, in one
 * test readBytes), and their errors are compared through describe(), so a rule changed in one way
 * of reading only shows up here. The saving tests check that a refused save leaves the old bytes.
 * Tests that touch files each work in a temporary folder of their own. The process-wide state they
 * meet is the count of judged encodings, the file-size limit and the SIGXFSZ handler.
 */
#include "core/FileReach.h"
#include "core/XmlDocument.h"
#include "locked_folder.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened gives an empty array just as an empty one does, so it suits
// comparisons with bytes known not to be empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes to f.xml in the folder; its path, or nothing when not written.
QString writtenFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The name is fixed, so a second call for the same folder overwrites the first file.
    // scanAgreesWithLoad builds the same name itself and relies on it.
    const QString path = dir.filePath(QStringLiteral("f.xml"));
    QFile f(path);
    // The QFile closes when the function returns, which flushes its buffer, so a caller can read
    // the file at once. Writing no bytes counts as success: 0 equals the size of an empty array.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

} // namespace

using namespace core;

class TestXmlDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds a document, writes it, reads it back and writes the result again. Comparing the two
    // outputs at the end also catches differences that the single checks do not ask for.
    void roundTripKeepsTextsAndOrder()
    {
        XmlDocument doc(QStringLiteral("Root"));
        doc.setVersionComment(QStringLiteral("1.004"));
        XmlElement &group = doc.root().addChild(QStringLiteral("Group"));
        XmlElement &row = group.addChild(QStringLiteral("row"));
        // The names are set out of alphabetical order so that storage which sorted its attributes
        // would fail the comparison of names below.
        row.setAttribute(QStringLiteral("Zeta"), QStringLiteral("0x2000"));
        row.setAttribute(QStringLiteral("Alpha"), QStringLiteral(" a "));
        row.setAttribute(QStringLiteral("Mid"), QStringLiteral("&<>\"'"));
        // Text of blanks only is kept in an element without children, unlike the indentation
        // between elements, which is dropped.
        doc.root().addTextChild(QStringLiteral("Blank"), QStringLiteral("   "));
        doc.root().addTextChild(QStringLiteral("Accent"), QString::fromUtf8("caf\u00e9 \u20ac"));
        doc.root().addTextChild(QStringLiteral("Empty"), QString());
        // XML forbids a literal "]]>" in text, so the writer has to escape its ">" for the
        // document to parse again.
        doc.root().addTextChild(QStringLiteral("Special"), QStringLiteral("a & b < c > \"d\" 'e' ]]>"));
        // An XML reader turns a bare CR and a CR LF into LF. These come back unchanged only if the
        // writer puts each CR out as a character reference.
        doc.root().addTextChild(QStringLiteral("Breaks"), QStringLiteral("a\r\nb\rc\nd\r"));

        const QByteArray bytes = doc.toBytes();
        // The output starts with the root itself: no XML declaration is written.
        QVERIFY(bytes.startsWith("<Root>"));
        QVERIFY(bytes.contains("<!--SW_VERSION = 1.004-->"));
        QVERIFY(bytes.indexOf("</Root>") < bytes.indexOf("<!--SW_VERSION"));

        XmlError error;
        const auto back = XmlDocument::parse(bytes, &error);
        QVERIFY2(back, qPrintable(error.describe()));
        const XmlElement *backRow = back->root().child(QStringLiteral("Group"))->child(QStringLiteral("row"));
        QVERIFY(backRow);
        QStringList names;
        for (const auto &a : backRow->attributes())
            names << a.first;
        QCOMPARE(names, (QStringList{"Zeta", "Alpha", "Mid"}));
        QCOMPARE(backRow->attribute(QStringLiteral("Alpha")), QStringLiteral(" a "));
        QCOMPARE(backRow->attribute(QStringLiteral("Mid")), QStringLiteral("&<>\"'"));
        QCOMPARE(back->root().childText(QStringLiteral("Blank")), QStringLiteral("   "));
        QCOMPARE(back->root().childText(QStringLiteral("Accent")), QString::fromUtf8("caf\u00e9 \u20ac"));
        // The fallback "x" tells the two cases apart: an element that is there but empty gives its
        // empty text, and only the missing one below gives the fallback.
        QCOMPARE(back->root().childText(QStringLiteral("Empty"), QStringLiteral("x")), QString());
        QCOMPARE(back->root().childText(QStringLiteral("Special")), QStringLiteral("a & b < c > \"d\" 'e' ]]>"));
        QCOMPARE(back->root().childText(QStringLiteral("Breaks")), QStringLiteral("a\r\nb\rc\nd\r"));
        QCOMPARE(back->root().childText(QStringLiteral("Missing"), QStringLiteral("x")), QStringLiteral("x"));
        // setVersionComment was given the number alone; the reader hands back the whole comment
        // text with its label.
        QCOMPARE(back->trailingComment().value_or(QString()), QStringLiteral("SW_VERSION = 1.004"));
        QCOMPARE(back->toBytes(), bytes);
    }

    void rootIsFirstElementWhateverComesBefore_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Any><k>v</k></Any>");
        QTest::newRow("comment") << QByteArray("<!-- note --><Any><k>v</k></Any>");
        QTest::newRow("indented") << QByteArray("<Any>\n   <k>v</k>\n</Any>\n");
    }

    void rootIsFirstElementWhateverComesBefore()
    {
        QFETCH(QByteArray, bytes);
        const auto doc = XmlDocument::parse(bytes);
        QVERIFY(doc);
        QCOMPARE(doc->root().name(), QStringLiteral("Any"));
        QCOMPARE(doc->root().childText(QStringLiteral("k")), QStringLiteral("v"));
        // In the indented row the root has line breaks and blanks around its child, and they do
        // not count as its text.
        QCOMPARE(doc->root().text(), QString());
    }

    void rowsKeepTheirOwnNamesAndValues()
    {
        // Rows repeat much of the row before: each must still read as written.
        const auto doc = XmlDocument::parse("<r>lead<row a=\"1\" b=\"x\"/>\n <row b=\"x\" a=\"1\"/>"
                                            "<row a=\"1\" b=\"y\" c=\"\"/><item a=\"2\">t</item>"
                                            "<row/><row a=\"1\" b=\"y\" c=\"z\"/>tail</r>");
        QVERIFY(doc);
        QStringList rows;
        // Each element becomes one line of name, text and attributes in their stored order. The
        // first two rows hold the same pairs in opposite order and must stay distinguishable.
        for (const XmlElement &e : doc->root().children()) {
            QString row = e.name() + QLatin1Char(':') + e.text();
            for (const auto &a : e.attributes())
                row += QStringLiteral(" %1=%2").arg(a.first, a.second);
            rows << row;
        }
        QCOMPARE(rows, (QStringList{"row: a=1 b=x", "row: b=x a=1", "row: a=1 b=y c=", "item:t a=2", "row:",
                                    "row: a=1 b=y c=z"}));
        // The root's "lead" and "tail" are dropped because it has child elements, while the
        // childless item above keeps its "t".
        QCOMPARE(doc->root().text(), QString());
    }

    void malformedReportsPosition()
    {
        XmlError error;
        QVERIFY(!XmlDocument::parse("<a>\n<b></a>", &error));
        QCOMPARE(error.line, 2);
        QVERIFY(!error.message.isEmpty());
        QVERIFY(error.describe().contains(QStringLiteral("line 2")));
        QVERIFY(!XmlDocument::parse("", &error));
    }

    // A file read as Secret gives the kind of fault and its place, never the
    // parser's words about its text; other files keep those words. This
    // layer's own message quotes nothing and stays as it is.
    void secretFileMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("plain");  // the parser's message for a plain file
        QTest::addColumn<QString>("secret"); // the message for a secret file
        QTest::addColumn<int>("line");
        const QString notWellFormed = QStringLiteral("The document is not well-formed");
        // The parser's words quote the name after the ampersand, which here is a piece of the
        // value. The secret message therefore keeps only the kind of fault.
        QTest::newRow("undeclared entity") << QByteArray("<P>\n<A>my&Pass;word</A>\n</P>")
                                           << QStringLiteral("Entity 'Pass' not declared.") << notWellFormed << 2;
        QTest::newRow("entity in an attribute") << QByteArray("<P>\n<A K=\"a&Key9;\"/>\n</P>")
                                                << QStringLiteral("Entity 'Key9' not declared.") << notWellFormed << 2;
        // A file that was cut short stays recognisable in a secret reading: it gets a message of
        // its own rather than the general one.
        QTest::newRow("cut short") << QByteArray("<P>\n<A>secret")
                                   << QStringLiteral("Premature end of document.")
                                   << QStringLiteral("The document ends before it is complete") << 2;
        const QString tooDeep = QStringLiteral("Elements are nested deeper than %1 levels").arg(XmlDocument::MaxDepth);
        // The root is level 1, so MaxDepth elements below it reach one level too many.
        QTest::newRow("nested too deep") << "<r>\n" + QByteArray("<a>").repeated(XmlDocument::MaxDepth) << tooDeep
                                         << tooDeep << 2;
        QTest::newRow("tag inside a value") << QByteArray("<P>\n<A K=\"ab<cd\"/>\n</P>")
                                            << QStringLiteral("Unexpected '<'.") << notWellFormed << 2;
    }

    void secretFileMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, plain);
        QFETCH(QString, secret);
        QFETCH(int, line);
        XmlError plainError;
        // Without the third argument the file is read as plain, which lets the parser's words
        // through.
        QVERIFY(!XmlDocument::parse(bytes, &plainError));
        QCOMPARE(plainError.message, plain);
        XmlError secretError;
        QVERIFY(!XmlDocument::parse(bytes, &secretError, XmlContent::Secret));
        QCOMPARE(secretError.message, secret);
        QCOMPARE(secretError.line, line);
        // Hiding the text does not hide the place: line and column still lead a user to the fault.
        QCOMPARE(secretError.column, plainError.column);

        // Loading and scanning a file follow the same rule.
        QTemporaryDir dir;
        const QString path = writtenFile(dir, bytes);
        QVERIFY(!path.isEmpty());
        XmlDocument doc;
        XmlError loadError;
        QCOMPARE(XmlDocument::load(path, doc, &loadError, XmlContent::Secret), XmlDocument::LoadStatus::Malformed);
        // Comparing describe() covers message, line and column at once, so loading cannot differ
        // from parsing in any of the three.
        QCOMPARE(loadError.describe(), secretError.describe());
        XmlError scanError;
        // The visitor does nothing because only the status and the error matter here; the elements
        // a scan reports are checked in scanAgreesWithLoad.
        QCOMPARE(XmlDocument::scan(path, [](int, const QXmlStreamAttributes &) {}, &scanError, XmlContent::Secret),
                 XmlDocument::LoadStatus::Malformed);
        QCOMPARE(scanError.describe(), secretError.describe());
    }

    // Nesting beyond the bound is malformed where it happens; a million
    // levels is refused without a deep tree (whose walk would overflow the stack).
    // A fault further on, which the attribute bound met in bytes it passed on
    // ahead of the reader, does not take its place.
    void depthBound_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("later"); // after the deepest element's start
        QTest::newRow("at the bound") << XmlDocument::MaxDepth << true << QByteArray();
        QTest::newRow("one deeper") << XmlDocument::MaxDepth + 1 << false << QByteArray();
        QTest::newRow("a million") << 1000000 << false << QByteArray();
        QByteArray attributes = "<n";
        for (int i = 0; i <= XmlDocument::MaxAttributes; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"v\"";
        QTest::newRow("one deeper, then too many attributes")
                << XmlDocument::MaxDepth + 1 << false << "\n" + attributes + "/>";
    }

    void depthBound()
    {
        QFETCH(int, depth);
        QFETCH(bool, read);
        QFETCH(QByteArray, later);
        // The root counts as the first level, so depth - 1 elements are nested in it. They start
        // on a line of their own, which makes the column below easy to derive.
        const QByteArray bytes = "<r>\n" + QByteArray("<a>").repeated(depth - 1) + later
                + QByteArray("</a>").repeated(depth - 1) + "</r>";
        XmlError error;
        const std::optional<XmlDocument> doc = XmlDocument::parse(bytes, &error);
        QCOMPARE(doc.has_value(), read);
        if (!read) {
            QCOMPARE(error.line, 2);
            // Each "<a>" takes three characters, and with the root as level 1 the element number
            // MaxDepth on this line is the first one too deep. With a bound of 4, three fit and
            // the fourth ends at column 12, which is 3 * 4. The row with a million levels expects
            // the same column, as reading stops at the first one too many.
            QCOMPARE(error.column, 3 * XmlDocument::MaxDepth);
            QVERIFY2(error.message.contains(QString::number(XmlDocument::MaxDepth)), qPrintable(error.message));
        }
    }

    // A start tag holds at most MaxAttributes attributes: one more makes the
    // document malformed at that tag's line, for a parse and a scan alike.
    // Only attributes count, not "=" in a quoted value, a comment, a
    // processing instruction, a CDATA section or the document type. A
    // document type with an internal subset, which may give a tag defaults
    // of its own, is refused at its line. UTF-16 and UTF-32 are counted on
    // their code units, whatever bytes a character's unit holds.
    void attributeBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line"); // of the refused tag; 0: read
        QTest::addColumn<int>("column"); // of its "<", counted in characters from 1
        QTest::addColumn<bool>("subset"); // refused for an internal subset
        // Builds one empty element n with numbered attributes: tag(2) gives <n a1="v" a2="v"/>.
        // The names differ because XML refuses an attribute that is repeated in a tag.
        const auto tag = [](int attributes, const QByteArray &value = "v") {
            QByteArray t = "<n";
            for (int i = 1; i <= attributes; ++i)
                t += " a" + QByteArray::number(i) + "=\"" + value + "\"";
            return t + "/>";
        };
        const int bound = XmlDocument::MaxAttributes;
        QTest::newRow("at the bound") << "<r>\n" + tag(bound) + "</r>" << 0 << 0 << false;
        QTest::newRow("one more") << "<r>\n" + tag(bound + 1) + "</r>" << 2 << 1 << false;
        QTest::newRow("100,000") << "<r>\r\n<a/>\r\n" + tag(100000) + "</r>" << 3 << 1 << false;
        // The values hold "=" and the quote character of the other kind, so a counter must
        // remember which quote opened a value and ignore everything up to its match.
        QTest::newRow("= and quotes in values") << "<r>\n" + tag(bound, "x=y'='") + "<m b='\"='/></r>" << 0 << 0
                                                << false;
        // One "=" more than the bound: counting these signs in a comment, an instruction or a
        // CDATA section would refuse a document that is within it.
        const QByteArray many = QByteArray("=").repeated(bound + 1);
        const QByteArray around = "<?pi a='b' " + many + "?>\n<r>\n<!-- it's <x " + many + " -->\n<![CDATA[<y "
                + many + " ' ]]>\n";
        QTest::newRow("beside comment, CDATA, instruction") << around + tag(bound) + "</r>" << 0 << 0 << false;
        QTest::newRow("one more after them") << around + tag(bound + 1) + "</r>" << 5 << 1 << false;
        // Writes the byte-order mark and then both bytes of each UTF-16 unit in the chosen order:
        // "<" becomes 3C 00 in little-endian form and 00 3C in big-endian form.
        const auto utf16 = [](const QByteArray &utf8, bool bigEndian = false) {
            const QString text = QString::fromUtf8(utf8);
            QByteArray bytes = QByteArray(bigEndian ? "\xfe\xff" : "\xff\xfe");
            for (const QChar c : text) {
                const char low = char(c.unicode() & 0xff);
                const char high = char(c.unicode() >> 8);
                bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
            }
            return bytes;
        };
        QTest::newRow("UTF-16, beside comment, CDATA, instruction") << utf16(around + tag(bound) + "</r>") << 0 << 0
                                                                     << false;
        QTest::newRow("UTF-16, one more after them") << utf16(around + tag(bound + 1) + "</r>") << 5 << 1 << false;
        const QByteArray doctype = "<!DOCTYPE r SYSTEM \"r[1].dtd\">\n<!-- [ -->\n<r>";
        QTest::newRow("beside a document type") << doctype + tag(bound) + "</r>" << 0 << 0 << false;
        QTest::newRow("one more after a document type") << doctype + tag(bound + 1) + "</r>" << 3 << 4 << false;
        // Declared defaults would give "<n/>" 1,000 attributes that no tag shows.
        QByteArray defaults;
        for (int i = 1; i <= 1000; ++i)
            defaults += "<!ATTLIST n d" + QByteArray::number(i) + " CDATA \"x\">";
        const QByteArray subset = "<?xml version=\"1.0\"?>\n  <!DOCTYPE r [" + defaults + "]>\n<r><n/></r>";
        QTest::newRow("internal subset") << subset << 2 << 3 << true;
        QTest::newRow("empty internal subset") << QByteArray("<!DOCTYPE r []><r/>") << 1 << 1 << true;
        QTest::newRow("UTF-16, internal subset") << utf16(subset) << 2 << 3 << true;
        // Columns count characters, across the reader's chunks of bytes.
        const QByteArray wide = "<r>\n" + QByteArray("\xc3\xa4").repeated(30000) + tag(bound + 1) + "</r>";
        // The line starts with 30,000 characters in 60,000 bytes, so the tag is at column 30,001.
        // Counting bytes would give 60,001.
        QTest::newRow("after 30,000 two-byte characters") << wide << 2 << 30001 << false;
        QTest::newRow("UTF-16, after 30,000 characters") << utf16(wide) << 2 << 30001 << false;
        // A unit of U+043C holds the byte of "<", one of U+043D that of "=",
        // one of U+0422 that of a double quote.
        const QByteArray cyrillic = "<r><n a=\"1\" b=\"2\">\xd0\xbc" + QByteArray("\xd0\xbd").repeated(bound + 1)
                                    + "</n></r>";
        // The value's only character has the byte 0x22 in its unit. A counter that took it for a
        // quote would see the value end early and the real closing quote open a new one, and the
        // 40,000 attributes after it would pass as quoted text.
        const QByteArray quoteUnit = "<r a=\"\xd0\xa2\">" + tag(40000) + "</r>";
        for (const bool bigEndian : {false, true}) {
            const char *order = bigEndian ? "UTF-16 BE" : "UTF-16 LE";
            QTest::addRow("%s, text of units holding \"<\" and \"=\"", order) << utf16(cyrillic, bigEndian) << 0 << 0
                                                                           << false;
            // Column 10, because the root's start tag before it is nine characters long.
            QTest::addRow("%s, a unit holding a quote before 40,000", order) << utf16(quoteUnit, bigEndian) << 1 << 10
                                                                            << false;
            // The byte-order mark is no column.
            QTest::addRow("%s, one more on the first line", order)
                    << utf16("<r>" + tag(bound + 1) + "</r>", bigEndian) << 1 << 4 << false;
        }
        // The mark's three bytes are no column in UTF-8 either: after the three characters of the
        // root's tag, the refused one is at column 4.
        QTest::newRow("UTF-8 with a byte-order mark") << "\xef\xbb\xbf<r>" + tag(bound + 1) + "</r>" << 1 << 4 << false;
    }

    void attributeBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(bool, subset);
        XmlError parseError;
        const std::optional<XmlDocument> doc = XmlDocument::parse(bytes, &parseError);
        QVERIFY2(doc.has_value() == (line == 0), qPrintable(parseError.describe()));
        QTemporaryDir dir;
        const QString path = writtenFile(dir, bytes);
        QVERIFY(!path.isEmpty());
        XmlError scanError;
        const auto status = XmlDocument::scan(path, [](int, const QXmlStreamAttributes &) {}, &scanError);
        if (line == 0) {
            QCOMPARE(status, XmlDocument::LoadStatus::Ok);
            const qsizetype attributes = doc->root().child(QStringLiteral("n"))->attributes().size();
            // The rows that are read hold either a tag at the bound or, for the Cyrillic text, one
            // with two attributes. This shows that the attributes arrived whole and not merely
            // that nothing was refused.
            QVERIFY(attributes == XmlDocument::MaxAttributes || attributes == 2);
            return;
        }
        QCOMPARE(status, XmlDocument::LoadStatus::Malformed);
        QCOMPARE(parseError.line, line);
        QCOMPARE(parseError.column, column);
        QCOMPARE(parseError.message,
                 subset ? QStringLiteral("A document type declaration with an internal subset is refused")
                        : QStringLiteral("A start tag holds more than %1 attributes").arg(XmlDocument::MaxAttributes));
        // The scan read the same bytes from a file, and must give the same message, line and
        // column as the parse from memory.
        QCOMPARE(scanError.describe(), parseError.describe());
    }

    // The reader switches to the encoding a declaration names. One that it
    // reads otherwise than the attribute bound (markup in other bytes, a
    // stateful form, characters of several bytes, a wide document declared
    // as another form) is refused at the declaration, naming it, by every
    // way of reading; single-byte sets that keep ASCII read as before.
    void declaredEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refused"); // the encoding named; empty: read
        QTest::addColumn<QString>("value");   // of the root's attribute t, when read
        // The declaration is produced in ASCII. Rows in another encoding append their encoded part
        // to it, except those made by wide, which encodes the declaration as well.
        const auto decl = [](const char *name) {
            return "<?xml version=\"1.0\" encoding=\"" + QByteArray(name) + "\"?>";
        };
        const auto encoded = [](const char *name, const QString &text) {
            return QByteArray(QStringEncoder(name).encode(text));
        };
        // Every character but letters and digits in base64, as UTF-7 may write it.
        const auto utf7 = [](const QString &text) {
            // A "<" is the unit 003C, whose two bytes are "ADw" in base64, so it is written
            // "+ADw-". The output then holds no byte "<" for the attribute bound to see, while a
            // UTF-7 reader would find the markup.
            QByteArray out;
            for (const QChar c : text) {
                const char16_t u = c.unicode();
                if (u < 0x80 && c.isLetterOrNumber()) {
                    out += char(u);
                } else {
                    // UTF-7 encodes the high byte of a unit first, whatever the machine's own
                    // order.
                    const char unit[2] = {char(u >> 8), char(u & 0xff)};
                    out += "+" + QByteArray(unit, 2).toBase64(QByteArray::OmitTrailingEquals) + "-";
                }
            }
            return out;
        };
        QString defaults;
        for (int i = 1; i <= 1000; ++i)
            defaults += QStringLiteral("<!ATTLIST n d%1 CDATA \"x\">").arg(i);
        // Hides the two things the bound refuses, an internal subset here and a tag with too many
        // attributes below, in encodings where they could not be seen. The refusal must name the
        // encoding instead.
        const QString subset = QStringLiteral("<!DOCTYPE r [") + defaults + QStringLiteral("]><r><n/></r>");
        QString attributes = QStringLiteral("<r><n");
        for (int i = 1; i <= XmlDocument::MaxAttributes + 1; ++i)
            attributes += QStringLiteral(" a%1=\"v\"").arg(i);
        attributes += QStringLiteral("/></r>");
        // In this EBCDIC set "<" is the byte 0x4C, which is "L" in ASCII, so looking for ASCII
        // markup finds none after the declaration.
        QTest::newRow("IBM037, internal subset") << decl("IBM037") + encoded("IBM037", subset) << "IBM037" << "";
        QTest::newRow("IBM037, 257 attributes") << decl("IBM037") + encoded("IBM037", attributes) << "IBM037" << "";
        QTest::newRow("UTF-7, internal subset") << decl("UTF-7") + utf7(subset) << "UTF-7" << "";
        QTest::newRow("UTF-7, 257 attributes") << decl("UTF-7") + utf7(attributes) << "UTF-7" << "";
        const QString japanese = QStringLiteral("<r t=\"\u65e5\u672c\"/>");
        // Escape sequences switch this encoding to character sets whose two-byte characters
        // consist of bytes in the ASCII range, so a byte's meaning depends on what came before it.
        QTest::newRow("ISO-2022-JP") << decl("ISO-2022-JP") + encoded("ISO-2022-JP", japanese) << "ISO-2022-JP" << "";
        // The second byte of a two-byte character may fall in the ASCII range here and look like a
        // character of its own.
        QTest::newRow("Shift_JIS") << decl("Shift_JIS") + encoded("Shift_JIS", japanese) << "Shift_JIS" << "";
        // The length is given because the literal holds zero bytes, at the first of which a plain
        // C string would end.
        QTest::newRow("bytes declared UTF-16") << decl("UTF-16") + QByteArray("<\0r\0/\0>\0", 8) << "UTF-16" << "";
        // Encodes the declaration together with the root, so that the form of the bytes and the
        // name they declare can be made to disagree. The mark is optional because the reader
        // treats documents with and without one differently.
        const auto wide = [&](QStringConverter::Encoding form, bool mark, const char *name) {
            QStringEncoder encoder(form, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return QByteArray(encoder.encode(QString::fromLatin1(decl(name)) + QStringLiteral("<r t=\"\u00e9\"/>")));
        };
        QTest::newRow("UTF-16 LE declared ISO-8859-1") << wide(QStringConverter::Utf16LE, true, "ISO-8859-1")
                                                       << "ISO-8859-1" << "";
        QTest::newRow("UTF-32 BE declared UTF-16") << wide(QStringConverter::Utf32BE, false, "UTF-16") << "UTF-16"
                                                   << "";
        // Without a mark the reader reads "UTF-16" in the machine's order.
        const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
        const QString e = QStringLiteral("\u00e9");
        // The expected result depends on the machine: on a little-endian one the unmarked document
        // is in the wrong order and refused, on a big-endian one it is read and gives the value.
        QTest::newRow("UTF-16 BE declared UTF-16") << wide(QStringConverter::Utf16BE, false, "UTF-16")
                                                   << (little ? QStringLiteral("UTF-16") : QString())
                                                   << (little ? QString() : e);
        // With the mark the order is known from the bytes, so this one is read on either machine.
        QTest::newRow("UTF-16 BE with a mark declared UTF-16") << wide(QStringConverter::Utf16BE, true, "UTF-16")
                                                               << "" << e;
        // The declared name states the order itself, so no mark is needed.
        QTest::newRow("UTF-16 LE declared UTF-16LE") << wide(QStringConverter::Utf16LE, false, "UTF-16LE") << ""
                                                     << e;
        QTest::newRow("UTF-32 LE declared UTF-32") << wide(QStringConverter::Utf32LE, true, "UTF-32") << ""
                                                   << e;
        const QString latin = QStringLiteral("Gr\u00fc\u00dfe \u00e9\u00ff");
        // Windows-1252 has the euro sign, the oe ligature and the curly quotes between 0x80 and
        // 0x9F, where ISO-8859-1 has control characters. Reading one set as the other would change
        // this value.
        const QString western = QStringLiteral("\u20ac \u0153 \u201cq\u201d \u00e9");
        // Both places marked %1 get the same text, so each row checks it in an attribute and in an
        // element's content.
        const auto text = [](const QString &t) { return QStringLiteral("<r t=\"%1\"><n>%1</n></r>").arg(t); };
        QTest::newRow("UTF-8") << decl("UTF-8") + text(latin).toUtf8() << "" << latin;
        QTest::newRow("ISO-8859-1") << decl("ISO-8859-1") + text(latin).toLatin1() << "" << latin;
        QTest::newRow("latin1") << decl("latin1") + text(latin).toLatin1() << "" << latin;
        // ISO-8859-15 differs from ISO-8859-1 in a few places, the euro sign and the oe ligature
        // among them, so mixing up the two sets would show here.
        const QString euro = QStringLiteral("\u20ac \u0153 \u00e9");
        QTest::newRow("ISO-8859-15") << decl("ISO-8859-15") + encoded("ISO-8859-15", text(euro)) << "" << euro;
        QTest::newRow("windows-1252") << decl("windows-1252") + encoded("windows-1252", text(western)) << ""
                                      << western;
        // The DOS code pages keep every byte of markup and swap only control
        // bytes that no markup holds (0x1A, 0x1C, 0x7F): the reader reads the
        // markup the bound counts, and the file is read.
        const QByteArray high = "\x80\x81\x82\xb0\xe1\xff";
        for (const char *name : {"IBM437", "IBM850", "IBM852", "IBM866", "cp437"}) {
            // The expected value comes from Qt's own decoder for the same name, so the row asks
            // for agreement with it and needs no table of characters per code page.
            const QString read = QStringDecoder(name).decode(high);
            QTest::newRow(name) << decl(name) + "<r t=\"" + high + "\"><n>" + high + "</n></r>" << "" << read;
        }
        // A set that reads a byte above ASCII as a character of markup ("-"
        // and "`" here) ends a comment or a tag where the bound sees none.
        QTest::newRow("hp-roman8") << decl("hp-roman8") + text(QStringLiteral("x")).toLatin1() << "hp-roman8" << "";
    }

    void declaredEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refused);
        QFETCH(QString, value);
        XmlError parseError;
        const std::optional<XmlDocument> parsed = XmlDocument::parse(bytes, &parseError);
        QTemporaryDir dir;
        const QString path = writtenFile(dir, bytes);
        QVERIFY(!path.isEmpty());
        XmlDocument loaded;
        XmlError loadError;
        // Loaded as secret on purpose: the refusal of an encoding is this layer's own message and
        // must come out the same as for a plain file, as the comparison with the parse error below
        // demands.
        const auto status = XmlDocument::load(path, loaded, &loadError, XmlContent::Secret);
        XmlError scanError;
        const auto scanned = XmlDocument::scan(path, [](int, const QXmlStreamAttributes &) {}, &scanError);
        if (refused.isEmpty()) {
            QVERIFY2(parsed, qPrintable(parseError.describe()));
            QCOMPARE(status, XmlDocument::LoadStatus::Ok);
            QCOMPARE(scanned, XmlDocument::LoadStatus::Ok);
            QCOMPARE(parsed->root().attribute(QStringLiteral("t")), value);
            QCOMPARE(loaded.root().attribute(QStringLiteral("t")), value);
            // Not every document that is read has this child: those made by wide consist of the
            // root alone.
            if (const XmlElement *n = loaded.root().child(QStringLiteral("n")))
                QCOMPARE(n->text(), value);
            return;
        }
        QVERIFY(!parsed);
        QCOMPARE(parseError.message, QStringLiteral("The document declares the encoding \"%1\", which is not read "
                                                    "(UTF-8, UTF-16, UTF-32 and single-byte sets are)")
                                             .arg(refused));
        // The declaration is on the first line in every row, so a refusal at any other line would
        // point at the content and not at the declared name.
        QCOMPARE(parseError.line, 1);
        QCOMPARE(status, XmlDocument::LoadStatus::Malformed);
        QCOMPARE(scanned, XmlDocument::LoadStatus::Malformed);
        QCOMPARE(loadError.describe(), parseError.describe());
        QCOMPARE(scanError.describe(), parseError.describe());
    }

    // A declared set is judged once in the process, whatever the threads
    // reading it: a judgement decodes every pair of bytes, so a reading of a
    // small file would cost as much as a large one.
    void declaredEncodingJudgedOnce()
    {
        const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r t=\"\xe9\"/>";
        QVERIFY(XmlDocument::parse(bytes));
        // The count is for the whole process, and other tests may have added to it. It is
        // therefore taken after a first reading has made sure that this set is judged, and only
        // the change since then is checked.
        const qint64 afterFirst = XmlDocument::encodingJudgements();
        const std::optional<XmlDocument> second = XmlDocument::parse(bytes);
        QVERIFY(second);
        // The remembered judgement must not change the result: the byte 0xE9 still reads as the
        // accented letter.
        QCOMPARE(second->root().attribute(QStringLiteral("t")), QStringLiteral("\u00e9"));
        QCOMPARE(XmlDocument::encodingJudgements(), afterFirst);

        // A name not read before, by four threads at once: one judgement.
        const QByteArray greek = "<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><r t=\"\xe1\"/>";
        // Atomic because the four threads add to it at the same time.
        std::atomic<int> read{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] { read += XmlDocument::parse(greek).has_value(); });
        // Joining comes before any check: a failed check returns from the function, and destroying
        // a thread that has not been joined ends the process.
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(read.load(), 4);
        // One more for four readings: threads that arrive while the set is being judged must share
        // the result instead of judging it again.
        QCOMPARE(XmlDocument::encodingJudgements(), afterFirst + 1);
    }

    // A file of no bytes is told in one wording by every way of reading it,
    // plain or secret, with no line: nothing of it was parsed.
    void emptyFileIsToldAlike()
    {
        QTemporaryDir dir;
        const QString path = writtenFile(dir, QByteArray());
        QVERIFY(!path.isEmpty());
        QCOMPARE(emptyFileReason(), QStringLiteral("the file is empty"));
        for (const XmlContent content : {XmlContent::Plain, XmlContent::Secret}) {
            XmlDocument doc;
            XmlError loadError;
            XmlError scanError;
            XmlError parseError;
            QCOMPARE(XmlDocument::load(path, doc, &loadError, content), XmlDocument::LoadStatus::Malformed);
            QCOMPARE(XmlDocument::scan(path, [](int, const QXmlStreamAttributes &) {}, &scanError, content),
                     XmlDocument::LoadStatus::Malformed);
            QVERIFY(!XmlDocument::parse(QByteArray(), &parseError, content));
            // The whole description must equal the bare reason, so a line or column put before it
            // would fail for any of the three ways.
            for (const XmlError &error : {loadError, scanError, parseError})
                QCOMPARE(error.describe(), emptyFileReason());
        }
    }

    // Reading element by element follows load's rules: the same status and
    // message, and the elements of the tree load builds, with their depths
    // and attributes in file order.
    void scanAgreesWithLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // the file's bytes; "missing" and "folder" make no file
        QTest::newRow("rows") << QByteArray("<!-- c --><Net v=\"1\"><Nodo a=\"1\" b=\"x\"><V t=\"2\"/>text<V/></Nodo>"
                                            "<Nodo/></Net><!--SW_VERSION = 1.0-->");
        // The root and MaxDepth - 1 elements make exactly MaxDepth levels, the deepest document
        // that is read; the next row adds one level.
        QTest::newRow("at the depth bound")
                << "<r>" + QByteArray("<a>").repeated(XmlDocument::MaxDepth - 1)
                       + QByteArray("</a>").repeated(XmlDocument::MaxDepth - 1) + "</r>";
        QTest::newRow("one deeper") << "<r>" + QByteArray("<a>").repeated(XmlDocument::MaxDepth)
                                          + QByteArray("</a>").repeated(XmlDocument::MaxDepth) + "</r>";
        QTest::newRow("malformed") << QByteArray("<a>\n<b></a>");
        // A comment alone is no document, and load and scan must agree on the status and the words
        // for it.
        QTest::newRow("no root") << QByteArray("<!-- only a comment -->");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("missing") << QByteArray("missing");
        QTest::newRow("a folder") << QByteArray("folder");
    }

    void scanAgreesWithLoad()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("f.xml"));
        // The bytes "folder" and "missing" are instructions to the test: the first puts a folder
        // at the path, the second leaves it empty. Both have to yield the same status from load
        // and scan.
        if (bytes == "folder")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f.xml")));
        else if (bytes != "missing")
            QVERIFY(!writtenFile(dir, bytes).isEmpty());
        XmlDocument doc;
        XmlError loadError;
        const XmlDocument::LoadStatus loaded = XmlDocument::load(path, doc, &loadError);
        QStringList scanned;
        XmlError scanError;
        // A visitor gets the depth and the attributes but no element name, so the lines to compare
        // hold just these. The first row gives "1 v=1", then "2 a=1 b=x", "3 t=2" and two lines
        // with a depth only.
        const auto visit = [&scanned](int depth, const QXmlStreamAttributes &attributes) {
            QStringList pairs;
            for (const QXmlStreamAttribute &a : attributes)
                pairs << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            scanned << QString::number(depth) + QLatin1Char(' ') + pairs.join(QLatin1Char(' '));
        };
        QCOMPARE(XmlDocument::scan(path, visit, &scanError), loaded);
        QCOMPARE(scanError.describe(), loadError.describe());
        // Only a document that was read whole has a tree to compare; for the others the status and
        // the description checked above are the result.
        if (loaded != XmlDocument::LoadStatus::Ok)
            return;
        QStringList built;
        // A std::function because the lambda calls itself by this name. It notes an element before
        // its children, which is the order of the start tags in the file and so the order of the
        // scan.
        const std::function<void(const XmlElement &, int)> walk = [&](const XmlElement &e, int depth) {
            QStringList pairs;
            for (const auto &a : e.attributes())
                pairs << a.first + QLatin1Char('=') + a.second;
            built << QString::number(depth) + QLatin1Char(' ') + pairs.join(QLatin1Char(' '));
            for (const XmlElement &c : e.children())
                walk(c, depth + 1);
        };
        // The root has depth 1, the same counting as in the scan and in the depth bound.
        walk(doc.root(), 1);
        QCOMPARE(scanned, built);
    }

    void loadDistinguishesMissingFromMalformed()
    {
        QTemporaryDir dir;
        XmlDocument doc;
        QCOMPARE(XmlDocument::load(dir.filePath("none.xml"), doc), XmlDocument::LoadStatus::Missing);
        QFile bad(dir.filePath("bad.xml"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<a><b></a>");
        // Closing flushes the buffered bytes. Without it the load could find an empty file, which
        // is malformed too but for another reason.
        bad.close();
        XmlError error;
        QCOMPARE(XmlDocument::load(bad.fileName(), doc, &error), XmlDocument::LoadStatus::Malformed);
        QVERIFY(!error.message.isEmpty());
    }

    // A directory, a FIFO or a link to one is never opened (a FIFO would
    // block the read for good): the file is unreadable for that reason, and
    // the message gives no line or column of a file never parsed. A link
    // whose target is missing or that loops, a path through a regular file
    // or into a folder the user may not enter, is no missing file either:
    // it is unreadable with its reason, where a missing file reads as missing.
    void noRegularFileIsNotOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notRegular = QStringLiteral("not a regular file");
        QTest::newRow("directory") << "directory" << notRegular;
        QTest::newRow("FIFO") << "fifo" << notRegular;
        QTest::newRow("link to a FIFO") << "link" << notRegular;
        QTest::newRow("link whose target is missing") << "dangling" << QStringLiteral("a link whose target is missing");
        // The expected words are taken from the system at run time, so the test does not depend on
        // how the platform or its language words the error.
        QTest::newRow("link to itself") << "loop" << QString::fromLocal8Bit(std::strerror(ELOOP));
        QTest::newRow("two links to each other") << "loop2" << QString::fromLocal8Bit(std::strerror(ELOOP));
        // Nothing at the path is missing; what cannot be reached is not.
        QTest::newRow("link through a regular file") << "through file" << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("link into a folder not to be entered") << "locked link" << denied;
        QTest::newRow("file in a folder not to be entered") << "locked" << denied;
        // A folder on the way that cannot be entered is named with its reason.
        QTest::newRow("folder a link whose target is missing")
                << "folder dangling" << QStringLiteral("{dir}/sub: a link whose target is missing");
        QTest::newRow("folder a link to itself")
                << "folder loop" << QStringLiteral("{dir}/sub: ") + QString::fromLocal8Bit(std::strerror(ELOOP));
        QTest::newRow("folder a link through a regular file")
                << "folder through file" << QStringLiteral("{dir}/sub: ") + QString::fromLocal8Bit(std::strerror(ENOTDIR));
        // The path goes through f.xml as if it were a folder, so the message names f.xml and not
        // the file asked for.
        QTest::newRow("folder a regular file")
                << "folder file" << QStringLiteral("{dir}/f.xml: ") + QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("folder in a folder not to be entered")
                << "folder locked" << QStringLiteral("{dir}/locked/sub: ") + denied;
    }

    void noRegularFileIsNotOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // From here on the reason holds the real folder of this run, ready to be compared with the
        // messages.
        reason.replace("{dir}", dir.path());
        const QString locked = dir.filePath("locked");
        // The folder and its files are made for every row and before the lock below, since nothing
        // could be put inside afterwards.
        QVERIFY(QDir().mkpath(locked + "/sub"));
        QVERIFY(writtenFile(dir, "<r/>") == dir.filePath("f.xml"));
        QVERIFY(QFile::copy(dir.filePath("f.xml"), locked + "/ParGen.xml"));
        QVERIFY(QFile::copy(dir.filePath("f.xml"), locked + "/sub/ParGen.xml"));
        // Declared after dir and therefore destroyed before it, so the lock has ended by the time
        // the temporary folder is removed.
        const LockedFolder lock(locked);
        const QString sub = dir.filePath("sub");
        // The order of the choices matters: "folder locked" and "folder file" also start with
        // "folder" and have to be picked out before the general case.
        const QString path = kind == "locked"          ? locked + "/ParGen.xml"
                             : kind == "folder locked" ? locked + "/sub/ParGen.xml"
                             : kind == "folder file"   ? dir.filePath("f.xml/ParGen.xml")
                             : kind.startsWith("folder") ? sub + "/ParGen.xml"
                                                         : dir.filePath("ParGen.xml");
        // For a link the FIFO gets a name of its own and the path will point to it; for the plain
        // FIFO row both are the same path.
        const QString fifo = kind == "link" ? dir.filePath("pipe") : path;
        // Puts in place what the row's kind asks for. The special folder kinds come before the
        // general test for "folder", which is left with the two that need nothing more. The last
        // branch makes the FIFO for "fifo" and "link", and "locked" falls through with nothing to
        // make.
        if (kind == "folder dangling")
            QVERIFY(QFile::link(dir.filePath("gone"), sub));
        else if (kind == "folder loop")
            QVERIFY(QFile::link(sub, sub));
        else if (kind == "folder through file")
            QVERIFY(QFile::link(dir.filePath("f.xml/sub"), sub));
        else if (kind.startsWith("folder"))
            QVERIFY(QFileInfo(locked).isDir()); // the regular file and the locked folder are there
        else if (kind == "through file")
            QVERIFY(QFile::link(dir.filePath("f.xml/ParGen.xml"), path));
        else if (kind == "locked link")
            QVERIFY(QFile::link(locked + "/ParGen.xml", path));
        else if (kind == "directory")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("gone.xml"), path));
        else if (kind == "loop")
            QVERIFY(QFile::link(path, path));
        else if (kind == "loop2")
            QVERIFY(QFile::link(dir.filePath("other.xml"), path) && QFile::link(path, dir.filePath("other.xml")));
        else if (kind != "locked")
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == "link")
            QVERIFY(QFile::link(fifo, path));
        // exists says yes in every row, even for a link to nothing: something is at the path or
        // bars the way to it, and that must not be taken for a missing file.
        QVERIFY(XmlDocument::exists(path));
        XmlDocument doc;
        XmlError loadError;
        // Opening a FIFO for reading waits for a writer, and there is none here. If load opened it
        // before looking at its kind, the test would hang rather than fail.
        QCOMPARE(XmlDocument::load(path, doc, &loadError), XmlDocument::LoadStatus::Unreadable);
        QCOMPARE(loadError.describe(), reason);
        XmlError scanError;
        QCOMPARE(XmlDocument::scan(path, [](int, const QXmlStreamAttributes &) {}, &scanError),
                 XmlDocument::LoadStatus::Unreadable);
        QCOMPARE(scanError.describe(), loadError.describe());
        QByteArray bytes;
        XmlError readError;
        // Reading the raw bytes involves no parsing, yet it must give the same status and words as
        // the other two ways.
        QCOMPARE(XmlDocument::readBytes(path, bytes, &readError), XmlDocument::LoadStatus::Unreadable);
        QCOMPARE(readError.describe(), loadError.describe());
    }

    // A missing file, also behind a folder that is missing, is missing.
    void missingFileIsMissing()
    {
        QTemporaryDir dir;
        // The second path lacks its folder as well. This is the counterpart to the rows above,
        // where a folder on the way exists but cannot be entered and the file is unreadable
        // instead.
        for (const QString &path : {dir.filePath("ParGen.xml"), dir.filePath("gone/ParGen.xml")}) {
            QVERIFY(!XmlDocument::exists(path));
            XmlDocument doc;
            QCOMPARE(XmlDocument::load(path, doc), XmlDocument::LoadStatus::Missing);
            QCOMPARE(XmlDocument::scan(path, [](int, const QXmlStreamAttributes &) {}),
                     XmlDocument::LoadStatus::Missing);
        }
    }

    void failedSaveKeepsOldFileAndSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.xml");
        XmlDocument first(QStringLiteral("Old"));
        QVERIFY(first.save(path));
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        // A directory where the temporary file's directory should be: the write fails.
        QVERIFY(QDir(dir.path()).mkpath("sub/f.xml"));
        QString error;
        XmlDocument second(QStringLiteral("New"));
        // The call above made f.xml itself a folder, so the save finds a directory at its target
        // and has to report an error that names it.
        QVERIFY(!second.save(dir.filePath("sub/f.xml"), &error));
        QVERIFY(error.contains(QStringLiteral("f.xml")));
        // Saving does not create the folders on the way to a file; when they are missing, the save
        // fails.
        QVERIFY(!second.save(dir.filePath("missing/dir/f.xml"), &error));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void failedWriteOverOldFileKeepsIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.xml");
        XmlDocument old(QStringLiteral("Old"));
        old.root().addTextChild(QStringLiteral("k"), QStringLiteral("old value"));
        QVERIFY(old.save(path));
        const QByteArray before = fileBytes(path);

        // Writing past the file-size limit fails even for root; with SIGXFSZ
        // ignored the write reports the error instead of ending the test.
        XmlDocument big(QStringLiteral("New"));
        // 64 KiB of text against a limit of 4,096 bytes, so the new document cannot be written
        // whole, while the old one, a few dozen bytes long, fits.
        big.root().addTextChild(QStringLiteral("k"), QString(64 * 1024, QLatin1Char('x')));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, which is what allows a process
        // without privileges to raise the soft one again.
        small.rlim_cur = 4096;
        // Ignored before the limit takes effect: by default the signal sent for a write past the
        // limit ends the process.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool written = big.save(path, &error);
        // The limit and the handler are put back before anything is checked. A failed check
        // returns at once and would leave both in force for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QVERIFY(error.contains(QStringLiteral("f.xml")));
        QCOMPARE(fileBytes(path), before);
        // The old file is the only one left, so the failed save has removed any temporary it made
        // in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.xml"});
    }

    void unstorableCharacterIsNoSave_data()
    {
        QTest::addColumn<bool>("inAttribute");
        QTest::addColumn<QString>("value");
        // XML 1.0 has no way to hold U+0001, not even as a character reference, so escaping cannot
        // save this value.
        QTest::newRow("control character in a text") << false << QStringLiteral("a\u0001b");
        // Half of a surrogate pair is no character and has no valid UTF-8 form; the next row has
        // the other half, in an attribute.
        QTest::newRow("lone surrogate in a text") << false << QString(QChar(0xD800));
        QTest::newRow("lone surrogate in an attribute") << true << QStringLiteral("a") + QChar(0xDC00);
        QTest::newRow("non-character in an attribute") << true << QString(QChar(0xFFFE));
    }

    void unstorableCharacterIsNoSave()
    {
        QFETCH(bool, inAttribute);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.xml");
        // An old file is stored first, so that the refused save has something it could damage.
        QVERIFY(XmlDocument(QStringLiteral("Old")).save(path));
        const QByteArray before = fileBytes(path);

        XmlDocument doc(QStringLiteral("Root"));
        XmlElement &row = doc.root().addChild(QStringLiteral("row"));
        if (inAttribute)
            row.setAttribute(QStringLiteral("Name"), value);
        else
            row.setText(value);
        // Storable content follows the bad value, so the writer must remember the failure to the
        // end and not report only on what it wrote last.
        doc.root().addTextChild(QStringLiteral("After"), QStringLiteral("kept"));

        // Starts as true, so the check below passes only if toBytes clears it.
        bool whole = true;
        doc.toBytes(&whole);
        QVERIFY(!whole);
        QString error;
        // The save is refused rather than storing a document with the character left out: the
        // error names the file and the old bytes stay.
        QVERIFY(!doc.save(path, &error));
        QVERIFY(error.contains(path));
        QCOMPARE(fileBytes(path), before);
    }

    void ownerOnlyPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("secret.xml");
        // The permissions are the third argument, so the error is passed as null here to reach
        // them.
        QVERIFY(XmlDocument(QStringLiteral("S")).save(path, nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const auto perms = QFile::permissions(path);
        // Neither the group nor others may read the file, even where the process's umask would
        // have let them.
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    }
};

// Runs the tests without creating a QCoreApplication. The class is declared in a source file, so
// the moc output included below is what supplies its meta-object.
QTEST_APPLESS_MAIN(TestXmlDocument)
#include "tst_xmldocument.moc"
