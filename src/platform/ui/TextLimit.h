#pragma once
// The length limit of a line edit, one rule for every grid cell and field:
// a change that makes the text longer than the limit is refused whole, never
// cut. Length is counted in characters (a character above U+FFFF is one). A
// key typed beyond the limit is refused as the limit's own stop; any other
// refused change (a paste, also one replacing a selection, a drop) is told,
// since the text was not taken.

#include <QPointer>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace core {
class LanguageTable;
}

namespace platform {

// The message of a refused paste: the field's limit in characters.
QString pasteRefusal(const core::LanguageTable &lang, qsizetype limit);

class TextLimit : public QValidator
{
public:
    // Puts the limit on the edit: maxLength characters, or core::EditTextLimit
    // (a line edit's own maximum, which would otherwise cut a paste) when
    // maxLength is 0.
    TextLimit(QLineEdit *edit, int maxLength, const core::LanguageTable &lang);

    // A longer text that the field already holds is kept, not cut.
    void allowLength(qsizetype length) { m_allowed = length; }
    qsizetype limit() const { return qMax(m_max, m_allowed); }
    // Applied to the text before its length is checked (lower case, say),
    // given the text the edit showed before the change.
    std::function<void(QString &input, const QString &shown)> adjust;
    // The text the program is about to set, so that adjust leaves it as it is.
    void setShown(const QString &text) const { m_shown = text; }

    State validate(QString &input, int &pos) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tell() const;

    QPointer<QLineEdit> m_edit;
    qsizetype m_max;
    qsizetype m_allowed = 0;
    mutable QString m_shown; // the edit's text, before a change
    bool m_keyTyped = false; // a key that types a character is being handled
    const core::LanguageTable &m_lang;
};

} // namespace platform
