#pragma once
// Import Network: a chosen file becomes the project's M_Bus.xml, byte for
// byte, but only when it reads as a network; a failed copy leaves the old
// file whole, and a copy holding wireless keys is readable by its owner only.

#include <QString>

namespace mbus {

enum class ImportResult {
    Copied,
    SameFile, // the chosen file is M_Bus.xml itself (links resolved): nothing copied
    Failed,   // not readable as a network, or the copy failed: error says why
};

ImportResult importMBusNetwork(const QString &chosen, const QString &target, int productType,
                               QString *error = nullptr);

} // namespace mbus
