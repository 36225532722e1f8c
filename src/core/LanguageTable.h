#pragma once
// The interface texts of the program, addressed by number 0..2399: the
// built-in English texts, overlaid by the texts of a language file.

#include <QByteArray>
#include <QString>
#include <QStringList>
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
    // The same of the built-in English texts, for a layer without a table
    // at hand (the file layer's reasons).
    static QString builtInTextOr(int n, const QString &fallback);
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
    // core/TextFile.h. False when the file cannot be read or is empty, with
    // "file: reason" in failure; the table then keeps its texts.
    bool Read_Language_File(const QString &fileName, QString *failure = nullptr);

    // Loads the built-in texts, then the file name.lng of the first folder
    // of languageDirs that holds it (the user's folder comes first, so its
    // file wins over a shipped one). When the name is not a plain name or no
    // folder holds its file, the language becomes "English" and English.lng
    // applies when a folder holds it. Returns the language now in force.
    // A file that is there and cannot be read (a link that leads nowhere,
    // say) is named in failure with the reason ("file: reason", empty when
    // none): the texts are then English, and the name is returned, so that
    // the choice stays for when the file can be read again.
    QString Load_Language(const QStringList &languageDirs, const QString &name, QString *failure = nullptr);

    // The language files offered for a choice, as file names "name.lng":
    // readable regular files of the folders, read-only ones and links to
    // such files included (no directories, special files or dangling links),
    // whose name is a plain name, each name once, and "English.lng" always,
    // so that the built-in texts can be chosen again. Unsorted.
    static QStringList offeredLanguageFiles(const QStringList &languageDirs);

    // The first folder's file of that name ("name.lng", "name.bmp"); empty
    // when no folder holds one.
    static QString findLanguageFile(const QStringList &languageDirs, const QString &fileName);

private:
    void applyLine(const QString &line);
    // Applies English.lng of the first folder that holds it.
    void applyEnglishFile(const QStringList &languageDirs);

    QVector<QString> m_texts;
    int m_loadedSize = 0;
};

} // namespace core
