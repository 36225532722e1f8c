#include <QtTest>

#include "access/CANInfo.h"
#include "access/ui/U_Rec_Info.h"
#include "access/ui/U_Sen_Info.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace access;

namespace {

QByteArray frameFile(bool send, const QList<QPair<const char *, const char *>> &cobAndDim)
{
    const QByteArray group = send ? "Send_Frames" : "Receive_Frames";
    QByteArray rows;
    for (const auto &f : cobAndDim)
        rows += QByteArray("<row Cob_Id=\"") + f.first + "\" Type=\"2.0A (11 bits)\" Dimension=\"" + f.second + "\"/>";
    return "<Frames><" + group + ">" + rows + "</" + group + "></Frames>";
}

QByteArray infoRow(const QStringList &b)
{
    QByteArray row = "<row";
    for (int k = 0; k < b.size(); ++k)
        row += QStringLiteral(" B%1=\"%2\"").arg(k + 1).arg(b[k]).toUtf8();
    return row + "/>";
}

QVector<CanFrameInfo> framesOf(const QVector<QPair<QString, int>> &cobAndDim)
{
    QVector<CanFrameInfo> frames;
    for (const auto &f : cobAndDim) {
        CanFrameInfo i;
        i.cobId = f.first;
        i.Dim = f.second;
        frames.append(i);
    }
    return frames;
}

const std::initializer_list<std::pair<int, const char *>> Texts = {
    {591, " or none"}, {594, "Error Byte 3!! Value have to be between 0 to "},
    {600, "Error!! The Byte "}, {601, " is used in COB ID "}, {602, " in Byte "},
    {603, " and in COB ID "}, {604, " in Byte "}, {1508, "Not valid: "}};

template <class Window>
struct Fixture : tables_test::Project
{
    Fixture() : tables_test::Project(7, Texts), window(ctx) {}
    void open(const QByteArray &frames, const QByteArray &info = QByteArray())
    {
        const bool send = std::is_same_v<Window, TF_Sen_Info>;
        write(send ? ctx.paths.File_CAN_Send_Frames : ctx.paths.File_CAN_Rec_Frames, frames);
        if (!info.isNull())
            write(infoPath(), info);
        window.FormShow();
    }
    QString infoPath() const
    {
        return std::is_same_v<Window, TF_Sen_Info> ? ctx.paths.File_CAN_Send_Info : ctx.paths.File_CAN_Rec_Info;
    }
    void type(int byte, const QString &text)
    {
        window.edit(byte)->clear();
        QTest::keyClicks(window.edit(byte), text);
    }
    void ok() { window.template findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click(); }
    // The B1..B8 texts of every row written.
    QVector<QStringList> written() const
    {
        core::XmlDocument doc;
        QVector<QStringList> rows;
        if (core::XmlDocument::load(infoPath(), doc) != core::XmlDocument::LoadStatus::Ok)
            return rows;
        for (const core::XmlElement &e : doc.root().children()) {
            QStringList b;
            for (const auto &a : e.attributes())
                b << a.second;
            rows << b;
        }
        return rows;
    }

    platform::ScriptedDialogs dialogs;
    Window window;
};

// The real boxes become the active window while they are shown: the
// focused edit loses the focus to them and gets it back after.
struct FocusTakingDialogs : platform::ScriptedDialogs
{
    QWidget *focused = nullptr;
    int boxes = 0; // shown now, one over the other
    void shown(const std::function<void()> &box)
    {
        if (boxes++ == 0) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(focused, &out);
        }
        box();
        if (--boxes == 0) {
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(focused, &in);
        }
    }
    bool confirmDrop(QWidget *parent, const QString &text) override
    {
        bool yes = false;
        shown([&] { yes = ScriptedDialogs::confirmDrop(parent, text); });
        return yes;
    }
    void error(QWidget *parent, const QString &text) override
    {
        shown([&] { ScriptedDialogs::error(parent, text); });
    }
};

const QStringList NoBytes(8, QStringLiteral("65535"));

} // namespace

using Answer = platform::DialogService::Answer;

class tst_CANInfo : public QObject
{
    Q_OBJECT
private slots:
    void takePosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position"); // -1: refused
        QTest::newRow("empty") << "" << 65535;
        QTest::newRow("None") << "None" << 65535;
        QTest::newRow("blank none") << " none " << 65535;
        QTest::newRow("5999") << "5999" << 5999;
        QTest::newRow("hex") << "$10" << 16;
        QTest::newRow("6000") << "6000" << -1;
        QTest::newRow("65535 typed") << "65535" << -1;
        QTest::newRow("-1") << "-1" << -1;
        QTest::newRow("partial none") << "non" << -1;
    }
    void takePosition()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        const std::optional<quint16> p = takeCanPosition(text);
        QCOMPARE(p ? int(*p) : -1, position);
    }

    // Byte 2 of the first frame and byte 1 of the third on one position:
    // the later frame is named first. Two bytes of one frame count as well.
    void overlap()
    {
        tables_test::Project project(7, Texts);
        QVector<CanFrameInfo> frames = framesOf({{"0x180", 2}, {"0x181", 8}, {"0x182", 1}});
        frames[0].pos[1] = 12;
        frames[2].pos[0] = 12;
        const std::optional<CanOverlap> o = findCanOverlap(frames);
        QVERIFY(o);
        QCOMPARE(canOverlapMessage(project.ctx.Language_Table, frames, *o),
                 QStringLiteral("Error!! The Byte 12 is used in COB ID 0x182 in Byte 1 and in COB ID 0x180 in Byte 2"));
        frames[2].pos[0] = 13;
        QVERIFY(!findCanOverlap(frames));
        frames[1].pos[7] = 5999;
        frames[1].pos[6] = 5999;
        QCOMPARE(findCanOverlap(frames)->frame, 1);
        QCOMPARE(findCanOverlap(frames)->firstFrame, 1);
    }

    // Dimension 3 shows bytes 4..8 as not in use and writes 65535 there,
    // whatever the info file held; frames without an info row start with
    // none; info rows beyond the frames are gone after OK.
    void lengthsAndRowsBindByPosition()
    {
        Fixture<TF_Rec_Info> f;
        f.open(frameFile(false, {{"0x180", "3"}, {" 0x181", "1"}}),
               "<Info>" + infoRow({"1", "2", "3", "4", "5", "6", "7", "8"}) + "</Info>");
        QCOMPARE(f.window.ListBox1()->count(), 2);
        QCOMPARE(f.window.ListBox1()->item(1)->text(), QStringLiteral(" 0x181"));
        QCOMPARE(f.window.edit(3)->text(), QStringLiteral("3"));
        for (int k = 4; k <= 8; ++k) {
            QVERIFY(!f.window.edit(k)->isEnabled());
            QCOMPARE(f.window.edit(k)->text(), QStringLiteral("none"));
            QVERIFY(!f.window.findChild<QLabel *>(QStringLiteral("Label%1").arg(18 + k))->isHidden());
        }
        QVERIFY(f.window.findChild<QLabel *>(QStringLiteral("Label21"))->isHidden());
        f.ok();
        QCOMPARE(f.written(), (QVector<QStringList>{{"1", "2", "3", "65535", "65535", "65535", "65535", "65535"}, NoBytes}));
        QVERIFY(f.dialogs.messages.empty());

        // One frame left: the second info row is dropped.
        f.open(frameFile(false, {{"0x180", "3"}}));
        f.ok();
        QCOMPARE(f.written().size(), 1);
    }

    // Stored values a window cannot show are named once on opening and
    // show as none; a Dimension that is no length counts as 8.
    void invalidStoredValues()
    {
        Fixture<TF_Sen_Info> f;
        f.open(frameFile(true, {{"1", "2"}, {"2", "x"}, {"3", "1"}}),
               "<Info>" + infoRow({"abc", "7000"}) + infoRow({"1", "2", "3", "4", "5", "6", "7", "8"})
                   + infoRow({"65535", "junk beyond the length"}) + "</Info>");
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList{"Not valid: 1, 2"});
        QCOMPARE(f.window.frames()[0].pos[0], quint16(65535));
        QCOMPARE(f.window.frames()[1].Dim, 8);
        QCOMPARE(f.window.frames()[1].pos[7], quint16(8));
    }

    // Positions are taken when an edit is left: partial words raise no box,
    // a bad value keeps the stored one, and OK takes a value still typed.
    void typedPositions()
    {
        Fixture<TF_Rec_Info> f;
        f.open(frameFile(false, {{"0x180", "3"}}));
        for (const char *partial : {"n", "no", "non", "none"})
            f.type(1, QLatin1String(partial));
        QVERIFY(f.dialogs.messages.empty());
        f.type(3, QStringLiteral("6000"));
        QVERIFY(!f.window.EditExit(3));
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error Byte 3!! Value have to be between 0 to 5999 or none"});
        f.ok(); // the bad value is still typed: OK stops with the same box
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")).size(), 2);
        QVERIFY(!QFile::exists(f.infoPath()));

        f.type(3, QStringLiteral("5999"));
        QVERIFY(f.window.EditExit(3));
        f.type(1, QStringLiteral("None"));
        QVERIFY(f.window.EditExit(1));
        f.type(2, QStringLiteral("12")); // still in the edit
        f.ok();
        QCOMPARE(f.window.result(), int(QDialog::Accepted));
        QCOMPARE(f.written(), (QVector<QStringList>{{"65535", "12", "5999", "65535", "65535", "65535", "65535", "65535"}}));
    }

    // Escape and the close box ask before a typed or taken position is
    // dropped; No keeps the window open. Untouched, it closes unasked.
    void closingWithEditsAsks()
    {
        Fixture<TF_Rec_Info> f;
        f.write(f.ctx.paths.File_CAN_Rec_Frames, frameFile(false, {{"0x180", "3"}}));
        const QString question = QStringLiteral("Do you want to exit without saving changes?");
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTest::keyClick(f.window.edit(1), Qt::Key_Escape);
        QVERIFY(!f.window.isVisible());
        QVERIFY(f.dialogs.messages.empty());

        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.type(1, QStringLiteral("12")); // typed, not yet taken
        f.dialogs.answers = {Answer::No};
        QTest::keyClick(f.window.edit(1), Qt::Key_Escape);
        QVERIFY(f.window.isVisible());
        QVERIFY(f.window.EditExit(1)); // taken
        f.dialogs.answers = {Answer::No, Answer::Yes};
        f.window.close();
        QVERIFY(f.window.isVisible());
        f.window.close();
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")), QStringList(3, question));
        QVERIFY(!QFile::exists(f.infoPath()));
    }

    // A question or error box takes the focus from the edit holding typed
    // text; that is no leaving of the edit. Escape answered Yes over a bad
    // position shows the one question and closes; a position typed and then
    // left by the user after a question answered No is still taken or refused.
    void focusTakenByABoxIsNoLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a bad position") << "abc" << false;
        QTest::newRow("a position") << "12" << true;
    }
    void focusTakenByABoxIsNoLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        Fixture<TF_Rec_Info> f;
        FocusTakingDialogs dialogs;
        f.write(f.ctx.paths.File_CAN_Rec_Frames, frameFile(false, {{"0x180", "3"}}));
        const QString question = QStringLiteral("Do you want to exit without saving changes?");
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        dialogs.focused = f.window.edit(1);

        f.type(1, typed);
        dialogs.answers = {Answer::No};
        QTest::keyClick(f.window.edit(1), Qt::Key_Escape);
        QVERIFY(f.window.isVisible());
        QCOMPARE(dialogs.texts(), QStringList{question});
        // The user leaves the edit for the next one.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.window.edit(1), &left);
        QCOMPARE(f.window.frames()[0].pos[0], taken ? quint16(12) : quint16(65535));
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), taken ? 0 : 1);

        dialogs.messages.clear();
        f.type(1, typed);
        dialogs.answers = {Answer::Yes};
        QTest::keyClick(f.window.edit(1), Qt::Key_Escape);
        QVERIFY(!f.window.isVisible());
        QCOMPARE(dialogs.texts(), QStringList{question});
        QVERIFY(!QFile::exists(f.infoPath()));
    }

    // One position in two frames: the receive window refuses OK, the send
    // window writes both.
    void overlapRefusedOnlyOnReceive()
    {
        const QByteArray frames = frameFile(false, {{"0x180", "2"}, {"0x181", "1"}, {"0x182", "1"}});
        const QByteArray info = "<Info>" + infoRow({"1", "12"}) + infoRow({"2"}) + infoRow({"12"}) + "</Info>";
        Fixture<TF_Rec_Info> receive;
        receive.open(frames, info);
        receive.ok();
        QCOMPARE(receive.dialogs.texts(QStringLiteral("error")),
                 QStringList{"Error!! The Byte 12 is used in COB ID 0x182 in Byte 1 and in COB ID 0x180 in Byte 2"});
        QCOMPARE(receive.window.result(), int(QDialog::Rejected));

        Fixture<TF_Sen_Info> send;
        send.open(QByteArray(frames).replace("Receive_Frames", "Send_Frames"), info);
        send.ok();
        QCOMPARE(send.window.result(), int(QDialog::Accepted));
        QCOMPARE(send.written()[2][0], QStringLiteral("12"));
        QCOMPARE(send.written()[0][1], QStringLiteral("12"));
    }

    // Info rows follow Delete Row ("d<row>") and Insert Row ("i<row>") of a
    // grid of gridRows rows: a deleted frame's row goes, an inserted frame
    // gets an unmapped row, rows past the grid keep their place.
    void moveRows_data()
    {
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("b1");       // B1 of each stored row
        QTest::addColumn<QStringList>("expected"); // B1 of each row after the moves

        const QStringList three = {"10", "20", "30"};
        QTest::newRow("nothing moved") << 5 << QStringList() << three << three;
        QTest::newRow("delete the second") << 5 << QStringList{"d2"} << three << QStringList{"10", "30"};
        QTest::newRow("insert first") << 5 << QStringList{"i1"} << three << QStringList{"65535", "10", "20", "30"};
        QTest::newRow("delete, then insert") << 5 << QStringList{"d2", "i1"} << three
                                             << QStringList{"65535", "10", "30"};
        QTest::newRow("insert past the stored rows") << 5 << QStringList{"i3"} << QStringList{"10"} << QStringList{"10"};
        QTest::newRow("insert at the last row drops its mapping") << 3 << QStringList{"i3"} << three
                                                                  << QStringList{"10", "20"};
        QTest::newRow("rows past the grid stay") << 2 << QStringList{"d1"} << QStringList{"10", "20", "30", "40"}
                                                 << QStringList{"20", "65535", "30", "40"};
    }
    void moveRows()
    {
        QFETCH(int, gridRows);
        QFETCH(QStringList, moves);
        QFETCH(QStringList, b1);
        QFETCH(QStringList, expected);
        QByteArray rows;
        for (const QString &b : b1)
            rows += infoRow({b});
        const std::optional<core::XmlDocument> info = core::XmlDocument::parse("<Info>" + rows + "</Info>");
        QVERIFY(info);
        CanRowMoves m;
        m.reset(gridRows);
        for (const QString &move : moves) {
            const int row = move.mid(1).toInt();
            if (move.startsWith(QLatin1Char('d')))
                m.deleted(row);
            else
                m.inserted(row);
        }
        QCOMPARE(m.moved(), !moves.isEmpty());
        const core::XmlDocument moved = moveCanInfoRows(*info, m);
        QCOMPARE(moved.root().name(), QStringLiteral("Info"));
        QStringList result;
        for (const core::XmlElement &row : moved.root().children()) {
            result << row.attribute(QStringLiteral("B1"));
            QCOMPARE(row.attributes().size(), row.attribute(QStringLiteral("B1")) == "65535" ? 8 : 1);
        }
        QCOMPARE(result, expected);
    }

    // Mappings stored beyond the frames (or with no frame file) are named at
    // opening and OK asks before dropping them; unmapped rows go unasked.
    void mappingsBeyondTheFrames_data()
    {
        QTest::addColumn<QByteArray>("frames"); // null: no frame file
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("note");      // empty: no note, no question
        QTest::addColumn<int>("rowsKept");      // rows written after Yes

        const QByteArray one = frameFile(false, {{"0x180", "1"}});
        const QByteArray three = infoRow({"1"}) + infoRow({"2"}) + infoRow(NoBytes) + infoRow({"65535", "3"});
        QTest::newRow("two rows beyond one frame")
            << one << "<Info>" + three + "</Info>"
            << "2 rows of the file were not loaded: the table holds only 1 rows." << 1;
        QTest::newRow("no frame file") << QByteArray() << "<Info>" + infoRow({"5"}) + "</Info>"
                                       << "1 rows of the file were not loaded: the table holds only 0 rows." << 0;
        QTest::newRow("unmapped rows beyond") << one << "<Info>" + infoRow({"1"}) + infoRow(NoBytes) + "</Info>"
                                              << QString() << 1;
    }
    void mappingsBeyondTheFrames()
    {
        QFETCH(QByteArray, frames);
        QFETCH(QByteArray, info);
        QFETCH(QString, note);
        QFETCH(int, rowsKept);
        Fixture<TF_Rec_Info> f;
        f.write(f.infoPath(), info);
        if (!frames.isNull())
            f.write(f.ctx.paths.File_CAN_Rec_Frames, frames);
        f.window.FormShow();
        QCOMPARE(f.dialogs.texts(QStringLiteral("information")), note.isEmpty() ? QStringList() : QStringList{note});
        f.dialogs.answers = {platform::DialogService::Answer::No};
        f.ok();
        if (!note.isEmpty()) {
            QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
            QVERIFY(f.dialogs.messages.back().dropsWork);
            QCOMPARE(f.window.result(), int(QDialog::Rejected));
            QCOMPARE(tables_test::Project::read(f.infoPath()), info);
            f.ok(); // Yes
        }
        QCOMPARE(f.window.result(), int(QDialog::Accepted));
        QCOMPARE(f.written().size(), rowsKept);
    }

    // Without frames the panels stay disabled and OK writes the root alone.
    void noFrames()
    {
        Fixture<TF_Rec_Info> f;
        f.window.FormShow();
        QVERIFY(!f.window.edit(1)->isEnabled());
        f.ok();
        QCOMPARE(tables_test::Project::read(f.infoPath()),
                 QByteArray("<Receive_Frames_Info/>\n<!--SW_VERSION = 1.200-->\n"));
    }

    // A frame file that cannot be read binds no frame: OK names it again and
    // keeps the stored mapping instead of rewriting it without rows.
    void unreadableFrameFileKeepsTheMapping()
    {
        Fixture<TF_Sen_Info> f;
        const QByteArray info = "<Send_Frames_Info>" + infoRow({"1", "2"}) + "</Send_Frames_Info>";
        f.open("<PROFINET_to_Send_CAN><Send_Frames><row", info);
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")).size(), 1);
        f.ok();
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")).size(), 2);
        QVERIFY(f.dialogs.texts(QStringLiteral("error")).last().contains(QStringLiteral("CAN_Send_Frames.xml")));
        QCOMPARE(f.window.result(), int(QDialog::Rejected));
        QCOMPARE(tables_test::Project::read(f.infoPath()), info);
    }
};

QTEST_MAIN(tst_CANInfo)
#include "tst_CANInfo.moc"
