#pragma once
// The Ethernet update dialog: checks with ping that the converter answers,
// then writes the updater's parameter file or command line and starts the
// model's updater.

#include "compiler/EthernetUpdate.h"
#include "compiler/PingCheck.h"
#include "core/AppContext.h"
#include "platform/ProgramRunner.h"

#include "platform/ui/LazyDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class ButtonPanel;
class TitlePanel;
} // namespace platform

namespace compiler {

struct UpdateOptionBoxes;
struct UpdaterOutput;

class TFBootTCP : public platform::LazyDialog
{
    Q_OBJECT
    // Set by the main window before the dialog is shown.
    Q_PROPERTY(int BACnetType MEMBER BACnetType)
public:
    explicit TFBootTCP(core::AppContext &ctx, QWidget *parent = nullptr);
    ~TFBootTCP() override;

    void Set_Lang();
    void FormShow();

    // The project's BACnet_Type, set before the dialog is shown.
    int BACnetType = 0;
    // The last ping check found the converter at the address now typed.
    bool Esegui_Ping = false;

    // Replaces the prober and the clock of the ping check (tests); the
    // system's own are made when the controls are built.
    void setPingParts(std::unique_ptr<platform::EchoProber> prober, std::unique_ptr<platform::Clock> clock);
    PingCheck &pingCheck();

    // The button handlers.
    void LbButton1Click(); // Ping
    void LbButton2Click(); // Next
    void LbButton4Click(); // Execute Update Firmware

    // How long the dialog waits for the updater (tests shorten it).
    platform::RunnerLimits updaterLimits;

    // 1 while stage 2 (the options) is shown, else 0.
    int stage() const { return m_stage; }

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void showStage(int stage);
    void onPingFinished(PingCheck::Result result, const QString &reason);
    void clearPingResult();
    void showPingText(const QString &text, bool good);
    std::optional<QString> typedAddress() const;

    core::AppContext &m_ctx;
    int m_stage = 0;
    QString m_pingedAddress;
    bool m_addressEdited = false;

    std::unique_ptr<platform::EchoProber> m_prober;
    std::unique_ptr<platform::Clock> m_clock;
    std::unique_ptr<PingCheck> m_check;

    platform::TitlePanel *P_Title = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *L_Ping = nullptr;
    QPushButton *Btn_Ping = nullptr;
    QLabel *LPing = nullptr;
    std::unique_ptr<UpdateOptionBoxes> m_options; // L_Options and the four CB_ boxes
    std::unique_ptr<UpdaterOutput> m_output;      // M_Output
    platform::ButtonPanel *P_Button = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Next = nullptr;
    QPushButton *Btn_Update = nullptr;
};

} // namespace compiler
