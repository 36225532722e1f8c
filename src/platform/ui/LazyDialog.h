#pragma once
// A dialog that builds its controls the first time it is shown, or at the
// first public call that needs them, so that creating it at start costs next
// to nothing: the program creates every window at start. A window derives
// from it, builds its controls in buildControls() and calls ensureBuilt() at
// the top of each public call that touches a control. Its Set_Lang sets only
// the title while the window is not built; building applies the texts.

#include <QDialog>

namespace platform {

class LazyDialog : public QDialog
{
public:
    using QDialog::QDialog;

    bool isBuilt() const { return m_built; }
    // Builds the controls once.
    void ensureBuilt();

protected:
    virtual void buildControls() = 0;
    void showEvent(QShowEvent *event) override;

private:
    bool m_built = false;
};

} // namespace platform
