#pragma once
// Small helpers for the shell's windows: labels that show language texts as
// plain text, push buttons that never act as default, a clickable label and
// the opener of web links.

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <QUrl>

#include <functional>

class QPushButton;
class QWidget;

namespace shell::ui {

// A plain-text label with that object name at (left, top), sized to its text.
QLabel *makeLabel(QWidget *parent, const char *name, int left, int top, const QString &text = QString());
// Sets a label's text (plain text, "&&" shown as "&") and sizes it to it as
// adjustSize() would, laying the text out once: for labels without frame,
// margin, indent or word wrap, as makeLabel and ClickLabel make them.
void setLabel(QLabel *label, const QString &text);

// A push button with that object name and geometry; auto-default off.
QPushButton *makeButton(QWidget *parent, const char *name, int left, int top, int width, int height);

// Colours set through the palette (style sheets cost too much at start).
void setTextColor(QWidget *widget, const QColor &color);
void setBackground(QWidget *widget, const QColor &color);

// The white header panel of a dialog: L_SW_Code (the software code, grey,
// large) and L_SW_Desc.
struct DialogHeader
{
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
};
DialogHeader makeDialogHeader(QWidget *dialog, int width, const QString &productCode);

// The main window's header icons, drawn by the program itself (32 x 32):
// no icon theme is searched for them.
enum class HeaderIcon { Information, Options, Close };
QIcon headerIcon(HeaderIcon icon);

// A label that reports a click of the left button.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Opens a web link in the default browser; an empty link does nothing and
// the result is not examined. Tests install their own opener (null restores
// the real one).
void openUrl(const QUrl &url);
void setUrlOpener(std::function<void(const QUrl &)> opener);

} // namespace shell::ui
