#include "mbus/MBusRecords.h"

#include "mbus/MBusLists.h"
#include "mbus/NodeAddresses.h"

namespace mbus {

namespace {

TMBus_Variabile variableOf(const TVariabile &var)
{
    TMBus_Variabile v;
    v.Type_Of_Data = quint8(var.Type_Of_Data);
    // The device counts minimum and maximum the other way round.
    const int fun = var.Function_Field;
    v.Function_Field = quint8(fun == 1 ? 2 : fun == 2 ? 1 : fun);
    v.Dimension = quint8(var.Dimension);
    v.Unita = var.Unita;
    v.Storage_Num = var.Storage_Number;
    v.Tarif = quint32(var.Tariff);
    v.VIFE = var.VIFE;
    v.BCDtoINT = var.BCDtoINT ? 1 : 0;
    if (var.Type_Of_Data == TypeOfData_VIF_ASCII)
        v.VIF_ASCII = var.VIF_ASCII;
    if (var.Dimension == 7)
        v.Length = quint8(var.Length);
    v.Position = var.Position;
    v.BACnet_EngUnit = var.BACnet_EngUnit;
    v.BACnet_DataType = var.BACnet_DataType;
    v.Post_Ope = var.Post_Operation;
    v.Desc = var.Description;
    return v;
}

} // namespace

std::optional<TMBus_Nodo> MBus_Node_Of(const TNodo &n, bool nodeStateType)
{
    if (!n.Enable)
        return std::nullopt;
    TMBus_Nodo node;
    node.Vars.reserve(n.Var_List.size());
    for (const TVariabile &var : n.Var_List) {
        if (var.Enable)
            node.Vars.push_back(variableOf(var));
    }
    if (node.Vars.empty())
        return std::nullopt;
    node.ID_Type = n.Node_ID_Type;
    node.ID = quint32(n.Node_ID_Type != 0 ? n.Node_ID_Secondary : n.Node_ID_Primary);
    node.SND_NKE = n.Send_SNK;
    node.Reset_App = n.Reset_App;
    node.Node_State = n.Node_State;
    if (nodeStateType && node.Node_State == 1 && n.NS_VarType == 1)
        node.Node_State = 129;
    node.Ident_Num = n.Ident_Num;
    node.BCDtoINT_IN = n.BCDtoINT_IN;
    node.Swap_IN = quint8(n.Swap_Ident);
    node.Var_Type = n.Var_List_Type;
    node.Cut_After = quint8(n.Cut_After + 1); // list position p means p + 1 frames
    node.MBus_Type = n.MBus_Type;
    node.wMBus_Add = wirelessAddressField(n.wMBus_Add).value_or(0);
    node.Desc = n.Description;
    return node;
}

} // namespace mbus
