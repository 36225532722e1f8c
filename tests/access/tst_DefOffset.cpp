// The DeviceNet offsets: the check over the slave records, loading the
// stored offsets by position, and the window that edits them.

#include <QtTest>

#include "access/DefOffset.h"
#include "core/LanguageTable.h"
#include "core/XmlDocument.h"

using namespace access;

namespace {

// A slave whose byte counts are those of the offset lists given.
TSlave_DN slave(int id, const QStringList &in, const QStringList &out)
{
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
    core::XmlDocument doc;
    QTemporaryFile f;
    if (f.open()) {
        f.write(xml);
        f.close();
        core::XmlDocument::load(f.fileName(), doc);
    }
    return doc.root();
}

} // namespace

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
        QTest::newRow("two slaves, one OUT offset")
                << QVector<TSlave_DN>{slave(5, none3, {"10", "None", "None"}), slave(6, none3, {"11"}),
                                      slave(7, none3, {"None", "None", "10"})}
                << std::optional<E>(E{E::SameOutOffset, true, 5, 0, 7, 2});
        QTest::newRow("one slave twice") << QVector<TSlave_DN>{slave(5, {}, {"10", "9", "10"})}
                                         << std::optional<E>(E{E::SameOutOffset, true, 5, 0, 5, 2});
        QTest::newRow("same number, other text") << QVector<TSlave_DN>{slave(5, {}, {"0x0A", "10"})}
                                                 << std::optional<E>(E{E::SameOutOffset, true, 5, 0, 5, 1});
        QTest::newRow("shared IN offsets") << QVector<TSlave_DN>{slave(5, {"10", "10"}, {}), slave(7, {"10"}, {"10"})}
                                           << std::optional<E>();
        QTest::newRow("texts and negatives place nothing")
                << QVector<TSlave_DN>{slave(5, {}, {"-1", "-1", "x", "x", "", "", "10 ", "10 "})}
                << std::optional<E>();
        QTest::newRow("limits") << QVector<TSlave_DN>{slave(5, {"5999", "0"}, {"5999", "0"})} << std::optional<E>();
        QTest::newRow("OUT 7000") << QVector<TSlave_DN>{slave(5, {}, {"1", "7000"})}
                                  << std::optional<E>(E{E::OffsetTooLarge, true, -1, -1, 5, 1});
        QTest::newRow("IN 6000") << QVector<TSlave_DN>{slave(5, {"None"}, {}), slave(9, {"1", "6000"}, {})}
                                 << std::optional<E>(E{E::OffsetTooLarge, false, -1, -1, 9, 1});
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
        QCOMPARE(E({E::SameOutOffset, true, 5, 0, 7, 2}).message(lang),
                 QStringLiteral("Error in ByteOUT! The same byte of BACnet is used in two bytes DeviceNet.\n\r"
                                "( First ID = 5 Byte = 0, Second ID = 7 Byte = 2)"));
        QCOMPARE(E({E::OffsetTooLarge, false, -1, -1, 9, 1}).message(lang),
                 QStringLiteral("Error! The offset must be None or between 0 and 5999\n\r( Byte IN, ID = 9 Byte = 1)"));
    }

    // Stored entries go to the slave at their position; missing ones stay
    // "None", those past a count or past the last slave are reported when
    // they hold data.
    void loadByPosition()
    {
        QVector<TSlave_DN> slaves = Load_Slave_DN({{"7", "3", "1", "a"}, {"5", "0", "2", "b"}});
        QCOMPARE(slaves.at(0).SL_ByteIN, (QStringList{"None", "None", "None"}));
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
        QCOMPARE(slaves.at(0).SL_ByteIN, (QStringList{"1", "None", "None"}));
        QCOMPARE(slaves.at(0).SL_ByteIN_M, (QStringList{"i", "", ""}));
        QCOMPARE(slaves.at(0).SL_ByteOUT, QStringList{"4"});
        QCOMPARE(slaves.at(0).SL_ByteOUT_M, QStringList{"o"});
        QCOMPARE(slaves.at(1).SL_ByteOUT, (QStringList{"None", "None"}));
        QCOMPARE(dropped.nodes, 1);
        QCOMPARE(dropped.bytes.size(), 1);
        QCOMPARE((std::tuple{dropped.bytes[0].slave, dropped.bytes[0].out, dropped.bytes[0].count}),
                 (std::tuple{0, true, 1}));
        core::LanguageTable lang;
        lang.Load_English_Texts();
        QCOMPARE(dropped.note(lang, slaves),
                 QStringLiteral("1 rows of the file were not loaded: the table holds only 2 rows.\n"
                                "Byte OUT, ID 7: 1 rows of the file were not loaded: the table holds only 1 rows."));
    }
};

QTEST_MAIN(tst_DefOffset)
#include "tst_DefOffset.moc"
