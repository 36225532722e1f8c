// A table ends at its first empty key, and its editor keeps no row from
// there on: the compile (and the EDS, MIB and EDE exports) of a file that holds a row after
// that end stops naming it, and compiles once the row is gone.

#include "access/CANFrames.h"
#include "access/CANopenAccess.h"
#include "access/BACnetBDT.h"
#include "access/BACnetObjects.h"
#include "access/KNXAccess.h"
#include "access/ModbusRequests.h"
#include "access/SNMPManager.h"
#include "access/SNMPTrap.h"
#include "compiler_fixtures.h"
#include "editor_check.h"
#include "core/AppContext.h"
#include "core/LanguageTable.h"
#include "core/ProjectPaths.h"
#include "export/ExportRegistry.h"
#include "export/UEds.h"

#include <QtTest>

using namespace compiler_test;

namespace {

// Builds a table of three rows for one editor at a time: a valid row, a row of empty attributes,
// and the valid row again under another key. Editor names the table under test, and descOf turns
// it into the description from which rowOf and fileOf write the XML, so attribute and group names
// come from the editor's own definition. The one test first writes rows 1 and 2 and expects
// success, then overwrites the file with all three and expects the error. Because the first pass
// proves the setup valid, the second failure comes from row 3 alone.
enum Editor { CanReceive, CanSend, ModbusRtu, ModbusTcp, SdoServer, SdoClient, Pdo, SnmpManager, SnmpAgent, Knx,
              BacnetObjects, Bdt };

// Only the BACnet object table depends on the model. Bdt leaves the switch and takes the return at
// the end, as would an enumerator added without a case, so a new editor needs its own line here or
// it is tested as a BDT.
access::EditorDesc descOf(Editor editor, int model)
{
    using access::CANopen::Table;
    switch (editor) {
    case CanReceive: return access::CAN_Frames_Desc(access::CanDirection::Receive);
    case CanSend: return access::CAN_Frames_Desc(access::CanDirection::Send);
    case ModbusRtu: return access::SetAccess_Desc();
    case ModbusTcp: return access::SetAccessTCP_Desc();
    case SdoServer: return access::CANopen_Desc(Table::SdoServer);
    case SdoClient: return access::CANopen_Desc(Table::SdoClient);
    case Pdo: return access::CANopen_Desc(Table::Pdo);
    case SnmpManager: return access::SNMP_Manager_Desc({});
    case SnmpAgent: return access::SNMP_Trap_Desc({});
    case Knx: return access::KNX_Access_Desc();
    case BacnetObjects: return access::BACnet_SetAccess_ModSlave_Desc(model);
    case Bdt: break;
    }
    return access::BACnet_BDT_Desc();
}

// A row of the grid with every attribute, empty where values has none.
QString rowOf(const access::GridDesc &grid, const QMap<QString, QString> &values)
{
    QString row = QStringLiteral("<row");
    // Column 0 is left out and gets no attribute. A name that values lacks gives an empty string,
    // so rowOf(grid, {}) is a row with all its attributes present and empty, including the key.
    for (int c = 1; c < grid.columns.size(); ++c) {
        const QString &name = grid.columns[c].attribute;
        row += QStringLiteral(" %1=\"%2\"").arg(name, values.value(name).toHtmlEscaped());
    }
    return row + QStringLiteral("/>");
}

// The editor's file with the rows in one grid; the other groups empty.
QString fileOf(const access::EditorDesc &desc, int grid, const QStringList &rows)
{
    QString body;
    // A grid without a group name puts its rows directly under the root; the others get their
    // element even when it is empty. The rows go in through the two-argument arg(), which does not
    // search inserted text for place marks.
    for (int g = 0; g < desc.grids.size(); ++g) {
        const QString content = g == grid ? rows.join(QString()) : QString();
        body += desc.grids[g].group.isEmpty() ? content : QStringLiteral("<%1>%2</%1>").arg(desc.grids[g].group, content);
    }
    return QStringLiteral("<%1>%2</%1>").arg(desc.root, body);
}

} // namespace

// The slots are defined inside the class, and the data slot holds one row per editor and grid.
// Adding a table means a new enumerator, its line in descOf and a row here.
class TestCompileTableEnd : public QObject
{
    Q_OBJECT

private slots:
    void rowAfterEmptyKey_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("key");
        // The items must satisfy both the editor's check and the compile, or the first pass
        // already fails. They may leave out columns, which rowOf then writes as empty attributes.
        QTest::addColumn<QStringList>("valid"); // a row the editor accepts, "attribute=value" items
        QTest::addColumn<QString>("laterKey");  // the key of row 3
        QTest::addColumn<QString>("parGen");    // null: no ParGen.xml

        QTest::newRow("CAN receive frames") << int(CanReceive) << 7 << 0 << "Cob_Id"
            << QStringList{"Cob_Id=0x181", "Type=2.0A (11 bits)", "Dimension=1", "TimeOut=0"} << "0x182" << QString();
        QTest::newRow("CAN send frames") << int(CanSend) << 7 << 0 << "Cob_Id"
            << QStringList{"Cob_Id=0x181", "Type=2.0A (11 bits)", "Dimension=1", "Send_Type=On Timer", "Timer_Send=9"}
            << "0x182" << QString();
        QTest::newRow("Modbus RTU read") << int(ModbusRtu) << 0 << 0 << "Slave_ID"
            << QStringList{"Slave_ID=1", "Type=Holding Register", "Address=0", "NPoint=1", "PollTime=1", "MaxError=0",
                           "Position=0", "Bit=0", "Float_Conv=N"}
            << "2" << QString();
        // Grid 1 is the second grid of this editor, so the rows land in its group while the group
        // of grid 0 stays empty.
        QTest::newRow("Modbus TCP write") << int(ModbusTcp) << 3 << 1 << "IP_Address"
            << QStringList{"IP_Address=127.0.0.1", "Port=502", "Slave_ID=1", "Type=Coil Status", "Address=0", "NPoint=1",
                           "PollTime=0", "OnChange=N", "MaxError=0", "Position=0", "Bit=0"}
            << "127.0.0.2" << QString();
        QTest::newRow("SDO server write") << int(SdoServer) << 8 << 1 << "Index"
            << QStringList{"Index=0x2000", "SubIndex=1", "NByte=1", "Address_B1=0"} << "0x2001" << QString();
        QTest::newRow("SDO client read") << int(SdoClient) << 8 << 0 << "Device_ID"
            << QStringList{"Device_ID=1", "Index=0x1000", "SubIndex=0", "NByte=1", "Poll_Time=1", "Address_B1=0"} << "2" << QString();
        QTest::newRow("transmit PDOs") << int(Pdo) << 8 << 1 << "COB-ID"
            << QStringList{"COB-ID=0x181", "Dimension=1", "Address_B1=0", "Send_Time=1", "On_Change=N"} << "0x182" << QString();
        QTest::newRow("SNMP manager") << int(SnmpManager) << 19 << 0 << "IP_Address"
            << QStringList{"Enable=Y", "IP_Address=127.0.0.1", "Version=2", "Community_String=public",
                           "OID=1.3.6.1.2.1.1.3.0", "Type=Int", "Mode=Get", "On_Change=N", "On_Command=N", "On_Timer=N",
                           "Position=4", "Number_Bytes=4", "ConvertFrom=None"}
            << "0.0.0.0" << QString();
        // The later key contains a blank and still counts as a key like any other.
        QTest::newRow("SNMP agent read") << int(SnmpAgent) << 17 << 0 << "Community_Name"
            << QStringList{"Enable=Y", "Community_Name=pub", "Type=Int", "On_Change=N", "On_Command=N", "On_Timer=N",
                           "Position=10", "Bit=0", "NumBits=8", "Description=tempr", "IP_Address=127.0.0.1"}
            << "pub lic" << QString();
        QTest::newRow("KNX") << int(Knx) << 16 << 0 << "Source_Address"
            << QStringList{"Enable=Y", "Source_Address=1.1.10", "Destination_Address=1/2/3", "APCI=Write",
                           "Priority=Low", "Format=None", "Extended=N", "ReTest=N", "On_Command=N", "On_Change=N",
                           "On_Timer=N", "Position=0", "Bit_Mode=No", "Length=1"}
            << "1.1.11" << QString();
        QTest::newRow("BACnet objects") << int(BacnetObjects) << 12 << 0 << "Data_Type"
            << QStringList{"Data_Type=Binary Input", "Eng_Unit=95", "Position=0", "Bit=3", "Length=1", "Swap=N", "Mnemonic=m"}
            << "Binary Value" << QString();
        // The one case with a ParGen.xml, which sets BACnet_EN_BBMD to 1; the others pass a null
        // string and run without that file.
        QTest::newRow("BDT") << int(Bdt) << 0 << 0 << "IP_Address"
            << QStringList{"Enable=Y", "IP_Address=10.1.2.3", "SubNet_Mask=255.255.255.0", "Port=47808"}
            << "0.0.0.0" << "<BACnet_EN_BBMD>1</BACnet_EN_BBMD>";
    }
    void rowAfterEmptyKey()
    {
        QFETCH(int, editor);
        QFETCH(int, model);
        QFETCH(int, grid);
        QFETCH(QString, key);
        QFETCH(QStringList, valid);
        QFETCH(QString, laterKey);
        QFETCH(QString, parGen);

        const access::EditorDesc desc = descOf(Editor(editor), model);
        const access::GridDesc &g = desc.grids[grid];
        QMap<QString, QString> values;
        // Each item is split at its first equals sign only, so a value may contain further ones.
        for (const QString &item : valid)
            values.insert(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
        const QString first = rowOf(g, values);
        // The key changes only after the first row has been built, so rows 1 and 3 differ in
        // nothing but the key. Changing it earlier would give both rows the same key.
        values[key] = laterKey;
        const QStringList rows = {first, rowOf(g, {}), rowOf(g, values)};

        TempProject project;
        project.parGen(parGen);
        core::ProjectPaths paths;
        paths.Project_Dir = project.path();
        paths.Set_Files(model);
        // The name comes from the editor's description for this model, so the test writes the file
        // the editor would open and later expects the same name in the error.
        const QString file = QFileInfo(desc.path(paths)).fileName();
        // The EDS is read for the SDO server and PDO tables, not for the SDO client. The other two
        // exports belong to one editor each, so at most one of the three flags is set.
        const bool eds = editor == SdoServer || editor == Pdo;
        const bool mib = editor == SnmpAgent;
        const bool ede = editor == BacnetObjects;
        core::LanguageTable lang;
        lang.Load_English_Texts();
        core::AppContext ctx(model);
        // The context gets its paths and texts before the export jobs are built from it. Both jobs
        // are made for all the editors, but a writer is called only for the table it belongs to.
        ctx.paths = paths;
        ctx.Language_Table = lang;
        const exports::ExportJob mibJob{ctx, QDateTime(), project.file(QStringLiteral("agent.mib"))};
        const auto writeMib = exports::registeredWriter(exports::ExportKind::MIB_File);
        const exports::ExportJob edeJob{ctx, QDateTime(), project.file(QStringLiteral("objects.csv"))};
        const auto writeEde = exports::registeredWriter(exports::ExportKind::EDE_File);

        // Rows 1 and 2: the table is row 1, which compiles.
        project.write(file, fileOf(desc, grid, rows.mid(0, 2)).toUtf8());
        // Zero means that the editor finds nothing to object to. Checking it before the compile
        // separates a bad sample row from a compile that is too strict.
        QCOMPARE(editorCheck(desc, model, project), 0);
        const compiler::CompileResult kept = compiler::Compile_Banks(model, project.path(), QString());
        QVERIFY2(kept.ok(), qPrintable(kept.error));
        exports::EdsContent content;
        QString error;
        if (eds)
            QVERIFY2(exports::readEdsContent(paths, model, lang, content, &error), qPrintable(error));
        if (mib)
            QVERIFY2(writeMib(mibJob, &error), qPrintable(error));
        if (ede)
            QVERIFY2(writeEde(edeJob, &error), qPrintable(error));

        // Row 3 after the empty key of row 2: the editor accepts the table,
        // which it would save without row 3; the compile and the export stop.
        project.write(file, fileOf(desc, grid, rows).toUtf8());
        QCOMPARE(editorCheck(desc, model, project), 0);
        // The error has to name the offending row with its key attribute and also the row that
        // ended the table. For a grid without a group the second entry is empty, and an empty text
        // is contained in any message.
        const QStringList mentions = {file, g.group, QStringLiteral("row 3, attribute ") + key, QStringLiteral("row 2")};
        // The compile must stop for all twelve editors; the export check below applies to four of
        // them.
        checkCompileStops(project, model, mentions);
        if (eds || mib || ede) {
            // Runs the export that fits the editor and expects failure: the EDS reader, else the
            // MIB writer, else the EDE writer. The error text is then held to the same mentions as
            // the compile's.
            QVERIFY(eds ? !exports::readEdsContent(paths, model, lang, content, &error)
                        : !(mib ? writeMib : writeEde)(mib ? mibJob : edeJob, &error));
            for (const QString &m : mentions)
                QVERIFY2(error.contains(m), qPrintable(error + QStringLiteral(" lacks ") + m));
        }
    }
};

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCompileTableEnd)
#include "tst_compile_table_end.moc"
