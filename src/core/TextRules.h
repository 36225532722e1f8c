#pragma once
// The text and number rules that every check, reader and compiler uses.
// QString::trimmed, toUpper and toInt follow other rules and are not used
// for these purposes.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace core {

// The most characters a line edit holds (its own maximum): a field without a
// limit of its own takes this one, and a stored text is read cut to it.
constexpr int EditTextLimit = 32767;

// The characters of a text as the device and the user count them: a
// character above U+FFFF (a surrogate pair in a QString) is one.
qsizetype characterCount(QStringView text);

// Removes every character up to U+0020 (blanks and control characters) at
// both ends, and nothing else.
QString trimText(const QString &text);
QStringView trimText(QStringView text);

// Upper-cases the ASCII letters a to z only.
QString upperAscii(const QString &text);
// True when the texts are equal once both are upper-cased that way; makes no
// string.
bool equalUpperAscii(QStringView a, QStringView b);

// Whole-number reading: leading blanks, an optional sign, then decimal digits
// or hexadecimal digits after "$", "x", "X", "0x" or "0X"; the text ends right
// after the digits and the value fits a signed 32-bit integer.
std::optional<qint32> tryParseInt(const QString &text);
std::optional<qint32> tryParseInt(QStringView text);
qint32 parseInt(const QString &text, qint32 fallback);

// The same rule for values that need 64 bits.
std::optional<qint64> tryParseInt64(const QString &text);
std::optional<qint64> tryParseInt64(QStringView text);
qint64 parseInt64(const QString &text, qint64 fallback);

// True when the text is a plain name that may become one part of a path:
// not blank after trimming, not starting with "." (a hidden entry, "." and
// ".." included), no "/" or "\", no control characters. Every name typed by
// the user or read from a file that becomes a path (configurations,
// templates, languages, exported files) passes this one rule.
bool isPlainName(const QString &name);

// True when every character is U+0000 to U+00FF, so that a record field of
// one byte per character holds the text as it is.
bool isOneByteText(const QString &text);

// A name that the device stores (an object's name or description) holds only
// characters that it stores as typed, one byte each, and that the
// description files (Windows-1252, ";" between fields) carry unchanged:
// printable ISO 8859-1, U+0020..U+007E and U+00A0..U+00FF, without ";".
// Returns the first other character as a whole code point (C0 and C1
// controls, DEL, ";", anything above U+00FF), or nothing.
std::optional<char32_t> unstorableNameCharacter(QStringView name);

// What a refusal of such a name adds to its text: the name quoted
// (quotedValue) and the character with its code, as in "Temp€": "€" U+20AC;
// a control character by its code only. Nothing when the name passes.
std::optional<QString> unstorableNameDetail(const QString &name);

// The same detail for the first character above U+00FF, which a text the
// device stores one byte a character cannot hold; nothing when there is none.
std::optional<QString> wideCharacterDetail(const QString &text);
// The same detail for the first control character (C0, DEL, C1), which a
// stored text never holds as typed; nothing when there is none.
std::optional<QString> controlCharacterDetail(const QString &text);

// The language entries of those refusals, each followed by the detail: a
// table row's name and description (after "Error row " and the row), a
// page's or a file's name and description.
constexpr int RowNameEntry = 1590;
constexpr int RowDescriptionEntry = 1591;
constexpr int ObjectNameEntry = 1592;
constexpr int ObjectDescriptionEntry = 1593;

// A name as the device's clients compare it: without the blanks around it
// (characters up to U+0020 and the no-break space U+00A0), which a client
// that trims never sees. Two names with one key are one name.
QString nameKey(const QString &name);

// Every object the device serves has a name: one whose key is empty (only
// blanks or no-break spaces) names none. Where a user types a name it is
// refused with NamelessObjectEntry (namelessObjectText while the entry is
// blank).
bool namelessObject(const QString &name);
constexpr int NamelessObjectEntry = 1640;
QString namelessObjectText();

// The text with every character that the name rule refuses replaced: ";" by
// ",", a control character by a blank, any other by "?". Texts that do not
// come from the user (a meter's answers) become names through it.
QString storableNameText(const QString &text);

// A value from a file as a message shows it: cut to its first
// QuotedValueLength characters ("..." marks the cut), so that a huge value
// never floods a message box. quotedValue puts it in double quotes.
constexpr int QuotedValueLength = 40;
QString shortValue(const QString &value);
QString quotedValue(const QString &value);

} // namespace core
