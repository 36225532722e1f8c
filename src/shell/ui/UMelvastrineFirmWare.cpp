#include "shell/ui/UMelvastrineFirmWare.h"

#include "compiler/ui/UpdateDialogParts.h"
#include "core/XmlDocument.h"
#include "mbus/ui/UScanDecode.h"
#include "platform/ui/DialogService.h"
#include "shell/MainLayout.h"
#include "shell/ProductPage.h"
#include "shell/Projects.h"
#include "shell/Startup.h"
#include "shell/StepCommands.h"
#include "shell/VersionTimer.h"
#include "shell/ui/ExternalCommands.h"
#include "shell/ui/LinkLabel.h"
#include "shell/ui/UAbout.h"
#include "shell/ui/UNew_Project.h"
#include "shell/ui/UOpenConf.h"
#include "shell/ui/USoftOptions.h"
#include "shell/ui/Widgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace shell::ui {

namespace {

constexpr int ClientWidth = 694;

QFont boldFont(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace

TFMelvastrineFirmWare::TFMelvastrineFirmWare(core::AppContext &ctx, const QString &exeDir, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx),
      m_exports(ctx)
{
    setObjectName(QStringLiteral("FMelvastrineFirmWare"));

    // The language table exists, empty, before anything reads it.
    const MainLayout layout = mainLayout(m_ctx.Product_Type);
    buildCommonLayout(layout);
    applyModelLayout(layout);

    Timer_Update = new VersionTimer(
        m_ctx.Product_Type,
        [this](bool newer) { showNewVersionLink(LL_Update, m_ctx.Product_Type, m_ctx.lang(19), newer); }, this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));

    const StartupResult start = runStartupSteps(m_ctx, exeDir);
    Timer_Update->setEnabled(start.timerEnabled);
    if (!start.folderErrors.isEmpty())
        platform::DialogService::instance().error(this, start.folderErrors.join(QLatin1Char('\n')));
    m_fileValues = m_ctx.settings;
    if (!start.settingsError.isEmpty()) {
        // The values read so far are the defaults; the file stays as it is
        // until the user changes a setting.
        m_fileUnreadable = true;
        platform::DialogService::instance().error(this, m_ctx.lang(1534) + QLatin1Char('\n') + start.settingsError);
    }
    if (!start.languageError.isEmpty())
        platform::DialogService::instance().error(this, languageFileMessage(m_ctx, start.languageError));
    if (!start.sharedConfigurations.isEmpty()) {
        platform::DialogService::instance().information(
            this, sharedConfigurationsNotice(m_ctx, start.sharedConfigurations));
        // Remembered at once, so that the notice comes once; a settings file
        // that could not be read is kept as it is.
        if (!m_fileUnreadable)
            Save_Setting();
    }

    const core::ModelInfo &model = m_ctx.modelInfo();
    setWindowTitle(model.windowTitle);
    setLabel(L_SW_Code, model.softwareCode);
    setLabel(L_SW_Desc, model.description);

    showConfigurationLabels();
    Set_Lang();

    m_exports.Ask_GSDML_File_Name = [this](QWidget *) -> std::optional<QString> {
        QDialog *names = windows().dialog(QStringLiteral("TFProfinetFileName"));
        if (!names || platform::DialogService::instance().exec(names) != QDialog::Accepted)
            return std::nullopt;
        return profinetFileName(names);
    };
}

QPushButton *TFMelvastrineFirmWare::addButton(const char *name, int left, int top, int width, int height)
{
    QPushButton *b = makeButton(this, name, left, top, width, height);
    m_buttons.insert(QLatin1String(name), b);
    connect(b, &QPushButton::clicked, this, [this, b] { platform::guarded(this, [this, b] { Btn_Click(b); }); });
    return b;
}

QPushButton *TFMelvastrineFirmWare::addStepButton(const char *name)
{
    QPushButton *b = qstrcmp(name, "Btn_ScanDecode") == 0
                         ? addButton(name, 516, 70, 166, ButtonHeight)
                         : addButton(name, ButtonLeft1, rowTop(1), ButtonWidth, ButtonHeight);
    b->hide();
    return b;
}

QPushButton *TFMelvastrineFirmWare::button(const QString &name)
{
    if (QPushButton *b = m_buttons.value(name))
        return b;
    for (const StepButton &step : stepButtons()) {
        if (name == QLatin1String(step.name)) {
            QPushButton *b = addStepButton(step.name);
            setStepCaption(b);
            return b;
        }
    }
    return nullptr;
}

void TFMelvastrineFirmWare::setStepCaption(QPushButton *button)
{
    const int entry = stepButtonCaptionEntry(button->objectName(), m_ctx.Product_Type);
    button->setText(entry < 0 ? QStringLiteral("EDS File") : m_ctx.lang(entry));
}

void TFMelvastrineFirmWare::buildCommonLayout(const MainLayout &layout)
{
    L_SW_Code = makeLabel(this, "L_SW_Code", 16, 8);
    QFont codeFont = boldFont(L_SW_Code);
    codeFont.setPixelSize(26);
    L_SW_Code->setFont(codeFont);
    setTextColor(L_SW_Code, Qt::gray);
    L_SW_Desc = makeLabel(this, "L_SW_Desc", 16, 42);
    L_SW_Desc->setFont(boldFont(L_SW_Desc));
    L_Begin = makeLabel(this, "L_Begin", 16, 84);
    L_Begin->setFont(boldFont(L_Begin));

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setFrameShadow(QFrame::Plain);
    setTextColor(Shape2, QColor(192, 192, 192));
    L_Name_Conf = makeLabel(this, "L_Name_Conf", 87, 75);
    L_Name_Conf_L2 = makeLabel(this, "L_Name_Conf_L2", 87, 88);

    // Their icons come after the first paint (setHeaderIcons).
    addButton("Btn_Info", 516, 8, 50, 50);
    addButton("Btn_Opz", 574, 8, 50, 50);
    addButton("Btn_Close", 632, 8, 50, 50);

    LL_Update = makeLabel(this, "LL_Update", 208, 19);
    LL_Update->hide();
    connectLinkOpen(LL_Update);

    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "L_Step_" + QByteArray::number(n);
        L_Step[n - 1] = makeLabel(this, name.constData(), StepLabelLeft, stepLabelTop(n));
        L_Step[n - 1]->setFont(boldFont(L_Step[n - 1]));
        L_Step[n - 1]->hide();
    }

    L_Kavrel = new ClickLabel(this);
    L_Kavrel->setObjectName(QStringLiteral("L_Kavrel"));
    L_Kavrel->move(565, 392);
    setLabel(L_Kavrel, makerWebHost());
    L_Kavrel->hide();
    connect(L_Kavrel, &ClickLabel::clicked, this, [this] { platform::guarded(this, [this] { L_KavrelClick(); }); });

    I_Pralvo = new QLabel(this);
    I_Pralvo->setObjectName(QStringLiteral("I_Pralvo"));
    I_Pralvo->setGeometry(444, 310, 240, 38);
    I_Pralvo->hide();

    // The step buttons the model shows, in their order (the order of the
    // focus chain); the others are made when something asks for one.
    for (const StepButton &b : stepButtons()) {
        if (showsStepButton(layout, QLatin1String(b.name)))
            addStepButton(b.name);
    }
    button(QStringLiteral("Btn_New"))->setGeometry(ButtonLeft1, rowTop(1), ButtonWidth, ButtonHeight);
    button(QStringLiteral("Btn_Open"))->setGeometry(ButtonLeft2, rowTop(1), ButtonWidth, ButtonHeight);
    button(QStringLiteral("Btn_Prm_Gen"))->setGeometry(ButtonLeft1, rowTop(2), ButtonWidth, ButtonHeight);
    button(QStringLiteral("Btn_CreateBin"))->setGeometry(ButtonLeft1, 332, ButtonWidth, ButtonHeight);
    for (const char *shown : {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_CreateBin"})
        button(QLatin1String(shown))->show();

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    setBackground(Shape1, QColor(192, 192, 192));
}

void TFMelvastrineFirmWare::applyModelLayout(const MainLayout &layout)
{
    for (int n = 1; n <= layout.steps && n <= 8; ++n)
        L_Step[n - 1]->show();
    for (const ButtonPlace &place : layout.buttons) {
        if (QPushButton *b = m_buttons.value(place.name)) {
            b->setGeometry(place.left, place.top, ButtonWidth, ButtonHeight);
            b->show();
        }
    }
    if (layout.scanDecode)
        m_buttons.value(QStringLiteral("Btn_ScanDecode"))->show();
    if (layout.kavrelShown) {
        L_Kavrel->move(layout.kavrelLeft, layout.kavrelTop);
        L_Kavrel->show();
    } else {
        I_Pralvo->setPixmap(oemLogo(I_Pralvo->width(), I_Pralvo->height()));
        I_Pralvo->move(layout.pralvoLeft, layout.pralvoTop);
        I_Pralvo->show();
    }
    Shape1->setGeometry(10, layout.shape1Top, 674, 1);
    setFixedSize(ClientWidth, layout.clientHeight);
}

void TFMelvastrineFirmWare::setHeaderIcons()
{
    const std::pair<const char *, HeaderIcon> icons[] = {
        {"Btn_Info", HeaderIcon::Information},
        {"Btn_Opz", HeaderIcon::Options},
        {"Btn_Close", HeaderIcon::Close},
    };
    for (const auto &[name, icon] : icons) {
        QPushButton *b = m_buttons.value(QLatin1String(name));
        b->setIcon(headerIcon(icon));
        b->setIconSize(QSize(32, 32));
    }
}

Windows &TFMelvastrineFirmWare::windows()
{
    if (!m_windowsCreated) {
        m_windowsCreated = true;
        createWindows();
    }
    return m_windows;
}

void TFMelvastrineFirmWare::finishStart()
{
    setHeaderIcons();
    windows();
}

void TFMelvastrineFirmWare::createWindows()
{
    m_windows.createAll(m_ctx, this);
    if (auto *scan = m_windows.get<mbus::TFScanDecode>(QStringLiteral("TFScanDecode")))
        scan->setScanResults(Scan_Results);
    if (auto *options = m_windows.get<TFSoftOptions>(QStringLiteral("TFSoftOptions"))) {
        options->setChangeLanguage([this] { Change_Language(); });
        options->setTimerUpdate(Timer_Update);
    }
}

void TFMelvastrineFirmWare::showConfigurationLabels()
{
    if (m_ctx.paths.isProjectOpen()) {
        setLabel(L_Name_Conf, m_ctx.lang(11));
        setLabel(L_Name_Conf_L2, m_ctx.settings.Project_Name);
    } else {
        setLabel(L_Name_Conf, m_ctx.lang(9));
        setLabel(L_Name_Conf_L2, m_ctx.lang(10));
    }
}

void TFMelvastrineFirmWare::Set_Lang()
{
    setLabel(L_Begin, m_ctx.lang(0));
    for (int n = 1; n <= 8; ++n)
        setLabel(L_Step[n - 1], m_ctx.lang(n));
    m_buttons.value(QStringLiteral("Btn_Info"))->setToolTip(m_ctx.lang(12));
    m_buttons.value(QStringLiteral("Btn_Opz"))->setToolTip(m_ctx.lang(13));
    m_buttons.value(QStringLiteral("Btn_Close"))->setToolTip(m_ctx.lang(14));
    for (const StepButton &b : stepButtons()) {
        if (QPushButton *button = m_buttons.value(QLatin1String(b.name)))
            setStepCaption(button);
    }
}

void TFMelvastrineFirmWare::Change_Language()
{
    Set_Lang();
    windows().relabel();
}

void TFMelvastrineFirmWare::Set_Files()
{
    m_ctx.paths.Set_Files(m_ctx.Product_Type);
}

void TFMelvastrineFirmWare::Create_New_Project()
{
    auto *dialog = windows().get<TFNew_Project>(QStringLiteral("TFNew_Project"));
    if (!dialog)
        return;
    dialog->Type_Form = 0;
    if (platform::DialogService::instance().exec(dialog) != QDialog::Accepted)
        return;
    showConfigurationLabels();
}

void TFMelvastrineFirmWare::Open_Project()
{
    auto *dialog = windows().get<TFOpenConf>(QStringLiteral("TFOpenConf"));
    if (!dialog)
        return;
    if (platform::DialogService::instance().exec(dialog) != QDialog::Accepted)
        return;
    openProject(m_ctx, dialog->Name_Conf);
    showConfigurationLabels();
}

bool TFMelvastrineFirmWare::writeSettings(QString *error)
{
    if (!shell::Save_Setting(m_ctx, error))
        return false;
    m_fileValues = m_ctx.settings;
    m_fileUnreadable = false;
    m_toldUnwritten.reset();
    return true;
}

bool TFMelvastrineFirmWare::Save_Setting()
{
    QString error;
    if (writeSettings(&error))
        return true;
    if (!m_toldUnwritten || !m_toldUnwritten->sameValues(m_ctx.settings)) {
        // Noted before the box, which is modal: what happens while it is
        // open does not tell the same failure again.
        m_toldUnwritten = m_ctx.settings;
        platform::DialogService::instance().error(this, settingsUnwrittenText(m_ctx.Language_Table, error));
    }
    return false;
}

void TFMelvastrineFirmWare::saveChangedSettings()
{
    if (!m_fileValues.sameValues(m_ctx.settings))
        Save_Setting();
}

void TFMelvastrineFirmWare::endBySignal()
{
    if (m_ending)
        return;
    m_ending = true;
    saveSettingsUnattended();
    QCoreApplication::exit(0);
}

void TFMelvastrineFirmWare::saveSettingsUnattended()
{
    QString error;
    if (!m_fileValues.sameValues(m_ctx.settings) && !writeSettings(&error)) {
        QByteArray line = settingsUnwrittenText(m_ctx.Language_Table, error).toLocal8Bit();
        std::fprintf(stderr, "%s\n", line.replace('\n', ' ').constData());
    }
}

void TFMelvastrineFirmWare::Apply_Update_Timer()
{
    Timer_Update->Update(m_ctx.settings);
}

void TFMelvastrineFirmWare::Timer_UpdateTimer()
{
    Timer_Update->Timer_UpdateTimer();
}

void TFMelvastrineFirmWare::Btn_Click(QPushButton *sender)
{
    const QString name = sender ? sender->objectName() : QString();
    auto &dialogs = platform::DialogService::instance();
    if (name == QLatin1String("Btn_New")) {
        Create_New_Project();
    } else if (name == QLatin1String("Btn_Open")) {
        Open_Project();
    } else if (name == QLatin1String("Btn_Close")) {
        close();
    } else if (name == QLatin1String("Btn_Info")) {
        if (QDialog *about = windows().dialog(QStringLiteral("TFAbout")))
            dialogs.exec(about);
    } else if (name == QLatin1String("Btn_Opz")) {
        // The options window has its own rule: its values are written on OK only.
        QDialog *options = windows().dialog(QStringLiteral("TFSoftOptions"));
        if (options && dialogs.exec(options) == QDialog::Accepted) {
            Save_Setting();
            Apply_Update_Timer();
        }
        return;
    } else if (!m_ctx.paths.isProjectOpen()) {
        dialogs.error(this, m_ctx.noConfigurationOpen());
    } else {
        const StepCommand command = stepCommand(name, m_ctx.Product_Type);
        switch (command.kind) {
        case StepCommand::ShowWindow:
            if (QDialog *window = windows().dialog(command.target))
                dialogs.exec(window);
            break;
        case StepCommand::Export:
            runExport(command.target);
            break;
        case StepCommand::Scan:
            Scan_Decode();
            break;
        case StepCommand::UpdateDevice:
            Update_Device();
            break;
        case StepCommand::None:
            break;
        }
    }
    saveChangedSettings();
}

void TFMelvastrineFirmWare::Update_Device()
{
    auto &dialogs = platform::DialogService::instance();
    // An updater started before still reads the bank files: they are not
    // compiled and replaced under it.
    if (!compiler::mayStartUpdate(this, m_ctx))
        return;
    // Communication parameters never set: the banks carry the communication
    // editor's defaults, which the user confirms first, told what is sent.
    if (!compiler::hasNoCompilePath(m_ctx.Product_Type) && !core::XmlDocument::exists(m_ctx.paths.File_ParGen)
        && !dialogs.confirm(this, m_ctx.lang(1577) + QLatin1Char('\n')
                                          + shell::defaultSettingsSent(m_ctx.Product_Type, m_ctx.paths.File_ParGen,
                                                                       m_ctx.Language_Table)))
        return;
    const compiler::CompileResult compiled = bankSteps.compile(m_ctx.Product_Type, m_ctx.paths.Project_Dir,
                                                                m_ctx.paths.Template_Dir);
    if (!compiled.ok()) {
        dialogs.error(this, compiled.error);
        return;
    }
    // Banks without a single object are most likely a configuration not
    // made yet: sent only after Yes, No being the default.
    if (compiled.holdsNoObjects()
        && !dialogs.confirmDrop(this, shell::noObjectsQuestion(m_ctx.Product_Type, compiled, m_ctx.Language_Table)))
        return;
    // No updater may start on stale banks: a bank that cannot be written
    // stops here.
    const QStringList failed = bankSteps.save(m_ctx.paths.Project_Dir, compiled.files);
    if (!failed.isEmpty()) {
        dialogs.error(this, m_ctx.lang(1524) + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
        return;
    }
    if (compiler::hasNoCompilePath(m_ctx.Product_Type))
        dialogs.information(this, m_ctx.lang(1535));
    // What the device gets differs from the project in ways the user must know.
    for (const compiler::CompileNotice &notice : compiled.notices)
        dialogs.information(this, notice.text(m_ctx.Language_Table));
    // The BACnet type of the banks just built, from the compile's own
    // reading of ParGen.xml; every model that asks it has a compile path.
    const UpdateChoice choice = chooseUpdateDialog(m_ctx.Product_Type, [&] {
        return compiled.parGen ? Get_Type_BACnet(*compiled.parGen) : 0;
    });
    if (choice.serial) {
        if (QDialog *bootSer = windows().dialog(QStringLiteral("TFBootSer")))
            dialogs.exec(bootSer);
        return;
    }
    if (QDialog *bootTcp = windows().dialog(QStringLiteral("TFBootTCP"))) {
        if (choice.bacnetType)
            setBootTcpBACnetType(bootTcp, *choice.bacnetType);
        dialogs.exec(bootTcp);
    }
}

void TFMelvastrineFirmWare::Scan_Decode()
{
    auto &dialogs = platform::DialogService::instance();
    if (!m_ctx.paths.File_M_Bus.isEmpty() && core::XmlDocument::exists(m_ctx.paths.File_M_Bus)
        && !dialogs.confirm(this, m_ctx.lang(1278)))
        return;
    QDialog *scan = windows().dialog(QStringLiteral("TFScanDecode"));
    if (!scan)
        return;
    setScanDecodeFields(scan, {core::Get_XML_Code_Dev(m_ctx.Product_Type), m_ctx.paths.File_M_Bus,
                               core::Is_Wireless_Product(m_ctx.Product_Type)});
    dialogs.exec(scan);
}

void TFMelvastrineFirmWare::runExport(const QString &command)
{
    m_exports.run(command, this);
}

void TFMelvastrineFirmWare::L_KavrelClick()
{
    openUrl(productPageUrl(m_ctx.Product_Type));
}

void TFMelvastrineFirmWare::closeEvent(QCloseEvent *event)
{
    // A settings file that cannot be written is reported; the program still
    // closes. A file that could not be read is kept while nothing changed.
    if (!m_fileUnreadable)
        Save_Setting();
    else
        saveChangedSettings();
    event->accept();
}

void TFMelvastrineFirmWare::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // Once the first frame is on screen, the rest of the start.
    QTimer::singleShot(0, this, [this] { finishStart(); });
}

void TFMelvastrineFirmWare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace shell::ui
