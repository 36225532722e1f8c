#pragma once
// The table of Modbus requests that the master models 0 (serial) and 3 (TCP)
// send to their slaves: 1024 records of 32 bytes, read from the model's
// request file.

#include "compiler/ByteImage.h"
#include "compiler/RecordTable.h"

namespace core {
struct ProjectPaths;
}

namespace compiler {

struct ModbusRequest
{
    static constexpr int Size = 32;

    quint16 position = 0;   // in the exchange memory
    quint16 bit = 0;
    quint32 pollTime = 0;
    quint8 slaveId = 0;
    quint8 function = 0;
    quint16 address = 0;
    quint16 points = 0;
    quint16 port = 0;       // TCP slaves only
    Ipv4 slaveAddress;      // TCP slaves only
    quint32 maxError = 0;
    quint8 operation = 0;
    quint8 format = 0;      // bit 0 little endian, bit 1 conversion, bit 2 signed
    quint8 answerBytes = 0; // read rows only
    quint8 options = 0;     // bit 0 write on change, bit 3 swap words

    void write(ByteImage &image, int offset) const;
};

class ModbusRequestTable
{
public:
    static constexpr int Capacity = 1024;
    static constexpr int Size = Capacity * ModbusRequest::Size;

    // An empty table (Clear_Modbus_Requests).
    ModbusRequestTable() : m_table(Capacity, QStringLiteral("Modbus requests")) {}

    // Load_ModbusM_Requests (model 0) and Load_ModbusTCPM_Requests (model 3):
    // the rows of Modbus_Read, then those of Modbus_Write, as the model's
    // request editor saves them. A missing file or group holds no rows. A
    // file the editor would not save as it stands (its check, a row after the
    // table's end) stops the compile with the check's message.
    void load(const core::ProjectPaths &paths, int productType);

    int count() const { return m_table.count(); }
    const std::vector<ModbusRequest> &records() const { return m_table.records(); }

    // All 1024 records at offset; returns offset + 32,768.
    int write(ByteImage &image, int offset) const { return m_table.write(image, offset); }

private:
    RecordTable<ModbusRequest> m_table;
};

} // namespace compiler
