#pragma once
// The name of the PROFINET GSDML file: a fixed start by model, the user's
// part and a fixed end with the date, as the file-name dialog shows them.

#include <QDate>
#include <QString>

namespace exports {

// The fixed start of the model's file name (L_XML_Fix1).
QString profinetFixedStart(int productType);
// The fixed end: "-", the date as YYYYMMDD, ".xml" (L_XML_Fix2).
QString profinetDateSuffix(const QDate &date);
// The file name from the fixed parts and the user part as typed: no user
// part when it is blank, else it joins with "_" unless it starts with one.
// The user part is used untrimmed.
QString composeProfinetFileName(const QString &fixedStart, const QString &userPart, const QString &fixedEnd);

} // namespace exports
