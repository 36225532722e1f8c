// The bank compile of the default model and of the other plain-layout models
// (6, 9) end to end: project files in, bank files out, compared byte by byte
// with worked examples.

#include "compiler/CompileBanks.h"
#include "compiler_fixtures.h"
#include "core/ProjectPaths.h"
#include "parameters/ParGenFile.h"

#include <QtTest>

using namespace compiler_test;

namespace {

const QString kAccess = QStringLiteral("EtherNetIP_BACnet_SetAccess.xml");
// Block A is the last 2048 bytes of the plain bank: 102400 - 2048 = 100352.
constexpr int kBlockA = 100352;
constexpr int kPlain = 102400;        // the plain layout's bank1.bin
// A record takes 16 bytes, so the pool starts after room for 2047 records, at 32752. Long names
// leave room for only 1023 records, which moves the pool down to 16368.
constexpr int kPool = 2047 * 16;      // pool offset with 16-character names
constexpr int kPoolLong = 1023 * 16;  // with 32-character names

QString repeat(const QString &s, int n) { return s.repeated(n); }

// The project compiles to one bank1.bin of the size, its block A sealed, holding the bytes.
void checkBank1(const TempProject &project, int model, int size, const QString &expected)
{
    // Success is checked first, since the file list is indexed right after. The block sum is
    // checked over the whole of block A, so it also covers bytes that the expected text does not
    // list.
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(int(result.files.size()), 1);
    QCOMPARE(result.files[0].name, QStringLiteral("bank1.bin"));
    const QByteArray bank = result.files[0].bytes;
    QCOMPARE(bank.size(), size);
    QVERIFY(blockSumHolds(bank.mid(kBlockA, 2048)));
    checkBytes(bank, expected, kBlockA);
}

} // namespace

class TestCompileBanks : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void emptyProjectHoldsTheEditorsDefaults();
    void fieldbusSlaves_data();
    void fieldbusSlaves();
    void stops_data();
    void stops();
    void capacity_data();
    void capacity();
    void noCompilePath();
    void saveCreatesBinAndReportsFailures();
    void repeatableAndIndependent();
};

void TestCompileBanks::golden_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");   // null: no ParGen.xml
    QTest::addColumn<QString>("access");   // null: no access file
    QTest::addColumn<int>("size");         // length of bank1.bin
    QTest::addColumn<QString>("expected"); // offset=bytes; A+n inside block A

    // A null string, unlike an empty one, stands for a file that is not written at all.
    const QString none;
    const QString ai = QStringLiteral("ANALOG INPUT");
    const QString av = QStringLiteral("ANALOG VALUE"); // a type of both tables

    // Without ParGen.xml: the communication editor's defaults, never zeros.
    QTest::newRow("empty project")
        << 12 << none << none << kPlain
        << QStringLiteral("0=00000000000000000000000000000000 32752=0000 67584=00000000 100351=00 "
                          "A+0=90d00300 A+40=c0a80005ffffff00ffffffff A+54=12af12af A+80=646576696365 A+104=c0ba "
                          "A+116=f0010000f4010000 A+168=01000000 A+372=c0a8000bffffff00ffffffff");
    // The record reads position 10 (0a000000), unit 62 (3e00), length 2, flags 0, name address
    // f1770500 and row number 1. The address is 0x577F1 = 0x4F800 + 0x7FF0 + 1: load base, size of
    // the record table, and one byte because the pool opens with a zero byte. A+132 is the count
    // of analog inputs.
    QTest::newRow("one analog input and its name")
        << 12 << none << readGroup(row(ai, 10, 2, 62, QStringLiteral("Temp"))) + writeGroup(QString()) << kPlain
        << QStringLiteral("0=0a0000003e000200f177050001000000 16=00000000 %1=0054656d7000 A+132=01000000")
               .arg(kPool);
    // The name address becomes 0x537F1 = 0x4F800 + 0x3FF0 + 1, as the record table now ends at
    // 1023 * 16 = 0x3FF0. Pool position and address must change together, or the record points at
    // the wrong text.
    QTest::newRow("long names move the pool")
        << 12 << QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
        << readGroup(row(ai, 10, 2, 62, QStringLiteral("Temp"))) + writeGroup(QString()) << kPlain
        << QStringLiteral("8=f1370500 %1=0054656d7000 A+132=01000000").arg(kPoolLong);
    // The name starts at pool offset 1, so its 32 characters end at offset 32 and the terminating
    // zero is at 33.
    QTest::newRow("a 40-character name is cut to 32 with long names")
        << 12 << QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
        << readGroup(row(ai, 0, 1, 0, repeat(QStringLiteral("N"), 40))) + writeGroup(QString()) << kPlain
        << QStringLiteral("%1=00%2 %3=00").arg(kPoolLong).arg(QString(QByteArray(32, 'N').toHex())).arg(kPoolLong + 33);
    // With short names the cut comes after P, the sixteenth character, and the zero follows at
    // pool offset 17.
    QTest::newRow("a 20-character name is cut to 16")
        << 12 << none
        << readGroup(row(ai, 0, 1, 0, QStringLiteral("ABCDEFGHIJKLMNOPQRST"))) + writeGroup(QString()) << kPlain
        << QStringLiteral("%1=00%2 %3=00").arg(kPool).arg(QString(QByteArray("ABCDEFGHIJKLMNOP").toHex())).arg(kPool + 17);
    // Row numbers run on from the read rows into the write rows, so the first write row is number
    // 4 after three read rows. Sorting by type moves the records but keeps these numbers: the
    // analog output comes first with number 4, then the binary input with 2, then the analog
    // values with 1, 3 and 5. The counts at A+132 are therefore 0, 1, 1, 0.
    QTest::newRow("records grouped by type, read rows before write rows")
        << 12 << none
        << readGroup(row(av, 1, 1, 0, QStringLiteral("r1")) + row(QStringLiteral("BINARY INPUT"), 2, 1, 0, QStringLiteral("r2"))
                     + row(av, 3, 1, 0, QStringLiteral("r3")))
               + writeGroup(row(QStringLiteral("ANALOG OUT"), 4, 1, 0, QStringLiteral("w1")) + row(av, 5, 1, 0, QStringLiteral("w2")))
        << kPlain
        // positions 4, 2, 1, 3, 5; row numbers alike; write flag on the write rows
        << QStringLiteral("0=04 7=01 12=0400 16=02 23=00 28=0200 32=01 39=00 44=0100 "
                          "48=03 55=00 60=0300 64=05 71=01 76=0500 "
                          "A+132=00000000010000000100000000000000");
    // The type is matched without regard to case. Offset 16 being zero shows that no second record
    // follows.
    QTest::newRow("type text in lower case")
        << 12 << none << readGroup(row(QStringLiteral("analog input"), 7, 1, 0, QStringLiteral("x"))) + writeGroup(QString())
        << kPlain
        << QStringLiteral("0=07000000000001 8=f1770500 12=0100 16=00000000 %1=007800 A+132=01000000").arg(kPool);
    // Unit at its field's limit, Length at its type's (an integer value
    // holds at most 4 bytes).
    QTest::newRow("the largest values fill their fields")
        << 12 << none
        << readGroup(QStringLiteral("<Row Data_Type=\"INTEGER VALUE\" Eng_Unit=\"65535\" Position=\"241\" "
                                    "Length=\"4\" Mnemonic=\"m\"/>")) + writeGroup(QString())
        << kPlain << QStringLiteral("0=f1000000ffff0400");
    // Without read rows the numbering starts at 1 in the write group, and byte 7 carries the write
    // flag 01.
    QTest::newRow("a missing read group counts as empty")
        << 12 << none << writeGroup(row(QStringLiteral("ANALOG OUT"), 4, 1, 0, QStringLiteral("w"))) << kPlain
        << QStringLiteral("0=04 7=01 12=0100");
    // Swap is no error for this model; the flag byte simply stays 0, where model 6 below sets 02.
    QTest::newRow("swap is ignored by model 12")
        << 12 << none << readGroup(row(ai, 1, 1, 0, QStringLiteral("s"), QStringLiteral("Swap=\"Y\""))) + writeGroup(QString()) << kPlain
        << QStringLiteral("7=00");
    QTest::newRow("swap is honoured by model 6")
        << 6 << none << readGroup(row(ai, 1, 1, 0, QStringLiteral("s"), QStringLiteral("Swap=\"Y\""))) + writeGroup(QString()) << kPlain
        << QStringLiteral("7=02 A+96=00");
    QTest::newRow("BACnet/IP without EtherNet/IP keys")
        << 12 << QStringLiteral("<BACnet_Type>0</BACnet_Type>") << none << kPlain
        << QStringLiteral("A+40=c0a80005ffffff00ffffffff A+54=12af12af A+80=646576696365 A+86=6e616d653100000000 A+104=c0ba "
                          "A+116=f0010000f4010000 A+168=01000000 A+372=c0a8000bffffff00ffffffff");
    QTest::newRow("MS/TP puts the EtherNet/IP interface first")
        << 12 << QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_IP1>1</BACnet_IP1><EtherNetIP_IP1>10</EtherNetIP_IP1>"
                                "<EtherNetIP_IP2>0</EtherNetIP_IP2><EtherNetIP_IP3>0</EtherNetIP_IP3><EtherNetIP_IP4>7</EtherNetIP_IP4>"
                                "<EtherNetIP_EN_GAT>1</EtherNetIP_EN_GAT><BACnet_Ser_Parity>1</BACnet_Ser_Parity>"
                                "<BACnet_Ser_Baudrate>5</BACnet_Ser_Baudrate>")
        << none << kPlain
        << QStringLiteral("A+40=0a000007ffffff00c0a80001 A+12=00c20100 A+18=0200 A+168=00000000 "
                          "A+372=000000000000000000000000");
    // A longer name is refused by the check, which the compile runs.
    QTest::newRow("device instance and a name filling its field")
        << 12 << QStringLiteral("<BACnet_DEV_IDE>4194303</BACnet_DEV_IDE><BACnet_NAME_STA>ABCDEFGHIJKLMNOP</BACnet_NAME_STA>")
        << none << kPlain
        << QStringLiteral("A+168=ffff3f00 A+80=%1 A+96=a4").arg(QString(QByteArray("ABCDEFGHIJKLMNOP").toHex()));
    // The reading rule: leading blanks and hex are numbers; a flag with a
    // blank is not set. A number the editor refuses stops the compile.
    QTest::newRow("number with leading blank")
        << 12 << QStringLiteral("<BACnet_DEV_IDE> 7</BACnet_DEV_IDE>") << none << kPlain << QStringLiteral("A+168=07000000");
    QTest::newRow("hexadecimal number")
        << 12 << QStringLiteral("<BACnet_DEV_IDE>0x10</BACnet_DEV_IDE>") << none << kPlain << QStringLiteral("A+168=10000000");
    // An unset flag is not an error: the gateway field at A+380 is filled with ff instead of an
    // address.
    QTest::newRow("flag with a blank is not set")
        << 12 << QStringLiteral("<EtherNetIP_EN_GAT> 1</EtherNetIP_EN_GAT>") << none << kPlain << QStringLiteral("A+380=ffffffff");
    // Only the last gateway byte is given; the other three come from the defaults, which makes
    // 192.168.0.254.
    QTest::newRow("flag set")
        << 12 << QStringLiteral("<EtherNetIP_EN_GAT>1</EtherNetIP_EN_GAT><EtherNetIP_GAT4>254</EtherNetIP_GAT4>") << none << kPlain
        << QStringLiteral("A+380=c0a800fe");
}

void TestCompileBanks::golden()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, access);
    QFETCH(int, size);
    QFETCH(QString, expected);

    TempProject project;
    project.parGen(parGen);
    // The access file's name depends on the model, and the table mixes models 12 and 6, so a fixed
    // name would leave one of them without its objects.
    project.access(core::ProjectPaths::bacnetSetAccessFileName(model), access);
    checkBank1(project, model, size, expected);
}

// Every byte of the empty project's bank: the object table and the model
// table all 0, block A as from a ParGen.xml that holds the communication
// editor's defaults (what its OK writes for a new configuration).
void TestCompileBanks::emptyProjectHoldsTheEditorsDefaults()
{
    TempProject project;
    const compiler::CompileResult result = compiler::Compile_Banks(12, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray bank = result.files.at(0).bytes;
    QCOMPARE(bank.size(), 102400);
    // Everything in front of block A must be zero, which includes the record table, the name pool
    // and the gap after them.
    QCOMPARE(bank.left(kBlockA), QByteArray(kBlockA, '\0'));

    TempProject defaults;
    // The defaults go through a real file, so this also checks that writing and reading ParGen.xml
    // keeps them unchanged.
    QVERIFY(parameters::saveParGen(defaults.file(QStringLiteral("ParGen.xml")), parameters::editorDefaults(12), 12));
    const compiler::CompileResult withDefaults = compiler::Compile_Banks(12, defaults.path(), QString());
    QVERIFY2(withDefaults.ok(), qPrintable(withDefaults.error));
    // The whole banks are compared, block sum included, so a default that differs in a single byte
    // shows up here.
    QCOMPARE(bank.toHex(' '), withDefaults.files.at(0).bytes.toHex(' '));
}

// Models 6 and 9: the plain layout, model 9 with the broadcast distribution
// table behind block A.
void TestCompileBanks::fieldbusSlaves_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");   // null: no ParGen.xml
    QTest::addColumn<QString>("access");   // null: no access file
    QTest::addColumn<QString>("bdt");      // null: no BACnet_BDT.xml
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    const QString none;
    const QString bdtRow = QStringLiteral("<BACnet_BDT><row Enable=\"Y\" IP_Address=\"127.0.0.2\" "
                                          "SubNet_Mask=\"255.0.0.0\" Port=\"47808\"/></BACnet_BDT>");
    // The table adds 10 * 12 = 120 bytes behind the plain bank, written even when there is no BDT
    // file; 240 hex digits stand for them. A+608 holds its address: 0x4F800 + 102400 = 0x68800,
    // stored as 00880600.
    QTest::newRow("model 9 empty")
        << 9 << none << none << none << kPlain + 120
        << QStringLiteral("A+56=93880000 A+116=9f0500009f050000 A+372=c0a8000affffff00ffffffff A+608=00880600 %1=%2")
               .arg(kPlain)
               .arg(QString(240, QLatin1Char('0')));
    QTest::newRow("model 9 loads the BDT with BBMD on, swap honoured")
        << 9 << QStringLiteral("<BACnet_EN_BBMD>1</BACnet_EN_BBMD>")
        << readGroup(row(QStringLiteral("ANALOG INPUT"), 1, 1, 0, QStringLiteral("s"), QStringLiteral("Swap=\"Y\"")))
               + writeGroup(QString())
        << bdtRow << kPlain + 120
        << QStringLiteral("7=02 A+0x25c=01000000 A+608=00880600 %1=0100c0ba0200007f000000ff %2=00")
               .arg(kPlain)
               .arg(kPlain + 119);
    // The file exists but is not used. The length and the table address at A+608 stay the same as
    // with BBMD on; only the contents are zero.
    QTest::newRow("model 9 leaves the BDT cleared with BBMD off")
        << 9 << QStringLiteral("<BACnet_EN_BBMD>0</BACnet_EN_BBMD>") << none << bdtRow << kPlain + 120
        << QStringLiteral("A+0x25c=00000000 A+608=00880600 %1=000000000000000000000000").arg(kPlain);
    // Without ParGen.xml the data areas are the editor's 244 bytes each.
    QTest::newRow("model 6 empty")
        << 6 << none << none << none << kPlain
        << QStringLiteral("A+56=00000000 A+116=f4000000f4000000 A+608=00000000");
}

void TestCompileBanks::fieldbusSlaves()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, access);
    QFETCH(QString, bdt);
    QFETCH(int, size);
    QFETCH(QString, expected);

    TempProject project;
    project.parGen(parGen);
    project.access(core::ProjectPaths::bacnetSetAccessFileName(model), access);
    // The test is for null and not for empty, so a data row could still ask for an empty file.
    if (!bdt.isNull())
        project.write(QStringLiteral("BACnet_BDT.xml"), bdt.toUtf8());
    checkBank1(project, model, size, expected);
}

void TestCompileBanks::stops_data()
{
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("access");
    // Texts looked for in the error: as a rule the file or group, the row and the attribute, so
    // that the user can find the cell.
    QTest::addColumn<QStringList>("mentions");

    const QString ai = QStringLiteral("ANALOG INPUT");
    // A valid row placed before the faulty one, so a message that says row 2 proves that rows are
    // counted and not just reported as the first.
    const QString good = row(ai, 1, 1, 0, QStringLiteral("a"));
    const QString ao = QStringLiteral("ANALOG OUT");
    const QString goodWrite = row(ao, 1, 1, 0, QStringLiteral("a"));
    // A value the communication editor refuses stops the compile with its
    // message naming the key; nothing is cut or read as a default.
    const QString parGen = QStringLiteral("ParGen.xml");
    QTest::newRow("BACnet type of another model") << QStringLiteral("<BACnet_Type>2</BACnet_Type>") << QString()
                                                  << QStringList{parGen, QStringLiteral("BACnet_Type"), QStringLiteral("0 to 1")};
    // A trailing blank is refused although a leading one is accepted in the golden rows.
    QTest::newRow("number with trailing blank") << QStringLiteral("<BACnet_DEV_IDE>7 </BACnet_DEV_IDE>") << QString()
                                                << QStringList{parGen, QStringLiteral("BACnet_DEV_IDE"), QStringLiteral("4194303")};
    // 4294967296 is 2 to the power 32, which would turn into 0 if it were cut to 32 bits.
    QTest::newRow("number too large") << QStringLiteral("<BACnet_DEV_IDE>4294967296</BACnet_DEV_IDE>") << QString()
                                      << QStringList{parGen, QStringLiteral("BACnet_DEV_IDE")};
    // Cut to 16 bits, 65537 would become the plausible port 1, so the range has to be checked
    // before the value is stored.
    QTest::newRow("a number beyond its field") << QStringLiteral("<BACnet_PORT>65537</BACnet_PORT>") << QString()
                                               << QStringList{parGen, QStringLiteral("BACnet_PORT"), QStringLiteral("65535")};
    // Stored in a byte without a check, -1 would become 255, which is a valid address part.
    QTest::newRow("a negative address byte") << QStringLiteral("<BACnet_IP1>-1</BACnet_IP1>") << QString()
                                             << QStringList{parGen, QStringLiteral("BACnet_IP1"), QStringLiteral("255")};
    // The name is a single blank, which counts as no name.
    QTest::newRow("an object without a name")
        << QString() << readGroup(good + row(ai, 2, 1, 0, QStringLiteral(" "))) + writeGroup(QString())
        << QStringList{kAccess, QStringLiteral("row 2"), QStringLiteral("Mnemonic"), QStringLiteral("needs a name")};
    QTest::newRow("missing position")
        << QString() << readGroup(good + QStringLiteral("<Row Data_Type=\"ANALOG INPUT\" Eng_Unit=\"1\" Length=\"1\"/>")) + writeGroup(QString())
        << QStringList{kAccess, QStringLiteral("BACnet_in_Read"), QStringLiteral("row 2"), QStringLiteral("Position")};
    // The two valid rows in front make the faulty one row 3. The text replacement relies on the
    // row helper writing exactly Length="1".
    QTest::newRow("length not an integer")
        << QString() << readGroup(QString()) + writeGroup(goodWrite + row(ao, 1, 1, 0, QStringLiteral("b")) + row(ao, 1, 1, 0, QStringLiteral("c")).replace(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"1.5\"")))
        << QStringList{kAccess, QStringLiteral("BACnet_in_Write"), QStringLiteral("row 3"), QStringLiteral("attribute Length")};
    QTest::newRow("unknown type")
        << QString() << readGroup(good + row(QStringLiteral("FOO"), 8, 1, 0, QStringLiteral("x"))) + writeGroup(QString())
        << QStringList{kAccess, QStringLiteral("BACnet_in_Read"), QStringLiteral("row 2"), QStringLiteral("attribute Data_Type")};
    QTest::newRow("a type model 12 does not table")
        << QString() << readGroup(row(QStringLiteral("OCTET STRING"), 9, 1, 0, QString())) + writeGroup(QString())
        << QStringList{QStringLiteral("row 1"), QStringLiteral("attribute Data_Type")};
    // The type itself is known, as the read group accepts it elsewhere in these tests; it is
    // refused here because of the group it stands in.
    QTest::newRow("a read type in the write table")
        << QString() << readGroup(QString()) + writeGroup(row(ai, 1, 1, 0, QStringLiteral("w")))
        << QStringList{QStringLiteral("BACnet_in_Write"), QStringLiteral("row 1"), QStringLiteral("attribute Data_Type")};
    QTest::newRow("engineering unit with a trailing blank")
        << QString() << readGroup(row(ai, 1, 1, 0, QStringLiteral("a")).replace(QStringLiteral("Eng_Unit=\"0\""), QStringLiteral("Eng_Unit=\"62 \""))) + writeGroup(QString())
        << QStringList{QStringLiteral("row 1"), QStringLiteral("Eng_Unit")};
    // A value outside its field stops the compile instead of being cut.
    const auto withAttribute = [&](const QString &from, const QString &to) {
        // The text to replace must match the helper's output exactly. If it does not, the row
        // stays valid, the compile succeeds and the test fails instead of passing by accident.
        return readGroup(good + row(ai, 1, 1, 0, QStringLiteral("b")).replace(from, to)) + writeGroup(QString());
    };
    // One above the largest unit, 65535, which the golden rows accept. Cut to 16 bits it would be
    // 0.
    QTest::newRow("engineering unit beyond 16 bits")
        << QString() << withAttribute(QStringLiteral("Eng_Unit=\"0\""), QStringLiteral("Eng_Unit=\"65536\""))
        << QStringList{kAccess, QStringLiteral("BACnet_in_Read"), QStringLiteral("row 2"), QStringLiteral("Eng_Unit")};
    QTest::newRow("negative position")
        << QString() << withAttribute(QStringLiteral("Position=\"1\""), QStringLiteral("Position=\"-1\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Position")};
    // Cut to 8 bits, 256 would become length 0.
    QTest::newRow("length beyond 8 bits")
        << QString() << withAttribute(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"256\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Length")};
    // The object editor's area rule: a byte area made smaller after the
    // objects were mapped.
    QTest::newRow("read area shrunk below an object")
        << QStringLiteral("<EtherNetIP_NB_IN>1</EtherNetIP_NB_IN>")
        << readGroup(row(ai, 0, 2, 0, QStringLiteral("a"))) + writeGroup(QString())
        << QStringList{kAccess, QStringLiteral("BACnet_in_Read"), QStringLiteral("row 1"),
                       QStringLiteral("Too many bytes")};
    // Four bytes from position 3 reach byte 6, while the area ends at byte 3. The first row, one
    // byte at position 1, fits.
    QTest::newRow("write object past the area's end")
        << QStringLiteral("<EtherNetIP_NB_OUT>4</EtherNetIP_NB_OUT>")
        << readGroup(QString()) + writeGroup(goodWrite + row(QStringLiteral("ANALOG VALUE"), 3, 4, 0, QStringLiteral("b")))
        << QStringList{kAccess, QStringLiteral("BACnet_in_Write"), QStringLiteral("row 2"),
                       QStringLiteral("Too many bytes")};
    // A two-byte area has positions 0 and 1, so position 2 is already outside. For a binary object
    // the message blames the Position attribute and not the number of bytes.
    QTest::newRow("binary object beyond the area")
        << QStringLiteral("<EtherNetIP_NB_IN>2</EtherNetIP_NB_IN>")
        << readGroup(row(QStringLiteral("BINARY INPUT"), 2, 1, 0, QStringLiteral("a"))) + writeGroup(QString())
        << QStringList{QStringLiteral("row 1"), QStringLiteral("attribute Position")};
    QTest::newRow("malformed ParGen.xml")
        << QStringLiteral("<BACnet_Type>0</BACnet_Typ>") << QString()
        << QStringList{QStringLiteral("ParGen.xml"), QStringLiteral("line")};
    QTest::newRow("ParGen.xml nested a million deep")
        << QStringLiteral("<a>").repeated(1000000) + QStringLiteral("</a>").repeated(1000000) << QString()
        << QStringList{QStringLiteral("ParGen.xml"), QStringLiteral("line 1")};
    // A huge value: the message names the cell and quotes nothing.
    QTest::newRow("1 MiB length that is no integer")
        << QString() << withAttribute(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"%1\"").arg(QString(1 << 20, QLatin1Char('x'))))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("attribute Length")};
}

void TestCompileBanks::stops()
{
    QFETCH(QString, parGen);
    QFETCH(QString, access);
    QFETCH(QStringList, mentions);

    TempProject project;
    project.parGen(parGen);
    project.access(kAccess, access);
    // Model 12 is fixed here and must agree with kAccess, the file name under which the objects
    // were written.
    checkCompileStops(project, 12, mentions);
}

void TestCompileBanks::capacity_data()
{
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<int>("objects");
    QTest::addColumn<QString>("error"); // empty: fits

    // The editor's request limit lies below the image's 2047 (1023) records.
    QTest::newRow("2000 objects fit") << false << 2000 << QString();
    // One object more than the limit. The record table would still have room for it, so the
    // message must come from the request limit.
    QTest::newRow("2001 objects do not") << false << 2001 << QStringLiteral("Too many Requests. Max requests 2000");
    QTest::newRow("1000 objects with long names fit") << true << 1000 << QString();
    // Long names halve the limit to 1000, again below the 1023 records that the table can hold.
    QTest::newRow("1001 objects with long names do not") << true << 1001 << QStringLiteral("Too many Requests. Max requests 1000");
}

void TestCompileBanks::capacity()
{
    QFETCH(bool, longNames);
    QFETCH(int, objects);
    QFETCH(QString, error);

    // Names of full length, split over both groups and several types.
    const int nameLength = longNames ? 32 : 16;
    QString read, write;
    for (int i = 0; i < objects; ++i) {
        // The index padded with zeros gives unique names that fill the field: object 7 becomes
        // 0000000000000007 with short names. Full-length names put the greatest load on the pool.
        const QString name = QStringLiteral("%1").arg(i, nameLength, 10, QLatin1Char('0'));
        // Positions inside model 12's 496-byte areas.
        const QString r = row(i % 3 ? QStringLiteral("ANALOG VALUE") : QStringLiteral("BINARY OUT"), i % 496, 1, 0, name);
        // Binary outputs only in the write table, which alone offers them.
        (i % 2 || i % 3 == 0 ? write : read) += r;
    }
    TempProject project;
    project.parGen(longNames ? QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") : QString());
    project.access(kAccess, readGroup(read) + writeGroup(write));

    const compiler::CompileResult result = compiler::Compile_Banks(12, project.path(), QString());
    if (!error.isEmpty()) {
        QVERIFY(!result.ok());
        // The limit itself is part of the expected text, so mixing up the short and long name
        // limits would be noticed.
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray bank = result.files[0].bytes;
    QCOMPARE(bank.size(), 102400);
    // The counts agree with the records: binary outputs first, then analog values.
    const auto u32At = [&](int at) {
        // Puts a number together from four bytes, low byte first. The cast to quint8 comes first
        // because a plain char may be negative and would then spread its sign over the upper bits.
        return quint32(quint8(bank[at])) | quint32(quint8(bank[at + 1])) << 8 | quint32(quint8(bank[at + 2])) << 16
            | quint32(quint8(bank[at + 3])) << 24;
    };
    // Rounds up, because object 0 is a binary output too: 2000 objects give 667 and 1000 give 334.
    const quint32 binaryOut = quint32((objects + 2) / 3);
    // The counts from A+132 are four bytes each, and binary outputs are the fourth type, at index
    // 3.
    QCOMPARE(u32At(kBlockA + 132 + 4 * 3), binaryOut);
    // Analog values are counted in a second group of counts at A+288. For 2000 objects this must
    // be 2000 - 667 = 1333.
    QCOMPARE(u32At(kBlockA + 288 + 4 * 3), quint32(objects) - binaryOut);
    // The last record's name is the last name of the pool, ending in the block.
    const int last = (objects - 1) * 16;
    // The size of the record table in bytes, 1023 * 16 or 2047 * 16. It has to match the name
    // length, or the offset computed next is wrong.
    const quint32 tableSize = longNames ? 0x3FF0 : 0x7FF0;
    // Turns the name address at byte 8 of the last record back into an offset in the pool, by
    // taking off the load base and the record table. The first name would give 1.
    const int poolOffset = int(u32At(last + 8) - 0x4F800 - tableSize);
    const int poolStart = longNames ? 1023 * 16 : 2047 * 16;
    // The byte after a full-length name must be the terminating zero; otherwise the name would run
    // on into what follows.
    QCOMPARE(bank.at(poolStart + poolOffset + nameLength), '\0');
    // The last terminator must lie before offset 67584, so the names do not spill into the data
    // behind the pool.
    QVERIFY(poolStart + poolOffset + nameLength < 67584);
    QVERIFY(blockSumHolds(bank.mid(kBlockA, 2048)));
}

void TestCompileBanks::noCompilePath()
{
    TempProject project;
    // A model without banks is a success with an empty file list, not an error, so callers must
    // not take ok() to mean that there is a first file.
    for (int model : {10, 11, 13, 14, 15}) {
        const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
        QVERIFY(result.ok());
        QVERIFY(result.files.empty());
    }
}

void TestCompileBanks::saveCreatesBinAndReportsFailures()
{
    TempProject project;
    // Removes the directory so that the save has to make it itself.
    QVERIFY(QDir(project.file(QStringLiteral("bin"))).removeRecursively());
    const std::vector<compiler::BankFile> files{{QStringLiteral("bank1.bin"), QByteArray("one")},
                                                {QStringLiteral("bank2.bin"), QByteArray("two")}};
    // The return value lists the failures; an empty list means that the whole set was saved.
    QVERIFY(compiler::Save_Banks(project.path(), files).isEmpty());
    QFile one(project.file(QStringLiteral("bin/bank1.bin")));
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(one.readAll(), QByteArray("one"));

    // A directory where the second bank file belongs: the set is not
    // replaced, the first bank stays the old one, and the message names the file.
    QVERIFY(QFile::remove(project.file(QStringLiteral("bin/bank2.bin"))));
    // A directory cannot be overwritten by a file, which makes the save of the second bank fail
    // without relying on access rights.
    QVERIFY(QDir(project.path()).mkpath(QStringLiteral("bin/bank2.bin")));
    // The blocked file is in the middle, so there is one bank before it that could be replaced too
    // early and one after it that could be written anyway.
    const std::vector<compiler::BankFile> next{{QStringLiteral("bank1.bin"), QByteArray("new one")},
                                               {QStringLiteral("bank2.bin"), QByteArray("new two")},
                                               {QStringLiteral("bank3.bin"), QByteArray("new three")}};
    const QStringList failed = compiler::Save_Banks(project.path(), next);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed[0].contains(QStringLiteral("bank2.bin")), qPrintable(failed[0]));
    QFile kept(project.file(QStringLiteral("bin/bank1.bin")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("one"));
    // The listing shows that bank3 was not added and that no temporary file stays behind after the
    // failure.
    QCOMPARE(QDir(project.file(QStringLiteral("bin"))).entryList(QDir::Files), QStringList{QStringLiteral("bank1.bin")});

    // A file where the bin directory belongs: reported, nothing written.
    TempProject blocked;
    QVERIFY(QDir(blocked.file(QStringLiteral("bin"))).removeRecursively());
    blocked.write(QStringLiteral("bin"), "x");
    // Two banks were to be saved, but the missing directory is reported once and not for each
    // file.
    QCOMPARE(compiler::Save_Banks(blocked.path(), files).size(), 1);

    // A project directory that has gone is not made again by the banks.
    const QString gone = blocked.path() + QStringLiteral("/gone");
    // Here the project directory itself is missing. Only bin may be created by a save, so this is
    // one failure and the path must still not exist afterwards.
    QCOMPARE(compiler::Save_Banks(gone, files).size(), 1);
    QVERIFY(!QFileInfo::exists(gone));
}

void TestCompileBanks::repeatableAndIndependent()
{
    TempProject withObjects;
    withObjects.parGen(QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>"));
    withObjects.access(kAccess, readGroup(row(QStringLiteral("ANALOG INPUT"), 1, 1, 0, QStringLiteral("x"))) + writeGroup(QString()));
    TempProject empty;

    // The order matters: the project with objects is compiled first, then the empty one, then the
    // first again. State kept between compiles would show either in the empty bank or in the
    // repeated one.
    const QByteArray first = compiler::Compile_Banks(12, withObjects.path(), QString()).files.at(0).bytes;
    const QByteArray emptyBank = compiler::Compile_Banks(12, empty.path(), QString()).files.at(0).bytes;
    QCOMPARE(compiler::Compile_Banks(12, withObjects.path(), QString()).files.at(0).bytes, first);
    // Nothing of the earlier compile (objects, long names) reaches the next one.
    QCOMPARE(emptyBank.left(67584), QByteArray(67584, '\0'));
    // The count of analog inputs is back at 0 as well, although the compile before it had one.
    checkBytes(emptyBank, QStringLiteral("A+132=00000000"), kBlockA);
}

QTEST_GUILESS_MAIN(TestCompileBanks)
#include "tst_compile_banks.moc"
