#include "compiler/ui/UBootTCP.h"

#include "compiler/ui/UpdateDialogParts.h"

#include "compiler/CompileBanks.h"
#include "compiler/CompileError.h"
#include "platform/ProgramRunner.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace compiler {

namespace {

QPushButton *button(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(x, y, w, h);
    return b;
}

// A typed "." moves to the next address field instead of being entered.
class DotToNext : public QObject
{
public:
    DotToNext(QLineEdit *next, QObject *parent) : QObject(parent), m_next(next) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
            if (m_next->isEnabled() && m_next->isVisible())
                m_next->setFocus();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_next;
};

} // namespace

TFBootTCP::TFBootTCP(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FBootTCP"));
    setFixedSize(350, 233);
    setWindowTitle(m_ctx.lang(57));
}

void TFBootTCP::buildControls()
{
    core::AppContext &ctx = m_ctx;
    P_Title = updateTitlePanel(this, ctx.Product_Code());

    L_IP_Address = updateLabel(this, "L_IP_Address", 16, 58, 320, 18);
    const auto edit = [this](const char *name, int x) {
        auto *e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, 80, 40, 22);
        connect(e, &QLineEdit::textEdited, this, [this] {
            m_addressEdited = true;
            clearPingResult();
        });
        return e;
    };
    E_IP1 = edit("E_IP1", 16);
    Label2 = updateLabel(this, "Label2", 58, 82, 8, 18);
    E_IP2 = edit("E_IP2", 66);
    Label3 = updateLabel(this, "Label3", 108, 82, 8, 18);
    E_IP3 = edit("E_IP3", 116);
    Label4 = updateLabel(this, "Label4", 158, 82, 8, 18);
    E_IP4 = edit("E_IP4", 166);
    for (QLabel *dot : {Label2, Label3, Label4})
        dot->setText(QStringLiteral("."));
    E_IP1->installEventFilter(new DotToNext(E_IP2, this));
    E_IP2->installEventFilter(new DotToNext(E_IP3, this));
    E_IP3->installEventFilter(new DotToNext(E_IP4, this));

    L_Ping = updateLabel(this, "L_Ping", 16, 116, 320, 18);
    Btn_Ping = button(this, "Btn_Ping", 16, 138, 75, 25);
    LPing = updateLabel(this, "LPing", 100, 142, 240, 18);
    LPing->setWordWrap(true);
    LPing->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_options = std::make_unique<UpdateOptionBoxes>(this);
    m_output = std::make_unique<UpdaterOutput>(this, ctx);
    const UpdateButtons buttons(this);
    P_Button = buttons.P_Button;
    Btn_Cancel = buttons.Btn_Cancel;
    Btn_Update = buttons.Btn_Update;
    Btn_Next = buttons.Btn_Next;

    connect(Btn_Ping, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { LbButton1Click(); }); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { LbButton2Click(); }); });
    connect(Btn_Update, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { LbButton4Click(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!m_check)
        setPingParts(std::make_unique<platform::IcmpEchoProber>(), std::make_unique<platform::SteadyClock>());
    Set_Lang();
    showStage(0);
}

PingCheck &TFBootTCP::pingCheck()
{
    ensureBuilt();
    return *m_check;
}

TFBootTCP::~TFBootTCP() = default;

void TFBootTCP::setPingParts(std::unique_ptr<platform::EchoProber> prober, std::unique_ptr<platform::Clock> clock)
{
    m_check.reset();
    m_prober = std::move(prober);
    m_clock = std::move(clock);
    m_check = std::make_unique<PingCheck>(*m_prober, *m_clock);
    connect(m_check.get(), &PingCheck::finished, this, &TFBootTCP::onPingFinished);
}

void TFBootTCP::Set_Lang()
{
    setWindowTitle(m_ctx.lang(57));
    if (!isBuilt())
        return; // building applies the texts
    P_Title->L_SW_Desc->setText(m_ctx.lang(57));
    L_Ping->setText(m_ctx.lang(59));
    Btn_Ping->setText(m_ctx.lang(60));
    Btn_Cancel->setText(m_ctx.lang(61));
    Btn_Next->setText(m_ctx.lang(62));
    m_options->L_Options->setText(m_ctx.lang(63));
    m_options->CB_Firmware->setText(m_ctx.lang(64));
    m_options->CB_Read_Firm->setText(m_ctx.lang(65));
    m_options->CB_Conf->setText(m_ctx.lang(66));
    m_options->CB_Read_Conf->setText(m_ctx.lang(67));
    Btn_Update->setText(m_ctx.lang(68));
    L_IP_Address->setText(m_ctx.lang(58) + QLatin1Char(' ') + m_ctx.modelInfo().hardwareCode);
}

void TFBootTCP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from the window system (restoring a minimised window) keeps
    // the stage reached and the ping result.
    if (!event->spontaneous())
        FormShow();
}

void TFBootTCP::FormShow()
{
    ensureBuilt();
    showStage(0);
    m_output->hide();
    LPing->clear();
    QString ip1, ip2, ip3, ip4;
    const QString &last = m_ctx.settings.Last_IP_Address;
    if (!last.isEmpty() && Valid_IP(last, ip1, ip2, ip3, ip4)) {
        E_IP1->setText(ip1);
        E_IP2->setText(ip2);
        E_IP3->setText(ip3);
        E_IP4->setText(ip4);
    }
    L_IP_Address->setText(m_ctx.lang(58) + QLatin1Char(' ') + m_ctx.modelInfo().hardwareCode);
    Esegui_Ping = false;
}

void TFBootTCP::showStage(int stage)
{
    m_stage = stage;
    const bool first = stage == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3,
                                                       Label4, L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        w->setVisible(first);
    m_options->setVisible(!first);
    // A model whose configuration is not compiled here sends only firmware.
    if (hasNoCompilePath(m_ctx.Product_Type)) {
        m_options->CB_Conf->setVisible(false);
        m_options->CB_Read_Conf->setVisible(false);
    }
    Btn_Update->setVisible(!first);
}

std::optional<QString> TFBootTCP::typedAddress() const
{
    return normalisedAddress(E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text());
}

void TFBootTCP::clearPingResult()
{
    Esegui_Ping = false;
    LPing->clear();
}

void TFBootTCP::showPingText(const QString &text, bool good)
{
    QPalette p = LPing->palette();
    p.setColor(QPalette::WindowText, good ? QColor(Qt::darkGreen) : QColor(Qt::red));
    LPing->setPalette(p);
    LPing->setText(text);
    // A long text wraps down to the button panel instead of being cut at the edge.
    LPing->resize(LPing->width(), std::clamp(LPing->heightForWidth(LPing->width()), 18, P_Button->y() - LPing->y()));
}

void TFBootTCP::LbButton1Click()
{
    ensureBuilt();
    if (m_check->isRunning())
        return;
    Esegui_Ping = false;
    LPing->clear();
    const auto address = typedAddress();
    if (!address) {
        showPingText(m_ctx.lang(71), false);
        return;
    }
    m_pingedAddress = *address;
    m_addressEdited = false;
    Btn_Ping->setEnabled(false);
    m_check->start(*address);
}

void TFBootTCP::onPingFinished(PingCheck::Result result, const QString &reason)
{
    Btn_Ping->setEnabled(true);
    // A result for an address that was changed meanwhile says nothing.
    if (m_addressEdited || typedAddress() != std::optional<QString>(m_pingedAddress)) {
        clearPingResult();
        return;
    }
    switch (result) {
    case PingCheck::Result::Found:
        Esegui_Ping = true;
        showPingText(m_ctx.lang(69), true);
        break;
    case PingCheck::Result::NotFound:
        Esegui_Ping = false;
        showPingText(m_ctx.lang(70), false);
        break;
    case PingCheck::Result::Error:
        Esegui_Ping = false;
        showPingText(m_ctx.lang(71) + QStringLiteral(" (") + reason + QLatin1Char(')'), false);
        break;
    case PingCheck::Result::NoSocket:
        // Not the address: the system refuses the socket, and the reason says which setting.
        Esegui_Ping = false;
        showPingText(reason, false);
        break;
    }
}

void TFBootTCP::LbButton2Click()
{
    ensureBuilt();
    const auto address = typedAddress();
    if (!Esegui_Ping || !address) {
        platform::DialogService::instance().error(this, m_ctx.lang(72));
        return;
    }
    showStage(1);
    m_ctx.settings.Last_IP_Address = *address;
}

void TFBootTCP::LbButton4Click()
{
    ensureBuilt();
    if (!m_output->mayStart())
        return;
    const auto address = typedAddress();
    if (!address) {
        platform::DialogService::instance().error(this, m_ctx.lang(71));
        return;
    }
    const int model = m_ctx.Product_Type;
    const core::ProjectPaths &paths = m_ctx.paths;
    const UpdatePath path = updatePath(model);
    if (path == UpdatePath::None)
        return;
    if (!writesSomething(model, m_options->options())) {
        platform::DialogService::instance().error(this, m_ctx.lang(1575));
        return;
    }
    // The updater never starts on an image that is not there.
    const QString missing = missingImagesMessage(m_ctx.lang(1536), firmwareImages(model, m_options->options(), paths));
    if (!missing.isEmpty()) {
        platform::DialogService::instance().error(this, missing);
        return;
    }

    QStringList arguments;
    if (path == UpdatePath::ParameterFile || path == UpdatePath::ParameterFile311) {
        QString refusal;
        std::optional<core::XmlDocument> doc;
        try {
            if (path == UpdatePath::ParameterFile311)
                doc = Compile_XML_Parameter_311(*address, m_options->options(), paths);
            else
                doc = Compile_XML_Parameter(model, BACnetType, *address, m_options->options(), paths,
                                            m_ctx.Language_Table, &refusal);
        } catch (const CompileError &e) {
            // ParGen.xml is read as the compile reads it: what its editor refuses stops the update.
            refusal = e.message();
        }
        if (!doc) {
            platform::DialogService::instance().error(this, refusal);
            return;
        }
        QString error;
        if (!doc->save(parameterFilePath(paths.Exe_Dir), &error)) {
            platform::DialogService::instance().error(this, m_ctx.lang(1569) + QLatin1Char('\n') + error);
            return;
        }
    } else {
        arguments = updaterArguments(model, BACnetType, *address, m_options->options(), paths);
    }
    const QString program = updaterProgram(model, paths.Exe_Dir);
    m_output->run(program, arguments, updaterLimits);
}

} // namespace compiler
