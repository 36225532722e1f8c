#include "access/ui/TableEditor.h"

#include "access/ui/AccessGrid.h"
#include "access/ui/GridRows.h"
#include "core/AppContext.h"
#include "core/ParGenView.h"
#include "parameters/ParGenFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace access {

namespace {

const char *const Button_Names[] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow",
                                    "Btn_CopyRow", "Btn_PasteRow"};

} // namespace

TableEditor::TableEditor(core::AppContext &ctx, const EditorDesc &desc, QWidget *parent)
    : LazyDialog(parent), m_ctx(ctx), m_desc(desc)
{
    setFixedSize(desc.width, desc.height);
    setWindowTitle(m_ctx.lang(m_desc.captionEntry));
}

TableEditor::~TableEditor()
{
    // The grids outlive this destructor: a cell editor still open commits its
    // text while the window's children go, and that must not reach the hooks
    // of an editor that is no longer whole.
    for (AccessGrid *grid : std::as_const(m_grids)) {
        grid->disconnect(this);
        grid->tableModel()->disconnect(this);
    }
}

void TableEditor::buildControls()
{
    const EditorDesc &desc = m_desc;
    core::AppContext &ctx = m_ctx;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    P_Title = new platform::TitlePanel(ctx.Product_Code(), this);
    layout->addWidget(P_Title);

    const bool tabbed = desc.grids.size() > 1 || (!desc.grids.isEmpty() && !desc.grids.first().tabName.isEmpty());
    if (tabbed) {
        m_pages = new QTabWidget(this);
        m_pages->setObjectName(QStringLiteral("PageControl1"));
        layout->addWidget(m_pages, 1);
    }
    for (int g = 0; g < desc.grids.size(); ++g) {
        const GridDesc &gd = desc.grids.at(g);
        QWidget *holder = this;
        if (m_pages) {
            holder = new QWidget(m_pages);
            holder->setObjectName(gd.tabName);
            auto *tabLayout = new QVBoxLayout(holder);
            tabLayout->setContentsMargins(0, 0, 0, 0);
        }
        // The rows are made at every opening (FormShow), not at creation.
        GridDesc unfilled = gd;
        unfilled.rows = 0;
        auto *grid = new AccessGrid(ctx, unfilled, holder);
        m_grids.append(grid);
        if (m_pages) {
            holder->layout()->addWidget(grid);
            m_pages->addTab(holder, QString());
        } else {
            layout->addWidget(grid, 1);
        }
        connect(grid, &AccessGrid::cellDoubleClicked, this, [this, g](int row, int col) {
            platform::guarded(this, [&] { cellDoubleClicked(g, row, col); });
        });
        connect(grid, &AccessGrid::comboChanged, this, [this, g](int row, int col, const QString &text) {
            platform::guarded(this, [&] { comboChanged(g, row, col, text); });
        });
        connect(grid->tableModel(), &TableModel::cellEdited, this, [this, g](int row, int col) {
            platform::guarded(this, [&] { cellChanged(g, row, col); });
        });
    }

    P_Button = new platform::ButtonPanel(this);
    const int buttonCount = !desc.rowButtons ? 2 : desc.copyPaste ? 6 : 4;
    using Handler = void (TableEditor::*)();
    const Handler handlers[] = {&TableEditor::Btn_OKClick, nullptr, &TableEditor::Btn_DelRowClick,
                                &TableEditor::Btn_InsRowClick, &TableEditor::Btn_CopyRowClick,
                                &TableEditor::Btn_PasteRowClick};
    for (int i = 0; i < buttonCount; ++i) {
        QPushButton *b = P_Button->addButton(Button_Names[i]);
        m_buttons.append(b);
        if (handlers[i]) {
            const Handler h = handlers[i];
            connect(b, &QPushButton::clicked, this, [this, h] { platform::guarded(this, [&] { (this->*h)(); }); });
        } else {
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
        }
    }
    layout->addWidget(P_Button);

    if (m_pages)
        m_pages->setCurrentIndex(0);
    Set_Lang();
    afterBuild();
}

void TableEditor::Set_Lang()
{
    setWindowTitle(m_ctx.lang(m_desc.captionEntry));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(m_desc.descEntry));
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setText(m_ctx.lang(m_desc.buttonEntries.value(i, -1)));
        if (i < m_desc.buttonHintEntries.size())
            m_buttons[i]->setToolTip(m_ctx.lang(m_desc.buttonHintEntries.at(i)));
    }
    for (int g = 0; g < m_grids.size(); ++g) {
        const GridDesc &gd = m_desc.grids.at(g);
        if (m_pages)
            m_pages->setTabText(g, m_ctx.lang(gd.tabEntry));
        TableModel *model = m_grids[g]->tableModel();
        for (int c = 0; c < gd.columns.size(); ++c) {
            const ColumnDesc &col = gd.columns.at(c);
            model->setHeaderText(c, col.headerEntry >= 0 ? m_ctx.lang(col.headerEntry) : col.fixedHeader);
            if (m_desc.headerHints && c >= 1 && col.hintEntry >= 0)
                model->setHint(c, m_ctx.lang(col.hintEntry));
        }
    }
}

void TableEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TableEditor::FormShow()
{
    ensureBuilt();
    // Sizes from ParGen.xml as the communication editor shows it.
    const core::XmlDocument parGen = parameters::shownParGen(m_ctx.paths.File_ParGen, m_ctx.Product_Type);
    m_setup = openSetup(m_desc, core::ParGenView(parGen.root()), m_ctx.Product_Type);

    QVector<TableData *> data;
    for (int g = 0; g < m_grids.size(); ++g) {
        AccessGrid *grid = m_grids[g];
        TableModel *model = grid->tableModel();
        model->resetRows(m_setup.rows.value(g, m_desc.grids.at(g).rows));
        for (int c = 0; c < model->colCount(); ++c)
            model->setColumnReadOnly(c, m_setup.readOnlyColumns.value(g).contains(c));
        const QHash<int, int> numbers = m_setup.numberItems.value(g);
        for (auto it = numbers.begin(); it != numbers.end(); ++it)
            model->setNumberItems(it.key(), it.value());
        if (!m_desc.keepCopyFlags)
            grid->Do_Copy = false;
        data.append(&model->table());
    }
    if (m_pages) {
        for (int g = 0; g < m_grids.size(); ++g)
            m_pages->setTabVisible(g, m_setup.tabVisible.value(g, true));
        m_pages->setCurrentIndex(m_setup.activeTab);
    }

    m_read = TableReadResult();
    m_read.rowsNotLoaded = QVector<int>(m_grids.size(), 0);
    const QString path = filePath();
    if (!path.isEmpty())
        m_read = readTableFile(m_desc, path, data);
    for (AccessGrid *grid : m_grids) {
        grid->tableModel()->tableChanged();
        grid->setCurrentCell(1, 1);
    }
    afterLoad();
    m_loaded.clear();
    for (const TableData *table : tables())
        m_loaded.append(*table);

    platform::DialogService &dialogs = platform::DialogService::instance();
    if (m_read.damaged()) {
        dialogs.error(this, frameText(m_ctx.Language_Table, FrameText::FileUnreadable).arg(path, m_read.error));
    } else {
        for (int g = 0; g < m_grids.size(); ++g) {
            const int lost = m_read.rowsNotLoaded.value(g);
            if (lost > 0)
                dialogs.information(this, frameText(m_ctx.Language_Table, FrameText::RowsNotLoaded)
                                                  .arg(lost)
                                                  .arg(m_grids[g]->tableModel()->gridRowCount()));
        }
    }
}

QString TableEditor::filePath() const
{
    return m_desc.path ? m_desc.path(m_ctx.paths) : QString();
}

AccessGrid *TableEditor::grid(int i) const
{
    ensureBuiltConst();
    return m_grids.value(i);
}

QTabWidget *TableEditor::pageControl() const
{
    ensureBuiltConst();
    return m_pages;
}

QVector<const TableData *> TableEditor::tables() const
{
    ensureBuiltConst();
    QVector<const TableData *> result;
    for (AccessGrid *grid : m_grids)
        result.append(&grid->table());
    return result;
}

CheckInput TableEditor::checkInput() const
{
    return checkInputOf(m_setup, m_ctx.Product_Type, tables());
}

AccessGrid *TableEditor::activeGrid() const
{
    ensureBuiltConst();
    if (m_pages) {
        const int i = m_pages->currentIndex();
        if (i >= 0 && i < m_grids.size())
            return m_grids[i];
    }
    return m_grids.value(0);
}

bool TableEditor::Controllo_dati()
{
    ensureBuilt();
    if (!m_desc.check)
        return true;
    const std::optional<CheckError> error = m_desc.check(checkInput());
    if (!error)
        return true;
    platform::DialogService::instance().error(this, error->message(m_ctx.Language_Table));
    return false;
}

bool TableEditor::rowsAfterEmptyKey() const
{
    for (AccessGrid *grid : m_grids) {
        const TableModel *model = grid->tableModel();
        const int saved = tableRows(model->desc(), model->table());
        for (int r = saved + 1; r <= model->gridRowCount(); ++r) {
            if (model->rowInUse(r))
                return true;
        }
    }
    return false;
}

void TableEditor::Btn_OKClick()
{
    ensureBuilt();
    if (!Controllo_dati())
        return;
    platform::DialogService &dialogs = platform::DialogService::instance();
    const core::LanguageTable &lang = m_ctx.Language_Table;
    if (m_read.damaged() && !dialogs.confirmDrop(this, frameText(lang, FrameText::ReplaceUnreadable)))
        return;
    if (m_read.totalNotLoaded() > 0 && !dialogs.confirmDrop(this, frameText(lang, FrameText::ReplaceTruncated)))
        return;
    if (rowsAfterEmptyKey() && !dialogs.confirmDrop(this, frameText(lang, FrameText::RowsAfterEmptyRow)))
        return;
    QString error;
    if (!writeFiles(&error)) {
        dialogs.error(this, error);
        return;
    }
    m_read = TableReadResult();
    accept();
}

bool TableEditor::hasUnsavedEdits() const
{
    if (!isBuilt())
        return false;
    const QVector<const TableData *> now = tables();
    if (now.size() != m_loaded.size()) // not opened yet
        return false;
    for (int g = 0; g < now.size(); ++g) {
        if (*now[g] != m_loaded[g])
            return true;
    }
    return false;
}

QString TableEditor::discardQuestion() const
{
    return frameText(m_ctx.Language_Table, FrameText::DiscardEdits);
}

void TableEditor::Btn_DelRowClick()
{
    ensureBuilt();
    AccessGrid *grid = activeGrid();
    if (!grid)
        return;
    const int row = grid->currentRow();
    if (platform::DialogService::instance().confirmDrop(
                this, m_ctx.lang(m_desc.deleteQuestionEntry) + QString::number(row))) {
        Grid_Delete_Row(row, *grid);
        rowDeleted(int(m_grids.indexOf(grid)), row);
    }
}

void TableEditor::Btn_InsRowClick()
{
    ensureBuilt();
    AccessGrid *grid = activeGrid();
    if (!grid)
        return;
    // The table never grows: a last row in use would be lost, so ask first.
    const int last = grid->tableModel()->gridRowCount();
    if (last >= 1 && grid->tableModel()->rowInUse(last)
        && !platform::DialogService::instance().confirmDrop(
                this, frameText(m_ctx.Language_Table, FrameText::LastRowInUse)))
        return;
    const int row = grid->currentRow();
    Grid_Insert_Row(row, *grid);
    rowInserted(int(m_grids.indexOf(grid)), row);
}

void TableEditor::Btn_CopyRowClick()
{
    ensureBuilt();
    AccessGrid *grid = activeGrid();
    if (!grid)
        return;
    Grid_Copy_Row(*grid, grid->currentRow());
    for (AccessGrid *g : m_grids)
        g->Do_Copy = (g == grid);
}

void TableEditor::Btn_PasteRowClick()
{
    ensureBuilt();
    AccessGrid *grid = activeGrid();
    if (grid)
        Grid_Paste_Row(*grid, grid->currentRow(), grid->Do_Copy);
}

void TableEditor::cellDoubleClicked(int, int, int) {}

void TableEditor::comboChanged(int, int, int, const QString &) {}

void TableEditor::cellChanged(int, int, int) {}

void TableEditor::rowDeleted(int, int) {}

void TableEditor::rowInserted(int, int) {}

bool TableEditor::writeFiles(QString *error)
{
    return writeTableFile(m_desc, m_ctx.Product_Type, filePath(), tables(), error);
}

} // namespace access
