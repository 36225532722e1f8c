#include "shell/ui/Placeholder.h"

#include "shell/ui/Widgets.h"

#include <QPushButton>

namespace shell::ui {

TFPlaceholder::TFPlaceholder(core::AppContext &ctx, const QString &className, const QString &caption,
                             const QStringList &fields, QWidget *parent)
    : LazyDialog(parent), m_ctx(ctx), m_className(className), m_fields(fields)
{
    setWindowTitle(caption);
    setFixedSize(360, 130);
}

bool TFPlaceholder::declaresField(const char *name) const
{
    return m_fields.contains(QLatin1String(name));
}

void TFPlaceholder::buildControls()
{
    makeLabel(this, "L_SW_Code", 16, 12, m_ctx.Product_Code());
    makeLabel(this, "L_Class", 16, 40, m_className);
    makeLabel(this, "L_Caption", 16, 60, windowTitle());
    QPushButton *close = makeButton(this, "Btn_Cancel", 254, 86, 90, 30);
    close->setText(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace shell::ui
