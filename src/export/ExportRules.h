#pragma once
// Which export buttons a model shows, their captions, and the rules that turn
// the name chosen in a save dialog into the name written.

#include <QString>

namespace exports {

enum class ExportButton {
    Btn_BACnet_Objects_Map,
    Btn_BACnet_EDE_File,
    Btn_PROFIBUS_GSD,
    Btn_CANopen_EDS,
    Btn_PROFINET_XML,
    Btn_SNMP_MIB,
    Btn_PROFINET_Map,
};

bool exportButtonShown(ExportButton button, int productType);

// Language table entry of the button's caption; -1 for the EDS button, which
// keeps its designed caption (exportButtonFixedCaption).
int exportButtonCaptionEntry(ExportButton button, int productType);
QString exportButtonFixedCaption(ExportButton button);

// CSV exports: ".csv" is appended unless the last four characters are ".csv"
// in any mix of cases.
QString csvExportFileName(const QString &chosen);
// GSD export: ".gsd" is appended unless the name ends in ".gsd" in any mix
// of cases.
QString gsdExportFileName(const QString &chosen);
// GSDML export: the name follows the format's naming rule and is set before
// the folder is chosen; the file is that name in the chosen folder.
QString gsdmlExportPath(const QString &folder, const QString &bareName);

// Filters of the save dialogs, in the dialog service's form.
QString csvFilter();
QString edsFilter();
QString mibFilter();
QString gsdFilter();

} // namespace exports
