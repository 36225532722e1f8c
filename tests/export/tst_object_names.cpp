// Names typed into the editors that name BACnet objects: each editor's check
// refuses a character that the converter does not store as typed or that the
// description files do not carry unchanged, naming the name and the
// character; a name they accept is the same bytes in the bank, the EDE file
// and the objects map. A file that holds a refused name stops the compile,
// and the editors that take such a file whole (Import Network, the gateway
// window's OK) refuse it too.

#include "access/BACnetObjects.h"
#include "access/TableData.h"
#include "compiler/CompileBanks.h"
#include "core/TextRules.h"
#include "export/UBACnet_EDE_File.h"
#include "export/UBACnet_Objects_Map.h"
#include "mbus/GatewayConfiguration.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusImport.h"
#include "mbus/TemplateTables.h"

#include "export_fixtures.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QDateTime Moment(QDate(2024, 3, 7), QTime(9, 5, 3));

// The object editor's check of model 12 over one read row named name.
std::optional<access::CheckError> objectEditorCheck(const QString &name)
{
    using namespace access::BACnetObj;
    access::TableData read(20, 8);
    access::TableData write(20, 8);
    read.setRowTexts(1, {QStringLiteral("Analog Input"), QStringLiteral("62"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("N"), name});
    access::CheckInput input;
    input.Product_Type = 12;
    input.limits.NByte_IN = input.limits.NByte_OUT = 496;
    input.tables = {&read, &write};
    return access::Check_BACnet_ModSlave(input);
}

// The template editor's check over the two status rows and one object row
// (row 3: the name pattern and the description given), and one request.
mbus::TemplateCheck templateCheck(const QString &pattern, const QString &description)
{
    access::TableData objects(20, mbus::ObjCol::Count);
    const QString status = QStringLiteral("0;0;4;0;2;0;0;;;0;%1xx'yy'zzz';%1");
    objects.setRowTexts(1, status.arg(QStringLiteral("NS")).split(QLatin1Char(';')));
    objects.setRowTexts(2, status.arg(QStringLiteral("IN")).split(QLatin1Char(';')));
    objects.setRowTexts(3, QStringLiteral("1;0;4;0;2;0;0;;;0").split(QLatin1Char(';')) << pattern << description);
    access::TableData requests(20, mbus::ReqCol::Count);
    requests.setRowTexts(1, QStringLiteral("1;5;105BFE;2;229;0;3").split(QLatin1Char(';')));
    return mbus::Controllo_dati(objects, requests);
}

QString pattern(const QString &name)
{
    return name + QStringLiteral("xx'yy'zzz'");
}

// The field of each CSV line (CR LF, ";") from line `first` on, as bytes.
QList<QByteArray> fields(const QByteArray &file, int first, int field)
{
    QList<QByteArray> out;
    for (const QByteArray &line : file.split('\n').mid(first)) {
        const QList<QByteArray> f = line.split(';');
        if (f.size() > field)
            out << f.at(field).trimmed();
    }
    return out;
}

QByteArray readFile(const QString &path)
{
    return ExportProject::read(path);
}

QByteArray bank(const ExportProject &p, const char *name)
{
    return readFile(p.ctx.paths.Project_Dir + QStringLiteral("/bin/") + QLatin1String(name));
}

QString compileAndSave(const ExportProject &p)
{
    const compiler::CompileResult r =
        compiler::Compile_Banks(p.ctx.Product_Type, p.ctx.paths.Project_Dir, p.ctx.paths.Template_Dir);
    if (!r.ok())
        return r.error;
    const QStringList failed = compiler::Save_Banks(p.ctx.paths.Project_Dir, r.files);
    return failed.join(QLatin1Char('\n'));
}

QByteArray ede(const ExportProject &p)
{
    QString error;
    const QString out = p.path(QStringLiteral("ede.csv"));
    if (!exports::Build_EDE_File({p.ctx, Moment, out}, &error))
        return error.toUtf8();
    return readFile(out);
}

QByteArray objectsMap(const ExportProject &p)
{
    QString error;
    const QString out = p.path(QStringLiteral("map.csv"));
    if (!exports::Build_Objects_Map(p.ctx, out, &error))
        return error.toUtf8();
    return readFile(out);
}

// Compiles the project: bank1.bin, the EDE file's object names and the
// objects map's names (field mapField of its rows) hold the stored bytes.
void requireStoredAlike(const ExportProject &p, const QByteArray &stored, int mapField)
{
    QCOMPARE(compileAndSave(p), QString());
    QVERIFY(bank(p, "bank1.bin").contains('\0' + stored + '\0'));
    QVERIFY(fields(ede(p), 7, 2).contains(stored));
    QVERIFY(fields(objectsMap(p), 1, mapField).contains(stored));
}

QByteArray accessFile(const QString &mnemonic)
{
    return QStringLiteral("<Root><BACnet_in_Read><Row Data_Type=\"Analog Input\" Position=\"0\" Length=\"4\" Bit=\"0\" "
                          "Eng_Unit=\"62\" Mnemonic=\"Flow\"/><Row Data_Type=\"Analog Input\" Position=\"4\" "
                          "Length=\"4\" Bit=\"0\" Eng_Unit=\"62\" Mnemonic=\"%1\"/></BACnet_in_Read>"
                          "<BACnet_in_Write/></Root>")
        .arg(mnemonic)
        .toUtf8();
}

// A wired node (Identification Number ticked) with one variable and a wireless
// node (Node State ticked) with one variable.
QByteArray network(const QString &variable, const QString &wirelessNode = QStringLiteral("Radio"))
{
    return QStringLiteral("<M-Bus_Network>"
                          "<Nodo Enable_Node=\"1\" MBus_Type=\"1\" ID_Primary=\"5\" Descrizione=\"Heat\" Ident_Num=\"1\">"
                          "<Variabile Enable=\"1\" Desc=\"%1\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" BACnet_EngUnits=\"19\"/>"
                          "</Nodo><Nodo Enable_Node=\"1\" MBus_Type=\"0\" wMBus_Add=\"0x1234ABCD\" wMBus_ManID=\"0x2C2D\" "
                          "Descrizione=\"%2\" Node_State=\"1\" NS_VarType=\"1\">"
                          "<Variabile Enable=\"1\" Desc=\"Radio heat\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" "
                          "BACnet_EngUnits=\"19\"/></Nodo></M-Bus_Network>")
        .arg(variable, wirelessNode)
        .toUtf8();
}

const QByteArray WiredPresent = "<Par_Gen><Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present></Par_Gen>";

// A gateway project of one device on the template meter.xml; with Node
// State ticked it takes the template's first status row as an object.
void writeGatewayDevice(ExportProject &p, bool nodeState = false)
{
    ExportProject::write(p.ctx.paths.File_M_Bus_Custom_DV,
                         QStringLiteral("<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter>"
                                        "<List_Devices><Device><Template>meter.xml</Template><Description>d"
                                        "</Description><ID_Type>0</ID_Type><ID_MBus>7</ID_MBus><Node_State>%1"
                                        "</Node_State><Identification_Number>0</Identification_Number><MSB>1</MSB>"
                                        "<SST>2</SST><Third_Field>3</Third_Field><List_Vars><Var><Enable>1</Enable>"
                                        "</Var></List_Vars></Device></List_Devices></Configuration_MBus_BACnet>")
                             .arg(nodeState ? 1 : 0)
                             .toUtf8());
}

QString templateDir(ExportProject &p)
{
    p.ctx.paths.Template_Dir = p.path(QStringLiteral("TEMPLATE"));
    QDir().mkpath(p.ctx.paths.Template_Dir);
    return p.ctx.paths.Template_Dir + QStringLiteral("/meter.xml");
}

} // namespace

class tst_object_names : public QObject
{
    Q_OBJECT

private slots:
    void editorsAndFiles_data();
    void editorsAndFiles();
    void refusedNameStopsCompile_data();
    void refusedNameStopsCompile();
};

void tst_object_names::editorsAndFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("character"); // as the refusal names it; empty: accepted

    QTest::newRow("separator") << QStringLiteral("a;b") << QStringLiteral("\";\" U+003B");
    QTest::newRow("euro sign") << QStringLiteral("Temp\u20AC") << QStringLiteral("\"\u20AC\" U+20AC");
    QTest::newRow("above Latin-1") << QStringLiteral("Temp\u0142") << QStringLiteral("\"\u0142\" U+0142");
    QTest::newRow("line break") << QStringLiteral("Flow\nTemp") << QStringLiteral("U+000A");
    QTest::newRow("C1 control") << QStringLiteral("Flow") + QChar(0x85) << QStringLiteral("U+0085");
    QTest::newRow("umlaut") << QStringLiteral("W\u00E4rme") << QString();
    QTest::newRow("accent") << QStringLiteral("Caf\u00E9") << QString();
    QTest::newRow("superscript three") << QStringLiteral("m\u00B3") << QString();
}

void tst_object_names::editorsAndFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, character);
    const bool refused = !character.isEmpty();
    const QString detail = core::quotedValue(name) + QStringLiteral(": ") + character;
    core::LanguageTable lang;
    lang.Load_English_Texts();

    // The object editor: the row, its Mnemonic cell, the name and the character.
    const auto objectError = objectEditorCheck(name);
    QCOMPARE(objectError.has_value(), refused);
    if (refused) {
        QCOMPARE(objectError->row, 1);
        QCOMPARE(objectError->column, 7);
        QCOMPARE(objectError->message(lang), lang.text(464) + QStringLiteral("1") + lang.text(core::RowNameEntry) + detail);
    }

    // The M-Bus variable page.
    mbus::VarEntry var;
    var.description = name;
    const auto varError = mbus::Controllo_Dati_New_Var(1, var, 0);
    QCOMPARE(varError.has_value(), refused);
    if (refused)
        QCOMPARE(mbus::pageMessage(lang, *varError, name), lang.text(core::ObjectNameEntry) + detail);

    // The template editor: the name pattern, and the description.
    const mbus::TemplateCheck byName = templateCheck(pattern(name), QStringLiteral("d"));
    const mbus::TemplateCheck byDescription = templateCheck(pattern(QStringLiteral("T")), name);
    QCOMPARE(byName.error.has_value(), refused);
    QCOMPARE(byDescription.error.has_value(), refused);
    if (refused) {
        QCOMPARE(byName.error->row, 3);
        QCOMPARE(byName.error->ruleEntry, core::RowNameEntry);
        QCOMPARE(byName.error->suffix,
                 core::quotedValue(pattern(name)) + QStringLiteral(": ") + character);
        QCOMPARE(byDescription.error->ruleEntry, core::RowDescriptionEntry);
        QCOMPARE(byDescription.error->suffix, detail);
        return;
    }

    // Accepted: the bytes the device stores are the bytes of both files.
    const QByteArray stored = name.toLatin1();

    ExportProject objectTable(12);
    ExportProject::write(objectTable.ctx.paths.File_BACnet_SetAccess, accessFile(name));
    requireStoredAlike(objectTable, stored, 0);
    if (QTest::currentTestFailed())
        return;

    ExportProject mbusProject(21);
    ExportProject::write(mbusProject.ctx.paths.File_ParGen, WiredPresent);
    ExportProject::write(mbusProject.ctx.paths.File_M_Bus, network(name));
    requireStoredAlike(mbusProject, stored, 1);
    if (QTest::currentTestFailed())
        return;

    // The template as the editor writes it, on a device of the gateway.
    ExportProject gateway(1001);
    const mbus::TemplateCheck checked = templateCheck(pattern(name), name);
    QString error;
    QVERIFY2(mbus::Create_Template_XML_File(templateDir(gateway), checked.objects, checked.requests, &error),
             qPrintable(error));
    writeGatewayDevice(gateway);
    QCOMPARE(compileAndSave(gateway), QString());
    const QByteArray composed = stored + "01'02'003'";
    const QByteArray bank4 = bank(gateway, "bank4.bin");
    QVERIFY(bank4.contains(composed + '\0'));
    QVERIFY(bank4.contains('\0' + stored + '\0'));
    const QByteArray edeFile = ede(gateway);
    QVERIFY(fields(edeFile, 7, 2).contains(composed));
    QVERIFY(fields(edeFile, 7, 5).contains(stored));
}

void tst_object_names::refusedNameStopsCompile_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("file");     // the access file, the M-Bus network or the template
    QTest::addColumn<QStringList>("message"); // parts of the compile's message
    // The refused character as every message names it, also that of the
    // editor that takes the file without its pages: Import Network, the
    // gateway window's OK.
    QTest::addColumn<QString>("character");

    const QString euro = QStringLiteral(": \"\u20AC\" U+20AC");
    const QString separator = QStringLiteral(": \";\" U+003B");
    QTest::newRow("object table") << 12 << accessFile(QStringLiteral("Temp\u20AC"))
                                  << QStringList{QStringLiteral(", group BACnet_in_Read, row 2, attribute Mnemonic: "),
                                                 QStringLiteral("\"Temp\u20AC\"") + euro}
                                  << euro;
    QTest::newRow("M-Bus variable") << 21 << network(QStringLiteral("Temp\u20AC"))
                                    << QStringList{QStringLiteral("node 1 (ID 5 - Heat), variable 1: "),
                                                   QStringLiteral("\"Temp\u20AC\"") + euro}
                                    << euro;
    QTest::newRow("wireless node state") << 21 << network(QStringLiteral("Flow"), QStringLiteral("a;b"))
                                         << QStringList{QStringLiteral("node 2 (wM-Bus Node - Address 1234ABCD"),
                                                        QStringLiteral("\"a;b\"") + separator}
                                         << separator;
    const QString var = QStringLiteral(
        "<Var><FrameNumber>%3</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>4</Dimension>"
        "<UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType><PostOperation>0</PostOperation>"
        "<LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>%1</ON_Split1><ON_Split2>'</ON_Split2>"
        "<ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>%2</Description><Units>95</Units>"
        "<Options>0</Options></Var>");
    // The two status rows (frame 0), then a variable, each with its name and
    // description. The compile reads the template through the template
    // editor's check, which names the template and the row.
    const auto templateFile = [&](const QString &statusDescription, const QString &name, const QString &description) {
        return (QStringLiteral("<Template><Device_Type><Type>3</Type></Device_Type><List_Variables>")
                + var.arg(QStringLiteral("NS"), statusDescription, QStringLiteral("0"))
                + var.arg(QStringLiteral("IN"), QStringLiteral("i"), QStringLiteral("0"))
                + var.arg(name, description, QStringLiteral("1"))
                + QStringLiteral("</List_Variables><List_Requests/></Template>"))
            .toUtf8();
    };
    const QString status = QStringLiteral("S");
    QTest::newRow("gateway name") << 1001 << templateFile(status, QStringLiteral("Temp\u20AC"), QStringLiteral("d"))
                                  << QStringList{QStringLiteral("\"meter.xml\" (M-Bus ID \"7\" (Primary, \"meter.xml\"))"),
                                                 QStringLiteral("Error row 3"), euro}
                                  << euro;
    QTest::newRow("gateway description") << 1001
                                         << templateFile(status, QStringLiteral("E"), QStringLiteral("Temp\u20AC"))
                                         << QStringList{QStringLiteral("Error row 3"), euro}
                                         << euro;
    QTest::newRow("gateway node state description")
        << 1001 << templateFile(QStringLiteral("a;b"), QStringLiteral("E"), QStringLiteral("d"))
        << QStringList{QStringLiteral("Error row 1"), separator}
        << separator;
}

void tst_object_names::refusedNameStopsCompile()
{
    QFETCH(int, model);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, message);
    QFETCH(QString, character);
    core::LanguageTable lang;
    lang.Load_English_Texts();
    ExportProject p(model);
    QString named; // the file the message begins with
    if (model == 12) {
        named = p.ctx.paths.File_BACnet_SetAccess;
        ExportProject::write(named, file);
    } else if (model == 21) {
        named = p.ctx.paths.File_M_Bus;
        ExportProject::write(p.ctx.paths.File_ParGen, WiredPresent);
        ExportProject::write(named, file);
        // Import Network refuses the file as the pages would, copying nothing.
        const QString chosen = p.path(QStringLiteral("chosen.xml"));
        const QString target = p.path(QStringLiteral("imported.xml"));
        ExportProject::write(chosen, file);
        QString why;
        QCOMPARE(mbus::importMBusNetwork(chosen, target, model, 16, lang, &why), mbus::ImportResult::Refused);
        QVERIFY2(why.startsWith(QStringLiteral("chosen.xml: ")) && why.contains(character), qPrintable(why));
        QVERIFY(!QFile::exists(target));
    } else {
        named = p.ctx.paths.File_M_Bus_Custom_DV;
        const QString tpl = templateDir(p);
        ExportProject::write(tpl, file);
        writeGatewayDevice(p, true);
        // The window reads the template as the compile does: the device is
        // kept apart with the template editor's refusal, naming the character.
        const mbus::DeviceListFile list = mbus::Load_Configuration(named, p.ctx.paths.Template_Dir);
        QVERIFY(list.devices.isEmpty());
        QCOMPARE(list.apart.size(), 1);
        QVERIFY(list.apart.at(0).fault);
        const QString shown = list.apart.at(0).fault->message(lang);
        QVERIFY2(shown.contains(character), qPrintable(shown));
    }
    const QString error = compileAndSave(p);
    // The gateway's template stops the compile with the template editor's message.
    QVERIFY2(error.startsWith(model == 1001 ? QStringLiteral("\"meter.xml\"") : QFileInfo(named).fileName()),
             qPrintable(error));
    for (const QString &part : message)
        QVERIFY2(error.contains(part), qPrintable(error));
    QVERIFY2(error.contains(character), qPrintable(error));
    QVERIFY(!QFile::exists(p.ctx.paths.Project_Dir + QStringLiteral("/bin")));
}

QTEST_GUILESS_MAIN(tst_object_names)
#include "tst_object_names.moc"
