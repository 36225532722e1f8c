#include "access/ui/UDefOffset.h"

#include "access/DNet.h"
#include "access/ui/AccessGrid.h"
#include "core/AppContext.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace access {

namespace {

enum ByteColumn { Col_Byte = 0, Col_Offset = 1, Col_Mnemonic = 2 };

GridDesc slaveListDesc()
{
    GridDesc g;
    g.objectName = QStringLiteral("ACG_DN_Slaves");
    g.rows = 0;
    g.keyRule = KeyRule::None;
    g.gridOptions = false;
    for (int entry : {800, 801, 802, 803})
        g.columns.append(columnOf(entry, CellKind::ReadOnly, ""));
    return g;
}

GridDesc byteTableDesc(const char *name, int firstEntry)
{
    GridDesc g;
    g.objectName = QLatin1String(name);
    g.rows = 0;
    g.keyRule = KeyRule::None;
    g.rowLabel = [](int row) { return QString::number(row - 1); };
    ColumnDesc byte;
    byte.headerEntry = firstEntry;
    byte.kind = CellKind::Number;
    ColumnDesc offset = columnOf(firstEntry + 1, CellKind::List, "");
    offset.leadingItems = {QStringLiteral("None")};
    offset.numberItems = DefOffset::MAX_BYTE;
    g.columns = {byte, offset, columnOf(firstEntry + 2, CellKind::Text, "")};
    return g;
}

// Shows a byte direction of a record in its table.
void showBytes(AccessGrid *grid, const QStringList &offsets, const QStringList &mnemonics)
{
    TableModel *model = grid->tableModel();
    model->resetRows(int(offsets.size()));
    TableData &t = model->table();
    for (int j = 0; j < offsets.size(); ++j) {
        t.setCell(j + 1, Col_Offset, offsets.at(j));
        t.setCell(j + 1, Col_Mnemonic, mnemonics.value(j));
    }
    model->tableChanged();
}

// Copies a table back into a byte direction of a record.
void takeBytes(const AccessGrid *grid, QStringList &offsets, QStringList &mnemonics)
{
    const TableData &t = grid->table();
    const int rows = qMin(t.rowCount(), int(offsets.size()));
    for (int j = 0; j < rows; ++j) {
        offsets[j] = t.cell(j + 1, Col_Offset);
        mnemonics[j] = t.cell(j + 1, Col_Mnemonic);
    }
}

QWidget *panel(const char *name, QWidget *parent)
{
    auto *p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    p->setAutoFillBackground(true);
    return p;
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

TFDefOffset::TFDefOffset(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FDefOffset"));
    resize(482, 610);
    setWindowTitle(m_ctx.lang(791));
}

void TFDefOffset::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    layout->addWidget(P_Title);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);

    Panel1 = panel("Panel1", Splitter1);
    auto *top = new QVBoxLayout(Panel1);
    Label1 = label("Label1", Panel1);
    m_slaveList = new AccessGrid(m_ctx, slaveListDesc(), Panel1);
    m_slaveList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_slaveList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(Label1);
    top->addWidget(m_slaveList, 1);
    connect(m_slaveList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_selecting && current.isValid())
                    platform::guarded(this, [&] { ACG_DN_SlavesClick(TableModel::gridRow(current.row())); });
            });

    Panel3 = panel("Panel3", Splitter1);
    auto *bottom = new QVBoxLayout(Panel3);
    Label2 = label("Label2", Panel3);
    Label3 = label("Label3", Panel3);
    m_pages = new QTabWidget(Panel3);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    int tab = 0;
    for (AccessGrid **grid : {&m_byteIn, &m_byteOut}) {
        auto *sheet = new QWidget(m_pages);
        sheet->setObjectName(tab == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        *grid = new AccessGrid(m_ctx, tab == 0 ? byteTableDesc("ACG_ByteIN", 804) : byteTableDesc("ACG_ByteOUT", 807),
                               sheet);
        sheetLayout->addWidget(*grid);
        m_pages->addTab(sheet, QString());
        ++tab;
    }
    m_pages->setCurrentIndex(0);
    bottom->addWidget(Label2);
    bottom->addWidget(Label3);
    bottom->addWidget(m_pages, 1);
    Splitter1->setSizes({190, 330});

    P_Button = new platform::ButtonPanel(this);
    P_Button->setAutoFillBackground(true);
    Btn_OK = P_Button->addButton("Btn_OK");
    Btn_Cancel = P_Button->addButton("Btn_Cancel");
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(P_Button);
    Set_Lang();
}

void TFDefOffset::Set_Lang()
{
    setWindowTitle(m_ctx.lang(791));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(792));
    Btn_OK->setText(m_ctx.lang(793));
    Btn_Cancel->setText(m_ctx.lang(794));
    m_pages->setTabText(0, m_ctx.lang(795));
    m_pages->setTabText(1, m_ctx.lang(796));
    platform::setLabelText(Label1, m_ctx.lang(797));
    platform::setLabelText(Label2, m_ctx.lang(798));
    platform::setLabelText(Label3, m_ctx.lang(799));
    for (int c = 0; c < 4; ++c)
        m_slaveList->tableModel()->setHeaderText(c, m_ctx.lang(800 + c));
    for (int c = 0; c < 3; ++c) {
        m_byteIn->tableModel()->setHeaderText(c, m_ctx.lang(804 + c));
        m_byteOut->tableModel()->setHeaderText(c, m_ctx.lang(807 + c));
    }
}

void TFDefOffset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    bool opened = true;
    platform::guarded(this, [&] { opened = FormShow(); });
    // Closing inside the show would leave a modal loop without a window.
    if (!opened)
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool TFDefOffset::FormShow()
{
    ensureBuilt();
    clearSlaves();
    m_offsetsDamaged = false;
    m_dropped = DroppedEntries();
    const DNetNetwork network = readDNetNetwork(m_ctx.paths.File_DNETM_Net, m_ctx.Language_Table);
    m_networkFailed = !network.failure.isEmpty();
    auto &dialogs = platform::DialogService::instance();
    if (m_networkFailed) {
        Update_Slave_DN();
        dialogs.error(this, network.failure);
        return false;
    }
    Load_Slave_DN(network.rows);
    Load_Offset_Slave_DN();
    Select_First();
    m_loaded = m_slaves;
    if (m_dropped.any())
        dialogs.information(this, m_dropped.note(m_ctx.Language_Table, m_slaves));
    return true;
}

bool TFDefOffset::hasUnsavedEdits() const
{
    if (!isBuilt() || m_networkFailed)
        return false;
    QVector<TSlave_DN> now = m_slaves;
    if (m_shown >= 0 && m_shown < now.size()) {
        TSlave_DN &s = now[m_shown];
        takeBytes(m_byteIn, s.SL_ByteIN, s.SL_ByteIN_M);
        takeBytes(m_byteOut, s.SL_ByteOUT, s.SL_ByteOUT_M);
    }
    return now != m_loaded;
}

QString TFDefOffset::discardQuestion() const
{
    return frameText(m_ctx.Language_Table, FrameText::DiscardEdits);
}

void TFDefOffset::clearSlaves()
{
    m_slaves.clear();
    m_loaded.clear();
    m_shown = -1;
    m_slaveList->tableModel()->resetRows(0);
}

void TFDefOffset::Load_Slave_DN(const QVector<QStringList> &networkRows)
{
    m_slaves = access::Load_Slave_DN(networkRows);
    TableModel *model = m_slaveList->tableModel();
    model->resetRows(int(networkRows.size()));
    for (int r = 1; r <= networkRows.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            model->table().setCell(r, c, networkRows.at(r - 1).value(c));
    }
    model->tableChanged();
}

void TFDefOffset::Load_Offset_Slave_DN()
{
    const QString path = m_ctx.paths.File_DNETM_DefOff;
    core::XmlDocument doc;
    core::XmlError error;
    const auto status = core::XmlDocument::load(path, doc, &error, core::XmlContent::Plain, access::defOffsetGuard());
    if (status == core::XmlDocument::LoadStatus::Ok) {
        m_dropped = access::Load_Offset_Slave_DN(doc.root(), m_slaves);
    } else if (status != core::XmlDocument::LoadStatus::Missing) {
        m_offsetsDamaged = true;
        platform::DialogService::instance().error(
                this, frameText(m_ctx.Language_Table, FrameText::FileUnreadable).arg(path, error.describe()));
    }
}

void TFDefOffset::Select_First()
{
    if (m_slaves.isEmpty())
        Update_Slave_DN();
    else
        ACG_DN_SlavesClick(1);
}

void TFDefOffset::ACG_DN_SlavesClick(int row)
{
    ensureBuilt();
    if (row < 1 || row > m_slaves.size())
        return;
    Save_Data_ByteIN_ByteOUT();
    m_selecting = true;
    m_slaveList->selectRow(TableModel::modelRow(row));
    m_selecting = false;
    m_shown = row - 1;
    Update_Slave_DN();
}

void TFDefOffset::Update_Slave_DN()
{
    static const TSlave_DN none;
    const TSlave_DN &s = m_shown >= 0 && m_shown < m_slaves.size() ? m_slaves.at(m_shown) : none;
    showBytes(m_byteIn, s.SL_ByteIN, s.SL_ByteIN_M);
    showBytes(m_byteOut, s.SL_ByteOUT, s.SL_ByteOUT_M);
}

bool TFDefOffset::Save_Data_ByteIN_ByteOUT()
{
    if (m_shown < 0 || m_shown >= m_slaves.size())
        return true;
    TSlave_DN &s = m_slaves[m_shown];
    takeBytes(m_byteIn, s.SL_ByteIN, s.SL_ByteIN_M);
    takeBytes(m_byteOut, s.SL_ByteOUT, s.SL_ByteOUT_M);
    return true;
}

void TFDefOffset::Btn_OKClick()
{
    ensureBuilt();
    if (m_networkFailed)
        return;
    Save_Data_ByteIN_ByteOUT();
    auto &dialogs = platform::DialogService::instance();
    const core::LanguageTable &lang = m_ctx.Language_Table;
    if (const std::optional<OffsetError> e = Check_Data(m_slaves)) {
        dialogs.error(this, e->message(lang));
        return;
    }
    if (m_offsetsDamaged && !dialogs.confirmDrop(this, frameText(lang, FrameText::ReplaceUnreadable)))
        return;
    if (m_dropped.any() && !dialogs.confirmDrop(this, frameText(lang, FrameText::ReplaceTruncated)))
        return;
    if (!Save_Offset_Slave_DN())
        return;
    m_offsetsDamaged = false;
    m_dropped = DroppedEntries();
    accept();
}

bool TFDefOffset::Save_Offset_Slave_DN()
{
    QString error;
    if (buildDefOffsetDocument(m_slaves, m_ctx.Product_Type).save(m_ctx.paths.File_DNETM_DefOff, &error))
        return true;
    platform::DialogService::instance().error(this, error);
    return false;
}

AccessGrid *TFDefOffset::ACG_DN_Slaves() const
{
    ensureBuiltConst();
    return m_slaveList;
}

AccessGrid *TFDefOffset::ACG_ByteIN() const
{
    ensureBuiltConst();
    return m_byteIn;
}

AccessGrid *TFDefOffset::ACG_ByteOUT() const
{
    ensureBuiltConst();
    return m_byteOut;
}

QTabWidget *TFDefOffset::PageControl1() const
{
    ensureBuiltConst();
    return m_pages;
}

} // namespace access
