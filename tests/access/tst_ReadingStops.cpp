// Every table reader stops where its file stops being its own: at the first
// element its layout does not hold there, and (where it refuses one) at the
// first row past its table's size, the gateway's templates among them. A
// million elements follow in each file; the reading is watched to end
// within a block of the refused one.

#include "access/BACnetBDT.h"
#include "access/BACnetObjects.h"
#include "access/CANFrames.h"
#include "access/CANInfo.h"
#include "access/CANopenAccess.h"
#include "access/CheckedTables.h"
#include "access/DMXDefVal.h"
#include "access/DNet.h"
#include "access/DefOffset.h"
#include "access/KNXAccess.h"
#include "access/ModbusRequests.h"
#include "access/PGNTables.h"
#include "access/SNMPManager.h"
#include "access/SNMPTrap.h"
#include "access/TableFile.h"
#include "core/LanguageTable.h"
#include "core/ParGenView.h"
#include "core/ProjectPaths.h"
#include "core/XmlDocument.h"
#include "mbus/DeviceTemplate.h"
#include "mbus/TemplateTables.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace access;

namespace {

// Even with the shortest filler used, <x/>, this puts 4,000,000 bytes after the refused element,
// far beyond the 65,536 bytes of slack the test allows.
constexpr int Following = 1000000;

// How a reader reads the file at a path: its message, empty when it read it.
using Reader = std::function<QString(const QString &path)>;

using FileOf = std::function<QString(const core::ProjectPaths &)>;

// One data row of the test. The constructor takes what locates the file; bytes, mentions and read
// are filled in afterwards and must all be set before the case is added. The bytes come from a
// function, so listing the cases builds none of the large files.
struct Case
{
    Case(const QString &name, int model, FileOf file) : name(name), model(model), file(std::move(file)) {}

    QString name;
    // Handed to Set_Files before file is asked for the path, so it decides which file names the
    // project has.
    int model = 0;
    FileOf file;
    // The file's bytes, and where the element the reading stops at ends.
    std::function<QByteArray(qsizetype *stopsAt)> bytes;
    // Each entry needs only to occur somewhere in the message, so a fragment will do. An empty
    // message fails the case, as every case has at least one entry.
    QStringList mentions; // what the message names
    Reader read;
};

// The bytes of head, then a million of more, then tail.
std::function<QByteArray(qsizetype *)> followed(const QByteArray &head, const QByteArray &more,
                                               const QByteArray &tail)
{
    // Captures by value, because the lambda runs long after the arguments of followed() are gone.
    // The head must end with the refused element, since its length is taken as the stopping point.
    return [=](qsizetype *stopsAt) {
        *stopsAt = head.size();
        // The tail closes whatever the head left open, so the file is well formed to its end and a
        // reader has no syntax error to stop at instead.
        return head + more.repeated(Following) + tail;
    };
}

// The smallest row that still has a key: the key attribute alone, set to 1. The key column is used
// directly as an index into the grid's columns, so it must be a valid one.
QByteArray rowOf(const EditorDesc &desc, const GridDesc &grid)
{
    return "<" + desc.rowName.toUtf8() + " " + grid.columns.at(grid.keyColumn).attribute.toUtf8() + "=\"1\"/>";
}

// The file of desc with grid 0 holding the rows given, then the element
// stopped at and a million more like `more`: in grid 0's place, or beside
// its group under the root.
std::function<QByteArray(qsizetype *)> fileOf(const EditorDesc &desc, const QByteArray &rows, const QByteArray &stop,
                                             const QByteArray &more, bool besideGroup = false)
{
    // An empty group means that the rows stand directly under the root; besideGroup then makes no
    // difference.
    const QString &group = desc.grids.first().group;
    QByteArray head = "<" + desc.root.toUtf8() + ">";
    QByteArray tail = "</" + desc.root.toUtf8() + ">\n";
    if (group.isEmpty())
        return followed(head + rows + stop, more, tail);
    const QByteArray open = "<" + group.toUtf8() + ">";
    const QByteArray close = "</" + group.toUtf8() + ">";
    // Here the group is closed before the refused element, which becomes its sibling:
    // <root><group>rows</group><first/><x/>... and only the root is left for the tail to close.
    if (besideGroup)
        return followed(head + open + rows + close + stop, more, tail);
    return followed(head + open + rows + stop, more, close + tail);
}

// Reads into one open table per grid, each with the row count openSetup gives for the model, and
// turns any status but Ok into the error text.
QString editorReading(const EditorDesc &desc, int model, const QString &path)
{
    const OpenSetup setup = openSetup(desc, core::ParGenView(), model);
    QVector<TableData> tables;
    QVector<TableData *> targets;
    for (int g = 0; g < desc.grids.size(); ++g)
        tables.append(openTable(desc.grids.at(g), setup.rows.value(g)));
    // The pointers are taken only once every table has been appended: an append may move the
    // tables to new storage and leave earlier pointers dangling.
    for (TableData &t : tables)
        targets.append(&t);
    const TableReadResult read = readTableFile(desc, path, targets);
    return read.status == core::XmlDocument::LoadStatus::Ok ? QString() : read.error;
}

// Of the path only the directory is used. The file name is found again through Set_Files, so the
// file must lie directly in the project directory, under the name the model gives it.
QString checkedReading(const EditorDesc &desc, int model, const QString &path)
{
    core::ProjectPaths paths;
    paths.Project_Dir = QFileInfo(path).path();
    paths.Set_Files(model);
    QString error;
    return readCheckedTables(desc, paths, core::ParGenView(), model, builtInTexts(), &error) ? QString() : error;
}

struct Table
{
    const char *name;
    int model;
    std::function<EditorDesc()> desc;
};

// Built once, on the first call, and kept, so the reference stays valid. Each entry makes its
// description on demand, and its model must be one for which that description's file has a name,
// or the test fails on the empty path.
const QVector<Table> &tables()
{
    static const QVector<Table> all = {
        {"SNMP manager", 19, [] { return SNMP_Manager_Desc({}); }},
        {"SNMP traps", 17, [] { return SNMP_Trap_Desc({}); }},
        {"CAN receive frames", 7, [] { return CAN_Frames_Desc(CanDirection::Receive); }},
        {"CAN send frames", 7, [] { return CAN_Frames_Desc(CanDirection::Send); }},
        {"broadcast table", 12, [] { return BACnet_BDT_Desc(); }},
        {"DMX defaults", 18, [] { return DMX_DefVal_Desc(); }},
        {"KNX telegrams", 16, [] { return KNX_Access_Desc(); }},
        {"J1939 receive", 13, [] { return PGN_Desc(PgnTable::ReceiveJ1939); }},
        {"J1939 transmit", 13, [] { return PGN_Desc(PgnTable::TransmitJ1939); }},
        {"NMEA receive", 14, [] { return PGN_Desc(PgnTable::ReceiveNMEA); }},
        {"NMEA transmit", 14, [] { return PGN_Desc(PgnTable::TransmitNMEA); }},
        {"SDO server", 8, [] { return CANopen_Desc(CANopen::Table::SdoServer); }},
        {"SDO client", 8, [] { return CANopen_Desc(CANopen::Table::SdoClient); }},
        {"PDO", 8, [] { return CANopen_Desc(CANopen::Table::Pdo); }},
        {"DeviceNet network", 10, [] { return DNet_Desc(); }},
        {"Modbus RTU requests", 0, [] { return SetAccess_Desc(); }},
        {"Modbus TCP requests", 3, [] { return SetAccessTCP_Desc(); }},
        {"objects of a Modbus master", 0, [] { return BACnet_SetAccess_ModbusM_Desc(); }},
        {"objects of a slave", 12, [] { return BACnet_SetAccess_ModSlave_Desc(12); }},
    };
    return all;
}

// Builds the whole list anew at each call. The test finds its case by index in a second call, so
// the order and number of cases must come out the same every time. The lambdas hold their own
// copies of the description, which lives for one turn of the loop only.
QVector<Case> cases()
{
    QVector<Case> all;
    for (const Table &t : tables()) {
        const EditorDesc desc = t.desc();
        const GridDesc &grid = desc.grids.first();
        const auto file = desc.path;
        const int model = t.model;
        const QByteArray row = rowOf(desc, grid);
        // Where a grid has no group, every element under the root is a row.
        if (!grid.group.isEmpty()) {
            Case foreign(QString::fromLatin1(t.name) + QStringLiteral(", a foreign element"), model, file);
            // The refused element and the filler have different names, so a message naming <first>
            // shows that the reading stopped at the first foreign element and not at a later one.
            foreign.bytes = fileOf(desc, row, "<first/>", "<x/>", true);
            foreign.mentions = QStringList{QStringLiteral("the element <first> does not belong in <%1>").arg(desc.root)};
            foreign.read = [desc, model](const QString &path) { return editorReading(desc, model, path); };
            all << foreign;
            // The same case is changed and added again: the list already holds a copy, so file,
            // bytes and mentions are shared and only the name and the reader differ.
            foreign.name = QString::fromLatin1(t.name) + QStringLiteral(", a foreign element, checked");
            foreign.read = [desc, model](const QString &path) { return checkedReading(desc, model, path); };
            all << foreign;
        }

        const int size = openSetup(desc, core::ParGenView(), model).rows.value(0);
        Case past(QString::fromLatin1(t.name) + QStringLiteral(", a row past the table"), model, file);
        // With a size of 100, rows 1 to 100 fill the table and row 101 is the one refused; the
        // message must then name row 101 and give row 100 as the last.
        past.bytes = fileOf(desc, row.repeated(size), row, row);
        past.mentions = QStringList{QStringLiteral("row %1, attribute ").arg(size + 1),
                                    QStringLiteral("no row beyond the last row of its table, row %1").arg(size)};
        past.read = [desc, model](const QString &path) { return checkedReading(desc, model, path); };
        all << past;
    }

    const auto info = [](const core::ProjectPaths &p) { return p.File_CAN_Rec_Info; };
    const auto infoRows = [](const QString &path) { return readCanInfo(path).error; };
    // Loads the file as a document tree under the guard for this file. The result of the load is
    // not looked at: a refusal shows in the error's message, which otherwise stays empty.
    const auto infoTree = [](const QString &path) {
        core::XmlDocument doc;
        core::XmlError error;
        core::XmlDocument::load(path, doc, &error, core::XmlContent::Plain, canInfoGuard());
        return error.message;
    };
    const QByteArray infoRow = "<row B1=\"1\"/>";
    // The first pair is written out with a Reader because its type sets that of the whole list;
    // the two lambdas have types of their own. Both readers must give the same messages.
    for (const auto &[name, read] : {std::pair{"CAN info", Reader(infoRows)}, {"CAN info, as a tree", infoTree}}) {
        Case foreign(QString::fromLatin1(name) + QStringLiteral(", an element inside a row"), 7, info);
        foreign.bytes = followed("<Receive_Frames_Info><row B1=\"1\"><first/>", "<x/>", "</row></Receive_Frames_Info>");
        foreign.mentions = QStringList{QStringLiteral("the element <first> stands inside <row>, which holds no element")};
        foreign.read = read;
        all << foreign;
        Case past(QString::fromLatin1(name) + QStringLiteral(", a row past the frame table"), 7, info);
        // The row too many belongs to the head, so the stopping point is the end of row CAN::Rows
        // + 1.
        past.bytes = followed("<Receive_Frames_Info>" + infoRow.repeated(CAN::Rows + 1), infoRow,
                              "</Receive_Frames_Info>");
        past.mentions = QStringList{QStringLiteral("the element <row> is number %1 in <Receive_Frames_Info>, which "
                                                   "holds at most %2").arg(CAN::Rows + 1).arg(CAN::Rows)};
        past.read = read;
        all << past;
    }

    const auto offsets = [](const core::ProjectPaths &p) { return p.File_DNETM_DefOff; };
    const auto offsetTree = [](const QString &path) {
        core::XmlDocument doc;
        core::XmlError error;
        core::XmlDocument::load(path, doc, &error, core::XmlContent::Plain, defOffsetGuard());
        return error.message;
    };
    Case node(QStringLiteral("DeviceNet offsets, a foreign element"), 10, offsets);
    // <ByteIN> is closed before <first/>, so the foreign element is a direct child of the node,
    // which stays open until the tail.
    node.bytes = followed("<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"1\"/></ByteIN><first/>", "<x/>",
                          "</Nodo_DNET></Define_Offset>");
    node.mentions = QStringList{
            QStringLiteral("the element <first> does not belong in <Nodo_DNET>, which holds <ByteIN>, <ByteOUT>")};
    node.read = offsetTree;
    all << node;
    Case nodes(QStringLiteral("DeviceNet offsets, a node past the network"), 10, offsets);
    nodes.bytes = followed("<Define_Offset>" + QByteArray("<Nodo_DNET/>").repeated(DNet::Rows + 1), "<Nodo_DNET/>",
                           "</Define_Offset>");
    // The 65 is written out, not computed as in the other cases, so this holds only while
    // DNet::Rows is 64.
    nodes.mentions = QStringList{QStringLiteral("the element <Nodo_DNET> is number 65 in <Define_Offset>")};
    nodes.read = offsetTree;
    all << nodes;

    // The template's path does not come from Set_Files: it is a fixed name in the project
    // directory, and its reader takes no model.
    const auto templateFile = [](const core::ProjectPaths &p) { return p.Project_Dir + QStringLiteral("/T.xml"); };
    const auto templateReading = [](const QString &path) {
        std::optional<CheckError> fault;
        mbus::loadDeviceTemplate(QFileInfo(path).path(), QFileInfo(path).fileName(), &fault);
        return fault ? fault->message(builtInTexts()) : QString();
    };
    Case beside(QStringLiteral("gateway template, a foreign element"), 1001, templateFile);
    beside.bytes = followed("<Template><Device_Type><Type>0</Type></Device_Type><first/>", "<x/>", "</Template>");
    beside.mentions = QStringList{QStringLiteral("the element <first> does not belong in <Template>, which holds "
                                                 "<List_Variables>, <List_Requests>, <Device_Type>")};
    beside.read = templateReading;
    all << beside;
    Case variables(QStringLiteral("gateway template, a row past the table"), 1001, templateFile);
    variables.bytes = followed("<Template><List_Variables>" + QByteArray("<Var/>").repeated(mbus::Template_Rows + 1),
                               "<Var/>", "</List_Variables></Template>");
    variables.mentions = QStringList{
            QStringLiteral("The editor keeps no row beyond the last row of its table, row %1").arg(mbus::Template_Rows)};
    variables.read = templateReading;
    all << variables;
    return all;
}

} // namespace

class tst_ReadingStops : public QObject
{
    Q_OBJECT

private slots:
    // A data row carries only an index; the case, which is made of functions, is looked up again
    // in the test.
    void readingStopsAtTheFirstElementNotItsOwn_data()
    {
        QTest::addColumn<int>("index");
        const QVector<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all[i].name)) << i;
    }

    void readingStopsAtTheFirstElementNotItsOwn()
    {
        QFETCH(int, index);
        const Case c = cases().at(index);
        QTemporaryDir dir;
        core::ProjectPaths paths;
        paths.Project_Dir = dir.path();
        // Same directory and same model as in checkedReading, so both arrive at the same file.
        paths.Set_Files(c.model);
        const QString path = c.file(paths);
        QVERIFY(!path.isEmpty());
        qsizetype stopsAt = 0;
        const QByteArray bytes = c.bytes(&stopsAt);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        // Closing flushes what QFile still buffers; before that a reader could find the file cut
        // short.
        f.close();

        // Stays -1 if no read of this path is reported, and the last check then fails, so a reader
        // that never opens the file cannot pass.
        qint64 read = -1;
        // Must be in place before the reader runs. Reads of other files are left out by comparing
        // the path as a string, and the largest count reported is kept.
        const core::ScopedReadWatch watch([&](const QString &p, qint64 bytes) {
            if (p == path)
                read = qMax(read, bytes);
        });
        const QString message = c.read(path);
        for (const QString &m : c.mentions)
            QVERIFY2(message.contains(m), qPrintable(message + QStringLiteral(" lacks ") + m));
        // The reader takes the file a block at a time: it may have taken the
        // block after the refused element, never the elements that follow.
        constexpr qint64 Block = 64 * 1024;
        // For the nodes past the network, the head is 15 + 65 * 12 = 795 bytes, so at most 66,331
        // may be read of a file of 12,000,811.
        QVERIFY2(read >= 0 && read <= stopsAt + Block,
                 qPrintable(QStringLiteral("read %1 of %2 bytes").arg(read).arg(bytes.size())));
    }
};

QTEST_GUILESS_MAIN(tst_ReadingStops)
#include "tst_ReadingStops.moc"
