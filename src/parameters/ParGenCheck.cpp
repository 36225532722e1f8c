#include "parameters/ParGenCheck.h"

#include "access/BACnetObjects.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "core/UComon.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace parameters {

namespace {

constexpr int ProfinetArea = access::BACnetObj::Profinet_Area;

// Runs the rules in order; stops at the first failure unless every failure
// is wanted. Each rule returns true when the check must stop.
class Rules
{
public:
    Rules(const ParGenValues &fields, bool all) : m_fields(fields), m_all(all) {}

    QVector<CheckFailure> failures;

    bool fail(const QString &key, int entry, const QString &number = QString(), int trailing = -1,
              int limit = -1)
    {
        failures.append(CheckFailure{key, entry, number, trailing, limit});
        return !m_all;
    }
    QString text(const QString &key) const { return m_fields.value(key); }
    int number(const QString &key, int fallback = -1) const { return core::parseInt(text(key), fallback); }
    bool ticked(const QString &key) const { return text(key) == QLatin1String("1"); }

    bool range(const QString &key, int low, int high, int entry)
    {
        const int v = number(key);
        return (v < low || v > high) && fail(key, entry);
    }
    // IP octets, mask octets, then the gateway octets while the gateway is used.
    bool addressBlock(const QString &prefix, int firstEntry)
    {
        static const char *parts[] = {"IP", "SM", "GAT"};
        for (int p = 0; p < 3; ++p) {
            if (p == 2 && !ticked(prefix + QStringLiteral("EN_GAT")))
                break;
            for (int i = 0; i < 4; ++i) {
                if (range(prefix + QLatin1String(parts[p]) + QString::number(i + 1), 0, 255, firstEntry + p * 4 + i))
                    return true;
            }
        }
        return false;
    }
    // A stored text no longer than its field in the device.
    bool tooWide(const QString &key)
    {
        const int width = textWidth(key);
        return width > 0 && core::characterCount(text(key)) > width && failWidth(key);
    }
    bool failWidth(const QString &key)
    {
        return fail(key, TextWidthEntry, key + QStringLiteral(", at most %1").arg(textWidth(key)));
    }
    // The device object's name: not blank, no wider than its field, stored
    // one byte a character and named in the description files, so it follows
    // the rule of every object name.
    bool deviceName(const QString &key)
    {
        if (core::namelessObject(text(key)))
            return fail(key, DeviceNameEntry);
        return storableName(key);
    }
    bool storableName(const QString &key)
    {
        if (tooWide(key))
            return true;
        const std::optional<QString> detail = core::unstorableNameDetail(text(key));
        return detail && fail(key, core::ObjectNameEntry, *detail);
    }
    // A text the device stores one byte a character: no wider than its
    // field, no control character, nothing above U+00FF.
    bool storedText(const QString &key)
    {
        if (tooWide(key))
            return true;
        if (const std::optional<QString> control = core::controlCharacterDetail(text(key)))
            return fail(key, ControlCharacterEntry, key + QLatin1Char(' ') + *control);
        const std::optional<QString> detail = core::wideCharacterDetail(text(key));
        return detail && fail(key, OneByteTextEntry, key + QLatin1Char(' ') + *detail);
    }
    // A port of the other side: 0 to 65535, not 10000, not the BACnet port.
    bool otherPort(const QString &key, int entry, int bacnetPort)
    {
        const int v = number(key);
        return (v < 0 || v > 65535 || v == 10000 || v == bacnetPort)
               && fail(key, entry, QString::number(bacnetPort));
    }

private:
    const ParGenValues &m_fields;
    bool m_all;
};

// The new entries' English texts, shown while the language file leaves them blank.
QString entryText(const core::LanguageTable &texts, int entry)
{
    switch (entry) {
    case OneByteTextEntry:
        return texts.textOr(entry, QStringLiteral("Error!! The device stores this text one byte a character "
                                                  "and cannot hold a character of "));
    case GatewaySizeEntry:
        return texts.textOr(entry, QStringLiteral("Error PROFINET!! Number Byte Output must be between 0 and ")
                                       + QString::number(ProfinetArea));
    case DeviceNameEntry:
        return texts.textOr(entry, QStringLiteral("Error!! A BACnet device needs a name: the Device Name holds "
                                                  "no character but blanks"));
    case TextWidthEntry:
        return texts.textOr(entry, QStringLiteral("Error!! The text is longer than its field in the device: "));
    case ControlCharacterEntry:
        return texts.textOr(entry, QStringLiteral("Error!! The device does not store a control character of "));
    default:
        return texts.text(entry);
    }
}

// The MS/TP station: its MAC, master settings, instance, network and name,
// each held to what its field in the device holds.
bool mstpStation(Rules &r)
{
    return r.range(QStringLiteral("BACnet_Ser_ID"), 0, 127, 222)
        || r.range(QStringLiteral("BACnet_Ser_Max_Master"), 1, 127, 1053)
        || r.range(QStringLiteral("BACnet_Ser_Max_Info_Frames"), 1, 100, 1054)
        || r.range(QStringLiteral("BACnet_Ser_DEV_IDE"), 0, 4194303, 1050)
        || r.range(QStringLiteral("BACnet_Ser_Network"), 1, 65534, 1056)
        || r.deviceName(QStringLiteral("BACnet_Ser_NAME_STA"));
}

// Models whose device keeps the BACnet/IP interface's address, mask and
// gateway on MS/TP as well (shown under "Ethernet Update"); models 1 and 20
// keep the Eth2 group there, models 12 and 19 their field bus's interface.
bool mstpKeepsBacnetInterface(int model)
{
    return model != 1 && model != 20 && model != 12 && model != 19;
}

bool routeA(int model)
{
    switch (model) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 12:
    case 16: case 17: case 18: case 19: case 20: case 2016:
        return true;
    default:
        return false;
    }
}

// The least Wait Answer or Idle Time in ms: bits bit times (plus extra ms) at
// the M-Bus baud rate (2400 baud when no rate is chosen).
double leastTime(int baudIndex, double bits, double extra)
{
    const double baud = (baudIndex >= 0 && baudIndex <= 7) ? 300.0 * double(1 << baudIndex) : 2400.0;
    return bits * 1000.0 / baud + extra;
}

bool mbusTime(Rules &r, const QString &enable, const QString &key, double least, int entry, int trailing)
{
    if (!r.ticked(enable))
        return false;
    // A text that is not a whole number is refused like a value out of range.
    const int v = r.number(key, -1);
    if (double(v) >= least && v <= 2000)
        return false;
    // The lowest whole number accepted, so that the bound shown is itself accepted.
    const long shown = std::lround(std::ceil(least));
    return r.fail(key, entry, QString::number(shown), trailing);
}

// The meter line: the cyclic delay, the node state of an absent meter, and
// on the gateways the answer and idle times.
bool meterLine(Rules &r, int model)
{
    if (r.range(QStringLiteral("Meter_Req_Delay"), 0, 65535, 241))
        return true;
    if (model != 1001 && r.range(QStringLiteral("Meter_NS_Error_Code"), 0, 255, 242))
        return true;
    if (model < 1001)
        return false;
    const int baud = r.number(QStringLiteral("Meter_Baud"));
    return mbusTime(r, QStringLiteral("Enable_Wait_Answer"), QStringLiteral("Wait_Answer"), leastTime(baud, 330, 50),
                    1282, 1283)
        || mbusTime(r, QStringLiteral("Enable_Idle_Time"), QStringLiteral("Idle_Time"), leastTime(baud, 33, 0), 1284,
                    1285);
}

// An SNMPv3 text by the rule of the SNMP manager's table
// (Check_SNMPv3_String) within the key's width, as every stored text: a
// longer one is told its width, an empty user or a pass phrase under 8
// characters gives its own entry, a character other than a letter or digit
// gives "Error SNMP" followed by the manager's entry.
bool snmpV3Text(Rules &r, const QString &key, bool isUser, int shortEntry, int firstManagerEntry)
{
    switch (core::Check_SNMPv3_String(r.text(key), isUser, textWidth(key))) {
    case 0: return false;
    case 1: return r.failWidth(key);
    case 2: return r.fail(key, shortEntry);
    default: return r.fail(key, 1574, QString(), firstManagerEntry + 2);
    }
}

// The SNMP agent serves at least one version. Its version 3 user and the
// pass phrases that the security level uses follow the SNMP manager's rules
// within their fields' widths: a user of 1 to 20 letters and digits, pass
// phrases of 8 to 16 (SNMPv3 cannot localise a shorter one).
bool snmpAgent(Rules &r)
{
    const QString versions[] = {QStringLiteral("SNMP_VERSION1"), QStringLiteral("SNMP_VERSION2"),
                                QStringLiteral("SNMP_VERSION3")};
    if (std::none_of(std::begin(versions), std::end(versions), [&](const QString &k) { return r.ticked(k); })
        && r.fail(versions[0], 1573))
        return true;
    if (!r.ticked(versions[2]))
        return false;
    if (snmpV3Text(r, QStringLiteral("SNMP_VER3_USER"), true, 1513, 1956))
        return true;
    const int bits = core::Str_To_SNMP_Security_Bits(r.text(QStringLiteral("SNMP_VER3_SECURITY_LEVEL")));
    const std::tuple<int, const char *, int> phrases[] = {{1, "SNMP_VER3_AUTHORITY", 1959},
                                                           {2, "SNMP_VER3_PRIVACY", 1962}};
    for (const auto &[bit, key, managerEntry] : phrases) {
        if (bits > 0 && (bits & bit) && snmpV3Text(r, QLatin1String(key), false, 1512, managerEntry))
            return true;
    }
    return false;
}

void run(Rules &r, int model)
{
    int bacnetPort = 0;

    // The BACnet part.
    if (routeA(model)) {
        if (r.number(QStringLiteral("BACnet_Type")) == 0) {
            if (r.addressBlock(QStringLiteral("BACnet_"), 206))
                return;
            const int port = r.number(QStringLiteral("BACnet_PORT"));
            if (port < 0 || port > 65535 || port == 10000 || port == 10001) {
                if (r.fail(QStringLiteral("BACnet_PORT"), 218))
                    return;
            } else {
                bacnetPort = port;
            }
            if (model == 9 && Check_Device_Name(r.text(QStringLiteral("BACnet_NAME_STA")))
                && r.fail(QStringLiteral("BACnet_NAME_STA"), 219))
                return;
            if (r.deviceName(QStringLiteral("BACnet_NAME_STA")))
                return;
            if (r.range(QStringLiteral("BACnet_DEV_IDE"), 0, 4194303, 220))
                return;
        } else {
            if (mstpKeepsBacnetInterface(model) && r.addressBlock(QStringLiteral("BACnet_"), 206))
                return;
            if (model == 1 || model == 20) {
                const int baud = r.number(QStringLiteral("BACnet_Ser_Baudrate"));
                if (baud >= 0 && baud <= 2 && r.fail(QStringLiteral("BACnet_Ser_Baudrate"), 221))
                    return;
                if (r.addressBlock(QStringLiteral("Eth2_"), 1985))
                    return;
            }
            if (mstpStation(r))
                return;
        }
    } else {
        if (r.addressBlock(QStringLiteral("BACnet_"), 223))
            return;
        const int port = r.number(QStringLiteral("BACnet_PORT"));
        if (port < 0 || port > 65535 || port == 10000) {
            if (r.fail(QStringLiteral("BACnet_PORT"), 235))
                return;
        } else {
            bacnetPort = port;
        }
        if (r.range(QStringLiteral("BACnet_DEV_IDE"), 0, 65536, 237))
            return;
        // Model 21 stores the BACnet/IP name only on BACnet/IP.
        const bool ipName = !hasBACnetType(model) || r.number(QStringLiteral("BACnet_Type")) == 0;
        if (ipName ? r.deviceName(QStringLiteral("BACnet_NAME_STA"))
                   : r.storableName(QStringLiteral("BACnet_NAME_STA")))
            return;
        // Model 21's MS/TP station.
        if (hasBACnetType(model) && r.number(QStringLiteral("BACnet_Type")) != 0 && mstpStation(r))
            return;
    }

    // The model's own groups.
    switch (model) {
    case 0: {
        const int stop = r.number(QStringLiteral("ModbusM_STOPBITS"));
        const int parity = r.number(QStringLiteral("ModbusM_PARITY"));
        if (stop == 1 && (parity == 1 || parity == 2) && r.fail(QStringLiteral("ModbusM_STOPBITS"), 238))
            return;
        if (r.range(QStringLiteral("ModbusM_TIMEOUT"), 0, 100000, 239)
            || r.range(QStringLiteral("ModbusM_CYCLIC"), 0, 10000, 240))
            return;
        if (r.ticked(QStringLiteral("ModbusM_Slaves_Present"))) {
            const QString key = QStringLiteral("ModbusM_Slaves_Present_Array_Position");
            const int v = r.number(key);
            if ((v < 0 || v > 1422) && r.fail(key, 2315, QStringLiteral("1422")))
                return;
        }
        break;
    }
    case 1: case 20: case 1001: case 1002: {
        if (meterLine(r, model))
            return;
        // The PROFINET gateway's interface, name and data size (both
        // directions; the converter's area, as the gateway window counts it).
        if (model == 1002
            && (r.addressBlock(QStringLiteral("PROFINET_"), 1904)
                || r.storedText(QStringLiteral("PROFINET_NAME_STA"))
                || r.range(QStringLiteral("PROFINET_NB_OUT"), 0, ProfinetArea, GatewaySizeEntry)))
            return;
        break;
    }
    case 2:
        r.range(QStringLiteral("MODBUS_SLAVE_IDDEVICE"), 1, 247, 243);
        break;
    case 3:
        if (r.addressBlock(QStringLiteral("Modbus_TCP_Master_"), 2300)
            || r.otherPort(QStringLiteral("ModbusTCPM_PORT"), 244, bacnetPort)
            || r.range(QStringLiteral("ModbusTCPM_TIMEOUT"), 0, 100000, 245)
            || r.range(QStringLiteral("ModbusTCPM_CYCLIC"), 0, 10000, 246))
            return;
        break;
    case 4:
        r.otherPort(QStringLiteral("ModbusTCPS_PORT"), 247, bacnetPort);
        break;
    case 1003:
        if (r.addressBlock(QStringLiteral("Modbus_TCP_Slave_"), 1968)
            || r.otherPort(QStringLiteral("ModbusTCPS_PORT"), 247, bacnetPort))
            return;
        meterLine(r, model);
        break;
    case 6:
        if (r.range(QStringLiteral("PROFIBUS_SLAVE_ID_DEV"), 1, 125, 248)
            || r.range(QStringLiteral("PROFIBUS_SLAVE_NB_IN"), 0, 244, 249)
            || r.range(QStringLiteral("PROFIBUS_SLAVE_NB_OUT"), 0, 244, 250))
            return;
        break;
    case 8:
        if (r.range(QStringLiteral("CANopen_IDDev"), 1, 127, 251))
            return;
        // The delay is stored whether or not the network is started.
        if (r.range(QStringLiteral("CANopen_Delay"), 0, 255, 252))
            return;
        r.range(QStringLiteral("CANopen_SDO_TimeOut"), 0, 100000, 253);
        break;
    case 9:
        if (r.range(QStringLiteral("PROFINET_PORT"), 34964, 34964, 254)
            || r.range(QStringLiteral("PROFINET_NB_IN"), 1, ProfinetArea, 255)
            || r.range(QStringLiteral("PROFINET_NB_OUT"), 1, ProfinetArea, 256)
            || r.addressBlock(QStringLiteral("PROFINET_"), 1904))
            return;
        if (Check_Device_Name(r.text(QStringLiteral("PROFINET_NAME_STA")))
            && r.fail(QStringLiteral("PROFINET_NAME_STA"), 236))
            return;
        r.tooWide(QStringLiteral("PROFINET_NAME_STA"));
        break;
    case 10:
        r.range(QStringLiteral("DNETM_ID_DEV"), 0, 63, 257);
        break;
    case 11:
        if (r.range(QStringLiteral("DNETS_ID_DEV"), 0, 63, 258) || r.range(QStringLiteral("DNETS_NB_IN"), 0, 455, 259)
            || r.range(QStringLiteral("DNETS_NB_OUT"), 0, 455, 260))
            return;
        break;
    case 12:
        if (r.addressBlock(QStringLiteral("EtherNetIP_"), 2320)
            || r.range(QStringLiteral("EtherNetIP_PORT"), 44818, 44818, 261)
            || r.range(QStringLiteral("EtherNetIP_NB_IN"), 0, 496, 262)
            || r.range(QStringLiteral("EtherNetIP_NB_OUT"), 0, 500, 263))
            return;
        break;
    case 13:
        r.range(QStringLiteral("J1939_TIMEOUT"), 0, 100000, 264);
        break;
    case 14:
        r.range(QStringLiteral("NMEA2000_TIMEOUT"), 0, 100000, 265);
        break;
    case 15:
        r.otherPort(QStringLiteral("Ethernet_PORT"), 266, bacnetPort);
        break;
    case 16: case 2016:
        if (core::Check_KNX_Address(core::trimText(r.text(QStringLiteral("KNX_ID_DEV"))), false, false) != 0)
            r.fail(QStringLiteral("KNX_ID_DEV"), 1017);
        break;
    case 18:
        r.range(QStringLiteral("DMX_Num_Channels"), 24, 512, 1061);
        break;
    case 19:
        r.addressBlock(QStringLiteral("SNMP_Agent_"), 1081);
        break;
    case 17:
        if (r.storedText(QStringLiteral("SNMP_Name_of_Station")) || r.storedText(QStringLiteral("SNMP_Contact"))
            || r.storedText(QStringLiteral("SNMP_Location")))
            return;
        snmpAgent(r);
        break;
    case 21:
        meterLine(r, model);
        break;
    default: // 7: nothing beyond the BACnet part
        break;
    }
}

} // namespace

QString CheckFailure::message(const core::LanguageTable &texts) const
{
    QString text = entryText(texts, entry) + number;
    if (trailingEntry >= 0)
        text += texts.text(trailingEntry);
    if (limitEntry >= 0)
        text += texts.text(limitEntry);
    return text;
}

std::optional<CheckFailure> Controllo_Dati(const ParGenValues &fields, int model)
{
    Rules r(fields, false);
    run(r, model);
    if (r.failures.isEmpty())
        return std::nullopt;
    return r.failures.first();
}

QVector<CheckFailure> allFailures(const ParGenValues &fields, int model)
{
    Rules r(fields, true);
    run(r, model);
    return r.failures;
}

bool Check_Device_Name(const QString &str)
{
    for (const QChar c : str) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ok)
            return true;
    }
    return false;
}

} // namespace parameters
