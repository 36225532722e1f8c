#include "mbus/VifTables.h"

#include "mbus/MBusLists.h"

namespace mbus::vif {

namespace {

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

} // namespace mbus::vif
