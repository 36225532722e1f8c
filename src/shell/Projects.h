#pragma once
// Creating and opening configurations (project directories under
// Projects_Dir) and the name rules of the new-configuration dialog, without
// windows. Failures come back as the language entry the dialog shows.

#include "core/AppContext.h"

#include <QString>
#include <QStringList>

namespace shell {

// Creates the configuration directory with its "bin" directory, opens it and
// sets the project file paths. The name is taken as typed. Returns 0, or the
// entry to show: 32 empty name, 31 the directory exists, 30 a name that is
// no plain name; or -1 when a directory cannot be created, with the system's
// reason in *failure (a half-made directory is removed again).
int createProject(core::AppContext &ctx, const QString &name, QString *failure = nullptr);
// The text of createProject's or checkTemplateName's entry; an empty name or
// one that is no plain name is told the rule it breaks.
QString createProjectMessage(const core::AppContext &ctx, int entry);

struct TemplateName
{
    int errorEntry = 0;     // 0, 1605 exists, 1606 wrong extension, 1607 bad name, -1 folder not reached
    QString path;           // full path of the new template file when 0
    QString failure;        // "file: reason" when -1
};

// The template file for a typed name: trimmed, ".xml" added when it has no
// extension, refused when it is empty, no plain name, has another extension
// or exists (anything at its name, also what cannot be read), and when a
// folder on its way cannot be reached.
TemplateName checkTemplateName(const QString &templateDir, const QString &typed);

// Names of the configurations: the directories under projectsDir that are
// not hidden and whose names are plain names, sorted without regard to
// letter case.
QStringList listConfigurations(const QString &projectsDir);

// The entry to preselect for the open configuration's name: an exact match
// first, else the first match ignoring ASCII letter case, else the first
// entry; -1 for an empty list.
int preselectIndex(const QStringList &names, const QString &openName);

// The open configuration's name: Project_Dir after Projects_Dir + "/".
QString openConfigurationName(const core::ProjectPaths &paths);

// Opens the chosen configuration (an empty or not plain name leaves none
// open) and sets the project file paths. True when one is open.
bool openProject(core::AppContext &ctx, const QString &name);

} // namespace shell
