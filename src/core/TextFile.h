#pragma once
// Reading text files that users write with other programs (language files,
// CSV tables): the encoding and the line ends they may come with.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

// A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; without one the
// bytes are UTF-8 when they are valid UTF-8, else Windows-1252.
QString decodeTextFile(const QByteArray &bytes);

// The lines of a text, each ended by CR LF, LF or CR; the text after the
// last line end is the last line (empty when the text ends with one).
QStringList splitLines(const QString &text);

} // namespace core
