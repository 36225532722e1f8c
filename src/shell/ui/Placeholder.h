#pragma once
// Stand-in for a window whose own unit is not built yet: a small dialog that
// shows the window's class name and caption. Its controls are made when it
// is first shown, so that creating it at start costs next to nothing. It
// declares the fields that the main window sets on its real window, and
// keeps their values.

#include "core/AppContext.h"
#include "platform/ui/DeclaredFields.h"
#include "platform/ui/LazyDialog.h"

#include <QStringList>

namespace shell::ui {

class TFPlaceholder : public platform::LazyDialog, public platform::StandInFields
{
public:
    TFPlaceholder(core::AppContext &ctx, const QString &className, const QString &caption,
                  const QStringList &fields = {}, QWidget *parent = nullptr);

    const QString &className() const { return m_className; }
    void Set_Lang() {}
    void FormShow() { ensureBuilt(); }
    bool declaresField(const char *name) const override;

protected:
    void buildControls() override;

private:
    core::AppContext &m_ctx;
    QString m_className;
    QStringList m_fields;
};

} // namespace shell::ui
