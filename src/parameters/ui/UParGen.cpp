/*
 * Modal editor for the communication parameters: the controls are built from controlTable() and
 * placed by computeLayout(), and their contents travel as a ParGenValues set. Building waits until
 * something first needs a control, because every entry point goes through ensureControls(), which
 * runs FormCreate once. Each time the dialog is shown by the program, FormShow loads defaults or
 * the stored file into the fields. User edits arrive through On_Change and On_Click, which set
 * Is_Change and, for choices that affect the rows, run RePosition_Objects. OK checks the values,
 * asks about anything that would be lost and then saves, while Cancel, Escape and the close box
 * share one path that asks when Is_Change is set.
 */
#include "parameters/ui/UParGen.h"

#include "access/EditorDesc.h"
#include "core/ParGenView.h"
#include "core/SaveFile.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "parameters/ParGenCheck.h"
#include "parameters/ParGenCuts.h"
#include "parameters/ParGenFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PlainLabel.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace parameters {

namespace {

// The style sheet of OK and Cancel in buildControls repeats these numbers as text, so a new colour
// has to be entered in both places.
const QColor WindowColour(248, 245, 237);

// The input with the part that differs from the shown text in lower case:
// typed letters turn lower case, the letters of a text the program set stay
// as they are (a stored name is shown, checked and saved as the compile reads it).
void lowerTyped(QString &input, const QString &shown)
{
    // Both scans stop at the shorter text, so neither reads past an end.
    const qsizetype common = std::min(input.size(), shown.size());
    qsizetype head = 0;
    while (head < common && input.at(head) == shown.at(head))
        ++head;
    // The tail may only use what the head left over, otherwise repeated letters would be counted
    // twice. With "AB" shown and "ABB" as input, head is 2 and common is 2, so tail stays 0 and
    // the new last "B" becomes "b".
    qsizetype tail = 0;
    while (tail < common - head && input.at(input.size() - 1 - tail) == shown.at(shown.size() - 1 - tail))
        ++tail;
    // With "Plant" shown and "PlaXnt" as input, head is 3 and tail is 2, so only the one letter
    // between them is lowered and the result is "Plaxnt". Equal texts leave an empty middle and
    // come back unchanged.
    input = input.left(head) + input.mid(head, input.size() - head - tail).toLower() + input.right(tail);
}

// The fold button's diagonal cross (9 x 9) or the unfold button's plus (7 x 7).
QIcon foldIcon(bool cross)
{
    // The pixmap has the 11 x 11 size of the fold buttons and of their icon size, so the lines are
    // drawn without scaling.
    QPixmap pixmap(11, 11);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    if (cross) {
        painter.drawLine(1, 1, 9, 9);
        painter.drawLine(1, 9, 9, 1);
    } else {
        painter.drawLine(2, 5, 8, 5);
        painter.drawLine(5, 2, 5, 8);
    }
    return QIcon(pixmap);
}

} // namespace

// Only the window flags, the title and the fold flags are set here; the controls follow on first
// use. The model is taken from the context now and later selects list items, defaults, layout and
// checks.
TFParGen::TFParGen(core::AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_model(ctx.Product_Type)
{
    setObjectName(QStringLiteral("FParGen"));
    setModal(true);
    GB_Visible.fill(true);
    setWindowTitle(label(123));
}

// Const because the const readers such as control() and fieldValues() also have to trigger the
// first build. The cast relies on the dialog itself not being declared const.
void TFParGen::ensureControls() const
{
    if (!m_built)
        const_cast<TFParGen *>(this)->FormCreate();
}

void TFParGen::setVisible(bool visible)
{
    // Built before the dialog is placed, so that it is placed at its own size.
    if (visible)
        ensureControls();
    QDialog::setVisible(visible);
}

QString TFParGen::label(int entry) const
{
    return m_ctx.lang(entry);
}

// Returns null for an unknown name. The "." labels between octet fields have no name and cannot be
// found here.
QWidget *TFParGen::control(const QString &name) const
{
    ensureControls();
    return m_byName.value(name, nullptr);
}

QGroupBox *TFParGen::groupBox(Box box) const
{
    ensureControls();
    return m_boxes[box];
}

// Parents come before children: page, boxes, the controls inside them, then the fold buttons.
// Positions that depend on the model are only placeholders until RePosition_Objects runs.
void TFParGen::buildControls()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WindowColour);
    pal.setColor(QPalette::Button, WindowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SB_Page"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget hands it to the scroll area, which then owns and
    // deletes it.
    m_page = new QWidget;
    m_scroll->setWidget(m_page);

    L_SW_Code = new QLabel(m_page);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setTextFormat(Qt::PlainText);
    QFont codeFont(font);
    codeFont.setPixelSize(32);
    L_SW_Code->setFont(codeFont);
    L_SW_Code->setStyleSheet(QStringLiteral("color: grey"));
    L_SW_Code->move(16, 8);
    L_SW_Desc = new QLabel(m_page);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    L_SW_Desc->setTextFormat(Qt::PlainText);
    QFont descFont(font);
    descFont.setBold(true);
    L_SW_Desc->setFont(descFont);
    L_SW_Desc->setStyleSheet(QStringLiteral("color: grey"));
    L_SW_Desc->move(16, 42);
    m_byName.insert(L_SW_Code->objectName(), L_SW_Code);
    m_byName.insert(L_SW_Desc->objectName(), L_SW_Desc);

    const auto &boxes = boxTable();
    for (int b = 0; b < BoxCount; ++b) {
        auto *box = new QGroupBox(m_page);
        box->setObjectName(boxes[b].name);
        box->setGeometry(BoxLeft, FirstBoxTop, BoxWidth, FoldedHeight);
        m_boxes[b] = box;
        m_byName.insert(boxes[b].name, box);
    }

    const auto &table = controlTable();
    // m_controls runs parallel to controlTable(): one index serves for the specification, the
    // widget and the computed placement, so no table row may be skipped.
    m_controls.resize(table.size());
    for (int i = 0; i < table.size(); ++i) {
        const ControlSpec &spec = table[i];
        QGroupBox *box = m_boxes[spec.box];
        QWidget *w = nullptr;
        switch (spec.type) {
        case ControlType::Label:
        case ControlType::Dot: {
            auto *l = new QLabel(box);
            l->setTextFormat(Qt::PlainText);
            l->setText(spec.fixedText);
            w = l;
            break;
        }
        case ControlType::Edit: {
            auto *e = new QLineEdit(box);
            // setFieldValue finds this object again through the edit's validator(), so putting
            // another validator on the edit would cut that connection.
            auto *limit = new platform::TextLimit(e, spec.maxLength, m_ctx.Language_Table);
            if (spec.lowerCase)
                limit->adjust = lowerTyped;
            if (spec.masked)
                e->setEchoMode(QLineEdit::Password);
            // textEdited comes from typing and not from setText, so values set by the program do
            // not pass through On_Change. loadFieldValues therefore marks the change itself.
            connect(e, &QLineEdit::textEdited, this, [this, e] { platform::guarded(this, [&] { On_Change(e); }); });
            // Only octet fields are filtered, which is why KeyPress can swallow every "." it sees;
            // other edits still accept one.
            if (spec.octet)
                e->installEventFilter(this);
            w = e;
            break;
        }
        case ControlType::List: {
            auto *c = new QComboBox(box);
            c->setEditable(false);
            // activated reports a choice made by the user; setCurrentIndex from the program does
            // not emit it.
            connect(c, &QComboBox::activated, this, [this, c] { platform::guarded(this, [&] { On_Change(c); }); });
            w = c;
            break;
        }
        case ControlType::Check: {
            auto *c = new QCheckBox(spec.fixedText, box);
            // clicked is not emitted by setChecked, so loading a value has to call On_Click by
            // hand.
            connect(c, &QCheckBox::clicked, this, [this, c] { platform::guarded(this, [&] { On_Click(c); }); });
            w = c;
            break;
        }
        }
        if (!spec.name.isEmpty()) {
            w->setObjectName(spec.name);
            m_byName.insert(spec.name, w);
        }
        // A width of 0 means the table gives only a position and the widget keeps its own size.
        if (spec.width > 0)
            w->setGeometry(spec.x, spec.y, spec.width, spec.height);
        else
            w->move(spec.x, spec.y);
        w->setEnabled(!spec.disabled);
        m_controls[i] = w;
    }

    const QIcon cross = foldIcon(true);
    const QIcon plus = foldIcon(false);
    for (int b = 0; b < BoxCount; ++b) {
        auto make = [&](const QString &name, const QIcon &icon) {
            auto *button = new QPushButton(m_boxes[b]);
            button->setObjectName(name);
            // Push buttons in a QDialog are auto-default unless told otherwise, and Return in a
            // field could then fold a box.
            button->setAutoDefault(false);
            button->setFlat(true);
            button->setIcon(icon);
            button->setIconSize(QSize(11, 11));
            button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                                 "QPushButton:hover { background: rgb(166, 202, 240); }"
                                                 "QPushButton:pressed { background: rgb(255, 128, 0); }"));
            // Both buttons of a box lie on the same spot, so exactly one of the pair may be shown
            // at a time. The collapse and expand handlers swap them.
            button->setGeometry(280, 10, 11, 11);
            button->setFocusPolicy(Qt::NoFocus);
            m_byName.insert(name, button);
            return button;
        };
        m_collapse[b] = make(boxes[b].collapseButton(), cross);
        m_expand[b] = make(boxes[b].expandButton(), plus);
        connect(m_collapse[b], &QPushButton::clicked, this,
                [this, b] { platform::guarded(this, [&] { Btn_GB_Collapse(m_collapse[b]); }); });
        connect(m_expand[b], &QPushButton::clicked, this,
                [this, b] { platform::guarded(this, [&] { Btn_GB_Expande(m_expand[b]); }); });
    }

    // OK and Cancel are children of the dialog and not of the page, so they stay in place while
    // the page scrolls. The top of 0 is provisional; fitToScreen moves them and repeats the left
    // positions 74 and 192.
    auto button = [&](const QString &name, int left, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        // With neither auto-default nor default set, Return in a field does not trigger a save.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setIcon(style()->standardIcon(icon));
        b->setGeometry(left, 0, 112, 28);
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(248, 245, 237); border: 1px solid grey; }"
                                        "QPushButton:hover { background: yellow; }"
                                        "QPushButton:pressed { background: rgb(255, 128, 0); }"));
        m_byName.insert(name, b);
        return b;
    };
    Btn_OK = button(QStringLiteral("Btn_OK"), 74, QStyle::SP_DialogOkButton);
    Btn_Cancel = button(QStringLiteral("Btn_Cancel"), 192, QStyle::SP_DialogCancelButton);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Btn_OK_Click(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [&] { Btn_Cancel_Click(); }); });
}

// Has to run before any list value is set, since setFieldValue accepts an index only if the list
// already holds that many items.
void TFParGen::fillLists()
{
    const auto &table = controlTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].type != ControlType::List)
            continue;
        auto *c = static_cast<QComboBox *>(m_controls[i]);
        c->clear();
        // The wire selection takes its items from the language table (Set_Lang).
        if (table[i].key != QLatin1String("Sel_Dev_MBus_Present"))
            c->addItems(choiceItems(table[i].key, m_model));
    }
}

// The wire selection is still empty at this point, so its default finds no item and it stays
// without a choice until Set_Lang fills it and selects index 0.
void TFParGen::setDefaultsOnCreation()
{
    const ParGenValues defaults = ParGenValues::defaults();
    for (const ControlSpec &spec : controlTable()) {
        if (!spec.key.isEmpty())
            setFieldValue(spec.key, defaults.value(spec.key));
    }
}

void TFParGen::FormCreate()
{
    // Set before the work starts, because the steps below call control() and setFieldValue(),
    // which call ensureControls(); with the flag still false they would enter FormCreate again
    // without end.
    m_built = true;
    buildControls();
    fillLists();
    setDefaultsOnCreation();

    L_SW_Code->setText(m_ctx.Product_Code());
    L_SW_Code->adjustSize();

    // These choices come after setDefaultsOnCreation on purpose, as they replace the general
    // defaults with ones that depend on the model. On model 20 the type is also locked at its
    // first entry.
    auto *type = static_cast<QComboBox *>(control(QStringLiteral("CB_BACnet_Type")));
    type->setCurrentIndex(0);
    if (m_model == 20)
        type->setEnabled(false);
    auto *baud = static_cast<QComboBox *>(control(QStringLiteral("CB_BACnet_Ser_Baud")));
    baud->setCurrentIndex(m_model == 1 ? 7 : 5);

    for (QGroupBox *box : m_boxes)
        box->hide();

    // The fold flags are an input of the layout, and the layout sets m_bacnetCaptionEntry, which
    // Set_Lang reads, so the three calls depend on this order.
    Collapse_Expand_Creation();
    RePosition_Objects();
    Set_Lang();
}

// Unfolds every box in the flags and buttons only. The boxes keep their old places until the
// caller runs RePosition_Objects.
void TFParGen::Collapse_Expand_Creation()
{
    ensureControls();
    GB_Visible.fill(true);
    for (int b = 0; b < BoxCount; ++b) {
        m_collapse[b]->setGeometry(280, 10, 11, 11);
        m_expand[b]->setGeometry(280, 10, 11, 11);
        m_collapse[b]->show();
        m_expand[b]->hide();
    }
}

// Read from the controls at each call, so no second copy of these choices can fall out of step. A
// list without a selection passes on -1.
LayoutState TFParGen::layoutState() const
{
    LayoutState s;
    s.model = m_model;
    s.bacnetType = static_cast<QComboBox *>(control(QStringLiteral("CB_BACnet_Type")))->currentIndex();
    s.wirePresent = static_cast<QComboBox *>(control(QStringLiteral("CB_SD_Wire_Present_MBus")))->currentIndex();
    s.snmpVersion3 = static_cast<QCheckBox *>(control(QStringLiteral("CB_PROFI_SNMP_Ver3")))->isChecked();
    s.snmpSecurityLevel =
        static_cast<QComboBox *>(control(QStringLiteral("CB_PROFI_SNMP_Secure_Lev")))->currentIndex();
    s.unfolded = GB_Visible;
    s.typeBoxFoldedOnce = m_typeBoxFoldedOnce;
    return s;
}

// Applies a freshly computed layout to all widgets, then rebuilds the tab order and the window
// size. It may be called at any time, since nothing is carried over from the previous placement
// except the geometry of hidden boxes.
void TFParGen::RePosition_Objects()
{
    ensureControls();
    const Layout layout = computeLayout(layoutState());
    const auto &table = controlTable();
    for (int i = 0; i < table.size(); ++i) {
        QWidget *w = m_controls[i];
        w->move(layout.controls[i].x, layout.controls[i].y);
        w->setVisible(layout.controls[i].visible);
    }
    for (int b = 0; b < BoxCount; ++b) {
        const BoxPlacement &p = layout.boxes[b];
        // A hidden box has no meaningful place in the layout, so it keeps its last geometry until
        // it is shown again.
        if (p.visible)
            m_boxes[b]->setGeometry(BoxLeft, p.top, BoxWidth, p.height);
        m_boxes[b]->setVisible(p.visible);
    }
    // Kept in a member because Set_Lang rewrites all captions from the box table and must then
    // restore the one the layout chose, entry 127 or 128.
    m_bacnetCaptionEntry = layout.bacnetCaptionEntry;
    m_boxes[GB_BACnet]->setTitle(label(m_bacnetCaptionEntry));
    // Tab runs through the shown boxes from top to bottom, then OK and Cancel.
    QWidget *previous = nullptr;
    // setTabOrder links two widgets at a time, so the chain remembers the last one; the first
    // widget has no predecessor and is only remembered.
    auto chain = [&](QWidget *w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    // Inside a box the order of controlTable() decides the tab sequence, so moving a row in the
    // table also moves its tab stop. Labels and dots take no input and are left out.
    for (Box box : layout.order) {
        for (int i = 0; i < table.size(); ++i) {
            const ControlType type = table[i].type;
            if (table[i].box == box && (type == ControlType::Edit || type == ControlType::List || type == ControlType::Check))
                chain(m_controls[i]);
        }
    }
    chain(Btn_OK);
    chain(Btn_Cancel);
    m_computedSize = QSize(layout.clientWidth, layout.clientHeight);
    m_buttonsTop = layout.buttonsTop;
    fitToScreen();
}

// The computed size, unless the shown window would be taller than its
// screen: then the page scrolls in a window that fits, and OK and Cancel
// stay at its bottom.
void TFParGen::fitToScreen()
{
    const int width = m_computedSize.width();
    const int below = m_computedSize.height() - m_buttonsTop; // the buttons' strip
    int height = m_computedSize.height();
    // The frame and the screen count only once the window is visible; before that the full
    // computed size is set, and showEvent calls this again.
    if (isVisible() && screen()) {
        const int frame = frameGeometry().height() - geometry().height();
        // At least 100 pixels of page remain above the buttons, even on a very low screen. For
        // example, a computed height of 900 with the buttons at 846 gives a strip of 54; with 768
        // available and a frame of 30 the window becomes 738 high and the buttons move to 684.
        height = std::min(height, std::max(screen()->availableGeometry().height() - frame, below + 100));
    }
    // The window grows by the width of the scroll bar only when the page has to scroll, so the bar
    // does not cover the right edge of the boxes.
    const int bar = height < m_computedSize.height() ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    // The page keeps its full height while the scroll area around it shrinks; that difference is
    // what can be scrolled.
    m_page->resize(width, m_buttonsTop);
    m_scroll->setGeometry(0, 0, width + bar, height - below);
    Btn_OK->move(74, height - below);
    Btn_Cancel->move(192, height - below);
    setFixedSize(width + bar, height);
}

// The box is found by comparing the sender with the stored buttons. A sender that is no collapse
// button changes no flag, and the layout simply runs again.
void TFParGen::Btn_GB_Collapse(QObject *sender)
{
    ensureControls();
    for (int b = 0; b < BoxCount; ++b) {
        if (sender != m_collapse[b])
            continue;
        m_collapse[b]->hide();
        m_expand[b]->show();
        GB_Visible[b] = false;
        // Remembered apart from GB_Visible, because the layout needs to know that this box was
        // folded once even after it is unfolded again.
        if (b == GB_BACnet_Type)
            m_typeBoxFoldedOnce = true;
    }
    RePosition_Objects();
}

// Also called by showField with the button itself as the sender, so the flag, the buttons and the
// layout change in the same way as after a click.
void TFParGen::Btn_GB_Expande(QObject *sender)
{
    ensureControls();
    for (int b = 0; b < BoxCount; ++b) {
        if (sender != m_expand[b])
            continue;
        m_expand[b]->hide();
        m_collapse[b]->show();
        GB_Visible[b] = true;
    }
    RePosition_Objects();
}

void TFParGen::Set_Lang()
{
    setWindowTitle(label(123));
    // Before the build only the title exists. FormCreate ends with a call to this method, so the
    // other texts are filled in then.
    if (!m_built)
        return;
    platform::setLabelText(L_SW_Desc, label(124));
    L_SW_Desc->adjustSize();
    Btn_OK->setText(label(125));
    Btn_Cancel->setText(label(126));

    const auto &boxes = boxTable();
    for (int b = 0; b < BoxCount; ++b) {
        m_boxes[b]->setTitle(boxes[b].captionEntry >= 0 ? label(boxes[b].captionEntry) : boxes[b].fixedCaption);
        m_collapse[b]->setToolTip(boxes[b].hasHint ? label(204) : QString());
        m_expand[b]->setToolTip(boxes[b].hasHint ? label(205) : QString());
    }
    // The loop above has just given this box its table caption, so the one chosen by the layout
    // has to be put back afterwards.
    m_boxes[GB_BACnet]->setTitle(label(m_bacnetCaptionEntry));

    const auto &table = controlTable();
    for (int i = 0; i < table.size(); ++i) {
        const ControlSpec &spec = table[i];
        // Texts without a language entry were set once in buildControls and do not change with the
        // language.
        if (spec.entry < 0)
            continue;
        if (spec.type == ControlType::Label) {
            auto *l = static_cast<QLabel *>(m_controls[i]);
            platform::setLabelText(l, label(spec.entry));
            l->adjustSize();
        } else if (spec.type == ControlType::Check) {
            static_cast<QCheckBox *>(m_controls[i])->setText(label(spec.entry));
        }
    }

    auto *wire = static_cast<QComboBox *>(control(QStringLiteral("CB_SD_Wire_Present_MBus")));
    // Cleared first so that a repeated call does not append the two entries again.
    wire->clear();
    wire->addItems({label(1226), label(1227)});
    wire->setCurrentIndex(0);
}

// Collects every control that has a key, hidden and disabled ones included, so the calculated
// PROFINET byte count is saved although its field is locked. Keys without a control are not set
// here.
ParGenValues TFParGen::fieldValues() const
{
    ensureControls();
    ParGenValues values;
    const auto &table = controlTable();
    for (int i = 0; i < table.size(); ++i) {
        const ControlSpec &spec = table[i];
        if (spec.key.isEmpty())
            continue;
        QWidget *w = m_controls[i];
        switch (spec.type) {
        case ControlType::Edit:
            values.set(spec.key, static_cast<QLineEdit *>(w)->text());
            break;
        case ControlType::Check:
            values.set(spec.key, static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ControlType::List: {
            auto *c = static_cast<QComboBox *>(w);
            const KeyInfo *info = findKey(spec.key);
            // This kind is stored as the text of the item, all other lists as the index. Without a
            // selection the first gives an empty text and the second "-1". setFieldValue has to
            // make the same distinction when it reads them back.
            if (info && info->kind == Kind::SnmpMode)
                values.set(spec.key, c->currentText());
            else
                values.set(spec.key, QString::number(c->currentIndex()));
            break;
        }
        default:
            break;
        }
    }
    return values;
}

// The counterpart of fieldValues for one key. A key that no control edits is ignored, so callers
// may pass keys without testing them first.
void TFParGen::setFieldValue(const QString &key, const QString &value)
{
    ensureControls();
    const int i = controlForKey(key);
    if (i < 0)
        return;
    const ControlSpec &spec = controlTable()[i];
    QWidget *w = m_controls[i];
    switch (spec.type) {
    case ControlType::Edit: {
        auto *e = static_cast<QLineEdit *>(w);
        // The limit has to know the value before the text is set. Compared with itself the value
        // has no changed part, so lowerTyped leaves the capitals of a stored name alone.
        if (const auto *v = dynamic_cast<const platform::TextLimit *>(e->validator()))
            v->setShown(value);
        e->setText(value);
        break;
    }
    case ControlType::Check:
        static_cast<QCheckBox *>(w)->setChecked(value == QLatin1String("1"));
        break;
    case ControlType::List: {
        auto *c = static_cast<QComboBox *>(w);
        const KeyInfo *info = findKey(key);
        // findText gives -1 for a text that is not in the list, which leaves the list without a
        // selection.
        if (info && info->kind == Kind::SnmpMode) {
            c->setCurrentIndex(c->findText(value));
        } else {
            // Text that is not a number parses to -1, and an index beyond the end is turned into
            // -1 as well. In a list of three items "2" selects the last one and "3" selects
            // nothing.
            const int index = core::parseInt(value, -1);
            c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
        }
        break;
    }
    default:
        break;
    }
}

// Sets the values in the order of keys and runs the handlers that programmatic changes do not
// trigger. The order matters: ticking the automatic byte count writes the output bytes field, and
// a later key for that field would overwrite it.
void TFParGen::loadFieldValues(const ParGenValues &values, const QStringList &keys)
{
    ensureControls();
    for (const QString &key : keys) {
        const int i = controlForKey(key);
        if (i < 0)
            continue;
        const ControlSpec &spec = controlTable()[i];
        bool before = false;
        if (spec.type == ControlType::Check)
            before = static_cast<QCheckBox *>(m_controls[i])->isChecked();
        setFieldValue(key, values.value(key));
        if (spec.type == ControlType::Edit) {
            Is_Change = true; // an edit's change event runs when the program sets it
        } else if (spec.type == ControlType::Check) {
            // Only a switch that really changed counts as clicked; one that already had the stored
            // state causes no recalculation or new layout.
            if (static_cast<QCheckBox *>(m_controls[i])->isChecked() != before)
                On_Click(m_controls[i]);
        } else if (key == QLatin1String("BACnet_Type")) {
            On_Change(m_controls[i]);
        }
    }
}

void TFParGen::On_Change(QObject *sender)
{
    ensureControls();
    Is_Change = true;
    // Matched by object name, so a renamed control has to be renamed here too or its choice no
    // longer refreshes the rows. The SNMPv3 switch is a check box and is handled in On_Click.
    static const QStringList relayout = {"CB_BACnet_Type", "CB_KNX_Type", "CB_SD_Wire_Present_MBus",
                                         "CB_PROFI_SNMP_Secure_Lev"};
    if (sender && relayout.contains(sender->objectName()))
        RePosition_Objects();
}

// A null sender only marks the change, as in On_Change.
void TFParGen::On_Click(QObject *sender)
{
    ensureControls();
    Is_Change = true;
    if (!sender)
        return;
    if (sender->objectName() == QLatin1String("CB_PROFINET_Auto_Calc_Bytes"))
        autoCalcClicked(m_loading);
    else if (sender->objectName() == QLatin1String("CB_PROFI_SNMP_Ver3"))
        RePosition_Objects();
}

// While the switch is ticked the output bytes field is locked and shows the computed count;
// unticking unlocks it and keeps the number. During loading a failed count is handled without a
// message, so opening the dialog does not raise one for it.
void TFParGen::autoCalcClicked(bool loading)
{
    auto *autoCalc = static_cast<QCheckBox *>(control(QStringLiteral("CB_PROFINET_Auto_Calc_Bytes")));
    auto *out = static_cast<QLineEdit *>(control(QStringLiteral("E_B_OUT_PROFINET")));
    if (!autoCalc->isChecked()) {
        out->setEnabled(true);
        return;
    }
    QString error;
    const std::optional<int> bytes = Used_Bytes_Configuration(&error);
    if (!bytes) {
        // The count cannot be made: the switch is not ticked and the field
        // keeps its value.
        autoCalc->setChecked(false);
        // setChecked does not emit clicked, so this method is not entered again and the field has
        // to be unlocked here.
        out->setEnabled(true);
        if (!loading)
            platform::DialogService::instance().error(this, error);
        return;
    }
    out->setEnabled(false);
    out->setText(QString::number(*bytes));
}

std::optional<int> TFParGen::Used_Bytes_Configuration(QString *error)
{
    return usedBytesConfiguration(m_ctx.paths.File_M_Bus_Custom_DV, m_ctx.paths.Template_Dir, error);
}

// Defaults come first and are replaced only when the file could be read, so a failed load still
// leaves a complete set of values. m_foreignFile records whether OK must ask before replacing what
// is on disk.
void TFParGen::FormShow()
{
    ensureControls();
    const QString path = m_ctx.paths.File_ParGen;
    // A new project, or a file that cannot be read: every field at its default.
    ParGenValues values = editorDefaults(m_model);
    m_foreignFile = false;
    std::optional<QString> outside;
    if (!path.isEmpty() && core::XmlDocument::exists(path)) {
        core::XmlDocument document;
        core::XmlError error;
        if (core::XmlDocument::load(path, document, &error, core::ParGenContent) != core::XmlDocument::LoadStatus::Ok) {
            m_foreignFile = true;
            platform::DialogService::instance().error(
                this, QStringLiteral("The file %1 could not be read:\n%2").arg(path, error.describe()));
        } else {
            // Read whatever the root's name, but not replaced unasked when it is not ours.
            m_foreignFile = document.root().name() != QLatin1String(RootName);
            values = openedValues(document, m_model);
            outside = choiceOutsideList(document.root(), m_model);
        }
    }
    // The flag silences the byte count error in autoCalcClicked. Loading also sets Is_Change for
    // each edit it fills, so Is_Change gets its real value only after this block.
    m_loading = true;
    loadFieldValues(values, fieldOrder(m_model));
    m_loading = false;
    // A stored choice outside the list is shown as its default, which the
    // compile does not take unasked: say so, and count it as an edit.
    Is_Change = outside.has_value();
    if (outside)
        platform::DialogService::instance().information(
            this, QFileInfo(path).fileName() + QStringLiteral(", ") + *outside + label(1614));
    // The shown rows follow every loaded choice.
    RePosition_Objects();
}

// Every early return leaves the dialog open with the user's entries intact. All questions come
// before the files are prepared and written, so answering No to one of them changes nothing on
// disk.
void TFParGen::Btn_OK_Click()
{
    ensureControls();
    const ParGenValues values = fieldValues();
    if (const auto failure = Controllo_Dati(values, m_model)) {
        platform::DialogService::instance().error(this, failure->message(m_ctx.Language_Table));
        // Comes after the message is closed, so the focus lands on the field that has to be
        // corrected.
        showField(failure->key);
        return;
    }
    if (m_foreignFile
        && !platform::DialogService::instance().confirmDrop(
            this, access::frameText(m_ctx.Language_Table, access::FrameText::ReplaceUnreadable)))
        return;
    // Lowered sizes: name what they leave out and ask before saving; the
    // DMX defaults beyond the channel count go with the new file, so that
    // question keeps the file on Return and Escape.
    QStringList leftOut;
    const std::optional<QString> object = firstObjectOutside(m_ctx.paths, m_model, values, m_ctx.Language_Table);
    if (object)
        leftOut << *object;
    const std::optional<DmxDefaultsCut> dmx = dmxDefaultsBeyond(m_ctx.paths, m_model, values);
    // Names the rows that would be dropped: with 100 channels and 512 stored rows the line ends in
    // "101 - 512".
    if (dmx)
        leftOut << QStringLiteral("%1: %2 - %3")
                           .arg(QFileInfo(m_ctx.paths.File_DMX_Default_Values).fileName())
                           .arg(dmx->channels + 1)
                           .arg(dmx->storedRows);
    if (!leftOut.isEmpty()) {
        platform::DialogService &dialogs = platform::DialogService::instance();
        const QString question = leftOutQuestion(m_ctx.Language_Table, object.has_value(), dmx.has_value())
                                 + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n'));
        // One question covers both losses. As soon as DMX defaults are among them the stricter
        // confirmDrop is used; a cut that concerns only objects uses the ordinary confirm.
        if (!(dmx ? dialogs.confirmDrop(this, question) : dialogs.confirm(this, question)))
            return;
    }
    QString error;
    const std::optional<core::FileToSave> parGen =
            core::parGenFileToSave(buildParGen(values, m_model), m_ctx.paths.File_ParGen, &error);
    std::optional<core::FileToSave> defaults;
    if (dmx)
        defaults = dmx->document.fileToSave(m_ctx.paths.File_DMX_Default_Values, &error);
    // The save is attempted only when every needed file could be prepared. The DMX file joins the
    // parameter file in the same call only if it has to be cut; otherwise it is not touched.
    if (!parGen || (dmx && !defaults)
        || !core::saveFilesTogether(defaults ? std::vector<core::FileToSave>{*parGen, *defaults}
                                             : std::vector<core::FileToSave>{*parGen},
                                    &error)) {
        platform::DialogService::instance().error(this, error);
        return;
    }
    // The file on disk is now the editor's own, so a later OK does not ask about replacing it.
    m_foreignFile = false;
    accept();
}

void TFParGen::showField(const QString &key)
{
    const int i = controlForKey(key);
    if (i < 0)
        return;
    const Box box = controlTable()[i].box;
    // Unfolding runs the layout again, so the visibility test below sees the field as it is in the
    // open box.
    if (!GB_Visible[box])
        Btn_GB_Expande(m_expand[box]);
    QWidget *field = m_controls[i];
    // isVisibleTo asks whether the field would show together with the dialog, so it does not
    // depend on the dialog being on screen. A field the layout hides or a locked one gets no
    // focus.
    if (!field->isVisibleTo(this) || !field->isEnabled())
        return;
    m_scroll->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
}

// Shared by the button, Escape and the close box. Without changes it closes at once; otherwise the
// dialog closes only after the user agrees to drop them.
void TFParGen::Btn_Cancel_Click()
{
    if (Is_Change && !platform::DialogService::instance().confirmDrop(this, label(267)))
        return;
    reject();
}

void TFParGen::KeyPress(QLineEdit *field, QKeyEvent *event, bool *consumed)
{
    *consumed = false;
    if (event->text() != QLatin1String("."))
        return;
    *consumed = true; // a "." never reaches an octet field
    // The "." is already consumed, so at the end of a chain, or when the next field is hidden or
    // disabled, the key simply has no effect and the focus stays.
    const QString next = nextOctetField(m_model, field->objectName());
    if (next.isEmpty())
        return;
    QWidget *target = control(next);
    if (target && target->isVisibleTo(this) && target->isEnabled())
        target->setFocus(Qt::TabFocusReason);
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (auto *field = qobject_cast<QLineEdit *>(watched)) {
            bool consumed = false;
            KeyPress(field, static_cast<QKeyEvent *>(event), &consumed);
            // Returning true ends the event here, so the edit never inserts the character.
            // Everything else goes on to the base class and then to the field.
            if (consumed)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // Escape asks like Cancel instead of discarding changes silently.
    if (event->key() == Qt::Key_Escape) {
        platform::guarded(this, [&] { Btn_Cancel_Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFParGen::closeEvent(QCloseEvent *event)
{
    // The close box asks like Cancel; No keeps the window open.
    if (isVisible())
        platform::guarded(this, [&] { Btn_Cancel_Click(); });
    // After an agreed cancel, reject() has hidden the dialog and the close is accepted. If the
    // user chose No it is still visible, and the event has to be refused or Qt would close the
    // window anyway.
    event->setAccepted(!isVisible());
}

void TFParGen::FormActivate()
{
    // Keeps the title bar within reach when the window would start above the top edge of the
    // screen.
    if (frameGeometry().top() < 0)
        move(x(), 0);
}

void TFParGen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading again then would overwrite what the user has typed.
    if (event->spontaneous())
        return;
    // Loading comes before the centring below, because the loaded choices decide which boxes are
    // shown and so how high the window is.
    platform::guarded(this, [&] { FormShow(); });
    fitToScreen();
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The frame rectangle is centred, title bar included, and move() also takes the frame's
        // corner, so the two agree.
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    FormActivate();
}

void TFParGen::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // ActivationChange is sent on losing the focus too; isActiveWindow leaves only the case where
    // this window gained it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

} // namespace parameters
