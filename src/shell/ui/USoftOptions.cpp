#include "shell/ui/USoftOptions.h"
#include "shell/ui/Widgets.h"

#include "core/AppContext.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PlainLabel.h"
#include "shell/Startup.h"
#include "shell/VersionTimer.h"
#include "shell/ui/LinkLabel.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace shell::ui {

namespace {

constexpr int Client_Width = 509;
constexpr int Client_Height = 373;
constexpr int Title_Height = 69;
constexpr int Bottom_Height = 40;

QCheckBox *makeCheckBox(QWidget *parent, const char *name, int left, int top)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->move(left, top);
    return box;
}

void setButton(QAbstractButton *button, const QString &text)
{
    button->setText(text);
    if (auto *box = qobject_cast<QCheckBox *>(button))
        box->adjustSize();
}

// A flag picture; the colour of its bottom-left pixel is transparent.
QPixmap loadFlag(const QString &path)
{
    const QImage image(path);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return pixmap;
}

} // namespace

TFSoftOptions::TFSoftOptions(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FSoftOptions"));
    setFixedSize(Client_Width, Client_Height);
    setWindowTitle(m_ctx.lang(38));
}

void TFSoftOptions::buildControls()
{
    auto *titlePanel = new QWidget(this);
    titlePanel->setGeometry(0, 0, Client_Width, Title_Height);
    L_SW_Code = makeLabel(titlePanel, "L_SW_Code", 16, 8);
    QFont codeFont = L_SW_Code->font();
    codeFont.setPointSize(codeFont.pointSize() + 8);
    L_SW_Code->setFont(codeFont);
    QPalette codePalette = L_SW_Code->palette();
    codePalette.setColor(QPalette::WindowText, Qt::gray);
    L_SW_Code->setPalette(codePalette);
    L_SW_Desc = makeLabel(titlePanel, "L_SW_Desc", 16, 42);
    QFont descFont = L_SW_Desc->font();
    descFont.setBold(true);
    L_SW_Desc->setFont(descFont);

    auto *bottomPanel = new QWidget(this);
    bottomPanel->setGeometry(0, Client_Height - Bottom_Height, Client_Width, Bottom_Height);
    Btn_OK = makeButton(bottomPanel, "Btn_OK", 16, 6, 110, 28);
    Btn_Cancel = makeButton(bottomPanel, "Btn_Cancel", 134, 6, 110, 28);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setGeometry(0, Title_Height, Client_Width, Client_Height - Title_Height - Bottom_Height);

    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    L_Sel_Lang = makeLabel(TS_Language, "L_Sel_Lang", 12, 11);
    const int pictureLeft[Slots_Per_Page] = {24, 26, 24, 254, 254, 254};
    const int pictureTop[Slots_Per_Page] = {40, 94, 148, 40, 94, 148};
    const int labelLeft[Slots_Per_Page] = {80, 80, 80, 310, 310, 310};
    const int labelTop[Slots_Per_Page] = {56, 110, 164, 56, 110, 164};
    for (int k = 0; k < Slots_Per_Page; ++k) {
        const QByteArray number = QByteArray::number(k + 1);
        I_L[k] = new QLabel(TS_Language);
        I_L[k]->setObjectName(QLatin1String("I_L" + number));
        I_L[k]->setGeometry(pictureLeft[k], pictureTop[k], 48, 48);
        I_L[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        I_L[k]->setAttribute(Qt::WA_TranslucentBackground);
        I_L[k]->installEventFilter(this);
        L_L[k] = makeLabel(TS_Language, ("L_L" + number).constData(), labelLeft[k], labelTop[k]);
        L_L[k]->installEventFilter(this);
    }
    Btn_Prev = makeButton(TS_Language, "Btn_Prev", 12, 204, 110, 28);
    L_Page_Lang = makeLabel(TS_Language, "L_Page_Lang", 220, 212);
    Btn_Next = makeButton(TS_Language, "Btn_Next", 379, 205, 110, 28);
    PC_Options->addTab(TS_Language, QString());

    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    CB_En_Con = makeCheckBox(TS_Con_Options, "CB_En_Con", 12, 16);
    CB_Update = makeCheckBox(TS_Con_Options, "CB_Update", 36, 47);
    Btn_Check_Update = makeButton(TS_Con_Options, "Btn_Check_Update", 36, 78, 204, 28);
    LL_Check_Update = makeLabel(TS_Con_Options, "LL_Check_Update", 40, 120);
    LL_Check_Update->hide();
    connectLinkOpen(LL_Check_Update);
    PC_Options->addTab(TS_Con_Options, QString());

    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    CB_Soft_Set_Jump_Table = makeCheckBox(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 12, 16);
    CB_Soft_Set_Jump_Table->setText(
        QStringLiteral("Jump into next field in the tables by pressing the Enter Key"));
    CB_Soft_Set_Jump_Table->adjustSize();
    CB_DoubleClick_Auto_Size = makeCheckBox(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 12, 39);
    CB_DoubleClick_Auto_Size->setText(QStringLiteral("Enable Auto Size of Table Columns by Double Click"));
    CB_DoubleClick_Auto_Size->adjustSize();
    PC_Options->addTab(TS_Soft_Settings, QStringLiteral("Software Settings"));

    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_PrevNextClick(false); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_PrevNextClick(true); });
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    // CB_En_ConClick: every change of the four boxes, also by the program.
    for (QCheckBox *box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

    // On building.
    setLabel(L_SW_Code, m_ctx.Product_Code());
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Con_Options), m_ctx.Product_Type <= 2000);
    Set_Lang();
    Update_CheckBox();
}

void TFSoftOptions::setChangeLanguage(std::function<void()> changeLanguage)
{
    m_changeLanguage = std::move(changeLanguage);
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(m_ctx.lang(38));
    if (!isBuilt())
        return; // building applies the texts
    setLabel(L_SW_Desc, m_ctx.lang(39));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), platform::labelText(m_ctx.lang(40)));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), platform::labelText(m_ctx.lang(41)));
    setLabel(L_Sel_Lang, m_ctx.lang(42) + Language_In_Use);
    // Once a page was shown, the label keeps counting that page.
    if (m_pageShown)
        setPageLabel(Show_Page, pageCount());
    else
        setPageLabel(1, 1);
    setButton(Btn_Prev, m_ctx.lang(45));
    setButton(Btn_Next, m_ctx.lang(46));
    setButton(CB_En_Con, m_ctx.lang(47));
    setButton(CB_Update, m_ctx.lang(48));
    setButton(Btn_Check_Update, m_ctx.lang(49));
    setButton(Btn_OK, m_ctx.lang(50));
    setButton(Btn_Cancel, m_ctx.lang(51));
}

void TFSoftOptions::setPageLabel(int page, int pages)
{
    setLabel(L_Page_Lang, m_ctx.lang(43) + QString::number(page) + m_ctx.lang(44) + QString::number(pages));
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFSoftOptions::hideEvent(QHideEvent *event)
{
    // A manual check still running when the dialog closes is dropped.
    if (!event->spontaneous()) {
        m_versionCheck.abort();
        Update_CheckBox();
    }
    QDialog::hideEvent(event);
}

void TFSoftOptions::FormShow()
{
    ensureBuilt();
    const core::Settings &settings = m_ctx.settings;
    Language_In_Use = settings.Language_Name;
    Create_Lang_List();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(settings.Enable_Internet);
    CB_Update->setChecked(settings.Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(settings.Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(settings.Double_Click_Auto_Size);
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List()
{
    ensureBuilt();
    SL_Languages = core::LanguageTable::offeredLanguageFiles(m_ctx.paths.languageDirs());
    std::sort(SL_Languages.begin(), SL_Languages.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    ensureBuilt();
    m_pageShown = true;
    const int pages = pageCount();
    setLabel(L_Sel_Lang, m_ctx.lang(42) + Language_In_Use);
    setPageLabel(Num_Page, pages);
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    const int first = (Num_Page - 1) * Slots_Per_Page;
    const int shown = std::clamp(int(SL_Languages.size()) - first, 0, int(Slots_Per_Page));
    const QStringList languageDirs = m_ctx.paths.languageDirs();
    for (int k = 0; k < Slots_Per_Page; ++k) {
        if (k >= shown) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        const QString name = SL_Languages.at(first + k).chopped(4);
        setLabel(L_L[k], name);
        L_L[k]->show();
        QString flag = core::LanguageTable::findLanguageFile(languageDirs, name + QStringLiteral(".bmp"));
        if (flag.isEmpty())
            flag = core::LanguageTable::findLanguageFile(languageDirs, QStringLiteral("DefaultFlag.bmp"));
        const QPixmap picture = flag.isEmpty() ? QPixmap() : loadFlag(flag);
        I_L[k]->setPixmap(picture);
        I_L[k]->setVisible(!picture.isNull());
    }
}

void TFSoftOptions::Btn_PrevNextClick(bool next)
{
    if (next) {
        if (pageCount() >= Show_Page + 1)
            ++Show_Page;
    } else if (Show_Page - 1 > 0) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Choose_Language(int slot)
{
    ensureBuilt();
    const int index = (Show_Page - 1) * Slots_Per_Page + slot - 1;
    if (slot < 1 || slot > Slots_Per_Page || index < 0 || index >= SL_Languages.size())
        return;
    const QString name = SL_Languages.at(index).chopped(4);
    const QString question = m_ctx.lang(54) + Language_In_Use + m_ctx.lang(55) + name + m_ctx.lang(56);
    if (!platform::DialogService::instance().confirm(this, question))
        return;
    Language_In_Use = name;
    // The table takes the new language; Language_Name keeps the old one
    // until OK.
    QString failure;
    m_ctx.Language_Table.Load_Language(m_ctx.paths.languageDirs(), name, &failure);
    if (!failure.isEmpty())
        platform::DialogService::instance().error(this, languageFileMessage(m_ctx, failure));
    if (m_changeLanguage)
        m_changeLanguage();
    else
        Set_Lang();
    setLabel(L_Sel_Lang, m_ctx.lang(42) + Language_In_Use);
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < Slots_Per_Page; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                platform::guarded(this, [this, k] { Choose_Language(k + 1); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::Update_CheckBox()
{
    ensureBuilt();
    CB_Update->setEnabled(CB_En_Con->isChecked());
    // The check button also waits for a running check to end.
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked()
                                 && !m_versionCheck.isRunning());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    ensureBuilt();
    m_versionCheck.Check_Version(m_ctx.Product_Type, [this](bool newer) {
        if (newer)
            setLinkCaption(LL_Check_Update, downloadPageUrl(m_ctx.Product_Type), m_ctx.lang(52));
        else
            setPlainCaption(LL_Check_Update, m_ctx.lang(53));
        LL_Check_Update->show();
        Update_CheckBox();
    });
    Update_CheckBox();
}

void TFSoftOptions::Btn_OKClick()
{
    core::Settings &settings = m_ctx.settings;
    settings.Language_Name = Language_In_Use;
    settings.Enable_Internet = CB_En_Con->isChecked();
    settings.Enable_Update = CB_Update->isChecked();
    if (m_timerUpdate)
        m_timerUpdate->Update(settings);
    settings.Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    settings.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}

} // namespace shell::ui
