#include "platform/ui/TextLimit.h"

#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "platform/ui/DialogService.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <limits>

namespace platform {

QString pasteRefusal(const core::LanguageTable &lang, qsizetype limit)
{
    return lang.textOr(1645, QStringLiteral("The pasted text was not taken: it is longer than the field holds. "
                                            "Characters at most: "))
            + QString::number(limit);
}

TextLimit::TextLimit(QLineEdit *edit, int maxLength, const core::LanguageTable &lang)
    : QValidator(edit), m_edit(edit), m_max(maxLength > 0 ? maxLength : core::EditTextLimit),
      m_shown(edit->text()), m_lang(lang)
{
    // The edit's own maximum cuts a paste without a word: the limit here
    // refuses it whole instead.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(this);
    // Keys are watched to tell a typed key from a paste; a combo box hands
    // its keys to its line edit past the edit's filters, so it is watched too.
    edit->installEventFilter(this);
    if (QWidget *proxy = edit->focusProxy())
        proxy->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown = text;
    });
}

namespace {

// A key that types a character (not a shortcut such as Ctrl+V, whose text is
// a control character, nor an editing key).
bool typesCharacter(const QKeyEvent &key)
{
    const QString text = key.text();
    return !text.isEmpty() && !text.at(0).isNull() && text.at(0).category() != QChar::Other_Control;
}

} // namespace

bool TextLimit::eventFilter(QObject *watched, QEvent *event)
{
    // The key's own change is validated while its press is handled; its
    // release ends it, so a later paste is never taken for a typed key.
    if (event->type() == QEvent::KeyPress)
        m_keyTyped = typesCharacter(*static_cast<QKeyEvent *>(event));
    else if (event->type() == QEvent::KeyRelease)
        m_keyTyped = false;
    return QValidator::eventFilter(watched, event);
}

QValidator::State TextLimit::validate(QString &input, int &) const
{
    if (adjust)
        adjust(input, m_shown);
    const qsizetype count = core::characterCount(input);
    if (count <= limit())
        return Acceptable;
    // A longer text the program sets is kept as it stands (and so counts as
    // the edit's valid text, which a change may not lengthen); a change that
    // shortens it is taken.
    if (!(m_edit && m_edit->isModified()) || count < core::characterCount(m_shown))
        return Acceptable;
    // A key typed at the limit is refused as the edit's own maximum refuses
    // it; every other refused change is told, whatever text it ends in.
    if (!m_keyTyped)
        tell();
    return Invalid;
}

void TextLimit::tell() const
{
    if (!m_edit)
        return;
    // Told once the edit has put its text back: a box opened inside the
    // change would take the focus from an edit still changing.
    QWidget *window = m_edit->window();
    const QString text = pasteRefusal(m_lang, limit());
    QTimer::singleShot(0, window, [window, text] { DialogService::instance().error(window, text); });
}

} // namespace platform
