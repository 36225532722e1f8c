#pragma once
// The text of a semicolon-separated export (objects map, EDE file, register
// map): fixed lines as given, rows of values cleaned by csvValue, written in
// Windows-1252 with CR LF after every line.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace exports {

// A value for a semicolon-separated line: ";" becomes "," and CR and LF a
// blank, so that no value shifts the columns.
QString csvValue(const QString &value);

// One value of a row and the separator written after it.
struct CsvCell
{
    QString value;
    QLatin1String after;
};

class CsvText
{
public:
    // A fixed line (a header), written as given.
    void addLine(const QString &line);
    // The values joined by separator, the last one followed by ";".
    void addRow(const QStringList &values, QLatin1String separator);
    // Each value followed by its own separator, for layouts that mix them.
    void addRow(std::initializer_list<CsvCell> cells);

    QByteArray bytes() const;

private:
    QStringList m_lines;
};

} // namespace exports
