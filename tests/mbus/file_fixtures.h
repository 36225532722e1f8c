#pragma once
// Writing and reading the small files of the M-Bus tests.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace mbus_test {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace mbus_test
