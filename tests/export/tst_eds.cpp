// The CANopen EDS file: its sections from the PDO and SDO server tables, the
// time and date forms, the stops, its bytes, and the independent reader
// (check_eds.py) on what it writes.

#include <QtTest>

#include "export/ExportRegistry.h"
#include "export/UEds.h"
#include "export_fixtures.h"

#include <QProcess>

using namespace exports;

namespace {

// Builds a table file from two named groups, so the PDO and SDO files share one helper. The rows
// go in as raw text, and an empty one still leaves its group element in place, which is a
// different case from having no file at all.
QByteArray groups(const char *first, const QByteArray &firstRows, const char *second, const QByteArray &secondRows)
{
    // The QByteArray around first is needed because two plain character pointers cannot be added;
    // from there on each + appends to a QByteArray.
    return "<EtherNetIP_to_SDO_CANopen><" + QByteArray(first) + ">" + firstRows + "</" + first + "><" + second + ">"
        + secondRows + "</" + second + "></EtherNetIP_to_SDO_CANopen>\n";
}

// PDO rows as the editor writes them, for either group (each reads its own time).
QByteArray pdoRows(int count, const QByteArray &cobId, const QByteArray &dimension)
{
    // All rows are identical, so a message about one of them can only tell them apart by row
    // number.
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += "<row COB-ID=\"" + cobId + "\" Dimension=\"" + dimension + "\" Address_B1=\"0\" Address_B2=\"1\" "
                "Address_B3=\"2\" Address_B4=\"3\" Address_B5=\"4\" Address_B6=\"5\" Address_B7=\"6\" Address_B8=\"7\" "
                "TimeOut=\"0\" Send_Time=\"1\" On_Change=\"N\" Mnemonic=\"\"/>";
    return rows;
}

// The index is passed as text so that a test can choose its notation (0x2000, 8192, $4000), while
// sub-index and byte count are always written in decimal.
QByteArray sdoRow(const QByteArray &index, int sub, int bytes)
{
    return "<row Index=\"" + index + "\" SubIndex=\"" + QByteArray::number(sub) + "\" NByte=\""
        + QByteArray::number(bytes) + "\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\"/>";
}

// Sections of the written file by name, each its entries in order.
QMap<QString, QStringList> sectionsOf(const QByteArray &bytes)
{
    // Entries of a section name that occurs twice are merged under one key, so a duplicate section
    // does not show here; checkerVerdict() has to find it.
    QMap<QString, QStringList> sections;
    QString current;
    // Splitting on CR LF only means that a file with bare LF would stay one long line and its
    // sections would not be found.
    for (const QString &line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('['))) {
            // Drops the two brackets: "[1400]" has 6 characters, so mid(1, 4) gives "1400".
            current = line.mid(1, line.size() - 2);
            // Indexing inserts an empty list, so a section without entries still counts as present
            // in contains().
            sections[current];
        } else if (!line.isEmpty()) {
            sections[current] << line;
        }
    }
    return sections;
}

// A project whose tables are absent until pdo(), sdo() or files() writes them. Call these before
// run(), then read output(). Each test makes its own instance, so no table carries over to another
// case.
struct EdsProject : ExportProject
{
    EdsProject() : ExportProject(8) {}
    void pdo(const QByteArray &receive, const QByteArray &transmit = QByteArray())
    {
        write(ctx.paths.File_PDO, groups("Receive_PDO", receive, "Transmit_PDO", transmit));
    }
    // The trailing underscore keeps the parameter from hiding the inherited write() that the body
    // calls.
    void sdo(const QByteArray &read, const QByteArray &write_ = QByteArray())
    {
        write(ctx.paths.File_SDO_Server, groups("SDO_Read", read, "SDO_Write", write_));
    }
    // The clock is an argument with a fixed default, so the time entries are predictable: 13:05 on
    // 7 March 2024 must come out as 01:05PM and 03-07-2024.
    bool run(QString *error, const QDateTime &now = QDateTime(QDate(2024, 3, 7), QTime(13, 5)))
    {
        return Write_EDS_File(ExportJob{ctx, now, output()}, error);
    }
    // Whole files; an empty text writes none.
    void files(const QByteArray &pdoFile, const QByteArray &sdoFile)
    {
        if (!pdoFile.isEmpty())
            write(ctx.paths.File_PDO, pdoFile);
        if (!sdoFile.isEmpty())
            write(ctx.paths.File_SDO_Server, sdoFile);
    }
    // The path stays the same within a project, which lets stops() put a file there before the run
    // and look at it afterwards.
    QString output() const { return path(QStringLiteral("out.eds")); }
};

// The independent reader's verdict on a file.
QString checkerVerdict(const QString &file)
{
    // Needs python3 on the search path. The script path is joined at compile time from the
    // fixtures macro and the literal next to it.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(MELVASTRIN_FIXTURES "/../export/check_eds.py"), file});
    // Covers a failed start, a crash and a run longer than 30 seconds. A non-zero exit code is
    // still a normal exit, so in that case the text the script printed decides.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("python3 did not run: ") + python.errorString();
    // Error output is appended, so a Python traceback makes the verdict differ from "OK" and
    // appears in the failed comparison. Trimming removes the final newline that would spoil an
    // exact match.
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The slots share no members. Most tests write tables, run the export and then check
// the file twice: by its entries through sectionsOf() and as a whole through checkerVerdict().
class tst_eds : public QObject
{
    Q_OBJECT
private slots:
    void registered()
    {
        // Compares function addresses: the registry must lead to the same writer that run() calls
        // directly, otherwise the other tests would say nothing about the registered export.
        QVERIFY(exportEntry(ExportKind::EDS_File).write == Write_EDS_File);
        QCOMPARE(QLatin1String(exportEntry(ExportKind::EDS_File).command), QLatin1String("Build_EDS_File"));
    }

    void timeAndDate_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // The edges of the 12-hour clock: hour 0 is written as 12 AM, hour 12 stays 12 but turns
        // to PM, and 13 becomes 01 with its leading zero.
        QTest::newRow("00:05") << QTime(0, 5) << "12:05AM";
        QTest::newRow("11:59") << QTime(11, 59) << "11:59AM";
        QTest::newRow("noon") << QTime(12, 0) << "12:00PM";
        QTest::newRow("12:30") << QTime(12, 30) << "12:30PM";
        QTest::newRow("13:05") << QTime(13, 5) << "01:05PM";
    }
    void timeAndDate()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        EdsProject p;
        QString error;
        // No table is written here, so this also relies on the export succeeding without them.
        QVERIFY2(p.run(&error, QDateTime(QDate(2024, 3, 7), time)), qPrintable(error));
        const QStringList info = sectionsOf(ExportProject::read(p.output())).value(QStringLiteral("FileInfo"));
        QVERIFY(info.contains(QStringLiteral("CreationTime=") + text));
        QVERIFY(info.contains(QStringLiteral("ModificationTime=") + text));
        QVERIFY(info.contains(QStringLiteral("CreationDate=03-07-2024")));
    }

    // Each case: the project's tables and entries that the named sections must hold.
    void sections_data()
    {
        QTest::addColumn<QByteArray>("pdoFile");   // empty: no file
        QTest::addColumn<QByteArray>("sdoFile");   // empty: no file
        QTest::addColumn<QStringList>("expected"); // "section: entry" or "section: entry @n" (entry at n)
        QTest::addColumn<QStringList>("absent");   // sections that must not exist

        // The baseline for the other counts: 8 optional objects are listed without any PDO, and
        // the 1280 record is there even without an SDO table.
        QTest::newRow("no PDO file, no SDO file")
            << QByteArray() << QByteArray()
            << QStringList{"DeviceInfo: NrOfRXPDO=0", "DeviceInfo: NrOfTXPDO=0", "OptionalObjects: SupportedObjects=8",
                           "ManufacturerObjects: SupportedObjects=0", "1280sub3: PDOMapping=0"}
            << QStringList{"1400", "7000"};
        // 513 is 0x201. Four bytes give four mapping entries plus sub 0, so SubNumber is 5. An
        // entry packs index, sub-index and bit length: 0x70000408 is object 0x7000, sub 4, 8 bits.
        // The PDO adds 0x1400, 0x1600 and 0x7000 to the 8 fixed objects, which makes 11.
        QTest::newRow("receive PDO 513 of 4 bytes")
            << groups("Receive_PDO", pdoRows(1, "513", "4"), "Transmit_PDO", "") << QByteArray()
            << QStringList{"1400sub1: DefaultValue=0x00000201", "1600: SubNumber=5", "1600sub0: DefaultValue=0x04",
                           "1600sub1: DefaultValue=0x70000108", "1600sub4: DefaultValue=0x70000408",
                           "7000sub1: ParameterName=b1", "7000sub4: ParameterName=b4", "7000sub4: AccessType=rww",
                           "OptionalObjects: SupportedObjects=11", "OptionalObjects: 9=0x1400", "OptionalObjects: 11=0x7000"}
            << QStringList{"1600sub5"};
        // The transmit side uses its own objects, 0x1A00 for the mapping and 0x7050 for the data.
        // With one byte only sub 0 and sub 1 exist, so sub 2 must be absent from both.
        QTest::newRow("transmit PDO of 1 byte")
            << groups("Receive_PDO", "", "Transmit_PDO", pdoRows(1, "0x181", "1")) << QByteArray()
            << QStringList{"1A00: SubNumber=2", "1A00sub0: DefaultValue=0x01", "7050: SubNumber=2",
                           "1A00: ParameterName=Transmit PDO Mapping Parameter 1", "7050sub0: AccessType=rw"}
            << QStringList{"1A00sub2", "7050sub2"};
        // Object indexes count from 0 and names from 1, so the tenth row is 1A09 but "Parameter
        // 10". The name prefixes do not simply follow the alphabet: the ninth receive PDO has k
        // and the tenth has i.
        QTest::newRow("ninth and tenth prefixes")
            << groups("Receive_PDO", pdoRows(10, "1", "1"), "Transmit_PDO", pdoRows(10, "1", "1")) << QByteArray()
            << QStringList{"7008sub1: ParameterName=k1", "7009sub1: ParameterName=i1", "7058sub1: ParameterName=t1",
                           "7059sub1: ParameterName=u1", "1A09: ParameterName=Transmit PDO Mapping Parameter 10"}
            << QStringList{};
        // 0x2000 and 8192 are the same index, so three unsorted rows make one object. SubNumber is
        // 4, the three subs plus sub 0, and sub 0 states the highest sub, 3. The data type follows
        // the byte count: 1 byte gives 0x0005, 2 bytes give 0x0006.
        QTest::newRow("subs 3, 1, 2 of 0x2000")
            << QByteArray() << groups("SDO_Read", sdoRow("0x2000", 3, 1) + sdoRow("0x2000", 1, 2) + sdoRow("8192", 2, 4), "SDO_Write", "")
            << QStringList{"ManufacturerObjects: SupportedObjects=1", "ManufacturerObjects: 1=0x2000", "2000: SubNumber=4",
                           "2000sub0: ParameterName=Largest Sub-Index supported", "2000sub0: DefaultValue=0x03",
                           "2000sub1: DataType=0x0006", "2000sub3: DataType=0x0005", "2000sub2: HighLimit=0xFFFFFFFF",
                           "2000sub1: AccessType=ro"}
            << QStringList{};
        // Shows that SubNumber and sub 0 differ when there are gaps: subs 0, 1 and 10 are three
        // entries, but the highest is 0x0A. Section names carry the sub-index in hexadecimal
        // without padding.
        QTest::newRow("sub 10 in hexadecimal")
            << QByteArray() << groups("SDO_Read", sdoRow("0x3000", 10, 1) + sdoRow("0x3000", 1, 1), "SDO_Write", "")
            << QStringList{"3000: SubNumber=3", "3000sub0: DefaultValue=0x0A", "3000subA: PDOMapping=0"}
            << QStringList{"3000sub10"};
        // Sub-index 0 alone is the object itself, never a record's data.
        QTest::newRow("one pair in both groups, sub 0 alone a plain variable")
            << QByteArray()
            << groups("SDO_Read", sdoRow("0x2001", 1, 1), "SDO_Write", sdoRow("0x2001", 1, 1) + sdoRow("0x2002", 0, 2))
            << QStringList{"2001: SubNumber=2", "2001sub1: DataType=0x0005", "2001sub1: AccessType=rw",
                           "2002: ObjectType=0x7", "2002: DataType=0x0006", "2002: AccessType=rw",
                           "ManufacturerObjects: 2=0x2002"}
            << QStringList{"2002sub0"};
    }
    void sections()
    {
        QFETCH(QByteArray, pdoFile);
        QFETCH(QByteArray, sdoFile);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        EdsProject p;
        p.files(pdoFile, sdoFile);
        QString error;
        QVERIFY2(p.run(&error), qPrintable(error));
        const QMap<QString, QStringList> sections = sectionsOf(ExportProject::read(p.output()));
        for (const QString &e : expected) {
            // Cuts at the first ": ", so "1600: SubNumber=5" gives section 1600. The entry below
            // takes everything after it and must equal a whole line, so SubNumber=50 would not
            // pass for SubNumber=5.
            const QString name = e.section(QStringLiteral(": "), 0, 0);
            // Checked on its own first, so that a missing section is reported by name and not as a
            // missing entry.
            QVERIFY2(sections.contains(name), qPrintable(name));
            QVERIFY2(sections[name].contains(e.section(QStringLiteral(": "), 1)), qPrintable(e + " in " + sections[name].join('|')));
        }
        for (const QString &name : absent)
            QVERIFY2(!sections.contains(name), qPrintable(name));
        // The entries above are only samples; the reader judges the whole file, so every case must
        // also be consistent in the parts it does not list.
        QCOMPARE(checkerVerdict(p.output()), QStringLiteral("OK"));
    }

    // Sub-entries in sorted order; fixed file name; bytes: Windows-1252, CR LF, no mark.
    void bytes()
    {
        EdsProject p;
        // Sub 3 is given before sub 1 so that the order check below tests sorting and not just the
        // order of the rows.
        p.sdo(sdoRow("0x2000", 3, 1) + sdoRow("0x2000", 1, 1));
        QString error;
        QVERIFY2(p.run(&error), qPrintable(error));
        const QByteArray bytes = ExportProject::read(p.output());
        QVERIFY(bytes.startsWith("[FileInfo]\r\nFileName=BACnet_CANopen.eds\r\nFileVersion=1\r\n"));
        QVERIFY(bytes.contains("Description=Converter BACnet / CANopen\r\nCreationTime=01:05PM\r\n"));
        // The expected text runs on into [2000], which fixes that the manufacturer objects follow
        // 1280sub3 directly, without an empty line.
        QVERIFY(bytes.contains("[1280sub3]\r\nParameterName=Node ID of the SDO Server\r\nObjectType=0x07\r\n"
                               "DataType=0x0005\r\nAccessType=rw\r\nPDOMapping=0\r\n[2000]\r\n"));
        QVERIFY(bytes.indexOf("[2000sub1]") < bytes.indexOf("[2000sub3]"));
        // The last entry belongs to 2000sub3, which is ro because its row is in the read group.
        // Two empty lines close the file.
        QVERIFY(bytes.endsWith("AccessType=ro\r\nPDOMapping=0\r\n\r\n\r\n"));
        // Each CR LF holds one LF, so equal counts mean that no LF stands without its CR.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    }

    // Nothing is written when a value cannot be; the message names where.
    void stops_data()
    {
        QTest::addColumn<QByteArray>("pdoFile");
        QTest::addColumn<QByteArray>("sdoFile");
        QTest::addColumn<QStringList>("mentions");
        // One row above the limit; readerAcceptsTheLargestFile() covers the 30 that must still
        // pass.
        QTest::newRow("31 receive PDOs") << groups("Receive_PDO", pdoRows(31, "1", "1"), "Transmit_PDO", "") << QByteArray()
                                         << QStringList{"PDO_CANopen.xml", "31", "30"};
        QTest::newRow("31 transmit PDOs") << groups("Receive_PDO", "", "Transmit_PDO", pdoRows(31, "1", "1")) << QByteArray()
                                          << QStringList{"Transmit_PDO", "row 31", "30"};
        // Both rows are wrong, and the message must name the first. Together with the next case
        // this brackets the dimension, since 1 and 8 are accepted elsewhere.
        QTest::newRow("dimension 9") << groups("Receive_PDO", pdoRows(2, "1", "9"), "Transmit_PDO", "") << QByteArray()
                                     << QStringList{"Receive_PDO", "row 1", "Dimension"};
        QTest::newRow("dimension 0") << groups("Receive_PDO", "", "Transmit_PDO", pdoRows(1, "0x181", "0")) << QByteArray()
                                     << QStringList{"Transmit_PDO", "row 1", "Dimension"};
        QTest::newRow("COB-ID no number") << groups("Receive_PDO", pdoRows(1, "x", "1"), "Transmit_PDO", "") << QByteArray()
                                          << QStringList{"Receive_PDO", "row 1", "COB-ID"};
        // The first index past the range; 0x5FFF itself is accepted in
        // readerAcceptsTheLargestFile().
        QTest::newRow("index 0x6000") << QByteArray() << groups("SDO_Read", "", "SDO_Write", sdoRow("0x6000", 1, 1))
                                      << QStringList{"SDO_Server_CANopen.xml", "SDO_Write", "row 1", "Index"};
        QTest::newRow("index no integer") << QByteArray() << groups("SDO_Read", sdoRow("abc", 1, 1), "SDO_Write", "")
                                          << QStringList{"SDO_Read", "Index", "0x5FFF"};
        QTest::newRow("sub-index 256") << QByteArray() << groups("SDO_Read", sdoRow("0x2000", 256, 1), "SDO_Write", "")
                                       << QStringList{"SubIndex", "0xFF"};
        // Once an object has other subs, its sub 0 holds the highest sub-index and cannot be data.
        // The check has to span both groups, because here the read row makes 0x2000 a record and
        // the write row then claims its sub 0.
        QTest::newRow("sub 0 beside sub 1, in the other group")
            << QByteArray() << groups("SDO_Read", sdoRow("0x2000", 1, 1), "SDO_Write", sdoRow("0x2000", 0, 2))
            << QStringList{"SDO_Write", "row 1", "SubIndex", "Sub-Index 0"};
        // One object is one (Index, SubIndex): the device would get both rows,
        // the file could list one.
        QTest::newRow("one entry twice in a group")
            << QByteArray() << groups("SDO_Read", sdoRow("0x2000", 1, 1) + sdoRow("8192", 1, 1), "SDO_Write", "")
            << QStringList{"SDO_Read", "row 2", "SubIndex", "already used in row 1"};
        // The same pair in both groups is allowed and becomes one rw entry, but that entry has one
        // data type, which cannot stand for 1 byte and 4 bytes at once. The write row gets the
        // blame and the message points back to the read row.
        QTest::newRow("one entry in both groups, other N Byte")
            << QByteArray() << groups("SDO_Read", sdoRow("0x2001", 1, 1), "SDO_Write", sdoRow("0x2001", 1, 4))
            << QStringList{"SDO_Write", "row 1", "NByte", "another N Byte in the read table, row 1"};
        // Written by hand because sdoRow() always adds NByte.
        QTest::newRow("N Byte missing") << QByteArray()
                                        << groups("SDO_Read", "<row Index=\"0x2000\" SubIndex=\"1\" Address_B1=\"0\"/>", "SDO_Write", "")
                                        << QStringList{"NByte"};
    }
    void stops()
    {
        QFETCH(QByteArray, pdoFile);
        QFETCH(QByteArray, sdoFile);
        QFETCH(QStringList, mentions);
        EdsProject p;
        p.files(pdoFile, sdoFile);
        // Earlier content is placed at the output path so that the comparison at the end can show
        // that a refused export neither empties nor replaces an existing file.
        ExportProject::write(p.output(), "old");
        QString error;
        QVERIFY(!p.run(&error));
        // Only fragments are matched, so the wording may change as long as the file, group, row or
        // field listed for the case is still named.
        for (const QString &m : mentions)
            QVERIFY2(error.contains(m), qPrintable(error + " lacks " + m));
        QCOMPARE(ExportProject::read(p.output()), QByteArray("old"));
    }

    // The largest file: 30 + 30 PDOs of 8 bytes and repeated SDO rows.
    void readerAcceptsTheLargestFile()
    {
        EdsProject p;
        // Both groups are at the 30-row limit with the full 8 bytes, and 0x7FF is the largest
        // 11-bit CAN identifier.
        p.pdo(pdoRows(30, "0x7FF", "8"), pdoRows(30, "0x181", "8"));
        // Each (Index, SubIndex) once per group; one named in both groups
        // keeps its byte count.
        QByteArray read, write;
        // Gives 52 read rows (12 for 0x5FFF, 40 for 0x2000) and 47 write rows (7 for 0x5FFF, 40
        // for 0x4000).
        for (int i = 0; i < 40; ++i) {
            if (i < 12)
                read += sdoRow("0x5FFF", i + 1, 2);
            // Subs 1 to 7 repeat read rows with the same 2 bytes, so they must merge and add no
            // entries.
            if (i < 7)
                write += sdoRow("0x5FFF", i + 1, 2);
            // Runs down from 255 to 216, so the highest allowed sub-index is used and the rows
            // arrive in reverse order.
            read += sdoRow("0x2000", 255 - i, 4);
            write += sdoRow("$4000", i + 1, 1);
        }
        p.sdo(read, write);
        QString error;
        QVERIFY2(p.run(&error), qPrintable(error));
        QCOMPARE(checkerVerdict(p.output()), QStringLiteral("OK"));
        const QMap<QString, QStringList> sections = sectionsOf(ExportProject::read(p.output()));
        // 12 different subs plus sub 0; the 7 repeated in the write group are not counted again.
        QVERIFY(sections[QStringLiteral("5FFF")].contains(QStringLiteral("SubNumber=13")));
        // Each PDO adds three objects: 8 + 60 * 3 = 188. The last is the data object of the
        // thirtieth transmit PDO, 0x7050 + 29 = 0x706D.
        QVERIFY(sections[QStringLiteral("OptionalObjects")].contains(QStringLiteral("188=0x706D")));
        QVERIFY(sections.contains(QStringLiteral("706Dsub8")));
    }

    // The reader itself refuses what an EDS reader would misread.
    void readerFindsFaults()
    {
        EdsProject p;
        p.pdo(pdoRows(1, "1", "2"));
        // Sub 10 is needed for the [2000subA] section that is renamed further down, as the 2-byte
        // PDO above is for [1600sub2].
        p.sdo(sdoRow("0x2000", 10, 1) + sdoRow("0x2000", 1, 1));
        QString error;
        QVERIFY2(p.run(&error), qPrintable(error));
        QByteArray bytes = ExportProject::read(p.output());
        const QString broken = p.path(QStringLiteral("broken.eds"));
        // replace() changes the array in place, so each fault is made in a fresh copy and the file
        // holds one fault at a time. If the searched text were no longer in the output, the copy
        // would stay valid and the check below would fail. Here the renaming leaves two sections
        // called 1600sub1.
        ExportProject::write(broken, QByteArray(bytes).replace("[1600sub2]", "[1600sub1]"));
        QVERIFY(checkerVerdict(broken).contains(QStringLiteral("1600sub1")));
        // A 12-hour time has no hour 00, so the reader must check the range and not only the
        // pattern.
        ExportProject::write(broken, QByteArray(bytes).replace("CreationTime=01:05PM", "CreationTime=00:05PM"));
        QVERIFY(checkerVerdict(broken).contains(QStringLiteral("CreationTime")));
        ExportProject::write(broken, QByteArray(bytes).replace("\r\n", "\n"));
        QVERIFY(checkerVerdict(broken).contains(QStringLiteral("CR LF")));
        // Sub-index 10 named in decimal reads as 0x10, beyond the 0x0A that sub 0 states.
        ExportProject::write(broken, QByteArray(bytes).replace("[2000subA]", "[2000sub10]"));
        QVERIFY(checkerVerdict(broken).contains(QStringLiteral("the highest sub-index is 0x10")));
        // A record's sub-index 0 that is a data variable (a wider type) is misread as its count.
        ExportProject::write(broken, QByteArray(bytes).replace(
            "[2000sub0]\r\nParameterName=Largest Sub-Index supported\r\nObjectType=0x7\r\nDataType=0x0005",
            "[2000sub0]\r\nParameterName=Largest Sub-Index supported\r\nObjectType=0x7\r\nDataType=0x0006"));
        // The long search text ties the change to sub 0 of this record; 0x0005 alone occurs in
        // many sections.
        QVERIFY(checkerVerdict(broken).contains(QStringLiteral("not UNSIGNED8")));
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(tst_eds)
#include "tst_eds.moc"
