/*
 * Fills the parameter block of two SNMP converter models and builds the rule tables that read
 * ParGen.xml into it. The constructor lays down initial values; a reader's fixed rules then
 * overwrite some of them, and its file rules follow when a file exists. Both readers are joined
 * from shared pieces by the local operator+, so table order is execution order. The SNMPv3 step
 * depends on that order, because it takes the version switch from the flags word that earlier
 * rules have written.
 */
#include "compiler/ParamBlockC.h"

#include "core/ParGenKeyNames.h"
#include "core/UComon.h"

namespace compiler {

using namespace rule;
namespace key = core::pargen;
namespace group = core::pargen::address;

ParamBlockC::ParamBlockC() : ParamBlock(QStringLiteral("parameter block C"))
{
    u32(0, 125000);
    u32(12, 9600);
    u16(16, 8);
    // Twelve bytes in a row from offset 40: address, mask, gateway. The gateway's four 255 bytes
    // are the same pattern the Gateway rule writes when no gateway is enabled.
    const quint8 address[] = {192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255};
    for (int i = 0; i < 12; ++i)
        u8(blockC::AnsweringAddress + i, address[i]);
    u16(52, 10000);
    u16(54, 10001);
    u16(56, 10001);
    u32(60, 9600);
    u16(64, 8);
}

namespace {

using Rules = std::vector<ParamRule>;

// Takes the left list by value, so the operand itself stays unchanged, and keeps the order of both
// lists, which applyRules relies on.
Rules operator+(Rules a, const Rules &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum class Side { Agent, Manager };

// The BACnet station of each BACnet type; the manager also reads the MS/TP
// master settings and network number.
Rules stationRules(Side side)
{
    const bool manager = side == Side::Manager;
    // Types 1 and 2 share offsets 80, 256 and 412 but keep rate and parity apart (12 and 18
    // against 60 and 66). Only one type's rules run, so the shared offsets never collide. Any type
    // beyond 0, 1 and 2 gets no station rule.
    Rules rules = {
        number(Type0, key::BACnet_PORT, 56, 2, 47808),
        text(Type0, key::BACnet_NAME_STA, 80, "devicename1"),
        deviceInstance(Type0, key::BACnet_DEV_IDE, 352, core::IpDeviceInstanceDefault),
        rate(Type1, key::BACnet_Ser_Baudrate, 12, RateMap::Mstp, 0),
        oneAsTwo(Type1, key::BACnet_Ser_Parity, 18, 2, 0),
        number(Type1, key::BACnet_Ser_ID, 256, 1, 0),
    };
    if (manager)
        rules = rules + Rules{number(Type1, key::BACnet_Ser_Max_Master, 257, 1, 1),
                              number(Type1, key::BACnet_Ser_Max_Info_Frames, 258, 1, 1)};
    rules.push_back(deviceInstance(Type1, key::BACnet_Ser_DEV_IDE, 412, core::MstpDeviceInstanceDefault));
    if (manager)
        rules.push_back(number(Type1, key::BACnet_Ser_Network, 318, 2, 1));
    return rules + Rules{
        text(Type1, key::BACnet_Ser_NAME_STA, 80, "devicename1"),
        rate(Type2, key::BACnet_Ser_Baudrate, 60, RateMap::Mstp, 0),
        oneAsTwo(Type2, key::BACnet_Ser_Parity, 66, 2, 0),
        number(Type2, key::BACnet_Ser_ID, 256, 1, 0),
        deviceInstance(Type2, key::BACnet_Ser_DEV_IDE, 412, core::MstpDeviceInstanceDefault),
        text(Type2, key::BACnet_Ser_NAME_STA, 80, "devicename1"),
    };
}

Rules dataSizes(int bytes)
{
    // These are file rules, so they do not run when there is no ParGen.xml.
    return {set(116, 4, bytes), set(120, 4, bytes), set(300, 4, 0)};
}

// SNMPv3 user, security level, pass phrases and modes, read only as far as
// the version and the level enable them.
void readVersion3(const RuleValues &values, ParamBlock &block, ReaderState &)
{
    // The version switch comes from the block, not from the file, so the flagBit rules must
    // already have run. Without bit 2 nothing is stored.
    quint32 flags = block.readU32(blockC::AgentFlags);
    if (!(flags & 0x4))
        return;
    storeText(block, 488, key::SNMP_VER3_USER, values.text(key::SNMP_VER3_USER, QString()));
    const int level = core::Str_To_SNMP_Security_Bits(values.text(key::SNMP_VER3_SECURITY_LEVEL, QString()));
    // Bit 0 of the level enables authentication and bit 1 privacy; a level of zero or less enables
    // neither.
    if (level > 0 && (level & 1))
        flags |= 0x10;
    if (level > 0 && (level & 2))
        flags |= 0x20;
    if (flags & 0x10) {
        storeText(block, 508, key::SNMP_VER3_AUTHORITY, values.text(key::SNMP_VER3_AUTHORITY, QString()));
        flags |= core::Is_SHA(values.text(key::SNMP_VER3_AUTHORITY_MODE, QString())) ? 0x80 : 0x40;
    }
    if (flags & 0x20) {
        storeText(block, 524, key::SNMP_VER3_PRIVACY, values.text(key::SNMP_VER3_PRIVACY, QString()));
        flags |= core::Is_AES(values.text(key::SNMP_VER3_PRIVACY_MODE, QString())) ? 0x200 : 0x100;
    }
    // Written once at the end, with the version bits kept. With only version 3 on, level 3, SHA
    // and AES, the word is 0x4 + 0x10 + 0x20 + 0x80 + 0x200 = 0x2B4.
    block.u32(blockC::AgentFlags, flags);
}

// What readVersion3 reads, each text with the settings under which it is stored.
std::vector<StoredField> version3Fields()
{
    const QString on = QLatin1String(key::SNMP_VERSION3) + QStringLiteral("=1");
    const QString level = QLatin1String(key::SNMP_VER3_SECURITY_LEVEL) + QLatin1Char('=');
    // A key that readVersion3 asks for but that is absent here makes RuleValues throw.
    return {storesText(key::SNMP_VER3_USER, {on}),
            readsChoice(key::SNMP_VER3_SECURITY_LEVEL),
            storesText(key::SNMP_VER3_AUTHORITY, {on, level + QStringLiteral("Auth NoPriv")}),
            readsChoice(key::SNMP_VER3_AUTHORITY_MODE),
            storesText(key::SNMP_VER3_PRIVACY, {on, level + QStringLiteral("Auth Priv")}),
            readsChoice(key::SNMP_VER3_PRIVACY_MODE)};
}

ParamReader makeAgentReader()
{
    const QString bacnet = QLatin1String(group::BACnet);
    return {Rules{set(96, 1, 38), set(58, 2, 0), set(blockC::LoadAddress, 4, 0x57800)},
            Rules{longNames()} + answeringInterface(AnyType, bacnet, blockC::AnsweringAddress, 192, 168, 0, 5)
                + stationRules(Side::Agent)
                + dataSizes(1024)
                + Rules{set(356, 4, 0),
                        text(AnyType, key::SNMP_Name_of_Station, 440, "SNMPdevice1"),
                        text(AnyType, key::SNMP_Contact, 456, ""),
                        text(AnyType, key::SNMP_Location, 472, ""),
                        flagBit(AnyType, key::SNMP_VERSION1, blockC::AgentFlags, 0),
                        flagBit(AnyType, key::SNMP_VERSION2, blockC::AgentFlags, 1),
                        flagBit(AnyType, key::SNMP_VERSION3, blockC::AgentFlags, 2),
                        // The pass phrases are stored only under a security level that uses them.
                        custom(AnyType, version3Fields(), readVersion3)}};
}

ParamReader makeManagerReader()
{
    // The masks Type0 and NotType0 exclude each other, so offset 40 is filled from one interface
    // and each BACnet type has one marked answering address.
    const QString bacnet = QLatin1String(group::BACnet);
    const QString agent = QLatin1String(group::SNMP_Agent);
    // With BACnet/IP the SNMP side is the second interface; otherwise it is
    // the only one and takes the first place.
    return {Rules{set(96, 1, 38), set(58, 2, 0)},
            Rules{longNames()} + answeringInterface(Type0, bacnet, blockC::AnsweringAddress, 192, 168, 0, 5)
                + stationRules(Side::Manager) + dataSizes(1440) + interfaceRules(Type0, agent, 304, 192, 168, 0, 10)
                + answeringInterface(NotType0, agent, blockC::AnsweringAddress, 192, 168, 0, 10)
                + Rules{set(356, 4, 0)}};
}

} // namespace

const ParamReader &snmpAgentReader()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // If building throws, the next call tries again.
    static const ParamReader reader = makeAgentReader();
    return reader;
}

const ParamReader &snmpManagerReader()
{
    static const ParamReader reader = makeManagerReader();
    return reader;
}

} // namespace compiler
