// The template editor window: showing, the row buttons, the CSV import into
// the tables and Create Template through the name dialog, with the written
// file read back and checked by xmllint.

#include "access/TableData.h"
#include "access/EditorDesc.h"
#include "access/ui/AccessGrid.h"
#include "core/AppContext.h"
#include "mbus/DeviceTemplate.h"
#include "mbus/ui/UTemplate_Creation.h"
#include "platform/ui/DialogService.h"
#include "shell/ui/UNew_Project.h"
#include "file_fixtures.h"
#include "xmllint_check.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using Answer = platform::DialogService::Answer;

namespace {

const QString Fixtures = QStringLiteral(MELVASTRIN_FIXTURES) + QStringLiteral("/templates/");

// A gateway-edition context with the built-in English texts.
struct Context : core::AppContext
{
    explicit Context(int model = 1001) : core::AppContext(model) { Language_Table.Load_English_Texts(); }
};

struct Fixture
{
    explicit Fixture(int model = 1001) : ctx(model), editor(ctx), names(ctx)
    {
        ctx.paths.Template_Dir = dir.filePath("TEMPLATE");
        QDir().mkpath(ctx.paths.Template_Dir);
        editor.setTemplateNameDialog([this] { return names.askTemplateName(); });
        editor.show();
    }

    void click(const char *name) { editor.findChild<QPushButton *>(QLatin1String(name))->click(); }
    access::TableData &objects() { return editor.ACG_BACnet()->tableModel()->table(); }
    access::TableData &requests() { return editor.ACG_MBus()->tableModel()->table(); }
    void page(int index) { editor.pageControl()->setCurrentIndex(index); }

    // Imports a file into the table of a page, answering Yes to overwriting
    // where the table holds rows (an empty one is filled unasked).
    void import(int pageIndex, const QString &file)
    {
        page(pageIndex);
        dialogs.fileNames.push_back(file);
        dialogs.answers.push_back(Answer::Yes);
        click("Btn_Import");
        dialogs.answers.clear();
    }

    // The name dialog answers OK with this name; a null name cancels it.
    void nameDialogTypes(const QString &name)
    {
        dialogs.onExec = [this, name](QDialog *d) -> int {
            typeForms.append(names.Type_Form);
            if (d != &names || name.isNull())
                return QDialog::Rejected;
            names.findChild<QLineEdit *>("E_New_Proj")->setText(name);
            names.setResult(QDialog::Rejected); // as exec() starts
            names.Btn_OKClick();
            return names.result();
        };
    }

    QStringList templateFiles() const { return QDir(ctx.paths.Template_Dir).entryList(QDir::Files); }

    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Context ctx;
    mbus::TFTemplate_Creation editor;
    shell::ui::TFNew_Project names;
    QList<int> typeForms;
};

} // namespace

class TestTemplateCreation : public QObject
{
    Q_OBJECT

private slots:
    void showing();
    void createFromImportedFiles();
    void nothingWritten_data();
    void nothingWritten();
    void frameZeroRowsKeptOnYes();
    void rowsWithoutValueAsked_data();
    void rowsWithoutValueAsked();
    void importRefusedLeavesTheTable();
    void importReplacesTheTable();
    void importIntoEmptyTableAsksNothing();
    void rowButtons();
    void closingAsksForUnsavedRows_data();
    void closingAsksForUnsavedRows();
};

void TestTemplateCreation::showing()
{
    Context ctx;
    mbus::TFTemplate_Creation editor(ctx);
    QCOMPARE(editor.size(), QSize(1083, 337));
    QCOMPARE(editor.windowTitle(), QString("Template Creation"));
    // Filled when shown, not when created.
    QCOMPARE(editor.ACG_BACnet()->tableModel()->gridRowCount(), 0);
    QCOMPARE(editor.findChildren<QPushButton *>().size(), 8);
    QCOMPARE(editor.findChild<QPushButton *>("Btn_Import")->toolTip(), QString("Import CSV file in Template Table"));

    const access::TableModel *objects = editor.ACG_BACnet()->tableModel();
    const access::TableModel *requests = editor.ACG_MBus()->tableModel();
    QCOMPARE(objects->colCount(), 13);
    QCOMPARE(requests->colCount(), 8);
    QCOMPARE(objects->headerData(12, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Description"));
    QCOMPARE(objects->hint(1), ctx.lang(1441));
    QCOMPARE(objects->hint(0), QString());
    QCOMPARE(requests->hint(0), ctx.lang(1453));
    QCOMPARE(requests->hint(7), ctx.lang(1460));

    editor.show();
    QVERIFY(!(requests->flags(requests->index(0, 3)) & Qt::ItemIsEditable));
    QVERIFY(objects->flags(objects->index(0, 3)) & Qt::ItemIsEditable);
    editor.ACG_BACnet()->tableModel()->setCell(5, 3, "x");
    editor.pageControl()->setCurrentIndex(1);
    editor.hide();
    editor.show();
    QCOMPARE(objects->gridRowCount(), 2000);
    QCOMPARE(requests->gridRowCount(), 2000);
    QCOMPARE(objects->cell(5, 3), QString());
    QCOMPARE(objects->cell(2000, 0), QString("2000"));
    QCOMPARE(editor.pageControl()->currentIndex(), 0);
}

void TestTemplateCreation::createFromImportedFiles()
{
    Fixture f;
    f.import(0, Fixtures + "objects.csv");
    f.import(1, Fixtures + "requests.csv");
    QVERIFY2(f.dialogs.texts("error").isEmpty(), qPrintable(f.dialogs.texts().join('\n')));
    QCOMPARE(f.objects().cell(4, 12), QString(""));
    QCOMPARE(f.requests().cell(2, 0), QString("2"));

    f.nameDialogTypes("Heat meter");
    f.click("Btn_Create");
    QVERIFY2(f.dialogs.texts("error").isEmpty(), qPrintable(f.dialogs.texts().join('\n')));
    QCOMPARE(f.typeForms, QList<int>{1});
    QCOMPARE(f.names.Type_Form, 0);
    QCOMPARE(f.templateFiles(), QStringList{"Heat meter.xml"});
    QVERIFY(f.editor.isVisible());
    const QString file = f.ctx.paths.Template_Dir + "/Heat meter.xml";
    QCOMPARE(f.dialogs.texts("information"), QStringList{"Template written: " + QDir::toNativeSeparators(file)});

    const auto doc = core::XmlDocument::parse(mbus_test::readFile(file));
    QVERIFY(doc);
    QVERIFY(!doc->trailingComment());
    const core::XmlElement &root = doc->root();
    QCOMPARE(root.name(), QString("Template"));
    QCOMPARE(root.child("Device_Type")->childText("Type"), QString("0"));
    const auto &vars = root.child("List_Variables")->children();
    QCOMPARE(vars.size(), size_t(4));
    QCOMPARE(vars.at(2).childText("Units"), QString("95"));
    QCOMPARE(vars.at(2).child("Frame")->children().size(), size_t(2));
    QCOMPARE(vars.at(2).child("Frame")->children().at(1).text(), QString("11"));
    QCOMPARE(vars.at(2).childText("Description"), QString::fromUtf8("Flow °C"));
    QCOMPARE(vars.at(2).childText("ON_Split4"), QString("' T"));
    QVERIFY(vars.at(3).child("Frame")->children().empty());
    QCOMPARE(vars.at(3).childText("Units"), QString("62"));
    QCOMPARE(vars.at(3).childText("Dimension"), QString("4"));
    const auto &requests = root.child("List_Requests")->children();
    QCOMPARE(requests.size(), size_t(2));
    QCOMPARE(requests.at(1).childText("Step"), QString("2"));
    QCOMPARE(requests.at(1).child("Frame")->children().size(), size_t(5));

    // Read for a device: the two status rows and the two data rows, the
    // first with its frame as text.
    const auto tpl = mbus::loadDeviceTemplate(f.ctx.paths.Template_Dir, "Heat meter.xml");
    QVERIFY(tpl);
    QCOMPARE(tpl->Variables.size(), 4);
    QCOMPARE(tpl->statusRows(), qsizetype(2));
    QCOMPARE(mbus::frameText(tpl->Variables.at(2).Frame), QString("68 0B "));

    QString error;
    QCOMPARE(mbus_test::xmllintXPath(file, "count(/Template/List_Variables/Var)", &error), QString("4"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(mbus_test::xmllintXPath(file, "count(/Template/List_Requests/Request)", &error), QString("2"));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The same name again is refused by the name dialog, and nothing changes.
    f.dialogs.messages.clear();
    f.click("Btn_Create");
    QCOMPARE(f.dialogs.texts("error"), QStringList{f.ctx.lang(1605)});
    QCOMPARE(f.names.Type_Form, 0);
}

void TestTemplateCreation::nothingWritten_data()
{
    QTest::addColumn<QString>("frameRow3"); // the Frame cell of row 3; row 4 holds a row
    QTest::addColumn<QString>("name");      // null: the name dialog is cancelled
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("question");  // the text of a confirm
    const Context ctx;
    QTest::newRow("gap answered No") << "" << "T" << QStringList{"confirm"}
                                     << access::frameText(ctx.Language_Table, access::FrameText::RowsAfterEmptyRow);
    QTest::newRow("frame 0 after the status rows answered No")
        << "0" << "T" << QStringList{"confirm"} << ctx.lang(1583) + "3";
    QTest::newRow("name dialog cancelled") << "1" << QString() << QStringList() << QString();
    QTest::newRow("check failed") << "x" << "T" << QStringList{"error"} << QString();
}

void TestTemplateCreation::nothingWritten()
{
    QFETCH(QString, frameRow3);
    QFETCH(QString, name);
    QFETCH(QStringList, messages);
    QFETCH(QString, question);
    Fixture f;
    for (int r = 1; r <= 4; ++r)
        f.objects().setRowTexts(r, {r <= 2 ? "0" : "1", QString::number(r), "4", "0", "2", "0", "0", "", "", "0",
                                    QStringLiteral("T%1xx'yy'zzz'").arg(r), ""});
    f.objects().setCell(3, 1, frameRow3);
    f.dialogs.answers.push_back(Answer::No);
    f.nameDialogTypes(name);
    f.click("Btn_Create");

    QStringList kinds;
    for (const auto &m : f.dialogs.messages)
        kinds << m.kind;
    QCOMPARE(kinds, messages);
    if (kinds == QStringList{"confirm"}) {
        QCOMPARE(f.dialogs.messages.front().text, question);
        // Yes on the gap question drops the rows after it: No is its default.
        QCOMPARE(f.dialogs.messages.front().dropsWork,
                 question == access::frameText(f.ctx.Language_Table, access::FrameText::RowsAfterEmptyRow));
    }
    QVERIFY(f.templateFiles().isEmpty());
    QCOMPARE(f.names.Type_Form, 0);
}

// Frame 0 beyond the status rows, answered Yes: the rows are kept in the
// file (they give a device nothing), and a device takes only the row of
// frame 1 as its variable.
void TestTemplateCreation::frameZeroRowsKeptOnYes()
{
    Fixture f;
    for (int r = 1; r <= 4; ++r)
        f.objects().setRowTexts(r, {r == 4 ? "1" : "0", "0", "4", "0", "2", "0", "0", "", "", "0", QStringLiteral("T%1xx'yy'zzz'").arg(r), ""});
    f.nameDialogTypes("Zero");
    f.click("Btn_Create");
    QCOMPARE(f.dialogs.texts("confirm"), QStringList{f.ctx.lang(1583) + "3"});
    QCOMPARE(f.templateFiles(), QStringList{"Zero.xml"});
    const auto tpl = mbus::loadDeviceTemplate(f.ctx.paths.Template_Dir, "Zero.xml");
    QVERIFY(tpl);
    QCOMPARE(tpl->Variables.size() - tpl->statusRows(), 1);
}

void TestTemplateCreation::rowsWithoutValueAsked_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("answer");     // Yes, No; empty: nothing asked
    QTest::addColumn<bool>("written");
    QTest::newRow("1002 answered No") << 1002 << "No" << false;
    QTest::newRow("1003 answered Yes") << 1003 << "Yes" << true;
    QTest::newRow("1001 carries every type") << 1001 << "" << true;
}

// On the models whose field bus carries only types 2, 13 and 23, data rows of
// other types (type 0 is the first the editor offers) are named before writing.
void TestTemplateCreation::rowsWithoutValueAsked()
{
    QFETCH(int, model);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    Fixture f(model);
    const QStringList types = {"2", "2", "0", "13", "3"};
    for (int r = 1; r <= 5; ++r)
        f.objects().setRowTexts(r, {r <= 2 ? "0" : "1", QString::number(r), "4", "0", types.at(r - 1), "0", "0", "",
                                    "", "0", QStringLiteral("T%1xx'yy'zzz'").arg(r), ""});
    if (!answer.isEmpty())
        f.dialogs.answers.push_back(answer == "Yes" ? Answer::Yes : Answer::No);
    f.nameDialogTypes("Types");
    f.click("Btn_Create");
    QCOMPARE(f.dialogs.texts("confirm"),
             answer.isEmpty() ? QStringList() : QStringList{f.ctx.lang(1584) + "3, 5"});
    QCOMPARE(f.templateFiles(), written ? QStringList{"Types.xml"} : QStringList());
}

void TestTemplateCreation::importRefusedLeavesTheTable()
{
    Fixture f;
    f.objects().setCell(1, 1, "kept");
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.csv");
    QVERIFY(mbus_test::writeFile(file, "h\n0;0\n1;2;3;4;5;6;7;8;9;10;11;12;13\n"));
    f.import(0, file);
    QCOMPARE(f.dialogs.texts("error"), QStringList{"Error! Too many fields in line 3"});
    QCOMPARE(f.objects().cell(1, 1), QString("kept"));

    // A file that does not exist is refused before any question.
    f.dialogs.messages.clear();
    f.dialogs.answers.clear();
    f.dialogs.fileNames.push_back(dir.filePath("none.csv"));
    f.click("Btn_Import");
    QCOMPARE(f.dialogs.texts(), QStringList{f.ctx.lang(1491)});
}

void TestTemplateCreation::importReplacesTheTable()
{
    Fixture f;
    f.requests().setCell(1, 7, "stale");
    f.requests().setCell(10, 1, "stale");
    f.import(1, Fixtures + "requests.csv");
    QCOMPARE(f.dialogs.texts("confirm"), QStringList{f.ctx.lang(1490)});
    QCOMPARE(f.requests().rowTexts(1), (QStringList{"1", "5", "105BFE5916", "3", "229", "2", "2"}));
    QCOMPARE(f.requests().cell(10, 1), QString());

    // No keeps the table.
    f.dialogs.fileNames.push_back(Fixtures + "objects.csv");
    f.dialogs.answers.push_back(Answer::No);
    f.click("Btn_Import");
    QCOMPARE(f.requests().cell(1, 3), QString("105BFE5916"));
}

// Only rows the table holds are asked for: an empty table is filled at
// once, even beside a table that holds rows on the other page.
void TestTemplateCreation::importIntoEmptyTableAsksNothing()
{
    Fixture f;
    f.objects().setCell(1, 1, "kept");
    f.page(1);
    f.dialogs.fileNames.push_back(Fixtures + "requests.csv");
    f.dialogs.answers.push_back(Answer::No);
    f.click("Btn_Import");
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.requests().rowTexts(1), (QStringList{"1", "5", "105BFE5916", "3", "229", "2", "2"}));
    QCOMPARE(f.objects().cell(1, 1), QString("kept"));
}

void TestTemplateCreation::rowButtons()
{
    Fixture f;
    f.objects().setRowTexts(1, {"0", "1"});
    f.objects().setRowTexts(2000, {"9"});
    f.editor.ACG_BACnet()->setCurrentCell(1, 3);

    // Copy in the objects table, Paste in the requests table: refused.
    f.click("Btn_CopyRow");
    f.page(1);
    f.click("Btn_PasteRow");
    QCOMPARE(f.dialogs.texts("error"), QStringList{f.ctx.lang(1043)});
    QCOMPARE(f.requests().cell(1, 1), QString());

    // Insert with the last row in use asks first; No keeps the table.
    f.page(0);
    f.dialogs.messages.clear();
    f.dialogs.answers = {Answer::No};
    f.click("Btn_InsRow");
    QCOMPARE(f.dialogs.texts(),
             QStringList{access::frameText(f.ctx.Language_Table, access::FrameText::LastRowInUse)});
    QCOMPARE(f.objects().cell(1, 1), QString("0"));

    // Delete asks with the row number.
    f.dialogs.messages.clear();
    f.click("Btn_DelRow");
    QCOMPARE(f.dialogs.texts(), QStringList{f.ctx.lang(1488) + "1"});
    QCOMPARE(f.objects().cell(1, 1), QString());
    QCOMPARE(f.objects().cell(1999, 1), QString("9"));

    // Erase asks, then empties the table of the active page only.
    f.requests().setCell(3, 2, "x");
    f.dialogs.messages.clear();
    f.click("Btn_Erase");
    QCOMPARE(f.dialogs.texts(), QStringList{f.ctx.lang(1489)});
    QCOMPARE(f.objects().cell(1999, 1), QString());
    QCOMPARE(f.requests().cell(3, 2), QString("x"));
}

// Cancel, Escape and the close box ask before typed or imported rows are
// dropped; No keeps the window and its rows. Untouched tables, and tables
// written as a template since, close unasked.
void TestTemplateCreation::closingAsksForUnsavedRows_data()
{
    QTest::addColumn<QString>("rows"); // "typed", "imported", "created" or "untouched"
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("asks");
    for (const char *how : {"Escape", "close box", "Cancel"}) {
        QTest::addRow("typed, %s", how) << "typed" << how << true;
        QTest::addRow("untouched, %s", how) << "untouched" << how << false;
    }
    QTest::newRow("imported, close box") << "imported" << "close box" << true;
    QTest::newRow("created, close box") << "created" << "close box" << false;
}

void TestTemplateCreation::closingAsksForUnsavedRows()
{
    QFETCH(QString, rows);
    QFETCH(QString, how);
    QFETCH(bool, asks);
    Fixture f;
    access::TableModel *model = f.editor.ACG_BACnet()->tableModel();
    if (rows == "typed") {
        QVERIFY(model->setData(model->index(access::TableModel::modelRow(1), 1), "1", Qt::EditRole));
    } else if (rows != "untouched") {
        f.import(0, Fixtures + "objects.csv");
        f.import(1, Fixtures + "requests.csv");
        if (rows == "created") {
            f.nameDialogTypes("Heat meter");
            f.click("Btn_Create");
            QCOMPARE(f.templateFiles(), QStringList{"Heat meter.xml"});
        }
    }
    f.dialogs.messages.clear();
    const QString typedCell = model->cell(1, 1);
    f.dialogs.answers.push_back(Answer::No);
    if (how == "Escape")
        QTest::keyClick(f.editor.ACG_BACnet(), Qt::Key_Escape);
    else if (how == "close box")
        f.editor.close();
    else
        f.click("Btn_Cancel");
    QCOMPARE(f.dialogs.texts("confirm"),
             asks ? QStringList{"Do you want to exit without saving changes?"} : QStringList{});
    QCOMPARE(f.editor.isVisible(), asks);
    QCOMPARE(model->cell(1, 1), typedCell);
    if (!asks)
        return;
    // Yes drops them.
    f.dialogs.answers.push_back(Answer::Yes);
    f.editor.close();
    QVERIFY(!f.editor.isVisible());
}

QTEST_MAIN(TestTemplateCreation)
#include "tst_TemplateCreation.moc"
