#include "access/ui/AccessGrid.h"

#include "access/ui/GridRows.h"
#include "core/AppContext.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "platform/ui/TextLimit.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <utility>

namespace access {

namespace {

// A cell keeps a text longer than its limit that it already holds.
void allowCellText(QLineEdit *edit, const QString &text)
{
    if (!edit)
        return;
    if (auto *limit = const_cast<platform::TextLimit *>(dynamic_cast<const platform::TextLimit *>(edit->validator())))
        limit->allowLength(core::characterCount(text));
}

// The drop-down list of a list cell. Typed text picks the item it names
// (typedListItem); text that names no item is refused: the cell goes back to
// what it held when the typing began, so a typed number is never taken as
// another one, and refused() says so.
class ListCellView : public QListView
{
public:
    using QListView::QListView;

    std::function<QString()> cellText;                  // the cell's text now
    std::function<void(const QString &)> restoreCell;   // puts a text back into the cell
    std::function<void(const QString &)> refused;       // tells the text that names no item

    // True while keys typed now continue the text typed before.
    bool typing() const
    {
        return !m_typed.isEmpty() && m_typing.isValid() && m_typing.elapsed() <= QApplication::keyboardInputInterval();
    }

    void keyboardSearch(const QString &search) override
    {
        if (search.isEmpty() || !model())
            return;
        const bool fresh = !typing();
        m_typing.start();
        if (fresh) {
            m_typed.clear();
            m_before = cellText ? cellText() : QString();
        }
        m_typed += search;
        const int row = typedListItem(*model(), m_typed, currentIndex().row(), fresh);
        if (row >= 0) {
            setCurrentIndex(model()->index(row, 0));
            return;
        }
        QApplication::beep();
        if (restoreCell)
            restoreCell(m_before);
        if (refused)
            refused(m_typed);
    }

private:
    QElapsedTimer m_typing;
    QString m_typed;
    QString m_before;
};

// The editor of a list cell. Its keys are typed text: a space within a name
// continues it (the plain combo box would open the list and lose the space),
// a space before anything is typed opens the list as usual.
class ListCellCombo : public QComboBox
{
public:
    ListCellCombo(QWidget *parent, ListCellView *view) : QComboBox(parent), m_view(view)
    {
        m_view->setParent(this);
        setView(m_view);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        const bool typed = !isEditable() && !text.isEmpty() && text.front().isPrint()
                && (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        if (!typed || (event->key() == Qt::Key_Space && !m_view->typing())) {
            QComboBox::keyPressEvent(event);
            return;
        }
        const int before = currentIndex();
        m_view->setCurrentIndex(model()->index(before, 0));
        m_view->keyboardSearch(text);
        const int row = m_view->currentIndex().row();
        if (row >= 0 && row != currentIndex()) {
            setCurrentIndex(row);
            emit activated(row);
        }
        event->accept();
    }

private:
    ListCellView *m_view;
};

} // namespace

CellDelegate::CellDelegate(AccessGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const TableModel *model = m_grid->tableModel();
    const int col = index.column();
    const ColumnDesc &desc = model->desc().columns.at(col);
    switch (model->kind(col)) {
    case CellKind::List:
    case CellKind::Combo: {
        auto *view = new ListCellView;
        view->setUniformItemSizes(true);
        auto *combo = new ListCellCombo(parent, view);
        combo->setEditable(desc.kind == CellKind::Combo);
        combo->setModel(model->listModel(col));
        const QPersistentModelIndex cell(index);
        view->cellText = [cell] { return cell.data(Qt::EditRole).toString(); };
        view->restoreCell = [this, combo, view, cell, col](const QString &text) {
            if (!cell.isValid())
                return;
            if (cell.data(Qt::EditRole).toString() != text)
                m_grid->tableModel()->setData(cell, text, Qt::EditRole);
            const int item = m_grid->tableModel()->findItem(col, text);
            combo->setCurrentIndex(item);
            view->setCurrentIndex(combo->model()->index(item, 0));
        };
        view->refused = [this, cell](const QString &typed) {
            if (cell.isValid())
                m_grid->showNotice(cell, m_grid->ctx().Language_Table.textOr(
                                                 1653, QStringLiteral("No item of this list begins with: "))
                                                 + typed);
        };
        if (combo->isEditable())
            new platform::TextLimit(combo->lineEdit(), desc.maxLength, m_grid->ctx().Language_Table);
        combo->setMaxVisibleItems(16);
        const int row = TableModel::gridRow(index.row());
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, combo, row, col](int) {
            emit const_cast<CellDelegate *>(this)->commitData(combo);
            m_grid->notifyComboChange(row, col, combo->currentText());
        });
        return combo;
    }
    case CellKind::Spin: {
        auto *spin = new QSpinBox(parent);
        spin->setRange(desc.spinMin, desc.spinMax);
        return spin;
    }
    case CellKind::Text:
    case CellKind::Masked: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        new platform::TextLimit(edit, desc.maxLength, m_grid->ctx().Language_Table);
        // A secret is edited unseen: the password echo shows no text and
        // gives none to the clipboard (copy, cut and drag are off).
        if (desc.kind == CellKind::Masked)
            edit->setEchoMode(QLineEdit::Password);
        // A masked cell offers its items as a pop-up list under the editor.
        if (desc.kind == CellKind::Masked && !desc.items.isEmpty()) {
            auto *completer = new QCompleter(desc.items, edit);
            completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
            edit->setCompleter(completer);
            // The password echo stops the edit's own completion: typing opens the list here.
            connect(edit, &QLineEdit::textEdited, completer, [completer] { completer->complete(); });
        }
        return edit;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const TableModel *model = m_grid->tableModel();
    const int col = index.column();
    const QString text = model->cell(TableModel::gridRow(index.row()), col);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QSignalBlocker block(combo);
        allowCellText(combo->lineEdit(), text);
        combo->setCurrentIndex(model->findItem(col, text));
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->setValue(core::parseInt(text, spin->minimum()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        allowCellText(edit, text);
        edit->setText(text);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString old = index.data(Qt::EditRole).toString();
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A list cell whose text is no item keeps it until the user picks one.
        if (!combo->isEditable() && combo->currentIndex() < 0)
            return;
        text = combo->currentText();
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        text = QString::number(spin->value());
        if (core::tryParseInt(old) == spin->value())
            return; // keeps "0x10" when the value was not changed
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (text != old)
        model->setData(index, text, Qt::EditRole);
}

AccessGrid::AccessGrid(core::AppContext &ctx, const GridDesc &desc, QWidget *parent)
    : QTableView(parent), m_ctx(ctx), m_model(new TableModel(desc, this))
{
    setObjectName(desc.objectName);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    applyColumns();
    fitHeaders();
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &AccessGrid::fitHeaders);

    // The table view sizes a column on every double click of a header divider;
    // here the option decides, as for a double click anywhere on the header.
    disconnect(horizontalHeader(), SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int col) { Grid_DblClick_AutoSize(*this, 0, col); });
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int col) { Grid_DblClick_AutoSize(*this, 0, col); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = TableModel::gridRow(index.row());
        Grid_DblClick_AutoSize(*this, row, index.column());
        emit cellDoubleClicked(row, index.column());
    });
}

int AccessGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? TableModel::gridRow(i.row()) : 1;
}

int AccessGrid::currentCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 1;
}

void AccessGrid::setCurrentCell(int row, int col)
{
    const QModelIndex i = m_model->index(TableModel::modelRow(row), col);
    if (i.isValid())
        setCurrentIndex(i);
}

void AccessGrid::applyColumns()
{
    const auto &columns = m_model->desc().columns;
    for (int c = 0; c < columns.size(); ++c)
        setColumnHidden(c, columns.at(c).hidden);
}

void AccessGrid::fitHeaders()
{
    QHeaderView *header = horizontalHeader();
    const QVector<ColumnDesc> &columns = m_model->desc().columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        setColumnWidth(c, qMax(columnWidth(c), header->sectionSizeHint(c)));
        if (m_model->desc().fitListItems && c < columns.size())
            fitColumnToTexts(c, columns.at(c).items);
    }
}

void AccessGrid::fitColumnToTexts(int col, const QStringList &texts)
{
    // Measured as the cells measure their text (the style's item size, whose
    // text layout rounds as painting does), plus one grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int gridLine = showGrid() ? 1 : 0;
    int width = columnWidth(col);
    for (const QString &text : texts) {
        option.text = text;
        width = qMax(width, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() + gridLine);
    }
    setColumnWidth(col, width);
}

void AccessGrid::showNotice(const QModelIndex &cell, const QString &text)
{
    if (!m_notice) {
        // A child of the grid, not of its viewport, whose children are the
        // cell editors.
        m_notice = new QLabel(this);
        m_notice->setObjectName(QStringLiteral("cellNotice"));
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setFrameShape(QFrame::Box);
        m_notice->setAutoFillBackground(true);
        m_notice->setBackgroundRole(QPalette::ToolTipBase);
        m_notice->setForegroundRole(QPalette::ToolTipText);
        m_notice->setMargin(2);
        m_noticeTimer = new QTimer(this);
        m_noticeTimer->setSingleShot(true);
        connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, m_notice, &QWidget::hide);
    }
    m_notice->setText(text);
    m_notice->adjustSize();
    const QRect place = visualRect(cell);
    // Under the cell, or above it at the bottom of the grid; never out of it.
    QPoint at(place.left(), place.bottom() + 1);
    if (at.y() + m_notice->height() > viewport()->height())
        at.setY(qMax(0, place.top() - m_notice->height()));
    at.setX(qBound(0, at.x(), qMax(0, viewport()->width() - m_notice->width())));
    m_notice->move(viewport()->mapTo(this, at));
    m_notice->show();
    m_notice->raise();
    m_noticeTimer->start(NoticeMs);
}

void AccessGrid::notifyComboChange(int row, int col, const QString &text)
{
    if (m_notice)
        m_notice->hide();
    emit comboChanged(row, col, text);
}

void AccessGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (state() == QAbstractItemView::EditingState && !hasFocus()) {
            // Enter in a cell editor, passed on by the editor: the delegate
            // commits and closes the editor right after, and closeEditor walks
            // on from the cell just edited. Walking here as well would move
            // the current cell twice when it changes row.
            m_enterInEditor = true;
            event->accept();
            return;
        }
        QChar key(13);
        Grid_Enter_Next_Cell(*this, key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void AccessGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor commits with SubmitModelCache: walk on like Enter
    // on the grid. A change of row closes an editor with the same hint; that
    // close is no Enter and walks nowhere.
    const bool enter = std::exchange(m_enterInEditor, false);
    if (enter && hint == QAbstractItemDelegate::SubmitModelCache) {
        QChar key(13);
        Grid_Enter_Next_Cell(*this, key);
    }
}

bool AccessGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == QAbstractItemView::DoubleClicked && index.isValid()
        && m_model->desc().columns.value(index.column()).ownDoubleClick)
        return false;
    // A click on the current cell opens it only once the double-click interval
    // has passed. A key typed meanwhile opens it at once and is its first
    // typed key: the view would refuse the key while the opening waits, search
    // the column with it (moving to another row) and open that row later,
    // without the key. A change of the current cell stops the waiting opening.
    if ((trigger == AnyKeyPressed || trigger == EditKeyPressed) && state() != EditingState)
        QTableView::edit(index, CurrentChanged, nullptr);
    return QTableView::edit(index, trigger, event);
}

} // namespace access
