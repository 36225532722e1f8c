#include "mbus/RecordDecoder.h"

#include "mbus/MBusLists.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace mbus {

namespace {

// Type-of-data codes and VIF-extension codes up to 125 are positions in the
// Type of Data and VIFE lists of the network; higher extension codes name
// quantities those lists do not hold.
constexpr int NoType = -1;   // stored as 0xFFFF in type_data
constexpr int NoPower = 1000; // marks "no power of ten"

// Bytes of the record being decoded: the data (at most 255 after an LVAR)
// and the kept VIFE bytes. One per call, never shared.
struct RecordBytes {
    std::array<quint8, 256> data{};
    int dataLen = 0;
    std::array<quint8, MaxVife> vife{};
    int vifeCount = 0;
};

QString hex2(quint8 b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

const char *const FourUnitsSMHD[4] = {"Seconds", "Minutes", "Hours", "Days"};
const char *const FourUnitsSMHDs[4] = {"Second(s)", "Minute(s)", "Hour(s)", "Day(s)"};
const char *const FourUnitsHDMYs[4] = {"Hour(s)", "Day(s)", "Month(s)", "Year(s)"};

// Year of the century from the two bytes that hold it in date types G, F, I.
int centuryYear(quint8 dayByte, quint8 monthByte)
{
    return ((dayByte & 0xE0) >> 5) | ((monthByte & 0xF0) >> 1);
}

QString dateTypeG(const RecordBytes &r)
{
    const quint8 *b = r.data.data();
    return Two_Digits(b[0] & 0x1F) + QLatin1Char('/') + Two_Digits(b[1] & 0x0F) + QLatin1Char('/')
            + Two_Digits(centuryYear(b[0], b[1]));
}

QString dateTypeF(const RecordBytes &r)
{
    const quint8 *b = r.data.data();
    return Two_Digits(b[2] & 0x1F) + QLatin1Char('/') + Two_Digits(b[3] & 0x0F) + QLatin1Char('/')
            + Two_Digits(centuryYear(b[2], b[3])) + QLatin1Char(' ') + Two_Digits(b[1] & 0x1F)
            + QLatin1Char(':') + Two_Digits(b[0] & 0x3F);
}

QString timeTypeJ(const RecordBytes &r)
{
    const quint8 *b = r.data.data();
    return Two_Digits(b[2] & 0x1F) + QLatin1Char(':') + Two_Digits(b[1] & 0x3F) + QLatin1Char(':')
            + Two_Digits(b[0] & 0x3F);
}

QString dateTimeTypeI(const RecordBytes &r)
{
    static const char *const days[8] = {"",        "Monday ", "Tuesday ", "Wednesday ",
                                        "Thursday ", "Friday ", "Saturday ", "Sunday "};
    const quint8 *b = r.data.data();
    return QLatin1String(days[(b[2] & 0xE0) >> 5]) + Two_Digits(b[3] & 0x1F) + QLatin1Char('/')
            + Two_Digits(b[4] & 0x0F) + QLatin1Char('/') + Two_Digits(centuryYear(b[3], b[4]))
            + QLatin1Char(' ') + Two_Digits(b[2] & 0x1F) + QLatin1Char(':')
            + Two_Digits(b[1] & 0x3F) + QLatin1Char(':') + Two_Digits(b[0] & 0x3F);
}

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

struct Quantity {
    int typeOfData = NoType;
    int code = 0;        // VIF-extension code
    bool codeSet = false;
    QString description;
    int power = NoPower;
};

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
    auto by = [](const char *head, const char *const units[4], int i) {
        return QLatin1String(head) + QLatin1String(units[i]);
    };
    static const char *const plain[] = {
        "Unique message Identification", "Device Type", "Manufacturer",
        "Parameter Set Identification", "Model Version", "Hardware Version Number",
        "Metrology (Firmware) Version Number", "Other Software Version Number",
        "Customer LOcation", "Customer", "Access Code User", "Access Code Operator",
        "Access Code System Operator", "Access Code Developer", "Password",
        "Error Flag (Binary)", "Error Mask", "Security Key", "Digital Output (Binary)",
        "Digital Input (Binary)", "Baudrate [Baud]", "Responce Delay Time [Bit-Times]", "Retry",
        "Remote Control (Device Specific e.g. Gas Value)",
        "First Storage Number for Cyclic Storage", "Last Storage Number for Cyclic Storage",
        "Size of Storage Block"};
    static const int plainCodes[] = {3,  4,  5,  6,  7,  8,   9,  10, 11, 12, 13, 14, 15, 16,
                                     17, 18, 19, 126, 20, 21, 22, 23, 24, 127, 25, 26, 27};
    static const char *const tail[] = {"Reset Counter", "Cumulation Counter", "Control Signal",
                                       "Day of Week", "Week Number", "Time Point of Day Change",
                                       "State of Parameter Activation",
                                       "Special Supplier Information"};
    static const char *const late[] = {
        "Date and Time of Battery Change", "RF Level Units: dBm",
        "Daylight Savings (Beginning, Ending, Deviation) Data Type K",
        "Listening Window Management Data Type L", "Remaining Battery Life Time (Days)",
        "Number Times the Meter Was Stopped"};
    static const int lateCodes[] = {50, 132, 133, 134, 135, 136};

    if (c <= 0x03)
        set(QStringLiteral("Credit of (currency units)"), 1, nn - 3);
    else if (c <= 0x07)
        set(QStringLiteral("Debit of (currency units)"), 2, nn - 3);
    else if (c <= 0x22)
        set(QLatin1String(plain[c - 0x08]), plainCodes[c - 0x08]);
    else if (c >= 0x24 && c <= 0x27)
        set(by("Storage Interval ", FourUnitsSMHDs, nn), 28);
    else if (c == 0x28)
        set(QStringLiteral("Storage Interval Month(s)"), 29);
    else if (c == 0x29)
        set(QStringLiteral("Storage Interval Year(s)"), 30);
    else if (c == 0x2A)
        set(QStringLiteral("Operator Specific Data"), 128);
    else if (c == 0x2B)
        set(QStringLiteral("Time Point Second (0 to 59)"), 129);
    else if (c >= 0x2C && c <= 0x2F)
        set(by("Duration Since Last Readout ", FourUnitsSMHDs, nn), 31);
    else if (c == 0x30)
        set(QStringLiteral("Start (Date/Time) of Tariff"), 32);
    else if (c >= 0x31 && c <= 0x33)
        set(by("Duration of Tariff ", FourUnitsSMHDs, nn), 33);
    else if (c >= 0x34 && c <= 0x37)
        set(by("Period of Tariff ", FourUnitsSMHDs, nn), 34);
    else if (c == 0x38)
        set(QStringLiteral("Period of Tariff Month(s)"), 35);
    else if (c == 0x39)
        set(QStringLiteral("Period of Tariff Year(s)"), 36);
    else if (c == 0x3A)
        set(QStringLiteral("Dimensionless / No VIF"), 37);
    else if (c == 0x3B)
        set(QStringLiteral("Data Container for Wireless M-Bus Protocol"), 130);
    else if (c >= 0x3C && c <= 0x3F)
        set(by("Period of Nominal Data Transmissions ", FourUnitsSMHDs, nn), 131);
    else if (c >= 0x40 && c <= 0x4F)
        set(QStringLiteral("Electric Units Volts"), Vife_Volts, nnnn - 9);
    else if (c >= 0x50 && c <= 0x5F)
        set(QStringLiteral("Electric Units A"), 39, nnnn - 12);
    else if (c >= 0x60 && c <= 0x67)
        set(QLatin1String(tail[c - 0x60]), 40 + (c - 0x60));
    else if (c >= 0x68 && c <= 0x6B)
        set(by("Duration Since Last Cumulation ", FourUnitsHDMYs, nn), 48);
    else if (c >= 0x6C && c <= 0x6F)
        set(by("Operating Time Battery ", FourUnitsHDMYs, nn), 49);
    else if (c >= 0x70 && c <= 0x75)
        set(QLatin1String(late[c - 0x70]), lateCodes[c - 0x70]);
    else
        set(QStringLiteral("Reserved"), -1);
}

// The 0xFB table, first VIFE c (bit 7 cleared).
void tableFB(int c, Quantity &q)
{
    const int n = c & 0x01;
    const int nn = c & 0x03;
    const int nnn = c & 0x07;
    auto set = [&q](const char *text, int code, int power = NoPower) {
        q.description = QString::fromUtf8(text);
        q.code = code;
        q.codeSet = true;
        q.power = power;
    };
    switch (c) {
    case 0x00: case 0x01: set("Energy MWh", 51, n - 1); return;
    case 0x02: case 0x03: set("Reactive Energy kVARh", 137, n); return;
    case 0x04: case 0x05: set("Apparent Energy kVAh", 138, n); return;
    case 0x08: case 0x09: set("Energy GJ", 52, n - 1); return;
    case 0x10: case 0x11: set("Volume m3", 53, n + 2); return;
    case 0x18: case 0x19: set("Volume t", 54, n + 2); return;
    case 0x1A: case 0x1B: set("Relative Humidity %", 141, n - 1); return;
    case 0x20: set("Volume Feet 3", 142); return;
    case 0x21: set("Volume 0,1 Feet 3", 55); return;
    case 0x22: set("Volume 0,1 American Gallon", 56); return;
    case 0x23: set("Volume 1 American Gallon", 57); return;
    case 0x24: set("Volume Flow 0,001 American Gallon/min", 58); return;
    case 0x25: set("Volume Flow 1 American Gallon/min", 59); return;
    case 0x26: set("Volume Flow 1 American Gallon/h", 60); return;
    case 0x28: case 0x29: set("Power MW", 61, n - 1); return;
    case 0x2A: set("Phase U-U (Volt. to Volt.)", 143); return;
    case 0x2B: set("Phase U-I (Volt. to Current)", 144); return;
    case 0x30: case 0x31: set("Power GJ/h", 62, n - 1); return;
    default: break;
    }
    if (c >= 0x0C && c <= 0x0F)
        set("Energy MCal", 139, nn - 1);
    else if (c >= 0x14 && c <= 0x17)
        set("Reactive Power kVAR", 140, nn - 3);
    else if (c >= 0x2C && c <= 0x2F)
        set("Frequency Hz", 145, nn - 3);
    else if (c >= 0x34 && c <= 0x37)
        set("Apparent Power kVA", 146, nn - 3);
    else if (c >= 0x58 && c <= 0x5B)
        set("Flow Temperature \u00B0F", 63, nn - 3);
    else if (c >= 0x5C && c <= 0x5F)
        set("Return Temperature \u00B0F", 64, nn - 3);
    else if (c >= 0x60 && c <= 0x63)
        set("Temperature Difference \u00B0F", 65, nn - 3);
    else if (c >= 0x64 && c <= 0x67)
        set("External Temperature \u00B0F", 66, nn - 3);
    else if (c >= 0x70 && c <= 0x73)
        set("Cold / Warm Temperature Limit \u00B0F", 67, nn - 3);
    else if (c >= 0x74 && c <= 0x77)
        set("Cold / Warm Temperature Limit \u00B0C", 68, nn - 3);
    else if (c >= 0x78)
        set("Cum. Max. of Active Power W", Vife_Cumul_Count_Max_Power, nnn - 3);
    else
        set("Reserved", -1);
}

// The primary table, VIF with bit 7 cleared.
void primaryTable(int v, int dataField, const RecordBytes &r, Quantity &q, QString &dateText)
{
    const int n = v & 0x07;
    const int nn = v & 0x03;
    auto set = [&q](int type, const QString &text, int power = NoPower) {
        q.typeOfData = type;
        q.description = text;
        q.power = power;
    };
    auto eight = [&](int type, const char *text, int power) { set(type, QString::fromUtf8(text), power); };
    auto four = [&](int type, const char *head) {
        set(type, QLatin1String(head) + QLatin1String(FourUnitsSMHD[nn]));
    };
    if (v <= 0x07) eight(0, "Energy Wh", n - 3);
    else if (v <= 0x0F) eight(1, "Energy J", n);
    else if (v <= 0x17) eight(2, "Volume m3", n - 6);
    else if (v <= 0x1F) eight(3, "Mass kg", n - 3);
    else if (v <= 0x23) four(4, "On Time ");
    else if (v <= 0x27) four(5, "Operating Time ");
    else if (v <= 0x2F) eight(6, "Power W", n - 3);
    else if (v <= 0x37) eight(7, "Power J/h", n);
    else if (v <= 0x3F) eight(8, "Volume Flow m3/h", n - 6);
    else if (v <= 0x47) eight(9, "Volume Flow ext. m3/min", n - 7);
    else if (v <= 0x4F) eight(10, "Volume Flow ext. m3/s", n - 9);
    else if (v <= 0x57) eight(11, "Mass Flow kg/h", n - 3);
    else if (v <= 0x5B) eight(12, "Flow Temperature \u00B0C", nn - 3);
    else if (v <= 0x5F) eight(13, "Return Temperature \u00B0C", nn - 3);
    else if (v <= 0x63) eight(14, "Temperature Difference K", nn - 3);
    else if (v <= 0x67) eight(15, "External Temperature \u00B0C", nn - 3);
    else if (v <= 0x6B) eight(16, "Pressure bar", nn - 3);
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
    else if (v <= 0x73) four(17, "Averaging Duration ");
    else if (v <= 0x77) four(18, "Actuality Duration ");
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

// A further VIFE c (bit 7 cleared). Returns true when it consumed the next
// VIFE as well (phase code).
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
    static const char *const errors[] = {
        " - None", " - Too Many DIFEs", " - Storage Number not Implemented",
        " - Unit Number not Implemented", " - Tariff Number not Implemented",
        " - Function not Implemented", " - Data Class not Implemented",
        " - Data Size not Implemented"};
    static const char *const per[] = {
        " - Per Second", " - Per Minute", " - Per Hour", " - Per Day", " - Per Week",
        " - Per Month", " - Per Year", " - Per Revolution / Measurement",
        " - Increment per Input Pulse on Input Channel 0",
        " - Increment per Input Pulse on Input Channel 1",
        " - Increment per Output Pulse on Output Channel 0",
        " - Increment per Output Pulse on Output Channel 1", " - Per Liter", " - Per m3",
        " - Per kg", " - Per K (Kelvin)", " - Per kWh", " - Per GJ", " - Per kW",
        " - Per (K*l)(Kelvin * Litre)", " - Per V (Volt)", " - Per (A) (Ampere)",
        " - Multiplied by s", " - Multiplied by s / V", " - Multiplied by s / A",
        " - Start Date (/Time) of",
        " - VIF Contains Uncorrect Unit or Value at Metering Conditions Instead of Converted Unit",
        " - Accumulation Only if Positive Contributions (Forward Flow Contribution)",
        " - Accumulation of abs Value Only if Negative Contributions (Backward Flow)",
        " - Reserved for Alternate non-metric Unit System (according to Annex C)",
        " - Value at Base Conditions"};
    static const int perCodes[] = {70, 71, 72, 73, 74, 75, 76, 77, 78, 78, 79, 79, 80, 81, 82, 83,
                                   84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 0x93, 148};
    static const char *const firstLast[] = {"First", "Last"};
    static const char *const beginEnd[] = {"Begin", "End"};
    static const char *const lowerUpper[] = {"Lower", "Upper"};

    if (c <= 0x07) {
        add(QLatin1String(errors[c]), 108 + c);
    } else if (c >= 0x0B && c <= 0x0F) {
        static const char *const more[] = {" - Too Many VIFEs", " - Illegal VIF-Group",
                                           " - Illegal VIF-Exponent", " - VIF / DIF Mismatch",
                                           " - Unimplemented Action"};
        add(QLatin1String(more[c - 0x0B]), 116 + (c - 0x0B));
    } else if (c >= 0x15 && c <= 0x18) {
        static const char *const more[] = {" - No Data Available (Undefined Value)", " - Data Overflow",
                                           " - Data Underflow", " - Data Error"};
        add(QLatin1String(more[c - 0x15]), 121 + (c - 0x15));
    } else if (c == 0x1C) {
        add(QStringLiteral(" - Premature End of Record"), 125);
    } else if (c >= 0x20 && c <= 0x3E) {
        add(QLatin1String(per[c - 0x20]), perCodes[c - 0x20]);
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
        static const char *const phases[] = {"", " - At Phase L1", " - At Phase L2", " - At Phase L3",
                                             " - At Neutral (N)", " - Between Phase L1 and L2",
                                             " - Between Phase L2 and L3", " - Between Phase L3 and L1"};
        if (next >= 1 && next <= 7)
            q.description += QLatin1String(phases[next]);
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

// Value, type of data, VIF-extension code, description and value text of a
// record whose raw fields are set.
void decodeVif(TVariable_MBus &rec, const RecordBytes &r, int lvar, const QLocale &numberLocale)
{
    const int dataField = rec.dimension;
    double value = 0;
    switch (dataField) {
    case 1: value = double(signedLittleEndian(r, 1)); break;
    case 2: value = double(signedLittleEndian(r, 2)); break;
    case 3: value = double(signedLittleEndian(r, 3)); break;
    case 4: value = double(signedLittleEndian(r, 4)); break;
    case 6: value = double(signedLittleEndian(r, 6)); break;
    case 7: value = double(signedLittleEndian(r, 8)); break;
    case 5: {
        quint32 u = quint32(r.data[0]) | quint32(r.data[1]) << 8 | quint32(r.data[2]) << 16
                | quint32(r.data[3]) << 24;
        float f;
        std::memcpy(&f, &u, sizeof f);
        value = double(f);
        break;
    }
    case 9: value = double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), 1)); break;
    case 10: value = double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), 2)); break;
    case 11: value = double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), 3)); break;
    case 12: value = double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), 4)); break;
    case 14: value = double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), 6)); break;
    case 13:
        if (lvar >= 192 && lvar <= 201)
            value = double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), lvar - 192));
        else if (lvar >= 208 && lvar <= 217)
            value = -double(BCD_To_Int64(QByteArrayView(r.data.data(), 256), lvar - 208));
        break;
    default: break;
    }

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
            value *= std::pow(10.0, q.power);
        else
            value /= std::pow(10.0, -q.power);
    }

    rec.type_data = quint16(q.typeOfData);
    rec.Type_Data_Vife = q.codeSet ? q.code : 0;
    rec.Desc_Type_Data = q.description;
    if (hasDate) {
        rec.ValueStr = dateText;
    } else if (vif7 == 0x7C) {
        rec.ValueStr = QString::fromLatin1(reinterpret_cast<const char *>(r.data.data()), r.dataLen);
    } else {
        rec.ValueStr = numberLocale.toString(value, 'g', 15);
    }
}

struct DataFieldInfo {
    int bytes;
    const char *dataFieldStr;
    const char *descdim;
};

const DataFieldInfo DataFields[16] = {
    {0, "", "No data"},
    {1, "8 Bit Integer", "8 Bit Integer"},
    {2, "16 Bit Integer", "16 Bit Integer"},
    {3, "24 Bit Integer", "24 Bit Integer"},
    {4, "32 Bit Integer", "32 Bit Integer"},
    {4, "32 Bit Real", "32 Bit real"},
    {6, "48 Bit Integer", "48 Bit Integer"},
    {8, "64 Bit Integer", "64 Bit Integer"},
    {0, "", "Selection for Readout"},
    {1, "2 Digit BCD", "2 digit BCD"},
    {2, "4 Digit BCD", "4 digit BCD"},
    {3, "6 Digit BCD", "6 digit BCD"},
    {4, "8 Digit BCD", "8 digit BCD"},
    {0, "", ""}, // variable length: by LVAR
    {6, "12 Digit BCD", "12 digit BCD"},
    {0, "Special Function", ""},
};

void appendError(TVariable_MBus &rec, const QString &text)
{
    rec.errata = true;
    rec.sterror = rec.sterror.isEmpty() ? text : rec.sterror + QStringLiteral("; ") + text;
}

} // namespace

bool Decode_Records(TVariableList &list, int lastIndex, QByteArrayView bytes, const DecodeContext &ctx,
                    Fillers fillers)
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

    // The texts that every record of the block shares, made once.
    bool sharedTexts = false;
    QString day;
    QString time;
    QLocale numberLocale;

    while (p <= end) {
        TVariable_MBus rec;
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
                filler.DIF = QLatin1Char('$') + hex2(dif);
                filler.DataFieldStr = QStringLiteral("Special Function");
                list.append(std::move(filler));
            }
            continue;
        }

        // DIFEs
        int difeCount = 0;
        bool tooManyDife = false;
        qint64 storage = (dif >> 6) & 0x01;
        quint32 tariff = 0;
        quint32 subunit = 0;
        QString difeText;
        bool more = dif & 0x80;
        while (more) {
            quint8 dife;
            if (!take(dife))
                return true;
            more = dife & 0x80;
            if (difeCount == MaxDife) {
                tooManyDife = true;
                continue;
            }
            storage |= qint64(dife & 0x0F) << (1 + 4 * difeCount);
            tariff |= quint32((dife >> 4) & 0x03) << (2 * difeCount);
            subunit |= quint32((dife >> 6) & 0x01) << difeCount;
            difeText += QLatin1Char('$') + hex2(dife) + QLatin1Char(' ');
            ++difeCount;
        }

        // VIF, the unit text of a plain-text VIF, VIFEs
        quint8 vif;
        if (!take(vif))
            return true;
        QString unitText;
        if (vif == 0x7C || vif == 0xFC) {
            quint8 len;
            if (!take(len))
                return true;
            if (end - p + 1 < len)
                return true;
            for (int i = 0; i < len; ++i)
                unitText.prepend(QLatin1Char(char(d[p + i])));
            p += len;
        }
        bool tooManyVife = false;
        QString vifeText;
        more = vif & 0x80;
        while (more) {
            quint8 vife;
            if (!take(vife))
                return true;
            more = vife & 0x80;
            if (r.vifeCount == MaxVife) {
                tooManyVife = true;
                continue;
            }
            r.vife[size_t(r.vifeCount++)] = vife;
            vifeText += QLatin1Char('$') + hex2(vife) + QLatin1Char(' ');
        }

        // Data length and the two wordings of the data field
        int n = DataFields[dataField].bytes;
        QString dataFieldStr = QLatin1String(DataFields[dataField].dataFieldStr);
        QString descdim = QLatin1String(DataFields[dataField].descdim);
        int lvar = -1;
        bool reservedLvar = false;
        if (dataField == 13) {
            quint8 lv;
            if (!take(lv))
                return true;
            lvar = lv;
            if (lvar <= 191) {
                n = lvar;
                dataFieldStr = QStringLiteral("Variable Length - ASCII String with %1characters").arg(n);
                descdim = QStringLiteral("Variable length: ASCII string with %1 characters").arg(n);
            } else if (lvar <= 207) {
                n = lvar - 192;
                dataFieldStr = QStringLiteral("Variable Length - Positive BCD Number with %1 digits").arg(2 * n);
                descdim = QStringLiteral("Variable length: Positive BCD number with %1 *2 digits").arg(n);
            } else if (lvar <= 223) {
                n = lvar - 208;
                dataFieldStr = QStringLiteral("Variable Length - Negative BCD Number with %1 digits").arg(2 * n);
                descdim = QStringLiteral("Variable length: Negative BCD number with %1 *2 digits").arg(n);
            } else if (lvar <= 239) {
                n = lvar - 224;
                dataFieldStr = QStringLiteral("Variable Length - Binary Number with %1 Bytes").arg(n);
                descdim = QStringLiteral("Variable length: Binary number with %1 bytes").arg(n);
            } else if (lvar <= 250) {
                n = lvar - 240;
                dataFieldStr = QStringLiteral("Variable Length - Floating Point Number with %1 Bytes").arg(n);
                descdim = QStringLiteral("Variable length: Floating Point number with %1 bytes").arg(n);
            } else {
                n = 0;
                dataFieldStr = QStringLiteral("Variable Length - Reserved");
                descdim = QStringLiteral("Variable length: Reserved");
                reservedLvar = true;
            }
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

        if (!sharedTexts) {
            day = ctx.locale.toString(ctx.now.date(), QLocale::ShortFormat);
            time = ctx.locale.toString(ctx.now.time(), QLocale::LongFormat);
            numberLocale = ctx.locale;
            numberLocale.setNumberOptions(QLocale::OmitGroupSeparator);
            sharedTexts = true;
        }
        rec.DataFieldStr = dataFieldStr;
        rec.datagiorno = day;
        rec.tempo = time;
        rec.Real_Wireless_Var = true;
        rec.DIF = QLatin1Char('$') + hex2(dif);
        rec.dimension = quint8(dataField);
        rec.descdim = descdim;
        rec.nbyte = n;
        rec.function_fild = quint16((dif >> 4) & 0x03);
        rec.storage_number = storage;
        if (difeCount > 0) {
            rec.DIFE = difeText;
            rec.numdife = difeCount;
            rec.tarif = tariff;
            rec.device = quint16(subunit);
        }
        if (tooManyDife)
            appendError(rec, QStringLiteral("More than %1 DIFEs").arg(MaxDife));
        if (tooManyVife)
            appendError(rec, QStringLiteral("More than %1 VIFEs").arg(MaxVife));
        if (reservedLvar)
            appendError(rec, QStringLiteral("Non analizabile"));

        rec.VIF = vif;
        if (vif == 0x7C || vif == 0xFC) {
            rec.casovif = CasoVif_PlainText;
            rec.VIF_ASCII = unitText;
        } else if (vif < 0x7B || (vif >= 0x80 && vif <= 0xFA)) {
            rec.casovif = CasoVif_Primary;
            rec.vifvalue = vif;
        } else if (vif == 0xFB || vif == 0xFD) {
            rec.casovif = vif == 0xFB ? CasoVif_TableFB : CasoVif_TableFD;
            rec.vifvalue = r.vife[0];
        } else if (vif == 0x7F || vif == 0xFF) {
            rec.casovif = CasoVif_Manufacturer;
        }
        rec.VIFE = vifeText;
        rec.PrinVIFE = r.vifeCount > 0 ? r.vife[0] : 0;
        QString all;
        all.reserve(2 * n);
        quint32 a = 0;
        quint32 b = 0;
        for (int i = 0; i < n; ++i) {
            const quint8 byte = r.data[size_t(i)];
            all += hex2(byte);
            if (i < 4)
                a += quint32(byte) << (8 * i);
            else
                b += quint32(byte) << (8 * ((i - 4) % 4));
        }
        rec.totdati = all;
        rec.dato_A = qint32(a);
        rec.dato_B = qint32(b);

        decodeVif(rec, r, lvar, numberLocale);

        static const char *const functions[4] = {"Istantaneous value", "Maximum value", "Minimum value",
                                                 "Value during error state"};
        rec.FunctionFieldStr = QLatin1String(functions[rec.function_fild]);
        list.append(std::move(rec));
    }
    return true;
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
    const int c = code;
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
