#pragma once
// "BACnet / M-Bus Configuration (DV)": the M-Bus step of the gateway edition
// (models 1001 to 1003). The user picks the converter variant and builds the
// device list from the device templates; OK checks the variant's limits and,
// for model 1002, the PROFINET byte budget, then writes M_Bus_Custom_DV.xml
// (and with the automatic byte count PROFINET_NB_OUT of ParGen.xml). The
// rules live in mbus/GatewayConfiguration.

#include "mbus/GatewayConfiguration.h"
#include "platform/ui/LazyDialog.h"

#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core { struct AppContext; }
namespace platform { class TitlePanel; }
namespace access { class AccessGrid; }

namespace mbus {

class TFTemplate_Creation;

// Its controls are made on first show; each showing reloads the templates,
// the device list and (model 1002) the byte budget.
class TFConf_BAC_MBus_Dorvento : public platform::LazyDialog
{
    Q_OBJECT
public:
    explicit TFConf_BAC_MBus_Dorvento(core::AppContext &ctx, QWidget *parent = nullptr);

    // The program's one template editor, opened by the Template button;
    // without one the window makes its own.
    void setTemplateEditor(TFTemplate_Creation *editor) { m_templateEditor = editor; }

    void Set_Lang();
    void FormShow();

    void Add_Device();
    void Modify_Device();
    void Delete_Device();
    void Btn_OKClick();
    void Btn_TemplateClick();

    // The device row selected in the grid (0-based), -1 when none.
    int selectedDevice() const;
    // A named control (built first).
    QWidget *control(const QString &name);
    access::AccessGrid *deviceGrid();
    access::AccessGrid *variableGrid();

    const QVector<DeviceRow> &devices() const { return Devices_List; }
    const QStringList &templates() const { return List_Template; }

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    // A device added, modified or deleted, or another converter picked, since the opening.
    bool hasUnsavedEdits() const override;
    QString discardQuestion() const override;

private:
    void Update_List_Template();
    void Load_Configuration();
    void askAboutKeptDevices(const QVector<ApartDevice> &apart);
    // Refills the device grid, keeping the selected row or selecting row select (1-based).
    void Update_List_Devices(int select = 0);
    void Update_Data_Node();
    void Update_Vars_List();
    void Update_NumBytes_Used();
    // Node State and Identification Number only where the chosen template
    // has their status rows.
    void Update_Status_Boxes();
    void showEntry(const TDevice_DV &entry);
    TDevice_DV entry() const;
    void afterChange();
    // Models 1002 and 1003: says so when the row's device puts no value on
    // the field bus.
    void warnWithoutValue(qsizetype index);
    bool report(std::optional<access::CheckError> error);

    core::AppContext &m_ctx;
    const int m_model;
    QStringList List_Template;
    QVector<DeviceRow> Devices_List;
    QStringList Hint_ACG1;
    QStringList Hint_ACG2;
    ByteBudget m_budget;
    bool m_listUnreadable = false;  // the device list could not be read at showing
    bool m_filling = false;         // the grids are being refilled by the program
    bool m_changed = false;         // the user changed the list since the opening
    int m_loadedConverter = -1;     // the converter as the opening read it
    TDevice_DV m_shownEntry;        // the entry fields as last shown or applied
    TFTemplate_Creation *m_templateEditor = nullptr;

    platform::TitlePanel *P_Title = nullptr;
    QLabel *L_Select_Conv = nullptr;
    QComboBox *CB_Select_Conv = nullptr;
    QLabel *L_Add_Node = nullptr;
    QLabel *L_Sel_Template = nullptr;
    QComboBox *CB_Sel_Template = nullptr;
    QLabel *L_Description = nullptr;
    QLineEdit *E_Description = nullptr;
    QLabel *L_ID_Type = nullptr;
    QComboBox *CB_ID_Type = nullptr;
    QLabel *L_ID_MBus = nullptr;
    QLineEdit *E_ID_MBus = nullptr;
    QCheckBox *CkB_Node_State = nullptr;
    QCheckBox *CkB_Ide_Number = nullptr;
    QLabel *L_MSB = nullptr;
    QLineEdit *E_MSB = nullptr;
    QLabel *L_SST = nullptr;
    QLineEdit *E_SST = nullptr;
    QLabel *L_Third_Field = nullptr;
    QLineEdit *E_Third_Field = nullptr;
    QPushButton *Btn_Add = nullptr;
    QPushButton *Btn_Modify = nullptr;
    QPushButton *Btn_Delete = nullptr;
    QLabel *L_List_Devices = nullptr;
    access::AccessGrid *ACG1 = nullptr;
    QLabel *L_List_Vars = nullptr;
    access::AccessGrid *ACG2 = nullptr;
    QLabel *L_Bytes_Used = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Template = nullptr;
};

} // namespace mbus
