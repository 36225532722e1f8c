#include "mbus/ui/UMBus_Custom.h"

#include "core/AppContext.h"
#include "platform/ui/Panels.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mbus {

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

TFMBus_Custom::TFMBus_Custom(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("M-Bus Network"));
}

std::optional<int> TFMBus_Custom::descriptionColumnWidth(int col0, int col1, int col2, int clientWidth)
{
    const int used = col0 + col1 + col2;
    if (used + 164 >= clientWidth)
        return std::nullopt;
    return (clientWidth - used - 4) / 2;
}

void TFMBus_Custom::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    title->setDescription(QStringLiteral("M-Bus Network"));
    auto *bytes = label(title, "L_Bytes_Used", QStringLiteral("Bytes Used : 0"));
    bytes->hide();
    layout->addWidget(title);

    auto *middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("P_Left"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(label(left, "L_Add_Template", QStringLiteral("Add Template")));
    auto *templates = new QComboBox(left);
    templates->setObjectName(QStringLiteral("CB_Template"));
    leftLayout->addWidget(templates);
    auto *add = new QPushButton(QStringLiteral("Add"), left);
    add->setObjectName(QStringLiteral("Btn_Add"));
    add->setAutoDefault(false);
    leftLayout->addWidget(add);
    leftLayout->addWidget(label(left, "L_List_Devices", QStringLiteral("List of Devices")));
    auto *devices = new QListWidget(left);
    devices->setObjectName(QStringLiteral("LB_Devices"));
    leftLayout->addWidget(devices, 1);
    middle->addWidget(left);

    Grid = new QTableWidget(0, 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("N"), QStringLiteral("Frame"), QStringLiteral("Position"),
                                     QStringLiteral("Object Name"), QStringLiteral("Description")});
    Grid->verticalHeader()->hide();
    Grid->viewport()->installEventFilter(this);
    middle->addWidget(Grid, 1);

    auto *buttons = new platform::ButtonPanel(this);
    buttons->addButton("Btn_OK")->setText(QStringLiteral("OK"));
    buttons->addButton("Btn_Import")->setText(QStringLiteral("Import Network"));
    QPushButton *cancel = buttons->addButton("Btn_Cancel");
    cancel->setText(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TFMBus_Custom::eventFilter(QObject *watched, QEvent *event)
{
    if (Grid && watched == Grid->viewport() && event->type() == QEvent::Resize) {
        const auto width = descriptionColumnWidth(Grid->columnWidth(0), Grid->columnWidth(1), Grid->columnWidth(2),
                                                  Grid->viewport()->width());
        if (width) {
            Grid->setColumnWidth(3, *width);
            Grid->setColumnWidth(4, *width);
        }
    }
    return LazyDialog::eventFilter(watched, event);
}

} // namespace mbus
