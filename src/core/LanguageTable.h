#pragma once
// The interface texts of the program, addressed by number 0..2399: the
// built-in English texts, overlaid by the texts of a language file.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace core {

class LanguageTable
{
public:
    static constexpr int Size = 2400;

    LanguageTable() : m_texts(Size) {}

    // The text of entry n; an empty text for a number outside the table and
    // for every entry before the built-in texts are loaded.
    QString text(int n) const { return (n >= 0 && n < Size) ? m_texts.at(n) : QString(); }
    QString operator[](int n) const { return text(n); }
    // The text of entry n, or the fallback while the entry is blank (a free
    // entry that a language file may fill).
    QString textOr(int n, const QString &fallback) const;
    void setText(int n, const QString &text)
    {
        if (n >= 0 && n < Size)
            m_texts[n] = text;
    }

    // Number of entries a language file may set: 0 until the built-in texts
    // are loaded, then Size.
    int Language_Table_Size() const { return m_loadedSize; }

    // Replaces every entry by its built-in English text.
    void Load_English_Texts();

    // Applies one language file over the table: each line "STRn = text" sets
    // entry n ("/#/" starts a comment, "¶" marks where a text begins and
    // ends so that blanks at its ends count). Lines that do not fit the
    // format, numbers outside the table and empty texts are skipped; a later
    // line wins. The bytes are decoded and split into lines by
    // core/TextFile.h. False when the file cannot be read; the table then
    // keeps its texts.
    bool Read_Language_File(const QString &fileName);

    // Loads the built-in texts, then the file languageDir/name.lng. When the
    // name is not a plain name or its file is missing, the language becomes
    // "English" and languageDir/English.lng applies when it exists. Returns
    // the language now in force.
    QString Load_Language(const QString &languageDir, const QString &name);

    // The file name of a language's file in a language directory.
    static QString languageFilePath(const QString &languageDir, const QString &name);

private:
    void applyLine(const QString &line);

    QVector<QString> m_texts;
    int m_loadedSize = 0;
};

} // namespace core
