/*
 * Projects an enabled node and its enabled variables onto the converter's records by walking
 * declaration tables at compile time, so each row decides which member it fills and how. Both
 * public overloads run the same projection; they differ only in whether values are checked against
 * the width of the device's record. Clearing the wired fields is a separate pass over the same
 * node table, done on a finished record.
 */
#include "mbus/MBusRecords.h"

#include "mbus/MBusLists.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/NodeAddresses.h"

#include <type_traits>

namespace mbus {

namespace {

// The projected value of each row that a compile record's member takes,
// stored into record; with beyond, the first whose value the record's bytes
// cannot hold (at place) is noted there.
template <const auto &Declaration, typename Stored, typename Record>
void projectRows(const Stored &s, Record &record, FieldBeyond *beyond, int place, bool wirelessRecord)
{
    forEachRow<Declaration>([&](auto row) {
        constexpr auto &f = decltype(row)::field;
        if constexpr (f.projectedInto != nullptr) {
            qint64 value = 0;
            if constexpr (f.member != nullptr)
                value = qint64(s.*f.member);
            if constexpr (f.projects)
                value = f.projection(s, value);
            if constexpr (f.offset >= 0) {
                qint64 recorded = value;
                if constexpr (f.encodes)
                    recorded = f.encoding(value);
                // Once a misfit is noted the check stops, which keeps the first one. Wired reading
                // fields of a wireless record are exempt, matching the flag that clearWiredReading
                // tests.
                const bool bounded = beyond && !*beyond && !(wirelessRecord && f.wiredReading);
                if (bounded && (recorded < 0 || recorded > widthHigh(f.width)))
                    *beyond = FieldBeyond{place, f.attribute ? f.attribute : f.label, recorded, f.width};
            }
            // The width check uses the encoded value, but the member receives the value before
            // encoding.
            auto &member = record.*f.projectedInto;
            member = std::remove_reference_t<decltype(member)>(value);
        }
    });
}

std::optional<TMBus_Nodo> projectNode(const TNodo &n, bool nodeStateType, bool wirelessRecord, FieldBeyond *beyond)
{
    if (!n.Enable)
        return std::nullopt;
    TMBus_Nodo node;
    projectRows<nodeDeclaration>(n, node, beyond, 0, wirelessRecord);
    node.Vars.reserve(n.Var_List.size());
    for (std::size_t k = 0; k < n.Var_List.size(); ++k) {
        const TVariabile &var = n.Var_List[k];
        if (!var.Enable)
            continue;
        TMBus_Variabile &v = node.Vars.emplace_back();
        // The place counts disabled variables too: if the first is disabled, the second is
        // reported as 2 although it is the record's first.
        projectRows<variableDeclaration>(var, v, beyond, int(k) + 1, wirelessRecord);
        if (var.Type_Of_Data == TypeOfData_VIF_ASCII)
            v.VIF_ASCII = var.VIF_ASCII;
        v.Desc = var.Description;
    }
    if (node.Vars.empty())
        return std::nullopt;
    // Runs after the width check, on the projected state: 1 becomes 1 + 128 = 129, other states
    // stay.
    if (nodeStateType && node.Node_State == 1 && n.NS_VarType == 1)
        node.Node_State = 129;
    node.wMBus_Add = wirelessAddressField(n.wMBus_Add).value_or(0);
    node.Desc = n.Description;
    return node;
}

} // namespace

std::optional<TMBus_Nodo> MBus_Node_Of(const TNodo &n, bool nodeStateType)
{
    return projectNode(n, nodeStateType, false, nullptr);
}

std::optional<TMBus_Nodo> MBus_Node_Of(const TNodo &n, bool nodeStateType, bool wirelessRecord, FieldBeyond &beyond)
{
    return projectNode(n, nodeStateType, wirelessRecord, &beyond);
}

void clearWiredReading(TMBus_Nodo &record)
{
    forEachRow<nodeDeclaration>([&record](auto row) {
        constexpr auto &f = decltype(row)::field;
        if constexpr (f.wiredReading && f.projectedInto != nullptr)
            record.*f.projectedInto = 0;
    });
}

} // namespace mbus
