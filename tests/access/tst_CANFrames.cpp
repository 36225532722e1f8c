#include <QtTest>

#include "access/CANFrames.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UCAN_Rec_Frames.h"
#include "access/ui/UCAN_Send_Frame.h"
#include "compiler/CompileBanks.h"
#include "core/SaveFile.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QDir>
#include <QPushButton>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace access;

namespace {

// A table of the direction with row 1 valid and the given rows after it.
TableData frames(bool send, const QVector<QStringList> &rows)
{
    TableData t(CAN::Rows, send ? 7 : 6);
    const QStringList first = send ? QStringList{"1000", CAN::Type11, "8", CAN::OnTimer, "0", "a"}
                                   : QStringList{"1000", CAN::Type11, "8", "0", "a"};
    t.setRowTexts(1, first);
    for (int i = 0; i < rows.size(); ++i)
        t.setRowTexts(i + 2, rows[i]);
    return t;
}

std::optional<CheckError> checkFrames(bool send, const TableData &t)
{
    CheckInput input;
    input.tables = {&t};
    return Check_CAN_Frames(send ? CanDirection::Send : CanDirection::Receive, input);
}

// A frame file of the direction with one-byte frames of these Cob-IDs, and
// an info file mapping byte 1 of each to the given position.
void writeMappedFrames(const tables_test::Project &project, bool send, const QStringList &cobIds,
                       const QStringList &positions)
{
    const QString group = send ? QStringLiteral("Send_Frames") : QStringLiteral("Receive_Frames");
    QString frames, info;
    for (const QString &id : cobIds)
        frames += QStringLiteral(R"x(<row Cob_Id="%1" Type="2.0A (11 bits)" Dimension="1" %2 Mnemonic=""/>)x")
                      .arg(id, QLatin1String(send ? R"x(Send_Type="On Timer" Timer_Send="100")x" : R"x(TimeOut="100")x"));
    for (const QString &p : positions)
        info += QStringLiteral(R"(<row B1="%1" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)").arg(p);
    const core::ProjectPaths &paths = project.ctx.paths;
    tables_test::Project::write(send ? paths.File_CAN_Send_Frames : paths.File_CAN_Rec_Frames,
                                QStringLiteral("<Frames><%1>%2</%1></Frames>").arg(group, frames).toUtf8());
    tables_test::Project::write(send ? paths.File_CAN_Send_Info : paths.File_CAN_Rec_Info,
                                QStringLiteral("<Info>%1</Info>").arg(info).toUtf8());
}

// While it lives, looks every few milliseconds whether someone waits to read
// the FIFO: opening it for writing without blocking succeeds only then. The
// reader so released reads an empty file, and is counted.
class FifoReaders
{
public:
    explicit FifoReaders(const QString &path)
        : m_thread([this, name = QFile::encodeName(path)] {
              while (!m_stop) {
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      ++m_readers;
                      QFile handle; // closes fd as it goes
                      handle.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~FifoReaders()
    {
        m_stop = true;
        m_thread.join();
    }
    int count() const { return m_readers; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::thread m_thread;
};

// Cob-ID -> position of byte 1, for every frame record the compile makes.
QMap<quint32, int> compiledPositions(const tables_test::Project &project)
{
    const compiler::CompileResult result = compiler::Compile_Banks(7, project.dir.path(), QString());
    QMap<quint32, int> positions;
    if (!result.ok() || result.files.empty())
        return positions;
    const QByteArray &bank = result.files[0].bytes;
    const auto u = [&bank](int at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | quint8(bank[at + i]);
        return v;
    };
    constexpr int Frames = 67584, Record = 32;
    for (int r = 0; r < 1024 && u(Frames + Record * r + 14, 1) != 0; ++r)
        positions.insert(u(Frames + Record * r, 4), int(u(Frames + Record * r + 16, 2)));
    return positions;
}

} // namespace

class tst_CANFrames : public QObject
{
    Q_OBJECT
private slots:
    // Row 2 holds Cob-ID, Type, Dimension and TimeOut (receive) or Timer
    // Send (send, with "On Data Change").
    void check_data()
    {
        QTest::addColumn<bool>("send");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("rule"); // rule entry of the receive table, -1: passes

        const QString a = CAN::Type11, b = CAN::Type29;
        QTest::newRow("2047") << false << QStringList{"2047", a, "1", "0"} << -1;
        QTest::newRow("$7FF") << false << QStringList{"$7FF", a, "1", "0"} << -1;
        QTest::newRow("0x7FF") << false << QStringList{"0x7FF", a, "1", "0"} << -1;
        QTest::newRow("2048") << false << QStringList{"2048", a, "1", "0"} << 550;
        QTest::newRow("0x1FFFFFFF") << false << QStringList{"0x1FFFFFFF", b, "8", "0"} << -1;
        QTest::newRow("0x20000000") << false << QStringList{"0x20000000", b, "8", "0"} << 551;
        QTest::newRow("-1 at 11 bits") << false << QStringList{"-1", a, "1", "0"} << 550;
        QTest::newRow("letters at 29 bits") << false << QStringList{"abc", b, "1", "0"} << 551;
        QTest::newRow("Cob-ID of blanks") << false << QStringList{"  ", a, "1", "0"} << 550;
        QTest::newRow("29 bits in other case") << false << QStringList{"1", "2.0b (29 bits)", "1", "0"} << 549;
        QTest::newRow("11 bits trimmed, any case") << false << QStringList{"2047", " 2.0a (11 bits) ", "1", "0"} << -1;
        QTest::newRow("11 bits trimmed, 2048") << false << QStringList{"2048", " 2.0a (11 bits) ", "1", "0"} << 550;
        QTest::newRow("blank Type before Cob-ID") << false << QStringList{"abc", "  ", "1", "0"} << 549;
        QTest::newRow("Dimension 0") << false << QStringList{"1", a, "0", "0"} << 552;
        QTest::newRow("Dimension 9") << false << QStringList{"1", a, "9", "0"} << 552;
        QTest::newRow("TimeOut 10000000") << false << QStringList{"1", a, "8", "10000000"} << -1;
        QTest::newRow("TimeOut 10000001") << false << QStringList{"1", a, "8", "10000001"} << 553;
        QTest::newRow("TimeOut empty") << false << QStringList{"1", a, "8", ""} << 553;
        QTest::newRow("send: Timer Send empty") << true << QStringList{"1", a, "8", ""} << 553;
        QTest::newRow("send: Timer Send 10000000") << true << QStringList{"1", b, "8", "10000000"} << -1;
        QTest::newRow("send: 0x800 at 11 bits") << true << QStringList{"0x800", a, "8", "0"} << 550;
    }
    void check()
    {
        QFETCH(bool, send);
        QFETCH(QStringList, cells);
        QFETCH(int, rule);
        if (send)
            cells.insert(3, CAN::OnDataChange);
        // The row is checked as row 2 and, after 498 valid rows, as row 500.
        TableData t = frames(send, {cells});
        const int offset = send ? 20 : 0;
        const auto expected = [&](int row) {
            return rule < 0 ? std::optional<CheckError>() : CheckError{548 + offset, row, rule + offset, {}};
        };
        QCOMPARE(checkFrames(send, t), expected(2));
        for (int r = 2; r < CAN::Rows; ++r) {
            t.setRowTexts(r, t.rowTexts(1));
            t.setCell(r, CAN::Col_Cob_Id, QString::number(1000 + r));
        }
        t.setRowTexts(CAN::Rows, cells);
        QCOMPARE(checkFrames(send, t), expected(CAN::Rows));
    }

    // A send row needs one of the two send types, compared as the compiler
    // compares them (ASCII upper case, untrimmed); the rule comes before the
    // Timer Send's.
    void sendType_data()
    {
        QTest::addColumn<QString>("sendType");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<int>("rule"); // -1: passes

        QTest::newRow("never chosen") << "" << "500" << 1510;
        QTest::newRow("never chosen, no timer either") << "" << "" << 1510;
        QTest::newRow("On Timer") << CAN::OnTimer << "500" << -1;
        QTest::newRow("On Data Change") << CAN::OnDataChange << "0" << -1;
        QTest::newRow("other case") << "ON DATA CHANGE" << "0" << -1;
        QTest::newRow("leading blank") << " On Timer" << "500" << 1510;
        QTest::newRow("other text") << "Timer" << "500" << 1510;
    }
    void sendType()
    {
        QFETCH(QString, sendType);
        QFETCH(QString, timer);
        QFETCH(int, rule);
        const TableData t = frames(true, {{"2", CAN::Type11, "8", sendType, timer, ""}});
        const std::optional<CheckError> expected =
                rule < 0 ? std::optional<CheckError>() : CheckError{568, 2, rule, {}};
        QCOMPARE(checkFrames(true, t), expected);
    }

    // A Cob-ID that an earlier row of the table has with the same Type is
    // refused at the later row, naming the earlier; the other Type is
    // another frame, and rows after the table's end are not compared.
    void repeatedCobId_data()
    {
        QTest::addColumn<bool>("send");
        QTest::addColumn<QStringList>("ids"); // rows 2.. as "Cob-ID Type", A: 11 bits, B: 29 bits; "-": empty row
        QTest::addColumn<int>("row");            // the refused row, 0: accepted
        QTest::addColumn<int>("first");

        QTest::newRow("0x181 and 385") << false << QStringList{"0x181 A", "385 A"} << 3 << 2;
        QTest::newRow("the first row's identifier") << false << QStringList{"2 A", "$3E8 A"} << 3 << 1;
        QTest::newRow("one identifier in both kinds") << false << QStringList{"0x181 A", "0x181 B"} << 0 << 0;
        QTest::newRow("send, 29 bits, third row again") << true << QStringList{"5 B", "6 B", "0x5 B"} << 4 << 2;
        QTest::newRow("after the table's end") << true << QStringList{"0x181 A", "-", "0x181 A"} << 0 << 0;
        // Identifier 0 ends the frame table: no frame may follow it (first -1).
        QTest::newRow("identifier 0 last") << false << QStringList{"5 A", "0 A"} << 0 << 0;
        QTest::newRow("a frame after identifier 0") << false << QStringList{"0 A", "5 A"} << 2 << -1;
        QTest::newRow("send, 0x0 at 29 bits, then a frame") << true << QStringList{"0x0 B", "6 B"} << 2 << -1;
        QTest::newRow("identifier 0, then the table's end") << false << QStringList{"0 A", "-", "5 A"} << 0 << 0;
    }
    void repeatedCobId()
    {
        QFETCH(bool, send);
        QFETCH(QStringList, ids);
        QFETCH(int, row);
        QFETCH(int, first);
        QVector<QStringList> rows;
        for (const QString &f : ids) {
            const QString type = f.endsWith(QLatin1Char('B')) ? CAN::Type29 : CAN::Type11;
            QStringList cells = send ? QStringList{f.section(' ', 0, 0), type, "1", CAN::OnTimer, "100", ""}
                                     : QStringList{f.section(' ', 0, 0), type, "1", "100", ""};
            rows.append(f == QLatin1String("-") ? QStringList() : cells);
        }
        const int offset = send ? 20 : 0;
        const std::optional<CheckError> expected =
                row == 0      ? std::optional<CheckError>()
                : first < 0 ? CheckError{548 + offset, row, 1612, QString()}
                              : CheckError{548 + offset, row, 1546, QString::number(first)};
        const std::optional<CheckError> got = checkFrames(send, frames(send, rows));
        QCOMPARE(got, expected);
        if (got)
            QCOMPARE(got->column, int(CAN::Col_Cob_Id));
    }

    // Three mapped frames; the second is deleted and a frame inserted before
    // the first: every mapping stays with its frame, and the new frame
    // compiles unmapped.
    void mappingsMoveWithTheirFrames_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("receive") << false;
        QTest::newRow("send") << true;
    }
    void mappingsMoveWithTheirFrames()
    {
        QFETCH(bool, send);
        tables_test::Project project(7);
        platform::ScriptedDialogs dialogs;
        writeMappedFrames(project, send, {"0x101", "0x102", "0x103"}, {"10", "20", "30"});
        QCOMPARE(compiledPositions(project), (QMap<quint32, int>{{0x101, 10}, {0x102, 20}, {0x103, 30}}));

        std::unique_ptr<TableEditor> editor;
        if (send)
            editor = std::make_unique<TFCAN_Send_Frame>(project.ctx);
        else
            editor = std::make_unique<TFCAN_Rec_Frames>(project.ctx);
        editor->FormShow();
        AccessGrid *grid = editor->grid(0);
        grid->setCurrentCell(2, 1);
        editor->findChild<QPushButton *>(QStringLiteral("Btn_DelRow"))->click();
        grid->setCurrentCell(1, 1);
        editor->findChild<QPushButton *>(QStringLiteral("Btn_InsRow"))->click();
        TableData &t = grid->tableModel()->table();
        t.setRowTexts(1, t.rowTexts(2));
        t.setCell(1, CAN::Col_Cob_Id, QStringLiteral("0x104"));
        editor->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(compiledPositions(project), (QMap<quint32, int>{{0x101, 10}, {0x104, 0xFFFF}, {0x103, 30}}));
    }

    // When the frame file cannot be written, the info file keeps its rows.
    void failedWriteKeepsTheMapping()
    {
        tables_test::Project project(7);
        platform::ScriptedDialogs dialogs;
        writeMappedFrames(project, false, {"0x101", "0x102"}, {"10", "20"});
        const QString infoPath = project.ctx.paths.File_CAN_Rec_Info;
        const QByteArray info = tables_test::Project::read(infoPath);
        TFCAN_Rec_Frames editor(project.ctx);
        editor.FormShow();
        editor.sga()->setCurrentCell(1, 1);
        editor.findChild<QPushButton *>(QStringLiteral("Btn_DelRow"))->click();
        const QString framePath = project.ctx.paths.File_CAN_Rec_Frames;
        QVERIFY(QFile::remove(framePath) && QDir().mkdir(framePath)); // the frame file cannot be replaced
        editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(tables_test::Project::read(infoPath), info);
    }

    // An info file that is a FIFO is never opened (the opening would wait
    // for a writer for good): the editor opens, and OK writes the frames
    // and leaves the FIFO as it is.
    void infoFifoIsNotOpened()
    {
        tables_test::Project project(7);
        platform::ScriptedDialogs dialogs;
        writeMappedFrames(project, false, {"0x101", "0x102"}, {"10", "20"});
        const QString infoPath = project.ctx.paths.File_CAN_Rec_Info;
        QVERIFY(QFile::remove(infoPath));
        QCOMPARE(::mkfifo(QFile::encodeName(infoPath).constData(), 0600), 0);
        int readers = 0;
        {
            const FifoReaders watch(infoPath);
            TFCAN_Rec_Frames editor(project.ctx);
            editor.FormShow();
            editor.sga()->setCurrentCell(1, 1);
            editor.findChild<QPushButton *>(QStringLiteral("Btn_DelRow"))->click();
            editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            readers = watch.count();
        }
        QCOMPARE(readers, 0);
        QVERIFY(!tables_test::Project::read(project.ctx.paths.File_CAN_Rec_Frames).contains("0x101"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(infoPath).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // A pair save that leaves the info file moved (the frame file refused,
    // the info file not put back), then OK again: the info rows move once.
    void retriedOkMovesTheMappingOnce()
    {
        tables_test::Project project(7);
        platform::ScriptedDialogs dialogs;
        writeMappedFrames(project, false, {"0x101", "0x102", "0x103"}, {"10", "20", "30"});
        TFCAN_Rec_Frames editor(project.ctx);
        editor.FormShow();
        editor.sga()->setCurrentCell(1, 1);
        editor.findChild<QPushButton *>(QStringLiteral("Btn_DelRow"))->click();
        {
            int step = 0; // info in place, frames refused, info not put back
            const core::ScopedSaveStepRefusal refusal([&](const QString &) { return ++step >= 2 ? EPERM : 0; });
            editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        }
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(compiledPositions(project), (QMap<quint32, int>{{0x102, 20}, {0x103, 30}}));
    }

    // The check and the file end at the first empty Cob-ID; a Cob-ID of 0
    // is a frame like any other.
    void writerEndsWhereCheckEnds()
    {
        TableData t = frames(false, {{"0", CAN::Type11, "2", "5", "zero"},
                                     {"", "", "", "", ""},
                                     {"bad", "", "", "", ""}});
        QVERIFY(!checkFrames(false, t));
        const core::XmlDocument doc = buildTableDocument(CAN_Frames_Desc(CanDirection::Receive), 7, {&t});
        QCOMPARE(doc.toBytes(), QByteArray("<PROFINET_to_Receive_CAN>\n  <Receive_Frames>\n"
                                           "    <row Cob_Id=\"1000\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"a\"/>\n"
                                           "    <row Cob_Id=\"0\" Type=\"2.0A (11 bits)\" Dimension=\"2\" TimeOut=\"5\" Mnemonic=\"zero\"/>\n"
                                           "  </Receive_Frames>\n</PROFINET_to_Receive_CAN>\n<!--SW_VERSION = 1.200-->\n"));
        QVERIFY(!buildTableDocument(CAN_Frames_Desc(CanDirection::Receive), 12, {&t}).trailingComment());
    }

    // The send window: a missing attribute stays empty and the check names
    // it; the file carries the columns in order and model 7's comment. The
    // shared reader gives the same rows, and none for a missing group.
    void sendWindowLoadsWithoutDefaults()
    {
        tables_test::Project project(7, {{568, "Error row "}, {573, "!! TimeOut"}});
        platform::ScriptedDialogs dialogs;
        TFCAN_Send_Frame editor(project.ctx);
        const QString path = project.ctx.paths.File_CAN_Send_Frames;
        tables_test::Project::write(path, "<PROFINET_to_Send_CAN><Send_Frames>"
                                          "<row Cob_Id=\" 0x181\" Type=\"2.0B (29 bits)\" Dimension=\"4\" Send_Type=\"On Timer\"/>"
                                          "</Send_Frames></PROFINET_to_Send_CAN>");
        editor.FormShow();
        TableData &t = editor.sga()->tableModel()->table();
        QCOMPARE(t.rowTexts(1), (QStringList{" 0x181", CAN::Type29, "4", CAN::OnTimer, "", ""}));
        editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{"Error row 1!! TimeOut"});

        t.setCell(1, CAN::Col_Timer_Send, QStringLiteral("500"));
        editor.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(tables_test::Project::read(path),
                 QByteArray("<PROFINET_to_Send_CAN>\n  <Send_Frames>\n    <row Cob_Id=\" 0x181\" Type=\"2.0B (29 bits)\" "
                            "Dimension=\"4\" Send_Type=\"On Timer\" Timer_Send=\"500\" Mnemonic=\"\"/>\n  </Send_Frames>\n"
                            "</PROFINET_to_Send_CAN>\n<!--SW_VERSION = 1.200-->\n"));

        const TableData read = readCanFrames(path, CanDirection::Send);
        QCOMPARE(read.rowCount(), 1);
        QCOMPARE(read.rowTexts(1), t.rowTexts(1));
        QCOMPARE(readCanFrames(path, CanDirection::Receive).rowCount(), 0);
    }
};

QTEST_MAIN(tst_CANFrames)
#include "tst_CANFrames.moc"
