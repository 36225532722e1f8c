#pragma once
// Controls of fixed-layout windows: created at their place with their given
// name as objectName, so that the window's code and tests find them.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace platform {

template <typename W>
W *named(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A named label that shows its text as plain text.
inline QLabel *plainLabel(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    QLabel *label = named<QLabel>(parent, name, x, y, w, h);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace platform
