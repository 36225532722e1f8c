#pragma once
// The maker's web address shown in the About box and the main window, and
// the product page that a click on it opens.

#include <QString>
#include <QUrl>

namespace shell {

// The maker's web host, a build setting (MAKER_WEB_HOST).
QString makerWebHost();

// The product page of a model on the given host: "/HOME/default.asp" with
// "frompg" set to the software code. Empty for model 2016 and for a number
// that is not a model.
QUrl productPageUrl(int productType, const QString &host = makerWebHost());

} // namespace shell
