#pragma once
// Small helpers for the table-editor tests: an application context on a
// temporary project directory, and a few interface texts set so that
// messages can be compared whatever the built-in table holds.

#include "core/AppContext.h"

#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <utility>

namespace tables_test {

struct Project
{
    explicit Project(int model, std::initializer_list<std::pair<int, const char *>> texts = {})
        : ctx(model)
    {
        ctx.paths.Project_Dir = dir.path();
        ctx.paths.Set_Files(model);
        for (const auto &t : texts)
            ctx.Language_Table.setText(t.first, QString::fromUtf8(t.second));
    }

    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    QTemporaryDir dir;
    core::AppContext ctx;
};

} // namespace tables_test
