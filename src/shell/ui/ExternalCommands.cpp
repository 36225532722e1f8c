#include "shell/ui/ExternalCommands.h"

#include "platform/ui/DeclaredFields.h"

#include <QDialog>

namespace shell::ui {

using platform::field;
using platform::setField;

const std::vector<ExternalField> &externalFields()
{
    static const std::vector<ExternalField> fields = {
        {"TFBootTCP", "BACnetType"},
        {"TFScanDecode", "XML_Code_Dev"},
        {"TFScanDecode", "FileName_MBus"},
        {"TFScanDecode", "Form_Type"},
        {"TFProfinetFileName", "Name_File_XML"},
    };
    return fields;
}

void setBootTcpBACnetType(QDialog *bootTcp, int type)
{
    setField(bootTcp, "BACnetType", type);
}

int bootTcpBACnetType(const QDialog *bootTcp)
{
    return field(bootTcp, "BACnetType").toInt();
}

void setScanDecodeFields(QDialog *scan, const ScanDecodeFields &fields)
{
    setField(scan, "XML_Code_Dev", fields.XML_Code_Dev);
    setField(scan, "FileName_MBus", fields.FileName_MBus);
    setField(scan, "Form_Type", fields.Form_Type);
}

ScanDecodeFields scanDecodeFields(const QDialog *scan)
{
    return {field(scan, "XML_Code_Dev").toInt(), field(scan, "FileName_MBus").toString(),
            field(scan, "Form_Type").toInt()};
}

QString profinetFileName(const QDialog *dialog)
{
    return field(dialog, "Name_File_XML").toString();
}

} // namespace shell::ui
