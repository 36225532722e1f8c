#pragma once
// Windows-1252 text, the code page of the text exports: a character that the
// code page cannot hold is written as "?" (Qt's encoder would write 0x1A),
// and every line is ended by CR LF, without a byte-order mark.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);

// Each line followed by CR LF, the last one too.
QByteArray cp1252Lines(const QStringList &lines);

} // namespace core
