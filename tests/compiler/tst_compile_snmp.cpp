// The SNMP agent's bank (model 17) and parameter block C of both SNMP
// converters, compared byte by byte with worked examples.

#include "compiler/CompileBanks.h"
#include "compiler/ParamBlockC.h"
#include "compiler_fixtures.h"
#include "raw_pargen.h"
#include "snmp_fixtures.h"

#include <QMap>
#include <QtTest>

using namespace compiler_test;

namespace {

// Compiles small SNMP projects in temporary folders for the agent and the manager and compares
// chosen bytes with hand-worked values. The data slots pair XML text with either "offset=hex"
// items, where "A+" counts from the start of block C, or words an error must contain. The block C
// cases run the parameter reader alone, the image cases a whole compile, and the stop cases expect
// an error and an untouched old bank. In the agent's bank, block C takes the 2048 bytes before
// kRead, and the two row tables take 12288 bytes each, which is 256 rows of 48.
constexpr int kBlockC = 67584;
constexpr int kRead = 69632;
constexpr int kWrite = 81920;
constexpr int kAgentSize = 94208;

// Gives the hex digits of a text field padded with zeros, so a comparison also covers the bytes
// behind the text: "pub" in a field of 4 is 70756200. A text longer than the field is not cut and
// yields more digits than the field has.
QString hexText(const char *text, int field)
{
    QByteArray b(text);
    b.append(QByteArray(field - b.size(), '\0'));
    return QString::fromLatin1(b.toHex());
}

// Both groups are present even when no rows are given. The two-argument arg() fills both places in
// one pass, so a "%1" inside a row would not be replaced.
QString trapFile(const QString &readRows, const QString &writeRows = QString())
{
    return QStringLiteral("<SNMP_Trap><SNMP_Trap_Read>%1</SNMP_Trap_Read><SNMP_Trap_Write>%2</SNMP_Trap_Write>"
                          "</SNMP_Trap>")
        .arg(readRows, writeRows);
}

QString trapRow(const QString &attributes) { return QStringLiteral("<row %1/>").arg(attributes); }

// Position 10 is stored low byte first as 0a000000, and 5000 as 88130000. For the type String
// NumBits counts characters, so 2 becomes 16 bits, 10 in hex; for an integer it stays 2.
const QString kPartRow = QStringLiteral(
    "Enable=\"Y\" Community_Name=\"pub\" Position=\"10\" Bit=\"0\" NumBits=\"2\" Type=\"String\" On_Timer=\"Y\" "
    "Time=\"5000\" IP_Address=\"192.168.0.20\" Description=\"temp\"");

// kPartRow with another description (descriptions are unique in the file)
// and one attribute replaced.
QString partRow(const QString &description, const QString &from = QString(), const QString &to = QString())
{
    // The quotes are part of the search text, so only the whole attribute value is replaced. The
    // parameter from must match the text of kPartRow exactly: if it does not, the row stays valid
    // and a case that expects a stop fails.
    QString row = QString(kPartRow).replace(QStringLiteral("\"temp\""), QLatin1Char('"') + description + QLatin1Char('"'));
    return QStringLiteral("<row %1/>").arg(from.isEmpty() ? row : row.replace(from, to));
}

// The manager has one table of 496 records of 128 bytes: 69632 + 496 * 128 = 133120. It starts
// where the agent's read table does, right behind block C.
constexpr int kRequests = 69632;
constexpr int kManagerSize = 133120;

QString managerFile(const QString &rows) { return QStringLiteral("<SNMP_Agent_Access>%1</SNMP_Agent_Access>").arg(rows); }

const QString kV2Row = QStringLiteral(
    "Enable=\"Y\" Version=\"2\" IP_Address=\"10.0.0.7\" OID=\"1.3.6.1.2.1.1.3.0\" Mode=\"Get\" Type=\"INT\" "
    "On_Timer=\"Y\" Time=\"2000\" Position=\"4\" Number_Bytes=\"4\" Community_String=\"public\"");
// A request the editor accepts: version 1, a string, Get; values replace
// or add attributes.
QString requestRow(const QMap<QString, QString> &values = {})
{
    // The map sorts by key, so the attributes come out in alphabetical order and not in the order
    // written here.
    QMap<QString, QString> row{{"Enable", "Y"}, {"IP_Address", "10.0.0.7"}, {"Version", "1"},
                               {"Community_String", "c"}, {"OID", "1.3.6.1.2.1.1.3.0"}, {"Type", "String"},
                               {"Mode", "Get"}, {"Position", "0"}, {"Number_Bytes", "1"}};
    // An empty value replaces the default too, which is how a case blanks an attribute, as
    // "version missing" does.
    for (auto it = values.begin(); it != values.end(); ++it)
        row[it.key()] = it.value();
    QString text = QStringLiteral("<row");
    for (auto it = row.begin(); it != row.end(); ++it)
        text += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value().toHtmlEscaped());
    return text + QStringLiteral("/>");
}

// Version 3 with a long community, which the version leaves unused.
QString v3Row(const QMap<QString, QString> &values)
{
    QMap<QString, QString> row{{"Version", "3"}, {"Community_String", "longcommunity1"}, {"User", "u1"},
                               {"Auth_Pass", "authpass1"}, {"Priv_Pass", "privpass1"}};
    // The case's values go in last and win over the version 3 defaults; requestRow then lays the
    // result over its own defaults in the same way.
    row.insert(values);
    return requestRow(row);
}

// Compiles model 19 with that SNMP_Manager.xml (null: none) and checks the bytes.
QByteArray compileManager(const QString &file)
{
    // On failure the error text is returned in place of the bank. The caller's size check then
    // fails, so a refused project cannot pass as an image.
    TempProject project;
    if (!file.isNull())
        project.write(QStringLiteral("SNMP_Manager.xml"), file.toUtf8());
    const compiler::CompileResult result = compiler::Compile_Banks(19, project.path(), QString());
    if (!result.ok() || result.files.size() != 1)
        return result.error.toUtf8();
    return result.files[0].bytes;
}

// The compile stops naming what the mentions say, never a secret ("s3cret")
// or the value (70000); the old bank stays as it was.
void checkStop(int model, const QString &fileName, const QString &content, const QStringList &mentions)
{
    // The old bank is written before the compile, so the end of the check can tell whether a
    // failed compile or the save of its empty file list touched it.
    TempProject project;
    project.write(fileName, content.toUtf8());
    project.write(QStringLiteral("bin/bank1.bin"), "old bank");
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY(!result.ok());
    QVERIFY(result.files.empty());
    for (const QString &m : mentions)
        QVERIFY2(result.error.contains(m), qPrintable(result.error + QStringLiteral(" lacks ") + m));
    // The stop cases build their secrets around "s3cret", so one search finds a leak of a
    // community or a pass phrase whichever attribute was refused. A new case with a secret must
    // use that text too, or this check tests nothing for it.
    QVERIFY(!result.error.contains(QStringLiteral("s3cret")));
    QVERIFY(!result.error.contains(QStringLiteral("70000")));
    // Saving an empty list reports no error and must leave the folder alone; the bytes read back
    // below prove it.
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    QFile old(project.file(QStringLiteral("bin/bank1.bin")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old bank"));
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot's _data partner first,
// then the slot once per data row.
class TestCompileSnmp : public QObject
{
    Q_OBJECT

private slots:
    void blockC_data();
    void blockC();
    void agentImage_data();
    void agentImage();
    void agentStops_data();
    void agentStops();
    void managerImage_data();
    void managerImage();
    void managerStops_data();
    void managerStops();
    void bankIsOwnerOnlyAndChecked_data();
    void bankIsOwnerOnlyAndChecked();
};

void TestCompileSnmp::blockC_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");   // null: no ParGen.xml
    QTest::addColumn<QString>("expected"); // offset=bytes in the block

    const QString none;
    // The flags are a 32-bit number with the low byte first, so 0x1B5 reads b5010000. User,
    // authentication and privacy pass phrase start at 488, 508 and 524.
    QTest::newRow("agent flags 0x1B5")
        << 17 << "<BACnet_Type>0</BACnet_Type><SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION3>1</SNMP_VERSION3>"
                 "<SNMP_VER3_SECURITY_LEVEL>auth priv</SNMP_VER3_SECURITY_LEVEL>"
                 "<SNMP_VER3_AUTHORITY_MODE>SHA</SNMP_VER3_AUTHORITY_MODE><SNMP_VER3_PRIVACY_MODE>DES</SNMP_VER3_PRIVACY_MODE>"
                 "<SNMP_VER3_USER>u1</SNMP_VER3_USER><SNMP_VER3_AUTHORITY>authpass</SNMP_VER3_AUTHORITY>"
                 "<SNMP_VER3_PRIVACY>privpass</SNMP_VER3_PRIVACY>"
        << "432=b5010000 488=7531 508=6175746870617373 524=7072697670617373";
    // The 104 zeros are 52 bytes, from 488 up to 540. They cover the user and both pass phrase
    // fields, so a text copied in spite of version 3 being off would show.
    QTest::newRow("agent without version 3 keeps user and pass phrases out")
        << 17 << "<SNMP_VERSION3>0</SNMP_VERSION3><SNMP_VER3_USER>u1</SNMP_VER3_USER>"
                 "<SNMP_VER3_SECURITY_LEVEL>AUTH PRIV</SNMP_VER3_SECURITY_LEVEL>"
                 "<SNMP_VER3_AUTHORITY>authpass</SNMP_VER3_AUTHORITY><SNMP_VER3_PRIVACY>privpass</SNMP_VER3_PRIVACY>"
        << "432=00000000 488=" + QString(104, QLatin1Char('0'));
    // Longer texts are refused by the check, which the compile runs.
    QTest::newRow("agent name of 15 and contact of 16 fill their fields")
        << 17 << "<SNMP_Name_of_Station>ABCDEFGHIJKLMNO</SNMP_Name_of_Station>"
                 "<SNMP_Contact>abcdefghijklmnop</SNMP_Contact>"
        << "440=" + hexText("ABCDEFGHIJKLMNO", 16) + " 456=" + QString::fromLatin1(QByteArray("abcdefghijklmnop").toHex())
               + " 472=00";
    QTest::newRow("agent defaults")
        << 17 << "<BACnet_Type>0</BACnet_Type>"
        << "40=c0a80005ffffff00ffffffff 56=c0ba 96=26 116=0004000000040000 248=00780500 352=01000000 "
           "440=" + hexText("SNMPdevice1", 16) + " 416=0000000000000000";
    QTest::newRow("manager type 0: BACnet address first, SNMP address second")
        << 19 << "<BACnet_IP1>10</BACnet_IP1><BACnet_IP2>1</BACnet_IP2><BACnet_IP3>2</BACnet_IP3><BACnet_IP4>3</BACnet_IP4>"
                 "<SNMP_Agent_IP1>10</SNMP_Agent_IP1><SNMP_Agent_IP2>9</SNMP_Agent_IP2><SNMP_Agent_IP3>8</SNMP_Agent_IP3>"
                 "<SNMP_Agent_IP4>7</SNMP_Agent_IP4><SNMP_Agent_EN_GAT>1</SNMP_Agent_EN_GAT>"
        << "40=0a010203ffffff00ffffffff 304=0a090807ffffff00c0a80001 116=a0050000a0050000 248=00000000";
    // Only the last octet of the SNMP address is given; the others keep their defaults, which
    // makes 192.168.0.7. The BACnet_IP1 of 10 must not appear, and the second address block stays
    // zero.
    QTest::newRow("manager type 1: SNMP address first, none second")
        << 19 << "<BACnet_Type>1</BACnet_Type><BACnet_IP1>10</BACnet_IP1><SNMP_Agent_IP4>7</SNMP_Agent_IP4>"
        << "40=c0a80007ffffff00ffffffff 304=000000000000000000000000 257=0101 318=0100 56=1127";
    // The same type gives 0101 at 257 and 0100 at 318 for the manager. The agent keeps zeros
    // there, even with a BACnet_Ser_Max_Master of 5 in the file.
    QTest::newRow("agent type 1 leaves the master settings")
        << 17 << "<BACnet_Type>1</BACnet_Type><BACnet_Ser_Max_Master>5</BACnet_Ser_Max_Master>"
        << "257=0000 318=0000 56=1127";
    // The device number 77 fills four bytes as 4d000000, while the ID 12 takes the single byte 0c.
    // The words at 60 and 12 are 19200 and 9600.
    QTest::newRow("manager type 2")
        << 19 << "<BACnet_Type>2</BACnet_Type><BACnet_Ser_ID>12</BACnet_Ser_ID><BACnet_Ser_DEV_IDE>77</BACnet_Ser_DEV_IDE>"
                 "<BACnet_Ser_Baudrate>1</BACnet_Ser_Baudrate>"
        << "256=0c 412=4d000000 60=004b0000 12=80250000";
    QTest::newRow("no ParGen.xml: initial and fixed values")
        << 17 << none << "0=48e80100 40=c0a802cdffffff00ffffffff 54=11271127 96=26 116=0000000000000000 248=00780500";
}

void TestCompileSnmp::blockC()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, expected);
    TempProject project;
    project.parGen(parGen);
    compiler::ParamBlockC block;
    // The reader is called directly, without Compile_Banks, so a case sees only how ParGen.xml
    // becomes block C, and offsets count from the start of the block. The two models have
    // different readers, and anything but 17 takes the manager's.
    readRawParGen(model == 17 ? compiler::snmpAgentReader() : compiler::snmpManagerReader(),
                         project.file(QStringLiteral("ParGen.xml")), block);
    checkBytes(block.sealed(), expected);
    QVERIFY(blockSumHolds(block.sealed()));
}

void TestCompileSnmp::agentImage_data()
{
    QTest::addColumn<QString>("trap");     // null: no SNMP_Trap.xml
    QTest::addColumn<QString>("expected"); // offset=bytes; A+n in block C

    // Without ParGen.xml the agent serves version 1, the editor's default.
    QTest::newRow("no file") << QString()
                             << "A+416=0000000000000000 A+424=0088060000b80600 A+432=01000000 69632=00 94207=00";
    QTest::newRow("read row of a string")
        << trapFile(trapRow(kPartRow))
        << QStringLiteral("%1=0a000000100000048813000070756200 %2=%3 %4=1400a8c0 A+416=0100000000000000")
               .arg(kRead).arg(kRead + 28).arg(hexText("temp", 16)).arg(kRead + 44);
    QTest::newRow("read row of an integer")
        << trapFile(trapRow(QString(kPartRow).replace("\"String\"", "\"int\"")))
        << QStringLiteral("%1=0a0000000200000c").arg(kRead);
    // The same row in the write group loses what applies only to reading: the timer flag in byte
    // 7, the time at 8 and the address at 44 are zero although the row sets them. The count moves
    // from A+416 to A+420.
    QTest::newRow("write row keeps time and address 0")
        << trapFile(QString(), trapRow(kPartRow))
        << QStringLiteral("%1=0a00000010000000 %2=00000000 %3=00000000 A+416=0000000001000000")
               .arg(kWrite).arg(kWrite + 8).arg(kWrite + 44);
    // Skipped rows leave no gap, so the third row takes the first record and the count is 1. The
    // community of 16 characters fills its field up to the description at 28, without a zero
    // between them, and byte 48 starts the empty second record.
    QTest::newRow("y taken, empty Enable skipped, address 0.0.0.0")
        << trapFile(trapRow("Enable=\"\" Community_Name=\"a\" Position=\"1\"")
                    + trapRow("Enable=\"N\" Community_Name=\"b\" Position=\"2\"")
                    + trapRow("Enable=\"y\" Position=\"3\" Community_Name=\"ABCDEFGHIJKLMNOP\" Type=\"String\" "
                              "Bit=\"0\" NumBits=\"1\" Description=\"d\" IP_Address=\"0.0.0.0\""))
        << QStringLiteral("%1=0300000008000000 %2=%3 %4=64 %5=00000000 %6=00 A+416=01000000")
               .arg(kRead).arg(kRead + 12).arg(QString::fromLatin1(QByteArray("ABCDEFGHIJKLMNOP").toHex()))
               .arg(kRead + 28).arg(kRead + 44).arg(kRead + 48);
}

void TestCompileSnmp::agentImage()
{
    QFETCH(QString, trap);
    QFETCH(QString, expected);
    TempProject project;
    if (!trap.isNull())
        project.write(QStringLiteral("SNMP_Trap.xml"), trap.toUtf8());
    const compiler::CompileResult result = compiler::Compile_Banks(17, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(int(result.files.size()), 1);
    // The size is checked before any offset is read, so a short bank fails here and not as a wrong
    // byte further on.
    QCOMPARE(result.files[0].bytes.size(), kAgentSize);
    checkBytes(result.files[0].bytes, expected, kBlockC);
    QVERIFY(blockSumHolds(result.files[0].bytes.mid(kBlockC, 2048)));
}

void TestCompileSnmp::agentStops_data()
{
    QTest::addColumn<QString>("trap");
    QTest::addColumn<QStringList>("mentions");

    // The rows are all disabled and would store nothing, yet the limit of 256 counts them: it
    // applies to rows in the file, not to records in the bank.
    QTest::newRow("257 read rows") << trapFile(trapRow("Enable=\"N\" Community_Name=\"c\"").repeated(257))
                                   << QStringList{"SNMP_Trap_Read", "row 257", "256"};
    QTest::newRow("community of 17")
        << trapFile(partRow("t1") + partRow("t2", "\"pub\"", "\"s3cretCommunity17\""))
        << QStringList{"SNMP_Trap.xml", "SNMP_Trap_Read", "row 2", "Community_Name"};
    QTest::newRow("position over 65535")
        << trapFile(QString(), partRow("t1", "Position=\"10\"", "Position=\"70000\""))
        << QStringList{"SNMP_Trap_Write", "row 1", "Position"};
    // As a string, 8192 characters are 65536 bits, one more than 16 bits can express.
    QTest::newRow("size of 8192 bytes")
        << trapFile(partRow("t1", "NumBits=\"2\"", "NumBits=\"8192\"")) << QStringList{"row 1", "NumBits"};
    QTest::newRow("negative time")
        << trapFile(partRow("t1", "Time=\"5000\"", "Time=\"-1\"")) << QStringList{"row 1", "Time"};
}

void TestCompileSnmp::agentStops()
{
    QFETCH(QString, trap);
    QFETCH(QStringList, mentions);
    checkStop(17, QStringLiteral("SNMP_Trap.xml"), trap, mentions);
}

void TestCompileSnmp::managerImage_data()
{
    QTest::addColumn<QString>("file");     // null: no SNMP_Manager.xml
    QTest::addColumn<QString>("expected"); // offset=bytes in the first record; A+n in block C

    // Without ParGen.xml the data area is the editor's 1440 bytes.
    QTest::newRow("no file") << QString() << "A+364=0000000000880600 A+248=00780500 A+116=a0050000 0=00";
    QTest::newRow("version 2")
        << managerFile(trapRow(kV2Row))
        << "0=d00700000700000a2c000000 12=" + hexText("public", 16) + " 60=040000000400 66="
               + QString::fromLatin1(QByteArray("1.3.6.1.2.1.1.3.0").toHex()) + "00 A+364=0100000000880600";
    // Version 3 puts the user where the other versions have the community. The user is shorter
    // than the unused community, so the zeros behind "u1" prove that no rest of the community
    // remains. Both pass phrases are stored even at this security level.
    QTest::newRow("version 3, long community, short user")
        << managerFile(v3Row({{"Security_Level", "NoAuth NoPriv"}}))
        << "8=40000000 12=" + hexText("u1", 16) + " 28=" + hexText("authpass1", 16) + " 44=" + hexText("privpass1", 16);
    QTest::newRow("auth priv, MD5 and AES")
        << managerFile(v3Row({{"Security_Level", "auth priv"}, {"Auth_Mode", "MD5"}, {"Priv_Mode", "AES"}}))
        << QStringLiteral("8=40700200");
    QTest::newRow("auth nopriv keeps the privacy pass phrase")
        << managerFile(v3Row({{"Security_Level", "AUTH NOPRIV"}, {"Auth_Mode", "SHA"}, {"Priv_Mode", "DES"}}))
        << "8=40900000 44=" + hexText("privpass1", 16);
    // The 64 zeros are the 32 bytes from 28 to 59, which is both pass phrase fields.
    QTest::newRow("version 1 leaves pass phrases out")
        << managerFile(requestRow({{"Auth_Pass", "authpass1"}}))
        << "8=10000000 12=" + hexText("c", 16) + " 28=" + QString(64, QLatin1Char('0'));
    // Byte 63 is the mode: 00 for Get, 01 for Set, 02 for Trap. The disabled row takes no record,
    // so the trap lands in the second one at 128, and blanks around the y of Enable do not matter.
    QTest::newRow("set, then trap; N skipped")
        << managerFile(requestRow({{"Enable", "N"}}) + requestRow({{"Enable", " y "}, {"Mode", "set"}})
                       + requestRow({{"Mode", "Trap"}}))
        << QStringLiteral("63=01 %1=02 A+364=02000000").arg(128 + 63);
    // Thirty times "1." and "12" make 62 characters, which fill the record from 66 to 127. Byte
    // 128 already belongs to the next record and must stay zero.
    const QString oid62 = QStringLiteral("1.").repeated(30) + QStringLiteral("12");
    QTest::newRow("OID of 62 without terminator")
        << managerFile(requestRow({{"OID", oid62}}))
        << QStringLiteral("66=%1 128=00").arg(QString::fromLatin1(oid62.toLatin1().toHex()));
}

void TestCompileSnmp::managerImage()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QByteArray bank = compileManager(file);
    QCOMPARE(bank.size(), kManagerSize);
    // Offsets without "A+" lie in the request table.
    QString spec;
    // Rewrites the record offsets as bank offsets, since checkBytes knows only those and "A+":
    // "12=..." becomes "69644=...". Items with "A+" pass unchanged.
    for (const QString &item : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (item.startsWith(QLatin1String("A+"))) {
            spec += item + QLatin1Char(' ');
            continue;
        }
        const int eq = item.indexOf(QLatin1Char('='));
        spec += QString::number(kRequests + item.left(eq).toInt()) + item.mid(eq) + QLatin1Char(' ');
    }
    checkBytes(bank, spec, kBlockC);
    QVERIFY(blockSumHolds(bank.mid(kBlockC, 2048)));
}

void TestCompileSnmp::managerStops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("mentions");
    // Disabled rows count towards the limit here too. One more record would go past the end of the
    // bank, which has room for exactly 496.
    QTest::newRow("497 rows") << managerFile(requestRow({{"Enable", "N"}}).repeated(497))
                              << QStringList{"SNMP_Manager.xml", "row 497", "496"};
    // The manager takes one character less than its field of 16, so a zero always follows the
    // community; the agent's trap rows may fill all 16.
    QTest::newRow("community of 16")
        << managerFile(requestRow({{"Version", "2"}, {"Community_String", "s3cretCommunity1"}}))
        << QStringList{"row 1", "Community_String", "at most 15 characters"};
    // U+0100 is the first character that no longer fits in one Latin-1 byte.
    QTest::newRow("community above U+00FF")
        << managerFile(requestRow({{"Community_String", QStringLiteral("s3cret\u0100")}}))
        << QStringList{"row 1", "Community_String", "U+00FF"};
    QTest::newRow("version missing") << managerFile(requestRow({{"Version", ""}})) << QStringList{"row 1", "Version"};
    // The disabled first row is still counted, so the message must say row 2, the position in the
    // file and not in the bank.
    QTest::newRow("pass phrase of 16")
        << managerFile(requestRow({{"Enable", "N"}}) + v3Row({{"Auth_Pass", "s3cretPassPhrase"}}))
        << QStringList{"row 2", "Auth_Pass"};
    // Pass phrases have a lower limit as well: 7 characters are refused, while the 9 of the v3Row
    // defaults pass.
    QTest::newRow("pass phrase of 7")
        << managerFile(v3Row({{"Priv_Pass", "s3cret7"}})) << QStringList{"row 1", "Priv_Pass"};
    QTest::newRow("OID of 63")
        << managerFile(requestRow({{"OID", QString(63, QLatin1Char('1'))}})) << QStringList{"OID"};
    // 256 is the first number that one byte cannot hold.
    QTest::newRow("256 bytes") << managerFile(requestRow({{"Number_Bytes", "256"}})) << QStringList{"Number_Bytes"};
    QTest::newRow("position 70000") << managerFile(requestRow({{"Position", "70000"}})) << QStringList{"Position"};
    QTest::newRow("negative time") << managerFile(requestRow({{"Time", "-1"}})) << QStringList{"Time"};
}

void TestCompileSnmp::managerStops()
{
    QFETCH(QString, file);
    QFETCH(QStringList, mentions);
    checkStop(19, QStringLiteral("SNMP_Manager.xml"), file, mentions);
}

// Saved banks are owner-only and pass the independent bank checker.
void TestCompileSnmp::bankIsOwnerOnlyAndChecked_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("content");
    // The descriptions differ because equal ones would be refused, across both groups. Several
    // rows per table let the checker see records behind the first.
    QTest::newRow("agent") << 17 << "SNMP_Trap.xml" << trapFile(partRow("t1") + partRow("t2") + partRow("t3"), partRow("t4"));
    QTest::newRow("manager") << 19 << "SNMP_Manager.xml" << managerFile(trapRow(kV2Row).repeated(5));
}

void TestCompileSnmp::bankIsOwnerOnlyAndChecked()
{
    QFETCH(int, model);
    QFETCH(QString, fileName);
    QFETCH(QString, content);
    TempProject project;
    project.write(fileName, content.toUtf8());
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    const QString bank = project.file(QStringLiteral("bin/bank1.bin"));
    // The bank holds communities and pass phrases as readable bytes, so no other user may have
    // access to it.
    QVERIFY(ownerOnly(bank));
    checkSnmpBank(bank, model);
}

QTEST_MAIN(TestCompileSnmp)
#include "tst_compile_snmp.moc"
