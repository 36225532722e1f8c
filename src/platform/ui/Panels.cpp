#include "platform/ui/Panels.h"

#include "platform/ui/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

QLabel *titleLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TitlePanel::TitlePanel(const QString &productCode, QWidget *parent, int height)
    : QFrame(parent), L_SW_Code(titleLabel(this, "L_SW_Code")), L_SW_Desc(titleLabel(this, "L_SW_Desc"))
{
    setObjectName(QStringLiteral("P_Title"));
    setFixedHeight(height);
    setFrameShape(QFrame::StyledPanel);
    QFont bold = L_SW_Code->font();
    bold.setBold(true);
    L_SW_Code->setFont(bold);
    L_SW_Code->setText(productCode);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 11);
    column->setSpacing(6);
    column->addWidget(L_SW_Code);
    column->addWidget(L_SW_Desc);
}

void TitlePanel::setDescription(const QString &text)
{
    setLabelText(L_SW_Desc, text);
}

ButtonPanel::ButtonPanel(QWidget *parent, int height) : QFrame(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("P_Button"));
    setFixedHeight(height);
    m_row->setContentsMargins(6, 6, 6, 6);
    m_row->setSpacing(6);
    m_row->addStretch(1);
}

QPushButton *ButtonPanel::addButton(const char *name, QSize size)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setAutoDefault(false);
    button->setDefault(false);
    // Until addStretch() the last item is the stretch that keeps the buttons left.
    if (m_rightAligned)
        m_row->addWidget(button);
    else
        m_row->insertWidget(m_row->count() - 1, button);
    return button;
}

void ButtonPanel::addStretch()
{
    m_rightAligned = true;
}

} // namespace platform
