// The gateway edition's configuration window offscreen, its dialogs scripted,
// over temporary directories: showing, devices whose template is missing,
// OK and Cancel with the files they leave, and the byte count that model
// 1002 writes into ParGen.xml.

#include "access/ui/AccessGrid.h"
#include "core/AppContext.h"
#include "core/SaveFile.h"
#include "core/XmlDocument.h"
#include "mbus/ui/UConf_BAC_MBus_Dorvento.h"
#include "mbus/ui/UTemplate_Creation.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TextLimit.h"
#include "shell/ui/Windows.h"
#include "gateway_fixtures.h"
#include "xmllint_check.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cerrno>
#include <cstring>

using Answer = platform::DialogService::Answer;
using mbus_test::readFile;
using mbus_test::writeFile;

namespace {

struct Context : core::AppContext
{
    explicit Context(int model) : core::AppContext(model) { Language_Table.Load_English_Texts(); }
};

// A device reading meter n: M-Bus ID n in three digits and MSB n - 6, so
// that each meter's object names are its own.
QByteArray deviceXml(const QByteArray &templ, const QByteArray &description, int vars, bool flags = false,
                     int meter = 7)
{
    QByteArray xml = "<Device><Template>" + templ + "</Template><Description>" + description
                     + "</Description><ID_Type>0</ID_Type><ID_MBus>" + QByteArray::number(meter).rightJustified(3, '0')
                     + "</ID_MBus><Node_State>" + (flags ? "1" : "0")
                     + "</Node_State><Identification_Number>" + (flags ? "1" : "0")
                     + "</Identification_Number><MSB>" + QByteArray::number(meter - 6)
                     + "</MSB><SST>2</SST><Third_Field>3</Third_Field>"
                       "<Num_Variables>" + QByteArray::number(vars) + "</Num_Variables><List_Vars>";
    for (int i = 0; i < vars; ++i)
        xml += "<Var><Enable>1</Enable></Var>";
    return xml + "</List_Vars></Device>";
}

QByteArray listXml(const QByteArray &devices, int index = 1)
{
    return "<Configuration_MBus_BACnet><Type_Converter><Index>" + QByteArray::number(index)
           + "</Index></Type_Converter><List_Devices>" + devices
           + "</List_Devices></Configuration_MBus_BACnet><!--SW_VERSION = 2.001-->";
}

// A file as its parsed tree, written out again; empty when it cannot be read.
QByteArray tree(const QByteArray &bytes)
{
    const auto document = core::XmlDocument::parse(bytes);
    return document ? document->toBytes() : QByteArray();
}

struct Window
{
    explicit Window(int model = 1001) : ctx(model), w(ctx)
    {
        ctx.paths.Template_Dir = templates.path();
        ctx.paths.Project_Dir = templates.dir.filePath("P");
        QDir().mkpath(ctx.paths.Project_Dir);
        ctx.paths.File_M_Bus_Custom_DV = ctx.paths.Project_Dir + "/M_Bus_Custom_DV.xml";
        ctx.paths.File_ParGen = ctx.paths.Project_Dir + "/ParGen.xml";
        templates.add("A.xml", mbus_test::templateXml(0, 2));
        templates.add("B.xml", mbus_test::templateXml(0, 3));
    }

    void show()
    {
        w.hide();
        w.show();
    }
    void click(const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }
    template <class T>
    T *get(const char *name) { return qobject_cast<T *>(w.control(QLatin1String(name))); }
    QString cell(access::AccessGrid *grid, int row, int col) { return grid->tableModel()->cell(row, col); }
    int deviceRows() { return w.deviceGrid()->tableModel()->gridRowCount(); }
    QByteArray listFile() { return readFile(ctx.paths.File_M_Bus_Custom_DV); }
    void writeList(const QByteArray &xml) { QVERIFY(writeFile(ctx.paths.File_M_Bus_Custom_DV, xml)); }

    mbus_test::TemplateDir templates;
    platform::ScriptedDialogs dialogs;
    Context ctx;
    mbus::TFConf_BAC_MBus_Dorvento w;
};

} // namespace

class TestConfDorvento : public QObject
{
    Q_OBJECT

private slots:
    void showing();
    void emptyTemplateDirectory();
    void missingTemplates_data();
    void missingTemplates();
    void cancelWritesNothing();
    void converterPickedAsks();
    void malformedDeviceList();
    void profinetByteCount_data();
    void profinetByteCount();
    void profinetBudgetAndUnreadableParGen();
    void profinetCountSavedWithTheList();
    void templateButtonOpensTheProgramsEditor();
    void templateMadeNowIsOfferedAtOnce();
    void okChecksTheListAsRead_data();
    void okChecksTheListAsRead();
    void fieldsLabelsAndNamesApart();
    void devicesWithoutValueNamed_data();
    void devicesWithoutValueNamed();
    void statusBoxesFollowTheTemplate();
    void typedFieldsAskBeforeClosing();
    void typedFieldsOkAsks_data();
    void typedFieldsOkAsks();
    void addedDeviceShownWithItsVariables();
    void pasteLongerThanTheDescriptionSaysSo();
};

void TestConfDorvento::showing()
{
    Window f;
    f.templates.add("b2.XML", mbus_test::templateXml(0, 1));
    f.templates.add("a.txt", "<Template/>");
    QDir(f.templates.path()).mkdir("d.xml");
    f.writeList(listXml(deviceXml("B.xml", "boiler", 3) + deviceXml("A.xml", "flow", 2, false, 8), 3));
    f.show();

    QCOMPARE(f.w.windowTitle(), QStringLiteral("BACnet / M-Bus Configuration (DV)"));
    auto *list = f.get<QComboBox>("CB_Sel_Template");
    QVERIFY(list->isEnabled());
    QCOMPARE(f.w.templates(), (QStringList{"A.xml", "B.xml", "b2.XML"}));
    QCOMPARE(list->count(), 3);
    QCOMPARE(f.get<QComboBox>("CB_Select_Conv")->currentText(), QStringLiteral("QH52337-IP-B2-30-75"));
    QVERIFY(f.get<QLabel>("L_Bytes_Used")->isHidden());

    // The device grid, row 1 chosen: its fields and its variables.
    access::AccessGrid *devices = f.w.deviceGrid();
    QCOMPARE(f.deviceRows(), 2);
    QCOMPARE(f.cell(devices, 1, 0), QStringLiteral("B.xml"));
    QCOMPARE(devices->tableModel()->table().rowTexts(1),
             (QStringList{"Primary", "007", "N", "N", "1", "2", "3", "boiler"}));
    QCOMPARE(devices->tableModel()->hint(0), QStringLiteral("FileName of Template Select"));
    QCOMPARE(list->currentText(), QStringLiteral("B.xml"));
    QCOMPARE(f.get<QLineEdit>("E_ID_MBus")->text(), QStringLiteral("007"));
    access::AccessGrid *vars = f.w.variableGrid();
    QVERIFY(vars->isColumnHidden(1));
    QCOMPARE(vars->tableModel()->hint(2), QStringLiteral("M-Bus Frame where is present the Variable (read only)"));
    QCOMPARE(vars->tableModel()->gridRowCount(), 3);
    QCOMPARE(f.cell(vars, 3, 0), QStringLiteral("3"));
    QCOMPARE(f.cell(vars, 3, 8), QStringLiteral("V01'02'003'3"));

    // Choosing row 2 shows that device; Delete removes it without a question.
    devices->setCurrentCell(2, 0);
    QCOMPARE(list->currentText(), QStringLiteral("A.xml"));
    QCOMPARE(vars->tableModel()->gridRowCount(), 2);
    f.click("Btn_Delete");
    QCOMPARE(f.w.devices().size(), 1);
    QVERIFY(f.dialogs.messages.empty());
}

void TestConfDorvento::emptyTemplateDirectory()
{
    Window f;
    QFile::remove(f.templates.path() + "/A.xml");
    QFile::remove(f.templates.path() + "/B.xml");
    f.show();
    QVERIFY(!f.get<QComboBox>("CB_Sel_Template")->isEnabled());
    // The empty list still shows one row with its check boxes cleared.
    QCOMPARE(f.deviceRows(), 1);
    QCOMPARE(f.cell(f.w.deviceGrid(), 1, 3), QStringLiteral("N"));
    f.click("Btn_Add");
    // Without any template the message says where one is made.
    QCOMPARE(f.dialogs.texts("error"),
             QStringList{"Error!! Select a Template\nNo template exists yet: the Template button opens the template "
                         "editor, where Create Template makes one; it is then offered here."});
    QVERIFY(f.w.devices().isEmpty());
}

void TestConfDorvento::missingTemplates_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("removed") << Answer::Yes;
    QTest::newRow("kept") << Answer::No;
}

void TestConfDorvento::missingTemplates()
{
    QFETCH(Answer, answer);
    Window f;
    f.templates.add("Bad.xml", "<Template><List_Variables>");
    // The compile refuses it: its fourth row repeats the third's frame and position.
    f.templates.add("Twice.xml", mbus_test::templateXml(0, 2).replace("<PositionInFrame>2<", "<PositionInFrame>1<"));
    const QByteArray gone = deviceXml("Gone.xml", "old meter", 4, true, 8);
    const QByteArray bad = deviceXml("Bad.xml", "bad one", 1, false, 9);
    const QByteArray path = deviceXml("../A.xml", "outside", 0, false, 10);
    const QByteArray twice = deviceXml("Twice.xml", "refused", 2, false, 12);
    const QByteArray a = deviceXml("A.xml", "flow", 2);
    const QByteArray b = deviceXml("B.xml", "boiler", 3, false, 11);
    f.writeList(listXml(a + gone + b + bad + path + twice));
    f.dialogs.answers.push_back(answer);
    f.show();

    // A template that is there says why it gives no device, as the compile does.
    const QStringList asked = f.dialogs.texts("confirm");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(),
             QStringLiteral("The templates of these devices are missing or cannot be used:\n"
                            "M-Bus ID \"008\" (Primary, \"Gone.xml\") - \"old meter\"\n"
                            "M-Bus ID \"009\" (Primary, \"Bad.xml\") - \"bad one\": Premature end of document. (line 1, column 26)\n"
                            "M-Bus ID \"010\" (Primary, \"../A.xml\") - \"outside\"\n"
                            "M-Bus ID \"012\" (Primary, \"Twice.xml\") - \"refused\": [BACnet Objects] Error row 4!! Frame and "
                            "Position in Frame are "
                            "already used by another object: row 3\n"
                            "Templates are looked for in the folder ")
                     + QDir::toNativeSeparators(f.ctx.paths.Template_Dir)
                     + QStringLiteral("\nRemove these devices from the configuration?"));
    const bool kept = answer == Answer::No;
    QCOMPARE(f.deviceRows(), kept ? 6 : 2);
    if (kept) {
        // A kept device shows its own fields with no template chosen, so
        // Modify refuses it until a template is picked.
        f.w.deviceGrid()->setCurrentCell(2, 0);
        QCOMPARE(f.get<QComboBox>("CB_Sel_Template")->currentIndex(), -1);
        QCOMPARE(f.get<QLineEdit>("E_Description")->text(), QStringLiteral("old meter"));
        QCOMPARE(f.w.variableGrid()->tableModel()->gridRowCount(), 1);
        f.click("Btn_Modify");
        QCOMPARE(f.dialogs.texts("error"), QStringList{"Error!! Select a Template"});
    }
    f.click("Btn_OK");
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QCOMPARE(tree(f.listFile()), tree(listXml(kept ? a + gone + b + bad + path + twice : a + b)));
    QString error;
    QCOMPARE(mbus_test::xmllintXPath(f.ctx.paths.File_M_Bus_Custom_DV, "count(//Device)", &error),
             kept ? QStringLiteral("6") : QStringLiteral("2"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestConfDorvento::cancelWritesNothing()
{
    Window f(1002);
    const QByteArray list = listXml(deviceXml("A.xml", "flow", 2));
    const QByteArray parGen = "<Par_Gen><PROFINET_NB_OUT>100</PROFINET_NB_OUT>"
                              "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>";
    f.writeList(list);
    QVERIFY(writeFile(f.ctx.paths.File_ParGen, parGen));
    f.show();
    // Another meter with other object names each time.
    const auto typeMeter = [&](const char *id, const char *msb) {
        f.get<QLineEdit>("E_ID_MBus")->setText(id);
        f.get<QLineEdit>("E_MSB")->setText(msb);
    };
    typeMeter("8", "4");
    f.click("Btn_Add");
    typeMeter("9", "5");
    f.click("Btn_Modify");
    QCOMPARE(f.w.devices().size(), 2);
    QVERIFY(f.dialogs.texts("error").isEmpty());
    // Cancel, Escape and the close box ask first; No keeps the window open.
    f.dialogs.answers = {platform::DialogService::Answer::No, platform::DialogService::Answer::No};
    QTest::keyClick(f.w.deviceGrid(), Qt::Key_Escape);
    f.w.close();
    QVERIFY(f.w.isVisible());
    f.click("Btn_Cancel");
    QCOMPARE(f.dialogs.texts("confirm"), QStringList(3, "Do you want to exit without saving changes?"));
    QVERIFY(!f.w.isVisible());
    QCOMPARE(f.w.result(), int(QDialog::Rejected));
    QCOMPARE(f.listFile(), list);
    QCOMPARE(readFile(f.ctx.paths.File_ParGen), parGen);
    QCOMPARE(QDir(f.ctx.paths.Project_Dir).entryList(QDir::Files).size(), 2);

    // The next showing reloads the file; untouched, Cancel asks nothing.
    f.show();
    QCOMPARE(f.w.devices().size(), 1);
    f.click("Btn_Cancel");
    QCOMPARE(f.dialogs.texts("confirm").size(), 3);
    QVERIFY(!f.w.isVisible());
}

// Another converter picked is an edit; one picked back is none. Without a
// list, a showing after Cancel starts from the first converter again.
void TestConfDorvento::converterPickedAsks()
{
    Window f;
    f.show();
    auto *converter = f.get<QComboBox>("CB_Select_Conv");
    QCOMPARE(converter->currentIndex(), 0);
    converter->setCurrentIndex(2);
    f.dialogs.answers = {platform::DialogService::Answer::Yes};
    f.click("Btn_Cancel");
    QCOMPARE(f.dialogs.texts("confirm"), QStringList{"Do you want to exit without saving changes?"});
    QVERIFY(!f.w.isVisible());

    f.show();
    QCOMPARE(converter->currentIndex(), 0);
    converter->setCurrentIndex(2);
    converter->setCurrentIndex(0);
    f.w.close();
    QCOMPARE(f.dialogs.texts("confirm").size(), 1);
    QVERIFY(!f.w.isVisible());
    QVERIFY(!QFileInfo::exists(f.ctx.paths.File_M_Bus_Custom_DV));
}

void TestConfDorvento::malformedDeviceList()
{
    Window f;
    const QByteArray broken = "<Configuration_MBus_BACnet><List_Devices>";
    f.writeList(broken);
    f.show();
    const QStringList errors = f.dialogs.texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(f.ctx.paths.File_M_Bus_Custom_DV), qPrintable(errors.first()));
    QVERIFY(f.w.devices().isEmpty());

    f.dialogs.answers.push_back(Answer::No);
    f.click("Btn_OK");
    QCOMPARE(f.dialogs.texts("confirm").size(), 1);
    QVERIFY(f.dialogs.messages.back().dropsWork); // Yes replaces the list: No is the default
    QCOMPARE(f.listFile(), broken);
    QVERIFY(f.w.isVisible());

    f.dialogs.answers.push_back(Answer::Yes);
    f.click("Btn_OK");
    QCOMPARE(tree(f.listFile()), tree(listXml("", 0)));
}

void TestConfDorvento::profinetByteCount_data()
{
    QTest::addColumn<QByteArray>("keys");      // ParGen.xml's keys before the count
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("hasCount");
    QTest::newRow("automatic") << QByteArray("<PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>5</PROFINET_NB_OUT>")
                               << true << true;
    QTest::newRow("automatic, count missing") << QByteArray("<PROFINET_NB_IN>10</PROFINET_NB_IN>") << true << false;
    QTest::newRow("fixed budget") << QByteArray("<PROFINET_NB_OUT>500</PROFINET_NB_OUT>") << false << true;
}

void TestConfDorvento::profinetByteCount()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, automatic);
    QFETCH(bool, hasCount);
    Window f(1002);
    f.templates.add("Out.xml", mbus_test::templateXml(0, 3, 13));
    const QByteArray parGen = "<Par_Gen>" + keys + "<PROFINET_AUTO_CALC_BYTE_USED>" + (automatic ? "1" : "0")
                              + "</PROFINET_AUTO_CALC_BYTE_USED><BACnet_NAME_STA>x</BACnet_NAME_STA></Par_Gen>"
                                "<!--SW_VERSION = 1.000-->";
    QVERIFY(writeFile(f.ctx.paths.File_ParGen, parGen));
    QFile::setPermissions(f.ctx.paths.File_ParGen, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                           | QFile::ReadOther);
    f.writeList(listXml(deviceXml("Out.xml", "three outputs", 3, true)));
    f.show();

    // 4 + 4 for the two switches, 4 for each of the three output variables.
    QCOMPARE(f.w.windowTitle(), QStringLiteral("PROFINET / M-Bus Configuration "));
    QVERIFY(!f.get<QLabel>("L_Bytes_Used")->isHidden());
    QCOMPARE(f.get<QLabel>("L_Bytes_Used")->text(), QStringLiteral("Bytes Used : 20"));
    f.get<QCheckBox>("CkB_Node_State")->setChecked(false);
    f.click("Btn_Modify");
    QCOMPARE(f.get<QLabel>("L_Bytes_Used")->text(), QStringLiteral("Bytes Used : 16"));
    f.click("Btn_OK");
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(f.w.result(), int(QDialog::Accepted));

    const QByteArray written = readFile(f.ctx.paths.File_ParGen);
    if (!automatic) {
        QCOMPARE(written, parGen);
        return;
    }
    auto expected = core::XmlDocument::parse(parGen);
    QVERIFY(expected);
    expected->root().setChildText("PROFINET_NB_OUT", "16");
    QCOMPARE(tree(written), expected->toBytes());
    if (!hasCount)
        QCOMPARE(core::XmlDocument::parse(written)->root().children().back().name(), QStringLiteral("PROFINET_NB_OUT"));
    // Owner, group and others: readable and writable by the owner only.
    QCOMPARE(int(QFile::permissions(f.ctx.paths.File_ParGen) & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));
    QString error;
    QCOMPARE(mbus_test::xmllintXPath(f.ctx.paths.File_ParGen, "string(/Par_Gen/PROFINET_NB_OUT)", &error),
             QStringLiteral("16"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestConfDorvento::profinetBudgetAndUnreadableParGen()
{
    Window f(1002);
    // Both status objects serve: their rows need names of their own.
    f.templates.add("A.xml", mbus_test::templateXml(0, 2));
    const QByteArray parGen = "<Par_Gen><PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>";
    QVERIFY(writeFile(f.ctx.paths.File_ParGen, parGen));
    f.writeList(listXml(deviceXml("Gone.xml", "kept", 0, true) + deviceXml("A.xml", "flow", 0, true, 8)));
    f.dialogs.answers.push_back(Answer::No);
    f.show();
    // The kept device adds no bytes: the other's 16 exceed a budget of 8.
    f.click("Btn_OK");
    QCOMPARE(f.dialogs.texts("error"),
             QStringList{"Error!! Too many Bytes used. The Number bytes must be between 0 and 8"});
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.w.devices().size(), 2);

    // With the automatic count, a ParGen.xml broken before OK is named and
    // left as it is; the device list is not saved either, the window stays.
    QVERIFY(writeFile(f.ctx.paths.File_ParGen, "<Par_Gen><PROFINET_NB_OUT>8</PROFINET_NB_OUT>"
                                               "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>"));
    f.dialogs.answers.push_back(Answer::No);
    f.show();
    const QByteArray broken = "<Par_Gen><PROFINET_NB_OUT>";
    QVERIFY(writeFile(f.ctx.paths.File_ParGen, broken));
    f.dialogs.messages.clear();
    f.click("Btn_OK");
    const QStringList errors = f.dialogs.texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith("ParGen.xml: "), qPrintable(errors.first()));
    QCOMPARE(readFile(f.ctx.paths.File_ParGen), broken);
    QCOMPARE(f.listFile(), listXml(deviceXml("Gone.xml", "kept", 0, true) + deviceXml("A.xml", "flow", 0, true, 8)));
    QVERIFY(f.w.isVisible());
}

// With the automatic count, the list and ParGen.xml are one set: when
// ParGen.xml cannot take its place, the list is put back and the window
// stays; the next OK writes both.
void TestConfDorvento::profinetCountSavedWithTheList()
{
    Window f(1002);
    const QByteArray parGen = "<Par_Gen><PROFINET_NB_OUT>0</PROFINET_NB_OUT>"
                              "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>";
    QVERIFY(writeFile(f.ctx.paths.File_ParGen, parGen));
    const QByteArray list = listXml(deviceXml("A.xml", "flow", 2, true));
    f.writeList(list);
    f.show();
    f.get<QCheckBox>("CkB_Node_State")->setChecked(false);
    f.click("Btn_Modify");
    QCOMPARE(f.get<QLabel>("L_Bytes_Used")->text(), QStringLiteral("Bytes Used : 12"));
    {
        const core::ScopedSaveStepRefusal refusal(
                [&](const QString &path) { return path == f.ctx.paths.File_ParGen ? EACCES : 0; });
        f.click("Btn_OK");
    }
    QCOMPARE(f.dialogs.texts("error"),
             QStringList{f.ctx.paths.File_ParGen + ": " + QString::fromLocal8Bit(std::strerror(EACCES))});
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.listFile(), list);
    QCOMPARE(readFile(f.ctx.paths.File_ParGen), parGen);

    f.click("Btn_OK");
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QVERIFY(f.listFile().contains("<Node_State>0</Node_State>"));
    QCOMPARE("Bytes Used : "
                     + core::XmlDocument::parse(readFile(f.ctx.paths.File_ParGen))->root().childText("PROFINET_NB_OUT"),
             f.get<QLabel>("L_Bytes_Used")->text());
}

// A list written by hand (or before templates changed) is checked at OK as
// the compile checks it: two devices of one meter, or one object name
// twice, are refused naming both devices, and the file stays as it was.
void TestConfDorvento::okChecksTheListAsRead_data()
{
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<QString>("error");
    const QByteArray a = deviceXml("A.xml", "flow", 2);
    QTest::newRow("one meter") << a + deviceXml("B.xml", "boiler", 3, false, 8) + deviceXml("B.xml", "same", 3)
                               << "Error!! These devices read the same meter: M-Bus ID \"007\" (Primary, \"A.xml\"); M-Bus ID \"007\" (Primary, \"B.xml\")";
    QByteArray sameNames = deviceXml("B.xml", "boiler", 3, false, 8);
    sameNames.replace("<MSB>2</MSB>", "<MSB>1</MSB>");
    QTest::newRow("one name") << a + sameNames
                              << "Error!! These objects have the same name in the device: \"V01'02'003'\": "
                                 "M-Bus ID \"007\" (Primary, \"A.xml\"); M-Bus ID \"008\" (Primary, \"B.xml\")";
}

void TestConfDorvento::okChecksTheListAsRead()
{
    QFETCH(QByteArray, devices);
    QFETCH(QString, error);
    Window f;
    f.writeList(listXml(devices));
    const QByteArray before = f.listFile();
    f.show();
    QVERIFY(f.dialogs.messages.empty());
    f.click("Btn_OK");
    QCOMPARE(f.dialogs.texts("error"), QStringList{error});
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.listFile(), before);
}

void TestConfDorvento::templateButtonOpensTheProgramsEditor()
{
    platform::ScriptedDialogs dialogs;
    Context ctx(1001);
    QWidget main;
    shell::ui::Windows windows;
    windows.createAll(ctx, &main);
    QDialog *shown = nullptr;
    dialogs.onExec = [&](QDialog *d) {
        shown = d;
        return int(QDialog::Rejected);
    };
    auto *w = windows.get<mbus::TFConf_BAC_MBus_Dorvento>("TFConf_BAC_MBus_Dorvento");
    QVERIFY(w);
    w->control("Btn_Template");
    w->findChild<QPushButton *>("Btn_Template")->click();
    QVERIFY(shown);
    QCOMPARE(shown, windows.dialog("TFTemplate_Creation"));
}

// A template written in the editor is in the list when the editor closes;
// the template chosen before stays chosen.
void TestConfDorvento::templateMadeNowIsOfferedAtOnce()
{
    {
        Window f;
        f.show();
        auto *list = f.get<QComboBox>("CB_Sel_Template");
        list->setCurrentIndex(1);
        f.dialogs.onExec = [&](QDialog *) {
            f.templates.add("Aa.xml", mbus_test::templateXml(0, 1));
            return int(QDialog::Accepted);
        };
        f.click("Btn_Template");
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, (QStringList{"A.xml", "Aa.xml", "B.xml"}));
        QCOMPARE(list->currentText(), QStringLiteral("B.xml"));
    }

    // The first template of an empty directory is chosen and can be added.
    Window empty;
    QFile::remove(empty.templates.path() + "/A.xml");
    QFile::remove(empty.templates.path() + "/B.xml");
    empty.show();
    empty.dialogs.onExec = [&](QDialog *) {
        empty.templates.add("New.xml", mbus_test::templateXml(0, 1));
        return int(QDialog::Accepted);
    };
    empty.click("Btn_Template");
    QVERIFY(empty.get<QComboBox>("CB_Sel_Template")->isEnabled());
    empty.click("Btn_Add");
    QVERIFY(empty.dialogs.texts("error").isEmpty());
    QCOMPARE(empty.w.devices().size(), 1);
    QCOMPARE(empty.w.devices().at(0).device.Template_File, QStringLiteral("New.xml"));
}

// The entry fields keep clear of the grids, each grid's label of its frame,
// and the object names show whole.
void TestConfDorvento::fieldsLabelsAndNamesApart()
{
    Window f;
    QByteArray longNames = mbus_test::templateXml(0, 2);
    longNames.replace("<ON_Split1>V</ON_Split1>", "<ON_Split1>Energy_Total_Consumption_</ON_Split1>");
    f.templates.add("A.xml", longNames);
    f.writeList(listXml(deviceXml("A.xml", "flow", 2)));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    access::AccessGrid *devices = f.w.deviceGrid();
    access::AccessGrid *vars = f.w.variableGrid();
    const auto rectIn = [&](QWidget *w) { return QRect(w->mapTo(&f.w, QPoint(0, 0)), w->size()); };
    for (const char *field : {"CB_Select_Conv", "E_Description", "E_Third_Field", "Btn_Delete"})
        QVERIFY2(rectIn(f.get<QWidget>(field)).right() < rectIn(devices).left(), field);
    QVERIFY(rectIn(f.get<QLabel>("L_List_Devices")).bottom() < rectIn(devices).top());
    QVERIFY(rectIn(f.get<QLabel>("L_List_Vars")).bottom() < rectIn(vars).top());
    QVERIFY(rectIn(devices).bottom() < rectIn(f.get<QLabel>("L_List_Vars")).top());

    devices->setCurrentCell(1, 0);
    QCOMPARE(vars->tableModel()->gridRowCount(), 2);
    const QAbstractItemView *measure = vars;
    QVERIFY(f.cell(vars, 1, 8).startsWith("Energy_Total_Consumption_"));
    QVERIFY(vars->columnWidth(8) >= measure->sizeHintForColumn(8));
}

void TestConfDorvento::devicesWithoutValueNamed_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("named");
    QTest::newRow("PROFINET") << 1002 << true;
    QTest::newRow("Modbus TCP") << 1003 << true;
    QTest::newRow("BACnet carries every type") << 1001 << false;
}

// A device whose template has only data points of type 0 and no status box
// ticked puts no value on the field bus of models 1002 and 1003: Add says
// so, and OK asks, naming it.
void TestConfDorvento::devicesWithoutValueNamed()
{
    QFETCH(int, model);
    QFETCH(bool, named);
    Window f(model);
    f.templates.add("None.xml", mbus_test::templateXml(0, 2, 0));
    f.show();
    auto *templates = f.get<QComboBox>("CB_Sel_Template");
    templates->setCurrentIndex(templates->findText("None.xml"));
    f.click("Btn_Add");
    const QString place = QStringLiteral("M-Bus ID \"1\" (Primary, \"None.xml\")");
    QCOMPARE(f.dialogs.texts("information"), named ? QStringList{f.ctx.lang(1585) + place} : QStringList());

    f.dialogs.messages.clear();
    f.dialogs.answers.push_back(Answer::No);
    f.click("Btn_OK");
    if (named) {
        QCOMPARE(f.dialogs.texts("confirm"), QStringList{f.ctx.lang(1586) + place});
        QVERIFY(f.w.result() != int(QDialog::Accepted));
        QVERIFY(!QFile::exists(f.ctx.paths.File_M_Bus_Custom_DV));
        f.dialogs.answers.push_back(Answer::Yes);
        f.click("Btn_OK");
    } else {
        QVERIFY(f.dialogs.messages.empty());
    }
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(f.ctx.paths.File_M_Bus_Custom_DV));
}

// Node State and Identification Number are offered only where the chosen
// template has their status rows; the grid shows what a device gets, not a
// stored box its template cannot serve.
void TestConfDorvento::statusBoxesFollowTheTemplate()
{
    Window f;
    const QByteArray tail = "<List_Requests/><Device_Type><Type>0</Type></Device_Type></Template>";
    f.templates.add("First.xml", "<Template><List_Variables>" + mbus_test::varXml(0, 0, 0, "NS", "", "")
                                         + "</List_Variables>" + tail);
    f.templates.add("None.xml", "<Template><List_Variables/>" + tail);
    f.writeList(listXml(deviceXml("First.xml", "one row", 0, true)));
    f.show();
    QCOMPARE(f.cell(f.w.deviceGrid(), 1, 3), QStringLiteral("Y"));
    QCOMPARE(f.cell(f.w.deviceGrid(), 1, 4), QStringLiteral("N"));
    auto *nodeState = f.get<QCheckBox>("CkB_Node_State");
    auto *identNumber = f.get<QCheckBox>("CkB_Ide_Number");
    QVERIFY(nodeState->isEnabled() && nodeState->isChecked());
    QVERIFY(!identNumber->isEnabled() && !identNumber->isChecked());

    auto *templates = f.get<QComboBox>("CB_Sel_Template");
    const std::pair<const char *, bool> offered[] = {{"None.xml", false}, {"A.xml", true}};
    for (const auto &[name, both] : offered) {
        templates->setCurrentIndex(templates->findText(QLatin1String(name)));
        QCOMPARE(nodeState->isEnabled(), both);
        QCOMPARE(identNumber->isEnabled(), both);
    }
    // Shown unticked, the device is saved as it gets its objects.
    templates->setCurrentIndex(templates->findText("First.xml"));
    f.click("Btn_Modify");
    f.click("Btn_OK");
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QVERIFY(f.listFile().contains("<Identification_Number>0</Identification_Number>"));
}

// Fields typed for Add or Modify and not applied are edits: Escape asks
// before dropping them, as every editor asks.
void TestConfDorvento::typedFieldsAskBeforeClosing()
{
    Window f;
    f.writeList(listXml(deviceXml("A.xml", "flow", 2)));
    f.show();
    auto *description = f.get<QLineEdit>("E_Description");
    description->setText("typed");
    f.dialogs.answers = {Answer::No};
    QTest::keyClick(description, Qt::Key_Escape);
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.dialogs.texts("confirm"), QStringList{"Do you want to exit without saving changes?"});
    // As shown again, nothing is lost: Escape closes without a question.
    description->setText("flow");
    QTest::keyClick(description, Qt::Key_Escape);
    QVERIFY(!f.w.isVisible());
    QCOMPARE(f.dialogs.texts("confirm").size(), 1);
}

// Typed with real keys and not applied by Add or Modify: OK asks as Escape
// does; No keeps the window, the typing and the file; Yes on OK saves
// without the typed fields.
void TestConfDorvento::typedFieldsOkAsks_data()
{
    QTest::addColumn<bool>("selected"); // a selected device edited, else a new device in an empty list
    QTest::addColumn<bool>("ok");       // OK, else Escape
    for (const bool ok : {true, false}) {
        const char *how = ok ? "OK" : "Escape";
        QTest::addRow("selected device's Description, %s", how) << true << ok;
        QTest::addRow("new device not added, %s", how) << false << ok;
    }
}

void TestConfDorvento::typedFieldsOkAsks()
{
    QFETCH(bool, selected);
    QFETCH(bool, ok);
    Window f;
    const QByteArray list = listXml(deviceXml("A.xml", "flow", 2));
    if (selected)
        f.writeList(list);
    f.show();
    // Typed with real keys over what the fields show.
    const auto keyIn = [&](const char *field, const char *text) {
        QTest::keyClick(f.get<QLineEdit>(field), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.get<QLineEdit>(field), text);
    };
    auto *description = f.get<QLineEdit>("E_Description");
    keyIn("E_Description", "boiler");
    if (!selected)
        keyIn("E_ID_MBus", "8");
    f.dialogs.answers = {Answer::No};
    if (ok)
        QTest::mouseClick(f.get<QPushButton>("Btn_OK"), Qt::LeftButton);
    else
        QTest::keyClick(description, Qt::Key_Escape);
    QCOMPARE(f.dialogs.texts("confirm"),
             QStringList{ok ? QStringLiteral("The device typed in the fields was not applied with Add or Modify. "
                                             "Save the configuration without it?")
                            : access::frameText(f.ctx.Language_Table, access::FrameText::DiscardEdits)});
    QVERIFY(f.dialogs.messages.back().dropsWork);
    QVERIFY(f.w.isVisible());
    QCOMPARE(description->text(), QStringLiteral("boiler"));
    QCOMPARE(f.listFile(), selected ? list : QByteArray());
    if (ok) {
        f.dialogs.answers = {Answer::Yes};
        f.click("Btn_OK");
        QCOMPARE(f.w.result(), int(QDialog::Accepted));
        QCOMPARE(f.w.devices().size(), selected ? 1 : 0);
        QVERIFY(!f.listFile().contains("boiler"));
    }
}

// After Add the new device is the selected one: its fields and variables
// are shown at once, and OK has nothing typed to ask about.
void TestConfDorvento::addedDeviceShownWithItsVariables()
{
    Window f;
    f.writeList(listXml(deviceXml("A.xml", "flow", 2)));
    f.show();
    auto *templates = f.get<QComboBox>("CB_Sel_Template");
    templates->setCurrentIndex(templates->findText("B.xml"));
    f.get<QLineEdit>("E_ID_MBus")->setText("9");
    f.get<QLineEdit>("E_MSB")->setText("3");
    f.get<QLineEdit>("E_Description")->setText("boiler");
    f.click("Btn_Add");
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.w.selectedDevice(), 1);
    const QVector<mbus::TVar_Dev> &vars = f.w.devices().at(1).device.Vars_List;
    QCOMPARE(f.w.variableGrid()->tableModel()->gridRowCount(), int(vars.size()));
    QCOMPARE(f.cell(f.w.variableGrid(), vars.size(), 8), vars.last().ObjectName);
    QCOMPARE(f.get<QLineEdit>("E_Description")->text(), QStringLiteral("boiler"));
    f.click("Btn_OK");
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
}

// A description pasted longer than its field holds is refused whole and
// says so, as in every field and grid cell.
void TestConfDorvento::pasteLongerThanTheDescriptionSaysSo()
{
    Window f;
    f.writeList(listXml(deviceXml("A.xml", "flow", 2)));
    f.show();
    auto *description = f.get<QLineEdit>("E_Description");
    const QString before = description->text();
    QGuiApplication::clipboard()->setText(QString(100000, QLatin1Char('d')));
    description->paste();
    QCoreApplication::processEvents();
    QCOMPARE(description->text(), before);
    QCOMPARE(f.dialogs.texts("error"), QStringList{platform::pasteRefusal(f.ctx.Language_Table, 32767)});
}

QTEST_MAIN(TestConfDorvento)
#include "tst_Conf_BAC_MBus_Dorvento.moc"
