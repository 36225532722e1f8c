/*
 * Sets up one model's project in its own temporary directory and gives tests helpers to write
 * inputs and read results. The constructor fills the context's paths, so inputs are written after
 * it. Reading a file that cannot be opened gives an empty array, as an empty file does.
 */
#pragma once
// A project directory in a temporary folder, with the context of one model.

#include "core/AppContext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

struct ExportProject
{
    explicit ExportProject(int productType) : ctx(productType)
    {
        ctx.Language_Table.Load_English_Texts();
        ctx.settings.Project_Name = QStringLiteral("Plant");
        ctx.paths.Project_Dir = dir.path();
        ctx.paths.Set_Files(productType);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    QTemporaryDir dir;
    core::AppContext ctx;
};
