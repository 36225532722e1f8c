// The image of model 7: CAN frame records from the frame and info files,
// their count in block A, and the tie between the editors and the compile.

#include "access/CANFrames.h"
#include "access/CANInfo.h"
#include "access/TableFile.h"
#include "compiler/CompileBanks.h"
#include "compiler_fixtures.h"
#include "editor_check.h"

#include <QtTest>

using namespace compiler_test;

namespace {

// Byte offsets into the one compiled file. Frame records of 32 bytes start at 67584; 1024 of them
// take 32768 bytes and end exactly where block A starts, at 100352. Block A is 2048 bytes long, so
// 102400 is the first byte after it.
constexpr int kFrames = 67584;
constexpr int kBlockA = 100352;
constexpr int kSize = 102520;
// A record without a frame: 16 zero bytes, then 16 bytes FF. The second half holds eight 16-bit
// positions, and FFFF stands for no position.
const QString kCleared = QStringLiteral("00000000000000000000000000000000ffffffffffffffffffffffffffffffff");

// One row of the receive table. The default time-out of 1000 appears in a record as e8030000.
QString recFrame(const QString &cobId, const QString &type, const QString &dim, const QString &timeOut = "1000")
{
    return QStringLiteral(R"(<row Cob_Id="%1" Type="%2" Dimension="%3" TimeOut="%4" Mnemonic="m"/>)")
        .arg(cobId, type, dim, timeOut);
}
QString sendFrame(const QString &cobId, const QString &sendType, const QString &timer, const QString &dim = "1")
{
    // The delimiter x is needed because the text itself contains )" after "11 bits", which would
    // end a plain raw string. The placeholders are numbered by argument, not by place: Dimension
    // is %4 although it stands third.
    return QStringLiteral(R"x(<row Cob_Id="%1" Type="2.0A (11 bits)" Dimension="%4" Send_Type="%2" Timer_Send="%3" Mnemonic=""/>)x")
        .arg(cobId, sendType, timer, dim);
}
// An info row from "B1=10 B2=11"-style items.
QString info(const QString &items)
{
    // "B1=5" becomes <row B1="5"/>. Values are copied as text, so a row can carry entries that are
    // no number or out of range. Items are split at blanks, so a value can't contain one.
    QString row = QStringLiteral("<row");
    for (const QString &item : items.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        row += QStringLiteral(" %1=\"%2\"").arg(item.left(eq), item.mid(eq + 1));
    }
    return row + QStringLiteral("/>");
}

const QString a11 = QStringLiteral("2.0A (11 bits)");
const QString b29 = QStringLiteral("2.0B (29 bits)");

// The four CAN files of a project; a null text writes no file.
struct CanFiles
{
    // Null and empty differ here: a default QString leaves the file out of the project, while an
    // empty but non-null text would write a file without rows.
    QString receive, receiveInfo, send, sendInfo;

    void writeTo(const TempProject &p) const
    {
        // Frame files wrap their rows in a group element below the root; info files pass a null
        // group and have the rows directly below the root.
        const auto put = [&p](const char *name, const char *root, const char *group, const QString &rows) {
            if (rows.isNull())
                return;
            const QString body = group ? QStringLiteral("<%1>%2</%1>").arg(QLatin1String(group), rows) : rows;
            p.write(QLatin1String(name), QStringLiteral("<%1>%2</%1>").arg(QLatin1String(root), body).toUtf8());
        };
        put("CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN", "Receive_Frames", receive);
        put("CAN_Rec_Info.xml", "Receive_Frames_Info", nullptr, receiveInfo);
        put("CAN_Send_Frames.xml", "PROFINET_to_Send_CAN", "Send_Frames", send);
        put("CAN_Send_Info.xml", "Send_Frames_Info", nullptr, sendInfo);
    }
};

// "R<i>+<n>=bytes": n bytes into frame record i.
QString rec(int index, int offset, const QString &hex)
{
    // The offset is absolute and decimal: record 1, byte 16 gives 67584 + 32 + 16 = 67632. Items
    // are joined with blanks, so bytes written in spaced groups must have their blanks removed
    // before they are joined to other items.
    return QStringLiteral("%1=%2").arg(kFrames + 32 * index + offset).arg(hex);
}

// Compiles the project as model 7. An empty result means that the compile failed or did not give
// exactly one file; callers test for that before they index into the bytes.
QByteArray compile(const TempProject &project, QString *error)
{
    const compiler::CompileResult result = compiler::Compile_Banks(7, project.path(), QString());
    *error = result.error;
    return result.ok() && result.files.size() == 1 ? result.files[0].bytes : QByteArray();
}

quint32 u32At(const QByteArray &b, int at)
{
    // Little-endian. The cast to quint8 comes first because char may be signed: 0x81 would
    // otherwise widen to 0xFFFFFF81 and spoil the upper bytes.
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

} // namespace

// Lets CanFiles be a test data column, for addColumn and QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CanFiles)

class TestCompileCan : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: golden_data fills the table, then golden runs once per row.
    // Renaming one of a pair without the other breaks the link.
    void golden_data();
    void golden();
    void stops_data();
    void stops();
    void wordAttributes_data();
    void wordAttributes();
    void acceptedEntriesCompileToTheValuesShown();
};

void TestCompileCan::golden_data()
{
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<CanFiles>("files");
    QTest::addColumn<QString>("expected"); // offset=bytes; A+n inside block A

    const QString none;
    // Checks the first and the last record, 0 and 1023, to show that the whole area is cleared.
    // 40420f00 is 1000000 in little-endian order.
    QTest::newRow("no CAN file: cleared records, count 0; rate of a missing key")
        << QStringLiteral("") << CanFiles{}
        << rec(0, 0, kCleared) + " " + rec(1023, 0, kCleared)
               + " A+0=40420f00 A+96=24 A+99=01 A+112=00000000 A+240=00000600 A+608=00880600 102400=00";
    // Shows the record layout: identifier (385 = 0x181), period, time-out, then byte 13 for the
    // direction (0 receive, 1 send), byte 14 for the length, and positions from byte 16. B3=abc
    // does no harm, as Dimension 2 means that B3 is not read.
    QTest::newRow("receive record with its info row")
        << none << CanFiles{recFrame("385", a11, "2"), info("B1=10 B2=11 B3=abc"), none, none}
        << rec(0, 0, "81010000 00000000 e8030000 00 00 02 00 0a00 0b00 ffffffffffffffffffffffff").remove(' ')
               + " A+112=01000000 " + rec(1, 0, kCleared);
    QTest::newRow("29 bits sets bit 31")
        << none << CanFiles{recFrame("385", b29, "2"), none, none, none} << rec(0, 0, "81010080") + " " + rec(0, 16, "ffff");
    // 0x181 and 385 are the same number, but the kind counts as part of the identifier, so this is
    // no duplicate.
    QTest::newRow("one identifier in both kinds: two frames")
        << none << CanFiles{recFrame("0x181", a11, "1") + recFrame("385", b29, "1"), none, none, none}
        << rec(0, 0, "81010000") + " " + rec(1, 0, "81010080");
    // Both frames use position 12. The same overlap between receive frames stops the compile, see
    // stops_data.
    QTest::newRow("send positions may repeat")
        << none << CanFiles{none, none, sendFrame("1", "On Timer", "1") + sendFrame("2", "On Timer", "1"), info("B1=12") + info("B1=12")}
        << rec(0, 16, "0c00") + " " + rec(1, 16, "0c00");
    // Send frames follow the receive frames without a gap, so they take records 1 and 2, and the
    // count covers both directions. The timer 500 (f4010000) appears in record 2 but is dropped
    // for the frame sent on data change.
    QTest::newRow("send after receive; on data change gives period 0")
        << none
        << CanFiles{recFrame("1", a11, "1"), none,
                    sendFrame("2", "ON DATA CHANGE", "500") + sendFrame("3", "On Timer", "500", "2"),
                    info("B1=7") + info("B1=8 B2=9")}
        << rec(1, 0, "02000000 00000000 00000000 00 01 01 00 0700 ffff").remove(' ') + " "
               + rec(2, 0, "03000000 f4010000 00000000 00 01 02 00 0800 0900 ffff").remove(' ') + " A+112=03000000";
    // Info rows belong to frames by order. A frame without an info row gets no positions and is no
    // error, unlike an info row that lacks a byte the frame's length calls for.
    QTest::newRow("three frames, two info rows: the third all FF")
        << none << CanFiles{recFrame("1", a11, "1") + recFrame("2", a11, "1") + recFrame("3", a11, "8"),
                            info("B1=1") + info("B1=2"), none, none}
        << rec(0, 16, "0100") + " " + rec(1, 16, "0200") + " " + rec(2, 14, "0800ffffffffffffffffffffffffffffffff");
    QTest::newRow("a missing B2 is not read at length 1")
        << none << CanFiles{recFrame("1", a11, "1"), info("B1=5"), none, none} << rec(0, 16, "0500ffff");
    // A leading blank, $ and 0x are all read: $10 and 0x10 are both 16. Position 65535 is a valid
    // entry that means none.
    QTest::newRow("every notation the editors take")
        << none << CanFiles{recFrame(" 0x181", a11, "$2", "0x10"), info("B1=$10 B2=65535"), none, none}
        << rec(0, 0, "81010000 00000000 10000000 00 00 02 00 1000 ffff").remove(' ');
    // The info text is malformed on purpose: the compile would stop if it parsed the file. With a
    // receive frame present the same text does stop it, see stops_data.
    QTest::newRow("an info file without frames is not read")
        << none << CanFiles{none, QStringLiteral("<row"), none, none} << rec(0, 0, kCleared) + " A+112=00000000";
    QTest::newRow("bit rate index 10; the BDT address is kept")
        << QStringLiteral("<CAN_BAUDRATE>10</CAN_BAUDRATE>") << CanFiles{} << QStringLiteral("A+0=1d630100 A+608=00880600");
}

void TestCompileCan::golden()
{
    QFETCH(QString, parGen);
    QFETCH(CanFiles, files);
    QFETCH(QString, expected);

    TempProject project;
    project.parGen(parGen);
    files.writeTo(project);
    QString error;
    const QByteArray bank = compile(project, &error);
    // Must come before the byte checks: a failed compile gives an empty array, and the message
    // then shows the compile error.
    QVERIFY2(!bank.isEmpty(), qPrintable(error));
    QCOMPARE(bank.size(), kSize);
    // The sum is checked over the 2048 bytes of block A, cut out of the file; kBlockA in the next
    // call is the base for the A+n items.
    QVERIFY(blockSumHolds(bank.mid(kBlockA, 2048)));
    checkBytes(bank, expected, kBlockA);
}

void TestCompileCan::stops_data()
{
    QTest::addColumn<CanFiles>("files");
    QTest::addColumn<QStringList>("mentions");

    const QString none;
    QString frames501;
    // Identifiers 1 to 501 are distinct and fit into 11 bits, so the row limit is the one rule
    // these rows break.
    for (int i = 1; i <= 501; ++i)
        frames501 += recFrame(QString::number(i), a11, "1");
    QTest::newRow("501 receive frames: the table holds 500")
        << CanFiles{frames501, none, none, none} << QStringList{"CAN_Rec_Frames.xml", "Receive_Frames", "row 501", "500"};
    QTest::newRow("a missing B2 at length 2")
        << CanFiles{recFrame("1", a11, "1") + recFrame("2", a11, "2"), info("B1=1") + info("B1=2"), none, none}
        << QStringList{"CAN_Rec_Info.xml", "row 2", "B2", "frame 2", "no position"};
    // 6000 is one past the highest position, 5999. Although it is shown as none, the compile
    // refuses it rather than writing FFFF; 65535 is accepted as none.
    QTest::newRow("B2 at 6000, shown as none")
        << CanFiles{recFrame("0x181", a11, "2"), info("B1=1 B2=6000"), none, none}
        << QStringList{"CAN_Rec_Info.xml", "row 1", "B2", "byte 2 of frame 0x181", "6000", "5999"};
    QTest::newRow("B1 at 65534, shown as none")
        << CanFiles{none, none, sendFrame("1", "On Timer", "1") + sendFrame("0x182", "On Timer", "1"), info("B1=1") + info("B1=65534")}
        << QStringList{"CAN_Send_Info.xml", "row 2", "B1", "byte 1 of frame 0x182", "65534"};
    // Byte 1 of 0x180 and byte 2 of 0x181 both claim position 12, so the message has to name both
    // frames.
    QTest::newRow("a receive position taken twice")
        << CanFiles{recFrame("0x180", a11, "1") + recFrame("0x181", a11, "2"), info("B1=12") + info("B1=13 B2=12"), none, none}
        << QStringList{"CAN_Rec_Info.xml", "12", "0x181", "0x180"};
    QTest::newRow("11-bit Cob-ID beyond 0x7FF")
        << CanFiles{recFrame("0x800", a11, "1"), none, none, none}
        << QStringList{"CAN_Rec_Frames.xml", "Receive_Frames", "row 1", "Cob_Id", "0x7FF"};
    QTest::newRow("29-bit Cob-ID beyond 29 bits")
        << CanFiles{recFrame("0x20000000", b29, "1"), none, none, none} << QStringList{"Cob_Id", "0x1FFFFFFF"};
    QTest::newRow("Dimension 9")
        << CanFiles{none, none, sendFrame("1", "On Timer", "1", "9"), none}
        << QStringList{"CAN_Send_Frames.xml", "Send_Frames", "Dimension", "8"};
    // The blank after the 1 makes the text invalid, though a leading blank is accepted elsewhere.
    // The timer is checked even where the period would be written as 0.
    QTest::newRow("Timer Send no integer, also on data change")
        << CanFiles{none, none, sendFrame("1", "On Data Change", "1 "), none} << QStringList{"Timer_Send", "10000000"};
    // Identifiers are compared as numbers: row 3 (385) repeats row 2 (0x181). Row 1 differs, which
    // proves that the message names the row actually repeated.
    QTest::newRow("one receive identifier twice")
        << CanFiles{recFrame("1", a11, "1") + recFrame("0x181", a11, "1") + recFrame("385", a11, "2"), none, none, none}
        << QStringList{"CAN_Rec_Frames.xml", "Receive_Frames", "row 3", "Cob_Id", "row 2"};
    // The helper writes 11-bit rows, so the type is replaced in the finished text before the row
    // is doubled.
    QTest::newRow("one send identifier twice, 29 bits")
        << CanFiles{none, none, sendFrame("5", "On Timer", "1").replace("2.0A (11 bits)", "2.0B (29 bits)").repeated(2), none}
        << QStringList{"CAN_Send_Frames.xml", "Send_Frames", "row 2", "Cob_Id", "row 1"};
    QTest::newRow("send type never chosen")
        << CanFiles{none, none, sendFrame("1", "On Timer", "1") + sendFrame("2", "", "500"), none}
        << QStringList{"CAN_Send_Frames.xml", "Send_Frames", "row 2", "Send_Type"};
    QTest::newRow("send type missing")
        << CanFiles{none, none, QStringLiteral(R"x(<row Cob_Id="1" Type="2.0A (11 bits)" Dimension="1" Timer_Send="5"/>)x"), none}
        << QStringList{"CAN_Send_Frames.xml", "row 1", "Send_Type"};
    QTest::newRow("B1 beyond 16 bits")
        << CanFiles{none, none, sendFrame("1", "On Timer", "1"), info("B1=65536")}
        << QStringList{"CAN_Send_Info.xml", "row 1", "B1", "65536"};
    QTest::newRow("malformed info file")
        << CanFiles{recFrame("1", a11, "1"), QStringLiteral("<row"), none, none}
        << QStringList{"CAN_Rec_Info.xml", "line"};
}

void TestCompileCan::stops()
{
    QFETCH(CanFiles, files);
    QFETCH(QStringList, mentions);
    TempProject project;
    files.writeTo(project);
    checkCompileStops(project, 7, mentions);
}

// Each text of the two word attributes of a send frame: the editor's check
// accepts exactly what compiles, an accepted text compiles to the frame the
// grid shows, and a refused one stops the compile naming its attribute.
void TestCompileCan::wordAttributes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sendType");
    QTest::addColumn<QString>("record"); // identifier and period; empty: refused

    // In the records below, 81010000 is identifier 0x181 and f4010000 is period 500, the values
    // that the test puts into the row.
    const QString timer = access::CAN::OnTimer;
    QTest::newRow("Type 11 bits") << a11 << timer << "81010000f4010000";
    // The two types are matched differently: the 11-bit text may have outer blanks and any case,
    // while the 29-bit text must match exactly, as the refused rows below show.
    QTest::newRow("Type 11 bits, trimmed, any case") << " 2.0a (11 BITS) " << timer << "81010000f4010000";
    QTest::newRow("Type 29 bits") << b29 << timer << "81010080f4010000";
    QTest::newRow("Type 29 bits in small letters") << "2.0b (29 bits)" << timer << "";
    QTest::newRow("Type 29") << "29" << timer << "";
    QTest::newRow("Type 29 bits after a blank") << " 2.0B (29 bits)" << timer << "";
    QTest::newRow("Type empty") << "" << timer << "";
    // Send_Type ignores case but not outer blanks. On data change the period is 0 although the row
    // says 500.
    QTest::newRow("Send_Type on data change, any case") << a11 << "on data change" << "8101000000000000";
    QTest::newRow("Send_Type after a blank") << a11 << " On Timer" << "";
    QTest::newRow("Send_Type Timer") << a11 << "Timer" << "";
    QTest::newRow("Send_Type empty") << a11 << "" << "";
}

void TestCompileCan::wordAttributes()
{
    QFETCH(QString, type);
    QFETCH(QString, sendType);
    QFETCH(QString, record);
    TempProject project;
    // Just the send file is written, so the frame lands in record 0. The words are escaped to keep
    // the XML well-formed whatever a data row contains.
    CanFiles{QString(), QString(),
             QStringLiteral(R"(<row Cob_Id="0x181" Type="%1" Dimension="1" Send_Type="%2" Timer_Send="500" Mnemonic=""/>)")
                 .arg(type.toHtmlEscaped(), sendType.toHtmlEscaped()),
             QString()}
        .writeTo(project);
    // Gives the number of the broken rule, or 0 if the editor accepts the file. Rule 1510 is the
    // one tied to Send_Type below; another number is expected to go with Type.
    const int rule = editorCheck(access::CAN_Frames_Desc(access::CanDirection::Send), 7, project);
    QString error;
    const QByteArray bank = compile(project, &error);
    if (record.isEmpty()) {
        QVERIFY(rule != 0);
        QVERIFY(bank.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("Send_Frames, row 1, attribute ")
                                + (rule == 1510 ? QStringLiteral("Send_Type") : QStringLiteral("Type"))),
                 qPrintable(error));
    } else {
        QCOMPARE(rule, 0);
        QVERIFY2(!bank.isEmpty(), qPrintable(error));
        checkBytes(bank, rec(0, 0, record));
    }
}

// Rows and positions that the editors accept, written by them and compiled,
// give the values the editors show.
void TestCompileCan::acceptedEntriesCompileToTheValuesShown()
{
    using namespace access;
    TempProject project;
    const QString fileOf[] = {project.file("CAN_Rec_Frames.xml"), project.file("CAN_Send_Frames.xml")};
    // Index 0 is receive, 1 is send. The texts follow the grid's columns: a send row has Send_Type
    // and the timer where a receive row has the time-out. The values include limits such as $7FF,
    // 0x1FFFFFFF, length 8 and 10000000.
    const QVector<QStringList> rows[] = {
        {{"$7FF", " 2.0a (11 bits) ", " 3", "10000000", ""}, {"0x1FFFFFFF", CAN::Type29, "0x8", "0", "x"},
         {"0", CAN::Type11, "1", "1", ""}},
        {{" 0x181", CAN::Type11, "2", CAN::OnTimer, "$FF", ""}, {"5", CAN::Type29, "1", CAN::OnDataChange, "7", ""}}};
    const QStringList typed[] = {{"5999", " none ", "", "12"}, {"12", "0x20"}}; // byte k of each frame in turn
    struct Expected { quint32 id, period, timeOut; int length; };
    // Receive frames first, then send frames, as in the image. 29-bit identifiers have bit 31 set:
    // 0x1FFFFFFF becomes 0x9FFFFFFF. The last period is 0 despite the typed 7, as that frame is
    // sent on data change.
    const QVector<Expected> expected = {{0x7FF, 0, 10000000, 3}, {0x9FFFFFFF, 0, 0, 8}, {0, 0, 1, 1},
                                        {0x181, 255, 0, 2}, {0x80000005, 0, 0, 1}};

    for (CanDirection d : {CanDirection::Receive, CanDirection::Send}) {
        const int i = d == CanDirection::Send;
        const EditorDesc &desc = CAN_Frames_Desc(d);
        TableData t(CAN::Rows, int(desc.grids[0].columns.size()));
        for (int r = 0; r < rows[i].size(); ++r)
            t.setRowTexts(r + 1, rows[i][r]);
        CheckInput input;
        input.tables = {&t};
        // A result that tests true is a refusal. The table is checked before it is written, so the
        // file holds an accepted state.
        QVERIFY(!Check_CAN_Frames(d, input));
        QVERIFY(writeTableFile(desc, 7, fileOf[i], {&t}));

        // The mapping window: the first frame takes the typed positions in its bytes.
        QVector<CanFrameInfo> frames = bindCanInfo(t, {});
        frames.resize(rows[i].size());
        for (int k = 0; k < typed[i].size(); ++k) {
            const std::optional<quint16> p = takeCanPosition(typed[i][k]);
            QVERIFY(p);
            // Spreads the list over the frames by the length of the first one. Receive has length
            // 3, so k = 3 goes to frame 1, byte 0. This holds as long as the list does not run
            // past the second frame.
            frames[k / frames[0].Dim].pos[size_t(k % frames[0].Dim)] = *p;
        }
        // The first receive frame has two bytes set to none, which must not count as an overlap.
        QVERIFY(!findCanOverlap(frames));
        const QString infoPath = project.file(i ? "CAN_Send_Info.xml" : "CAN_Rec_Info.xml");
        QVERIFY(buildCanInfoDocument(d, 7, frames).save(infoPath));
    }

    QString error;
    const QByteArray bank = compile(project, &error);
    QVERIFY2(!bank.isEmpty(), qPrintable(error));
    for (int r = 0; r < expected.size(); ++r) {
        const int at = kFrames + 32 * r;
        QCOMPARE(u32At(bank, at), expected[r].id);
        QCOMPARE(u32At(bank, at + 4), expected[r].period);
        QCOMPARE(u32At(bank, at + 8), expected[r].timeOut);
        // Records 0 to 2 are the receive frames, 3 and 4 the send frames. Adding a receive row
        // moves this border and the record indexes checked below.
        QCOMPARE(int(quint8(bank[at + 13])), r >= 3 ? 1 : 0);
        QCOMPARE(int(quint8(bank[at + 14])), expected[r].length);
    }
    // Positions as shown: receive frame 1 takes 5999, none, none; frame 2 byte 1 takes 12.
    checkBytes(bank, rec(0, 16, "6f17ffffffffffff") + " " + rec(1, 16, "0c00ffff") + " " + rec(3, 16, "0c002000")
                         + " A+112=05000000", kBlockA);
}

// Runs the test with a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCompileCan)
#include "tst_compile_can.moc"
