// The CANopen bank compile (model 8) end to end: the six record tables and
// block A compared byte by byte with worked examples, the stops, and the tie
// between the editors' checks and the compiled records.

#include "access/CANopenAccess.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "compiler/CompileBanks.h"
#include "compiler/CompilePath.h"
#include "compiler_fixtures.h"

#include <QtTest>

using namespace compiler_test;
using access::CANopen::Table;

namespace {

// The image is 0x1F000 bytes long, so the 4096 bytes from T6 (0x1E000) are its last, and kSize - 1
// is the highest offset a test can name.
constexpr int kSize = 126976;
// Block A begins 0x4000 bytes after T2 (0x14800) and its 2048 bytes end exactly at T3 (0x19000),
// so a byte written past the block would land in the first client record.
constexpr int kBlockA = 0x18800;
const QString kServer = QStringLiteral("SDO_Server_CANopen.xml");
const QString kClient = QStringLiteral("SDO_Client_CANopen.xml");
const QString kPdo = QStringLiteral("PDO_CANopen.xml");

// Offsets of the six tables in the image.
constexpr int T1 = 0x10800, T2 = 0x14800, T3 = 0x19000, T4 = 0x1B000, T5 = 0x1D000, T6 = 0x1E000;

// The four strings go into one multi-argument arg call, which substitutes in a single pass: a
// percent marker inside the row text would not be expanded again. Both group names are used twice,
// for the opening and the closing tag.
QString groups(const QString &first, const QString &firstRows, const QString &second, const QString &secondRows)
{
    return QStringLiteral("<EtherNetIP_to_SDO_CANopen><%1>%2</%1><%3>%4</%3></EtherNetIP_to_SDO_CANopen>")
        .arg(first, firstRows, second, secondRows);
}
// With the write rows left out the SDO_Write element is still there, empty, so a test of one table
// also passes an empty second table through the compile.
QString sdoFile(const QString &read, const QString &write = QString())
{
    return groups(QStringLiteral("SDO_Read"), read, QStringLiteral("SDO_Write"), write);
}
QString pdoFile(const QString &receive, const QString &transmit = QString())
{
    return groups(QStringLiteral("Receive_PDO"), receive, QStringLiteral("Transmit_PDO"), transmit);
}

// Index and SubIndex are fixed, so two rows built here describe the same object. The duplicate
// stops depend on that; a test needing two different server entries has to spell out its rows.
QString serverRow(const QString &attrs) { return QStringLiteral("<row Index=\"0x2000\" SubIndex=\"1\" %1/>").arg(attrs); }

// Eight addresses are given whatever the Dimension, so a row with Dimension 2 also shows that
// addresses 3 to 8 stay out of the record.
QString pdoRow(const QString &attrs)
{
    return QStringLiteral("<row COB-ID=\"0x181\" Address_B1=\"1\" Address_B2=\"2\" Address_B3=\"3\" Address_B4=\"4\" "
                          "Address_B5=\"5\" Address_B6=\"6\" Address_B7=\"7\" Address_B8=\"8\" %1/>")
        .arg(attrs);
}

using Files = QMap<QString, QString>; // file name -> text

// The offset is written in decimal, for example 67584=... for T1, and tokens made here are joined
// with blanks into one expected text.
QString at(int offset, const char *hex) { return QStringLiteral("%1=%2").arg(offset).arg(QLatin1String(hex)); }

} // namespace

// Qt Test feeds golden and stops from the slots of the same name with _data appended, so renaming
// one half of a pair cuts the test off from its rows.
class TestCompileCANopen : public QObject
{
    Q_OBJECT

private slots:
    void golden_data()
    {
        QTest::addColumn<QString>("parGen"); // null: no ParGen.xml
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("expected"); // offset=bytes; A+n inside block A
        const QString none;

        // Without ParGen.xml, or without a key: the communication editor's defaults.
        QTest::newRow("no ParGen.xml: the editor's defaults")
            << none << Files{} << QStringLiteral("A+0=90d00300 A+96=24 A+99=02 A+172=10270000 A+228=01000000 "
                                                 "A+264=00000600 A+324=00000000");
        // An empty string, unlike the null one, writes a ParGen.xml that has no keys. The six zero
        // words at A+204 are the row counts, and the six at A+264 and A+276 are the table
        // addresses: the offset in the image plus 0x4F800, so T1 at 0x10800 gives 0x60000 and T3
        // at 0x19000 gives 0x68800.
        QTest::newRow("no CANopen file, CANopen keys missing")
            << QStringLiteral("") << Files{}
            << QStringLiteral("A+0=90d00300 A+58=0000 A+96=24 A+97=00 A+99=02 A+172=10270000 "
                              "A+204=000000000000000000000000000000000000000000000000 A+228=01000000 A+232=00000000 "
                              "A+264=000006000040060000880600 A+276=00a8060000c8060000d80600 A+324=00000000 "
                              "%1=00 %2=00")
                   .arg(T1).arg(kSize - 1);
        // One whole record of 32 bytes: index 20480 is 0x5000, stored as 0050 at byte 4, the
        // subindex follows at byte 6, the addresses 10 and 11 start at byte 20 as 16-bit words,
        // and N Byte is at byte 28.
        QTest::newRow("server read record")
            << none
            << Files{{kServer, sdoFile(QStringLiteral("<row Index=\"20480\" SubIndex=\"1\" NByte=\"2\" Address_B1=\"10\" "
                                                      "Address_B2=\"11\"/>"))}}
            << at(T1, "0000000000500100000000000000000000000000" "0a000b0000000000" "02000000") + QStringLiteral(" A+204=01000000");
        // The x in Address_B3 is no number, yet the row compiles, because addresses past N Byte
        // are not parsed; their words stay 0.
        QTest::newRow("N Byte 2 uses bytes 1 and 2 only")
            << none
            << Files{{kServer, sdoFile(serverRow(QStringLiteral("NByte=\"2\" Address_B1=\"1\" Address_B2=\"2\" Address_B3=\"x\"")))}}
            << at(T1 + 20, "01000200000000000200");
        // $176F is 5999, stored as 6f17. Byte 29 holds the direction, and the count goes into the
        // second word, at A+208, while the read count at A+204 stays 0.
        QTest::newRow("server write row, direction 1")
            << none
            << Files{{kServer, sdoFile(QString(), serverRow(QStringLiteral("NByte=\"4\" Address_B1=\"1\" Address_B2=\"2\" "
                                                                           "Address_B3=\"3\" Address_B4=\"$176F\"")))}}
            << at(T2 + 20, "0100020003006f170401") + QStringLiteral(" A+204=0000000001000000");
        // Client records add the device at byte 7 and the poll time at byte 8: 1000 is 0x3E8,
        // stored as e8030000.
        QTest::newRow("client read: device and poll time")
            << none
            << Files{{kClient, sdoFile(QStringLiteral("<row Device_ID=\"5\" Index=\"0x1018\" SubIndex=\"2\" NByte=\"1\" "
                                                      "Poll_Time=\"1000\" Address_B1=\"7\"/>"))}}
            << at(T3 + 4, "18100205e8030000") + QStringLiteral(" ") + at(T3 + 20, "0700") + QStringLiteral(" ")
                   + at(T3 + 28, "0100") + QStringLiteral(" A+212=01000000");
        // Both rows name the same device and object and still compile, with a count of 2: the rule
        // against repeated entries that the server tables have does not stop client rows. The
        // second record lies 32 bytes after the first.
        QTest::newRow("client write: On_Change Y gives 3, N gives 1")
            << none
            << Files{{kClient, sdoFile(QString(), QStringLiteral("<row Device_ID=\"1\" Index=\"4096\" SubIndex=\"0\" NByte=\"1\" "
                                                                 "Poll_Time=\"1\" On_Change=\"Y\" Address_B1=\"0\"/>"
                                                                 "<row Device_ID=\"1\" Index=\"4096\" SubIndex=\"0\" NByte=\"1\" "
                                                                 "Poll_Time=\"1\" On_Change=\"N\" Address_B1=\"0\"/>"))}}
            << at(T4 + 29, "03") + QStringLiteral(" ") + at(T4 + 32 + 29, "01") + QStringLiteral(" A+216=02000000");
        // COB-ID 0x181 is at byte 0, the time-out 100 (0x64) at byte 8 and the addresses from byte
        // 12. The third address word is 0 although the row gives 3 there, since Dimension is 2.
        QTest::newRow("receive PDO")
            << none << Files{{kPdo, pdoFile(pdoRow(QStringLiteral("TimeOut=\"100\" Dimension=\"2\"")))}}
            << at(T5, "810100000000000064000000010002000000") + QStringLiteral(" ") + at(T5 + 28, "0200")
                   + QStringLiteral(" A+220=01000000");
        // With Dimension 8 the addresses fill bytes 12 to 27, right up to the Dimension at byte
        // 28. On_Change is read without regard to case: y gives 3 in byte 29 just as Y does.
        QTest::newRow("transmit PDO of 8, On_Change Y, y and N")
            << none
            << Files{{kPdo, pdoFile(QString(), pdoRow(QStringLiteral("Send_Time=\"1\" Dimension=\"8\" On_Change=\"Y\""))
                                               + pdoRow(QStringLiteral("Send_Time=\"1\" Dimension=\"8\" On_Change=\"y\""))
                                               + pdoRow(QStringLiteral("Send_Time=\"1\" Dimension=\"8\" On_Change=\"N\"")))}}
            << at(T6 + 12, "010002000300040005000600070008000803") + QStringLiteral(" ") + at(T6 + 32 + 29, "03")
                   + QStringLiteral(" ") + at(T6 + 64 + 29, "01")
                   + QStringLiteral(" A+224=03000000");
        // Some keys are converted on the way: rate index 4 becomes 125000 (0x1E848), the delay 3
        // becomes 3000 (0xBB8), and the two start switches together give the 3 at A+232. The
        // device number and the time-out are stored as they are.
        QTest::newRow("CANopen keys")
            << QStringLiteral("<CANopen_BAUDRATE>4</CANopen_BAUDRATE><CANopen_Delay>3</CANopen_Delay><CANopen_IDDev>9</CANopen_IDDev>"
                              "<CANopen_Set_Operational>1</CANopen_Set_Operational><CANopen_Network_Start>1</CANopen_Network_Start>"
                              "<CANopen_SDO_TimeOut>500</CANopen_SDO_TimeOut>")
            << Files{} << QStringLiteral("A+0=48e80100 A+324=b80b0000 A+228=09000000 A+232=03000000 A+172=f4010000");
        // The IP fields keep their octets in reading order, while the port 47808 (0xBAC0) and the
        // instance 77 are stored low byte first. A+80 is the text devicename1, the default name.
        QTest::newRow("BACnet/IP")
            << QStringLiteral("<BACnet_Type>0</BACnet_Type><BACnet_DEV_IDE>77</BACnet_DEV_IDE><BACnet_EN_GAT>1</BACnet_EN_GAT>")
            << Files{} << QStringLiteral("A+40=c0a80005ffffff00c0a80001 A+104=c0ba A+168=4d000000 A+80=6465766963656e616d6531");
        // Rate index 5 gives 115200 (0x1C200). The IP fields are still filled, as the first octet
        // 10 at A+40 shows, but the port at A+104 is 0.
        QTest::newRow("MS/TP line 1: instance from BACnet_Ser_ID, no MAC")
            << QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_Ser_ID>7</BACnet_Ser_ID><BACnet_Ser_Baudrate>5</BACnet_Ser_Baudrate>"
                              "<BACnet_Ser_Parity>1</BACnet_Ser_Parity><BACnet_IP1>10</BACnet_IP1>")
            << Files{} << QStringLiteral("A+168=07000000 A+12=00c20100 A+18=0200 A+332=00 A+40=0a A+104=0000");
    }
    // The result is checked from the outside in: success, one file, its size, the sum of block A,
    // then the expected bytes. The size has to hold first, because the later checks read at fixed
    // offsets. Model 8 gets an empty template folder here.
    void golden()
    {
        QFETCH(QString, parGen);
        QFETCH(Files, files);
        QFETCH(QString, expected);
        TempProject project;
        project.parGen(parGen);
        for (auto it = files.begin(); it != files.end(); ++it)
            project.write(it.key(), it.value().toUtf8());
        const compiler::CompileResult result = compiler::Compile_Banks(8, project.path(), QString());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(int(result.files.size()), 1);
        const QByteArray bank = result.files[0].bytes;
        QCOMPARE(bank.size(), kSize);
        QVERIFY(blockSumHolds(bank.mid(kBlockA, 2048)));
        checkBytes(bank, expected, kBlockA);
    }

    void stops_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("mentions");
        // These 501 rows also repeat one object from row 2 on. Expecting row 501 in the message
        // therefore shows that the size limit is reported ahead of the duplicate.
        QString rows501;
        for (int i = 0; i < 501; ++i)
            rows501 += serverRow(QStringLiteral("NByte=\"1\" Address_B1=\"0\""));
        // Rows are counted from 1. The first row is complete with one address since its N Byte is
        // 1; 5999 is the highest address, which the message has to tell.
        QTest::newRow("missing Address_B2 at N Byte 2")
            << Files{{kServer, sdoFile(serverRow(QStringLiteral("NByte=\"1\" Address_B1=\"0\""))
                                       + serverRow(QStringLiteral("NByte=\"2\" Address_B1=\"0\"")))}}
            << QStringList{kServer, QStringLiteral("SDO_Read"), QStringLiteral("row 2"), QStringLiteral("Address_B2"),
                           QStringLiteral("5999")};
        QTest::newRow("501 server read rows: the table holds 500")
            << Files{{kServer, sdoFile(rows501)}} << QStringList{kServer, QStringLiteral("row 501"), QStringLiteral("500")};
        // The device would get two entries of one object.
        QTest::newRow("one server entry twice")
            << Files{{kServer, sdoFile(serverRow(QStringLiteral("NByte=\"1\" Address_B1=\"0\""))
                                       + serverRow(QStringLiteral("NByte=\"1\" Address_B1=\"1\"")))}}
            << QStringList{kServer, QStringLiteral("SDO_Read"), QStringLiteral("row 2"), QStringLiteral("SubIndex"),
                           QStringLiteral("row 1")};
        // The object is the same in both tables, so the read and the write row must agree on N
        // Byte; 1 against 2 is blamed on the row of the second table.
        QTest::newRow("one server entry in both tables, other N Byte")
            << Files{{kServer, sdoFile(serverRow(QStringLiteral("NByte=\"1\" Address_B1=\"0\"")),
                                       serverRow(QStringLiteral("NByte=\"2\" Address_B1=\"1\" Address_B2=\"2\"")))}}
            << QStringList{kServer, QStringLiteral("SDO_Write"), QStringLiteral("row 1"), QStringLiteral("NByte")};
        // 0x10000 is 65536, one more than the largest index the 16-bit field can hold.
        QTest::newRow("index beyond 16 bits")
            << Files{{kClient, sdoFile(QString(), QStringLiteral("<row Device_ID=\"1\" Index=\"0x10000\" SubIndex=\"0\" "
                                                                 "NByte=\"1\" Poll_Time=\"1\" Address_B1=\"0\"/>"))}}
            << QStringList{kClient, QStringLiteral("SDO_Write"), QStringLiteral("row 1"), QStringLiteral("Index"),
                           QStringLiteral("0xFFFF")};
        QTest::newRow("dimension not an integer")
            << Files{{kPdo, pdoFile(pdoRow(QStringLiteral("TimeOut=\"1\" Dimension=\"two\"")))}}
            << QStringList{kPdo, QStringLiteral("Receive_PDO"), QStringLiteral("Dimension"), QStringLiteral("8")};
        // The root element is left open, so the file fails as XML before there is a table or row
        // to name.
        QTest::newRow("malformed PDO file")
            << Files{{kPdo, QStringLiteral("<EtherNetIP_to_SDO_CANopen>")}} << QStringList{kPdo};
        // Values the communication editor does not offer stop the compile.
        const QString parGen = QStringLiteral("ParGen.xml");
        QTest::newRow("rate index outside the list")
            << Files{{parGen, QStringLiteral("<Par_Gen><CANopen_BAUDRATE>9</CANopen_BAUDRATE></Par_Gen>")}}
            << QStringList{parGen, QStringLiteral("CANopen_BAUDRATE"), QStringLiteral("0 to 8")};
        QTest::newRow("a BACnet type of model 1")
            << Files{{parGen, QStringLiteral("<Par_Gen><BACnet_Type>2</BACnet_Type></Par_Gen>")}}
            << QStringList{parGen, QStringLiteral("BACnet_Type"), QStringLiteral("0 to 1")};
    }
    // Here ParGen.xml goes through the same loop as the tables, so its text must bring its own
    // Par_Gen root.
    void stops()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, mentions);
        TempProject project;
        for (auto it = files.begin(); it != files.end(); ++it)
            project.write(it.key(), it.value().toUtf8());
        checkCompileStops(project, 8, mentions);
    }

    // Rows that the editors accept, in every notation they take, compile to
    // the values they show.
    void acceptedRowsCompileAsShown()
    {
        // The texts are in grid column order, with decimal, $ and 0x notation and leading blanks
        // mixed. In the write rows, 9999 and x stand in address cells past N Byte or Dimension,
        // where the editor's check passes them and the record holds 0.
        const QVector<QPair<Table, QVector<QStringList>>> tables = {
            {Table::SdoServer,
             {{"$5FFF", " 255", "0x4", "5999", "$0", "0x10", " 7", "m"}, {" 8192", "0", "1", "12", "9999", "", "", ""}}},
            {Table::SdoClient,
             {{"127", "$FFFF", "0x0", "2", "100000000", "1", "0x2", "", "", ""},
              {" 1", "0x1000", "1", "1", "1", "Y", "5999", "", "", "", ""}}},
            {Table::Pdo,
             {{"0x7FF", "8", "0", "1", "2", "3", "4", "5", "6", "$176F", "65535", ""},
              {"0", "1", "5999", "x", "", "", "", "", "", "", "100000000", "N", ""}}},
        };
        TempProject project;
        // The job is built just for its paths, so the rows are saved under the names the compile
        // will open.
        const compiler::CompileJob job(8, project.path());
        const QString paths[] = {job.paths.File_SDO_Server, job.paths.File_SDO_Client, job.paths.File_PDO};
        for (int i = 0; i < 3; ++i) {
            const access::EditorDesc &desc = access::CANopen_Desc(tables[i].first);
            access::TableData read(desc.grids[0].rows, desc.grids[0].columns.size());
            access::TableData write(desc.grids[1].rows, desc.grids[1].columns.size());
            read.setRowTexts(1, tables[i].second[0]);
            write.setRowTexts(1, tables[i].second[1]);
            // The input holds pointers to read and write, so it must not outlive this pass of the
            // loop. Raising both limits to ByteArea lets addresses as high as 5999 through the
            // check.
            access::CheckInput input;
            input.tables = {&read, &write};
            input.limits.NByte_IN = input.limits.NByte_OUT = access::CANopen::ByteArea;
            QVERIFY(!access::Check_CANopen(tables[i].first, input));
            QVERIFY(access::writeTableFile(desc, 8, paths[i], {&read, &write}));
        }
        const compiler::CompileResult result = compiler::Compile_Banks(8, project.path(), QString());
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QByteArray bank = result.files.at(0).bytes;
        // Here $5FFF with subindex 255 becomes ff5fff, and the second row's 9999 leaves its
        // address word at 0 because N Byte is 1.
        checkBytes(bank, QStringLiteral("%1=ff5fff00 %2=6f1700001000070004 %3=00200000 %4=0c000000000000000101")
                             .arg(T1 + 4).arg(T1 + 20).arg(T2 + 4).arg(T2 + 20));
        // The poll time 100000000 is 0x5F5E100, stored as 00e1f505; the device 127 sits just
        // before it as 7f.
        checkBytes(bank, QStringLiteral("%1=ffff007f00e1f505 %2=010002000000000002 %3=00100101 %4=6f17 %5=0103")
                             .arg(T3 + 4).arg(T3 + 20).arg(T4 + 4).arg(T4 + 20).arg(T4 + 28));
        // The receive row uses all eight addresses, so $176F lands in the last word, directly
        // before the Dimension 8.
        checkBytes(bank, QStringLiteral("%1=ff070000 %2=ffff0000 %3=00000100020003000400050006006f170800 "
                                        "%4=00000000 %5=00e1f505 %6=6f17000000000000 %7=0101")
                             .arg(T5).arg(T5 + 8).arg(T5 + 12).arg(T6).arg(T6 + 8).arg(T6 + 12).arg(T6 + 28));
    }
};

// The class declares Q_OBJECT in a source file, so the generated moc file has to be included after
// it, or the link fails.
QTEST_MAIN(TestCompileCANopen)
#include "tst_compile_canopen.moc"
