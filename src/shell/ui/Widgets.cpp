#include "shell/ui/Widgets.h"

#include "platform/ui/PlainLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPushButton>

namespace shell::ui {

namespace {

std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

} // namespace

QLabel *makeLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    setLabel(label, text);
    return label;
}

void setLabel(QLabel *label, const QString &text)
{
    platform::setLabelText(label, text);
    label->adjustSize();
}

QPushButton *makeButton(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(left, top, width, height);
    return button;
}

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void openUrl(const QUrl &url)
{
    if (url.isEmpty())
        return;
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

} // namespace shell::ui
