#include "compiler/ParamBlockD.h"

#include "core/ParGenKeyNames.h"

namespace compiler {

using namespace rule;
namespace key = core::pargen;
namespace group = core::pargen::address;

ParamBlockD::ParamBlockD() : ParamBlock(QStringLiteral("parameter block D"))
{
    u32(0, 125000);
    u32(4, 125000);
    u32(8, 9600);
    ipv4Bytes(blockD::AnsweringAddress, Ipv4{{192, 168, 2, 205}});
    ipv4Bytes(44, Ipv4{{255, 255, 255, 0}});
    ipv4Bytes(48, Ipv4{{255, 255, 255, 255}});
    u16(52, 10000);
    u16(54, 10001);
    u16(56, 10001);
    u8(58, 10);
    u32(60, 9600);
    u32(508, 2400);
    u8(529, 1);
    fill(532, 8, 8);
    fill(559, 4, 1);
    u8(570, 191);
    u8(590, 1);
    u32(596, 0x67C00);  // device address of the wireless device table
}

namespace {

using Rules = std::vector<ParamRule>;

Rules operator+(Rules a, const Rules &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr unsigned Mstp = Type1 | Type2;

// The wireless mode's list position ("S", "T", "N1", "N2", "C") as the radio module's code.
quint32 wirelessModeCode(qint32 position)
{
    static const quint32 codes[] = {1, 5, 15, 17, 11};
    return position >= 0 && position < 5 ? codes[position] : 1;
}

} // namespace

namespace {

ParamReader makeBlockDReader(int productType)
{
    const bool model21 = productType == 21;
    // On MS/TP the Ethernet update's interface of models 1 and 20 takes the BACnet interface's place.
    const unsigned bacnetInterface = model21 ? AnyType : unsigned(Type0 | TypeOther);
    Rules fromFile = Rules{longNames()}
        + answeringInterface(bacnetInterface, QLatin1String(group::BACnet), blockD::AnsweringAddress, 192, 168, 0, 5)
        + Rules{
            number(Type0, key::BACnet_PORT, 76, 2, 47808),
            text(Type0, key::BACnet_NAME_STA, 344, "devicename1"),
            deviceInstance(Type0, key::BACnet_DEV_IDE, 636, core::IpDeviceInstanceDefault),
            // Model 1 keeps its own list of rates, with 76800 at index 8.
            rate(Mstp, key::BACnet_Ser_Baudrate, 8, productType == 1 ? RateMap::MstpModel1 : RateMap::Mstp, 0),
            copy(Mstp, 8, 496, 4),
            number(Mstp, key::BACnet_Ser_Parity, 12, 4, 0),
            copy(Mstp, 12, 520, 1),
            setFor(Mstp, 532, 1, 8),
            number(Mstp, key::BACnet_Ser_ID, 716, 1, 0),
            number(Mstp, key::BACnet_Ser_Max_Master, 717, 1, 1),
            number(Mstp, key::BACnet_Ser_Max_Info_Frames, 718, 1, 1),
            deviceInstance(Mstp, key::BACnet_Ser_DEV_IDE, 0x2C8, core::MstpDeviceInstanceDefault),
            number(Mstp, key::BACnet_Ser_Network, 720, 2, 1),
            text(Mstp, key::BACnet_Ser_NAME_STA, 344, "devicename1"),
        };
    if (!model21)
        fromFile = fromFile + answeringInterface(Mstp, QLatin1String(group::Eth2), blockD::AnsweringAddress, 192, 168, 0, 5);
    fromFile = fromFile + Rules{
        rate(AnyType, key::Meter_Baud, 508, RateMap::MBus, 0),
        // The meter line's parity stays the stored list position, as the
        // converter reads it here (block A holds a code instead).
        number(AnyType, key::Meter_Par, 523, 1, 2),
        set(529, 1, 0),
        set(535, 1, 8),
        // The request's C field: bit 7 when the fixed value is used, then
        // 0x5B or 0x7B (the two states of the frame count bit).
        // Every stored value gives one of the two C fields.
        custom(AnyType, {readsChoice(key::Enable_Use_Fix_C_Field), readsChoice(key::Use_Fix_C_Field_Value)},
               [](const RuleValues &values, ParamBlock &block, ReaderState &) {
            const bool fixed = values.flag(QLatin1String(key::Enable_Use_Fix_C_Field));
            const QString v = values.text(QLatin1String(key::Use_Fix_C_Field_Value), QStringLiteral("0"));
            block.u32(728, (fixed ? 0x80u : 0u) | (v == QLatin1String("0") ? 0x5Bu : 0x7Bu));
        }),
    };
    if (model21) {
        fromFile = fromFile + Rules{
            custom(AnyType, {storesNumber(key::wMBus_Mode, 0, 4)},
                   [](const RuleValues &values, ParamBlock &block, ReaderState &) {
                block.u8(568, wirelessModeCode(values.number(QLatin1String(key::wMBus_Mode), 0)));
            }),
            number(AnyType, key::wMBus_Radio_Channel, 582, 1, 0),
            set(59, 1, 32),
            set(504, 4, 19200),
            set(522, 1, 0),
            set(528, 1, 1),
            set(534, 1, 8),
            set(584, 1, 3),
            set(585, 1, 5),
            set(586, 1, 5),
        };
    }
    const Rules fixed = productType == 1 ? Rules{set(59, 1, 32)} : Rules{};
    return ParamReader{fixed, fromFile};
}

} // namespace

const ParamReader &blockDReader(int productType)
{
    static const ParamReader model1 = makeBlockDReader(1);
    static const ParamReader model20 = makeBlockDReader(20);
    static const ParamReader model21 = makeBlockDReader(21);
    switch (productType) {
    case 1: return model1;
    case 21: return model21;
    default: return model20;
    }
}

} // namespace compiler
