#include "access/ui/CanInfoWindow.h"

#include "access/CANFrames.h"
#include "core/AppContext.h"
#include "core/XmlDocument.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace access {

namespace {

using namespace CANInfo;

// Offsets of the language entries from the window's first (title).
enum Entry { Title = 0, Desc = 1, OK = 2, Cancel = 3, CobIdCaption = 4, BytesCaption = 5, ByteCaption = 5,
             OfBACnet = 14, NotInUse = 15 };

QLabel *plainLabel(QWidget *parent, const QString &name = QString())
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A file of the window that cannot be read counts as missing and is
// reported, its message kept in *damaged.
void reportDamaged(QWidget *parent, const core::AppContext &ctx, const QString &path, bool damaged,
                   const QString &error, QString *message)
{
    if (!damaged)
        return;
    *message = frameText(ctx.Language_Table, FrameText::FileUnreadable).arg(path, error);
    platform::DialogService::instance().error(parent, *message);
}

} // namespace

CanInfoWindow::CanInfoWindow(core::AppContext &ctx, CanDirection direction, QWidget *parent)
    : LazyDialog(parent), m_ctx(ctx), m_direction(direction)
{
    setFixedSize(654, 508);
    setWindowTitle(m_ctx.lang(entry(Title)));
}

int CanInfoWindow::entry(int offset) const
{
    return (m_direction == CanDirection::Send ? 605 : 575) + offset;
}

QString CanInfoWindow::infoPath() const
{
    return m_direction == CanDirection::Send ? m_ctx.paths.File_CAN_Send_Info : m_ctx.paths.File_CAN_Rec_Info;
}

void CanInfoWindow::buildControls()
{
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    P_Title->setGeometry(0, 0, width(), 69);

    StaticText1 = plainLabel(this, QStringLiteral("StaticText1"));
    StaticText1->setGeometry(16, 78, 150, 20);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setGeometry(16, 100, 150, 352);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this] { platform::guarded(this, [this] { ListBox1Click(); }); });

    StaticText2 = plainLabel(this, QStringLiteral("StaticText2"));
    StaticText2->setGeometry(184, 78, 150, 20);
    for (int k = 1; k <= Bytes; ++k) {
        const size_t i = size_t(k - 1);
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setGeometry(184, 100 + 44 * (k - 1), 454, 40);
        m_panels[i] = panel;
        m_byteCaptions[i] = plainLabel(panel);
        m_byteCaptions[i]->setGeometry(8, 10, 200, 20);
        auto *edit = new QLineEdit(QStringLiteral("none"), panel);
        edit->setObjectName(QStringLiteral("Edit%1").arg(k));
        edit->setGeometry(212, 8, 64, 24);
        m_edits[i] = edit;
        connect(edit, &QLineEdit::textEdited, this, [this, k] { m_typedIn = k; });
        // Enter takes the position; so does leaving the edit (eventFilter).
        connect(edit, &QLineEdit::returnPressed, this, [this, k] { leaveEdit(k); });
        edit->installEventFilter(this);
        m_ofBACnet[i] = plainLabel(panel);
        m_ofBACnet[i]->setGeometry(284, 10, 70, 20);
        m_notInUse[i] = plainLabel(panel, QStringLiteral("Label%1").arg(18 + k));
        m_notInUse[i]->setGeometry(360, 10, 90, 20);
    }

    auto *buttons = new platform::ButtonPanel(this);
    buttons->setGeometry(0, height() - 40, width(), 40);
    Btn_OK = buttons->addButton("Btn_OK");
    Btn_Cancel = buttons->addButton("Btn_Cancel");
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void CanInfoWindow::Set_Lang()
{
    setWindowTitle(m_ctx.lang(entry(Title)));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(entry(Desc)));
    Btn_OK->setText(m_ctx.lang(entry(OK)));
    Btn_Cancel->setText(m_ctx.lang(entry(Cancel)));
    platform::setLabelText(StaticText1, m_ctx.lang(entry(CobIdCaption)));
    platform::setLabelText(StaticText2, m_ctx.lang(entry(BytesCaption)));
    for (int k = 1; k <= Bytes; ++k) {
        const size_t i = size_t(k - 1);
        platform::setLabelText(m_byteCaptions[i], m_ctx.lang(entry(ByteCaption + k)));
        platform::setLabelText(m_ofBACnet[i], m_ctx.lang(entry(OfBACnet)));
        platform::setLabelText(m_notInUse[i], m_ctx.lang(entry(NotInUse)));
    }
}

void CanInfoWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void CanInfoWindow::FormShow()
{
    ensureBuilt();
    m_framesDamaged.clear();
    m_infoDamaged.clear();
    m_rowsDropped = 0;
    m_typedIn = 0;
    const bool send = m_direction == CanDirection::Send;
    const QString framesPath = send ? m_ctx.paths.File_CAN_Send_Frames : m_ctx.paths.File_CAN_Rec_Frames;
    TableReadResult framesRead;
    const TableData frames = readCanFrames(framesPath, m_direction, &framesRead);
    reportDamaged(this, m_ctx, framesPath, framesRead.damaged(), framesRead.error, &m_framesDamaged);
    const CanInfoRead infoRead = readCanInfo(infoPath());
    reportDamaged(this, m_ctx, infoPath(), infoRead.damaged(), infoRead.error, &m_infoDamaged);
    const QVector<CanInfoRow> &info = infoRead.rows;
    QStringList invalid;
    m_frames = bindCanInfo(frames, info, &invalid);
    // Mappings stored for rows beyond the frames are gone at OK: said now, asked then.
    m_rowsDropped = canInfoRowsBeyond(info, int(m_frames.size()));
    m_loaded.clear();
    for (const CanFrameInfo &f : m_frames)
        m_loaded.append(f.pos);
    if (m_rowsDropped > 0)
        platform::DialogService::instance().information(
                this, frameText(m_ctx.Language_Table, FrameText::RowsNotLoaded).arg(m_rowsDropped).arg(m_frames.size()));

    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const CanFrameInfo &f : m_frames)
        m_list->addItem(f.cobId);
    for (QWidget *panel : m_panels)
        panel->setEnabled(false);
    if (m_frames.isEmpty())
        return;
    m_list->setCurrentRow(0);
    ListBox1Click();
    if (!invalid.isEmpty())
        platform::DialogService::instance().error(this, canInvalidFramesMessage(m_ctx.Language_Table, invalid));
}

bool CanInfoWindow::hasUnsavedEdits() const
{
    if (!isBuilt())
        return false;
    if (m_typedIn != 0)
        return true;
    for (int f = 0; f < m_frames.size() && f < m_loaded.size(); ++f) {
        if (m_frames[f].pos != m_loaded[f])
            return true;
    }
    return false;
}

QString CanInfoWindow::discardQuestion() const
{
    return frameText(m_ctx.Language_Table, FrameText::DiscardEdits);
}

void CanInfoWindow::ListBox1Click()
{
    ensureBuilt();
    m_typedIn = 0;
    const int f = m_list->currentRow();
    if (f < 0 || f >= m_frames.size())
        return;
    const CanFrameInfo &frame = m_frames[f];
    for (int k = 1; k <= Bytes; ++k) {
        const size_t i = size_t(k - 1);
        const bool inUse = frame.inUse(k);
        m_panels[i]->setEnabled(inUse);
        m_notInUse[i]->setVisible(!inUse);
        m_edits[i]->setText(canPositionText(inUse ? frame.pos[i] : None));
    }
}

void CanInfoWindow::leaveEdit(int byte)
{
    if (m_typedIn == byte)
        platform::guarded(this, [this, byte] { EditExit(byte); });
}

bool CanInfoWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The focus a box or another window takes is no leaving of the edit: the
    // question of Escape or the close box, or an error box, would otherwise
    // first show the typed position's error. The text stays typed and is
    // taken when the user leaves the edit, or by OK.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const auto edit = std::find(m_edits.begin(), m_edits.end(), watched);
        if (edit != m_edits.end() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leaveEdit(int(edit - m_edits.begin()) + 1);
    }
    return LazyDialog::eventFilter(watched, event);
}

bool CanInfoWindow::EditExit(int byte)
{
    ensureBuilt();
    const int f = m_list->currentRow();
    if (byte < 1 || byte > Bytes || f < 0 || f >= m_frames.size())
        return true;
    QLineEdit *e = m_edits[size_t(byte - 1)];
    const std::optional<quint16> position = takeCanPosition(e->text());
    if (!position) {
        platform::DialogService::instance().error(this, canPositionError(m_ctx.Language_Table, m_direction, byte));
        e->setFocus();
        return false;
    }
    m_frames[f].pos[size_t(byte - 1)] = *position;
    m_typedIn = 0;
    return true;
}

void CanInfoWindow::Btn_OKClick()
{
    ensureBuilt();
    if (m_typedIn && !EditExit(m_typedIn))
        return;
    platform::DialogService &dialogs = platform::DialogService::instance();
    // Without the frames the info file was not read: rewriting it would drop
    // every stored mapping.
    if (!m_framesDamaged.isEmpty()) {
        dialogs.error(this, m_framesDamaged);
        return;
    }
    if (m_direction == CanDirection::Receive) {
        if (const std::optional<CanOverlap> overlap = findCanOverlap(m_frames)) {
            dialogs.error(this, canOverlapMessage(m_ctx.Language_Table, m_frames, *overlap));
            return;
        }
    }
    const core::LanguageTable &lang = m_ctx.Language_Table;
    if (!m_infoDamaged.isEmpty() && !dialogs.confirmDrop(this, frameText(lang, FrameText::ReplaceUnreadable)))
        return;
    if (m_rowsDropped > 0 && !dialogs.confirmDrop(this, frameText(lang, FrameText::ReplaceTruncated)))
        return;
    QString error;
    if (!buildCanInfoDocument(m_direction, m_ctx.Product_Type, m_frames).save(infoPath(), &error)) {
        dialogs.error(this, error);
        return;
    }
    accept();
}

QListWidget *CanInfoWindow::ListBox1() const
{
    ensureBuiltConst();
    return m_list;
}

QLineEdit *CanInfoWindow::edit(int byte) const
{
    ensureBuiltConst();
    return byte >= 1 && byte <= Bytes ? m_edits[size_t(byte - 1)] : nullptr;
}

} // namespace access
