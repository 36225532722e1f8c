#pragma once
// What every window and command of one run shares: the build's model, the
// program's directories and project paths, the settings, the interface texts
// and the BACnet object counters. Created once at start, handed to every window.

#include "core/LanguageTable.h"
#include "core/ModelTable.h"
#include "core/ProjectPaths.h"
#include "core/Settings.h"
#include "core/UComon.h"

#include <QPointer>
#include <QStringList>

class QProcess;

namespace core {

struct AppContext
{
    explicit AppContext(int productType) : Product_Type(productType) {}

    const int Product_Type;
    ProjectPaths paths;
    Settings settings;
    LanguageTable Language_Table;
    Object_Type_Counters counters;
    // The one row clipboard of every table grid: the texts of columns 1.. of
    // the last copied row. Each grid keeps its own "copied" flag.
    QStringList Row_Clipboard;
    // An updater that outlived its wait, while it still runs (null once it
    // has ended): it reads the bank files, so no update and no compile
    // starts meanwhile, from either update dialog or "Update Device".
    QPointer<QProcess> Running_Updater;

    const ModelInfo &modelInfo() const { return model(Product_Type); }
    QString Product_Code() const { return modelInfo().softwareCode; }
    QString lang(int n) const { return Language_Table.text(n); }
    // The refusal of a command that needs an open configuration: its words,
    // then the way on.
    QString noConfigurationOpen() const
    {
        return lang(18) + QLatin1Char('\n')
               + Language_Table.textOr(1683, QStringLiteral("No configuration is open: create one with New "
                                                            "Configuration or open one with Open Configuration."));
    }
};

} // namespace core
