#include "mbus/ui/UScanDecode.h"

#include "access/BACnetObjects.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "mbus/ScanSave.h"
#include "mbus/ui/UInsertKeyWireless.h"
#include "mbus/ui/UModbusStartAdd_SD.h"
#include "mbus/ui/UScanModbusStart.h"
#include "parameters/ParGenFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace mbus {

namespace {

constexpr int ClientWidth = 922;
constexpr int NotFoundColumn = 70; // where "[NOT FOUND]" starts on a device line
constexpr int CriptedColumn = 12;
constexpr int RoleSlave = Qt::UserRole;
constexpr int RoleRecord = Qt::UserRole + 1; // -1 on a slave line

const char *const NotFound = "[NOT FOUND]";

QString hexText(quint32 value, int digits)
{
    return core::upperAscii(QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')));
}

// Device lines: a slave not found in red, its address and the mark in two
// columns; every other line in blue.
class DeviceLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        const QRect r = o.rect.adjusted(2, 0, -2, 0);
        painter->save();
        const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextExpandTabs;
        if (text.contains(QLatin1String(NotFound))) {
            painter->setPen(Qt::red);
            const int bracket = int(text.indexOf(QLatin1Char('[')));
            painter->drawText(r.adjusted(0, 0, -(r.width() - NotFoundColumn), 0), flags, text.left(bracket));
            painter->drawText(r.adjusted(NotFoundColumn, 0, 0, 0), flags, text.mid(bracket));
        } else {
            painter->setPen(Qt::blue);
            painter->drawText(r, flags, text);
        }
        painter->restore();
    }
};

// The "Cripted" cell's picture, centred over the cell's colour.
class CenteredPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
    }
};

// A padlock, closed for an enciphered meter and open for a clear one.
QPixmap lockPicture(bool closed)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    p.drawArc(QRectF(3.5, 1, 7, 8), 0, 180 * 16);
    if (closed)
        p.drawLine(QPointF(10.5, 5), QPointF(10.5, 7));
    p.drawLine(QPointF(3.5, 5), QPointF(3.5, closed ? 7 : 4));
    p.setBrush(closed ? QColor(200, 40, 40) : QColor(40, 150, 40));
    p.drawRect(QRectF(2, 7, 10, 6));
    return pm;
}

QString slaveText(const TSlave_MBus &s)
{
    return QStringLiteral("Primary Address = %1 - Secondary Address = %2 - Manufacturer = %3(%4) - Version = %5 - "
                          "Type = %6")
            .arg(s.Primary_Addresss)
            .arg(s.Secondary_Addresss, s.descManufacture)
            .arg(s.Manufacture)
            .arg(s.Version)
            .arg(s.Medium);
}

QString recordText(const TVariable_MBus &r)
{
    return QStringLiteral("Value = %1 - Type = %2 (U%3S%4T%5)")
            .arg(r.ValueStr, r.Desc_Type_Data)
            .arg(r.device)
            .arg(r.storage_number)
            .arg(r.tarif);
}

QStringList detailTexts(const TVariable_MBus &r)
{
    return {QStringLiteral("Storage Number = ") + QString::number(r.storage_number),
            QStringLiteral("Tariff = ") + QString::number(r.tarif),
            QStringLiteral("Unit = ") + QString::number(r.device),
            QStringLiteral("Data Field = ") + r.DataFieldStr,
            QStringLiteral("Function Field = ") + r.FunctionFieldStr,
            QStringLiteral("Type = ") + r.Desc_Type_Data,
            QStringLiteral("Value = ") + r.ValueStr,
            QStringLiteral("DIF = ") + r.DIF,
            QStringLiteral("VIF = $") + hexText(r.VIF, 2),
            QStringLiteral("DIFE = ") + r.DIFE,
            QStringLiteral("VIFE = ") + r.VIFE,
            QStringLiteral("DATA = $") + r.totdati};
}

QString meterText(const TSlave_wMBus &s)
{
    return QStringLiteral("Manufacturer = %1 - Address = %2 - Version = %3 - Device Type = %4 - %5")
            .arg(s.ALA_Manu_str, hexText(quint32(s.ALA_Address), 8))
            .arg(s.ALA_Version)
            .arg(s.ALA_DeviceType)
            .arg(s.Cripted ? QStringLiteral("CRIPTED!!") : QString());
}

QTreeWidgetItem *checkedLine(const QString &text, bool checked, int slave, int record)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, RoleSlave, slave);
    item->setData(0, RoleRecord, record);
    return item;
}

QTreeWidgetItem *recordLine(const TVariable_MBus &r, const QString &text, int slave, int record)
{
    QTreeWidgetItem *item = checkedLine(text, r.Enable, slave, record);
    for (const QString &detail : detailTexts(r))
        item->addChild(new QTreeWidgetItem(QStringList{detail}));
    return item;
}

// The gateway address in ParGen.xml by dialect: key name of octet n (1..4).
QString octetKey(int dialect, int n)
{
    namespace a = core::pargen::address;
    const char *prefix;
    switch (dialect) {
    case 15: prefix = a::Modbus_TCP_Slave; break;
    case 11: case 17: case 20: prefix = a::PROFINET; break;
    case 6: prefix = a::BACnet; break;
    // Names that no parameter group holds: looked up and never found.
    case 10: case 16: case 19: prefix = "Eth_"; break;
    case 18: prefix = "Ethernet_"; break;
    default: return QStringLiteral("IP_%1").arg(n);
    }
    return QLatin1String(prefix) + QStringLiteral("IP%1").arg(n);
}

bool isModbusDialect(int code)
{
    return code == 0 || code == 1 || code == 9 || code == 13 || code == 14;
}

constexpr int WirelessModes[] = {ModeS, ModeT, ModeN1, ModeN2, ModeC};

} // namespace

TFScanDecode::TFScanDecode(core::AppContext &ctx, QWidget *parent)
    : LazyDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                 | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setFixedSize(ClientWidth, 523);
    setWindowTitle(m_ctx.lang(1300));
}

TFScanDecode::~TFScanDecode() = default;

void TFScanDecode::setScanResults(ScanResults &results, const ScanOptions &options)
{
    m_results = &results;
    m_options = options;
}

void TFScanDecode::setOptionDialogs(TFInsertKeyWireless *key, TFScanModbusStart *start, TFModbusStartAdd_SD *startAdd)
{
    m_keyDialog = key;
    m_startDialog = start;
    m_startAddDialog = startAdd;
}

void TFScanDecode::buildControls()
{
    m_worker = std::make_unique<TMBusScanDecode>(*m_results, m_options);
    connect(m_worker.get(), &TMBusScanDecode::Update_Slave_List, this, &TFScanDecode::Show_Scan_Progress);
    connect(m_worker.get(), &TMBusScanDecode::Show_Wireless_Slave, this, &TFScanDecode::Show_Wireless_Slave);
    T_InScan = new QTimer(this);
    T_InScan->setObjectName(QStringLiteral("T_InScan"));
    T_InScan->setSingleShot(true);
    T_InScan->setInterval(1000);
    connect(T_InScan, &QTimer::timeout, this, [this] { platform::guarded(this, [this] { T_InScanTimer(); }); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    P_Title = new platform::TitlePanel(QString(), this);
    root->addWidget(P_Title);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    auto *options = new QWidget(this);
    options->setFixedWidth(300);
    buildOptions(options);
    body->addWidget(options);
    auto *results = new QWidget(this);
    buildResults(results);
    body->addWidget(results, 1);
    root->addLayout(body, 1);
    auto *buttons = new platform::ButtonPanel(this);
    root->addWidget(buttons);
    Btn_Start = buttons->addButton("Btn_Start");
    Btn_Stop = buttons->addButton("Btn_Stop");
    Btn_Abort = buttons->addButton("Btn_Abort");
    Btn_New = buttons->addButton("Btn_New");
    Btn_Save = buttons->addButton("Btn_Save");
    Btn_SaveNodeAdd = buttons->addButton("Btn_SaveNodeAdd", QSize(140, 28));
    const auto on = [this](QPushButton *b, auto f) {
        connect(b, &QPushButton::clicked, this, [this, f] { platform::guarded(this, [this, f] { (this->*f)(); }); });
    };
    on(Btn_Start, &TFScanDecode::Btn_StartClick);
    on(Btn_Stop, &TFScanDecode::Btn_StopClick);
    on(Btn_Abort, &TFScanDecode::Btn_AbortClick);
    on(Btn_New, &TFScanDecode::Btn_NewClick);
    connect(Btn_Save, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Save_Conf(0); }); });
    connect(Btn_SaveNodeAdd, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { Save_Conf(1); }); });
    Set_Lang();
}

void TFScanDecode::buildOptions(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    const auto group = [&](const char *name) {
        auto *g = new QGroupBox(page);
        g->setObjectName(QLatin1String(name));
        column->addWidget(g);
        return g;
    };
    const auto radios = [](QGroupBox *g, const char *first, const char *second, QRadioButton *&a,
                           QRadioButton *&b) {
        auto *row = new QHBoxLayout(g);
        a = new QRadioButton(g);
        a->setObjectName(QLatin1String(first));
        b = new QRadioButton(g);
        b->setObjectName(QLatin1String(second));
        row->addWidget(a);
        row->addWidget(b);
        a->setChecked(true);
    };
    const auto labelled = [](QWidget *parent, QGridLayout *grid, int row, const char *labelName, QWidget *field,
                             QLabel *&label) {
        label = new QLabel(parent);
        label->setObjectName(QLatin1String(labelName));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    const auto combo = [](QWidget *parent, const char *name, const QStringList &items, int current) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->setCurrentIndex(current);
        return c;
    };

    GB_ScanMethod = group("GB_ScanMethod");
    radios(GB_ScanMethod, "RB_Wired", "RB_Wireless", RB_Wired, RB_Wireless);
    GB_ScanBy = group("GB_ScanBy");
    radios(GB_ScanBy, "RB_Primary", "RB_Secondary", RB_Primary, RB_Secondary);
    GB_Hardware = group("GB_Hardware");
    radios(GB_Hardware, "RB_Ethernet", "RB_Serial", RB_Ethernet, RB_Serial);

    GB_IP = group("GB_IP");
    auto *ipGrid = new QGridLayout(GB_IP);
    auto *octets = new QHBoxLayout;
    const char *const octetNames[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    const char *const octetTexts[] = {"192", "168", "2", "205"};
    for (int i = 0; i < 4; ++i) {
        E_IP[i] = new QLineEdit(QLatin1String(octetTexts[i]), GB_IP);
        E_IP[i]->setObjectName(QLatin1String(octetNames[i]));
        E_IP[i]->installEventFilter(this);
        octets->addWidget(E_IP[i]);
    }
    ipGrid->addLayout(octets, 0, 0, 1, 2);
    E_Port = new QLineEdit(QStringLiteral("502"), GB_IP);
    E_Port->setObjectName(QStringLiteral("E_Port"));
    labelled(GB_IP, ipGrid, 1, "L_Port", E_Port, L_Port);

    GB_MBusPar = group("GB_MBusPar");
    auto *parGrid = new QGridLayout(GB_MBusPar);
    CB_Baudrate = combo(GB_MBusPar, "CB_Baudrate", {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"}, 3);
    labelled(GB_MBusPar, parGrid, 0, "L_Baudrate", CB_Baudrate, L_Baudrate);
    CB_Parity = combo(GB_MBusPar, "CB_Parity", {"NONE", "EVEN", "ODD"}, 1);
    labelled(GB_MBusPar, parGrid, 1, "L_Parity", CB_Parity, L_Parity);
    CB_Mode = combo(GB_MBusPar, "CB_Mode", {"S", "T", "N1", "N2", "C"}, 0);
    labelled(GB_MBusPar, parGrid, 2, "L_Mode", CB_Mode, L_Mode);
    CB_Radio_Channel = combo(GB_MBusPar, "CB_Radio_Channel",
                             {"1a @ 4800 bps", "1b @ 4800 bps", "2a @ 2400 bps", "2b @ 2400 bps", "3a @ 4800 bps",
                              "3b @ 4800 bps", "0 @ 19200 bps", "2a @ 4800 bps", "2b @ 4800 bps"},
                             0);
    labelled(GB_MBusPar, parGrid, 3, "L_Radio_Channel", CB_Radio_Channel, L_Radio_Channel);

    GB_Options = group("GB_Options");
    auto *optGrid = new QGridLayout(GB_Options);
    CK_AppReset = new QCheckBox(GB_Options);
    CK_AppReset->setObjectName(QStringLiteral("CK_AppReset"));
    optGrid->addWidget(CK_AppReset, 0, 0, 1, 2);
    CK_SNDNKE = new QCheckBox(GB_Options);
    CK_SNDNKE->setObjectName(QStringLiteral("CK_SNDNKE"));
    optGrid->addWidget(CK_SNDNKE, 1, 0, 1, 2);
    E_CutAfter = new QLineEdit(QStringLiteral("3"), GB_Options);
    E_CutAfter->setObjectName(QStringLiteral("E_CutAfter"));
    labelled(GB_Options, optGrid, 2, "L_CutAfter", E_CutAfter, L_CutAfter);
    CK_FixCField = new QCheckBox(GB_Options);
    CK_FixCField->setObjectName(QStringLiteral("CK_FixCField"));
    optGrid->addWidget(CK_FixCField, 3, 0);
    CB_FixCField = combo(GB_Options, "CB_FixCField", {"0x5X", "0x7X"}, 0);
    optGrid->addWidget(CB_FixCField, 3, 1);
    column->addStretch();
    // Tight boxes, so that the column fits the window's designed height.
    column->setSpacing(4);
    for (QGroupBox *g : page->findChildren<QGroupBox *>()) {
        g->layout()->setContentsMargins(8, 2, 8, 4);
        g->layout()->setSpacing(4);
    }

    for (QRadioButton *b : {RB_Wired, RB_Wireless, RB_Primary, RB_Secondary, RB_Ethernet, RB_Serial})
        connect(b, &QRadioButton::toggled, this, [this] { layoutOptions(); });
}

void TFScanDecode::buildResults(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    L_Progress = new QLabel(page);
    L_Progress->setObjectName(QStringLiteral("L_Progress"));
    column->addWidget(L_Progress);
    L_Devices = new QLabel(page);
    L_Devices->setObjectName(QStringLiteral("L_Devices"));
    column->addWidget(L_Devices);
    LB_Devices = new QListWidget(page);
    LB_Devices->setObjectName(QStringLiteral("LB_Devices"));
    LB_Devices->setItemDelegate(new DeviceLineDelegate(LB_Devices));
    column->addWidget(LB_Devices, 1);

    auto *count = new QHBoxLayout;
    L_NumSlaves = new QLabel(page);
    L_NumSlaves->setObjectName(QStringLiteral("L_NumSlaves"));
    L_NumSlavesValue = new QLabel(page);
    L_NumSlavesValue->setObjectName(QStringLiteral("L_NumSlavesValue"));
    count->addWidget(L_NumSlaves);
    count->addWidget(L_NumSlavesValue);
    count->addStretch();
    column->addLayout(count);
    TV_Wired = new QTreeWidget(page);
    TV_Wired->setObjectName(QStringLiteral("TV_Wired"));
    TV_Wired->setHeaderHidden(true);
    column->addWidget(TV_Wired, 1);
    connect(TV_Wired, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { treeItemChanged(item, false); });

    auto *splitter = new QSplitter(Qt::Vertical, page);
    P_Wireless = splitter;
    ASG_Wireless = new QTableWidget(1, 13, splitter);
    ASG_Wireless->setObjectName(QStringLiteral("ASG_Wireless"));
    ASG_Wireless->setHorizontalHeaderLabels({"N", "Date Time", "Message Type", "Manufacturer (LLA)", "Address (LLA)",
                                            "Version (LLA)", "Device Type (LLA)", "Manufacturer (ALA)",
                                            "Address (ALA)", "Version (ALA)", "Device Type (ALA)", "RSSI", "Cripted"});
    // A selected row leaves the header's font alone, so no header is cut;
    // each column is at least as wide as its header.
    ASG_Wireless->horizontalHeader()->setHighlightSections(false);
    const int widths[] = {40, 65, 90, 120, 90, 85, 110, 120, 90, 85, 110, 50, 70};
    for (int c = 0; c < 13; ++c)
        ASG_Wireless->setColumnWidth(c, std::max(widths[c], ASG_Wireless->horizontalHeader()->sectionSizeHint(c)));
    ASG_Wireless->setSelectionBehavior(QAbstractItemView::SelectRows);
    ASG_Wireless->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ASG_Wireless->verticalHeader()->setVisible(false);
    ASG_Wireless->setItemDelegateForColumn(CriptedColumn, new CenteredPictureDelegate(ASG_Wireless));
    TV_Wireless = new QTreeWidget(splitter);
    TV_Wireless->setObjectName(QStringLiteral("TV_Wireless"));
    TV_Wireless->setHeaderHidden(true);
    splitter->setSizes({200, 200});
    column->addWidget(splitter, 1);
    connect(ASG_Wireless, &QTableWidget::cellClicked, this, [this](int row) { showWirelessSlave(row); });
    connect(ASG_Wireless, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { platform::guarded(this, [this, row] { ASG_WirelessDblClick(row); }); });
    connect(TV_Wireless, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { treeItemChanged(item, true); });
}

void TFScanDecode::Set_Lang()
{
    setWindowTitle(m_ctx.lang(1300));
    if (!isBuilt())
        return;
    platform::setLabelText(P_Title->L_SW_Code, m_ctx.lang(1301));
    P_Title->setDescription(m_ctx.lang(1302));
    const std::pair<QWidget *, int> texts[] = {
        {GB_ScanMethod, 1331}, {RB_Wired, 1332},    {RB_Wireless, 1333},  {GB_ScanBy, 1303},
        {RB_Primary, 1304},    {RB_Secondary, 1305}, {GB_Hardware, 1306}, {RB_Ethernet, 1307},
        {RB_Serial, 1308},     {GB_IP, 1309},        {GB_MBusPar, 1311},  {GB_Options, 1314},
        {CK_AppReset, 1315},   {CK_SNDNKE, 1316},    {CK_FixCField, 1340}, {Btn_Start, 1321},
        {Btn_Stop, 1322},      {Btn_Abort, 1323},    {Btn_New, 1324},      {Btn_Save, 1325},
        {Btn_SaveNodeAdd, 1339}};
    for (const auto &[w, entry] : texts) {
        if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(platform::labelText(m_ctx.lang(entry)));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(m_ctx.lang(entry));
    }
    const std::pair<QLabel *, int> labels[] = {{L_Port, 1336},     {L_Baudrate, 1312}, {L_Parity, 1313},
                                               {L_Mode, 1334},     {L_Radio_Channel, 1335}, {L_CutAfter, 1317},
                                               {L_Progress, 1318}, {L_Devices, 1320},  {L_NumSlaves, 1319}};
    for (const auto &[label, entry] : labels)
        platform::setLabelText(label, m_ctx.lang(entry));
}

bool TFScanDecode::wirelessMethod() const
{
    return Form_Type == 1 && RB_Wireless->isChecked();
}

void TFScanDecode::layoutOptions()
{
    const bool wireless = wirelessMethod();
    GB_ScanMethod->setVisible(Form_Type == 1);
    GB_ScanBy->setVisible(!wireless);
    for (QWidget *w : std::initializer_list<QWidget *>{L_Port, E_Port, L_Mode, CB_Mode, L_Radio_Channel,
                                                        CB_Radio_Channel})
        w->setVisible(wireless);
    for (QWidget *w : std::initializer_list<QWidget *>{L_Baudrate, CB_Baudrate, L_Parity, CB_Parity, GB_Options})
        w->setVisible(!wireless);
    // The column never squeezes its controls below their height: a window
    // too low for the shown boxes grows.
    QWidget *column = GB_IP->parentWidget();
    const int columnHeight = column->layout()->sizeHint().height();
    column->setMinimumHeight(columnHeight);
    const int needed = P_Title->sizeHint().height() + layout()->itemAt(1)->layout()->contentsMargins().top()
                       + columnHeight + layout()->itemAt(1)->layout()->contentsMargins().bottom()
                       + Btn_Start->parentWidget()->sizeHint().height();
    setFixedSize(ClientWidth, std::max(designHeight(), needed));
}

int TFScanDecode::designHeight() const
{
    return Form_Type == 1 ? 571 : 523;
}

void TFScanDecode::setFormStyle(int style)
{
    m_formStyle = style;
    RB_Ethernet->setChecked(true);
    GB_Hardware->setEnabled(false);
    const bool options = style == 1;
    const bool running = style == 2 || style == 4;
    const bool ended = style == 3 || style == 5;
    const bool noNodeAdd = style == 3 ? (XML_Code_Dev == 6 || XML_Code_Dev == 11 || XML_Code_Dev == 15 || XML_Code_Dev == 20)
                                      : XML_Code_Dev == 15;
    GB_IP->parentWidget()->setVisible(options); // the options column
    Btn_Start->setVisible(options);
    Btn_Stop->setVisible(running);
    Btn_Abort->setVisible(running);
    Btn_New->setVisible(ended);
    Btn_Save->setVisible(ended);
    Btn_SaveNodeAdd->setVisible(ended && !noNodeAdd);
    L_Progress->setVisible(style == 2);
    L_Devices->setVisible(style == 2);
    LB_Devices->setVisible(style == 2);
    L_NumSlaves->setVisible(style == 3);
    L_NumSlavesValue->setVisible(style == 3);
    TV_Wired->setVisible(style == 3);
    P_Wireless->setVisible(style == 4 || style == 5);
    if (options)
        layoutOptions();
}

void TFScanDecode::readGatewayAddress()
{
    // As the communication editor shows ParGen.xml: a missing file or key
    // gives the editor's default address.
    const core::XmlDocument parGen = parameters::shownParGen(m_ctx.paths.File_ParGen, m_ctx.Product_Type);
    const core::ParGenView view(parGen.root());
    for (int i = 0; i < 4; ++i) {
        if (const auto text = view.find(octetKey(XML_Code_Dev, i + 1)))
            E_IP[i]->setText(*text);
    }
}

void TFScanDecode::FormShow()
{
    ensureBuilt();
    setFixedSize(ClientWidth, designHeight());
    if (Form_Type != 1)
        RB_Wired->setChecked(true);
    // The wireless gateway listens on its fixed port.
    const bool fixedPort = XML_Code_Dev == 12 || XML_Code_Dev == 15;
    if (fixedPort)
        E_Port->setText(QStringLiteral("10001"));
    E_Port->setReadOnly(fixedPort);
    E_Port->setEnabled(!fixedPort);
    m_worker->Set_Window_Open(true);
    readGatewayAddress();
    setFormStyle(1);
}

void TFScanDecode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
}

// Closing asks a run to abort and returns at once: the worker runs the
// gateway's closing states alone, and a start before they end is refused.
void TFScanDecode::done(int result)
{
    if (m_worker) {
        T_InScan->stop();
        m_worker->Set_Window_Open(false);
    }
    QDialog::done(result);
}

bool TFScanDecode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
        for (int i = 0; i < 4; ++i) {
            if (watched == E_IP[i]) {
                if (i < 3)
                    E_IP[i + 1]->setFocus();
                return true;
            }
        }
    }
    return LazyDialog::eventFilter(watched, event);
}

QString TFScanDecode::gatewayAddress() const
{
    return QStringList{E_IP[0]->text(), E_IP[1]->text(), E_IP[2]->text(), E_IP[3]->text()}.join(QLatin1Char('.'));
}

void TFScanDecode::Btn_StartClick()
{
    ensureBuilt();
    if (m_worker->InScan()) {
        platform::DialogService::instance().error(this, m_ctx.lang(1326));
        return;
    }
    if (wirelessMethod())
        startWireless();
    else
        startWired();
}

std::optional<int> TFScanDecode::cutAfter()
{
    const auto frames = core::tryParseInt(E_CutAfter->text());
    if (frames && *frames >= MinCutAfter && *frames <= MaxCutAfter)
        return frames;
    platform::DialogService::instance().error(this, m_ctx.lang(1566));
    return std::nullopt;
}

void TFScanDecode::startWired()
{
    const auto frames = cutAfter();
    if (!frames)
        return;
    {
        QMutexLocker locker(&m_results->Lock);
        m_results->List_Slave_MBus.clear();
    }
    TV_Wired->clear();
    LB_Devices->clear();
    const bool started = m_worker->Start_Scan(
            RB_Secondary->isChecked() ? saSecondaryAddress : saPrimaryAddress, shEthernet, gatewayAddress(),
            core::parseInt(CB_Baudrate->currentText(), 2400), CB_Parity->currentIndex(), CK_AppReset->isChecked(),
            CK_SNDNKE->isChecked(), *frames, CK_FixCField->isChecked(),
            quint8(CB_FixCField->currentIndex()));
    if (!started) {
        // Refused before anything was sent (the channel's port is taken).
        reportRefusedStart();
        return;
    }
    setFormStyle(2);
    T_InScan->start();
}

void TFScanDecode::reportRefusedStart()
{
    const quint16 busy = m_worker->Busy_Port();
    const QString text = busy ? m_ctx.lang(1537) + QLatin1Char(' ') + QString::number(busy) + QLatin1Char(' ')
                                    + m_ctx.lang(1538)
                              : m_worker->Last_Error();
    platform::DialogService::instance().error(this, text);
}

void TFScanDecode::clearWireless()
{
    {
        QMutexLocker locker(&m_results->Lock);
        m_results->List_Slave_wMBus.clear();
    }
    ASG_Wireless->clearContents();
    ASG_Wireless->setRowCount(1);
    m_wirelessCripted.clear();
    m_wirelessIndex = -1;
    TV_Wireless->clear();
}

void TFScanDecode::startWireless()
{
    const auto port = core::tryParseInt(E_Port->text());
    clearWireless();
    const bool started = m_worker->Start_Scan_Wireless(shEthernet, gatewayAddress(), port ? quint16(*port) : 65535,
                                                       WirelessModes[std::max(CB_Mode->currentIndex(), 0)],
                                                       CB_Radio_Channel->currentIndex());
    if (!started) {
        reportRefusedStart();
        return;
    }
    setFormStyle(4);
    T_InScan->start();
}

void TFScanDecode::T_InScanTimer()
{
    if (m_worker->InScan()) {
        T_InScan->start();
        return;
    }
    if (m_worker->Result() == ResultNoGateway) {
        platform::DialogService::instance().error(this, notFoundMessage(m_ctx.Language_Table, m_worker->Not_Found()));
        setFormStyle(1);
        return;
    }
    if (m_formStyle == 4) {
        setFormStyle(5);
    } else {
        setFormStyle(3);
        buildWiredTree();
    }
}

void TFScanDecode::Btn_StopClick()
{
    if (m_worker && m_worker->InScan())
        m_worker->Stop_Scan();
}

void TFScanDecode::Btn_AbortClick()
{
    if (m_worker && m_worker->InScan())
        m_worker->Abort_Scan();
}

void TFScanDecode::Btn_NewClick()
{
    ensureBuilt();
    {
        QMutexLocker locker(&m_results->Lock);
        m_results->List_Slave_MBus.clear();
    }
    TV_Wired->clear();
    setFormStyle(1);
}

void TFScanDecode::Show_Scan_Progress(int run, int Kind, quint32 ID, int Found, int ScanKind)
{
    if (run != m_worker->Run())
        return;
    QString line;
    if (Kind == 1 && ScanKind == 2)
        line = m_ctx.lang(1327);
    else if (Kind == 2 && ScanKind == 1)
        line = QStringLiteral("ID = %1\t").arg(ID) + (Found == 0 ? QLatin1String(NotFound) : QLatin1String(""));
    else if (Kind == 2 && ScanKind == 2)
        line = QStringLiteral("ID = ") + hexText(ID, 8);
    else if (Kind == 3 && ScanKind == 2)
        line = m_ctx.lang(1328);
    else
        return;
    LB_Devices->addItem(line);
    LB_Devices->scrollToBottom();
}

void TFScanDecode::Show_Wireless_Slave(int run, const WirelessRow &row)
{
    if (run != m_worker->Run() || row.Index < 0)
        return;
    if (ASG_Wireless->rowCount() < row.Index + 1)
        ASG_Wireless->setRowCount(row.Index + 1);
    if (m_wirelessCripted.size() < row.Index + 1)
        m_wirelessCripted.resize(row.Index + 1);
    m_wirelessCripted[row.Index] = row.Cripted;
    const auto decAndHex = [](int v) { return QStringLiteral("%1 (%2)").arg(v).arg(hexText(quint32(v), 2)); };
    const QStringList cells = {
            QString::number(row.Index + 1),
            QLocale::system().toString(row.DateTime, QLocale::ShortFormat),
            QStringLiteral("0x") + hexText(row.Message_Type, 2),
            QStringLiteral("%1(%2)").arg(row.LLA_Manu_str, hexText(row.LLA_Manufacturer, 4)),
            hexText(quint32(row.LLA_Address), 8),
            decAndHex(row.LLA_Version),
            decAndHex(row.LLA_DeviceType),
            QStringLiteral("%1(%2)").arg(row.ALA_Manu_str, hexText(row.ALA_Manufacturer, 4)),
            hexText(quint32(row.ALA_Address), 8),
            decAndHex(row.ALA_Version),
            decAndHex(row.ALA_DeviceType),
            QString::number(row.RSSI),
            QString()};
    const QColor colour = row.Cripted ? QColor(255, 187, 185) : QColor(168, 255, 168);
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        if (c > 0)
            item->setBackground(colour);
        if (c == CriptedColumn)
            item->setData(Qt::DecorationRole, lockPicture(row.Cripted));
        ASG_Wireless->setItem(row.Index, c, item);
    }
    // A column widens to a text wider than it, the date and time in full.
    const QAbstractItemView *view = ASG_Wireless;
    for (int c = 0; c < cells.size(); ++c)
        ASG_Wireless->setColumnWidth(c, std::max(ASG_Wireless->columnWidth(c), view->sizeHintForColumn(c)));
}

void TFScanDecode::buildWiredTree()
{
    const TSlaveList slaves = m_results->wiredCopy();
    L_NumSlavesValue->setText(QString::number(slaves.size()));
    const QSignalBlocker block(TV_Wired);
    TV_Wired->clear();
    QList<QTreeWidgetItem *> lines;
    for (int s = 0; s < slaves.size(); ++s) {
        const TSlave_MBus &slave = slaves.at(s);
        QTreeWidgetItem *top = checkedLine(slaveText(slave), slave.Enable, s, -1);
        top->setFlags(top->flags() | Qt::ItemIsAutoTristate);
        for (int r = 0; r < slave.List_Var.size(); ++r)
            top->addChild(recordLine(slave.List_Var.at(r), recordText(slave.List_Var.at(r)), s, r));
        lines << top;
    }
    TV_Wired->addTopLevelItems(lines);
}

void TFScanDecode::showWirelessSlave(int index)
{
    TSlave_wMBus meter;
    {
        QMutexLocker locker(&m_results->Lock);
        if (index < 0 || index >= m_results->List_Slave_wMBus.size())
            return;
        meter = m_results->List_Slave_wMBus.at(index);
    }
    m_wirelessIndex = index;
    const QSignalBlocker block(TV_Wireless);
    TV_Wireless->clear();
    QTreeWidgetItem *top = checkedLine(meterText(meter), meter.Enable, index, -1);
    for (int r = 0; r < meter.List_Var.size(); ++r) {
        const TVariable_MBus &v = meter.List_Var.at(r);
        top->addChild(recordLine(v, v.Real_Wireless_Var ? recordText(v) : QStringLiteral("Idle Filler"), index, r));
    }
    TV_Wireless->addTopLevelItem(top);
}

// A line's check box sets Enable in its slave or record; a mixed slave line counts as ticked.
void TFScanDecode::treeItemChanged(QTreeWidgetItem *item, bool wireless)
{
    if (!(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const int s = item->data(0, RoleSlave).toInt();
    const int r = item->data(0, RoleRecord).toInt();
    const bool enabled = item->checkState(0) != Qt::Unchecked;
    QMutexLocker locker(&m_results->Lock);
    const auto apply = [&](auto &list) {
        if (s < 0 || s >= list.size())
            return;
        auto &slave = list[s];
        if (r < 0)
            slave.Enable = enabled;
        else if (r < slave.List_Var.size())
            slave.List_Var[r].Enable = enabled;
    };
    if (wireless)
        apply(m_results->List_Slave_wMBus);
    else
        apply(m_results->List_Slave_MBus);
}

void TFScanDecode::ASG_WirelessDblClick(int row)
{
    if (row < 0 || row >= m_wirelessCripted.size() || !m_wirelessCripted.at(row) || !m_keyDialog)
        return;
    // At the pointer, moved left and up until it lies inside the client area.
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    const QPoint at = QCursor::pos();
    m_keyDialog->move(std::max(client.left(), std::min(at.x(), client.right() + 1 - m_keyDialog->width())),
                      std::max(client.top(), std::min(at.y(), client.bottom() + 1 - m_keyDialog->height())));
    m_keyDialog->OnKey = [this, row](const WirelessKey &key) { return m_worker->Insert_Wireless_Key(row, key); };
    platform::DialogService::instance().exec(m_keyDialog);
    m_keyDialog->OnKey = nullptr;
}

QStringList TFScanDecode::startAddressIds() const
{
    QStringList ids;
    if (wirelessMethod()) {
        for (const TSlave_wMBus &m : m_results->wirelessCopy())
            ids << QString::number(quint32(m.ALA_Address));
    } else {
        for (const TSlave_MBus &s : m_results->wiredCopy())
            ids << QString::number(s.Primary_Addresss) + QStringLiteral(" - ") + s.Secondary_Addresss;
    }
    return ids;
}

bool TFScanDecode::leaveOutKnownSlaves(const TSlaveList &wired, const TSlaveWList &wireless, TSaveConfXML &in)
{
    // A file that cannot be read stops the save itself, with its message.
    if (in.Append == 1 && in.Read && in.Read->network) {
        const MBusNetwork &network = *in.Read->network;
        in.Skip = wirelessMethod() ? slavesInNetwork(wireless, network)
                                   : slavesInNetwork(wired, in.Node_ID_Type, network, m_ctx.Product_Type);
    }
    QVector<int> leftOut = in.Skip;
    if (wirelessMethod())
        leftOut += repeatedMeters(wireless, in.Skip);
    if (leftOut.isEmpty())
        return true;
    if (leftOut.size() >= (wirelessMethod() ? wireless.size() : wired.size())) {
        // Nothing left to add: nothing is saved, and the user is told so.
        platform::DialogService::instance().information(this, m_ctx.lang(1563));
        return false;
    }
    std::sort(leftOut.begin(), leftOut.end());
    QStringList names;
    for (int i : leftOut)
        names << (wirelessMethod() ? slaveName(wireless.at(i)) : slaveName(wired.at(i)));
    platform::DialogService::instance().information(this, m_ctx.lang(1599) + names.join(QStringLiteral(", ")));
    return true;
}

std::optional<int> TFScanDecode::askAddOrReplace(const NetworkFile &file)
{
    auto &dialogs = platform::DialogService::instance();
    if (!file.network) {
        // Nothing can be added to a file that cannot be read: replacing it
        // drops what it holds, so only Yes does, and No keeps it.
        const core::LanguageTable &lang = m_ctx.Language_Table;
        const QString question =
                lang.textOr(1748, QStringLiteral("The M-Bus network file cannot be read, so the scanned slaves "
                                                 "cannot be added to it:"))
                + QLatin1Char('\n') + file.error + QLatin1Char('\n')
                + lang.textOr(1749, QStringLiteral("Saving replaces the file by the scanned slaves, and every node "
                                                   "it holds is lost. Replace it?"));
        return dialogs.confirmDrop(this, question) ? std::optional<int>(0) : std::nullopt;
    }
    switch (dialogs.confirmYesNoCancel(this, m_ctx.lang(1562) + QString::number(file.network->size()))) {
    case platform::DialogService::Answer::Yes: return 1;
    case platform::DialogService::Answer::No: return 0;
    case platform::DialogService::Answer::Cancel: break;
    }
    return std::nullopt;
}

bool TFScanDecode::storableRecords(const TSlaveList &wired, const TSlaveWList &wireless, const TSaveConfXML &in)
{
    const QStringList storage = wirelessMethod() ? recordsBeyondStorage(wireless, in.Skip)
                                                 : recordsBeyondStorage(wired, in.Skip);
    const QStringList subunit = wirelessMethod() ? recordsBeyondSubunit(wireless, in.Skip)
                                                 : recordsBeyondSubunit(wired, in.Skip);
    if (storage.isEmpty() && subunit.isEmpty())
        return true;
    platform::DialogService::instance().error(this, storage.isEmpty()
                                                        ? m_ctx.lang(1596) + subunit.join(QStringLiteral(", "))
                                                        : m_ctx.lang(1565) + storage.join(QStringLiteral(", ")));
    return false;
}

void TFScanDecode::tellPrimaryInstead(const TSlaveList &wired, const TSaveConfXML &in)
{
    QStringList slaves;
    for (int i : slavesWithoutSecondaryAddress(wired, in.Node_ID_Type)) {
        if (!in.Skip.contains(i))
            slaves << QString::number(wired.at(i).Primary_Addresss) + QStringLiteral(" - ") + wired.at(i).Secondary_Addresss;
    }
    if (!slaves.isEmpty())
        platform::DialogService::instance().information(this, m_ctx.lang(1564) + slaves.join(QStringLiteral(", ")));
}

void TFScanDecode::Save_Conf(int saveType)
{
    ensureBuilt();
    auto &dialogs = platform::DialogService::instance();
    TSaveConfXML in;
    in.Mod_Start = 1;
    // One reading of the file serves the question, the slaves left out and the writer.
    std::optional<NetworkFile> existing;
    if (core::XmlDocument::exists(FileName_MBus)) {
        existing = readNetworkFile(FileName_MBus, m_ctx.Product_Type);
        const std::optional<int> append = askAddOrReplace(*existing);
        if (!append)
            return;
        in.Append = *append;
        if (in.Append == 1)
            in.Read = &*existing;
    }
    const TSlaveList wired = wirelessMethod() ? TSlaveList() : m_results->wiredCopy();
    const TSlaveWList wireless = wirelessMethod() ? m_results->wirelessCopy() : TSlaveWList();
    in.Node_ID_Type = RB_Secondary->isChecked() ? 1 : 0;
    if (!leaveOutKnownSlaves(wired, wireless, in))
        return;
    const auto frames = wirelessMethod() ? std::optional<int>(3) : cutAfter();
    if (!frames || !storableRecords(wired, wireless, in))
        return;
    if (isModbusDialect(XML_Code_Dev)) {
        if (saveType == 1 && m_startAddDialog) {
            m_startAddDialog->setSlaves(startAddressIds());
            if (dialogs.exec(m_startAddDialog) != QDialog::Accepted)
                return;
        } else if (saveType == 0 && in.Append == 1 && m_startDialog) {
            if (dialogs.exec(m_startDialog) != QDialog::Accepted)
                return;
            in.Mod_Start = m_startDialog->StartModAdd;
        }
    }
    in.XML_Code_Dev = XML_Code_Dev;
    in.StartModnode = saveType;
    if (m_startAddDialog) {
        in.SMN_Array = m_startAddDialog->startAddresses();
        in.En_NodeState = m_startAddDialog->nodeState();
        in.En_IdeNum = m_startAddDialog->identNum();
    }
    in.File_Name = FileName_MBus;
    in.Product_Type = m_ctx.Product_Type;
    const core::XmlDocument parGen = parameters::shownParGen(m_ctx.paths.File_ParGen, m_ctx.Product_Type);
    in.Name_Length = access::objectNameLength(core::ParGenView(parGen.root()));
    QString error;
    bool saved;
    if (wirelessMethod()) {
        saved = Save_XML_Conf_Wireless(wireless, in, &error);
    } else {
        in.Index_Baud = CB_Baudrate->currentIndex();
        in.Index_Par = CB_Parity->currentIndex();
        in.SND_NKE = CK_SNDNKE->isChecked() ? 1 : 0;
        in.Reset_App = CK_AppReset->isChecked() ? 1 : 0;
        in.Cut_After = *frames;
        tellPrimaryInstead(wired, in);
        saved = Save_XML_Conf_Wired(wired, in, &error);
    }
    if (saved)
        dialogs.information(this, m_ctx.lang(1330));
    else if (!error.isEmpty())
        dialogs.error(this, error);
}

} // namespace mbus
