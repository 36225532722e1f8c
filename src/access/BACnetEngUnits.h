#pragma once
// Names of the BACnet engineering units, by their number.

#include <QString>
#include <QVector>

namespace access {

// Number of known units (numbers 0 .. Unit_Count() - 1).
int Unit_Count();

// Name of the unit Num_Unit; "unknown" for any number outside the table.
QString Desc_Unit(int Num_Unit);

// The picker's categories in their order, each with its units in list order.
// Together they offer every unit number exactly once.
struct UnitCategory
{
    QString name;
    QVector<int> units;
};
const QVector<UnitCategory> &Unit_Categories();

// Text of a unit as an item of the picker's lists.
QString Unit_Item_Text(int Num_Unit);

} // namespace access
