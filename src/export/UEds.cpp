/*
 * Builds the electronic data sheet (EDS) of a CANopen device from the project's PDO and SDO
 * tables. EDS_File_Content has readEdsContent fill an EdsContent, PDOs first and then SDOs,
 * requires that the project also compiles, and then lets edsLines lay out the sections through an
 * EdsWriter. A PDO's position in its list ties its parts together: position i sets its
 * communication, mapping and object indexes as well as its variable names. Lists and sections
 * therefore have to keep the same order and counts.
 */
#include "export/UEds.h"

#include "access/CANopenFiles.h"
#include "core/XmlDocument.h"
#include "export/CompiledProject.h"
#include "export/CsvText.h"

#include <QFileInfo>
#include <algorithm>

namespace exports {

namespace {

// Length of both prefix tables below and the limit readPdos enforces for each direction. It also
// keeps the object ranges apart: 30 receive PDOs take 0x7000 to 0x701D, and the transmit objects
// start at 0x7050.
constexpr int MaxPdos = 30;
const QString kProduct = QStringLiteral("Converter BACnet / CANopen");
// The prefix at a PDO's position, followed by the byte number, names its variables: the first
// receive PDO with eight bytes gets b1 to b8, the first transmit PDO l1 to l8. No prefix occurs
// twice in the two tables, so names stay distinct across PDOs. Moving an entry renames the
// variables of the PDOs concerned.
const char *const ReceivePrefixes[MaxPdos] = {"b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",
                                              "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "al",
                                              "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
const char *const TransmitPrefixes[MaxPdos] = {"l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",
                                               "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cl",
                                               "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// digits is a minimum width, not a limit: hex(5, 2) gives "05", while a longer value keeps all its
// digits. The 64-bit parameter lets an unsigned COB-ID with its top bit set, such as 0x80000201,
// pass without turning negative. Callers add "0x" themselves, so toUpper does not touch the x.
QString hex(qint64 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// "[XXXX]" or "[XXXXsubS]", the sub-index in hexadecimal as EDS readers take it.
QString sectionName(int index, int sub = -1)
{
    // A negative sub stands for the object itself; 0 is a real sub-index. (0x1018) gives "[1018]",
    // (0x1018, 0) gives "[1018sub0]" and (0x1600, 10) gives "[1600subA]".
    return QLatin1Char('[') + hex(index, 4) + (sub < 0 ? QString() : QStringLiteral("sub") + hex(sub, 1))
        + QLatin1Char(']');
}

// The file's lines: each section is its name, its entries and an empty line.
class EdsWriter
{
public:
    void section(const QString &name, const QStringList &entries, bool emptyLineAfter = true)
    {
        // The entries are appended one by one, so each becomes a line of its own. With
        // emptyLineAfter false, the next section name follows directly on the last entry.
        m_lines << name << entries;
        if (emptyLineAfter)
            m_lines << QString();
    }
    void line(const QString &text) { m_lines << text; }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// Entries of one variable, for a whole object or for one sub-index. A null defaultValue leaves the
// DefaultValue line out, as for the identity values in fixedObjects; an empty but non-null string
// would still write the line.
QStringList variable(const char *name, const char *dataType, const char *access, const QString &defaultValue,
                     const char *objectType = "0x07", bool mappable = false)
{
    QStringList e = {QStringLiteral("ParameterName=") + QLatin1String(name),
                     QStringLiteral("ObjectType=") + QLatin1String(objectType),
                     QStringLiteral("DataType=") + QLatin1String(dataType),
                     QStringLiteral("AccessType=") + QLatin1String(access)};
    if (!defaultValue.isNull())
        e << QStringLiteral("DefaultValue=") + defaultValue;
    e << (mappable ? QStringLiteral("PDOMapping=1") : QStringLiteral("PDOMapping=0"));
    return e;
}

// Entries that head an object with sub-indexes; the sub-indexes follow as sections of their own.
// subNumber counts sub-index 0 too, so an object with sub-indexes 0 to 2 passes 3.
QStringList record(int subNumber, const QString &name, const char *objectType)
{
    return {QStringLiteral("SubNumber=%1").arg(subNumber), QStringLiteral("ParameterName=") + name,
            QStringLiteral("ObjectType=") + QLatin1String(objectType)};
}

// Objects that are the same for every project. Their indexes are listed a second time in edsLines,
// three under MandatoryObjects and eight in its array fixed, so an object added or removed here
// has to be changed there and in the counts too.
void fixedObjects(EdsWriter &w)
{
    w.section(sectionName(0x1000), variable("Device Type", "0x0007", "const", QStringLiteral("0x000101A4")));
    w.section(sectionName(0x1001), variable("Error Register", "0x0005", "ro", QStringLiteral("0x00")));
    w.section(sectionName(0x1005), variable("COB-ID SYNC", "0x0007", "rw", QStringLiteral("0x80000080")));
    w.section(sectionName(0x1006), variable("Communication Cycle Period", "0x0007", "rw", QStringLiteral("0x00000000")));
    w.section(sectionName(0x1008), variable("Manufacturer Device Name", "0x0009", "const", QStringLiteral("s1")));
    w.section(sectionName(0x1014), variable("COB-ID EMCY", "0x0007", "ro", QStringLiteral("$NODEID+0x80")));
    w.section(sectionName(0x1016), record(3, QStringLiteral("Heartbeat Consumer Entries"), "0x08"));
    w.section(sectionName(0x1016, 0), variable("Number of Entries", "0x0005", "ro", QStringLiteral("0x02")));
    w.section(sectionName(0x1016, 1), variable("Consumer Heartbeat Time 1", "0x0007", "rw", QStringLiteral("0x00000000")));
    w.section(sectionName(0x1016, 2), variable("Consumer Heartbeat Time 2", "0x0007", "rw", QStringLiteral("0x00000000")));
    w.section(sectionName(0x1017), variable("Producer Heartbeat Time", "0x0006", "rw", QStringLiteral("0x000003E8")));
    w.section(sectionName(0x1018), record(5, QStringLiteral("Identity Object"), "0x09"));
    w.section(sectionName(0x1018, 0), variable("number of entries", "0x0005", "ro", QStringLiteral("0x4")));
    w.section(sectionName(0x1018, 1), variable("Vendor Id", "0x0007", "ro", QString()));
    w.section(sectionName(0x1018, 2), variable("Product Code", "0x0007", "ro", QString()));
    w.section(sectionName(0x1018, 3), variable("Revision number", "0x0007", "ro", QString()));
    w.section(sectionName(0x1018, 4), variable("Serial number", "0x0007", "ro", QString()));
    w.section(sectionName(0x1029), record(2, QStringLiteral("Error Behaviour"), "0x08"));
    w.section(sectionName(0x1029, 0), variable("Number of Entries", "0x0005", "ro", QStringLiteral("1")));
    w.section(sectionName(0x1029, 1), variable("Communication Error", "0x0005", "rw", QStringLiteral("0x0")));
    w.section(sectionName(0x1280), record(4, QStringLiteral("Client SDO Parameter 1"), "0x09"));
    w.section(sectionName(0x1280, 0), variable("Number of Entries", "0x0005", "ro", QStringLiteral("0x03")));
    w.section(sectionName(0x1280, 1), variable("COB-ID Client -> Server", "0x0007", "rw", QString()));
    w.section(sectionName(0x1280, 2), variable("COB-ID Server -> Client", "0x0007", "rw", QString()));
    w.section(sectionName(0x1280, 3), variable("Node ID of the SDO Server", "0x0005", "rw", QString()), false);
}

// Communication parameter of a PDO: COB-ID, transmission type, inhibit time.
void communication(EdsWriter &w, int index, const QString &name, quint32 cobId)
{
    // The 4 counts sub-index 0 along with the three parameters, while sub-index 0 itself states 3,
    // the highest sub-index. A COB-ID of 0x201 is written as the default 0x00000201.
    w.section(sectionName(index), record(4, name, "0x09"));
    w.section(sectionName(index, 0), variable("Number of Entries", "0x0005", "ro", QStringLiteral("0x03")));
    w.section(sectionName(index, 1), variable("COB-ID", "0x0007", "rw", QStringLiteral("0x") + hex(cobId, 8)));
    w.section(sectionName(index, 2), variable("Transmission Type", "0x0005", "rw", QStringLiteral("0xFE")));
    w.section(sectionName(index, 3), variable("Inhibit Time", "0x0006", "rw", QStringLiteral("0x0")));
}

// Mapping parameter of a PDO: one entry per byte, each naming a byte of its object.
void mapping(EdsWriter &w, int index, const QString &name, int object, int dimension)
{
    // object and dimension must be the values mappedObject gets for the same PDO, because entry j
    // here points to sub-index j there. With dimension 0 the loop adds nothing and sub-index 0
    // states 0x00.
    w.section(sectionName(index), record(dimension + 1, name, "0x09"));
    w.section(sectionName(index, 0), variable("Number of Entries", "0x0005", "ro", QStringLiteral("0x") + hex(dimension, 2)));
    for (int j = 1; j <= dimension; ++j) {
        const QByteArray entryName = "Mapping Entry " + QByteArray::number(j);
        // A mapping entry packs index, sub-index and length in bits into eight hexadecimal digits.
        // Byte 3 of object 0x7000 gives 0x70000308: 7000, 03, and 08 for one byte.
        w.section(sectionName(index, j), variable(entryName.constData(), "0x0007", "ro",
                                                  QStringLiteral("0x") + hex(object, 4) + hex(j, 2) + QStringLiteral("08")));
    }
}

// The mapped object of a PDO: one byte variable per mapping entry.
void mappedObject(EdsWriter &w, int index, const QString &name, const char *countAccess, const char *prefix,
                  const char *access, int dimension)
{
    // Sub-index 0 holds the byte count and sub-indexes 1 to dimension hold the bytes, so the
    // record counts dimension + 1.
    w.section(sectionName(index), record(dimension + 1, name, "0x08"));
    w.section(sectionName(index, 0), variable("Number of Entries", "0x0005", countAccess, QStringLiteral("0x") + hex(dimension, 2)));
    for (int j = 1; j <= dimension; ++j) {
        const QByteArray varName = prefix + QByteArray::number(j);
        // The object type is spelled out only to reach the last argument, which sets PDOMapping=1.
        // These byte variables are the ones the mapping entries refer to; the other objects keep
        // 0.
        w.section(sectionName(index, j), variable(varName.constData(), "0x0005", access, QStringLiteral("0x00"), "0x07", true));
    }
}

QStringList typeLines(int quantity)
{
    // quantity is a width in bytes: 1 gives UNSIGNED8 (0x0005), 2 gives UNSIGNED16 (0x0006), and
    // any other value, 3 as well as 4, gives UNSIGNED32 (0x0007). The limits span the full range
    // of the chosen type.
    if (quantity == 1)
        return {QStringLiteral("DataType=0x0005"), QStringLiteral("LowLimit=0x00"), QStringLiteral("HighLimit=0xFF"),
                QStringLiteral("DefaultValue=0x00")};
    if (quantity == 2)
        return {QStringLiteral("DataType=0x0006"), QStringLiteral("LowLimit=0x0000"), QStringLiteral("HighLimit=0xFFFF"),
                QStringLiteral("DefaultValue=0x0000")};
    return {QStringLiteral("DataType=0x0007"), QStringLiteral("LowLimit=0x00000000"),
            QStringLiteral("HighLimit=0xFFFFFFFF"), QStringLiteral("DefaultValue=0x00000000")};
}

QStringList applicationVariable(const SDO_Sub_Type &s)
{
    // Serves both a plain index and a single sub-index. The parameter name is the same throughout,
    // so only the section name tells the variables apart.
    return QStringList{QStringLiteral("ParameterName=Application Variable"), QStringLiteral("ObjectType=0x7")}
           + typeLines(s.Quantity)
           + QStringList{s.Readonly ? QStringLiteral("AccessType=ro") : QStringLiteral("AccessType=rw"),
                         QStringLiteral("PDOMapping=0")};
}

// An index whose only entry is sub-index 0 is a plain variable; any other is
// a record whose sub-index 0 states its highest sub-index (the SDO check
// refuses sub-index 0 beside others).
void applicationObject(EdsWriter &w, const SDO_Index &entry)
{
    // Needs at least one sub-index, in ascending order, since first() and last() are read below.
    // addSdoRow adds no index without a sub-index, and readSdos sorts them.
    const QVector<SDO_Sub_Type> &subs = entry.Sub_Indexs;
    if (subs.size() == 1 && subs.first().Sub == 0) {
        w.section(sectionName(entry.Index), applicationVariable(subs.first()));
        return;
    }
    // Sub-indexes 1, 2 and 5 give SubNumber=4, the three plus the added sub-index 0, whose default
    // is 0x05, the highest and not the count. If the list already starts with 0, nothing is added
    // and that row is written like the others.
    const bool generatedSub0 = subs.first().Sub != 0;
    w.section(sectionName(entry.Index), record(subs.size() + (generatedSub0 ? 1 : 0), QStringLiteral("App Vars"), "0x9"));
    if (generatedSub0)
        w.section(sectionName(entry.Index, 0), variable("Largest Sub-Index supported", "0x0005", "ro",
                                                        QStringLiteral("0x") + hex(subs.last().Sub, 2), "0x7"));
    for (const SDO_Sub_Type &s : subs)
        w.section(sectionName(entry.Index, s.Sub), applicationVariable(s));
}

// One entry per (index, sub-index): typed by its first row, writable when a
// write row names it.
void addSdoRow(QVector<SDO_Index> &table, const access::SdoRow &row, bool write)
{
    // The table keeps indexes in the order in which they first appear. A linear search is enough
    // to find an earlier row of the same index.
    auto entry = std::find_if(table.begin(), table.end(), [&](const SDO_Index &e) { return e.Index == row.index; });
    if (entry == table.end()) {
        table.append(SDO_Index{int(row.index), {}});
        // append may move the table's storage and so invalidate the iterator; it is taken anew
        // before its sub-indexes are searched.
        entry = table.end() - 1;
    }
    auto sub = std::find_if(entry->Sub_Indexs.begin(), entry->Sub_Indexs.end(),
                            [&](const SDO_Sub_Type &s) { return s.Sub == row.subIndex; });
    // A read row for 0x2000 sub 1 with two bytes, then a write row for the same pair, leave one
    // entry: two bytes, read-write. The later row's byte count is not used, and a read row never
    // makes a writable entry read-only again.
    if (sub == entry->Sub_Indexs.end())
        entry->Sub_Indexs.append(SDO_Sub_Type{int(row.subIndex), int(row.byteCount), !write});
    else if (write)
        sub->Readonly = false;
}

bool readPdos(const core::ProjectPaths &paths, int productType, const core::LanguageTable &lang, EdsContent &content,
              QString *error, const access::TableReadings *readings)
{
    access::CANopenGroups<access::PdoRow> pdos;
    if (!access::readPdoFile(paths, productType, lang, pdos, error, readings))
        return false;
    const QString fileName = QFileInfo(paths.File_PDO).fileName();
    const std::pair<const QVector<access::PdoRow> *, const char *> directions[] = {{&pdos.first, "receive"},
                                                                                   {&pdos.second, "transmit"}};
    // Checked before any row is copied, because edsLines indexes the prefix tables by position
    // without a check of its own. The message is stored through error, which must not be null
    // here.
    for (const auto &d : directions) {
        if (d.first->size() > MaxPdos) {
            *error = QStringLiteral("%1 holds %2 %3 PDOs; the EDS file lists at most %4.")
                         .arg(fileName).arg(d.first->size()).arg(QLatin1String(d.second)).arg(MaxPdos);
            return false;
        }
    }
    // Rows are copied in table order, and that order decides the indexes: the third receive row
    // becomes 0x1402, 0x1602 and 0x7002.
    for (const access::PdoRow &row : pdos.first)
        content.receive.append({quint32(row.cobId), int(row.byteCount)});
    for (const access::PdoRow &row : pdos.second)
        content.transmit.append({quint32(row.cobId), int(row.byteCount)});
    return true;
}

bool readSdos(const core::ProjectPaths &paths, int productType, const core::LanguageTable &lang, EdsContent &content,
              QString *error, const access::TableReadings *readings)
{
    access::CANopenGroups<access::SdoRow> sdos;
    if (!access::readSdoFile(paths, productType, false, lang, sdos, error, readings))
        return false;
    // Read rows go in first, so where a read and a write row name the same entry, the read row
    // sets its width and the write row only makes it writable.
    for (const access::SdoRow &row : sdos.first)
        addSdoRow(content.sdo, row, false);
    for (const access::SdoRow &row : sdos.second)
        addSdoRow(content.sdo, row, true);
    // applicationObject takes the first sub-index to see whether 0 is present and the last as the
    // highest, so each list must be ascending. The indexes themselves stay in order of appearance.
    for (SDO_Index &entry : content.sdo)
        std::stable_sort(entry.Sub_Indexs.begin(), entry.Sub_Indexs.end(),
                         [](const SDO_Sub_Type &a, const SDO_Sub_Type &b) { return a.Sub < b.Sub; });
    return true;
}

} // namespace

QString edsTime(const QTime &time)
{
    // Hours 0 and 12 both show as 12: 00:05 gives "12:05AM", 12:30 gives "12:30PM" and 13:07 gives
    // "01:07PM".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// Month first, then day, then the year in four digits: the fifth day of March starts "03-05-".
QString edsDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

bool readEdsContent(const core::ProjectPaths &paths, int productType, const core::LanguageTable &lang,
                    EdsContent &content, QString *error, const access::TableReadings *readings)
{
    // The readers append, so without this reset a reused content would keep the rows of an earlier
    // call. After a failure it may be partly filled, for instance with the PDOs when the SDO table
    // is refused, and is not to be used.
    content = EdsContent();
    return readPdos(paths, productType, lang, content, error, readings)
           && readSdos(paths, productType, lang, content, error, readings);
}

// Lays out the whole sheet: general sections, the three object lists, then one section per object
// and sub-index. It expects content as readEdsContent leaves it, with at most MaxPdos entries per
// direction and sorted sub-indexes.
QStringList edsLines(const EdsContent &c, const QDateTime &now)
{
    // Taken once from now, so creation and modification carry the same stamp.
    const QString time = edsTime(now.time());
    const QString date = edsDate(now.date());
    const int rx = c.receive.size();
    const int tx = c.transmit.size();
    EdsWriter w;
    w.section(QStringLiteral("[FileInfo]"),
              {QStringLiteral("FileName=BACnet_CANopen.eds"), QStringLiteral("FileVersion=1"), QStringLiteral("FileRevision=0"),
               QStringLiteral("EDSVersion=4.0"), QStringLiteral("Description=") + kProduct, QStringLiteral("CreationTime=") + time,
               QStringLiteral("CreationDate=") + date, QStringLiteral("CreatedBy=Kavrel"),
               QStringLiteral("ModificationTime=") + time, QStringLiteral("ModificationDate=") + date,
               QStringLiteral("ModifiedBy=Kavrel")});
    w.section(QStringLiteral("[DeviceInfo]"),
              {QStringLiteral("VendorName=Kavrel"), QStringLiteral("VendorNumber=0x00"), QStringLiteral("ProductName=") + kProduct,
               QStringLiteral("ProductNumber=328"), QStringLiteral("RevisionNumber=0x0"), QStringLiteral("OrderCode=QH52328"),
               QStringLiteral("BaudRate_10=1"), QStringLiteral("BaudRate_20=1"), QStringLiteral("BaudRate_50=1"),
               QStringLiteral("BaudRate_125=1"), QStringLiteral("BaudRate_250=1"), QStringLiteral("BaudRate_500=1"),
               QStringLiteral("BaudRate_800=0"), QStringLiteral("BaudRate_1000=1"), QStringLiteral("DynamicChannelsSupported=0"),
               QStringLiteral("GroupMessaging=0"), QStringLiteral("LSS_Supported=0"), QStringLiteral("Granularity=0"),
               QStringLiteral("SimpleBootUpSlave=1"), QStringLiteral("SimpleBootUpMaster=0"),
               QStringLiteral("NrOfRXPDO=%1").arg(rx), QStringLiteral("NrOfTXPDO=%1").arg(tx)});
    w.section(QStringLiteral("[Comments]"), {QStringLiteral("Lines=0")});
    QStringList dummies;
    for (int i = 1; i <= 7; ++i)
        dummies << QStringLiteral("Dummy000%1=0").arg(i);
    w.section(QStringLiteral("[DummyUsage]"), dummies);
    w.section(QStringLiteral("[MandatoryObjects]"),
              {QStringLiteral("SupportedObjects=3"), QStringLiteral("1=0x1000"), QStringLiteral("2=0x1001"),
               QStringLiteral("3=0x1018")});

    // The count must equal the number of entries listed below: eight fixed objects plus three per
    // PDO, for communication, mapping and mapped object. Two receive PDOs and one transmit PDO
    // give 8 + 6 + 3 = 17.
    QStringList optional = {QStringLiteral("SupportedObjects=%1").arg(8 + 3 * rx + 3 * tx)};
    const int fixed[] = {0x1005, 0x1006, 0x1008, 0x1014, 0x1016, 0x1017, 0x1029, 0x1280};
    QVector<int> listed(std::begin(fixed), std::end(fixed));
    // Start index and length of each run of consecutive indexes. A direction without PDOs has
    // length 0 and adds nothing.
    const std::pair<int, int> ranges[] = {{0x1400, rx}, {0x1600, rx}, {0x1800, tx}, {0x1A00, tx}, {0x7000, rx}, {0x7050, tx}};
    for (const auto &range : ranges) {
        for (int i = 0; i < range.second; ++i)
            listed << range.first + i;
    }
    // Entries are numbered from 1 without gaps across the fixed objects and the runs. With two
    // receive PDOs, entry 9 is 0x1400, entry 10 is 0x1401 and entry 11 is 0x1600.
    for (int n = 0; n < listed.size(); ++n)
        optional << QStringLiteral("%1=0x%2").arg(n + 1).arg(hex(listed[n], 4));
    w.section(QStringLiteral("[OptionalObjects]"), optional);

    // Counts indexes, not sub-indexes: an index with four sub-indexes is one entry here and gets
    // its further sections from applicationObject.
    QStringList manufacturer = {QStringLiteral("SupportedObjects=%1").arg(c.sdo.size())};
    for (int n = 0; n < c.sdo.size(); ++n)
        manufacturer << QStringLiteral("%1=0x%2").arg(n + 1).arg(hex(c.sdo[n].Index, 4));
    w.section(QStringLiteral("[ManufacturerObjects]"), manufacturer);

    fixedObjects(w);
    // Indexes count from 0 and names from 1. The second receive PDO has i = 1: section 1401 named
    // "Receive PDO Communication Parameter 2", mapping 1601, object 7001 named RPDO2 with bytes
    // c1, c2 and so on.
    for (int i = 0; i < rx; ++i)
        communication(w, 0x1400 + i, QStringLiteral("Receive PDO Communication Parameter %1").arg(i + 1), c.receive[i].cobId);
    for (int i = 0; i < rx; ++i)
        mapping(w, 0x1600 + i, QStringLiteral("Receive PDO Mapping Parameter"), 0x7000 + i, c.receive[i].dimension);
    for (int i = 0; i < tx; ++i)
        communication(w, 0x1800 + i, QStringLiteral("Transmit PDO Communication Parameter %1").arg(i + 1), c.transmit[i].cobId);
    for (int i = 0; i < tx; ++i)
        mapping(w, 0x1A00 + i, QStringLiteral("Transmit PDO Mapping Parameter %1").arg(i + 1), 0x7050 + i,
                c.transmit[i].dimension);
    // Start index, dimension and position have to match the mapping calls above, or the mapping
    // entries would point to bytes that are not described. The access type follows the direction:
    // rww for received bytes, rwr for transmitted ones.
    for (int i = 0; i < rx; ++i)
        mappedObject(w, 0x7000 + i, QStringLiteral("RPDO%1").arg(i + 1), "ro", ReceivePrefixes[i], "rww",
                     c.receive[i].dimension);
    for (int i = 0; i < tx; ++i)
        mappedObject(w, 0x7050 + i, QStringLiteral("TPDO%1").arg(i + 1), "rw", TransmitPrefixes[i], "rwr",
                     c.transmit[i].dimension);
    for (const SDO_Index &entry : c.sdo)
        applicationObject(w, entry);
    w.line(QString());
    return w.lines();
}

std::optional<QByteArray> EDS_File_Content(const ExportJob &job, QString *error)
{
    // The tables as their editors check them (in the user's language), then
    // the compile: a project it refuses is not described.
    compiler::ReadFiles own;
    const compiler::ReadFiles *inputs = jobInputs(job, ExportKind::EDS_File, own, error);
    EdsContent content;
    // inputs is tested first because the next call takes the address of its tables; a null pointer
    // means that error already has its message.
    if (!inputs
        || !readEdsContent(job.ctx.paths, job.ctx.Product_Type, job.ctx.Language_Table, content, error,
                           &inputs->tables))
        return std::nullopt;
    compiler::CompileResult compiled;
    if (!compileProject(job, *inputs, compiled, error))
        return std::nullopt;
    CsvText text;
    // job.now only feeds the time and date entries, so the same project exported twice differs in
    // these lines alone.
    for (const QString &line : edsLines(content, job.now))
        text.addLine(line);
    return text.bytes();
}

bool Write_EDS_File(const ExportJob &job, QString *error)
{
    // writeExport gets the function and not finished bytes, so reading, compiling and layout run
    // under its control, and a nullopt from them is its sign of failure.
    return writeExport(job, EDS_File_Content, error);
}

} // namespace exports
