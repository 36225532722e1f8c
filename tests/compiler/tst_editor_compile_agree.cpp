// The table editors and the compilers read the same files alike: a missing
// attribute takes the value the editor shows, and a check box counts as
// ticked in the grid, in the editor's check and in the bank alike.

#include "access/BACnetBDT.h"
#include "access/BACnetObjects.h"
#include "access/CANopenAccess.h"
#include "access/KNXAccess.h"
#include "access/ModbusRequests.h"
#include "access/PGNTables.h"
#include "access/SNMPManager.h"
#include "access/SNMPTrap.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/TableModel.h"
#include "compiler_fixtures.h"
#include "core/ParGenView.h"
#include "core/ProjectPaths.h"
#include "parameters/ParGenFile.h"

#include <QtTest>

using namespace compiler_test;

namespace {

// The data tables carry these values as int, since QFETCH reads back the column type, and each
// test casts them to Editor again before building a Setup.
enum Editor { ModbusRtu, ModbusTcp, Knx, SnmpManager, SnmpAgent, Bdt, CANopenPdo, BacnetObjects, J1939Receive };

// Picks the descriptor that drives the editor side: its file path, grids, optional prepare step
// and optional check. BacnetObjects is the one case here that needs the model; the others ignore
// it.
access::EditorDesc editorDesc(Editor editor, int model)
{
    switch (editor) {
    case ModbusRtu: return access::SetAccess_Desc();
    case ModbusTcp: return access::SetAccessTCP_Desc();
    case Knx: return access::KNX_Access_Desc();
    case SnmpManager: return access::SNMP_Manager_Desc({});
    case SnmpAgent: return access::SNMP_Trap_Desc({});
    case Bdt: return access::BACnet_BDT_Desc();
    case CANopenPdo: return access::CANopen_Desc(access::CANopen::Table::Pdo);
    case BacnetObjects: return access::BACnet_SetAccess_ModSlave_Desc(model);
    case J1939Receive: return access::PGN_Desc(access::PgnTable::ReceiveJ1939);
    }
    // Reached only with a value outside the enum. The switch has no default, so a new enumerator
    // needs its own case or it ends up here with an empty descriptor.
    return {};
}

// A project with ParGen.xml and one access file, read and written as the
// editor does and compiled as "Update Device" does.
struct Setup
{
    Editor editor;
    int model;
    QString parGen;

    // Owns the directory that every path below points into, so a Setup works on its own files and
    // the rows of a data table cannot see each other's.
    TempProject project;
    core::ProjectPaths paths;
    access::EditorDesc desc;

    // The descriptor is built from the parameters e and m, so it does not depend on the order in
    // which the members are declared.
    Setup(Editor e, int m, const QString &p) : editor(e), model(m), parGen(p), desc(editorDesc(e, m))
    {
        project.parGen(parGen);
        paths.Project_Dir = project.path();
        // Set_Files is handed only the model, so the project directory has to be in paths before
        // this call; file() and open() rely on the result.
        paths.Set_Files(model);
    }

    QString file() const { return desc.path(paths); }
    // Only the file name of the descriptor's path is kept, because the temporary project supplies
    // the directory. Each call replaces the previous text, so whoever needs an earlier bank must
    // compile before writing again.
    void write(const QString &text) const { project.write(QFileInfo(file()).fileName(), text.toUtf8()); }

    // The column of a grid that holds an attribute.
    int column(int grid, const char *attribute) const
    {
        // The comparison is exact, case included: the attribute names in the data tables must be
        // spelled as the descriptor spells them.
        const auto &columns = desc.grids.at(grid).columns;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).attribute == QLatin1String(attribute))
                return c;
        }
        // Tells that the grid has no column for the attribute; 0 cannot serve for this because it
        // is a valid column.
        return -1;
    }

    // The tables as the editor opens them, sized and limited as at opening.
    QVector<access::TableData> open(access::OpenSetup *setup) const
    {
        // Prepare is optional. Where it exists it must run before the tables are made, since it
        // may fill the row counts used just below and the limits that check() passes on.
        if (desc.prepare) {
            // Kept as a named document so that its root lives as long as the view built on it.
            const core::XmlDocument shown = parameters::shownParGen(paths.File_ParGen, model);
            desc.prepare(core::ParGenView(shown.root()), model, *setup);
        }
        QVector<access::TableData> tables;
        for (int g = 0; g < desc.grids.size(); ++g) {
            // A row count set by prepare wins; a grid beyond the end of setup->rows falls back to
            // the descriptor. With one entry in rows and two grids, grid 0 takes the entry and
            // grid 1 its descriptor's count.
            const int rows = g < setup->rows.size() ? setup->rows[g] : desc.grids[g].rows;
            tables.append(access::TableData(rows, int(desc.grids[g].columns.size())));
        }
        // The addresses are collected in a second loop, once the vector has stopped growing; an
        // append may move the tables and would leave earlier pointers dangling.
        QVector<access::TableData *> targets;
        for (access::TableData &t : tables)
            targets.append(&t);
        access::readTableFile(desc, file(), targets);
        return tables;
    }

    // The result points into the caller's vector and owns nothing, so that vector must stay alive
    // and unchanged while the pointers are in use. Both callers hold it in a const local.
    static QVector<const access::TableData *> pointers(const QVector<access::TableData> &tables)
    {
        QVector<const access::TableData *> p;
        for (const access::TableData &t : tables)
            p.append(&t);
        return p;
    }

    // The editor's check over the opened tables; its rule entry, 0 when it accepts.
    int check() const
    {
        // The file is opened afresh on each call, so the verdict belongs to whatever write() or
        // saveAsEditor() last put on disk, not to an earlier opening.
        access::OpenSetup setup;
        const QVector<access::TableData> tables = open(&setup);
        // A descriptor without a check accepts everything, which reads as 0 like a passed check.
        if (!desc.check)
            return 0;
        // The limits are read after open() has had its chance to fill them; building this argument
        // before opening would check against an unprepared setup.
        const auto error = desc.check({model, pointers(tables), setup.limits});
        return error ? error->ruleEntry : 0;
    }

    // Opens the file and saves it unchanged, as OK does after the check.
    void saveAsEditor() const
    {
        access::OpenSetup setup;
        const QVector<access::TableData> tables = open(&setup);
        QString error;
        // QVERIFY2 leaves only this helper when it fails. The failure is recorded, but the calling
        // test carries on with its next statement.
        QVERIFY2(access::writeTableFile(desc, model, file(), pointers(tables), &error), qPrintable(error));
    }

    // The banks, or the compile's message.
    QByteArray compile() const
    {
        // Compiles from the project directory rather than from opened tables, so it reads the same
        // file on disk that open() reads.
        const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
        // Failure and success share one return type: the tests recognise a refusal by the leading
        // "error", and can compare two refusals byte for byte like two banks.
        if (!result.ok())
            return "error: " + result.error.toUtf8();
        QByteArray all;
        // The files are joined in the order the compiler lists them, so one comparison covers all
        // of them. File names and the borders between files do not take part.
        for (const compiler::BankFile &f : result.files)
            all += f.bytes;
        return all;
    }
};

// Given to the BDT rows of model 0 as ParGen content; the BDT row of model 1001 runs without it.
const QString kBbmdOn = QStringLiteral("<BACnet_EN_BBMD>1</BACnet_EN_BBMD>");

// Both texts go in through one two-argument arg() call, which does not search inserted text again.
// A "%1" inside a row therefore survives as the placeholder a test fills later. An omitted
// writeRow leaves Modbus_Write empty.
QString modbusFile(const QString &readRow, const QString &writeRow = QString())
{
    return QStringLiteral("<BACnet_to_Modbus><Modbus_Read>%1</Modbus_Read><Modbus_Write>%2</Modbus_Write>"
                          "</BACnet_to_Modbus>")
        .arg(readRow, writeRow);
}
// Holds neither Endian nor Float_Conv, Operation or OnChange, so that each test row adds just the
// attributes it is about and no attribute occurs twice.
const QString kModbusRow = QStringLiteral("Slave_ID=\"1\" Type=\"Holding Register\" Address=\"100\" NPoint=\"2\" "
                                          "PollTime=\"1000\" MaxError=\"3\" Position=\"0\" Bit=\"0\" Mnemonic=\"m\"");
// Built from kModbusRow, which must stay defined above it: constants of one source file are
// initialised in the order of their definitions.
const QString kTcpRow = QStringLiteral("IP_Address=\"127.0.0.1\" Port=\"502\" ") + kModbusRow;

// Enable, Priority and On_Timer are absent from the fixed part, so the caller decides which are
// missing. The row sits in KNX_in_Write, which the data tables address as grid 0 although
// KNX_in_Read comes first in the text.
QString knxFile(const QString &attrs)
{
    return QStringLiteral("<BACnet_to_KNX><KNX_in_Read/><KNX_in_Write><row Source_Address=\"1.1.10\" "
                          "Destination_Address=\"1/2/3\" APCI=\"Write\" Format=\"None\" Extended=\"N\" ReTest=\"N\" "
                          "On_Command=\"N\" On_Change=\"N\" Poll_Time=\"\" Bit_Mode=\"No\" Position=\"0\" Length=\"1\" "
                          "Mnemonic=\"k\" %1/></KNX_in_Write></BACnet_to_KNX>")
        .arg(attrs);
}

// Leaves out Enable, On_Timer and Time for the caller to add. The attributes written here occur
// once each, which lets the tests change one with a plain text replace.
QString managerFile(const QString &attrs)
{
    return QStringLiteral("<SNMP_Agent_Access><row IP_Address=\"127.0.0.1\" Version=\"2\" Community_String=\"public\" "
                          "OID=\"1.3.6.1.2.1.1.3.0\" Type=\"Int\" Mode=\"Get\" On_Change=\"N\" On_Command=\"N\" "
                          "Position=\"4\" Number_Bytes=\"4\" ConvertFrom=\"None\" Mnemonic=\"s\" %1/></SNMP_Agent_Access>")
        .arg(attrs);
}

QString agentFile(const QString &readAttrs, const QString &writeAttrs = QString())
{
    const QString read = QStringLiteral("<row Community_Name=\"pub\" Type=\"Int\" On_Change=\"N\" On_Command=\"N\" "
                                        "Position=\"10\" Bit=\"0\" NumBits=\"8\" Description=\"tempr\" "
                                        "IP_Address=\"127.0.0.1\" Mnemonic=\"r\" %1/>")
                             .arg(readAttrs);
    // Null and empty differ here: the default QString() gives no write row at all, while
    // QStringLiteral("") gives a write row without extra attributes, as the case of a write row
    // without Enable needs.
    const QString write = writeAttrs.isNull()
        ? QString()
        : QStringLiteral("<row Community_Name=\"pub\" Type=\"Int\" Position=\"20\" Bit=\"0\" NumBits=\"8\" "
                         "Description=\"tempw\" Mnemonic=\"w\" %1/>")
              .arg(writeAttrs);
    return QStringLiteral("<SNMP_Trap><SNMP_Trap_Read>%1</SNMP_Trap_Read><SNMP_Trap_Write>%2</SNMP_Trap_Write></SNMP_Trap>")
        .arg(read, write);
}

// Without attrs the row lacks Enable, which is the missing attribute case; the check box case
// passes Enable="%1" instead.
QString bdtFile(const QString &attrs)
{
    return QStringLiteral("<BACnet_BDT><row IP_Address=\"10.1.2.3\" SubNet_Mask=\"255.255.255.0\" Port=\"47808\" "
                          "Mnemonic=\"b\" %1/></BACnet_BDT>")
        .arg(attrs);
}

// The row is a transmit PDO, hence grid 1 in the data table. Escaping leaves "%1" alone, so
// passing that text turns the result into a template.
QString pdoFile(const QString &onChange)
{
    return QStringLiteral("<EtherNetIP_to_SDO_CANopen><Receive_PDO/><Transmit_PDO><row COB-ID=\"0x181\" Dimension=\"1\" "
                          "Address_B1=\"1\" Send_Time=\"1\" On_Change=\"%1\" Mnemonic=\"p\"/></Transmit_PDO>"
                          "</EtherNetIP_to_SDO_CANopen>")
        .arg(onChange.toHtmlEscaped());
}

QString objectsFile(const QString &swap)
{
    return QStringLiteral("<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\" "
                          "Position=\"0\" Bit=\"0\" Length=\"2\" Swap=\"%1\" Mnemonic=\"t\"/></BACnet_in_Read>"
                          "<BACnet_in_Write/></BACnet_to_Modbus>")
        .arg(swap.toHtmlEscaped());
}

// A receive PGN with Transport Protocol: its 2000 bytes pass only the
// multi-packet rules, a row without the flag counts 8 bytes.
QString pgnFile(const QString &tp)
{
    return QStringLiteral("<Receive_J1939><row DP=\"0\" PGN=\"65262\" SA=\"0\" TP=\"%1\" TP_Start=\"0\" TP_NByte=\"2000\" "
                          "Delete=\"N\" Mnemonic=\"j\"/></Receive_J1939>")
        .arg(tp.toHtmlEscaped());
}

// Swaps the type in the finished text, so it depends on the other overload writing "Analog Input"
// exactly once. The type may itself be "%1".
QString objectsFile(const QString &swap, const QString &type)
{
    return objectsFile(swap).replace(QStringLiteral("Analog Input"), type.toHtmlEscaped());
}

// An SNMPv3 request with the given authentication pass phrase.
QString v3ManagerFile(const QString &authPass)
{
    // Turns the version 2 row into a version 3 one by text replacement after adding the security
    // attributes. With "%1" as the pass phrase the placeholder passes through both arg() calls
    // unfilled, ready for the test.
    return managerFile(QStringLiteral("Enable=\"Y\" On_Timer=\"N\" Time=\"\" User=\"user1\" Auth_Pass=\"%1\" "
                                      "Priv_Pass=\"privpass1\" Security_Level=\"Auth Priv\" Auth_Mode=\"MD5\" "
                                      "Priv_Mode=\"DES\"")
                           .arg(authPass.toHtmlEscaped()))
        .replace(QStringLiteral("Version=\"2\""), QStringLiteral("Version=\"3\""));
}

} // namespace

class TestEditorCompileAgree : public QObject
{
    Q_OBJECT

private slots:
    void missingAttribute_data();
    void missingAttribute();
    void checkBoxText_data();
    void checkBoxText();
    void wordAttribute_data();
    void wordAttribute();
};

// A file lacking an attribute shows the editor's default; the editor saves
// it with that value, and both files compile to the same banks.
void TestEditorCompileAgree::missingAttribute_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("shown");

    const QString none;
    // The conversion is switched on because Endian is an attribute of converting rows; without it
    // the missing Endian would prove little.
    const QString conversion = kModbusRow + QStringLiteral(" Float_Conv=\"Y\" Operation=\"x 10\"");
    QTest::newRow("Modbus RTU conversion without Endian") << int(ModbusRtu) << 0 << none
        << modbusFile(QStringLiteral("<row %1/>").arg(conversion)) << 0 << "Endian" << "Little";
    // The row stands in the write table, so the default is looked up in grid 1 instead of grid 0.
    QTest::newRow("Modbus TCP write conversion without Endian") << int(ModbusTcp) << 3 << none
        << modbusFile(QString(), QStringLiteral("<row OnChange=\"N\" Float_Conv=\"Y\" %1/>").arg(kTcpRow)) << 1
        << "Endian" << "Little";
    QTest::newRow("KNX without Enable") << int(Knx) << 16 << none
        << knxFile(QStringLiteral("Priority=\"Low\" On_Timer=\"N\"")) << 0 << "Enable" << "Y";
    QTest::newRow("KNX without Priority") << int(Knx) << 16 << none
        << knxFile(QStringLiteral("Enable=\"Y\" On_Timer=\"N\"")) << 0 << "Priority" << "Normal";
    QTest::newRow("SNMP manager without Enable") << int(SnmpManager) << 19 << none
        << managerFile(QStringLiteral("On_Timer=\"N\" Time=\"\"")) << 0 << "Enable" << "Y";
    QTest::newRow("SNMP agent read row without Enable") << int(SnmpAgent) << 17 << none
        << agentFile(QStringLiteral("On_Timer=\"N\" Time=\"\"")) << 0 << "Enable" << "Y";
    // The read row is given Enable="N", so the write row is the only one whose Enable is left to
    // the default.
    QTest::newRow("SNMP agent write row without Enable") << int(SnmpAgent) << 17 << none
        << agentFile(QStringLiteral("Enable=\"N\" On_Timer=\"N\" Time=\"\""), QStringLiteral(""))
        << 1 << "Enable" << "Y";
    QTest::newRow("BDT without Enable (model 0, BBMD on)") << int(Bdt) << 0 << kBbmdOn << bdtFile(QString()) << 0
        << "Enable" << "Y";
    QTest::newRow("BDT without Enable (model 1001)") << int(Bdt) << 1001 << none << bdtFile(QString()) << 0
        << "Enable" << "Y";
}

void TestEditorCompileAgree::missingAttribute()
{
    QFETCH(int, editor);
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, file);
    QFETCH(int, grid);
    QFETCH(QString, attribute);
    QFETCH(QString, shown);

    Setup s(Editor(editor), model, parGen);
    s.write(file);
    // Has to be taken before saveAsEditor(), which overwrites the file that lacks the attribute.
    const QByteArray asStored = s.compile();
    // Without this, a file refused both before and after saving would give two equal error texts
    // and pass the final comparison.
    QVERIFY2(!asStored.startsWith("error"), asStored.constData());

    access::OpenSetup setup;
    // Table rows count from 1, so cell(1, ...) is the single row the fixture wrote.
    QCOMPARE(s.open(&setup).at(grid).cell(1, s.column(grid, qPrintable(attribute))), shown);
    QCOMPARE(s.check(), 0);
    s.saveAsEditor();
    // Compared as hex so that a mismatch prints readable digits instead of raw bytes.
    QCOMPARE(s.compile().toHex(), asStored.toHex());
}

// Each kind of box with each text: the tick the grid shows, the editor's
// check and the bank agree, and "Y" and "N" make a difference to each.
void TestEditorCompileAgree::checkBoxText_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("file"); // %1: the box text
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("checkTells"); // the check's verdict depends on the box
    QTest::addColumn<bool>("compiles");   // the model has a bank compiler
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");

    struct Kind
    {
        const char *name;
        Editor editor;
        int model;
        QString parGen;
        // Still a template when stored. Where a builder inserts two texts, its second one is the
        // literal "%1", which becomes the placeholder for the box; elsewhere a replace puts "%1"
        // in place of a fixed "N".
        QString file;
        int grid;
        const char *attribute;
        bool checkTells, compiles;
    };
    // Where the check tells, the row fails a rule only when the box is
    // ticked: a conversion without Endian, an enabled row with a value its
    // rules refuse, a timer without its time, a packet too long.
    const Kind kinds[] = {
        {"Modbus Float_Conv", ModbusRtu, 0, QString(),
         modbusFile(QStringLiteral("<row %1 Float_Conv=\"%2\" Endian=\"\" Operation=\"None\"/>").arg(kModbusRow, QStringLiteral("%1"))),
         0, "Float_Conv", true, true},
        {"Modbus OnChange", ModbusRtu, 0, QString(),
         modbusFile(QString(), QStringLiteral("<row %1 OnChange=\"%2\"/>").arg(kModbusRow, QStringLiteral("%1"))), 1,
         "OnChange", false, true},
        {"KNX Enable", Knx, 16, QString(),
         knxFile(QStringLiteral("Enable=\"%1\" Priority=\"Low\" On_Timer=\"N\"")).replace("APCI=\"Write\"", "APCI=\"1024\""),
         0, "Enable", true, true},
        {"KNX On_Timer", Knx, 16, QString(), knxFile(QStringLiteral("Enable=\"Y\" Priority=\"Low\" On_Timer=\"%1\"")), 0,
         "On_Timer", true, true},
        {"SNMP manager Enable", SnmpManager, 19, QString(),
         managerFile(QStringLiteral("Enable=\"%1\" On_Timer=\"N\" Time=\"\"")).replace("1.3.6.1.2.1.1.3.0", "1..3"), 0,
         "Enable", true, true},
        {"SNMP manager On_Timer", SnmpManager, 19, QString(),
         managerFile(QStringLiteral("Enable=\"Y\" On_Timer=\"%1\" Time=\"\"")), 0, "On_Timer", true, true},
        {"SNMP agent Enable", SnmpAgent, 17, QString(),
         agentFile(QStringLiteral("Enable=\"%1\" On_Timer=\"N\" Time=\"\"")).replace("tempr", "Tempr"), 0, "Enable", true,
         true},
        {"SNMP agent On_Change", SnmpAgent, 17, QString(),
         agentFile(QStringLiteral("Enable=\"Y\" On_Timer=\"N\" Time=\"\"")).replace("On_Change=\"N\"", "On_Change=\"%1\""),
         0, "On_Change", false, true},
        {"BDT Enable", Bdt, 0, kBbmdOn, bdtFile(QStringLiteral("Enable=\"%1\"")).replace("10.1.2.3", "10.1.2.300"), 0,
         "Enable", true, true},
        {"CANopen On_Change", CANopenPdo, 8, QString(), pdoFile(QStringLiteral("%1")), 1, "On_Change", false, true},
        {"BACnet Swap", BacnetObjects, 9, QString(), objectsFile(QStringLiteral("%1")), 0, "Swap", false, true},
        {"J1939 Transport Protocol", J1939Receive, 13, QString(), pgnFile(QStringLiteral("%1")), 0, "TP", true, false},
    };
    // A tick ignores case and blanks around the letter, and an empty text is no tick. The six
    // texts times the twelve kinds give 72 rows.
    const QPair<const char *, bool> texts[] = {{"Y", true}, {"y", true}, {" Y", true}, {"Y ", true}, {"N", false}, {"", false}};
    for (const Kind &k : kinds) {
        for (const auto &t : texts) {
            // The quotes in the row name keep " Y" and "Y " apart from "Y" in the test log.
            QTest::addRow("%s \"%s\"", k.name, t.first)
                << int(k.editor) << k.model << k.parGen << k.file << k.grid << QString::fromLatin1(k.attribute)
                << k.checkTells << k.compiles
                << QString::fromLatin1(t.first) << t.second;
        }
    }
}

void TestEditorCompileAgree::checkBoxText()
{
    QFETCH(int, editor);
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, file);
    QFETCH(int, grid);
    QFETCH(QString, attribute);
    QFETCH(bool, checkTells);
    QFETCH(bool, compiles);
    QFETCH(QString, text);
    QFETCH(bool, ticked);

    Setup s(Editor(editor), model, parGen);
    struct Outcome
    {
        bool shown;
        int check;
        QByteArray bank;
    };
    // Runs one box text through grid, check and compile. Each call overwrites the same file, so
    // everything is returned by value and nothing is read from disk afterwards.
    const auto outcome = [&](const QString &box) {
        s.write(file.arg(box.toHtmlEscaped()));
        access::OpenSetup setup;
        // Despite its name it holds the grid under test, which is grid 1 for Modbus OnChange and
        // CANopen. The opened table is put into the model so that the tick comes from the role the
        // view asks for.
        access::TableModel grid0(s.desc.grids.at(grid));
        grid0.table() = s.open(&setup).at(grid);
        // modelRow() translates the table's row 1 into the model's own row number; the two
        // countings are not interchangeable here.
        const QModelIndex cell = grid0.index(access::TableModel::modelRow(1), s.column(grid, qPrintable(attribute)));
        return Outcome{grid0.data(cell, Qt::CheckStateRole).toInt() == Qt::Checked, s.check(),
                       compiles ? s.compile() : QByteArray()};
    };
    // "Y" and "N" serve as references, so the test needs no stored banks: every other spelling
    // must behave exactly like one of them.
    const Outcome set = outcome(QStringLiteral("Y"));
    const Outcome cleared = outcome(QStringLiteral("N"));
    const Outcome got = outcome(text);
    const Outcome &want = ticked ? set : cleared;

    // Compared with the expected tick rather than with want.shown; otherwise a grid that showed
    // the same state for both references would pass.
    QCOMPARE(got.shown, ticked);
    QCOMPARE(got.check, want.check);
    // Guards the fixture itself: if the bad value stopped mattering, both checks would return the
    // same number and the comparison above would prove nothing.
    QCOMPARE(set.check != cleared.check, checkTells);
    // Every compile runs the editor's check: it stops exactly where the check refuses.
    QCOMPARE(got.bank.startsWith("error"), compiles && got.check != 0);
    // Also compares the messages when the compile stops, so "y" must be refused in the same words
    // as "Y". Without a compiler both sides are empty.
    QCOMPARE(got.bank.toHex(), want.bank.toHex());
    // Matters most for the kinds the check does not tell apart, such as Swap: there both
    // references compile, and a difference shows that the box reaches the bank.
    if (compiles)
        QVERIFY(set.bank != cleared.bank);
}

// A word attribute in each spelling: what the editor's check refuses stops
// the compile naming the attribute; what it accepts compiles as the word the
// editor shows for it.
void TestEditorCompileAgree::wordAttribute_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("file"); // %1: the word
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entry");    // the check's rule entry; 0: accepted
    QTest::addColumn<QString>("shown"); // accepted: the list item that compiles alike

    const QString knx = knxFile(QStringLiteral("Enable=\"Y\" On_Timer=\"N\""));
    // The template is copied first because replace() changes the string it is called on, and knx
    // is the base for bitMode as well. Priority is added here since knx has none.
    const QString priority = QString(knx).replace("On_Timer=\"N\"", "On_Timer=\"N\" Priority=\"%1\"");
    const QString bitMode = QString(knx).replace("Bit_Mode=\"No\"", "Bit_Mode=\"%1\"");
    const QString manager = managerFile(QStringLiteral("Enable=\"Y\" On_Timer=\"N\" Time=\"\""));
    const QString mode = QString(manager).replace("Mode=\"Get\"", "Mode=\"%1\"");
    const QString type = QString(manager).replace("Type=\"Int\"", "Type=\"%1\"");
    const QString version = QString(manager).replace("Version=\"2\"", "Version=\"%1\"");
    const QString community = QString(manager).replace("Community_String=\"public\"", "Community_String=\"%1\"");
    const QString dataType = objectsFile(QStringLiteral("N"), QStringLiteral("%1"));
    const QString user = v3ManagerFile(QStringLiteral("authpass1")).replace("User=\"user1\"", "User=\"%1\"");
    // The request's 15 characters, the last one above U+FFFF (two UTF-16
    // units): refused for that character, not as too long.
    const auto fullWidth = [](char c) { return QString(14, QLatin1Char(c)) + QStringLiteral("\U0001F600"); };
    // For a refused text shown stays empty and is not used, because the test returns before
    // reading it.
    struct Case
    {
        Editor editor;
        int model;
        QString file;
        const char *attribute;
        QString text;
        int entry;
        QString shown;
    };
    // Words are matched without regard to case, so "normal" compiles as "Normal", but a blank
    // before or after is refused, unlike in a check box. The pass phrases mark a boundary: eight
    // characters pass and seven give 1960.
    const Case cases[] = {
        {Knx, 16, priority, "Priority", "Normal", 0, "Normal"},
        {Knx, 16, priority, "Priority", "normal", 0, "Normal"},
        {Knx, 16, priority, "Priority", " Normal", 994, {}},
        {Knx, 16, priority, "Priority", "Low ", 994, {}},
        {Knx, 16, priority, "Priority", "", 994, {}},
        {Knx, 16, bitMode, "Bit_Mode", "No", 0, "No"},
        {Knx, 16, bitMode, "Bit_Mode", "3", 0, "3"},
        {Knx, 16, bitMode, "Bit_Mode", "No ", 997, {}},
        {Knx, 16, bitMode, "Bit_Mode", "", 997, {}},
        {SnmpManager, 19, mode, "Mode", "Set", 0, "Set"},
        {SnmpManager, 19, mode, "Mode", " Get", 1503, {}},
        {SnmpManager, 19, mode, "Mode", "Set ", 1503, {}},
        {SnmpManager, 19, type, "Type", "String", 0, "String"},
        {SnmpManager, 19, type, "Type", "Int ", 1502, {}},
        {SnmpManager, 19, version, "Version", "", 1501, {}},
        {SnmpManager, 19, v3ManagerFile(QStringLiteral("%1")), "Auth_Pass", "abcdefgh", 0, "abcdefgh"},
        {SnmpManager, 19, v3ManagerFile(QStringLiteral("%1")), "Auth_Pass", "abcdefg", 1960, {}},
        {SnmpManager, 19, community, "Community_String", "pub\u0142", 1540, {}},
        {SnmpManager, 19, community, "Community_String", fullWidth('c'), 1540, {}},
        {SnmpManager, 19, user, "User", fullWidth('u'), 1958, {}},
        {SnmpManager, 19, v3ManagerFile(QStringLiteral("%1")), "Auth_Pass", fullWidth('a'), 1961, {}},
        {BacnetObjects, 9, dataType, "Data_Type", "Analog Value", 0, "Analog Value"},
        {BacnetObjects, 9, dataType, "Data_Type", "analog value", 0, "Analog Value"},
        {BacnetObjects, 9, dataType, "Data_Type", " Analog Input", 1541, {}},
        {BacnetObjects, 9, dataType, "Data_Type", "Analog Inputs", 1541, {}},
        {BacnetObjects, 9, dataType, "Data_Type", "Octet String", 1541, {}}, // not tabled by model 9
    };
    for (const Case &c : cases)
        QTest::addRow("%s \"%s\" (model %d)", c.attribute, qPrintable(c.text), c.model)
            << int(c.editor) << c.model << c.file << QString::fromLatin1(c.attribute) << c.text << c.entry << c.shown;
}

void TestEditorCompileAgree::wordAttribute()
{
    QFETCH(int, editor);
    QFETCH(int, model);
    QFETCH(QString, file);
    QFETCH(QString, attribute);
    QFETCH(QString, text);
    QFETCH(int, entry);
    QFETCH(QString, shown);

    Setup s(Editor(editor), model, QString());
    s.write(file.arg(text.toHtmlEscaped()));
    QCOMPARE(s.check(), entry);
    const QByteArray bank = s.compile();
    if (entry != 0) {
        QVERIFY2(bank.startsWith("error"), "the compile took a row the editor refuses");
        // Ties the refusal to the right cell: an error about some other attribute of the row would
        // also start with "error".
        QVERIFY2(bank.contains("row 1, attribute " + attribute.toUtf8() + ": "), bank.constData());
        return;
    }
    QVERIFY2(!bank.startsWith("error"), bank.constData());
    // The first bank is already held by value, so the file can now be rewritten with the list's
    // own word. For "normal" this compares its bank with the one from "Normal".
    s.write(file.arg(shown.toHtmlEscaped()));
    QCOMPARE(bank.toHex(), s.compile().toHex());
}

// Runs with a core application only, so no display is needed. The class is declared in this source
// file, which is why its moc file is included right after.
QTEST_GUILESS_MAIN(TestEditorCompileAgree)
#include "tst_editor_compile_agree.moc"
