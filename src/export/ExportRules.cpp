#include "export/ExportRules.h"
#include "core/OneOf.h"

#include "core/TextRules.h"

#include <QDir>
#include <initializer_list>

namespace exports {

using core::oneOf;

bool exportButtonShown(ExportButton button, int productType)
{
    switch (button) {
    case ExportButton::Btn_BACnet_Objects_Map:
        return oneOf(productType, {3, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 2016});
    case ExportButton::Btn_BACnet_EDE_File:
        return oneOf(productType, {0, 1, 2, 7, 9, 17, 21, 1001});
    case ExportButton::Btn_PROFIBUS_GSD:
        return productType == 6;
    case ExportButton::Btn_CANopen_EDS:
        return productType == 8;
    case ExportButton::Btn_PROFINET_XML:
        return oneOf(productType, {9, 1002});
    case ExportButton::Btn_SNMP_MIB:
        return productType == 17;
    case ExportButton::Btn_PROFINET_Map:
        return oneOf(productType, {1002, 1003});
    }
    return false;
}

int exportButtonCaptionEntry(ExportButton button, int productType)
{
    switch (button) {
    case ExportButton::Btn_BACnet_Objects_Map: return 120;
    case ExportButton::Btn_BACnet_EDE_File: return 1277;
    case ExportButton::Btn_PROFIBUS_GSD: return 121;
    case ExportButton::Btn_CANopen_EDS: return -1;
    case ExportButton::Btn_PROFINET_XML: return 122;
    case ExportButton::Btn_SNMP_MIB: return 1918;
    case ExportButton::Btn_PROFINET_Map: return productType == 1003 ? 1980 : 1928;
    }
    return -1;
}

QString exportButtonFixedCaption(ExportButton button)
{
    return button == ExportButton::Btn_CANopen_EDS ? QStringLiteral("EDS File") : QString();
}

QString csvExportFileName(const QString &chosen)
{
    if (core::upperAscii(chosen.right(4)) == QLatin1String(".CSV"))
        return chosen;
    return chosen + QLatin1String(".csv");
}

QString gsdExportFileName(const QString &chosen)
{
    if (core::upperAscii(chosen).endsWith(QLatin1String(".GSD")))
        return chosen;
    return chosen + QLatin1String(".gsd");
}

QString gsdmlExportPath(const QString &folder, const QString &bareName)
{
    return QDir(folder).filePath(bareName);
}

QString csvFilter()
{
    return QStringLiteral("CSV (MS-DOS) (*.csv)");
}

QString edsFilter()
{
    return QStringLiteral("Electronic Data Sheet (*.eds)");
}

QString mibFilter()
{
    return QStringLiteral("Management Information Base (*.mib)");
}

QString gsdFilter()
{
    return QStringLiteral("Generic Station Description (*.gsd)");
}

} // namespace exports
