#pragma once
// Helpers for the shell tests: a program directory in a temporary folder and
// a main window started in it for a chosen model. The user's settings and
// data folders are the program directory too, unless a test sets others.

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
    explicit Program(int productType) : ctx(productType), configDir(dir.path()), dataDir(dir.path()) {}

    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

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

    QTemporaryDir dir;
    core::AppContext ctx;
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
