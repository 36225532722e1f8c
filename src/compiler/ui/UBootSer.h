#pragma once
// The serial update dialog of models 1 and 20 on BACnet MS/TP: guides the
// user through the converter's boot mode, lets them choose the serial port
// and the transfers, and starts the serial updater.

#include "core/AppContext.h"
#include "platform/ProgramRunner.h"
#include "platform/ui/LazyDialog.h"

#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform {
class ButtonPanel;
class TitlePanel;
} // namespace platform

namespace compiler {

struct UpdateOptionBoxes;
struct UpdaterOutput;

// Its controls are made on first show.
class TFBootSer : public platform::LazyDialog
{
    Q_OBJECT
public:
    explicit TFBootSer(core::AppContext &ctx, QWidget *parent = nullptr);
    ~TFBootSer() override;

    void Set_Lang();
    void FormShow();

    // The device paths that the port list tries instead of the system's
    // ports (tests); an empty list finds no port.
    void setPortCandidates(const QStringList &candidates);

    void update_ComPort();
    void Btn_NextClick();
    void Btn_UpdateClick();

    // How long the dialog waits for the updater (tests shorten it).
    platform::RunnerLimits updaterLimits;

    // 1 while stage 2 (the options) is shown, else 0.
    int stage() const { return m_stage; }

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void showStage(int stage);

    core::AppContext &m_ctx;
    int m_stage = 0;
    std::optional<QStringList> m_candidates;

    platform::TitlePanel *P_Title = nullptr;
    QLabel *L_Steps1 = nullptr;
    QLabel *L_Steps2 = nullptr;
    QLabel *L_Steps3 = nullptr;
    QLabel *L_Steps4 = nullptr;
    QLabel *L_Steps5 = nullptr;
    QComboBox *CB_Com = nullptr;
    QPushButton *Btn_COM_List = nullptr;
    std::unique_ptr<UpdateOptionBoxes> m_options; // L_Options and the four CB_ boxes
    std::unique_ptr<UpdaterOutput> m_output;      // M_Output
    platform::ButtonPanel *P_Button = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Next = nullptr;
    QPushButton *Btn_Update = nullptr;
};

} // namespace compiler
