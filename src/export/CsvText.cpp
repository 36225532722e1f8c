#include "export/CsvText.h"

#include "core/Cp1252.h"

namespace exports {

QString csvValue(const QString &value)
{
    QString out = value;
    for (QChar &c : out) {
        if (c == QLatin1Char(';'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return out;
}

void CsvText::addLine(const QString &line)
{
    m_lines << line;
}

void CsvText::addRow(const QStringList &values, QLatin1String separator)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i)
        line += csvValue(values[i]) + (i + 1 < values.size() ? QString(separator) : QStringLiteral(";"));
    m_lines << line;
}

void CsvText::addRow(std::initializer_list<CsvCell> cells)
{
    QString line;
    for (const CsvCell &cell : cells)
        line += csvValue(cell.value) + cell.after;
    m_lines << line;
}

QByteArray CsvText::bytes() const
{
    return core::cp1252Lines(m_lines);
}

} // namespace exports
