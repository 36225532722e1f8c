#include "mbus/ui/UTemplate_Creation.h"

#include "access/EditorDesc.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/GridRows.h"
#include "core/AppContext.h"
#include "mbus/TemplateTables.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/LazyDialog.h"
#include "platform/ui/Panels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mbus {

namespace {

struct ButtonDesc
{
    const char *name;
    int textEntry;
    int hintEntry;
    void (TFTemplate_Creation::*click)();
};

const ButtonDesc Buttons[] = {
    {"Btn_Create", 1404, 1412, &TFTemplate_Creation::Btn_CreateClick},
    {"Btn_Cancel", 1405, 1413, nullptr},
    {"Btn_DelRow", 1406, 1414, &TFTemplate_Creation::Btn_DelRowClick},
    {"Btn_InsRow", 1407, 1415, &TFTemplate_Creation::Btn_InsRowClick},
    {"Btn_CopyRow", 1408, 1416, &TFTemplate_Creation::Btn_CopyRowClick},
    {"Btn_PasteRow", 1409, 1417, &TFTemplate_Creation::Btn_PasteRowClick},
    {"Btn_Import", 1410, 1418, &TFTemplate_Creation::Btn_ImportClick},
    {"Btn_Erase", 1411, 1419, &TFTemplate_Creation::Btn_EraseClick},
};

} // namespace

TFTemplate_Creation::TFTemplate_Creation(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setFixedSize(1083, 337);
    setWindowTitle(m_ctx.lang(1400));
}

void TFTemplate_Creation::buildControls()
{
    core::AppContext &ctx = m_ctx;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    P_Title = new platform::TitlePanel(ctx.Product_Code(), this);
    layout->addWidget(P_Title);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    for (access::GridDesc desc : {objectsGridDesc(), requestsGridDesc()}) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(desc.tabName);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // The rows are made at every showing, not at creation.
        desc.rows = 0;
        auto *grid = new access::AccessGrid(ctx, desc, page);
        grid->setColumnWidth(0, 48);
        pageLayout->addWidget(grid);
        PageControl1->addTab(page, QString());
        m_grids.append(grid);
        // A click on the row number selects the whole row.
        connect(grid, &QAbstractItemView::clicked, grid, [grid](const QModelIndex &index) {
            if (index.column() == 0)
                grid->selectRow(index.row());
        });
    }

    P_Button = new platform::ButtonPanel(this);
    for (const ButtonDesc &b : Buttons) {
        QPushButton *button = P_Button->addButton(b.name);
        m_buttons.append(button);
        if (!b.click) {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
            continue;
        }
        const auto click = b.click;
        connect(button, &QPushButton::clicked, this,
                [this, click] { platform::guarded(this, [&] { (this->*click)(); }); });
    }
    layout->addWidget(P_Button);

    Set_Lang();
}

void TFTemplate_Creation::Set_Lang()
{
    setWindowTitle(m_ctx.lang(1400));
    if (!isBuilt())
        return; // building applies the texts
    P_Title->setDescription(m_ctx.lang(1401));
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setText(m_ctx.lang(Buttons[i].textEntry));
        m_buttons[i]->setToolTip(m_ctx.lang(Buttons[i].hintEntry));
    }
    for (int g = 0; g < m_grids.size(); ++g) {
        access::TableModel *model = m_grids[g]->tableModel();
        const access::GridDesc &desc = model->desc();
        PageControl1->setTabText(g, m_ctx.lang(desc.tabEntry));
        for (int c = 0; c < desc.columns.size(); ++c) {
            model->setHeaderText(c, m_ctx.lang(desc.columns.at(c).headerEntry));
            if (desc.columns.at(c).hintEntry >= 0)
                model->setHint(c, m_ctx.lang(desc.columns.at(c).hintEntry));
        }
    }
}

void TFTemplate_Creation::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TFTemplate_Creation::FormShow()
{
    ensureBuilt();
    for (access::AccessGrid *grid : m_grids) {
        grid->Do_Copy = false;
        grid->tableModel()->resetRows(Template_Rows);
        grid->setCurrentCell(1, 1);
    }
    PageControl1->setCurrentIndex(0);
    takeSaved();
}

void TFTemplate_Creation::takeSaved()
{
    m_saved.clear();
    for (const access::AccessGrid *grid : std::as_const(m_grids))
        m_saved.append(grid->table());
}

bool TFTemplate_Creation::hasUnsavedEdits() const
{
    for (int g = 0; g < m_grids.size() && g < m_saved.size(); ++g) {
        if (m_grids[g]->table() != m_saved[g])
            return true;
    }
    return false;
}

QString TFTemplate_Creation::discardQuestion() const
{
    return access::frameText(m_ctx.Language_Table, access::FrameText::DiscardEdits);
}

access::AccessGrid *TFTemplate_Creation::activeGrid()
{
    ensureBuilt();
    return m_grids.value(PageControl1->currentIndex(), m_grids.first());
}

void TFTemplate_Creation::Erase_Table(access::AccessGrid &grid)
{
    grid.tableModel()->resetRows(grid.tableModel()->gridRowCount());
}

void TFTemplate_Creation::Btn_CreateClick()
{
    platform::DialogService &dialogs = platform::DialogService::instance();
    const TemplateCheck check = Controllo_dati(ACG_BACnet()->table(), ACG_MBus()->table());
    if (check.error) {
        dialogs.error(this, check.error->message(m_ctx.Language_Table));
        return;
    }
    // The check stops at the first row without a frame; say so before the rest is left out.
    if ((rowsAfterEmptyRow(ACG_BACnet()->table()) || rowsAfterEmptyRow(ACG_MBus()->table()))
        && !dialogs.confirmDrop(this, access::frameText(m_ctx.Language_Table, access::FrameText::RowsAfterEmptyRow)))
        return;
    const auto rowList = [](const QVector<int> &rows) {
        QStringList numbers;
        for (int r : rows)
            numbers << QString::number(r);
        return numbers.join(QStringLiteral(", "));
    };
    // Rows of frame 0 after the status rows would silently give nothing.
    if (const QVector<int> rows = frameZeroRows(check.objects); !rows.isEmpty()) {
        if (!dialogs.confirm(this, m_ctx.lang(1583) + rowList(rows)))
            return;
    }
    // Nor would data rows whose values the model's field bus does not carry.
    if (const QVector<int> rows = rowsWithoutValue(check.objects, m_ctx.Product_Type); !rows.isEmpty()) {
        if (!dialogs.confirm(this, m_ctx.lang(1584) + rowList(rows)))
            return;
    }
    const std::optional<QString> path = m_askName ? m_askName() : std::nullopt;
    if (!path)
        return;
    QString error;
    if (!Create_Template_XML_File(*path, check.objects, check.requests, &error)) {
        dialogs.error(this, error);
        return;
    }
    takeSaved();
    dialogs.information(this, m_ctx.Language_Table.textOr(1678, QStringLiteral("Template written: ")) + QDir::toNativeSeparators(*path));
}

void TFTemplate_Creation::Btn_DelRowClick()
{
    access::AccessGrid *grid = activeGrid();
    const int row = grid->currentRow();
    if (platform::DialogService::instance().confirmDrop(this, m_ctx.lang(1488) + QString::number(row)))
        access::Grid_Delete_Row(row, *grid);
}

void TFTemplate_Creation::Btn_InsRowClick()
{
    access::AccessGrid *grid = activeGrid();
    // The table never grows: a last row in use would be lost, so ask first.
    const int last = grid->tableModel()->gridRowCount();
    if (last >= 1 && grid->tableModel()->rowInUse(last)
        && !platform::DialogService::instance().confirmDrop(
                this, access::frameText(m_ctx.Language_Table, access::FrameText::LastRowInUse)))
        return;
    access::Grid_Insert_Row(grid->currentRow(), *grid);
}

void TFTemplate_Creation::Btn_CopyRowClick()
{
    access::AccessGrid *grid = activeGrid();
    access::Grid_Copy_Row(*grid, grid->currentRow());
    for (access::AccessGrid *g : m_grids)
        g->Do_Copy = (g == grid);
}

void TFTemplate_Creation::Btn_PasteRowClick()
{
    access::AccessGrid *grid = activeGrid();
    access::Grid_Paste_Row(*grid, grid->currentRow(), grid->Do_Copy);
}

namespace {

bool holdsRows(const access::TableModel &model)
{
    for (int r = 1; r <= model.gridRowCount(); ++r) {
        if (model.rowInUse(r))
            return true;
    }
    return false;
}

} // namespace

void TFTemplate_Creation::Btn_ImportClick()
{
    platform::DialogService &dialogs = platform::DialogService::instance();
    access::AccessGrid *grid = activeGrid();
    const QString fileName = dialogs.openFileName(this, QString(), QString(), QStringLiteral("CSV File (*.csv)"));
    if (fileName.isEmpty())
        return;
    if (!QFileInfo(fileName).isFile()) {
        dialogs.error(this, m_ctx.lang(1491));
        return;
    }
    // Only rows the table holds are worth a question: an empty table is filled.
    if (!holdsRows(*grid->tableModel()) || dialogs.confirmDrop(this, m_ctx.lang(1490)))
        Import_CSV(*grid, fileName, grid == ACG_BACnet() ? 1 : 0);
}

void TFTemplate_Creation::Import_CSV(access::AccessGrid &grid, const QString &fileName, int firstColumn)
{
    platform::DialogService &dialogs = platform::DialogService::instance();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.error(this, fileName + QStringLiteral(": ") + file.errorString());
        return;
    }
    const CsvImport import = importCsv(file.readAll(), firstColumn, grid.ColCount());
    if (import.failed()) {
        dialogs.error(this, import.message(m_ctx.Language_Table));
        return;
    }
    // The file replaces the table: no cell of the old table stays beside it.
    Erase_Table(grid);
    access::TableModel *model = grid.tableModel();
    for (int r = 1; r <= import.rows.size(); ++r) {
        const QStringList &texts = import.rows.at(r - 1);
        for (int c = 1; c <= texts.size(); ++c)
            model->table().setCell(r, c, texts.at(c - 1));
    }
    model->tableChanged();
}

void TFTemplate_Creation::Btn_EraseClick()
{
    access::AccessGrid *grid = activeGrid();
    if (platform::DialogService::instance().confirmDrop(this, m_ctx.lang(1489)))
        Erase_Table(*grid);
}

} // namespace mbus
