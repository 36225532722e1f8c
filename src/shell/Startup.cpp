/*
 * Prepares the AppContext for the main window. runStartupSteps runs the steps in an order they
 * depend on: the folders give the path of the settings file, the settings give the language and
 * the last configuration, and Set_Files comes after Project_Dir is settled. A step that fails does
 * not stop the later ones; its message is gathered in StartupResult. Save_Setting later writes to
 * the same path that readSettings read.
 */
#include "shell/Startup.h"

#include "core/TextRules.h"
#include "shell/Projects.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

namespace {

// Callers append "/" and a name to folders, so slashes at the end are dropped: "/a/b//" becomes
// "/a/b". The size test keeps the root "/" from becoming empty.
QString withoutTrailingSlash(const QString &path)
{
    QString dir = QDir::fromNativeSeparators(path);
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

// The variable's folder when it is set, else Qt's standard location.
QString userDir(const char *variable, QStandardPaths::StandardLocation location)
{
    // A variable that is set but empty counts as not set.
    const QString set = qEnvironmentVariable(variable);
    return withoutTrailingSlash(set.isEmpty() ? QStandardPaths::writableLocation(location) : set);
}

} // namespace

QStringList prepareDirectories(core::AppContext &ctx, const QString &exeDir, QStringList *unmade)
{
    ctx.paths.setExeDir(withoutTrailingSlash(exeDir), ctx.Product_Type);
    ctx.paths.setUserDirs(userDir("MELVASTRIN_CONFIG_DIR", QStandardPaths::AppConfigLocation),
                          userDir("MELVASTRIN_DATA_DIR", QStandardPaths::AppDataLocation), ctx.Product_Code());
    QStringList failures;
    // The loop goes on after a failure, so one bad folder does not keep the others from being
    // made. A folder whose path is empty is skipped.
    for (const QString &dir : {ctx.paths.Config_Dir, ctx.paths.Master_Dir, ctx.paths.Projects_Dir,
                               ctx.paths.Language_Dir, ctx.paths.Template_Dir}) {
        QString error;
        if (!dir.isEmpty() && !core::makeDirectory(dir, &error)) {
            failures << error;
            if (unmade)
                *unmade << dir;
        }
    }
    // After this the messages can be fewer than the folders in unmade, so the two lists cannot be
    // paired by index.
    failures.removeDuplicates(); // one parent that cannot be made fails several folders
    return failures;
}

// Config_Dir has to be set first, which prepareDirectories does.
QString settingsFilePath(const core::ProjectPaths &paths)
{
    return paths.Config_Dir + QLatin1Char('/') + core::Settings::fileName();
}

QString readSettings(core::AppContext &ctx)
{
    const QString path = settingsFilePath(ctx.paths);
    QString reason;
    ctx.settings = core::Settings::read(path, &reason);
    // The settings were replaced whole, so a directory opened under the former ones no longer
    // applies; reopenLastConfiguration sets it anew from the name just read.
    ctx.paths.Project_Dir.clear();
    return reason.isEmpty() ? QString() : path + QStringLiteral(": ") + reason;
}

bool updateTimerWanted(const core::Settings &settings)
{
    return settings.Enable_Internet && settings.Enable_Update;
}

QString loadLanguage(core::AppContext &ctx, const QStringList &skipped)
{
    QStringList dirs = ctx.paths.languageDirs();
    dirs.removeIf([&](const QString &dir) { return skipped.contains(dir); });
    QString failure;
    // The chosen name goes in and is replaced by the one Load_Language returns, so the settings
    // hold that result from here on.
    ctx.settings.Language_Name = ctx.Language_Table.Load_Language(dirs, ctx.settings.Language_Name, &failure);
    return failure;
}

QString languageFileMessage(const core::AppContext &ctx, const QString &failure)
{
    return ctx.Language_Table.textOr(1691, QStringLiteral("The language file cannot be read. The English texts are "
                                                          "shown until it can, the language stays chosen:"))
           + QLatin1Char('\n') + failure;
}

// Unlike openProject this checks that the directory exists and does not call Set_Files; the caller
// has to do that afterwards, as runStartupSteps does.
bool reopenLastConfiguration(core::AppContext &ctx)
{
    const QString &name = ctx.settings.Project_Name;
    const QString dir = ctx.paths.Projects_Dir + QLatin1Char('/') + name;
    if (core::isPlainName(name) && QFileInfo(dir).isDir())
        ctx.paths.Project_Dir = dir;
    else
        ctx.paths.Project_Dir.clear();
    return ctx.paths.isProjectOpen();
}

QStringList untoldSharedConfigurations(const core::AppContext &ctx)
{
    const QString &shared = ctx.paths.Shared_Projects_Dir;
    // The settings remember the folder's path and not a plain yes, so a different shared folder
    // would be told again.
    if (shared.isEmpty() || ctx.settings.Told_Shared_Projects == shared)
        return {};
    return listConfigurations(shared);
}

QString sharedConfigurationsNotice(const core::AppContext &ctx, const QStringList &names)
{
    // A long list is cut: the folder is named, the user can look there.
    constexpr int Listed = 12;
    QStringList lines{ctx.lang(1570), ctx.paths.Shared_Projects_Dir, QString()};
    // Twelve names are listed in full; with thirteen, the first twelve are followed by a line of
    // dots.
    for (const QString &name : names.mid(0, Listed))
        lines << QStringLiteral("  ") + name;
    if (names.size() > Listed)
        lines << QStringLiteral("  ...");
    lines << QString() << ctx.lang(1571) << ctx.paths.Projects_Dir << ctx.lang(1572);
    return lines.join(QLatin1Char('\n'));
}

StartupResult runStartupSteps(core::AppContext &ctx, const QString &exeDir)
{
    StartupResult result;
    // A folder that could not be made is told once: what would be read
    // in it is not looked for (nothing can be there).
    QStringList unmade;
    result.folderErrors = prepareDirectories(ctx, exeDir, &unmade);
    ctx.settings.Project_Name.clear();
    result.settingsError = readSettings(ctx);
    // The folder's own failure is already in folderErrors, so a second message about the file in
    // it is dropped.
    if (unmade.contains(ctx.paths.Config_Dir))
        result.settingsError.clear();
    result.sharedConfigurations = untoldSharedConfigurations(ctx);
    // Set after the list is taken, since untoldSharedConfigurations returns nothing once the
    // folder is remembered. The mark is made in memory; Save_Setting is what writes it to the
    // file.
    if (!result.sharedConfigurations.isEmpty())
        ctx.settings.Told_Shared_Projects = ctx.paths.Shared_Projects_Dir;
    result.timerEnabled = updateTimerWanted(ctx.settings);
    result.languageError = loadLanguage(ctx, unmade);
    result.configurationOpen = reopenLastConfiguration(ctx);
    // Has to follow reopenLastConfiguration, which decides Project_Dir. It also runs when no
    // configuration was opened.
    ctx.paths.Set_Files(ctx.Product_Type);
    return result;
}

bool Save_Setting(const core::AppContext &ctx, QString *error)
{
    return ctx.settings.write(settingsFilePath(ctx.paths), error);
}

QString settingsUnwrittenText(const core::LanguageTable &lang, const QString &error)
{
    return lang.text(1696) + QLatin1Char('\n') + error;
}

} // namespace shell
