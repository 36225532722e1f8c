#include "compiler/ParamBlockA.h"

#include "access/BACnetObjects.h"
#include "compiler/CompileError.h"
#include "core/ParGenKeyNames.h"

#include <map>

namespace compiler {

using namespace rule;
namespace key = core::pargen;
namespace group = core::pargen::address;

ParamBlockA::ParamBlockA(int productType) : ParamBlock(QStringLiteral("parameter block A"))
{
    u32(blockA::CanBitRate, 250000);
    u32(blockA::Serial1Rate, 9600);
    u16(16, 8);
    const bool noSlaveAddress = productType == 0 || productType == 1 || productType == 20;
    u32(blockA::ModbusSlaveAddress, noSlaveAddress ? 0 : 1);
    u16(52, 10000);
    u16(64, 8);
    u8(333, 1);
    u8(334, 1);
    u16(336, 1);
    u32(blockA::SlavesPresentPosition, 0xFFFFFFFF);
}

namespace {

using Rules = std::vector<ParamRule>;

Rules operator+(Rules a, const Rules &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The MS/TP line of the BACnet side (type 1).
const Rules &mstpRules()
{
    static const Rules rules = {
        rate(Type1, key::BACnet_Ser_Baudrate, blockA::Serial1Rate, RateMap::Mstp, 0),
        oneAsTwo(Type1, key::BACnet_Ser_Parity, blockA::Serial1Parity, 2, 0),
        number(Type1, key::BACnet_Ser_ID, 332, 1, 0),
        number(Type1, key::BACnet_Ser_Max_Master, 333, 1, 1),
        number(Type1, key::BACnet_Ser_Max_Info_Frames, 334, 1, 1),
        deviceInstance(Type1, key::BACnet_Ser_DEV_IDE, 328, core::MstpDeviceInstanceDefault),
        number(Type1, key::BACnet_Ser_Network, 336, 2, 1),
        text(Type1, key::BACnet_Ser_NAME_STA, blockA::DeviceName, "devicename1"),
    };
    return rules;
}

// The BACnet/IP station (type 0).
const Rules &ipStationRules()
{
    static const Rules rules = {
        number(Type0, key::BACnet_PORT, blockA::BacnetPort, 2, 47808),
        text(Type0, key::BACnet_NAME_STA, blockA::DeviceName, "devicename1"),
        deviceInstance(Type0, key::BACnet_DEV_IDE, blockA::DeviceInstance, core::IpDeviceInstanceDefault),
    };
    return rules;
}

// The BACnet/IP interface, where the converter answers.
Rules bacnetInterface(unsigned types)
{
    return answeringInterface(types, QLatin1String(group::BACnet), blockA::AnsweringAddress, 192, 168, 0, 5);
}

// The BACnet section that the readers of models 0, 2, 3, 4, 6, 7 and 9 share;
// models 0, 2, 7 and 9 also read the broadcast distribution flags.
const Rules &bacnetSection(bool withBdtFlags)
{
    static const Rules plain = Rules{longNames()} + bacnetInterface(AnyType) + ipStationRules() + mstpRules();
    static const Rules withBdt = Rules{longNames()} + bacnetInterface(AnyType) + ipStationRules()
        + Rules{flagBit(Type0, key::BACnet_EN_BBMD, blockA::BdtFlags, 0),
                flagBit(Type0, key::BACnet_EN_FDR, blockA::BdtFlags, 1)}
        + mstpRules();
    return withBdtFlags ? withBdt : plain;
}

// Address, mask and gateway of another interface, keys named prefix + "IP1" and so on.
Rules secondInterface(unsigned types, const char *prefix, int offset, quint8 a, quint8 b, quint8 c, quint8 d)
{
    return interfaceRules(types, QLatin1String(prefix), offset, a, b, c, d);
}

// An MS/TP line that sets no MAC: rate and parity at the line's offsets, the
// station's BACnet_Ser_ID as device instance (offset 168), its name.
Rules mstpLine(unsigned type, int rateOffset, int parityOffset)
{
    return {rate(type, key::BACnet_Ser_Baudrate, rateOffset, RateMap::Mstp, 0),
            oneAsTwo(type, key::BACnet_Ser_Parity, parityOffset, 2, 0),
            deviceInstance(type, key::BACnet_Ser_ID, blockA::DeviceInstance, 0),
            text(type, key::BACnet_Ser_NAME_STA, blockA::DeviceName, "devicename1")};
}

// The CANopen start delay, entered in seconds, as the milliseconds the
// 32-bit field holds; a delay the field cannot hold stops the compile.
constexpr qint64 CANopenDelayMax = 0xFFFFFFFFLL / 1000;
quint32 canopenDelayMs(const RuleValues &values)
{
    const qint64 seconds = values.number(QLatin1String(key::CANopen_Delay), 10);
    if (seconds < 0 || seconds > CANopenDelayMax)
        throw CompileError(QStringLiteral("ParGen.xml: %1 holds %2 s, outside 0 to %3 s that the device's field holds")
                               .arg(QLatin1String(key::CANopen_Delay))
                               .arg(seconds)
                               .arg(CANopenDelayMax));
    return quint32(seconds * 1000);
}

Rules modelFixed(int code)
{
    return {set(58, 2, 0), set(blockA::ModelCode, 1, code)};
}

std::map<int, BlockAReader> makeReaders()
{
    std::map<int, BlockAReader> readers;

    // Model 0: Modbus master on the serial line.
    readers[0] = {modelFixed(36) + Rules{set(97, 1, 16)},
                  bacnetSection(true) + Rules{
                      flagChoice(AnyType, key::ModbusM_SERIAL, "0", 97, 1, 17, 16),
                      rate(AnyType, key::ModbusM_BAUDRATE, blockA::Serial2Rate, RateMap::Modbus, 7),
                      copy(Type0, blockA::Serial2Rate, blockA::Serial1Rate, 4),
                      number(AnyType, key::ModbusM_PARITY, blockA::Serial2Parity, 2, 0),
                      copy(Type0, blockA::Serial2Parity, blockA::Serial1Parity, 2),
                      oneAsTwo(AnyType, key::ModbusM_STOPBITS, 68, 4, 0),
                      copy(Type0, 68, 20, 4),
                      number(AnyType, key::ModbusM_TIMEOUT, 32, 4, 1000),
                      number(AnyType, key::ModbusM_CYCLIC, 36, 4, 100),
                      flagNumber(AnyType, key::ModbusM_Slaves_Present, key::ModbusM_Slaves_Present_Array_Position,
                                 blockA::SlavesPresentPosition, -1, 0xFFFFFFFF),
                  }};

    // Model 2: Modbus slave on the serial line.
    readers[2] = {modelFixed(36) + Rules{set(97, 1, 64)},
                  bacnetSection(true) + Rules{
                      flagChoice(AnyType, key::MODBUS_SLAVE_SERIAL, "0", 97, 1, 65, 64),
                      rate(AnyType, key::MODBUS_SLAVE_BAUDRATE, blockA::Serial2Rate, RateMap::Modbus, 7),
                      copy(Type0, blockA::Serial2Rate, blockA::Serial1Rate, 4),
                      number(AnyType, key::MODBUS_SLAVE_PARITY, blockA::Serial2Parity, 2, 0),
                      copy(Type0, blockA::Serial2Parity, blockA::Serial1Parity, 2),
                      number(AnyType, key::MODBUS_SLAVE_IDDEVICE, blockA::ModbusSlaveAddress, 4, 10),
                  }};

    // Model 3: Modbus TCP master.
    readers[3] = {modelFixed(37),
                  bacnetSection(false)
                      + secondInterface(AnyType, group::Modbus_TCP_Master, blockA::SecondAddress, 192, 168, 0, 6)
                      + Rules{
                          number(AnyType, key::ModbusTCPM_PORT, blockA::OtherPort, 2, 502),
                          copy(AnyType, blockA::OtherPort, blockA::SecondPort, 2),
                          number(AnyType, key::ModbusTCPM_TIMEOUT, 32, 4, 1000),
                          number(AnyType, key::ModbusTCPM_CYCLIC, 36, 4, 100),
                      }};

    // Model 4: Modbus TCP slave.
    readers[4] = {modelFixed(100) + Rules{set(97, 1, 0)},
                  bacnetSection(false) + Rules{
                      number(AnyType, key::ModbusTCPS_PORT, blockA::OtherPort, 2, 502),
                      copy(AnyType, blockA::OtherPort, blockA::SecondPort, 2),
                  }};

    // Model 6: PROFIBUS slave; model code and offset 58 keep their initial 0.
    // The output size goes to 116 and the input size to 120.
    readers[6] = {Rules{},
                  bacnetSection(false) + Rules{
                      number(AnyType, key::PROFIBUS_SLAVE_ID_DEV, 620, 1, 10),
                      number(AnyType, key::PROFIBUS_SLAVE_NB_IN, blockA::OutputSize, 4, 244),
                      number(AnyType, key::PROFIBUS_SLAVE_NB_OUT, blockA::InputSize, 4, 244),
                  }};

    // Model 7: CAN.
    readers[7] = {modelFixed(36) + Rules{set(99, 1, 1), set(blockA::CanFrameTable, 4, 0x60000)},
                  bacnetSection(true) + Rules{
                      rate(AnyType, key::CAN_BAUDRATE, blockA::CanBitRate, RateMap::Can, 9),
                  }};

    // Model 8: CANopen. The record tables' device addresses are fixed; their
    // counts are set by the compile path.
    Rules canopenFixed = modelFixed(36) + Rules{set(97, 1, 0), set(99, 1, 2)};
    const quint32 tableAddresses[] = {0x60000, 0x64000, 0x68800, 0x6A800, 0x6C800, 0x6D800};
    for (int i = 0; i < 6; ++i)
        canopenFixed.push_back(set(blockA::CANopenTables + 4 * i, 4, tableAddresses[i]));
    readers[8] = {canopenFixed,
                  Rules{longNames()} + bacnetInterface(AnyType) + ipStationRules()
                      + mstpLine(Type1, blockA::Serial1Rate, blockA::Serial1Parity)
                      + mstpLine(Type2, blockA::Serial2Rate, blockA::Serial2Parity)
                      + Rules{
                          number(AnyType, key::CANopen_IDDev, blockA::CANopenNodeId, 4, 1),
                          rate(AnyType, key::CANopen_BAUDRATE, blockA::CanBitRate, RateMap::CANopen, 8),
                          set(blockA::CANopenFlags, 4, 0),
                          flagBit(AnyType, key::CANopen_Set_Operational, blockA::CANopenFlags, 0),
                          flagBit(AnyType, key::CANopen_Network_Start, blockA::CANopenFlags, 1),
                          custom(AnyType, {storesNumber(key::CANopen_Delay, 0, CANopenDelayMax)},
                                 [](const RuleValues &values, ParamBlock &block, ReaderState &) {
                                     // Stored in milliseconds, entered in seconds.
                                     block.u32(blockA::CANopenDelay, canopenDelayMs(values));
                                 }),
                          number(AnyType, key::CANopen_SDO_TimeOut, blockA::SdoTimeOut, 4, 10000),
                      }};

    // Model 9: PROFINET.
    readers[9] = {modelFixed(38) + Rules{set(blockA::SecondPort, 2, 34963)},
                  bacnetSection(true) + Rules{set(blockA::SecondPort, 2, 34963),
                                              number(AnyType, key::PROFINET_NB_IN, blockA::InputSize, 4, access::BACnetObj::Profinet_Area),
                                              number(AnyType, key::PROFINET_NB_OUT, blockA::OutputSize, 4, access::BACnetObj::Profinet_Area)}
                      + secondInterface(AnyType, group::PROFINET, blockA::SecondAddress, 192, 168, 0, 10)
                      + Rules{text(AnyType, key::PROFINET_NAME_STA, blockA::ProfinetName, "devicename2")}};

    // Model 12: EtherNet/IP. With BACnet/IP the EtherNet/IP interface is the
    // second one; with MS/TP it is the only one and takes the first place.
    readers[12] = {
        Rules{set(blockA::ModelCode, 1, 164), set(58, 2, 0)},
        Rules{longNames()} + bacnetInterface(Type0) + ipStationRules() + mstpRules()
            + mstpLine(Type2, blockA::Serial2Rate, blockA::Serial2Parity)
            + secondInterface(Type0, group::EtherNetIP, blockA::SecondAddress, 192, 168, 0, 11)
            + answeringInterface(NotType0, QLatin1String(group::EtherNetIP), blockA::AnsweringAddress, 192, 168, 0, 11)
            + Rules{
                set(blockA::OtherPort, 2, 44818),
                set(blockA::SecondPort, 2, 44818),
                number(AnyType, key::EtherNetIP_NB_IN, blockA::InputSize, 4, 496),
                number(AnyType, key::EtherNetIP_NB_OUT, blockA::OutputSize, 4, 500),
            }};
    // Models 1 and 20: the classic M-Bus image (BACnet/IP only) with the
    // meter line. Block A's offset 66 holds a parity code: 0 none, 3 odd, 2 even.
    const BlockAReader mbusClassic = {
        Rules{set(blockA::ModelCode, 1, 32), set(58, 2, 32), set(blockA::OtherPort, 2, 10001),
              set(blockA::SecondPort, 2, 10001)},
        Rules{longNames()} + bacnetInterface(AnyType) + ipStationRules()
            + Rules{rate(AnyType, key::Meter_Baud, blockA::Serial2Rate, RateMap::MBus, 0),
                    custom(AnyType, {storesNumber(key::Meter_Par, 0, 2)},
                           [](const RuleValues &values, ParamBlock &block, ReaderState &) {
                        const qint32 parity = values.number(QLatin1String(key::Meter_Par), 2);
                        block.u16(blockA::Serial2Parity, parity == 0 ? 0 : parity == 1 ? 3 : 2);
                    })}};
    readers[1] = mbusClassic;
    readers[20] = mbusClassic;
    return readers;
}

} // namespace

std::optional<DataAreas> dataAreasOf(int productType, const ParamBlockA &block)
{
    const auto at = [&block](int offset) { return qint32(block.readU32(offset)); };
    switch (productType) {
    case 6: return DataAreas{at(blockA::OutputSize), at(blockA::InputSize)};
    case 9: return DataAreas{at(blockA::InputSize), at(blockA::OutputSize)};
    default: return std::nullopt;
    }
}

const BlockAReader *blockAReader(int productType)
{
    static const std::map<int, BlockAReader> readers = makeReaders();
    const auto it = readers.find(productType);
    return it == readers.end() ? nullptr : &it->second;
}

} // namespace compiler
