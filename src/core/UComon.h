#pragma once
// Text checks, option words and small codes shared by the editors, checks
// and compilers. None of them shows a message: callers turn the result codes
// into their own error texts.

#include <QString>
#include <QtGlobal>
#include <array>

namespace core {

// True when the text is no valid dotted IPv4 address. Every byte that could
// be read is stored; an invalid part stores 0. An empty text changes nothing.
bool Split_IP_Address(const QString &text, quint8 &b1, quint8 &b2, quint8 &b3, quint8 &b4);

// 0 valid, 1 invalid; individual (x.y.z or a number) or group (a/b/c, a/b or a number).
int Check_KNX_Address(const QString &text, bool group, bool allowZero);
bool Is_KNX_Group_Address(const QString &text);

// 0 valid; 1 too long, 2 bad character, 3 leading ".", 4 trailing ".",
// 5 two "." together, 6 an arc that is no number 0..65535. Lengths count
// characters (characterCount), as the typing limits and the stores do.
int Check_OID(const QString &text);
constexpr int OID_Max_Length = 62; // characters of an OID string

// 0 valid; 1 longer than maxLength characters (15, the SNMP manager's
// request record), 2 empty user or pass phrase under 8 characters, 3 a
// character outside 0-9, A-Z, a-z.
int Check_SNMPv3_String(const QString &text, bool isUser, int maxLength = 15);
// The language entry that names the limit of a user (15 characters) or of a
// pass phrase (8 to 15), appended to the message of a text that is too long.
int SNMPv3_Limit_Entry(bool isUser);

int Str_To_ReadWrite(const QString &text);
int Str_To_KNX_Priority(const QString &text);
int Str_To_Swap_Code(const QString &text);
int Str_To_SNMP_Security(const QString &text);
int Str_To_SNMP_Security_Bits(const QString &text);
bool Is_SHA(const QString &text);
bool Is_AES(const QString &text);
int Str_To_SNMP_Auth(const QString &text);
int Str_To_SNMP_Priv(const QString &text);
// Conversion code of a request's value: "FLOAT" 1, "FLOAT * 10" 2,
// "FLOAT * 100" 3, any other text 0 (trimmed, upper-cased).
int Str_To_Float_Conversion(const QString &text);

// Dialect of M_Bus.xml that the scan writes: 6 for model 1, 12 for 21, else 0.
int Get_XML_Code_Dev(int productType);
// 1 for the wireless M-Bus model 21, else 0.
int Is_Wireless_Product(int productType);

// BACnet engineering unit of an M-Bus variable's type of data and VIFE item.
int MBus_ToD_To_BACnet_Unit(int typeOfData, int vifeItem);

// Counters of BACnet objects per object type, used to number objects 0, 1, 2
// and so on per type. Only the 15 listed types have a counter.
class Object_Type_Counters
{
public:
    void Clear_Object_Counters();
    void Count_Object_Type(int type);
    int Get_Object_Type_Count(int type) const;
    // One of the fifteen counted types: the types the gateway edition's
    // object table holds.
    static bool counted(int type) { return slot(type) >= 0; }

private:
    static int slot(int type);
    std::array<qint32, 15> m_counts{};
};

} // namespace core
