#include "mbus/ui/UMeter_Bus.h"

#include "access/BACnetObjects.h"
#include "access/EditorDesc.h"
#include "access/ui/UBACnet_Eng_Unit.h"
#include "core/AppContext.h"
#include "core/BACnetUnits.h"
#include "core/ParGenView.h"
#include "mbus/MBusImport.h"
#include "mbus/MBusLists.h"
#include "mbus/NodeAddresses.h"
#include "mbus/ui/UNewIDNode.h"
#include "parameters/ParGenFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"
#include "platform/ui/TextLimit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace mbus {

namespace {

constexpr int ClientWidth = 834;
constexpr int ClientHeight = 662;

const char *const SelectDeviceItems[] = {"Standard", "RVD230", "RVD240", "RVD250", "RVD260",
                                         "AVD500", "UH50 FULL MWh", "UH50 FAST MWh", "UH50 FULL kWh",
                                         "UH50 FAST kWh"};

// A list whose drop-down is widened to its widest item (text + 12 pixels +
// margin, + a scroll bar when it scrolls) when that is wider than the box
// less a scroll bar, and aligned on the box's right edge.
class WideDropDown : public QComboBox
{
public:
    WideDropDown(QWidget *parent, int margin) : QComboBox(parent), m_margin(margin) {}

    void showPopup() override
    {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QFontMetrics metrics(view()->font());
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
        int wanted = widest + 12 + m_margin;
        if (count() > maxVisibleItems())
            wanted += scrollBar;
        const bool widen = wanted > width() - scrollBar;
        view()->setMinimumWidth(widen ? wanted : 0);
        QComboBox::showPopup();
        QWidget *popup = view()->window();
        if (widen && popup != window()) {
            const int right = mapToGlobal(QPoint(width(), 0)).x();
            popup->move(right - popup->width(), popup->y());
        }
    }

private:
    int m_margin;
};

void fill(QComboBox *box, ValueList list)
{
    box->addItems(valueListTexts(list));
}

void addSeparator(QWidget *menuOwner)
{
    auto *separator = new QAction(menuOwner);
    separator->setSeparator(true);
    menuOwner->addAction(separator);
}

// A node's tree item with its variables' items, not yet attached.
QTreeWidgetItem *makeNodeItem(const TNodo &node, const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList(text));
    QList<QTreeWidgetItem *> vars;
    vars.reserve(int(node.Var_List.size()));
    for (const TVariabile &v : node.Var_List)
        vars.append(new QTreeWidgetItem(QStringList(variableTreeText(v))));
    item->addChildren(vars);
    return item;
}

// The question about a new node or variable typed but not added: OK saves
// the network without it, a move in the tree shows another item.
QString notAddedQuestion(const core::LanguageTable &lang, bool node, bool atOk)
{
    if (node) {
        return atOk ? lang.textOr(1675, QStringLiteral("The node typed on the Nodes page was not added with ADD NODE. "
                                                       "Save the network without it?"))
                    : lang.textOr(1716, QStringLiteral("The node typed on the Nodes page was not added with ADD NODE. "
                                                       "Leave it and show the item chosen?"));
    }
    return atOk ? lang.textOr(1676, QStringLiteral("The variable typed on the Variables page was not added with ADD "
                                                   "VARIABLE. Save the network without it?"))
                : lang.textOr(1717, QStringLiteral("The variable typed on the Variables page was not added with ADD "
                                                   "VARIABLE. Leave it and show the item chosen?"));
}

void setPick(QComboBox *box, int position)
{
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

} // namespace

TFMeter_Bus::TFMeter_Bus(core::AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_model(ctx.Product_Type)
{
    setObjectName(QStringLiteral("FMeter_Bus"));
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(m_ctx.lang(286));
}

int TFMeter_Bus::Found_BACnet_EngUnits(int ToD, int VIFE)
{
    return core::Found_BACnet_EngUnits(ToD, VIFE);
}

void TFMeter_Bus::ensureControls() const
{
    if (!m_built)
        const_cast<TFMeter_Bus *>(this)->buildControls();
}

void TFMeter_Bus::setVisible(bool visible)
{
    if (visible)
        ensureControls();
    QDialog::setVisible(visible);
}

QWidget *TFMeter_Bus::control(const QString &name) const
{
    ensureControls();
    return findChild<QWidget *>(name);
}

QTreeWidget *TFMeter_Bus::tree() const
{
    ensureControls();
    return TW;
}

template <typename W>
W *TFMeter_Bus::make(QWidget *parent, const char *name, int textEntry)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if (textEntry >= 0)
        m_texts.emplace_back(w, textEntry);
    return w;
}

QLabel *TFMeter_Bus::textLabel(QWidget *parent, const char *name, int entry)
{
    auto *l = make<QLabel>(parent, name, entry);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void TFMeter_Bus::buildControls()
{
    m_built = true;
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this, 60);
    P_Title->setGeometry(0, 0, ClientWidth, 60);

    TW = make<QTreeWidget>(this, "TW");
    TW->setGeometry(8, 68, 330, 546);
    TW->setHeaderHidden(true);
    TW->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TW->setSelectionBehavior(QAbstractItemView::SelectRows);
    TW->setSelectionMode(QAbstractItemView::SingleSelection);
    TW->setContextMenuPolicy(Qt::ActionsContextMenu);
    menuAction("Copy_Variable", 1072, &TFMeter_Bus::Copy_VariableClick);
    Paste_Variable = menuAction("Paste_Variable", 1073, &TFMeter_Bus::Paste_VariableClick);
    addSeparator(TW);
    menuAction("Copy_Node", 1074, &TFMeter_Bus::Copy_NodeClick);
    Paste_Node = menuAction("Paste_Node", 1075, &TFMeter_Bus::Paste_NodeClick);
    addSeparator(TW);
    menuAction("Delete_Items", 1076, &TFMeter_Bus::Delete_ItemsClick);

    PC = make<QTabWidget>(this, "PC");
    PC->setGeometry(346, 68, 480, 546);
    TS_Nodes = buildNodePage();
    TS_Variables = buildVariablePage();
    PC->addTab(TS_Nodes, QString());
    PC->addTab(TS_Variables, QString());

    auto *buttons = new platform::ButtonPanel(this);
    buttons->setGeometry(0, ClientHeight - 40, ClientWidth, 40);
    Btn_OK = buttons->addButton("Btn_OK", QSize(120, 28));
    Btn_Cancel = buttons->addButton("Btn_Cancel", QSize(120, 28));
    buttons->addStretch();
    Btn_Import = buttons->addButton("Btn_Import", QSize(120, 28));
    m_texts.insert(m_texts.end(), {{Btn_OK, 288}, {Btn_Cancel, 289}, {Btn_Import, 290}});
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connectReactions();
    Set_Lang();
    applyModes();
    setVariableLayout(0);
    followMBusType();
    followVariableLists();
}

QWidget *TFMeter_Bus::buildNodePage()
{
    auto *page = make<QWidget>(nullptr, "TS_Nodes");
    auto *column = new QVBoxLayout(page);
    m_nodeForm = new QFormLayout;
    column->addLayout(m_nodeForm);

    auto *deviceLabel = make<QLabel>(page, "L_Select_Device");
    deviceLabel->setText(QStringLiteral("Select Device"));
    CB_Select_Device = make<QComboBox>(page, "CB_Select_Device");
    for (const char *item : SelectDeviceItems)
        CB_Select_Device->addItem(QLatin1String(item));
    m_nodeForm->addRow(deviceLabel, CB_Select_Device);
    m_nodeForm->setRowVisible(CB_Select_Device, m_model == 20);

    CB_Enable_Node = make<QCheckBox>(page, "CB_Enable_Node", 293);
    m_nodeForm->addRow(CB_Enable_Node);
    E_Node_Desc = make<QLineEdit>(page, "E_Node_Desc");
    new platform::TextLimit(E_Node_Desc, 0, m_ctx.Language_Table);
    m_nodeForm->addRow(textLabel(page, "L_Node_Desc", 294), E_Node_Desc);

    auto *typeLabel = make<QLabel>(page, "L_MBus_Type");
    typeLabel->setText(QStringLiteral("M-Bus Type"));
    CB_MBus_Type = make<QComboBox>(page, "CB_MBus_Type");
    fill(CB_MBus_Type, ValueList::MBusType);
    CB_MBus_Type->setCurrentIndex(0);
    m_nodeForm->addRow(typeLabel, CB_MBus_Type);
    m_nodeForm->setRowVisible(CB_MBus_Type, m_model == 21);

    P_Wired = buildWiredPanel();
    P_Wired->setParent(page);
    column->addWidget(P_Wired);
    P_wMBus = buildWirelessPanel();
    P_wMBus->setParent(page);
    column->addWidget(P_wMBus);
    column->addStretch(1);
    Btn_Node = make<QPushButton>(page, "Btn_Node");
    column->addWidget(Btn_Node, 0, Qt::AlignRight);
    return page;
}

QWidget *TFMeter_Bus::buildWiredPanel()
{
    auto *panel = make<QWidget>(nullptr, "P_Wired");
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    RB_Primary = make<QRadioButton>(panel, "RB_Primary", 295);
    E_ID_Primary = make<QLineEdit>(panel, "E_ID_Primary");
    form->addRow(RB_Primary, E_ID_Primary);
    RB_Secondary = make<QRadioButton>(panel, "RB_Secondary", 296);
    E_ID_Secondary = make<QLineEdit>(panel, "E_ID_Secondary");
    form->addRow(RB_Secondary, E_ID_Secondary);
    RB_Primary->setChecked(true);
    E_ID_Primary->setText(QStringLiteral("1"));
    E_ID_Secondary->setText(QStringLiteral("1"));
    CB_Node_State = make<QCheckBox>(panel, "CB_Node_State", 297);
    CB_NS_VarType = make<QComboBox>(panel, "CB_NS_VarType");
    fill(CB_NS_VarType, ValueList::NodeStateType);
    form->addRow(CB_Node_State, CB_NS_VarType);
    CB_Ident_Num = make<QCheckBox>(panel, "CB_Ident_Num", 298);
    form->addRow(CB_Ident_Num);
    CB_Swap = make<QComboBox>(panel, "CB_Swap");
    fill(CB_Swap, ValueList::Swap);
    form->addRow(textLabel(panel, "L_Swap", 299), CB_Swap);
    CB_BCDtoINT_IN = make<QCheckBox>(panel, "CB_BCDtoINT_IN", 300);
    form->addRow(CB_BCDtoINT_IN);
    CB_Send_SNK = make<QCheckBox>(panel, "CB_Send_SNK", 301);
    form->addRow(CB_Send_SNK);
    CB_Reset_App = make<QCheckBox>(panel, "CB_Reset_App", 302);
    form->addRow(CB_Reset_App);
    CB_Var_List_Type = make<QComboBox>(panel, "CB_Var_List_Type");
    fill(CB_Var_List_Type, ValueList::VarListType);
    form->addRow(textLabel(panel, "L_Var_List_Type", 303), CB_Var_List_Type);
    auto *cut = new QHBoxLayout;
    CB_Cut_After = make<QComboBox>(panel, "CB_Cut_After");
    fill(CB_Cut_After, ValueList::Frames);
    cut->addWidget(CB_Cut_After);
    cut->addWidget(textLabel(panel, "L_Frames", 305));
    cut->addStretch(1);
    form->addRow(textLabel(panel, "L_Cut_After", 304), cut);
    for (QComboBox *box : {CB_NS_VarType, CB_Swap, CB_Var_List_Type, CB_Cut_After})
        box->setCurrentIndex(0);
    return panel;
}

QWidget *TFMeter_Bus::buildWirelessPanel()
{
    auto *panel = make<QWidget>(nullptr, "P_wMBus");
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    // Beside the typed numbers, the meter as its label and the scan list show it.
    const auto shownBeside = [&](QLineEdit *edit, const char *name, std::function<QString(const QString &)> shown) {
        auto *row = new QHBoxLayout;
        auto *label = make<QLabel>(panel, name);
        label->setTextFormat(Qt::PlainText);
        // Room for eight digits, the longest text shown.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("DDDDDDDD")) + 4);
        row->addWidget(edit);
        row->addWidget(label);
        connect(edit, &QLineEdit::textChanged, label, [label, shown](const QString &text) { label->setText(shown(text)); });
        return row;
    };
    E_wMBus_ManID = make<QLineEdit>(panel, "E_wMBus_ManID");
    form->addRow(textLabel(panel, "L_wMBus_ManID", 1231),
                 shownBeside(E_wMBus_ManID, "L_wMBus_ManID_Shown", &wirelessManufacturerText));
    E_wMBus_Add = make<QLineEdit>(panel, "E_wMBus_Add");
    form->addRow(textLabel(panel, "L_wMBus_Add", 1232),
                 shownBeside(E_wMBus_Add, "L_wMBus_Add_Shown", [](const QString &text) {
                     return wMBusAddressValue(text) ? wirelessAddressText(text) : QString();
                 }));
    E_wMBus_Ver = make<QLineEdit>(panel, "E_wMBus_Ver");
    form->addRow(textLabel(panel, "L_wMBus_Ver", 1233), E_wMBus_Ver);
    E_wMBus_DevType = make<QLineEdit>(panel, "E_wMBus_DevType");
    form->addRow(textLabel(panel, "L_wMBus_DevType", 1234), E_wMBus_DevType);
    CB_wMBus_En_Key = make<QCheckBox>(panel, "CB_wMBus_En_Key", 1235);
    form->addRow(CB_wMBus_En_Key);
    // The key bytes are shown masked except while one is edited.
    auto *keys = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        const QByteArray name = "E_Key_" + QByteArray::number(i + 1);
        const QByteArray labelName = "L_Key_" + QByteArray::number(i + 1);
        QLineEdit *edit = make<QLineEdit>(panel, name.constData());
        edit->setEchoMode(QLineEdit::Password);
        edit->installEventFilter(this);
        E_Key[size_t(i)] = edit;
        keys->addWidget(textLabel(panel, labelName.constData(), 1236 + i), i / 4, (i % 4) * 2);
        keys->addWidget(edit, i / 4, (i % 4) * 2 + 1);
    }
    form->addRow(keys);
    CB_wNode_State = make<QCheckBox>(panel, "CB_wNode_State", 1252);
    CB_wNS_VarType = make<QComboBox>(panel, "CB_wNS_VarType");
    fill(CB_wNS_VarType, ValueList::NodeStateType);
    form->addRow(CB_wNode_State, CB_wNS_VarType);
    CB_wIdent_Num = make<QCheckBox>(panel, "CB_wIdent_Num", 1253);
    form->addRow(CB_wIdent_Num);
    CB_wBCDtoINT_IN = make<QCheckBox>(panel, "CB_wBCDtoINT_IN", 1254);
    form->addRow(CB_wBCDtoINT_IN);
    CB_wSwap = make<QComboBox>(panel, "CB_wSwap");
    fill(CB_wSwap, ValueList::Swap);
    form->addRow(textLabel(panel, "L_wSwap", 1255), CB_wSwap);
    CB_wVar_List_Type = make<QComboBox>(panel, "CB_wVar_List_Type");
    fill(CB_wVar_List_Type, ValueList::VarListType);
    form->addRow(textLabel(panel, "L_wVar_List_Type", 1256), CB_wVar_List_Type);
    for (QComboBox *box : {CB_wNS_VarType, CB_wSwap, CB_wVar_List_Type})
        box->setCurrentIndex(0);
    return panel;
}

QWidget *TFMeter_Bus::buildVariablePage()
{
    auto *page = make<QWidget>(nullptr, "TS_Variables");
    auto *column = new QVBoxLayout(page);
    m_varForm = new QFormLayout;
    column->addLayout(m_varForm);
    CB_Enable_Var = make<QCheckBox>(page, "CB_Enable_Var", 308);
    m_varForm->addRow(CB_Enable_Var);
    E_Var_Desc = make<QLineEdit>(page, "E_Var_Desc");
    new platform::TextLimit(E_Var_Desc, 0, m_ctx.Language_Table);
    m_varForm->addRow(textLabel(page, "L_Var_Desc", 309), E_Var_Desc);
    CB_Type_Of_Data = new WideDropDown(page, 30);
    CB_Type_Of_Data->setObjectName(QStringLiteral("CB_Type_Of_Data"));
    fill(CB_Type_Of_Data, ValueList::TypeOfData);
    m_varForm->addRow(textLabel(page, "L_Type_Of_Data", 310), CB_Type_Of_Data);
    E_VIF_ASCII = make<QLineEdit>(page, "E_VIF_ASCII");
    new platform::TextLimit(E_VIF_ASCII, 0, m_ctx.Language_Table);
    m_varForm->addRow(textLabel(page, "L_VIF_ASCII", 311), E_VIF_ASCII);
    CB_Function_Field = make<QComboBox>(page, "CB_Function_Field");
    fill(CB_Function_Field, ValueList::FunctionField);
    m_varForm->addRow(textLabel(page, "L_Function_Field", 312), CB_Function_Field);
    CB_Dimension = make<QComboBox>(page, "CB_Dimension");
    fill(CB_Dimension, ValueList::Dimension);
    m_varForm->addRow(textLabel(page, "L_Dimension", 313), CB_Dimension);
    E_Length = make<QLineEdit>(page, "E_Length");
    m_varForm->addRow(textLabel(page, "L_Length", 314), E_Length);
    CB_Unit = make<QComboBox>(page, "CB_Unit");
    fill(CB_Unit, ValueList::Unit);
    m_varForm->addRow(textLabel(page, "L_Unit", 315), CB_Unit);
    E_Storage_Number = make<QLineEdit>(page, "E_Storage_Number");
    m_varForm->addRow(textLabel(page, "L_Storage_Number", 316), E_Storage_Number);
    E_Tariff = make<QLineEdit>(page, "E_Tariff");
    m_varForm->addRow(textLabel(page, "L_Tariff", 317), E_Tariff);
    CB_VIFE = new WideDropDown(page, 65);
    CB_VIFE->setObjectName(QStringLiteral("CB_VIFE"));
    fill(CB_VIFE, ValueList::Vife);
    m_varForm->addRow(textLabel(page, "L_VIFE", 318), CB_VIFE);
    CB_BCDtoINT = make<QCheckBox>(page, "CB_BCDtoINT", 319);
    m_varForm->addRow(CB_BCDtoINT);
    E_Position = make<QLineEdit>(page, "E_Position");
    m_varForm->addRow(textLabel(page, "L_Position", 320), E_Position);
    auto *unit = new QHBoxLayout;
    E_EngUnit = make<QLineEdit>(page, "E_EngUnit");
    E_EngUnit->installEventFilter(this);
    Btn_EngUnit = make<QPushButton>(page, "Btn_EngUnit");
    Btn_EngUnit->setText(QStringLiteral("..."));
    Btn_EngUnit->setFixedWidth(32);
    unit->addWidget(E_EngUnit);
    unit->addWidget(Btn_EngUnit);
    m_varForm->addRow(textLabel(page, "L_EngUnit", 321), unit);
    CB_BACnet_DataType = make<QComboBox>(page, "CB_BACnet_DataType");
    fill(CB_BACnet_DataType, ValueList::BACnetDataType);
    m_varForm->addRow(textLabel(page, "L_BACnet_DataType", 322), CB_BACnet_DataType);
    CB_Post_Operation = make<QComboBox>(page, "CB_Post_Operation");
    fill(CB_Post_Operation, ValueList::PostOperation);
    m_varForm->addRow(textLabel(page, "L_Post_Operation", 323), CB_Post_Operation);
    column->addStretch(1);
    Btn_Var = make<QPushButton>(page, "Btn_Var");
    column->addWidget(Btn_Var, 0, Qt::AlignRight);
    showVariable(VarEntry());
    return page;
}

void TFMeter_Bus::connectReactions()
{
    auto on = [this](auto *sender, auto signal, void (TFMeter_Bus::*slot)()) {
        connect(sender, signal, this, [this, slot] { platform::guarded(this, [this, slot] { (this->*slot)(); }); });
    };
    connect(TW, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *, QTreeWidgetItem *previous) {
        platform::guarded(this, [this, previous] { followTree(previous); });
    });
    connect(TW, &QTreeWidget::itemClicked, this,
            [this] { platform::guarded(this, [this] { followTree(TW->currentItem()); }); });
    on(Btn_Node, &QPushButton::clicked, &TFMeter_Bus::Btn_NodeClick);
    on(Btn_Var, &QPushButton::clicked, &TFMeter_Bus::Btn_VarClick);
    on(Btn_OK, &QPushButton::clicked, &TFMeter_Bus::Btn_OKClick);
    on(Btn_Cancel, &QPushButton::clicked, &TFMeter_Bus::Btn_CancelClick);
    on(Btn_Import, &QPushButton::clicked, &TFMeter_Bus::Btn_ImportClick);
    on(Btn_EngUnit, &QPushButton::clicked, &TFMeter_Bus::pickUnit);
    on(CB_MBus_Type, qOverload<int>(&QComboBox::currentIndexChanged), &TFMeter_Bus::followMBusType);
    on(CB_Type_Of_Data, qOverload<int>(&QComboBox::currentIndexChanged), &TFMeter_Bus::followVariableLists);
    on(CB_Dimension, qOverload<int>(&QComboBox::currentIndexChanged), &TFMeter_Bus::followVariableLists);
    // Default units follow the user's picks only, so showing a stored
    // variable keeps its unit.
    connect(CB_Type_Of_Data, qOverload<int>(&QComboBox::activated), this,
            [this] { setDefaultUnit(true); });
    for (QComboBox *box : {CB_VIFE, CB_BACnet_DataType, CB_Post_Operation})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this] { setDefaultUnit(false); });
    connect(CB_Select_Device, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        E_Node_Desc->setText(index > 0 ? CB_Select_Device->itemText(index) : QString());
    });
}

void TFMeter_Bus::Set_Lang()
{
    setWindowTitle(m_ctx.lang(286));
    if (!m_built)
        return;
    for (const auto &[object, entry] : m_texts) {
        if (auto *l = qobject_cast<QLabel *>(object))
            platform::setLabelText(l, m_ctx.lang(entry));
        else if (auto *b = qobject_cast<QAbstractButton *>(object))
            b->setText(m_ctx.lang(entry));
        else if (auto *a = qobject_cast<QAction *>(object))
            a->setText(m_ctx.lang(entry));
    }
    P_Title->setDescription(m_ctx.lang(287));
    PC->setTabText(0, m_ctx.lang(291));
    PC->setTabText(1, m_ctx.lang(292));
    applyModes();
}

void TFMeter_Bus::applyModes()
{
    Btn_Node->setText(m_ctx.lang(m_nodeMode == Mode::Add ? 307 : 306));
    Btn_Var->setText(m_ctx.lang(m_varMode == Mode::Add ? 325 : 324));
}

void TFMeter_Bus::error(int entry, const QString &description)
{
    platform::DialogService::instance().error(this, pageMessage(m_ctx.Language_Table, entry, description));
}

void TFMeter_Bus::clearNetwork()
{
    // The program's own change of the tree is no move of the user's: it
    // neither applies nor asks about the pages.
    const QSignalBlocker block(TW);
    TW->clear();
    NODE_ORIG = nullptr;
    Nodi_List.clear();
    m_sel = {};
}

void TFMeter_Bus::FormShow()
{
    ensureControls();
    CB_Cut_After->setCurrentIndex(0);
    clearNetwork();
    QString why;
    m_readFailed = readMBusNetwork(m_ctx.paths.File_M_Bus, m_model, Nodi_List, &why) == MBusReadStatus::Failed;
    {
        const QSignalBlocker block(TW);
        NODE_ORIG = new QTreeWidgetItem(TW, QStringList(QStringLiteral("M-Bus Network")));
        // The whole tree is made before it is attached: one insertion for all nodes.
        QList<QTreeWidgetItem *> nodeItems;
        nodeItems.reserve(int(Nodi_List.size()));
        for (const TNodo &n : Nodi_List)
            nodeItems.append(makeNodeItem(n, nodeTreeText(m_model, n)));
        NODE_ORIG->addChildren(nodeItems);
        TW->expandItem(NODE_ORIG);
        TW->setCurrentItem(nullptr);
    }
    m_sel = {};
    setVariableLayout(0);
    Aggiorna_Label();
    followCopies();
    Is_Change = false;
    if (m_readFailed)
        platform::DialogService::instance().error(this, why);
}

MBusSelection TFMeter_Bus::selectionOf(QTreeWidgetItem *item) const
{
    MBusSelection sel;
    QTreeWidgetItem *parent = item ? item->parent() : nullptr;
    if (parent && parent == NODE_ORIG) {
        sel.node = NODE_ORIG->indexOfChild(item);
    } else if (parent && parent->parent() == NODE_ORIG) {
        sel.node = NODE_ORIG->indexOfChild(parent);
        sel.var = parent->indexOfChild(item);
    }
    return sel;
}

void TFMeter_Bus::TWClick()
{
    m_sel = selectionOf(TW->currentItem());
    Aggiorna_Label();
}

void TFMeter_Bus::keepTreeOn(QTreeWidgetItem *item)
{
    const QSignalBlocker block(TW);
    TW->setCurrentItem(item);
}

void TFMeter_Bus::followTree(QTreeWidgetItem *previous)
{
    const MBusSelection next = selectionOf(TW->currentItem());
    const bool moved = next.node != m_sel.node || next.var != m_sel.var;
    // The item shown again keeps what was typed on its pages.
    if (!moved && (nodePageTyped() || variablePageTyped()))
        return;
    if (moved && !takeTypedPages(Leaving::Item)) {
        keepTreeOn(previous);
        // A mouse press selects the item clicked after this reaction: the
        // item kept is selected again once the press is done.
        QTimer::singleShot(0, TW, [this] { keepTreeOn(TW->currentItem()); });
        return;
    }
    TWClick();
}

void TFMeter_Bus::Aggiorna_Label()
{
    ensureControls();
    if (m_sel.node < 0 || m_sel.node >= int(Nodi_List.size())) {
        // A new node starts from the defaults, never from the node shown
        // before: its fields, its variable layout or its page.
        m_nodeMode = m_varMode = Mode::Add;
        showNode(NodeEntry());
        showVariable(VarEntry());
        setVariableLayout(NodeEntry().varListType);
        PC->setCurrentWidget(TS_Nodes);
    } else {
        const TNodo &node = Nodi_List[size_t(m_sel.node)];
        showNode(entryFromNode(node));
        const bool variable = m_sel.var >= 0 && m_sel.var < int(node.Var_List.size());
        m_nodeMode = variable ? Mode::Add : Mode::Modify;
        m_varMode = variable ? Mode::Modify : Mode::Add;
        showVariable(variable ? entryFromVariable(node.Var_List[size_t(m_sel.var)]) : VarEntry());
        setVariableLayout(node.Var_List_Type);
        PC->setCurrentWidget(variable ? TS_Variables : TS_Nodes);
    }
    followMBusType();
    followVariableLists();
    applyModes();
    m_shownNode = nodeEntry();
    m_shownVar = varEntry();
}

bool TFMeter_Bus::nodePageTyped() const
{
    return m_built && nodeEntry() != m_shownNode;
}

bool TFMeter_Bus::variablePageTyped() const
{
    return m_built && varEntry() != m_shownVar;
}

NodeEntry TFMeter_Bus::nodeEntry() const
{
    NodeEntry e;
    e.enable = CB_Enable_Node->isChecked();
    e.description = E_Node_Desc->text();
    e.primary = E_ID_Primary->text();
    e.secondary = E_ID_Secondary->text();
    e.secondaryChosen = RB_Secondary->isChecked();
    e.nodeState = CB_Node_State->isChecked();
    e.nsVarType = CB_NS_VarType->currentIndex();
    e.identNum = CB_Ident_Num->isChecked();
    e.swap = CB_Swap->currentIndex();
    e.bcdToIntIn = CB_BCDtoINT_IN->isChecked();
    e.sendSnk = CB_Send_SNK->isChecked();
    e.resetApp = CB_Reset_App->isChecked();
    e.varListType = CB_Var_List_Type->currentIndex();
    e.cutAfter = CB_Cut_After->currentIndex();
    e.mbusType = m_model == 21 ? CB_MBus_Type->currentIndex() : 1;
    e.manId = E_wMBus_ManID->text();
    e.address = E_wMBus_Add->text();
    e.version = E_wMBus_Ver->text();
    e.devType = E_wMBus_DevType->text();
    e.keyEnable = CB_wMBus_En_Key->isChecked();
    for (size_t i = 0; i < E_Key.size(); ++i)
        e.keys[i] = E_Key[i]->text();
    e.wNodeState = CB_wNode_State->isChecked();
    e.wNsVarType = CB_wNS_VarType->currentIndex();
    e.wIdentNum = CB_wIdent_Num->isChecked();
    e.wBcdToIntIn = CB_wBCDtoINT_IN->isChecked();
    e.wSwap = CB_wSwap->currentIndex();
    e.wVarListType = CB_wVar_List_Type->currentIndex();
    return e;
}

void TFMeter_Bus::showNode(const NodeEntry &e)
{
    CB_Enable_Node->setChecked(e.enable);
    E_Node_Desc->setText(e.description);
    E_ID_Primary->setText(e.primary);
    E_ID_Secondary->setText(e.secondary);
    (e.secondaryChosen ? RB_Secondary : RB_Primary)->setChecked(true);
    CB_Node_State->setChecked(e.nodeState);
    setPick(CB_NS_VarType, e.nsVarType);
    CB_Ident_Num->setChecked(e.identNum);
    setPick(CB_Swap, e.swap);
    CB_BCDtoINT_IN->setChecked(e.bcdToIntIn);
    CB_Send_SNK->setChecked(e.sendSnk);
    CB_Reset_App->setChecked(e.resetApp);
    setPick(CB_Var_List_Type, e.varListType);
    setPick(CB_Cut_After, e.cutAfter);
    if (m_model != 21)
        return;
    setPick(CB_MBus_Type, e.mbusType);
    E_wMBus_ManID->setText(e.manId);
    E_wMBus_Add->setText(e.address);
    E_wMBus_Ver->setText(e.version);
    E_wMBus_DevType->setText(e.devType);
    CB_wMBus_En_Key->setChecked(e.keyEnable);
    for (size_t i = 0; i < E_Key.size(); ++i)
        E_Key[i]->setText(e.keys[i]);
    CB_wNode_State->setChecked(e.wNodeState);
    setPick(CB_wNS_VarType, e.wNsVarType);
    CB_wIdent_Num->setChecked(e.wIdentNum);
    CB_wBCDtoINT_IN->setChecked(e.wBcdToIntIn);
    setPick(CB_wSwap, e.wSwap);
    setPick(CB_wVar_List_Type, e.wVarListType);
}

VarEntry TFMeter_Bus::varEntry() const
{
    VarEntry e;
    e.enable = CB_Enable_Var->isChecked();
    e.description = E_Var_Desc->text();
    e.typeOfData = CB_Type_Of_Data->currentIndex();
    e.vifAscii = E_VIF_ASCII->text();
    e.functionField = CB_Function_Field->currentIndex();
    e.dimension = CB_Dimension->currentIndex();
    e.length = E_Length->text();
    e.unit = CB_Unit->currentIndex();
    e.storageNumber = E_Storage_Number->text();
    e.tariff = E_Tariff->text();
    e.vife = CB_VIFE->currentIndex();
    e.bcdToInt = CB_BCDtoINT->isChecked();
    e.position = E_Position->text();
    e.engUnit = E_EngUnit->text();
    e.dataType = CB_BACnet_DataType->currentIndex();
    e.postOperation = CB_Post_Operation->currentIndex();
    return e;
}

void TFMeter_Bus::showVariable(const VarEntry &e)
{
    CB_Enable_Var->setChecked(e.enable);
    E_Var_Desc->setText(e.description);
    setPick(CB_Type_Of_Data, e.typeOfData);
    E_VIF_ASCII->setText(e.vifAscii);
    setPick(CB_Function_Field, e.functionField);
    setPick(CB_Dimension, e.dimension);
    E_Length->setText(e.length);
    setPick(CB_Unit, e.unit);
    E_Storage_Number->setText(e.storageNumber);
    E_Tariff->setText(e.tariff);
    setPick(CB_VIFE, e.vife);
    CB_BCDtoINT->setChecked(e.bcdToInt);
    E_Position->setText(e.position);
    E_EngUnit->setText(e.engUnit);
    setPick(CB_BACnet_DataType, e.dataType);
    setPick(CB_Post_Operation, e.postOperation);
}

void TFMeter_Bus::setVariableLayout(int varListType)
{
    m_byPosition = selectsByPosition(varListType);
    for (QWidget *byType : std::initializer_list<QWidget *>{CB_Type_Of_Data, E_VIF_ASCII, CB_Function_Field,
                                                           CB_Unit, E_Storage_Number, E_Tariff, CB_VIFE})
        m_varForm->setRowVisible(byType, !m_byPosition);
    for (QWidget *byPosition : std::initializer_list<QWidget *>{E_Position, CB_BACnet_DataType})
        m_varForm->setRowVisible(byPosition, m_byPosition);
}

void TFMeter_Bus::followMBusType()
{
    const bool wireless = m_model == 21 && CB_MBus_Type->currentIndex() == 0;
    P_wMBus->setVisible(wireless);
    P_Wired->setVisible(!wireless);
}

void TFMeter_Bus::followVariableLists()
{
    E_VIF_ASCII->setEnabled(CB_Type_Of_Data->currentIndex() == TypeOfData_VIF_ASCII);
    E_Length->setEnabled(CB_Dimension->currentIndex() == 7);
}

void TFMeter_Bus::setDefaultUnit(bool fromTypeOfData)
{
    const int typeOfData = CB_Type_Of_Data->currentIndex();
    if (!fromTypeOfData && typeOfData != TypeOfData_In_VIFE)
        return;
    // In the "By Position" layout both lists are hidden.
    const int unit = m_byPosition ? 95 : Found_BACnet_EngUnits(typeOfData, std::max(0, CB_VIFE->currentIndex()));
    E_EngUnit->setText(QString::number(unit));
}

void TFMeter_Bus::pickUnit()
{
    if (!m_picker)
        m_picker = new access::TFBACnet_Eng_Unit(m_ctx, this);
    E_EngUnit->setText(access::TFBACnet_Eng_Unit::pick(*m_picker, E_EngUnit->text()));
}

void TFMeter_Bus::Btn_NodeClick()
{
    applyNodePage();
}

bool TFMeter_Bus::applyNodePage()
{
    if (m_nodeMode == Mode::Modify && m_sel.node < 0)
        return false;
    NodeEntry e = nodeEntry();
    // The page shows the selected node: a stored value outside a list stays.
    const bool shown = m_sel.node >= 0 && m_sel.node < int(Nodi_List.size());
    resolveNodePicks(e, shown ? &Nodi_List[size_t(m_sel.node)] : nullptr);
    int conflict = -1;
    if (const auto failure = Controllo_Dati_New_Nodo(m_model, e, Nodi_List, m_sel, &conflict)) {
        if (conflict >= 0)
            platform::DialogService::instance().error(
                this, nodeConflictMessage(m_ctx.Language_Table, *failure, m_model, Nodi_List, conflict));
        else
            error(*failure, e.description);
        return false;
    }
    const QString address = e.secondaryChosen ? e.secondary : e.primary;
    if (m_nodeMode == Mode::Add) {
        Nodi_List.push_back(nodeFromEntry(m_model, e));
        NODE_ORIG->addChild(makeNodeItem(Nodi_List.back(), nodeTreeText(m_model, Nodi_List.back(), address)));
    } else {
        TNodo &node = Nodi_List[size_t(m_sel.node)];
        node = nodeFromEntry(m_model, e, &node);
        NODE_ORIG->child(m_sel.node)->setText(0, nodeTreeText(m_model, node, address));
    }
    Is_Change = true;
    m_shownNode = nodeEntry();
    TW->expandItem(NODE_ORIG);
    return true;
}

void TFMeter_Bus::Btn_VarClick()
{
    applyVariablePage();
}

bool TFMeter_Bus::applyVariablePage()
{
    if (m_sel.node < 0)
        return false;
    TNodo &node = Nodi_List[size_t(m_sel.node)];
    const bool modify = m_varMode == Mode::Modify;
    const TVariabile *stored = modify ? &node.Var_List[size_t(m_sel.var)] : nullptr;
    VarEntry e = varEntry();
    resolveVarPicks(e, stored);
    if (const auto failure = Controllo_Dati_New_Var(m_model, e, node.Var_List_Type)) {
        error(*failure, e.description);
        return false;
    }
    QTreeWidgetItem *nodeItem = NODE_ORIG->child(m_sel.node);
    const TVariabile v = variableFromEntry(e);
    if (modify) {
        node.Var_List[size_t(m_sel.var)] = v;
        nodeItem->child(m_sel.var)->setText(0, variableTreeText(v));
    } else {
        node.Var_List.push_back(v);
        nodeItem->addChild(new QTreeWidgetItem(QStringList(variableTreeText(v))));
    }
    Is_Change = true;
    m_shownVar = varEntry();
    return true;
}

bool TFMeter_Bus::takeTypedPages(Leaving leaving)
{
    // The page of a selected node or variable changes it, as MODIFY does; a
    // new node or variable is added only by its button, so OK asks.
    const bool nodeTyped = nodePageTyped();
    const bool variableTyped = variablePageTyped();
    if (nodeTyped && m_nodeMode == Mode::Modify && !applyNodePage())
        return false;
    if (variableTyped && m_varMode == Mode::Modify && !applyVariablePage())
        return false;
    auto &dialogs = platform::DialogService::instance();
    const auto dropped = [&](bool node) {
        return dialogs.confirmDrop(this, notAddedQuestion(m_ctx.Language_Table, node, leaving == Leaving::Ok));
    };
    if (nodeTyped && m_nodeMode == Mode::Add && !dropped(true))
        return false;
    return !(variableTyped && m_varMode == Mode::Add && !dropped(false));
}

bool TFMeter_Bus::showsUnsaved() const
{
    return Is_Change || nodePageTyped() || variablePageTyped();
}

void TFMeter_Bus::Btn_OKClick()
{
    if (!takeTypedPages(Leaving::Ok))
        return;
    auto &dialogs = platform::DialogService::instance();
    // A file that could not be read is replaced only on the user's word.
    if (m_readFailed
        && !dialogs.confirmDrop(this, access::frameText(m_ctx.Language_Table, access::FrameText::ReplaceUnreadable)))
        return;
    // Two nodes of one meter or two objects of one name: the compile refuses them too.
    if (const auto fault = Check_Network(m_model, Nodi_List, nameLength())) {
        dialogs.error(this, fault->message(m_ctx.Language_Table, m_model, Nodi_List));
        return;
    }
    QString why;
    if (!writeMBusNetwork(m_ctx.paths.File_M_Bus, Nodi_List, m_model, &why)) {
        dialogs.error(this, why);
        return;
    }
    clearNetwork();
    accept();
}

void TFMeter_Bus::Btn_CancelClick()
{
    if (showsUnsaved() && !platform::DialogService::instance().confirmDrop(this, m_ctx.lang(350)))
        return;
    clearNetwork();
    reject();
}

QAction *TFMeter_Bus::menuAction(const char *name, int entry, void (TFMeter_Bus::*slot)())
{
    auto *action = new QAction(TW);
    action->setObjectName(QLatin1String(name));
    m_texts.emplace_back(action, entry);
    connect(action, &QAction::triggered, this, [this, slot] { platform::guarded(this, [this, slot] { (this->*slot)(); }); });
    TW->addAction(action);
    return action;
}

void TFMeter_Bus::followCopies()
{
    Paste_Variable->setEnabled(Copy_Var.has_value());
    Paste_Node->setEnabled(Copy_Node.has_value());
}

void TFMeter_Bus::Copy_VariableClick()
{
    if (m_sel.node < 0)
        return error(345);
    if (m_sel.var < 0)
        return error(344);
    Copy_Var = Nodi_List[size_t(m_sel.node)].Var_List[size_t(m_sel.var)];
    followCopies();
}

void TFMeter_Bus::Paste_VariableClick()
{
    if (!Copy_Var)
        return error(348);
    if (m_sel.node < 0)
        return error(349);
    Nodi_List[size_t(m_sel.node)].Var_List.push_back(*Copy_Var);
    NODE_ORIG->child(m_sel.node)->addChild(new QTreeWidgetItem(QStringList(variableTreeText(*Copy_Var))));
    Is_Change = true;
}

void TFMeter_Bus::Copy_NodeClick()
{
    if (m_sel.node < 0)
        return error(346);
    if (m_sel.node >= int(Nodi_List.size()))
        return error(347);
    Copy_Node = Nodi_List[size_t(m_sel.node)];
    followCopies();
}

void TFMeter_Bus::Paste_NodeClick()
{
    if (!Copy_Node)
        return;
    if (!m_newId)
        m_newId = new TFNewIDNode(m_ctx, this);
    const bool wireless = !isWiredNode(m_model, *Copy_Node);
    m_newId->Form_Type = wireless ? 2 : 1;
    m_newId->Network = &Nodi_List;
    m_newId->Copy = &*Copy_Node;
    if (wireless) {
        m_newId->setWirelessText(Copy_Node->wMBus_Add);
    } else {
        m_newId->setSecondaryChosen(Copy_Node->Node_ID_Type == 1);
        m_newId->setTexts(QString::number(Copy_Node->Node_ID_Primary), QString::number(Copy_Node->Node_ID_Secondary));
    }
    const int result = platform::DialogService::instance().exec(m_newId);
    m_newId->Network = nullptr;
    if (result != QDialog::Accepted) {
        m_newId->Copy = nullptr;
        return;
    }
    const bool secondary = m_newId->secondaryChosen();
    const QString address = secondary ? m_newId->secondaryText() : m_newId->primaryText();
    Nodi_List.push_back(m_newId->pastedNode());
    m_newId->Copy = nullptr;
    NODE_ORIG->addChild(makeNodeItem(Nodi_List.back(), nodeTreeText(m_model, Nodi_List.back(), address)));
    TW->expandItem(NODE_ORIG);
    Is_Change = true;
}

int TFMeter_Bus::nameLength() const
{
    const core::XmlDocument parGen = parameters::shownParGen(m_ctx.paths.File_ParGen, m_model);
    return access::objectNameLength(core::ParGenView(parGen.root()));
}

void TFMeter_Bus::Delete_ItemsClick()
{
    const int question = m_sel.node < 0 ? 341 : m_sel.var < 0 ? 342 : 343;
    if (!platform::DialogService::instance().confirmDrop(this, m_ctx.lang(question)))
        return;
    {
        // The tree and the list change together; the selection is read after.
        const QSignalBlocker block(TW);
        if (m_sel.node < 0) {
            Nodi_List.clear();
            qDeleteAll(NODE_ORIG->takeChildren());
        } else if (m_sel.var < 0) {
            Nodi_List.erase(Nodi_List.begin() + m_sel.node);
            delete NODE_ORIG->takeChild(m_sel.node);
        } else {
            auto &vars = Nodi_List[size_t(m_sel.node)].Var_List;
            vars.erase(vars.begin() + m_sel.var);
            delete NODE_ORIG->child(m_sel.node)->takeChild(m_sel.var);
        }
    }
    TWClick();
    Is_Change = true;
}

void TFMeter_Bus::Btn_ImportClick()
{
    auto &dialogs = platform::DialogService::instance();
    const QString target = m_ctx.paths.File_M_Bus;
    const QString chosen = dialogs.openFileName(this, m_ctx.lang(290), m_ctx.paths.Project_Dir,
                                                QStringLiteral("XML File (*.xml)"));
    if (chosen.isEmpty())
        return;
    QString why;
    const auto mayReplace = [&] { return dialogs.confirmDrop(this, m_ctx.lang(326)); };
    switch (importMBusNetwork(chosen, target, m_model, nameLength(), m_ctx.Language_Table, &why, mayReplace,
                              showsUnsaved())) {
    case ImportResult::NotANetwork:
        dialogs.error(this, m_ctx.lang(1514) + why);
        return;
    case ImportResult::Refused:
    case ImportResult::Failed:
        dialogs.error(this, why);
        return;
    case ImportResult::Declined:
        return;
    case ImportResult::Copied:
    case ImportResult::SameFile:
        break;
    }
    FormShow();
}

void TFMeter_Bus::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
}

void TFMeter_Bus::keyPressEvent(QKeyEvent *event)
{
    // Escape asks like Cancel instead of discarding changes silently.
    if (event->key() == Qt::Key_Escape) {
        platform::guarded(this, [this] { Btn_CancelClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFMeter_Bus::closeEvent(QCloseEvent *event)
{
    event->ignore();
    platform::guarded(this, [this] { Btn_CancelClick(); });
}

bool TFMeter_Bus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == E_EngUnit && event->type() == QEvent::MouseButtonDblClick) {
        platform::guarded(this, [this] { pickUnit(); });
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit->objectName().startsWith(QLatin1String("E_Key_"))) {
        if (event->type() == QEvent::FocusIn)
            edit->setEchoMode(QLineEdit::Normal);
        else if (event->type() == QEvent::FocusOut)
            edit->setEchoMode(QLineEdit::Password);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mbus
