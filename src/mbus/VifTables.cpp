#include "mbus/VifTables.h"

#include "mbus/MBusLists.h"

namespace mbus::vif {

namespace {

// The four texts of a quantity by its unit bits nn, as static strings.
using Four = QString[4];
#define SMHD(head) {QStringLiteral(head "Seconds"), QStringLiteral(head "Minutes"), QStringLiteral(head "Hours"), QStringLiteral(head "Days")}
#define SMHDS(head) {QStringLiteral(head "Second(s)"), QStringLiteral(head "Minute(s)"), QStringLiteral(head "Hour(s)"), QStringLiteral(head "Day(s)")}
#define HDMYS(head) {QStringLiteral(head "Hour(s)"), QStringLiteral(head "Day(s)"), QStringLiteral(head "Month(s)"), QStringLiteral(head "Year(s)")}
const Four StorageInterval = SMHDS("Storage Interval ");
const Four DurationSinceLastReadout = SMHDS("Duration Since Last Readout ");
const Four DurationOfTariff = SMHDS("Duration of Tariff ");
const Four PeriodOfTariff = SMHDS("Period of Tariff ");
const Four PeriodOfNominalDataTransmissions = SMHDS("Period of Nominal Data Transmissions ");
const Four DurationSinceLastCumulation = HDMYS("Duration Since Last Cumulation ");
const Four OperatingTimeBattery = HDMYS("Operating Time Battery ");
const Four OnTime = SMHD("On Time ");
const Four OperatingTime = SMHD("Operating Time ");
const Four AveragingDuration = SMHD("Averaging Duration ");
const Four ActualityDuration = SMHD("Actuality Duration ");
#undef SMHD
#undef SMHDS
#undef HDMYS

// Year of the century from the two bytes that hold it in date types G, F, I.
int centuryYear(quint8 dayByte, quint8 monthByte)
{
    return ((dayByte & 0xE0) >> 5) | ((monthByte & 0xF0) >> 1);
}

// Builds a date or time text in a fixed buffer: numbers as Two_Digits
// writes them, and separators.
class DateText {
public:
    DateText &number(int n)
    {
        if (n >= 100)
            put(char('0' + n / 100));
        put(char('0' + n / 10 % 10));
        put(char('0' + n % 10));
        return *this;
    }
    DateText &text(const char *s)
    {
        while (*s)
            put(*s++);
        return *this;
    }
    QString done() const { return QString::fromLatin1(m_buf, m_len); }

private:
    void put(char c)
    {
        if (m_len < int(sizeof m_buf))
            m_buf[m_len++] = c;
    }
    char m_buf[40];
    int m_len = 0;
};

DateText &dayMonthYear(DateText &t, quint8 dayByte, quint8 monthByte)
{
    return t.number(dayByte & 0x1F).text("/").number(monthByte & 0x0F).text("/").number(
            centuryYear(dayByte, monthByte));
}

QString dateTypeG(const RecordBytes &r)
{
    DateText t;
    return dayMonthYear(t, r.data[0], r.data[1]).done();
}

QString dateTypeF(const RecordBytes &r)
{
    const quint8 *b = r.data.data();
    DateText t;
    return dayMonthYear(t, b[2], b[3]).text(" ").number(b[1] & 0x1F).text(":").number(b[0] & 0x3F).done();
}

QString timeTypeJ(const RecordBytes &r)
{
    const quint8 *b = r.data.data();
    return DateText().number(b[2] & 0x1F).text(":").number(b[1] & 0x3F).text(":").number(b[0] & 0x3F).done();
}

QString dateTimeTypeI(const RecordBytes &r)
{
    static const char *const days[8] = {"",        "Monday ", "Tuesday ", "Wednesday ",
                                        "Thursday ", "Friday ", "Saturday ", "Sunday "};
    const quint8 *b = r.data.data();
    DateText t;
    t.text(days[(b[2] & 0xE0) >> 5]);
    return dayMonthYear(t, b[3], b[4])
            .text(" ")
            .number(b[2] & 0x1F)
            .text(":")
            .number(b[1] & 0x3F)
            .text(":")
            .number(b[0] & 0x3F)
            .done();
}

// The 0xFD table, first VIFE c (bit 7 cleared).
void tableFD(int c, Quantity &q)
{
    const int nn = c & 0x03;
    const int nnnn = c & 0x0F;
    auto set = [&q](const QString &text, int code, int power = NoPower) {
        q.description = text;
        q.code = code;
        q.codeSet = true;
        q.power = power;
    };
    static const QString plain[] = {
        QStringLiteral("Unique message Identification"), QStringLiteral("Device Type"), QStringLiteral("Manufacturer"),
        QStringLiteral("Parameter Set Identification"), QStringLiteral("Model Version"), QStringLiteral("Hardware Version Number"),
        QStringLiteral("Metrology (Firmware) Version Number"), QStringLiteral("Other Software Version Number"),
        QStringLiteral("Customer LOcation"), QStringLiteral("Customer"), QStringLiteral("Access Code User"), QStringLiteral("Access Code Operator"),
        QStringLiteral("Access Code System Operator"), QStringLiteral("Access Code Developer"), QStringLiteral("Password"),
        QStringLiteral("Error Flag (Binary)"), QStringLiteral("Error Mask"), QStringLiteral("Security Key"), QStringLiteral("Digital Output (Binary)"),
        QStringLiteral("Digital Input (Binary)"), QStringLiteral("Baudrate [Baud]"), QStringLiteral("Responce Delay Time [Bit-Times]"), QStringLiteral("Retry"),
        QStringLiteral("Remote Control (Device Specific e.g. Gas Value)"),
        QStringLiteral("First Storage Number for Cyclic Storage"), QStringLiteral("Last Storage Number for Cyclic Storage"),
        QStringLiteral("Size of Storage Block")};
    static const int plainCodes[] = {3,  4,  5,  6,  7,  8,   9,  10, 11, 12, 13, 14, 15, 16,
                                     17, 18, 19, 126, 20, 21, 22, 23, 24, 127, 25, 26, 27};
    static const QString tail[] = {QStringLiteral("Reset Counter"), QStringLiteral("Cumulation Counter"), QStringLiteral("Control Signal"),
                                       QStringLiteral("Day of Week"), QStringLiteral("Week Number"), QStringLiteral("Time Point of Day Change"),
                                       QStringLiteral("State of Parameter Activation"),
                                       QStringLiteral("Special Supplier Information")};
    static const QString late[] = {
        QStringLiteral("Date and Time of Battery Change"), QStringLiteral("RF Level Units: dBm"),
        QStringLiteral("Daylight Savings (Beginning, Ending, Deviation) Data Type K"),
        QStringLiteral("Listening Window Management Data Type L"), QStringLiteral("Remaining Battery Life Time (Days)"),
        QStringLiteral("Number Times the Meter Was Stopped")};
    static const int lateCodes[] = {50, 132, 133, 134, 135, 136};

    if (c <= 0x03)
        set(QStringLiteral("Credit of (currency units)"), 1, nn - 3);
    else if (c <= 0x07)
        set(QStringLiteral("Debit of (currency units)"), 2, nn - 3);
    else if (c <= 0x22)
        set(plain[c - 0x08], plainCodes[c - 0x08]);
    else if (c >= 0x24 && c <= 0x27)
        set(StorageInterval[nn], 28);
    else if (c == 0x28)
        set(QStringLiteral("Storage Interval Month(s)"), 29);
    else if (c == 0x29)
        set(QStringLiteral("Storage Interval Year(s)"), 30);
    else if (c == 0x2A)
        set(QStringLiteral("Operator Specific Data"), 128);
    else if (c == 0x2B)
        set(QStringLiteral("Time Point Second (0 to 59)"), 129);
    else if (c >= 0x2C && c <= 0x2F)
        set(DurationSinceLastReadout[nn], 31);
    else if (c == 0x30)
        set(QStringLiteral("Start (Date/Time) of Tariff"), 32);
    else if (c >= 0x31 && c <= 0x33)
        set(DurationOfTariff[nn], 33);
    else if (c >= 0x34 && c <= 0x37)
        set(PeriodOfTariff[nn], 34);
    else if (c == 0x38)
        set(QStringLiteral("Period of Tariff Month(s)"), 35);
    else if (c == 0x39)
        set(QStringLiteral("Period of Tariff Year(s)"), 36);
    else if (c == 0x3A)
        set(QStringLiteral("Dimensionless / No VIF"), 37);
    else if (c == 0x3B)
        set(QStringLiteral("Data Container for Wireless M-Bus Protocol"), 130);
    else if (c >= 0x3C && c <= 0x3F)
        set(PeriodOfNominalDataTransmissions[nn], 131);
    else if (c >= 0x40 && c <= 0x4F)
        set(QStringLiteral("Electric Units Volts"), Vife_Volts, nnnn - 9);
    else if (c >= 0x50 && c <= 0x5F)
        set(QStringLiteral("Electric Units A"), 39, nnnn - 12);
    else if (c >= 0x60 && c <= 0x67)
        set(tail[c - 0x60], 40 + (c - 0x60));
    else if (c >= 0x68 && c <= 0x6B)
        set(DurationSinceLastCumulation[nn], 48);
    else if (c >= 0x6C && c <= 0x6F)
        set(OperatingTimeBattery[nn], 49);
    else if (c >= 0x70 && c <= 0x75)
        set(late[c - 0x70], lateCodes[c - 0x70]);
    else
        set(QStringLiteral("Reserved"), -1);
}

// The 0xFB table, first VIFE c (bit 7 cleared).
void tableFB(int c, Quantity &q)
{
    const int n = c & 0x01;
    const int nn = c & 0x03;
    const int nnn = c & 0x07;
    auto set = [&q](const QString &text, int code, int power = NoPower) {
        q.description = text;
        q.code = code;
        q.codeSet = true;
        q.power = power;
    };
    switch (c) {
    case 0x00: case 0x01: set(QStringLiteral("Energy MWh"), 51, n - 1); return;
    case 0x02: case 0x03: set(QStringLiteral("Reactive Energy kVARh"), 137, n); return;
    case 0x04: case 0x05: set(QStringLiteral("Apparent Energy kVAh"), 138, n); return;
    case 0x08: case 0x09: set(QStringLiteral("Energy GJ"), 52, n - 1); return;
    case 0x10: case 0x11: set(QStringLiteral("Volume m3"), 53, n + 2); return;
    case 0x18: case 0x19: set(QStringLiteral("Volume t"), 54, n + 2); return;
    case 0x1A: case 0x1B: set(QStringLiteral("Relative Humidity %"), 141, n - 1); return;
    case 0x20: set(QStringLiteral("Volume Feet 3"), 142); return;
    case 0x21: set(QStringLiteral("Volume 0,1 Feet 3"), 55); return;
    case 0x22: set(QStringLiteral("Volume 0,1 American Gallon"), 56); return;
    case 0x23: set(QStringLiteral("Volume 1 American Gallon"), 57); return;
    case 0x24: set(QStringLiteral("Volume Flow 0,001 American Gallon/min"), 58); return;
    case 0x25: set(QStringLiteral("Volume Flow 1 American Gallon/min"), 59); return;
    case 0x26: set(QStringLiteral("Volume Flow 1 American Gallon/h"), 60); return;
    case 0x28: case 0x29: set(QStringLiteral("Power MW"), 61, n - 1); return;
    case 0x2A: set(QStringLiteral("Phase U-U (Volt. to Volt.)"), 143); return;
    case 0x2B: set(QStringLiteral("Phase U-I (Volt. to Current)"), 144); return;
    case 0x30: case 0x31: set(QStringLiteral("Power GJ/h"), 62, n - 1); return;
    default: break;
    }
    if (c >= 0x0C && c <= 0x0F)
        set(QStringLiteral("Energy MCal"), 139, nn - 1);
    else if (c >= 0x14 && c <= 0x17)
        set(QStringLiteral("Reactive Power kVAR"), 140, nn - 3);
    else if (c >= 0x2C && c <= 0x2F)
        set(QStringLiteral("Frequency Hz"), 145, nn - 3);
    else if (c >= 0x34 && c <= 0x37)
        set(QStringLiteral("Apparent Power kVA"), 146, nn - 3);
    else if (c >= 0x58 && c <= 0x5B)
        set(QStringLiteral("Flow Temperature \u00B0F"), 63, nn - 3);
    else if (c >= 0x5C && c <= 0x5F)
        set(QStringLiteral("Return Temperature \u00B0F"), 64, nn - 3);
    else if (c >= 0x60 && c <= 0x63)
        set(QStringLiteral("Temperature Difference \u00B0F"), 65, nn - 3);
    else if (c >= 0x64 && c <= 0x67)
        set(QStringLiteral("External Temperature \u00B0F"), 66, nn - 3);
    else if (c >= 0x70 && c <= 0x73)
        set(QStringLiteral("Cold / Warm Temperature Limit \u00B0F"), 67, nn - 3);
    else if (c >= 0x74 && c <= 0x77)
        set(QStringLiteral("Cold / Warm Temperature Limit \u00B0C"), 68, nn - 3);
    else if (c >= 0x78)
        set(QStringLiteral("Cum. Max. of Active Power W"), Vife_Cumul_Count_Max_Power, nnn - 3);
    else
        set(QStringLiteral("Reserved"), -1);
}

} // namespace

void primaryTable(int v, int dataField, const RecordBytes &r, Quantity &q, QString &dateText)
{
    const int n = v & 0x07;
    const int nn = v & 0x03;
    auto set = [&q](int type, const QString &text, int power = NoPower) {
        q.typeOfData = type;
        q.description = text;
        q.power = power;
    };
    auto four = [&](int type, const Four &texts) { set(type, texts[nn]); };
    if (v <= 0x07) set(0, QStringLiteral("Energy Wh"), n - 3);
    else if (v <= 0x0F) set(1, QStringLiteral("Energy J"), n);
    else if (v <= 0x17) set(2, QStringLiteral("Volume m3"), n - 6);
    else if (v <= 0x1F) set(3, QStringLiteral("Mass kg"), n - 3);
    else if (v <= 0x23) four(4, OnTime);
    else if (v <= 0x27) four(5, OperatingTime);
    else if (v <= 0x2F) set(6, QStringLiteral("Power W"), n - 3);
    else if (v <= 0x37) set(7, QStringLiteral("Power J/h"), n);
    else if (v <= 0x3F) set(8, QStringLiteral("Volume Flow m3/h"), n - 6);
    else if (v <= 0x47) set(9, QStringLiteral("Volume Flow ext. m3/min"), n - 7);
    else if (v <= 0x4F) set(10, QStringLiteral("Volume Flow ext. m3/s"), n - 9);
    else if (v <= 0x57) set(11, QStringLiteral("Mass Flow kg/h"), n - 3);
    else if (v <= 0x5B) set(12, QStringLiteral("Flow Temperature \u00B0C"), nn - 3);
    else if (v <= 0x5F) set(13, QStringLiteral("Return Temperature \u00B0C"), nn - 3);
    else if (v <= 0x63) set(14, QStringLiteral("Temperature Difference K"), nn - 3);
    else if (v <= 0x67) set(15, QStringLiteral("External Temperature \u00B0C"), nn - 3);
    else if (v <= 0x6B) set(16, QStringLiteral("Pressure bar"), nn - 3);
    else if (v <= 0x6D) {
        switch (dataField) {
        case 2: set(TypeOfData_Time_Point, QStringLiteral("Time Point Date (Type G)")); dateText = dateTypeG(r); break;
        case 4: set(TypeOfData_Time_Point, QStringLiteral("Time Point Date and Time (Type F)")); dateText = dateTypeF(r); break;
        case 3: set(TypeOfData_Time_Point, QStringLiteral("Time Point Extended Time Point (Type J)")); dateText = timeTypeJ(r); break;
        case 6: set(TypeOfData_Time_Point, QStringLiteral("Time Point Extended Date and Time Point (Type I)")); dateText = dateTimeTypeI(r); break;
        default: set(TypeOfData_Time_Point, QString()); break;
        }
    } else if (v == 0x6E) set(22, QStringLiteral("Units for H.C.A."));
    else if (v == 0x6F) set(NoType, QString());
    else if (v <= 0x73) four(17, AveragingDuration);
    else if (v <= 0x77) four(18, ActualityDuration);
    else if (v == 0x78) set(23, QStringLiteral("Fabrication No"));
    else if (v == 0x79) set(24, QStringLiteral("Identification"));
    else if (v == 0x7A) set(25, QStringLiteral("Bus Address"));
    else if (v == 0x7B || v == 0x7D) {
        q.typeOfData = TypeOfData_In_VIFE;
        // The extension table is chosen by the first VIFE; without one (bit 7
        // of the VIF clear) there is nothing to look up.
        if (r.vifeCount > 0) {
            if (v == 0x7B)
                tableFB(r.vife[0] & 0x7F, q);
            else
                tableFD(r.vife[0] & 0x7F, q);
        } else {
            q.description = QStringLiteral("Reserved");
            q.code = -1;
            q.codeSet = true;
        }
    } else if (v == 0x7C) set(TypeOfData_VIF_ASCII, QStringLiteral("Vif in following String"));
    else if (v == 0x7E) set(NoType, QStringLiteral("Any VIF"));
    else set(NoType, QStringLiteral("Manufacturer Specific"));
}

bool furtherVife(int c, int next, bool hasNext, int dataField, const RecordBytes &r, Quantity &q,
                 QString &dateText)
{
    auto add = [&q](const QString &text, int code) {
        q.description += text;
        if (!q.codeSet) {
            q.code = code;
            q.codeSet = true;
        }
    };
    auto dateVife = [&](const QString &text, int code) {
        add(text, code);
        if (dataField == 2)
            dateText = dateTypeG(r);
        else if (dataField == 4)
            dateText = dateTypeF(r);
    };
    static const QString errors[] = {
        QStringLiteral(" - None"), QStringLiteral(" - Too Many DIFEs"), QStringLiteral(" - Storage Number not Implemented"),
        QStringLiteral(" - Unit Number not Implemented"), QStringLiteral(" - Tariff Number not Implemented"),
        QStringLiteral(" - Function not Implemented"), QStringLiteral(" - Data Class not Implemented"),
        QStringLiteral(" - Data Size not Implemented")};
    static const QString per[] = {
        QStringLiteral(" - Per Second"), QStringLiteral(" - Per Minute"), QStringLiteral(" - Per Hour"), QStringLiteral(" - Per Day"), QStringLiteral(" - Per Week"),
        QStringLiteral(" - Per Month"), QStringLiteral(" - Per Year"), QStringLiteral(" - Per Revolution / Measurement"),
        QStringLiteral(" - Increment per Input Pulse on Input Channel 0"),
        QStringLiteral(" - Increment per Input Pulse on Input Channel 1"),
        QStringLiteral(" - Increment per Output Pulse on Output Channel 0"),
        QStringLiteral(" - Increment per Output Pulse on Output Channel 1"), QStringLiteral(" - Per Liter"), QStringLiteral(" - Per m3"),
        QStringLiteral(" - Per kg"), QStringLiteral(" - Per K (Kelvin)"), QStringLiteral(" - Per kWh"), QStringLiteral(" - Per GJ"), QStringLiteral(" - Per kW"),
        QStringLiteral(" - Per (K*l)(Kelvin * Litre)"), QStringLiteral(" - Per V (Volt)"), QStringLiteral(" - Per (A) (Ampere)"),
        QStringLiteral(" - Multiplied by s"), QStringLiteral(" - Multiplied by s / V"), QStringLiteral(" - Multiplied by s / A"),
        QStringLiteral(" - Start Date (/Time) of"),
        QStringLiteral(" - VIF Contains Uncorrect Unit or Value at Metering Conditions Instead of Converted Unit"),
        QStringLiteral(" - Accumulation Only if Positive Contributions (Forward Flow Contribution)"),
        QStringLiteral(" - Accumulation of abs Value Only if Negative Contributions (Backward Flow)"),
        QStringLiteral(" - Reserved for Alternate non-metric Unit System (according to Annex C)"),
        QStringLiteral(" - Value at Base Conditions")};
    static const int perCodes[] = {70, 71, 72, 73, 74, 75, 76, 77, 78, 78, 79, 79, 80, 81, 82, 83,
                                   84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 0x93, 148};
    static const char *const firstLast[] = {"First", "Last"};
    static const char *const beginEnd[] = {"Begin", "End"};
    static const char *const lowerUpper[] = {"Lower", "Upper"};

    if (c <= 0x07) {
        add(errors[c], 108 + c);
    } else if (c >= 0x0B && c <= 0x0F) {
        static const QString more[] = {QStringLiteral(" - Too Many VIFEs"), QStringLiteral(" - Illegal VIF-Group"),
                                           QStringLiteral(" - Illegal VIF-Exponent"), QStringLiteral(" - VIF / DIF Mismatch"),
                                           QStringLiteral(" - Unimplemented Action")};
        add(more[c - 0x0B], 116 + (c - 0x0B));
    } else if (c >= 0x15 && c <= 0x18) {
        static const QString more[] = {QStringLiteral(" - No Data Available (Undefined Value)"), QStringLiteral(" - Data Overflow"),
                                           QStringLiteral(" - Data Underflow"), QStringLiteral(" - Data Error")};
        add(more[c - 0x15], 121 + (c - 0x15));
    } else if (c == 0x1C) {
        add(QStringLiteral(" - Premature End of Record"), 125);
    } else if (c >= 0x20 && c <= 0x3E) {
        add(per[c - 0x20], perCodes[c - 0x20]);
    } else if (c == 0x40 || c == 0x48) {
        add(QStringLiteral(" - %1 Limit Value").arg(QLatin1String(lowerUpper[c == 0x48])), 97);
    } else if (c == 0x41 || c == 0x49) {
        add(QStringLiteral(" - # of Exceeds of %1 Limit").arg(QLatin1String(lowerUpper[c == 0x49])), 98);
    } else if (c >= 0x42 && c <= 0x4F && (c & 0x02)) {
        // 0x42, 0x43, 0x46, 0x47 (lower) and 0x4A, 0x4B, 0x4E, 0x4F (upper)
        dateVife(QStringLiteral(" - Date(/Time) of %1 of %2 %3 Limit Exceed")
                         .arg(QLatin1String(beginEnd[c & 0x01]), QLatin1String(firstLast[(c & 0x04) ? 1 : 0]),
                              QLatin1String(lowerUpper[(c & 0x08) ? 1 : 0])),
                 99);
    } else if (c >= 0x50 && c <= 0x5F) {
        const bool last = c & 0x04;
        const bool upper = c & 0x08;
        add(QStringLiteral(" - Duration %1 of %2 %3 Limit Exceed")
                    .arg(Two_Digits(c & 0x03), QLatin1String(firstLast[last ? 1 : 0]),
                         QLatin1String(lowerUpper[upper ? 1 : 0])),
            100);
    } else if (c >= 0x60 && c <= 0x67) {
        add(QStringLiteral(" - Duration %1 of %2")
                    .arg(Two_Digits(c & 0x03), QLatin1String(firstLast[(c & 0x04) ? 1 : 0])),
            101);
    } else if (c == 0x68 || c == 0x6C) {
        add(QStringLiteral(" - Value During %1 Limit Exceed").arg(QLatin1String(lowerUpper[c == 0x6C])), 149);
    } else if (c == 0x69) {
        add(QStringLiteral(" - Leakage Values"), 150);
    } else if (c == 0x6D) {
        add(QStringLiteral(" - Overflow Values"), 151);
    } else if (c == 0x6A || c == 0x6B || c == 0x6E || c == 0x6F) {
        dateVife(QStringLiteral(" - Date(/Time) of %1 of %2")
                         .arg(QLatin1String(beginEnd[c & 0x01]), QLatin1String(firstLast[(c & 0x04) ? 1 : 0])),
                 102);
    } else if (c >= 0x70 && c <= 0x77) {
        add(QStringLiteral(" - Moltiplicative Correction Factor: 10^(%1)").arg((c & 0x07) - 6), 103);
    } else if (c >= 0x78 && c <= 0x7B) {
        add(QStringLiteral(" - Additive Correction Constant: 10^(%1) * Unit of VIF").arg((c & 0x03) - 3), 104);
    } else if (c == 0x7C) {
        if (!hasNext)
            return false;
        static const QString phases[] = {QStringLiteral(""), QStringLiteral(" - At Phase L1"), QStringLiteral(" - At Phase L2"), QStringLiteral(" - At Phase L3"),
                                             QStringLiteral(" - At Neutral (N)"), QStringLiteral(" - Between Phase L1 and L2"),
                                             QStringLiteral(" - Between Phase L2 and L3"), QStringLiteral(" - Between Phase L3 and L1")};
        if (next >= 1 && next <= 7)
            q.description += phases[next];
        else if (next == 16)
            q.description += QStringLiteral(" - Accumulation of abs. Value for Both Positive and Negative "
                                             "Contribution (Absolute Count)");
        return true;
    } else if (c == 0x7D) {
        add(QStringLiteral(" - Multiplicative Cerrection Factor: 10^(3)"), 105);
    } else if (c == 0x7E) {
        add(QStringLiteral(" - Future Value"), 106);
    } else if (c == 0x7F) {
        add(QStringLiteral(" - Next VIFEs and Data of This Block Are Manufacturer Specific"), 107);
    } else {
        q.description = QStringLiteral(" - Reserved");
    }
    return false;
}

} // namespace mbus::vif
