#include "mbus/ui/UModbusStartAdd_SD.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/TextRules.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace mbus {

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 480;
constexpr int Col_Start = 2; // in the check's table, whose column 0 is the row number

QTableWidgetItem *cellItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    else
        item->setBackground(QColor(224, 250, 254));
    return item;
}

} // namespace

TFModbusStartAdd_SD::TFModbusStartAdd_SD(core::AppContext &ctx, QWidget *parent)
    : LazyDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                 | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(m_ctx.lang(2200));
}

void TFModbusStartAdd_SD::buildControls()
{
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    P_Title->setGeometry(0, 0, ClientWidth, 69);
    CB_En_NodeState = new QCheckBox(this);
    CB_En_NodeState->setObjectName(QStringLiteral("CB_En_NodeState"));
    CB_En_NodeState->setGeometry(12, 76, 330, 20);
    CB_En_IndNum = new QCheckBox(this);
    CB_En_IndNum->setObjectName(QStringLiteral("CB_En_IndNum"));
    CB_En_IndNum->setGeometry(12, 98, 330, 20);
    sga = new QTableWidget(this);
    sga->setObjectName(QStringLiteral("sga"));
    sga->setGeometry(12, 124, ClientWidth - 24, ClientHeight - 124 - 46);
    sga->setColumnCount(2);
    sga->setColumnWidth(0, 170);
    sga->setColumnWidth(1, 130);
    sga->verticalHeader()->setVisible(false);
    sga->setRowCount(30);
    auto *buttons = new platform::ButtonPanel(this);
    buttons->setGeometry(0, ClientHeight - 40, ClientWidth, 40);
    Btn_OK = buttons->addButton("Btn_OK");
    Btn_Cancel = buttons->addButton("Btn_Cancel");
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Check_Data(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFModbusStartAdd_SD::Set_Lang()
{
    setWindowTitle(m_ctx.lang(2200));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(2201));
    CB_En_NodeState->setText(m_ctx.lang(2202));
    CB_En_IndNum->setText(m_ctx.lang(2203));
    sga->setHorizontalHeaderLabels({m_ctx.lang(2204), m_ctx.lang(2205)});
    Btn_OK->setText(m_ctx.lang(2206));
    Btn_Cancel->setText(m_ctx.lang(2207));
}

void TFModbusStartAdd_SD::setSlaves(const QStringList &ids)
{
    ensureBuilt();
    sga->clearContents();
    sga->setRowCount(int(ids.size()));
    for (int r = 0; r < ids.size(); ++r) {
        sga->setItem(r, 0, cellItem(ids.at(r), false));
        sga->setItem(r, 1, cellItem(QStringLiteral("1"), true));
    }
}

QVector<qint32> TFModbusStartAdd_SD::startAddresses() const
{
    QVector<qint32> out;
    if (!sga)
        return out;
    for (int r = 0; r < sga->rowCount(); ++r) {
        const QTableWidgetItem *item = sga->item(r, 1);
        out << core::tryParseInt(item ? item->text() : QString()).value_or(1);
    }
    return out;
}

bool TFModbusStartAdd_SD::nodeState() const
{
    return CB_En_NodeState && CB_En_NodeState->isChecked();
}

bool TFModbusStartAdd_SD::identNum() const
{
    return CB_En_IndNum && CB_En_IndNum->isChecked();
}

void TFModbusStartAdd_SD::Check_Data()
{
    ensureBuilt();
    access::TableData table(sga->rowCount(), 3);
    for (int r = 0; r < sga->rowCount(); ++r) {
        const QTableWidgetItem *item = sga->item(r, 1);
        table.setCell(r + 1, Col_Start, item ? item->text() : QString());
    }
    const access::RowRules rules = {access::notEmpty(Col_Start, 2209), access::wholeIn(Col_Start, 1, 59999, 2210)};
    for (int row = 1; row <= table.rowCount(); ++row) {
        if (const auto e = access::firstError(rules, table, row, 2208)) {
            platform::DialogService::instance().error(this, e->message(m_ctx.Language_Table));
            return;
        }
    }
    accept();
}

} // namespace mbus
