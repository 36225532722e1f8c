#include "platform/ui/TextLimit.h"

#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "platform/ui/DialogService.h"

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
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown = text;
    });
}

namespace {

// Whether the new text is the shown one with one character put in: a key
// typed (without a selection to replace), not a paste.
bool oneCharacterTyped(const QString &input, const QString &shown)
{
    if (input.size() != shown.size() + 1)
        return false;
    qsizetype at = 0;
    while (at < shown.size() && input.at(at) == shown.at(at))
        ++at;
    return QStringView(input).sliced(at + 1) == QStringView(shown).sliced(at);
}

} // namespace

QValidator::State TextLimit::validate(QString &input, int &) const
{
    if (adjust)
        adjust(input, m_shown);
    if (input.size() <= limit())
        return Acceptable;
    // A key typed at the limit is refused as the edit's own maximum refuses
    // it; a paste (also one that replaces a selection and ends one character
    // over) is told. Only a user's change marks the edit modified; a text the
    // program sets is no paste.
    if (!oneCharacterTyped(input, m_shown) && m_edit && m_edit->isModified())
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
