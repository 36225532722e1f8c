#pragma once
// "Set Communication": the editor of the general and communication
// parameters of the build's model, stored as ParGen.xml.

#include "core/AppContext.h"
#include "parameters/ParGenKeys.h"
#include "parameters/ParGenLayout.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace parameters {

// The controls are built on first need (shown, or a call that reads or sets
// them), not at creation: the program creates every window at start. Every
// public entry point that uses them builds them first.
class TFParGen : public QDialog
{
    Q_OBJECT

public:
    explicit TFParGen(core::AppContext &ctx, QWidget *parent = nullptr);

    // Before the controls exist only the title changes: they take the
    // language current when they are built.
    void Set_Lang();
    // Fills the fields from ParGen.xml, or with the defaults for a new project.
    void FormShow();

    // The layout for the model and the current choices.
    void RePosition_Objects();
    // Every group unfolded.
    void Collapse_Expand_Creation();
    // Fold and unfold; a sender that is no fold button only runs the layout.
    void Btn_GB_Collapse(QObject *sender);
    void Btn_GB_Expande(QObject *sender);

    // Reactions to a change of a field (edits and lists) and of a switch.
    void On_Change(QObject *sender);
    void On_Click(QObject *sender);

    void Btn_OK_Click();
    void Btn_Cancel_Click();

    // The PROFINET output bytes of the M-Bus gateway's devices (model 1002);
    // nothing, with a message, when the count cannot be made.
    std::optional<int> Used_Bytes_Configuration(QString *error = nullptr);

    // The fields as values by key; the MS/TP description switch under
    // DescLimitMstpField.
    ParGenValues fieldValues() const;
    // Sets one field as the program does: no reaction runs.
    void setFieldValue(const QString &key, const QString &value);
    // Sets the fields of the keys in order and runs the reactions that a
    // program-set value has: the layout after the BACnet type, On_Click for a
    // switch whose state changes.
    void loadFieldValues(const ParGenValues &values, const QStringList &keys);

    QWidget *control(const QString &name) const;
    QGroupBox *groupBox(Box box) const;

    void setVisible(bool visible) override;

    // Form fields.
    std::array<bool, BoxCount> GB_Visible;
    bool Is_Change = false;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Builds the controls once (FormCreate). Const so that the const
    // accessors can build: to a caller the controls always exist.
    void ensureControls() const;
    void FormCreate();
    void FormActivate();
    void buildControls();
    void fillLists();
    void setDefaultsOnCreation();
    void KeyPress(QLineEdit *field, QKeyEvent *event, bool *consumed);
    // Unfolds the box of the key's field and puts the focus on the field.
    void showField(const QString &key);
    void fitToScreen();
    void autoCalcClicked(bool loading);
    LayoutState layoutState() const;
    QString label(int entry) const;

    core::AppContext &m_ctx;
    const int m_model;
    // The file on disk could not be read as a parameter file: OK asks
    // before replacing it.
    bool m_foreignFile = false;
    std::array<QGroupBox *, BoxCount> m_boxes{};
    std::array<QPushButton *, BoxCount> m_collapse{};
    std::array<QPushButton *, BoxCount> m_expand{};
    QVector<QWidget *> m_controls; // parallel to controlTable()
    QHash<QString, QWidget *> m_byName;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    // Everything above OK and Cancel lies on m_page, which scrolls when the
    // computed window is taller than the screen.
    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QSize m_computedSize;
    int m_buttonsTop = 0;
    bool m_built = false;
    bool m_typeBoxFoldedOnce = false;
    bool m_loading = false;
    int m_bacnetCaptionEntry = 128;
};

} // namespace parameters
