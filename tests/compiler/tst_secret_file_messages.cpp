// A file that holds pass phrases or keys and is not well-formed is named with
// line and column by every reader of it (the compile's stop, the editor's
// opening box, the exports, the scan save, the import, the start), and no
// message quotes its text.

#include "access/ui/USNMPManagerAccess.h"
#include "access/ui/USNMP_Trap_Access.h"
#include "compiler/CompileBanks.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "export/UBACnet_Objects_Map.h"
#include "export/USNMP_MIB.h"
#include "mbus/GatewayConfiguration.h"
#include "mbus/MBusImport.h"
#include "mbus/ScanSave.h"
#include "mbus/ui/UMeter_Bus.h"
#include "parameters/ui/UParGen.h"
#include "platform/ui/DialogService.h"
#include "shell/StepCommands.h"
#include "shell/Startup.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The messages of every reader of one file of the project in ctx, each as
// "reader: message".
using Readers = std::function<QStringList(core::AppContext &ctx, const QString &path)>;

// The errors a window shows while it opens.
template <typename Window>
QString openingBox(core::AppContext &ctx)
{
    platform::ScriptedDialogs dialogs;
    Window window(ctx);
    window.FormShow();
    return dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n'));
}

QString compileStop(core::AppContext &ctx)
{
    return compiler::Compile_Banks(ctx.Product_Type, ctx.paths.Project_Dir, QString()).error;
}

QStringList parGenReaders(core::AppContext &ctx, const QString &path)
{
    QString exportError, gatewayError;
    core::XmlDocument doc;
    exports::loadExportParGen(ctx, doc, &exportError);
    mbus::saveDeviceRows(QFileInfo(path).dir().filePath(QStringLiteral("devices.xml")), 0, {}, path, &gatewayError);
    return {"compile: " + compileStop(ctx), "editor: " + openingBox<parameters::TFParGen>(ctx),
            "export: " + exportError, "gateway byte count: " + gatewayError};
}

QStringList managerReaders(core::AppContext &ctx, const QString &)
{
    return {"compile: " + compileStop(ctx), "editor: " + openingBox<access::TFSNMPManagerAccess>(ctx)};
}

QStringList agentReaders(core::AppContext &ctx, const QString &)
{
    QString mibError;
    const exports::ExportJob job{ctx, QDateTime::currentDateTime(), ctx.paths.Project_Dir + QStringLiteral("/out.mib")};
    exports::Build_MIB_File(job, &mibError);
    return {"compile: " + compileStop(ctx), "editor: " + openingBox<access::TFSNMP_Trap_Access>(ctx),
            "MIB export: " + mibError};
}

QStringList networkReaders(core::AppContext &ctx, const QString &path)
{
    QString saveError, importError;
    mbus::TSaveConfXML in;
    in.Append = 1;
    in.File_Name = path;
    mbus::Save_XML_Conf_Wired({mbus::TSlave_MBus()}, in, &saveError);
    mbus::importMBusNetwork(path, ctx.paths.Project_Dir + QStringLiteral("/other.xml"), ctx.Product_Type, 16,
                            ctx.Language_Table, &importError);
    return {"compile: " + compileStop(ctx), "editor: " + openingBox<mbus::TFMeter_Bus>(ctx),
            "scan save: " + saveError, "import: " + importError};
}

QStringList settingsReaders(core::AppContext &ctx, const QString &)
{
    return {"start: " + shell::readSettings(ctx)};
}

struct SecretFile
{
    const char *name;   // a row's name
    int model;
    QString fileName;
    QString text;       // %1: where the secret value goes
    Readers readers;
};

const std::vector<SecretFile> &secretFiles()
{
    static const std::vector<SecretFile> files = {
        {"ParGen.xml", 17, QStringLiteral("ParGen.xml"),
         QStringLiteral("<Par_Gen>\n<SNMP_VERSION3>1</SNMP_VERSION3><SNMP_VER3_AUTHORITY>%1</SNMP_VER3_AUTHORITY>\n"
                        "</Par_Gen>\n"),
         parGenReaders},
        {"SNMP manager table", 19, QStringLiteral("SNMP_Manager.xml"),
         QStringLiteral("<SNMP_Agent_Access>\n<row Enable=\"Y\" Version=\"3\" Auth_Pass=\"%1\"/>\n"
                        "</SNMP_Agent_Access>\n"),
         managerReaders},
        {"SNMP agent table", 17, QStringLiteral("SNMP_Trap.xml"),
         QStringLiteral("<SNMP_Trap><SNMP_Trap_Read>\n<row Community_Name=\"%1\"/>\n</SNMP_Trap_Read></SNMP_Trap>\n"),
         agentReaders},
        {"M-Bus network", 21, QStringLiteral("M_Bus.xml"),
         QStringLiteral("<M-Bus_Network>\n<Nodo wMBus_En_Key=\"1\" wMBus_Key_1=\"%1\"/>\n</M-Bus_Network>\n"),
         networkReaders},
        {"settings", 17, core::Settings::fileName(),
         QStringLiteral("<Conf_Settings>\n<lastsnmp><community_words>%1</community_words></lastsnmp>\n"
                        "</Conf_Settings>\n"),
         settingsReaders},
    };
    return files;
}

// The messages of every reader of the file when it holds those bytes.
QStringList readerMessages(const SecretFile &secret, const QByteArray &bytes)
{
    QTemporaryDir dir;
    core::AppContext ctx(secret.model);
    ctx.Language_Table.Load_English_Texts();
    ctx.paths.Project_Dir = dir.path();
    ctx.paths.Config_Dir = dir.path();
    ctx.paths.Set_Files(secret.model);
    const QString path = dir.filePath(secret.fileName);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {QStringLiteral("the fixture was not written")};
    out.close();
    return secret.readers(ctx, path);
}

} // namespace

class TestSecretFileMessages : public QObject
{
    Q_OBJECT

private slots:
    void parseErrorsQuoteNothing_data()
    {
        QTest::addColumn<int>("file"); // in secretFiles()
        QTest::addColumn<QString>("value");
        // An undeclared entity, whose name the parser would quote, and a tag
        // begun inside the value.
        for (int i = 0; i < int(secretFiles().size()); ++i) {
            QTest::addRow("%s, entity", secretFiles()[size_t(i)].name) << i << QStringLiteral("my&Pass;word");
            QTest::addRow("%s, tag", secretFiles()[size_t(i)].name) << i << QStringLiteral("Hid<9den4Key");
        }
    }

    void parseErrorsQuoteNothing()
    {
        QFETCH(int, file);
        QFETCH(QString, value);
        const SecretFile &secret = secretFiles()[size_t(file)];
        const QStringList messages = readerMessages(secret, secret.text.arg(value).toUtf8());
        static const QRegularExpression place(QStringLiteral("\\(line 2, column [1-9][0-9]*\\)"));
        for (const QString &message : messages) {
            QVERIFY2(message.contains(secret.fileName) && message.contains(place), qPrintable(message));
            for (const char *text : {"Pass", "Hid", "den4Key"})
                QVERIFY2(!message.contains(QLatin1String(text)), qPrintable(message));
        }
    }

    // An empty file, and one declared in an encoding whose markup the XML
    // guards would not see, are refused by every reader in one wording,
    // naming the file.
    void refusedAlikeByEveryReader_data()
    {
        QTest::addColumn<int>("file"); // in secretFiles()
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        for (int i = 0; i < int(secretFiles().size()); ++i) {
            const SecretFile &secret = secretFiles()[size_t(i)];
            QTest::addRow("%s, empty", secret.name) << i << QByteArray() << QStringLiteral("the file is empty");
            const QByteArray ebcdic = "<?xml version=\"1.0\" encoding=\"IBM037\"?>"
                                      + QByteArray(QStringEncoder("IBM037").encode(secret.text.arg("x")));
            QTest::addRow("%s, EBCDIC", secret.name)
                    << i << ebcdic << QStringLiteral("The document declares the encoding \"IBM037\"");
        }
    }

    void refusedAlikeByEveryReader()
    {
        QFETCH(int, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const SecretFile &secret = secretFiles()[size_t(file)];
        for (const QString &message : readerMessages(secret, bytes))
            QVERIFY2(message.contains(secret.fileName) && message.contains(reason), qPrintable(message));
    }
};

QTEST_MAIN(TestSecretFileMessages)
#include "tst_secret_file_messages.moc"
