#include "platform/ui/PlainLabel.h"

#include <QLabel>

namespace platform {

QString labelText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        result.append(text.at(i));
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            ++i;
    }
    return result;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(labelText(text));
}

} // namespace platform
