#include "platform/ui/LazyDialog.h"

#include "platform/ui/DialogService.h"

#include <QAbstractItemView>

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
    if (mayDropEdits(this, [this] { return hasUnsavedEdits(); }, discardQuestion()))
        QDialog::reject();
}

bool mayDropEdits(QWidget *window, const std::function<bool()> &hasEdits, const QString &question)
{
    // A window closed before it was shown (a failed opening) has nothing to lose.
    if (!window->isVisible())
        return true;
    // The close box leaves an open cell editor as it is; the views' own
    // commit takes its text (an index that is no editor's is passed over).
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        for (QWidget *editor : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (editor->isVisible())
                QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
        }
    }
    return !hasEdits() || DialogService::instance().confirmDrop(window, question);
}

} // namespace platform
