#include "compiler/ModbusRequestTable.h"

#include "access/CheckedTables.h"
#include "access/ModbusRequests.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/ModbusRequests.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "core/UComon.h"

#include <QFileInfo>

namespace compiler {

namespace mb = core::modbus;

namespace {

using access::ModbusReq::Columns;

// The texts of one row that the editor's check accepted.
struct Row
{
    const access::TableData &table;
    int row;
    Columns c;

    const QString &text(int col) const { return table.cell(row, col); }
    qint64 number(int col) const { return core::parseInt(text(col), 0); }
    bool ticked(int col) const { return col >= 0 && access::boxTicked(text(col)); }
};

// Conversion, byte order, sign and word swap.
void readFormat(const Row &row, int operations, ModbusRequest &r)
{
    r.format = 0;
    if (row.ticked(row.c.floatConv)) {
        r.format = 2;
        r.operation = mb::operationCode(row.text(row.c.operation), operations);
        if (core::upperAscii(row.text(row.c.endian)) == QLatin1String("LITTLE"))
            r.format |= 1;
    }
    if (row.ticked(row.c.sign))
        r.format |= 4;
    if (row.ticked(row.c.swapWords))
        r.options |= 8;
}

// The fields that read and write rows share.
ModbusRequest commonFields(const Row &row, bool tcp)
{
    const Columns &c = row.c;
    ModbusRequest r;
    if (tcp) {
        core::Split_IP_Address(row.text(c.ipAddress), r.slaveAddress.b[0], r.slaveAddress.b[1],
                               r.slaveAddress.b[2], r.slaveAddress.b[3]);
        r.port = quint16(row.number(c.port));
    }
    r.slaveId = quint8(row.number(c.slaveId));
    r.points = quint16(row.number(c.nPoint));
    r.address = quint16(row.number(c.address));
    r.pollTime = quint32(row.number(c.pollTime));
    r.maxError = quint32(row.number(c.maxError));
    r.position = quint16(row.number(c.position));
    // A register row may leave the start bit blank: it reads as bit 0.
    r.bit = quint16(row.number(c.bit));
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

void ModbusRequestTable::load(const core::ProjectPaths &paths, int productType)
{
    namespace req = access::ModbusReq;
    const bool tcp = productType == 3;
    const access::EditorDesc &desc = tcp ? access::SetAccessTCP_Desc() : access::SetAccess_Desc();
    const access::CheckedTables file = checkedAccessTables(desc, paths, productType);
    const access::TableData &read = file.tables.at(req::Read);
    const access::TableData &write = file.tables.at(req::Write);
    const QString fileName = QFileInfo(desc.path(paths)).fileName();
    const int operations = tcp ? mb::TcpOperations : mb::AllOperations;
    m_table.requireRoom(read.rowCount() + write.rowCount(), fileName);

    for (int r = 1; r <= read.rowCount(); ++r) {
        const Row row{read, r, req::columns(tcp, req::Read)};
        ModbusRequest q = commonFields(row, tcp);
        q.function = mb::readFunction(row.text(row.c.type));
        q.answerBytes = answerByteCount(q, {fileName, desc.grids[req::Read].group, r});
        readFormat(row, operations, q);
        m_table.add(q, fileName);
    }
    for (int r = 1; r <= write.rowCount(); ++r) {
        const Row row{write, r, req::columns(tcp, req::Write)};
        ModbusRequest q = commonFields(row, tcp);
        q.function = mb::writeFunction(row.text(row.c.type), q.points, row.ticked(row.c.forceF16));
        q.options = row.ticked(row.c.onChange) ? 1 : 0;
        readFormat(row, operations, q);
        m_table.add(q, fileName);
    }
}

} // namespace compiler
