#include "platform/ui/LazyDialog.h"

#include "platform/ui/DialogService.h"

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

void LazyDialog::reject()
{
    // A window closed before it was shown (a failed opening) has nothing to lose.
    if (isVisible() && hasUnsavedEdits() && !DialogService::instance().confirm(this, discardQuestion()))
        return;
    QDialog::reject();
}

} // namespace platform
