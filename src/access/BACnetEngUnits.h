#pragma once
// Names of the BACnet engineering units, by their number.

#include <QString>

namespace access {

// Number of known units (numbers 0 .. Unit_Count() - 1).
int Unit_Count();

// Name of the unit Num_Unit; "unknown" for any number outside the table.
QString Desc_Unit(int Num_Unit);

} // namespace access
