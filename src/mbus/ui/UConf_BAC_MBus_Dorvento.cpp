/*
 * Edits a list of M-Bus devices, each based on a template file, and saves it with the chosen
 * converter. FormShow() reloads templates, list and byte budget when the dialog is shown.
 * Devices_List holds the data: the upper grid shows its devices in order, the lower one the
 * variables of the selected device. The entry fields are a draft that entry() reads; m_shownEntry
 * keeps what they held when last filled or applied, so a difference means unapplied typing. Add,
 * Modify and Delete change Devices_List and refill the grids, and OK checks and writes it. Model
 * 1002 also counts bytes.
 */
#include "mbus/ui/UConf_BAC_MBus_Dorvento.h"

#include "access/EditorDesc.h"
#include "access/ui/AccessGrid.h"
#include "core/AppContext.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"
#include "mbus/ui/UTemplate_Creation.h"
#include "parameters/ParGenFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mbus {

namespace {

constexpr int Width = 1024;
constexpr int Height = 543;
constexpr int ObjectNameColumn = 8; // of the variable grid

const QString Yes = QStringLiteral("Y");
const QString No = QStringLiteral("N");

QString yesNo(bool on)
{
    return on ? Yes : No;
}

// Read-only columns: headers from first on, check boxes at the given columns.
access::GridDesc gridDesc(const char *name, int columns, int firstHeader, QVector<int> checkBoxes)
{
    access::GridDesc desc;
    desc.objectName = QLatin1String(name);
    desc.rows = 1;
    desc.keyRule = access::KeyRule::None;
    // Column c takes its header from language entry firstHeader + c: 1168 to 1176 for the device
    // grid and 1187 to 1196 for the variable grid.
    for (int c = 0; c < columns; ++c) {
        access::ColumnDesc col;
        col.headerEntry = firstHeader + c;
        col.kind = checkBoxes.contains(c) ? access::CellKind::CheckBox : access::CellKind::ReadOnly;
        desc.columns.append(col);
    }
    return desc;
}

// The device grid: template, ID type, ID, NS, IN, MSB, SST, third field, description.
access::GridDesc deviceGridDesc()
{
    return gridDesc("ACG1", 9, 1168, {3, 4});
}

// The variable grid: N, Enable (hidden), frame, position, object type, post
// operation, write frame, unit, object name, description.
access::GridDesc variableGridDesc()
{
    access::GridDesc desc = gridDesc("ACG2", 10, 1187, {1});
    // The column is hidden, not left out, so the column numbers still match the order of
    // variableCells().
    desc.columns[1].hidden = true;
    return desc;
}

// The status columns show the objects the device gets, not a box ticked
// for a row its template lacks.
QStringList deviceCells(const TDevice_DV &d)
{
    const StatusObjects status = deviceStatus(d);
    // An ID type other than 0 and 1 shows as its number here, whereas showEntry() sets the field
    // to Secondary for it.
    const QString type = d.ID_Type == 0 ? QStringLiteral("Primary")
                       : d.ID_Type == 1 ? QStringLiteral("Secondary") : QString::number(d.ID_Type);
    return {d.Template_File, type, d.ID_MBus, yesNo(status.nodeState), yesNo(status.identNumber), d.MSB, d.SST,
            d.Third_Field, d.Description};
}

bool sameEntry(const TDevice_DV &a, const TDevice_DV &b)
{
    // Only what the entry fields can hold is compared. Vars_List is left out, because entry() does
    // not fill it and a device read from the list would then differ from its own draft.
    return a.Template_File == b.Template_File && a.Description == b.Description && a.ID_Type == b.ID_Type
            && a.ID_MBus == b.ID_MBus && a.Node_State == b.Node_State && a.Ide_Number == b.Ide_Number
            && a.MSB == b.MSB && a.SST == b.SST && a.Third_Field == b.Third_Field;
}

QStringList variableCells(int number, const TVar_Dev &v)
{
    return {QString::number(number), yesNo(v.Enable), QString::number(v.Frame_Num), QString::number(v.Position),
            QString::number(v.Object_Type), QString::number(v.Post_Ope), v.Frame, QString::number(v.Units),
            v.ObjectName, v.Description};
}

// Fills a read-only grid with rows of cells (column 0 first); no rows give
// one empty row whose check boxes show "N".
void fillGrid(access::AccessGrid *grid, const QVector<QStringList> &rows)
{
    access::TableModel *model = grid->tableModel();
    // At least one row remains even for an empty list, so callers can put the current cell on row
    // 1 without checking.
    model->resetRows(qMax(1, int(rows.size())));
    access::TableData &table = model->table();
    if (rows.isEmpty()) {
        table.setCell(1, 0, QString());
        for (int c : model->checkBoxColumns())
            table.setCell(1, c, No);
    }
    // The rows of the table count from 1, so list index r goes to row r + 1. selectedDevice() does
    // the reverse.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size() && c < table.colCount(); ++c)
            table.setCell(r + 1, c, rows.at(r).at(c));
    }
    // The cells were written straight into the table, so the model has to be told afterwards that
    // its content is new.
    model->tableChanged();
}

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps characters such as "<" in a language text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox *makeList(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(false);
    return combo;
}

QCheckBox *makeCheck(QWidget *parent, const char *name)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(QLatin1String(name));
    return check;
}

} // namespace

TFConf_BAC_MBus_Dorvento::TFConf_BAC_MBus_Dorvento(core::AppContext &ctx, QWidget *parent)
    : LazyDialog(parent), m_ctx(ctx), m_model(ctx.Product_Type)
{
    resize(Width, Height);
    // The controls do not exist yet, so this call sets the window title and returns.
    Set_Lang();
}

void TFConf_BAC_MBus_Dorvento::buildControls()
{
    setMinimumSize(Width, Height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    layout->addWidget(P_Title);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(6, 6, 6, 6);
    // Nested layouts take the outer layout's spacing (none): the fields keep
    // their distance from the grids, each label from its grid's frame.
    middle->setSpacing(10);
    layout->addLayout(middle, 1);

    // The entry panel.
    auto *entryPanel = new QWidget(this);
    entryPanel->setObjectName(QStringLiteral("P_Entry"));
    entryPanel->setMinimumSize(290, 386);
    entryPanel->setMaximumWidth(290);
    auto *form = new QGridLayout(entryPanel);
    form->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // A field without a label spans both columns. The row is counted up only with the field, so
    // that the label lands in the same row.
    auto addRow = [&](QWidget *label, QWidget *field) {
        if (label)
            form->addWidget(label, row, 0);
        form->addWidget(field, row++, label ? 1 : 0, 1, label ? 1 : 2);
    };
    L_Select_Conv = makeLabel(entryPanel, "L_Select_Conv");
    CB_Select_Conv = makeList(entryPanel, "CB_Select_Conv");
    CB_Select_Conv->addItems(converterNames(m_model));
    CB_Select_Conv->setCurrentIndex(0);
    addRow(L_Select_Conv, CB_Select_Conv);
    L_Add_Node = makeLabel(entryPanel, "L_Add_Node");
    addRow(nullptr, L_Add_Node);
    L_Sel_Template = makeLabel(entryPanel, "L_Sel_Template");
    CB_Sel_Template = makeList(entryPanel, "CB_Sel_Template");
    addRow(L_Sel_Template, CB_Sel_Template);
    L_Description = makeLabel(entryPanel, "L_Description");
    E_Description = makeEdit(entryPanel, "E_Description");
    new platform::TextLimit(E_Description, 0, m_ctx.Language_Table);
    addRow(L_Description, E_Description);
    L_ID_Type = makeLabel(entryPanel, "L_ID_Type");
    CB_ID_Type = makeList(entryPanel, "CB_ID_Type");
    CB_ID_Type->addItems({QStringLiteral("Primary"), QStringLiteral("Secondary")});
    addRow(L_ID_Type, CB_ID_Type);
    L_ID_MBus = makeLabel(entryPanel, "L_ID_MBus");
    E_ID_MBus = makeEdit(entryPanel, "E_ID_MBus");
    addRow(L_ID_MBus, E_ID_MBus);
    CkB_Node_State = makeCheck(entryPanel, "CkB_Node_State");
    addRow(nullptr, CkB_Node_State);
    CkB_Ide_Number = makeCheck(entryPanel, "CkB_Ide_Number");
    addRow(nullptr, CkB_Ide_Number);
    L_MSB = makeLabel(entryPanel, "L_MSB");
    E_MSB = makeEdit(entryPanel, "E_MSB");
    addRow(L_MSB, E_MSB);
    L_SST = makeLabel(entryPanel, "L_SST");
    E_SST = makeEdit(entryPanel, "E_SST");
    addRow(L_SST, E_SST);
    L_Third_Field = makeLabel(entryPanel, "L_Third_Field");
    E_Third_Field = makeEdit(entryPanel, "E_Third_Field");
    addRow(L_Third_Field, E_Third_Field);
    auto *entryButtons = new QHBoxLayout;
    // The loop goes over the addresses of the members, so each new button is stored in its own
    // member. Without auto default, Enter in an entry field does not press one of them.
    for (auto [button, name] : {std::pair{&Btn_Add, "Btn_Add"}, std::pair{&Btn_Modify, "Btn_Modify"},
                                std::pair{&Btn_Delete, "Btn_Delete"}}) {
        *button = new QPushButton(entryPanel);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setAutoDefault(false);
        entryButtons->addWidget(*button);
    }
    form->addLayout(entryButtons, row++, 0, 1, 2);
    // The empty row below the buttons takes the spare height, which keeps the fields together at
    // the top.
    form->setRowStretch(row, 1);
    middle->addWidget(entryPanel);

    // The two grids.
    auto *grids = new QVBoxLayout;
    grids->setSpacing(3);
    middle->addLayout(grids, 1);
    L_List_Devices = makeLabel(this, "L_List_Devices");
    ACG1 = new access::AccessGrid(m_ctx, deviceGridDesc(), this);
    L_List_Vars = makeLabel(this, "L_List_Vars");
    ACG2 = new access::AccessGrid(m_ctx, variableGridDesc(), this);
    // Narrow columns for short values; the description of a variable is 145 wide.
    for (auto [col, width] : {std::pair{0, 120}, {1, 70}, {2, 80}, {3, 30}, {4, 30}, {5, 40}, {6, 40}, {7, 70}})
        ACG1->setColumnWidth(col, width);
    // Column 1 has no width here because it is hidden.
    for (auto [col, width] : {std::pair{0, 30}, {2, 70}, {3, 60}, {4, 75}, {5, 60}, {6, 100}, {7, 40}, {8, 120},
                              {9, 145}})
        ACG2->setColumnWidth(col, width);
    for (access::AccessGrid *grid : {ACG1, ACG2}) {
        grid->setMinimumHeight(120);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The check boxes show values taken from the device list, so a click must not tick them.
        // These are columns 3 and 4 of the device grid, the latter set below, and column 1 of the
        // variable grid.
        grid->tableModel()->setColumnReadOnly(grid == ACG1 ? 3 : 1, true);
        // A double click on a header cell sizes that column to its contents.
        connect(grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, grid,
                [grid](int col) { grid->resizeColumnToContents(col); });
    }
    ACG1->tableModel()->setColumnReadOnly(4, true);
    ACG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    L_Bytes_Used = makeLabel(this, "L_Bytes_Used");
    L_Bytes_Used->setVisible(m_model == 1002);
    grids->addWidget(L_List_Devices);
    grids->addWidget(ACG1, 1);
    grids->addSpacing(6);
    grids->addWidget(L_List_Vars);
    grids->addWidget(ACG2, 1);
    grids->addWidget(L_Bytes_Used);

    auto *buttons = new platform::ButtonPanel(this);
    Btn_OK = buttons->addButton("Btn_OK");
    Btn_Cancel = buttons->addButton("Btn_Cancel");
    buttons->addStretch();
    Btn_Template = buttons->addButton("Btn_Template");
    layout->addWidget(buttons);

    // Serves the five buttons that have a handler method of this class; Cancel has none and is
    // tied to reject() directly.
    auto click = [this](QPushButton *button, void (TFConf_BAC_MBus_Dorvento::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { platform::guarded(this, [&] { (this->*handler)(); }); });
    };
    click(Btn_Add, &TFConf_BAC_MBus_Dorvento::Add_Device);
    click(Btn_Modify, &TFConf_BAC_MBus_Dorvento::Modify_Device);
    click(Btn_Delete, &TFConf_BAC_MBus_Dorvento::Delete_Device);
    click(Btn_OK, &TFConf_BAC_MBus_Dorvento::Btn_OKClick);
    click(Btn_Template, &TFConf_BAC_MBus_Dorvento::Btn_TemplateClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A click or a move in the device grid shows the device's fields and variables.
    auto showDevice = [this] {
        // While Update_List_Devices() refills the grid, the current row moves by itself; without
        // m_filling that would overwrite the entry fields. An empty list has one blank row, which
        // stands for no device.
        if (m_filling || Devices_List.isEmpty())
            return;
        platform::guarded(this, [this] {
            Update_Data_Node();
            Update_Vars_List();
        });
    };
    // A click on the row that is already current gives no currentRowChanged, so the click is
    // connected as well: it puts the stored values of that device back into the fields.
    connect(ACG1, &QAbstractItemView::clicked, this, showDevice);
    connect(CB_Sel_Template, &QComboBox::currentIndexChanged, this,
            [this] { platform::guarded(this, [this] { Update_Status_Boxes(); }); });
    connect(ACG1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, showDevice);
    Set_Lang();
}

void TFConf_BAC_MBus_Dorvento::Set_Lang()
{
    const bool profinet = m_model == 1002;
    // The title belongs to the dialog itself, so it is set before the test for built controls.
    setWindowTitle(m_ctx.lang(profinet ? 1929 : 1155));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(profinet ? 1930 : 1156));
    const std::pair<QLabel *, int> labels[] = {
        {L_Add_Node, 1157}, {L_Sel_Template, 1158}, {L_Description, 1159}, {L_ID_Type, 1160},
        {L_ID_MBus, 1161}, {L_MSB, 1164}, {L_SST, 1165}, {L_Third_Field, 1166}, {L_List_Devices, 1167},
        {L_List_Vars, 1186}, {L_Select_Conv, 1279},
    };
    for (const auto &[label, entry] : labels)
        platform::setLabelText(label, m_ctx.lang(entry));
    CkB_Node_State->setText(m_ctx.lang(1162));
    CkB_Ide_Number->setText(m_ctx.lang(1163));
    const std::pair<QPushButton *, int> buttons[] = {
        {Btn_Add, 1210}, {Btn_Modify, 1211}, {Btn_Delete, 1212}, {Btn_OK, 1213}, {Btn_Cancel, 1214},
    };
    for (const auto &[button, entry] : buttons)
        button->setText(m_ctx.lang(entry));
    Btn_Template->setText(QStringLiteral("Template"));

    // The hint lists are emptied first because this method runs more than once. Entries 1177 to
    // 1185 give nine hints, one for each column of the device grid.
    Hint_ACG1.clear();
    for (int n = 1177; n <= 1185; ++n)
        Hint_ACG1.append(m_ctx.lang(n));
    // Entries 1198 to 1205 give eight hints for columns 2 to 9, so the first goes to column 2 and
    // the last to column 9.
    Hint_ACG2.clear();
    for (int n = 1198; n <= 1205; ++n)
        Hint_ACG2.append(m_ctx.lang(n));
    for (access::AccessGrid *grid : {ACG1, ACG2}) {
        access::TableModel *model = grid->tableModel();
        for (int c = 0; c < model->colCount(); ++c)
            model->setHeaderText(c, m_ctx.lang(model->desc().columns.at(c).headerEntry));
    }
    for (int c = 0; c < Hint_ACG1.size(); ++c)
        ACG1->tableModel()->setHint(c, Hint_ACG1.at(c));
    // Each header shows its text whole ("Post Ope" is wider than its values).
    for (access::AccessGrid *grid : {ACG1, ACG2}) {
        // The larger of the two widths is taken, so a column can grow for a longer header but is
        // not narrowed when a language has shorter ones.
        for (int c = 0; c < grid->tableModel()->colCount(); ++c) {
            if (!grid->isColumnHidden(c))
                grid->setColumnWidth(c, qMax(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)));
        }
    }
    // The hints follow the visible columns after "N"; column 1 is hidden.
    for (int i = 0; i < Hint_ACG2.size(); ++i)
        ACG2->tableModel()->setHint(i + 2, Hint_ACG2.at(i));
}

void TFConf_BAC_MBus_Dorvento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Loading again then would throw away the edits.
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
}

void TFConf_BAC_MBus_Dorvento::FormShow()
{
    ensureBuilt();
    // The templates come first: Load_Configuration() may ask questions about devices without one,
    // and the entry fields look up a device's template in this list.
    List_Template = Load_Template(m_ctx.paths.Template_Dir);
    Update_List_Template();
    Load_Configuration();
    // Starting from a default budget leaves no values of an earlier showing; for models other than
    // 1002 this default is what Check_Configuration() gets.
    m_budget = ByteBudget();
    if (m_model == 1002) {
        // Load_Num_Byte_ParGen: the budget as the communication editor shows ParGen.xml.
        const core::XmlDocument parGen = parameters::shownParGen(m_ctx.paths.File_ParGen, m_model);
        m_budget = byteBudget(core::ParGenView(parGen.root()));
        Update_NumBytes_Used();
    }
    Update_List_Devices();
    // The fields and variables are then filled by explicit calls, because no signal comes when row
    // 1 was current already, and showDevice ignores an empty list.
    ACG1->setCurrentCell(1, 0);
    Update_Data_Node();
    Update_Vars_List();
    // From here on changes count as unsaved. The converter is remembered only now, after
    // Load_Configuration() has set it from the file.
    m_changed = false;
    m_loadedConverter = CB_Select_Conv->currentIndex();
}

// isBuilt() is tested first because the other conditions read controls that do not exist before
// the dialog was built.
bool TFConf_BAC_MBus_Dorvento::hasUnsavedEdits() const
{
    // A converter picked and picked back is no change; fields typed for Add
    // or Modify and not yet applied are.
    return isBuilt()
            && (m_changed || CB_Select_Conv->currentIndex() != m_loadedConverter || !sameEntry(entry(), m_shownEntry));
}

QString TFConf_BAC_MBus_Dorvento::discardQuestion() const
{
    return access::frameText(m_ctx.Language_Table, access::FrameText::DiscardEdits);
}

void TFConf_BAC_MBus_Dorvento::Update_List_Template()
{
    // Refilling moves the current index, which runs Update_Status_Boxes() and may untick boxes. A
    // caller that wants to keep the ticks has to save them beforehand, as Btn_TemplateClick()
    // does.
    CB_Sel_Template->clear();
    CB_Sel_Template->addItems(List_Template);
    CB_Sel_Template->setEnabled(!List_Template.isEmpty());
    CB_Sel_Template->setCurrentIndex(List_Template.isEmpty() ? -1 : 0);
}

void TFConf_BAC_MBus_Dorvento::Load_Configuration()
{
    Devices_List.clear();
    m_listUnreadable = false;
    // Without a list the first converter is shown, not one picked at a cancelled showing.
    CB_Select_Conv->setCurrentIndex(0);
    const QString &path = m_ctx.paths.File_M_Bus_Custom_DV;
    const DeviceListFile file = mbus::Load_Configuration(path, m_ctx.paths.Template_Dir);
    // A missing file is no error: the list stays empty and the first converter stays chosen.
    if (file.status == DeviceListStatus::Missing)
        return;
    if (file.status == DeviceListStatus::Failed) {
        // Btn_OKClick() reads this flag and asks before it replaces a file that could not be read.
        m_listUnreadable = true;
        platform::DialogService::instance().error(
                this, access::frameText(m_ctx.Language_Table, access::FrameText::FileUnreadable).arg(path, file.error));
        return;
    }
    CB_Select_Conv->setCurrentIndex(file.converterIndex);
    // The rows must be in place before the question is asked, since a confirmed removal takes them
    // out of Devices_List.
    Devices_List = deviceRows(file);
    askAboutKeptDevices(file.apart);
}

void TFConf_BAC_MBus_Dorvento::askAboutKeptDevices(const QVector<ApartDevice> &apart)
{
    const core::LanguageTable &lang = m_ctx.Language_Table;
    QStringList lines;
    for (const ApartDevice &kept : apart) {
        const TDevice_DV device = readDevice(kept.element);
        QString line = deviceName(device) + QStringLiteral(" - ") + core::quotedValue(device.Description);
        // A template that is there says why it gives no device, as the compile would.
        if (kept.fault)
            line += QStringLiteral(": ") + kept.fault->message(lang);
        lines.append(line);
    }
    if (lines.isEmpty())
        return;
    const QString text = lang.textOr(1494, QStringLiteral("The templates of these devices are missing or cannot be used:"))
            + QLatin1Char('\n')
            + lines.join(QLatin1Char('\n')) + QLatin1Char('\n')
            + lang.textOr(1679, QStringLiteral("Templates are looked for in the folder ")) + QDir::toNativeSeparators(m_ctx.paths.Template_Dir) + QLatin1Char('\n')
            + lang.textOr(1495, QStringLiteral("Remove these devices from the configuration?"));
    // A row that has asRead is one of the devices asked about. If the user declines, these rows
    // stay in the list with the others.
    if (platform::DialogService::instance().confirmDrop(this, text))
        Devices_List.erase(std::remove_if(Devices_List.begin(), Devices_List.end(),
                                          [](const DeviceRow &r) { return r.asRead.has_value(); }),
                           Devices_List.end());
}

int TFConf_BAC_MBus_Dorvento::selectedDevice() const
{
    if (!ACG1)
        return -1;
    // Grid row 1 is device 0. The blank row of an empty list also gives index 0, which is not
    // below the size 0, so the result is -1.
    const int index = ACG1->currentRow() - 1;
    return index >= 0 && index < Devices_List.size() ? index : -1;
}

void TFConf_BAC_MBus_Dorvento::Update_List_Devices(int select)
{
    QVector<QStringList> rows;
    for (const DeviceRow &row : std::as_const(Devices_List))
        rows.append(deviceCells(row.device));
    // select is a grid row counted from 1; zero or less keeps the present row. The row is read
    // before the grid is refilled and then limited to the rows left: with row 3 current and two
    // devices remaining, row 2 becomes current.
    const int current = select > 0 ? select : ACG1->currentRow();
    // Signals are ignored during the refill, so callers must themselves call Update_Data_Node() or
    // Update_Vars_List() where the fields or variables have to follow.
    m_filling = true;
    fillGrid(ACG1, rows);
    ACG1->setCurrentCell(qBound(1, current, ACG1->tableModel()->gridRowCount()), 0);
    m_filling = false;
}

void TFConf_BAC_MBus_Dorvento::Update_Data_Node()
{
    const int index = selectedDevice();
    if (index < 0) {
        // Without a device the form offers a new entry with the first template; value(0) gives an
        // empty name instead of failing when there is no template.
        showEntry(newDeviceEntry(List_Template.value(0)));
        return;
    }
    // A device whose template is not listed shows its own fields with no
    // template chosen, so that Modify cannot give it another device's fields.
    showEntry(Devices_List.at(index).device);
}

void TFConf_BAC_MBus_Dorvento::showEntry(const TDevice_DV &e)
{
    // The template goes first, because it decides which boxes are enabled and the ticks below
    // depend on that. Update_Status_Boxes() is called explicitly since an unchanged index sends no
    // signal. A template that is not listed gives index -1, which leaves none chosen.
    CB_Sel_Template->setCurrentIndex(int(List_Template.indexOf(e.Template_File)));
    Update_Status_Boxes();
    E_Description->setText(e.Description);
    CB_ID_Type->setCurrentIndex(e.ID_Type == 0 ? 0 : 1);
    E_ID_MBus->setText(e.ID_MBus);
    CkB_Node_State->setChecked(e.Node_State && CkB_Node_State->isEnabled());
    CkB_Ide_Number->setChecked(e.Ide_Number && CkB_Ide_Number->isEnabled());
    E_MSB->setText(e.MSB);
    E_SST->setText(e.SST);
    E_Third_Field->setText(e.Third_Field);
    // Read back from the fields and not copied from e: an unlisted template or a tick on a
    // disabled box does not survive the filling, and comparing with e would then report an edit
    // nobody made.
    m_shownEntry = entry();
}

void TFConf_BAC_MBus_Dorvento::Update_Status_Boxes()
{
    // A box whose status row the chosen template lacks would give nothing.
    const auto tpl = loadDeviceTemplate(m_ctx.paths.Template_Dir, CB_Sel_Template->currentText());
    // The number of status rows decides: with one row, only the node state box is enabled; with
    // two or more, both are. Without a loadable template the number is 0 and both boxes are
    // disabled and unticked.
    const qsizetype rows = tpl ? tpl->statusRows() : 0;
    for (auto [box, row] : {std::pair{CkB_Node_State, 1}, std::pair{CkB_Ide_Number, 2}}) {
        box->setEnabled(rows >= row);
        if (rows < row)
            box->setChecked(false);
    }
}

TDevice_DV TFConf_BAC_MBus_Dorvento::entry() const
{
    TDevice_DV e;
    e.Template_File = CB_Sel_Template->currentText();
    e.Description = E_Description->text();
    // No selection (-1) counts as 0, so the entry holds one of the two types the list offers.
    e.ID_Type = CB_ID_Type->currentIndex() == 1 ? 1 : 0;
    e.ID_MBus = E_ID_MBus->text();
    e.Node_State = CkB_Node_State->isChecked();
    e.Ide_Number = CkB_Ide_Number->isChecked();
    e.MSB = E_MSB->text();
    e.SST = E_SST->text();
    e.Third_Field = E_Third_Field->text();
    return e;
}

void TFConf_BAC_MBus_Dorvento::Update_Vars_List()
{
    QVector<QStringList> rows;
    QStringList names;
    const int index = selectedDevice();
    if (index >= 0) {
        const QVector<TVar_Dev> &vars = Devices_List.at(index).device.Vars_List;
        for (int k = 0; k < vars.size(); ++k) {
            rows.append(variableCells(k + 1, vars.at(k)));
            names.append(vars.at(k).ObjectName);
        }
    }
    // Without a selected device rows is empty, and fillGrid() then clears what the previous device
    // showed.
    fillGrid(ACG2, rows);
    // Object names show whole.
    ACG2->fitColumnToTexts(ObjectNameColumn, names);
}

void TFConf_BAC_MBus_Dorvento::Update_NumBytes_Used()
{
    platform::setLabelText(L_Bytes_Used,
                           QStringLiteral("Bytes Used : ") + QString::number(usedBytes(devicesWithTemplate(Devices_List))));
}

bool TFConf_BAC_MBus_Dorvento::report(std::optional<access::CheckError> error)
{
    // True means the caller may go on. On an error the message has been shown by the time false is
    // returned, so callers simply leave.
    if (!error)
        return true;
    // Without any template the user is told where templates are made.
    if (error->ruleEntry == 1215 && List_Template.isEmpty())
        error->suffix += QLatin1Char('\n')
                + m_ctx.Language_Table.textOr(1656, QStringLiteral("No template exists yet: the Template button "
                                                                   "opens the template editor, where Create Template "
                                                                   "makes one; it is then offered here."));
    platform::DialogService::instance().error(this, error->message(m_ctx.Language_Table));
    return false;
}

void TFConf_BAC_MBus_Dorvento::afterChange()
{
    // Called only after Devices_List has really changed, so a refused action neither marks the
    // dialog as edited nor recounts the bytes.
    m_changed = true;
    if (m_model == 1002)
        Update_NumBytes_Used();
}

void TFConf_BAC_MBus_Dorvento::warnWithoutValue(qsizetype index)
{
    // This is a notice and not a refusal: the device has already been added or modified and stays
    // in the list.
    if (devicesWithoutValue(Devices_List, m_model).contains(index))
        platform::DialogService::instance().information(this, m_ctx.lang(1585) + rowPlace(Devices_List, index));
}

void TFConf_BAC_MBus_Dorvento::Add_Device()
{
    ensureBuilt();
    // After a refusal nothing is refilled, so the typed values stay in the fields and can be
    // corrected.
    if (!report(mbus::Add_Device(Devices_List, entry(), m_ctx.paths.Template_Dir)))
        return;
    // The new device is the one selected: its fields and variables are shown.
    Update_List_Devices(int(Devices_List.size()));
    // The selection signals were ignored during the refill, so the fields and variables are
    // brought up to date here.
    Update_Data_Node();
    Update_Vars_List();
    afterChange();
    warnWithoutValue(Devices_List.size() - 1);
}

void TFConf_BAC_MBus_Dorvento::Modify_Device()
{
    ensureBuilt();
    const int index = selectedDevice();
    // The index is tested first, so that without a selected device Modify does nothing and shows
    // no message.
    if (index < 0 || !report(mbus::Modify_Device(Devices_List, index, entry(), m_ctx.paths.Template_Dir)))
        return;
    // The fields are not refilled, as they already hold the new values; taking them as the shown
    // entry marks them as applied.
    m_shownEntry = entry();
    Update_List_Devices();
    Update_Vars_List();
    afterChange();
    warnWithoutValue(index);
}

void TFConf_BAC_MBus_Dorvento::Delete_Device()
{
    ensureBuilt();
    // With no device selected the index is -1; when nothing was deleted the grids and the changed
    // mark stay as they are.
    if (!mbus::Delete_Device(Devices_List, selectedDevice()))
        return;
    // The current row number is kept, so the device that moved up into the gap is selected, or the
    // new last one if the last was deleted.
    Update_List_Devices();
    Update_Data_Node();
    Update_Vars_List();
    afterChange();
}

void TFConf_BAC_MBus_Dorvento::Btn_OKClick()
{
    ensureBuilt();
    platform::DialogService &dialogs = platform::DialogService::instance();
    // Fields typed and not applied are saved only by Add or Modify: asked as Escape asks.
    if (!sameEntry(entry(), m_shownEntry) && !dialogs.confirmDrop(this, m_ctx.Language_Table.textOr(1677, QStringLiteral(
                "The device typed in the fields was not applied with Add or Modify. "
                "Save the configuration without it?"))))
        return;
    const int converter = CB_Select_Conv->currentIndex();
    // The list is checked before the remaining questions, so the user is not asked to confirm a
    // configuration that cannot be saved anyway.
    if (!report(Check_Configuration(Devices_List, converter, m_model, m_budget)))
        return;
    if (m_listUnreadable
        && !dialogs.confirmDrop(this, access::frameText(m_ctx.Language_Table, access::FrameText::ReplaceUnreadable)))
        return;
    // Devices without a value do not prevent saving. They are named together in one question, and
    // declining it returns to the dialog with nothing written.
    if (const QVector<qsizetype> without = devicesWithoutValue(Devices_List, m_model); !without.isEmpty()) {
        QStringList places;
        for (qsizetype i : without)
            places << rowPlace(Devices_List, i);
        if (!dialogs.confirm(this, m_ctx.lang(1586) + places.join(QStringLiteral("; "))))
            return;
    }
    // With the automatic count the used bytes go into ParGen.xml with the list.
    const QString parGen = m_model == 1002 && m_budget.Auto_Calc_Byte ? m_ctx.paths.File_ParGen : QString();
    QString error;
    // If writing fails the dialog stays open with the list and its changed mark, so the user can
    // try again.
    if (!saveDeviceRows(m_ctx.paths.File_M_Bus_Custom_DV, converter, Devices_List, parGen, &error)) {
        dialogs.error(this, error);
        return;
    }
    m_listUnreadable = false;
    accept();
}

void TFConf_BAC_MBus_Dorvento::Btn_TemplateClick()
{
    // Created at the first use and kept for later ones; the dialog is its parent and deletes it.
    if (!m_templateEditor)
        m_templateEditor = new TFTemplate_Creation(m_ctx, this);
    platform::DialogService::instance().exec(m_templateEditor);
    // A template made there is offered at once; the template shown stays
    // chosen, and so does none for a device whose template is not listed.
    const QString chosen = CB_Sel_Template->currentText();
    // An index of -1 with templates present means that the device shown has an unlisted template.
    // With no templates at all the index is also -1, but then a newly made template should be
    // offered, so that case is excluded.
    const bool noneChosen = CB_Sel_Template->currentIndex() < 0 && !List_Template.isEmpty();
    // The ticks are saved because the refill below changes the current template and with it the
    // boxes.
    const bool nodeState = CkB_Node_State->isChecked();
    const bool identNumber = CkB_Ide_Number->isChecked();
    List_Template = Load_Template(m_ctx.paths.Template_Dir);
    Update_List_Template();
    // Update_List_Template() has chosen the first template. This puts the earlier choice back, and
    // for noneChosen the lookup gives -1 again. If the chosen template has been deleted meanwhile,
    // the first one stays.
    if (noneChosen || List_Template.contains(chosen))
        CB_Sel_Template->setCurrentIndex(int(List_Template.indexOf(chosen)));
    // Refilling the list typed nothing: the boxes keep their ticks, and a
    // first template offered to an empty form is what the form shows.
    CkB_Node_State->setChecked(nodeState && CkB_Node_State->isEnabled());
    CkB_Ide_Number->setChecked(identNumber && CkB_Ide_Number->isEnabled());
    // The shown entry follows only if its template was still the chosen one. Had the user picked
    // another before, that pick goes on counting as unapplied.
    if (m_shownEntry.Template_File == chosen)
        m_shownEntry.Template_File = CB_Sel_Template->currentText();
}

QWidget *TFConf_BAC_MBus_Dorvento::control(const QString &name)
{
    ensureBuilt();
    // Controls are found by the object names given in buildControls(), so these must stay unique;
    // an unknown name gives null.
    return findChild<QWidget *>(name);
}

access::AccessGrid *TFConf_BAC_MBus_Dorvento::deviceGrid()
{
    // ACG1 is created in buildControls(), so the dialog is built first in case it has not been
    // shown yet.
    ensureBuilt();
    return ACG1;
}

access::AccessGrid *TFConf_BAC_MBus_Dorvento::variableGrid()
{
    ensureBuilt();
    return ACG2;
}

} // namespace mbus
