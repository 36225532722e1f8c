// The template editor's tables as data: the check that makes a template's
// rows, and the CSV import.

#include "access/TableData.h"
#include "core/LanguageTable.h"
#include "core/XmlDocument.h"
#include "mbus/TemplateTables.h"
#include "gateway_names.h"

#include <QtTest>

using access::CheckError;
using access::TableData;

Q_DECLARE_METATYPE(std::optional<CheckError>)

namespace {

// A table of the given width whose rows are given as "col1;col2;...".
TableData table(int columns, const QStringList &rows)
{
    TableData t(20, columns);
    for (int r = 1; r <= rows.size(); ++r)
        t.setRowTexts(r, rows.at(r - 1).split(QLatin1Char(';')));
    return t;
}

// An object row: frame, position, then the rest of a valid row unless given;
// each row made so names its objects apart ("T1xx'yy'zzz'", "T2xx'yy'zzz'", ...).
QString obj(const QString &frame, const QString &position = "0", const QString &rest = QString())
{
    static int made = 0;
    return frame + ";" + position + ";"
           + (rest.isNull() ? QStringLiteral("4;0;2;0;0;;;0;T%1xx'yy'zzz';d").arg(++made) : rest);
}

const QString Req = QStringLiteral("1;5;105BFE;2;229;0;3");

std::optional<CheckError> objError(int row, int rule)
{
    return CheckError{1461, row, rule, QString()};
}

std::optional<CheckError> reqError(int row, int rule)
{
    return CheckError{1479, row, rule, QString()};
}

QVector<QStringList> rows(std::initializer_list<QStringList> list)
{
    return QVector<QStringList>(list);
}

} // namespace

class TestTemplateTables : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void validatedRows();
    void fileCheck_data();
    void fileCheck();
    void rowsAfterAnEmptyRow();
    void import_data();
    void import();
    void importMessages();
};

void TestTemplateTables::check_data()
{
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<std::optional<CheckError>>("error");

    const QString s = obj("0");
    auto row = [](const char *name, QStringList o, QStringList q, std::optional<CheckError> e) {
        QTest::newRow(name) << o << q << e;
    };
    row("both empty", {}, {}, std::nullopt);
    row("valid rows", {obj("0"), obj("0"), obj("0"), obj("1", "5"), obj("$2", "0x1")}, {Req, Req}, std::nullopt);
    row("frame not a number", {obj("x")}, {}, objError(1, 1462));
    row("frame negative", {obj("-1")}, {}, objError(1, 1462));
    row("frame 3 in row 2", {s, obj("3")}, {}, objError(2, 1463));
    row("frame 1 in row 1", {obj("1")}, {}, objError(1, 1463));
    row("frame 0 in row 3", {obj("0"), obj("0"), obj("0")}, {}, std::nullopt);
    row("frames descending", {s, s, obj("5"), obj("4")}, {}, objError(4, 1464));
    row("position 101", {obj("0", "101")}, {}, objError(1, 1465));
    row("positions 10 then 4 in frame 5", {s, s, obj("5", "10"), obj("5", "4")}, {}, objError(4, 1466));
    row("positions 10 then 4 in frames 5, 6", {obj("0"), obj("0"), obj("5", "10"), obj("6", "4")}, {}, std::nullopt);
    row("dimension 193", {obj("0", "0", "193;0;2;0;0;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1467));
    row("use in more vars 1", {obj("0", "0", "4;1;2;0;0;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1468));
    // Only the types the gateway's object table holds reach a BACnet client.
    row("object type 23", {obj("0", "0", "4;0;23;0;0;;;0;Txx'yy'zzz';d")}, {}, std::nullopt);
    row("object type 47, no table", {obj("0", "0", "4;0;47;0;0;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1552));
    row("object type 255", {obj("0", "0", "4;0;255;0;0;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1552));
    row("object type 256", {obj("0", "0", "4;0;256;0;0;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1522));
    row("post operation 13", {obj("0", "0", "4;0;2;13;0;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1470));
    row("length write 11", {obj("0", "0", "4;0;2;0;11;;;0;Txx'yy'zzz';d")}, {}, objError(1, 1471));
    row("write frame empty with length 1", {obj("0", "0", "4;0;2;0;1; ;;3;Txx'yy'zzz';d")}, {}, objError(1, 1472));
    row("blank inside write frame", {obj("0", "0", "4;0;2;0;2;68 0B;;3;Txx'yy'zzz';d")}, {}, objError(1, 1473));
    row("write frame not hexadecimal", {obj("0", "0", "4;0;2;0;1;0G;;3;Txx'yy'zzz';d")}, {}, objError(1, 1473));
    row("write frame with a prefix", {obj("0", "0", "4;0;2;0;1;0x1F;;3;Txx'yy'zzz';d")}, {}, objError(1, 1473));
    // A write frame sends the bytes the row holds, as many as its length.
    row("write frame shorter than its length", {obj("0", "0", "4;0;2;0;3;0102;;3;Txx'yy'zzz';d")}, {}, objError(1, 1668));
    row("write frame longer than its length", {obj("0", "0", "4;0;2;0;1;0102;;3;Txx'yy'zzz';d")}, {}, objError(1, 1668));
    row("write frame as long as its length", {obj("0", "0", "4;0;2;0;2;102;;3;Txx'yy'zzz';d")}, {}, std::nullopt);
    row("unit 65536", {obj("0", "0", "4;0;2;0;0;;65536;0;Txx'yy'zzz';d")}, {}, objError(1, 1474));
    row("unit not a number", {obj("0", "0", "4;0;2;0;0;;kWh;0;Txx'yy'zzz';d")}, {}, objError(1, 1474));
    row("options 1", {obj("0", "0", "4;0;2;0;0;;;1;Txx'yy'zzz';d")}, {}, objError(1, 1475));
    row("no xx'", {obj("0", "0", "4;0;2;0;0;;;0;Tyy'zzz';d")}, {}, objError(1, 1478));
    row("no yy'", {obj("0", "0", "4;0;2;0;0;;;0;Txx'zzz';d")}, {}, objError(1, 1477));
    row("no zzz'", {obj("0", "0", "4;0;2;0;0;;;0;Txx'yy';d")}, {}, objError(1, 1476));
    row("objects before requests", {obj("-1")}, {"-1"}, objError(1, 1462));
    row("frame num not a number", {}, {Req, "x;5;105BFE;2;229;0;3"}, reqError(2, 1480));
    row("frame length 27", {}, {"1;27;105BFE;2;229;0;3"}, reqError(1, 1481));
    row("request frame empty", {}, {"1;5; ;2;229;0;3"}, reqError(1, 1482));
    row("request frame not hexadecimal", {}, {"1;5;10 5B;2;229;0;3"}, reqError(1, 1483));
    row("change byte 0", {}, {"1;5;105BFE;0;229;0;3"}, reqError(1, 1484));
    row("reply 230", {}, {"1;5;105BFE;2;230;0;3"}, reqError(1, 1485));
    row("next step -1", {}, {"1;5;105BFE;2;229;-1;3"}, reqError(1, 1486));
    row("vars frame 101", {}, {"1;5;105BFE;2;255;0;101"}, reqError(1, 1487));
    // A data row that repeats the row before's frame and position would give
    // an object that no variable fills; status rows are not placed in a frame.
    row("frame and position repeated", {s, s, obj("5", "3"), obj("5", "3")}, {},
        CheckError{1461, 4, 1582, "row 3"});
    row("status rows of one position", {obj("0", "1"), obj("0", "1"), obj("5", "3")}, {}, std::nullopt);
    row("rows after an empty frame not read", {s, "", "x"}, {Req, "", "x"}, std::nullopt);
    // Two rows whose patterns give a device one object name, as the bank stores it.
    const auto named = [](const QString &frame, const QString &pattern) {
        return obj(frame, "0", "4;0;2;0;0;;;0;" + pattern + ";d");
    };
    const std::optional<CheckError> repeats{CheckError{1461, 4, 1511, "row 2"}};
    row("one name pattern twice", {s, named("0", "Axx'yy'zzz'"), obj("0"), named("1", "Axx'yy'zzz'")}, {}, repeats);
    row("patterns alike but for blanks at markers",
        {s, named("0", "A xx' yy' zzz'"), obj("0"), named("1", "Axx'yy'zzz'")}, {}, repeats);
    const QString longPart = QString(60, u'L');
    row("patterns alike in the 64 stored characters",
        {s, named("0", longPart + "xx'yy'zzz'1"), obj("0"), named("1", longPart + "xx'yy'zzz'2")}, {}, repeats);
    row("patterns apart", {s, named("0", "Axx'yy'zzz'"), obj("0"), named("1", "Bxx'yy'zzz'")}, {}, std::nullopt);
    for (const mbus_test::GatewayNameEnds &e : mbus_test::gatewayNameEnds()) {
        QTest::addRow("patterns with %s", e.tag)
            << QStringList{s, named("0", "Axx'yy'zzz'"), obj("0"), named("1", e.before + "Axx'yy'zzz'" + e.after)}
            << QStringList() << (e.oneName ? repeats : std::nullopt);
    }
}

void TestTemplateTables::check()
{
    QFETCH(QStringList, objects);
    QFETCH(QStringList, requests);
    QFETCH(std::optional<CheckError>, error);
    const mbus::TemplateCheck result = mbus::Controllo_dati(table(13, objects), table(8, requests));
    QCOMPARE(result.error, error);
    if (error)
        QVERIFY(result.objects.isEmpty() && result.requests.isEmpty());
}

void TestTemplateTables::fileCheck_data()
{
    QTest::addColumn<QString>("from");   // a text of the file, replaced by "to"
    QTest::addColumn<QString>("to");
    QTest::addColumn<std::optional<CheckError>>("error");

    QTest::newRow("as written") << QString() << QString() << std::optional<CheckError>();
    QTest::newRow("object type 47")
        << "<ObjectType>13</ObjectType>" << "<ObjectType>47</ObjectType>" << objError(3, 1552);
    QTest::newRow("dimension 193") << "<Dimension>8</Dimension>" << "<Dimension>193</Dimension>" << objError(3, 1467);
    QTest::newRow("post operation 13")
        << "<PostOperation>5</PostOperation>" << "<PostOperation>13</PostOperation>" << objError(3, 1470);
    QTest::newRow("frame and position of the row before")
        << "<PositionInFrame>3</PositionInFrame>" << "<PositionInFrame>2</PositionInFrame>"
        << std::optional<CheckError>(CheckError{1461, 4, 1582, "row 3"});
    QTest::newRow("write frame byte beyond 255")
        << "<Byte_Frame>188</Byte_Frame>" << "<Byte_Frame>256</Byte_Frame>" << objError(3, 1473);
    QTest::newRow("name part without its apostrophe")
        << "<ON_Split2>'</ON_Split2>" << "<ON_Split2/>" << objError(1, 1478);
    QTest::newRow("request reply 0") << "<Reply>229</Reply>" << "<Reply>0</Reply>" << reqError(1, 1485);
    // Every reader takes only the text "0" for a status row.
    const auto notZero = [](int row, const char *text) {
        return std::optional<CheckError>(CheckError{1461, row, -1, QStringLiteral("!! FrameNumber \"%1\" is not \"0\": "
                                                                                  "every reader takes it for a data row")
                                                                       .arg(QLatin1String(text))});
    };
    QTest::newRow("status row of frame 00") << "<FrameNumber>0</FrameNumber>" << "<FrameNumber>00</FrameNumber>"
                                            << notZero(1, "00");
    QTest::newRow("status row of frame \" 0\"") << "<FrameNumber>0</FrameNumber>" << "<FrameNumber> 0</FrameNumber>"
                                                 << notZero(1, " 0");
    QTest::newRow("write frame shorter than its length")
        << "<LengthWriteFrame>3</LengthWriteFrame>" << "<LengthWriteFrame>4</LengthWriteFrame>" << objError(3, 1668);
    // The editor keeps no row from the first row without a frame on.
    QTest::newRow("row after a row without frame")
        << "<FrameNumber>1</FrameNumber>" << "<FrameNumber> </FrameNumber>"
        << std::optional<CheckError>(CheckError{-1, 3, 1547, "3"});
}

// A template file is judged as the editor judges the rows it was written from.
void TestTemplateTables::fileCheck()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(std::optional<CheckError>, error);

    const mbus::TemplateCheck rows = mbus::Controllo_dati(
            table(13, {obj("0", "1"), obj("0", "2"), obj("1", "2", "8;0;13;5;3;ABCDE;;3;Txx'yy'zzz';x"),
                       obj("1", "3")}),
            table(8, {Req}));
    QVERIFY(!rows.error);
    QString text = QString::fromUtf8(mbus::templateDocument(rows.objects, rows.requests).toBytes());
    if (!from.isEmpty()) {
        QVERIFY2(text.contains(from), qPrintable(from));
        text.replace(text.indexOf(from), from.size(), to);
    }
    const std::optional<core::XmlDocument> document = core::XmlDocument::parse(text.toUtf8());
    QVERIFY(document);
    const mbus::TemplateCheck file = mbus::checkTemplateFile(document->root());
    QCOMPARE(file.error, error);
    if (!error) {
        QCOMPARE(file.objects.size(), rows.objects.size());
        QCOMPARE(file.objects.at(2).WriteFrame, rows.objects.at(2).WriteFrame);
        QCOMPARE(file.objects.at(2).Split, rows.objects.at(2).Split);
        QCOMPARE(file.requests.size(), 1);
    }
}

void TestTemplateTables::validatedRows()
{
    const mbus::TemplateCheck result = mbus::Controllo_dati(
            table(13, {obj("0"), obj("0", "0", "4;0;2;0;0;;;0; A xx' yy'zzz' ; Node state "),
                       obj("1", "2", "8;0;13;5;3;ABCDE;;3;Txx'yy'zzz';x"),
                       obj("1", "3", "8;0;2;0;6;0123456789aB;0x10;3;Uxx'yy'zzz';x")}),
            table(8, {Req, "$2;26;1;26;255;1;0"}));
    QVERIFY(!result.error);
    QCOMPARE(result.objects.size(), 4);
    const mbus::TStruct_BACnet &status = result.objects.at(1);
    QCOMPARE(status.ObjectName, QString("A xx' yy'zzz'"));
    QCOMPARE(status.Split, (mbus::ObjectNameParts{"A", "'", "'", "'"}));
    QCOMPARE(status.Description, QString("Node state"));
    QCOMPARE(status.Units, 95);
    QCOMPARE(status.WriteFrame, QByteArray());
    const mbus::TStruct_BACnet &odd = result.objects.at(2);
    QCOMPARE(odd.WriteFrame, QByteArray("\x0A\xBC\xDE", 3));
    QCOMPARE(odd.ObjectType, 13);
    QCOMPARE(odd.PostOperation, 5);
    QCOMPARE(odd.LengthWriteFrame, 3);
    QCOMPARE(result.objects.at(3).WriteFrame, QByteArray("\x01\x23\x45\x67\x89\xAB", 6));
    QCOMPARE(result.objects.at(3).Units, 16);

    QCOMPARE(result.requests.size(), 2);
    const mbus::TStruct_MBus &q = result.requests.at(1);
    QCOMPARE(q.Step, 2);
    QCOMPARE(q.FrameNumber, 2);
    QCOMPARE(q.FrameLength, 26);
    QCOMPARE(q.Frame, QByteArray("\x01", 1));
    QCOMPARE(q.Reply, 255);
    QCOMPARE(q.NextStep, 1);
}

void TestTemplateTables::rowsAfterAnEmptyRow()
{
    QVERIFY(!mbus::rowsAfterEmptyRow(table(13, {obj("0"), obj("0")})));
    QVERIFY(mbus::rowsAfterEmptyRow(table(13, {obj("0"), "", obj("1")})));
    // The empty-frame row itself holds data that would not be written.
    QVERIFY(mbus::rowsAfterEmptyRow(table(13, {obj("0"), " ;0"})));
    QVERIFY(mbus::rowsAfterEmptyRow(table(8, {"", Req})));
}

void TestTemplateTables::import_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<int>("errorEntry");
    QTest::addColumn<int>("errorLine");

    const QByteArray twelve = "1;2;3;4;5;6;7;8;9;10;11;12";
    QTest::newRow("header dropped, fields trimmed")
        << QByteArray("1;2\n 3 ; 4 ;\t5\t\n") << 1 << rows({{"3", "4", "5"}}) << -1 << 0;
    QTest::newRow("empty fields, trailing ;, short and blank lines")
        << QByteArray("h\n;;\na;;b;\n\nc\n\n") << 1 << rows({{"", ""}, {"a", "", "b"}, {}, {"c"}}) << -1 << 0;
    QTest::newRow("twelve fields and an empty thirteenth")
        << QByteArray("h\n" + twelve + ";;\n") << 1
        << rows({{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}}) << -1 << 0;
    QTest::newRow("thirteen fields refused")
        << QByteArray("h\n1\n" + twelve + ";13\n") << 1 << rows({}) << 1492 << 3;
    QTest::newRow("requests: the step dropped")
        << QByteArray("h\r\n9;1;5;105BFE;2;229;0;3;\r\n") << 0 << rows({{"1", "5", "105BFE", "2", "229", "0", "3"}})
        << -1 << 0;
    QTest::newRow("requests: nine fields refused")
        << QByteArray("h\r\n9;1;5;105BFE;2;229;0;3;x\r\n") << 0 << rows({}) << 1492 << 2;
    QTest::newRow("CR LF, LF and CR") << QByteArray("h\r\na\rb\nc\r\nd") << 1 << rows({{"a"}, {"b"}, {"c"}, {"d"}})
                                      << -1 << 0;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFh\n\xC2\xB0" "C") << 1 << rows({{QString::fromUtf8("°C")}})
                                << -1 << 0;
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFEh\0\n\0\xB0\0C\0", 10) << 1
                                    << rows({{QString::fromUtf8("°C")}}) << -1 << 0;
    QTest::newRow("Windows-1252") << QByteArray("h\n\xB0" "C;x") << 1 << rows({{QString::fromUtf8("°C"), "x"}})
                                  << -1 << 0;

    QByteArray full = "h\n";
    for (int i = 0; i < 2000; ++i)
        full += "1\n";
    QVector<QStringList> fullRows(2000, QStringList{"1"});
    QTest::newRow("2000 lines and blank lines") << full + "\n \n" << 1 << fullRows << -1 << 0;
    QTest::newRow("2001 lines refused") << full + "\n1\n" << 1 << rows({}) << 1493 << 2003;

    const QByteArray separators(256 * 1024, ';');
    QTest::newRow("256 KiB of separators") << "h\n" + separators << 1 << rows({QStringList(12, QString())}) << -1 << 0;
    QTest::newRow("256 KiB of separators, then a field")
        << "h\n" + separators + "x" << 1 << rows({}) << 1492 << 2;
}

void TestTemplateTables::import()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, firstColumn);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(int, errorEntry);
    QFETCH(int, errorLine);
    const mbus::CsvImport result = mbus::importCsv(bytes, firstColumn, firstColumn == 1 ? 13 : 8);
    QCOMPARE(result.errorEntry, errorEntry);
    QCOMPARE(result.errorLine, errorLine);
    QCOMPARE(result.rows, rows);
}

void TestTemplateTables::importMessages()
{
    core::LanguageTable lang;
    lang.Load_English_Texts();
    const mbus::CsvImport fields{{}, 1492, 7};
    QCOMPARE(fields.message(lang), QString("Error! Too many fields in line 7"));
    // The file's lines after its header up to the last that holds text (a
    // blank one between fills a row), and the table's rows.
    const mbus::CsvImport lines = mbus::importCsv("h\n1\n2\n\n3\n \n\n", 1, 13, 2);
    QCOMPARE(lines.errorLine, 5);
    QCOMPARE(lines.message(lang),
             QString("Error! The file has more lines than the table has rows: lines after the header 4, "
                     "rows of the table 2"));
    lang.setText(1492, "Zu viele Felder in Zeile ");
    QCOMPARE(fields.message(lang), QString("Zu viele Felder in Zeile 7"));
}

QTEST_GUILESS_MAIN(TestTemplateTables)
#include "tst_TemplateTables.moc"
