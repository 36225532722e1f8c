#include "mbus/RecordDecoder.h"

#include "mbus/VifTables.h"

#include <QTimeZone>

#include <algorithm>
#include <iterator>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace mbus {

namespace {

using namespace vif;

qint64 signedLittleEndian(const RecordBytes &r, int n)
{
    quint64 u = 0;
    for (int i = 0; i < n; ++i)
        u |= quint64(r.data[size_t(i)]) << (8 * i);
    if (n < 8 && n > 0 && (u >> (8 * n - 1)) & 1)
        u |= ~quint64(0) << (8 * n);
    qint64 v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Text as M-Bus sends it, last character first, in reading order.
QString lastFirstText(const quint8 *b, int n)
{
    QString text(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        text[n - 1 - i] = QLatin1Char(char(b[i]));
    return text;
}

// 10^n, exact for n up to 22.
double powerOfTen(int n)
{
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n < int(std::size(exact)) ? exact[n] : std::pow(10.0, n);
}

// Value, type of data, VIF-extension code, description and value text of a
// record whose raw fields are set.
void decodeVif(TVariable_MBus &rec, const RecordBytes &r, int lvar, const detail::NumberForm &numbers)
{
    const int dataField = rec.dimension;
    // The value as an integer where the data field holds one, else as a double.
    qint64 integer = 0;
    bool isInteger = true;
    double value = 0;
    switch (dataField) {
    case 1: integer = signedLittleEndian(r, 1); break;
    case 2: integer = signedLittleEndian(r, 2); break;
    case 3: integer = signedLittleEndian(r, 3); break;
    case 4: integer = signedLittleEndian(r, 4); break;
    case 6: integer = signedLittleEndian(r, 6); break;
    case 7: integer = signedLittleEndian(r, 8); break;
    case 5: {
        isInteger = false;
        quint32 u = quint32(r.data[0]) | quint32(r.data[1]) << 8 | quint32(r.data[2]) << 16
                | quint32(r.data[3]) << 24;
        float f;
        std::memcpy(&f, &u, sizeof f);
        value = double(f);
        break;
    }
    case 9: integer = BCD_To_Int64(QByteArrayView(r.data.data(), 256), 1); break;
    case 10: integer = BCD_To_Int64(QByteArrayView(r.data.data(), 256), 2); break;
    case 11: integer = BCD_To_Int64(QByteArrayView(r.data.data(), 256), 3); break;
    case 12: integer = BCD_To_Int64(QByteArrayView(r.data.data(), 256), 4); break;
    case 14: integer = BCD_To_Int64(QByteArrayView(r.data.data(), 256), 6); break;
    case 13:
        if (lvar >= 192 && lvar <= 201)
            integer = BCD_To_Int64(QByteArrayView(r.data.data(), 256), lvar - 192);
        else if (lvar >= 208 && lvar <= 217)
            integer = -BCD_To_Int64(QByteArrayView(r.data.data(), 256), lvar - 208);
        break;
    default: break;
    }
    if (isInteger)
        value = double(integer);

    Quantity q;
    QString dateText;
    bool hasDate = false;
    const int vif7 = rec.VIF & 0x7F;
    primaryTable(vif7, dataField, r, q, dateText);
    hasDate = !dateText.isNull();

    // Further VIFEs: from the first after a primary VIF with bit 7 set, from
    // the second after 0xFB or 0xFD (the first chose the table).
    if (rec.VIF & 0x80) {
        int i = (rec.VIF == 0xFB || rec.VIF == 0xFD) ? 1 : 0;
        for (; i < r.vifeCount; ++i) {
            const bool hasNext = i + 1 < r.vifeCount;
            QString d;
            if (furtherVife(r.vife[size_t(i)] & 0x7F, hasNext ? r.vife[size_t(i + 1)] & 0x7F : 0, hasNext,
                            dataField, r, q, d))
                ++i;
            if (!d.isNull()) {
                dateText = d;
                hasDate = true;
            }
        }
    }

    if (value == 0)
        value = 0; // no "-0" for a negative BCD of zero
    if (q.power != NoPower) {
        if (q.power >= 0)
            value *= powerOfTen(q.power);
        else
            value /= powerOfTen(-q.power);
    }

    rec.type_data = quint16(q.typeOfData);
    rec.Type_Data_Vife = q.codeSet ? q.code : 0;
    rec.Desc_Type_Data = q.description;
    if (hasDate) {
        rec.ValueStr = dateText;
    } else if (dataField == 13 && lvar >= 0 && lvar <= 0xBF) {
        // Text data, under any VIF (a plain-text VIF with a number shows the number)
        rec.ValueStr = lastFirstText(r.data.data(), r.dataLen);
    } else {
        rec.ValueStr = numbers.text(value, integer, isInteger, q.power);
    }
}

struct DataFieldInfo {
    int bytes;
    QString dataFieldStr;
    QString descdim;
};

// Static texts: copying them into a record allocates nothing.
const DataFieldInfo &dataFieldInfo(int dataField)
{
    static const DataFieldInfo fields[16] = {
        {0, QString(), QStringLiteral("No data")},
        {1, QStringLiteral("8 Bit Integer"), QStringLiteral("8 Bit Integer")},
        {2, QStringLiteral("16 Bit Integer"), QStringLiteral("16 Bit Integer")},
        {3, QStringLiteral("24 Bit Integer"), QStringLiteral("24 Bit Integer")},
        {4, QStringLiteral("32 Bit Integer"), QStringLiteral("32 Bit Integer")},
        {4, QStringLiteral("32 Bit Real"), QStringLiteral("32 Bit real")},
        {6, QStringLiteral("48 Bit Integer"), QStringLiteral("48 Bit Integer")},
        {8, QStringLiteral("64 Bit Integer"), QStringLiteral("64 Bit Integer")},
        {0, QString(), QStringLiteral("Selection for Readout")},
        {1, QStringLiteral("2 Digit BCD"), QStringLiteral("2 digit BCD")},
        {2, QStringLiteral("4 Digit BCD"), QStringLiteral("4 digit BCD")},
        {3, QStringLiteral("6 Digit BCD"), QStringLiteral("6 digit BCD")},
        {4, QStringLiteral("8 Digit BCD"), QStringLiteral("8 digit BCD")},
        {0, QString(), QString()}, // variable length: by LVAR
        {6, QStringLiteral("12 Digit BCD"), QStringLiteral("12 digit BCD")},
        {0, QStringLiteral("Special Function"), QString()},
    };
    return fields[dataField];
}

const QString &functionText(int functionField)
{
    static const QString texts[4] = {QStringLiteral("Istantaneous value"), QStringLiteral("Maximum value"),
                                     QStringLiteral("Minimum value"),
                                     QStringLiteral("Value during error state")};
    return texts[functionField];
}

// head + n + tail, built in one allocation.
QString withNumber(QLatin1String head, int n, QLatin1String tail)
{
    QString s;
    s.reserve(head.size() + 4 + tail.size());
    s.append(head).append(QString::number(n)).append(tail);
    return s;
}

// Length and the two wordings of variable-length data by its LVAR byte.
// 0xF0..0xF4 are binary numbers of 4 * (LVAR - 0xEC) bytes (16 to 32), 0xF5
// and 0xF6 of 48 and 64 bytes.
struct VariableLength {
    int bytes = 0;
    QString dataFieldStr;
    QString descdim;
    bool reserved = false;
};

VariableLength variableLength(int lvar)
{
    VariableLength v;
    auto words = [&v](int n, const char *a, int shown, const char *b, const char *c, const char *d) {
        v.bytes = n;
        v.dataFieldStr = withNumber(QLatin1String(a), shown, QLatin1String(b));
        v.descdim = withNumber(QLatin1String(c), n, QLatin1String(d));
    };
    auto binary = [&words](int n) {
        words(n, "Variable Length - Binary Number with ", n, " Bytes", "Variable length: Binary number with ",
              " bytes");
    };
    if (lvar <= 0xBF)
        words(lvar, "Variable Length - ASCII String with ", lvar, "characters",
              "Variable length: ASCII string with ", " characters");
    else if (lvar <= 0xCF)
        words(lvar - 0xC0, "Variable Length - Positive BCD Number with ", 2 * (lvar - 0xC0), " digits",
              "Variable length: Positive BCD number with ", " *2 digits");
    else if (lvar <= 0xDF)
        words(lvar - 0xD0, "Variable Length - Negative BCD Number with ", 2 * (lvar - 0xD0), " digits",
              "Variable length: Negative BCD number with ", " *2 digits");
    else if (lvar <= 0xEF)
        binary(lvar - 0xE0);
    else if (lvar <= 0xF4)
        binary(4 * (lvar - 0xEC));
    else if (lvar == 0xF5)
        binary(48);
    else if (lvar == 0xF6)
        binary(64);
    else if (lvar <= 0xFA)
        words(lvar - 0xF0, "Variable Length - Floating Point Number with ", lvar - 0xF0, " Bytes",
              "Variable length: Floating Point number with ", " bytes");
    else {
        v.dataFieldStr = QStringLiteral("Variable Length - Reserved");
        v.descdim = QStringLiteral("Variable length: Reserved");
        v.reserved = true;
    }
    return v;
}

// "$XX" per byte, each followed by a blank when `blanks`; null for no bytes.
QString dollarHex(const quint8 *b, int n, bool blanks)
{
    if (n <= 0)
        return QString();
    static const char digits[] = "0123456789ABCDEF";
    QString s(n * (blanks ? 4 : 3), Qt::Uninitialized);
    QChar *o = s.data();
    for (int i = 0; i < n; ++i) {
        *o++ = QLatin1Char('$');
        *o++ = QLatin1Char(digits[b[i] >> 4]);
        *o++ = QLatin1Char(digits[b[i] & 0x0F]);
        if (blanks)
            *o++ = QLatin1Char(' ');
    }
    return s;
}

// Two upper-case hexadecimal digits per byte, no separator.
QString plainHex(const quint8 *b, int n)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s(2 * n, Qt::Uninitialized);
    QChar *o = s.data();
    for (int i = 0; i < n; ++i) {
        *o++ = QLatin1Char(digits[b[i] >> 4]);
        *o++ = QLatin1Char(digits[b[i] & 0x0F]);
    }
    return s;
}

void appendError(TVariable_MBus &rec, const QString &text)
{
    rec.errata = true;
    rec.sterror = rec.sterror.isEmpty() ? text : rec.sterror + QStringLiteral("; ") + text;
}

// Whether two moments show as the same texts of decoding (seconds at most):
// the same date and wall-clock second in the same kind of time. The fields
// compared are stored in the moment; a local moment's offset from UTC is not,
// and working it out costs more than making a decoder, so two local moments
// count as the same by their wall clock.
bool sameSecond(const QDateTime &a, const QDateTime &b)
{
    if (a.timeSpec() != b.timeSpec() || a.date() != b.date()
        || a.time().msecsSinceStartOfDay() / 1000 != b.time().msecsSinceStartOfDay() / 1000)
        return false;
    switch (a.timeSpec()) {
    case Qt::OffsetFromUTC: return a.offsetFromUtc() == b.offsetFromUtc();
    case Qt::TimeZone: return a.timeZone() == b.timeZone();
    default: return true;
    }
}

} // namespace

namespace detail {

NumberForm::NumberForm(const QLocale &l) : locale(l), minus(l.negativeSign()), point(l.decimalPoint())
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    plainDigits = l.zeroDigit() == QLatin1String("0");
}

// The general form with 15 significant digits takes the fixed form when the
// decimal exponent X of the first digit is -4 <= X < 15, without trailing
// zeros after the point; that form is written here from the integer's digits.
// Other values (exponent form, more than 15 digits, reals) go to the locale.
QString NumberForm::text(double value, qint64 mantissa, bool exact, int power) const
{
    if (power == vif::NoPower)
        power = 0;
    constexpr qint64 Limit = 1000000000000000; // 10^15
    if (!exact || !plainDigits || mantissa <= -Limit || mantissa >= Limit || power < -30 || power > 30)
        return locale.toString(value, 'g', 15);
    if (mantissa == 0)
        return QStringLiteral("0");
    quint64 u = mantissa < 0 ? quint64(-mantissa) : quint64(mantissa);
    while (u % 10 == 0) {
        u /= 10;
        ++power;
    }
    char digits[16];
    int n = 0;
    for (quint64 v = u; v; v /= 10)
        digits[n++] = char('0' + v % 10);
    std::reverse(digits, digits + n);
    const int x = n - 1 + power;
    if (x < -4 || x >= 15)
        return locale.toString(value, 'g', 15);

    QString s;
    s.reserve(n + 8);
    if (mantissa < 0)
        s += minus;
    const int whole = n + power; // digits before the point
    if (power >= 0) {
        s += QLatin1String(digits, n);
        s += QString(power, QLatin1Char('0'));
    } else if (whole > 0) {
        s += QLatin1String(digits, whole);
        s += point;
        s += QLatin1String(digits + whole, n - whole);
    } else {
        s += QLatin1Char('0');
        s += point;
        s += QString(-whole, QLatin1Char('0'));
        s += QLatin1String(digits, n);
    }
    return s;
}

} // namespace detail

RecordDecoder::RecordDecoder(const DecodeContext &ctx)
    : m_day(ctx.locale.toString(ctx.now.date(), QLocale::ShortFormat)),
      // The zone name comes from the moment given, never from the system clock.
      m_time(ctx.locale.toString(ctx.now, ctx.locale.timeFormat(QLocale::LongFormat))),
      m_numbers(ctx.locale), m_locale(ctx.locale), m_moment(ctx.now)
{
}

bool RecordDecoder::fits(const DecodeContext &ctx) const
{
    return ctx.locale == m_locale && sameSecond(ctx.now, m_moment);
}

const RecordDecoder &KeptDecoder::operator()(const DecodeContext &ctx)
{
    if (!m_decoder || !m_decoder->fits(ctx))
        m_decoder.emplace(ctx);
    return *m_decoder;
}

DecodeContext systemDecodeContext()
{
    // The local time costs microseconds to read (the zone is looked up on
    // every reading), more than decoding a telegram. The context changes only
    // with the second or the locale, so each thread keeps the last one made
    // and reads the cheap UTC clock to tell when it no longer holds.
    struct Kept {
        qint64 second = std::numeric_limits<qint64>::min();
        DecodeContext context;
    };
    thread_local Kept kept;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    QLocale locale = QLocale::system();
    if (second != kept.second || locale != kept.context.locale) {
        kept.context = {std::move(locale), QDateTime::fromMSecsSinceEpoch(msecs)};
        kept.second = second;
    }
    return kept.context;
}

bool RecordDecoder::decode(TVariableList &list, int lastIndex, QByteArrayView bytes, Fillers fillers) const
{
    // Last index that may be read: the block's end, never beyond the bytes given.
    const qsizetype end = qMin<qsizetype>(lastIndex, bytes.size() - 1);
    const auto *d = reinterpret_cast<const quint8 *>(bytes.data());
    qsizetype p = 0;
    auto take = [&](quint8 &b) {
        if (p > end)
            return false;
        b = d[p++];
        return true;
    };

    // Records take at least two bytes; most take six or more.
    list.reserve(list.size() + qMin<qsizetype>((end + 1) / 6 + 1, 64));
    while (p <= end) {
        RecordBytes r;
        quint8 dif = 0;
        take(dif);
        const int dataField = dif & 0x0F;

        if (dif == 0x0F)
            return true; // manufacturer-specific data to the end of the block
        if (dif == 0x1F)
            return false; // the same, and more records follow in the next telegram
        if (dif == 0x2F) {
            if (fillers == Fillers::AsRecords) {
                TVariable_MBus filler;
                filler.Real_Wireless_Var = false;
                filler.DIF = dollarHex(&dif, 1, false);
                filler.DataFieldStr = dataFieldInfo(15).dataFieldStr;
                list.append(std::move(filler));
            }
            continue;
        }

        // DIFEs
        std::array<quint8, MaxDife> dife{};
        int difeCount = 0;
        bool tooManyDife = false;
        qint64 storage = (dif >> 6) & 0x01;
        quint32 tariff = 0;
        quint32 subunit = 0;
        bool more = dif & 0x80;
        while (more) {
            quint8 b;
            if (!take(b))
                return true;
            more = b & 0x80;
            if (difeCount == MaxDife) {
                tooManyDife = true;
                continue;
            }
            storage |= qint64(b & 0x0F) << (1 + 4 * difeCount);
            tariff |= quint32((b >> 4) & 0x03) << (2 * difeCount);
            subunit |= quint32((b >> 6) & 0x01) << difeCount;
            dife[size_t(difeCount++)] = b;
        }

        // VIF, the unit text of a plain-text VIF, VIFEs
        quint8 vif;
        if (!take(vif))
            return true;
        const quint8 *unit = nullptr;
        int unitLen = 0;
        if (vif == 0x7C || vif == 0xFC) {
            quint8 len;
            if (!take(len))
                return true;
            if (end - p + 1 < len)
                return true;
            unit = d + p;
            unitLen = len;
            p += len;
        }
        bool tooManyVife = false;
        more = vif & 0x80;
        while (more) {
            quint8 b;
            if (!take(b))
                return true;
            more = b & 0x80;
            if (r.vifeCount == MaxVife) {
                tooManyVife = true;
                continue;
            }
            r.vife[size_t(r.vifeCount++)] = b;
        }

        // Data length and the two wordings of the data field
        const DataFieldInfo &info = dataFieldInfo(dataField);
        int n = info.bytes;
        VariableLength var;
        int lvar = -1;
        if (dataField == 13) {
            quint8 lv;
            if (!take(lv))
                return true;
            lvar = lv;
            var = variableLength(lvar);
            n = var.bytes;
        }

        // Data bytes
        if (end - p + 1 < n)
            return true;
        std::memcpy(r.data.data(), d + p, size_t(n));
        r.dataLen = n;
        p += n;

        // Special DIFs
        if (dataField == 15) {
            if (dif >= 0x80)
                continue; // skipped without a record
            return true;  // 0x3F .. 0x7F: data that cannot be decoded end the block
        }
        if (dataField == 8)
            return true; // readout selection
        if ((vif & 0x7F) == 0x7E)
            return true; // any VIF: readout selection

        TVariable_MBus rec;
        rec.DataFieldStr = dataField == 13 ? var.dataFieldStr : info.dataFieldStr;
        rec.datagiorno = m_day;
        rec.tempo = m_time;
        rec.Real_Wireless_Var = true;
        rec.DIF = dollarHex(&dif, 1, false);
        rec.dimension = quint8(dataField);
        rec.descdim = dataField == 13 ? var.descdim : info.descdim;
        rec.nbyte = n;
        rec.function_fild = quint16((dif >> 4) & 0x03);
        rec.storage_number = storage;
        if (difeCount > 0) {
            rec.DIFE = dollarHex(dife.data(), difeCount, true);
            rec.numdife = difeCount;
            rec.tarif = tariff;
            rec.device = quint16(subunit);
        }
        if (tooManyDife)
            appendError(rec, QStringLiteral("More than %1 DIFEs").arg(MaxDife));
        if (tooManyVife)
            appendError(rec, QStringLiteral("More than %1 VIFEs").arg(MaxVife));
        if (var.reserved)
            appendError(rec, QStringLiteral("Non analizabile"));

        rec.VIF = vif;
        if (unit) {
            rec.casovif = CasoVif_PlainText;
            rec.VIF_ASCII = lastFirstText(unit, unitLen);
        } else if (vif < 0x7B || (vif >= 0x80 && vif <= 0xFA)) {
            rec.casovif = CasoVif_Primary;
            rec.vifvalue = vif;
        } else if (vif == 0xFB || vif == 0xFD) {
            rec.casovif = vif == 0xFB ? CasoVif_TableFB : CasoVif_TableFD;
            rec.vifvalue = r.vife[0];
        } else if (vif == 0x7F || vif == 0xFF) {
            rec.casovif = CasoVif_Manufacturer;
        }
        rec.VIFE = dollarHex(r.vife.data(), r.vifeCount, true);
        rec.PrinVIFE = r.vifeCount > 0 ? r.vife[0] : 0;
        rec.totdati = plainHex(r.data.data(), n);
        quint32 a = 0;
        quint32 b = 0;
        for (int i = 0; i < n; ++i) {
            const quint8 byte = r.data[size_t(i)];
            if (i < 4)
                a += quint32(byte) << (8 * i);
            else
                b += quint32(byte) << (8 * ((i - 4) % 4));
        }
        rec.dato_A = qint32(a);
        rec.dato_B = qint32(b);

        decodeVif(rec, r, lvar, m_numbers);
        rec.FunctionFieldStr = functionText(rec.function_fild);
        list.append(std::move(rec));
        // A reserved LVAR gives no length: where its data ends, and so where
        // the next record starts, is unknown.
        if (var.reserved)
            return true;
    }
    return true;
}

bool Decode_Records(TVariableList &list, int lastIndex, QByteArrayView bytes, const DecodeContext &ctx,
                    Fillers fillers)
{
    return RecordDecoder(ctx).decode(list, lastIndex, bytes, fillers);
}

qint64 BCD_To_Int64(QByteArrayView bytes, int n)
{
    n = int(qMin<qsizetype>(n, bytes.size()));
    if (n <= 0)
        return 0;
    const auto *d = reinterpret_cast<const quint8 *>(bytes.data());
    const bool negative = (d[n - 1] & 0xF0) == 0xF0;
    // Unsigned arithmetic: more digits than 64 bits hold wrap around instead
    // of overflowing; up to 18 digits the value is exact.
    quint64 value = 0;
    for (int i = n - 1; i >= 0; --i) {
        const unsigned hi = (i == n - 1 && negative) ? 0u : unsigned(d[i] >> 4);
        value = value * 10 + hi;
        value = value * 10 + (d[i] & 0x0Fu);
    }
    if (negative)
        value = 0 - value;
    qint64 result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

QString Medium_Text(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Other");
    case 1: return QStringLiteral("Oil");
    case 2: return QStringLiteral("Electricity");
    case 3: return QStringLiteral("Gas");
    case 4: return QStringLiteral("Heat (outlet)");
    case 5: return QStringLiteral("Steam");
    case 6: return QStringLiteral("Hot Water");
    case 7: return QStringLiteral("Water");
    case 8: return QStringLiteral("Heat Cost Allocator.");
    case 9: return QStringLiteral("Compressed Air");
    case 10: return QStringLiteral("Cooling load meter (outlet)");
    case 11: return QStringLiteral("Cooling load meter (inlet)");
    case 12: return QStringLiteral("Heat (inlet) ");
    case 13: return QStringLiteral("Heat/Cooling load meter");
    case 14: return QStringLiteral("Bus/System");
    case 15: return QStringLiteral("Unknown Medium");
    case 22: return QStringLiteral("Cold Water");
    case 23: return QStringLiteral("Dual Water");
    case 24: return QStringLiteral("Pressure");
    case 25: return QStringLiteral("A/D Converter");
    default: return QStringLiteral("Other");
    }
}

QString Trova_Man(quint16 code)
{
    auto letter = [](int c) {
        return (c >= 1 && c <= 26) ? QChar(64 + c) : QLatin1Char('?');
    };
    const int c = code & 0x7FFF; // bit 15 is not part of the letters
    int c1 = 0;
    while (1024 * (c1 + 1) < c)
        ++c1;
    const int r1 = c - 1024 * c1;
    int c2 = 0;
    while (32 * (c2 + 1) < r1)
        ++c2;
    const int c3 = r1 - 32 * c2;
    return QString(letter(c1)) + letter(c2) + letter(c3);
}

QString Two_Digits(int n)
{
    const QString s = QString::number(n);
    return s.size() < 2 ? QLatin1Char('0') + s : s;
}

} // namespace mbus
