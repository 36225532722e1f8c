// The images of the Modbus models 0, 2, 3 and 4: request records, the
// request count in block A and the broadcast distribution table.

#include "access/ModbusRequests.h"
#include "compiler/CompileBanks.h"
#include "compiler_fixtures.h"
#include "editor_check.h"

#include <QtTest>

using namespace compiler_test;

namespace {

// Byte offsets into the single bank file. 1024 request records of 32 bytes start at 67584 and end
// at 67584 + 32768 = 100352, where block A begins. Block A takes 2048 bytes, so the distribution
// table follows at 102400. Its ten rows of 12 bytes bring the file to 102520 bytes in models 0 and
// 2.
constexpr int kRequests = 67584;
constexpr int kBlockA = 100352;
constexpr int kBdt = 102400;

// Model 0 reads its rows from the first file and model 3 from the second. The tests pick the name
// by model, and the expected stop messages must contain it.
const QString kRtuFile = QStringLiteral("ModbusM_SetAccess.xml");
const QString kTcpFile = QStringLiteral("ModbusTCPM_SetAccess.xml");

// A request row: the worked read row of the documentation, changed by
// "Attr=value" items; "Attr=-" drops the attribute.
QString request(const QStringList &changes = {})
{
    // The defaults hold no IP_Address, Port or OnChange. A row for model 3 therefore has to add an
    // address, and the write rows in these tests add OnChange themselves.
    QList<QPair<QString, QString>> attrs = {
        {"Slave_ID", "1"},   {"Type", "HOLDING REGISTER"}, {"Address", "100"}, {"NPoint", "10"},
        {"PollTime", "1000"}, {"MaxError", "3"},           {"Position", "0"},  {"Bit", "0"},
        {"Mnemonic", "m"}};
    // Items are applied in order and split at the first equals sign. "Bit=" thus keeps the
    // attribute with an empty text, which is a different case from "Bit=-", where the attribute is
    // gone. Only an attribute already in the list may be dropped, because erase needs an iterator
    // to an element.
    for (const QString &c : changes) {
        const int eq = c.indexOf(QLatin1Char('='));
        const QString name = c.left(eq);
        const QString value = c.mid(eq + 1);
        auto it = std::find_if(attrs.begin(), attrs.end(), [&](const auto &a) { return a.first == name; });
        if (value == QLatin1String("-"))
            attrs.erase(it);
        else if (it == attrs.end())
            attrs.append({name, value});
        else
            it->second = value;
    }
    // Attributes are written in list order, with new ones at the end. Escaping keeps a value with
    // a quote or an angle bracket from breaking the XML.
    QString row = QStringLiteral("<row");
    for (const auto &a : attrs)
        row += QStringLiteral(" %1=\"%2\"").arg(a.first, a.second.toHtmlEscaped());
    return row + QStringLiteral("/>");
}

// Takes ready-made row texts, and either may be null. The result is never null, so requests(none,
// none) stands for a file without rows, while a plain null string makes the tests write no request
// file at all.
QString requests(const QString &readRows, const QString &writeRows)
{
    return QStringLiteral("<BACnet_to_Modbus><Modbus_Read>%1</Modbus_Read><Modbus_Write>%2</Modbus_Write>"
                          "</BACnet_to_Modbus><!--SW_VERSION = 1.701-->")
        .arg(readRows, writeRows);
}

// "R<i>+<n>=bytes": n bytes into request record i.
QString rec(int index, int offset, const char *hex)
{
    // Turns a record index and an offset inside the record into an absolute file offset: rec(1,
    // 30, "fa") gives 67584 + 32 + 30, so "67646=fa".
    return QStringLiteral("%1=%2").arg(kRequests + 32 * index + offset).arg(QLatin1String(hex));
}

QString bdtFile(const QString &rows) { return QStringLiteral("<BACnet_BDT>%1</BACnet_BDT>").arg(rows); }
const QString kBbmdOn = QStringLiteral("<BACnet_EN_BBMD>1</BACnet_EN_BBMD>");

// Returns the bytes of the bank, or an empty array when the compile fails or yields a number of
// files other than one. Callers test for emptiness first and print the error text if the bank is
// missing.
QByteArray compile(int model, const TempProject &project, QString *error = nullptr)
{
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    if (error)
        *error = result.error;
    return result.ok() && result.files.size() == 1 ? result.files[0].bytes : QByteArray();
}

} // namespace

// Data-driven tests of the bank image. Qt Test runs each slot once per row of the slot with the
// same name plus _data, and QFETCH finds the columns by name, so the names must match on both
// sides. Each run builds its own temporary project, writes the XML inputs, compiles, then compares
// chosen bytes or checks the stop message.
class TestCompileModbus : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void requestAreaOfSlavesAndBdtWithoutSwitch_data();
    void requestAreaOfSlavesAndBdtWithoutSwitch();
    void stops_data();
    void stops();
    void wordAttributes_data();
    void wordAttributes();
};

void TestCompileModbus::golden_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");   // null: no ParGen.xml
    QTest::addColumn<QString>("requests"); // the request file of models 0 and 3
    QTest::addColumn<QString>("bdt");      // null: no BACnet_BDT.xml
    QTest::addColumn<QString>("expected"); // offset=bytes; A+n inside block A

    // Left null on purpose: golden() and stops() test isNull() to decide whether an input file is
    // written.
    const QString none;
    // The whole record of the default row, low byte first: poll time 1000 as e8030000 at byte 4,
    // slave 1 at 8, function 3 at 9, address 100 as 6400 at 10, 10 points at 12, error limit 3 at
    // 24. Byte 30 holds the answer length, 10 registers of 2 bytes = 20 = 0x14.
    const QString readRecord = QStringLiteral("00000000e803000001036400" "0a000000" "00000000" "00000000"
                                              "03000000" "00001400");
    const QString coilWrite = request({"Type=Coil Status", "NPoint=1", "OnChange=N"});
    const QString conversion = request({"Float_Conv=Y", "Operation=X 0.08", "Endian=little", "Signed=Y"});

    // A+72 is the number of requests. The zero bytes checked in record 1 show that nothing is
    // written after the last request.
    QTest::newRow("read record, count, next record empty, BDT address")
        << 0 << none << requests(request(), none) << none
        << rec(0, 0, qPrintable(readRecord)) + " " + rec(1, 0, "00000000000000000000000000000000")
               + " A+72=01000000 A+608=00880600";
    // Coils are packed eight to a byte and rounded up: 17 coils give 3 bytes at offset 30, while
    // the point count at offset 12 stays 17 = 0x11.
    QTest::newRow("17 coils need 3 bytes")
        << 0 << none << requests(request({"Type=Coil Status", "NPoint=17"}), none) << none
        << rec(0, 9, "01") + " " + rec(0, 12, "1100") + " " + rec(0, 30, "03");
    // Both limits meet at 250 bytes = 0xfa: 125 registers of 2 bytes, and 2000 coils at 8 per
    // byte. The length has to fit the single byte at offset 30.
    QTest::newRow("125 registers and 2000 coils: the largest answers")
        << 0 << none << requests(request({"Type=Input Register", "NPoint=125"}) + request({"Type=Coil Status", "NPoint=2000"}), none)
        << none << rec(0, 9, "04") + " " + rec(0, 30, "fa") + " " + rec(1, 30, "fa");
    // A single coil is written with function 5, and Force_F16 turns this into 15 = 0x0f. Byte 30
    // is 0 for a write.
    QTest::newRow("write coil, forced multiple in model 0")
        << 0 << none << requests(none, coilWrite + request({"Type=Coil Status", "NPoint=1", "OnChange=N", "Force_F16=y"})) << none
        << rec(0, 9, "05") + " " + rec(1, 9, "0f") + " " + rec(0, 30, "00");
    // One register uses function 6 unless Force_F16 asks for 16 = 0x10. Two registers need 16
    // without being forced.
    QTest::newRow("write register, single and multiple")
        << 0 << none << requests(none, request({"NPoint=1", "OnChange=N", "Force_F16=Y"}) + request({"NPoint=2", "OnChange=N"}) + request({"NPoint=1", "OnChange=N"})) << none
        << rec(0, 9, "10") + " " + rec(1, 9, "10") + " " + rec(2, 9, "06");
    QTest::newRow("write coil, forced multiple ignored in model 3")
        << 3 << none << requests(none, request({"IP_Address=127.0.0.1", "Type=Coil Status", "NPoint=1", "OnChange=N", "Force_F16=Y"})) << none
        << rec(0, 9, "05");
    // Byte 31 collects flags: on change adds 01 and word swap adds 08, so both together give 09.
    QTest::newRow("on change in lower case, with word swap")
        << 0 << none << requests(none, request({"OnChange=y"}) + request({"OnChange=Y", "Swap_W=y"})) << none
        << rec(0, 31, "01") + " " + rec(1, 31, "09");
    // Byte 28 is the code of the operation and byte 29 collects flags: 02 for the conversion
    // itself, 01 for little endian and 04 for signed, together 07.
    QTest::newRow("conversion, little endian, signed (model 0)")
        << 0 << none << requests(conversion, none) << none << rec(0, 28, "0c07");
    QTest::newRow("conversion of the TCP master")
        << 3 << none << requests(request({"IP_Address=127.0.0.1", "Float_Conv=Y", "Operation=X 10000", "Endian=LITTLE", "Signed=Y"}), none) << none
        << rec(0, 28, "0807");
    // With Float_Conv at N the operation and the byte order leave no trace: byte 28 is 0 and byte
    // 29 holds only the sign flag 04. Swap_W still sets 08 in byte 31, after the length 0x14.
    QTest::newRow("conversion off: only sign and swap")
        << 0 << none << requests(request({"Float_Conv=N", "Operation=x 10", "Endian=Little", "Signed=y", "Swap_W=Y"}), none) << none
        << rec(0, 28, "00041408");
    QTest::newRow("big endian, missing operation")
        << 0 << none << requests(request({"Float_Conv=y", "Endian=Big"}), none) << none << rec(0, 28, "0002");
    QTest::newRow("TCP slave address, default port")
        << 3 << none << requests(request({"IP_Address=192.168.0.6"}), none) << none
        << rec(0, 14, "f6010600a8c0") + " A+72=01000000 A+608=00000000";
    QTest::newRow("TCP port given, blanks before address parts; a missing port is 502")
        << 3 << none << requests(request({"IP_Address= 10.0. 0.1", "Port=503"}), request({"IP_Address=1.2.3.4", "OnChange=N"})) << none
        << rec(0, 14, "f7010100000a") + " " + rec(1, 14, "f60104030201");
    // Write records follow the read records without a gap: reads take 0 and 1, writes take 2 to 4,
    // and record 5 is empty. The count at A+72 covers both kinds, 2 + 3 = 5.
    QTest::newRow("two read rows and three write rows")
        << 0 << none << requests(request() + request({"Slave_ID=2"}), coilWrite + coilWrite + request({"Slave_ID=7", "OnChange=N"}))
        << none
        << rec(1, 8, "02") + " " + rec(2, 9, "05") + " " + rec(4, 8, "0710") + " "
               + rec(5, 0, "0000000000000000") + " A+72=05000000";
    // "$F7" and "0x10" are both hexadecimal, giving 247 and 16, and a blank before 12 is accepted.
    // Blanks separate the items of an expected text, so the one inside these hex digits is
    // removed.
    QTest::newRow("blank bit reads as 0; numbers in every accepted notation")
        << 0 << none << requests(request({"Bit=", "Slave_ID= 12", "Address=$F7", "NPoint=0x10", "PollTime=100000000"}), none)
        << none << rec(0, 0, "000000000 0e1f5050c03f7001000").remove(' ');
    // A table row is 12 bytes: the enable flag, a zero byte, port 47808 = 0xbac0 as c0ba, then
    // address and mask with their last part first. The second row, at 102412, stays zero.
    QTest::newRow("BDT row behind block A")
        << 0 << kBbmdOn << requests(none, none)
        << bdtFile(QStringLiteral(R"(<row Enable="y" IP_Address="10.1.2.3" SubNet_Mask="255.255.255.0" Port="47808"/>)"))
        << QStringLiteral("102400=0100c0ba0302010a00ffffff 102412=000000000000000000000000 A+0x25c=01000000 "
                          "A+608=00880600");
    // A row that is not enabled does not stop the compile over the address part 300. Its address
    // bytes are zero, yet its port 1 is still written.
    QTest::newRow("model 2 loads the BDT too")
        << 2 << kBbmdOn << none
        << bdtFile(QStringLiteral(R"(<row Enable="N" IP_Address="10.1.2.300" SubNet_Mask="255.255.255.0" Port="1"/>)"))
        << QStringLiteral("102400=0000010000000000") + " A+608=00880600";
}

void TestCompileModbus::golden()
{
    // From here on the local string named requests hides the helper function of that name, so the
    // column already holds the finished file text.
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, requests);
    QFETCH(QString, bdt);
    QFETCH(QString, expected);

    TempProject project;
    project.parGen(parGen);
    if (!requests.isNull())
        project.write(model == 3 ? kTcpFile : kRtuFile, requests.toUtf8());
    if (!bdt.isNull())
        project.write(QStringLiteral("BACnet_BDT.xml"), bdt.toUtf8());

    QString error;
    const QByteArray bank = compile(model, project, &error);
    QVERIFY2(!bank.isEmpty(), qPrintable(error));
    // Only models 0 and 2 carry the 120 bytes of the distribution table after block A, whether or
    // not a table was given.
    QCOMPARE(bank.size(), model == 0 || model == 2 ? 102520 : 102400);
    // The sum is checked over the 2048 bytes of block A alone; the table behind it is not passed
    // in.
    QVERIFY(blockSumHolds(bank.mid(kBlockA, 2048)));
    checkBytes(bank, expected, kBlockA);
}

// The slaves send no requests; a BDT file without the BBMD switch is not
// loaded, and the table's place still holds 120 zero bytes.
void TestCompileModbus::requestAreaOfSlavesAndBdtWithoutSwitch_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("RTU slave") << 2;
    QTest::newRow("TCP slave") << 4;
    QTest::newRow("RTU master without requests") << 0;
}

void TestCompileModbus::requestAreaOfSlavesAndBdtWithoutSwitch()
{
    QFETCH(int, model);
    TempProject project;
    project.parGen(QStringLiteral("<BACnet_EN_BBMD>0</BACnet_EN_BBMD>"));
    project.write(QStringLiteral("BACnet_BDT.xml"), bdtFile(QStringLiteral(R"(<row Enable="Y" IP_Address="1.2.3.4"/>)")).toUtf8());
    // A request file of another model is not read.
    project.write(kTcpFile, requests(request({"IP_Address=127.0.0.1"}), QString()).toUtf8());
    QString error;
    const QByteArray bank = compile(model, project, &error);
    QVERIFY2(!bank.isEmpty(), qPrintable(error));
    // 32768 bytes are all 1024 records, so a stray request in any of them is caught, beyond what
    // the zero count at A+72 shows.
    QCOMPARE(bank.mid(kRequests, 32768), QByteArray(32768, '\0'));
    checkBytes(bank, QStringLiteral("A+72=00000000"), kBlockA);
    // The file of model 4 ends with block A, so there is no table or table address left to check.
    if (model == 4) {
        QCOMPARE(bank.size(), 102400);
        return;
    }
    QCOMPARE(bank.size(), 102520);
    QCOMPARE(bank.mid(kBdt), QByteArray(120, '\0'));
    checkBytes(bank, QStringLiteral("A+608=00880600"), kBlockA);
}

void TestCompileModbus::stops_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("requests");
    QTest::addColumn<QString>("bdt");
    QTest::addColumn<QStringList>("mentions");

    const QString none;
    // 1000 read rows and 25 write rows each stay below the limit of 1024. Only their sum exceeds
    // it, so the two lists must be counted together.
    QTest::newRow("1025 requests")
        << 0 << requests(request().repeated(1000), request({"OnChange=N"}).repeated(25)) << none
        << QStringList{kRtuFile, "1025", "1024"};
    QTest::newRow("200 registers: an answer of 400 bytes")
        << 3 << requests(request({"IP_Address=127.0.0.1", "NPoint=200"}), none) << none
        << QStringList{kTcpFile, "Modbus_Read", "row 1", "NPoint", "125"};
    // Row numbers in messages start at 1 within their own list. The valid first row proves that
    // the message names the faulty row, not just the first.
    QTest::newRow("128 registers: 256 bytes")
        << 0 << requests(request() + request({"Type=Input Register", "NPoint=128"}), none) << none
        << QStringList{kRtuFile, "Modbus_Read", "row 2", "NPoint", "125"};
    // 2041 coils are the first count to need 256 bytes, one more than a byte can hold, but the
    // message names the lower limit of 2000.
    QTest::newRow("2041 coils: 256 bytes")
        << 0 << requests(request({"Type=Input Status", "NPoint=2041"}), none) << none
        << QStringList{"row 1", "NPoint", "2000"};
    // Rows that are not enabled count towards the limit of ten as well.
    QTest::newRow("eleven BDT rows")
        << 0 << none << bdtFile(QStringLiteral(R"(<row Enable="N" IP_Address="1"/>)").repeated(11))
        << QStringList{"BACnet_BDT.xml", "row 11", "10"};
    QTest::newRow("bit that is no number")
        << 0 << requests(none, request({"OnChange=N"}) + request({"OnChange=N", "Bit=x"})) << none
        << QStringList{kRtuFile, "Modbus_Write", "row 2", "Bit", "7"};
    QTest::newRow("missing slave ID")
        << 0 << requests(request({"Slave_ID=-"}), none) << none << QStringList{"Modbus_Read", "row 1", "Slave_ID", "empty key"};
    // 65536 is the first value past 16 bits. Cut to 16 bits it would turn into position 0, which
    // is valid, so it has to be refused.
    QTest::newRow("position beyond 16 bits")
        << 0 << requests(request({"Position=65536"}), none) << none << QStringList{"Position", "1438"};
    QTest::newRow("TCP address part over 255")
        << 3 << requests(request({"IP_Address=10.1.2.300"}), none) << none
        << QStringList{kTcpFile, "Modbus_Read", "row 1", "IP_Address"};
    // Blanks are accepted before an address part, as golden_data() shows, but not after one.
    QTest::newRow("TCP address part with a trailing blank")
        << 3 << requests(request({"IP_Address=10.0.0.1 "}), none) << none << QStringList{kTcpFile, "row 1", "IP_Address"};
    QTest::newRow("TCP port over 16 bits")
        << 3 << requests(none, request({"IP_Address=1.2.3.4", "Port=70000", "OnChange=N"})) << none
        << QStringList{kTcpFile, "Modbus_Write", "row 1", "Port", "65535"};
    // The serial master compiles this same operation in golden_data(); the TCP master knows a
    // different set of operations.
    QTest::newRow("conversion unknown to the TCP master")
        << 3 << requests(request({"IP_Address=127.0.0.1", "Float_Conv=Y", "Operation=X 0.08", "Endian=LITTLE"}), none) << none
        << QStringList{kTcpFile, "Modbus_Read", "row 1", "Operation"};
    QTest::newRow("TCP address of five parts")
        << 3 << requests(none, request({"IP_Address=1.2.3.4.5", "OnChange=N"})) << none
        << QStringList{"Modbus_Write", "IP_Address"};
    QTest::newRow("TCP address missing")
        << 3 << requests(request(), none) << none << QStringList{"IP_Address"};
}

void TestCompileModbus::stops()
{
    QFETCH(int, model);
    QFETCH(QString, requests);
    QFETCH(QString, bdt);
    QFETCH(QStringList, mentions);

    TempProject project;
    // The switch is on for every row, since a table file is not loaded without it and the row with
    // eleven entries would then compile.
    project.parGen(kBbmdOn);
    if (!requests.isNull())
        project.write(model == 3 ? kTcpFile : kRtuFile, requests.toUtf8());
    if (!bdt.isNull())
        project.write(QStringLiteral("BACnet_BDT.xml"), bdt.toUtf8());
    // Stands for the result of an earlier compile, which a stopped one must leave untouched.
    project.write(QStringLiteral("bin/bank1.bin"), "old bank");

    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY(!result.ok());
    for (const QString &m : mentions)
        QVERIFY2(result.error.contains(m), qPrintable(result.error + QStringLiteral(" lacks ") + m));
    // Saving is called although the compile stopped, with whatever files the result holds. It must
    // return an empty result, and the old bank must then still have its exact bytes.
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    QFile old(project.file(QStringLiteral("bin/bank1.bin")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old bank"));
}

// Each text of the word attributes (request type, byte order, conversion):
// the editor's check accepts exactly what compiles, an accepted text compiles
// to what the grid shows, a refused one stops the compile naming its
// attribute. A conversion's words are neither checked nor read while
// Float Conv is not ticked.
void TestCompileModbus::wordAttributes_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("changes"); // to the worked request row
    QTest::addColumn<QString>("attribute");   // the word named when the compile stops
    QTest::addColumn<QString>("record");      // bytes 28 to 31 after the function at 9; empty: refused

    // Rows on the byte order tick the conversion, or Endian would not be read, and set an accepted
    // Operation, so that only Endian can cause a refusal.
    const QString conv = QStringLiteral("Float_Conv=Y");
    QTest::newRow("Type Holding Register") << 0 << false << QStringList{} << "Type" << "03 0000 14";
    QTest::newRow("Type in small letters") << 0 << false << QStringList{"Type=input register"} << "Type" << "04 0000 14";
    QTest::newRow("Type Holding Registers") << 0 << false << QStringList{"Type=Holding Registers"} << "Type" << "";
    QTest::newRow("Type after a blank") << 0 << false << QStringList{"Type= Holding Register"} << "Type" << "";
    QTest::newRow("write Type coil status") << 0 << true << QStringList{"Type=coil status", "NPoint=1"} << "Type" << "05 0000 00";
    QTest::newRow("write Type Input Register") << 0 << true << QStringList{"Type=Input Register"} << "Type" << "";
    QTest::newRow("Endian big") << 0 << false << QStringList{conv, "Endian=big", "Operation=None"} << "Endian" << "03 0002 14";
    QTest::newRow("Endian with a blank after") << 0 << false << QStringList{conv, "Endian=Little ", "Operation=None"} << "Endian" << "";
    QTest::newRow("Endian empty") << 0 << false << QStringList{conv, "Endian=", "Operation=None"} << "Endian" << "";
    QTest::newRow("Endian unread without conversion") << 0 << false << QStringList{"Endian=xyz", "Operation=?"} << "Endian" << "03 0000 14";
    QTest::newRow("Operation : 100") << 0 << false << QStringList{conv, "Endian=Big", "Operation=: 100"} << "Operation" << "03 0202 14";
    // The same text is accepted for model 0, with operation code 0a, and refused for model 3. The
    // editor's check therefore has to depend on the model too.
    QTest::newRow("Operation x 256, serial master") << 0 << false << QStringList{conv, "Endian=Big", "Operation=x 256"} << "Operation" << "03 0a02 14";
    QTest::newRow("Operation x 256, TCP master") << 3 << false << QStringList{conv, "Endian=Big", "Operation=x 256"} << "Operation" << "";
    QTest::newRow("Operation x  10") << 0 << false << QStringList{conv, "Endian=Big", "Operation=x  10"} << "Operation" << "";
}

void TestCompileModbus::wordAttributes()
{
    QFETCH(int, model);
    QFETCH(bool, write);
    QFETCH(QStringList, changes);
    QFETCH(QString, attribute);
    QFETCH(QString, record);
    // Adds what the model or the list requires, so that the attribute under test is the only
    // possible reason for a refusal.
    if (model == 3)
        changes << QStringLiteral("IP_Address=127.0.0.1");
    if (write)
        changes << QStringLiteral("OnChange=N");
    const QString row = request(changes);
    TempProject project;
    project.write(model == 3 ? kTcpFile : kRtuFile, (write ? requests(QString(), row) : requests(row, QString())).toUtf8());
    // Runs on the same project files as the compile below, so both judge identical input. It
    // returns 0 for an accepted text and another number for a refused one.
    const int rule = editorCheck(model == 3 ? access::SetAccessTCP_Desc() : access::SetAccess_Desc(), model, project);
    QString error;
    const QByteArray bank = compile(model, project, &error);
    // An empty record means both sides must refuse: the check reports a rule, and the compile
    // yields no bank and names row 1 and the attribute.
    if (record.isEmpty()) {
        QVERIFY(rule != 0);
        QVERIFY(bank.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("row 1, attribute ") + attribute), qPrintable(error));
        return;
    }
    QCOMPARE(rule, 0);
    QVERIFY2(!bank.isEmpty(), qPrintable(error));
    // The three groups are byte 9, bytes 28 and 29, and byte 30. "03 0202 14" is function 3,
    // operation code 02 with the conversion flag 02, and 20 answer bytes.
    const QStringList bytes = record.split(QLatin1Char(' '));
    checkBytes(bank, rec(0, 9, qPrintable(bytes[0])) + " " + rec(0, 28, qPrintable(bytes[1])) + " "
                         + rec(0, 30, qPrintable(bytes[2])));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCompileModbus)
#include "tst_compile_modbus.moc"
