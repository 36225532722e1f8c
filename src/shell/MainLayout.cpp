/*
 * Turns a model number into the main window's step column. A table gives the rows particular to
 * the model; mainLayout puts the fixed rows 1 and 2 above them and the Btn_CreateBin row below,
 * then derives the heights that follow from the row count. A second table gives the buttons'
 * caption entries. The two tables are linked by button name strings, so a name has to be spelled
 * alike in both. No window is touched and no state is kept between calls.
 */
#include "shell/MainLayout.h"

#include <algorithm>
#include <initializer_list>

namespace shell {

namespace {

// Rows 3 onwards of each model; "A+B" puts A at left 80 and B at left 258.
// The last row is always Btn_CreateBin.
struct ModelRows
{
    // Model numbers that share these rows, as 1 and 21 do. A number belongs in one entry, since
    // rowsOf stops at the first match.
    std::initializer_list<int> models;
    // One string per row, the first standing in row 3. A cell holds at most two names: mainLayout
    // places the parts before and after the first "+" and would pass over a third.
    std::initializer_list<const char *> rows;
};

// The longest entries, models 7 and 8, have five rows: they fill rows 3 to 7 and push
// Btn_CreateBin to row 8, the highest row number a layout reaches.
const ModelRows kModelRows[] = {
    {{0}, {"Btn_ModM_SetAccess+Btn_ModM_BACnet_SetAccess", "Btn_BACnet_BDT_Access", "Btn_BACnet_EDE_File"}},
    {{1, 21}, {"Btn_MBus", "Btn_BACnet_EDE_File"}},
    {{20}, {"Btn_MBus", "Btn_BACnet_Objects_Map"}},
    {{2}, {"Btn_ModS_BACnet_SetAccess", "Btn_BACnet_BDT_Access", "Btn_BACnet_EDE_File"}},
    {{3}, {"Btn_ModTCPM_SetAccess+Btn_ModTCPM_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{4}, {"Btn_ModTCPS_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{6}, {"Btn_PROFIBUSs_BACnet_SetAccess", "Btn_BACnet_Objects_Map", "Btn_PROFIBUS_GSD"}},
    {{7}, {"Btn_CAN_Rec_Frame+Btn_CAN_Rec_Info", "Btn_CAN_Send_Frame+Btn_CAN_Send_Info", "Btn_CAN_BACnet_SetAccess",
           "Btn_BACnet_BDT_Access", "Btn_BACnet_EDE_File"}},
    {{8}, {"Btn_SDO_Server_CANopen", "Btn_SDO_Client_CANopen", "Btn_PDO_CANopen", "Btn_CAN_BACnet_SetAccess",
           "Btn_BACnet_Objects_Map+Btn_CANopen_EDS"}},
    {{9}, {"Btn_PROFINET_BACnet_SetAccess", "Btn_BACnet_BDT_Access", "Btn_BACnet_EDE_File", "Btn_PROFINET_XML"}},
    {{10}, {"Btn_DNet_Net+Btn_DNet_Offset", "Btn_DeviceNetM_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{11}, {"Btn_DeviceNetS_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{12}, {"Btn_EtherNetIP_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{13}, {"Btn_J1939_Rec_Frame", "Btn_J1939_Send_Frame", "Btn_J1939_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{14}, {"Btn_NMEA_Rec_Frame", "Btn_NMEA_Send_Frame", "Btn_NMEA_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{15}, {"Btn_Ethernet_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{16, 2016}, {"Btn_KNX_Access", "Btn_KNX_BACnet_SetAccess", "Btn_BACnet_Objects_Map"}},
    {{17}, {"Btn_PROFINET_BACnet_SetAccess", "Btn_SNMP_Trap", "Btn_BACnet_EDE_File", "Btn_SNMP_MIB"}},
    {{18}, {"Btn_DMX_BACnet_SetAccess", "Btn_DMX_Default", "Btn_BACnet_Objects_Map"}},
    {{19}, {"Btn_SNMP_Manager_BACnet_SetAccess", "Btn_SNMP_Manager_Access", "Btn_BACnet_Objects_Map"}},
    {{1001}, {"Btn_MBus", "Btn_BACnet_BDT_Access", "Btn_BACnet_EDE_File"}},
    {{1002}, {"Btn_MBus", "Btn_PROFINET_XML", "Btn_PROFINET_Map"}},
    {{1003}, {"Btn_MBus", "Btn_PROFINET_Map"}},
};

// The pointer leads into the constant table, so it stays valid after the call. A number that is in
// no entry gives nullptr, which mainLayout turns into the empty layout.
const ModelRows *rowsOf(int productType)
{
    for (const ModelRows &m : kModelRows) {
        for (int model : m.models) {
            if (model == productType)
                return &m;
        }
    }
    return nullptr;
}

// The top is worked out from the row here, so the two cannot disagree: row 3 gives 112 + 44 * 2 =
// 200.
void place(MainLayout &layout, const QString &name, int row, int left)
{
    layout.buttons.append({name, row, left, rowTop(row)});
}

} // namespace

const QVector<StepButton> &stepButtons()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QVector<StepButton> buttons = {
        {"Btn_New", 15}, {"Btn_Open", 16}, {"Btn_Prm_Gen", 20}, {"Btn_CreateBin", 17},
        {"Btn_ModM_SetAccess", 90}, {"Btn_ModM_BACnet_SetAccess", 91}, {"Btn_ModS_BACnet_SetAccess", 92},
        {"Btn_ModTCPM_SetAccess", 93}, {"Btn_ModTCPM_BACnet_SetAccess", 94}, {"Btn_ModTCPS_BACnet_SetAccess", 95},
        {"Btn_PROFIBUSs_BACnet_SetAccess", 96}, {"Btn_CAN_BACnet_SetAccess", 97}, {"Btn_CAN_Rec_Frame", 98},
        {"Btn_CAN_Rec_Info", 99}, {"Btn_CAN_Send_Frame", 100}, {"Btn_CAN_Send_Info", 101},
        {"Btn_CANopen_BACnet_SetAccess", 102}, {"Btn_SDO_Server_CANopen", 103}, {"Btn_SDO_Client_CANopen", 104},
        {"Btn_PDO_CANopen", 105}, {"Btn_MBus", 106}, {"Btn_PROFINET_BACnet_SetAccess", 107},
        {"Btn_Ethernet_BACnet_SetAccess", 108}, {"Btn_DeviceNetM_BACnet_SetAccess", 109}, {"Btn_CANopen_EDS", -1},
        {"Btn_DNet_Net", 110}, {"Btn_DNet_Offset", 111}, {"Btn_DeviceNetS_BACnet_SetAccess", 112},
        {"Btn_EtherNetIP_BACnet_SetAccess", 113}, {"Btn_J1939_BACnet_SetAccess", 114}, {"Btn_J1939_Rec_Frame", 115},
        {"Btn_J1939_Send_Frame", 116}, {"Btn_NMEA_BACnet_SetAccess", 117}, {"Btn_NMEA_Rec_Frame", 118},
        {"Btn_NMEA_Send_Frame", 119}, {"Btn_BACnet_Objects_Map", 120}, {"Btn_PROFIBUS_GSD", 121},
        {"Btn_PROFINET_XML", 122}, {"Btn_KNX_BACnet_SetAccess", 940}, {"Btn_KNX_Access", 941},
        {"Btn_DMX_BACnet_SetAccess", 1057}, {"Btn_DMX_Default", 1058}, {"Btn_SNMP_Manager_BACnet_SetAccess", 1093},
        {"Btn_SNMP_Manager_Access", 1094}, {"Btn_ScanDecode", 1228}, {"Btn_BACnet_EDE_File", 1277},
        {"Btn_SNMP_Trap", 1917}, {"Btn_SNMP_MIB", 1918}, {"Btn_BACnet_BDT_Access", 1919},
        {"Btn_PROFINET_Map", 1928},
    };
    return buttons;
}

int stepButtonCaptionEntry(const QString &name, int productType)
{
    // This caption depends on the model, so it is settled before the table search, which would
    // give 1928 for model 1003 too.
    if (name == QLatin1String("Btn_PROFINET_Map"))
        return productType == 1003 ? 1980 : 1928;
    for (const StepButton &b : stepButtons()) {
        if (name == QLatin1String(b.name))
            return b.captionEntry;
    }
    // A name that is not in the table gives the same -1 as the fixed caption of Btn_CANopen_EDS;
    // the caller cannot tell the two apart.
    return -1;
}

MainLayout mainLayout(int productType)
{
    MainLayout layout;
    const ModelRows *rows = rowsOf(productType);
    // The defaults go back unchanged: steps is 0 and no button is listed, but kavrelShown is still
    // true, so steps is the field that tells an unknown model.
    if (!rows)
        return layout;

    place(layout, QStringLiteral("Btn_New"), 1, ButtonLeft1);
    place(layout, QStringLiteral("Btn_Open"), 1, ButtonLeft2);
    place(layout, QStringLiteral("Btn_Prm_Gen"), 2, ButtonLeft1);
    int row = 3;
    for (const char *cell : rows->rows) {
        // Without a "+" the split gives a list of one, so names.at(0) is there for a single button
        // as well.
        const QStringList names = QString::fromLatin1(cell).split(QLatin1Char('+'));
        place(layout, names.at(0), row, ButtonLeft1);
        if (names.size() > 1)
            place(layout, names.at(1), row, ButtonLeft2);
        ++row;
    }
    // The loop leaves row one past the model's own rows. Model 0 has three, in rows 3 to 5, so
    // Btn_CreateBin goes to row 6.
    place(layout, QStringLiteral("Btn_CreateBin"), row, ButtonLeft1);

    layout.steps = row;
    layout.scanDecode = productType == 1 || productType == 21;
    // With the 6 steps of model 0 this is 128 + 44 * 5 = 348.
    layout.kavrelTop = stepLabelTop(layout.steps);
    if (productType == 2016) {
        layout.kavrelShown = false;
        // The fixed 6 is the step count of model 2016, whose three rows put Btn_CreateBin in row
        // 6; a change to its rows has to be followed here. The result is top 348 - 38 = 310 and
        // left 565 - 121 = 444.
        layout.pralvoTop = stepLabelTop(6) - 38;
        layout.pralvoLeft = layout.kavrelLeft - 121;
    }
    layout.createBinTop = rowTop(row);
    layout.shape1Top = layout.createBinTop + 51;
    // For Btn_CreateBin in row 6 the button's top is 332, which makes shape1Top 383 and the client
    // height 484.
    layout.clientHeight = layout.createBinTop + 152;
    return layout;
}

bool showsStepButton(const MainLayout &layout, const QString &name)
{
    // Btn_ScanDecode has a fixed place and is not among the placed buttons, so the search below
    // would miss it; the flag answers instead.
    if (name == QLatin1String("Btn_ScanDecode"))
        return layout.scanDecode;
    return std::any_of(layout.buttons.begin(), layout.buttons.end(),
                       [&name](const ButtonPlace &place) { return place.name == name; });
}

} // namespace shell
