#pragma once
// The main window's links to commands and dialog fields of other subsystems
// (exports, update dialogs, scan window). Each is bound here, in one place;
// while a subsystem's part is not built, its command says so and its dialog
// fields are kept as properties of the placeholder.

#include "core/AppContext.h"

#include <QString>

class QDialog;
class QWidget;

namespace shell::ui {

// Runs the export command of that name (BACnet_Objects_Map, BACnet_EDE_File,
// PROFINET_Map_339, Build_EDS_File, Build_GSD_File, Build_MIB_File).
void runExport(const QString &name, core::AppContext &ctx, QWidget *parent);

// Writes the GSDML file proposed under that name (after the PROFINET file-name
// dialog closed with OK).
void Build_GSDML_File(core::AppContext &ctx, QWidget *parent, const QString &proposedName);

// FBootTCP.BACnetType.
void setBootTcpBACnetType(QDialog *bootTcp, int type);
int bootTcpBACnetType(const QDialog *bootTcp);

// FScanDecode.XML_Code_Dev, FileName_MBus and Form_Type.
struct ScanDecodeFields
{
    int XML_Code_Dev = 0;
    QString FileName_MBus;
    int Form_Type = 0;
};
void setScanDecodeFields(QDialog *scan, const ScanDecodeFields &fields);
ScanDecodeFields scanDecodeFields(const QDialog *scan);

// FProfinetFileName.Name_File_XML.
QString profinetFileName(const QDialog *dialog);

} // namespace shell::ui
