#include "shell/ui/Widgets.h"

#include "platform/ui/PlainLabel.h"

#include <QDesktopServices>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace shell::ui {

namespace {

std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

// The size QLabel's size hint gives a label of one or more lines of plain
// text without frame, margin, indent, word wrap or minimum size: the text's
// bounding rectangle with tabs expanded, laid out once where the size hint
// lays it out three times (for its size hint and twice for its minimum).
// The label's alignment only moves the text in that rectangle.
QSize plainTextSize(QLabel *label)
{
    label->ensurePolished(); // a style or a class font may change the label's font
    return label->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::TextExpandTabs, label->text()).size();
}

} // namespace

QIcon headerIcon(HeaderIcon icon)
{
    constexpr int Size = 32;
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (icon) {
    case HeaderIcon::Information: // a white "i" on a blue disc
        p.setBrush(QColor(30, 100, 200));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(13.5, 6, 5, 5));
        p.drawRoundedRect(QRectF(13.5, 13, 5, 13), 1.5, 1.5);
        break;
    case HeaderIcon::Options: // a list of three rows, each a mark and a line
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2.5, 3.5, 27, 25), 2, 2);
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row) {
            const qreal top = 8 + row * 7;
            p.setBrush(QColor(30, 100, 200));
            p.drawRect(QRectF(6, top, 4, 4));
            p.setBrush(QColor(80, 80, 80));
            p.drawRect(QRectF(12, top + 1, 14, 2));
        }
        break;
    case HeaderIcon::Close: // a white cross on a red disc
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(10.5, 21.5), QPointF(21.5, 10.5));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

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
    // An empty label lays no text out: QLabel sizes it itself.
    if (label->text().isEmpty())
        label->adjustSize();
    else
        label->resize(plainTextSize(label));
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
