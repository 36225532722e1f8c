// The Modbus request tables of the serial and TCP masters: the check at OK,
// the file, and that every accepted row compiles to the values shown.

#include "access/ModbusRequests.h"
#include "access/TableData.h"
#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "compiler/CompileBanks.h"
#include "core/LanguageTable.h"
#include "core/XmlDocument.h"
#include "table_fixtures.h"

#include <QHeaderView>
#include <QtTest>

using namespace access;
using namespace access::ModbusReq;

namespace {

using Cells = QMap<QString, QString>; // attribute -> cell text

const EditorDesc &descOf(bool tcp) { return tcp ? SetAccessTCP_Desc() : SetAccess_Desc(); }

int columnOf(const GridDesc &grid, const QString &attribute)
{
    for (int c = 0; c < grid.columns.size(); ++c) {
        if (grid.columns[c].attribute == attribute)
            return c;
    }
    return -1;
}

// A row that passes, changed by cells.
void setRow(TableData &t, const GridDesc &grid, int row, const Cells &cells)
{
    Cells all = {{"IP_Address", "127.0.0.1"}, {"Port", "502"}, {"Slave_ID", "1"}, {"Type", "Holding Register"},
                 {"Address", "0"}, {"NPoint", "1"}, {"PollTime", "1000"}, {"OnChange", "N"}, {"MaxError", "0"},
                 {"Position", "0"}, {"Bit", "0"}, {"Float_Conv", "N"}, {"Signed", "N"}, {"Swap_W", "N"},
                 {"Force_F16", "N"}, {"Mnemonic", "m"}};
    for (auto it = cells.begin(); it != cells.end(); ++it)
        all[it.key()] = it.value();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const int c = columnOf(grid, it.key());
        if (c > 0)
            t.setCell(row, c, it.value());
    }
}

struct Tables
{
    explicit Tables(bool tcp)
        : read(Rows, descOf(tcp).grids[Read].columns.size()), write(Rows, descOf(tcp).grids[Write].columns.size())
    {
    }
    TableData read, write;
    QVector<const TableData *> all() const { return {&read, &write}; }
};

quint32 le(const QByteArray &b, int offset, int width)
{
    quint32 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(offset + i));
    return v;
}

qint64 number(const QString &text) { return text.trimmed().isEmpty() ? 0 : text.toLongLong(nullptr, 0); }

} // namespace

class tst_SetAccess : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void tooManyRequests();
    void file();
    void gridsShowHeadersAndListItems_data();
    void gridsShowHeadersAndListItems();
};

void tst_SetAccess::check_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("grid");
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QString>("message"); // empty: passes

    const QString tooManyRead = QStringLiteral("Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate");
    const Cells coil = {{"Type", "Coil Status"}, {"Position", "1438"}};

    QTest::newRow("register ends at 1438") << false << 0 << Cells{{"Position", "1437"}} << QString();
    QTest::newRow("register ends at 1439") << false << 0 << Cells{{"Position", "1437"}, {"NPoint", "2"}} << tooManyRead;
    QTest::newRow("8 coils from bit 0") << false << 0 << Cells{{"Type", "Coil Status"}, {"Position", "1438"}, {"NPoint", "8"}} << QString();
    QTest::newRow("9 coils from bit 0") << false << 0 << Cells{{"Type", "Coil Status"}, {"Position", "1438"}, {"NPoint", "9"}} << tooManyRead;
    QTest::newRow("1 coil from bit 7") << false << 0 << Cells{{"Type", "Coil Status"}, {"Position", "1438"}, {"Bit", "7"}} << QString();
    QTest::newRow("2 coils from bit 7") << false << 0 << Cells{{"Type", "Coil Status"}, {"Position", "1438"}, {"Bit", "7"}, {"NPoint", "2"}} << tooManyRead;
    QTest::newRow("write 2 coils from bit 7")
        << false << 1 << Cells{{"Type", "Coil Status"}, {"Position", "1438"}, {"Bit", "7"}, {"NPoint", "2"}}
        << QStringLiteral("Error row 1!! [Modbus Write] Too many bytes to read starting from the Position indicate");
    QTest::newRow("read bits: 2000") << false << 0 << Cells{{"Type", "Input Status"}, {"NPoint", "2000"}} << QString();
    QTest::newRow("read bits: 2001") << false << 0 << Cells{{"Type", "Input Status"}, {"NPoint", "2001"}}
        << QStringLiteral("Error row 1!! [Modbus Read] NPoint must be between 1 and 2000");
    QTest::newRow("read registers: 126") << false << 0 << Cells{{"Type", "Input Register"}, {"NPoint", "126"}}
        << QStringLiteral("Error row 1!! [Modbus Read] NPoint must be between 1 and 125");
    QTest::newRow("write coils: 1969") << false << 1 << Cells{{"Type", "Coil Status"}, {"NPoint", "1969"}}
        << QStringLiteral("Error row 1!! [Modbus Write] NPoint must be between 1 and 1968");
    QTest::newRow("write registers: 124") << false << 1 << Cells{{"NPoint", "124"}}
        << QStringLiteral("Error row 1!! [Modbus Write] NPoint must be between 1 and 123");
    QTest::newRow("read poll time 0") << false << 0 << Cells{{"PollTime", "0"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000");
    QTest::newRow("write poll time 0") << false << 1 << Cells{{"PollTime", "0"}} << QString();
    QTest::newRow("TCP read poll time 0") << true << 0 << Cells{{"PollTime", "0"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000");
    QTest::newRow("TCP write poll time 0") << true << 1 << Cells{{"PollTime", "0"}} << QString();
    QTest::newRow("no conversion, no byte order or operation")
        << false << 1 << Cells{{"Float_Conv", ""}, {"Endian", ""}, {"Operation", ""}} << QString();
    QTest::newRow("conversion without byte order") << false << 0 << Cells{{"Float_Conv", "Y"}, {"Operation", "x 10"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Endian must be Little or Big");
    QTest::newRow("conversion, other byte order") << false << 1 << Cells{{"Float_Conv", "y"}, {"Endian", "Middle"}, {"Operation", "x 10"}}
        << QStringLiteral("Error row 1!! [Modbus Write] Endian must be Little or Big");
    QTest::newRow("conversion in any case") << false << 1
        << Cells{{"Float_Conv", "Y"}, {"Endian", "BIG"}, {"Operation", "X 0.008"}, {"Signed", "Y"}, {"Swap_W", "Y"}, {"OnChange", "Y"}, {"Force_F16", "Y"}}
        << QString();
    QTest::newRow("TCP: conversion without operation") << true << 0 << Cells{{"Float_Conv", "Y"}, {"Endian", "Little"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Operation must be selected");
    QTest::newRow("TCP: serial-only operation") << true << 1 << Cells{{"Float_Conv", "Y"}, {"Endian", "Little"}, {"Operation", "x 256"}}
        << QStringLiteral("Error row 1!! [Modbus Write] Operation must be selected");
    QTest::newRow("TCP: conversion") << true << 1 << Cells{{"Float_Conv", "Y"}, {"Endian", "little"}, {"Operation", "x 10000"}} << QString();
    QTest::newRow("type in other case") << false << 0 << Cells{{"Type", "holding register"}} << QString();
    QTest::newRow("other type") << false << 0 << Cells{{"Type", "Foo"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or Input Register");
    QTest::newRow("type with a blank") << false << 1 << Cells{{"Type", "Coil Status "}}
        << QStringLiteral("Error row 1!! [Modbus Write] Type must be Coil Status or Holding Register");
    QTest::newRow("read type in write table") << false << 1 << Cells{{"Type", "Input Register"}}
        << QStringLiteral("Error row 1!! [Modbus Write] Type must be Coil Status or Holding Register");
    QTest::newRow("start bit 9") << false << 0 << Cells{{"Bit", "9"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Bit must be between 0 and 7");
    QTest::newRow("blank start bit, register") << false << 1 << Cells{{"Bit", ""}} << QString();
    QTest::newRow("blank start bit, coil") << true << 1 << Cells{{"Type", "Coil Status"}, {"Bit", " "}}
        << QStringLiteral("Error row 1!! [Modbus Write] Bit must be between 0 and 7");
    QTest::newRow("numbers in other notations") << false << 0
        << Cells{{"Slave_ID", " 12"}, {"Address", "$F7"}, {"NPoint", "0x10"}, {"PollTime", "100000000"}, {"MaxError", "100000000"}, {"Position", "1407"}}
        << QString();
    QTest::newRow("TCP address") << true << 0 << Cells{{"IP_Address", "192.168.1.125"}, {"Port", "65535"}} << QString();
    QTest::newRow("TCP port 0, hex address part") << true << 1 << Cells{{"IP_Address", "10.0.0.$FF"}, {"Port", "0"}} << QString();
    const QString badRead = QStringLiteral("Error row 1!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)");
    const QString badWrite = QStringLiteral("Error row 1!! [Modbus Write] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)");
    QTest::newRow("TCP address part 256") << true << 0 << Cells{{"IP_Address", "192.168.1.256"}} << badRead;
    QTest::newRow("TCP address of three parts") << true << 1 << Cells{{"IP_Address", "192.168.1"}} << badWrite;
    QTest::newRow("TCP address of five parts") << true << 0 << Cells{{"IP_Address", "192.168.1.1.1"}} << badRead;
    QTest::newRow("TCP address in letters") << true << 1 << Cells{{"IP_Address", "a.b.c.d"}} << badWrite;
    QTest::newRow("TCP port 65536") << true << 0 << Cells{{"Port", "65536"}}
        << QStringLiteral("Error row 1!! [Modbus Read] Port must be between 0 and 65535");
    QTest::newRow("TCP port text") << true << 1 << Cells{{"Port", "http"}}
        << QStringLiteral("Error row 1!! [Modbus Write] Port must be between 0 and 65535");
}

// Each case's row is row 1 of its table; an accepted row is written by the
// editor's file writer and compiled, and its record holds the values shown.
void tst_SetAccess::check()
{
    QFETCH(bool, tcp);
    QFETCH(int, grid);
    QFETCH(Cells, cells);
    QFETCH(QString, message);

    const EditorDesc &desc = descOf(tcp);
    Tables tables(tcp);
    TableData &t = grid == Read ? tables.read : tables.write;
    const GridDesc &g = desc.grids[grid];
    setRow(t, g, 1, cells);
    CheckInput input;
    input.Product_Type = tcp ? 3 : 0;
    input.tables = tables.all();
    const std::optional<CheckError> error = desc.check(input);
    core::LanguageTable lang;
    lang.Load_English_Texts();
    QCOMPARE(error ? error->message(lang) : QString(), message);
    if (error)
        return;

    const int model = tcp ? 3 : 0;
    tables_test::Project project(model);
    QVERIFY(writeTableFile(desc, model, desc.path(project.ctx.paths), input.tables));
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.dir.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray r = result.files.at(0).bytes.mid(67584, 32);
    const auto cell = [&](const char *attribute) { return t.cell(1, columnOf(g, QLatin1String(attribute))); };
    QCOMPARE(le(r, 0, 2), quint32(number(cell("Position"))));
    QCOMPARE(le(r, 2, 2), quint32(number(cell("Bit"))));
    QCOMPARE(le(r, 4, 4), quint32(number(cell("PollTime"))));
    QCOMPARE(le(r, 8, 1), quint32(number(cell("Slave_ID"))));
    QCOMPARE(le(r, 10, 2), quint32(number(cell("Address").replace('$', "0x"))));
    QCOMPARE(le(r, 12, 2), quint32(number(cell("NPoint"))));
    QCOMPARE(le(r, 24, 4), quint32(number(cell("MaxError"))));
    const QString type = cell("Type").toUpper();
    const bool coilType = type == QLatin1String("COIL STATUS");
    const bool single = number(cell("NPoint")) == 1 && !(grid == Write && !tcp && cell("Force_F16") == QLatin1String("Y"));
    const quint32 function = grid == Read ? quint32(QStringList{"COIL STATUS", "INPUT STATUS", "HOLDING REGISTER", "INPUT REGISTER"}.indexOf(type) + 1)
                                          : (coilType ? (single ? 5 : 15) : (single ? 6 : 16));
    QCOMPARE(le(r, 9, 1), function);
    const bool conversion = cell("Float_Conv").toUpper() == QLatin1String("Y");
    QCOMPARE(le(r, 29, 1) & 2, conversion ? 2u : 0u);
    QCOMPARE(le(r, 29, 1) & 1, conversion && cell("Endian").toUpper() == QLatin1String("LITTLE") ? 1u : 0u);
    if (conversion) {
        const QStringList operations = g.columns[columnOf(g, "Operation")].items;
        int code = 0;
        while (code < operations.size() && operations[code].compare(cell("Operation"), Qt::CaseInsensitive) != 0)
            ++code;
        QCOMPARE(le(r, 28, 1), quint32(code));
    }
    if (tcp) {
        QCOMPARE(le(r, 14, 2), quint32(number(cell("Port"))));
        const QStringList parts = cell("IP_Address").split('.');
        QCOMPARE(le(r, 19, 1), quint32(number(parts[0])));
        QCOMPARE(le(r, 16, 1), quint32(number(QString(parts[3]).replace('$', "0x"))));
    }
}

void tst_SetAccess::tooManyRequests()
{
    core::LanguageTable lang;
    lang.Load_English_Texts();
    for (bool tcp : {false, true}) {
        Tables tables(tcp);
        for (int r = 1; r <= 1000; ++r)
            setRow(tables.read, descOf(tcp).grids[Read], r, {});
        for (int r = 1; r <= 24; ++r)
            setRow(tables.write, descOf(tcp).grids[Write], r, {});
        CheckInput input;
        input.tables = tables.all();
        QVERIFY(!descOf(tcp).check(input));
        setRow(tables.write, descOf(tcp).grids[Write], 25, {});
        const std::optional<CheckError> error = descOf(tcp).check(input);
        QVERIFY(error);
        QCOMPARE(error->message(lang), QStringLiteral("Error!! The converter takes at most 1024 Modbus requests, read "
                                                      "and write together. The tables hold 1025"));
    }
}

// Attribute order, the empty write group, the one version of each editor,
// and the defaults of attributes that older files lack.
void tst_SetAccess::file()
{
    for (bool tcp : {false, true}) {
        const EditorDesc &desc = descOf(tcp);
        tables_test::Project project(tcp ? 0 : 3); // the version does not follow the model
        const QString path = project.file(QStringLiteral("requests.xml"));
        Tables tables(tcp);
        setRow(tables.read, desc.grids[Read], 1, {{"Endian", "Big"}});
        QVERIFY(writeTableFile(desc, tcp ? 0 : 3, path, tables.all()));

        core::XmlDocument doc;
        QCOMPARE(core::XmlDocument::load(path, doc), core::XmlDocument::LoadStatus::Ok);
        QCOMPARE(doc.root().name(), QStringLiteral("BACnet_to_Modbus"));
        QCOMPARE(*doc.trailingComment(), tcp ? QStringLiteral("SW_VERSION = 1.401") : QStringLiteral("SW_VERSION = 1.701"));
        QCOMPARE(doc.root().children().size(), std::size_t(2));
        QCOMPARE(doc.root().children()[0].name(), QStringLiteral("Modbus_Read"));
        QCOMPARE(doc.root().children()[1].name(), QStringLiteral("Modbus_Write"));
        QVERIFY(doc.root().children()[1].children().empty());
        QStringList names;
        for (const auto &a : doc.root().children()[0].children().at(0).attributes())
            names << a.first;
        const QString expected = QStringLiteral("Slave_ID Type Address NPoint PollTime MaxError Position Bit Float_Conv "
                                                "Endian Operation Signed Swap_W Mnemonic");
        QCOMPARE(names.join(' '), tcp ? QStringLiteral("IP_Address Port ") + expected : expected);

        // Without Endian, Port, Operation and the flags.
        tables_test::Project::write(path, tcp ? QByteArray("<BACnet_to_Modbus><Modbus_Read/><Modbus_Write><row IP_Address=\"1.2.3.4\" Slave_ID=\"1\"/></Modbus_Write></BACnet_to_Modbus>")
                                              : QByteArray("<BACnet_to_Modbus><Modbus_Read/><Modbus_Write><row Slave_ID=\"1\"/></Modbus_Write></BACnet_to_Modbus>"));
        Tables loaded(tcp);
        readTableFile(desc, path, {&loaded.read, &loaded.write});
        const GridDesc &w = desc.grids[Write];
        QCOMPARE(loaded.write.cell(1, columnOf(w, "Endian")), QStringLiteral("Little"));
        QCOMPARE(loaded.write.cell(1, columnOf(w, "Operation")), QStringLiteral("None"));
        QCOMPARE(loaded.write.cell(1, columnOf(w, "Float_Conv")), QStringLiteral("N"));
        QCOMPARE(columnOf(w, "Force_F16") > 0, !tcp);
        if (tcp)
            QCOMPARE(loaded.write.cell(1, columnOf(w, "Port")), QStringLiteral("502"));
    }
}

QTEST_MAIN(tst_SetAccess)
void tst_SetAccess::gridsShowHeadersAndListItems_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("grid");
    for (bool tcp : {false, true}) {
        for (int g : {int(Read), int(Write)})
            QTest::addRow("%s %s", tcp ? "TCP" : "RTU", g == Read ? "read" : "write") << tcp << g;
    }
}

void tst_SetAccess::gridsShowHeadersAndListItems()
{
    QFETCH(bool, tcp);
    QFETCH(int, grid);
    tables_test::Project p(tcp ? 2 : 0);
    p.ctx.Language_Table.Load_English_Texts();
    const GridDesc &desc = descOf(tcp).grids[grid];
    AccessGrid view(p.ctx, desc);
    view.resize(2000, 300);
    view.show();
    const QAbstractItemView &measure = view;
    for (int c = 1; c < desc.columns.size(); ++c) {
        if (view.isColumnHidden(c))
            continue;
        QVERIFY2(view.columnWidth(c) >= view.horizontalHeader()->sectionSizeHint(c), qPrintable(QString::number(c)));
        // The view's own measure of each item, put in the first row.
        for (const QString &item : desc.columns[c].items) {
            view.tableModel()->setCell(1, c, item);
            QVERIFY2(view.columnWidth(c) >= measure.sizeHintForColumn(c), qPrintable(item));
        }
    }
}

#include "tst_SetAccess.moc"
