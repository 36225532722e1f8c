#pragma once
// The value lists of an M-Bus variable and node. M_Bus.xml, the network
// editor and the telegram decoder store positions in these lists, counted
// from 0; the texts are the ones the user sees, kept exactly as they are.

#include <QString>
#include <QStringList>

namespace mbus {

constexpr int TypeOfDataCount = 26;
constexpr int FunctionFieldCount = 4;
constexpr int DimensionCount = 8;
constexpr int UnitCount = 11;
constexpr int PostOperationCount = 13;
constexpr int VifeCount = 126;
constexpr int FramesCount = 250;

extern const char *const TypeOfDataItems[TypeOfDataCount];
extern const char *const FunctionFieldItems[FunctionFieldCount];
// Bits; 24 and 48 come after 64.
extern const char *const DimensionItems[DimensionCount];
// Positions 1..6 divide by 10^position, 7..12 multiply by 10^(position - 6).
extern const char *const PostOperationItems[PostOperationCount];
extern const char *const VifeItems[VifeCount];

// Type of Data positions with a meaning of their own.
constexpr int TypeOfData_In_VIFE = 19;     // "Type of  Data in VIFE": the VIFE decides
constexpr int TypeOfData_Time_Point = 20;
constexpr int TypeOfData_VIF_ASCII = 21;   // "VIF is in ASCII": VIF_ASCII holds the text
// VIFE positions with a meaning of their own.
constexpr int Vife_Not_Selected = 0;
constexpr int Vife_Volts = 38;             // first of the positions 38..69 that scale
constexpr int Vife_Cumul_Count_Max_Power = 69;

enum class ValueList {
    TypeOfData,     // Variabile Type
    FunctionField,  // Variabile Fun_Field
    Dimension,      // Variabile Dim
    Unit,           // Variabile Unit: "0".."10", the position is the number
    PostOperation,  // Variabile Post_Operation
    Vife,           // Variabile VIFE
    BACnetDataType, // Variabile BACnet_DataType
    Frames,         // Nodo Cut_After ("Cut after"): "1".."250", position p means p + 1 frames
    Swap,           // Nodo Swap_IN
    VarListType,    // Nodo Var_List_Type
    NodeStateType,  // Nodo NS_VarType
    MBusType,       // Nodo MBus_Type
};

// A node's Var_List_Type: 0 selects its variables by type of data, any other
// value by position (the compile paths and exports read it so; the editor
// shows the layout they compile).
inline bool selectsByPosition(int varListType) { return varListType != 0; }

int valueListCount(ValueList list);
// The text at a position; empty for a position outside the list.
QString valueListText(ValueList list, int position);
QStringList valueListTexts(ValueList list);

} // namespace mbus
