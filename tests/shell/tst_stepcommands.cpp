// The step buttons: the open-project gate, the command of each button,
// "Update Device" with its compile, write and dialog steps, and the scan
// command.

#include "../compiler/ping_fixtures.h"
#include "access/CheckedTables.h"
#include "compiler/CompileBanks.h"
#include "compiler/CompilePath.h"
#include "compiler/EthernetUpdate.h"
#include "compiler/SentIdentity.h"
#include "compiler/ProjectValues.h"
#include "compiler/ui/UBootTCP.h"
#include "core/ModelTable.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/ProjectPaths.h"
#include "export/ExportRegistry.h"
#include "parameters/ParGenFile.h"
#include "parameters/ParGenKeys.h"
#include "platform/ui/DialogService.h"
#include "shell/MainLayout.h"
#include "shell/StepCommands.h"
#include "shell/VersionTimer.h"
#include "shell/ui/ExternalCommands.h"
#include "shell_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using shell::StepCommand;
using shell_fixtures::Program;

namespace {

// A started program with an open configuration "P", optionally with a
// ParGen.xml.
struct OpenProgram : Program
{
    // Builds the project folder on disk before the program exists, so that start() already finds
    // configuration "P". An empty parGen leaves ParGen.xml out altogether, which is a different
    // case from an empty "<Par_Gen/>" document: the first counts as parameters that were never
    // set, the second as parameters that were set and take their defaults.
    explicit OpenProgram(int model, const QByteArray &parGen = QByteArray()) : Program(model)
    {
        QDir().mkpath(path("PROJECTS/P/bin"));
        if (!parGen.isEmpty()) {
            QFile f(path("PROJECTS/P/ParGen.xml"));
            f.open(QIODevice::WriteOnly);
            f.write(parGen);
        }
        // The settings that name "P" have to be on disk before start(), because the tests press
        // step buttons straight afterwards and rely on the configuration being open by then.
        writeSettings(shell_fixtures::settingsXml("P"));
        start();
    }
};

// The type is pasted in as it comes, without escaping or checking, so a test can also pass a value
// the editor refuses, such as "1 " with a blank after it or "MS/TP".
QByteArray parGenWithType(const QByteArray &type)
{
    return "<Par_Gen><BACnet_Type>" + type + "</BACnet_Type></Par_Gen>";
}

// The four parts of an address group, as written.
QByteArray addressKeys(const QByteArray &prefix, const QList<QByteArray> &parts)
{
    // The keys count from 1 while the list counts from 0: prefix "BACnet_" with parts 10, 1, 0, 7
    // gives BACnet_IP1 = 10, BACnet_IP2 = 1, BACnet_IP3 = 0 and BACnet_IP4 = 7. The parts stay
    // text, so a test can write a number in an unusual notation.
    QByteArray xml;
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray key = prefix + "IP" + QByteArray::number(i + 1);
        xml += "<" + key + ">" + parts[i] + "</" + key + ">";
    }
    return xml;
}

// Like parGenWithType, with further elements behind the type. The keys must already be complete
// XML elements, for example the result of addressKeys, since they go in verbatim.
QByteArray parGenWith(const QByteArray &type, const QByteArray &keys)
{
    return "<Par_Gen><BACnet_Type>" + type + "</BACnet_Type>" + keys + "</Par_Gen>";
}

// The BACnet types the communication editor offers the model.
QVector<int> offeredTypes(int model)
{
    // A type number is the position of its entry in the editor's list. Three cases follow: a model
    // with a fixed type gives just that one, a model without a type choice gives just 0, and the
    // others give 0 up to the list's size minus one, so a list of three entries gives 0, 1 and 2.
    const QString typeKey = QStringLiteral("BACnet_Type");
    if (const std::optional<QString> fixed = parameters::fixedValue(typeKey, model))
        return {fixed->toInt()};
    QVector<int> types{0};
    if (parameters::hasBACnetType(model)) {
        // Starts at 1 because type 0 is already in the list from its initial value.
        for (int type = 1; type < parameters::choiceItems(typeKey, model).size(); ++type)
            types << type;
    }
    return types;
}

// The address group of the interface a converter answers at on Ethernet:
// its BACnet/IP interface, but the PROFINET and Modbus TCP gateways' own,
// and on MS/TP the EtherNet/IP interface of model 12, the SNMP interface of
// model 19 and the second Ethernet interface of model 1.
QByteArray answeringGroup(int model, int type)
{
    // The result is a key prefix, to be completed with "IP1" to "IP4". The two gateways are tested
    // first and without looking at the type, as they answer at their own interface whatever it is.
    // For models 12, 19 and 1 a type other than 0 moves the address; what falls through answers at
    // the BACnet group.
    if (model == 1002)
        return "PROFINET_";
    if (model == 1003)
        return "Modbus_TCP_Slave_";
    if (type != 0 && model == 12)
        return "EtherNetIP_";
    if (type != 0 && model == 19)
        return "SNMP_Agent_";
    if (type != 0 && model == 1)
        return "Eth2_";
    return "BACnet_";
}

} // namespace

// One Qt Test class for the step buttons. It has no data members: each test builds its own program
// and scripted dialogs, so the tests share no state and can run alone or in another order. A
// typical test scripts the answers, presses a button through the main window and then compares the
// recorded messages, the windows opened and the files on disk.
class TestStepCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a
    // test itself: it fills the table for the slot of the same name without the ending, which then
    // runs once for each row. Renaming one of a pair without the other breaks that link.
    void commandTable_data();
    void commandTable();
    void everyButtonHasCommand();
    void gateWithoutConfiguration();
    void buttonsOpenTheirWindows();
    void profinetExportWritesTheNamedFile();
    void updateDialogChoice_data();
    void updateDialogChoice();
    void updateDialogForEveryModel();
    void typeOfProject_data();
    void typeOfProject();
    void updateDeviceOrder_data();
    void updateDeviceOrder();
    void updateDeviceWithCompiler();
    void wiredNodesLeftOutAreSaid();
    void compileThatStopsOpensNoDialog();
    void neverSetParametersAreConfirmed();
    void noObjectsAreConfirmed_data();
    void noObjectsAreConfirmed();
    void questionNamesHeldTables_data();
    void questionNamesHeldTables();
    void questionNamesStoredAddress_data();
    void questionNamesStoredAddress();
    void questionNamesStoredDeviceInstance_data();
    void questionNamesStoredDeviceInstance();
    void everyBACnetSideNamesADeviceInstance();
    void neverSetQuestionNamesWhatTheBankHolds_data();
    void neverSetQuestionNamesWhatTheBankHolds();
    void unwritableBankOpensNoDialog();
    void runningUpdaterStopsUpdateDevice();
    void scanCommand_data();
    void scanCommand();
    void optionsWriteSettingsOnlyOnOk();
};

void TestStepCommands::commandTable_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    // The kind travels through the table as a plain int, so the rows use these two constants or
    // cast the enum value, and commandTable casts the actual kind in the same way before
    // comparing.
    const int show = StepCommand::ShowWindow, exp = StepCommand::Export;
    QTest::newRow("Prm_Gen") << "Btn_Prm_Gen" << 12 << show << "TFParGen";
    QTest::newRow("MBus 1") << "Btn_MBus" << 1 << show << "TFMeter_Bus";
    QTest::newRow("MBus 20") << "Btn_MBus" << 20 << show << "TFMeter_Bus";
    QTest::newRow("MBus 21") << "Btn_MBus" << 21 << show << "TFMeter_Bus";
    // The same button opens another window on this model than on 1, 20 and 21, which is why
    // stepCommand needs the model as well as the button's name.
    QTest::newRow("MBus 1002") << "Btn_MBus" << 1002 << show << "TFConf_BAC_MBus_Dorvento";
    QTest::newRow("Modbus master table") << "Btn_ModM_SetAccess" << 0 << show << "TFSetAccess";
    QTest::newRow("Modbus master BACnet") << "Btn_ModM_BACnet_SetAccess" << 0 << show << "TFBACnetSetAccess";
    QTest::newRow("Modbus TCP master BACnet") << "Btn_ModTCPM_BACnet_SetAccess" << 3 << show << "TFBACnetSetAccess";
    QTest::newRow("Modbus TCP table") << "Btn_ModTCPM_SetAccess" << 3 << show << "TFSetAccessTCP";
    // This row and the next two expect one shared window class for three different buttons: the
    // target alone does not tell which button was pressed.
    QTest::newRow("EtherNet/IP BACnet") << "Btn_EtherNetIP_BACnet_SetAccess" << 12 << show
                                        << "TFBACnetSetAccess_ModSlave";
    QTest::newRow("CANopen BACnet") << "Btn_CANopen_BACnet_SetAccess" << 8 << show << "TFBACnetSetAccess_ModSlave";
    QTest::newRow("SNMP manager BACnet") << "Btn_SNMP_Manager_BACnet_SetAccess" << 19 << show
                                         << "TFBACnetSetAccess_ModSlave";
    QTest::newRow("CAN receive info") << "Btn_CAN_Rec_Info" << 7 << show << "TF_Rec_Info";
    QTest::newRow("CAN send info") << "Btn_CAN_Send_Info" << 7 << show << "TF_Sen_Info";
    QTest::newRow("SDO server") << "Btn_SDO_Server_CANopen" << 8 << show << "TFSet_SDO_Server_Access";
    QTest::newRow("DeviceNet offsets") << "Btn_DNet_Offset" << 10 << show << "TFDefOffset";
    QTest::newRow("NMEA send") << "Btn_NMEA_Send_Frame" << 14 << show << "TFTransmitNMEA";
    QTest::newRow("SNMP trap") << "Btn_SNMP_Trap" << 17 << show << "TFSNMP_Trap_Access";
    QTest::newRow("BDT") << "Btn_BACnet_BDT_Access" << 0 << show << "TFBACnet_BDT";
    // From here on the target is no window class but the name of an export command, which
    // commandTable also looks up in the export registry.
    QTest::newRow("objects map") << "Btn_BACnet_Objects_Map" << 12 << exp << "BACnet_Objects_Map";
    QTest::newRow("EDE") << "Btn_BACnet_EDE_File" << 1 << exp << "BACnet_EDE_File";
    QTest::newRow("map") << "Btn_PROFINET_Map" << 1003 << exp << "PROFINET_Map_339";
    QTest::newRow("GSD") << "Btn_PROFIBUS_GSD" << 6 << exp << "Build_GSD_File";
    QTest::newRow("EDS") << "Btn_CANopen_EDS" << 8 << exp << "Build_EDS_File";
    QTest::newRow("GSDML") << "Btn_PROFINET_XML" << 9 << exp << "PROFINET_XML";
    QTest::newRow("MIB") << "Btn_SNMP_MIB" << 17 << exp << "Build_MIB_File";
    // Scanning and updating have one fixed action each, so their commands carry no target and the
    // kind alone selects what happens.
    QTest::newRow("scan") << "Btn_ScanDecode" << 21 << int(StepCommand::Scan) << "";
    QTest::newRow("update") << "Btn_CreateBin" << 12 << int(StepCommand::UpdateDevice) << "";
    // A button of the header is no step: it gets the kind None. The test everyButtonHasCommand
    // checks the reverse, that real step buttons never get None.
    QTest::newRow("header button") << "Btn_Info" << 12 << int(StepCommand::None) << "";
}

void TestStepCommands::commandTable()
{
    QFETCH(QString, button);
    QFETCH(int, model);
    QFETCH(int, kind);
    QFETCH(QString, target);
    const StepCommand command = shell::stepCommand(button, model);
    QCOMPARE(int(command.kind), kind);
    QCOMPARE(command.target, target);
    // An export button's command is one that the export registry runs.
    if (kind == StepCommand::Export) {
        // Comparing the target with the expected text would not notice a name that no exporter
        // answers to, so the registry is searched as well.
        const auto &entries = exports::exportEntries();
        QVERIFY(std::any_of(entries.begin(), entries.end(),
                            [&](const exports::ExportEntry &e) { return target == QLatin1String(e.command); }));
    }
}

void TestStepCommands::everyButtonHasCommand()
{
    // A command exists for every step button whatever the model.
    for (int model : {0, 12, 1002}) {
        for (const shell::StepButton &b : shell::stepButtons()) {
            const QString name = QLatin1String(b.name);
            // New and Open are listed among the step buttons but are left out here, as in the gate
            // test: they are what gives the user a configuration, so they do not go through the
            // commands that need one.
            if (name != "Btn_New" && name != "Btn_Open")
                QVERIFY2(shell::stepCommand(name, model).kind != StepCommand::None, b.name);
        }
    }
}

void TestStepCommands::gateWithoutConfiguration()
{
    // The scripted dialogs are declared ahead of the program, so they are destroyed after it and
    // still exist while the program shuts down. The other tests keep the same order.
    platform::ScriptedDialogs dialogs;
    QStringList shown;
    // Records the object name of each dialog and rejects it at once, so no window waits for input
    // and the order of the list is the order in which the windows were opened.
    dialogs.onExec = [&](QDialog *d) -> int {
        shown.append(d->objectName());
        return QDialog::Rejected;
    };
    // The plain Program is used here and not OpenProgram, so no configuration is open when the
    // buttons are pressed.
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    int refused = 0;
    for (const shell::StepButton &b : shell::stepButtons()) {
        const QString name = QLatin1String(b.name);
        if (name == "Btn_New" || name == "Btn_Open")
            continue;
        w.button(name)->click();
        // The presses are counted in the loop instead of being written as a number, so the
        // expected number of errors follows the button table when a button is added to it.
        ++refused;
    }
    QCOMPARE(dialogs.texts("error").size(), refused);
    // The system's words first, then the way on.
    QCOMPARE(dialogs.texts("error").first(),
             QStringLiteral("Error! Project not Valid\nNo configuration is open: create one with New Configuration "
                            "or open one with Open Configuration."));
    // A refused press must leave no trace: no window was opened, and the settings file was not
    // written either.
    QVERIFY(shown.isEmpty());
    QVERIFY(!QFileInfo::exists(program.path("Melvastrin.xml")));

    // New, Open, the About box and the options still work.
    for (const char *name : {"Btn_New", "Btn_Open", "Btn_Info", "Btn_Opz"})
        w.button(name)->click();
    QCOMPARE(shown, (QStringList{"FNew_Project", "FOpenConf", "FAbout", "FSoftOptions"}));
    // The count of errors is still the one from the loop, so none of the four buttons just pressed
    // was refused.
    QCOMPARE(dialogs.texts("error").size(), refused);
}

void TestStepCommands::buttonsOpenTheirWindows()
{
    platform::ScriptedDialogs dialogs;
    QStringList shown;
    dialogs.onExec = [&](QDialog *d) -> int {
        shown.append(d->objectName());
        return QDialog::Rejected;
    };
    // Model 7 is the one the CAN buttons belong to in the command table. The object names expected
    // below are the command targets without their leading T: the target TF_Rec_Info opens the
    // window F_Rec_Info.
    OpenProgram program(7);
    shell::ui::TFMelvastrineFirmWare &w = *program.main;
    for (const char *name : {"Btn_Prm_Gen", "Btn_CAN_Rec_Frame", "Btn_CAN_Rec_Info", "Btn_CAN_Send_Frame",
                             "Btn_CAN_Send_Info", "Btn_CAN_BACnet_SetAccess", "Btn_BACnet_BDT_Access"})
        w.button(name)->click();
    QCOMPARE(shown, (QStringList{"FParGen", "FCAN_Rec_Frames", "F_Rec_Info", "FCAN_Send_Frame", "F_Sen_Info",
                                 "FBACnetSetAccess_ModSlave", "FBACnet_BDT"}));
    QVERIFY(dialogs.texts("error").isEmpty());

    // The PROFINET export reaches the export commands, which ask for the
    // file name first.
    shown.clear();
    // A second program is started while the first still exists. Both report to the same scripted
    // dialogs, so the list of names has to be cleared before this one's button is pressed.
    OpenProgram profinet(9);
    profinet.main->button("Btn_PROFINET_XML")->click();
    QCOMPARE(shown, QStringList{"FProfinetFileName"});
    QVERIFY(dialogs.texts("error").isEmpty());
}

// The PROFINET button end to end: the name composed in the file-name dialog
// is the file written into the folder then chosen, whose dialog shows that
// name; an existing file is replaced only after Yes.
void TestStepCommands::profinetExportWritesTheNamedFile()
{
    platform::ScriptedDialogs dialogs;
    // The handler acts as the user: it fills in the name and presses the dialog's own OK button.
    // The value returned is the dialog's own result, so a name the dialog did not accept would not
    // pass as accepted.
    dialogs.onExec = [](QDialog *d) -> int {
        d->show();
        d->findChild<QLineEdit *>("E_XML_User")->setText("plant");
        d->findChild<QPushButton *>("Btn_OK")->click();
        return d->result();
    };
    OpenProgram program(1002);
    const QString folder = program.path("PROJECTS/P");
    // The project was made without a ParGen.xml, so the exported file is the only XML file
    // expected in this folder. That is what lets the test find the file by listing the folder,
    // without knowing its full name.
    const auto gsdmlFiles = [&] { return QDir(folder).entryList({"*.xml"}, QDir::Files); };
    const auto readAll = [](const QString &file) {
        // A file that cannot be opened reads as empty, which matches neither the expected
        // beginning nor the text "old" in the comparisons below.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // This is the folder that the folder dialog will return. It is scripted again for each press
    // of the button.
    dialogs.fileNames = {folder};
    program.main->button("Btn_PROFINET_XML")->click();
    const QStringList written = gsdmlFiles();
    QCOMPARE(written.size(), 1);
    // The name ends in eight digits that differ from run to run, so only its shape can be checked.
    // From here on the test uses the name it found, written[0].
    QVERIFY2(QRegularExpression("^GSDML-V2\\.31-Kavrel-QH52339_plant-\\d{8}\\.xml$").match(written[0]).hasMatch(),
             qPrintable(written[0]));
    // The folder dialog named the file it then wrote.
    QCOMPARE(dialogs.folderCaptions, QStringList{"Choose the folder for " + written[0]});
    const QString file = folder + '/' + written[0];
    // The very first bytes are pinned: the byte order mark, then the XML declaration, then a line
    // end of CR and LF.
    QVERIFY(readAll(file).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"));

    for (const auto answer : {platform::DialogService::Answer::No, platform::DialogService::Answer::Yes}) {
        // Each round puts the text "old" back under the exported name, so the round answered Yes
        // starts from the same state as the round answered No.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        // Closing flushes the text to disk before the export looks at the file.
        old.close();
        dialogs.fileNames = {folder};
        dialogs.answers = {answer};
        program.main->button("Btn_PROFINET_XML")->click();
        // One comparison covers both answers: after No the file must still read "old", after Yes
        // it must not.
        QCOMPARE(readAll(file) == "old", answer == platform::DialogService::Answer::No);
    }
    QCOMPARE(dialogs.texts("confirm"), QStringList(2, "File already exists! Do you want to overwrite the file?"));
    // Replacing keeps the name, so the folder still lists just the one file and no second copy
    // under another name.
    QCOMPARE(gsdmlFiles(), written);
    QVERIFY(dialogs.texts("error").isEmpty());
}

void TestStepCommands::updateDialogChoice_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("handed");    // -1: BACnetType not set
    QTest::addColumn<bool>("asked");
    // For models 1 and 20 the column handed is -1 on each row: they use the type to choose between
    // the dialogs but do not pass it on to the Ethernet dialog.
    QTest::newRow("1, IP") << 1 << 0 << false << -1 << true;
    QTest::newRow("1, MS/TP") << 1 << 1 << true << -1 << true;
    QTest::newRow("1, new MS/TP") << 1 << 2 << false << -1 << true;
    // Type 7 shows how the choice is made: for these models types 0 and 2 lead to the Ethernet
    // dialog, and a type that is neither leads to the serial one.
    QTest::newRow("1, other") << 1 << 7 << true << -1 << true;
    QTest::newRow("20, IP") << 20 << 0 << false << -1 << true;
    QTest::newRow("20, MS/TP") << 20 << 1 << true << -1 << true;
    QTest::newRow("20, 2") << 20 << 2 << false << -1 << true;
    // Here the type plays the other part: it does not change the dialog, which stays the Ethernet
    // one, but it is handed over to it. That is why a type of 1 shows up again in the column
    // handed.
    QTest::newRow("12, MS/TP") << 12 << 1 << false << 1 << true;
    QTest::newRow("21, IP") << 21 << 0 << false << 0 << true;
    QTest::newRow("2016") << 2016 << 1 << false << 1 << true;
    // For this row and the next the dialog is the Ethernet one whatever the type, so the type must
    // not even be asked for.
    QTest::newRow("10, no compile path") << 10 << 1 << false << -1 << false;
    QTest::newRow("1002") << 1002 << 1 << false << -1 << false;
}

void TestStepCommands::updateDialogChoice()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(bool, serial);
    QFETCH(int, handed);
    QFETCH(bool, asked);
    // chooseUpdateDialog gets the type through a function and not as a value, so a model that does
    // not depend on it never causes it to be read. The flag records whether the function was
    // called.
    bool wasAsked = false;
    const shell::UpdateChoice choice = shell::chooseUpdateDialog(model, [&] {
        wasAsked = true;
        return type;
    });
    QCOMPARE(choice.serial, serial);
    // The optional is mapped to -1 when it is not set, which cannot be confused with a type
    // because the types count from 0.
    QCOMPARE(choice.bacnetType.value_or(-1), handed);
    QCOMPARE(wasAsked, asked);
}

void TestStepCommands::updateDialogForEveryModel()
{
    // Which models may get the serial dialog, which hand the BACnet type to
    // the Ethernet dialog, and which open it without asking the type.
    const QList<int> serialOrEthernet{1, 20};
    const QList<int> handed{0, 2, 3, 4, 6, 7, 8, 9, 12, 16, 17, 18, 19, 21, 2016};
    const QList<int> notAsked{10, 11, 13, 14, 15, 1001, 1002, 1003};
    int models = 0;
    for (const core::ModelInfo &m : core::modelTable()) {
        ++models;
        bool asked = false;
        const shell::UpdateChoice choice = shell::chooseUpdateDialog(m.productType, [&] {
            asked = true;
            // Type 1 is the value that tells the groups apart: it sends models 1 and 20 to the
            // serial dialog, and it reappears as the handed type for the second list.
            return 1;
        });
        const QByteArray model = QByteArray::number(m.productType);
        QVERIFY2(serialOrEthernet.contains(m.productType) || handed.contains(m.productType)
                     || notAsked.contains(m.productType),
                 model);
        QVERIFY2(asked == !notAsked.contains(m.productType), model);
        QVERIFY2(choice.serial == serialOrEthernet.contains(m.productType), model);
        QVERIFY2(choice.bacnetType.value_or(-1) == (handed.contains(m.productType) ? 1 : -1), model);
    }
    // The check in the loop finds a model that is in no list. This sum finds the opposite, a list
    // entry that is not in the model table or stands in two lists: 2 + 15 + 8 entries must equal
    // the number of models, 25.
    QCOMPARE(models, serialOrEthernet.size() + handed.size() + notAsked.size());
}

// The type that chooses the update dialog is the one the banks were compiled
// with: a type the communication editor refuses stops the compile with that
// editor's message, and a model's fixed type wins over the file.
void TestStepCommands::typeOfProject_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("content");   // empty: no file
    QTest::addColumn<int>("type");             // -1: the compile stops with the editor's message
    // Without a file the compile goes on with the defaults, whose type is 0.
    QTest::newRow("no file") << 12 << QByteArray() << 0;
    QTest::newRow("MS/TP") << 12 << parGenWithType("1") << 1;
    QTest::newRow("new MS/TP") << 1 << parGenWithType("2") << 2;
    // Type 2 is accepted for model 1 in the row above but refused here, so the allowed range
    // depends on the model.
    QTest::newRow("not in the model's list") << 12 << parGenWithType("2") << -1;
    QTest::newRow("not a number") << 12 << parGenWithType("MS/TP") << -1;
    // The check of the type is strict: even a single blank behind the digit is refused and is not
    // trimmed away.
    QTest::newRow("blank after") << 12 << parGenWithType("1 ") << -1;
    QTest::newRow("no element") << 12 << QByteArray("<Par_Gen><X>1</X></Par_Gen>") << 0;
    // The name of the root element is not looked at: the type below it counts all the same.
    QTest::newRow("other root name") << 12 << QByteArray("<Root><BACnet_Type>1</BACnet_Type></Root>") << 1;
    // The file says 1, but this model's type is fixed at 0, so the value in the file is overruled
    // without an error.
    QTest::newRow("fixed type of 20") << 20 << parGenWithType("1") << 0;
    QTest::newRow("not well-formed") << 12 << QByteArray("<Par_Gen><BACnet_Type>1</Par_Gen>") << -1;
}

void TestStepCommands::typeOfProject()
{
    QFETCH(int, model);
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // An empty content stands for a project without the file, so nothing is created in that case.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The same file goes through the compile and through the editor's own check. Comparing their
    // messages with each other keeps the wording out of this test and proves that the user reads
    // the same reason in both places.
    const compiler::CompileResult compiled = compiler::Compile_Banks(model, dir.path(), QString());
    QString editorMessage;
    const auto checked = parameters::readCheckedParGen(path, model, access::builtInTexts(), &editorMessage);
    if (type == -1) {
        QVERIFY(!checked);
        QCOMPARE(compiled.error, editorMessage);
        // A compile that stopped hands out no parameter document, so there is nothing a later step
        // could take a type from.
        QVERIFY(!compiled.parGen);
        return;
    }
    QVERIFY2(compiled.ok(), qPrintable(compiled.error));
    QVERIFY(compiled.parGen);
    // The type is taken from the document the compile returned, not from a second reading of the
    // file, so the dialog and the banks cannot disagree if the file changes in between.
    QCOMPARE(shell::Get_Type_BACnet(*compiled.parGen), type);
}

void TestStepCommands::updateDeviceOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("handed");   // 99: left as it was
    // Here -1 means that the Ethernet dialog never opened: the variable keeps its starting value,
    // because the serial dialog was shown instead.
    QTest::newRow("1, MS/TP") << 1 << parGenWithType("1") << "FBootSer" << -1;
    // The Ethernet dialog opens but must keep the 99 planted before the press: model 1 does not
    // hand its type over.
    QTest::newRow("1, new MS/TP") << 1 << parGenWithType("2") << "FBootTCP" << 99;
    QTest::newRow("1, no ParGen") << 1 << QByteArray() << "FBootTCP" << 99;
    // The type in the file would select the serial dialog, but the fixed type of this model comes
    // first and leads to Ethernet.
    QTest::newRow("20, MS/TP in the file: its fixed BACnet/IP") << 20 << parGenWithType("1") << "FBootTCP" << 99;
    QTest::newRow("20, IP") << 20 << parGenWithType("0") << "FBootTCP" << 99;
    QTest::newRow("12, MS/TP") << 12 << parGenWithType("1") << "FBootTCP" << 1;
    QTest::newRow("12, no ParGen") << 12 << QByteArray() << "FBootTCP" << 0;
    QTest::newRow("13") << 13 << parGenWithType("1") << "FBootTCP" << 99;
    QTest::newRow("10, no compile path") << 10 << QByteArray() << "FBootTCP" << 99;
    QTest::newRow("1001, templates handed") << 1001 << QByteArray() << "FBootTCP" << 99;
}

void TestStepCommands::updateDeviceOrder()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QString, dialog);
    QFETCH(int, handed);
    platform::ScriptedDialogs dialogs;
    OpenProgram program(model, parGen);
    shell::ui::TFMelvastrineFirmWare &w = *program.main;
    QStringList steps;
    int typeAtShow = -1;
    QString handedTemplates;
    // A value that is no BACnet type is planted in the dialog before the press. Reading 99 back
    // when the dialog opens proves that the program left the type alone; any type it had handed
    // over would have replaced it.
    shell::ui::setBootTcpBACnetType(w.windows().dialog("TFBootTCP"), 99);
    // Both bank steps are replaced by functions that only write down their call, so the test sees
    // the order of the steps without real bank files. The folder's last part is recorded to prove
    // that the open project "P" is the one compiled.
    w.bankSteps.compile = [&](int m, const QString &dir, const QString &templateDir) {
        steps.append(QStringLiteral("compile %1 %2").arg(m).arg(QFileInfo(dir).fileName()));
        handedTemplates = templateDir;
        // The compile's reading of ParGen.xml, which the update takes the type from.
        return compiler::CompileResult{{{"bank1.bin", "x"}}, {}, {}, {}, {},
                                       compiler::checkedParGen(dir + QStringLiteral("/ParGen.xml"), m)};
    };
    // The returned list names the files that could not be written; an empty one lets the update go
    // on to its dialog.
    w.bankSteps.save = [&](const QString &, const std::vector<compiler::BankFile> &files) {
        steps.append(QStringLiteral("save %1").arg(files.size()));
        return QStringList();
    };
    dialogs.onExec = [&](QDialog *d) -> int {
        steps.append(d->objectName());
        // The type is read at the moment of opening, so it must have been handed over before the
        // dialog runs and not afterwards.
        if (d->objectName() == "FBootTCP")
            typeAtShow = shell::ui::bootTcpBACnetType(d);
        return QDialog::Rejected;
    };
    w.button("Btn_CreateBin")->click();
    // This one list pins the order: compile first, then save, then the dialog. No answer is
    // scripted in this test, yet the rows without a ParGen.xml are expected to reach the dialog
    // too, so an unscripted question counts as agreed to.
    QCOMPARE(steps, (QStringList{QStringLiteral("compile %1 P").arg(model), "save 1", dialog}));
    QCOMPARE(typeAtShow, handed);
    QCOMPARE(handedTemplates, w.context().paths.Template_Dir);
    // A model without a compile path says that only firmware is sent; one
    // that compiles asks first when the parameters were never set.
    QStringList said;
    // The order of these two cases matters for model 10, whose row has no ParGen.xml either: it
    // gets just the message about the firmware and is not asked about parameters that nothing
    // would use.
    if (compiler::hasNoCompilePath(model))
        said << w.context().lang(1535);
    else if (parGen.isEmpty())
        said << w.context().lang(1577) + QLatin1Char('\n')
                    + shell::defaultSettingsSent(model, w.context().paths.File_ParGen, w.context().Language_Table);
    QCOMPARE(dialogs.texts(), said);

    // Each press compiles and writes again.
    w.button("Btn_CreateBin")->click();
    // Three entries for each press make six after two: the second press does not reuse the banks
    // of the first.
    QCOMPARE(steps.size(), 6);
}

void TestStepCommands::updateDeviceWithCompiler()
{
    // The bank files are on disk when the update dialog opens.
    platform::ScriptedDialogs dialogs;
    // This test leaves the bank steps as they are, so the real compile and the real writing run.
    // The ParGen.xml is given so that the question about parameters never set does not come up.
    OpenProgram program(12, parGenWithType("1"));
    QStringList banksAtShow;
    dialogs.onExec = [&](QDialog *d) -> int {
        // The folder is listed inside the handler, that is while the dialog is opening. Listing it
        // after the press could not tell whether the files were there in time.
        banksAtShow = QDir(program.path("PROJECTS/P/bin")).entryList(QDir::Files);
        banksAtShow.prepend(d->objectName());
        return QDialog::Rejected;
    };
    program.main->button("Btn_CreateBin")->click();
    QVERIFY2(dialogs.texts("error").isEmpty(), qPrintable(dialogs.texts("error").join('\n')));
    // The dialog's name was put in front of the file names, so a size of two means the dialog and
    // at least one bank file.
    QVERIFY(banksAtShow.size() >= 2);
    QCOMPARE(banksAtShow.first(), QStringLiteral("FBootTCP"));
    QVERIFY(banksAtShow.contains("bank1.bin"));
    QCOMPARE(shell::ui::bootTcpBACnetType(program.main->windows().dialog("TFBootTCP")), 1);
}

void TestStepCommands::wiredNodesLeftOutAreSaid()
{
    // Model 21 whose wired meters are not present: the banks are written,
    // and the user learns which wired nodes the device will not read.
    platform::ScriptedDialogs dialogs;
    // The parameters say that the wired meters are not present, while the network file written
    // next still holds two of them. That contradiction is what the message to the user is about.
    OpenProgram program(21, "<Par_Gen><Sel_Dev_MBus_Present>0</Sel_Dev_MBus_Present></Par_Gen>");
    QFile network(program.path("PROJECTS/P/M_Bus.xml"));
    QVERIFY(network.open(QIODevice::WriteOnly));
    // Two nodes, with the primary addresses 3 and 4, each with one enabled variable. Both are left
    // out, so the message expected below ends in "2".
    network.write(R"(<M-Bus_Network><Nodo MBus_Type="1" ID_Primary="3"><Variabile Enable="1" Desc="E" Type="0" )"
                  R"(Fun_Field="0" Dim="2"/></Nodo><Nodo MBus_Type="1" ID_Primary="4"><Variabile Enable="1" )"
                  R"(Desc="F" Type="0" Fun_Field="0" Dim="2"/></Nodo></M-Bus_Network>)");
    network.close();
    QStringList shown;
    dialogs.onExec = [&](QDialog *d) -> int {
        shown << d->objectName();
        return QDialog::Rejected;
    };
    program.main->button("Btn_CreateBin")->click();
    QCOMPARE(dialogs.texts("error"), QStringList());
    // The number of nodes left out is appended to the text. It comes as information and not as an
    // error, since the update still goes on to its dialog.
    QCOMPARE(dialogs.texts("information"), QStringList{program.main->context().lang(1550) + "2"});
    QCOMPARE(shown, QStringList{"FBootTCP"});
    QVERIFY(QFile::exists(program.path("PROJECTS/P/bin/bank1.bin")));
}

void TestStepCommands::compileThatStopsOpensNoDialog()
{
    platform::ScriptedDialogs dialogs;
    // The closing tag of the root is left out, so the document is not well-formed and the real
    // compile stops at it.
    OpenProgram program(12, "<Par_Gen><BACnet_Type>1</BACnet_Type>");
    int shown = 0;
    dialogs.onExec = [&](QDialog *) -> int {
        ++shown;
        return QDialog::Rejected;
    };
    program.main->button("Btn_CreateBin")->click();
    QCOMPARE(dialogs.texts("error").size(), 1);
    QCOMPARE(shown, 0);
    // A compile that stops must not leave part of its output behind: the folder for the banks is
    // still empty.
    QVERIFY(QDir(program.path("PROJECTS/P/bin")).entryList(QDir::Files).isEmpty());
}

void TestStepCommands::neverSetParametersAreConfirmed()
{
    // Without ParGen.xml the banks would carry the default settings: the
    // user is asked, and No sends nothing.
    platform::ScriptedDialogs dialogs;
    // No ParGen.xml is handed over, which is the condition for the question.
    OpenProgram program(12);
    dialogs.answers = {platform::DialogService::Answer::No};
    int compiled = 0;
    int shown = 0;
    // The compile is replaced by a counter. That it stays at 0 proves that the question comes
    // before the compile, and not merely before the writing.
    program.main->bankSteps.compile = [&](int, const QString &, const QString &) {
        ++compiled;
        return compiler::CompileResult{{{"bank1.bin", "x"}}, {}, {}, {}, {}, {}};
    };
    dialogs.onExec = [&](QDialog *) -> int {
        ++shown;
        return QDialog::Rejected;
    };
    program.main->button("Btn_CreateBin")->click();
    // The question names the address and device instance the device would get.
    QCOMPARE(dialogs.texts("confirm"),
             QStringList{program.main->context().lang(1577) + QStringLiteral("\nAddress and BACnet device instance sent: "
                                                                         "192.168.0.5, 1")});
    QCOMPARE(compiled, 0);
    QCOMPARE(shown, 0);
    QVERIFY(QDir(program.path("PROJECTS/P/bin")).entryList(QDir::Files).isEmpty());
}

void TestStepCommands::noObjectsAreConfirmed_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("object");
    QTest::addColumn<int>("answer");
    using Answer = platform::DialogService::Answer;
    for (int model : {17, 12, 1002}) {
        QTest::addRow("%d, no objects, No", model) << model << false << int(Answer::No);
        QTest::addRow("%d, no objects, Yes", model) << model << false << int(Answer::Yes);
    }
    // With an object in place no question may come. The scripted No makes a wrong question visible
    // twice: it would be recorded, and it would also keep the update dialog from opening.
    QTest::newRow("12, one object: no question") << 12 << true << int(Answer::No);
}

// Banks that would hold no object: the question names what the device gets
// instead; No, its default, writes and starts nothing, Yes sends them.
void TestStepCommands::noObjectsAreConfirmed()
{
    QFETCH(int, model);
    QFETCH(bool, object);
    QFETCH(int, answer);
    platform::ScriptedDialogs dialogs;
    // An empty but existing ParGen.xml counts as parameters that were set, so the question about
    // defaults stays away and the one about objects is the only one left.
    OpenProgram program(model, "<Par_Gen></Par_Gen>");
    if (object) {
        // One row of one analog input is enough to make the configuration hold an object. The file
        // goes to the path the program itself uses, so the compile finds it.
        QFile access(program.main->context().paths.File_BACnet_SetAccess);
        QVERIFY(access.open(QIODevice::WriteOnly));
        access.write("<Root><BACnet_in_Read><Row Data_Type=\"Analog Input\" Position=\"0\" Length=\"4\" Bit=\"0\" "
                     "Eng_Unit=\"95\" Mnemonic=\"Flow\"/></BACnet_in_Read></Root>");
    }
    dialogs.answers = {platform::DialogService::Answer(answer)};
    QStringList shown;
    dialogs.onExec = [&](QDialog *d) -> int {
        shown << d->objectName();
        return QDialog::Rejected;
    };
    program.main->button("Btn_CreateBin")->click();
    QVERIFY2(dialogs.texts("error").isEmpty(), qPrintable(dialogs.texts("error").join('\n')));
    const core::AppContext &ctx = program.main->context();
    if (object) {
        QVERIFY(dialogs.texts("confirm").isEmpty());
        QCOMPARE(shown, QStringList{"FBootTCP"});
        return;
    }
    // The last line of the question comes from the same function as in the question about
    // parameters never set, so both describe the address and identity in the same words.
    QCOMPARE(dialogs.texts("confirm"),
             QStringList{QStringLiteral("This configuration has no objects: the device will hold only its "
                                        "communication parameters. Send it all the same?\n")
                         + shell::defaultSettingsSent(model, ctx.paths.File_ParGen, ctx.Language_Table)});
    QVERIFY(dialogs.messages.front().dropsWork); // No is its default button and Escape's answer
    if (answer == int(platform::DialogService::Answer::No)) {
        QVERIFY(shown.isEmpty());
        QVERIFY(QDir(program.path("PROJECTS/P/bin")).entryList(QDir::Files).isEmpty());
    } else {
        // Yes sends the banks although they hold no object: the question is a warning and does not
        // block the update.
        QCOMPARE(shown, QStringList{"FBootTCP"});
        QVERIFY(!QDir(program.path("PROJECTS/P/bin")).entryList(QDir::Files).isEmpty());
    }
}

void TestStepCommands::questionNamesHeldTables_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("requests"); // ModbusM_SetAccess.xml; empty: none
    QTest::addColumn<QByteArray>("bdt");      // BACnet_BDT.xml; empty: none
    QTest::addColumn<QStringList>("held");    // empty: only the parameters
    // A row of a Modbus request with Slave_ID 1. The rows in the table below are built from it.
    const QByteArray request = R"(<row Slave_ID="1" Type="HOLDING REGISTER" Address="100" NPoint="10" )"
                               R"(PollTime="1000" MaxError="3" Position="0" Bit="0" Mnemonic="m"/>)";
    // The replacement includes the quotation marks, so it changes only Slave_ID from "1" to "2"
    // and leaves "10", "100" and "1000" alone. It works on a copy, because replace() changes the
    // array it is called on. The result is two read rows and one write row, the 3 named in the
    // question.
    const QByteArray requests = "<BACnet_to_Modbus><Modbus_Read>" + request + QByteArray(request).replace("\"1\"", "\"2\"")
            + "</Modbus_Read><Modbus_Write>" + request + "</Modbus_Write></BACnet_to_Modbus>";
    const QByteArray bdt = R"(<BACnet_BDT><row Enable="Y" IP_Address="127.0.0.2" SubNet_Mask="255.255.255.255" )"
                           R"(Port="47808"/></BACnet_BDT>)";
    // The broadcast table goes to the device only when this switch is on. The rows below use the
    // same table with and without it.
    const QByteArray bbmd = "<Par_Gen><BACnet_EN_BBMD>1</BACnet_EN_BBMD></Par_Gen>";
    QTest::newRow("0, requests and broadcast table")
            << 0 << bbmd << requests << bdt << QStringList{"Set Modbus Access: 3", "Set BDT Access: 1"};
    QTest::newRow("0, requests; table without BBMD not sent")
            << 0 << QByteArray("<Par_Gen/>") << requests << bdt << QStringList{"Set Modbus Access: 3"};
    QTest::newRow("2, broadcast table") << 2 << bbmd << QByteArray() << bdt << QStringList{"Set BDT Access: 1"};
    // The broadcast table exists on disk here too, but with the switch off it is not sent, so the
    // question must say that only the parameters are left.
    QTest::newRow("0, nothing beside the parameters")
            << 0 << QByteArray("<Par_Gen/>") << QByteArray() << bdt << QStringList();
}

// Banks without objects may still hold other tables: the question names
// each with its rows, and says "only its communication parameters" only
// when that is all.
void TestStepCommands::questionNamesHeldTables()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, requests);
    QFETCH(QByteArray, bdt);
    QFETCH(QStringList, held);
    platform::ScriptedDialogs dialogs;
    OpenProgram program(model, parGen);
    const core::AppContext &ctx = program.main->context();
    // Succeeds only if the file opened and took the whole content, so a test cannot go on with a
    // half-written file.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (!requests.isEmpty())
        QVERIFY(write(ctx.paths.File_ModbusM_SetAccess, requests));
    QVERIFY(write(ctx.paths.File_BACnet_BDT, bdt));
    // The question is all that matters here, so it is answered No and the update ends there.
    dialogs.answers = {platform::DialogService::Answer::No};
    program.main->button("Btn_CreateBin")->click();
    QVERIFY2(dialogs.texts("error").isEmpty(), qPrintable(dialogs.texts("error").join('\n')));
    const QString sent = shell::defaultSettingsSent(model, ctx.paths.File_ParGen, ctx.Language_Table);
    // The two wordings: with no table held the question speaks of the parameters only; otherwise
    // it lists each table with its number of rows, one on each line, before it asks.
    const QString expected = held.isEmpty()
            ? QStringLiteral("This configuration has no objects: the device will hold only its communication "
                             "parameters. Send it all the same?\n") + sent
            : QStringLiteral("This configuration has no objects: beside its communication parameters the device "
                             "will hold the rows of these tables:\n") + held.join('\n')
                    + QStringLiteral("\nSend it all the same?\n") + sent;
    QCOMPARE(dialogs.texts("confirm"), QStringList{expected});
}

void TestStepCommands::questionNamesStoredAddress_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QString>("address"); // empty: what the editor shows for the interface of group
    QTest::addColumn<QByteArray>("group");
    // Every model and BACnet type the editor offers, with each interface at
    // an address of its own: the one the converter answers at is named.
    for (const core::ModelInfo &m : core::modelTable()) {
        const int model = m.productType;
        // A model for which no reader of ParGen.xml exists stores no address from it, so it has
        // nothing to compare.
        if (compiler::parGenReaders(model, 0).empty())
            continue;
        for (const int type : offeredTypes(model)) {
            QByteArray keys;
            int part = 0;
            for (const char *group : core::pargen::AllAddressGroups)
                keys += addressKeys(group, {"10", QByteArray::number(++part), "0", "7"});
            // Model 1's first MS/TP type shows no second Ethernet interface:
            // the block keeps its own address there whatever the file holds.
            const QString kept = model == 1 && type == 1 ? QStringLiteral("192.168.0.5") : QString();
            // Where kept is empty, the test works out the expected address itself from the group
            // named in the last column.
            QTest::addRow("%d, type %d, every interface its own address", model, type)
                    << model << parGenWith(QByteArray::number(type), keys) << kept << answeringGroup(model, type);
        }
    }
    // The parts in the notations the parser accepts: 0x10 is hexadecimal 16, a blank in front of
    // 255 is skipped, +1 is 1, and 0255 is decimal 255 in spite of its leading zero. Together they
    // make 16.255.1.255.
    const QByteArray written = addressKeys("BACnet_", {"0x10", " 255", "+1", "0255"});
    // The same for a second interface: 10 stays 10, 0X0A is 10, the blank before 7 is skipped and
    // $FE is hexadecimal 254, which makes 10.10.7.254. It differs from the first address, so a
    // mix-up of the two interfaces shows.
    const QList<QByteArray> other = {"10", "0X0A", " 7", "$FE"};
    QTest::newRow("12, BACnet/IP, parts as the parser reads them") << 12 << parGenWith("0", written) << "16.255.1.255" << QByteArray();
    QTest::newRow("17, BACnet/IP") << 17 << parGenWith("0", written) << "16.255.1.255" << QByteArray();
    QTest::newRow("1002, PROFINET side")
            << 1002 << parGenWith("0", addressKeys("PROFINET_", {"0x10", " 255", "+1", "0255"})) << "16.255.1.255" << QByteArray();
    // On MS/TP these models answer at another interface, which the bank
    // holds in the BACnet address's place.
    QTest::newRow("12, MS/TP: EtherNet/IP interface")
            << 12 << parGenWith("1", written + addressKeys("EtherNetIP_", other)) << "10.10.7.254" << QByteArray();
    QTest::newRow("19, MS/TP: SNMP interface")
            << 19 << parGenWith("1", written + addressKeys("SNMP_Agent_", other)) << "10.10.7.254" << QByteArray();
    QTest::newRow("1, new MS/TP: second Ethernet interface")
            << 1 << parGenWith("2", written + addressKeys("Eth2_", other)) << "10.10.7.254" << QByteArray();
}

// The last line of the one question Update Device asks (answered No): what
// it sends, address and identity; empty when another box came or none.
QString sentLineOfTheQuestion(int model, const QByteArray &parGen)
{
    // Runs a whole program for one question. The callers pass a ParGen.xml, so the question about
    // parameters never set stays away and the one about objects is the one read.
    platform::ScriptedDialogs dialogs;
    OpenProgram program(model, parGen);
    dialogs.answers = {platform::DialogService::Answer::No};
    program.main->button("Btn_CreateBin")->click();
    const QStringList asked = dialogs.texts("confirm");
    // If an error box came, its text is returned in place of the line, so the failed comparison in
    // the calling test shows the reason. With no error and not exactly one question the result is
    // empty.
    if (!dialogs.texts("error").isEmpty() || asked.size() != 1)
        return dialogs.texts("error").join('\n');
    return asked[0].section(QLatin1Char('\n'), -1);
}

// The question before sending banks without objects names the address the
// bank stores: each part's number, of the interface the converter answers
// at. The updater's parameter file names the same wherever it names one.
void TestStepCommands::questionNamesStoredAddress()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QString, address);
    QFETCH(QByteArray, group);
    QTemporaryDir dir;
    // The paths are set up by hand because this part of the test needs no program. Set_Files comes
    // last, after both folders are known, and File_ParGen is read only after it.
    core::ProjectPaths paths;
    paths.setExeDir(dir.path(), model);
    paths.Project_Dir = dir.path();
    paths.Set_Files(model);
    QFile file(paths.File_ParGen);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(parGen) == parGen.size());
    // The file is read again below, so its content has to be on disk by then.
    file.close();
    const core::XmlDocument shownDocument = parameters::shownParGen(paths.File_ParGen, model);
    const core::ParGenView shown(shownDocument.root());
    // No address in the row means that the expected one is composed from the four parts the editor
    // shows for the group. A part without a number turns into -1 and makes the comparison fail
    // visibly.
    if (address.isEmpty()) {
        QStringList parts;
        for (int i = 1; i <= 4; ++i)
            parts << QString::number(shown.number(QString::fromLatin1(group + "IP") + QString::number(i), -1));
        address = parts.join(QLatin1Char('.'));
    }

    const QString named = sentLineOfTheQuestion(model, parGen);
    const QString sent = named.section(QStringLiteral(": "), 1).section(QStringLiteral(", "), 0, 0);
    QCOMPARE(sent, address);

    if (model == 1)
        return; // its updater's file names no address of the converter
    // The updater's file is built from the same parameters and the same type, so its addresses can
    // be held against the one the user was shown.
    const std::optional<core::XmlDocument> updater =
            compiler::Compile_XML_Parameter(model, shell::Get_Type_BACnet(shownDocument), QStringLiteral("127.0.0.7"),
                                            compiler::UpdateOptions(), paths, access::builtInTexts());
    QVERIFY(updater);
    for (const core::XmlElement &operation : updater->root().child(QStringLiteral("Operations"))->children()) {
        const core::XmlElement *to = operation.child(QStringLiteral("Ope_IP_Address"));
        // Operations without an address element, or with an empty one, name no address and are
        // passed over; where one is named, it has to be the address from the question.
        if (to && !to->text().isEmpty())
            QCOMPARE(to->text(), address);
    }
}

void TestStepCommands::questionNamesStoredDeviceInstance_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QString>("instance");
    // Three keys with three different values, each in another notation: 0x10 is 16, $21 is 33 and
    // 0X0A is 10. The number in the question therefore tells which key was read.
    const QByteArray both = "<BACnet_DEV_IDE> 0x10</BACnet_DEV_IDE><BACnet_Ser_ID>$21</BACnet_Ser_ID>"
                            "<BACnet_Ser_DEV_IDE>0X0A</BACnet_Ser_DEV_IDE>";
    // On BACnet/IP the instance comes from the first key, 16. The next row has the same content
    // with type 1 and expects 10, from the key for the serial side.
    QTest::newRow("0, BACnet/IP") << 0 << parGenWith("0", both) << "16";
    QTest::newRow("0, MS/TP") << 0 << parGenWith("1", both) << "10";
    QTest::newRow("19, MS/TP") << 19 << parGenWith("1", both) << "10";
    QTest::newRow("1, new MS/TP") << 1 << parGenWith("2", both) << "10";
    QTest::newRow("16, MS/TP") << 16 << parGenWith("1", both) << "10";
    QTest::newRow("1001") << 1001 << parGenWith("0", both) << "16";
    // The CANopen converter's MS/TP station is its MAC address.
    QTest::newRow("8, MS/TP: station address") << 8 << parGenWith("1", both) << "33";
}

// The question before sending banks without objects names the device
// instance the bank stores, read as the compile reads it, whichever key
// the model and BACnet type store.
void TestStepCommands::questionNamesStoredDeviceInstance()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QString, instance);
    // The instance is the last value of the line, behind the last comma, whatever address stands
    // before it.
    QCOMPARE(sentLineOfTheQuestion(model, parGen).section(QStringLiteral(", "), -1), instance);
}

// Every model and BACnet type the editor offers stores a device instance
// where the converter is a BACnet device, so the question names one.
void TestStepCommands::everyBACnetSideNamesADeviceInstance()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    for (const core::ModelInfo &m : core::modelTable()) {
        const int model = m.productType;
        if (compiler::parGenReaders(model, 0).empty())
            continue;
        // A model without a choice of types is tested once, with type 0.
        const int types = parameters::hasBACnetType(model)
                ? int(parameters::choiceItems(QStringLiteral("BACnet_Type"), model).size()) : 1;
        for (int type = 0; type < types; ++type) {
            // One path serves all rounds. Truncating removes the previous round's content, so no
            // remains of it can follow the new document.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(parGenWithType(QByteArray::number(type)));
            file.close();
            QString error;
            const auto sent = compiler::sentIdentity(model, path, &error);
            QVERIFY2(sent, qPrintable(error));
            // Two models are expected to differ: 1002 is known by a station name and 1003 has no
            // identity at all. For the others it is a device instance, for each type in the list.
            const compiler::IdentityKind expected = model == 1002 ? compiler::IdentityKind::StationName
                    : model == 1003 ? compiler::IdentityKind::None : compiler::IdentityKind::DeviceInstance;
            QVERIFY2(sent->kind == expected, qPrintable(QStringLiteral("model %1, type %2").arg(model).arg(type)));
        }
    }
}

void TestStepCommands::neverSetQuestionNamesWhatTheBankHolds_data()
{
    // Where the bank the compile writes holds the converter's address (four
    // bytes in text order at block + 40) and its identity: a u32 device
    // instance or a 16-byte station name at block + identity; lead is the
    // entry that names what follows. No bank: the model compiles nothing and
    // asks nothing.
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("identity"); // -1: the converter has none
    QTest::addColumn<bool>("stationName");
    QTest::addColumn<int>("lead");
    // Offsets within a bank: the address lies at block + 40 and the identity at block + identity.
    // For blockA that is 0x18800 + 40 = 100392 and 0x18800 + 168 = 100520.
    struct Place
    {
        const char *bank;
        int block, identity;
        bool stationName;
        int lead;
    };
    const Place blockA{"bank1.bin", 0x18800, 168, false, 1622};
    const Place classicA{"bank1.bin", 0, 168, false, 1622};
    const Place blockB{"bank1.bin", 0x13000, 308, false, 1622};
    const Place blockC{"bank1.bin", 0x10800, 352, false, 1622};
    // Models that share a layout share an entry. A change of the layout in the compile has to be
    // followed here, as the numbers are written out on purpose and not taken from the compiler.
    const QHash<int, Place> places = {
        {0, blockA}, {2, blockA}, {3, blockA}, {4, blockA}, {6, blockA}, {7, blockA}, {8, blockA},
        {9, blockA}, {12, blockA}, {1, classicA}, {20, classicA},
        {21, {"bank1.bin", 0x18800, 636, false, 1622}},
        {16, blockB}, {2016, blockB}, {18, {"bank1.bin", 0x10800, 308, false, 1622}},
        {17, blockC}, {19, blockC},
        {1001, {"bank3.bin", 0, 192, false, 1622}},
        {1002, {"bank3.bin", 0, 80, true, 1650}},
        {1003, {"bank3.bin", 0, -1, false, 1651}},
    };
    for (const core::ModelInfo &m : core::modelTable()) {
        const Place none{"", 0, -1, false, 0};
        // A model that is not in the table above gets an empty bank name, which the test reads as:
        // compiles nothing and must ask nothing.
        const Place place = places.value(m.productType, none);
        QTest::addRow("model %d", m.productType) << m.productType << QString::fromLatin1(place.bank) << place.block
                                                 << place.identity << place.stationName << place.lead;
    }
}

// A configuration whose parameters were never set: the question names the
// address the converter will answer at and its identity, as the bank that
// Yes then writes holds them.
void TestStepCommands::neverSetQuestionNamesWhatTheBankHolds()
{
    QFETCH(int, model);
    QFETCH(QString, bank);
    QFETCH(int, block);
    QFETCH(int, identity);
    QFETCH(bool, stationName);
    QFETCH(int, lead);
    platform::ScriptedDialogs dialogs;
    OpenProgram program(model);
    // The three possible lead texts are replaced by their own numbers, such as "[1622] ". The line
    // then shows which entry was used, whatever the language table says.
    core::LanguageTable &lang = program.main->context().Language_Table;
    for (int entry : {1622, 1650, 1651})
        lang.setText(entry, QStringLiteral("[%1] ").arg(entry));
    // The questions are left unanswered in the script, which counts as agreed, so the banks are
    // really written and can be read below.
    program.main->button("Btn_CreateBin")->click();
    const QStringList asked = dialogs.texts("confirm");
    if (bank.isEmpty()) {
        QVERIFY(asked.isEmpty());
        return;
    }
    // The question about the parameters; a second one says that the empty
    // configuration holds no objects.
    QVERIFY(!asked.isEmpty());
    QVERIFY(asked[0].startsWith(program.main->context().lang(1577)));
    QVERIFY2(dialogs.texts("error").isEmpty(), qPrintable(dialogs.texts("error").join('\n')));
    const QString named = asked[0].section(QLatin1Char('\n'), -1);
    const QString prefix = QStringLiteral("[%1] ").arg(lead);
    QVERIFY2(named.startsWith(prefix), qPrintable(named));
    const QStringList values = named.mid(prefix.size()).split(QStringLiteral(", "));
    QCOMPARE(values.size(), identity < 0 ? 1 : 2);

    QFile file(program.path("PROJECTS/P/bin/" + bank));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Makes sure the bank is long enough before single bytes are read from it. The largest offset
    // used, 636 and four bytes, lies well within the 2048.
    QVERIFY(bytes.size() >= block + 2048);
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << QString::number(quint8(bytes[block + 40 + i]));
    QCOMPARE(values[0], octets.join('.'));
    if (identity < 0)
        return;
    if (stationName) {
        QByteArray name = values[1].toLatin1();
        // The bank stores the name in a field of 16 bytes, so the name from the question is filled
        // up with zero bytes before the two are compared. This also checks that nothing else
        // follows the name in the field.
        name.append(QByteArray(16 - name.size(), '\0'));
        QCOMPARE(bytes.mid(block + identity, 16), name);
    } else {
        // The instance is stored with its lowest byte first: instance 1 is the bytes 1, 0, 0, 0.
        // Reading it through qFromLittleEndian gives the same number on any host.
        QCOMPARE(values[1], QString::number(qFromLittleEndian<quint32>(bytes.constData() + block + identity)));
    }
}

void TestStepCommands::unwritableBankOpensNoDialog()
{
    platform::ScriptedDialogs dialogs;
    OpenProgram program(12, parGenWithType("0"));
    // A directory where the bank file should be makes its write fail.
    QVERIFY(QDir().mkpath(program.path("PROJECTS/P/bin/bank1.bin/x")));
    int shown = 0;
    dialogs.onExec = [&](QDialog *) -> int {
        ++shown;
        return QDialog::Rejected;
    };
    program.main->button("Btn_CreateBin")->click();
    QCOMPARE(shown, 0);
    QCOMPARE(dialogs.texts("error").size(), 1);
    // The single message has to tell the user which file failed: the general text comes on the
    // first line and the file name after it.
    QVERIFY(dialogs.texts("error").first().contains("bank1.bin"));
    QVERIFY(dialogs.texts("error").first().startsWith(program.main->context().lang(1524) + '\n'));
}

void TestStepCommands::runningUpdaterStopsUpdateDevice()
{
    // An updater that outlived the dialog's wait still reads the banks:
    // Update Device neither compiles nor replaces them, and says why.
    platform::ScriptedDialogs dialogs;
    OpenProgram program(12, parGenWithType("0"));
    shell::ui::TFMelvastrineFirmWare &w = *program.main;
    core::AppContext &ctx = w.context();
    // A shell script takes the updater's name. It does nothing but sleep for two seconds, so it is
    // still running when the dialog stops waiting for it.
    QFile updater(program.path("Ethernet_Update.exe"));
    QVERIFY(updater.open(QIODevice::WriteOnly));
    updater.write("#!/bin/sh\nsleep 2\n");
    updater.close();
    // Without the permission to execute, the script could not be started as a process.
    QVERIFY(updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(ctx.paths.Master_Dir));
    // The image is an empty file; the script does not read it, so only its name and place matter.
    QFile image(ctx.paths.Master_Dir + "/sim52332.sim");
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.close();

    int compiled = 0;
    // The compile is counted and then really carried out, because the last part of the test needs
    // true bank files.
    w.bankSteps.compile = [&](int model, const QString &dir, const QString &templateDir) {
        ++compiled;
        return compiler::Compile_Banks(model, dir, templateDir);
    };
    int shown = 0;
    dialogs.onExec = [&](QDialog *d) -> int {
        // The first showing pings and starts the stand-in updater.
        if (++shown > 1)
            return QDialog::Rejected;
        auto *boot = qobject_cast<compiler::TFBootTCP *>(d);
        // The clock is made first, since the prober keeps to it by reference. Moving the two
        // pointers into the dialog does not move the objects, so the reference stays valid.
        auto clock = std::make_unique<compiler_test::FakeClock>();
        auto prober = std::make_unique<compiler_test::FakeProber>(*clock);
        // Two answered pings, prepared in advance, so the result does not depend on a network.
        prober->script = {{platform::EchoOutcome::Answered, 2}, {platform::EchoOutcome::Answered, 2}};
        boot->setPingParts(std::move(prober), std::move(clock));
        // Short limits make the dialog give up while the script still sleeps. That is what leaves
        // a running updater behind for the second press.
        boot->updaterLimits = {300, 10};
        // The scripted handler takes the place of the dialog's own run, so the preparation done on
        // showing is called by hand before the buttons are used.
        boot->FormShow();
        // The spy has to exist before the click, or a ping that finishes at once would go
        // unnoticed.
        QSignalSpy pinged(&boot->pingCheck(), &compiler::PingCheck::finished);
        boot->findChild<QPushButton *>("Btn_Ping")->click();
        // The count is looked at first, because wait() waits for a further signal and would run
        // into its time limit if the only one had already come.
        if (pinged.count() == 0 && !pinged.wait(5000))
            return QDialog::Rejected;
        boot->findChild<QPushButton *>("Btn_Next")->click();
        boot->findChild<QPushButton *>("Btn_Update")->click();
        return QDialog::Rejected;
    };
    w.button("Btn_CreateBin")->click();
    QCOMPARE(compiled, 1);
    QCOMPARE(dialogs.texts("error"), QStringList{ctx.lang(1576) + '\n' + ctx.lang(1532)});
    // The updater is still held in the program's context after the dialog has closed. The next
    // press of the button depends on it.
    QVERIFY(ctx.Running_Updater);

    // While it runs: nothing compiled, the bank left as it was.
    dialogs.messages.clear();
    // Known bytes take the place of the bank, so the test can tell whether the refused press
    // touched the file.
    QFile bank(program.path("PROJECTS/P/bin/bank1.bin"));
    QVERIFY(bank.open(QIODevice::WriteOnly));
    bank.write("as the updater reads it");
    bank.close();
    w.button("Btn_CreateBin")->click();
    // All messages are compared, not just the errors: the refusal is the only thing the user is
    // told.
    QCOMPARE(dialogs.texts(), QStringList{ctx.lang(1579)});
    QCOMPARE(compiled, 1);
    QCOMPARE(shown, 1);
    QVERIFY(bank.open(QIODevice::ReadOnly));
    QCOMPARE(bank.readAll(), QByteArray("as the updater reads it"));
    bank.close();

    // Ended, it no longer stands in the way.
    QTRY_VERIFY_WITH_TIMEOUT(!ctx.Running_Updater, 10000);
    dialogs.messages.clear();
    w.button("Btn_CreateBin")->click();
    QCOMPARE(compiled, 2);
    // The second showing is rejected at once by the handler, so no further updater is started
    // here.
    QCOMPARE(shown, 2);
    QVERIFY(bank.open(QIODevice::ReadOnly));
    QVERIFY(bank.readAll() != QByteArray("as the updater reads it"));
}

void TestStepCommands::scanCommand_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("formType");
    // This row expects no window, so its code and form type are never compared.
    QTest::newRow("21, file, No") << 21 << true << false << false << 12 << 1;
    QTest::newRow("21, file, Yes") << 21 << true << true << true << 12 << 1;
    // Without a file there is nothing to overwrite: the window opens although the scripted answer
    // would be No, since no question is asked. Code and form type differ from model 21, so they
    // follow the model.
    QTest::newRow("1, no file") << 1 << false << false << true << 6 << 0;
}

void TestStepCommands::scanCommand()
{
    QFETCH(int, model);
    QFETCH(bool, fileExists);
    QFETCH(bool, answerYes);
    QFETCH(bool, opens);
    QFETCH(int, code);
    QFETCH(int, formType);
    platform::ScriptedDialogs dialogs;
    OpenProgram program(model);
    const QString mbus = program.path("PROJECTS/P/M_Bus.xml");
    if (fileExists) {
        QFile f(mbus);
        // Opening for writing is enough to create the file. It stays empty, because the question
        // depends on its existence and not on its content.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    dialogs.answers.push_back(answerYes ? platform::DialogService::Answer::Yes
                                        : platform::DialogService::Answer::No);
    // The pointer is used after the press has returned, so the test relies on the window outliving
    // its own run.
    QDialog *shown = nullptr;
    dialogs.onExec = [&](QDialog *d) -> int {
        shown = d;
        return QDialog::Rejected;
    };
    program.main->button("Btn_ScanDecode")->click();
    QCOMPARE(dialogs.texts("confirm").size(), fileExists ? 1 : 0);
    if (fileExists)
        QVERIFY(dialogs.texts("confirm").first().startsWith("M_Bus network configuration already exists"));
    QCOMPARE(shown != nullptr, opens);
    if (opens) {
        QCOMPARE(shown->objectName(), QStringLiteral("FScanDecode"));
        const shell::ui::ScanDecodeFields fields = shell::ui::scanDecodeFields(shown);
        QCOMPARE(fields.XML_Code_Dev, code);
        // The window is given the network file of the open project, the same path whose existence
        // was asked about.
        QCOMPARE(fields.FileName_MBus, mbus);
        QCOMPARE(fields.Form_Type, formType);
    }
}

void TestStepCommands::optionsWriteSettingsOnlyOnOk()
{
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    const QString file = program.path("Melvastrin.xml");
    // The handler holds this variable by reference, so changing it later turns the same handler
    // from Cancel into OK.
    int answer = QDialog::Rejected;
    dialogs.onExec = [&](QDialog *) -> int {
        // The handler changes the settings as a user would in the dialog and then ends with the
        // answer. The change is therefore made in both rounds, and only the answer decides whether
        // it reaches the disk.
        program.ctx.settings.Enable_Internet = true;
        program.ctx.settings.Enable_Update = true;
        return answer;
    };
    w.button("Btn_Opz")->click();
    QVERIFY(!QFileInfo::exists(file));
    // The timer must follow the saved choice as well: after Cancel it has not been started.
    QVERIFY(!w.Timer_Update->isEnabled());

    answer = QDialog::Accepted;
    w.button("Btn_Opz")->click();
    // The settings are read back from the file and not from memory, where the handler itself had
    // set them.
    QVERIFY(core::Settings::read(file).Enable_Update);
    QVERIFY(w.Timer_Update->isEnabled());

    // The way back: switching the update off and pressing OK has to write the new value and also
    // stop the timer that is running by now.
    dialogs.onExec = [&](QDialog *) -> int {
        program.ctx.settings.Enable_Update = false;
        return QDialog::Accepted;
    };
    w.button("Btn_Opz")->click();
    QVERIFY(!core::Settings::read(file).Enable_Update);
    QVERIFY(!w.Timer_Update->isEnabled());
}

// Supplies main() with the application object that the windows need. The include after it is
// required because the class with Q_OBJECT is declared in this source file and not in a header, so
// its generated code must be compiled along with it.
QTEST_MAIN(TestStepCommands)
#include "tst_stepcommands.moc"
