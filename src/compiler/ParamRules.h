#pragma once
// Parameter readers as ordered tables of rules: each rule reads one value of
// ParGen.xml (or sets a fixed one) into a field of a parameter block. The
// engine knows no block layout, so one reader serves blocks A, B, C and D:
// a reader is its block's offsets written as rules. The readers of a block
// share its BACnet section, written once per variant and followed by the
// model's own rules.

#include "compiler/ParamBlock.h"
#include "compiler/ProjectValues.h"

#include <functional>
#include <optional>
#include <vector>

namespace compiler {

// What a reader found beside the block's fields.
struct ReaderState
{
    int bacnetType = 0;
    bool longNames = false;
    qint32 dmxDirection = 1;  // DMX_DMX: 0 reads, any other value writes
};

// Which values of BACnet_Type a rule applies to.
enum TypeMask : unsigned {
    Type0 = 1,       // BACnet/IP
    Type1 = 2,       // BACnet MS/TP
    Type2 = 4,       // the second MS/TP variant
    TypeOther = 8,   // any other value
    AnyType = Type0 | Type1 | Type2 | TypeOther,
    NotType0 = Type1 | Type2 | TypeOther,
};

// Mstp: the MS/TP rates; MstpModel1: model 1's list of serial rates, which
// the combined image keeps (76800 at index 8); MBus: the meter line;
// CANopen: the CANopen converter's nine bus rates.
enum class RateMap { Mstp, Modbus, Can, MstpModel1, MBus, CANopen };

// A ParGen.xml value that a reader stores, with what its field in the block
// holds: the communication editor's check must refuse any other value.
struct StoredField
{
    enum class Holds {
        Number, // a whole number from low to high
        Text,   // one byte a character, at most width characters (parameters::textWidth)
        Choice, // a list entry or switch, which the editor holds to its list
    };
    QString key;
    Holds holds = Holds::Number;
    qint64 low = 0;
    qint64 high = 0;
    // Settings "key=value" under which the value is stored; empty: always stored.
    QStringList enabledBy;
    int width = 0; // of a text
};

// The values of ParGen.xml as a custom rule sees them: only the keys it
// declares. Asking for another key throws CompileError, so a rule cannot
// store a value that the stored-field list (and the check's test) misses.
class RuleValues
{
public:
    RuleValues(const ProjectValues &values, const std::vector<StoredField> &declared)
        : m_values(values), m_declared(declared)
    {
    }
    std::optional<QString> find(const QString &key) const;
    QString text(const QString &key, const QString &fallback) const;
    qint32 number(const QString &key, qint32 fallback) const;
    bool flag(const QString &key, const QString &setText = QStringLiteral("1")) const;

private:
    const ProjectValues &declared(const QString &key) const;

    const ProjectValues &m_values;
    const std::vector<StoredField> &m_declared;
};

using CustomRead = std::function<void(const RuleValues &, ParamBlock &, ReaderState &)>;

struct ParamRule
{
    // What the converter is known by, which a rule may store: the BACnet
    // device instance it answers as (a u32) or the address it answers at on
    // Ethernet (four bytes in text order). A reader marks at most one rule
    // of each for a BACnet type.
    enum class Mark { None, DeviceInstance, AnsweringAddress };

    enum class Op {
        Set,        // the fixed value
        Number,     // key's number (default value), cut to width
        OneAsTwo,   // as Number, but 1 is stored as 2
        ParityCode, // key's parity index (default value) as code: 0 none, 1 odd as 3, other even as 2
        Rate,       // key's list index through a rate map (default index value), u32
        Text,       // key's text (default text); one longer than its width stops the compile
        Address,    // keys key+"1".."4", one byte each (defaults packed in value, first part high)
        Gateway,    // unless the flag key is "1", the four bytes become 255
        FlagBit,    // bit `arg` of the u32 set when the flag key is "1"
        FlagChoice, // value when the key's text is exactly text, else arg
        FlagNumber, // when the flag key is "1" the number of key2 (default value), else arg; u32
        Copy,       // width bytes from offset arg
        LongNames,  // BACnet_Desc_Chars_Limit "1" selects 32-character names
        Custom,     // a reading of the model's own (conversions, conditional groups)
    };

    unsigned types;
    Op op;
    QString key;
    int offset;
    int width;
    qint64 value;
    QString text;
    QString key2;
    qint64 arg;
    CustomRead custom;
    std::vector<StoredField> declared; // what a custom rule reads and stores
    Mark mark = Mark::None;
};

// Rule makers, so that the tables read as one line per value.
namespace rule {
ParamRule set(int offset, int width, qint64 value);
ParamRule number(unsigned types, const QString &key, int offset, int width, qint64 fallback);
// The BACnet device instance: key's number (default fallback) as u32; the
// one value a reader marks as the device the converter answers as.
ParamRule deviceInstance(unsigned types, const QString &key, int offset, qint64 fallback);
ParamRule oneAsTwo(unsigned types, const QString &key, int offset, int width, qint64 fallback);
ParamRule parityCode(unsigned types, const QString &key, int offset, int width, qint64 fallback);
ParamRule rate(unsigned types, const QString &key, int offset, RateMap map, int defaultIndex);
// A text at most parameters::textWidth(key) characters wide.
ParamRule text(unsigned types, const QString &key, int offset, const QString &fallback);
ParamRule address(unsigned types, const QString &keyPrefix, int offset, quint8 a, quint8 b, quint8 c, quint8 d);
// The address the converter answers at on Ethernet, read as address(); the
// one address a reader marks so.
ParamRule answeringAddress(unsigned types, const QString &keyPrefix, int offset, quint8 a, quint8 b, quint8 c,
                           quint8 d);
ParamRule gateway(unsigned types, const QString &flagKey, int offset);
ParamRule flagBit(unsigned types, const QString &key, int offset, int bit);
ParamRule flagChoice(unsigned types, const QString &key, const QString &setText, int offset, int width,
                     qint64 ifSet, qint64 otherwise);
ParamRule flagNumber(unsigned types, const QString &flagKey, const QString &numberKey, int offset,
                     qint64 fallback, qint64 otherwise);
ParamRule copy(unsigned types, int from, int to, int width);
ParamRule setFor(unsigned types, int offset, int width, qint64 value);
// Address, mask and gateway of an interface whose keys are prefix + "IP1"
// and so on, from offset; the gateway is all 255 unless prefix + "EN_GAT" is "1".
std::vector<ParamRule> interfaceRules(unsigned types, const QString &prefix, int offset, quint8 a, quint8 b,
                                      quint8 c, quint8 d);
// The same for the interface the converter answers at: its address rule is
// answeringAddress.
std::vector<ParamRule> answeringInterface(unsigned types, const QString &prefix, int offset, quint8 a, quint8 b,
                                          quint8 c, quint8 d);
ParamRule longNames();
// A rule of the model's own for what the other rules cannot say; it runs in
// its place in the table, only when the file exists. stores names every key
// it reads, with what their fields hold; it sees no other key.
ParamRule custom(unsigned types, std::vector<StoredField> stores, CustomRead read);
// What a custom rule reads: a number from low to high, a one-byte text of
// its key's width, a list entry or switch (enabledBy: "key=value" settings
// under which it is stored).
StoredField storesNumber(const char *key, qint64 low, qint64 high);
StoredField storesText(const char *key, const QStringList &enabledBy = {});
StoredField readsChoice(const char *key);
} // namespace rule

// Writes the key's text into its field of parameters::textWidth(key)
// characters; a text the field cannot hold (fieldTextFault) stops the
// compile saying why (the check refuses it first).
void storeText(ParamBlock &block, int offset, const QString &key, const QString &text);

// The value of a rate map for a list index.
quint32 rateOf(RateMap map, qint32 index);

// Applies rules in order. A rule whose type mask excludes the state's type
// is skipped. values is null for the fixed rules run before the file is read.
void applyRules(const std::vector<ParamRule> &rules, const ProjectValues *values, ParamBlock &block,
                ReaderState &state);

// A model's parameter reader: its fixed values, set whether or not ParGen.xml
// exists, then the rules read from the file.
struct ParamReader
{
    std::vector<ParamRule> fixed;
    std::vector<ParamRule> fromFile;
};

// The values a reader stores for a BACnet type, each with what its field
// holds, in rule order (a key stored twice appears twice).
std::vector<StoredField> storedFields(const ParamReader &reader, int bacnetType);

// Where the reader stores the field a rule marks (deviceInstance,
// answeringAddress) for a BACnet type; nothing when it stores none for that
// type.
std::optional<int> markedOffset(const ParamReader &reader, int bacnetType, ParamRule::Mark mark);

// Runs a reader on ParGen.xml as the communication editor reads and checks
// it for the model (checkedParGen: a missing file or key gives the editor's
// default). The BACnet type is read first (default 0) and selects the typed
// rules.
ReaderState readParGen(const ParamReader &reader, const QString &parGenPath, int productType, ParamBlock &block);
// The same on the values of a ParGen.xml already loaded (a view without a file: only the fixed values).
ReaderState readParGen(const ParamReader &reader, const ProjectValues &values, ParamBlock &block);

} // namespace compiler
