#include "compiler/ui/UBootSer.h"

#include "compiler/SerialUpdate.h"
#include "compiler/ui/UpdateDialogParts.h"
#include "platform/SerialPorts.h"
#include "platform/ProgramRunner.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace compiler {

TFBootSer::TFBootSer(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FBootSer"));
    setFixedSize(350, 233);
    Set_Lang();
}

TFBootSer::~TFBootSer() = default;

void TFBootSer::buildControls()
{
    P_Title = updateTitlePanel(this, m_ctx.Product_Code());
    L_Steps1 = updateLabel(this, "L_Steps1", 16, 75, 320, 18);
    L_Steps2 = updateLabel(this, "L_Steps2", 36, 93, 300, 18);
    L_Steps3 = updateLabel(this, "L_Steps3", 36, 112, 300, 18);
    L_Steps4 = updateLabel(this, "L_Steps4", 36, 131, 300, 18);
    L_Steps5 = updateLabel(this, "L_Steps5", 36, 176, 300, 18);

    // Choose only: the port handed on is always a listed device path.
    CB_Com = new QComboBox(this);
    CB_Com->setObjectName(QStringLiteral("CB_Com"));
    CB_Com->setEditable(false);
    CB_Com->setGeometry(54, 151, 145, 22);
    Btn_COM_List = new QPushButton(this);
    Btn_COM_List->setObjectName(QStringLiteral("Btn_COM_List"));
    Btn_COM_List->setAutoDefault(false);
    Btn_COM_List->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Btn_COM_List->setGeometry(209, 148, 27, 27);

    m_options = std::make_unique<UpdateOptionBoxes>(this);
    m_output = std::make_unique<UpdaterOutput>(this, m_ctx);
    const UpdateButtons buttons(this);
    P_Button = buttons.P_Button;
    Btn_Cancel = buttons.Btn_Cancel;
    Btn_Update = buttons.Btn_Update;
    Btn_Next = buttons.Btn_Next;

    connect(Btn_COM_List, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { update_ComPort(); }); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_NextClick(); }); });
    connect(Btn_Update, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_UpdateClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
    showStage(0);
}

void TFBootSer::Set_Lang()
{
    setWindowTitle(m_ctx.lang(73));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(74));
    L_Steps1->setText(m_ctx.lang(75));
    L_Steps2->setText(m_ctx.lang(76));
    L_Steps3->setText(m_ctx.lang(77));
    L_Steps4->setText(m_ctx.lang(78));
    L_Steps5->setText(m_ctx.lang(79));
    Btn_COM_List->setToolTip(m_ctx.lang(80));
    m_options->L_Options->setText(m_ctx.lang(81));
    m_options->CB_Firmware->setText(m_ctx.lang(82));
    m_options->CB_Read_Firm->setText(m_ctx.lang(83));
    m_options->CB_Conf->setText(m_ctx.lang(84));
    m_options->CB_Read_Conf->setText(m_ctx.lang(85));
    Btn_Cancel->setText(m_ctx.lang(86));
    Btn_Next->setText(m_ctx.lang(87));
    Btn_Update->setText(m_ctx.lang(88));
}

void TFBootSer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from the window system (restoring a minimised window) keeps
    // the stage reached.
    if (!event->spontaneous())
        FormShow();
}

void TFBootSer::FormShow()
{
    ensureBuilt();
    update_ComPort();
    showStage(0);
    m_output->hide();
}

void TFBootSer::setPortCandidates(const QStringList &candidates)
{
    m_candidates = candidates;
}

void TFBootSer::update_ComPort()
{
    ensureBuilt();
    QStringList ports;
    if (!m_candidates)
        ports = platform::Enum_COM_Ports();
    else if (!m_candidates->isEmpty())
        ports = platform::Enum_COM_Ports(*m_candidates);
    CB_Com->clear();
    for (const QString &path : ports)
        CB_Com->addItem(QFileInfo(path).fileName(), path);
    CB_Com->setCurrentIndex(ports.isEmpty() ? -1 : 0);
}

void TFBootSer::showStage(int stage)
{
    m_stage = stage;
    const bool first = stage == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{L_Steps1, L_Steps2, L_Steps3, L_Steps4, L_Steps5, CB_Com,
                                                       Btn_COM_List, Btn_Cancel, Btn_Next})
        w->setVisible(first);
    m_options->setVisible(!first);
    Btn_Update->setVisible(!first);
}

void TFBootSer::Btn_NextClick()
{
    ensureBuilt();
    if (CB_Com->currentIndex() < 0) {
        platform::DialogService::instance().error(this, m_ctx.lang(89));
        return;
    }
    showStage(1);
}

void TFBootSer::Btn_UpdateClick()
{
    ensureBuilt();
    if (!m_output->mayStart())
        return;
    const QString port = CB_Com->currentData().toString();
    const auto arguments = serialUpdaterArguments(m_ctx.Product_Type, port, m_options->options(), m_ctx.paths);
    if (!arguments || port.isEmpty())
        return;
    if (!writesSomething(m_ctx.Product_Type, m_options->options())) {
        platform::DialogService::instance().error(this, m_ctx.lang(1575));
        return;
    }
    const QString missing = missingImagesMessage(
        m_ctx.lang(1536), m_options->options().firmware ? QStringList{serialFirmwareImage(m_ctx.paths)} : QStringList());
    if (!missing.isEmpty()) {
        platform::DialogService::instance().error(this, missing);
        return;
    }
    const QString program = serialUpdaterProgram(m_ctx.paths.Exe_Dir);
    m_output->run(program, *arguments, updaterLimits);
}

} // namespace compiler
