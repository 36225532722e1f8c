#include "shell/ui/UOpenConf.h"

#include "platform/ui/DialogService.h"
#include "shell/Projects.h"
#include "shell/ui/Widgets.h"

#include <QListWidget>
#include <QShowEvent>
#include <QPushButton>

namespace shell::ui {

TFOpenConf::TFOpenConf(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setFixedSize(377, 351);
    Set_Lang();
}

void TFOpenConf::buildControls()
{
    const DialogHeader header = makeDialogHeader(this, 377, m_ctx.Product_Code());
    L_SW_Code = header.L_SW_Code;
    L_SW_Desc = header.L_SW_Desc;
    Label1 = makeLabel(this, "Label1", 16, 66);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(16, 84, 345, 213);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Btn_OK = makeButton(this, "Btn_OK", 88, 309, 96, 30);
    Btn_Cancel = makeButton(this, "Btn_Cancel", 196, 309, 96, 30);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < ListBox1->count())
            Name_Conf = ListBox1->item(row)->text();
    });
    // A double click or Enter on an entry opens it.
    connect(ListBox1, &QListWidget::itemActivated, this, [this] { Btn_OKClick(); });
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(m_ctx.lang(33));
    if (!isBuilt())
        return;
    setLabel(L_SW_Desc, m_ctx.lang(34));
    setLabel(Label1, m_ctx.lang(35));
    Btn_OK->setText(m_ctx.lang(36));
    Btn_Cancel->setText(m_ctx.lang(37));
}

void TFOpenConf::FormShow()
{
    ensureBuilt();
    SL = listConfigurations(m_ctx.paths.Projects_Dir);
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(SL);
    const int index = preselectIndex(SL, openConfigurationName(m_ctx.paths));
    if (index >= 0) {
        ListBox1->setCurrentRow(index);
        Name_Conf = SL.at(index);
    } else {
        Name_Conf.clear();
    }
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from the window system (restoring a minimised window) keeps
    // the choice.
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
}

void TFOpenConf::Btn_OKClick()
{
    // With nothing selected OK opens nothing, rather than a name left over
    // from an earlier showing.
    if (ListBox1->currentRow() < 0)
        Name_Conf.clear();
    accept();
}

} // namespace shell::ui
