// The communication editor between its fields and ParGen.xml: loading,
// OK, Cancel with the dirty flag, and the automatic byte count of model 1002.

#include "core/XmlDocument.h"
#include "parameters/ParGenFile.h"
#include "parameters/ui/UParGen.h"
#include "pargen_fixtures.h"
#include "platform/ui/DialogService.h"
#include "../platform/window_fixtures.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QWindow>
#include "core/TextRules.h"

#include <QtTest>

#include <sys/stat.h>

using namespace parameters;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QLineEdit *edit(TFParGen &w, const char *name)
{
    return qobject_cast<QLineEdit *>(w.control(name));
}

// A model-1002 project with the fixture device list and templates.
void copyByteFixtures(const QString &projectDir)
{
    const QString from = QStringLiteral(MELVASTRIN_FIXTURES) + "/pargen/bytes";
    QVERIFY(QFile::copy(from + "/M_Bus_Custom_DV.xml", projectDir + "/M_Bus_Custom_DV.xml"));
    QVERIFY(QDir(projectDir).mkdir("TEMPLATE"));
    for (const char *name : {"Meter.xml", "Heat.xml"})
        QVERIFY(QFile::copy(from + "/TEMPLATE/" + name, projectDir + "/TEMPLATE/" + name));
}

// A model-12 project whose ParGen.xml sets the BACnet port.
struct PortProject
{
    QTemporaryDir dir;
    std::unique_ptr<core::AppContext> ctx = pargen_test::context(12, dir.path());
    QByteArray before;

    PortProject()
    {
        writeFile(ctx->paths.File_ParGen, "<Par_Gen><BACnet_PORT>47809</BACnet_PORT></Par_Gen>");
        before = readFile(ctx->paths.File_ParGen);
    }
};

} // namespace

class TestParGenEditor : public QObject
{
    Q_OBJECT

private slots:
    void loadsStoredValues();
    void layoutFollowsLoadedChoices_data();
    void layoutFollowsLoadedChoices();
    void newProjectGetsDefaults();
    void unreadableFileIsReplacedOnlyWhenAsked_data();
    void unreadableFileIsReplacedOnlyWhenAsked();
    void noRegularFileIsNamed_data();
    void noRegularFileIsNamed();
    void pasteLongerThanItsField_data();
    void pasteLongerThanItsField();
    void typingLimitIsTheKeyWidth();
    void typingStopsAtTheLimitWithoutAWord();
    void storedLongerTextIsShortenedUntold();
    void cancelAndDirtyFlag();
    void closeBoxAndEscapeAskLikeCancel_data();
    void closeBoxAndEscapeAskLikeCancel();
    void questionKeysKeepTyping_data();
    void questionKeysKeepTyping();
    void okChecksThenWrites();
    void model1TypeChoiceAndOk();
    void storedStationNameKeepsItsCase_data();
    void storedStationNameKeepsItsCase();
    void longStoredTextReadOnce();
    void autoByteCount();
    void autoByteCountFailure();
};

void TestParGenEditor::loadsStoredValues()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(12, dir.path());
    writeFile(ctx->paths.File_ParGen,
              "<Par_Gen><BACnet_IP1>10</BACnet_IP1><BACnet_Type>1</BACnet_Type>"
              "<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit><BACnet_Ser_Parity>9</BACnet_Ser_Parity>"
              "<EtherNetIP_PORT>1</EtherNetIP_PORT></Par_Gen>");
    // The parity outside its list is shown as its default: the window says
    // so with the compile's words and counts it as an edit.
    QString refusal;
    QVERIFY(!readCheckedParGen(ctx->paths.File_ParGen, 12, ctx->Language_Table, &refusal));
    QVERIFY2(refusal.contains("BACnet_Ser_Parity"), qPrintable(refusal));
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QCOMPARE(dialogs.texts("information"), QStringList{refusal + "#1614"});
    QCOMPARE(edit(w, "E_IP1")->text(), QString("10"));
    QCOMPARE(edit(w, "E_IP2")->text(), QString("168"));
    QCOMPARE(edit(w, "E_Port_EtherNetIP")->text(), QString("44818"));
    QCOMPARE(qobject_cast<QComboBox *>(w.control("CB_BACnet_Ser_Parity"))->currentIndex(), 0);
    QVERIFY(qobject_cast<QCheckBox *>(w.control("CB_BACnet_IP_Desc_Limit"))->isChecked());
    QVERIFY(qobject_cast<QCheckBox *>(w.control("CB_BACnet_MSTP_Desc_Limit"))->isChecked());
    // The layout follows the stored type.
    QVERIFY(!w.groupBox(GB_BACnet_Serial)->isHidden());
    QVERIFY(w.groupBox(GB_BACnet)->isHidden());
    QVERIFY(w.Is_Change);
}

void TestParGenEditor::layoutFollowsLoadedChoices_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("height"); // 0: hidden
    QTest::newRow("17 Auth Priv") << 17
                                  << QByteArray("<Par_Gen><SNMP_VERSION3>1</SNMP_VERSION3>"
                                                "<SNMP_VER3_SECURITY_LEVEL>AUTH PRIV</SNMP_VER3_SECURITY_LEVEL></Par_Gen>")
                                  << int(GB_SNMP) << 386;
    QTest::newRow("17 version 3 off") << 17
                                      << QByteArray("<Par_Gen><SNMP_VER3_SECURITY_LEVEL>AUTH PRIV"
                                                    "</SNMP_VER3_SECURITY_LEVEL></Par_Gen>")
                                      << int(GB_SNMP) << 179;
    QTest::newRow("21 wire present") << 21 << QByteArray("<Par_Gen><Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present></Par_Gen>")
                                     << int(GB_MBus) << 214;
    QTest::newRow("21 wire absent") << 21 << QByteArray("<Par_Gen/>") << int(GB_MBus) << 0;
}

void TestParGenEditor::layoutFollowsLoadedChoices()
{
    QFETCH(int, model);
    QFETCH(QByteArray, file);
    QFETCH(int, box);
    QFETCH(int, height);
    QTemporaryDir dir;
    auto ctx = pargen_test::context(model, dir.path());
    writeFile(ctx->paths.File_ParGen, file);
    TFParGen w(*ctx);
    w.FormShow();
    QGroupBox *b = w.groupBox(Box(box));
    QCOMPARE(b->isHidden() ? 0 : b->height(), height);
}

void TestParGenEditor::newProjectGetsDefaults()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(1, dir.path());
    TFParGen w(*ctx);
    // Values left from a previous project.
    w.setFieldValue("BACnet_Ser_Network", "77");
    w.setFieldValue("Enable_Use_Fix_C_Field", "1");
    w.setFieldValue("BACnet_Type", "2");
    w.RePosition_Objects();
    QVERIFY(!w.groupBox(GB_Eth2)->isHidden());
    w.FormShow();
    QCOMPARE(edit(w, "E_BACnet_Ser_Network")->text(), QString("1"));
    QVERIFY(!qobject_cast<QCheckBox *>(w.control("CB_MBus_Fix_CField"))->isChecked());
    QCOMPARE(qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"))->currentIndex(), 0);
    QVERIFY(w.groupBox(GB_Eth2)->isHidden());
    QVERIFY(!w.Is_Change);
}

void TestParGenEditor::unreadableFileIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shownIp1"); // empty: the default
    QTest::addColumn<QString>("parserError");
    QTest::newRow("stray ampersand") << QByteArray("<Par_Gen><BACnet_IP1>10 & 1</BACnet_IP1></Par_Gen>")
                                     << QString() << QString("(line 1, column 26)");
    QTest::newRow("empty file") << QByteArray() << QString() << QString(":\nthe file is empty");
    QTest::newRow("another root") << QByteArray("<BACnet_to_Modbus><BACnet_IP1>10</BACnet_IP1></BACnet_to_Modbus>")
                                  << QString("10") << QString();
}

void TestParGenEditor::unreadableFileIsReplacedOnlyWhenAsked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shownIp1);
    QFETCH(QString, parserError);
    QTemporaryDir dir;
    auto ctx = pargen_test::context(12, dir.path());
    const QString path = ctx->paths.File_ParGen;
    writeFile(path, bytes);
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    // The previous configuration's value must not survive the opening.
    w.setFieldValue("BACnet_IP1", "7");
    w.FormShow();
    if (parserError.isEmpty()) {
        QVERIFY(dialogs.messages.empty());
    } else {
        QCOMPARE(dialogs.texts("error").size(), 1);
        QVERIFY(dialogs.texts("error").first().contains(path));
        QVERIFY2(dialogs.texts("error").first().contains(parserError), qPrintable(dialogs.texts("error").first()));
    }
    const QString defaultIp1 = editorDefaults(12).value("BACnet_IP1");
    QCOMPARE(edit(w, "E_IP1")->text(), shownIp1.isEmpty() ? defaultIp1 : shownIp1);
    QVERIFY(!w.Is_Change);

    // No keeps the window open and the file; Cancel then leaves it too.
    dialogs.messages.clear();
    dialogs.answers = {platform::DialogService::Answer::No};
    w.setResult(-1);
    w.Btn_OK_Click();
    QCOMPARE(dialogs.texts("confirm").size(), 1);
    QVERIFY(dialogs.messages.back().dropsWork); // Yes replaces the file: No is the default
    QCOMPARE(w.result(), -1);
    QCOMPARE(readFile(path), bytes);
    w.Btn_Cancel_Click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(readFile(path), bytes);

    // Yes replaces it; the next OK asks no more.
    w.FormShow();
    dialogs.messages.clear();
    w.Btn_OK_Click();
    QCOMPARE(dialogs.texts("confirm").size(), 1);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    core::XmlDocument doc;
    QCOMPARE(core::XmlDocument::load(path, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().name(), QString("Par_Gen"));
    QCOMPARE(doc.root().childText("BACnet_IP1"), shownIp1.isEmpty() ? defaultIp1 : shownIp1);
    w.FormShow();
    dialogs.messages.clear();
    w.Btn_OK_Click();
    QVERIFY(dialogs.messages.empty());
}

void TestParGenEditor::noRegularFileIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory") << "directory" << "not a regular file";
    QTest::newRow("FIFO") << "fifo" << "not a regular file";
    QTest::newRow("link whose target is missing") << "link" << "a link whose target is missing";
}

void TestParGenEditor::noRegularFileIsNamed()
{
    // A ParGen.xml that is no regular file is never opened; the message
    // gives the reason, and no place in a file never parsed.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    auto ctx = pargen_test::context(12, dir.path());
    const QString path = ctx->paths.File_ParGen;
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "link")
        QVERIFY(QFile::link(dir.filePath("gone.xml"), path));
    else
        QVERIFY(QDir().mkdir(path));
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QCOMPARE(dialogs.texts("error"), QStringList{"The file " + path + " could not be read:\n" + reason});
    QCOMPARE(edit(w, "E_IP1")->text(), editorDefaults(12).value("BACnet_IP1"));
}

void TestParGenEditor::pasteLongerThanItsField_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("held");  // the field's text before the paste
    QTest::addColumn<bool>("replaced"); // the held text is selected, so the paste replaces it
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("limit"); // the limit the message names; 0: no message
    const auto row = [](const char *name, int model, const char *field, const QString &held, bool replaced,
                        const QString &pasted, const QString &kept, int limit) {
        QTest::newRow(name) << model << QString::fromLatin1(field) << held << replaced << pasted << kept << limit;
    };
    const QString none;
    // Each name field holds what the device stores: 16 characters, 15 for the SNMP station.
    row("station name over 16", 12, "E_BACnet_Name_Station", none, false, QString(17, 'N'), none, 16);
    row("station name of 16", 12, "E_BACnet_Name_Station", none, false, QString(16, 'N'), QString(16, 'N'), 0);
    row("MS/TP name of 16", 12, "E_BACnet_Ser_Name_Station", none, false, QString(16, 'N'), QString(16, 'N'), 0);
    row("lower-case name over 16", 9, "E_PROFINET_Name", none, false, QString(17, 'N'), none, 16);
    row("lower-case name of 16", 1002, "E_PROFINET_Name", none, false, QString(16, 'n'), QString(16, 'n'), 0);
    row("SNMP station over 15", 17, "E_SNMP_Name_of_Station", none, false, QString(16, 'N'), none, 15);
    row("SNMP contact over 16", 17, "E_SNMP_Contact", none, false, QString(17, 'N'), none, 16);
    row("masked pass phrase over 16", 17, "E_PROFI_SNMP_Auth_Pass", none, false, QString(17, 'a'), none, 16);
    row("lower-case name taken in lower case", 9, "E_PROFINET_Name", none, false, "ABC", "abc", 0);
    row("field without a limit, 100,000", 12, "E_IP1", none, false, QString(100000, '1'), none, 32767);
    // A refused paste is told whatever text it would have left: also the
    // held text and one character more.
    row("16 replaced by 17", 12, "E_BACnet_Name_Station", QString(16, 'A'), true, QString(17, 'N'),
        QString(16, 'A'), 16);
    row("16 replaced by itself and one more", 12, "E_BACnet_Name_Station", QString(16, 'A'), true,
        QString(17, 'A'), QString(16, 'A'), 16);
    row("one character pasted at the limit", 12, "E_BACnet_Name_Station", QString(16, 'A'), false, "A",
        QString(16, 'A'), 16);
    row("lower-case name replaced by its capitals and one more", 9, "E_PROFINET_Name", QString(16, 'n'), true,
        QString(17, 'N'), QString(16, 'n'), 16);
    // Characters are counted, not UTF-16 units: the character check refuses
    // this name later, not the length.
    const QString aboveBmp = QString(15, 'N') + QString::fromUcs4(U"😀", 1);
    row("16 characters ending above U+FFFF", 12, "E_BACnet_Name_Station", none, false, aboveBmp, aboveBmp, 0);
}

// A paste longer than a field allows is refused whole and says so, under
// the grids' rule; a paste that fits is taken.
void TestParGenEditor::pasteLongerThanItsField()
{
    QFETCH(int, model);
    QFETCH(QString, field);
    QFETCH(QString, held);
    QFETCH(bool, replaced);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(int, limit);
    QTemporaryDir dir;
    auto ctx = pargen_test::context(model, dir.path());
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QLineEdit *e = edit(w, field.toLatin1().constData());
    QVERIFY(e);
    e->clear();
    e->insert(held);
    if (replaced)
        e->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    e->paste();
    QCoreApplication::processEvents();
    QCOMPARE(e->text(), kept);
    QCOMPARE(dialogs.texts("error"), limit ? QStringList{platform::pasteRefusal(ctx->Language_Table, limit)} : QStringList());
}

// Every edit of a text the device stores takes its typing limit from its
// key's width, the width the check and the writers hold it to.
void TestParGenEditor::typingLimitIsTheKeyWidth()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(17, dir.path());
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    int widths = 0;
    for (const KeyInfo &info : keyTable()) {
        if (info.width == 0)
            continue;
        ++widths;
        const int i = controlForKey(info.key);
        QVERIFY2(i >= 0, qPrintable(info.key));
        auto *e = qobject_cast<QLineEdit *>(w.control(controlTable()[i].name));
        QVERIFY2(e, qPrintable(info.key));
        const auto *limit = dynamic_cast<const platform::TextLimit *>(e->validator());
        QVERIFY2(limit, qPrintable(info.key));
        QCOMPARE(limit->limit(), qsizetype(info.width));
    }
    QVERIFY(widths > 0);
}

// Keys typed at a field's limit are not taken, at its end or inside, and no
// box comes: only a paste is told.
void TestParGenEditor::typingStopsAtTheLimitWithoutAWord()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(12, dir.path());
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QLineEdit *e = edit(w, "E_BACnet_Name_Station");
    QVERIFY(e);
    e->clear();
    QTest::keyClicks(e, QString(17, 'N'));
    QCOMPARE(e->text(), QString(16, 'N'));
    e->setCursorPosition(5);
    QTest::keyClicks(e, QStringLiteral("A"));
    QCOMPARE(e->text(), QString(16, 'N'));
    QCoreApplication::processEvents();
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join(',')));
}

// A stored text longer than its field is shown whole (the check refuses it
// on OK); deleting from it is taken without a word, and it grows no further.
void TestParGenEditor::storedLongerTextIsShortenedUntold()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(12, dir.path());
    const QString stored(20, 'a');
    writeFile(ctx->paths.File_ParGen, "<Par_Gen><BACnet_NAME_STA>" + stored.toLatin1() + "</BACnet_NAME_STA></Par_Gen>");
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QLineEdit *e = edit(w, "E_BACnet_Name_Station");
    QVERIFY(e);
    QCOMPARE(e->text(), stored);
    e->end(false);
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QString(19, 'a'));
    QTest::keyClicks(e, QStringLiteral("b"));
    QCOMPARE(e->text(), QString(19, 'a'));
    QCoreApplication::processEvents();
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join(',')));
}

void TestParGenEditor::cancelAndDirtyFlag()
{
    PortProject project;
    const QByteArray &before = project.before;
    platform::ScriptedDialogs dialogs;
    TFParGen w(*project.ctx);

    // Cancel right after loading: no question.
    w.FormShow();
    w.setResult(-1);
    w.Btn_Cancel_Click();
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(w.result(), int(QDialog::Rejected));

    // Typing makes the window ask; No keeps it open with the typed value.
    w.FormShow();
    w.setResult(-1);
    QTest::keyClicks(edit(w, "E_PORT"), "0");
    QVERIFY(w.Is_Change);
    dialogs.answers.push_back(platform::DialogService::Answer::No);
    w.Btn_Cancel_Click();
    QCOMPARE(dialogs.texts("confirm"), QStringList{"#267"});
    QCOMPARE(w.result(), -1);
    QCOMPARE(edit(w, "E_PORT")->text(), QString("478090"));
    dialogs.answers.push_back(platform::DialogService::Answer::Yes);
    w.Btn_Cancel_Click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(readFile(project.ctx->paths.File_ParGen), before);

    // The next showing reloads the file.
    w.FormShow();
    QCOMPARE(edit(w, "E_PORT")->text(), QString("47809"));

    // A click on a switch and a chosen list entry count as changes too.
    qobject_cast<QCheckBox *>(w.control("CB_EN_GAT"))->click();
    QVERIFY(w.Is_Change);
    w.FormShow();
    auto *type = qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"));
    emit type->activated(0);
    QVERIFY(w.Is_Change);
}

void TestParGenEditor::closeBoxAndEscapeAskLikeCancel_data()
{
    QTest::addColumn<bool>("closeBox"); // else Escape
    QTest::newRow("close box") << true;
    QTest::newRow("Escape") << false;
}

void TestParGenEditor::closeBoxAndEscapeAskLikeCancel()
{
    QFETCH(bool, closeBox);
    PortProject project;
    const QByteArray &before = project.before;
    platform::ScriptedDialogs dialogs;
    TFParGen w(*project.ctx);
    // As the window system closes it, or as the user presses Escape.
    const auto leave = [&] {
        if (closeBox)
            w.windowHandle()->close();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
    };

    // Nothing changed: it closes without a question.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    leave();
    QVERIFY(!w.isVisible());
    QVERIFY(dialogs.messages.empty());

    // A changed field: the question of Cancel; No keeps the window and the
    // typed value, Yes leaves without saving.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClicks(edit(w, "E_PORT"), "0");
    dialogs.answers = {platform::DialogService::Answer::No, platform::DialogService::Answer::Yes};
    leave();
    QCOMPARE(dialogs.texts("confirm"), QStringList{"#267"});
    QVERIFY(w.isVisible());
    QCOMPARE(edit(w, "E_PORT")->text(), QString("478090"));
    leave();
    QCOMPARE(dialogs.texts("confirm").size(), 2);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(readFile(project.ctx->paths.File_ParGen), before);
}

// Escape on a changed window, then Return or Escape on the real question
// (a common habit): the window stays open with the typed value.
void TestParGenEditor::questionKeysKeepTyping_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestParGenEditor::questionKeysKeepTyping()
{
    QFETCH(int, key);
    PortProject project;
    TFParGen w(*project.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClicks(edit(w, "E_PORT"), "0");
    window_fixtures::KeyOnNextBox answer{Qt::Key(key)};
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(answer.opened);
    QVERIFY(w.isVisible());
    QCOMPARE(edit(w, "E_PORT")->text(), QString("478090"));
    QCOMPARE(readFile(project.ctx->paths.File_ParGen), project.before);
}

void TestParGenEditor::okChecksThenWrites()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(12, dir.path());
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    w.setResult(-1);
    edit(w, "E_PORT")->setText("10001");
    w.Btn_OK_Click();
    QCOMPARE(dialogs.texts("error"), QStringList{"#218"});
    QVERIFY(!QFile::exists(ctx->paths.File_ParGen));
    QCOMPARE(w.result(), -1);

    edit(w, "E_PORT")->setText("47810");
    w.Btn_OK_Click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    core::XmlDocument doc;
    QCOMPARE(core::XmlDocument::load(ctx->paths.File_ParGen, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().childText("BACnet_PORT"), QString("47810"));
    QCOMPARE(doc.root().children().size(), 44);
    QVERIFY(!(QFile::permissions(ctx->paths.File_ParGen) & QFileDevice::ReadOther));

    // A file that cannot be written keeps the window open with a message.
    QVERIFY(QFile::remove(ctx->paths.File_ParGen));
    QVERIFY(QDir(dir.path()).mkdir("ParGen.xml"));
    w.setResult(-1);
    w.Btn_OK_Click();
    QCOMPARE(w.result(), -1);
    QCOMPARE(dialogs.texts("error").size(), 2);
}

void TestParGenEditor::model1TypeChoiceAndOk()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(1, dir.path());
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    auto *type = qobject_cast<QComboBox *>(w.control("CB_BACnet_Type"));
    type->setCurrentIndex(2);
    emit type->activated(2);
    QVERIFY(!w.groupBox(GB_Eth2)->isHidden());
    w.Btn_OK_Click();
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join(',')));
    core::XmlDocument doc;
    QCOMPARE(core::XmlDocument::load(ctx->paths.File_ParGen, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().childText("BACnet_Type"), QString("2"));
    QVERIFY(doc.root().child("Eth2_GAT4"));

    // Model 20 reads any stored type as BACnet/IP and writes it back so.
    auto ctx20 = pargen_test::context(20, dir.path());
    TFParGen w20(*ctx20);
    w20.FormShow();
    QCOMPARE(qobject_cast<QComboBox *>(w20.control("CB_BACnet_Type"))->currentIndex(), 0);
    w20.Btn_OK_Click();
    QCOMPARE(core::XmlDocument::load(ctx20->paths.File_ParGen, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().childText("BACnet_Type"), QString("0"));
    QVERIFY(!doc.root().child("Eth2_IP1"));
}

void TestParGenEditor::storedStationNameKeepsItsCase_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("PROFINET converter") << 9;
    QTest::newRow("PROFINET gateway") << 1002;
}

// A stored name is shown, checked and saved as the compile and the GSDML
// read it; only typed letters turn to lower case.
void TestParGenEditor::storedStationNameKeepsItsCase()
{
    QFETCH(int, model);
    QTemporaryDir dir;
    auto ctx = pargen_test::context(model, dir.path());
    writeFile(ctx->paths.File_ParGen, "<Par_Gen><PROFINET_NAME_STA>DEV</PROFINET_NAME_STA></Par_Gen>");
    QString error;
    const auto checked = readCheckedParGen(ctx->paths.File_ParGen, model, ctx->Language_Table, &error);
    QVERIFY2(checked, qPrintable(error));
    QCOMPARE(checked->document.root().childText("PROFINET_NAME_STA"), QString("DEV"));

    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QLineEdit *name = edit(w, "E_PROFINET_Name");
    QCOMPARE(name->text(), QString("DEV"));
    w.Btn_OK_Click();
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join(',')));
    core::XmlDocument doc;
    QCOMPARE(core::XmlDocument::load(ctx->paths.File_ParGen, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().childText("PROFINET_NAME_STA"), QString("DEV"));

    name->setCursorPosition(3);
    QTest::keyClicks(name, "X1");
    QCOMPARE(name->text(), QString("DEVx1"));
    name->setCursorPosition(0);
    QTest::keyClicks(name, "A");
    QCOMPARE(name->text(), QString("aDEVx1"));
}

// A stored text longer than an edit field holds is read cut to the field's
// limit by the editor, its check and the compile's reading alike (the SNMPv3
// user of an agent without version 3: a field without a typing limit, which
// the check holds to nothing then).
void TestParGenEditor::longStoredTextReadOnce()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(17, dir.path());
    const QString shown(core::EditTextLimit, QLatin1Char('a'));
    writeFile(ctx->paths.File_ParGen,
              "<Par_Gen><SNMP_VER3_USER>" + shown.toLatin1() + "\xE2\x82\xAC</SNMP_VER3_USER></Par_Gen>");
    QString error;
    const auto checked = readCheckedParGen(ctx->paths.File_ParGen, 17, ctx->Language_Table, &error);
    QVERIFY2(checked, qPrintable(error));
    QCOMPARE(checked->document.root().childText("SNMP_VER3_USER"), shown);

    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    w.FormShow();
    QCOMPARE(edit(w, "E_PROFI_SNMP_User")->text(), shown);
}

void TestParGenEditor::autoByteCount()
{
    QTemporaryDir dir;
    copyByteFixtures(dir.path());
    auto ctx = pargen_test::context(1002, dir.path());
    writeFile(ctx->paths.File_ParGen, "<Par_Gen><PROFINET_NB_OUT>77</PROFINET_NB_OUT>"
                                      "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>");
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    auto *out = edit(w, "E_B_OUT_PROFINET");
    auto *autoCalc = qobject_cast<QCheckBox *>(w.control("CB_PROFINET_Auto_Calc_Bytes"));

    // The switch turns on while loading: the count replaces the stored value.
    w.FormShow();
    QVERIFY(autoCalc->isChecked());
    QCOMPARE(out->text(), QString("20"));
    QVERIFY(!out->isEnabled());
    QVERIFY(!w.Is_Change);

    // Already on from the last showing: the stored value is shown.
    w.FormShow();
    QCOMPARE(out->text(), QString("77"));
    QVERIFY(!out->isEnabled());

    // Turned off by the user the field is enabled and keeps its text.
    autoCalc->click();
    QVERIFY(out->isEnabled());
    QCOMPARE(out->text(), QString("77"));

    // Without a device list, a click shows 0.
    QVERIFY(QFile::remove(ctx->paths.File_M_Bus_Custom_DV));
    autoCalc->click();
    QCOMPARE(out->text(), QString("0"));
    QVERIFY(dialogs.messages.empty());
}

void TestParGenEditor::autoByteCountFailure()
{
    QTemporaryDir dir;
    auto ctx = pargen_test::context(1002, dir.path());
    writeFile(ctx->paths.File_M_Bus_Custom_DV, "<Configuration_MBus_BACnet/>");
    writeFile(ctx->paths.File_ParGen, "<Par_Gen><PROFINET_NB_OUT>77</PROFINET_NB_OUT>"
                                      "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>");
    platform::ScriptedDialogs dialogs;
    TFParGen w(*ctx);
    auto *out = edit(w, "E_B_OUT_PROFINET");
    auto *autoCalc = qobject_cast<QCheckBox *>(w.control("CB_PROFINET_Auto_Calc_Bytes"));
    // Loading: the switch falls back to not ticked, the stored count stays.
    w.FormShow();
    QVERIFY(!autoCalc->isChecked());
    QVERIFY(out->isEnabled());
    QCOMPARE(out->text(), QString("77"));
    QVERIFY(dialogs.messages.empty());
    // A click tells the user why.
    autoCalc->click();
    QVERIFY(!autoCalc->isChecked());
    QCOMPARE(dialogs.texts("error").size(), 1);
    QVERIFY(dialogs.texts("error").first().contains("List_Devices"));
}

QTEST_MAIN(TestParGenEditor)
#include "tst_pargen_editor.moc"
