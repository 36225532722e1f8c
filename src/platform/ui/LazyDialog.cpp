#include "platform/ui/LazyDialog.h"

namespace platform {

void LazyDialog::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    buildControls();
}

void LazyDialog::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QDialog::setVisible(visible);
}

} // namespace platform
