// The DeviceNet offsets: the check over the slave records, loading the
// stored offsets by position, and the window that edits them.

#include <QtTest>

#include "access/DefOffset.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/UDefOffset.h"
#include "core/LanguageTable.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "table_fixtures.h"

#include <QTabWidget>

using namespace access;

namespace {

// A slave whose byte counts are those of the offset lists given.
TSlave_DN slave(int id, const QStringList &in, const QStringList &out)
{
    // Counts, offsets and mnemonics are filled from the same lists, so they agree in length as
    // they do in a record built from the network file. Mnemonics start empty.
    TSlave_DN s;
    s.ID = quint8(id);
    s.ByteIN = quint16(in.size());
    s.ByteOUT = quint16(out.size());
    s.SL_ByteIN = in;
    s.SL_ByteIN_M = QStringList(in.size());
    s.SL_ByteOUT = out;
    s.SL_ByteOUT_M = QStringList(out.size());
    return s;
}

core::XmlElement parse(const QByteArray &xml)
{
    // The document loads from a file, so the text goes through a temporary one. Closing it first
    // makes sure the content is on disk before it is read by name. The element is returned by
    // value and outlives both locals.
    core::XmlDocument doc;
    QTemporaryFile f;
    if (f.open()) {
        f.write(xml);
        f.close();
        core::XmlDocument::load(f.fileName(), doc);
    }
    return doc.root();
}

// Model 10 with the built-in English texts and the window on its project.
struct Fixture : tables_test::Project
{
    // The texts are loaded after the editor is constructed but before its controls exist; those
    // are built later by ensureBuilt or FormShow.
    Fixture() : tables_test::Project(10), editor(ctx) { ctx.Language_Table.Load_English_Texts(); }
    QString netPath() const { return ctx.paths.File_DNETM_Net; }
    QString path() const { return ctx.paths.File_DNETM_DefOff; }
    // DNETM_Net.xml with rows of ID, NB_IN and NB_OUT.
    void network(const QVector<std::array<const char *, 3>> &rows) const
    {
        // The mnemonic is left empty throughout. IDs and counts are passed as text, so a test can
        // choose a spelling such as 0x07.
        QByteArray xml = "<DNET_Net>";
        for (const auto &r : rows)
            xml += QByteArray("<row ID=\"") + r[0] + "\" NB_IN=\"" + r[1] + "\" NB_OUT=\"" + r[2] + "\" Mnemonic=\"\"/>";
        write(netPath(), xml + "</DNET_Net>\n");
    }
    // Sets a cell as the user does, through the grid's model.
    static void edit(access::AccessGrid *grid, int row, int col, const QString &text)
    {
        // The tables count rows from 1 and the Qt model from 0, hence row - 1; columns are the
        // same in both. Going through setData makes the change an edit by the user, which the
        // question on Escape depends on.
        QVERIFY(grid->model()->setData(grid->model()->index(row - 1, col), text));
    }

    platform::ScriptedDialogs dialogs;
    TFDefOffset editor;
};

} // namespace

using Answer = platform::DialogService::Answer;

// QtTest columns need both types registered before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(QVector<TSlave_DN>)
Q_DECLARE_METATYPE(std::optional<OffsetError>)

class tst_DefOffset : public QObject
{
    Q_OBJECT
private slots:
    void checkData_data()
    {
        using E = OffsetError;
        QTest::addColumn<QVector<TSlave_DN>>("slaves");
        QTest::addColumn<std::optional<OffsetError>>("error");
        const QStringList none3 = {"None", "None", "None"};
        QTest::newRow("all None") << QVector<TSlave_DN>{slave(5, none3, none3), slave(7, none3, none3)}
                                  << std::optional<E>();
        // The members are the kind, the OUT flag, then ID and byte of the first and of the second
        // place. Offset 10 is at byte 0 of ID 5 and again at byte 2 of ID 7; slave 6 in between
        // does not hide the clash. Bytes count from 0.
        QTest::newRow("two slaves, one OUT offset")
                << QVector<TSlave_DN>{slave(5, none3, {"10", "None", "None"}), slave(6, none3, {"11"}),
                                      slave(7, none3, {"None", "None", "10"})}
                << std::optional<E>(E{E::SameOutOffset, true, 5, 0, 7, 2});
        // Two bytes of the same slave clash like those of two slaves, here bytes 0 and 2.
        QTest::newRow("one slave twice") << QVector<TSlave_DN>{slave(5, {}, {"10", "9", "10"})}
                                         << std::optional<E>(E{E::SameOutOffset, true, 5, 0, 5, 2});
        // 0x0A is 10, so offsets are compared as numbers.
        QTest::newRow("same number, other text") << QVector<TSlave_DN>{slave(5, {}, {"0x0A", "10"})}
                                                 << std::optional<E>(E{E::SameOutOffset, true, 5, 0, 5, 1});
        // Several IN bytes may share an offset, and an OUT byte may use the number of an IN byte;
        // the rule covers OUT against OUT.
        QTest::newRow("shared IN offsets") << QVector<TSlave_DN>{slave(5, {"10", "10"}, {}), slave(7, {"10"}, {"10"})}
                                           << std::optional<E>();
        // None of these texts counts as an offset, not even 10 with a trailing blank, so equal
        // pairs do not clash and nothing is out of range.
        QTest::newRow("texts and negatives place nothing")
                << QVector<TSlave_DN>{slave(5, {}, {"-1", "-1", "x", "x", "", "", "10 ", "10 "})}
                << std::optional<E>();
        QTest::newRow("limits") << QVector<TSlave_DN>{slave(5, {"5999", "0"}, {"5999", "0"})} << std::optional<E>();
        // An offset past the image involves one byte, so the first ID and byte stay -1 and the
        // second pair names the place.
        QTest::newRow("OUT 7000") << QVector<TSlave_DN>{slave(5, {}, {"1", "7000"})}
                                  << std::optional<E>(E{E::OffsetTooLarge, true, -1, -1, 5, 1});
        // The false marks the IN list. Slave 9 is named by its ID, not by its position in the
        // list.
        QTest::newRow("IN 6000") << QVector<TSlave_DN>{slave(5, {"None"}, {}), slave(9, {"1", "6000"}, {})}
                                 << std::optional<E>(E{E::OffsetTooLarge, false, -1, -1, 9, 1});
        // A number too long for 32 bits is treated like a text and not as an offset that is too
        // large.
        QTest::newRow("beyond 32 bits places nothing") << QVector<TSlave_DN>{slave(5, {}, {"99999999999"})}
                                                       << std::optional<E>();
    }
    void checkData()
    {
        QFETCH(QVector<TSlave_DN>, slaves);
        QFETCH(std::optional<OffsetError>, error);
        QCOMPARE(Check_Data(slaves), error);
    }

    void messages()
    {
        core::LanguageTable lang;
        lang.Load_English_Texts();
        using E = OffsetError;
        // Built directly from an error record, so the wording is tested apart from the check that
        // would produce it.
        QCOMPARE(E({E::SameOutOffset, true, 5, 0, 7, 2}).message(lang),
                 QStringLiteral("Error in ByteOUT! The same byte of BACnet is used in two bytes DeviceNet.\n\r"
                                "( First ID = 5 Byte = 0, Second ID = 7 Byte = 2)"));
        // This message names one ID and one byte; the unused first pair does not appear.
        QCOMPARE(E({E::OffsetTooLarge, false, -1, -1, 9, 1}).message(lang),
                 QStringLiteral("Error! The offset must be None or between 0 and 5999\n\r( Byte IN, ID = 9 Byte = 1)"));
    }

    // Stored entries go to the slave at their position; missing ones stay
    // "None", those past a count or past the last slave are reported when
    // they hold data.
    void loadByPosition()
    {
        // The cells are ID, IN count, OUT count and mnemonic: slave 0 has 3 IN and 1 OUT bytes,
        // slave 1 has 0 IN and 2 OUT bytes. New records start with every offset at None.
        QVector<TSlave_DN> slaves = Load_Slave_DN({{"7", "3", "1", "a"}, {"5", "0", "2", "b"}});
        QCOMPARE(slaves.at(0).SL_ByteIN, (QStringList{"None", "None", "None"}));
        // Of the three OUT rows of the first node one fits. The second is None without mnemonic
        // and goes unmentioned, the third holds 9 and counts as lost. Nodes three and four have no
        // slave; the third is empty, while the fourth has a mnemonic and counts although its
        // offset is None.
        const DroppedEntries dropped = Load_Offset_Slave_DN(
                parse("<Define_Offset>"
                      "<Nodo_DNET><ByteOUT><row Offset=\"4\" Mnemonic=\"o\"/><row Offset=\"None\" Mnemonic=\"\"/>"
                      "<row Offset=\"9\" Mnemonic=\"\"/></ByteOUT><ByteIN><row Offset=\"1\" Mnemonic=\"i\"/>"
                      "</ByteIN></Nodo_DNET>"
                      "<Nodo_DNET><ByteIN><row Offset=\"None\" Mnemonic=\"\"/></ByteIN></Nodo_DNET>"
                      "<Nodo_DNET><ByteIN><row Offset=\"None\" Mnemonic=\"\"/></ByteIN></Nodo_DNET>"
                      "<Nodo_DNET><ByteOUT><row Offset=\"None\" Mnemonic=\"kept\"/></ByteOUT></Nodo_DNET>"
                      "</Define_Offset>"),
                slaves);
        // One IN row was stored for three bytes, so the other two keep None and an empty mnemonic.
        QCOMPARE(slaves.at(0).SL_ByteIN, (QStringList{"1", "None", "None"}));
        QCOMPARE(slaves.at(0).SL_ByteIN_M, (QStringList{"i", "", ""}));
        QCOMPARE(slaves.at(0).SL_ByteOUT, QStringList{"4"});
        QCOMPARE(slaves.at(0).SL_ByteOUT_M, QStringList{"o"});
        // The second node has no ByteOUT element, which leaves the slave's list at its starting
        // values.
        QCOMPARE(slaves.at(1).SL_ByteOUT, (QStringList{"None", "None"}));
        QCOMPARE(dropped.nodes, 1);
        QCOMPARE(dropped.bytes.size(), 1);
        // Slave position 0, the OUT list, one lost row. The position is turned into ID 7 when the
        // note is made.
        QCOMPARE((std::tuple{dropped.bytes[0].slave, dropped.bytes[0].out, dropped.bytes[0].count}),
                 (std::tuple{0, true, 1}));
        core::LanguageTable lang;
        lang.Load_English_Texts();
        // Lost nodes come first and lost bytes follow, one line for each list concerned.
        QCOMPARE(dropped.note(lang, slaves),
                 QStringLiteral("1 rows of the file were not loaded: the table holds only 2 rows.\n"
                                "Byte OUT, ID 7: 1 rows of the file were not loaded: the table holds only 1 rows."));
    }

    // Edits of one slave survive the change to another and are written at OK,
    // untouched bytes as "None".
    void editsKeptAcrossSlaveChange()
    {
        Fixture f;
        f.network({{"5", "2", "1"}, {"0x07", "0", "3"}});
        QVERIFY(f.editor.FormShow());
        // rowTexts starts at column 1, so the ID in column 0 is compared separately, in the
        // spelling of the network file.
        QCOMPARE(f.editor.ACG_DN_Slaves()->table().rowTexts(2), (QStringList{"0", "3", ""}));
        QCOMPARE(f.editor.ACG_DN_Slaves()->table().cell(2, 0), QStringLiteral("0x07"));
        QCOMPARE(f.editor.ACG_ByteIN()->table().rowCount(), 2);
        // Row 2 is byte 1, since bytes count from 0 while rows count from 1.
        Fixture::edit(f.editor.ACG_ByteIN(), 2, 1, "3");
        Fixture::edit(f.editor.ACG_ByteIN(), 2, 2, "in");
        // Changing the row has to store the edits of slave 1 in its record before the byte tables
        // are refilled for slave 2.
        f.editor.ACG_DN_Slaves()->setCurrentCell(2, 3); // the user's click
        QCOMPARE(f.editor.Slave_Before_Select(), 1);
        // Slave 2 has no IN bytes, so the table is left without rows instead of keeping those of
        // slave 1.
        QCOMPARE(f.editor.ACG_ByteIN()->table().rowCount(), 0);
        QCOMPARE(f.editor.ACG_ByteOUT()->table().rowTexts(3), (QStringList{"None", ""}));
        QCOMPARE(f.editor.ACG_ByteOUT()->table().cell(3, 0), QStringLiteral("2"));
        Fixture::edit(f.editor.ACG_ByteOUT(), 3, 1, "5999");
        // Going back shows that the edit is read from the record. It also leaves slave 1 on screen
        // at OK, so the 5999 of slave 2 has to come from its record.
        f.editor.ACG_DN_SlavesClick(1);
        QCOMPARE(f.editor.ACG_ByteIN()->table().rowTexts(2), (QStringList{"3", "in"}));
        f.editor.Btn_OKClick();
        // No stored offset is lost, so OK neither asks nor warns.
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        QCOMPARE(tables_test::Project::read(f.path()),
                 QByteArray("<Define_Offset>\n"
                            "  <Nodo_DNET>\n"
                            "    <ByteIN>\n"
                            "      <row Offset=\"None\" Mnemonic=\"\"/>\n"
                            "      <row Offset=\"3\" Mnemonic=\"in\"/>\n"
                            "    </ByteIN>\n"
                            "    <ByteOUT>\n"
                            "      <row Offset=\"None\" Mnemonic=\"\"/>\n"
                            "    </ByteOUT>\n"
                            "  </Nodo_DNET>\n"
                            "  <Nodo_DNET>\n"
                            "    <ByteIN/>\n"
                            "    <ByteOUT>\n"
                            "      <row Offset=\"None\" Mnemonic=\"\"/>\n"
                            "      <row Offset=\"None\" Mnemonic=\"\"/>\n"
                            "      <row Offset=\"5999\" Mnemonic=\"\"/>\n"
                            "    </ByteOUT>\n"
                            "  </Nodo_DNET>\n"
                            "</Define_Offset>\n"
                            "<!--SW_VERSION = 1.000-->\n"));
    }

    void okRefused_data()
    {
        QTest::addColumn<QString>("offset"); // OUT byte 2 of the second slave; byte 0 of the first is at 10
        QTest::addColumn<QString>("message");
        QTest::newRow("same OUT offset")
                << "10"
                << "Error in ByteOUT! The same byte of BACnet is used in two bytes DeviceNet.\n\r"
                   "( First ID = 5 Byte = 0, Second ID = 7 Byte = 2)";
        QTest::newRow("beyond the image")
                << "7000" << "Error! The offset must be None or between 0 and 5999\n\r( Byte OUT, ID = 7 Byte = 2)";
    }
    // The refused OK keeps the window open and writes nothing.
    void okRefused()
    {
        QFETCH(QString, offset);
        QFETCH(QString, message);
        Fixture f;
        f.network({{"5", "0", "1"}, {"7", "0", "3"}});
        f.editor.FormShow();
        // Row 1 is byte 0 of the first slave; the click that follows moves the value into its
        // record.
        Fixture::edit(f.editor.ACG_ByteOUT(), 1, 1, "10");
        f.editor.ACG_DN_SlavesClick(2);
        // This edit is still in the shown table when OK is clicked, so the check sees it just if
        // OK first takes over the tables on screen.
        Fixture::edit(f.editor.ACG_ByteOUT(), 3, 1, offset);
        f.editor.Btn_OKClick();
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList{message});
        // Rejected is also the result of a dialog that has not been accepted, so the missing file
        // is the stronger proof.
        QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(f.path()));
    }

    void countsChanged_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Yes writes the shorter list") << true;
        QTest::newRow("No keeps the file") << false;
    }
    // The network shrank slave 1 from 3 IN bytes to 2 and grew slave 2 from
    // 1 OUT byte to 3: the new bytes are "None", the lost one with data is
    // reported at opening and OK asks before dropping it.
    void countsChanged()
    {
        QFETCH(bool, replace);
        Fixture f;
        // The third IN row has no offset but the mnemonic c, which is enough to count as data that
        // would be lost.
        const QByteArray stored = "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"1\" Mnemonic=\"a\"/>"
                                  "<row Offset=\"2\" Mnemonic=\"\"/><row Offset=\"None\" Mnemonic=\"c\"/></ByteIN>"
                                  "<ByteOUT/></Nodo_DNET><Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"4\" "
                                  "Mnemonic=\"\"/></ByteOUT></Nodo_DNET></Define_Offset>\n";
        tables_test::Project::write(f.path(), stored);
        // Slave 1 now has 2 IN bytes and slave 2 has 3 OUT bytes, against 3 and 1 in the stored
        // file.
        f.network({{"5", "2", "0"}, {"7", "0", "3"}});
        f.editor.FormShow();
        QCOMPARE(f.dialogs.texts(QStringLiteral("information")),
                 QStringList{"Byte IN, ID 5: 1 rows of the file were not loaded: the table holds only 2 rows."});
        QCOMPARE(f.editor.ACG_ByteIN()->table().rowTexts(2), (QStringList{"2", ""}));
        f.editor.ACG_DN_SlavesClick(2);
        QCOMPARE(f.editor.ACG_ByteOUT()->table().rowTexts(1), (QStringList{"4", ""}));
        // Byte 0 keeps the stored 4 and the bytes added by the larger count open as None.
        QCOMPARE(f.editor.ACG_ByteOUT()->table().rowTexts(3), (QStringList{"None", ""}));
        // Has to be set before OK, because the question is answered inside the click.
        f.dialogs.answers = {replace ? platform::DialogService::Answer::Yes : platform::DialogService::Answer::No};
        f.editor.Btn_OKClick();
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
        // The question must be marked as one whose Yes discards data.
        QVERIFY(f.dialogs.messages.back().dropsWork);
        if (!replace) {
            // No leaves the file byte for byte as stored, including its missing version comment.
            QCOMPARE(tables_test::Project::read(f.path()), stored);
            return;
        }
        QCOMPARE(f.editor.result(), int(QDialog::Accepted));
        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(f.path(), doc), core::XmlDocument::LoadStatus::Ok);
        // The saved lists have the lengths of the network file: 2 IN bytes for the first slave and
        // 3 OUT bytes for the second.
        QCOMPARE(doc.root().children().at(0).child("ByteIN")->children().size(), size_t(2));
        QCOMPARE(doc.root().children().at(1).child("ByteOUT")->children().size(), size_t(3));
    }

    // Offsets belong to positions: swapping two network rows swaps the slaves
    // the stored offsets go to.
    void swappedNetworkRowsKeepPositions()
    {
        Fixture f;
        // The stored file has no IDs, just nodes in order, so position is the one link between an
        // offset and its slave.
        tables_test::Project::write(f.path(), "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"11\" Mnemonic=\"\"/>"
                                              "</ByteIN></Nodo_DNET><Nodo_DNET><ByteIN><row Offset=\"22\" "
                                              "Mnemonic=\"\"/></ByteIN></Nodo_DNET></Define_Offset>\n");
        f.network({{"7", "1", "0"}, {"5", "1", "0"}});
        f.editor.FormShow();
        QCOMPARE(f.editor.List_Slaves_DN().at(0).ID, quint8(7));
        // ID 7 stands first in the network file and takes the first node's 11, whichever slave
        // that node was written for.
        QCOMPARE(f.editor.List_Slaves_DN().at(0).SL_ByteIN, QStringList{"11"});
        QCOMPARE(f.editor.List_Slaves_DN().at(1).SL_ByteIN, QStringList{"22"});
    }

    void unusableNetwork_data()
    {
        QTest::addColumn<QByteArray>("net");
        QTest::addColumn<QString>("failure"); // after the file name and a line feed
        // A row that passes, placed ahead of the wrong one or repeated, so that the error can be
        // tied to a row number or to the length alone.
        const QByteArray good = "<row ID=\"1\" NB_IN=\"1\" NB_OUT=\"1\" Mnemonic=\"\"/>";
        QTest::newRow("ID 64") << "<DNET_Net>" + good + "<row ID=\"64\" NB_IN=\"1\" NB_OUT=\"1\" Mnemonic=\"\"/></DNET_Net>"
                               << "Error in row 2!! ID must be 0 or 63";
        QTest::newRow("NB_IN x") << QByteArray("<DNET_Net><row ID=\"1\" NB_IN=\"x\" NB_OUT=\"1\" Mnemonic=\"\"/></DNET_Net>")
                                 << "Error in row 1!! Number Byte IN must be 0 or 65535";
        // A missing attribute is reported by the same rule as a wrong count.
        QTest::newRow("NB_OUT missing") << QByteArray("<DNET_Net><row ID=\"1\" NB_IN=\"1\" Mnemonic=\"\"/></DNET_Net>")
                                        << "Error in row 1!! Number Byte OUT must be 0 or 65535";
        // In the network editor an empty ID ends the table; in a stored file it is an error here.
        QTest::newRow("empty ID") << QByteArray("<DNET_Net><row ID=\"\" NB_IN=\"1\" NB_OUT=\"1\" Mnemonic=\"\"/></DNET_Net>")
                                  << "Error in row 1!! ID must be 0 or 63";
        // Each row is valid by itself, and the 65th is one more than the table holds.
        QTest::newRow("65 rows") << "<DNET_Net>" + good.repeated(65) + "</DNET_Net>"
                                 << "1 rows of the file were not loaded: the table holds only 64 rows.";
    }
    // A network file the network table would not accept closes the window;
    // DNETM_DefOff.xml stays as it was.
    void unusableNetwork()
    {
        QFETCH(QByteArray, net);
        QFETCH(QString, failure);
        Fixture f;
        const QByteArray stored = "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"3\" Mnemonic=\"\"/></ByteIN>"
                                  "</Nodo_DNET></Define_Offset>\n";
        tables_test::Project::write(f.path(), stored);
        tables_test::Project::write(f.netPath(), net);
        // The false result tells the caller that the window cannot be used; noNetwork() shows that
        // a missing file still gives true.
        QVERIFY(!f.editor.FormShow());
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")), QStringList{f.netPath() + "\n" + failure});
        QCOMPARE(f.editor.List_Slaves_DN().size(), 0);
        // OK is called although opening failed. With an empty slave list a save would wipe the
        // stored offsets, so it must leave the file alone.
        f.editor.Btn_OKClick();
        QCOMPARE(tables_test::Project::read(f.path()), stored);
    }

    // Escape asks before dropping an edit, whether it is in the shown slave's
    // tables or already in another slave's record; No keeps the window open.
    void escapeWithEditsAsks()
    {
        Fixture f;
        f.network({{"5", "2", "1"}, {"7", "0", "3"}});
        f.editor.show();
        // Key events need a window that is really on screen, which is why this test uses show()
        // and not FormShow().
        QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
        QTest::keyClick(f.editor.ACG_ByteIN(), Qt::Key_Escape); // untouched: closes unasked
        QVERIFY(!f.editor.isVisible());
        QVERIFY(f.dialogs.messages.empty());

        // The first pass leaves the edit in the shown table, the second moves it into a record by
        // selecting slave 2. Both places have to count as unsaved work.
        for (const bool otherSlave : {false, true}) {
            f.editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.editor));
            Fixture::edit(f.editor.ACG_ByteIN(), 2, 1, "3");
            if (otherSlave)
                f.editor.ACG_DN_SlavesClick(2);
            // Drops the messages of the pass before, so that exactly one question is compared.
            f.dialogs.messages.clear();
            f.dialogs.answers = {Answer::No};
            QTest::keyClick(f.editor.ACG_ByteIN(), Qt::Key_Escape);
            QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")),
                     QStringList{QStringLiteral("Do you want to exit without saving changes?")});
            QVERIFY(f.editor.isVisible());
            // Leaves the window closed for the next pass. close() asks as Escape does, so an
            // answer is needed here too.
            f.dialogs.answers = {Answer::Yes};
            f.editor.close();
            QVERIFY(!f.editor.isVisible());
        }
        // Closing with Yes discards the edits and must not save them.
        QVERIFY(!QFile::exists(f.path()));
    }

    // Shown as the main window shows it, the window closes by itself.
    void unusableNetworkCloses()
    {
        Fixture f;
        // The XML breaks off inside a tag, so the file cannot be read at all, unlike the readable
        // but wrong files above.
        tables_test::Project::write(f.netPath(), "<DNET_Net><row");
        f.editor.show();
        // The closing may come after show() has returned, so the condition is polled while events
        // are processed.
        QTRY_VERIFY(!f.editor.isVisible());
        QCOMPARE(f.editor.result(), int(QDialog::Rejected));
        QCOMPARE(f.dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(f.dialogs.texts(QStringLiteral("error")).at(0).contains(f.netPath()));
    }

    // Without DNETM_Net.xml there is no slave: stored offsets are reported
    // and OK writes the root and comment only.
    void noNetwork()
    {
        Fixture f;
        tables_test::Project::write(f.path(), "<Define_Offset><Nodo_DNET><ByteOUT><row Offset=\"3\" Mnemonic=\"\"/>"
                                              "</ByteOUT></Nodo_DNET></Define_Offset>\n");
        // A project without a network file is a valid state with no slaves, so the window opens.
        QVERIFY(f.editor.FormShow());
        QCOMPARE(f.dialogs.texts(QStringLiteral("information")),
                 QStringList{"1 rows of the file were not loaded: the table holds only 0 rows."});
        QCOMPARE(f.editor.ACG_ByteOUT()->table().rowCount(), 0);
        // Saving would drop the stored offset 3, so OK asks first; with no answer scripted the
        // save goes ahead.
        f.editor.Btn_OKClick();
        QCOMPARE(f.dialogs.texts(QStringLiteral("confirm")).size(), 1);
        // No slaves means no Nodo_DNET elements, yet the root and the comment are written so that
        // the file stays valid XML.
        QCOMPARE(tables_test::Project::read(f.path()), QByteArray("<Define_Offset/>\n<!--SW_VERSION = 1.000-->\n"));
    }

    void texts()
    {
        Fixture f;
        // Titles and headers are set when the controls are built, so no network file is needed to
        // read them.
        f.editor.ensureBuilt();
        QCOMPARE(f.editor.windowTitle(), QStringLiteral("Define Offset"));
        QCOMPARE(f.editor.PageControl1()->tabText(1), QStringLiteral("Byte OUT"));
        QCOMPARE(f.editor.PageControl1()->currentIndex(), 0);
        QCOMPARE(f.editor.ACG_ByteOUT()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Offset"));
        QCOMPARE(f.editor.ACG_DN_Slaves()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Num Byte IN"));
    }
};

QTEST_MAIN(tst_DefOffset)
#include "tst_DefOffset.moc"
