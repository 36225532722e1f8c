#include "shell/ui/ExternalCommands.h"

#include "platform/ui/DialogService.h"

#include <QDialog>
#include <QVariant>

namespace shell::ui {

namespace {

using Command = void (*)(core::AppContext &, QWidget *);

void notBuiltYet(const QString &name, QWidget *parent)
{
    platform::DialogService::instance().information(parent, name + QStringLiteral(": not available in this build yet."));
}

// To bind an export, replace its placeholder by the export's function.
struct Row
{
    const char *name;
    Command run;    // null: not built yet
};

const Row kExports[] = {
    {"BACnet_Objects_Map", nullptr},
    {"BACnet_EDE_File", nullptr},
    {"PROFINET_Map_339", nullptr},
    {"Build_EDS_File", nullptr},
    {"Build_GSD_File", nullptr},
    {"Build_MIB_File", nullptr},
};

} // namespace

void runExport(const QString &name, core::AppContext &ctx, QWidget *parent)
{
    for (const Row &row : kExports) {
        if (name != QLatin1String(row.name))
            continue;
        if (row.run)
            row.run(ctx, parent);
        else
            notBuiltYet(name, parent);
        return;
    }
}

void Build_GSDML_File(core::AppContext &, QWidget *parent, const QString &)
{
    notBuiltYet(QStringLiteral("Build_GSDML_File"), parent);
}

void setBootTcpBACnetType(QDialog *bootTcp, int type)
{
    bootTcp->setProperty("BACnetType", type);
}

int bootTcpBACnetType(const QDialog *bootTcp)
{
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
