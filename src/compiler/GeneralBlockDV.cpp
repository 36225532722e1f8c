/*
 * Builds the settings of the gateway's general block from two sources, a table of fixed initial
 * values and rules that take keys from ParGen.xml. Each of the three readers joins the same
 * initial values to its own rule list: the answering interface, the keys of its protocol, then the
 * M-Bus port. generalBlockReader picks the reader by model number, and setObjectCounts writes the
 * counts into the block as a step of its own. Initial values and rules name plain byte offsets, so
 * two entries with one offset mean the same field.
 */
#include "compiler/GeneralBlockDV.h"

#include "access/BACnetObjects.h"
#include "compiler/SentIdentity.h"
#include "core/ParGenKeyNames.h"
#include "core/UComon.h"

namespace compiler {

using namespace rule;
namespace key = core::pargen;

// The counts fill 132 to 191: type 0 lies at 132, type 1 at 136 and type 23, the fifteenth, at
// 188. DeviceInstance follows directly at 192, so a sixteenth type would run into it.
void GeneralBlockDV::setObjectCounts(const core::Object_Type_Counters &counters)
{
    for (std::size_t i = 0; i < GatewayObjectTypes.size(); ++i)
        u32(generalDV::ObjectCounts + 4 * int(i), quint32(counters.Get_Object_Type_Count(GatewayObjectTypes[i])));
}

namespace {

using Rules = std::vector<ParamRule>;

// Every field at its initial value, whether or not ParGen.xml exists.
Rules initialValues()
{
    // An address is a number whose lowest byte is the first part: 0xCD02A8C0 gives C0, A8, 02, CD,
    // which is 192, 168, 2, 205.
    return {
        set(generalDV::AnsweringAddress, 4, 0xCD02A8C0), // 192.168.2.205 in text order
        set(44, 4, 0x00FFFFFF),   // 255.255.255.0
        set(48, 4, 0xFFFFFFFF),
        set(52, 2, 10000),
        set(54, 2, 10001),
        set(56, 2, 10001),
        set(58, 2, 32),
        set(60, 4, 2400),
        set(64, 2, 8),
        set(66, 2, 2),
        set(96, 1, 32),
        set(104, 2, 47808),
        set(256, 4, 60),
        set(260, 4, 5),
    };
}

// The Ethernet interface the model answers at (its answering side's address
// group) with its gateway switch.
Rules ownInterface(int productType, quint8 ip4)
{
    return answeringInterface(AnyType, QLatin1String(answeringSide(productType).addressGroup),
                              generalDV::AnsweringAddress, 192, 168, 0, ip4);
}

// The M-Bus port, the same for every model.
Rules meterRules()
{
    return {
        rate(AnyType, key::Meter_Baud, 60, RateMap::MBus, 0),
        parityCode(AnyType, key::Meter_Par, 66, 2, 2),
        number(AnyType, key::Meter_Req_Delay, 256, 4, 60),
        flagNumber(AnyType, key::Enable_Wait_Answer, key::Wait_Answer, 268, 0, 0),
        flagNumber(AnyType, key::Enable_Idle_Time, key::Idle_Time, 272, 0, 0),
    };
}

// Keeps the order, left list first, so a copy rule stays behind the rule that fills its source.
Rules operator+(Rules a, const Rules &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The two flags share the field at 276, as bit 0 and bit 1.
ParamReader bacnetReader()
{
    return {initialValues(),
            ownInterface(1001, 5) + Rules{
                text(AnyType, key::BACnet_NAME_STA, 80, QStringLiteral("devicename1")),
                number(AnyType, key::BACnet_PORT, 104, 2, 47808),
                deviceInstance(AnyType, key::BACnet_DEV_IDE, generalDV::DeviceInstance, core::IpDeviceInstanceDefault),
                flagBit(AnyType, key::BACnet_EN_BBMD, 276, 0),
                flagBit(AnyType, key::BACnet_EN_FDR, 276, 1),
            } + meterRules()};
}

ParamReader profinetReader()
{
    return {initialValues(),
            ownInterface(1002, 10) + Rules{
                text(AnyType, key::PROFINET_NAME_STA, 80, QStringLiteral("devicename1")),
                // The edition has one data size for both directions.
                number(AnyType, key::PROFINET_NB_OUT, generalDV::ProfinetLength, 4, access::BACnetObj::Profinet_Area),
                copy(AnyType, generalDV::ProfinetLength, generalDV::ProfinetInLength, 4),
            } + meterRules()};
}

// One port serves two fields: the key goes to 54 and the copy, which has to come after it, repeats
// it at 56.
ParamReader modbusTcpReader()
{
    return {initialValues(),
            ownInterface(1003, 10) + Rules{
                number(AnyType, key::ModbusTCPS_PORT, 54, 2, 502),
                copy(AnyType, 54, 56, 2),
            } + meterRules()};
}

} // namespace

// The first call builds all three readers, whichever model asks, and the returned reference stays
// valid for later compiles. A model number other than 1002 and 1003 gets the BACnet reader without
// an error.
const ParamReader &generalBlockReader(int productType)
{
    static const ParamReader bacnet = bacnetReader();
    static const ParamReader profinet = profinetReader();
    static const ParamReader modbusTcp = modbusTcpReader();
    switch (productType) {
    case 1002: return profinet;
    case 1003: return modbusTcp;
    default: return bacnet;
    }
}

} // namespace compiler
