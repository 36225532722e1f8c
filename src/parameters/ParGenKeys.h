#pragma once
// The keys of ParGen.xml: one table that serves the communication editor,
// its reader and writer, and the compilers. Each key has its group, the kind
// of its value, its default, the models that write it and its place in the
// write order (the table order). Qt Core only.

#include "core/ParGenKeyNames.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace core { class XmlDocument; }

namespace parameters {

enum class Kind {
    Text,      // the field's text as typed
    Choice,    // decimal index of the chosen list entry
    Switch,    // "1" ticked, "0" not
    SnmpMode   // text of the chosen entry (SNMPv3 level and modes)
};

// Groups of keys in write order.
enum Group {
    G_BACnet = 1, G_BACnet_Serial, G_Eth2, G_Modbus_Master, G_MBus, G_Modbus_Slave,
    G_Modbus_TCP_Master, G_Modbus_TCP_Slave, G_PROFIBUS_Slave, G_CAN, G_CANopen, G_PROFINET,
    G_DNET_Master, G_DNET_Slave, G_EtherNetIP, G_J1939, G_NMEA2000, G_Ethernet, G_KNX, G_SNMP,
    G_DMX, G_SNMP_Manager
};

struct KeyInfo
{
    QString key;
    int group = 0;
    Kind kind = Kind::Text;
    QString defaultValue;   // text; the index as decimal text for a choice
    QVector<int> models;    // models that write the key
    QStringList items;      // list entries of a choice or mode (see choiceItems)
    int width = 0;          // a text the device stores: the characters its field holds; 0 none
};

// Root element and the key that has two places in the write order.
inline constexpr const char *RootName = "Par_Gen";
inline constexpr const char *DescLimitKey = core::pargen::BACnet_Desc_Chars_Limit;
// Field name of the second switch of DescLimitKey, in the MS/TP group.
// It contains "/", so it can never be an element name.
inline constexpr const char *DescLimitMstpField = "BACnet_Desc_Chars_Limit/MSTP";

// Every model number in the order of the model table.
const QVector<int> &allModels();
// Models that choose a BACnet type (BACnet/IP or MS/TP).
bool hasBACnetType(int model);

// The 183 keys in write order; DescLimitKey stands at its BACnet/IP place.
const QVector<KeyInfo> &keyTable();
// The row of a key, or null. The MS/TP field name gives DescLimitKey's row.
const KeyInfo *findKey(const QString &key);

// The characters the device's field holds for a text key it stores (the
// same on every model and in every block that stores it); 0 for any other
// key. The edit field's typing limit, the check and every writer take it here.
int textWidth(const QString &key);

// Entries of a choice or mode list for a model (BACnet_Type and
// BACnet_Ser_Baudrate differ by model).
QStringList choiceItems(const QString &key, int model);

// The value a key always has on a model, whatever the file holds.
std::optional<QString> fixedValue(const QString &key, int model);

// Keys that a model writes, in write order, for a BACnet type index.
QStringList writeOrder(int model, int bacnetType);

// Keys that the editor reads for a model (those it writes for any BACnet
// type), in read order; DescLimitKey stands at its BACnet/IP place. Model
// 1001 neither reads nor writes DescLimitKey.
QStringList readKeys(int model);

// Values by key (and the MS/TP field name). value() gives the stored text,
// or the key's default when the key is not held.
class ParGenValues
{
public:
    ParGenValues() = default;

    // Every key of the table (and the MS/TP field) at its default.
    static ParGenValues defaults();

    bool contains(const QString &key) const { return m_values.contains(key); }
    QString value(const QString &key) const;
    void set(const QString &key, const QString &text) { m_values.insert(key, text); }
    void remove(const QString &key) { m_values.remove(key); }
    const QHash<QString, QString> &all() const { return m_values; }

    bool operator==(const ParGenValues &other) const { return m_values == other.m_values; }
    bool operator!=(const ParGenValues &other) const { return !(*this == other); }

private:
    QHash<QString, QString> m_values;
};

} // namespace parameters
