#include "shell/ui/LinkLabel.h"

#include "shell/VersionCheck.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace shell::ui {

void setLinkCaption(QLabel *label, const QString &address, const QString &text)
{
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setText(linkMarkup(address, text));
    label->adjustSize();
}

void setPlainCaption(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setText(text);
    label->adjustSize();
}

void showNewVersionLink(QLabel *label, int productType, const QString &text, bool newer)
{
    if (newer)
        setLinkCaption(label, downloadPageUrl(productType), text);
    label->setVisible(newer);
}

void connectLinkOpen(QLabel *label)
{
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &address) {
        const QUrl url(address, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            QDesktopServices::openUrl(url);
    });
}

} // namespace shell::ui
