#include "core/LanguageTable.h"

#include "core/EnglishTexts.h"
#include "core/FileReach.h"
#include "core/TextFile.h"
#include "core/TextRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace core {

namespace {

static_assert(English_Texts_Count == LanguageTable::Size, "one built-in text per entry");

const QString Comment_Mark = QStringLiteral("/#/");
const QString Extension = QStringLiteral(".lng");
const QString English = QStringLiteral("English");
constexpr QChar Pilcrow(0x00B6);

} // namespace

void LanguageTable::Load_English_Texts()
{
    for (int n = 0; n < Size; ++n)
        // The built-in texts are static: each entry refers to its text, no copy.
        m_texts[n] = QString::fromRawData(reinterpret_cast<const QChar *>(English_Texts[n]),
                                          qsizetype(std::char_traits<char16_t>::length(English_Texts[n])));
    m_loadedSize = Size;
}

QString LanguageTable::textOr(int n, const QString &fallback) const
{
    const QString t = text(n);
    return trimText(t).isEmpty() ? fallback : t;
}

QString LanguageTable::builtInTextOr(int n, const QString &fallback)
{
    const QString t = n >= 0 && n < Size ? QString::fromUtf16(English_Texts[n]) : QString();
    return trimText(t).isEmpty() ? fallback : t;
}

bool LanguageTable::Read_Language_File(const QString &fileName, QString *failure)
{
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.isEmpty()) {
        if (failure)
            *failure = fileName + QStringLiteral(": ")
                    + (file.error() != QFileDevice::NoError ? file.errorString() : emptyFileReason());
        return false;
    }

    for (const QString &line : splitLines(decodeTextFile(bytes)))
        applyLine(line);
    return true;
}

void LanguageTable::applyLine(const QString &rawLine)
{
    const QString line = trimText(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return;
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;

    // The number is everything between "STR" and the first "=", so that
    // "STR12 = x" and "STR12=x" both address entry 12.
    const int number = parseInt(trimText(line.mid(3, equals - 3)), -1);
    if (number < 0 || number >= m_loadedSize)
        return;

    QString text = trimText(line.mid(equals + 1));
    const int comment = text.indexOf(Comment_Mark);
    if (comment >= 0)
        text = trimText(text.left(comment));
    // An empty text, also one that only the comment cut made empty, leaves
    // the entry as it is.
    if (text.isEmpty())
        return;

    // "¶" keeps blanks at the ends: a leading one is dropped and the text
    // ends before the next one.
    if (text.startsWith(Pilcrow))
        text.remove(0, 1);
    const int pilcrow = text.indexOf(Pilcrow);
    if (pilcrow >= 0)
        text.truncate(pilcrow);

    m_texts[number] = text;
}

QString LanguageTable::findLanguageFile(const QStringList &languageDirs, const QString &fileName)
{
    for (const QString &dir : languageDirs) {
        const QString path = dir + QLatin1Char('/') + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString LanguageTable::Load_Language(const QStringList &languageDirs, const QString &name, QString *failure)
{
    Load_English_Texts();
    if (failure)
        failure->clear();
    for (const QString &dir : isPlainName(name) ? languageDirs : QStringList()) {
        // The first folder at which something has the name holds the
        // language: a file there that cannot be read is named, not passed
        // over for another folder's or the English texts unsaid.
        const QString path = dir + QLatin1Char('/') + name + Extension;
        const FileReach reach = reachFile(path);
        if (reach.status == FileReach::Missing)
            continue;
        if (reach.status == FileReach::File && Read_Language_File(path, failure))
            return name;
        if (failure && reach.status == FileReach::Unreadable)
            *failure = path + QStringLiteral(": ") + reach.reason;
        applyEnglishFile(languageDirs);
        return name;
    }
    applyEnglishFile(languageDirs);
    return English;
}

void LanguageTable::applyEnglishFile(const QStringList &languageDirs)
{
    const QString path = findLanguageFile(languageDirs, English + Extension);
    if (!path.isEmpty())
        Read_Language_File(path);
}

QStringList LanguageTable::offeredLanguageFiles(const QStringList &languageDirs)
{
    QStringList names;
    for (const QString &dir : languageDirs) {
        const QFileInfoList files = QDir(dir).entryInfoList({QLatin1Char('*') + Extension},
                                                            QDir::Files | QDir::Hidden | QDir::CaseSensitive,
                                                            QDir::NoSort);
        for (const QFileInfo &info : files) {
            const QString file = info.fileName();
            // A link counts as the file it names; a read-only file is
            // offered like any other.
            if (info.isFile() && info.isReadable() && isPlainName(file.chopped(Extension.size()))
                && !names.contains(file))
                names.append(file);
        }
    }
    if (!names.contains(English + Extension))
        names.append(English + Extension);
    return names;
}

} // namespace core
