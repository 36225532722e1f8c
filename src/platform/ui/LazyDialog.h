#pragma once
// A dialog that builds its controls the first time it is shown, or at the
// first public call that needs them, so that creating it at start costs next
// to nothing: the program creates every window at start. A window derives
// from it, builds its controls in buildControls() and calls ensureBuilt() at
// the top of each public call that touches a control. Its Set_Lang sets only
// the title while the window is not built; building applies the texts.
// Cancel, Escape and the close box all end the dialog through reject(): a
// window that holds edits closing would drop asks first, and No keeps it open.

#include <QDialog>

#include <functional>

namespace platform {

class LazyDialog : public QDialog
{
public:
    using QDialog::QDialog;

    bool isBuilt() const { return m_built; }
    // Builds the controls once.
    void ensureBuilt();
    // Builds before showing, so that the new controls are shown with the window.
    void setVisible(bool visible) override;
    // Asks before dropping edits (hasUnsavedEdits) while the window is shown.
    void reject() override;

protected:
    virtual void buildControls() = 0;
    // True while the window holds edits that closing it would drop.
    virtual bool hasUnsavedEdits() const { return false; }
    // The question asked then; Yes closes the window.
    virtual QString discardQuestion() const { return QString(); }

private:
    bool m_built = false;
};

// The one rule of every editor's Cancel, Escape and close box: a window that
// is shown and holds edits closes only after Yes to the question, whose
// default button and Escape keep the window open (confirmDrop). A text
// still open in a table cell's editor is taken into its table first, as
// leaving the cell would, so that it counts as an edit.
bool mayDropEdits(QWidget *window, const std::function<bool()> &hasEdits, const QString &question);

} // namespace platform
