#pragma once
// Gateway object names that a client that trims reads as one: a name and the
// same name with blanks or no-break spaces (U+00A0) before or after it. Every
// route that compares gateway names (the template check, Add and Modify, the
// check at OK, the compile) is tested with these rows.

#include <QString>
#include <vector>

namespace mbus_test {

struct GatewayNameEnds
{
    const char *tag;
    QString before;     // put before the name
    QString after;      // put after the name
    bool oneName;       // the two names are one name in the device
};

inline const std::vector<GatewayNameEnds> &gatewayNameEnds()
{
    static const std::vector<GatewayNameEnds> rows = {
        {"no-break space after", QString(), QStringLiteral("\u00A0"), true},
        {"blank and no-break space after", QString(), QStringLiteral(" \u00A0"), true},
        {"no-break space before", QStringLiteral("\u00A0"), QString(), true},
        {"blanks and no-break spaces around", QStringLiteral(" \u00A0"), QStringLiteral("\u00A0 "), true},
        {"no-break space before a last character", QString(), QStringLiteral("\u00A0x"), false},
    };
    return rows;
}

} // namespace mbus_test
