// What the Ethernet update hands the updater: the parameter file (compared
// as a parsed tree) and the TCP_ updaters' argument lists.

#include "access/CheckedTables.h"
#include "compiler/CompileError.h"
#include "compiler/EthernetUpdate.h"
#include "compiler/SentIdentity.h"
#include "core/LanguageTable.h"
#include "parameters/ParGenFile.h"
#include "compiler_fixtures.h"

#include <QtTest>

using namespace compiler_test;

namespace {

// "path=text" for every leaf, repeated elements numbered from 0: Operation[1].
QStringList flatten(const core::XmlElement &e, const QString &path = QString())
{
    // An element without children counts as a leaf even when its text is empty. That is why the
    // tests can expect "Operations=" for an empty list and "Protections/Protection=" for an empty
    // code.
    QStringList lines;
    if (e.children().empty()) {
        lines << path + QLatin1Char('=') + e.text();
        return lines;
    }
    // Counts the elements of each name handed out so far and thus supplies the next index.
    QHash<QString, int> seen;
    // The totals need a pass of their own, because the first of several equal names must already
    // know that others follow. One Protection gives "Protections/Protection", four give
    // "Protections/Protection[0]" to "[3]".
    QHash<QString, int> total;
    for (const core::XmlElement &c : e.children())
        ++total[c.name()];
    for (const core::XmlElement &c : e.children()) {
        QString name = c.name();
        // The index is looked up by the element's own name, not by the local name that is being
        // extended, so all siblings share one counter.
        if (total[name] > 1)
            name += QStringLiteral("[%1]").arg(seen[c.name()]++);
        // The root's name never enters the path: at the top level path is empty and the line
        // begins with the child's name.
        lines << flatten(c, path.isEmpty() ? name : path + QLatin1Char('/') + name);
    }
    return lines;
}

compiler::UpdateOptions optionsFrom(const QString &words)
{
    // A default UpdateOptions is not an empty one: parameterFileLayout gets firmware and
    // configuration operations from it. All four fields are therefore assigned, false included, so
    // that an absent word really means a cleared box.
    compiler::UpdateOptions o;
    o.firmware = words.contains(QLatin1String("FW"));
    o.readFirmware = words.contains(QLatin1String("FR"));
    o.configuration = words.contains(QLatin1String("PW"));
    o.readConfiguration = words.contains(QLatin1String("PR"));
    return o;
}

// Stands in for an installation and a project, each in its own temporary directory, so the
// parameter file is written away from the project's files.
struct Dirs
{
    TempProject exe;
    TempProject project;
    core::ProjectPaths paths;

    // The order counts: both directories are entered into paths before Set_Files, which gets only
    // the model.
    explicit Dirs(int model)
    {
        paths.setExeDir(exe.path(), model);
        paths.Project_Dir = project.path();
        paths.Set_Files(model);
    }

    // The temporary directories differ from run to run, so expected texts use <M>, <P> and <E>.
    // The text is taken by value because replace() edits it in place; "<P>/bin/bank1.bin" becomes
    // the bank's path in this project.
    QString expand(QString text) const
    {
        return text.replace(QLatin1String("<M>"), paths.Master_Dir)
            .replace(QLatin1String("<P>"), paths.Project_Dir)
            .replace(QLatin1String("<E>"), paths.Exe_Dir);
    }
};

const core::LanguageTable &english()
{
    return access::builtInTexts();
}

} // namespace

class TestEthernetUpdate : public QObject
{
    Q_OBJECT

private slots:
    void parameterFile_data();
    void parameterFile();
    void parameterFileLayout();
    void bacnetAddressAsCompiled_data();
    void bacnetAddressAsCompiled();
    void converterOutsideTheList_data();
    void converterOutsideTheList();
    void operationsInFull_data();
    void operationsInFull();
    void commandLines_data();
    void commandLines();
    void addresses_data();
    void addresses();
};

void TestEthernetUpdate::parameterFile_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("parGen");    // null: no ParGen.xml
    QTest::addColumn<QString>("customDv");  // null: no M_Bus_Custom_DV.xml
    QTest::addColumn<int>("operations");
    // A selection, not the whole tree: the test looks up each line but does not object to others.
    // The complete values are compared in operationsInFull.
    QTest::addColumn<QStringList>("expected"); // lines of the flattened tree

    const QString none;
    // The protection code depends on the BACnet type: 1 gives 0xED, while 0 and 2 give 0x8F in the
    // next rows. With both operations present, only the last one returns to the application.
    QTest::newRow("model 12 MS/TP, firmware and configuration")
        << 12 << 1 << QStringLiteral("FW FR PW PR") << none << none << 2
        << QStringList{"Title=Kavrel - QS52332 Ethernet Update", "IP_Address_Dev=127.0.0.7", "Boot_Port=2008",
                       "Boot_Port_Sec=2007", "Address_Protection=0x78000", "Protections/Protection=0xED",
                       "Operations/Operation[0]/Ope_FileName=<M>/sim52332.sim",
                       "Operations/Operation[0]/Ope_Start_Address=0x8000", "Operations/Operation[0]/Ope_Read_Back=1",
                       "Operations/Operation[0]/Ope_Write_CSS=1", "Operations/Operation[0]/Ope_Address_CSS=0x78100",
                       "Operations/Operation[0]/Ope_GoToApp_After=0",
                       "Operations/Operation[1]/Ope_FileName=<P>/bin/bank1.bin",
                       "Operations/Operation[1]/Ope_Start_Address=0x4F800", "Operations/Operation[1]/Ope_Bank_Type=2",
                       "Operations/Operation[1]/Ope_Write_Internal_Data=0",
                       "Operations/Operation[1]/Ope_WID_Data=0x00, 0x00, 0x00, 0x01",
                       "Operations/Operation[1]/Ope_GoToApp_After=1"};
    // With a single operation the firmware write is also the last, so its Ope_GoToApp_After is 1,
    // where it was 0 in the row above. The missing FR turns Ope_Read_Back to 0.
    QTest::newRow("model 12 BACnet/IP, firmware only, no read-back")
        << 12 << 0 << QStringLiteral("FW") << none << none << 1
        << QStringList{"Protections/Protection=0x8F", "Operations/Operation/Ope_Read_Back=0",
                       "Operations/Operation/Ope_GoToApp_After=1"};
    QTest::newRow("model 12 second MS/TP variant counts as other")
        << 12 << 2 << QStringLiteral("PW PR") << none << none << 1
        << QStringList{"Protections/Protection=0x8F", "Operations/Operation/Ope_FileName=<P>/bin/bank1.bin",
                       "Operations/Operation/Ope_Read_Back=1"};
    QTest::newRow("model 17 configuration address")
        << 17 << 0 << QStringLiteral("PW") << none << none << 1
        << QStringList{"Protections/Protection=0x11B", "Operations/Operation/Ope_Start_Address=0x57800",
                       "Operations/Operation/Ope_Read_Back=0"};
    QTest::newRow("model 21 four codes and internal data")
        << 21 << 1 << QStringLiteral("FW PW") << none << none << 2
        << QStringList{"Protections/Protection[0]=0x17E", "Protections/Protection[3]=0x181",
                       "Operations/Operation[0]/Ope_FileName=<M>/sim52313.sim",
                       "Operations/Operation[1]/Ope_Write_Internal_Data=1"};
    QTest::newRow("model 20 edition operations")
        << 20 << 0 << QStringLiteral("FW FR PW PR") << none << none << 2
        << QStringList{"Title=Kavrel - QSXDV001 Ethernet Update", "Address_Protection=0x50000", "Protections/Protection=",
                       "Operations/Operation[0]/Ope_FileName=<M>/sim52311.sim",
                       "Operations/Operation[0]/Ope_Address_CSS=0x50100",
                       "Operations/Operation[1]/Ope_FileName=<P>/bin/bank3.bin",
                       "Operations/Operation[1]/Ope_Start_Address=0x50800",
                       "Operations/Operation[1]/Ope_WID_Data=", "Operations/Operation[1]/Ope_GoToApp_After=1"};
    // Covers two sets of operations in one file, told apart by Ope_Protection_Enabled. Bank 3
    // belongs to the codes 0x198 and 0x199, banks 1 and 2 to the other hardware.
    QTest::newRow("model 1, both kinds of hardware")
        << 1 << 0 << QStringLiteral("FW FR PW PR") << none << none << 5
        << QStringList{"Title=Kavrel - QS52311 Ethernet Update", "Boot_Port=2007", "Protections/Protection[0]=0x85",
                       "Protections/Protection[2]=0x199",
                       "Operations/Operation[0]/Ope_FileName=<M>/sim52311.sim",
                       "Operations/Operation[0]/Ope_WID_Address=0x78200",
                       "Operations/Operation[1]/Ope_Protection_Enabled=0x198, 0x199",
                       "Operations/Operation[1]/Ope_FileName=<M>/Sim52311_R508.sim",
                       "Operations/Operation[1]/Ope_WID_Address=0x78300",
                       "Operations/Operation[2]/Ope_FileName=<P>/bin/bank1.bin",
                       "Operations/Operation[2]/Ope_Start_Address=0x50000",
                       "Operations/Operation[2]/Ope_GoToApp_After=0",
                       "Operations/Operation[3]/Ope_Start_Address=0x60000",
                       "Operations/Operation[4]/Ope_Protection_Enabled=0x198, 0x199",
                       "Operations/Operation[4]/Ope_FileName=<P>/bin/bank3.bin",
                       "Operations/Operation[4]/Ope_Start_Address=0x4F800",
                       "Operations/Operation[4]/Ope_Port_Sec=2007"};
    // The configuration boxes alone give two operations here: bank 3 goes to the device's update
    // address, bank 4 to the BACnet address, which without ParGen.xml is the default 192.168.0.5.
    QTest::newRow("model 1001 without ParGen.xml")
        << 1001 << 0 << QStringLiteral("PW PR") << none << none << 2
        << QStringList{"Protections/Protection=0x14D", "Operations/Operation[0]/Ope_GoToApp_After=0",
                       "Operations/Operation[1]/Ope_IP_Address=192.168.0.5", "Operations/Operation[1]/Ope_Port=10000",
                       "Operations/Operation[1]/Ope_FileName=<P>/bin/bank4.bin",
                       "Operations/Operation[1]/Ope_Start_Address=0x400", "Operations/Operation[1]/Ope_Memory_Type=2",
                       "Operations/Operation[1]/Ope_GoToApp_Before=1"};
    QTest::newRow("model 1001 with ParGen.xml lacking a part")
        << 1001 << 0 << QStringLiteral("PW") << QStringLiteral("<BACnet_IP1>10</BACnet_IP1><BACnet_IP2> 1</BACnet_IP2>")
        << QStringLiteral("<Type_Converter><Index>3</Index></Type_Converter>") << 2
        << QStringList{"Protections/Protection=0x185", "Operations/Operation[1]/Ope_IP_Address=10.1.0.5"};
    QTest::newRow("model 1002 last index")
        << 1002 << 0 << QStringLiteral("FW") << none << QStringLiteral("<Type_Converter><Index>4</Index></Type_Converter>")
        << 1 << QStringList{"Protections/Protection=0x1A8", "Address_Protection=0x50000"};
    // The unclosed element makes the whole file malformed, so its index 2 is not used and the
    // update still goes ahead.
    QTest::newRow("model 1003 broken device list")
        << 1003 << 0 << QStringLiteral("FW") << none << QStringLiteral("<Type_Converter><Index>2</Index>") << 1
        << QStringList{"Protections/Protection=0x1CA"};
    // No operation leaves Operations without children, which flatten() reports as a leaf with
    // empty text.
    QTest::newRow("no option boxes") << 12 << 0 << QString() << none << none << 0
                                     << QStringList{"Operations="};
}

void TestEthernetUpdate::parameterFile()
{
    QFETCH(int, model);
    QFETCH(int, bacnetType);
    QFETCH(QString, options);
    QFETCH(QString, parGen);
    QFETCH(QString, customDv);
    QFETCH(int, operations);
    QFETCH(QStringList, expected);

    Dirs dirs(model);
    dirs.project.parGen(parGen);
    // A null text means no file at all, which is a different case from a file whose list is empty
    // or malformed.
    if (!customDv.isNull())
        dirs.project.write(QStringLiteral("M_Bus_Custom_DV.xml"),
                           QStringLiteral("<M_Bus_Custom>%1</M_Bus_Custom>").arg(customDv).toUtf8());

    const QString address = QStringLiteral("127.0.0.7");
    // Model 1 has its own function, which returns a document directly. The other one returns an
    // optional and is dereferenced unasked, so rows of this table must use a converter index that
    // is not refused.
    const core::XmlDocument doc = model == 1
        ? compiler::Compile_XML_Parameter_311(address, optionsFrom(options), dirs.paths)
        : *compiler::Compile_XML_Parameter(model, bacnetType, address, optionsFrom(options), dirs.paths, english());

    // Written and read back, as the updater will read it.
    const QString file = compiler::parameterFilePath(dirs.paths.Exe_Dir);
    QVERIFY(doc.save(file));
    core::XmlDocument read;
    QCOMPARE(core::XmlDocument::load(file, read), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(read.root().name(), QStringLiteral("Ethernet_Update"));
    QVERIFY(!read.trailingComment());
    // The raw bytes are looked at as well, because a parsed tree would hide a declaration or byte
    // order mark in front of the root element.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.readAll().startsWith("<Ethernet_Update>"));

    const core::XmlElement *ops = read.root().child(QStringLiteral("Operations"));
    QVERIFY(ops);
    // The exact count makes up for the partial line list: an additional operation would otherwise
    // go unnoticed.
    QCOMPARE(int(ops->children().size()), operations);
    const QStringList lines = flatten(read.root());
    // The lookup wants the whole line, so a value that merely begins alike does not match. On
    // failure the complete tree is printed along with the missing line.
    for (const QString &line : expected)
        QVERIFY2(lines.contains(dirs.expand(line)), qPrintable(dirs.expand(line) + QStringLiteral("\n") + lines.join('\n')));
}

// The second operation of model 1001 sends to the address the converter
// answers at, as the compile reads ParGen.xml: a missing file or part is the
// communication editor's default, and a file that editor refuses stops the
// update with its message, as it stops the compile.
void TestEthernetUpdate::bacnetAddressAsCompiled_data()
{
    QTest::addColumn<QString>("parGen");   // null: no ParGen.xml
    QTest::addColumn<QString>("address");  // empty: refused
    QTest::newRow("no file") << QString() << QStringLiteral("192.168.0.5");
    QTest::newRow("no key") << QStringLiteral("<BACnet_PORT>47808</BACnet_PORT>") << QStringLiteral("192.168.0.5");
    // Hex and a leading blank or zero are accepted: 0x0A gives 10 and " 07" gives 7. Parts 2 and 4
    // are missing and come from the default, which makes 10.168.7.5.
    QTest::newRow("parts as typed") << QStringLiteral("<BACnet_IP1>0x0A</BACnet_IP1><BACnet_IP3> 07</BACnet_IP3>")
                                    << QStringLiteral("10.168.7.5");
    // The counterpart to the row above: a blank before the number passes, one after it is refused.
    QTest::newRow("blank after a part") << QStringLiteral("<BACnet_IP4>9 </BACnet_IP4>") << QString();
    QTest::newRow("part above 255") << QStringLiteral("<BACnet_IP1>300</BACnet_IP1>") << QString();
}

void TestEthernetUpdate::bacnetAddressAsCompiled()
{
    QFETCH(QString, parGen);
    QFETCH(QString, address);
    Dirs dirs(1001);
    dirs.project.parGen(parGen);
    // Checks the expected address of the "no file" row against the editor's own defaults, so the
    // literal in the table cannot drift from them.
    if (parGen.isNull()) {
        const parameters::ParGenValues defaults = parameters::editorDefaults(1001);
        QStringList parts;
        for (int i = 1; i <= 4; ++i)
            parts << defaults.value(QStringLiteral("BACnet_IP%1").arg(i));
        QCOMPARE(parts.join(QLatin1Char('.')), address);
    }
    // Remains empty when the file is accepted, and the last comparisons below count on that.
    QString editorMessage;
    QCOMPARE(!parameters::readCheckedParGen(dirs.paths.File_ParGen, 1001, access::builtInTexts(), &editorMessage),
             address.isEmpty());
    // Both texts start empty and only one gets filled: written when the update file is made,
    // stopped when the compile throws. Comparing both afterwards covers either outcome without a
    // branch.
    QString written;
    QString stopped;
    try {
        // Only the configuration is ticked, which gives model 1001 two operations; the one with
        // the BACnet address is then at index 1.
        const core::XmlDocument doc = *compiler::Compile_XML_Parameter(1001, 0, QStringLiteral("127.0.0.7"),
                                                                       optionsFrom(QStringLiteral("PW")), dirs.paths,
                                                                       english());
        written = doc.root().child(QStringLiteral("Operations"))->children().at(1).childText(QStringLiteral("Ope_IP_Address"));
    } catch (const compiler::CompileError &e) {
        stopped = e.message();
    }
    QCOMPARE(written, address);
    // A refusal must carry the editor's wording exactly, and an accepted file must leave both
    // messages empty.
    QCOMPARE(stopped, editorMessage);
    // The address the question before sending names.
    if (!address.isEmpty())
        QCOMPARE(compiler::sentIdentity(1001, dirs.paths.File_ParGen)->address, written);
}

void TestEthernetUpdate::converterOutsideTheList_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("customDv");   // null: no M_Bus_Custom_DV.xml
    QTest::addColumn<QString>("refusal");    // empty: the update goes ahead
    const QString lead = QStringLiteral("The update was not started: the device list names a converter outside its "
                                        "list (index 0 to 4): ");
    // Takes the index as text rather than as a number, so that "x" can be tested along with real
    // values.
    const auto index = [](const char *text) {
        return QStringLiteral("<Type_Converter><Index>%1</Index></Type_Converter>").arg(QLatin1String(text));
    };
    QTest::newRow("1002, index 7") << 1002 << index("7") << lead + "\"7\"";
    QTest::newRow("1001, index -1") << 1001 << index("-1") << lead + "\"-1\"";
    // Together with the next row this marks the upper limit: 5 is the first index refused, 4 the
    // last accepted.
    QTest::newRow("1003, index 5") << 1003 << index("5") << lead + "\"5\"";
    QTest::newRow("1003, index 4") << 1003 << index("4") << QString();
    // Read as the configuration window reads it: no number is the first converter.
    QTest::newRow("1001, no number") << 1001 << index("x") << QString();
    QTest::newRow("1001, no list") << 1001 << QString() << QString();
    QTest::newRow("1001, list not well-formed") << 1001 << QStringLiteral("<Type_Converter>") << QString();
    // The same index 7 that stops model 1002 has no effect here, so the refusal depends on the
    // model and not merely on the file's content.
    QTest::newRow("model 21 has no converter list") << 21 << index("7") << QString();
}

void TestEthernetUpdate::converterOutsideTheList()
{
    QFETCH(int, model);
    QFETCH(QString, customDv);
    QFETCH(QString, refusal);
    Dirs dirs(model);
    if (!customDv.isNull())
        dirs.project.write(QStringLiteral("M_Bus_Custom_DV.xml"),
                           QStringLiteral("<M_Bus_Custom>%1</M_Bus_Custom>").arg(customDv).toUtf8());
    // The parameter file itself refuses, so that every caller gets the refusal.
    QString refused;
    // The refusal comes back through the last argument together with an empty optional, whereas
    // the ParGen error in bacnetAddressAsCompiled is thrown. A caller has to be ready for both
    // ways.
    const auto doc = compiler::Compile_XML_Parameter(model, 0, QStringLiteral("127.0.0.7"), compiler::UpdateOptions(),
                                                     dirs.paths, english(), &refused);
    QCOMPARE(doc.has_value(), refusal.isEmpty());
    // Also proves the accepted rows, where the text must stay empty.
    QCOMPARE(refused, refusal);
}

// Fixes the names and order of the elements, which the flattened comparison above leaves open
// because it only looks for single lines.
void TestEthernetUpdate::parameterFileLayout()
{
    Dirs dirs(1001);
    const core::XmlDocument doc = *compiler::Compile_XML_Parameter(1001, 0, QStringLiteral("127.0.0.7"),
                                                                   compiler::UpdateOptions(), dirs.paths, english());
    QStringList top;
    for (const core::XmlElement &c : doc.root().children())
        top << c.name();
    QCOMPARE(top, (QStringList{"Version", "Title", "IP_Address_Dev", "Application_Port", "Boot_Port", "Boot_Port_Sec",
                               "Address_Protection", "Protections", "Operations"}));
    const auto names = [](const core::XmlElement &op) {
        QStringList n;
        for (const core::XmlElement &c : op.children())
            n << c.name();
        return n;
    };
    // These twenty names are the key to the "|" lines in operationsInFull_data: the values there
    // stand in this order.
    const QStringList full{"Ope_Protection_Enabled", "Ope_GoToBoot_Before", "Ope_GoToApp_Before", "Ope_IP_Address",
                           "Ope_Port", "Ope_Port_Sec", "Ope_Erase_Memory", "Ope_FileName", "Ope_Start_Address",
                           "Ope_Memory_Type", "Ope_Bank_Type", "Ope_Read_Back", "Ope_Write_CSS", "Ope_Address_CSS",
                           "Ope_Command_CSS", "Ope_Write_Internal_Data", "Ope_WID_Address", "Ope_WID_Command",
                           "Ope_WID_Data", "Ope_GoToApp_After"};
    const auto &ops = doc.root().child(QStringLiteral("Operations"))->children();
    // The default options yield the firmware, the bank 3 and the bank 4 operation, in that order.
    QCOMPARE(int(ops.size()), 3);
    QCOMPARE(names(ops[0]), full);
    QCOMPARE(names(ops[1]), full);
    // The operation sent to the BACnet address has no second port, so it holds 19 elements instead
    // of 20.
    QStringList withoutPortSec = full;
    withoutPortSec.removeOne(QStringLiteral("Ope_Port_Sec"));
    QCOMPARE(names(ops[2]), withoutPortSec);
    // The file of model 1 has no second boot port in its header, which is why its header in
    // operationsInFull_data has six values and not seven.
    QVERIFY(!compiler::Compile_XML_Parameter_311(QStringLiteral("127.0.0.7"), compiler::UpdateOptions(), dirs.paths)
                 .root().child(QStringLiteral("Boot_Port_Sec")));
}

// Every value of every operation kind, read off the operation tables. The
// options "FW PW PR" make the firmware and configuration read-backs differ
// (RF "0", RC "1") and AF "0".
void TestEthernetUpdate::operationsInFull_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("header");     // the root's leaves before Protections
    QTest::addColumn<QStringList>("operations"); // each: the values in element order, "|" between

    // In order: version, title, device address, application port, boot port, second boot port and
    // protection address.
    const QStringList general{"1000", "Kavrel - QS52332 Ethernet Update", "127.0.0.7", "10000", "2008", "2007", "0x78000"};
    // An empty place between two bars is an element with empty text. The first line starts with an
    // empty Ope_Protection_Enabled, then 0 and 0, an empty Ope_IP_Address, the ports 2008 and
    // 2007, and so on to Ope_GoToApp_After.
    QTest::newRow("model 12: F and C")
        << 12 << general
        << QStringList{"|0|0||2008|2007|0|<M>/sim52332.sim|0x8000|0|1|0|1|0x78100|0x0B|0|0x78200|0x0B||0",
                       "|0|0||2008|2007|0|<P>/bin/bank1.bin|0x4F800|0|2|1|0|0x50100|0x0B|0|0x78200|0x0B|"
                       "0x00, 0x00, 0x00, 0x01|1"};
    QTest::newRow("model 21: C writes internal data")
        << 21
        << QStringList{"1000", "Kavrel - QS52313 Ethernet Update", "127.0.0.7", "10000", "2008", "2007", "0x78000"}
        << QStringList{"|0|0||2008|2007|0|<M>/sim52313.sim|0x8000|0|1|0|1|0x78100|0x0B|0|0x78200|0x0B||0",
                       "|0|0||2008|2007|0|<P>/bin/bank1.bin|0x4F800|0|2|1|0|0x50100|0x0B|1|0x78200|0x0B|"
                       "0x00, 0x00, 0x00, 0x01|1"};
    // The third line is one value shorter because it lacks Ope_Port_Sec: after port 10000 comes
    // Ope_Erase_Memory. No operation here returns to the application afterwards; the last one has
    // Ope_GoToApp_Before set instead.
    QTest::newRow("model 1001: EF, EC and E4")
        << 1001
        << QStringList{"1000", "Kavrel - QS52337 Ethernet Update", "127.0.0.7", "10000", "2008", "2007", "0x50000"}
        << QStringList{"|0|0||2008|2007|0|<M>/sim52337.sim|0x8000|0|1|0|1|0x50100|0x0B|0|0x78200|0x0B||0",
                       "|0|0||2008|2007|0|<P>/bin/bank3.bin|0x50800|0|2|1|0|0x50100|0x0B|0|0x78200|0x0B||0",
                       "|0|1|192.168.0.5|10000|0|<P>/bin/bank4.bin|0x400|2|2|1|0|0x50100|0x0B|0|0x78200|0x0B||0"};
    QTest::newRow("model 1002: EF and EC")
        << 1002
        << QStringList{"1000", "Kavrel - QS52339 Ethernet Update", "127.0.0.7", "10000", "2008", "2007", "0x50000"}
        << QStringList{"|0|0||2008|2007|0|<M>/sim52339.sim|0x8000|0|1|0|1|0x50100|0x0B|0|0x78200|0x0B||0",
                       "|0|0||2008|2007|0|<P>/bin/bank3.bin|0x50800|0|2|1|0|0x50100|0x0B|0|0x78200|0x0B||1"};
    // Two lines end in 1, one for each kind of hardware: bank 2 is the last operation for 0x85 and
    // bank 3 the last for 0x198 and 0x199.
    QTest::newRow("model 1: FA, FR, C1, C2 and C3")
        << 1 << QStringList{"1000", "Kavrel - QS52311 Ethernet Update", "127.0.0.7", "10000", "2007", "0x78000"}
        << QStringList{"0x85|0|0||2008|2007|0|<M>/sim52311.sim|0x8000|0|1|0|1|0x78100|0x0B|0|0x78200|0x0B||0",
                       "0x198, 0x199|0|0||2008|2007|0|<M>/Sim52311_R508.sim|0x8000|0|1|0|1|0x78100|0x0B|0|0x78300|0x0B||0",
                       "0x85|0|0||2008|2007|0|<P>/bin/bank1.bin|0x50000|0|2|1|0|0x50100|0x0B|0|0x78300|0x0B||0",
                       "0x85|0|0||2008|2007|0|<P>/bin/bank2.bin|0x60000|0|2|1|0|0x50100|0x0B|0|0x78300|0x0B||1",
                       "0x198, 0x199|0|0||2008|2007|0|<P>/bin/bank3.bin|0x4F800|0|2|1|0|0x50100|0x0B|0|0x78300|0x0B||1"};
}

void TestEthernetUpdate::operationsInFull()
{
    QFETCH(int, model);
    QFETCH(QStringList, header);
    QFETCH(QStringList, operations);

    Dirs dirs(model);
    const QString address = QStringLiteral("127.0.0.7");
    const compiler::UpdateOptions options = optionsFrom(QStringLiteral("FW PW PR"));
    const core::XmlDocument doc = model == 1 ? compiler::Compile_XML_Parameter_311(address, options, dirs.paths)
                                             : *compiler::Compile_XML_Parameter(model, 0, address, options, dirs.paths,
                                                                                english());
    QStringList leaves;
    // Stops at Protections, because the elements from there on have children and are no plain
    // header values. A header element moved behind it would be missing from leaves and fail the
    // comparison.
    for (const core::XmlElement &c : doc.root().children()) {
        if (c.name() == QLatin1String("Protections"))
            break;
        leaves << c.text();
    }
    QCOMPARE(leaves, header);

    const auto &ops = doc.root().child(QStringLiteral("Operations"))->children();
    QCOMPARE(int(ops.size()), operations.size());
    // Empty values are joined too, so a missing or additional element shifts the bars and shows
    // up, even where its text would be empty.
    for (int i = 0; i < operations.size(); ++i) {
        QStringList values;
        for (const core::XmlElement &c : ops[std::size_t(i)].children())
            values << c.text();
        QCOMPARE(values.join(QLatin1Char('|')), dirs.expand(operations[i]));
    }
}

void TestEthernetUpdate::commandLines_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    // The arguments go by position: address, port, the four option words, firmware file,
    // configuration bank and last the BACnet type.
    QTest::newRow("model 3, bank and BACnet type")
        << 3 << 0 << QStringLiteral("FW FR PW PR") << QStringLiteral("<E>/TCP_52324_Update.exe")
        << QStringList{"127.0.0.7", "2007", "FW", "FR", "PW", "PR", "<M>/sim52324.sim", "<P>/bin/bank1.bin", "0"};
    // A cleared box is passed as NO and not left out, since dropping it would shift every argument
    // after it.
    QTest::newRow("model 2016, its own updater name")
        << 2016 << 1 << QStringLiteral("FW PW") << QStringLiteral("<E>/TCP_52341_Pralvo_Update.exe")
        << QStringList{"127.0.0.7", "2007", "FW", "NO", "PW", "NO", "<M>/sim52341.sim", "<P>/bin/bank1.bin", "1"};
    // No configuration is compiled for model 10: whatever the boxes say, the
    // updater is told to write and read none; the bin directory keeps its place.
    QTest::newRow("model 10 without compile path: firmware only")
        << 10 << 0 << QStringLiteral("FW FR PW PR") << QStringLiteral("<E>/TCP_52330_Update.exe")
        << QStringList{"127.0.0.7", "2007", "FW", "FR", "NO", "NO", "<M>/sim52330.sim", "<P>/bin"};
    // These updaters take nothing on the command line; what they need stands in the parameter
    // file, so the boxes do not show here.
    QTest::newRow("model 12 reads the parameter file")
        << 12 << 0 << QStringLiteral("FW") << QStringLiteral("<E>/Ethernet_Update.exe") << QStringList{};
    QTest::newRow("model 1 reads the parameter file")
        << 1 << 0 << QStringLiteral("FW") << QStringLiteral("<E>/Ethernet_Update.exe") << QStringList{};
}

void TestEthernetUpdate::commandLines()
{
    QFETCH(int, model);
    QFETCH(int, bacnetType);
    QFETCH(QString, options);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    Dirs dirs(model);
    QCOMPARE(compiler::updaterProgram(model, dirs.paths.Exe_Dir), dirs.expand(program));
    QStringList expected;
    for (const QString &a : arguments)
        expected << dirs.expand(a);
    // The whole lists are compared, so the order and number of arguments count as much as their
    // texts.
    QCOMPARE(compiler::updaterArguments(model, bacnetType, QStringLiteral("127.0.0.7"), optionsFrom(options), dirs.paths),
             expected);
}

void TestEthernetUpdate::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("plain") << QStringLiteral("127.0.0.1") << true << QStringLiteral("127.0.0.1");
    QTest::newRow("blanks around parts") << QStringLiteral(" 127. 0 .0.9 ") << true << QStringLiteral("127.0.0.9");
    // A leading zero does not mean octal: 010 is read as 10, not 8, and 000 as 0, while 0x0A is
    // read as hex and also gives 10.
    QTest::newRow("leading zeros and hex") << QStringLiteral("127.000.0x0A.010") << true << QStringLiteral("127.0.10.10");
    QTest::newRow("three parts") << QStringLiteral("10.0.0") << false << QString();
    QTest::newRow("part above 255") << QStringLiteral("1.2.3.256") << false << QString();
    QTest::newRow("five parts") << QStringLiteral("1.2.3.4.5") << false << QString();
    QTest::newRow("negative part") << QStringLiteral("1.-2.3.4") << false << QString();
    QTest::newRow("empty part") << QStringLiteral("1..3.4") << false << QString();
    // The last part is "4 -x", which is no number as a whole. Refusing it keeps extra words out of
    // the address that later becomes an updater argument.
    QTest::newRow("option in a part") << QStringLiteral("1.2.3.4 -x") << false << QString();
}

void TestEthernetUpdate::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, normalised);

    // Valid_IP needs four places for the parts; only its verdict is examined here, the joined form
    // being tested through normalisedAddress below.
    QString a, b, c, d;
    QCOMPARE(compiler::Valid_IP(text, a, b, c, d), valid);
    const QStringList parts = text.split(QLatin1Char('.'));
    // normalisedAddress takes exactly four parts, so the texts with three or five are tested with
    // Valid_IP alone.
    if (parts.size() == 4) {
        const auto n = compiler::normalisedAddress(parts[0], parts[1], parts[2], parts[3]);
        // Both functions must judge alike, or an address accepted in one place would be refused in
        // the other.
        QCOMPARE(n.has_value(), valid);
        if (n)
            QCOMPARE(*n, normalised);
    }
}

QTEST_GUILESS_MAIN(TestEthernetUpdate)
#include "tst_ethernet_update.moc"
