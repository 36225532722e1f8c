/*
 * Turns the compile-time declarations of node and variable rows into what the rest of the program
 * uses at run time: field tables, value checks, XML attributes and records filled with fallbacks.
 * Each template walks a declaration with forEachRow, so a row's member pointer stays typed while
 * the key serves as its index in the tables. The attribute names used for writing come from those
 * tables, which are built on first use and then shared. A failed check travels as one packed int,
 * which is unpacked again only to build the message.
 */
#include "mbus/MBusRecordFields.h"

#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/RecordDecoder.h"

#include <limits>

namespace mbus {

namespace {

// Each row gets its own instance with the same signature, so a plain function pointer in the
// run-time table can stand for members of different types. The result is qint64 because a quint32
// such as Storage_Number would not fit a signed 32-bit number.
template <typename Row, typename Stored>
qint64 storedValue(const Stored &s)
{
    return qint64(s.*Row::field.member);
}

// The run-time rows of a declaration: its parts, a List field's accepted
// positions, and a number row's stored value.
template <const auto &Declaration, typename Stored, std::size_t Count>
std::array<RecordField<Stored>, Count> runtimeRows()
{
    // Rows are placed by key, not by order of visit, so every key must be below Count.
    std::array<RecordField<Stored>, Count> rows{};
    forEachRow<Declaration>([&rows](auto row) {
        using Row = decltype(row);
        constexpr auto &f = Row::field;
        auto &r = rows[Row::key];
        // Copies only the common parts; the typed member pointer differs from row to row and is
        // reached through storedValue instead.
        static_cast<FieldParts &>(r) = f;
        if constexpr (numberKind(f.kind))
            r.stored = &storedValue<Row, Stored>;
        // A list's upper bound is its last position: five entries give a high of 4. It is set in
        // the run-time copy only, since the declared row is constexpr.
        if (f.rule == FieldRule::List)
            r.high = valueListCount(f.list) - 1;
    });
    return rows;
}

// A field fault's number: above every language entry, the record, the key
// and the value (a byte) in its bits.
constexpr int FaultBase = 1 << 24;

// The first number row checked by a range or list whose stored value is not
// accepted, as a field fault; the wireless model's rows only with wirelessModel.
template <const auto &Declaration, typename Stored>
std::optional<int> firstFault(const Stored &s, bool variable, bool wirelessModel)
{
    std::optional<int> fault;
    forEachRow<Declaration>([&](auto row) {
        using Row = decltype(row);
        constexpr auto &f = Row::field;
        if constexpr (numberKind(f.kind) && (f.rule == FieldRule::Range || f.rule == FieldRule::List)) {
            // The return leaves the lambda for this row only; the walk goes on, so the test on
            // fault is what keeps the first fault from being overwritten by a later one.
            if (fault || (f.wirelessModel && !wirelessModel))
                return;
            const qint64 value = qint64(s.*f.member);
            if (!acceptedValue(f, value))
                fault = fieldFault(variable, Row::key, value);
        }
    });
    return fault;
}

// The attribute names of a declaration as texts, by key.
template <std::size_t Count, typename Fields>
std::array<QString, Count> attributeNames(const Fields &fields)
{
    std::array<QString, Count> names;
    for (std::size_t key = 0; key < Count; ++key)
        names[key] = QLatin1String(fields[key].attribute);
    return names;
}

const std::array<QString, NodeKeys> &nodeAttributeNames()
{
    static const auto names = attributeNames<NodeKeys>(nodeFields());
    return names;
}

const std::array<QString, VariableKeys> &variableAttributeNames()
{
    static const auto names = attributeNames<VariableKeys>(variableFields());
    return names;
}

// A row's attribute as the file writers write it.
template <typename Row, typename Stored>
QString attributeText(const Stored &s)
{
    // The branches are chosen at compile time and their order matters: a Text row with an element
    // index points to an array, so it must be caught before the plain Text branch, which returns
    // the member itself. An Address row writes its kept text when there is one: an address read
    // from "12A" holds the number 1 but is written back as "12A". A Fixed row writes its fallback
    // whatever the record holds.
    constexpr auto &f = Row::field;
    if constexpr (f.kind == FieldKind::Flag)
        return s.*f.member ? QStringLiteral("1") : QStringLiteral("0");
    else if constexpr (f.kind == FieldKind::Text && f.element >= 0)
        return (s.*f.member)[std::size_t(f.element)];
    else if constexpr (f.kind == FieldKind::Text)
        return s.*f.member;
    else if constexpr (f.kind == FieldKind::Address)
        return (s.Unread.*f.unreadText).value_or(QString::number(s.*f.member));
    else if constexpr (f.kind == FieldKind::Fixed)
        return QString::number(f.fallback);
    else
        return QString::number(s.*f.member);
}

// Writes the attributes of the rows write(key, row) chooses, in key order.
template <const auto &Declaration, typename Stored, typename Names, typename Write>
void writeAttributes(core::XmlElement &element, const Stored &s, const Names &names, Write write)
{
    forEachRow<Declaration>([&](auto row) {
        using Row = decltype(row);
        constexpr auto &f = Row::field;
        if constexpr (writtenKind(f.kind)) {
            if (write(Row::key, f))
                element.setAttribute(names[Row::key], attributeText<Row>(s));
        }
    });
}

// The rows a writer of its own order adds: every model reads them, the
// element does not hold them and leftOut does not name them.
template <typename Names>
auto otherAttributes(const core::XmlElement &element, const Names &names, quint64 leftOut)
{
    // The lambda refers to element and names, so both must outlive it. Bit number key of leftOut
    // excludes a row: leaving out keys 0 and 3 takes 1 + 8 = 9. Keys must stay below 64 for the
    // shift to be defined.
    return [&element, &names, leftOut](std::size_t key, const FieldParts &f) {
        return !f.wirelessModel && !(leftOut & (quint64(1) << key)) && !element.hasAttribute(names[key]);
    };
}

// A record as an element without attributes reads: each number and flag its
// fallback.
template <const auto &Declaration, typename Stored>
Stored declaredRecord()
{
    // Members that are neither numbers nor flags, such as the texts, keep the defaults of the
    // struct.
    Stored s;
    forEachRow<Declaration>([&s](auto row) {
        constexpr auto &f = decltype(row)::field;
        if constexpr (numberKind(f.kind) || f.kind == FieldKind::Flag)
            s.*f.member = std::remove_reference_t<decltype(s.*f.member)>(f.fallback);
    });
    return s;
}

} // namespace

// Built at the first call and kept for the life of the program, so callers may hold the reference;
// the index is the row's key.
const std::array<NodeField, NodeFieldCount> &nodeFields()
{
    static const auto fields = runtimeRows<nodeDeclaration, TNodo, NodeFieldCount>();
    return fields;
}

const std::array<VariableField, VariableFieldCount> &variableFields()
{
    static const auto fields = runtimeRows<variableDeclaration, TVariabile, VariableFieldCount>();
    return fields;
}

// Bit 24 marks a field fault, bit 16 a variable, bits 8 to 15 hold the key and bits 0 to 7 the
// value. Variable key 3 with value 200 gives 16777216 + 65536 + 768 + 200 = 16843720. A key above
// 255 would run into the variable bit. fieldFaultText undoes this layout, so the two must change
// together.
int fieldFault(bool variable, std::size_t key, qint64 value)
{
    return FaultBase | (variable ? 1 << 16 : 0) | int(key << 8) | int(value & 0xFF);
}

bool isFieldFault(int code)
{
    return code >= FaultBase;
}

// Takes only codes for which isFieldFault holds; a key beyond the table makes at() throw. A row
// accepting 0 to 4 and also 9 reads as "(0 to 4 or 9)", a negative extra meaning that there is no
// such additional value.
QString fieldFaultText(const core::LanguageTable &lang, int code)
{
    const bool variable = code & (1 << 16);
    const std::size_t key = std::size_t((code >> 8) & 0xFF);
    const int value = code & 0xFF;
    const auto describe = [&](const auto &f) {
        QString accepted = QStringLiteral("%1 to %2").arg(f.low).arg(f.high);
        if (f.extra >= 0)
            accepted += QStringLiteral(" or %1").arg(f.extra);
        return QStringLiteral(": \"%1\" holds %2 (%3)").arg(QLatin1String(f.attribute)).arg(value).arg(accepted);
    };
    const QString detail = variable ? describe(variableFields().at(key)) : describe(nodeFields().at(key));
    return core::trimText(lang.textOr(FieldFaultEntry,
                                      QStringLiteral("Error!! A stored value is none of those its field offers")))
           + detail;
}

// For models other than 21 the wireless rows are skipped, so what they hold cannot refuse a node
// that does not use them.
std::optional<int> nodeFieldFault(int productType, const TNodo &node)
{
    return firstFault<nodeDeclaration>(node, false, productType == 21);
}

std::optional<int> variableFieldFault(const TVariabile &var)
{
    return firstFault<variableDeclaration>(var, true, false);
}

void writeNodeAttributes(core::XmlElement &element, const TNodo &node, int productType)
{
    const auto modelReads = [productType](std::size_t, const FieldParts &f) {
        return !f.wirelessModel || productType == 21;
    };
    writeAttributes<nodeDeclaration>(element, node, nodeAttributeNames(), modelReads);
}

void writeVariableAttributes(core::XmlElement &element, const TVariabile &var)
{
    writeAttributes<variableDeclaration>(element, var, variableAttributeNames(),
                                         [](std::size_t, const FieldParts &) { return true; });
}

// Writes a single row, for a writer that sets its own attribute order. The model is not asked, so
// a wireless row is written too when its key is given.
void writeAttribute(core::XmlElement &element, const TNodo &node, NodeKey key)
{
    writeAttributes<nodeDeclaration>(element, node, nodeAttributeNames(),
                                     [key](std::size_t k, const FieldParts &) { return k == key; });
}

void writeAttribute(core::XmlElement &element, const TVariabile &var, VariableKey key)
{
    writeAttributes<variableDeclaration>(element, var, variableAttributeNames(),
                                         [key](std::size_t k, const FieldParts &) { return k == key; });
}

// Call it after the writer has set its own attributes: those already present are kept as they are,
// and the remaining ones follow in key order.
void writeOtherAttributes(core::XmlElement &element, const TNodo &node, quint64 leftOut)
{
    const auto &names = nodeAttributeNames();
    writeAttributes<nodeDeclaration>(element, node, names, otherAttributes(element, names, leftOut));
}

void writeOtherAttributes(core::XmlElement &element, const TVariabile &var, quint64 leftOut)
{
    const auto &names = variableAttributeNames();
    writeAttributes<variableDeclaration>(element, var, names, otherAttributes(element, names, leftOut));
}

// The numbers and flags come from the declaration's fallbacks, not from the initial values in
// TNodo, so a changed fallback shows here without touching the struct.
TNodo declaredNode()
{
    return declaredRecord<nodeDeclaration, TNodo>();
}

TVariabile declaredVariable()
{
    return declaredRecord<variableDeclaration, TVariabile>();
}

QString vifTextCharacterText(const core::LanguageTable &lang)
{
    return lang.textOr(VifTextCharacterEntry,
                       QStringLiteral("Error!! The VIF text holds a character the meter's plain-text VIF cannot "
                                      "carry (above U+00FF)"));
}

} // namespace mbus
