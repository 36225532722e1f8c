// The common frame of the table editors over a minimal description: opening,
// the safety questions, the row buttons, the file it writes and the options
// an editor's description may set.

#include "access/TableFile.h"
#include "core/ModelTable.h"
#include "core/XmlDocument.h"
#include "frame_fixture.h"
#include "../platform/window_fixtures.h"
#include "platform/ui/TextLimit.h"

#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace access;
using namespace tables_test;
using Answer = platform::DialogService::Answer;

namespace {

int savedRows(const QString &path)
{
    core::XmlDocument doc;
    if (core::XmlDocument::load(path, doc) != core::XmlDocument::LoadStatus::Ok)
        return -1;
    return int(doc.root().children().size());
}

// Note is a check box that opens ticked in every row, as an Enable column does.
EditorDesc withOpenValue()
{
    EditorDesc desc = frameDesc();
    desc.grids[0].columns[FrameCol::Note].kind = CellKind::CheckBox;
    desc.grids[0].columns[FrameCol::Note].openValue = QStringLiteral("Y");
    return desc;
}

// The answer to the one question a case asks.
void answerData()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(Answer::No);
    QTest::newRow("Yes") << int(Answer::Yes);
}

class HookedEditor : public TableEditor
{
public:
    using TableEditor::TableEditor;
    QVector<QPoint> changes;

protected:
    void cellChanged(int, int row, int col) override { changes.append(QPoint(row, col)); }
};

} // namespace

class tst_TableFrame : public QObject
{
    Q_OBJECT
private slots:
    // A list value is typed key by key; a stall of the test between two keys
    // (a loaded machine) must not end the typed name.
    void initTestCase() { QApplication::setKeyboardInputInterval(60000); }

    void okWritesRootCommentAndRowsUpToEmptyKey()
    {
        FrameFixture f;
        f.editor.FormShow();
        f.table().setRowTexts(1, {" a ", "1", "&<>\""});
        f.table().setRowTexts(2, {"b", "2", ""});
        f.click("Btn_OK");
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        QCOMPARE(Project::read(f.path()),
                 QByteArray("<Frame>\n"
                            "  <row Key=\" a \" Value=\"1\" Note=\"&amp;&lt;&gt;&quot;\"/>\n"
                            "  <row Key=\"b\" Value=\"2\" Note=\"\"/>\n</Frame>\n"
                            "<!--SW_VERSION = 1.200-->\n"));
    }

    void failingRuleShowsJoinedMessageAndWritesNothing()
    {
        FrameFixture f;
        f.editor.FormShow();
        f.table().setRowTexts(1, {"a", "1", ""});
        f.table().setRowTexts(2, {"b", "10", "kept"});
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList{"Error row 2: Value 0..9"});
        QVERIFY(!QFile::exists(f.path()));
        QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        QCOMPARE(f.table().cell(2, FrameCol::Note), QStringLiteral("kept"));
    }

    void cancelLeavesFileUntouched()
    {
        FrameFixture f;
        const QByteArray bytes = "<?xml version=\"1.0\"?>\n<Frame>\n  <row Key=\"k\"/>\n</Frame>\n";
        Project::write(f.path(), bytes);
        f.editor.FormShow();
        f.grid()->tableModel()->setCell(1, FrameCol::Note, QStringLiteral("changed"));
        f.click("Btn_Cancel");
        QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        QCOMPARE(Project::read(f.path()), bytes);
        // Reopening shows the file again, not the unconfirmed edit.
        f.editor.FormShow();
        QCOMPARE(f.table().cell(1, FrameCol::Note), QString());
    }

    // Cancel, Escape and the close box ask before an edit is dropped: No
    // keeps the window open with the edit, Yes closes it; untouched tables
    // close unasked. The file stays as it was.
    void closingWithEditsAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        for (const char *how : {"Escape", "close box", "Cancel"}) {
            QTest::addRow("%s, edited, No", how) << QString::fromLatin1(how) << true << int(Answer::No);
            QTest::addRow("%s, edited, Yes", how) << QString::fromLatin1(how) << true << int(Answer::Yes);
            QTest::addRow("%s, untouched", how) << QString::fromLatin1(how) << false << -1;
        }
    }
    void closingWithEditsAsks()
    {
        QFETCH(QString, how);
        QFETCH(bool, edited);
        QFETCH(int, answer);
        FrameFixture f;
        const QByteArray bytes = f.rowsFile("<row Key=\"k\" Value=\"1\" Note=\"\"/>");
        Project::write(f.path(), bytes);
        f.editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
        TableModel *model = f.grid()->tableModel();
        if (edited)
            QVERIFY(model->setData(model->index(TableModel::modelRow(1), FrameCol::Value), QStringLiteral("2"),
                                   Qt::EditRole));
        if (answer >= 0)
            f.dialogs.answers.push_back(Answer(answer));

        if (how == QLatin1String("Escape"))
            QTest::keyClick(f.grid(), Qt::Key_Escape);
        else if (how == QLatin1String("close box"))
            f.editor.close();
        else
            f.click("Btn_Cancel");

        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")),
                 edited ? QStringList{QStringLiteral("Do you want to exit without saving changes?")} : QStringList{});
        const bool closed = !edited || answer == int(Answer::Yes);
        QCOMPARE(f.editor.isVisible(), !closed);
        if (!closed)
            QCOMPARE(f.table().cell(1, FrameCol::Value), QStringLiteral("2"));
        QCOMPARE(Project::read(f.path()), bytes);
    }

    // The real question of a table editor holding an edit, answered by a
    // habitual key: Return (its default button) and Escape both keep the
    // window open with the edit; the question names what is dropped.
    void dropQuestionKeysKeepWork_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("key");
        for (const char *how : {"Escape", "Cancel"}) {
            QTest::addRow("%s, then Return", how) << QString::fromLatin1(how) << int(Qt::Key_Return);
            QTest::addRow("%s, then Escape", how) << QString::fromLatin1(how) << int(Qt::Key_Escape);
        }
    }
    void dropQuestionKeysKeepWork()
    {
        QFETCH(QString, how);
        QFETCH(int, key);
        FrameFixture f;
        platform::DialogService::install(nullptr); // the real boxes
        f.editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
        TableModel *model = f.grid()->tableModel();
        QVERIFY(model->setData(model->index(TableModel::modelRow(1), FrameCol::Value), QStringLiteral("2"),
                               Qt::EditRole));

        window_fixtures::KeyOnNextBox answer{Qt::Key(key)};
        if (how == QLatin1String("Escape"))
            QTest::keyClick(f.grid(), Qt::Key_Escape);
        else
            f.click("Btn_Cancel");

        QVERIFY(answer.opened);
        QCOMPARE(answer.text, QStringLiteral("Do you want to exit without saving changes?"));
        QVERIFY(f.editor.isVisible());
        QCOMPARE(f.table().cell(1, FrameCol::Value), QStringLiteral("2"));
        QVERIFY(!QFile::exists(f.path()));
    }

    // A text typed into a cell whose editor is still open is an edit too:
    // the close box asks, and No keeps the text in the table. An editor
    // opened and left as it was asks nothing.
    void closeBoxTakesOpenCellEditor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("typed") << QStringLiteral("25");
        QTest::newRow("untouched") << QString();
    }
    void closeBoxTakesOpenCellEditor()
    {
        QFETCH(QString, typed);
        FrameFixture f;
        Project::write(f.path(), f.rowsFile("<row Key=\"k\" Value=\"1\" Note=\"\"/>"));
        f.editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
        const QModelIndex cell = f.grid()->tableModel()->index(TableModel::modelRow(1), FrameCol::Value);
        f.grid()->setCurrentIndex(cell);
        f.grid()->edit(cell);
        auto *line = f.grid()->viewport()->findChild<QLineEdit *>();
        QVERIFY(line);
        if (!typed.isEmpty())
            line->setText(typed);
        f.dialogs.answers.push_back(Answer::No);
        f.editor.close();
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), typed.isEmpty() ? 0 : 1);
        QCOMPARE(f.editor.isVisible(), !typed.isEmpty());
        if (!typed.isEmpty())
            QCOMPARE(f.table().cell(1, FrameCol::Value), typed);
    }

    // Text typed in a cell whose editor is still open counts as an edit when
    // the close box is clicked; No keeps it in the table.
    void closeBoxTakesTextStillTyped()
    {
        FrameFixture f;
        f.editor.show();
        f.editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.editor));
        const QModelIndex cell = f.grid()->tableModel()->index(TableModel::modelRow(1), FrameCol::Note);
        f.grid()->setCurrentIndex(cell);
        f.grid()->edit(cell);
        auto *edit = f.grid()->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("typed"));
        f.dialogs.answers.push_back(Answer::No);
        f.editor.close();
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
        QVERIFY(f.editor.isVisible());
        QCOMPARE(f.table().cell(1, FrameCol::Note), QStringLiteral("typed"));
    }

    void rowsAfterEmptyKeyAsk_data()
    {
        answerData();
    }
    void rowsAfterEmptyKeyAsk()
    {
        QFETCH(int, answer);
        FrameFixture f;
        f.editor.FormShow();
        f.table().setRowTexts(1, {"one", "1", ""});
        f.table().setRowTexts(3, {"three", "3", ""});
        f.dialogs.answers.push_back(Answer(answer));
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), QStringList{"E23"});
        // Yes drops the rows typed after the empty one: No is the default
        // button and Escape's answer, as for every question that drops work.
        QVERIFY(f.dialogs.messages.back().dropsWork);
        QCOMPARE(savedRows(f.path()), Answer(answer) == Answer::No ? -1 : 1);
    }

    void insertIntoFullTable_data()
    {
        QTest::addColumn<QString>("lastKey");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("last row empty: no question") << "" << int(Answer::No) << false << true;
        QTest::newRow("last row in use, No") << "k10" << int(Answer::No) << true << false;
        QTest::newRow("last row in use, Yes") << "k10" << int(Answer::Yes) << true << true;
    }
    void insertIntoFullTable()
    {
        QFETCH(QString, lastKey);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, inserted);
        FrameFixture f(withOpenValue());
        f.editor.FormShow();
        for (int r = 1; r <= 9; ++r)
            f.table().setCell(r, FrameCol::Key, QStringLiteral("k%1").arg(r));
        f.table().setCell(10, FrameCol::Key, lastKey);
        f.dialogs.answers.push_back(Answer(answer));
        f.grid()->setCurrentCell(2, 2);
        f.click("Btn_InsRow");
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), asked ? QStringList{"E22"} : QStringList());
        QCOMPARE(f.table().cell(2, FrameCol::Key).isEmpty(), inserted);
        QCOMPARE(f.table().cell(2, FrameCol::Note), inserted ? QString() : QStringLiteral("Y"));
        QCOMPARE(f.table().cell(3, FrameCol::Key), QStringLiteral("k%1").arg(inserted ? 2 : 3));
    }

    void deleteAsksWithRowNumber()
    {
        FrameFixture f(withOpenValue());
        f.editor.FormShow();
        f.table().setCell(4, FrameCol::Key, QStringLiteral("four"));
        f.table().setCell(5, FrameCol::Key, QStringLiteral("five"));
        f.grid()->setCurrentCell(4, 3);
        f.dialogs.answers = {Answer::No, Answer::Yes};
        f.click("Btn_DelRow");
        QCOMPARE(f.table().cell(4, FrameCol::Key), QStringLiteral("four"));
        f.click("Btn_DelRow");
        QCOMPARE(f.table().cell(4, FrameCol::Key), QStringLiteral("five"));
        QCOMPARE(f.table().cell(10, FrameCol::Note), QString());
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), (QStringList{"Delete row 4", "Delete row 4"}));
    }

    // The copied flag is reset at every opening unless the editor keeps it;
    // the clipboard itself always survives.
    void copyFlagAcrossOpenings_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("reset") << false;
        QTest::newRow("kept") << true;
    }
    void copyFlagAcrossOpenings()
    {
        QFETCH(bool, keep);
        EditorDesc desc = frameDesc();
        desc.keepCopyFlags = keep;
        FrameFixture f(desc);
        f.editor.FormShow();
        f.table().setCell(1, FrameCol::Key, QStringLiteral("copied"));
        f.grid()->setCurrentCell(1, 2);
        f.click("Btn_CopyRow");
        f.editor.FormShow();
        f.grid()->setCurrentCell(2, 2);
        f.click("Btn_PasteRow");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), keep ? QStringList() : QStringList{"E1043"});
        QCOMPARE(f.table().cell(2, FrameCol::Key), keep ? QStringLiteral("copied") : QString());
        QCOMPARE(f.ctx.Row_Clipboard.size(), 3);
    }

    void moreRowsThanTheTable_data()
    {
        answerData();
    }
    void moreRowsThanTheTable()
    {
        QFETCH(int, answer);
        FrameFixture f;
        QByteArray rows;
        for (int i = 1; i <= 12; ++i)
            rows += "<row Key=\"k" + QByteArray::number(i) + "\" Value=\"1\"/>";
        const QByteArray bytes = f.rowsFile(rows);
        Project::write(f.path(), bytes);
        f.editor.FormShow();
        const QStringList notes = f.dialogs.texts(QStringLiteral("information"));
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().startsWith(QLatin1String("2 ")), qPrintable(notes.first()));
        QCOMPARE(f.table().cell(10, FrameCol::Key), QStringLiteral("k10"));
        f.dialogs.answers.push_back(Answer(answer));
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
        QVERIFY(f.dialogs.messages.back().dropsWork); // Yes removes the rows not loaded
        if (Answer(answer) == Answer::No) {
            QCOMPARE(Project::read(f.path()), bytes);
            QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        } else {
            QCOMPARE(savedRows(f.path()), 10);
        }
    }

    void damagedFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray unclosed = "<Frame><row Key=\"k\"></Frame>";
        // Nested far deeper than any table file: refused like any damage, no crash.
        const QByteArray deep = "<Frame>" + QByteArray("<a>").repeated(1000000) + QByteArray("</a>").repeated(1000000)
                                + "</Frame>";
        QTest::newRow("unclosed row, No") << int(Answer::No) << unclosed;
        QTest::newRow("unclosed row, Yes") << int(Answer::Yes) << unclosed;
        QTest::newRow("a million deep, No") << int(Answer::No) << deep;
    }
    void damagedFile()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, bytes);
        FrameFixture f;
        Project::write(f.path(), bytes);
        f.editor.FormShow();
        const QStringList errors = f.dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(f.path()), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral("line 1")), qPrintable(errors.first()));
        QCOMPARE(f.table().cell(1, FrameCol::Key), QString());
        f.dialogs.answers.push_back(Answer(answer));
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
        QVERIFY(f.dialogs.messages.back().dropsWork); // Yes replaces the unread file
        if (Answer(answer) == Answer::No)
            QCOMPARE(Project::read(f.path()), bytes);
        else
            QVERIFY(Project::read(f.path()).contains("<Frame/>"));
    }

    void failedSaveKeepsWindowOpen()
    {
        FrameFixture f;
        QVERIFY(QDir().mkpath(f.path())); // a directory where the file should be
        f.editor.FormShow();
        f.dialogs.messages.clear();
        f.click("Btn_OK");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")).size(), 1);
        QCOMPARE(f.editor.result(), int(QDialog::Rejected));
    }

    // With the built-in English texts: the free entries 22 and 23 answer
    // with their own text while they are blank.
    // Creating builds no controls; Set_Lang then sets only the title, and the
    // first call that needs a control builds them with their texts.
    void controlsBuiltOnFirstNeed()
    {
        FrameFixture f;
        f.ctx.Language_Table.setText(900, QStringLiteral("Frame"));
        QVERIFY(f.editor.findChildren<QWidget *>().isEmpty());
        f.editor.Set_Lang();
        QCOMPARE(f.editor.windowTitle(), QStringLiteral("Frame"));
        QVERIFY(f.editor.findChildren<QWidget *>().isEmpty());
        QVERIFY(f.grid());
        QCOMPARE(f.editor.findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(), QStringLiteral("Frame"));
        QCOMPARE(f.editor.findChildren<AccessGrid *>().size(), 1);
    }

    // A header wider than its column widens the column, also when the
    // language changes after the grid was built.
    void longHeaderShownWhole()
    {
        access::EditorDesc d = frameDesc();
        d.grids[0].columns[FrameCol::Note].headerEntry = 910;
        FrameFixture f(d);
        f.ctx.Language_Table.setText(910, QStringLiteral("Note"));
        f.editor.Set_Lang();
        QHeaderView *header = f.grid()->horizontalHeader();
        const int shortWidth = f.grid()->columnWidth(FrameCol::Note);
        f.ctx.Language_Table.setText(910, QStringLiteral("A header text much wider than one column of the grid"));
        f.editor.Set_Lang();
        QVERIFY(f.grid()->columnWidth(FrameCol::Note) > shortWidth);
        QVERIFY(f.grid()->columnWidth(FrameCol::Note) >= header->sectionSizeHint(FrameCol::Note));
    }

    void frameTexts()
    {
        core::LanguageTable lang;
        lang.Load_English_Texts();
        QCOMPARE(frameText(lang, FrameText::LastRowInUse),
                 QStringLiteral("The last row is in use and will be lost. Do you want to continue?"));
        QCOMPARE(frameText(lang, FrameText::RowsAfterEmptyRow),
                 QStringLiteral("Rows after an empty row will not be saved. Do you want to continue?"));
        lang.setText(22, QStringLiteral("Translated"));
        QCOMPARE(frameText(lang, FrameText::LastRowInUse), QStringLiteral("Translated"));
    }

    // Row 2's key is blank, row 3's empty: what the file keeps under each rule.
    void keyRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("saved");
        QTest::newRow("trimmed") << int(KeyRule::Trimmed) << 1;
        QTest::newRow("raw") << int(KeyRule::Raw) << 2;
        QTest::newRow("none: all rows") << int(KeyRule::None) << 10;
    }
    void keyRule()
    {
        QFETCH(int, rule);
        QFETCH(int, saved);
        EditorDesc desc = frameDesc();
        desc.grids[0].keyRule = KeyRule(rule);
        desc.check = nullptr;
        FrameFixture f(desc);
        f.editor.FormShow();
        f.table().setRowTexts(1, {"a", "1", ""});
        f.table().setRowTexts(2, {" ", "2", ""});
        f.table().setRowTexts(4, {"d", "4", ""});
        f.dialogs.answers.push_back(Answer::Yes);
        f.click("Btn_OK");
        QCOMPARE(savedRows(f.path()), saved);
        // Only a rule that ends the table before row 4 asks about it.
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), saved < 4 ? 1 : 0);
    }

    void shapeOptions()
    {
        EditorDesc desc = frameDesc();
        desc.rowButtons = false;
        desc.ownerOnly = true;
        desc.modelVersions = {7};
        desc.grids[0].rowLabel = [](int row) { return QStringLiteral("R%1").arg(row); };
        FrameFixture f(desc);
        f.editor.ensureBuilt();
        QCOMPARE(f.editor.findChildren<QPushButton *>().size(), 2);
        f.editor.FormShow();
        QCOMPARE(f.table().cell(3, FrameCol::N), QStringLiteral("R3"));
        f.table().setRowTexts(1, {"a", "1", ""});
        f.click("Btn_OK");
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFile::permissions(f.path()) & (others | QFile::ReadOwner), QFile::ReadOwner);
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(*doc.trailingComment(), QStringLiteral("SW_VERSION = ") + core::model(7).version);
        QVERIFY(!doc.root().children().front().findAttribute(QStringLiteral("N")));
    }

    // A filled masked cell paints one fixed placeholder, whatever its text
    // and length, an empty one nothing; no tooltip. Its editor holds the
    // text behind a password echo that gives none to the clipboard.
    void maskedCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("painted");
        QTest::newRow("secret") << "secret" << true;
        QTest::newRow("long") << "abcdefghijklmnopqrstuvwxyz" << true;
        QTest::newRow("blank") << " " << true;
        QTest::newRow("empty") << "" << false;
    }
    void maskedCell()
    {
        QFETCH(QString, text);
        QFETCH(bool, painted);
        EditorDesc desc = frameDesc();
        desc.grids[0].columns[FrameCol::Note].kind = CellKind::Masked;
        desc.grids[0].columns[FrameCol::Note].maxLength = 8;
        FrameFixture f(desc);
        f.editor.FormShow();
        f.table().setRowTexts(1, {"a", "1", text});
        const TableModel *model = f.grid()->tableModel();
        const QModelIndex cell = model->index(TableModel::modelRow(1), FrameCol::Note);
        QCOMPARE(model->data(cell, Qt::DisplayRole),
                 painted ? QVariant(QStringLiteral("********")) : QVariant());
        QVERIFY(model->data(cell, Qt::ToolTipRole).isNull());
        QCOMPARE(model->data(cell, Qt::EditRole).toString(), text);

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        f.grid()->setCurrentIndex(cell);
        QTest::keySequence(f.grid(), QKeySequence::Copy); // the grid copies what it paints
        QCOMPARE(QGuiApplication::clipboard()->text(), painted ? QStringLiteral("********") : QStringLiteral("before"));
        f.grid()->edit(cell);
        auto *edit = f.grid()->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QVERIFY(edit->displayText() != text || text.isEmpty());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        edit->selectAll();
        edit->copy();
        edit->cut();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(edit->validator()); // the typing limit holds in masked cells too
        QTest::keyClick(edit, Qt::Key_Escape);
    }

    // A window destroyed while a cell is being edited: the edit's last
    // commit reaches no hook of the half-destroyed editor.
    void destroyedWhileEditing()
    {
        struct Watched : TableEditor
        {
            Watched(core::AppContext &ctx, int *after) : TableEditor(ctx, frameDesc()), m_after(after) {}
            ~Watched() override { m_gone = true; }
            void cellChanged(int, int, int) override { *m_after += m_gone ? 1 : 0; }
            int *m_after;
            bool m_gone = false;
        };
        FrameFixture f;
        int callsAfterDestruction = 0;
        auto *editor = new Watched(f.ctx, &callsAfterDestruction);
        editor->show();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        AccessGrid *grid = editor->grid(0);
        const QModelIndex cell = grid->tableModel()->index(TableModel::modelRow(1), FrameCol::Note);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *edit = grid->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("typed"));
        delete editor;
        QCOMPARE(callsAfterDestruction, 0);
    }

    // A masked cell with items still offers them while typing, and takes the one picked.
    void maskedCellOffersItems()
    {
        EditorDesc desc = frameDesc();
        desc.grids[0].columns[FrameCol::Note].kind = CellKind::Masked;
        desc.grids[0].columns[FrameCol::Note].items = {"alpha", "beta"};
        FrameFixture f(desc);
        f.editor.show();
        f.editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.editor));
        const QModelIndex cell = f.grid()->tableModel()->index(TableModel::modelRow(1), FrameCol::Note);
        f.grid()->setCurrentIndex(cell);
        f.grid()->edit(cell);
        auto *edit = f.grid()->findChild<QLineEdit *>();
        QVERIFY(edit && edit->completer());
        QTest::keyClicks(edit, QStringLiteral("x"));
        QVERIFY(edit->completer()->popup()->isVisible());
        QCOMPARE(edit->completer()->popup()->model()->rowCount(), 2);
        QAbstractItemView *popup = edit->completer()->popup();
        const QModelIndex beta = popup->model()->index(1, 0);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(beta).center());
        QCOMPARE(edit->text(), QStringLiteral("beta"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClick(edit, Qt::Key_Escape);
    }

    // A paste longer than its cell allows is refused whole and says so, in
    // every kind of text cell; a cell without a limit of its own holds what a
    // line edit holds (32767 characters), never a cut paste. A paste that
    // fits is taken; a typed character beyond the limit is refused unsaid.
    void pasteLongerThanItsCell_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("pasted"); // characters pasted after "ab"; -1: "123456789" typed
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("limit"); // the limit the message names; 0: no message
        const int text = int(CellKind::Text);
        const QString x6 = QString(6, QLatin1Char('x'));
        QTest::newRow("text cell, paste over its limit") << text << 8 << 7 << "ab" << 8;
        QTest::newRow("text cell, paste that fits") << text << 8 << 6 << "ab" + x6 << 0;
        QTest::newRow("text cell, typed beyond its limit") << text << 8 << -1 << "ab123456" << 0;
        QTest::newRow("text cell without a limit, 100,000") << text << 0 << 100000 << "ab" << 32767;
        QTest::newRow("text cell without a limit, 32,765") << text << 0 << 32765 << "ab" + QString(32765, 'x') << 0;
        QTest::newRow("masked cell, paste over its limit") << int(CellKind::Masked) << 8 << 20 << "ab" << 8;
        QTest::newRow("combo cell, paste over its limit") << int(CellKind::Combo) << 3 << 2 << "ab" << 3;
    }

    void pasteLongerThanItsCell()
    {
        QFETCH(int, kind);
        QFETCH(int, maxLength);
        QFETCH(int, pasted);
        QFETCH(QString, kept);
        QFETCH(int, limit);
        EditorDesc desc = frameDesc();
        ColumnDesc &note = desc.grids[0].columns[FrameCol::Note];
        note.kind = CellKind(kind);
        note.maxLength = maxLength;
        FrameFixture f(desc);
        f.editor.FormShow();
        f.table().setCell(1, FrameCol::Note, QStringLiteral("ab"));
        const QModelIndex cell = f.grid()->tableModel()->index(TableModel::modelRow(1), FrameCol::Note);
        f.grid()->setCurrentIndex(cell);
        f.grid()->edit(cell);
        auto *combo = f.grid()->findChild<QComboBox *>();
        QLineEdit *edit = combo ? combo->lineEdit() : f.grid()->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->end(false);
        if (pasted < 0) {
            QTest::keyClicks(edit, QStringLiteral("123456789"));
        } else {
            QGuiApplication::clipboard()->setText(QString(pasted, QLatin1Char('x')));
            edit->paste();
        }
        f.grid()->setCurrentCell(2, FrameCol::Key); // commits and closes the editor
        QCoreApplication::processEvents();
        QCOMPARE(f.table().cell(1, FrameCol::Note), kept);
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 limit ? QStringList{platform::pasteRefusal(f.ctx.Language_Table, limit)} : QStringList());
    }

    // Typing in a combo cell stops at its limit, unsaid; a longer stored text is kept.
    void comboTypingLimit()
    {
        EditorDesc desc = frameDesc();
        ColumnDesc &note = desc.grids[0].columns[FrameCol::Note];
        note.kind = CellKind::Combo;
        note.items = {"x", "y"};
        note.maxLength = 3;
        FrameFixture f(desc);
        f.editor.FormShow();
        f.table().setCell(1, FrameCol::Note, QStringLiteral("abcdef"));
        const auto editCell = [&f](int row) {
            const QModelIndex cell = f.grid()->tableModel()->index(TableModel::modelRow(row), FrameCol::Note);
            f.grid()->setCurrentIndex(cell);
            f.grid()->edit(cell);
            return f.grid()->findChild<QComboBox *>();
        };
        QComboBox *combo = editCell(1);
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("abcdef"));
        f.grid()->setCurrentCell(2, FrameCol::Key); // closes the editor
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        combo = editCell(2);
        QVERIFY(combo);
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("12345"));
        QCOMPARE(combo->currentText(), QStringLiteral("123"));
        // Keys the combo box hands to its line edit are typed keys too:
        // stopped at the limit without a word.
        QTest::keyClicks(combo, QStringLiteral("45"));
        QCOMPARE(combo->currentText(), QStringLiteral("123"));
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList());
    }

    // Text typed into a list cell picks the item it names; a typed number
    // that is no item is refused and the cell keeps what it held, never
    // another number that starts like it. Words are found by their start.
    void typedListValue_data()
    {
        QTest::addColumn<QStringList>("items"); // the leading words before the numbers, or the words
        QTest::addColumn<int>("numbers");       // the numbers 0 .. numbers-1 after the words; -1: none
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");

        const QStringList none;
        QTest::newRow("65535 into a position") << none << 1439 << "7" << "65535" << "7";
        QTest::newRow("655 into a position") << none << 1439 << "7" << "655" << "655";
        QTest::newRow("1439 into an empty position") << none << 1439 << "" << "1439" << "";
        QTest::newRow("6000 into an offset") << QStringList{"None"} << 6000 << "None" << "6000" << "None";
        QTest::newRow("n for None") << QStringList{"None"} << 6000 << "12" << "n" << "None";
        QTest::newRow("h for Holding Register")
            << QStringList{"Coil Status", "Input Status", "Holding Register", "Input Register"} << -1 << "" << "h"
            << "Holding Register";
        QTest::newRow("2.0b for the 29-bit type")
            << QStringList{"2.0A (11 bits)", "2.0B (29 bits)"} << -1 << "2.0A (11 bits)" << "2.0b" << "2.0B (29 bits)";
    }
    void typedListValue()
    {
        QFETCH(QStringList, items);
        QFETCH(int, numbers);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        EditorDesc desc = frameDesc();
        ColumnDesc &note = desc.grids[0].columns[FrameCol::Note];
        note.kind = CellKind::List;
        if (numbers >= 0) {
            note.numberItems = numbers;
            note.leadingItems = items;
        } else {
            note.items = items;
        }
        FrameFixture f(desc);
        f.editor.show();
        f.editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.editor));
        f.grid()->tableModel()->setCell(1, FrameCol::Note, before);
        f.grid()->setFocus();
        f.grid()->setCurrentCell(1, FrameCol::Note);
        QTest::keyClicks(f.grid(), typed.left(1)); // opens the cell's list and is its first key
        auto *combo = f.grid()->findChild<QComboBox *>();
        QVERIFY(combo);
        QTest::keyClicks(combo, typed.mid(1));
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_VERIFY(!f.grid()->findChild<QComboBox *>());
        QCOMPARE(f.table().cell(1, FrameCol::Note), after);
    }

    void numberListWithLeadingWords()
    {
        NumberListModel list(6000, {QStringLiteral("None")});
        QCOMPARE(list.rowCount(), 6001);
        QCOMPARE(list.index(0).data().toString(), QStringLiteral("None"));
        QCOMPARE(list.index(1).data().toString(), QStringLiteral("0"));
        QCOMPARE(list.index(6000).data().toString(), QStringLiteral("5999"));
        QCOMPARE(list.find(QStringLiteral("None")), 0);
        QCOMPARE(list.find(QStringLiteral("5999")), 6000);
        QCOMPARE(list.find(QStringLiteral("6000")), -1);
    }

    // The hook sees the user's cell changes, not the opening's load.
    void cellChangedHook()
    {
        Project p(7);
        Project::write(p.dir.path() + QStringLiteral("/Frame.xml"), "<Frame><row Key=\"k\"/></Frame>");
        platform::ScriptedDialogs dialogs;
        HookedEditor editor(p.ctx, frameDesc());
        editor.FormShow();
        QVERIFY(editor.changes.isEmpty());
        TableModel *model = editor.grid(0)->tableModel();
        model->setData(model->index(1, FrameCol::Value), QStringLiteral("5"));
        QCOMPARE(editor.changes, (QVector<QPoint>{QPoint(2, FrameCol::Value)}));
    }
};

QTEST_MAIN(tst_TableFrame)
#include "tst_TableFrame.moc"
