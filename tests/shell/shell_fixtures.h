#pragma once
// Helpers for the shell tests: a program directory in a temporary folder and
// a main window started in it for a chosen model. The user's configuration
// and data folders are that temporary folder, unless a test sets others, and
// the program directory is the model's own folder in it (named by the
// software code): so the model's settings file and "PROJECTS" lie in the
// program directory, where path() finds them, and the language files that
// every model shares lie in userPath("LANGUAGE").

#include "core/AppContext.h"
#include "shell/ui/Program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace shell_fixtures {

struct Program
{
    explicit Program(int productType)
        : ctx(productType), dir(root.path() + QLatin1Char('/') + ctx.Product_Code()), configDir(root.path()),
          dataDir(root.path())
    {
        QDir().mkpath(dir.path());
    }

    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }
    QString userPath(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    // Writes the settings file before the start.
    void writeSettings(const QByteArray &xml) const
    {
        QFile f(path(QStringLiteral("Melvastrin.xml")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }

    shell::ui::TFMelvastrineFirmWare &start()
    {
        qputenv("MELVASTRIN_CONFIG_DIR", QFile::encodeName(configDir));
        qputenv("MELVASTRIN_DATA_DIR", QFile::encodeName(dataDir));
        main = shell::ui::startProgram(ctx, dir.path());
        return *main;
    }

    QTemporaryDir root;
    core::AppContext ctx;
    QDir dir; // the program directory
    QString configDir;
    QString dataDir;
    std::unique_ptr<shell::ui::TFMelvastrineFirmWare> main;
};

inline QByteArray settingsXml(const QByteArray &project, const QByteArray &internet = "0",
                              const QByteArray &update = "0")
{
    return "<Conf_Settings><lastproj><projectname>" + project
           + "</projectname></lastproj><lastipadd><ipaddress>127.0.0.5</ipaddress></lastipadd>"
             "<lastlang><language>English</language></lastlang><lastinternet><enable_internet>"
           + internet + "</enable_internet><enable_update>" + update
           + "</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
             "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
}

} // namespace shell_fixtures
