// The M-Bus network editor window, offscreen: pages per model, selection,
// storing, default units, OK and Cancel, and files it cannot read or write.

#include "compiler/CompileBanks.h"
#include "compiler/CompileMBus.h"
#include "core/TextRules.h"
#include "export/UBACnet_EDE_File.h"
#include "mbus/MBusImport.h"
#include "mbus/ScanSave.h"
#include "mbus/ui/UMeter_Bus.h"
#include "mbus/ui/UNewIDNode.h"
#include "mbus_editor_fixtures.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TextLimit.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mbus;
using mbus_test::fileBytes;
using mbus_test::networkBytes;

// Lets a whole network be a column of a data-driven test: addColumn and QFETCH of MBusNetwork in
// okNamesDuplicateAddresses need the type known to Qt's meta-type system. The macro has to stand
// outside every namespace, hence its place before the helpers.
Q_DECLARE_METATYPE(mbus::MBusNetwork)

namespace {

// Looks a control up by its name and casts it to the wanted widget type. A control of another type
// casts to null and ends the run at once with the name, so callers can use the pointer without a
// check.
template <typename T>
T *ctl(TFMeter_Bus &w, const char *name)
{
    auto *c = qobject_cast<T *>(w.control(QLatin1String(name)));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Makes an item current from code, counting from 0: no index means the root, select(w, 1) the
// second node, select(w, 0, 1) the second variable of the first node. Give a variable only
// together with its node, since without one the index would pick a child of the root.
void select(TFMeter_Bus &w, int node = -1, int var = -1)
{
    QTreeWidgetItem *item = w.tree()->topLevelItem(0);
    if (node >= 0)
        item = item->child(node);
    if (var >= 0)
        item = item->child(var);
    w.tree()->setCurrentItem(item);
}

// A real mouse click on the tree's item of a node (and variable).
void clickItem(TFMeter_Bus &w, int node, int var = -1)
{
    QTreeWidgetItem *item = w.tree()->topLevelItem(0)->child(node);
    if (var >= 0)
        item = item->child(var);
    // visualItemRect answers in the viewport's coordinates, so the click has to go to the viewport
    // and not to the tree widget around it. The item must be laid out, its parents expanded, or
    // there is no rectangle to hit.
    QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.tree()->visualItemRect(item).center());
}

void click(TFMeter_Bus &w, const char *button)
{
    ctl<QPushButton>(w, button)->click();
}

// Acts as a user choosing an entry. Setting the index from code does not emit activated, so it is
// emitted by hand; without it the handlers that react to a user's choice, such as the default
// unit, would not run.
void pick(TFMeter_Bus &w, const char *list, int index)
{
    QComboBox *box = ctl<QComboBox>(w, list);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Puts the text in directly, without key events and past any validator, so a test can hand the
// page text that a user might not be able to type. Tests about real typing use keyIn instead.
void type(TFMeter_Bus &w, const char *edit, const QString &text)
{
    ctl<QLineEdit>(w, edit)->setText(text);
}

// Replaces a field's text with real key presses.
void keyIn(QLineEdit *edit, const QString &text)
{
    // Selecting the old text first makes the first key replace it; otherwise the new characters
    // would be added to what the field holds.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Shown on its page, whichever page is in front.
bool shown(TFMeter_Bus &w, const char *name)
{
    QWidget *c = w.control(QLatin1String(name));
    QWidget *page = c;
    // Climbs to the tab page the control lies on, known by its name prefix, or stops at the window
    // for a control outside the tabs.
    while (page != &w && !page->objectName().startsWith(QLatin1String("TS_")))
        page = page->parentWidget();
    // Visibility is asked relative to the page, so a control on the tab at the back still counts
    // as shown, while one hidden by the editor, or lying in a hidden panel, does not.
    return c->isVisibleTo(page);
}

// Runs an entry of the tree's menu by its object name. QAction::trigger does nothing on a disabled
// action, so a test of a disabled entry has to call the window's method itself, as
// copyPasteVariable does.
void trigger(TFMeter_Bus &w, const char *action)
{
    auto *a = w.tree()->findChild<QAction *>(QLatin1String(action));
    if (!a)
        qFatal("no action %s", action);
    a->trigger();
}

bool enabled(TFMeter_Bus &w, const char *action)
{
    return w.tree()->findChild<QAction *>(QLatin1String(action))->isEnabled();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write ends the run as well, since a half-written fixture would make a later failure
    // hard to read. The file is closed when f leaves scope, before the caller goes on.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Answers the new-node dialog: the primary address typed, OK pressed.
std::function<int(QDialog *)> answerNewId(const QString &primary, int *mode = nullptr)
{
    // The text is captured by value, so the returned function can outlive the call that made it; a
    // mode pointer is kept as it is and must still be valid when the dialog runs.
    return [primary, mode](QDialog *d) {
        auto *dialog = qobject_cast<TFNewIDNode *>(d);
        if (mode)
            *mode = dialog->Form_Type;
        // The primary address is chosen first, so that the text typed next is the one OK checks.
        dialog->setSecondaryChosen(false);
        qobject_cast<QLineEdit *>(dialog->control(QStringLiteral("E_Primary")))->setText(primary);
        dialog->Btn_OKClick();
        // Hands back what the OK handler left as the result, not a fixed Accepted, so an address
        // the dialog refuses is not reported as taken.
        return dialog->result();
    };
}

// A project in its own temporary folder, with the context that points the editor, the compile and
// the scan writer at it. With write false no network file is made, so the test can put its own
// text there, or nothing. Declare it before the window, which holds a reference to its context.
struct Project
{
    explicit Project(int model, const MBusNetwork &nodes = {}, bool write = true)
        : ctx(mbus_test::context(model, dir.path())), model(model)
    {
        if (write && !writeMBusNetwork(path(), nodes, model))
            qFatal("fixture not written");
    }
    QString path() const { return ctx->paths.File_M_Bus; }
    // Reads the file afresh, apart from what a window holds in memory, so a test can tell a change
    // that was saved from one that was merely applied.
    MBusNetwork read() const
    {
        MBusNetwork nodes;
        readMBusNetwork(path(), model, nodes);
        return nodes;
    }

    // Must stay declared before ctx: members are built in this order, and the context is made from
    // the folder's path. It is also destroyed after the context, which is when the folder goes.
    QTemporaryDir dir;
    std::unique_ptr<core::AppContext> ctx;
    int model;
};

// A scanned slave at primary address 5 whose records are given as
// "type:vife:subunit" words, each repeated copies times.
TSlave_MBus scannedSlave(const QString &records, int copies)
{
    TSlave_MBus slave;
    slave.Primary_Addresss = 5;
    slave.Secondary_Addresss = QStringLiteral("12345678");
    for (int c = 0; c < copies; ++c) {
        for (const QString &word : records.split(QLatin1Char(' '))) {
            // A word must have its three parts: "19:137:0" becomes type 19, VIFE 137 and subunit
            // 0. Since the description is made from the word, copies of one word carry the same
            // description.
            const QStringList f = word.split(QLatin1Char(':'));
            TVariable_MBus r;
            r.type_data = quint16(f[0].toInt());
            r.Type_Data_Vife = f[1].toInt();
            r.device = quint16(f[2].toInt());
            r.dimension = 4; // 32-bit integer
            r.Desc_Type_Data = QStringLiteral("R") + word;
            slave.List_Var.append(r);
        }
    }
    return slave;
}

// The bank files of "Update Device"; empty on a stopped compile.
std::map<QString, QByteArray> banks(const Project &p)
{
    std::map<QString, QByteArray> files;
    const compiler::CompileResult result = compiler::Compile_Banks(p.model, p.dir.path(), QString());
    // A stopped compile shows as a warning and an empty map. Callers must check the first map for
    // content, as two failed compiles would compare equal.
    if (!result.ok())
        qWarning("%s", qPrintable(result.error));
    // Keyed by file name, so comparing two results does not depend on the order in which the
    // compile lists its files.
    for (const compiler::BankFile &f : result.files)
        files[f.name] = f.bytes;
    return files;
}

// The EDE lines of the network, and the M-Bus objects of the model's main
// image (the combined one for model 21), both as sorted "type:unit" words.
QStringList edeLines(const Project &p, QStringList *objects)
{
    const compiler::CompileResult result = compiler::Compile_Banks(p.model, p.dir.path(), QString());
    // On a stopped compile the error is the one line returned and objects is left as it was, so a
    // comparison with good lines fails and shows the reason.
    if (!result.ok())
        return {result.error};
    QStringList lines;
    const auto *listed = result.objectsOf(compiler::ObjectImage::Combined);
    for (const exports::TBACnet_EDE_Obj &o : exports::Make_EDE_Objects(*listed, {}, exports::EdeVariant::MBus)) {
        // One line reads "name type:instance:unit", so a renamed, renumbered or re-united object
        // changes it.
        lines << o.ObjectName + QLatin1Char(' ') + o.ObjectType + QLatin1Char(':') + o.ObjectInstance
                     + QLatin1Char(':') + o.UnitCode;
        // Objects of type 19 stay out of this list because bankObjects makes no word for that
        // type; with them the two lists could not match. Words are appended, so a caller that uses
        // the same list again has to clear it first.
        if (o.ObjectType != QLatin1String("19"))
            *objects << o.ObjectType + QLatin1Char(':') + o.UnitCode;
    }
    // The objects are sorted to match bankObjects, whose records come in another order. The lines
    // themselves keep the order of the EDE, so a change of order is caught too.
    objects->sort();
    return lines;
}

// Model 21 is read with the combined reader and the other models with the classic one. Both
// compiledRecords and bankObjects ask here, so they look at the network in the same way.
compiler::MBusReaderKind mainKind(const Project &p)
{
    return p.model == 21 ? compiler::MBusReaderKind::Combined : compiler::MBusReaderKind::Classic;
}

// The compiled variables as "type:vife:subunit" words.
QString compiledRecords(const Project &p)
{
    // The words follow the order of nodes and variables in the wired table, written as
    // scannedSlave takes them. A record that was lost, doubled or moved therefore shows in a plain
    // string comparison.
    QStringList words;
    const compiler::MBusNetworkTables tables = compiler::readMBusNodes(p.path(), p.model, mainKind(p));
    for (const compiler::TMBus_Nodo &node : tables.wired.nodes) {
        for (const compiler::TMBus_Variabile &v : node.Vars)
            words << QStringLiteral("%1:%2:%3").arg(v.Type_Of_Data).arg(v.VIFE).arg(v.Unita);
    }
    return words.join(QLatin1Char(' '));
}

QStringList bankObjects(const Project &p)
{
    const auto kind = mainKind(p);
    const compiler::MBusNetworkTables tables = compiler::readMBusNodes(p.path(), p.model, kind);
    compiler::BacnetObjectTable table(2048, 16, 0);
    compiler::Build_MBus_Objects(table, {&tables.wired, &tables.wireless}, kind);
    // Records come grouped by type: analog, date and time, integer, text (the EDE's 0, 44, 48, 40).
    const std::pair<int, int> types[] = {{0, 0}, {5, 44}, {6, 48}, {7, 40}};
    QStringList words;
    // The records form one flat list, and at runs on across the types while the counts say where a
    // type ends. With 2 analog and 1 integer object, records 0 and 1 become "0:unit" and record 2
    // "48:unit". A type not in the table above must have no records, or those after it would be
    // read under the wrong type.
    std::size_t at = 0;
    for (const auto &[type, edeType] : types) {
        for (quint32 i = 0; i < table.counts()[std::size_t(type)]; ++i)
            words << QStringLiteral("%1:%2").arg(edeType).arg(table.records()[at++].engUnit);
    }
    words.sort();
    return words;
}

} // namespace

// Drives the real editor window by control names and compares three views of the same data: the
// network in memory, the tree's labels and the bytes of the project's file. ScriptedDialogs takes
// the place of the message boxes: it records their texts and hands out the queued answers, and Yes
// once these run out. Texts such as "#336" are entries of the fixture's language table, so a test
// pins which message came. A test about messages given while the window opens must create the
// dialogs before show.
class TestMBusEditor : public QObject
{
    Q_OBJECT

private slots:
    void cheapUntilShown();
    void pagesPerModel_data();
    void pagesPerModel();
    void selection();
    void pasteLongerThanANameSaysSo();
    void storedUnitShownAndDefaultUnitOnPick();
    void addAndModify();
    void outOfListValueKept();
    void wirelessNodeAndMaskedKeys();
    void okWritesWhatReadsBackEqual();
    void scanRoundTrip_data();
    void scanRoundTrip();
    void okNamesDuplicateAddresses_data();
    void okNamesDuplicateAddresses();
    void cancelAfterChange();
    void typedPageKeptOrAsked_data();
    void typedPageKeptOrAsked();
    void okAsksForWhatWasNotAdded();
    void treeMoveAsksOrStays_data();
    void treeMoveAsksOrStays();
    void leavingAnsweredYesAsksOnce_data();
    void leavingAnsweredYesAsksOnce();
    void unreadableFile();
    void wirelessNodesOfAWiredModelRefusedAlike_data();
    void wirelessNodesOfAWiredModelRefusedAlike();
    void okRefusesAnAddressThatIsNoNumber();
    void failedWrite();
    void copyPasteNode();
    void pasteWirelessNode();
    void copyPasteVariable();
    void copiesOutliveShowsAndProjects();
    void deleteItems();
    void importRefused_data();
    void importRefused();
    void importSameFile();
    void importCopies_data();
    void importCopies();
    void importCopyFails();
    void importAsksForTheNetworkShown_data();
    void importAsksForTheNetworkShown();
};

void TestMBusEditor::cheapUntilShown()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    // Creating the window builds no widgets, though its title is already set; show builds the
    // pages and reads the file. Code that asks for a control before the first show would find
    // none.
    QVERIFY(w.findChildren<QWidget *>().isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("#286"));
    w.show();
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 2);
}

void TestMBusEditor::pagesPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("1") << 1;
    QTest::newRow("20") << 20;
    QTest::newRow("21") << 21;
}

void TestMBusEditor::pagesPerModel()
{
    QFETCH(int, model);
    Project p(model);
    TFMeter_Bus w(*p.ctx);
    w.show();
    QCOMPARE(w.size(), QSize(834, 662));
    // The device list belongs to model 20 alone and the choice between wired and wireless to model
    // 21 alone; model 1 shows neither.
    QCOMPARE(shown(w, "CB_Select_Device"), model == 20);
    QCOMPARE(shown(w, "CB_MBus_Type"), model == 21);
    // Model 21 starts on "wM-Bus": the wireless panel in place of the wired fields.
    QCOMPARE(shown(w, "P_wMBus"), model == 21);
    QCOMPARE(shown(w, "E_ID_Primary"), model != 21);
    if (model == 21) {
        // Entry 1 is the wired meter: it hides the wireless panel and brings back the address
        // fields that the other models show from the start.
        ctl<QComboBox>(w, "CB_MBus_Type")->setCurrentIndex(1);
        QVERIFY(!shown(w, "P_wMBus"));
        QVERIFY(shown(w, "E_ID_Primary") && shown(w, "CB_Cut_After"));
    }
    if (model == 20) {
        type(w, "E_Node_Desc", QStringLiteral("x"));
        // Picking a ready-made device overwrites the description, even one already typed. Going
        // back to entry 0 clears it and does not bring the earlier "x" back.
        pick(w, "CB_Select_Device", 6);
        QCOMPARE(ctl<QLineEdit>(w, "E_Node_Desc")->text(), QStringLiteral("UH50 FULL MWh"));
        pick(w, "CB_Select_Device", 0);
        QCOMPARE(ctl<QLineEdit>(w, "E_Node_Desc")->text(), QString());
    }
    auto *tabs = ctl<QTabWidget>(w, "PC");
    QCOMPARE(tabs->tabText(0), QStringLiteral("#291"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("#292"));
    QCOMPARE(ctl<QPushButton>(w, "Btn_Import")->text(), QStringLiteral("#290"));
    // The list starts at the text "1", so an entry's text and its index differ by one.
    QCOMPARE(ctl<QComboBox>(w, "CB_Cut_After")->count(), 250);
    QCOMPARE(ctl<QComboBox>(w, "CB_Cut_After")->currentText(), QStringLiteral("1"));
}

void TestMBusEditor::selection()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    QTreeWidgetItem *root = w.tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("M-Bus Network"));
    // The root has to be expanded from the start: clickItem can hit a node only when it is laid
    // out.
    QVERIFY(root->isExpanded());
    QCOMPARE(root->child(0)->text(0), QStringLiteral("ID 5 - Heat"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("ID 12345678 - Water"));
    QCOMPARE(root->child(1)->child(0)->text(0), QStringLiteral("VAR - Volume"));
    auto *tabs = ctl<QTabWidget>(w, "PC");

    // A "By Position" node: node fields shown, the variable page reset (a
    // new variable typed is left on the user's word).
    platform::ScriptedDialogs dialogs;
    type(w, "E_Var_Desc", QStringLiteral("typed"));
    // Moving to a node while a new variable is typed but not added asks first. No answer is queued
    // here, so it counts as Yes: the typing is dropped and the node is shown.
    select(w, 1);
    QCOMPARE(dialogs.texts(), QStringList{"#1717"});
    QCOMPARE(w.selection().node, 1);
    // "#306" is the node button's caption for modifying and "#307" the one for adding; "#324" and
    // "#325" are the same pair for variables. The caption follows the selection, so it tells what
    // the next click will do.
    QCOMPARE(ctl<QPushButton>(w, "Btn_Node")->text(), QStringLiteral("#306"));
    QCOMPARE(ctl<QPushButton>(w, "Btn_Var")->text(), QStringLiteral("#325"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(ctl<QRadioButton>(w, "RB_Secondary")->isChecked());
    QCOMPARE(ctl<QLineEdit>(w, "E_ID_Secondary")->text(), QStringLiteral("12345678"));
    QCOMPARE(ctl<QComboBox>(w, "CB_Var_List_Type")->currentIndex(), 1);
    QCOMPARE(ctl<QLineEdit>(w, "E_Var_Desc")->text(), QString());
    // The position goes back to its default of 1 with the rest of the variable page, because a
    // node and not a variable is selected.
    QCOMPARE(ctl<QLineEdit>(w, "E_Position")->text(), QStringLiteral("1"));
    QVERIFY(shown(w, "E_Position") && shown(w, "CB_BACnet_DataType"));
    QVERIFY(!shown(w, "CB_Type_Of_Data") && !shown(w, "CB_VIFE") && !shown(w, "E_Tariff"));

    // A variable of a "By Type" node.
    select(w, 0, 1);
    QCOMPARE(w.selection().node, 0);
    QCOMPARE(w.selection().var, 1);
    // With a variable selected the node button adds again, although the node's fields are on the
    // page. addAndModify relies on this to provoke a duplicate address.
    QCOMPARE(ctl<QPushButton>(w, "Btn_Node")->text(), QStringLiteral("#307"));
    QCOMPARE(ctl<QPushButton>(w, "Btn_Var")->text(), QStringLiteral("#324"));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(ctl<QLineEdit>(w, "E_Var_Desc")->text(), QStringLiteral("Flow"));
    // 4294967295 is the largest 32-bit unsigned value; passed through a signed integer on its way
    // to the field, it would appear as -1.
    QCOMPARE(ctl<QLineEdit>(w, "E_Storage_Number")->text(), QStringLiteral("4294967295"));
    QCOMPARE(ctl<QComboBox>(w, "CB_Type_Of_Data")->currentIndex(), 8);
    QVERIFY(shown(w, "CB_Type_Of_Data") && !shown(w, "E_Position"));
    QVERIFY(!ctl<QLineEdit>(w, "E_Length")->isEnabled());
    QVERIFY(!ctl<QLineEdit>(w, "E_VIF_ASCII")->isEnabled());
    // Both fields were disabled for the stored variable. Choosing entry 7 of the dimension and
    // entry 21 of the type opens them, so the page follows the lists at once and does not wait for
    // the item to be stored.
    pick(w, "CB_Dimension", 7);
    pick(w, "CB_Type_Of_Data", 21);
    QVERIFY(ctl<QLineEdit>(w, "E_Length")->isEnabled());
    QVERIFY(ctl<QLineEdit>(w, "E_VIF_ASCII")->isEnabled());

    // The root: both buttons add, and a new node starts from the defaults,
    // not from the fields of the node shown before: nor from the variable
    // layout of its list type, nor on the variable page.
    select(w, 1, 0);
    // Selecting a variable of the "By Position" node first puts the other layout and the second
    // page in place, so the move to the root has something to undo.
    QCOMPARE(ctl<QLineEdit>(w, "E_ID_Secondary")->text(), QStringLiteral("12345678"));
    QVERIFY(shown(w, "E_Position") && tabs->currentIndex() == 1);
    select(w);
    QVERIFY(!shown(w, "E_Position") && shown(w, "CB_Type_Of_Data"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(w.selection().node, -1);
    QCOMPARE(ctl<QPushButton>(w, "Btn_Node")->text(), QStringLiteral("#307"));
    QCOMPARE(ctl<QPushButton>(w, "Btn_Var")->text(), QStringLiteral("#325"));
    QVERIFY(!ctl<QCheckBox>(w, "CB_Send_SNK")->isChecked());
    QVERIFY(ctl<QCheckBox>(w, "CB_Enable_Node")->isChecked());
    // 95 is the unit a fresh variable starts with; storedUnitShownAndDefaultUnitOnPick meets it
    // again where no list decides the unit.
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("95"));
    QCOMPARE(ctl<QLineEdit>(w, "E_Node_Desc")->text(), QString());
    QCOMPARE(ctl<QLineEdit>(w, "E_ID_Primary")->text(), QStringLiteral("1"));
    // The 12345678 shown a moment ago must be gone, or a node added now would carry the other
    // meter's address.
    QCOMPARE(ctl<QLineEdit>(w, "E_ID_Secondary")->text(), QStringLiteral("1"));
    QVERIFY(ctl<QRadioButton>(w, "RB_Primary")->isChecked());
    QCOMPARE(ctl<QComboBox>(w, "CB_Var_List_Type")->currentIndex(), 0);
    QCOMPARE(ctl<QLineEdit>(w, "E_Var_Desc")->text(), QString());
}

// A name pasted longer than its field holds is refused whole and says so,
// never cut to the field's length without a word.
void TestMBusEditor::pasteLongerThanANameSaysSo()
{
    Project p(1, mbus_test::sampleNetwork());
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    select(w, 0, 1);
    // 100,000 characters are well over the 32,767 the field takes, and more than a silent cut
    // could hide.
    QGuiApplication::clipboard()->setText(QString(100000, QLatin1Char('n')));
    for (const char *name : {"E_Node_Desc", "E_Var_Desc"}) {
        QLineEdit *edit = ctl<QLineEdit>(w, name);
        // The selected variable fills both fields with stored names, so comparing with the text
        // before the paste catches a cut text as well as an emptied field.
        const QString before = edit->text();
        edit->paste();
        // Lets events that the paste has queued run before the field and the messages are checked.
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), before);
    }
    // Built by the same function the editor's fields use, with their limit. One refusal is
    // expected for each of the two fields.
    const QString told = platform::pasteRefusal(p.ctx->Language_Table, 32767);
    QCOMPARE(dialogs.texts("error"), QStringList({told, told}));
}

void TestMBusEditor::storedUnitShownAndDefaultUnitOnPick()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    select(w, 0, 1);
    // Loading a variable shows its stored unit, 7, and must not replace it by the default for its
    // type. Only a pick by the user does that, as the next step shows with 39.
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("7"));
    pick(w, "CB_Type_Of_Data", 3);
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("39"));
    // VIFE and the lists after it set the unit only for Type of Data 19.
    pick(w, "CB_VIFE", 39);
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("39"));
    pick(w, "CB_Type_Of_Data", 19);
    // Type 19 takes its unit from the VIFE, and the entry 39 picked earlier, without effect then,
    // now gives 3. Entry 51 gives 146.
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("3"));
    pick(w, "CB_VIFE", 51);
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("146"));
    type(w, "E_EngUnit", QStringLiteral("7"));
    // Any later pick in these lists works the unit out again, so a unit typed by hand is lost: 7
    // goes back to 146. A user has to type the unit last.
    pick(w, "CB_Post_Operation", 1);
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("146"));
    // In the "By Position" layout the lists are hidden: 95.
    select(w, 1);
    pick(w, "CB_Type_Of_Data", 0);
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("95"));

    // The "..." button hands the unit to the picker and takes its answer.
    platform::ScriptedDialogs dialogs;
    QString handed;
    // Stands in for the unit picker: it notes the unit it was handed before writing its own answer
    // into the same field, so both directions are checked. Accepted makes the editor take the 62.
    dialogs.onExec = [&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("E_Selected_EU"));
        handed = edit->text();
        edit->setText(QStringLiteral("62"));
        return int(QDialog::Accepted);
    };
    click(w, "Btn_EngUnit");
    QCOMPARE(handed, QStringLiteral("95"));
    QCOMPARE(ctl<QLineEdit>(w, "E_EngUnit")->text(), QStringLiteral("62"));
}

void TestMBusEditor::addAndModify()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;

    // Adding a node with the address of node 0 while its variable is selected.
    select(w, 0, 0);
    click(w, "Btn_Node");
    // With a variable selected the click adds a node, and its fields still hold address 5. The
    // message counts nodes from 1, while the network's index for the same node is 0.
    QCOMPARE(dialogs.texts(), QStringList{"#339: node 1 (ID 5 - Heat)"});
    QCOMPARE(w.network().size(), size_t(2));

    select(w);
    type(w, "E_Node_Desc", QStringLiteral("New"));
    ctl<QRadioButton>(w, "RB_Primary")->setChecked(true);
    // "$07" is read as hexadecimal 7, while the tree label keeps the text as typed.
    type(w, "E_ID_Primary", QStringLiteral("$07"));
    // The node is polled by its primary address, so a secondary text that is no number does not
    // refuse it; it is stored as 1.
    type(w, "E_ID_Secondary", QStringLiteral("none"));
    click(w, "Btn_Node");
    QCOMPARE(w.network().size(), size_t(3));
    QCOMPARE(w.network()[2].Node_ID_Primary, 7);
    QCOMPARE(w.network()[2].Node_ID_Secondary, 1);
    QCOMPARE(w.tree()->topLevelItem(0)->child(2)->text(0), QStringLiteral("ID $07 - New"));
    QVERIFY(w.Is_Change);

    // Modify node 0 to its own address: passes, its variables stay.
    select(w, 0);
    type(w, "E_Node_Desc", QStringLiteral("Heat 2"));
    // The check for a taken address must leave out the node being modified, or a node could not be
    // renamed without changing its address too.
    click(w, "Btn_Node");
    QCOMPARE(w.network()[0].Description, QStringLiteral("Heat 2"));
    QCOMPARE(w.network()[0].Var_List.size(), size_t(2));
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("ID 5 - Heat 2"));

    // A variable refused, then added.
    type(w, "E_Var_Desc", QStringLiteral("Power"));
    // -1 is refused while 0xFFFFFFFF, which is 4294967295, is taken: the storage number is an
    // unsigned 32-bit value and may be typed in hexadecimal.
    type(w, "E_Storage_Number", QStringLiteral("-1"));
    click(w, "Btn_Var");
    QCOMPARE(dialogs.texts().last(), QStringLiteral("#327"));
    QCOMPARE(w.network()[0].Var_List.size(), size_t(2));
    type(w, "E_Storage_Number", QStringLiteral("0xFFFFFFFF"));
    // A length that is no number does not refuse the variable as the storage number did; it is
    // stored as 0.
    type(w, "E_Length", QStringLiteral("x"));
    click(w, "Btn_Var");
    QCOMPARE(w.network()[0].Var_List.size(), size_t(3));
    QCOMPARE(w.network()[0].Var_List[2].Storage_Number, 4294967295u);
    QCOMPARE(w.network()[0].Var_List[2].Length, 0);
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->child(2)->text(0), QStringLiteral("VAR - Power"));

    // Modify that variable.
    select(w, 0, 2);
    type(w, "E_Var_Desc", QStringLiteral("Power 2"));
    click(w, "Btn_Var");
    QCOMPARE(w.network()[0].Var_List[2].Description, QStringLiteral("Power 2"));
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->child(2)->text(0), QStringLiteral("VAR - Power 2"));
    // Counting the messages at the end proves that the steps after the two refusals went through
    // without a word.
    QCOMPARE(dialogs.texts().size(), 2);
}

void TestMBusEditor::outOfListValueKept()
{
    MBusNetwork nodes = mbus_test::sampleNetwork();
    nodes[0].Var_List[0].Type_Of_Data = 255; // a scanned record of no type, saved cleared
    nodes[0].Var_List[0].VIFE = 137;
    nodes[0].Var_List[0].Unita = 12;
    nodes[0].Var_List[0].Enable = false;
    Project p(1, nodes);
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    select(w, 0, 0);
    // None of the three values has an entry in its list, so the lists show nothing. The editor
    // must then keep the value it loaded, as storing the index would write -1 over it.
    for (const char *list : {"CB_Type_Of_Data", "CB_VIFE", "CB_Unit"})
        QCOMPARE(ctl<QComboBox>(w, list)->currentIndex(), -1);
    type(w, "E_Var_Desc", QStringLiteral("Scanned"));
    // Enabled, it would give the converter no object.
    ctl<QCheckBox>(w, "CB_Enable_Var")->setChecked(true);
    click(w, "Btn_Var");
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{"#1740 (\"Type\" holds 255)"});
    // The rule about the type concerns enabled variables, so switched off the same variable is
    // stored, its new description included and its odd values unchanged.
    ctl<QCheckBox>(w, "CB_Enable_Var")->setChecked(false);
    click(w, "Btn_Var");
    const TVariabile &v = w.network()[0].Var_List[0];
    QCOMPARE(v.Type_Of_Data, 255);
    QCOMPARE(int(v.VIFE), 137);
    QCOMPARE(v.Unita, 12);
    QCOMPARE(v.Description, QStringLiteral("Scanned"));
    QCOMPARE(dialogs.messages.size(), size_t(1));
}

void TestMBusEditor::wirelessNodeAndMaskedKeys()
{
    Project p(21);
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    QLineEdit *key7 = ctl<QLineEdit>(w, "E_Key_7");
    for (int i = 1; i <= 16; ++i) {
        // The key fields are numbered from 1 and the stored key from 0, so E_Key_7 is wMBus_Key[6]
        // below. The mask holds for the 16 fields alike, and an empty tool tip keeps the key from
        // showing there.
        QLineEdit *key = ctl<QLineEdit>(w, QByteArray("E_Key_" + QByteArray::number(i)).constData());
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QVERIFY(key->toolTip().isEmpty());
        key->setText(QStringLiteral("1"));
    }
    QFocusEvent in(QEvent::FocusIn);
    // The focus events are sent straight to the field, because an offscreen window may not get the
    // focus. A key is readable while its field has the focus and masked again as soon as it
    // leaves.
    QCoreApplication::sendEvent(key7, &in);
    QCOMPARE(key7->echoMode(), QLineEdit::Normal);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(key7, &out);
    QCOMPARE(key7->echoMode(), QLineEdit::Password);

    type(w, "E_wMBus_ManID", QStringLiteral("0x2C2D"));
    type(w, "E_wMBus_Add", QStringLiteral("$FFFFFFFF"));
    type(w, "E_wMBus_Ver", QStringLiteral("1"));
    type(w, "E_wMBus_DevType", QStringLiteral("7"));
    type(w, "E_Node_Desc", QStringLiteral("Radio"));
    // 256 is one more than a key byte can hold. It is refused with "#1267" while the key is
    // switched on, and stored as typed once it is off, so a key that is not in use does not block
    // the node.
    key7->setText(QStringLiteral("256"));
    ctl<QCheckBox>(w, "CB_wMBus_En_Key")->setChecked(true);
    click(w, "Btn_Node");
    QCOMPARE(dialogs.texts(), QStringList{"#1267"});
    QVERIFY(w.network().empty());
    ctl<QCheckBox>(w, "CB_wMBus_En_Key")->setChecked(false);
    ctl<QComboBox>(w, "CB_wVar_List_Type")->setCurrentIndex(1);
    click(w, "Btn_Node");
    QCOMPARE(w.network().size(), size_t(1));
    const TNodo &n = w.network()[0];
    QCOMPARE(int(n.MBus_Type), 0);
    QCOMPARE(n.wMBus_Key[6], QStringLiteral("256"));
    QCOMPARE(int(n.Var_List_Type), 1);
    // The meter as the scan list shows it; the stored texts as typed.
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->text(0),
             QStringLiteral("wM-Bus Node - Address FFFFFFFF (KAM) - Radio"));
    QCOMPARE(n.wMBus_Add, QStringLiteral("$FFFFFFFF"));
    QCOMPARE(n.wMBus_ManID, QStringLiteral("0x2C2D"));
    // Selecting the node shows its keys, masked.
    select(w, 0);
    QCOMPARE(key7->text(), QStringLiteral("256"));
    QCOMPARE(key7->echoMode(), QLineEdit::Password);

    click(w, "Btn_OK");
    // The file holds meter keys, so neither the group nor others may read it after the save.
    QCOMPARE(QFile(p.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QCOMPARE(p.read()[0].wMBus_Add, QStringLiteral("$FFFFFFFF"));
}

void TestMBusEditor::okWritesWhatReadsBackEqual()
{
    const MBusNetwork nodes = mbus_test::sampleNetwork();
    Project p(20, nodes);
    TFMeter_Bus w(*p.ctx);
    w.show();
    // Moving over items fills the pages without a change by the user. OK must not take that for
    // typing, or the network would be stored back from the fields.
    select(w, 1, 0);
    select(w, 0);
    click(w, "Btn_OK");
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Both sides go through the writer of model 20, so each value that model writes is compared,
    // without a list of fields to keep up to date.
    QCOMPARE(networkBytes(p.read(), 20), networkBytes(nodes, 20));
    // The next show starts again from the file.
    w.show();
    QCOMPARE(w.network().size(), size_t(2));
    QVERIFY(!w.Is_Change);
}

void TestMBusEditor::scanRoundTrip_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("dialect"); // of the scan window's writer
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("copies");
    QTest::newRow("energy") << 21 << 12 << "0:0:0" << 1;
    // The unusual record lies between two plain ones, so a lost record or a shift by one shows in
    // the order of the words.
    QTest::newRow("reactive energy, VIFE 137") << 21 << 12 << "0:0:0 19:137:0 0:0:0" << 1;
    QTest::newRow("subunit 12") << 21 << 12 << "0:0:0 0:0:12 0:0:0" << 1;
    QTest::newRow("Wh of model 1's dialect, no unit written") << 1 << 6 << "0:0:0 6:0:0" << 1;
    // A single node with many variables: 120 of them do not fit one answer of the meter, so the
    // compile has to keep their order across frames.
    QTest::newRow("120 records over three frames") << 1 << 6 << "0:0:0" << 120;
}

// A scanned network passes through the editor (every record stored again
// unchanged, then OK) without a change to the banks or the EDE lines, and
// the EDE lists exactly the objects the bank holds.
void TestMBusEditor::scanRoundTrip()
{
    QFETCH(int, model);
    QFETCH(int, dialect);
    QFETCH(QString, records);
    QFETCH(int, copies);
    // No network is written here, as the scan window's writer below has to create the file itself.
    Project p(model, {}, false);
    if (model == 21) {
        // Written before the first compile, so that the compile before the editor and the one
        // after it read the same parameters.
        writeFile(p.dir.filePath(QStringLiteral("ParGen.xml")),
                  "<Par_Gen><Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present></Par_Gen>");
    }
    TSaveConfXML in;
    in.XML_Code_Dev = dialect;
    in.File_Name = p.path();
    QVERIFY(Save_XML_Conf_Wired({scannedSlave(records, copies)}, in));

    const auto banksBefore = banks(p);
    // An empty map would mean a stopped compile, and the comparison at the end would then prove
    // nothing.
    QVERIFY(!banksBefore.empty());
    // Every record reaches the compile as scanned, and the EDE lists the bank's objects.
    const QString scanned = QStringList(copies, records).join(QLatin1Char(' '));
    QCOMPARE(compiledRecords(p), scanned);
    QStringList objects;
    const QStringList edeBefore = edeLines(p, &objects);
    QCOMPARE(objects, bankObjects(p));

    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    const int count = int(w.network().at(0).Var_List.size());
    // The words of one copy are its blanks plus one: "0:0:0 19:137:0 0:0:0" has 2 blanks and gives
    // 3 variables, and 120 copies of a single word give 120.
    QCOMPARE(count, records.count(QLatin1Char(' ')) * copies + copies);
    for (int k = 0; k < count; ++k) {
        // Storing each variable unchanged sends it through the page's fields and back. A value the
        // page cannot show, such as VIFE 137, would be lost at this step.
        select(w, 0, k);
        click(w, "Btn_Var");
    }
    select(w, 0);
    click(w, "Btn_Node");
    QCOMPARE(dialogs.texts("error"), QStringList());
    click(w, "Btn_OK");
    QVERIFY(!w.isVisible());

    QVERIFY(banks(p) == banksBefore);
    // edeLines appends to the list, so the words of the first call have to go before it is used
    // again.
    objects.clear();
    QCOMPARE(edeLines(p, &objects), edeBefore);
    QCOMPARE(compiledRecords(p), scanned);
}

void TestMBusEditor::okNamesDuplicateAddresses_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<MBusNetwork>("nodes");
    QTest::addColumn<QString>("error"); // empty: written
    using mbus_test::wiredNode;
    // The arguments are the primary address, the secondary address and which of the two is polled,
    // 0 for the primary. wiredNode(2, 12345678, 1) is therefore labelled "ID 12345678".
    TNodo off = wiredNode(1, 1, 0);
    off.Enable = false;
    TNodo radio = wiredNode(1, 1, 0);
    radio.MBus_Type = 0;
    QTest::newRow("primary 1 twice") << 1 << MBusNetwork{wiredNode(1, 1, 0), wiredNode(1, 9, 0)}
                                     << "#1560node 1 (ID 1 - ); node 2 (ID 1 - )";
    // Node 1 is polled as 5 but carries the secondary number that node 2 is polled by, so the two
    // clash. In the next row 5 is a primary address here and a secondary one there, which are
    // different addresses.
    QTest::newRow("a secondary node and the primary node carrying its number")
        << 20 << MBusNetwork{wiredNode(5, 12345678, 0), wiredNode(2, 12345678, 1)}
        << "#1560node 1 (ID 5 - ); node 2 (ID 12345678 - )";
    QTest::newRow("primary 5 and secondary 5") << 20 << MBusNetwork{wiredNode(5, 1, 0), wiredNode(2, 5, 1)} << "";
    // Nodes 1 and 4 share address 7, nodes 2 and 5 share address 1. One message names one pair, so
    // the second would come up after the first is put right.
    QTest::newRow("two pairs: the first named") << 1 << MBusNetwork{wiredNode(7, 1, 0), wiredNode(1, 1, 0), wiredNode(3, 1, 0),
                                                   wiredNode(7, 1, 0), wiredNode(1, 1, 0)}
                                   << "#1560node 1 (ID 7 - ); node 4 (ID 7 - )";
    QTest::newRow("one of them disabled") << 1 << MBusNetwork{wiredNode(1, 1, 0), off} << "";
    // Two meters of the radio (an empty field is the compile's 0, so their addresses differ).
    TNodo secondRadio = radio;
    secondRadio.wMBus_Add = QStringLiteral("2");
    QTest::newRow("wireless nodes have no wired address") << 21 << MBusNetwork{wiredNode(1, 1, 0), radio, secondRadio}
                                                          << "";
    TNodo meter = radio;
    // 5523 is 0x1593, whose five-bit groups 5, 12 and 19 spell ELS; 305419896 is 0x12345678. The
    // label shows both in that form, while the file keeps the decimal texts.
    meter.wMBus_ManID = QStringLiteral("5523");
    meter.wMBus_Add = QStringLiteral("305419896");
    meter.wMBus_Ver = QStringLiteral("1");
    meter.wMBus_DevType = QStringLiteral("7");
    // Manufacturer, address, version and device type agree in nodes 1 and 3. The wired node
    // between them shows that the message counts all nodes, not the wireless ones alone.
    QTest::newRow("one wireless meter twice") << 21 << MBusNetwork{meter, wiredNode(1, 1, 0), meter}
                                              << "#1560node 1 (wM-Bus Node - Address 12345678 (ELS) - ); "
                                                 "node 3 (wM-Bus Node - Address 12345678 (ELS) - )";
    MBusNetwork named{wiredNode(1, 1, 0), wiredNode(2, 1, 0)};
    // The addresses differ, so that the clash of object names is reached and not hidden by an
    // address error.
    named[0].Var_List[0] = named[1].Var_List[0] = mbus_test::variable(QStringLiteral("Energy"), 0, 18);
    QTest::newRow("one object name twice")
        << 1 << named << "#1561\"Energy\": node 1 (ID 1 - ), variable 1; node 2 (ID 2 - ), variable 1";
}

void TestMBusEditor::okNamesDuplicateAddresses()
{
    QFETCH(int, model);
    QFETCH(MBusNetwork, nodes);
    QFETCH(QString, error);
    Project p(model, nodes);
    const QByteArray before = fileBytes(p.path());
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    click(w, "Btn_OK");
    // An expected error must leave the window open, the file untouched and the nodes in place, so
    // the user can correct them; no error means OK wrote the file and closed the window.
    if (error.isEmpty()) {
        QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
        QVERIFY(!w.isVisible());
    } else {
        QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{error});
        QVERIFY(w.isVisible());
        QCOMPARE(fileBytes(p.path()), before);
        QCOMPARE(w.network().size(), nodes.size());
    }
}

void TestMBusEditor::cancelAfterChange()
{
    Project p(1, mbus_test::sampleNetwork());
    const QByteArray before = fileBytes(p.path());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, 0);
    type(w, "E_Node_Desc", QStringLiteral("Changed"));
    click(w, "Btn_Node");
    // The same change is cancelled twice. No has to keep it in the window, and Yes closes the
    // window with the file as it was.
    dialogs.answers = {platform::DialogService::Answer::No};
    click(w, "Btn_Cancel");
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{"#350"});
    QVERIFY(dialogs.messages.back().dropsWork); // No is its default button and Escape's answer
    QVERIFY(w.isVisible());
    QCOMPARE(w.network()[0].Description, QStringLiteral("Changed"));
    dialogs.answers = {platform::DialogService::Answer::Yes};
    click(w, "Btn_Cancel");
    QVERIFY(!w.isVisible());
    QCOMPARE(fileBytes(p.path()), before);

    // Nothing changed: no question.
    w.show();
    click(w, "Btn_Cancel");
    QVERIFY(!w.isVisible());
    // Still the two questions from before: the second showing read the file again, so the dropped
    // change no longer counts.
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 2);
}

// Typed on a page with real keys and not applied by its button: OK stores
// it as MODIFY would, a click on another item of the tree applies it as
// MODIFY would, Escape asks (No keeps the window and the typing); the file
// never keeps the old value without a word.
void TestMBusEditor::typedPageKeptOrAsked_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("var"); // the variable selected, -1 for the node
    QTest::addColumn<QString>("how"); // "OK", "click" (another node) or "Escape"
    // Three ways to leave for three fields give nine rows, so a field that one way out forgets
    // shows up by its name.
    for (const char *how : {"OK", "click", "Escape"}) {
        QTest::addRow("node Primary ID, %s", how) << "E_ID_Primary" << -1 << how;
        QTest::addRow("node Description, %s", how) << "E_Node_Desc" << -1 << how;
        QTest::addRow("variable Description, %s", how) << "E_Var_Desc" << 1 << how;
    }
}

void TestMBusEditor::typedPageKeptOrAsked()
{
    QFETCH(QString, field);
    QFETCH(int, var);
    QFETCH(QString, how);
    Project p(1, mbus_test::sampleNetwork());
    const QByteArray before = fileBytes(p.path());
    // Reads the edited field as text from whichever network it is given, so the same check serves
    // the window's memory and the saved file. It looks at node 0 and its second variable, where
    // the typing takes place.
    const auto valueOf = [&](const MBusNetwork &nodes) {
        const TNodo &node = nodes.at(0);
        return field == QLatin1String("E_ID_Primary") ? QString::number(node.Node_ID_Primary)
               : field == QLatin1String("E_Node_Desc") ? node.Description
                                                       : node.Var_List.at(1).Description;
    };
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, 0, var);
    auto *edit = ctl<QLineEdit>(w, field.toLatin1().constData());
    // "7" suits the three fields: it is a valid address that no node of the sample uses, and it
    // differs from the stored descriptions.
    const QString typed = QStringLiteral("7");
    keyIn(edit, typed);
    QCOMPARE(edit->text(), typed);
    if (how == QLatin1String("OK")) {
        QTest::mouseClick(ctl<QPushButton>(w, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(!w.isVisible());
        QCOMPARE(valueOf(p.read()), typed);
        QCOMPARE(p.read().at(0).Var_List.size(), size_t(2)); // modified, nothing added
        QCOMPARE(p.read().size(), size_t(2));
    } else if (how == QLatin1String("click")) {
        // The click lands on the other node, so the page has to be applied to node 0 before the
        // selection moves. Applied later, the typing would go to node 1 or be lost.
        clickItem(w, 1);
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(w.selection().node, 1);
        QCOMPARE(valueOf(w.network()), typed);
        QCOMPARE(w.network().at(0).Var_List.size(), size_t(2)); // modified, nothing added
        QCOMPARE(w.network().size(), size_t(2));
        QCOMPARE(fileBytes(p.path()), before); // applied, not saved
        // The same value now reaches the file, which shows that the click stored it in the network
        // and did not merely keep it in the field.
        click(w, "Btn_OK");
        QCOMPARE(valueOf(p.read()), typed);
    } else {
        dialogs.answers = {platform::DialogService::Answer::No};
        // Sent to the field being typed in, as a user would press it; from there the key reaches
        // the window as a request to close.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{"#350"});
        QVERIFY(dialogs.messages.back().dropsWork);
        QVERIFY(w.isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(fileBytes(p.path()), before);
    }
}

// OK with a new node or variable typed but not added asks (No keeps the
// window, Yes saves without it); a selected node typed outside its page's
// rule is refused with the page's message.
void TestMBusEditor::okAsksForWhatWasNotAdded()
{
    Project p(1, mbus_test::sampleNetwork());
    const QByteArray before = fileBytes(p.path());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, 0);
    auto *primary = ctl<QLineEdit>(w, "E_ID_Primary");
    // 300 is outside the range for a primary address. OK applies the typed page first, so the
    // refusal comes from the page's check and nothing is written.
    keyIn(primary, QStringLiteral("300"));
    click(w, "Btn_OK");
    QCOMPARE(dialogs.texts(), QStringList{"#336"});
    QVERIFY(w.isVisible());
    QCOMPARE(fileBytes(p.path()), before);

    // The node as shown again; a new variable typed for it.
    primary->setText(QStringLiteral("5"));
    keyIn(ctl<QLineEdit>(w, "E_Var_Desc"), QStringLiteral("Power"));
    dialogs.messages.clear();
    // One answer for each of the two clicks on OK: No leaves the window and the file alone, Yes
    // saves the network without the typed variable.
    dialogs.answers = {platform::DialogService::Answer::No, platform::DialogService::Answer::Yes};
    click(w, "Btn_OK");
    QCOMPARE(dialogs.texts(), QStringList{"#1676"});
    QVERIFY(dialogs.messages.back().dropsWork);
    QVERIFY(w.isVisible());
    QCOMPARE(fileBytes(p.path()), before);
    click(w, "Btn_OK");
    QVERIFY(!w.isVisible());
    QCOMPARE(p.read().at(0).Var_List.size(), size_t(2));

    // A new node typed at the root.
    w.show();
    select(w);
    // The root stands for no node, so typing there describes a new one and there is nothing to
    // apply it to. OK asks with "#1675" instead of adding it unasked.
    keyIn(ctl<QLineEdit>(w, "E_Node_Desc"), QStringLiteral("New"));
    dialogs.messages.clear();
    dialogs.answers = {platform::DialogService::Answer::No};
    click(w, "Btn_OK");
    QCOMPARE(dialogs.texts(), QStringList{"#1675"});
    QVERIFY(w.isVisible());
}

// A click on another item of the tree with a new node or variable typed
// asks (No stays on the item, the typing kept; Yes shows the item chosen);
// typed outside its page's rule, the page's message, and the tree stays.
void TestMBusEditor::treeMoveAsksOrStays_data()
{
    QTest::addColumn<int>("node"); // the item typed for; -1 the root
    QTest::addColumn<int>("var");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The first two rows end in a question that can be answered, the last two in a refusal. The
    // test tells them apart by the start of the message number, so a new row has to keep to that.
    QTest::newRow("new node at the root") << -1 << -1 << "E_Node_Desc" << "New" << "#1716";
    QTest::newRow("new variable of a node") << 0 << -1 << "E_Var_Desc" << "Power" << "#1717";
    QTest::newRow("node outside its page's rule") << 0 << -1 << "E_ID_Primary" << "300" << "#336";
    // 1048576 is 2 to the power of 20, one more than 20 bits can hold.
    QTest::newRow("variable outside its page's rule") << 0 << 1 << "E_Tariff" << "1048576" << "#328";
}

void TestMBusEditor::treeMoveAsksOrStays()
{
    QFETCH(int, node);
    QFETCH(int, var);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, node, var);
    // Kept for comparing items by identity, as the tree must return to this very item and not to
    // one with the same label.
    QTreeWidgetItem *typedFor = w.tree()->currentItem();
    auto *edit = ctl<QLineEdit>(w, field.toLatin1().constData());
    keyIn(edit, typed);
    dialogs.answers = {platform::DialogService::Answer::No};
    clickItem(w, 1);
    QCOMPARE(dialogs.texts(), QStringList{message});
    QCOMPARE(w.selection().node, node);
    QCOMPARE(w.selection().var, var);
    QCOMPARE(w.tree()->currentItem(), typedFor);
    // The highlight may be put back after the click has been handled, so this check runs the event
    // loop and retries until it holds. The current item was already right in the line above.
    QTRY_COMPARE(w.tree()->selectedItems(), QList<QTreeWidgetItem *>{typedFor});
    QCOMPARE(edit->text(), typed);
    // The network in memory still writes the same bytes as the file, so the refused move applied
    // nothing.
    QCOMPARE(networkBytes(w.network(), 1), fileBytes(p.path()));
    // The two refusals end here, as there is no Yes to give.
    if (!message.startsWith(QLatin1String("#17")))
        return;
    // Yes: the item chosen is shown, the typing left.
    clickItem(w, 1);
    QCOMPARE(dialogs.texts().size(), 2);
    QCOMPARE(w.selection().node, 1);
    QCOMPARE(ctl<QLineEdit>(w, "E_Node_Desc")->text(), QStringLiteral("Water"));
    // Moving on with Yes drops the typing: neither a new node nor a new variable reached the
    // network.
    QCOMPARE(networkBytes(w.network(), 1), fileBytes(p.path()));
}

// Leaving with a page typed, the one question answered Yes: the window
// closes, and clearing its tree neither applies nor asks about the page
// (no range error, no second question), at this showing or the next.
void TestMBusEditor::leavingAnsweredYesAsksOnce_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("var");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "Escape", "Cancel" or "OK"
    QTest::addColumn<QString>("question");
    // 300 would be refused if the page were applied. Leaving must ask "#350" and nothing else, as
    // a range error is of no use to a user who gives the page up.
    QTest::newRow("Escape, node outside its page's rule") << 0 << -1 << "E_ID_Primary" << "300" << "Escape" << "#350";
    QTest::newRow("Escape, new variable") << 0 << -1 << "E_Var_Desc" << "Power" << "Escape" << "#350";
    QTest::newRow("Cancel, variable outside its page's rule") << 0 << 1 << "E_Tariff" << "1048576" << "Cancel"
                                                              << "#350";
    QTest::newRow("OK, new variable") << 1 << -1 << "E_Var_Desc" << "Power" << "OK" << "#1676";
}

void TestMBusEditor::leavingAnsweredYesAsksOnce()
{
    QFETCH(int, node);
    QFETCH(int, var);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, question);
    Project p(1, mbus_test::sampleNetwork());
    const QByteArray before = fileBytes(p.path());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, node, var);
    auto *edit = ctl<QLineEdit>(w, field.toLatin1().constData());
    keyIn(edit, typed);
    // One answer is enough; the No behind it is there for a second question that should not come.
    // It would keep the window open, and the checks below would fail.
    dialogs.answers = {platform::DialogService::Answer::Yes, platform::DialogService::Answer::No};
    if (how == QLatin1String("Escape"))
        QTest::keyClick(edit, Qt::Key_Escape);
    else
        click(w, how == QLatin1String("OK") ? "Btn_OK" : "Btn_Cancel");
    QCOMPARE(dialogs.texts(), QStringList{question});
    QVERIFY(!w.isVisible());
    QCOMPARE(fileBytes(p.path()), before); // dropped; OK saved the network as it was
    // Opening again fills the tree anew, which moves its current item while the page may still
    // hold the old typing. That must not raise a question either.
    w.show();
    QCOMPARE(dialogs.texts().size(), 1);
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 2);
}

// A polled address the file holds as no number is shown as stored and
// refused by OK in the import's words; the file keeps its text.
void TestMBusEditor::okRefusesAnAddressThatIsNoNumber()
{
    Project p(1, {}, false);
    const QByteArray stored = "<M-Bus_Network><Nodo ID_Primary=\"abc\" Descrizione=\"Heat\"><Variabile Enable=\"1\" "
                              "Type=\"0\" Fun_Field=\"0\" Dim=\"2\" Desc=\"E\"/></Nodo></M-Bus_Network>";
    writeFile(p.path(), stored);
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    select(w, 0);
    // The field shows the stored text although the node is read with address 1, so the user can
    // see what is wrong. Showing 1 would hide the reason for the refusal.
    QCOMPARE(ctl<QLineEdit>(w, "E_ID_Primary")->text(), QStringLiteral("abc"));
    click(w, "Btn_OK");
    QCOMPARE(dialogs.texts(QStringLiteral("error")),
             QStringList{"node 1 (ID 1 - Heat; ID_Primary \"abc\" is no number, read as 1): #336"});
    QVERIFY(w.isVisible());
    // The text "abc" is still in the file, as OK wrote nothing in its place.
    QCOMPARE(fileBytes(p.path()), stored);
}

void TestMBusEditor::unreadableFile()
{
    Project p(1, {}, false);
    // The variable has no Dim attribute, which the reader insists on. One such variable makes the
    // whole file unreadable, so the tree stays empty.
    const QByteArray bad = "<M-Bus_Network><Nodo><Variabile Type=\"1\" Fun_Field=\"0\"/></Nodo></M-Bus_Network>";
    QFile f(p.path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bad);
    f.close();
    // Created before the window is shown, since the error comes while the file is being read.
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(dialogs.texts(QStringLiteral("error")).first().contains(QStringLiteral("Dim")));
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 0);

    // The window is empty because the file could not be read. Saving that without a question would
    // wipe out a file that might still be repaired by hand.
    dialogs.answers = {platform::DialogService::Answer::No};
    click(w, "Btn_OK");
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 1);
    QVERIFY(dialogs.messages.back().dropsWork); // Yes replaces the file: No is the default
    QVERIFY(w.isVisible());
    QCOMPARE(fileBytes(p.path()), bad);
    dialogs.answers = {platform::DialogService::Answer::Yes};
    click(w, "Btn_OK");
    QVERIFY(!w.isVisible());
    QVERIFY(p.read().empty());
    // An empty network alone could also come from the unreadable file, so the bytes are compared
    // too: the file was really replaced.
    QVERIFY(fileBytes(p.path()) != bad);
}

void TestMBusEditor::wirelessNodesOfAWiredModelRefusedAlike_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("type"); // the radio node's MBus_Type text
    for (const int model : {1, 20}) {
        // Model 21 reads "0" as a wireless meter and refuses the others; only "1" is its wired meter.
        for (const char *type : {"0", "abc", "", "2", "1 ", "1"})
            QTest::addRow("model %d, MBus_Type \"%s\"", model, type) << model << QString::fromLatin1(type);
    }
}

// A model-21 network in a project of a wired model: its wireless meter
// would be polled as primary address 1 and lose its address and key on a
// save. OK, Import, the compile, the EDE file and the scan results' add
// refuse it in Import's words, and the file stays as it was.
void TestMBusEditor::wirelessNodesOfAWiredModelRefusedAlike()
{
    QFETCH(int, model);
    QFETCH(QString, type);
    Project p(model, {}, false);
    TNodo radio = mbus_test::wiredNode(1, 1, 0);
    radio.MBus_Type = 0;
    radio.Description = QStringLiteral("Radio");
    radio.wMBus_ManID = QStringLiteral("5523");
    radio.wMBus_Add = QStringLiteral("305419896");
    radio.wMBus_Key[0] = QStringLiteral("17");
    radio.Var_List[0] = mbus_test::variable(QStringLiteral("Heat"), 0, 19);
    MBusNetwork network = mbus_test::sampleNetwork();
    network.push_back(radio);
    // Written by model 21's writer because that of a wired model does not keep the wireless
    // fields.
    QVERIFY(writeMBusNetwork(p.path(), network, 21));
    // The replacement works on the bytes already read and changes the radio node alone, as the
    // sample nodes are not of type 0. With the text "0" the file stays as written.
    const QByteArray stored = fileBytes(p.path()).replace("MBus_Type=\"0\"", "MBus_Type=\"" + type.toLatin1() + '"');
    writeFile(p.path(), stored);
    // Import takes its language table as an argument. With the English texts the refusal can be
    // compared word for word, not by number.
    core::LanguageTable english;
    english.Load_English_Texts();
    // The counterpart to the other texts: the same file with type "1" is imported, shown and
    // compiled, so the refusals below come from the type and not from the other wireless fields.
    if (type == QLatin1String("1")) {
        // Model 21's wired meter: read as one, at its primary address.
        QString imported;
        QCOMPARE(importMBusNetwork(p.path(), p.dir.filePath(QStringLiteral("copy.xml")), model, 16, english, &imported),
                 ImportResult::Copied);
        platform::ScriptedDialogs dialogs;
        TFMeter_Bus w(*p.ctx);
        w.show();
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(w.tree()->topLevelItem(0)->child(2)->text(0), QStringLiteral("ID 1 - Radio"));
        QVERIFY(compiler::Compile_Banks(model, p.dir.path(), QString()).ok());
        return;
    }
    // "0" plainly says wireless and needs no remark. Any other text is quoted in the message, so
    // the user can find it in the file.
    const QString note = type == QLatin1String("0") ? QString() : QStringLiteral("; MBus_Type \"%1\"").arg(type);
    const QString refusal = QStringLiteral("this converter reads every node as a wired meter, and these nodes are "
                                           "wireless meters: node 3 (wM-Bus Node - Address 12345678 (ELS) - Radio%1). "
                                           "To go on, delete these nodes from the file with a text editor, or use "
                                           "the file in a project of the wireless converter (M-Bus Wireless / "
                                           "BACnet slave)")
                                .arg(note);

    // Import, in its own words (English here).
    QString imported;
    QCOMPARE(importMBusNetwork(p.path(), p.dir.filePath(QStringLiteral("copy.xml")), model, 16, english, &imported),
             ImportResult::Refused);
    QCOMPARE(imported, QStringLiteral("M_Bus.xml: Nothing was imported: ") + refusal);

    // The editor opens it as a file it cannot read: empty, with the message,
    // and OK replaces it only when told to.
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    // The editor, the compile, the EDE file and the scan's add show the same text because it comes
    // from the shared reader; import puts its own words in front.
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{"Error! M-Bus network file: " + refusal});
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 0);
    // The file could not be read, so OK has to ask before it replaces it. With No the file must
    // survive for the checks that follow.
    dialogs.answers = {platform::DialogService::Answer::No};
    click(w, "Btn_OK");
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 1);
    QVERIFY(w.isVisible());

    // The compile and the EDE file stop with the reader's message.
    const compiler::CompileResult compiled = compiler::Compile_Banks(model, p.dir.path(), QString());
    QCOMPARE(compiled.error, "Error! M-Bus network file: " + refusal);
    // A refusal gives no bank file at all, so there is no half result that could be sent to a
    // device.
    QVERIFY(compiled.files.empty());
    QString edeError;
    QVERIFY(!exports::Build_EDE_File({*p.ctx, QDateTime::currentDateTime(), p.dir.filePath(QStringLiteral("ede.csv"))},
                                     &edeError));
    QCOMPARE(edeError, "Error! M-Bus network file: " + refusal);

    // The scan results are not added to it.
    TSaveConfXML in;
    // Appending has to read the existing network first, and there the refusal comes; the new slave
    // is then not written either.
    in.Append = 1;
    in.XML_Code_Dev = model == 1 ? 6 : 0;
    in.Product_Type = model;
    in.File_Name = p.path();
    QString saveError;
    QVERIFY(!Save_XML_Conf_Wired({scannedSlave(QStringLiteral("0:0:0"), 1)}, in, &saveError));
    QCOMPARE(saveError, "Error! M-Bus network file: " + refusal);
    // Checked last, so it covers the five attempts together: none of them changed a byte.
    QCOMPARE(fileBytes(p.path()), stored);
}

void TestMBusEditor::failedWrite()
{
    Project p(1, {}, false);
    // A folder in the file's place can neither be read as a network nor be overwritten, which
    // makes the write fail without depending on access rights.
    QVERIFY(QDir().mkpath(p.path())); // a directory where the file should be
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show(); // not readable: an error, then an empty window
    type(w, "E_ID_Primary", QStringLiteral("9"));
    // Gives the window something to lose: after the failed write this node must still be in memory
    // and in the tree.
    click(w, "Btn_Node");
    click(w, "Btn_OK"); // Yes to replacing it, then the write fails
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 1);
    // One error from reading at the start and one from the failed write.
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 2);
    QVERIFY(w.isVisible());
    QCOMPARE(w.network().size(), size_t(1));
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 1);
}

void TestMBusEditor::copyPasteNode()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    QVERIFY(!enabled(w, "Paste_Node"));
    select(w);
    // The root is no node, so there is nothing to copy: the message comes and the paste entry
    // stays disabled.
    trigger(w, "Copy_Node");
    QCOMPARE(dialogs.texts(), QStringList{"#346"});
    select(w, 0, 1); // the node of the selected variable is copied
    trigger(w, "Copy_Node");
    QVERIFY(enabled(w, "Paste_Node"));

    // The dialog starts from the copy; "Heat" is primary 5, which is taken.
    dialogs.onExec = [&](QDialog *d) {
        auto *dialog = qobject_cast<TFNewIDNode *>(d);
        // The dialog must open for a wired node with the copy's own address filled in. Otherwise
        // this answers Rejected without pressing OK, and the "#338" expected below does not
        // appear.
        if (dialog->Form_Type != 1 || dialog->primaryText() != QLatin1String("5") || dialog->secondaryChosen())
            return int(QDialog::Rejected);
        dialog->Btn_OKClick();
        return dialog->result();
    };
    trigger(w, "Paste_Node");
    QCOMPARE(dialogs.texts().last(), QStringLiteral("#338: node 1 (ID 5 - Heat)"));
    QCOMPARE(w.network().size(), size_t(2)); // Cancel after the error pastes nothing

    dialogs.onExec = answerNewId(QStringLiteral("$09"));
    trigger(w, "Paste_Node");
    QCOMPARE(w.network().size(), size_t(3));
    QVERIFY(w.Is_Change);
    // Node 0 with the new address is what the paste should give. Comparing the written bytes
    // covers the remaining fields and both variables.
    TNodo expected = w.network()[0];
    expected.Node_ID_Primary = 9;
    QCOMPARE(networkBytes({w.network()[2]}, 1), networkBytes({expected}, 1));
    QTreeWidgetItem *pasted = w.tree()->topLevelItem(0)->child(2);
    QCOMPARE(pasted->text(0), QStringLiteral("ID $09 - Heat"));
    QCOMPARE(pasted->childCount(), 2);

    // Changing the pasted node changes neither the original nor the copy.
    select(w, 2, 0);
    // Edits a variable and then the node itself in the pasted copy. Were the variable list shared,
    // the change would show in node 0 or in Copy_Node, and the next paste would carry it on.
    type(w, "E_Var_Desc", QStringLiteral("Changed"));
    click(w, "Btn_Var");
    select(w, 2);
    type(w, "E_Node_Desc", QStringLiteral("Changed"));
    click(w, "Btn_Node");
    QCOMPARE(w.network()[2].Var_List[0].Description, QStringLiteral("Changed"));
    QCOMPARE(w.network()[0].Var_List[0].Description, QStringLiteral("Energy"));
    QCOMPARE(w.network()[0].Description, QStringLiteral("Heat"));
    QCOMPARE(w.Copy_Node->Description, QStringLiteral("Heat"));
    QCOMPARE(w.Copy_Node->Var_List[0].Description, QStringLiteral("Energy"));
}

void TestMBusEditor::pasteWirelessNode()
{
    TNodo radio;
    radio.Enable = true;
    radio.Description = QStringLiteral("Radio");
    radio.MBus_Type = 0;
    radio.wMBus_Add = QStringLiteral("$1234ABCD");
    radio.wMBus_Key.fill(QStringLiteral("7"));
    radio.Var_List = {mbus_test::variable(QStringLiteral("V"), 0, 18)};
    Project p(21, {radio});
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, 0);
    trigger(w, "Copy_Node");
    dialogs.onExec = [](QDialog *d) {
        auto *dialog = qobject_cast<TFNewIDNode *>(d);
        // Form 2 is the wireless one and starts from the copy's address text, the "$" included. A
        // wrong start answers Rejected, and the count below would stay at 1.
        if (dialog->Form_Type != 2 || dialog->wirelessText() != QLatin1String("$1234ABCD"))
            return int(QDialog::Rejected);
        qobject_cast<QLineEdit *>(dialog->control(QStringLiteral("E_wMBus_Add")))->setText(QStringLiteral("0"));
        dialog->Btn_OKClick();
        return dialog->result();
    };
    trigger(w, "Paste_Node");
    QCOMPARE(w.network().size(), size_t(2));
    const TNodo &n = w.network()[1];
    QCOMPARE(n.wMBus_Add, QStringLiteral("0"));
    QCOMPARE(int(n.MBus_Type), 0);
    QCOMPARE(n.wMBus_Key[15], QStringLiteral("7"));
    QCOMPARE(n.Var_List.size(), size_t(1));
    // The address is padded to eight digits, and without a manufacturer number the label has no
    // letters in brackets.
    QCOMPARE(w.tree()->topLevelItem(0)->child(1)->text(0), QStringLiteral("wM-Bus Node - Address 00000000 - Radio"));

    // Pasted with its address unchanged, the copy reads the same meter once
    // both name one manufacturer, version and device type.
    select(w, 0);
    // Completes the copy and not the node in the network, so the next paste names a full meter
    // while the original does not.
    w.Copy_Node->wMBus_ManID = QStringLiteral("5523");
    w.Copy_Node->wMBus_Ver = QStringLiteral("1");
    w.Copy_Node->wMBus_DevType = QStringLiteral("7");
    dialogs.onExec = [](QDialog *d) {
        auto *dialog = qobject_cast<TFNewIDNode *>(d);
        dialog->setResult(QDialog::Rejected); // as exec() starts
        dialog->Btn_OKClick();
        return dialog->result();
    };
    trigger(w, "Paste_Node");
    QCOMPARE(w.network().size(), size_t(3)); // the original names no manufacturer
    // The same copy again now meets node 3, which the paste before has just added, with the same
    // manufacturer, address, version and device type.
    trigger(w, "Paste_Node");
    QCOMPARE(dialogs.texts(QStringLiteral("error")),
             QStringList{"#338: node 3 (wM-Bus Node - Address 1234ABCD (ELS) - Radio)"});
    QCOMPARE(w.network().size(), size_t(3));

    // The page shows the meter as its label and the scan list do, beside the stored texts.
    select(w, 2);
    QCOMPARE(ctl<QLineEdit>(w, "E_wMBus_Add")->text(), QStringLiteral("$1234ABCD"));
    // The stored text and the meter's own form stand side by side, "$1234ABCD" and "1234ABCD", so
    // that the page can be matched with the scan list.
    QCOMPARE(ctl<QLabel>(w, "L_wMBus_Add_Shown")->text(), QStringLiteral("1234ABCD"));
    QCOMPARE(ctl<QLabel>(w, "L_wMBus_ManID_Shown")->text(), QStringLiteral("ELS"));
    QCOMPARE(w.tree()->topLevelItem(0)->child(2)->text(0), QStringLiteral("wM-Bus Node - Address 1234ABCD (ELS) - Radio"));
}

void TestMBusEditor::copyPasteVariable()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w, 1);
    QVERIFY(!enabled(w, "Paste_Variable"));
    // Called directly because triggering a disabled entry does nothing; the method itself has to
    // answer "#348" when there is no copy.
    w.Paste_VariableClick(); // the entry is disabled until a copy exists
    select(w);
    trigger(w, "Copy_Variable");
    select(w, 0);
    trigger(w, "Copy_Variable");
    // The three messages are, in order, pasting without a copy, copying at the root and copying at
    // a node. The extra parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(dialogs.texts(), (QStringList{"#348", "#345", "#344"}));
    QVERIFY(!enabled(w, "Paste_Variable"));

    select(w, 0, 1);
    trigger(w, "Copy_Variable");
    QVERIFY(enabled(w, "Paste_Variable"));
    select(w);
    trigger(w, "Paste_Variable");
    QCOMPARE(dialogs.texts().last(), QStringLiteral("#349"));
    // Pasted under a "By Position" node without a check.
    select(w, 1, 0);
    trigger(w, "Paste_Variable");
    QCOMPARE(w.network()[1].Var_List.size(), size_t(2));
    // The pasted variable keeps the unit 7 it was stored with; it is not worked out again for the
    // new node's layout.
    QCOMPARE(w.network()[1].Var_List[1].BACnet_EngUnit, quint16(7));
    QCOMPARE(w.tree()->topLevelItem(0)->child(1)->child(1)->text(0), QStringLiteral("VAR - Flow"));
    // Four messages in all, so the paste under the other node gave none.
    QCOMPARE(dialogs.texts().size(), 4);
    QVERIFY(w.Is_Change);
}

void TestMBusEditor::copiesOutliveShowsAndProjects()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    select(w, 0, 0);
    trigger(w, "Copy_Variable");
    trigger(w, "Copy_Node");
    // Copying changes nothing in the network, so leaving asks no question, and no scripted dialogs
    // are needed up to here.
    click(w, "Btn_Cancel");
    w.show();
    QVERIFY(enabled(w, "Paste_Variable") && enabled(w, "Paste_Node"));
    click(w, "Btn_Cancel");

    // Another project, another network.
    QTemporaryDir other;
    p.ctx->paths.Project_Dir = other.path();
    // The context stays the same and its paths move to the new folder. The window has to take the
    // path from it at each show, not keep the one it was built with.
    p.ctx->paths.Set_Files(1);
    // The new project holds just the "Water" node, so the "Energy" and "Heat" found below can only
    // come from the copies.
    TNodo lone = mbus_test::sampleNetwork()[1];
    QVERIFY(writeMBusNetwork(p.ctx->paths.File_M_Bus, {lone}, 1));
    w.show();
    QVERIFY(enabled(w, "Paste_Variable") && enabled(w, "Paste_Node"));
    platform::ScriptedDialogs dialogs;
    select(w, 0);
    trigger(w, "Paste_Variable");
    dialogs.onExec = answerNewId(QStringLiteral("200"));
    trigger(w, "Paste_Node");
    QCOMPARE(w.network()[0].Var_List.back().Description, QStringLiteral("Energy"));
    QCOMPARE(w.network()[1].Description, QStringLiteral("Heat"));
    QCOMPARE(w.network()[1].Node_ID_Primary, 200);
}

void TestMBusEditor::deleteItems()
{
    Project p(1, mbus_test::sampleNetwork());
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    const QByteArray before = networkBytes(w.network(), 1);
    // One No for each of the three deletions that follow: the root, a node and a variable, each
    // with its own question.
    dialogs.answers = {platform::DialogService::Answer::No, platform::DialogService::Answer::No,
                       platform::DialogService::Answer::No};
    select(w);
    trigger(w, "Delete_Items");
    select(w, 0);
    trigger(w, "Delete_Items");
    select(w, 0, 1);
    trigger(w, "Delete_Items");
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), (QStringList{"#341", "#342", "#343"}));
    QCOMPARE(networkBytes(w.network(), 1), before);
    QVERIFY(!w.Is_Change);

    // Yes: the variable goes, and the pages show the item selected after it.
    const auto followsTree = [&w] {
        QTreeWidgetItem *item = w.tree()->currentItem();
        QTreeWidgetItem *root = w.tree()->topLevelItem(0);
        const bool isNode = item && item->parent() == root;
        const bool isVar = item && item->parent() && item->parent()->parent() == root;
        return w.selection().node == (isNode ? root->indexOfChild(item) : isVar ? root->indexOfChild(item->parent()) : -1)
               && w.selection().var == (isVar ? item->parent()->indexOfChild(item) : -1)
               && ctl<QPushButton>(w, "Btn_Var")->text() == QLatin1String(isVar ? "#324" : "#325");
    };
    select(w, 0, 0);
    // The three No are used up, so from here on the deletions are confirmed.
    trigger(w, "Delete_Items");
    QCOMPARE(w.network()[0].Var_List.size(), size_t(1));
    // "Flow" has moved up to index 0, in the network and in the tree alike; the two must stay in
    // step, as the tree's position is the index into the lists.
    QCOMPARE(w.network()[0].Var_List[0].Description, QStringLiteral("Flow"));
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->childCount(), 1);
    QVERIFY(followsTree());
    QVERIFY(w.Is_Change);
    select(w, 0);
    trigger(w, "Delete_Items");
    QCOMPARE(w.network().size(), size_t(1));
    QCOMPARE(w.network()[0].Description, QStringLiteral("Water"));
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("ID 12345678 - Water"));
    QVERIFY(followsTree());
    select(w);
    // Deleting at the root removes the nodes and leaves the root itself, which later additions
    // hang under.
    trigger(w, "Delete_Items");
    QVERIFY(w.network().empty());
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 0);
    QVERIFY(followsTree());
}

void TestMBusEditor::importRefused_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<bool>("answerNo");
    QTest::addColumn<QString>("error"); // empty: any one error
    QTest::newRow("not well-formed") << QByteArray("<M-Bus_Network><Nodo>") << false << QString();
    QTest::newRow("variable without Dim")
        << QByteArray("<M-Bus_Network><Nodo><Variabile Type=\"0\" Fun_Field=\"0\"/></Nodo></M-Bus_Network>") << false
        << QString();
    // An empty network is a valid file, so it passes the checks and gets as far as the question,
    // which is what this row needs.
    QTest::newRow("No to the question") << QByteArray("<M-Bus_Network/>") << true << QString();
    QTest::newRow("foreign root") << QByteArray("<Wrong><x/></Wrong>") << false << QStringLiteral("#1514<Wrong>");
    // A long name (the parser takes up to 4096 characters) is shown by its
    // first characters only.
    QTest::newRow("long root name") << "<" + QByteArray(4000, 'W') + "/>" << false
                                    << "#1514<" + QString(core::QuotedValueLength, QLatin1Char('W')) + "...>";
    QTest::newRow("parameters file")
        << QByteArray("<ParGen><IP_Address>192.168.2.205</IP_Address></ParGen>\n<!--SW_VERSION = 1.508-->") << false
        << QStringLiteral("#1514<ParGen>");
    // Nodes the editor's OK would refuse: both read primary address 1, and
    // the message says why, as the file holds neither address.
    QTest::newRow("two nodes of one meter")
        << QByteArray("<M-Bus_Network><Nodo/><Nodo Descrizione=\"Heat\"/></M-Bus_Network>")
        << false
        << QStringLiteral("chosen.xml: #1560node 1 (ID 1 - ; no ID_Primary, read as 1); "
                          "node 2 (ID 1 - Heat; no ID_Primary, read as 1)");
    // An address that is no number is refused with the address page's
    // rule, whether or not the 1 it reads as meets another node's.
    QTest::newRow("an address that is no number, meeting another node's")
        << QByteArray("<M-Bus_Network><Nodo/><Nodo ID_Primary=\"abc\" Descrizione=\"Heat\"/></M-Bus_Network>")
        << false << QStringLiteral("chosen.xml: node 2 (ID 1 - Heat; ID_Primary \"abc\" is no number, read as 1): #336");
    QTest::newRow("an address that is no number, alone")
        << QByteArray("<M-Bus_Network><Nodo ID_Primary=\"5\"/><Nodo ID_Primary=\"abc\"/></M-Bus_Network>")
        << false << QStringLiteral("chosen.xml: node 2 (ID 1 - ; ID_Primary \"abc\" is no number, read as 1): #336");
    // The address is checked although the node is disabled, unlike the check for duplicates, which
    // leaves disabled nodes out. The polled address is the secondary one here, hence "#337".
    QTest::newRow("a secondary address that is no number, node disabled")
        << QByteArray("<M-Bus_Network><Nodo Enable_Node=\"0\" Node_ID_Type=\"1\" ID_Secondary=\"1z\"/></M-Bus_Network>")
        << false << QStringLiteral("chosen.xml: node 1 (ID 1 - ; ID_Secondary \"1z\" is no number, read as 1): #337");
    QTest::newRow("an older single ID that is no number")
        << QByteArray("<M-Bus_Network><Nodo ID=\"7a\"/></M-Bus_Network>")
        << false << QStringLiteral("chosen.xml: node 1 (ID 1 - ; ID \"7a\" is no number, read as 1): #336");
    // A node or variable its page refuses, by the page's own message.
    QTest::newRow("primary address 300")
        << QByteArray("<M-Bus_Network><Nodo ID_Primary=\"300\"/></M-Bus_Network>") << false
        << QStringLiteral("chosen.xml: node 1 (ID 300 - ): #336");
    QTest::newRow("tariff beyond its field")
        << QByteArray("<M-Bus_Network><Nodo><Variabile Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\" "
                      "Tariff=\"1048576\"/></Nodo></M-Bus_Network>")
        << false << QStringLiteral("chosen.xml: node 1 (ID 1 - ; no ID_Primary, read as 1), variable 1: #328");
    // The address is refused before the variable.
    QTest::newRow("variable refused, address no number")
        << QByteArray("<M-Bus_Network><Nodo ID_Primary=\"abc\"><Variabile Enable=\"1\" Type=\"0\" Fun_Field=\"0\" "
                      "Dim=\"0\" Tariff=\"1048576\"/></Nodo></M-Bus_Network>")
        << false
        << QStringLiteral("chosen.xml: node 1 (ID 1 - ; ID_Primary \"abc\" is no number, read as 1): #336");
    // The Nodo inside Group does not count as a node of the network. The file is refused by its
    // first unknown element rather than imported as empty.
    QTest::newRow("no node, unknown elements")
        << QByteArray("<M-Bus_Network><x/><Group><Nodo/></Group><x/></M-Bus_Network>") << false
        << QStringLiteral("#1514<M-Bus_Network> with <x>");
}

void TestMBusEditor::importRefused()
{
    QFETCH(QByteArray, chosen);
    QFETCH(bool, answerNo);
    QFETCH(QString, error);
    Project p(1, mbus_test::sampleNetwork());
    const QByteArray before = fileBytes(p.path());
    const QString chosenPath = p.dir.filePath(QStringLiteral("chosen.xml"));
    writeFile(chosenPath, chosen);
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames = {chosenPath};
    if (answerNo)
        dialogs.answers = {platform::DialogService::Answer::No};
    click(w, "Btn_Import");
    // A file that is refused is refused before the overwrite question.
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), answerNo ? QStringList{"#326"} : QStringList());
    // Either the question or one error, not both: with No the user has decided and needs no
    // further message.
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), answerNo ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{error});
    QCOMPARE(fileBytes(p.path()), before);
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 2);
    // The window still shows what it held before, so the chosen file was judged apart from the
    // open network.
    QCOMPARE(networkBytes(w.network(), 1), before);
}

void TestMBusEditor::importSameFile()
{
    Project p(1, mbus_test::sampleNetwork());
    const QByteArray before = fileBytes(p.path());
    const QString link = p.dir.filePath(QStringLiteral("link.xml"));
    QVERIFY(QFile::link(p.path(), link));
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    // The project's own file is chosen by its path and through a link. Both lead to the same file,
    // and copying it onto itself could empty it.
    for (const QString &chosen : {p.path(), link}) {
        dialogs.fileNames = {chosen};
        click(w, "Btn_Import");
        QCOMPARE(fileBytes(p.path()), before);
        // The link must not have taken the place of the real file.
        QVERIFY(!QFileInfo(p.path()).isSymLink());
        QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 2);
    }
    QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    QVERIFY(dialogs.texts(QStringLiteral("confirm")).isEmpty()); // nothing to replace
}

// The copy is owner-only for model 21 and whenever it holds a wireless key.
void TestMBusEditor::importCopies_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("fileModel"); // the model that wrote the chosen file
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("ownerOnly");
    QTest::newRow("model 1") << 1 << 1 << false << false << false;
    QTest::newRow("model 21") << 21 << 21 << false << false << true;
    QTest::newRow("keyed model-21 file into model 1") << 1 << 21 << true << false << true;
    QTest::newRow("no Nodo") << 1 << 1 << false << true << false;
}

void TestMBusEditor::importCopies()
{
    QFETCH(int, model);
    QFETCH(int, fileModel);
    QFETCH(bool, keyed);
    QFETCH(bool, empty);
    QFETCH(bool, ownerOnly);
    Project p(model, mbus_test::sampleNetwork());
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("other.xml"));
    MBusNetwork other{mbus_test::sampleNetwork()[1]};
    other[0].Description = QStringLiteral("Imported");
    if (keyed) {
        other[0].wMBus_En_Key = 1;
        other[0].wMBus_Key.fill(QStringLiteral("0x5A"));
    }
    // The trailing comment is something the editor's own writer would not produce, so equal bytes
    // show that the file was copied and not read and written again.
    const QByteArray bytes = empty ? QByteArray("<M-Bus_Network/>\n<!--x-->")
                                   : networkBytes(other, fileModel) + "\n<!-- kept as it is -->\n";
    writeFile(chosen, bytes);
    // The chosen file can be read by others. The copy for model 21, or one with a key, must not
    // take over that right.
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    dialogs.fileNames = {chosen};
    click(w, "Btn_Import");
    QCOMPARE(fileBytes(p.path()), bytes);
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), empty ? 0 : 1);
    if (!empty)
        QCOMPARE(w.tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("ID 12345678 - Imported"));
    const auto others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    // Tested in both directions: a file without keys for a wired model must stay readable by
    // others, so closing every copy would fail here too.
    QCOMPARE(bool(QFile(p.path()).permissions() & others), !ownerOnly);

    // Cancel after a further change keeps the imported file.
    select(w);
    type(w, "E_ID_Primary", QStringLiteral("77"));
    click(w, "Btn_Node");
    // Leaving is confirmed with Yes, as no answer is queued. It drops the added node, but the
    // import had already written the file and is not undone.
    click(w, "Btn_Cancel");
    QVERIFY(!w.isVisible());
    QCOMPARE(fileBytes(p.path()), bytes);
}

void TestMBusEditor::importCopyFails()
{
    Project p(1, {}, false);
    // The folder has something in it, so it cannot simply be removed to make room for the copy.
    QVERIFY(QDir().mkpath(p.path() + QStringLiteral("/inside"))); // a directory where the file should be
    const QString chosen = p.dir.filePath(QStringLiteral("chosen.xml"));
    writeFile(chosen, networkBytes(mbus_test::sampleNetwork(), 1));
    platform::ScriptedDialogs dialogs;
    TFMeter_Bus w(*p.ctx);
    w.show();
    dialogs.fileNames = {chosen};
    click(w, "Btn_Import");
    // Something already lies in the file's place, so the question comes first, and the copy fails
    // after the Yes.
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{"#326"});
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 2); // the show's, then the copy's
    QVERIFY(QFileInfo(p.path() + QStringLiteral("/inside")).isDir());
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 0);
}

// Import replaces the network shown: with a node added or typed and not
// saved it asks, also on a new configuration (no M_Bus.xml yet) and when the
// file chosen is M_Bus.xml itself; No keeps what the window shows.
void TestMBusEditor::importAsksForTheNetworkShown_data()
{
    QTest::addColumn<bool>("saved");    // the project has M_Bus.xml
    QTest::addColumn<QString>("change"); // "added", "typed" or none
    QTest::newRow("new configuration, node added") << false << "added";
    QTest::newRow("new configuration, node typed") << false << "typed";
    QTest::newRow("new configuration, nothing changed") << false << "";
    QTest::newRow("M_Bus.xml chosen, node added") << true << "added";
}

void TestMBusEditor::importAsksForTheNetworkShown()
{
    QFETCH(bool, saved);
    QFETCH(QString, change);
    // Without a saved file the sample network goes to a separate file to choose from, and the
    // project starts as a new configuration.
    Project p(1, mbus_test::sampleNetwork(), saved);
    const QString chosen = saved ? p.path() : p.dir.filePath(QStringLiteral("chosen.xml"));
    if (!saved)
        writeFile(chosen, networkBytes(mbus_test::sampleNetwork(), 1));
    TFMeter_Bus w(*p.ctx);
    w.show();
    platform::ScriptedDialogs dialogs;
    select(w);
    keyIn(ctl<QLineEdit>(w, "E_ID_Primary"), QStringLiteral("9"));
    if (change == QLatin1String("added"))
        click(w, "Btn_Node");
    else if (change.isEmpty())
        keyIn(ctl<QLineEdit>(w, "E_ID_Primary"), QStringLiteral("1"));
    // 1 or 0 for a new project, depending on whether the typed node was added, and 3 for the saved
    // one with its two nodes. No must leave this number as it is.
    const size_t shown = w.network().size();
    dialogs.fileNames = {chosen};
    dialogs.answers = {platform::DialogService::Answer::No};
    click(w, "Btn_Import");
    if (change.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(w.network().size(), size_t(2));
        return;
    }
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{"#326"});
    QVERIFY(dialogs.messages.back().dropsWork);
    QCOMPARE(w.network().size(), shown);
    QCOMPARE(ctl<QLineEdit>(w, "E_ID_Primary")->text(), QStringLiteral("9"));
    // After No a new configuration still has no file, so the import did not write anything ahead
    // of the question.
    QCOMPARE(QFileInfo::exists(p.path()), saved);
    // Yes: the file chosen is shown.
    dialogs.fileNames = {chosen};
    // No answer is left, so the question is answered Yes and the typed or added node gives way to
    // the chosen file.
    click(w, "Btn_Import");
    QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 2);
    QCOMPARE(networkBytes(w.network(), 1), networkBytes(mbus_test::sampleNetwork(), 1));
    QCOMPARE(fileBytes(p.path()), networkBytes(mbus_test::sampleNetwork(), 1));
}

// Supplies main with the application object that widgets need, runs the slots above, and is
// followed by the moc output because the class is declared in this source file and not in a
// header.
QTEST_MAIN(TestMBusEditor)
#include "tst_MBusEditor.moc"
