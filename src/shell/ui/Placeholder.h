#pragma once
// Stand-in for a window whose own unit is not built yet: a small dialog that
// shows the window's class name and caption.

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
    void FormShow() {}

private:
    QString m_className;
};

} // namespace shell::ui
