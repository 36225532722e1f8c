#pragma once
// The main window's links to the fields of dialogs of other subsystems
// (update dialogs, scan window, PROFINET file name). Each is bound here, in
// one place, through the fields the window declares
// (platform/ui/DeclaredFields.h); externalFields() lists them all, and the
// start-up test checks that every created window declares its own.

#include <QString>

#include <vector>

class QDialog;

namespace shell::ui {

struct ExternalField
{
    const char *window;  // class name, as in the window table
    const char *field;
};
const std::vector<ExternalField> &externalFields();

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
