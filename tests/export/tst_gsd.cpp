// The PROFIBUS slave's GSD file: module list and lengths from ParGen.xml,
// the template's fixed form, the counts that stop the export, and the file
// read back by an independent checker (tests/export/check_gsd.py).

#include "export/ExportRegistry.h"
#include "export/UProfibus_GSD.h"

#include "export_fixtures.h"

#include <QProcess>

namespace {

// The counts are passed as text, not as numbers, so a row can also supply "0x40", "$1" or "12 "
// exactly as it would stand in the XML. The bytes out come first, the bytes in second.
QString parGen(const QString &nbOut, const QString &nbIn)
{
    return QStringLiteral("<Par_Gen><PROFIBUS_SLAVE_NB_OUT>%1</PROFIBUS_SLAVE_NB_OUT>"
                          "<PROFIBUS_SLAVE_NB_IN>%2</PROFIBUS_SLAVE_NB_IN></Par_Gen>")
        .arg(nbOut, nbIn);
}

// Writes the GSD file of the project through the registered writer.
bool writeGsd(ExportProject &p, const QString &out, QString *error)
{
    // The job time is fixed, so the outcome cannot depend on the day the test runs.
    const exports::ExportJob job{p.ctx, QDateTime(QDate(2024, 1, 31), QTime(8, 0)), out};
    return exports::registeredWriter(exports::ExportKind::GSD_File)(job, error);
}

// The checker's verdict on a file ("ok <modules>"); a checker that does not
// run fails the test.
QString checkGsd(const QString &file)
{
    QProcess checker;
    checker.start(QStringLiteral("python3"), {QStringLiteral(MELVASTRIN_FIXTURES "/../export/check_gsd.py"), file});
    // waitForFinished also returns false when python3 could not be started. The text returned then
    // does not begin with "ok", so a caller comparing with "ok <modules>" fails and shows the
    // reason. The script's exit code is not looked at; its standard output is the verdict.
    if (!checker.waitForFinished(30000) || checker.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("python3 (scripts/install-deps.sh) did not run: ") + checker.errorString();
    return QString::fromLocal8Bit(checker.readAllStandardOutput()).trimmed();
}

QStringList linesOf(const QByteArray &bytes)
{
    // Latin-1 maps every byte to one character, so nothing is lost in decoding. Splitting at CR LF
    // leaves a bare LF inside its line, where an exact comparison finds it.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // This drops whatever follows the last CR LF: an empty string in a properly ended file, but
    // the whole last line if its line end were missing. The split yields at least one element, so
    // an empty file is no problem here.
    lines.removeLast(); // after the last CR LF
    return lines;
}

QStringList startingWith(const QStringList &lines, const QString &prefix)
{
    QStringList out;
    for (const QString &l : lines) {
        if (l.startsWith(prefix))
            out << l;
    }
    return out;
}

// Builds one expected definition line. The length is the module's byte count less one in hex:
// module("DI", 2, "0x42", "23") stands for 36 bytes and gives 0x42,0x23,0x00,0x02. The last byte
// repeats the module number in two upper-case digits; toUpper is applied to that number alone, so
// the 0x prefixes stay in lower case.
QString module(const char *kind, int m, const char *code, const char *length)
{
    return QStringLiteral("Module=\"%1  (PORT%2)    \" %3,0x%4,0x00,0x%5")
        .arg(QLatin1String(kind))
        .arg(m)
        .arg(QLatin1String(code), QLatin1String(length), QStringLiteral("%1").arg(m, 2, 16, QLatin1Char('0')).toUpper());
}

} // namespace

// Qt Test runs a slot named with _data before the slot of the same name and then calls that slot
// once for each row. The column names must match the QFETCH names.
class tst_gsd : public QObject
{
    Q_OBJECT
private slots:
    void moduleLines_data();
    void moduleLines();
    void fixedForm();
    void stops_data();
    void stops();
    void checkerRefusesFaults_data();
    void checkerRefusesFaults();
};

void tst_gsd::moduleLines_data()
{
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QStringList>("modules");  // the definition lines
    QTest::addColumn<QString>("lengths");      // Max_Module, Max_Input_Len, Max_Output_Len, Max_Data_Len

    // Bytes out become DI modules and count as Max_Input_Len; bytes in become DO modules and count
    // as Max_Output_Len. The two directions are therefore crossed between ParGen.xml and the GSD
    // file.
    const auto di = [](int m, const char *length) { return module("DI", m, "0x42", length); };
    const auto dout = [](int m, const char *length) { return module("DO", m, "0x82", length); };
    QTest::newRow("64 out, one full input module") << parGen("64", "0") << QStringList{di(1, "3F")} << "1 64 0 64";
    // A module takes at most 64 bytes. 100 splits into 64 and 36, written 3F and 23 (35 in hex),
    // and 20 gives 13 (19 in hex). The DO modules carry on the numbering of the DI modules, and
    // Max_Data_Len is the sum, 120.
    QTest::newRow("100 out, 20 in")
        << parGen("100", "20") << QStringList{di(1, "3F"), di(2, "23"), dout(3, "13")} << "3 100 20 120";
    // 65 is one byte more than a full module, so a second module follows with length code 00,
    // which means one byte and not an empty module.
    QTest::newRow("65 out: a last module of one byte")
        << parGen("65", "0") << QStringList{di(1, "3F"), di(2, "00")} << "2 65 0 65";
    QTest::newRow("both 0") << parGen("0", "0") << QStringList{} << "0 0 0 0";
    // The device gets the parameter default then, and so the file states it.
    QTest::newRow("keys missing read as 244")
        << QStringLiteral("<Par_Gen><PROFIBUS_SLAVE_ID_DEV>12</PROFIBUS_SLAVE_ID_DEV></Par_Gen>")
        << QStringList{di(1, "3F"), di(2, "3F"), di(3, "3F"), di(4, "33"),
                       dout(5, "3F"), dout(6, "3F"), dout(7, "3F"), dout(8, "33")}
        << "8 244 244 488";
    // Both prefixes, 0x and $, mark hexadecimal: 0x40 is 64 and fills one module, $1 is a single
    // byte, and together they give 65.
    QTest::newRow("hexadecimal counts") << parGen("0x40", "$1") << QStringList{di(1, "3F"), dout(2, "00")}
                                        << "2 64 1 65";
}

void tst_gsd::moduleLines()
{
    // This local variable hides the helper function parGen() for the rest of the method.
    QFETCH(QString, parGen);
    QFETCH(QStringList, modules);
    QFETCH(QString, lengths);

    ExportProject p(6);
    ExportProject::write(p.ctx.paths.File_ParGen, parGen.toUtf8());
    const QString out = p.path(QStringLiteral("converter.gsd"));
    QString error;
    QVERIFY2(writeGsd(p, out, &error), qPrintable(error));
    const QStringList lines = linesOf(ExportProject::read(out));

    // The whole list is compared, so a module that is missing, extra or out of order fails here.
    // The loop below relies on this: each expected line is then known to be in the file.
    QCOMPARE(startingWith(lines, QStringLiteral("Module=")), modules);
    // Each definition is followed by its number and EndModule.
    for (int m = 1; m <= modules.size(); ++m) {
        const int at = int(lines.indexOf(modules[m - 1]));
        QCOMPARE(lines.mid(at + 1, 2), (QStringList{QString::number(m), QStringLiteral("EndModule")}));
    }
    const QStringList n = lengths.split(QLatin1Char(' '));
    // The first four values follow the byte counts, the last two are constant. Since the filter is
    // the bare prefix, a further Max_ line in the template would also have to be added here, in
    // file order.
    QCOMPARE(startingWith(lines, QStringLiteral("Max_")),
             (QStringList{QStringLiteral("Max_Module=") + n[0], QStringLiteral("Max_Input_Len=") + n[1],
                          QStringLiteral("Max_Output_Len=") + n[2], QStringLiteral("Max_Data_Len=") + n[3],
                          QStringLiteral("Max_Diag_Data_Len=15"), QStringLiteral("Max_User_Prm_Data_Len = 12")}));
    QCOMPARE(startingWith(lines, QStringLiteral("Slot(")).size(), modules.size());
    QCOMPARE(checkGsd(out), QStringLiteral("ok %1").arg(modules.size()));
}

// The template's own lines: vendor box filled to its width, rules of their
// lengths, the ident number, the slot lines and the file's end.
void tst_gsd::fixedForm()
{
    // The 71 and 64 characters are the longest values that fit. "Vendor:   " has 10 characters and
    // the eMail label with its indent 17, so both lines come to exactly 81, the inner width of the
    // box.
    const exports::GsdVendor vendor{QString(71, QLatin1Char('C')), QStringLiteral("Via 1"), QStringLiteral("12345 Town"),
                                    QStringLiteral("PR - Country"), QStringLiteral("+1 2"), QStringLiteral("+1 3"),
                                    QString(64, QLatin1Char('e')), QStringLiteral("BEEF")};
    QStringList lines;
    QString error;
    // This calls the line builder directly, without a project or a file, so the vendor data can be
    // chosen. 20 bytes need one module and 100 need two, which gives the three slots expected at
    // the end.
    QVERIFY2(exports::Write_GSD_File({20, 100}, vendor, lines, &error), qPrintable(error));

    // Three characters in front, 81 inside and the closing star make the 85 that the loop below
    // demands.
    const QString box = QStringLiteral(";* %1*");
    QCOMPARE(lines.mid(0, 5), (QStringList{QStringLiteral(";"),
                                           QStringLiteral(";") + QString(22, QLatin1Char('*'))
                                               + QStringLiteral(" BACnet / PROFIBUS Slave - Converter ")
                                               + QString(25, QLatin1Char('*')),
                                           box.arg(QString(80, QLatin1Char('=')) + QLatin1Char(' ')),
                                           box.arg(QString(81, QLatin1Char(' '))),
                                           box.arg(QStringLiteral("Vendor:   ") + QString(71, QLatin1Char('C')))}));
    QCOMPARE(lines[7], box.arg(QStringLiteral("          PR - Country").leftJustified(81)));
    QCOMPARE(lines[10], box.arg(QStringLiteral("          eMail: ") + QString(64, QLatin1Char('e'))));
    QCOMPARE(lines[14], box.arg(QStringLiteral("Function:       BACnet / PROFIBUS Slave - Converter").leftJustified(81)));
    // The title rule begins with ";*" as well, so it is measured too: 1 + 22 stars + 37 characters
    // of title + 25 stars is 85.
    for (const QString &l : startingWith(lines, QStringLiteral(";*")))
        QCOMPARE(l.size(), 85);
    // These three rules are 85, 86 and 79 characters long. They share no common width, so each is
    // spelled out instead of being padded to one.
    QVERIFY(lines.contains(QStringLiteral(";==== Prm-Text-Def-List ") + QString(61, QLatin1Char('='))));
    QVERIFY(lines.contains(QStringLiteral(";==== Ext-User-Prm-Data-Def-List ") + QString(53, QLatin1Char('='))));
    QVERIFY(lines.contains(QStringLiteral(";==== Modulstatus ") + QString(61, QLatin1Char('='))));
    QCOMPARE(startingWith(lines, QStringLiteral("Ident_Number")), QStringList{QStringLiteral("Ident_Number = 0xBEEF")});
    // Starting three lines before SlotDefinition and running to the end pins the blank lines on
    // both sides of the block, including the four that close the file.
    QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("SlotDefinition")) - 3),
             (QStringList{QString(), QString(), QString(), QStringLiteral("SlotDefinition"),
                          QStringLiteral("Slot(1) = \"Slot 1\" 1 1"), QStringLiteral("Slot(2) = \"Slot 2\" 2 2"),
                          QStringLiteral("Slot(3) = \"Slot 3\" 3 3"), QStringLiteral("EndSlotDefinition"), QString(),
                          QString(), QString(), QString()}));
}

// Counts the file cannot hold, and a ParGen.xml that cannot be read, stop
// the export; nothing is written.
void tst_gsd::stops_data()
{
    // An empty list of mentions means the export must succeed; otherwise the error must contain
    // each of the texts.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("mentions");

    const QString in = QStringLiteral("PROFIBUS_SLAVE_NB_IN");
    const QString out = QStringLiteral("PROFIBUS_SLAVE_NB_OUT");
    // Counts the communication editor refuses stop the export with its
    // message (input bytes are checked first).
    const QString limit = QStringLiteral("between 0 and 244");
    QTest::newRow("negative out") << parGen("-1", "0") << QStringList{out, limit};
    QTest::newRow("both negative") << parGen("-64", "-1") << QStringList{in, limit};
    QTest::newRow("above the DP limit") << parGen("0", "300") << QStringList{in, limit};
    // The trailing blank is not trimmed away: "12 " is refused with the same range message as a
    // count outside the limits.
    QTest::newRow("no number") << parGen("12 ", "0") << QStringList{out, limit};
    // This is the largest signed 32-bit value. Adding even 1 to it, as rounding up to whole
    // modules would, overflows, so the range has to be checked before any such arithmetic.
    QTest::newRow("largest count") << parGen("2147483647", "0") << QStringList{out, limit};
    QTest::newRow("truncated ParGen.xml") << parGen("100", "20").left(50)
                                          << QStringList{QStringLiteral("ParGen.xml"), QStringLiteral("line 1")};
    QTest::newRow("the largest areas are written") << parGen("244", "244") << QStringList{};
}

void tst_gsd::stops()
{
    QFETCH(QString, file);
    QFETCH(QStringList, mentions);

    ExportProject p(6);
    ExportProject::write(p.ctx.paths.File_ParGen, file.toUtf8());
    const QString out = p.path(QStringLiteral("converter.gsd"));
    // An older file is already in place, so the test can tell that a refused export leaves it
    // untouched, neither emptied nor removed.
    ExportProject::write(out, "old");
    QString error;
    const bool written = writeGsd(p, out, &error);
    QCOMPARE(written, mentions.isEmpty());
    for (const QString &m : mentions)
        QVERIFY2(error.contains(m), qPrintable(error));
    if (written) {
        const QStringList lines = linesOf(ExportProject::read(out));
        // 244 is 3 x 64 + 52, and 52 less one is 33 in hex. Each direction takes four modules, so
        // the last one is DO number 8.
        QVERIFY(lines.contains(module("DO", 8, "0x82", "33")));
        QCOMPARE(checkGsd(out), QStringLiteral("ok 8"));
    } else {
        QCOMPARE(ExportProject::read(out), QByteArray("old"));
    }
}

// The checker is no rubber stamp: each fault in an otherwise good file is named.
void tst_gsd::checkerRefusesFaults_data()
{
    // Each "from" must occur in the file written for 100 bytes out and 20 in, the counts the test
    // method uses. Changing those counts breaks several of these rows.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("fault");

    QTest::newRow("bare LF") << QByteArray("#Profibus_DP\r\n") << QByteArray("#Profibus_DP\n") << "CR LF";
    // The escape ends at the r, which is no hex digit. The replacement keeps the line's length, so
    // the character itself is the fault and not the width.
    QTest::newRow("not ASCII") << QByteArray("Maker") << QByteArray("Mak\xe9r") << "printable ASCII";
    QTest::newRow("short box line") << QByteArray("Maker ") << QByteArray("Maker") << "box line";
    QTest::newRow("module count") << QByteArray("Max_Module=3") << QByteArray("Max_Module=2") << "Max_Module";
    QTest::newRow("module number") << QByteArray("0x00,0x02") << QByteArray("0x00,0x04") << "fourth byte";
    // Module 2 grows from 36 to 37 bytes, so the input modules add up to 101 while Max_Input_Len
    // still says 100.
    QTest::newRow("length sum") << QByteArray("0x42,0x23") << QByteArray("0x42,0x24") << "lengths";
    // The end mark goes but the blank line stays, so the next PrmText begins while the previous
    // block is still open.
    QTest::newRow("unclosed block") << QByteArray("EndPrmText\r\n\r\nPrmText  = 3")
                                    << QByteArray("\r\n\r\nPrmText  = 3") << "inside";
}

void tst_gsd::checkerRefusesFaults()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, fault);

    ExportProject p(6);
    ExportProject::write(p.ctx.paths.File_ParGen, parGen(QStringLiteral("100"), QStringLiteral("20")).toUtf8());
    const QString out = p.path(QStringLiteral("converter.gsd"));
    QString error;
    QVERIFY2(writeGsd(p, out, &error), qPrintable(error));
    QByteArray bytes = ExportProject::read(out);
    QVERIFY(bytes.contains(from));
    // The form with a position changes the first match alone; replacing by value would change
    // every occurrence and could plant more than one fault. The check above keeps indexOf from
    // returning -1.
    ExportProject::write(out, bytes.replace(bytes.indexOf(from), from.size(), to));
    const QString verdict = checkGsd(out);
    QVERIFY2(verdict.contains(fault), qPrintable(verdict));
}

QTEST_GUILESS_MAIN(tst_gsd)
#include "tst_gsd.moc"
