#pragma once
// The files a compile takes read already (compileWithReadFiles). Kept out of
// CompileBanks.h, which the main window includes beside system headers that
// declare a function named access.

#include "access/CheckedTables.h"
#include "core/XmlDocument.h"

#include <optional>

namespace compiler {

// Project files read before a compile and handed to it, so that a caller
// that reads them itself (an export checks them in the user's language)
// and the compile share one reading.
struct ReadFiles
{
    // ParGen.xml as checkedParGen reads it; nothing: the compile reads it.
    std::optional<core::XmlDocument> parGen;
    // Access files as readCheckedTables reads them without ParGen.xml, by path
    // (the CANopen tables, the SNMP agent's); the compile reads any other.
    access::TableReadings tables;
};

} // namespace compiler
