#include "shell/ui/Widgets.h"

#include "platform/ui/PlainLabel.h"

#include <QDesktopServices>
#include <QFrame>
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

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

DialogHeader makeDialogHeader(QWidget *dialog, int width, const QString &productCode)
{
    auto *panel = new QFrame(dialog);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, width, 56);
    setBackground(panel, Qt::white);
    DialogHeader header;
    header.L_SW_Code = makeLabel(panel, "L_SW_Code", 10, 6);
    QFont codeFont = header.L_SW_Code->font();
    codeFont.setBold(true);
    codeFont.setPixelSize(18);
    header.L_SW_Code->setFont(codeFont);
    setTextColor(header.L_SW_Code, Qt::gray);
    setLabel(header.L_SW_Code, productCode);
    header.L_SW_Desc = makeLabel(panel, "L_SW_Desc", 10, 34);
    return header;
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
