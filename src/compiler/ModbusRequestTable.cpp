#include "compiler/ModbusRequestTable.h"

#include "access/ModbusRequests.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/ModbusRequests.h"
#include "core/TextRules.h"

#include <QFileInfo>

namespace compiler {

namespace mb = core::modbus;

namespace {

const QString kRead = QStringLiteral("Modbus_Read");
const QString kWrite = QStringLiteral("Modbus_Write");

// The rows of a group; a missing group holds none.
const std::vector<core::XmlElement> &rowsOf(const core::XmlElement *group)
{
    static const std::vector<core::XmlElement> none;
    return group ? group->children() : none;
}

bool isYes(const core::XmlElement &row, const char *attribute)
{
    return access::boxTicked(row.attribute(QLatin1String(attribute)));
}

QString text(const core::XmlElement &row, const char *attribute)
{
    return row.attribute(QLatin1String(attribute));
}

// The slave's address: four parts cut at the dots, each trimmed and a
// number 0..255; anything else stops the compile.
Ipv4 slaveAddress(const core::XmlElement &row, const RowPlace &place)
{
    const QString value = text(row, "IP_Address");
    const QStringList parts = value.split(QLatin1Char('.'));
    Ipv4 a;
    bool valid = parts.size() == 4;
    for (int i = 0; valid && i < 4; ++i) {
        const std::optional<qint32> n = core::tryParseInt(core::trimText(parts[i]));
        valid = n && *n >= 0 && *n <= 255;
        if (valid)
            a.b[i] = quint8(*n);
    }
    if (!valid)
        throw CompileError(QStringLiteral("%1, group %2, row %3: attribute IP_Address is no IPv4 address (%4)")
                               .arg(place.file, place.group).arg(place.row).arg(core::quotedValue(value)));
    return a;
}

// The port of a TCP slave; 502 when it is missing, no number or out of range.
quint16 slavePort(const core::XmlElement &row)
{
    const qint32 port = attributeOr(row, QStringLiteral("Port"), -1);
    return port >= 0 && port <= 0xFFFF ? quint16(port) : 502;
}

// Conversion, byte order, sign and word swap.
void readFormat(const core::XmlElement &row, int operations, ModbusRequest &r)
{
    r.format = 0;
    if (isYes(row, "Float_Conv")) {
        r.format = 2;
        r.operation = mb::operationCode(row.attribute(QStringLiteral("Operation"), QStringLiteral("NONE")), operations);
        if (core::upperAscii(text(row, "Endian")) == QLatin1String("LITTLE"))
            r.format |= 1;
    }
    if (isYes(row, "Signed"))
        r.format |= 4;
    if (isYes(row, "Swap_W"))
        r.options |= 8;
}

// The fields that read and write rows share.
ModbusRequest commonFields(const core::XmlElement &row, const RowPlace &place, bool tcp)
{
    ModbusRequest r;
    if (tcp) {
        r.slaveAddress = slaveAddress(row, place);
        r.port = slavePort(row);
    }
    r.slaveId = strictField<quint8>(row, QStringLiteral("Slave_ID"), place);
    r.points = strictField<quint16>(row, QStringLiteral("NPoint"), place);
    r.address = strictField<quint16>(row, QStringLiteral("Address"), place);
    r.pollTime = strictField<quint32>(row, QStringLiteral("PollTime"), place);
    r.maxError = strictField<quint32>(row, QStringLiteral("MaxError"), place);
    r.position = strictField<quint16>(row, QStringLiteral("Position"), place);
    // Older files hold a blank bit on register rows: it reads as bit 0.
    r.bit = core::trimText(text(row, "Bit")).isEmpty() && row.hasAttribute(QStringLiteral("Bit"))
        ? 0
        : strictField<quint16>(row, QStringLiteral("Bit"), place);
    return r;
}

// The answer's byte count, which the record holds in one byte: a count the
// points make larger stops the compile instead of being cut.
quint8 answerByteCount(const ModbusRequest &r, const RowPlace &place)
{
    const int bytes = mb::answerBytes(r.function, r.points);
    if (bytes > mb::MaxAnswerBytes)
        throw CompileError(QStringLiteral("%1: NPoint %2 gives an answer of %3 bytes; a request reads at most %4")
                               .arg(describePlace(place)).arg(r.points).arg(bytes).arg(mb::MaxAnswerBytes));
    return quint8(bytes);
}

} // namespace

void ModbusRequest::write(ByteImage &image, int offset) const
{
    image.u16(offset, position);
    image.u16(offset + 2, bit);
    image.u32(offset + 4, pollTime);
    image.u8(offset + 8, slaveId);
    image.u8(offset + 9, function);
    image.u16(offset + 10, address);
    image.u16(offset + 12, points);
    image.u16(offset + 14, port);
    image.ipv4Number(offset + 16, slaveAddress);
    image.u32(offset + 20, 0);
    image.u32(offset + 24, maxError);
    image.u8(offset + 28, operation);
    image.u8(offset + 29, format);
    image.u8(offset + 30, answerBytes);
    image.u8(offset + 31, options);
}

void ModbusRequestTable::load(const QString &path, int productType)
{
    const bool tcp = productType == 3;
    const auto document = loadAccessFile(path, tcp ? access::SetAccessTCP_Desc() : access::SetAccess_Desc());
    if (!document)
        return;
    const QString fileName = QFileInfo(path).fileName();
    const int operations = tcp ? mb::TcpOperations : mb::AllOperations;
    const auto &readRows = rowsOf(document->root().child(kRead));
    const auto &writeRows = rowsOf(document->root().child(kWrite));
    m_table.requireRoom(int(readRows.size() + writeRows.size()), fileName);

    int index = 0;
    for (const core::XmlElement &row : readRows) {
        const RowPlace place{fileName, kRead, ++index};
        ModbusRequest r = commonFields(row, place, tcp);
        r.function = mb::readFunction(text(row, "Type"));
        r.answerBytes = answerByteCount(r, place);
        readFormat(row, operations, r);
        m_table.add(r, fileName);
    }
    index = 0;
    for (const core::XmlElement &row : writeRows) {
        ModbusRequest r = commonFields(row, {fileName, kWrite, ++index}, tcp);
        r.function = mb::writeFunction(text(row, "Type"), r.points, !tcp && isYes(row, "Force_F16"));
        r.options = isYes(row, "OnChange") ? 1 : 0;
        readFormat(row, operations, r);
        m_table.add(r, fileName);
    }
}

} // namespace compiler
