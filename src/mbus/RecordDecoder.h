#pragma once
// Decoder of the variable data block of an M-Bus response telegram (DIF,
// DIFE, VIF, VIFE, data) into records with their raw fields, the texts the
// scan window shows and a value; plus the medium names and manufacturer
// letters of a slave.
//
// Everything here is reentrant: no globals, no shared scratch buffers. The
// caller hands in the bytes, the locale and the moment of decoding, and gets
// the records back as values, so the scan worker and the gateway listener may
// decode on their own threads at once.

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace mbus {

// Most DIFEs and VIFEs kept for one record; further ones are consumed (so
// the next records still frame correctly) and marked in the record's error.
constexpr int MaxDife = 10;
constexpr int MaxVife = 10;

// Kinds of VIF (`casovif`).
constexpr quint8 CasoVif_Primary = 0;
constexpr quint8 CasoVif_TableFD = 1;
constexpr quint8 CasoVif_TableFB = 2;
constexpr quint8 CasoVif_Manufacturer = 100;
constexpr quint8 CasoVif_PlainText = 101;
constexpr quint8 CasoVif_ManufacturerRecord = 102;

// One decoded data record.
struct TVariable_MBus {
    qint32 dato_A = 0;          // data bytes 0..3, little-endian
    qint32 dato_B = 0;          // data bytes 4..7 (bytes from 8 on added in at the same shifts)
    quint8 dimension = 0;       // data field of the DIF (DIF and 0x0F)
    quint16 function_fild = 0;  // DIF bits 5..4
    qint64 storage_number = 0;
    quint32 tarif = 0;          // 2 bits per DIFE: ten DIFEs give twenty bits
    quint16 device = 0;         // subunit
    quint16 type_data = 0;      // Type of Data position; no type is 0xFFFF
    quint16 scale = 0;
    bool errata = false;
    QString sterror;
    qint32 nbyte = 0;           // number of data bytes
    QString descdim;
    qint32 numdife = 0;
    qint32 numvife = 0;
    qint32 vifvalue = -1;       // VIF, or the first VIFE for the extension tables
    qint32 PrinVIFE = 0;        // first VIFE byte
    quint8 casovif = CasoVif_Primary;
    qint32 numdato = 0;
    quint8 VIF = 0;
    QString VIFE;               // "$XX " per VIFE byte
    QString DIF;                // "$XX"
    QString DIFE;               // "$XX " per DIFE byte
    QString totdati;            // data bytes in received order, "XX" each
    QString VIF_ASCII;          // unit text of a plain-text VIF
    QString Description;
    QString datagiorno;         // date of decoding, short date form of the locale
    QString tempo;              // time of decoding, long time form of the locale
    QString icon;
    qint32 Type_Data_Vife = 0;  // VIF-extension code; 0 when none
    QString Desc_Type_Data;
    QString ValueStr;
    QString FunctionFieldStr;
    QString DataFieldStr;
    bool Enable = true;
    bool Real_Wireless_Var = true; // false only for idle fillers of wireless telegrams
    void *Node = nullptr;       // the record's node in the scan window's tree
};

using TVariableList = QList<TVariable_MBus>;

// What the value texts depend on: the user's locale (number, date and time
// forms) and the moment of decoding.
struct DecodeContext {
    QLocale locale;
    QDateTime now;
};

// How idle fillers (DIF 0x2F) are treated: skipped on the wired bus, kept as
// records with Real_Wireless_Var false in wireless telegrams.
enum class Fillers { Skip, AsRecords };

// Decodes one data block and appends one record per data record to `list`.
// The block starts at bytes[0] (the first DIF) and ends at `lastIndex` (the
// number of bytes minus one); no byte past it, nor past the view, is read.
// Returns false when a DIF 0x1F (more records in the next telegram) was met,
// else true.
bool Decode_Records(TVariableList &list, int lastIndex, QByteArrayView bytes,
                    const DecodeContext &ctx, Fillers fillers);

namespace detail {
// A locale's general number form with 15 significant digits, written
// directly for an integer times a power of ten.
struct NumberForm {
    explicit NumberForm(const QLocale &locale);
    // value = mantissa * 10^power when `exact` (power as the VIF tables give it).
    QString text(double value, qint64 mantissa, bool exact, int power) const;

    QLocale locale;
    QString minus;
    QString point;
    bool plainDigits = false; // digits 0..9 and no exponent: the direct form applies
};
} // namespace detail

// Decoder of data blocks for one decoding context. The texts that every
// record shares (date and time of decoding, the number form) are made once,
// when it is created. Reentrant like Decode_Records: each thread keeps its
// own decoder.
class RecordDecoder {
public:
    explicit RecordDecoder(const DecodeContext &ctx);
    // As Decode_Records.
    bool decode(TVariableList &list, int lastIndex, QByteArrayView bytes, Fillers fillers) const;
    // True when the decoder writes the texts one made for `ctx` would write:
    // the same locale, and a moment in the same second with the same zone.
    bool fits(const DecodeContext &ctx) const;

private:
    QString m_day;
    QString m_time;
    detail::NumberForm m_numbers;
    QLocale m_locale;
    QDateTime m_moment;
};

// One decoder kept across calls, for a caller decoding telegram after
// telegram (a scan run): it is made anew only when the context no longer
// fits it (another second, zone or locale).
class KeptDecoder {
public:
    const RecordDecoder &operator()(const DecodeContext &ctx);

private:
    std::optional<RecordDecoder> m_decoder;
};

// The user's locale and the present moment (to the second: within one second
// the same context is given again, so a caller may call it per telegram).
DecodeContext systemDecodeContext();

// Reads the first n bytes as BCD, least significant byte first; a top nibble
// 0xF in the last byte makes the value the negative of the other digits.
// Exact up to 18 digits; longer values wrap around.
qint64 BCD_To_Int64(QByteArrayView bytes, int n);

QString Medium_Text(int code);
// The three manufacturer letters of the low 15 bits of a manufacturer code
// ("?" for a field outside A..Z).
QString Trova_Man(quint16 code);
// Decimal with at least two digits: 7 gives "07".
QString Two_Digits(int n);

} // namespace mbus
