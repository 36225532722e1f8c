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

QValidator::State TextLimit::validate(QString &input, int &) const
{
    if (adjust)
        adjust(input, m_shown);
    if (input.size() <= limit())
        return Acceptable;
    // Only a user's change marks the edit modified; a text the program
    // sets is no paste.
    if (input.size() - m_shown.size() > 1 && m_edit && m_edit->isModified())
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
