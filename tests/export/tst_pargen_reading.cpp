// ParGen.xml is read once, as the communication editor reads and checks it,
// by the compile and by every export: a file the editor refuses stops them
// all and nothing is written; a missing file is the editor's defaults; the
// editor's OK names what lowered sizes leave out.

#include "access/BACnetObjects.h"
#include "access/DMXDefVal.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "compiler/CompileBanks.h"
#include "compiler/SentIdentity.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "export/ExportRegistry.h"
#include "export/ExportRules.h"
#include "export/UBACnet_EDE_File.h"
#include "export/ui/ExportCommands.h"
#include "parameters/ParGenFile.h"
#include "parameters/ui/UParGen.h"
#include "platform/ui/DialogService.h"
#include "shell/StepCommands.h"

#include "export_fixtures.h"

#include <QDir>
#include <QLineEdit>
#include <cerrno>
#include <cstring>

namespace {

// The export buttons by kind, to run every export a model shows.
exports::ExportButton buttonOf(exports::ExportKind kind)
{
    using K = exports::ExportKind;
    using B = exports::ExportButton;
    switch (kind) {
    case K::Objects_Map: return B::Btn_BACnet_Objects_Map;
    case K::EDE_File: return B::Btn_BACnet_EDE_File;
    case K::Register_Map: return B::Btn_PROFINET_Map;
    case K::EDS_File: return B::Btn_CANopen_EDS;
    case K::GSD_File: return B::Btn_PROFIBUS_GSD;
    case K::GSDML_File: return B::Btn_PROFINET_XML;
    case K::MIB_File: return B::Btn_SNMP_MIB;
    }
    return B::Btn_BACnet_Objects_Map;
}

void writeParGen(const ExportProject &p, const QString &children)
{
    ExportProject::write(p.ctx.paths.File_ParGen,
                         QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(children).toUtf8());
}

// The project's banks as the compile makes them: file name, then bytes.
QMap<QString, QByteArray> banks(const compiler::CompileResult &result)
{
    QMap<QString, QByteArray> files;
    for (const compiler::BankFile &f : result.files)
        files.insert(f.name, f.bytes);
    return files;
}

// The communication editor opened and confirmed unchanged.
void confirmParameters(core::AppContext &ctx)
{
    platform::ScriptedDialogs dialogs;
    parameters::TFParGen editor(ctx);
    editor.FormShow();
    editor.Btn_OK_Click();
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join(QLatin1Char('\n'))));
}

} // namespace

class tst_pargen_reading : public QObject
{
    Q_OBJECT
private slots:
    void refusedStopsCompileAndExports_data();
    void refusedStopsCompileAndExports();
    void missingFileIsTheEditorsDefaults_data();
    void missingFileIsTheEditorsDefaults();
    void gsdmlStatesWhatTheCompileWrites_data();
    void gsdmlStatesWhatTheCompileWrites();
    void exportShowsTheCompilesNotices();
    void dmxCountLoweredInTheEditor();
    void areaLoweredInTheEditor_data();
    void areaLoweredInTheEditor();
};

void tst_pargen_reading::refusedStopsCompileAndExports_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("children");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("entry"); // the editor's text; -1: the choice list's own message

    QTest::newRow("BACnet_Type of another model's list") << 0 << "<BACnet_Type>2</BACnet_Type>" << "BACnet_Type" << -1;
    QTest::newRow("BACnet_Type no number") << 12 << "<BACnet_Type>IP</BACnet_Type>" << "BACnet_Type" << -1;
    QTest::newRow("PROFIBUS input bytes above 244") << 6 << "<PROFIBUS_SLAVE_NB_IN>300</PROFIBUS_SLAVE_NB_IN>"
                                                    << "PROFIBUS_SLAVE_NB_IN" << 249;
    QTest::newRow("PROFIBUS input bytes negative") << 6 << "<PROFIBUS_SLAVE_NB_IN>-5</PROFIBUS_SLAVE_NB_IN>"
                                                   << "PROFIBUS_SLAVE_NB_IN" << 249;
    QTest::newRow("EtherNet/IP input area above 496") << 12 << "<EtherNetIP_NB_IN>497</EtherNetIP_NB_IN>"
                                                      << "EtherNetIP_NB_IN" << 262;
    QTest::newRow("EtherNet/IP output area below 0") << 12 << "<EtherNetIP_NB_OUT>-1</EtherNetIP_NB_OUT>"
                                                     << "EtherNetIP_NB_OUT" << 263;
    QTest::newRow("PROFINET input area 0") << 9 << "<PROFINET_NB_IN>0</PROFINET_NB_IN>" << "PROFINET_NB_IN" << 255;
    QTest::newRow("DMX channels 10") << 18 << "<DMX_Num_Channels>10</DMX_Num_Channels>" << "DMX_Num_Channels" << 1061;
    QTest::newRow("DMX channels 600") << 18 << "<DMX_Num_Channels>600</DMX_Num_Channels>" << "DMX_Num_Channels" << 1061;
    QTest::newRow("SNMP agent without a version") << 17 << "<SNMP_VERSION1>0</SNMP_VERSION1>" << "SNMP_VERSION1" << 1573;
    // A full-width user whose last character lies above U+FFFF: refused for
    // that character, as the SNMP manager's rule words it.
    QTest::newRow("SNMPv3 user of 20 characters, one above U+FFFF")
        << 17 << "<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_USER>" + QString(19, 'u') + "\U0001F600</SNMP_VER3_USER>"
        << "SNMP_VER3_USER" << 1958;
    QTest::newRow("M-Bus request delay") << 1 << "<Meter_Req_Delay>70000</Meter_Req_Delay>" << "Meter_Req_Delay" << 241;
    // The device object's name is stored one byte a character, as every object's.
    QTest::newRow("device name with a euro sign") << 12 << "<BACnet_NAME_STA>Dev€x</BACnet_NAME_STA>"
                                                  << "BACnet_NAME_STA" << int(core::ObjectNameEntry);
    QTest::newRow("MS/TP device name with a separator")
        << 1 << "<BACnet_Type>1</BACnet_Type><BACnet_Ser_NAME_STA>a;b</BACnet_Ser_NAME_STA>" << "BACnet_Ser_NAME_STA"
        << int(core::ObjectNameEntry);
    QTest::newRow("device name of a gateway with a line break")
        << 1001 << "<BACnet_NAME_STA>a&#10;b</BACnet_NAME_STA>" << "BACnet_NAME_STA" << int(core::ObjectNameEntry);
    // A file that is no regular file says so, with no line or column.
    QTest::newRow("ParGen.xml a directory") << 12 << "directory" << "not a regular file" << -1;
    // A link that leads nowhere is no missing file: never the editor's defaults.
    QTest::newRow("ParGen.xml a link whose target is missing")
        << 12 << "dangling link" << "a link whose target is missing" << -1;
    QTest::newRow("ParGen.xml a link to itself") << 1 << "looping link" << QString::fromLocal8Bit(std::strerror(ELOOP)) << -1;
}

void tst_pargen_reading::refusedStopsCompileAndExports()
{
    QFETCH(int, model);
    QFETCH(QString, children);
    QFETCH(QString, key);
    QFETCH(int, entry);
    ExportProject p(model);
    if (children == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(p.ctx.paths.File_ParGen));
    else if (children == QLatin1String("dangling link"))
        QVERIFY(QFile::link(p.path(QStringLiteral("gone.xml")), p.ctx.paths.File_ParGen));
    else if (children == QLatin1String("looping link"))
        QVERIFY(QFile::link(p.ctx.paths.File_ParGen, p.ctx.paths.File_ParGen));
    else
        writeParGen(p, children);
    QDir(p.dir.path()).mkdir(QStringLiteral("bin"));

    const compiler::CompileResult compiled = compiler::Compile_Banks(model, p.dir.path(), QString());
    QVERIFY(!compiled.ok());
    QVERIFY(compiled.files.empty());
    QVERIFY2(compiled.error.contains(QStringLiteral("ParGen.xml")) && compiled.error.contains(key),
             qPrintable(compiled.error));
    if (entry >= 0)
        QVERIFY2(compiled.error.contains(p.ctx.lang(entry)), qPrintable(compiled.error));
    // Update Device names nothing as sent; the compile's message says why.
    QString why;
    QVERIFY(!compiler::sentIdentity(model, p.ctx.paths.File_ParGen, &why));
    QCOMPARE(why, compiled.error);
    QCOMPARE(shell::defaultSettingsSent(model, p.ctx.paths.File_ParGen, p.ctx.Language_Table), QString());

    int exportsRun = 0;
    for (const exports::ExportEntry &e : exports::exportEntries()) {
        if (!e.write || !exports::exportButtonShown(buttonOf(e.kind), model))
            continue;
        ++exportsRun;
        const QString out = p.path(QStringLiteral("out-%1").arg(int(e.kind)));
        QString error;
        QVERIFY2(!e.write(exports::ExportJob{p.ctx, QDateTime(QDate(2024, 5, 6), QTime(7, 8)), out}, &error), e.command);
        QVERIFY2(error.contains(key), qPrintable(error));
        QVERIFY2(!QFileInfo::exists(out), e.command);
    }
    QVERIFY(exportsRun > 0);
}

void tst_pargen_reading::missingFileIsTheEditorsDefaults_data()
{
    QTest::addColumn<int>("model");
    for (int model : {0, 6, 9, 12, 17, 19, 21, 1})
        QTest::addRow("model %d", model) << model;
}

// A configuration whose parameters were never set compiles as one whose
// parameters were confirmed unchanged in the editor, and "Update Device"
// names what it sends.
void tst_pargen_reading::missingFileIsTheEditorsDefaults()
{
    QFETCH(int, model);
    ExportProject never(model);
    const compiler::CompileResult withoutFile = compiler::Compile_Banks(model, never.dir.path(), QString());
    QVERIFY2(withoutFile.ok(), qPrintable(withoutFile.error));

    ExportProject confirmed(model);
    confirmParameters(confirmed.ctx);
    QVERIFY(QFileInfo::exists(confirmed.ctx.paths.File_ParGen));
    const compiler::CompileResult withFile = compiler::Compile_Banks(model, confirmed.dir.path(), QString());
    QVERIFY2(withFile.ok(), qPrintable(withFile.error));
    QVERIFY(!withFile.files.empty());
    QCOMPARE(banks(withoutFile), banks(withFile));

    QCOMPARE(shell::defaultSettingsSent(model, never.ctx.paths.File_ParGen, never.ctx.Language_Table),
             QStringLiteral("Address and BACnet device instance sent: 192.168.0.5, 1"));
}

void tst_pargen_reading::gsdmlStatesWhatTheCompileWrites_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("children"); // null: no ParGen.xml
    QTest::newRow("model 9, no file") << 9 << QString();
    QTest::newRow("model 9, no station key") << 9 << QStringLiteral("<PROFINET_NB_IN>20</PROFINET_NB_IN>");
    QTest::newRow("model 1002, no station key") << 1002 << QStringLiteral("<PROFINET_NB_OUT>1439</PROFINET_NB_OUT>");
}

void tst_pargen_reading::gsdmlStatesWhatTheCompileWrites()
{
    QFETCH(int, model);
    QFETCH(QString, children);
    ExportProject p(model);
    if (!children.isNull())
        writeParGen(p, children);
    const QString out = p.path(QStringLiteral("device.xml"));
    QString error;
    QVERIFY2(exports::registeredWriter(exports::ExportKind::GSDML_File)(
                     exports::ExportJob{p.ctx, QDateTime(QDate(2024, 5, 6), QTime(7, 8)), out}, &error),
             qPrintable(error));
    const QByteArray file = ExportProject::read(out);

    // The station name the device holds: the name field of the bank.
    const compiler::CompileResult compiled = compiler::Compile_Banks(model, p.dir.path(), QString());
    QVERIFY(compiled.ok());
    QVERIFY(compiled.files.front().bytes.contains("devicename2"));
    QVERIFY(file.contains("DNS_CompatibleName=\"devicename2\""));
    QVERIFY(compiled.areas);
    QVERIFY(file.contains(QStringLiteral("<Input> <DataItem DataType=\"OctetString\" Length=\"%1\"")
                                  .arg(compiled.areas->nbOut).toUtf8()));
    if (children.isNull())
        QCOMPARE(compiled.areas->nbIn, 1439);
    QVERIFY(!file.contains("Length=\"0\""));
}

// Model 21 without wired meters leaves them out; the EDE export says so, as
// "Update Device" does.
void tst_pargen_reading::exportShowsTheCompilesNotices()
{
    ExportProject p(21);
    writeParGen(p, QStringLiteral("<Sel_Dev_MBus_Present>0</Sel_Dev_MBus_Present>"));
    ExportProject::write(p.ctx.paths.File_M_Bus,
                         "<M-Bus_Network><Nodo Enable_Node=\"1\" MBus_Type=\"1\" ID_Primary=\"5\" Descrizione=\"Heat\" "
                         "Ident_Num=\"1\"><Variabile Enable=\"1\" Desc=\"Energy\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" "
                         "BACnet_EngUnits=\"19\"/></Nodo></M-Bus_Network>");
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("ede")));
    exports::ExportCommands commands(p.ctx);
    commands.BACnet_EDE_File(nullptr);
    QVERIFY2(dialogs.texts(QStringLiteral("error")).isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('\n'))));
    QVERIFY(QFileInfo::exists(p.path(QStringLiteral("ede.csv"))));
    QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList{p.ctx.lang(1550) + QStringLiteral("1")});
}

// Lowering the DMX channel count trims the channel defaults with the
// user's consent, so that "Update Device" builds on the file the user never
// touched; No saves nothing.
void tst_pargen_reading::dmxCountLoweredInTheEditor()
{
    for (const bool yes : {false, true}) {
        ExportProject p(18);
        const access::EditorDesc &desc = access::DMX_DefVal_Desc();
        const access::TableData all = access::openTable(desc.grids.first(), 512);
        QVERIFY(access::writeTableFile(desc, 18, p.ctx.paths.File_DMX_Default_Values, {&all}));
        const QByteArray before = ExportProject::read(p.ctx.paths.File_DMX_Default_Values);

        platform::ScriptedDialogs dialogs;
        dialogs.answers.push_back(yes ? platform::DialogService::Answer::Yes : platform::DialogService::Answer::No);
        parameters::TFParGen editor(p.ctx);
        editor.FormShow();
        auto *count = qobject_cast<QLineEdit *>(editor.control(QStringLiteral("E_DMX_Num_Channel")));
        QVERIFY(count);
        count->setText(QStringLiteral("256"));
        editor.Btn_OK_Click();
        const QStringList asked = dialogs.texts(QStringLiteral("confirm"));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.front().contains(QStringLiteral("DMX_Default_Values.xml: 257 - 512")), qPrintable(asked.front()));
        // Only the defaults are left out, and Yes removes them: No is the default.
        QVERIFY2(asked.front().startsWith(QStringLiteral(
                         "These communication parameters leave out what is named below: DMX channel defaults "
                         "beyond the channel count are removed. Save them all the same?\n")),
                 qPrintable(asked.front()));
        QVERIFY(dialogs.messages.back().dropsWork);

        if (!yes) {
            QVERIFY(!QFileInfo::exists(p.ctx.paths.File_ParGen));
            QCOMPARE(ExportProject::read(p.ctx.paths.File_DMX_Default_Values), before);
            continue;
        }
        const compiler::CompileResult compiled = compiler::Compile_Banks(18, p.dir.path(), QString());
        QVERIFY2(compiled.ok(), qPrintable(compiled.error));
    }
}

// Lowering a data area below an object: OK names the object and asks; No
// keeps the old file, Yes saves it and the compile then stops at the object,
// naming its row and the area's limit. Each model whose objects lie in data
// areas sized in ParGen.xml, in each direction it sizes.
void tst_pargen_reading::areaLoweredInTheEditor_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("write");      // the object lies in the written area
    QTest::addColumn<QString>("object");  // Position and Length of the object
    QTest::addColumn<QString>("lowered");
    QTest::addColumn<QStringList>("names"); // row and attribute (also in the question), limit

    const QString far = QStringLiteral("Position=\"400\" Bit=\"0\" Length=\"2\"");
    const QString across = QStringLiteral("Position=\"8\" Bit=\"0\" Length=\"4\"");
    const QString position = QStringLiteral("row 1, attribute Position");
    const QStringList length{QStringLiteral("row 1, attribute Length"), QStringLiteral("(bytes 0 to 9)")};
    QTest::newRow("12 input") << 12 << "E_B_IN_EtherNetIP" << "EtherNetIP_NB_IN" << false << far << "1"
                              << QStringList{position, QStringLiteral("between 0 and 0")};
    QTest::newRow("6 input") << 6 << "E_B_IN_PROFI_Slave" << "PROFIBUS_SLAVE_NB_IN" << false << across << "10" << length;
    QTest::newRow("9 input") << 9 << "E_B_IN_PROFINET" << "PROFINET_NB_IN" << false << far << "10"
                             << QStringList{position, QStringLiteral("between 0 and 9")};
    QTest::newRow("9 output") << 9 << "E_B_OUT_PROFINET" << "PROFINET_NB_OUT" << true << across << "10" << length;
}

void tst_pargen_reading::areaLoweredInTheEditor()
{
    QFETCH(int, model);
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(bool, write);
    QFETCH(QString, object);
    QFETCH(QString, lowered);
    QFETCH(QStringList, names);

    ExportProject p(model);
    writeParGen(p, QString());
    const QByteArray before = ExportProject::read(p.ctx.paths.File_ParGen);
    const QString fileName = core::ProjectPaths::bacnetSetAccessFileName(model);
    const QString group = write ? QStringLiteral("BACnet_in_Write") : QStringLiteral("BACnet_in_Read");
    const QString row = QStringLiteral("<Row Data_Type=\"%1\" Eng_Unit=\"62\" %2 Mnemonic=\"Far\"/>")
                                .arg(write ? QStringLiteral("ANALOG VALUE") : QStringLiteral("ANALOG INPUT"), object);
    ExportProject::write(p.path(fileName), QStringLiteral("<Access><%1>%2</%1><%3/></Access>")
                                                   .arg(group, row, write ? QStringLiteral("BACnet_in_Read")
                                                                          : QStringLiteral("BACnet_in_Write"))
                                                   .toUtf8());
    const compiler::CompileResult fits = compiler::Compile_Banks(model, p.dir.path(), QString());
    QVERIFY2(fits.ok(), qPrintable(fits.error));

    for (const bool yes : {false, true}) {
        platform::ScriptedDialogs dialogs;
        dialogs.answers.push_back(yes ? platform::DialogService::Answer::Yes : platform::DialogService::Answer::No);
        parameters::TFParGen editor(p.ctx);
        editor.FormShow();
        auto *area = qobject_cast<QLineEdit *>(editor.control(field));
        QVERIFY(area);
        area->setText(lowered);
        editor.Btn_OK_Click();
        QVERIFY2(dialogs.texts(QStringLiteral("error")).isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('\n'))));
        const QStringList asked = dialogs.texts(QStringLiteral("confirm"));
        QCOMPARE(asked.size(), 1);
        // The model has no DMX defaults: the question names only the object.
        QVERIFY2(asked.front().startsWith(QStringLiteral(
                         "These communication parameters leave out what is named below: an object outside its "
                         "data area stops Update Device until it is moved. Save them all the same?\n")),
                 qPrintable(asked.front()));
        QVERIFY(!dialogs.messages.back().dropsWork);
        for (const QString &name : QStringList{fileName, group} + names.mid(0, 1))
            QVERIFY2(asked.front().contains(name), qPrintable(asked.front()));
        if (!yes)
            QCOMPARE(ExportProject::read(p.ctx.paths.File_ParGen), before);
    }
    QVERIFY(ExportProject::read(p.ctx.paths.File_ParGen).contains(QStringLiteral("<%1>%2</%1>").arg(key, lowered).toUtf8()));
    const compiler::CompileResult stopped = compiler::Compile_Banks(model, p.dir.path(), QString());
    QVERIFY(!stopped.ok());
    for (const QString &name : QStringList{fileName, group} + names)
        QVERIFY2(stopped.error.contains(name), qPrintable(stopped.error));
}

QTEST_MAIN(tst_pargen_reading)
#include "tst_pargen_reading.moc"
