#include "compiler/ParamBlockB.h"

#include "compiler/CompileKnxDmx.h"
#include "core/ParGenKeyNames.h"
#include "core/TextRules.h"

namespace compiler {

using namespace rule;
namespace key = core::pargen;

ParamBlockB::ParamBlockB() : ParamBlock(QStringLiteral("parameter block B"))
{
    u32(0, 125000);
    u32(12, 9600);
    u16(16, 8);
    ipv4Bytes(blockB::AnsweringAddress, Ipv4{{192, 168, 0, 10}});
    ipv4Bytes(44, Ipv4{{255, 255, 255, 0}});
    fill(48, 4, 0xFF);
    u16(52, 10000);
    u16(54, 10001);
    u16(56, 10001);
    u32(60, 9600);
    u16(64, 8);
    fill(436, 8, 8);
    u16(460, 3671);
}

namespace {

using Rules = std::vector<ParamRule>;

Rules operator+(Rules a, const Rules &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QString bacnetKey(const char *part)
{
    return QLatin1String(core::pargen::address::BACnet) + QLatin1String(part);
}

// The BACnet side both readers share; the IP and gateway defaults differ.
Rules bacnetSection(quint8 ip4, quint8 ip3)
{
    return {
        longNames(),
        answeringAddress(AnyType, bacnetKey("IP"), blockB::AnsweringAddress, 192, 168, ip3, ip4),
        address(AnyType, bacnetKey("SM"), 44, 255, 255, 255, 0),
        address(AnyType, bacnetKey("GAT"), 48, 192, 168, ip3, 1),
        gateway(AnyType, bacnetKey("EN_GAT"), 48),
        number(Type0, key::BACnet_PORT, 58, 2, 47808),
        text(Type0, key::BACnet_NAME_STA, 80, "devicename1"),
        deviceInstance(Type0, key::BACnet_DEV_IDE, 308, core::IpDeviceInstanceDefault),
        rate(Type1, key::BACnet_Ser_Baudrate, 12, RateMap::Mstp, 0),
        copy(Type1, 12, 400, 4),
        oneAsTwo(Type1, key::BACnet_Ser_Parity, 18, 2, 0),
        copy(Type1, 18, 424, 1),
        number(Type1, key::BACnet_Ser_ID, 256, 1, 0),
    };
}

// The MS/TP station name and instance; KNX reads no more of the MS/TP line.
Rules mstpStation()
{
    return {
        text(Type1, key::BACnet_Ser_NAME_STA, 80, "devicename1"),
        deviceInstance(Type1, key::BACnet_Ser_DEV_IDE, 308, core::MstpDeviceInstanceDefault),
    };
}

ParamReader makeKnx()
{
    return {Rules{set(248, 4, 0x55000), set(444, 4, 0x65800), set(448, 4, 0x65800)},
            bacnetSection(5, 0) + mstpStation()
                // The device's individual address, read as the check and the
                // telegram table read an address.
                + Rules{custom(AnyType, {storesNumber(key::KNX_ID_DEV, 1, 65535)},
                               [](const RuleValues &values, ParamBlock &block, ReaderState &) {
                      const auto text = values.find(QLatin1String(key::KNX_ID_DEV));
                      block.u16(blockB::KnxDeviceAddress, text ? Str_To_KNX_Address(*text, false) : 4552);
                  })}};
}

ParamReader makeDmx()
{
    return {Rules{set(480, 4, 0x68800), set(248, 4, 0x57800)},
            bacnetSection(205, 2)
                + Rules{number(Type1, key::BACnet_Ser_Max_Master, 257, 1, 1),
                        number(Type1, key::BACnet_Ser_Max_Info_Frames, 258, 1, 1)}
                + mstpStation()
                + Rules{number(Type1, key::BACnet_Ser_Network, 270, 2, 1),
                        custom(AnyType, {storesNumber(key::DMX_DMX, 0, 1), storesNumber(key::DMX_Num_Channels, 0, 65535)},
                               [](const RuleValues &values, ParamBlock &block, ReaderState &state) {
                            state.dmxDirection = values.number(QLatin1String(key::DMX_DMX), 1);
                            const quint32 channels = quint32(values.number(QLatin1String(key::DMX_Num_Channels), 512));
                            block.u16(476, state.dmxDirection == 0 ? channels : 0);
                            block.u16(478, state.dmxDirection == 0 ? 0 : channels);
                        })}};
}

} // namespace

const ParamReader &knxBlockBReader()
{
    static const ParamReader reader = makeKnx();
    return reader;
}

const ParamReader &dmxBlockBReader()
{
    static const ParamReader reader = makeDmx();
    return reader;
}

} // namespace compiler
