#pragma once
// Helpers shared by the benchmark programs.

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace bench {

// Reads the file and touches every attribute, as the least a reader must do;
// -1 when the file cannot be opened.
inline qint64 plainRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(&file);
    qint64 seen = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                seen += a.value().size();
        }
    }
    return seen;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
