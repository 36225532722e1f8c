// The broadcast distribution table: BACnet_BDT.xml rows into 12-byte entries.

#include "compiler/BroadcastTable.h"
#include "compiler/CompileError.h"
#include "compiler_fixtures.h"
#include "core/ProjectPaths.h"

#include <QtTest>

using namespace compiler;
using namespace compiler_test;

namespace {

// Serialises the table at offset 2 of a buffer four bytes larger than the table, so two guard
// bytes stay on each side. An empty array comes back when the returned end offset is not 2 + Size,
// and the callers' byte comparisons then fail.
QByteArray tableBytes(const BroadcastTable &table)
{
    ByteImage image(BroadcastTable::Size + 4, QStringLiteral("test"));
    // The buffer starts as 0xAA, not 0, so a zero in the result was written by the table and a
    // stray write shows in the guard bytes.
    image.fill(0, image.capacity(), 0xAA);
    const int end = table.write(image, 2);
    return end == 2 + BroadcastTable::Size ? image.bytes() : QByteArray();
}

QString bdtRow(const QString &attributes) { return QStringLiteral("<row %1/>").arg(attributes); }

// The table of a project of model 0, which has the editor.
BroadcastTable readTable(const TempProject &project, bool load = true)
{
    core::ProjectPaths paths;
    paths.Project_Dir = project.path();
    paths.Set_Files(0);
    return BroadcastTable::read(paths, 0, load);
}

} // namespace

class TestBroadcastTable : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void notLoaded();
    void elevenRowsStop_data();
    void elevenRowsStop();
};

// The rows that the editor saves, after its check; a row it refuses stops.
void TestBroadcastTable::entries_data()
{
    QTest::addColumn<QString>("attributes");
    // The two kinds are told apart by the file name that a message starts with.
    QTest::addColumn<QString>("entry"); // the 12 bytes, hex; or the compile's message

    QTest::newRow("full row") << QStringLiteral(R"(Enable="y" IP_Address="10.1.2.3" SubNet_Mask="255.255.255.0" Port="47808")")
                              << QStringLiteral("0100c0ba030201 0a00ffffff");
    QTest::newRow("address part over 255")
        << QStringLiteral(R"(Enable="Y" IP_Address="10.1.2.300" SubNet_Mask="255.0.0.0" Port="1")")
        << QStringLiteral("BACnet_BDT.xml, row 2, attribute IP_Address: Error row 2!! IP Address must be a valid");
    // No address: the table ends at row 1; the Enable box the row opens with is no data.
    QTest::newRow("no attributes") << QString() << QStringLiteral("000000000000000000000000");
    // A bad address, a bad mask and a port one above 65535 all pass here, because Enable="N" gives
    // a zero entry before they are checked.
    QTest::newRow("disabled, not checked")
        << QStringLiteral(R"(Enable="N" IP_Address="1.2.3" SubNet_Mask="x" Port="65536")")
        << QStringLiteral("000000000000000000000000");
    // This row has no Enable attribute and still yields 01 00, so a missing attribute means
    // enabled.
    QTest::newRow("port in hex") << QStringLiteral(R"(IP_Address="1.2.3.4" SubNet_Mask="0.0.0.0" Port="$FFFF")")
                                 << QStringLiteral("0100ffff0403020100000000");
    QTest::newRow("negative port") << QStringLiteral(R"(IP_Address="1.2.3.4" SubNet_Mask="0.0.0.0" Port="-1")")
                                   << QStringLiteral("BACnet_BDT.xml, row 2, attribute Port: Error row 2!! Port must be");
    // Unlike the row without attributes, a row that has other data but no address stops the
    // compile.
    QTest::newRow("port without address") << QStringLiteral(R"(Port="1")")
                                          << QStringLiteral("BACnet_BDT.xml, row 2, attribute IP_Address: Error!! "
                                                            "The editor keeps no row from the first empty key on");
    // An Enable that is present but empty means disabled, in contrast to a missing one.
    QTest::newRow("enable empty") << QStringLiteral(R"(Enable="" IP_Address="1.2.3" Port="x")")
                                  << QStringLiteral("000000000000000000000000");
    // Blanks around the letter are ignored, and port 0 is accepted.
    QTest::newRow("enable with blanks")
        << QStringLiteral(R"(Enable=" y " IP_Address="1.2.3.4" SubNet_Mask="0.0.0.0" Port="0")")
        << QStringLiteral("010000000403020100000000");
}

void TestBroadcastTable::entries()
{
    QFETCH(QString, attributes);
    QFETCH(QString, entry);
    TempProject project;
    // The row under test is the second: row i fills entry i.
    project.write(QStringLiteral("BACnet_BDT.xml"),
                  QStringLiteral("<BACnet_BDT>%1%2</BACnet_BDT><!--SW_VERSION = 1.0-->")
                      .arg(bdtRow(QStringLiteral(R"(Enable="Y" IP_Address="1.1.1.1" SubNet_Mask="0.0.0.0" Port="2")")),
                           bdtRow(attributes))
                      .toUtf8());
    if (entry.startsWith(QLatin1String("BACnet_BDT.xml"))) {
        try {
            readTable(project);
            QFAIL("the row was read");
        } catch (const CompileError &e) {
            // Only the start of the message is compared, so the wording after it may change.
            QVERIFY2(e.message().startsWith(entry), qPrintable(e.message()));
        }
        return;
    }
    const QByteArray bytes = tableBytes(readTable(project));
    const QByteArray expected = QByteArray::fromHex(entry.remove(QLatin1Char(' ')).toLatin1());
    QCOMPARE(bytes.mid(2, 12).toHex(' '), QByteArray::fromHex("010002000101010100000000").toHex(' '));
    // Entry 1 starts at 2 + 12 = 14, after the guard bytes and entry 0.
    QCOMPARE(bytes.mid(14, 12).toHex(' '), expected.toHex(' '));
    // The eight entries left over, 8 * 12 = 96 bytes, are written as zeros.
    QCOMPARE(bytes.mid(26, 96), QByteArray(96, '\0'));
    QCOMPARE(bytes.left(2), QByteArray(2, char(0xAA)));
    QCOMPARE(bytes.right(2), QByteArray(2, char(0xAA)));
}

// Without the switch, or without the file, the table is ten zero entries.
void TestBroadcastTable::notLoaded()
{
    TempProject project;
    QCOMPARE(tableBytes(readTable(project)).mid(2, 120), QByteArray(120, '\0'));
    project.write(QStringLiteral("BACnet_BDT.xml"),
                  QByteArray("<BACnet_BDT><row Enable=\"Y\" IP_Address=\"1.2.3.4\" SubNet_Mask=\"0.0.0.0\" "
                             "Port=\"5\"/></BACnet_BDT>"));
    QCOMPARE(tableBytes(readTable(project, false)).mid(2, 120), QByteArray(120, '\0'));
    // The same file yields one entry once the switch is on, so the zeros before came from the
    // switch. The entries are not padded to ten; only the written bytes are.
    QCOMPARE(readTable(project, true).entries().size(), std::size_t(1));
}

// The editor holds ten rows and drops the rest only after asking: an
// eleventh stops the compile, naming it, whatever it holds (the reading ends
// there).
void TestBroadcastTable::elevenRowsStop_data()
{
    QTest::addColumn<QByteArray>("later"); // rows 2 to 11
    // Disabled, so its incomplete address cannot stop the compile before the row count does.
    const QByteArray row = "<row Enable=\"N\" IP_Address=\"1\"/>";
    QTest::newRow("rows with data") << row.repeated(10);
    // An empty second row ends the table's data, yet row 11 must still be found and reported.
    QTest::newRow("empty rows") << QByteArray("<row/>").repeated(10);
    QTest::newRow("rows of another name") << QByteArray("<x/>").repeated(10);
}

void TestBroadcastTable::elevenRowsStop()
{
    QFETCH(QByteArray, later);
    TempProject project;
    // One fixed row plus the ten of the column make eleven.
    project.write(QStringLiteral("BACnet_BDT.xml"),
                  "<BACnet_BDT>" + QByteArray("<row Enable=\"N\" IP_Address=\"1\"/>") + later + "</BACnet_BDT>");
    try {
        readTable(project);
        QFAIL("eleven rows were read");
    } catch (const CompileError &e) {
        QCOMPARE(e.message(), QStringLiteral("BACnet_BDT.xml, row 11, attribute IP_Address: Error!! The editor keeps "
                                             "no row beyond the last row of its table, row 10"));
    }
}

QTEST_GUILESS_MAIN(TestBroadcastTable)
#include "tst_broadcast_table.moc"
