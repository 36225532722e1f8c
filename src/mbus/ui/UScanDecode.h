#pragma once
// "Scan & Decode": scans a live M-Bus through the gateway (or, for the
// wireless model, listens to wireless meters), shows what was found and
// saves it as the project's M_Bus.xml. The scan worker TR_ScanDecode does
// the scanning on its own thread; a one-second timer follows its InScan.

#include "core/AppContext.h"
#include "mbus/MBusScanDecode.h"
#include "platform/ui/LazyDialog.h"

#include <QVector>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class TitlePanel;
}

namespace mbus {

struct TSaveConfXML;
struct NetworkFile;

class TFInsertKeyWireless;
class TFModbusStartAdd_SD;
class TFScanModbusStart;

class TFScanDecode : public platform::LazyDialog
{
    Q_OBJECT
    Q_PROPERTY(int XML_Code_Dev MEMBER XML_Code_Dev)
    Q_PROPERTY(QString FileName_MBus MEMBER FileName_MBus)
    Q_PROPERTY(int Form_Type MEMBER Form_Type)

public:
    explicit TFScanDecode(core::AppContext &ctx, QWidget *parent = nullptr);
    ~TFScanDecode() override;

    // Set by the main window before each show.
    int XML_Code_Dev = 0;   // dialect of the saved file
    QString FileName_MBus;  // path of M_Bus.xml
    int Form_Type = 0;      // 1: wireless M-Bus offered

    // The main window's scan results, and the worker's options (tests:
    // timings and ports); both before the first show.
    void setScanResults(ScanResults &results, const ScanOptions &options = {});
    void setOptionDialogs(TFInsertKeyWireless *key, TFScanModbusStart *start, TFModbusStartAdd_SD *startAdd);

    void Set_Lang();
    void FormShow();
    void Btn_StartClick();
    void Btn_StopClick();
    void Btn_AbortClick();
    void Btn_NewClick();
    // Save Conf. (0) and Save Node Add. Conf. (1).
    void Save_Conf(int saveType);
    void ASG_WirelessDblClick(int row);

    // Window state 1..5: options, wired scan, wired results, listening, listening ended.
    int Form_Style() const { return m_formStyle; }
    TMBusScanDecode *TR_ScanDecode() const { return m_worker.get(); }

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildOptions(QWidget *page);
    void buildResults(QWidget *page);
    void layoutOptions();
    void setFormStyle(int style);
    bool wirelessMethod() const;
    QString gatewayAddress() const;
    void readGatewayAddress();
    void T_InScanTimer();
    void Show_Scan_Progress(int run, int Kind, quint32 ID, int Found, int ScanKind);
    void Show_Wireless_Slave(int run, const WirelessRow &row);
    void startWired();
    // Says why the worker refused a start: a port held by another program
    // by its number, any other reason as the worker gives it.
    void reportRefusedStart();
    // Client height as designed: higher with the scan-method box.
    int designHeight() const;
    void startWireless();
    void clearWireless();
    void buildWiredTree();
    void showWirelessSlave(int index);
    void treeItemChanged(QTreeWidgetItem *item, bool wireless);
    QStringList startAddressIds() const;
    // Before saving: the slaves left out are named. Adding to M_Bus.xml
    // leaves out those whose meter a node of the file already reads
    // (in.Skip, from the file as in.Read holds it), since a second node of one meter is refused by the editor's
    // OK and the compile; a listen leaves out each entry that a later one
    // shows to be the same meter. Nothing left to save saves nothing
    // (false) and says so.
    bool leaveOutKnownSlaves(const TSlaveList &wired, const TSlaveWList &wireless, TSaveConfXML &in);
    // The question before writing into an existing M_Bus.xml: what Yes, No
    // and Cancel do and how many nodes the network file holds; a file that
    // cannot be read, why, and whether to replace it (No keeps it). The
    // answer as TSaveConfXML::Append (1 add, 0 replace); nothing: no save.
    std::optional<int> askAddOrReplace(const NetworkFile &file);
    // The Cut After frames, 1..250; anything else is refused with a message.
    std::optional<int> cutAfter();
    // False, with a message naming them, when records cannot be stored.
    bool storableRecords(const TSlaveList &wired, const TSlaveWList &wireless, const TSaveConfXML &in);
    // Names the slaves a scan by secondary address stores by their primary one.
    void tellPrimaryInstead(const TSlaveList &wired, const TSaveConfXML &in);

    core::AppContext &m_ctx;
    ScanResults m_ownResults;
    ScanResults *m_results = &m_ownResults;
    ScanOptions m_options;
    std::unique_ptr<TMBusScanDecode> m_worker;
    TFInsertKeyWireless *m_keyDialog = nullptr;
    TFScanModbusStart *m_startDialog = nullptr;
    TFModbusStartAdd_SD *m_startAddDialog = nullptr;
    int m_formStyle = 1;
    int m_wirelessIndex = -1;      // slave shown in the wireless tree
    QVector<bool> m_wirelessCripted; // per grid row, the meter's last telegram was enciphered

    QTimer *T_InScan = nullptr;
    platform::TitlePanel *P_Title = nullptr;
    QGroupBox *GB_ScanMethod = nullptr;
    QRadioButton *RB_Wired = nullptr;
    QRadioButton *RB_Wireless = nullptr;
    QGroupBox *GB_ScanBy = nullptr;
    QRadioButton *RB_Primary = nullptr;
    QRadioButton *RB_Secondary = nullptr;
    QGroupBox *GB_Hardware = nullptr;
    QRadioButton *RB_Ethernet = nullptr;
    QRadioButton *RB_Serial = nullptr;
    QGroupBox *GB_IP = nullptr;
    QLineEdit *E_IP[4] = {};
    QLabel *L_Port = nullptr;
    QLineEdit *E_Port = nullptr;
    QGroupBox *GB_MBusPar = nullptr;
    QLabel *L_Baudrate = nullptr;
    QComboBox *CB_Baudrate = nullptr;
    QLabel *L_Parity = nullptr;
    QComboBox *CB_Parity = nullptr;
    QLabel *L_Mode = nullptr;
    QComboBox *CB_Mode = nullptr;
    QLabel *L_Radio_Channel = nullptr;
    QComboBox *CB_Radio_Channel = nullptr;
    QGroupBox *GB_Options = nullptr;
    QCheckBox *CK_AppReset = nullptr;
    QCheckBox *CK_SNDNKE = nullptr;
    QLabel *L_CutAfter = nullptr;
    QLineEdit *E_CutAfter = nullptr;
    QCheckBox *CK_FixCField = nullptr;
    QComboBox *CB_FixCField = nullptr;
    QLabel *L_Progress = nullptr;
    QLabel *L_Devices = nullptr;
    QListWidget *LB_Devices = nullptr;
    QLabel *L_NumSlaves = nullptr;
    QLabel *L_NumSlavesValue = nullptr;
    QTreeWidget *TV_Wired = nullptr;
    QWidget *P_Wireless = nullptr;
    QTableWidget *ASG_Wireless = nullptr;
    QTreeWidget *TV_Wireless = nullptr;
    QPushButton *Btn_Start = nullptr;
    QPushButton *Btn_Stop = nullptr;
    QPushButton *Btn_Abort = nullptr;
    QPushButton *Btn_New = nullptr;
    QPushButton *Btn_Save = nullptr;
    QPushButton *Btn_SaveNodeAdd = nullptr;
};

} // namespace mbus
