#pragma once
// Stand-in for a window whose own unit is not built yet: a small dialog that
// shows the window's class name and caption. Its controls are made when it
// is first shown, so that creating it at start costs next to nothing.

#include "core/AppContext.h"

#include <QDialog>

namespace shell::ui {

class TFPlaceholder : public QDialog
{
public:
    TFPlaceholder(core::AppContext &ctx, const QString &className, const QString &caption,
                  QWidget *parent = nullptr);

    const QString &className() const { return m_className; }
    void Set_Lang() {}
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::AppContext &m_ctx;
    QString m_className;
    bool m_built = false;
};

} // namespace shell::ui
