#include "platform/ui/LazyDialog.h"

namespace platform {

void LazyDialog::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    buildControls();
}

void LazyDialog::showEvent(QShowEvent *event)
{
    ensureBuilt();
    QDialog::showEvent(event);
}

} // namespace platform
