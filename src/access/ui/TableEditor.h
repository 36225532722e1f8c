#pragma once
// The common frame of the access-table editors: title panel, one grid per
// direction (in tabs when there are several), the row buttons, loading the
// file at every opening, the check and the rewrite of the whole file on OK.
// An editor is an EditorDesc plus its own check; hooks serve what goes beyond.
// The controls are built on first show or at the first call that needs them.

#include "access/EditorDesc.h"
#include "access/TableFile.h"
#include "platform/ui/LazyDialog.h"

#include <QVector>

class QPushButton;
class QTabWidget;

namespace platform {
class ButtonPanel;
class TitlePanel;
}

namespace core {
struct AppContext;
}

namespace access {

class AccessGrid;

class TableEditor : public platform::LazyDialog
{
    Q_OBJECT
public:
    TableEditor(core::AppContext &ctx, const EditorDesc &desc, QWidget *parent = nullptr);
    ~TableEditor() override;

    void Set_Lang();
    void FormShow();
    // Runs the editor's check; on the first failing rule shows its message.
    bool Controllo_dati();

    // The buttons' handlers; an editor whose rows behave otherwise overrides them.
    virtual void Btn_OKClick();
    virtual void Btn_DelRowClick();
    virtual void Btn_InsRowClick();
    virtual void Btn_CopyRowClick();
    virtual void Btn_PasteRowClick();

    const EditorDesc &desc() const { return m_desc; }
    int gridCount() const { return int(m_desc.grids.size()); }
    AccessGrid *grid(int i) const;
    // The grid of the active tab (the only grid without tabs).
    AccessGrid *activeGrid() const;
    QTabWidget *pageControl() const;
    const OpenSetup &setup() const { return m_setup; }
    QString filePath() const;
    QVector<const TableData *> tables() const;
    CheckInput checkInput() const;

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    // After the controls were built and their texts set.
    virtual void afterBuild() {}
    // After the file was loaded at opening.
    virtual void afterLoad() {}
    // A double click on a data cell of a grid.
    virtual void cellDoubleClicked(int gridIndex, int row, int col);
    // The user picked an item of a list cell.
    virtual void comboChanged(int gridIndex, int row, int col, const QString &text);
    // The user changed a cell (typed text, a ticked box, a picked item).
    virtual void cellChanged(int gridIndex, int row, int col);
    // Delete Row or Insert Row moved the rows of a grid at a row (grid numbering).
    virtual void rowDeleted(int gridIndex, int row);
    virtual void rowInserted(int gridIndex, int row);
    // OK after the check and the questions: writes the editor's file; false
    // with the reason when it could not.
    virtual bool writeFiles(QString *error);
    // The tables differ from what the opening loaded.
    bool hasUnsavedEdits() const override;
    QString discardQuestion() const override;

    core::AppContext &m_ctx;

private:
    // The const accessors build on demand too: building changes no state they report.
    void ensureBuiltConst() const { const_cast<TableEditor *>(this)->ensureBuilt(); }
    bool rowsAfterEmptyKey() const;

    EditorDesc m_desc;
    OpenSetup m_setup;
    QVector<AccessGrid *> m_grids;
    QTabWidget *m_pages = nullptr;
    platform::TitlePanel *P_Title = nullptr;
    platform::ButtonPanel *P_Button = nullptr;
    QVector<QPushButton *> m_buttons;
    TableReadResult m_read;
    QVector<TableData> m_loaded; // the tables as the opening left them
};

} // namespace access
