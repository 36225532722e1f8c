/*
 * Builds the web address of a model's product page from the host set at build time and the model's
 * software code.
 */
#include "shell/ProductPage.h"

#include "core/ModelTable.h"

#include <QUrlQuery>

#include "BuildSettings.h"

namespace shell {

QString makerWebHost()
{
    return QStringLiteral(MELVASTRIN_MAKER_WEB_HOST);
}

QUrl productPageUrl(int productType, const QString &host)
{
    const core::ModelInfo *model = core::findModel(productType);
    // An empty host gives an empty URL too, instead of an address without a server.
    if (!model || productType == 2016 || host.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QStringLiteral("/HOME/default.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("frompg"), model->softwareCode);
    url.setQuery(query);
    return url;
}

} // namespace shell
