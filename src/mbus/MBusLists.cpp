#include "mbus/MBusLists.h"

namespace mbus {

const char *const TypeOfDataItems[TypeOfDataCount] = {
    "Energy (Wh)", // 0
    "Energy (J)", // 1
    "Volume (m³)", // 2
    "Mass (Kg)", // 3
    "On Time", // 4
    "Operating Time", // 5
    "Power (W)", // 6
    "Power (J/h)", // 7
    "Volume Flow (m³/h)", // 8
    "Volume Flow Ext. (m³/min)", // 9
    "Volume Flow Ext. (m³/s)", // 10
    "Mass Flow (Kg/h)", // 11
    "Flow Temperature (°C)", // 12
    "Return Temperature (°C)", // 13
    "Temperature Difference (K)", // 14
    "External Temperature (°C)", // 15
    "Pressure (bar)", // 16
    "Averaging Duration ", // 17
    "Actuality Duration", // 18
    "Type of  Data in VIFE", // 19
    "Time Point", // 20
    "VIF is in ASCII", // 21
    "Unit for H.C.A.", // 22
    "Fabrication No", // 23
    "(Enhanced) Identification", // 24
    "Bus Address", // 25
};

const char *const FunctionFieldItems[FunctionFieldCount] = {
    "Instantaneous Value", // 0
    "Minimun Value", // 1
    "Maximum Value", // 2
    "Value During Error State", // 3
};

const char *const DimensionItems[DimensionCount] = {
    "8", // 0
    "16", // 1
    "32", // 2
    "64", // 3
    "24", // 4
    "48", // 5
    "32 Real", // 6
    "Variable Length", // 7
};

const char *const PostOperationItems[PostOperationCount] = {
    "None", // 0
    " : 10", // 1
    " : 100", // 2
    " : 1000", // 3
    " : 10000", // 4
    " : 100000", // 5
    " : 1000000", // 6
    " * 10", // 7
    " * 100", // 8
    " * 1000", // 9
    " * 10000", // 10
    " * 100000", // 11
    " * 1000000", // 12
};

const char *const VifeItems[VifeCount] = {
    "Not Selected", // 0
    "Credit of the nominal local legal currency units", // 1
    "Debit of the nominal local legal currency units", // 2
    "Access Number (transmission count)", // 3
    "Medium (as in fixed header)", // 4
    "Manufacturer (as in fixed header)", // 5
    "Parameter set identification", // 6
    "Model/Version", // 7
    "Hardware Version #", // 8
    "Firmware Version #", // 9
    "Software Version #", // 10
    "Customer Location", // 11
    "Customer", // 12
    "Access Code User", // 13
    "Access Code Operator", // 14
    "Access Code System Operator", // 15
    "Access Code Developer", // 16
    "Password", // 17
    "Error flags (binary)", // 18
    "Error mask", // 19
    "Digital Output (binary)", // 20
    "Digital Input (binary)", // 21
    "Baudrate [Baud]", // 22
    "response delay time [bittimes]", // 23
    "Retry", // 24
    "First storage # for cyclic storage", // 25
    "Last storage # for cyclic storage", // 26
    "Size of storage block", // 27
    "Storage interval [sec(s)..day(s)]", // 28
    "Storage interval month(s)", // 29
    "Storage interval year(s)", // 30
    "Duration since last readout[sec(s)..day(s)]", // 31
    "Start (date/time) of tariff", // 32
    "Duration of tariff (nn=01..11:min to day)", // 33
    "Period of tariff [sec(s) to day(s)]", // 34
    "Period of tariff months(s)", // 35
    "Period of tariff year(s)", // 36
    "dimensionless/ no VIF", // 37
    "Volts ", // 38
    "Ampere", // 39
    "Reset counter", // 40
    "Comulation counter", // 41
    "Control signal", // 42
    "Day of week", // 43
    "Week number", // 44
    "Time point of day change", // 45
    "State of parameter activation", // 46
    "Special supplier information", // 47
    "Duration since last comulation [hour(s)..year(s)]", // 48
    "Operation time battery [hour(s)..year(s)]", // 49
    "Date and time of battery change", // 50
    "Energy MWh", // 51
    "Energy GJ", // 52
    "Volume ", // 53
    "Mass", // 54
    "Volume 0,1 feet^3", // 55
    "Volume 0,1 american gallon", // 56
    "Volume 1 american gallon", // 57
    "Volume flow 0,001 american gallon/min", // 58
    "Volume flow 1 american gallon/min", // 59
    "Volume flow 1 american gallon/h", // 60
    "Power MW", // 61
    "Power GJ/h", // 62
    "Flow Temperature", // 63
    "Return Temperature", // 64
    "Temperature Difference", // 65
    "External Temperature", // 66
    "Cold/Warm Temperature Limit °F", // 67
    "Cold/Worm Temperature Limit °C", // 68
    "Cumul. count max power", // 69
    "per second", // 70
    "per minute", // 71
    "per hour", // 72
    "per day", // 73
    "per week", // 74
    "per month", // 75
    "per year", // 76
    "per revolution/measurement", // 77
    "increment per input pulse on input channel", // 78
    "increment per output pulse on output channel", // 79
    "per liter", // 80
    "per m^3", // 81
    "per kg", // 82
    "per K (Kelvin)", // 83
    "per kWh", // 84
    "per GJ", // 85
    "per kW", // 86
    "per (K*l)(Kelvin*liter) ", // 87
    "per V (Volt)", // 88
    "per A (Ampere)", // 89
    "multiplied by sek", // 90
    "multiplied by sek/V", // 91
    "multiplied by sek/A", // 92
    "start date(/time) of", // 93
    "VIF contains uncorrected unit instead of corrected unit", // 94
    "Accumulation only if positive contributions", // 95
    "Accumulation of abs value only if negative contributions", // 96
    "upper/lower limit value", // 97
    "# of exceeds of lower/upper limit", // 98
    "Date(/time) of begin/end of first/last lower/upper limit exceed", // 99
    "Duration of limit exceed", // 100
    "Duration of first/last", // 101
    "Date(/time) of first/last begin/end", // 102
    "Multiplicative currection factor", // 103
    "Additive correction constant * unit of VIF (offset)", // 104
    "Moltiplicative correction factor: 10^3", // 105
    "future value", // 106
    "next VIFE's and data of this block are manufacturer specific", // 107
    "None", // 108
    "Too many DIFE's", // 109
    "Storage number not implemented", // 110
    "Unit number not implemented", // 111
    "Tariff number not implemented", // 112
    "Function not implemented", // 113
    "Data class not implemented", // 114
    "Data size not implemented", // 115
    "Too many VIFE's", // 116
    "Illegal VIF-Group", // 117
    "Illegal VIF-Exponent", // 118
    "VIF/DIF mismatch", // 119
    "Unimplemented action", // 120
    "No data available (undefined value)", // 121
    "Data overflow", // 122
    "Data underflow", // 123
    "Data error", // 124
    "Premature end of record ", // 125
};

namespace {

const char *const BACnetDataTypeItems[] = {"Analog Input", "DateTime", "Positive Integer", "String"};
const char *const SwapItems[] = {"None", "Type 1"};
const char *const VarListTypeItems[] = {"By Type", "By Position"};
const char *const NodeStateTypeItems[] = {"Positive Integer", "Analog Input"};
const char *const MBusTypeItems[] = {"wM-Bus", "M-Bus on wires"};

struct ListRef
{
    const char *const *items; // null: the texts are the numbers first..first+count-1
    int count;
    int first;
};

template <int N>
constexpr ListRef ref(const char *const (&items)[N])
{
    return {items, N, 0};
}

ListRef listRef(ValueList list)
{
    switch (list) {
    case ValueList::TypeOfData: return ref(TypeOfDataItems);
    case ValueList::FunctionField: return ref(FunctionFieldItems);
    case ValueList::Dimension: return ref(DimensionItems);
    case ValueList::Unit: return {nullptr, UnitCount, 0};
    case ValueList::PostOperation: return ref(PostOperationItems);
    case ValueList::Vife: return ref(VifeItems);
    case ValueList::BACnetDataType: return ref(BACnetDataTypeItems);
    case ValueList::Frames: return {nullptr, FramesCount, 1};
    case ValueList::Swap: return ref(SwapItems);
    case ValueList::VarListType: return ref(VarListTypeItems);
    case ValueList::NodeStateType: return ref(NodeStateTypeItems);
    case ValueList::MBusType: return ref(MBusTypeItems);
    }
    return {nullptr, 0, 0};
}

} // namespace

int valueListCount(ValueList list)
{
    return listRef(list).count;
}

QString valueListText(ValueList list, int position)
{
    const ListRef r = listRef(list);
    if (position < 0 || position >= r.count)
        return QString();
    if (!r.items)
        return QString::number(r.first + position);
    return QString::fromUtf8(r.items[position]);
}

QStringList valueListTexts(ValueList list)
{
    QStringList texts;
    const int n = valueListCount(list);
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts << valueListText(list, i);
    return texts;
}

} // namespace mbus
