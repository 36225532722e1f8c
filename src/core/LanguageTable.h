#pragma once
// The interface texts of the program, addressed by number 0..2399.

#include <QString>
#include <QVector>

namespace core {

class LanguageTable
{
public:
    static constexpr int Size = 2400;

    LanguageTable() : m_texts(Size) {}

    // The text of entry n; an empty text for a number outside the table.
    QString text(int n) const { return (n >= 0 && n < Size) ? m_texts.at(n) : QString(); }
    QString operator[](int n) const { return text(n); }
    void setText(int n, const QString &text)
    {
        if (n >= 0 && n < Size)
            m_texts[n] = text;
    }

private:
    QVector<QString> m_texts;
};

} // namespace core
