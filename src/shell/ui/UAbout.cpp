#include "shell/ui/UAbout.h"

#include "platform/ui/DialogService.h"
#include "shell/ProductPage.h"
#include "shell/ui/Widgets.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace shell::ui {

QPixmap makerLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 84, 166));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, size - 4, size - 4);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size / 2);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("K"));
    return pixmap;
}

QPixmap oemLogo(int width, int height)
{
    const QString name = QStringLiteral("PRALVO");
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(160, 0, 0));
    QFont f = p.font();
    f.setBold(true);
    // Half the height, smaller where the name would not fit the width.
    const int margin = std::max(1, width / 16);
    int size = std::max(1, height / 2);
    for (f.setPixelSize(size); size > 1 && QFontMetrics(f).horizontalAdvance(name) > width - 2 * margin;
         f.setPixelSize(size))
        --size;
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, name);
    return pixmap;
}

TFAbout::TFAbout(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(406, 148);
}

void TFAbout::buildControls()
{
    Image2 = new ClickLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setPixmap(makerLogo(81));
    I_Pralvo = new ClickLabel(this);
    I_Pralvo->setObjectName(QStringLiteral("I_Pralvo"));
    I_Pralvo->setGeometry(32, 24, 81, 81);
    I_Pralvo->setPixmap(oemLogo(81, 81));
    I_Pralvo->hide();

    QLabel *label1 = makeLabel(this, "Label1", 128, 24);
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    setLabel(label1, QStringLiteral("Software Melvastrin "));
    Label2 = makeLabel(this, "Label2", 128, 39);
    makeLabel(this, "Label6", 128, 62, QStringLiteral("Software Code : "));
    Label9 = makeLabel(this, "Label9", 240, 62);
    makeLabel(this, "Label3", 128, 77, QStringLiteral("Version :"));
    Label10 = makeLabel(this, "Label10", 240, 77);
    makeLabel(this, "Label8", 128, 93, QStringLiteral("Document Code :"));
    Label12 = makeLabel(this, "Label12", 240, 93);

    Label4 = new ClickLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(297, 131);
    setTextColor(Label4, Qt::blue);
    QFont linkFont = Label4->font();
    linkFont.setUnderline(true);
    Label4->setFont(linkFont);
    setLabel(Label4, makerWebHost());
    // The address is a build setting: a longer one moves left rather than
    // running past the box's right edge.
    const int rightEdge = 406 - 8;
    if (Label4->geometry().right() > rightEdge)
        Label4->move(std::max(128, rightEdge - Label4->width()), Label4->y());

    LbButton1 = makeButton(this, "LbButton1", 32, 115, 75, 25);
    LbButton1->setText(QStringLiteral("OK"));

    for (ClickLabel *link : {Image2, I_Pralvo, Label4})
        connect(link, &ClickLabel::clicked, this, [this] { Label4Click(); });
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFAbout::FormShow()
{
    ensureBuilt();
    I_Pralvo->hide();
    Image2->show();
    Label4->show();
    const core::ModelInfo &model = m_ctx.modelInfo();
    setLabel(Label2, model.description);
    setLabel(Label9, model.softwareCode);
    setLabel(Label10, model.version);
    setLabel(Label12, model.manualCode);
    if (m_ctx.Product_Type == 2016) {
        I_Pralvo->show();
        Image2->hide();
        Label4->hide();
    }
    setFixedSize(406, 148);
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::guarded(this, [this] { FormShow(); });
}

void TFAbout::Label4Click()
{
    openUrl(productPageUrl(m_ctx.Product_Type));
}

} // namespace shell::ui
