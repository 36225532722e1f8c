/*
 * Turns tables of parameter rules into bytes of a parameter block, and answers questions about the
 * same tables without running them. The makers in namespace rule pack their arguments into one
 * general ParamRule, whose value, arg, text and key2 slots mean different things for each
 * operation. readParGen applies the fixed rules, reads the BACnet type, then applies the file
 * rules that match it, in table order. storedFields and markedOffset walk the file rules with the
 * same type mask, so a new operation needs a case in both applyRules and storedFields.
 */
#include "compiler/ParamRules.h"

#include "compiler/CompileError.h"
#include "core/ParGenKeyNames.h"
#include "parameters/ParGenKeys.h"

#include <array>

namespace compiler {

namespace rule {

namespace {
// Leaves the custom function and its declared fields empty and the mark at None; makers that need
// them fill them in afterwards.
ParamRule make(unsigned types, ParamRule::Op op, const QString &key, int offset, int width, qint64 value,
               const QString &text = QString(), const QString &key2 = QString(), qint64 arg = 0)
{
    return ParamRule{types, op, key, offset, width, value, text, key2, arg, {}, {}};
}
} // namespace

ParamRule set(int offset, int width, qint64 value)
{
    return make(AnyType, ParamRule::Op::Set, QString(), offset, width, value);
}
ParamRule number(unsigned types, const QString &key, int offset, int width, qint64 fallback)
{
    return make(types, ParamRule::Op::Number, key, offset, width, fallback);
}
ParamRule deviceInstance(unsigned types, const QString &key, int offset, qint64 fallback)
{
    // An ordinary Number rule of four bytes. applyRules ignores the mark; only markedOffset looks
    // at it.
    ParamRule r = make(types, ParamRule::Op::Number, key, offset, 4, fallback);
    r.mark = ParamRule::Mark::DeviceInstance;
    return r;
}
ParamRule oneAsTwo(unsigned types, const QString &key, int offset, int width, qint64 fallback)
{
    return make(types, ParamRule::Op::OneAsTwo, key, offset, width, fallback);
}
ParamRule parityCode(unsigned types, const QString &key, int offset, int width, qint64 fallback)
{
    return make(types, ParamRule::Op::ParityCode, key, offset, width, fallback);
}
ParamRule rate(unsigned types, const QString &key, int offset, RateMap map, int defaultIndex)
{
    // The default in value is a list index, not a rate, and the map travels in arg.
    return make(types, ParamRule::Op::Rate, key, offset, 4, defaultIndex, QString(), QString(), qint64(map));
}
ParamRule text(unsigned types, const QString &key, int offset, const QString &fallback)
{
    // The width is looked up while the table is built, so a key without one fails when its reader
    // is first made, before any block is written.
    const int width = parameters::textWidth(key);
    if (width <= 0)
        throw CompileError(QStringLiteral("parameter text %1 has no width").arg(key));
    return make(types, ParamRule::Op::Text, key, offset, width, 0, fallback);
}
ParamRule address(unsigned types, const QString &keyPrefix, int offset, quint8 a, quint8 b, quint8 c, quint8 d)
{
    const qint64 packed = (qint64(a) << 24) | (qint64(b) << 16) | (qint64(c) << 8) | qint64(d);
    return make(types, ParamRule::Op::Address, keyPrefix, offset, 4, packed);
}
ParamRule answeringAddress(unsigned types, const QString &keyPrefix, int offset, quint8 a, quint8 b, quint8 c,
                           quint8 d)
{
    ParamRule r = address(types, keyPrefix, offset, a, b, c, d);
    r.mark = ParamRule::Mark::AnsweringAddress;
    return r;
}
ParamRule gateway(unsigned types, const QString &flagKey, int offset)
{
    return make(types, ParamRule::Op::Gateway, flagKey, offset, 4, 0);
}
ParamRule flagBit(unsigned types, const QString &key, int offset, int bit)
{
    return make(types, ParamRule::Op::FlagBit, key, offset, 4, 0, QString(), QString(), bit);
}
ParamRule flagChoice(unsigned types, const QString &key, const QString &setText, int offset, int width,
                     qint64 ifSet, qint64 otherwise)
{
    // Both outcomes are constants: value holds the one for a match with setText, arg the other.
    return make(types, ParamRule::Op::FlagChoice, key, offset, width, ifSet, setText, nullptr, otherwise);
}
ParamRule flagNumber(unsigned types, const QString &flagKey, const QString &numberKey, int offset,
                     qint64 fallback, qint64 otherwise)
{
    // Here value is the fallback for the number key, used when the flag is on but the number is
    // absent; arg is stored when the flag is off.
    return make(types, ParamRule::Op::FlagNumber, flagKey, offset, 4, fallback, QString(), numberKey, otherwise);
}
ParamRule copy(unsigned types, int from, int to, int width)
{
    // The source offset travels in arg, while offset is the destination, as in the other rules.
    return make(types, ParamRule::Op::Copy, QString(), to, width, 0, QString(), QString(), from);
}
ParamRule setFor(unsigned types, int offset, int width, qint64 value)
{
    return make(types, ParamRule::Op::Set, QString(), offset, width, value);
}
std::vector<ParamRule> interfaceRules(unsigned types, const QString &prefix, int offset, quint8 a, quint8 b,
                                      quint8 c, quint8 d)
{
    // The gateway switch must follow the gateway address: it overwrites the same four bytes with
    // 255 when the switch is off. In the other order the address would win.
    return {
        address(types, prefix + QLatin1String("IP"), offset, a, b, c, d),
        address(types, prefix + QLatin1String("SM"), offset + 4, 255, 255, 255, 0),
        address(types, prefix + QLatin1String("GAT"), offset + 8, 192, 168, 0, 1),
        gateway(types, prefix + QLatin1String("EN_GAT"), offset + 8),
    };
}
std::vector<ParamRule> answeringInterface(unsigned types, const QString &prefix, int offset, quint8 a, quint8 b,
                                          quint8 c, quint8 d)
{
    std::vector<ParamRule> rules = interfaceRules(types, prefix, offset, a, b, c, d);
    // Relies on interfaceRules putting the IP address rule first; the mark would land on the mask
    // or gateway if that order changed.
    rules.front().mark = ParamRule::Mark::AnsweringAddress;
    return rules;
}
ParamRule longNames()
{
    // Writes nothing to the block, hence offset and width 0; the result goes to ReaderState.
    return make(AnyType, ParamRule::Op::LongNames, QLatin1String(core::pargen::BACnet_Desc_Chars_Limit), 0, 0, 0);
}


ParamRule custom(unsigned types, std::vector<StoredField> stores, CustomRead read)
{
    // Offset and width stay 0 because the function chooses its own fields; the declared list is
    // what limits its reads and what storedFields reports.
    ParamRule r = make(types, ParamRule::Op::Custom, QString(), 0, 0, 0);
    r.custom = std::move(read);
    r.declared = std::move(stores);
    return r;
}

StoredField storesNumber(const char *key, qint64 low, qint64 high)
{
    return StoredField{QLatin1String(key), StoredField::Holds::Number, low, high, {}, 0};
}

StoredField storesText(const char *key, const QStringList &enabledBy)
{
    const QString name = QLatin1String(key);
    return StoredField{name, StoredField::Holds::Text, 0, 0, enabledBy, parameters::textWidth(name)};
}

StoredField readsChoice(const char *key)
{
    return StoredField{QLatin1String(key), StoredField::Holds::Choice, 0, 0, {}, 0};
}

} // namespace rule

void storeText(ParamBlock &block, int offset, const QString &key, const QString &text)
{
    // The check holds the text to its field; a compile never cuts or alters it.
    const int width = parameters::textWidth(key);
    // Checked before writing, so a refused text leaves its field as it was.
    if (const std::optional<QString> fault = fieldTextFault(text, width))
        throw CompileError(QStringLiteral("ParGen.xml, %1: the text %2").arg(key, *fault));
    block.text(offset, width, text);
}

const ProjectValues &RuleValues::declared(const QString &key) const
{
    // Only the key's presence in the list counts here; the declared range, width and enabling
    // settings are not applied to the value read.
    for (const StoredField &f : m_declared) {
        if (f.key == key)
            return m_values;
    }
    throw CompileError(QStringLiteral("a parameter rule reads %1, which it does not declare").arg(key));
}

std::optional<QString> RuleValues::find(const QString &key) const
{
    return declared(key).find(key);
}

QString RuleValues::text(const QString &key, const QString &fallback) const
{
    return declared(key).text(key, fallback);
}

qint32 RuleValues::number(const QString &key, qint32 fallback) const
{
    return declared(key).number(key, fallback);
}

bool RuleValues::flag(const QString &key, const QString &setText) const
{
    return declared(key).flag(key, setText);
}

quint32 rateOf(RateMap map, qint32 index)
{
    static const std::array<quint32, 6> mstp = {9600, 19200, 38400, 57600, 76800, 115200};
    static const std::array<quint32, 8> modbus = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    static const std::array<quint32, 11> can = {10000, 20000, 50000, 62500, 100000, 125000,
                                                250000, 500000, 800000, 1000000, 90909};
    // An index has meaning only within its own list: 76800 is index 4 in mstp but index 8 here.
    static const std::array<quint32, 9> mstpModel1 = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 76800};
    static const std::array<quint32, 8> mbus = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
    // Has neither 62500 nor 90909, so positions shift against the can list: index 3 is 100000 here
    // and 62500 there.
    static const std::array<quint32, 9> canopen = {10000, 20000, 50000, 100000, 125000,
                                                   250000, 500000, 800000, 1000000};
    // A negative index or one past the end gives the map's default rate. For Mstp, index 4 gives
    // 76800 and index 6 gives 9600.
    const auto pick = [index](const auto &list, quint32 other) {
        return (index >= 0 && index < int(list.size())) ? list[std::size_t(index)] : other;
    };
    switch (map) {
    case RateMap::Mstp: return pick(mstp, 9600);
    case RateMap::Modbus: return pick(modbus, 9600);
    case RateMap::Can: return pick(can, 1000000);
    case RateMap::MstpModel1: return pick(mstpModel1, 9600);
    case RateMap::MBus: return pick(mbus, 2400);
    case RateMap::CANopen: return pick(canopen, 1000000);
    }
    // Reached only if the map is none of the named values, which a cast from a rule's arg could
    // produce.
    return 0;
}

namespace {

// Gives exactly one bit, so a rule matches when its mask contains it. Type 3 or -1 becomes
// TypeOther.
unsigned maskOf(int bacnetType)
{
    switch (bacnetType) {
    case 0: return Type0;
    case 1: return Type1;
    case 2: return Type2;
    default: return TypeOther;
    }
}

void store(ParamBlock &block, int offset, int width, qint64 value)
{
    switch (width) {
    case 1: block.u8(offset, quint32(value)); break;
    case 2: block.u16(offset, quint32(value)); break;
    case 4: block.u32(offset, quint32(value)); break;
    default: throw CompileError(QStringLiteral("parameter field at %1 has no width %2").arg(offset).arg(width));
    }
}

qint64 load(const ParamBlock &block, int offset, int width)
{
    // A width other than 1, 2 or 4 is read as four bytes, but the store that follows in a Copy
    // rule rejects it.
    switch (width) {
    case 1: return block.at(offset);
    case 2: return block.readU16(offset);
    default: return block.readU32(offset);
    }
}

} // namespace

void applyRules(const std::vector<ParamRule> &rules, const ProjectValues *values, ParamBlock &block,
                ReaderState &state)
{
    using Op = ParamRule::Op;
    // Taken once before the loop, so a custom rule that changed the state's type would not affect
    // the rules after it.
    const unsigned type = maskOf(state.bacnetType);
    for (const ParamRule &r : rules) {
        if (!(r.types & type))
            continue;
        // Without a file only Set and Copy can run, since the other operations read through
        // values.
        if (!values && r.op != Op::Set && r.op != Op::Copy)
            continue;
        const QString &key = r.key;
        switch (r.op) {
        case Op::Set:
            store(block, r.offset, r.width, r.value);
            break;
        case Op::Number:
            store(block, r.offset, r.width, values->number(key, qint32(r.value)));
            break;
        case Op::OneAsTwo: {
            const qint32 v = values->number(key, qint32(r.value));
            store(block, r.offset, r.width, v == 1 ? 2 : v);
            break;
        }
        case Op::ParityCode: {
            const qint32 index = values->number(key, qint32(r.value));
            // Index 0 gives 0, index 1 gives 3, and any other index, negative ones included, gives
            // 2.
            store(block, r.offset, r.width, index == 0 ? 0 : index == 1 ? 3 : 2);
            break;
        }
        case Op::Rate:
            block.u32(r.offset, rateOf(RateMap(r.arg), values->number(key, qint32(r.value))));
            break;
        case Op::Text:
            storeText(block, r.offset, key, values->text(key, r.text));
            break;
        case Op::Address:
            for (int i = 0; i < 4; ++i) {
                // Unpacks the default from the high byte down: for 0xC0A80005, i = 0 shifts by 24
                // and gives 192, i = 3 shifts by 0 and gives 5. Each part falls back on its own,
                // so a file may supply only some of them.
                const qint32 fallback = qint32((r.value >> (8 * (3 - i))) & 0xFF);
                block.u8(r.offset + i, quint32(values->number(key + QString::number(i + 1), fallback)));
            }
            break;
        case Op::Gateway:
            // With the switch on, nothing is written and the address stored by the earlier rule
            // stands.
            if (!values->flag(key))
                block.fill(r.offset, 4, 0xFF);
            break;
        case Op::FlagBit:
            // Only ever adds its bit. A flag that is off leaves the word alone, so several rules
            // can share one u32, and the bit must start at zero.
            if (values->flag(key))
                block.u32(r.offset, block.readU32(r.offset) | (1u << r.arg));
            break;
        case Op::FlagChoice:
            store(block, r.offset, r.width, values->flag(key, r.text) ? r.value : r.arg);
            break;
        case Op::FlagNumber:
            block.u32(r.offset, values->flag(key) ? quint32(values->number(r.key2,
                                                                           qint32(r.value)))
                                                  : quint32(r.arg));
            break;
        case Op::Copy:
            store(block, r.offset, r.width, load(block, int(r.arg), r.width));
            // Copies what the block holds at this moment, so the rule that fills the source must
            // come earlier. Block D, for example, copies offset 8 to 496 right after its rate
            // rule.
            break;
        case Op::LongNames:
            state.longNames = values->flag(key);
            break;
        case Op::Custom:
            // The RuleValues object only refers to the values and the declared list and ends with
            // this call, so the function must not keep it.
            r.custom(RuleValues(*values, r.declared), block, state);
            break;
        }
    }
}

namespace {

// The values a field of width bytes holds.
qint64 widthHigh(int width)
{
    // Width 1 gives 255, width 2 gives 65535, width 4 gives 4294967295; the last needs the 64-bit
    // shift.
    return (qint64(1) << (8 * width)) - 1;
}

StoredField numberField(const QString &key, qint64 high, const QString &enabledBy = QString())
{
    // With no switch the condition list is empty, which means the value is always stored.
    return StoredField{key, StoredField::Holds::Number, 0, high,
                       enabledBy.isEmpty() ? QStringList() : QStringList{enabledBy + QStringLiteral("=1")}, 0};
}

// The switch that replaces an address's bytes unless ticked (a gateway), or nothing.
QString addressSwitch(const std::vector<ParamRule> &rules, const ParamRule &address, unsigned type)
{
    // A switch belongs to the address rule at the same offset. For an interface at 40 the gateway
    // lies at 48, so its address gets the switch while the address at 40 and the mask at 44 get
    // none.
    for (const ParamRule &r : rules) {
        if (r.op == ParamRule::Op::Gateway && (r.types & type) && r.offset == address.offset)
            return r.key;
    }
    return QString();
}

} // namespace

std::vector<StoredField> storedFields(const ParamReader &reader, int bacnetType)
{
    using Op = ParamRule::Op;
    const unsigned type = maskOf(bacnetType);
    std::vector<StoredField> fields;
    // The fixed list is not searched, because its rules run without values and so store nothing
    // from the file.
    for (const ParamRule &r : reader.fromFile) {
        if (!(r.types & type))
            continue;
        switch (r.op) {
        case Op::Number:
        case Op::OneAsTwo:
        case Op::ParityCode:
            fields.push_back(numberField(r.key, widthHigh(r.width)));
            break;
        case Op::Rate:
            fields.push_back(numberField(r.key, widthHigh(4)));
            break;
        case Op::Text:
            fields.push_back(StoredField{r.key, StoredField::Holds::Text, 0, 0, {}, r.width});
            break;
        case Op::Address: {
            const QString enabledBy = addressSwitch(reader.fromFile, r, type);
            // One rule yields four fields, since each part has its own key, such as the prefix
            // followed by IP1 to IP4.
            for (int i = 1; i <= 4; ++i)
                fields.push_back(numberField(r.key + QString::number(i), 255, enabledBy));
            break;
        }
        case Op::FlagNumber:
            // The number's key is key2; key is the switch that must be 1 for it to be stored.
            fields.push_back(numberField(r.key2, widthHigh(4), r.key));
            break;
        case Op::Custom:
            fields.insert(fields.end(), r.declared.begin(), r.declared.end());
            break;
        // None of these puts a number or text from the file into the block: they write constants,
        // copy bytes or act on a switch, so there is no range to report.
        case Op::Set:
        case Op::Gateway:
        case Op::FlagBit:
        case Op::FlagChoice:
        case Op::Copy:
        case Op::LongNames:
            break;
        }
    }
    return fields;
}

std::optional<int> markedOffset(const ParamReader &reader, int bacnetType, ParamRule::Mark mark)
{
    const unsigned type = maskOf(bacnetType);
    // The first match wins, so a second rule with the same mark and type would go unnoticed. For
    // the block C agent, DeviceInstance gives 352 for type 0, 412 for types 1 and 2, and nothing
    // for other types.
    for (const ParamRule &r : reader.fromFile) {
        if (r.mark == mark && (r.types & type))
            return r.offset;
    }
    return std::nullopt;
}

ReaderState readParGen(const ParamReader &reader, const ProjectValues &values, ParamBlock &block)
{
    ReaderState state;
    // The state still has type 0 here, so a fixed rule meant only for another type would be
    // skipped.
    applyRules(reader.fixed, nullptr, block, state);
    // The caller then gets the initial state: type 0, short names, and DMX direction 1.
    if (!values.exists())
        return state;
    // Must be set before the file rules run, because applyRules builds its type mask from it.
    state.bacnetType = values.number(QLatin1String(core::pargen::BACnet_Type), 0);
    applyRules(reader.fromFile, &values, block, state);
    return state;
}

ReaderState readParGen(const ParamReader &reader, const QString &parGenPath, int productType, ParamBlock &block)
{
    // Held in a local variable so that the document lives until the rules have run; the returned
    // state holds only plain values and needs nothing from it.
    const core::XmlDocument document = checkedParGen(parGenPath, productType);
    return readParGen(reader, ProjectValues(document.root()), block);
}

} // namespace compiler
