// The language table: built-in English texts, language files and the choice
// of the language, and the label text helper.

#include "core/LanguageTable.h"
#include "platform/ui/PlainLabel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using core::LanguageTable;

namespace {

// Opening with WriteOnly empties an existing file, so the rows of a test can reuse one path.
// Without the Text flag the bytes go out unchanged, which keeps the mixed line ends of the
// fixtures.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Takes a snapshot in which the list index equals the entry number, so a test can replace the
// entries it expects to change and compare the whole table.
QStringList allTexts(const LanguageTable &table)
{
    QStringList texts;
    for (int n = 0; n < LanguageTable::Size; ++n)
        texts << table.text(n);
    return texts;
}

// Builds a new table on each call, so the expected texts are never touched by what a test does to
// its own table.
LanguageTable englishTable()
{
    LanguageTable table;
    table.Load_English_Texts();
    return table;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void builtInTexts();
    void languageFileLine_data();
    void languageFileLine();
    void encodingsGiveSameTable_data();
    void encodingsGiveSameTable();
    void roundTripOfAllTexts();
    void unreadableFileKeepsTable();
    void loadLanguage_data();
    void loadLanguage();
    void labelText_data();
    void labelText();

private:
    // Shared by the tests of this class, so file names must not clash: missing.lng has to stay
    // unwritten for unreadableFileKeepsTable().
    QTemporaryDir m_dir;
};

void TestLanguage::builtInTexts()
{
    LanguageTable table;
    QCOMPARE(table.Language_Table_Size(), 0);
    table.Load_English_Texts();
    QCOMPARE(table.Language_Table_Size(), LanguageTable::Size);

    // Unused numbers hold a single blank, in exactly these runs.
    QList<QPair<int, int>> runs;
    // Adds up the lengths of all entries, blanks included. This notices a text that grew or shrank
    // even if it is not compared by name below, so a deliberate change of a text's length needs a
    // new total.
    qsizetype totalLength = 0;
    for (int n = 0; n < LanguageTable::Size; ++n) {
        totalLength += table.text(n).size();
        if (table.text(n) != QLatin1String(" "))
            continue;
        // A blank entry right after the last run extends it, any other opens a new one: 22 gives
        // {22, 22}, 23 and 24 stretch it to {22, 24}, and 1003 starts the next run.
        if (!runs.isEmpty() && runs.last().second == n - 1)
            runs.last().second = n;
        else
            runs.append({n, n});
    }
    const QList<QPair<int, int>> unused = {{22, 24}, {1003, 1016}, {1341, 1399}, {1492, 1495}, {1519, 1519},
                                           {1525, 1529}, {1539, 1539}, {1542, 1545}, {1549, 1549}, {1553, 1559},
                                           {1588, 1589}, {1594, 1594}, {1615, 1617}, {1623, 1667}, {1669, 1695},
                                           {1697, 1699}, {1705, 1799}, {1807, 1899}, {2081, 2099}, {2130, 2199},
                                           {2211, 2299}, {2332, 2399}};
    QCOMPARE(runs, unused);
    QCOMPARE(totalLength, qsizetype(54615));

    QCOMPARE(table.text(0), QStringLiteral("Begin"));
    QCOMPARE(table.text(18), QStringLiteral("Error! Project not Valid"));
    QCOMPARE(table.text(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(table.text(44), QStringLiteral(" / "));
    QCOMPARE(table.text(291), QStringLiteral("Nodes     "));
    QCOMPARE(table.text(333), QStringLiteral("Error!! Post Operation must be \"None\" for this \"BACnet Data Type\""));
    QCOMPARE(table.text(843), QStringLiteral("N\u00b0 Byte"));
    // The table keeps the doubled ampersand; halving it for display is left to setLabelText(),
    // tested in labelText().
    QCOMPARE(table.text(1228), QStringLiteral("Scan && Decode"));
    QCOMPARE(table.text(2331), QStringLiteral("Error EtherNet/IP!! GATEWAY IP 4 must be between 0 and 255"));
    // Size is one past the last entry, and reading there must give an empty string.
    QCOMPARE(table.text(LanguageTable::Size), QString());
}

void TestLanguage::languageFileLine_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("entry");      // -1: no entry changes
    QTest::addColumn<QString>("text");

    QTest::newRow("documented form") << "STR12 = Hello" << 12 << "Hello";
    QTest::newRow("no blank after =") << "STR12 =Hello" << 12 << "Hello";
    QTest::newRow("blank after STR") << "STR 12 = Hello" << 12 << "Hello";
    // The trailing \x01 has to go as well, so trimming covers control characters that
    // QString::trimmed() would leave in place.
    QTest::newRow("line trimmed") << " \t STR12 = Hello \t\x01" << 12 << "Hello";
    QTest::newRow("no blanks around =") << "STR12=Hello" << 12 << "Hello";
    QTest::newRow("one digit, no blanks") << "STR1=Hello" << 1 << "Hello";
    QTest::newRow("hexadecimal $") << "STR$C = Hello" << 12 << "Hello";
    QTest::newRow("hexadecimal 0x") << "STR0x0C = Hello" << 12 << "Hello";
    QTest::newRow("last entry") << "STR2399 = Hello" << 2399 << "Hello";
    QTest::newRow("first entry") << "STR0 = Hello" << 0 << "Hello";
    QTest::newRow("lower case str") << "str12 = Hello" << -1 << "";
    QTest::newRow("STR not at start") << "x STR12 = Hello" << -1 << "";
    QTest::newRow("no equals sign") << "STR12 Hello" << -1 << "";
    QTest::newRow("no number") << "STRX = Hello" << -1 << "";
    QTest::newRow("empty number") << "STR = Hello" << -1 << "";
    QTest::newRow("negative") << "STR-1 = Hello" << -1 << "";
    QTest::newRow("past the table") << "STR2400 = Hello" << -1 << "";
    // 4294967308 is 2^32 + 12, so a number cut to 32 bits would wrongly set entry 12.
    QTest::newRow("beyond 32 bits") << "STR4294967308 = Hello" << -1 << "";
    QTest::newRow("letter after digits") << "STR12a = Hello" << -1 << "";
    // A line without text leaves the entry as it was. To set an entry to the empty string the line
    // needs a pilcrow, as in the rows "one pilcrow" and "two pilcrows".
    QTest::newRow("empty text") << "STR12 =" << -1 << "";
    QTest::newRow("blank text") << "STR12 =   \t " << -1 << "";
    QTest::newRow("comment cut") << "STR12 = Hello /#/ note" << 12 << "Hello";
    QTest::newRow("comment only") << "STR12 = /#/ note" << -1 << "";
    QTest::newRow("further equals") << "STR12 = a = b" << 12 << "a = b";
    // QString::trimmed() counts U+00A0 as white space and would drop it, so the reader must not
    // trim the text that way.
    QTest::newRow("no-break space kept") << QString("STR12 = \u00a0Hello") << 12 << QString("\u00a0Hello");
    QTest::newRow("pilcrows keep blanks") << QString("STR12 = \u00b6 Hello \u00b6") << 12 << " Hello ";
    QTest::newRow("slash between blanks") << QString("STR22 = \u00b6 / \u00b6") << 22 << " / ";
    // A pilcrow ends the text even when none opened it, and what follows is dropped.
    QTest::newRow("pilcrow ends text") << QString("STR12 = Hello\u00b6World") << 12 << "Hello";
    QTest::newRow("one pilcrow") << QString("STR12 = \u00b6") << 12 << "";
    QTest::newRow("two pilcrows") << QString("STR12 = \u00b6\u00b6") << 12 << "";
    // The comment goes first and takes the closing pilcrow with it. The blank before /#/ is then
    // unprotected and trimmed, while the one after the opening pilcrow stays, which leaves " a".
    QTest::newRow("comment inside pilcrows") << QString("STR12 = \u00b6 a /#/ b \u00b6") << 12 << " a";
    QTest::newRow("later line wins") << "STR12 = One\nSTR12 = Two" << 12 << "Two";
    QTest::newRow("other lines ignored") << "[Header]\n; STR12 = x\n\nSTR12 = Two\nrest" << 12 << "Two";
}

void TestLanguage::languageFileLine()
{
    QFETCH(QString, lines);
    QFETCH(int, entry);
    QFETCH(QString, text);

    const QString path = m_dir.filePath(QStringLiteral("line.lng"));
    writeFile(path, lines.toUtf8());
    LanguageTable table = englishTable();
    // True means that the file was read, not that a line was accepted: rows with entry -1 must
    // pass here too.
    QVERIFY(table.Read_Language_File(path));

    // Every other entry keeps its English text.
    QStringList expected = allTexts(englishTable());
    // With entry -1 nothing is replaced, so the table must equal the English one throughout.
    if (entry >= 0)
        expected[entry] = text;
    const QStringList actual = allTexts(table);
    // Compares entry by entry so that a failure names the number and the text found.
    for (int n = 0; n < LanguageTable::Size; ++n)
        QVERIFY2(actual.at(n) == expected.at(n),
                 qPrintable(QStringLiteral("entry %1: \"%2\"").arg(n).arg(actual.at(n))));
}

// One content with characters that Windows-1252 holds and mixed line ends.
static const QString Encoded_Content = QStringLiteral(
    "; header\r\nSTR12 = Caf\u00e9 \u20ac \u201cquoted\u201d\nSTR13 = \u00b6 Gr\u00fc\u00dfe \u00b6\r"
    "STR14 = 25 \u00b0C /#/ note\r\nSTR15 = \u0160ab\u0178\r\n");
// The same content as Encoded_Content, byte for character, so both must be changed together.
// Literals are split where a hex digit follows an escape, as in "\xdf" "e", because the compiler
// would otherwise read \xdfe as one escape.
static const char Cp1252_Content[] =
    "; header\r\nSTR12 = Caf\xe9 \x80 \x93quoted\x94\nSTR13 = \xb6 Gr\xfc\xdf" "e \xb6\r"
    "STR14 = 25 \xb0" "C /#/ note\r\nSTR15 = \x8a" "ab\x9f\r\n";

void TestLanguage::encodingsGiveSameTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts"); // entries 12 onwards

    // encode() returns a proxy that refers to the encoder and converts later. Turning it into a
    // QByteArray here finishes the conversion while the local encoder still exists.
    const auto encode = [](QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(Encoded_Content));
    };
    // What the reader should leave of the four lines: STR13 loses its pilcrows but keeps the
    // blanks inside them, and STR14 loses its comment and the blank before it.
    const QStringList texts = {QStringLiteral("Caf\u00e9 \u20ac \u201cquoted\u201d"),
                               QStringLiteral(" Gr\u00fc\u00dfe "), QStringLiteral("25 \u00b0C"),
                               QStringLiteral("\u0160ab\u0178")};
    QTest::newRow("UTF-8") << encode(QStringConverter::Utf8, false) << texts;
    QTest::newRow("UTF-8 with mark") << encode(QStringConverter::Utf8, true) << texts;
    QTest::newRow("UTF-16 LE") << encode(QStringConverter::Utf16LE, true) << texts;
    QTest::newRow("UTF-16 BE") << encode(QStringConverter::Utf16BE, true) << texts;
    QTest::newRow("Windows-1252") << QByteArray(Cp1252_Content) << texts;
    // A file that is valid UTF-8 up to its very last byte is no UTF-8 file.
    QTest::newRow("Windows-1252, last byte") << QByteArray("STR12 = Caf\xe9") << QStringList{QStringLiteral("Caf\u00e9")};
}

void TestLanguage::encodingsGiveSameTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    const QString path = m_dir.filePath(QStringLiteral("encoded.lng"));
    writeFile(path, bytes);
    LanguageTable table = englishTable();
    QVERIFY(table.Read_Language_File(path));

    // A row lists texts for consecutive entries from 12 on, and the rest must stay English. The
    // row with a single text therefore also shows that entries 13 to 15 are untouched.
    QStringList expected = allTexts(englishTable());
    for (int i = 0; i < texts.size(); ++i)
        expected[12 + i] = texts.at(i);
    QCOMPARE(allTexts(table), expected);
}

// Writes each built-in text to a file and reads it back. The pilcrows are essential: an unused
// entry is a single blank, which would otherwise count as no text, and "Nodes     " would lose its
// trailing blanks.
void TestLanguage::roundTripOfAllTexts()
{
    const LanguageTable english = englishTable();
    QString content;
    // The text is inserted by the last arg() call, so a percent sign followed by a digit inside it
    // is not taken for a place marker.
    for (int n = 0; n < LanguageTable::Size; ++n)
        content += QStringLiteral("STR%1 = \u00b6%2\u00b6\r\n").arg(n).arg(english.text(n));
    const QString path = m_dir.filePath(QStringLiteral("all.lng"));
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeFile(path, encoder.encode(content));

    LanguageTable table = englishTable();
    // Overwrites the English texts first. Without this, an entry that the file failed to set would
    // still hold the right text and go unnoticed.
    for (int n = 0; n < LanguageTable::Size; ++n)
        table.setText(n, QStringLiteral("x"));
    QVERIFY(table.Read_Language_File(path));
    QCOMPARE(allTexts(table), allTexts(english));
}

void TestLanguage::unreadableFileKeepsTable()
{
    LanguageTable table = englishTable();
    // A text that differs from the built-in one, so the check below notices a reset to English as
    // well as an overwritten entry.
    table.setText(12, QStringLiteral("kept"));
    QVERIFY(!table.Read_Language_File(m_dir.path()));                        // a directory
    QVERIFY(!table.Read_Language_File(m_dir.filePath(QStringLiteral("missing.lng"))));
    QCOMPARE(table.text(12), QStringLiteral("kept"));

    // Before the built-in texts are loaded no entry can be set.
    const QString path = m_dir.filePath(QStringLiteral("early.lng"));
    writeFile(path, "STR12 = Hello\r\n");
    LanguageTable empty;
    // Reading succeeds although the table has no entry to take the text.
    QVERIFY(empty.Read_Language_File(path));
    QCOMPARE(empty.text(12), QString());
}

void TestLanguage::loadLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("englishFile");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("entry18");
    QTest::addColumn<QString>("failure"); // after the user's folder; empty: none

    const QString builtIn = QStringLiteral("Error! Project not Valid");
    // French.lng lies in both folders. "Erreur" comes from the user's one; "Shipped" would mean
    // the folders were searched in the wrong order.
    QTest::newRow("file present, the user's wins") << "French" << false << "French" << "Erreur" << "";
    QTest::newRow("shipped beside the program") << "Spanish" << false << "Spanish" << "Error ES" << "";
    QTest::newRow("missing, built-in") << "German" << false << "English" << builtIn << "";
    // The fallback to English also reads English.lng if there is one, so its text replaces the
    // built-in entry.
    QTest::newRow("missing, English.lng") << "German" << true << "English" << "Custom" << "";
    QTest::newRow("English, no file") << "English" << false << "English" << builtIn << "";
    // root/Outside.lng exists and would be found from the language folder, so this row shows that
    // the name is refused, not just that a file is missing. The same holds for sub/French.lng in
    // the next row.
    QTest::newRow("path outside directory") << "../Outside" << false << "English" << builtIn << "";
    QTest::newRow("path with slash") << "sub/French" << false << "English" << builtIn << "";
    QTest::newRow("empty name") << "" << true << "English" << "Custom" << "";
    // A file that is there is named when it cannot be read, never passed
    // over for the shipped one or English unsaid; the choice stays.
    QTest::newRow("link whose target is missing") << "Italian" << true << "Italian" << "Custom"
                                                  << "/Italian.lng: a link whose target is missing";
    QTest::newRow("a directory") << "Folder" << false << "Folder" << builtIn << "/Folder.lng: not a regular file";
    QTest::newRow("an empty file") << "Empty" << true << "Empty" << "Custom" << "/Empty.lng: the file is empty";
}

void TestLanguage::loadLanguage()
{
    QFETCH(QString, name);
    QFETCH(bool, englishFile);
    QFETCH(QString, inForce);
    QFETCH(QString, entry18);
    QFETCH(QString, failure);

    // Each row gets its own folders, since an English.lng left by an earlier row would change the
    // fallback of the next.
    QTemporaryDir root;
    const QString languageDir = root.filePath(QStringLiteral("LANGUAGE"));
    QVERIFY(QDir().mkpath(languageDir + QStringLiteral("/sub")));
    writeFile(languageDir + QStringLiteral("/French.lng"), "STR18 = Erreur\r\nSTR19 = Nouveau\r\n");
    writeFile(languageDir + QStringLiteral("/sub/French.lng"), "STR18 = Sub\r\n");
    writeFile(root.filePath(QStringLiteral("Outside.lng")), "STR18 = Outside\r\n");
    if (englishFile)
        writeFile(languageDir + QStringLiteral("/English.lng"), "STR18 = Custom\r\n");
    // The folder beside the program comes after the user's.
    const QString shippedDir = root.filePath(QStringLiteral("program/LANGUAGE"));
    QVERIFY(QDir().mkpath(shippedDir));
    writeFile(shippedDir + QStringLiteral("/French.lng"), "STR18 = Shipped\r\n");
    writeFile(shippedDir + QStringLiteral("/Spanish.lng"), "STR18 = Error ES\r\n");
    // The first argument is the target. Gone.lng is never created, so Italian.lng is a link that
    // leads nowhere, while the shipped Italian.lng written next is readable and must still not be
    // used.
    QVERIFY(QFile::link(languageDir + QStringLiteral("/Gone.lng"), languageDir + QStringLiteral("/Italian.lng")));
    writeFile(shippedDir + QStringLiteral("/Italian.lng"), "STR18 = Errore\r\n");
    QVERIFY(QDir().mkpath(languageDir + QStringLiteral("/Folder.lng")));
    writeFile(languageDir + QStringLiteral("/Empty.lng"), QByteArray());
    // The order is the search order, the user's folder first.
    const QStringList dirs{languageDir, shippedDir};

    // A language applied before leaves nothing behind.
    LanguageTable table;
    // Loads French first because its file sets entry 19, which no other fixture does. If the
    // second load did not start again from English, "Nouveau" would remain there.
    QCOMPARE(table.Load_Language(dirs, QStringLiteral("French")), QStringLiteral("French"));
    QCOMPARE(table.text(19), QStringLiteral("Nouveau"));

    // Starts with a leftover text to show that a load without a failure clears it.
    QString told = QStringLiteral("stale");
    QCOMPARE(table.Load_Language(dirs, name, &told), inForce);
    QCOMPARE(table.text(18), entry18);
    QCOMPARE(told, failure.isEmpty() ? QString() : languageDir + failure);
    if (name != QLatin1String("French"))
        QCOMPARE(table.text(19), QStringLiteral("New Version Available. Click Here for more Details"));
}

void TestLanguage::labelText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("double") << "Scan && Decode" << "Scan & Decode";
    QTest::newRow("single stays") << "Scan & Decode" << "Scan & Decode";
    // Pairs are taken from the left: the first two ampersands become one and the third, now
    // single, stays, which gives "a&&b".
    QTest::newRow("triple") << "a&&&b" << "a&&b";
    QTest::newRow("four") << "&&&&" << "&&";
    QTest::newRow("markup stays text") << "<b>&&</b>" << "<b>&</b>";
}

void TestLanguage::labelText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QLabel label;
    platform::setLabelText(&label, text);
    QCOMPARE(label.text(), shown);
    // The text check alone would not notice a label left on Qt::AutoText, which would show "<b>"
    // as bold type and not as characters.
    QCOMPARE(label.textFormat(), Qt::PlainText);
}

// labelText() creates a QLabel, and widgets need the QApplication that this macro sets up.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
