#include "shell/ui/ExternalCommands.h"

#include "compiler/ui/UBootTCP.h"

#include <QDialog>
#include <QVariant>

namespace shell::ui {

void setBootTcpBACnetType(QDialog *bootTcp, int type)
{
    if (auto *dialog = dynamic_cast<compiler::TFBootTCP *>(bootTcp))
        dialog->BACnetType = type;
    else
        bootTcp->setProperty("BACnetType", type);
}

int bootTcpBACnetType(const QDialog *bootTcp)
{
    if (auto *dialog = dynamic_cast<const compiler::TFBootTCP *>(bootTcp))
        return dialog->BACnetType;
    return bootTcp->property("BACnetType").toInt();
}

void setScanDecodeFields(QDialog *scan, const ScanDecodeFields &fields)
{
    scan->setProperty("XML_Code_Dev", fields.XML_Code_Dev);
    scan->setProperty("FileName_MBus", fields.FileName_MBus);
    scan->setProperty("Form_Type", fields.Form_Type);
}

ScanDecodeFields scanDecodeFields(const QDialog *scan)
{
    return {scan->property("XML_Code_Dev").toInt(), scan->property("FileName_MBus").toString(),
            scan->property("Form_Type").toInt()};
}

QString profinetFileName(const QDialog *dialog)
{
    return dialog->property("Name_File_XML").toString();
}

} // namespace shell::ui
