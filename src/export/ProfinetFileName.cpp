#include "export/ProfinetFileName.h"

#include "core/TextRules.h"

namespace exports {

QString profinetFixedStart(int productType)
{
    return productType == 1002 ? QStringLiteral("GSDML-V2.31-Kavrel-QH52339")
                               : QStringLiteral("GSDML-V2.31-Kavrel-QH52329");
}

QString profinetDateSuffix(const QDate &date)
{
    return QLatin1Char('-') + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

QString composeProfinetFileName(const QString &fixedStart, const QString &userPart, const QString &fixedEnd)
{
    if (core::trimText(userPart).isEmpty())
        return fixedStart + fixedEnd;
    if (userPart.startsWith(QLatin1Char('_')))
        return fixedStart + userPart + fixedEnd;
    return fixedStart + QLatin1Char('_') + userPart + fixedEnd;
}

} // namespace exports
