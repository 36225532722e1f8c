#include "shell/Startup.h"

#include "core/TextRules.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

void makeDirectory(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return;
    QDir().mkdir(path);
}

} // namespace

void prepareDirectories(core::AppContext &ctx, const QString &exeDir)
{
    QString dir = QDir::fromNativeSeparators(exeDir);
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    ctx.paths.setExeDir(dir, ctx.Product_Type);
    makeDirectory(ctx.paths.Master_Dir);
    makeDirectory(ctx.paths.Projects_Dir);
    makeDirectory(ctx.paths.Language_Dir);
    makeDirectory(ctx.paths.Template_Dir);
}

QString settingsFilePath(const core::ProjectPaths &paths)
{
    return paths.Exe_Dir + QLatin1Char('/') + core::Settings::fileName();
}

void readSettings(core::AppContext &ctx)
{
    ctx.settings = core::Settings::read(settingsFilePath(ctx.paths));
    ctx.paths.Project_Dir.clear();
}

bool updateTimerWanted(const core::Settings &settings)
{
    return settings.Enable_Internet && settings.Enable_Update;
}

void loadLanguage(core::AppContext &ctx)
{
    ctx.settings.Language_Name = ctx.Language_Table.Load_Language(ctx.paths.Language_Dir, ctx.settings.Language_Name);
}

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

StartupResult runStartupSteps(core::AppContext &ctx, const QString &exeDir)
{
    StartupResult result;
    prepareDirectories(ctx, exeDir);
    ctx.settings.Project_Name.clear();
    readSettings(ctx);
    result.timerEnabled = updateTimerWanted(ctx.settings);
    loadLanguage(ctx);
    result.configurationOpen = reopenLastConfiguration(ctx);
    ctx.paths.Set_Files(ctx.Product_Type);
    return result;
}

bool Save_Setting(const core::AppContext &ctx, QString *error)
{
    return ctx.settings.write(settingsFilePath(ctx.paths), error);
}

} // namespace shell
