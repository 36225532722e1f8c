/*
 * Checks typed addresses, OIDs and SNMPv3 strings, and turns option words into numeric codes. In
 * the checks, numbers go through parseInt with a fallback outside the accepted range, so
 * unreadable text fails the same test as a number that is too large. Option words are upper-cased,
 * in some cases trimmed, and compared whole, with a default code for other text.
 * Object_Type_Counters alone keeps state between calls: its counts grow until they are cleared.
 */
#include "core/UComon.h"

#include "core/BACnetUnits.h"
#include "core/TextRules.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace core {

namespace {

// Text before the first occurrence of sep and text after it; the rest is
// empty and found false when sep does not occur.
struct Split
{
    QString head;
    QString rest;
    // Tells "1." from "1": both leave rest empty, but only the first has the separator.
    bool found;
};

Split splitAt(const QString &text, QChar sep)
{
    const int at = text.indexOf(sep);
    if (at < 0)
        return {text, QString(), false};
    return {text.left(at), text.mid(at + 1), true};
}

bool inRange(const QString &text, int low, int high)
{
    // Callers pass a low of 1, so the fallback -1 puts unreadable text out of range.
    const int v = parseInt(text, -1);
    return v >= low && v <= high;
}

// The match is exact, so treated must already be upper-cased like the words in the table.
template <typename Result>
Result lookupWord(const QString &treated, std::initializer_list<std::pair<const char *, Result>> words,
                  Result otherwise)
{
    for (const auto &w : words) {
        if (treated == QLatin1String(w.first))
            return w.second;
    }
    return otherwise;
}

bool isAsciiAlnum(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// allowZero matters only to the dotted form 0.0.0; a plain number must be 1 to 65535 either way.
int checkIndividualAddress(const QString &text, bool allowZero)
{
    if (text.contains(QLatin1Char('/')))
        return 1;
    if (!text.contains(QLatin1Char('.')))
        return inRange(text, 1, 65535) ? 0 : 1;
    const Split first = splitAt(text, QLatin1Char('.'));
    const Split second = splitAt(first.rest, QLatin1Char('.'));
    if (!second.found || second.rest.contains(QLatin1Char('.')))
        return 1;
    // parseInt skips leading blanks but refuses trailing ones, so each part is trimmed first and
    // "1 . 2 . 3" is accepted.
    const int a = parseInt(trimText(first.head), -1);
    const int b = parseInt(trimText(second.head), -1);
    const int c = parseInt(trimText(second.rest), -1);
    if (a < 0 || a > 15 || b < 0 || b > 15 || c < 0 || c > 255)
        return 1;
    if (!allowZero && a == 0 && b == 0 && c == 0)
        return 1;
    return 0;
}

int checkGroupAddress(const QString &text)
{
    if (text.contains(QLatin1Char('.')))
        return 1;
    if (!text.contains(QLatin1Char('/')))
        return inRange(text, 1, 65535) ? 0 : 1;
    const Split first = splitAt(text, QLatin1Char('/'));
    const int a = parseInt(trimText(first.head), -1);
    const QString rest = trimText(first.rest);
    if (!rest.contains(QLatin1Char('/'))) {
        const int b = parseInt(rest, -1);
        // The second part of a/b spans the same 2048 values as b/c in the three-part form, as 7 *
        // 256 + 255 = 2047. Main group 0 is allowed unless the whole address is zero.
        const bool valid = a >= 0 && a <= 31 && b >= 0 && b <= 2047 && (a != 0 || b != 0);
        return valid ? 0 : 1;
    }
    const Split second = splitAt(rest, QLatin1Char('/'));
    const QString cText = trimText(second.rest);
    if (cText.contains(QLatin1Char('/')))
        return 1;
    const int b = parseInt(trimText(second.head), -1);
    const int c = parseInt(cText, -1);
    const bool valid = a >= 0 && a <= 31 && b >= 0 && b <= 7 && c >= 0 && c <= 255
                       && (a != 0 || b != 0 || c != 0);
    return valid ? 0 : 1;
}

} // namespace

bool Split_IP_Address(const QString &text, quint8 &b1, quint8 &b2, quint8 &b3, quint8 &b4)
{
    if (text.isEmpty())
        return true;
    quint8 *bytes[4] = {&b1, &b2, &b3, &b4};
    QString remaining = text;
    bool invalid = false;
    // A missing dot leaves remaining as it is, so the last part still reaches b4: "10.0.5" stores
    // 10, 0, 0, 5 and returns true. The fourth part takes all that is left, so "1.2.3.4.5" fails
    // on "4.5".
    for (int i = 0; i < 4; ++i) {
        const int dot = remaining.indexOf(QLatin1Char('.'));
        const QString part = i < 3 ? (dot < 0 ? QString() : remaining.left(dot)) : remaining;
        const int value = parseInt(part, -1);
        if (value >= 0 && value <= 255) {
            *bytes[i] = quint8(value);
        } else {
            *bytes[i] = 0;
            invalid = true;
        }
        if (dot >= 0)
            remaining = remaining.mid(dot + 1);
    }
    return invalid;
}

int Check_KNX_Address(const QString &text, bool group, bool allowZero)
{
    return group ? checkGroupAddress(text) : checkIndividualAddress(text, allowZero);
}

bool Is_KNX_Group_Address(const QString &text)
{
    // Only the absence of a dot is tested, so a plain number counts as a group address and nothing
    // is validated.
    return !text.contains(QLatin1Char('.'));
}

int Check_OID(const QString &text)
{
    if (characterCount(text) > OID_Max_Length)
        return 1;
    for (QChar c : text) {
        // QChar::isDigit also accepts digits of other scripts, hence the ASCII bound. This test
        // also keeps out the signs and hexadecimal prefixes that parseInt would read in the arcs
        // below.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return 2;
    }
    if (text.startsWith(QLatin1Char('.')))
        return 3;
    if (text.endsWith(QLatin1Char('.')))
        return 4;
    if (text.contains(QLatin1String("..")))
        return 5;
    for (const QString &arc : text.split(QLatin1Char('.'))) {
        // The fallback lies above 65535, so an arc too large for parseInt gives 6, as does an
        // empty text, which splits into one empty arc.
        const int v = parseInt(arc, 100000);
        if (v < 0 || v > 65535)
            return 6;
    }
    return 0;
}

int Check_SNMPv3_String(const QString &text, bool isUser, int maxLength)
{
    const qsizetype characters = characterCount(text);
    if (characters > maxLength)
        return 1;
    if (isUser ? characters == 0 : characters < 8)
        return 2;
    // A surrogate pair counts as one character above, but each half is refused here.
    for (QChar c : text) {
        if (!isAsciiAlnum(c))
            return 3;
    }
    return 0;
}

int SNMPv3_Limit_Entry(bool isUser)
{
    return isUser ? 1619 : 1620;
}

int Str_To_ReadWrite(const QString &text)
{
    const QString word = upperAscii(text);
    if (word == QLatin1String("WRITE"))
        return 128;
    if (word == QLatin1String("READ"))
        return 0;
    // Text that is neither word is read as a number; unreadable text gives 0, the code of READ.
    return parseInt(text, 0);
}

int Str_To_KNX_Priority(const QString &text)
{
    // Any other text gives 2, the same code as URGENT.
    return lookupWord<int>(upperAscii(text), {{"SYSTEM", 0}, {"URGENT", 2}, {"NORMAL", 1}, {"LOW", 3}}, 2);
}

int Str_To_Swap_Code(const QString &text)
{
    // Each code occupies only the top four bits of a 16-bit value, leaving the low twelve clear:
    // "swap32" gives 0x2000.
    return lookupWord<int>(upperAscii(text),
                           {{"NONE", 0},
                            {"SWAP16", 0x1000},
                            {"SWAP32", 0x2000},
                            {"SWAP ALL", 0x3000},
                            {"INT TO FLOAT", 0x4000},
                            {"FLOAT TO INT", 0x5000},
                            {"FLOAT16 TO FLOAT32", 0x6000},
                            {"FLOAT16 TO INT", 0x7000},
                            {"FLOAT16 TO INT * 10", 0x8000},
                            {"FLOAT16 TO INT * 100", 0x9000}},
                           0);
}

int Str_To_SNMP_Security(const QString &text)
{
    return lookupWord<int>(upperAscii(trimText(text)), {{"AUTH NOPRIV", 1}, {"AUTH PRIV", 2}}, 0);
}

// Differs from Str_To_SNMP_Security: "AUTH PRIV" is 3 (both low bits set) instead of 2, and an
// empty text gives -1, apart from the 0 of an unknown word.
int Str_To_SNMP_Security_Bits(const QString &text)
{
    const QString word = trimText(upperAscii(text));
    if (word.isEmpty())
        return -1;
    return lookupWord<int>(word, {{"AUTH NOPRIV", 1}, {"AUTH PRIV", 3}}, 0);
}

bool Is_SHA(const QString &text)
{
    return upperAscii(trimText(text)) == QLatin1String("SHA");
}

bool Is_AES(const QString &text)
{
    return upperAscii(trimText(text)) == QLatin1String("AES");
}

int Str_To_SNMP_Auth(const QString &text)
{
    // Trimming and ASCII upper-casing affect different characters, so their order makes no
    // difference to the word.
    return lookupWord<int>(trimText(upperAscii(text)), {{"MD5", 1}, {"SHA", 2}}, 0);
}

int Str_To_SNMP_Priv(const QString &text)
{
    return lookupWord<int>(trimText(upperAscii(text)), {{"DES", 1}, {"AES", 2}}, 0);
}

int Str_To_Float_Conversion(const QString &text)
{
    return lookupWord<int>(trimText(upperAscii(text)), {{"FLOAT", 1}, {"FLOAT * 10", 2}, {"FLOAT * 100", 3}}, 0);
}

int Get_XML_Code_Dev(int productType)
{
    return productType == 1 ? 6 : productType == 21 ? 12 : 0;
}

int Is_Wireless_Product(int productType)
{
    return productType == 21 ? 1 : 0;
}

int MBus_ToD_To_BACnet_Unit(int typeOfData, int vifeItem)
{
    return Found_BACnet_EngUnits(typeOfData, vifeItem);
}

int Object_Type_Counters::slot(int type)
{
    // The position in this list is the index into m_counts: type 13 has slot 6 and type 48 slot
    // 14. The list, the loop bound and the array size must change together.
    static const int types[15] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 23, 40, 44, 45, 46, 48};
    for (int i = 0; i < 15; ++i) {
        if (types[i] == type)
            return i;
    }
    return -1;
}

void Object_Type_Counters::Clear_Object_Counters()
{
    m_counts.fill(0);
}

void Object_Type_Counters::Count_Object_Type(int type)
{
    // A type without a slot is ignored; indexing with its -1 would fall outside the array.
    const int i = slot(type);
    if (i >= 0)
        ++m_counts[size_t(i)];
}

// Read before an object is counted, this is that object's number: after two of type 13 it gives 2.
// An unlisted type gives 0 however often it was counted.
int Object_Type_Counters::Get_Object_Type_Count(int type) const
{
    const int i = slot(type);
    return i >= 0 ? m_counts[size_t(i)] : 0;
}

} // namespace core
