/*
 * Tests the export commands, which turn an open project into files such as CSV maps, EDS, GSD,
 * GSDML and MIB. Most tests build a throwaway project for one model number, queue dialog answers
 * in a scripted dialog service, run a command, and then compare the messages, the leftover queue
 * and the bytes on disk. The dialog object isn't passed to the commands, so it is created before a
 * command runs and stays alive through it. A name still in the queue afterwards proves that no
 * dialog asked for it. Writers are replaced per kind where only the call matters, and left as
 * registered where the real content or the real input check matters.
 */
#include "export/ExportRules.h"
#include "core/XmlDocument.h"
#include "export/CompiledProject.h"
#include "export/ExportRegistry.h"
#include "export/ui/ExportCommands.h"
#include "platform/ui/DialogService.h"

#include "export_fixtures.h"
#include "../core/file_readings.h"
#include "../platform/window_fixtures.h"

#include <QDir>

using Answer = platform::DialogService::Answer;

namespace {

// A writer that records the names it was called with and writes "new".
struct RecordingWriter
{
    // The name is added before the write, so a write that fails still counts as a call.
    QStringList calls;
    // The function holds a pointer to this object, so the recorder must outlive its use by the
    // commands. The tests declare it before them, and locals are destroyed in reverse order. The
    // result and the error text of the save are passed on unchanged.
    exports::FileWriter writer()
    {
        return [this](const exports::ExportJob &job, QString *error) {
            calls << job.fileName;
            return core::saveFileAtomically(job.fileName, "new", error);
        };
    }
};

// File names from a script, questions in the real boxes, which a key
// answers as the user's keyboard does.
struct RealQuestions : platform::ScriptedDialogs
{
    // Logs the question as the scripted service would, then waits for the real box. No entry of
    // the scripted answers is used up, so the reply has to come from a key press.
    bool confirm(QWidget *parent, const QString &text) override
    {
        messages.push_back({QStringLiteral("confirm"), text});
        return real.confirm(parent, text);
    }
    bool confirmDrop(QWidget *parent, const QString &text) override
    {
        // Logged under the same "confirm" kind as the plain question, so texts("confirm") finds
        // both. The extra true is the flag that csvAnswers reads as dropsWork.
        messages.push_back({QStringLiteral("confirm"), text, true});
        return real.confirmDrop(parent, text);
    }
    Answer confirmYesNoCancel(QWidget *parent, const QString &text) override
    {
        messages.push_back({QStringLiteral("confirmYesNoCancel"), text});
        return real.confirmYesNoCancel(parent, text);
    }
    // Shows the real boxes for the three questions above. File names still come from the scripted
    // base class.
    platform::WidgetDialogService real;
};

// One object in the access table of an access model.
void oneObject(const ExportProject &p)
{
    // Without a row like this, the model 12 exports stop with text 1618 instead of asking for a
    // name, as noObjectsNothingWritten shows. Tests of the later steps therefore call this first.
    ExportProject::write(p.ctx.paths.File_BACnet_SetAccess,
                         "<Root><BACnet_in_Read><Row Data_Type=\"Analog Input\" Position=\"0\" Length=\"4\" "
                         "Bit=\"0\" Eng_Unit=\"95\" Mnemonic=\"Flow\"/></BACnet_in_Read></Root>");
}

// Runs an export command by its kind; the GSDML command's own name dialog
// answers with a name.
void runKind(exports::ExportCommands &commands, exports::ExportKind kind, int *namesAsked)
{
    // Set for every kind, so a caller can also check that the name dialog stayed closed. The
    // pointer is copied into the function, so the counter must live as long as the commands may
    // ask.
    commands.Ask_GSDML_File_Name = [namesAsked](QWidget *) -> std::optional<QString> {
        ++*namesAsked;
        return QStringLiteral("GSDML-V2.3-Plant.xml");
    };
    // run() gives false for a command name it doesn't know. A QVERIFY that fails here by default
    // leaves only this helper: the calling test goes on with its own checks, although it is
    // already marked as failed.
    QVERIFY(commands.run(QString::fromLatin1(exports::exportEntry(kind).command), nullptr));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The class has no data members, so nothing carries over from one test to the next.
class tst_exportcommands : public QObject
{
    Q_OBJECT
private slots:
    void csvName_data();
    void csvName();
    void gsdName_data();
    void gsdName();
    void gsdmlPath();
    void csvAnswers_data();
    void csvAnswers();
    void csvCancelledDialog();
    void overwriteKeysKeepFile_data();
    void overwriteKeysKeepFile();
    void noMapModel();
    void noProject();
    void writeFailure();
    void gsd();
    void edsAndMib();
    void gsdml();
    void missingWriter();
    void registryAndClock();
    void compileRefusedBeforeName_data();
    void compileRefusedBeforeName();
    void noObjectsNothingWritten_data();
    void noObjectsNothingWritten();
    void fileInputRefusedBeforeName();
    void inputRefusedBeforeName();
    void inputsReadOnce_data();
    void inputsReadOnce();
};

void tst_exportcommands::csvName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // A suffix that is already there counts in any letter case, and the name keeps the user's
    // spelling.
    QTest::newRow("lower") << "/p/map.csv" << "/p/map.csv";
    QTest::newRow("upper") << "/p/map.CSV" << "/p/map.CSV";
    QTest::newRow("mixed") << "/p/map.cSv" << "/p/map.cSv";
    QTest::newRow("none") << "/p/map" << "/p/map.csv";
    // A different suffix is kept and the right one added after it: map.txt becomes map.txt.csv,
    // not map.csv.
    QTest::newRow("other") << "/p/map.txt" << "/p/map.txt.csv";
    QTest::newRow("cs") << "/p/map.cs" << "/p/map.cs.csv";
    // The dot is part of the suffix, so the bare name "csv" still gets one. At three characters it
    // is also shorter than ".csv", which a check of the last four characters has to cope with.
    QTest::newRow("short") << "csv" << "csv.csv";
}

void tst_exportcommands::csvName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(exports::csvExportFileName(chosen), written);
}

void tst_exportcommands::gsdName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("upper") << "/p/dev.GSD" << "/p/dev.GSD";
    // Only the end of the name counts: the .gsd in the middle of a.gsd.txt doesn't prevent a
    // second one.
    QTest::newRow("middle") << "/p/a.gsd.txt" << "/p/a.gsd.txt.gsd";
    // A name that already ends in .gsd stays as it is, and the doubled suffix isn't reduced to
    // one.
    QTest::newRow("twice, at the end") << "/p/a.gsd.gsd" << "/p/a.gsd.gsd";
    QTest::newRow("none") << "/p/dev" << "/p/dev.gsd";
}

void tst_exportcommands::gsdName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(exports::gsdExportFileName(chosen), written);
}

void tst_exportcommands::gsdmlPath()
{
    // Folder and name are joined by exactly one slash. The root folder already ends in one, so the
    // second case must give /GSDML-V2.3-x.xml and not start with two.
    QCOMPARE(exports::gsdmlExportPath(QStringLiteral("/other"), QStringLiteral("GSDML-V2.3-x.xml")),
             QStringLiteral("/other/GSDML-V2.3-x.xml"));
    QCOMPARE(exports::gsdmlExportPath(QStringLiteral("/"), QStringLiteral("GSDML-V2.3-x.xml")),
             QStringLiteral("/GSDML-V2.3-x.xml"));
}

void tst_exportcommands::csvAnswers_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    // The answer -1 means that nothing is queued, because a file that doesn't exist yet must be
    // written without a question.
    QTest::newRow("new file, no question") << false << -1 << true;
    QTest::newRow("Yes") << true << int(Answer::Yes) << true;
    QTest::newRow("No") << true << int(Answer::No) << false;
    QTest::newRow("Cancel") << true << int(Answer::Cancel) << false;
}

void tst_exportcommands::csvAnswers()
{
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(bool, written);
    ExportProject p(12);
    oneObject(p);
    const QString target = p.path(QStringLiteral("map.csv"));
    if (exists)
        ExportProject::write(target, "old");
    platform::ScriptedDialogs dialogs;
    // The name is chosen without its suffix while the old file is map.csv. The question can only
    // come up if the command completes the name before it looks for an existing file.
    dialogs.fileNames.push_back(p.path(QStringLiteral("map")));
    if (answer >= 0)
        dialogs.answers.push_back(Answer(answer));

    exports::ExportCommands commands(p.ctx);
    commands.BACnet_Objects_Map(nullptr);

    // Exactly one question for an existing file and none for a new one. Comparing the whole list
    // also catches a question asked twice.
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), exists ? QStringList{p.ctx.lang(21)} : QStringList{});
    if (exists)
        QVERIFY(dialogs.messages.back().dropsWork); // Yes replaces the file: No is the default
    QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    // The registered writer runs here, so a written file is recognised by the start of its real
    // header line. After No or Cancel the old bytes must still be there.
    const QByteArray bytes = ExportProject::read(target);
    if (written)
        QVERIFY(bytes.startsWith("Var Description;"));
    else
        QCOMPARE(bytes, QByteArray("old"));
}

void tst_exportcommands::csvCancelledDialog()
{
    ExportProject p(12);
    oneObject(p);
    platform::ScriptedDialogs dialogs; // no file name: the dialog is cancelled
    RecordingWriter ede;
    exports::ExportCommands commands(p.ctx);
    // Only the EDE writer is replaced. The objects map keeps its registered one, so a file it
    // wrote by mistake would show up in the folder listing below.
    commands.writers[exports::ExportKind::EDE_File] = ede.writer();
    commands.BACnet_EDE_File(nullptr);
    commands.BACnet_Objects_Map(nullptr);
    QVERIFY(ede.calls.isEmpty());
    QVERIFY(dialogs.messages.empty());
    // The access table written by oneObject is the only file left, so neither command created an
    // output or left a temporary file behind.
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files),
             QStringList{QFileInfo(p.ctx.paths.File_BACnet_SetAccess).fileName()});
}

void tst_exportcommands::overwriteKeysKeepFile_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("chosen");  // the save dialog's answer (a folder for GSDML)
    QTest::addColumn<QString>("target");  // the file it names
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("key");
    // Names are relative to the project folder. In the GSDML row the user picks only the folder
    // "out"; the file name in its target is the one runKind answers with, so the two have to be
    // changed together.
    struct Case
    {
        const char *name;
        int model;
        exports::ExportKind kind;
        const char *chosen, *target;
        int question;
    };
    // The register map asks in the objects map's and EDE file's own steps.
    const Case cases[] = {
        {"objects map", 12, exports::ExportKind::Objects_Map, "map", "map.csv", 21},
        {"EDE file", 12, exports::ExportKind::EDE_File, "ede.csv", "ede.csv", 21},
        {"EDS file", 17, exports::ExportKind::EDS_File, "node.eds", "node.eds", 534},
        {"GSD file", 6, exports::ExportKind::GSD_File, "dev", "dev.gsd", 534},
        {"GSDML file", 9, exports::ExportKind::GSDML_File, "out", "out/GSDML-V2.3-Plant.xml", 790},
        {"MIB file", 17, exports::ExportKind::MIB_File, "agent.mib", "agent.mib", 1916},
    };
    // Six cases with two keys each give twelve rows, with names such as "GSD file, Escape". Kind
    // and key travel as int to match the column types, and the test casts them back.
    for (const Case &c : cases) {
        for (const auto &[keyName, key] : {std::pair{"Return", Qt::Key_Return}, std::pair{"Escape", Qt::Key_Escape}})
            QTest::addRow("%s, %s", c.name, keyName) << c.model << int(c.kind) << QString::fromLatin1(c.chosen)
                                                     << QString::fromLatin1(c.target) << c.question << int(key);
    }
}

void tst_exportcommands::overwriteKeysKeepFile()
{
    // A file that is there: Return or Escape on the real question (a common
    // habit) keeps it as the user left it.
    QFETCH(int, model);
    QFETCH(int, kind);
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QFETCH(int, question);
    QFETCH(int, key);
    ExportProject p(model);
    if (model == 12)
        oneObject(p);
    // Created for every row, though only the GSDML row uses it. It has to come before the target
    // is written, because that target lies inside it.
    QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("out")));
    ExportProject::write(p.path(target), "edited by hand");
    RealQuestions dialogs;
    dialogs.fileNames.push_back(p.path(chosen));
    RecordingWriter w;
    exports::ExportCommands commands(p.ctx);
    // If a key were taken as Yes, the recorder would note the call and the file would read "new",
    // so both checks at the end would notice.
    commands.writers[exports::ExportKind(kind)] = w.writer();
    // Must exist before the command starts, because the box opens and gets its key while runKind
    // is still running.
    window_fixtures::KeyOnNextBox answer{Qt::Key(key)};
    int namesAsked = 0;
    runKind(commands, exports::ExportKind(kind), &namesAsked);
    // Shows that the question really came up. A command that had stopped earlier would also leave
    // the file unchanged and the writer uncalled.
    QVERIFY(answer.opened);
    // The text is taken from the real box, so this checks what the user sees and which question
    // belongs to this kind.
    QCOMPARE(answer.text, p.ctx.lang(question));
    QVERIFY2(dialogs.texts(QStringLiteral("error")).isEmpty(),
             qPrintable(dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n'))));
    QVERIFY(w.calls.isEmpty());
    QCOMPARE(ExportProject::read(p.path(target)), QByteArray("edited by hand"));
}

void tst_exportcommands::noMapModel()
{
    // Model 10 shows the command; the answer is in the user's language.
    ExportProject p(10);
    // Set before the command runs. Finding this exact text in the message proves that it comes
    // from the language table and not from a fixed string.
    p.ctx.Language_Table.setText(1568, QStringLiteral("Kein Objektplan"));
    const QString target = p.path(QStringLiteral("map.csv"));
    ExportProject::write(target, "old");
    platform::ScriptedDialogs dialogs;
    // Queued so that a save dialog, if one opened, would have a name to take. The queue still
    // holding one entry is the proof that none did.
    dialogs.fileNames.push_back(target);
    exports::ExportCommands commands(p.ctx);
    commands.BACnet_Objects_Map(nullptr);
    QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList{"Kein Objektplan"});
    QCOMPARE(dialogs.fileNames.size(), size_t(1)); // no save dialog
    QCOMPARE(ExportProject::read(target), QByteArray("old"));
}

void tst_exportcommands::noProject()
{
    ExportProject p(12);
    // An empty project folder is what counts as no open project, even though the rest of the
    // context is still filled in.
    p.ctx.paths.Project_Dir.clear();
    platform::ScriptedDialogs dialogs;
    RecordingWriter w;
    exports::ExportCommands commands(p.ctx);
    commands.writers[exports::ExportKind::EDS_File] = w.writer();
    commands.BACnet_Objects_Map(nullptr);
    commands.Build_EDS_File(nullptr);
    // Two commands of different kinds ran, and each must give the same message exactly once.
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList(2, p.ctx.noConfigurationOpen()));
    QVERIFY(w.calls.isEmpty());
}

void tst_exportcommands::writeFailure()
{
    // A directory where the map should go: the write fails with its message.
    ExportProject p(12);
    oneObject(p);
    QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("map.csv")));
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("map.csv")));
    // Answers an overwrite question about the path that is already there, so that the command goes
    // on to the write, which is the step under test.
    dialogs.answers.push_back(Answer::Yes);
    exports::ExportCommands commands(p.ctx);
    commands.BACnet_Objects_Map(nullptr);
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    // One failure gives one message, and that message has to name the file that couldn't be
    // written.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QLatin1String("map.csv")), qPrintable(errors[0]));
}

void tst_exportcommands::gsd()
{
    ExportProject p(6);
    platform::ScriptedDialogs dialogs;
    RecordingWriter w;
    exports::ExportCommands commands(p.ctx);
    commands.writers[exports::ExportKind::GSD_File] = w.writer();

    // Without ParGen.xml the file states the communication editor's
    // defaults, as the compile does: no refusal.
    dialogs.fileNames.push_back(p.path(QStringLiteral("dev")));
    commands.Build_GSD_File(nullptr);
    QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    // The chosen name "dev" reaches the writer as dev.gsd, so the suffix is added before the job
    // is handed over.
    QCOMPARE(w.calls, QStringList{p.path(QStringLiteral("dev.gsd"))});

    dialogs.fileNames.push_back(p.path(QStringLiteral("dev.GsD")));
    // The suffix matches in any letter case, so this name is used as typed and the file is found.
    // Where the file system ignores case it is the dev.gsd of the first run, now holding "old",
    // and the checks below still hold.
    ExportProject::write(p.path(QStringLiteral("dev.GsD")), "old");
    dialogs.answers.push_back(Answer::No);
    commands.Build_GSD_File(nullptr);
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{p.ctx.lang(534)});
    // Still the one call from the first run: No stopped the second before its writer.
    QCOMPARE(w.calls.size(), 1);
    QCOMPARE(ExportProject::read(p.path(QStringLiteral("dev.GsD"))), QByteArray("old"));
}

void tst_exportcommands::edsAndMib()
{
    ExportProject p(17);
    // Neither name has the usual suffix of its kind. Unlike CSV and GSD names, these must reach
    // the writer exactly as chosen.
    const QString eds = p.path(QStringLiteral("node.txt"));
    const QString mib = p.path(QStringLiteral("agent"));
    // Any document the user names: not text, no line ends of ours.
    const QByteArray document("PK\x03\x04\0\xff\r\nold\r", 12);
    ExportProject::write(eds, document);
    ExportProject::write(mib, "old");
    platform::ScriptedDialogs dialogs;
    RecordingWriter edsWriter;
    RecordingWriter mibWriter;
    exports::ExportCommands commands(p.ctx);
    commands.writers[exports::ExportKind::EDS_File] = edsWriter.writer();
    commands.writers[exports::ExportKind::MIB_File] = mibWriter.writer();

    // EDS: the name as chosen; an existing file is replaced only after Yes,
    // and No keeps it byte for byte.
    dialogs.fileNames = {eds, eds};
    // One name and one answer per run, taken from the front: the first run gets No and the second
    // gets Yes.
    dialogs.answers = {Answer::No, Answer::Yes};
    commands.Build_EDS_File(nullptr);
    QVERIFY(edsWriter.calls.isEmpty());
    // No must leave all twelve bytes in place, so the comparison is with the full document and not
    // just its start.
    QCOMPARE(ExportProject::read(eds), document);
    commands.Build_EDS_File(nullptr);
    QCOMPARE(edsWriter.calls, QStringList{eds});
    QCOMPARE(ExportProject::read(eds), QByteArray("new"));
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList(2, p.ctx.lang(534)));
    // Emptied so that the question count for the MIB file starts at zero and doesn't include the
    // two from the EDS file.
    dialogs.messages.clear();

    // MIB: the name as chosen, Yes and No only.
    dialogs.fileNames = {mib, mib};
    dialogs.answers = {Answer::No, Answer::Yes};
    commands.Build_MIB_File(nullptr);
    QVERIFY(mibWriter.calls.isEmpty());
    commands.Build_MIB_File(nullptr);
    QCOMPARE(mibWriter.calls, QStringList{mib});
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList(2, p.ctx.lang(1916)));
}

void tst_exportcommands::gsdml()
{
    ExportProject p(9);
    QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("other")));
    platform::ScriptedDialogs dialogs;
    RecordingWriter w;
    exports::ExportCommands commands(p.ctx);
    commands.writers[exports::ExportKind::GSDML_File] = w.writer();
    QString asked;
    // Reads the variable through a reference, so each later assignment changes the next answer.
    // While it is empty, the dialog counts as cancelled.
    commands.Ask_GSDML_File_Name = [&](QWidget *) -> std::optional<QString> {
        return asked.isEmpty() ? std::nullopt : std::optional<QString>(asked);
    };

    commands.PROFINET_XML(nullptr); // file-name dialog cancelled
    QVERIFY(w.calls.isEmpty());

    // The name follows the format's rule: only the folder is asked, and the
    // dialog shows the name the file gets there.
    asked = QStringLiteral("GSDML-V2.3-Plant.xml");
    // The trailing space matters, because the caption is this text followed directly by the file
    // name.
    p.ctx.Language_Table.setText(1652, QStringLiteral("Ordner fuer "));
    dialogs.fileNames.push_back(p.path(QStringLiteral("other")));
    commands.PROFINET_XML(nullptr);
    QCOMPARE(dialogs.folderCaptions, QStringList{QStringLiteral("Ordner fuer GSDML-V2.3-Plant.xml")});
    QCOMPARE(w.calls, QStringList{p.path(QStringLiteral("other/GSDML-V2.3-Plant.xml"))});
    QVERIFY(QFileInfo::exists(p.path(QStringLiteral("other/GSDML-V2.3-Plant.xml"))));

    // Folder dialog cancelled: nothing written.
    commands.PROFINET_XML(nullptr);
    QCOMPARE(dialogs.folderCaptions.size(), 2);
    QCOMPARE(w.calls.size(), 1);

    // A name with path separators isn't a plain file name: joined to the folder "other" it would
    // resolve to other/x.xml, a different file from the one named. It must be refused with one
    // error before the folder dialog, so the captions stay at two.
    asked = QStringLiteral("GSDML-V2.3-../../x.xml");
    dialogs.fileNames.push_back(p.path(QStringLiteral("other")));
    commands.PROFINET_XML(nullptr);
    QCOMPARE(w.calls.size(), 1);
    QCOMPARE(dialogs.folderCaptions.size(), 2);
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
}

void tst_exportcommands::missingWriter()
{
    ExportProject p(1002);
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("map")));
    exports::ExportCommands commands(p.ctx);
    // The kind keeps its entry but the function in it is empty. The command has to notice this and
    // report it, because an empty function can't be called.
    commands.writers[exports::ExportKind::Register_Map] = exports::FileWriter(); // as before it was built
    commands.PROFINET_Map_339(nullptr);
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    // The test put no input file into the project either, so the listing must be completely empty.
    QVERIFY(QDir(p.dir.path()).entryList(QDir::Files).isEmpty());
    // Said before the save dialog: the scripted file name was never asked for.
    QCOMPARE(dialogs.fileNames.size(), size_t(1));
}

void tst_exportcommands::registryAndClock()
{
    // Each kind's row sits at its place, and the commands run by the names
    // the registry gives.
    for (const exports::ExportEntry &e : exports::exportEntries())
        QCOMPARE(&exports::exportEntry(e.kind), &e);
    // A new kind changes this count, and also needs its row in the tables of this class that go
    // through the kinds.
    QCOMPARE(exports::exportEntries().size(), size_t(7));

    ExportProject p(17);
    platform::ScriptedDialogs dialogs;
    exports::ExportCommands commands(p.ctx);
    QVERIFY(commands.writers.at(exports::ExportKind::Objects_Map)); // registered, not set by a window
    const QDateTime fixed(QDate(2024, 3, 7), QTime(9, 5, 3));
    // The commands take the time from this function and pass it to the writer in the job. With a
    // fixed time the test can compare for equality.
    commands.clock = [&] { return fixed; };
    QDateTime seen;
    // Reports success without writing anything. It only keeps the time it was given, so the check
    // below sees what a real writer would get.
    commands.writers[exports::ExportKind::MIB_File] = [&](const exports::ExportJob &job, QString *) {
        seen = job.now;
        return true;
    };
    dialogs.fileNames.push_back(p.path(QStringLiteral("agent.mib")));
    QVERIFY(commands.run(QString::fromLatin1(exports::exportEntry(exports::ExportKind::MIB_File).command), nullptr));
    QCOMPARE(seen, fixed);
    // An unknown command name is reported only through the return value. The empty message list
    // below shows that neither this run nor the good one told the user anything.
    QVERIFY(!commands.run(QStringLiteral("Build_Nothing"), nullptr));
    QVERIFY(dialogs.messages.empty());
}

void tst_exportcommands::compileRefusedBeforeName_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("kind");
    // All seven kinds have a row, each with a model that offers its command, because the compile
    // check must come first in every one of them.
    QTest::newRow("objects map") << 12 << int(exports::ExportKind::Objects_Map);
    QTest::newRow("EDE file") << 12 << int(exports::ExportKind::EDE_File);
    QTest::newRow("register map") << 1002 << int(exports::ExportKind::Register_Map);
    QTest::newRow("EDS file") << 17 << int(exports::ExportKind::EDS_File);
    QTest::newRow("GSD file") << 6 << int(exports::ExportKind::GSD_File);
    QTest::newRow("GSDML file") << 9 << int(exports::ExportKind::GSDML_File);
    QTest::newRow("MIB file") << 17 << int(exports::ExportKind::MIB_File);
}

void tst_exportcommands::compileRefusedBeforeName()
{
    // A project the compile refuses is said so before any name is asked.
    QFETCH(int, model);
    QFETCH(int, kind);
    ExportProject p(model);
    // Both elements are left open, so the file isn't well-formed XML and the compile can't read
    // it.
    ExportProject::write(p.ctx.paths.File_ParGen, "<Par_Gen><IP_Address>");
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("out")));
    RecordingWriter w;
    exports::ExportCommands commands(p.ctx);
    commands.writers[exports::ExportKind(kind)] = w.writer();
    int namesAsked = 0;
    runKind(commands, exports::ExportKind(kind), &namesAsked);
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    // The refusal is said once and names the file at fault, although an export could meet the same
    // file again in a later step.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QLatin1String("ParGen.xml")), qPrintable(errors[0]));
    QCOMPARE(dialogs.fileNames.size(), size_t(1));
    // Matters for the GSDML row, whose own name dialog comes before the folder dialog. The queue
    // check above covers only the scripted file and folder dialogs.
    QCOMPARE(namesAsked, 0);
    QVERIFY(w.calls.isEmpty());
}

void tst_exportcommands::noObjectsNothingWritten_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("kind");
    QTest::newRow("objects map") << 12 << int(exports::ExportKind::Objects_Map);
    QTest::newRow("EDE file") << 12 << int(exports::ExportKind::EDE_File);
    QTest::newRow("register map") << 1002 << int(exports::ExportKind::Register_Map);
}

void tst_exportcommands::noObjectsNothingWritten()
{
    // A project without the objects a file lists: said so, no header-only file.
    QFETCH(int, model);
    QFETCH(int, kind);
    // Unlike the other tests for model 12, this one doesn't call oneObject, so there is no access
    // table with rows in it.
    ExportProject p(model);
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("out.csv")));
    exports::ExportCommands commands(p.ctx);
    int namesAsked = 0;
    runKind(commands, exports::ExportKind(kind), &namesAsked);
    // Having nothing to list is a notice and not an error, so the text must appear under
    // "information" and the error list must stay empty.
    QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList{p.ctx.lang(1618)});
    QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    QCOMPARE(dialogs.fileNames.size(), size_t(1));
    QVERIFY(!QFileInfo::exists(p.path(QStringLiteral("out.csv"))));
}

void tst_exportcommands::fileInputRefusedBeforeName()
{
    // An output length the communication editor refuses is said before a
    // name is asked, and no file is written.
    ExportProject p(9);
    // This file is well-formed, unlike the one in compileRefusedBeforeName. Only the value is
    // refused, so the message must name the element and not just the file.
    ExportProject::write(p.ctx.paths.File_ParGen, "<Par_Gen><PROFINET_NB_OUT>5000</PROFINET_NB_OUT></Par_Gen>");
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("out")));
    exports::ExportCommands commands(p.ctx);
    int namesAsked = 0;
    runKind(commands, exports::ExportKind::GSDML_File, &namesAsked);
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QLatin1String("PROFINET_NB_OUT")), qPrintable(errors[0]));
    QCOMPARE(namesAsked, 0);
    QCOMPARE(dialogs.fileNames.size(), size_t(1));
    // The input written above is the only file left in the project folder.
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ParGen.xml")});
}

void tst_exportcommands::inputRefusedBeforeName()
{
    // A table the writer's own check refuses is said before the name is
    // asked, in the user's language as the writer says it.
    ExportProject p(17);
    p.ctx.Language_Table.setText(2060, QStringLiteral("Fehler Zeile "));
    p.ctx.Language_Table.setText(2077, QStringLiteral(": Leerzeichen"));
    // The blank in the description "Temp 1" is what gets refused. The row in inputsReadOnce_data
    // has the same fields with "temp1" and passes.
    ExportProject::write(p.ctx.paths.File_SNMP_Trap,
                         "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"c1\" Type=\"Int\" "
                         "On_Timer=\"N\" Position=\"0\" Bit=\"0\" NumBits=\"8\" Description=\"Temp 1\" "
                         "IP_Address=\"127.0.0.1\"/></SNMP_Trap_Read></SNMP_Trap>");
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("agent.mib")));
    exports::ExportCommands commands(p.ctx);
    commands.Build_MIB_File(nullptr);
    // The message gives the place first, then text 2060, the row number and text 2077: "Fehler
    // Zeile " + "1" + ": Leerzeichen". Both replaced texts must show up, with nothing between them
    // but the number.
    QCOMPARE(dialogs.texts(QStringLiteral("error")),
             QStringList{"SNMP_Trap.xml, group SNMP_Trap_Read, row 1, attribute Description: Fehler Zeile 1: Leerzeichen"});
    QCOMPARE(dialogs.fileNames.size(), size_t(1));
    QVERIFY(!QFileInfo::exists(p.path(QStringLiteral("agent.mib"))));
}

void tst_exportcommands::inputsReadOnce_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("kind");
    // The file name relative to the project folder. It is used both to write the file and to look
    // up its count.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("content");
    // Well-formed but without any settings, so the exports accept it and the test is only about
    // how often it is opened.
    const QByteArray parGen("<Par_Gen></Par_Gen>");
    QTest::newRow("EDE, ParGen.xml") << 12 << int(exports::ExportKind::EDE_File) << "ParGen.xml" << parGen;
    QTest::newRow("GSD, ParGen.xml") << 6 << int(exports::ExportKind::GSD_File) << "ParGen.xml" << parGen;
    QTest::newRow("GSDML, ParGen.xml") << 9 << int(exports::ExportKind::GSDML_File) << "ParGen.xml" << parGen;
    QTest::newRow("EDS, PDO file") << 8 << int(exports::ExportKind::EDS_File) << "PDO_CANopen.xml"
                                   << QByteArray("<PDO><Receive_PDO><row COB-ID=\"513\" Dimension=\"2\" "
                                                 "Address_B1=\"0\" Address_B2=\"1\" TimeOut=\"0\"/>"
                                                 "</Receive_PDO><Transmit_PDO/></PDO>");
    QTest::newRow("MIB, SNMP_Trap.xml") << 17 << int(exports::ExportKind::MIB_File) << "SNMP_Trap.xml"
                                        << QByteArray("<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" "
                                                      "Community_Name=\"c1\" Type=\"Int\" On_Timer=\"N\" "
                                                      "Position=\"0\" Bit=\"0\" NumBits=\"8\" "
                                                      "Description=\"temp1\" IP_Address=\"127.0.0.1\"/>"
                                                      "</SNMP_Trap_Read></SNMP_Trap>");
}

void tst_exportcommands::inputsReadOnce()
{
    // Each input an export takes is opened once: the command's check, the
    // compile and the file's bytes share one reading.
    QFETCH(int, model);
    QFETCH(int, kind);
    QFETCH(QString, input);
    QFETCH(QByteArray, content);
    ExportProject p(model);
    ExportProject::write(p.path(input), content);
    if (model == 12)
        oneObject(p);
    // The GSDML export asks for a folder, the others for a file.
    if (kind == int(exports::ExportKind::GSDML_File))
        QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("out")));
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames.push_back(p.path(QStringLiteral("out")));
    exports::ExportCommands commands(p.ctx);
    // Created after the inputs and the folder are in place, so that the test's own setup isn't
    // counted as a reading by the export.
    FileReadings readings(p.dir.path());
    // Tells a watch that couldn't start apart from an export that didn't open its input, as both
    // would leave the counts empty.
    QVERIFY(readings.watching());
    int namesAsked = 0;
    runKind(commands, exports::ExportKind(kind), &namesAsked);
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(dialogs.fileNames.size(), size_t(0)); // the file was written
    const QMap<QString, int> opened = readings.take();
    // A file that was never opened has no entry and gives 0, so this fails for a skipped input as
    // well as for a second reading. The loop then asks the same of the other files seen, such as
    // the access table for model 12.
    QCOMPARE(opened.value(input), 1);
    for (auto it = opened.begin(); it != opened.end(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" opened %1 times").arg(it.value())));
}

QTEST_MAIN(tst_exportcommands)
#include "tst_exportcommands.moc"
