/*
 * Drives the engineering unit picker through its own controls and compares the unit code, the list
 * text and the label it shows. A category fills the unit list, a chosen item is taken over into
 * the edit field as a code, and the label names that code. The same path runs with the handlers
 * called directly, inside a scripted modal call of pick, and in a shown window that is then
 * closed. Scripted dialogs are set up before the picker runs, so that no question waits for a
 * user.
 */
#include <QtTest>

#include "access/EditorDesc.h"
#include "access/ui/UBACnet_Eng_Unit.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace access;

namespace {

// Picks a unit as a user would, with item counted from 1, so item 12 selects index 11. ensureBuilt
// has to come first because the combo boxes are used right after it. A category that is not listed
// gives index -1, which clears the selection instead of failing here.
void choose(TFBACnet_Eng_Unit &picker, const QString &category, int item)
{
    picker.ensureBuilt();
    picker.CB_Select_Type->setCurrentIndex(picker.CB_Select_Type->findText(category));
    // Called by hand because setCurrentIndex does not emit the activated signal of a user's
    // choice. It must run before the unit is set, since the position counts within the new
    // category's list.
    picker.CB_Select_TypeSelect();
    picker.CB_Select_Unit->setCurrentIndex(item - 1);
    picker.Btn_Select_Eng_UnitClick();
}

} // namespace

// Qt Test runs the private slots by name. A slot with a partner ending in _data runs once per row
// of that partner, and QFETCH reads the columns of the current row.
class tst_EngUnitPicker : public QObject
{
    Q_OBJECT
private slots:
    void select_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("item"); // 1-based
        QTest::addColumn<QString>("itemText");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("label");
        // List text and label are separate columns because their spelling can differ for one unit:
        // the list says ohms-meters, the label for code 172 says ohm-meters.
        QTest::newRow("Electrical 12") << "Electrical" << 12 << "ohms-meters" << "172" << "-> ohm-meters";
        QTest::newRow("Other 10") << "Other" << 10 << "megajoules-per-square-meter" << "139"
                                  << "-> megajoules-hours-per-square-meter";
        QTest::newRow("Acceleration 1") << "Acceleration" << 1 << "meters-per-second-per-second" << "166"
                                        << "-> meters-per-second-per-second";
    }
    void select()
    {
        QFETCH(QString, category);
        QFETCH(int, item);
        QFETCH(QString, itemText);
        QFETCH(QString, unit);
        QFETCH(QString, label);
        // Declared before the picker, so it is destroyed after it and the context outlives the
        // dialog that was given it.
        tables_test::Project p(12);
        TFBACnet_Eng_Unit picker(p.ctx);
        choose(picker, category, item);
        QCOMPARE(picker.CB_Select_Unit->currentText(), itemText);
        QCOMPARE(picker.E_Selected_EU->text(), unit);
        QCOMPARE(picker.Label5->text(), label);
    }

    void protocol_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed"); // empty: picks Temperature, item 1
        QTest::addColumn<QString>("typedLabel"); // the label after typing
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty cell, Cancel") << "" << "-> unknown" << "" << "" << false << "";
        QTest::newRow("unit 95, OK after pick") << "95" << "-> no-units" << "" << "" << true << "62";
        // 0x5F is 5 * 16 + 15 = 95, hence the same label as for the cell 95. A unit is picked here
        // too, yet Cancel must return the cell in its original spelling.
        QTest::newRow("hexadecimal, Cancel") << "0x5F" << "-> no-units" << "" << "" << false << "0x5F";
        QTest::newRow("typed text is handed back") << "95" << "-> no-units" << "abc" << "-> unknown" << true << "abc";
        QTest::newRow("typed code named") << "" << "-> unknown" << "62" << "-> degrees-Celsius" << true << "62";
    }
    void protocol()
    {
        QFETCH(QString, cell);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, typedLabel);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        tables_test::Project p(12);
        platform::ScriptedDialogs dialogs;
        TFBACnet_Eng_Unit picker(p.ctx);
        QString seenLabel, labelAfterTyping;
        // Runs in place of the modal loop while pick is waiting, and its return value is the
        // dialog's result. The label is read before anything is changed, so it shows what the cell
        // alone produced.
        dialogs.onExec = [&](QDialog *) -> int {
            seenLabel = picker.Label5->text();
            if (typed.isEmpty()) {
                choose(picker, QStringLiteral("Temperature"), 1);
            } else {
                // Selects the old text so that the typed keys replace it; otherwise abc would be
                // mixed with the 95 already there.
                QTest::keyClick(picker.E_Selected_EU, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(picker.E_Selected_EU, typed);
                labelAfterTyping = picker.Label5->text();
            }
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // This call runs the lambda above, so the two label variables hold nothing useful before
        // it.
        QCOMPARE(TFBACnet_Eng_Unit::pick(picker, cell), result);
        QCOMPARE(seenLabel, label);
        if (!typed.isEmpty())
            QCOMPARE(labelAfterTyping, typedLabel); // the label follows the typed code
    }

    // With the built-in English texts, each control shows its own entry.
    void texts()
    {
        tables_test::Project p(12);
        p.ctx.Language_Table.Load_English_Texts();
        TFBACnet_Eng_Unit picker(p.ctx);
        // Compared before ensureBuilt, so the title has to be there without the controls.
        QCOMPARE(picker.windowTitle(), QStringLiteral("Select the BACnet Engineering Unit"));
        picker.ensureBuilt();
        const std::pair<const char *, const char *> expected[] = {
            {"L_SW_Code", "QS52332"},
            {"L_SW_Desc", "Select the BACnet Engineering Unit"},
            {"Label1", "Selected BACnet Engineering Unit"},
            {"Label2", "Select a New BACnet Engineering Unit"},
            {"Label3", "Select the Type"},
            {"Label4", "Select Unit"},
            {"Btn_OK", "OK"},
            {"Btn_Cancel", "Cancel"},
            {"Btn_Select_Eng_Unit", "Select Engineering Unit"},
        };
        for (const auto &[name, text] : expected) {
            const QWidget *w = picker.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            // Read as a property because labels and buttons share no base class with a text
            // method. A widget without such a property would give an empty string and fail the
            // comparison.
            const QString shown = w->property("text").toString();
            QCOMPARE(shown, QString::fromLatin1(text));
        }
    }

    // The category chosen in one opening is still selected at the next one,
    // with its first unit selected.
    void categoryKeptBetweenOpenings()
    {
        tables_test::Project p(12);
        TFBACnet_Eng_Unit picker(p.ctx);
        picker.FormShow();
        QCOMPARE(picker.CB_Select_Type->currentText(), QStringLiteral("Acceleration"));
        // Item 5 leaves index 4 selected, so the index 0 expected after the next FormShow proves a
        // reset.
        choose(picker, QStringLiteral("Pressure"), 5);
        picker.FormShow();
        QCOMPARE(picker.CB_Select_Type->currentText(), QStringLiteral("Pressure"));
        QCOMPARE(picker.CB_Select_Unit->currentIndex(), 0);
        QCOMPARE(picker.CB_Select_Unit->count(), 12);
        QCOMPARE(picker.size(), QSize(548, 306));
    }

    // Escape, Cancel and the close box ask before a unit picked or typed
    // since the opening is dropped; No keeps the picker open with it. The
    // unit handed in, even one picked again, closes unasked.
    void closingAsksForAPickedUnit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed"); // null: nothing; empty: picks Temperature, item 1
        QTest::addColumn<bool>("asks");
        for (const char *how : {"Escape", "close box", "Cancel"}) {
            // The literal becomes an empty but non-null string, while QString() in the next row is
            // null. The test relies on that difference to tell picking from doing nothing.
            QTest::addRow("picked, %s", how) << how << "" << true;
            QTest::addRow("untouched, %s", how) << how << QString() << false;
        }
        QTest::newRow("typed, close box") << "close box" << "abc" << true;
        QTest::newRow("the same unit typed, close box") << "close box" << "62" << false;
    }
    void closingAsksForAPickedUnit()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        tables_test::Project p(12);
        platform::ScriptedDialogs dialogs;
        TFBACnet_Eng_Unit picker(p.ctx);
        picker.setUnitText(QStringLiteral("62"));
        picker.show();
        // Item 2 is picked because item 1 of Temperature is 62, the unit handed in above, and
        // choosing that again closes without a question.
        if (!typed.isNull() && typed.isEmpty())
            choose(picker, QStringLiteral("Temperature"), 2);
        else if (!typed.isNull())
            picker.E_Selected_EU->setText(typed);
        const QString shown = picker.unitText();
        // Queued for rows that expect no question as well, where it stays unused.
        dialogs.answers.push_back(platform::DialogService::Answer::No);
        if (how == QLatin1String("Escape"))
            QTest::keyClick(&picker, Qt::Key_Escape);
        else if (how == QLatin1String("close box"))
            picker.close();
        else
            picker.findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->click();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 asks ? QStringList{frameText(p.ctx.Language_Table, FrameText::DiscardEdits)} : QStringList{});
        // The only answer is No, so a picker that asked stays open and one that did not ask is
        // closed.
        QCOMPARE(picker.isVisible(), asks);
        QCOMPARE(picker.unitText(), shown);
    }
};

QTEST_MAIN(tst_EngUnitPicker)
#include "tst_EngUnitPicker.moc"
