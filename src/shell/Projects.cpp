/*
 * Creates, lists and opens configurations by pointing the shared AppContext at a directory under
 * Projects_Dir, and checks the names of new templates. createProject and openProject both set
 * Project_Name and Project_Dir first and call Set_Files after them. Refusals go back as language
 * entry numbers, which createProjectMessage turns into text.
 */
#include "shell/Projects.h"

#include "core/FileReach.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace shell {

int createProject(core::AppContext &ctx, const QString &name, QString *failure)
{
    // The order of the checks decides the entry: an empty name is told as 32 before the plain-name
    // rule can give 30.
    if (name.isEmpty())
        return 32;
    if (!core::isPlainName(name))
        return 30;
    const QString dir = ctx.paths.Projects_Dir + QLatin1Char('/') + name;
    if (QFileInfo(dir).isDir())
        return 31;
    // The context is changed after both directories are made, so a failure leaves the
    // configuration that was open before in place.
    if (!core::makeDirectory(dir, failure))
        return -1;
    if (!core::makeDirectory(dir + QStringLiteral("/bin"), failure)) {
        QDir(dir).removeRecursively();
        return -1;
    }
    ctx.settings.Project_Name = name;
    ctx.paths.Project_Dir = dir;
    ctx.paths.Set_Files(ctx.Product_Type);
    return 0;
}

QString createProjectMessage(const core::AppContext &ctx, int entry)
{
    // An empty name, one that is no plain name and a template name refused
    // by the same rule are all told the rule.
    const bool nameRule = entry == 30 || entry == 32 || entry == 1607;
    return nameRule ? ctx.lang(entry) + ctx.lang(1621) : ctx.lang(entry);
}

TemplateName checkTemplateName(const QString &templateDir, const QString &typed)
{
    TemplateName result;
    const QString name = core::trimText(typed);
    if (templateDir.isEmpty() || !core::isPlainName(name)) {
        result.errorEntry = 1607;
        return result;
    }
    // The part from the last dot counts as the extension: "plant" becomes "plant.xml", "plant.XML"
    // stays as typed, and "plant.v2" or "plant." is refused with 1606.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot >= 0;
    if (hasExtension && core::upperAscii(name.mid(dot)) != QLatin1String(".XML")) {
        result.errorEntry = 1606;
        return result;
    }
    const QString file = hasExtension ? name : name + QStringLiteral(".xml");
    const QString path = templateDir + QLatin1Char('/') + file;
    // Any template at that name, one that cannot be read included, is
    // never written over (through a link that leads nowhere, say); a folder
    // on the way that cannot be reached is told with its reason.
    const core::FileReach reach = core::reachFile(path);
    // lstat looks at the entry itself and does not follow a link, so a link that leads nowhere
    // still counts as existing and gives 1605.
    struct stat entry;
    if (reach.status == core::FileReach::File
        || (reach.status == core::FileReach::Unreadable && ::lstat(QFile::encodeName(path).constData(), &entry) == 0)) {
        result.errorEntry = 1605;
    } else if (reach.status == core::FileReach::Unreadable) {
        result.errorEntry = -1;
        result.failure = path + QStringLiteral(": ") + reach.reason;
    } else {
        result.path = path;
    }
    return result;
}

QStringList listConfigurations(const QString &projectsDir)
{
    if (projectsDir.isEmpty())
        return {};
    QStringList names = QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    // Only names that open: the name rule that creating applies.
    names.removeIf([](const QString &name) { return !core::isPlainName(name); });
    // Names that differ in letter case alone compare equal at first; the second comparison gives
    // them a fixed order, "Plant" before "plant".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// With "alpha" and "Plant" in the list, "PLANT" gives 1 by the second search and "beta" falls back
// to 0.
int preselectIndex(const QStringList &names, const QString &openName)
{
    if (names.isEmpty())
        return -1;
    const int exact = names.indexOf(openName);
    if (exact >= 0)
        return exact;
    const QString upper = core::upperAscii(openName);
    for (int i = 0; i < names.size(); ++i) {
        if (core::upperAscii(names.at(i)) == upper)
            return i;
    }
    return 0;
}

QString openConfigurationName(const core::ProjectPaths &paths)
{
    // The slash belongs to the prefix, so a sibling folder whose name merely begins like
    // Projects_Dir does not match.
    const QString prefix = paths.Projects_Dir + QLatin1Char('/');
    if (paths.Project_Dir.startsWith(prefix))
        return paths.Project_Dir.mid(prefix.size());
    return QString();
}

// Project_Name takes the name even when it is refused; Project_Dir is what gets cleared. Set_Files
// runs in both cases, so the file paths follow the change.
bool openProject(core::AppContext &ctx, const QString &name)
{
    ctx.settings.Project_Name = name;
    if (core::isPlainName(name))
        ctx.paths.Project_Dir = ctx.paths.Projects_Dir + QLatin1Char('/') + name;
    else
        ctx.paths.Project_Dir.clear();
    ctx.paths.Set_Files(ctx.Product_Type);
    return ctx.paths.isProjectOpen();
}

} // namespace shell
