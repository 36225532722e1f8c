#pragma once
// "M-Bus Network": the editor of the meters (nodes) of models 1, 20 and 21
// and the variables read from each, stored as M_Bus.xml. The checks and the
// records made from the pages live in mbus/MBusEditorChecks.

#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusNetwork.h"

#include <QDialog>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
struct AppContext;
}
namespace access {
class TFBACnet_Eng_Unit;
}
namespace platform {
class TitlePanel;
}

namespace mbus {

class TFNewIDNode;

// The controls are built when the window is first shown (or a public call
// needs them), and the tree is filled at each show, so creating the window
// at program start costs nothing.
class TFMeter_Bus : public QDialog
{
    Q_OBJECT

public:
    explicit TFMeter_Bus(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    // Reads M_Bus.xml into the tree and the list.
    void FormShow();
    // The tree's selection changed or was clicked.
    void TWClick();
    void Aggiorna_Label();
    void Btn_NodeClick();
    void Btn_VarClick();
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_ImportClick();
    // The tree's context menu.
    void Copy_VariableClick();
    void Paste_VariableClick();
    void Copy_NodeClick();
    void Paste_NodeClick();
    void Delete_ItemsClick();

    // The default engineering unit of a Type of Data and a VIFE position.
    static int Found_BACnet_EngUnits(int ToD, int VIFE);

    // The program's one unit picker; without one the window makes its own.
    void setUnitPicker(access::TFBACnet_Eng_Unit *picker) { m_picker = picker; }
    // The program's one new-node dialog; without one the window makes its own.
    void setNewIdDialog(TFNewIDNode *dialog) { m_newId = dialog; }

    // A named control (built first).
    QWidget *control(const QString &name) const;
    QTreeWidget *tree() const;
    const MBusNetwork &network() const { return Nodi_List; }
    MBusSelection selection() const { return m_sel; }

    bool Is_Change = false;
    // The copies live as long as the window, across shows and projects.
    std::optional<TVariabile> Copy_Var;
    std::optional<TNodo> Copy_Node;

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { Add, Modify };

    void ensureControls() const;
    void buildControls();
    QWidget *buildNodePage();
    QWidget *buildWiredPanel();
    QWidget *buildWirelessPanel();
    QWidget *buildVariablePage();
    void connectReactions();
    template <typename W>
    W *make(QWidget *parent, const char *name, int textEntry = -1);
    QLabel *textLabel(QWidget *parent, const char *name, int entry);

    NodeEntry nodeEntry() const;
    void showNode(const NodeEntry &e);
    VarEntry varEntry() const;
    void showVariable(const VarEntry &e);
    // A page holds what was typed since it showed the network or was applied.
    bool nodePageTyped() const;
    bool variablePageTyped() const;
    // ADD/MODIFY NODE and ADD/MODIFY VARIABLE: the page through its check,
    // refused with its message; true when applied.
    bool applyNodePage();
    bool applyVariablePage();
    // OK (and a move to another item of the tree): a page typed in Modify
    // mode is applied, one typed in Add mode is asked about; false when the
    // window stays open (the tree stays on its item).
    enum class Leaving { Ok, Item };
    bool takeTypedPages(Leaving leaving);
    // The network shown differs from what is saved: changed or typed.
    bool showsUnsaved() const;
    // The node and variable of a tree item.
    MBusSelection selectionOf(QTreeWidgetItem *item) const;
    // The tree moved from previous to its current item: the pages typed for
    // the item left are taken first, or the tree goes back to it.
    void followTree(QTreeWidgetItem *previous);
    // The tree on the item (current and selected), without a reaction.
    void keepTreeOn(QTreeWidgetItem *item);
    void setVariableLayout(int varListType);
    void followMBusType();
    void followVariableLists();
    void applyModes();
    void setDefaultUnit(bool fromTypeOfData);
    void pickUnit();
    void clearNetwork();
    void followCopies();
    QAction *menuAction(const char *name, int entry, void (TFMeter_Bus::*slot)());
    // A page's refusal; a description refused as a name is named with its character.
    void error(int entry, const QString &description = QString());
    // Characters of an object name in the device, by ParGen.xml.
    int nameLength() const;

    core::AppContext &m_ctx;
    const int m_model;
    bool m_built = false;
    bool m_readFailed = false;
    bool m_byPosition = false;
    Mode m_nodeMode = Mode::Add;
    Mode m_varMode = Mode::Add;
    MBusNetwork Nodi_List;
    MBusSelection m_sel;
    // The pages as they showed the network or were last applied.
    NodeEntry m_shownNode;
    VarEntry m_shownVar;
    access::TFBACnet_Eng_Unit *m_picker = nullptr;
    TFNewIDNode *m_newId = nullptr;
    // Controls whose text is a language entry.
    std::vector<std::pair<QObject *, int>> m_texts;

    platform::TitlePanel *P_Title = nullptr;
    QTreeWidget *TW = nullptr;
    QTreeWidgetItem *NODE_ORIG = nullptr;
    QTabWidget *PC = nullptr;
    QWidget *TS_Nodes = nullptr;
    QWidget *TS_Variables = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Import = nullptr;
    QAction *Paste_Variable = nullptr;
    QAction *Paste_Node = nullptr;

    // "Nodes" page.
    QFormLayout *m_nodeForm = nullptr;
    QComboBox *CB_Select_Device = nullptr;
    QCheckBox *CB_Enable_Node = nullptr;
    QLineEdit *E_Node_Desc = nullptr;
    QComboBox *CB_MBus_Type = nullptr;
    QWidget *P_Wired = nullptr;
    QRadioButton *RB_Primary = nullptr;
    QRadioButton *RB_Secondary = nullptr;
    QLineEdit *E_ID_Primary = nullptr;
    QLineEdit *E_ID_Secondary = nullptr;
    QCheckBox *CB_Node_State = nullptr;
    QComboBox *CB_NS_VarType = nullptr;
    QCheckBox *CB_Ident_Num = nullptr;
    QComboBox *CB_Swap = nullptr;
    QCheckBox *CB_BCDtoINT_IN = nullptr;
    QCheckBox *CB_Send_SNK = nullptr;
    QCheckBox *CB_Reset_App = nullptr;
    QComboBox *CB_Var_List_Type = nullptr;
    QComboBox *CB_Cut_After = nullptr;
    QWidget *P_wMBus = nullptr;
    QLineEdit *E_wMBus_ManID = nullptr;
    QLineEdit *E_wMBus_Add = nullptr;
    QLineEdit *E_wMBus_Ver = nullptr;
    QLineEdit *E_wMBus_DevType = nullptr;
    QCheckBox *CB_wMBus_En_Key = nullptr;
    std::array<QLineEdit *, 16> E_Key{};
    QCheckBox *CB_wNode_State = nullptr;
    QComboBox *CB_wNS_VarType = nullptr;
    QCheckBox *CB_wIdent_Num = nullptr;
    QCheckBox *CB_wBCDtoINT_IN = nullptr;
    QComboBox *CB_wSwap = nullptr;
    QComboBox *CB_wVar_List_Type = nullptr;
    QPushButton *Btn_Node = nullptr;

    // "Variables" page.
    QFormLayout *m_varForm = nullptr;
    QCheckBox *CB_Enable_Var = nullptr;
    QLineEdit *E_Var_Desc = nullptr;
    QComboBox *CB_Type_Of_Data = nullptr;
    QLineEdit *E_VIF_ASCII = nullptr;
    QComboBox *CB_Function_Field = nullptr;
    QComboBox *CB_Dimension = nullptr;
    QLineEdit *E_Length = nullptr;
    QComboBox *CB_Unit = nullptr;
    QLineEdit *E_Storage_Number = nullptr;
    QLineEdit *E_Tariff = nullptr;
    QComboBox *CB_VIFE = nullptr;
    QCheckBox *CB_BCDtoINT = nullptr;
    QLineEdit *E_Position = nullptr;
    QLineEdit *E_EngUnit = nullptr;
    QPushButton *Btn_EngUnit = nullptr;
    QComboBox *CB_BACnet_DataType = nullptr;
    QComboBox *CB_Post_Operation = nullptr;
    QPushButton *Btn_Var = nullptr;
};

} // namespace mbus
