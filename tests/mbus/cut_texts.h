#pragma once
// The texts a shown window cuts: labels, check boxes and radio buttons whose
// text needs more room than the control is given.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

namespace mbus_test {

// The names of the visible controls of window whose text does not fit:
// wider than the control on one line, or taller than it word-wrapped.
inline QStringList cutTexts(const QWidget &window)
{
    QStringList cut;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window))
            continue;
        bool fits = true;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                     : label->sizeHint().width() <= label->width();
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            fits = w->sizeHint().width() <= w->width();
        }
        if (!fits)
            cut << w->objectName();
    }
    return cut;
}

} // namespace mbus_test
